#include "cli/InputLines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/simd/Kernels.h"
#include "core/text/Errors.h"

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

/// Where the first CR or LF at or after a byte offset lies (the end when there
/// is none), and whether every byte before it is ASCII.
struct ByteBreak {
    std::size_t at;
    bool ascii;
};

// One pass finds the break and tells whether the line can be widened byte for
// byte; a line is mostly ASCII and ends within a few dozen bytes.
ByteBreak FindByteBreak(std::string_view bytes, std::size_t from)
{
    const char* const p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = from;
    std::uint32_t high = 0;
    for (; n - i >= 16; i += 16) {
        const simd::BreakScan scan = simd::ScanBreaks16(p + i);
        if (scan.breaks != 0) {
            const auto k = static_cast<unsigned>(std::countr_zero(scan.breaks));
            return {i + k, (high | (scan.nonAscii & ((1u << k) - 1))) == 0};
        }
        high |= scan.nonAscii;
    }
    for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b == '\n' || b == '\r') break;
        high |= b & 0x80u;
    }
    return {i, high == 0};
}

// The first byte above 0x20 from `from` on, before end; end when there is
// none. Lines are indented by a few blanks, so sixteen bytes are looked at
// at once where there are sixteen.
std::size_t FirstAboveBlank(std::string_view bytes, std::size_t from, std::size_t end)
{
    std::size_t k = from;
    if (bytes.size() - k >= 16) {
        const std::uint32_t above = ~simd::BlankBytes16(bytes.data() + k) & 0xFFFFu;
        if (above != 0) return std::min(end, k + static_cast<unsigned>(std::countr_zero(above)));
        k += 16;
    }
    while (k < end && static_cast<unsigned char>(bytes[k]) <= 0x20) ++k;
    return std::min(k, end);
}

// The line breaks of valid bytes, as FindInvalid counts them.
std::size_t CountBreaks(std::string_view bytes, Encoding encoding)
{
    std::size_t breaks = 0;
    FindInvalid(bytes, encoding, breaks);
    return breaks;
}

} // namespace

InputLines::InputLines(std::string_view bytes, Encoding encoding)
    : InputLines(bytes, encoding, CountBreaks(bytes, encoding))
{
}

InputLines::InputLines(std::string_view bytes, Encoding encoding, std::size_t lineBreaks)
    : bytes_(bytes), encoding_(encoding)
{
    if (bytes_.empty()) return;
    const Line first = LineAt(0);
    firstBreakIsCrLf_ = first.next - first.end == (IsUtf16(encoding_) ? 4 : 2);
    // A final line without a break is a line too.
    const std::size_t unit = IsUtf16(encoding_) ? 2 : 1;
    const char16_t last = bytes_.size() >= unit ? UnitAt(bytes_, bytes_.size() - unit, encoding_) : u'\n';
    count_ = lineBreaks + (last != u'\n' && last != u'\r' ? 1 : 0);
}

InputLines::Line InputLines::LineAt(std::size_t start) const
{
    const std::size_t n = bytes_.size();
    if (IsUtf16(encoding_)) {
        for (std::size_t i = start; i + 1 < n; i += 2) {
            const char16_t u = UnitAt(bytes_, i, encoding_);
            if (u != u'\n' && u != u'\r') continue;
            const bool crlf = u == u'\r' && i + 3 < n && UnitAt(bytes_, i + 2, encoding_) == u'\n';
            return {start, i, i + (crlf ? 4 : 2), false};
        }
        return {start, n, n, false};
    }
    const ByteBreak found = FindByteBreak(bytes_, start);
    return {start, found.at, AfterByteBreak(found.at), found.ascii};
}

std::size_t InputLines::AfterByteBreak(std::size_t at) const
{
    const std::size_t n = bytes_.size();
    if (at == n) return n;
    const bool crlf = bytes_[at] == '\r' && at + 1 < n && bytes_[at + 1] == '\n';
    return at + (crlf ? 2 : 1);
}

std::int32_t InputLines::Count() const
{
    if (count_ > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw RangeError();
    return static_cast<std::int32_t>(count_);
}

Text InputLines::Get(std::int32_t i) const
{
    Text text;
    GetInto(i, text);
    return text;
}

std::size_t InputLines::IndexOf(std::int32_t i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= count_) throw RangeError();
    return static_cast<std::size_t>(i);
}

std::size_t InputLines::StartOf(std::size_t index) const
{
    // The line just located, which the cursor has passed already.
    if (index == locatedIndex_) return located_.start;
    // A line of the last run passed over, which an output list that copies
    // lines one by one reads after the cursor has gone past them.
    const auto first = static_cast<std::size_t>(runFirst_);
    if (runFirst_ >= 0 && index >= first && index < first + static_cast<std::size_t>(runSize_))
        return run_[index - first].start;
    if (index < cursorIndex_) {
        cursorIndex_ = 0;
        cursorStart_ = 0;
    }
    for (; cursorIndex_ < index; ++cursorIndex_) cursorStart_ = LineAt(cursorStart_).next;
    return cursorStart_;
}

const InputLines::Line& InputLines::Locate(std::size_t index) const
{
    if (index != locatedIndex_) {
        located_ = LineAt(StartOf(index));
        locatedIndex_ = index;
        cursorIndex_ = index + 1;
        cursorStart_ = located_.next;
    }
    return located_;
}

void InputLines::GetInto(std::int32_t i, Text& s) const
{
    const Line& line = Locate(IndexOf(i));
    const std::string_view bytes = bytes_.substr(line.start, line.end - line.start);
    // ASCII is the same in UTF-8 and Windows-1252: each byte is its code unit.
    if (line.ascii) return AssignAscii(bytes, s);
    s.clear();
    AppendDecoded(bytes, encoding_, s);
}

std::int32_t InputLines::PassedOver(std::int32_t i, std::int32_t end, const PassOverRule& rule) const
{
    runFirst_ = i;
    runSize_ = 0;
    if (i >= end || IsUtf16(encoding_)) return i;
    end = std::min(end, i + kMaxRun);
    std::size_t start = StartOf(IndexOf(i));
    for (; i < end; ++i) {
        // LineAt's byte path, inline in this loop over every line.
        const ByteBreak found = FindByteBreak(bytes_, start);
        const Line line{start, found.at, AfterByteBreak(found.at), found.ascii};
        // Bytes up to 0x20 are the units up to U+0020 in both byte encodings.
        const std::size_t k = FirstAboveBlank(bytes_, line.start, line.end);
        const auto first = static_cast<char16_t>(k == line.end ? 0 : static_cast<unsigned char>(bytes_[k]));
        // Past ASCII the first unit is not the first byte, nor in
        // Windows-1252 the bytes the UTF-8. A line has at most one unit a byte.
        const bool asBytes = first < 0x80 && (encoding_ == Encoding::Utf8 || line.ascii);
        if (!asBytes || line.end - line.start > rule.maxUnits || rule.IsHead(first)) {
            // The line is read next: found once for both, as Locate finds it.
            located_ = line;
            locatedIndex_ = static_cast<std::size_t>(i);
            cursorIndex_ = locatedIndex_ + 1;
            cursorStart_ = line.next;
            return i;
        }
        run_[runSize_++] = Span{line.start, line.end};
        start = line.next;
    }
    cursorIndex_ = static_cast<std::size_t>(i);
    cursorStart_ = start;
    return i;
}

} // namespace quillmark::cli
