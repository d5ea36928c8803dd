#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/simd/Kernels.h"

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

/// The view without its leading and trailing blank code units. Most texts
/// have none, so the ends are looked at before the blanks are counted.
inline TextView TrimLeftView(TextView s)
{
    if (s.empty() || !IsBlankUnit(s.front())) return s;
    return s.substr(simd::LeadingBlanks(s));
}
inline TextView TrimRightView(TextView s)
{
    if (s.empty() || !IsBlankUnit(s.back())) return s;
    return s.substr(0, s.size() - simd::TrailingBlanks(s));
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
    return simd::FindUnit(s, c, from);
}

/// The 0-based index of the first a or b in s at or after from; npos when there is none.
inline std::size_t FindEitherUnit(TextView s, char16_t a, char16_t b, std::size_t from = 0)
{
    return simd::FindEitherUnit(s, a, b, from);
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
