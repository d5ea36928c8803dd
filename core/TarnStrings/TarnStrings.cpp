#include "core/TarnStrings/TarnStrings.h"

#include <array>

#include "core/text/Checked.h"

namespace quillmark {

namespace {

bool IsBlankLine(const Text& s)
{
    return TrimView(s).empty();
}

void Reverse(LineList& list)
{
    const std::int32_t n = list.Count();
    for (std::int32_t i = 0; i < n / 2; ++i) list.Exchange(i, n - 1 - i);
}

void DropTrailingBlank(LineList& list)
{
    while (list.Count() > 0 && IsBlankLine(list.Get(list.Count() - 1))) list.Delete(list.Count() - 1);
}

} // namespace

std::int32_t FastPosEx(TextView pattern, TextView text, std::int32_t offset)
{
    const std::int32_t n = Length(text);
    const std::int32_t m = Length(pattern);
    if (offset < 1) offset = 1;
    if (m == 0 || n < m || offset > n) return 0;

    if (m == 1) {
        const std::size_t i = FindUnit(text, pattern[0], static_cast<std::size_t>(offset - 1));
        return i == TextView::npos ? 0 : static_cast<std::int32_t>(i) + 1;
    }

    // Horspool: the skip table covers every code unit, so it is filled whole
    // before the first window, and lives on this call's stack.
    std::array<std::int32_t, 65536> skip;
    skip.fill(m);
    for (std::int32_t k = m - 1; k >= 1; --k) {
        std::int32_t& e = skip[pattern[static_cast<std::size_t>(k - 1)]];
        if (e == m) e = m - k;
    }

    std::int32_t pos = offset;
    const std::int32_t limit = n - m + 1;
    if (pos > limit) return 0;
    for (;;) {
        std::int32_t j = m;
        while (j >= 1 && pattern[static_cast<std::size_t>(j - 1)] == text[static_cast<std::size_t>(pos + j - 2)]) --j;
        if (j == 0) return pos;
        pos = AddInt(pos, skip[text[static_cast<std::size_t>(pos + m - 2)]]);
        if (pos > limit) return 0;
    }
}

SplitParts SplitAt(TextView text, TextView separator)
{
    SplitParts parts;
    const std::int32_t p = FastPosEx(separator, text, 1);
    if (p < 1) return parts;
    parts.Left = Text(text.substr(0, static_cast<std::size_t>(p - 1)));
    parts.Right = Text(text.substr(static_cast<std::size_t>(p - 1) + separator.size()));
    return parts;
}

Text CopyRange(TextView text, std::int32_t first, std::int32_t last)
{
    return Copy(text, first, AddInt(SubInt(last, first), 1));
}

Text TextBetween(TextView text, TextView open, TextView close)
{
    const std::int32_t i = FastPosEx(open, text, 1);
    const std::int32_t j = FastPosEx(close, text, AddInt(i, 1));
    if (i < 1 || j < 1) return Text();
    return CopyRange(text, AddInt(i, Length(open)), SubInt(j, 1));
}

Text RemoveBetween(TextView text, TextView open, TextView close, bool all)
{
    Text result;
    RemoveBetween(text, open, close, all, result);
    return result;
}

void RemoveBetween(TextView text, TextView open, TextView close, bool all, Text& result)
{
    result.clear();
    std::int32_t i = FastPosEx(open, text, 1);
    std::int32_t j = FastPosEx(close, text, AddInt(i, 1));
    if (i < 1 || j < 1) {
        result.append(text);
        return;
    }
    const std::int32_t closeLen = Length(close);
    // After a cut the search resumes where the section began, which then
    // holds what followed the section: the same as searching the text given
    // from the section's end. So the kept pieces are copied out in one pass;
    // deleting each section in place would make a line of many sections
    // quadratic.
    result.reserve(text.size());
    std::int32_t kept = 1; // the first position neither copied nor cut
    for (;;) {
        result.append(text.substr(static_cast<std::size_t>(kept - 1), static_cast<std::size_t>(i - kept)));
        kept = AddInt(j, closeLen);
        if (!all) break;
        i = FastPosEx(open, text, kept);
        if (i == 0) break;
        j = FastPosEx(close, text, AddInt(i, 1));
        if (j == 0) break;
    }
    result.append(text.substr(static_cast<std::size_t>(kept - 1)));
}

void SplitToList(TextView text, LineList& list, char16_t separator)
{
    list.Clear();
    if (text.empty()) return;
    const TextView sep(&separator, 1);
    std::int32_t start = 1;
    std::int32_t p = FastPosEx(sep, text, 1);
    while (p > 0) {
        list.Add(Text(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(p - start))));
        start = AddInt(p, 1);
        p = FastPosEx(sep, text, start);
    }
    list.Add(Text(text.substr(static_cast<std::size_t>(start - 1))));
}

void TidyList(LineList& list, TidyFlags flags)
{
    if (list.Count() == 0) return;
    list.BeginUpdate();
    // The bracket closes even when a step throws, so the list never stays frozen.
    struct EndGuard {
        LineList& l;
        ~EndGuard() { l.EndUpdate(); }
    } guard{list};

    if (flags & tlDropLeadingBlank) {
        Reverse(list);
        DropTrailingBlank(list);
        Reverse(list);
    }
    if (flags & tlDropTrailingBlank) DropTrailingBlank(list);
    if (flags & tlDropBlank) {
        for (std::int32_t i = list.Count() - 1; i >= 0; --i)
            if (IsBlankLine(list.Get(i))) list.Delete(i);
    }
    if (flags & (tlTrim | tlTrimLeft | tlTrimRight)) {
        const std::int32_t n = list.Count();
        for (std::int32_t i = 0; i < n; ++i) {
            if (flags & tlTrim) {
                list.Put(i, Trim(list.Get(i)));
                continue;
            }
            if (flags & tlTrimLeft) list.Put(i, TrimLeft(list.Get(i)));
            if (flags & tlTrimRight) list.Put(i, TrimRight(list.Get(i)));
        }
    }
}

} // namespace quillmark
