// The strict converters between bytes and text: UTF-8, UTF-16 (either byte
// order) and Windows-1252 in, UTF-8 out.
//
// Read it in this order:
//   DecodeUtf8 / DecodeUtf16 / DecodeWindows1252   each decoder, written once over an Out that
//                                                  either only counts (Counter, BreakCounter:
//                                                  validating) or writes (Writer: decoding), so
//                                                  both share one definition of valid input;
//   FindInvalid, Decode, ChooseEncoding             the public entry points over them;
//   WriteUtf8 / AppendUtf8                          the way out.
// The fast paths are runs of ASCII, the bulk of source text: the decoders
// take 64, 16 or 8 ASCII bytes at once and NarrowAscii 16 units at once, by
// the simd:: kernels (core/simd/), in place of their byte-by-byte loop below.
// Tested by: tests/codec (tables, every encoding against utfcpp on random
// bytes), tests/simd/KernelsTest.cpp (the kernels against their scalar
// twins) and fuzz/FuzzDecode.cpp.

#include "core/codec/Codec.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/simd/Kernels.h"

namespace quillmark {

namespace {

using Byte = unsigned char;

constexpr bool IsContinuation(Byte b)
{
    return (b & 0xC0) == 0x80;
}

constexpr bool IsHighSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

inline std::uint64_t Load64(const void* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// ASCII, the bulk of source text, is what has to go at memory speed: it is
// taken sixteen bytes or code units at a time by the kernels, and eight or
// four at a time as words for what is left.
using simd::AllAscii16;
using simd::AllAscii64;
using simd::AsciiPrefix16;
using simd::Matches16;
using simd::Narrow16;
using simd::Widen16;
using simd::Widen4;

inline bool EightAscii(const Byte* p)
{
    return (Load64(p) & 0x8080808080808080u) == 0;
}

inline bool FourAscii(const char16_t* p)
{
    return (Load64(p) & 0xFF80FF80FF80FF80u) == 0;
}

// Narrows the ASCII units that text begins with to bytes at out; returns how
// many there were. A tail shorter than sixteen is taken as the last sixteen
// units where those are all ASCII, rewriting a few bytes rather than looping.
std::size_t NarrowAscii(const char16_t* text, std::size_t n, char* out)
{
    std::size_t i = 0;
    // Where a block of sixteen holds a unit that is not ASCII, the block is
    // narrowed whole all the same and only the units before that one count:
    // the bytes after them are written over next.
    for (; n - i >= 16; i += 16) {
        Narrow16(text + i, out + i);
        if (!AllAscii16(text + i)) return i + AsciiPrefix16(text + i);
    }
    if (n >= 16 && AllAscii16(text + n - 16)) {
        Narrow16(text + n - 16, out + n - 16);
        return n;
    }
    for (; n - i >= 4 && FourAscii(text + i); i += 4)
        for (std::size_t k = 0; k < 4; ++k) out[i + k] = static_cast<char>(text[i + k]);
    for (; i < n && text[i] < 0x80; ++i) out[i] = static_cast<char>(text[i]);
    return i;
}

// The decoders below run once to validate (Out = Counter, nothing stored) and
// once to decode (Out = Writer), so both share one definition of valid input.
// Each returns the offset of the first invalid sequence, or kValid.
constexpr std::size_t kValid = std::string_view::npos;

struct Counter {
    void Put(char16_t) {}
    void PutAscii64(const Byte*) {}
    void PutAsciiPrefix(const Byte*, unsigned) {}
    void PutAscii16(const Byte*) {}
    void PutAscii8(const Byte*) {}
};

// The set bits of a 64-bit word, without a call where the processor has no
// instruction for it.
constexpr unsigned CountBits(std::uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

// Counts line breaks while validating: every LF and CR, less each CR that an
// LF follows, so that CRLF counts once. CR and LF are always units of their
// own, never inside a longer sequence.
struct BreakCounter {
    std::size_t units = 0;
    std::size_t crlfs = 0;
    bool lastCr = false;

    void Put(char16_t u)
    {
        const bool lf = u == u'\n';
        const bool cr = u == u'\r';
        units += static_cast<std::size_t>(lf || cr);
        crlfs += static_cast<std::size_t>(lastCr && lf);
        lastCr = cr;
    }
    // n ASCII bytes, n at most 16; sixteen bytes can be read where n is above eight.
    void PutAscii(const Byte* p, int n)
    {
        const simd::LineBreakBits bits = simd::LineBreaks(p, n);
        const std::uint32_t lf = bits.lf;
        const std::uint32_t cr = bits.cr;
        if ((lf | cr) == 0) {
            lastCr = false;
            return;
        }
        units += CountBits(lf | cr);
        crlfs += CountBits(((cr << 1) | static_cast<std::uint32_t>(lastCr)) & lf);
        lastCr = ((cr >> (n - 1)) & 1u) != 0;
    }
    // Sixty-four ASCII bytes: a line of source text is shorter, so most
    // blocks hold a break or two, and a CR is rare.
    void PutAscii64(const Byte* p)
    {
        std::uint64_t lf = 0;
        std::uint64_t cr = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            lf |= std::uint64_t{Matches16(p + 16 * k, '\n')} << (16 * k);
            cr |= std::uint64_t{Matches16(p + 16 * k, '\r')} << (16 * k);
        }
        units += CountBits(lf | cr);
        if ((cr | static_cast<std::uint64_t>(lastCr)) != 0)
            crlfs += CountBits(((cr << 1) | static_cast<std::uint64_t>(lastCr)) & lf);
        lastCr = (cr >> 63) != 0;
    }
    // The first n of sixteen readable bytes, n from 1 to 15.
    void PutAsciiPrefix(const Byte* p, unsigned n) { PutAscii(p, static_cast<int>(n)); }
    void PutAscii16(const Byte* p) { PutAscii(p, 16); }
    void PutAscii8(const Byte* p) { PutAscii(p, 8); }

    std::size_t Breaks() const { return units - crlfs; }
};

struct Writer {
    char16_t* o;
    void Put(char16_t u) { *o++ = u; }
    void PutAscii64(const Byte* p)
    {
        for (int k = 0; k < 64; k += 16) Widen16(p + k, o + k);
        o += 64;
    }
    // Widens all sixteen, as the text has room for a unit a byte; the units
    // past n are written over next.
    void PutAsciiPrefix(const Byte* p, unsigned n)
    {
        Widen16(p, o);
        o += n;
    }
    void PutAscii16(const Byte* p)
    {
        Widen16(p, o);
        o += 16;
    }
    void PutAscii8(const Byte* p)
    {
        for (int k = 0; k < 8; ++k) o[k] = p[k];
        o += 8;
    }
};

template <class Out> std::size_t DecodeUtf8(std::string_view bytes, Out& out)
{
    const Byte* const in = reinterpret_cast<const Byte*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 64 && AllAscii64(in + i)) {
            out.PutAscii64(in + i);
            i += 64;
            continue;
        }
        if (n - i >= 16) {
            const unsigned ascii = AsciiPrefix16(in + i);
            if (ascii == 16) {
                out.PutAscii16(in + i);
                i += 16;
                continue;
            }
            // The ASCII before the first other byte at once, then that byte's sequence.
            if (ascii > 0) {
                out.PutAsciiPrefix(in + i, ascii);
                i += ascii;
            }
        } else if (n - i >= 8 && EightAscii(in + i)) {
            out.PutAscii8(in + i);
            i += 8;
            continue;
        }
        const Byte b0 = in[i];
        if (b0 < 0x80) {
            out.Put(b0);
            ++i;
            continue;
        }
        // The second byte's range is what rules out overlong forms (E0, F0),
        // surrogates (ED) and values above U+10FFFF (F4).
        Byte lo = 0x80, hi = 0xBF;
        std::size_t len = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            return i;
        }
        if (n - i < len) return i;
        const Byte b1 = in[i + 1];
        if (b1 < lo || b1 > hi) return i;
        char32_t cp = 0;
        if (len == 2) {
            cp = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
        } else if (len == 3) {
            const Byte b2 = in[i + 2];
            if (!IsContinuation(b2)) return i;
            cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        } else {
            const Byte b2 = in[i + 2];
            const Byte b3 = in[i + 3];
            if (!IsContinuation(b2) || !IsContinuation(b3)) return i;
            cp = ((b0 & 0x07u) << 18) | ((b1 & 0x3Fu) << 12) | ((b2 & 0x3Fu) << 6) | (b3 & 0x3Fu);
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.Put(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.Put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.Put(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return kValid;
}

template <class Out> std::size_t DecodeUtf16(std::string_view bytes, bool bigEndian, Out& out)
{
    const Byte* const in = reinterpret_cast<const Byte*>(bytes.data());
    const std::size_t end = bytes.size() & ~std::size_t{1};
    const int shiftFirst = bigEndian ? 8 : 0;
    const int shiftSecond = bigEndian ? 0 : 8;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char16_t>((in[i] << shiftFirst) | (in[i + 1] << shiftSecond));
    };
    for (std::size_t i = 0; i < end; i += 2) {
        const char16_t u = unitAt(i);
        if (IsHighSurrogate(u)) {
            if (i + 2 >= end || !IsLowSurrogate(unitAt(i + 2))) return i;
            out.Put(u);
            out.Put(unitAt(i + 2));
            i += 2;
        } else if (IsLowSurrogate(u)) {
            return i;
        } else {
            out.Put(u);
        }
    }
    return end != bytes.size() ? end : kValid;
}

// Windows-1252's 0x80 to 0x9F; its other bytes are their own code points.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Files read in this code page are mostly ASCII too, so the blocks of ASCII
// go as in UTF-8 and only the other bytes one at a time.
template <class Out> std::size_t DecodeWindows1252(std::string_view bytes, Out& out)
{
    const Byte* const in = reinterpret_cast<const Byte*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 64 && AllAscii64(in + i)) {
            out.PutAscii64(in + i);
            i += 64;
            continue;
        }
        if (n - i >= 16) {
            const unsigned ascii = AsciiPrefix16(in + i);
            if (ascii == 16) {
                out.PutAscii16(in + i);
                i += 16;
                continue;
            }
            if (ascii > 0) {
                out.PutAsciiPrefix(in + i, ascii);
                i += ascii;
            }
        }
        const Byte b = in[i++];
        out.Put((b >= 0x80 && b <= 0x9F) ? kWindows1252High[b - 0x80u] : b);
    }
    return kValid;
}

template <class Out> std::size_t DecodeAs(std::string_view bytes, Encoding encoding, Out& out)
{
    switch (encoding) {
    case Encoding::Utf8:
        return DecodeUtf8(bytes, out);
    case Encoding::Utf16LE:
        return DecodeUtf16(bytes, false, out);
    case Encoding::Utf16BE:
        return DecodeUtf16(bytes, true, out);
    case Encoding::Windows1252:
        break;
    }
    return DecodeWindows1252(bytes, out);
}

std::optional<std::size_t> Offset(std::size_t error)
{
    return error == kValid ? std::nullopt : std::optional<std::size_t>(error);
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

} // namespace

std::optional<Encoding> EncodingFromName(std::string_view name)
{
    if (name == "utf-8") return Encoding::Utf8;
    if (name == "utf-16le") return Encoding::Utf16LE;
    if (name == "utf-16be") return Encoding::Utf16BE;
    if (name == "windows-1252") return Encoding::Windows1252;
    return std::nullopt;
}

std::string_view EncodingTitle(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Utf16LE:
        return "UTF-16LE";
    case Encoding::Utf16BE:
        return "UTF-16BE";
    case Encoding::Windows1252:
        break;
    }
    return "Windows-1252";
}

