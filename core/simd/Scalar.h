#pragma once

// The kernels in plain C++: the meaning of each, and the code every build
// without SSE2 runs (-DQUILLMARK_SIMD=OFF, ARM, WebAssembly). Sse2.h holds the
// same functions over 128-bit registers; tests/simd/KernelsTest.cpp holds the
// two to each other at every length from 0 to 64 and every alignment.
//
// A few loops take eight bytes or four units as one 64-bit word where that is
// no less plain than a loop over them; nothing here needs a particular
// compiler or processor.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillmark::simd::scalar {

using Byte = unsigned char;

inline std::uint64_t Load64(const void* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// ---- Code units -------------------------------------------------------------

/// The index of the first c in s at or after from; npos when there is none.
inline std::size_t FindUnit(std::u16string_view s, char16_t c, std::size_t from)
{
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] == c) return i;
    return std::u16string_view::npos;
}

/// The index of the first control unit (below U+0020, or U+007F) in s at or
/// after from; npos when there is none.
inline std::size_t FindControl(std::u16string_view s, std::size_t from)
{
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] < 0x20 || s[i] == 0x7F) return i;
    return std::u16string_view::npos;
}

/// The index of the first a or b in s at or after from; npos when there is none.
inline std::size_t FindEitherUnit(std::u16string_view s, char16_t a, char16_t b, std::size_t from)
{
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] == a || s[i] == b) return i;
    return std::u16string_view::npos;
}

/// How many units at or below U+0020 s begins with.
inline std::size_t LeadingBlanks(std::u16string_view s)
{
    std::size_t b = 0;
    while (b < s.size() && s[b] <= u' ') ++b;
    return b;
}

/// How many units at or below U+0020 s ends with.
inline std::size_t TrailingBlanks(std::u16string_view s)
{
    std::size_t e = s.size();
    while (e > 0 && s[e - 1] <= u' ') --e;
    return s.size() - e;
}

constexpr char16_t LowerLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

/// Writes the n units at from to `to` with A to Z folded to a to z.
inline void LowerInto(const char16_t* from, std::size_t n, char16_t* to)
{
    for (std::size_t i = 0; i < n; ++i) to[i] = LowerLetter(from[i]);
}

/// LowerInto s, and which of units the folded text holds: bit k for units[k].
template <std::size_t N>
inline unsigned LowerFindingUnits(std::u16string_view s, char16_t* to, const std::array<char16_t, N>& units)
{
    static_assert(N <= 32);
    unsigned seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = LowerLetter(s[i]);
        to[i] = c;
        for (std::size_t k = 0; k < N; ++k)
            if (c == units[k]) seen |= 1u << k;
    }
    return seen;
}

/// Where each of units stands in s, which has at most 64 units: bit i of
/// entry k for s[i] == units[k]. A lower-case letter among units is found in
/// either case.
template <std::size_t N>
inline std::array<std::uint64_t, N> UnitPositions(std::u16string_view s, const std::array<char16_t, N>& units)
{
    std::array<std::uint64_t, N> at{};
    for (std::size_t i = 0; i < s.size() && i < 64; ++i) {
        for (std::size_t k = 0; k < N; ++k) {
            const bool letter = units[k] >= u'a' && units[k] <= u'z';
            const char16_t c = letter ? static_cast<char16_t>(s[i] | 0x20) : s[i];
            if (c == units[k]) at[k] |= std::uint64_t{1} << i;
        }
    }
    return at;
}

/// Whether the sixteen units at p are all ASCII.
inline bool AllAscii16(const char16_t* p)
{
    return ((Load64(p) | Load64(p + 4) | Load64(p + 8) | Load64(p + 12)) & 0xFF80FF80FF80FF80u) == 0;
}

/// How many of the sixteen units at p come before the first that is not ASCII.
inline unsigned AsciiPrefix16(const char16_t* p)
{
    unsigned k = 0;
    while (k < 16 && p[k] < 0x80) ++k;
    return k;
}

/// Which of the sixteen units at p are line feeds or carriage returns: bit i for p[i].
inline unsigned LineBreaks16(const char16_t* p)
{
    unsigned bits = 0;
    for (unsigned i = 0; i < 16; ++i)
        if (p[i] == u'\n' || p[i] == u'\r') bits |= 1u << i;
    return bits;
}

