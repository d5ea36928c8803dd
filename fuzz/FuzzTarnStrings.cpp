// Checks each text utility against a property that does not rest on it: a
// plain search with std::u16string_view::find, a rejoin, or a count. The
// first byte picks the routine; the rest gives its arguments (see FuzzInput).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "FuzzInput.h"
#include "Reference.h"
#include "core/TarnStrings/TarnStrings.h"
#include "core/text/Errors.h"
#include "core/text/StringList.h"

namespace quillmark::fuzz {
namespace {

constexpr std::uint8_t kFieldEnd = 0;

// Code units first..last (1-based, both included) of text, clamped to the text.
Text Between(TextView text, std::int64_t first, std::int64_t last)
{
    first = std::max<std::int64_t>(first, 1);
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(text.size()));
    if (last < first) return Text();
    return Text(text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

void CheckFastPosEx(FuzzInput& in)
{
    const std::int32_t offset = in.Int();
    const Text pattern = in.Until(kFieldEnd);
    const Text text = in.Rest();
    FUZZ_CHECK(FastPosEx(pattern, text, offset) == PlainPos(pattern, text, offset));
}

void CheckSplitAt(FuzzInput& in)
{
    const Text separator = in.Until(kFieldEnd);
    const Text text = in.Rest();
    const SplitParts parts = SplitAt(text, separator);
    const std::int64_t p = PlainPos(separator, text, 1);
    if (p == 0) {
        FUZZ_CHECK(parts.Left.empty() && parts.Right.empty());
        return;
    }
    FUZZ_CHECK(parts.Left + separator + parts.Right == text);
    FUZZ_CHECK(static_cast<std::int64_t>(parts.Left.size()) == p - 1);
}

void CheckCopyRange(FuzzInput& in)
{
    const std::int32_t first = in.Int();
    const std::int32_t last = in.Int();
    const Text text = in.Rest();
    // last - first + 1 is worked out left to right in 32 bits, each step checked.
    const std::int64_t diff = static_cast<std::int64_t>(last) - first;
    const auto fits = [](std::int64_t v) {
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    };
    if (!fits(diff) || !fits(diff + 1)) {
        bool overflowed = false;
        try {
            (void)CopyRange(text, first, last);
        } catch (const IntOverflowError&) {
            overflowed = true;
        }
        FUZZ_CHECK(overflowed);
        return;
    }
    // A first position below 1 counts as 1 but keeps the count it gave.
    const std::int64_t start = std::max<std::int64_t>(first, 1);
    FUZZ_CHECK(CopyRange(text, first, last) == Between(text, start, start + diff));
}

void CheckTextBetween(FuzzInput& in)
{
    const Text open = in.Until(kFieldEnd);
    const Text close = in.Until(kFieldEnd);
    const Text text = in.Rest();
    const Text got = TextBetween(text, open, close);
    const std::int64_t i = PlainPos(open, text, 1);
    const std::int64_t j = PlainPos(close, text, i + 1);
    if (i == 0 || j == 0) {
        FUZZ_CHECK(got.empty());
        return;
    }
    FUZZ_CHECK(got == Between(text, i + static_cast<std::int64_t>(open.size()), j - 1));
    FUZZ_CHECK(got.find(close) == Text::npos);
}

void CheckRemoveBetween(FuzzInput& in)
{
    const bool all = (in.Byte() & 1) != 0;
    const Text open = in.Until(kFieldEnd);
    const Text close = in.Until(kFieldEnd);
    const Text text = in.Rest();

    const Text got = RemoveBetween(text, open, close, all);
    FUZZ_CHECK(got == PlainRemoveBetween(text, open, close, all));
    FUZZ_CHECK(got.size() <= text.size());
}

void CheckSplitToList(FuzzInput& in)
{
    const char16_t separator = in.Unit();
    const Text text = in.Rest();
    StringList list{u"left over"};
    SplitToList(text, list, separator);
    if (text.empty()) {
        FUZZ_CHECK(list.Count() == 0);
        return;
    }
    const auto separators = std::count(text.begin(), text.end(), separator);
    FUZZ_CHECK(list.Count() == separators + 1);
    Text joined;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        if (i > 0) joined += separator;
        joined += list.Get(i);
    }
    FUZZ_CHECK(joined == text);
}

// Counts the update brackets that TidyList opens and closes.
class BracketCountingList : public StringList {
public:
    using StringList::StringList;
    void BeginUpdate() override { ++begins; }
    void EndUpdate() override { ++ends; }
    int begins = 0;
    int ends = 0;
};

std::vector<Text> NonBlankTrimmed(const std::vector<Text>& lines)
{
    std::vector<Text> r;
    for (const Text& l : lines)
        if (!IsBlank(l)) r.emplace_back(Trimmed(l, true, true));
    return r;
}

void CheckTidyList(FuzzInput& in)
{
    const TidyFlags flags = in.Byte();
    std::vector<Text> lines;
    const Text text = in.Rest();
    if (!text.empty()) {
        std::size_t start = 0;
        for (std::size_t p; (p = text.find(u'\n', start)) != Text::npos; start = p + 1)
            lines.push_back(text.substr(start, p - start));
        lines.push_back(text.substr(start));
    }

    std::vector<Text> expected = lines;
    const auto blank = [](const Text& l) { return IsBlank(l); };
    if (flags & tlDropLeadingBlank)
        expected.erase(expected.begin(), std::find_if_not(expected.begin(), expected.end(), blank));
    if (flags & tlDropTrailingBlank)
        expected.erase(std::find_if_not(expected.rbegin(), expected.rend(), blank).base(), expected.end());
    if (flags & tlDropBlank) expected.erase(std::remove_if(expected.begin(), expected.end(), blank), expected.end());
    const bool trimLeft = (flags & (tlTrim | tlTrimLeft)) != 0;
    const bool trimRight = (flags & (tlTrim | tlTrimRight)) != 0;
    for (Text& l : expected) l = Text(Trimmed(l, trimLeft, trimRight));

    BracketCountingList list{std::vector<Text>(lines)};
    TidyList(list, flags);
    FUZZ_CHECK(list.Lines() == expected);
    FUZZ_CHECK(NonBlankTrimmed(list.Lines()) == NonBlankTrimmed(lines));
    FUZZ_CHECK(list.begins == list.ends);
    FUZZ_CHECK(list.begins == (lines.empty() ? 0 : 1));
}

} // namespace
} // namespace quillmark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillmark::fuzz;
    FuzzInput in(data, size);
    switch (in.Byte() % 7) {
    case 0:
        CheckFastPosEx(in);
        break;
    case 1:
        CheckSplitAt(in);
        break;
    case 2:
        CheckCopyRange(in);
        break;
    case 3:
        CheckTextBetween(in);
        break;
    case 4:
        CheckRemoveBetween(in);
        break;
    case 5:
        CheckSplitToList(in);
        break;
    default:
        CheckTidyList(in);
        break;
    }
    return 0;
}