std::optional<ByteOrderMark> DetectByteOrderMark(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Mark)) return ByteOrderMark{Encoding::Utf8, kUtf8Mark.size()};
    if (bytes.starts_with(kUtf16LEMark)) return ByteOrderMark{Encoding::Utf16LE, kUtf16LEMark.size()};
    if (bytes.starts_with(kUtf16BEMark)) return ByteOrderMark{Encoding::Utf16BE, kUtf16BEMark.size()};
    return std::nullopt;
}

std::optional<std::size_t> FindInvalid(std::string_view bytes, Encoding encoding)
{
    Counter counter;
    return Offset(DecodeAs(bytes, encoding, counter));
}

std::optional<std::size_t> FindInvalid(std::string_view bytes, Encoding encoding, std::size_t& lineBreaks)
{
    BreakCounter counter;
    const std::optional<std::size_t> invalid = Offset(DecodeAs(bytes, encoding, counter));
    lineBreaks = counter.Breaks();
    return invalid;
}

std::optional<std::size_t> AppendDecoded(std::string_view bytes, Encoding encoding, Text& out)
{
    // Sized for the worst case, one code unit a byte, then cut to what was written.
    const std::size_t old = out.size();
    out.resize(old + bytes.size());
    Writer writer{out.data() + old};
    const std::size_t error = DecodeAs(bytes, encoding, writer);
    out.resize(error == kValid ? static_cast<std::size_t>(writer.o - out.data()) : old);
    return Offset(error);
}

