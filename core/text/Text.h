#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmark {

/// Text is a sequence of 16-bit code units; positions are 1-based code-unit indexes.
using Text = std::u16string;
using TextView = std::u16string_view;

/// The length as a signed 32-bit count; RangeError for a text too long to index.
std::int32_t Length(TextView s);

/// Code units at or below U+0020 count as blank; U+00A0 and the like do not.
constexpr bool IsBlankUnit(char16_t c)
{
    return c <= u' ';
}

#if defined(__SSE2__)
// Bit pairs set for the blank units among eight: those that do not exceed
// U+0020 once it is taken off, with saturation.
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
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())));
}
#endif

/// The view without its leading and trailing blank code units. Most texts
/// have none; lines are indented by a varying number, so blanks are counted
/// eight at a time where there are eight.
inline TextView TrimLeftView(TextView s)
{
    if (s.empty() || !IsBlankUnit(s.front())) return s;
    std::size_t b = 0;
#if defined(__SSE2__)
    for (; b + 8 <= s.size(); b += 8) {
        const unsigned blank = BlankMask(s.data() + b);
        if (blank != 0xFFFF) return s.substr(b + static_cast<unsigned>(__builtin_ctz(~blank)) / 2);
    }
#endif
    while (b < s.size() && IsBlankUnit(s[b])) ++b;
    return s.substr(b);
}
inline TextView TrimRightView(TextView s)
{
    if (s.empty() || !IsBlankUnit(s.back())) return s;
    std::size_t e = s.size();
#if defined(__SSE2__)
    for (; e >= 8; e -= 8) {
        const unsigned blank = BlankMask(s.data() + e - 8);
        if (blank != 0xFFFF) return s.substr(0, e - static_cast<unsigned>(__builtin_clz(~blank << 16)) / 2);
    }
#endif
    while (e > 0 && IsBlankUnit(s[e - 1])) --e;
    return s.substr(0, e);
}
inline TextView TrimView(TextView s)
{
    return TrimRightView(TrimLeftView(s));
}
inline Text Trim(TextView s)
{
    return Text(TrimView(s));
}
inline Text TrimLeft(TextView s)
{
    return Text(TrimLeftView(s));
}
inline Text TrimRight(TextView s)
{
    return Text(TrimRightView(s));
}

/// Folds A to Z to a to z; every other code unit stays.
Text LowerCase(TextView s);
constexpr char16_t LowerUnit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

/// The 0-based index of the first c in s at or after from; npos when there is none.
inline std::size_t FindUnit(TextView s, char16_t c, std::size_t from = 0)
{
    if (from >= s.size()) return TextView::npos;
    const char16_t* const begin = s.data();
    const char16_t* p = begin + from;
    const char16_t* const end = begin + s.size();
#if defined(__SSE2__)
    // Eight units at a time: every line of the batch is scanned this way at least once.
    const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, needle));
        if (mask != 0) return static_cast<std::size_t>(p - begin) + static_cast<unsigned>(__builtin_ctz(mask)) / 2;
    }
    if (p < end && end - begin >= 8) {
        // The last eight units once more, those before p masked off, instead of a unit-by-unit tail.
        const char16_t* const q = end - 8;
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, needle))) &
                              (~0u << (2 * static_cast<unsigned>(p - q)));
        if (mask == 0) return TextView::npos;
        return static_cast<std::size_t>(q - begin) + static_cast<unsigned>(__builtin_ctz(mask)) / 2;
    }
#endif
    for (; p < end; ++p)
        if (*p == c) return static_cast<std::size_t>(p - begin);
    return TextView::npos;
}

/// The 0-based index of the first a or b in s at or after from; npos when there is none.
inline std::size_t FindEitherUnit(TextView s, char16_t a, char16_t b, std::size_t from = 0)
{
    if (from >= s.size()) return TextView::npos;
    const char16_t* const begin = s.data();
    const char16_t* p = begin + from;
    const char16_t* const end = begin + s.size();
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(a));
    const __m128i second = _mm_set1_epi16(static_cast<short>(b));
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, first), _mm_cmpeq_epi16(units, second)));
        if (mask != 0) return static_cast<std::size_t>(p - begin) + static_cast<unsigned>(__builtin_ctz(mask)) / 2;
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b) return static_cast<std::size_t>(p - begin);
    return TextView::npos;
}

/// The 1-based position of the leftmost occurrence of pattern in s; 0 when
/// either is empty or there is none.
inline std::int32_t Pos(TextView pattern, TextView s)
{
    const std::size_t m = pattern.size();
    if (m == 0 || s.size() < m) return 0;
    const std::size_t last = s.size() - m;
    for (std::size_t i = FindUnit(s, pattern[0]); i <= last; i = FindUnit(s, pattern[0], i + 1))
        if (s.compare(i, m, pattern) == 0) return static_cast<std::int32_t>(i) + 1;
    return 0;
}

/// Replaces every occurrence of from, left to right without overlap; inserted
/// text is never searched again. An empty from changes nothing.
Text ReplaceAll(TextView s, TextView from, TextView to);

/// Up to count code units from start. A start below 1 counts as 1 without
/// shortening the count; a start past the end or a negative count gives "".
Text Copy(TextView s, std::int32_t start, std::int32_t count);

/// Removes up to count code units from start in place; nothing happens for a
/// start outside the text or a count of 0 or less.
void Delete(Text& s, std::int32_t start, std::int32_t count);

/// Splits at CRLF, LF or a lone CR, as an editor counts lines: a final line
/// break adds no empty line, and the empty text has no lines.
std::vector<Text> SplitLines(TextView text);

} // namespace quillmark
