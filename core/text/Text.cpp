/*
 * Edits and searches UTF-16 text by code unit, building new strings except for the in-place
 * Delete, and turns 1-based signed positions into 0-based offsets after range checks.
 */
#include "core/text/Text.h"

#include <algorithm>
#include <limits>

#include "core/text/Errors.h"

namespace quillmark {

std::int32_t Length(TextView s)
{
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw RangeError();
    return static_cast<std::int32_t>(s.size());
}

Text LowerCase(TextView s)
{
    Text r(s);
    for (char16_t& c : r) c = LowerUnit(c);
    return r;
}

Text ReplaceAll(TextView s, TextView from, TextView to)
{
    // An empty pattern matches without moving start forward, so the loop below would never end.
    if (from.empty()) return Text(s);
    Text r;
    std::size_t start = 0;
    for (std::size_t p = s.find(from); p != TextView::npos; p = s.find(from, start)) {
        if (r.empty()) r.reserve(s.size());
        r.append(s, start, p - start).append(to);
        start = p + from.size();
    }
    // Any match moves start to at least 1, so 0 means nothing was found.
    if (start == 0) return Text(s);
    r.append(s, start);
    return r;
}

Text Copy(TextView s, std::int32_t start, std::int32_t count)
{
    const auto len = static_cast<std::int64_t>(s.size());
    std::int64_t from = start < 1 ? 1 : start;
    if (from > len || count < 0) return Text();
    // For "abcde" with start 4 and count 9, n is min(9, 5 - 4 + 1) = 2, giving "de".
    const std::int64_t n = std::min<std::int64_t>(count, len - from + 1);
    return Text(s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(n)));
}

void Delete(Text& s, std::int32_t start, std::int32_t count)
{
    if (start < 1 || static_cast<std::size_t>(start) > s.size() || count <= 0) return;
    // erase itself stops at the end of the text, so an oversized count needs no clamping.
    s.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

std::vector<Text> SplitLines(TextView text)
{
    std::vector<Text> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Skipping the LF makes CRLF one break: "a\r\n\r\nb" gives "a", "", "b".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

} // namespace quillmark