Decoded Decode(std::string_view bytes, std::optional<Encoding> encoding)
{
    Decoded d;
    const std::optional<ByteOrderMark> mark = DetectByteOrderMark(bytes);
    d.encoding = encoding ? *encoding : mark ? mark->encoding : Encoding::Utf8;
    const std::size_t start = mark && mark->encoding == d.encoding ? mark->length : 0;
    if (const std::optional<std::size_t> error = AppendDecoded(bytes.substr(start), d.encoding, d.text))
        d.errorOffset = start + *error;
    return d;
}

Reading ChooseEncoding(std::string_view bytes, std::optional<Encoding> named)
{
    Reading r;
    const std::optional<ByteOrderMark> mark = DetectByteOrderMark(bytes);
    r.encoding = named ? *named : mark ? mark->encoding : Encoding::Utf8;
    r.markLength = mark && mark->encoding == r.encoding ? mark->length : 0;
    const std::string_view text = bytes.substr(r.markLength);
    const std::optional<std::size_t> bad = FindInvalid(text, r.encoding, r.lineBreaks);
    if (!bad) return r;
    if (named || mark) {
        r.errorOffset = r.markLength + *bad;
        return r;
    }
    // Only a file that is not UTF-8 is read twice; Windows-1252 takes every byte.
    r.notUtf8At = *bad;
    r.encoding = Encoding::Windows1252;
    FindInvalid(text, r.encoding, r.lineBreaks);
    return r;
}

