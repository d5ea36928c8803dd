#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "codec/Codec.h"
#include "main/Translate.h"
#include "platform/LineList.h"

namespace quillmark::cli {

/// The lines of input bytes, already validated in their encoding, decoded one
/// at a time as they are read, so that the text costs no memory beyond the
/// bytes and where each of the first lines lies. Lines end at CRLF, LF or a
/// lone CR and nowhere else; a final line break adds no empty line, and no
/// bytes give no lines. Any of the first lines is read at once; beyond them,
/// reading in order costs one step a line and a step back starts over from
/// the last line whose place is kept.
/// The list is read-only: the mutators throw std::logic_error.
class InputLines : public LineList {
public:
    /// The most lines whose places are kept: one more than a batch reads, so
    /// that a batch finds each of its lines at once.
    static constexpr std::size_t kPlacedLines = MaxBatchLines + 1;

    /// The bytes must stay valid, and valid in encoding, for the list's life.
    InputLines(std::string_view bytes, Encoding encoding, std::size_t placedLines = kPlacedLines);

    std::int32_t Count() const override;
    Text Get(std::int32_t i) const override;
    void GetInto(std::int32_t i, Text& s) const override;
    void Put(std::int32_t i, Text s) override;
    void Add(Text s) override;
    void Delete(std::int32_t i) override;
    void Exchange(std::int32_t i, std::int32_t j) override;
    void Clear() override;

    /// The number of lines, also where it is too many for Count.
    std::size_t Size() const { return count_; }
    /// Whether the first line break is CRLF.
    bool FirstBreakIsCrLf() const { return firstBreakIsCrLf_; }

private:
    /// A line's bytes without its break, and where the next line begins.
    struct Line {
        std::size_t start;
        std::size_t end;
        std::size_t next;
    };

    Line LineAt(std::size_t start) const;
    /// Records the line from start to end, its break ending at next.
    void Place(std::size_t start, std::size_t end, std::size_t next);
    Line Find(std::size_t index) const;

    std::string_view bytes_;
    Encoding encoding_;
    std::size_t count_ = 0;
    bool firstBreakIsCrLf_ = false;
    std::size_t placedLines_;
    std::vector<Line> placed_;
    // Beyond the placed lines: where the last read stopped, so that the next
    // line in order is found at once.
    mutable std::size_t cursorIndex_ = 0;
    mutable std::size_t cursorStart_ = 0;
};

} // namespace quillmark::cli
