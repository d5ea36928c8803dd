#pragma once

#include <cstddef>
#include <string_view>

#include "core/codec/Codec.h"
#include "core/text/LineList.h"

namespace quillmark::cli {

/// The lines of input bytes, already validated in their encoding, decoded one
/// at a time as they are read, so that the text costs no memory beyond the
/// bytes. Lines end at CRLF, LF or a lone CR and nowhere else; a final line
/// break adds no empty line, and no bytes give no lines. Reading in order costs
/// one step a line; a step back starts over from the first line.
/// The list is read-only: the mutators throw std::logic_error.
class InputLines : public LineList {
public:
    /// The bytes must stay valid, and valid in encoding, for the list's life.
    InputLines(std::string_view bytes, Encoding encoding);
    /// The same, with the line breaks that FindInvalid counted in the bytes,
    /// so that they are not read once more to count them.
    InputLines(std::string_view bytes, Encoding encoding, std::size_t lineBreaks);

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
    /// Hands lines i, i + 1 and on, up to end at most, to take as their bytes
    /// (a view into those the list was made with) and their first unit above
    /// U+0020 (0 when they have none), for as long as take accepts them and
    /// the bytes are the line's UTF-8 and that unit is ASCII or missing: such
    /// lines of UTF-8 input, and the ASCII lines of Windows-1252. Gives the
    /// index of the first line not taken.
    template <typename Take> std::int32_t TakeLinesAsBytes(std::int32_t i, std::int32_t end, Take& take) const
    {
        return TakeLinesAsBytes(
            i, end,
            [](void* context, std::string_view bytes, char16_t first) {
                return (*static_cast<Take*>(context))(bytes, first);
            },
            &take);
    }

private:
    /// A line's bytes without its break, where the next line begins, and
    /// whether its bytes are all ASCII in UTF-8 or Windows-1252.
    struct Line {
        std::size_t start;
        std::size_t end;
        std::size_t next;
        bool ascii;
    };

    using TakeLine = bool (*)(void* context, std::string_view bytes, char16_t first);
    std::int32_t TakeLinesAsBytes(std::int32_t i, std::int32_t end, TakeLine take, void* context) const;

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
};

} // namespace quillmark::cli