Decoded DecodeWithFallback(std::string_view bytes)
{
    const std::optional<ByteOrderMark> mark = DetectByteOrderMark(bytes);
    Decoded d;
    d.encoding = mark ? mark->encoding : Encoding::Utf8;
    const std::size_t start = mark ? mark->length : 0;
    const std::optional<std::size_t> error = AppendDecoded(bytes.substr(start), d.encoding, d.text);
    if (!error) return d;
    if (mark) {
        d.errorOffset = start + *error;
        return d;
    }
    d.notUtf8At = *error;
    d.encoding = Encoding::Windows1252;
    AppendDecoded(bytes, d.encoding, d.text);
    return d;
}

void AssignAscii(std::string_view ascii, Text& out)
{
    const std::size_t n = ascii.size();
    out.resize(n);
    const auto* p = reinterpret_cast<const Byte*>(ascii.data());
    char16_t* const o = out.data();
    // A tail is taken as the last sixteen or four, rewriting a few units
    // rather than looping: lines are short, and their lengths vary.
    if (n >= 16) {
        for (std::size_t i = 0; n - i > 16; i += 16) Widen16(p + i, o + i);
        Widen16(p + n - 16, o + n - 16);
    } else if (n >= 4) {
        for (std::size_t i = 0; n - i > 4; i += 4) Widen4(p + i, o + i);
        Widen4(p + n - 4, o + n - 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) o[i] = p[i];
    }
}

char* WriteUtf8(TextView text, char* out)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t ascii = NarrowAscii(text.data() + i, n - i, out);
        i += ascii;
        out += ascii;
        if (i == n) break;
        const char32_t u = text[i++];
        char32_t cp = u;
        if (IsHighSurrogate(u) && i < n && IsLowSurrogate(text[i])) {
            cp = 0x10000 + ((u - 0xD800) << 10) + (text[i++] - 0xDC00u);
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            *out++ = static_cast<char>(0xC0 | (cp >> 6));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (cp >> 12));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void AppendUtf8(TextView text, std::string& out)
{
    // Room for one byte a unit, as text is mostly ASCII; the first unit that
    // is not makes room for the worst case of the rest.
    const std::size_t o = out.size();
    out.resize(o + text.size());
    const std::size_t ascii = NarrowAscii(text.data(), text.size(), out.data() + o);
    if (ascii == text.size()) return;
    out.resize(o + ascii + MaxUtf8Size(text.size() - ascii));
    const char* end = WriteUtf8(text.substr(ascii), out.data() + o + ascii);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string EncodeUtf8(TextView text)
{
    std::string out;
    AppendUtf8(text, out);
    return out;
}

} // namespace quillmark
