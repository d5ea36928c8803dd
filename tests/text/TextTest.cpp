/*
 * Checks the basic text operations and the checked integer steps that stand under the translator.
 * Trimming and unit search are compared with simple standard-library searches over every small
 * length and offset, because their block-wise scans can go wrong at block edges. The other
 * operations are pinned by short literal cases that fix their behaviour on empty, negative and
 * out-of-range arguments.
 */
#include "tests/support/TestSupport.h"

#include "core/text/Checked.h"
#include "core/text/Text.h"

namespace quillmark::test {
namespace {

TEST(TextOps, TrimRemovesControlUnitsButNotNoBreakSpace)
{
    EXPECT_EQ(Trim(u"\t\r\n \x01 a b \x1f"), u"a b");
    EXPECT_EQ(Trim(u"\u00a0a\u00a0"), u"\u00a0a\u00a0");
    // A text of blanks alone trims to nothing.
    EXPECT_EQ(Trim(u" \t "), u"");
    EXPECT_EQ(TrimLeft(u"  a  "), u"a  ");
    EXPECT_EQ(TrimRight(u"  a  "), u"  a");
}

TEST(TextOps, TrimAgreesWithPlainTrimAtEveryLength)
{
    // Blanks are counted eight at a time, so runs of every length on either
    // side of the text, across and within those blocks, count; U+0021 and
    // units above U+7FFF are what a signed or unsaturated compare would miss.
    const auto plain = [](TextView s) {
        // Only the blanks that the loops below put in are listed: space, tab and U+0001.
        const std::size_t b = s.find_first_not_of(u" \t\x01\x20");
        if (b == TextView::npos) return TextView();
        return s.substr(b, s.find_last_not_of(u" \t\x01\x20") - b + 1);
    };
    for (const char16_t middle : {u'!', u'\u00a0', u'\uffff', u'\x8000'})
        for (std::size_t left = 0; left <= 20; ++left)
            for (std::size_t inner = 0; inner <= 3; ++inner)
                for (std::size_t right = 0; right <= 20; ++right) {
                    Text s(left, u' ');
                    s += Text(inner, middle);
                    // The right-hand run is made of tabs or U+0001, in turn with the parity of
                    // left, so the two sides hold different blanks.
                    s += Text(right, left % 2 == 0 ? u'\t' : u'\x01');
                    EXPECT_EQ(TrimView(s), plain(s)) << left << " " << inner << " " << right;
                    // With no inner text the two runs form one, and trimming from either side must
                    // remove it all. With left 3 and inner 2, the left trim drops 3 units and the
                    // right trim keeps 5.
                    EXPECT_EQ(TrimLeftView(s), s.substr(inner == 0 ? s.size() : left)) << left << " " << inner;
                    EXPECT_EQ(TrimRightView(s), TextView(s).substr(0, inner == 0 ? 0 : left + inner)) << inner;
                }
}

TEST(TextOps, LowerCaseFoldsOnlyAsciiLetters)
{
    // "@" and "[" are the direct neighbours of "A" and "Z", which an off-by-one range would
    // change.
    EXPECT_EQ(LowerCase(u"AZaz@[\u00c4\u0130"), u"azaz@[\u00c4\u0130");
}

TEST(TextOps, FindUnitAgreesWithPlainFindAtEveryLengthAndOffset)
{
    // The scan goes eight units at a time with an overlapping last block, so
    // every length, offset and place of the unit around those blocks counts.
    for (std::size_t n = 0; n <= 40; ++n)
        for (std::size_t at = 0; at <= n; ++at) {
            Text s(n, u'x');
            // When at equals n the unit is absent and the search must report no match.
            if (at < n) s[at] = u'/';
            // A second match three units on shows that the first one wins, and gives starts beyond
            // at something to find.
            if (at + 3 < n) s[at + 3] = u'/';
            // The last start, n + 1, lies past the end and must give no match rather than a read
            // outside the text.
            for (std::size_t from = 0; from <= n + 1; ++from)
                EXPECT_EQ(FindUnit(s, u'/', from), TextView(s).find(u'/', from)) << n << " " << at << " " << from;
        }
}

TEST(TextOps, ReplaceAllGoesLeftToRightWithoutRescanning)
{
    // The first two units become "a" and the third is copied after it. Looking at the output again
    // would shrink "aa" to "a".
    EXPECT_EQ(ReplaceAll(u"aaa", u"aa", u"a"), u"aa");
    EXPECT_EQ(ReplaceAll(u"a;b;;", u";", u""), u"ab");
    // An empty pattern matches nowhere, so the text stays as it is.
    EXPECT_EQ(ReplaceAll(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(ReplaceAll(u"x]of]of", u"]of", u"] of"), u"x] of] of");
}

TEST(TextOps, CopyAndDeleteClamp)
{
    const Text s = u"abcdef";
    // Positions count from 1. A start below that is raised to 1 without shortening the count, so
    // both 0 and -3 give two units.
    EXPECT_EQ(Copy(s, 0, 2), u"ab");
    EXPECT_EQ(Copy(s, -3, 2), u"ab");
    EXPECT_EQ(Copy(s, 5, 99), u"ef");
    EXPECT_EQ(Copy(s, 7, 1), u"");
    EXPECT_EQ(Copy(s, 2, -1), u"");

    Text d = s;
    // Unlike Copy, Delete does not raise a start of 0: it removes nothing. The same holds for a
    // start past the end and for a count of 0.
    Delete(d, 0, 2);
    Delete(d, 7, 1);
    Delete(d, 2, 0);
    EXPECT_EQ(d, s);
    Delete(d, 5, 99);
    EXPECT_EQ(d, u"abcd");
}

TEST(TextOps, SplitLinesCountsAsAnEditorDoes)
{
    struct Case {
        Text text;
        std::vector<Text> lines;
    };
    // A break ends a line and does not open another, so "a\n" is one line and the empty text none.
    // In "\r\r\n" the first CR stands alone and the second pairs with LF, which makes two empty
    // lines. The Unicode separators are ordinary content.
    const Case cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\n", {u"a"}},
        {u"a\n\n", {u"a", u""}},
        {u"a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
        {u"\r\r\n", {u"", u""}},
        {u"a\u2028b\u0085c\u2029", {u"a\u2028b\u0085c\u2029"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << Show(c.text);
}

TEST(Checked, StoresAndStepsFailWithPlatformTexts)
{
    EXPECT_EQ(StoreByte(255), 255);
    EXPECT_THROW_MSG(StoreByte(256), RangeError, "Range check error");
    EXPECT_THROW_MSG(StoreByte(-1), RangeError, "Range check error");
    EXPECT_EQ(StoreWord(65535), 65535);
    EXPECT_THROW_MSG(StoreWord(65536), RangeError, "Range check error");
    // The step up to 255 is still allowed; only the one beyond it throws.
    std::uint8_t b = 254;
    IncByte(b);
    EXPECT_EQ(b, 255);
    EXPECT_THROW_MSG(IncByte(b), IntOverflowError, "Integer overflow");
    EXPECT_THROW_MSG(AddInt(INT32_MAX, 1), IntOverflowError, "Integer overflow");
    EXPECT_THROW_MSG(SubInt(INT32_MIN, 1), IntOverflowError, "Integer overflow");
}

} // namespace
} // namespace quillmark::test