/// Sixteen units, each below 0x100, to sixteen bytes.
inline void Narrow16(const char16_t* p, char* o)
{
    for (int k = 0; k < 16; ++k) o[k] = static_cast<char>(p[k]);
}

// ---- Bytes ------------------------------------------------------------------

/// Whether the sixteen bytes at p are all ASCII.
inline bool AllAscii16(const Byte* p)
{
    return ((Load64(p) | Load64(p + 8)) & 0x8080808080808080u) == 0;
}

/// Whether the sixty-four bytes at p are all ASCII.
inline bool AllAscii64(const Byte* p)
{
    std::uint64_t any = 0;
    for (int k = 0; k < 64; k += 8) any |= Load64(p + k);
    return (any & 0x8080808080808080u) == 0;
}

/// How many of the sixteen bytes at p come before the first that is not ASCII.
inline unsigned AsciiPrefix16(const Byte* p)
{
    unsigned k = 0;
    while (k < 16 && p[k] < 0x80) ++k;
    return k;
}

/// Sixteen ASCII bytes to sixteen units.
inline void Widen16(const Byte* p, char16_t* o)
{
    for (int k = 0; k < 16; ++k) o[k] = p[k];
}

/// Four ASCII bytes to four units.
inline void Widen4(const Byte* p, char16_t* o)
{
    for (int k = 0; k < 4; ++k) o[k] = p[k];
}

/// The bytes among the sixteen at p that equal b: bit k for p[k].
inline std::uint32_t Matches16(const Byte* p, Byte b)
{
    std::uint32_t m = 0;
    for (int k = 0; k < 16; ++k) m |= static_cast<std::uint32_t>(p[k] == b) << k;
    return m;
}

/// The LFs and CRs among the first n of the bytes at p, n from 1 to 16: bit
/// k for p[k]. Sixteen bytes must be readable where n is above eight, eight
/// otherwise.
struct LineBreakBits {
    std::uint32_t lf;
    std::uint32_t cr;
};
inline LineBreakBits LineBreaks(const Byte* p, int n)
{
    LineBreakBits bits{0, 0};
    for (int k = 0; k < n; ++k) {
        bits.lf |= static_cast<std::uint32_t>(p[k] == '\n') << k;
        bits.cr |= static_cast<std::uint32_t>(p[k] == '\r') << k;
    }
    return bits;
}

/// Among the sixteen bytes at p: the LFs and CRs, and the bytes that are not
/// ASCII, bit k for p[k].
struct BreakScan {
    std::uint32_t breaks;
    std::uint32_t nonAscii;
};
// The high bit of each byte of w that is zero; no carry crosses a byte, so
// every bit is exact.
constexpr std::uint64_t ZeroBytes(std::uint64_t w)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    return ~(((w & low7) + low7) | w | low7);
}

// The high bits of the eight bytes of w gathered into eight bits, byte k's as bit k.
constexpr std::uint32_t GatherHighBits(std::uint64_t w)
{
    return static_cast<std::uint32_t>((((w >> 7) & 0x0101010101010101u) * 0x0102040810204080u) >> 56);
}

inline BreakScan ScanBreaks16(const char* p)
{
    BreakScan scan{0, 0};
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes a word: lines are short, and every byte is looked at.
        for (std::size_t half = 0; half < 2; ++half) {
            const std::uint64_t w = Load64(p + 8 * half);
            const std::uint64_t breaks = ZeroBytes(w ^ 0x0A0A0A0A0A0A0A0Au) | ZeroBytes(w ^ 0x0D0D0D0D0D0D0D0Du);
            scan.breaks |= GatherHighBits(breaks) << (8 * half);
            scan.nonAscii |= GatherHighBits(w & 0x8080808080808080u) << (8 * half);
        }
        return scan;
    }
    for (int k = 0; k < 16; ++k) {
        const auto b = static_cast<Byte>(p[k]);
        scan.breaks |= static_cast<std::uint32_t>(b == '\n' || b == '\r') << k;
        scan.nonAscii |= static_cast<std::uint32_t>(b >= 0x80) << k;
    }
    return scan;
}

/// The bytes among the sixteen at p that are at or below 0x20: bit k for p[k].
inline std::uint32_t BlankBytes16(const char* p)
{
    std::uint32_t m = 0;
    for (int k = 0; k < 16; ++k) m |= static_cast<std::uint32_t>(static_cast<Byte>(p[k]) <= 0x20) << k;
    return m;
}

} // namespace quillmark::simd::scalar
