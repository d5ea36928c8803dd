#pragma once

// The kernels of Scalar.h over SSE2's 128-bit registers: eight code units or
// sixteen bytes a step. Each function means exactly what its namesake in
// Scalar.h means, for every input; read that one first. Included only where
// the compiler targets SSE2 (every x86-64) and the build has not switched the
// kernels off. tests/simd/KernelsTest.cpp compares the two.

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillmark::simd::sse2 {

using Byte = unsigned char;

inline __m128i Load128(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

inline void Store128(void* p, __m128i v)
{
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

inline unsigned Mask(__m128i v)
{
    return static_cast<unsigned>(_mm_movemask_epi8(v));
}

// ---- Code units -------------------------------------------------------------

inline std::size_t FindUnit(std::u16string_view s, char16_t c, std::size_t from)
{
    if (from >= s.size()) return std::u16string_view::npos;
    const char16_t* const begin = s.data();
    const char16_t* p = begin + from;
    const char16_t* const end = begin + s.size();
    const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
    for (; end - p >= 8; p += 8) {
        const unsigned mask = Mask(_mm_cmpeq_epi16(Load128(p), needle));
        if (mask != 0) return static_cast<std::size_t>(p - begin) + static_cast<unsigned>(std::countr_zero(mask)) / 2;
    }
    if (p < end && end - begin >= 8) {
        // The last eight units once more, those before p masked off, instead of a unit-by-unit tail.
        const char16_t* const q = end - 8;
        const unsigned mask = Mask(_mm_cmpeq_epi16(Load128(q), needle)) & (~0u << (2 * static_cast<unsigned>(p - q)));
        if (mask == 0) return std::u16string_view::npos;
        return static_cast<std::size_t>(q - begin) + static_cast<unsigned>(std::countr_zero(mask)) / 2;
    }
    for (; p < end; ++p)
        if (*p == c) return static_cast<std::size_t>(p - begin);
    return std::u16string_view::npos;
}

inline std::size_t FindControl(std::u16string_view s, std::size_t from)
{
    if (from >= s.size()) return std::u16string_view::npos;
    const char16_t* const begin = s.data();
    const char16_t* p = begin + from;
    const char16_t* const end = begin + s.size();
    // Below U+0020: nothing left once U+001F is taken off, with saturation; or U+007F.
    const __m128i last = _mm_set1_epi16(0x1F);
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 8; p += 8) {
        const __m128i units = Load128(p);
        const __m128i below = _mm_cmpeq_epi16(_mm_subs_epu16(units, last), zero);
        const unsigned mask = Mask(_mm_or_si128(below, _mm_cmpeq_epi16(units, del)));
        if (mask != 0) return static_cast<std::size_t>(p - begin) + static_cast<unsigned>(std::countr_zero(mask)) / 2;
    }
    for (; p < end; ++p)
        if (*p < 0x20 || *p == 0x7F) return static_cast<std::size_t>(p - begin);
    return std::u16string_view::npos;
}

inline std::size_t FindEitherUnit(std::u16string_view s, char16_t a, char16_t b, std::size_t from)
{
    if (from >= s.size()) return std::u16string_view::npos;
    const char16_t* const begin = s.data();
    const char16_t* p = begin + from;
    const char16_t* const end = begin + s.size();
    const __m128i first = _mm_set1_epi16(static_cast<short>(a));
    const __m128i second = _mm_set1_epi16(static_cast<short>(b));
    for (; end - p >= 8; p += 8) {
        const __m128i units = Load128(p);
        const unsigned mask = Mask(_mm_or_si128(_mm_cmpeq_epi16(units, first), _mm_cmpeq_epi16(units, second)));
        if (mask != 0) return static_cast<std::size_t>(p - begin) + static_cast<unsigned>(std::countr_zero(mask)) / 2;
    }
    for (; p < end; ++p)
        if (*p == a || *p == b) return static_cast<std::size_t>(p - begin);
    return std::u16string_view::npos;
}

// Bit pairs set for the blank units among the eight at p: those that do not
// exceed U+0020 once it is taken off, with saturation.
inline unsigned BlankMask(const char16_t* p)
{
    __m128i units;
    // Inlined into a trim of a short literal, the load draws a bounds warning
    // for a branch that never runs there: callers pass eight units or more.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
    std::memcpy(&units, p, sizeof units);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    const __m128i above = _mm_subs_epu16(units, _mm_set1_epi16(u' '));
    return Mask(_mm_cmpeq_epi16(above, _mm_setzero_si128()));
}

inline std::size_t LeadingBlanks(std::u16string_view s)
{
    std::size_t b = 0;
    for (; b + 8 <= s.size(); b += 8) {
        const unsigned blank = BlankMask(s.data() + b);
        if (blank != 0xFFFF) return b + static_cast<unsigned>(std::countr_one(blank)) / 2;
    }
    while (b < s.size() && s[b] <= u' ') ++b;
    return b;
}

inline std::size_t TrailingBlanks(std::u16string_view s)
{
    std::size_t e = s.size();
    for (; e >= 8; e -= 8) {
        const unsigned blank = BlankMask(s.data() + e - 8);
        if (blank != 0xFFFF) return s.size() - e + static_cast<unsigned>(std::countl_one(blank << 16)) / 2;
    }
    while (e > 0 && s[e - 1] <= u' ') --e;
    return s.size() - e;
}

// Eight units with A to Z folded to a to z: the units from A on, offset so
// that a signed comparison finds the 26 letters.
inline __m128i LowerEight(__m128i units)
{
    const __m128i offset = _mm_xor_si128(_mm_sub_epi16(units, _mm_set1_epi16(u'A')), _mm_set1_epi16(-0x8000));
    const __m128i letter = _mm_cmplt_epi16(offset, _mm_set1_epi16(static_cast<short>(-0x8000 + 26)));
    return _mm_add_epi16(units, _mm_and_si128(letter, _mm_set1_epi16(32)));
}

inline void LowerInto(const char16_t* from, std::size_t n, char16_t* to)
{
    if (n >= 8) {
        // Eight units at a time; the last block may overlap the one before,
        // which is harmless as it is read from the units as they were.
        for (std::size_t i = 0;; i += 8) {
            if (i + 8 > n) i = n - 8;
            Store128(to + i, LowerEight(Load128(from + i)));
            if (i + 8 == n) break;
        }
        return;
    }
    if (n >= 4) {
        // A short name or type: its first four units and its last four.
        for (const std::size_t i : {std::size_t{0}, n - 4}) {
            const __m128i units = _mm_loadl_epi64(static_cast<const __m128i*>(static_cast<const void*>(from + i)));
            _mm_storel_epi64(static_cast<__m128i*>(static_cast<void*>(to + i)), LowerEight(units));
        }
        return;
    }
    for (std::size_t i = 0; i < n; ++i) to[i] = (from[i] >= u'A' && from[i] <= u'Z') ? from[i] + 32 : from[i];
}

template <std::size_t N>
inline unsigned LowerFindingUnits(std::u16string_view s, char16_t* to, const std::array<char16_t, N>& units)
{
    static_assert(N <= 32);
    const std::size_t n = s.size();
    if (n < 8) {
        unsigned seen = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const char16_t c = (s[i] >= u'A' && s[i] <= u'Z') ? s[i] + 32 : s[i];
            to[i] = c;
            for (std::size_t k = 0; k < N; ++k)
                if (c == units[k]) seen |= 1u << k;
        }
        return seen;
    }
    // Eight units at a time; the last block may overlap the one before,
    // which is harmless as folding twice folds once.
    __m128i found[N];
    for (__m128i& f : found) f = _mm_setzero_si128();
    for (std::size_t i = 0;; i += 8) {
        if (i + 8 > n) i = n - 8;
        const __m128i folded = LowerEight(Load128(s.data() + i));
        Store128(to + i, folded);
        for (std::size_t k = 0; k < N; ++k)
            found[k] = _mm_or_si128(found[k], _mm_cmpeq_epi16(folded, _mm_set1_epi16(static_cast<short>(units[k]))));
        if (i + 8 == n) break;
    }
    unsigned seen = 0;
    for (std::size_t k = 0; k < N; ++k)
        if (Mask(found[k]) != 0) seen |= 1u << k;
    return seen;
}

template <std::size_t N>
inline std::array<std::uint64_t, N> UnitPositions(std::u16string_view s, const std::array<char16_t, N>& units)
{
    std::array<std::uint64_t, N> at{};
    const std::size_t n = s.size() < 64 ? s.size() : 64;
    // A short text is padded with zeros; what they match is masked off below.
    char16_t padded[8] = {};
    const char16_t* p = s.data();
    // cppcheck follows one caller's length into these conditions and calls them fixed.
    // cppcheck-suppress knownConditionTrueFalse
    if (n < 8) {
        std::memcpy(padded, s.data(), n * sizeof(char16_t));
        p = padded;
    }
    for (std::size_t i = 0;; i += 8) {
        // cppcheck-suppress knownConditionTrueFalse
        if (n >= 8 && i + 8 > n) i = n - 8;
        const __m128i raw = Load128(p + i);
        const __m128i folded = _mm_or_si128(raw, _mm_set1_epi16(0x20));
        for (std::size_t k = 0; k < N; ++k) {
            const bool letter = units[k] >= u'a' && units[k] <= u'z';
            const __m128i same = _mm_cmpeq_epi16(letter ? folded : raw, _mm_set1_epi16(static_cast<short>(units[k])));
            const auto bits = static_cast<std::uint64_t>(Mask(_mm_packs_epi16(same, same)) & 0xFF);
            at[k] |= bits << i;
        }
        // cppcheck-suppress knownConditionTrueFalse
        if (i + 8 >= n) break;
    }
    if (n < 8)
        for (std::uint64_t& bits : at) bits &= (std::uint64_t{1} << n) - 1;
    return at;
}

inline bool AllAscii16(const char16_t* p)
{
    const __m128i high = _mm_and_si128(_mm_or_si128(Load128(p), Load128(p + 8)), _mm_set1_epi16(-0x80));
    return Mask(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
}

inline unsigned AsciiPrefix16(const char16_t* p)
{
    const __m128i high = _mm_set1_epi16(-0x80);
    const __m128i low = _mm_cmpeq_epi16(_mm_and_si128(Load128(p), high), _mm_setzero_si128());
    const __m128i upper = _mm_cmpeq_epi16(_mm_and_si128(Load128(p + 8), high), _mm_setzero_si128());
    return static_cast<unsigned>(std::countr_one(Mask(_mm_packs_epi16(low, upper))));
}

inline unsigned LineBreaks16(const char16_t* p)
{
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i low = Load128(p);
    const __m128i upper = Load128(p + 8);
    const __m128i lowBreaks = _mm_or_si128(_mm_cmpeq_epi16(low, lf), _mm_cmpeq_epi16(low, cr));
    const __m128i upperBreaks = _mm_or_si128(_mm_cmpeq_epi16(upper, lf), _mm_cmpeq_epi16(upper, cr));
    return Mask(_mm_packs_epi16(lowBreaks, upperBreaks));
}

inline void Narrow16(const char16_t* p, char* o)
{
    Store128(o, _mm_packus_epi16(Load128(p), Load128(p + 8)));
}

// ---- Bytes ------------------------------------------------------------------

inline bool AllAscii16(const Byte* p)
{
    return Mask(Load128(p)) == 0;
}

inline bool AllAscii64(const Byte* p)
{
    const __m128i any =
        _mm_or_si128(_mm_or_si128(Load128(p), Load128(p + 16)), _mm_or_si128(Load128(p + 32), Load128(p + 48)));
    return Mask(any) == 0;
}

inline unsigned AsciiPrefix16(const Byte* p)
{
    const unsigned high = Mask(Load128(p));
    return high == 0 ? 16u : static_cast<unsigned>(std::countr_zero(high));
}

inline void Widen16(const Byte* p, char16_t* o)
{
    const __m128i v = Load128(p);
    Store128(o, _mm_unpacklo_epi8(v, _mm_setzero_si128()));
    Store128(o + 8, _mm_unpackhi_epi8(v, _mm_setzero_si128()));
}

inline void Widen4(const Byte* p, char16_t* o)
{
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    _mm_storel_epi64(static_cast<__m128i*>(static_cast<void*>(o)),
                     _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(w)), _mm_setzero_si128()));
}

inline std::uint32_t Matches16(const Byte* p, Byte b)
{
    return Mask(_mm_cmpeq_epi8(Load128(p), _mm_set1_epi8(static_cast<char>(b))));
}

struct LineBreakBits {
    std::uint32_t lf;
    std::uint32_t cr;
};
inline LineBreakBits LineBreaks(const Byte* p, int n)
{
    const __m128i v = n > 8 ? Load128(p) : _mm_loadl_epi64(static_cast<const __m128i*>(static_cast<const void*>(p)));
    const std::uint32_t valid = (1u << n) - 1;
    return {Mask(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))) & valid, Mask(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))) & valid};
}

struct BreakScan {
    std::uint32_t breaks;
    std::uint32_t nonAscii;
};
inline BreakScan ScanBreaks16(const char* p)
{
    const __m128i v = Load128(p);
    return {Mask(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))),
            Mask(v)};
}

inline std::uint32_t BlankBytes16(const char* p)
{
    const __m128i v = Load128(p);
    return Mask(_mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(0x20)), _mm_setzero_si128()));
}

} // namespace quillmark::simd::sse2
