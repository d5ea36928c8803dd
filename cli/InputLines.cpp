#include "cli/InputLines.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/Errors.h"

namespace quillmark::cli {

namespace {

bool IsUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

// The break's code unit at byte offset i: in UTF-16 a unit of two bytes, in
// UTF-8 and Windows-1252 a byte (CR and LF never occur inside a UTF-8 sequence).
char16_t UnitAt(std::string_view bytes, std::size_t i, Encoding encoding)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    if (encoding == Encoding::Utf16LE) return static_cast<char16_t>(b(i) | (b(i + 1) << 8));
    if (encoding == Encoding::Utf16BE) return static_cast<char16_t>((b(i) << 8) | b(i + 1));
    return b(i);
}

[[noreturn]] void ReadOnly()
{
    throw std::logic_error("the input lines are read-only");
}

} // namespace

InputLines::InputLines(std::string_view bytes, Encoding encoding) : bytes_(bytes), encoding_(encoding)
{
    for (std::size_t start = 0; start < bytes_.size(); ++count_) {
        const Line line = LineAt(start);
        if (count_ == 0 && line.next - line.end == (IsUtf16(encoding_) ? 4u : 2u)) firstBreakIsCrLf_ = true;
        start = line.next;
    }
}

InputLines::Line InputLines::LineAt(std::size_t start) const
{
    const std::size_t n = bytes_.size();
    if (IsUtf16(encoding_)) {
        for (std::size_t i = start; i + 1 < n; i += 2) {
            const char16_t u = UnitAt(bytes_, i, encoding_);
            if (u != u'\n' && u != u'\r') continue;
            const bool crlf = u == u'\r' && i + 3 < n && UnitAt(bytes_, i + 2, encoding_) == u'\n';
            return {start, i, i + (crlf ? 4 : 2)};
        }
        return {start, n, n};
    }
    const std::size_t lf = lf_.Next(bytes_, '\n', start);
    const std::size_t cr = cr_.Next(bytes_, '\r', start);
    if (cr < lf) return {start, cr, cr + (cr + 1 == lf ? 2 : 1)};
    return {start, lf, lf < n ? lf + 1 : n};
}

std::size_t InputLines::ByteSearch::Next(std::string_view bytes, char c, std::size_t from)
{
    // memchr finds a byte far faster than a loop; the answer is kept, so that
    // a file without this byte is searched once rather than once a line.
    if (from >= searchedFrom && from <= at) return at;
    const void* p = std::memchr(bytes.data() + from, c, bytes.size() - from);
    searchedFrom = from;
    at = p ? static_cast<std::size_t>(static_cast<const char*>(p) - bytes.data()) : bytes.size();
    return at;
}

std::int32_t InputLines::Count() const
{
    if (count_ > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw RangeError();
    return static_cast<std::int32_t>(count_);
}

Text InputLines::Get(std::int32_t i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= count_) throw RangeError();
    const auto index = static_cast<std::size_t>(i);
    if (index < cursorIndex_) {
        cursorIndex_ = 0;
        cursorStart_ = 0;
    }
    Line line = LineAt(cursorStart_);
    for (; cursorIndex_ < index; ++cursorIndex_) line = LineAt(line.next);
    cursorIndex_ = index + 1;
    cursorStart_ = line.next;

    Text text;
    AppendDecoded(bytes_.substr(line.start, line.end - line.start), encoding_, text);
    return text;
}

void InputLines::Put(std::int32_t, Text)
{
    ReadOnly();
}

void InputLines::Add(Text)
{
    ReadOnly();
}

void InputLines::Delete(std::int32_t)
{
    ReadOnly();
}

void InputLines::Exchange(std::int32_t, std::int32_t)
{
    ReadOnly();
}

void InputLines::Clear()
{
    ReadOnly();
}

} // namespace quillmark::cli
