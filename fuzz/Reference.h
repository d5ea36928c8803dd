#pragma once

#include <algorithm>
#include <cstdint>

#include "core/text/Text.h"

// Plain forms of the searches and cuts that the fuzz targets check the core
// against, written on std::u16string_view alone.
namespace quillmark::fuzz {

/// The leftmost occurrence at or after a 1-based offset (below 1 counts as 1);
/// 0 when there is none or the pattern is empty.
inline std::int64_t PlainPos(TextView pattern, TextView text, std::int64_t offset)
{
    if (pattern.empty()) return 0;
    const std::int64_t from = std::max<std::int64_t>(offset, 1) - 1;
    if (from > static_cast<std::int64_t>(text.size())) return 0;
    const std::size_t p = text.find(pattern, static_cast<std::size_t>(from));
    return p == TextView::npos ? 0 : static_cast<std::int64_t>(p) + 1;
}

/// Deletes the first (or every) section from open through the next close
/// searched one position after the opener; each later search resumes where
/// the last deleted section began.
inline Text PlainRemoveBetween(TextView text, TextView open, TextView close, bool all)
{
    Text r(text);
    std::int64_t from = 1;
    do {
        const std::int64_t i = PlainPos(open, r, from);
        if (i == 0) break;
        const std::int64_t j = PlainPos(close, r, i + 1);
        if (j == 0) break;
        r.erase(static_cast<std::size_t>(i - 1),
                static_cast<std::size_t>(j + static_cast<std::int64_t>(close.size()) - i));
        from = i;
    } while (all);
    return r;
}

inline bool IsBlank(TextView s)
{
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c <= u' '; });
}

inline TextView Trimmed(TextView s, bool left = true, bool right = true)
{
    while (left && !s.empty() && s.front() <= u' ') s.remove_prefix(1);
    while (right && !s.empty() && s.back() <= u' ') s.remove_suffix(1);
    return s;
}

} // namespace quillmark::fuzz
