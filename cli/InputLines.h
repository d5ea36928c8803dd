#pragma once

#include <cstddef>
#include <string_view>

#include "core/codec/Codec.h"
#include "core/text/LineList.h"
#include "core/text/Text.h"

namespace quillmark::cli {

/// The lines of input bytes, already validated in their encoding, decoded one
/// at a time as they are read, so that the text costs no memory beyond the
/// bytes. Lines end at CRLF, LF or a lone CR and nowhere else; a final line
/// break adds no empty line, and no bytes give no lines. Reading in order costs
/// one step a line; a step back starts over from the first line.
class InputLines : public LineSource {
public:
    /// The bytes must stay valid, and valid in encoding, for the list's life.
    InputLines(std::string_view bytes, Encoding encoding);
    /// The same, with the line breaks that FindInvalid counted in the bytes,
    /// so that they are not read once more to count them.
    InputLines(std::string_view bytes, Encoding encoding, std::size_t lineBreaks);

    std::int32_t Count() const override;
    Text Get(std::int32_t i) const override;
    void GetInto(std::int32_t i, Text& s) const override;
    /// Tells the rule from the bytes: for lines whose bytes are their UTF-8
    /// and whose first unit above U+0020 is ASCII or missing (such lines of
    /// UTF-8 input, and the ASCII lines of Windows-1252). A run ends after
    /// kMaxRun lines at most; its lines' bytes are kept for ForRunBytes.
    std::int32_t PassedOver(std::int32_t i, std::int32_t end, const PassOverRule& rule) const override;

    /// The number of lines, also where it is too many for Count.
    std::size_t Size() const { return count_; }
    /// Whether the first line break is CRLF.
    bool FirstBreakIsCrLf() const { return firstBreakIsCrLf_; }
    /// Hands put the bytes of lines first to end - 1, the UTF-8 of each, when
    /// they are the run that PassedOver gave last; false, handing none, for
    /// any other lines.
    template <typename Put> bool ForRunBytes(std::int32_t first, std::int32_t end, Put&& put) const
    {
        if (first != runFirst_ || end < first || end - first > runSize_) return false;
        for (std::int32_t k = 0; k < end - first; ++k) put(bytes_.substr(run_[k].start, run_[k].end - run_[k].start));
        return true;
    }

    static constexpr std::int32_t kMaxRun = 256;

private:
    /// A line's bytes without its break, where the next line begins, and
    /// whether its bytes are all ASCII in UTF-8 or Windows-1252.
    struct Line {
        std::size_t start;
        std::size_t end;
        std::size_t next;
        bool ascii;
    };

    struct Span {
        std::size_t start;
        std::size_t end;
    };

    Line LineAt(std::size_t start) const;
    /// Checks a line's index.
    std::size_t IndexOf(std::int32_t i) const;
    /// Moves the cursor to line index; gives where that line begins.
    std::size_t StartOf(std::size_t index) const;
    /// Line index, found once for its bytes and its text alike.
    const Line& Locate(std::size_t index) const;
    /// Where the next line begins after a break at byte offset at (UTF-8 or Windows-1252).
    std::size_t AfterByteBreak(std::size_t at) const;

    std::string_view bytes_;
    Encoding encoding_;
    std::size_t count_ = 0;
    bool firstBreakIsCrLf_ = false;
    // Where the last read stopped, so that the next line in order is found at once.
    mutable std::size_t cursorIndex_ = 0;
    mutable std::size_t cursorStart_ = 0;
    mutable std::size_t locatedIndex_ = static_cast<std::size_t>(-1);
    mutable Line located_{};
    // The last run PassedOver found: its first line and its lines' bytes.
    mutable std::int32_t runFirst_ = -1;
    mutable std::int32_t runSize_ = 0;
    mutable Span run_[kMaxRun] = {};
};

} // namespace quillmark::cli
