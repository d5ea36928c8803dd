#include "tests/support/TestSupport.h"

#include "core/TarnStrings/TarnStrings.h"
#include "core/text/Errors.h"

namespace quillmark::test {
namespace {

TEST(FastPosEx, FindsLeftmostOccurrenceFromOffset)
{
    struct Case {
        const char* pattern;
        const char* text;
        std::int32_t offset;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"", "abc", 1, 0},
        {"a", "", 1, 0},
        {"abcd", "abc", 1, 0},
        {"b", "abc", 4, 0},
        {"c", "abc", 3, 3},
        {"A", "abc", 1, 0},
        {"ab", "abab", 4, 0},
        {"bc", "abc", 3, 0},
        {"ab", "abab", 2, 3},
        {"aab", "aaab", 1, 2},
        {"abcab", "zabcabcab", 1, 2},
        {"abcab", "zabcabcab", 3, 5},
        {"b", "abc", 0, 2},
        {"ab", "abab", -5, 1},
        {"ab", "abab", INT32_MIN, 1},
        {"ab", "xxab", 1, 3},
        {"xy", "xxxxy", 1, 4},
        {"b", "abc", INT32_MAX, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FastPosEx(T(c.pattern), T(c.text), c.offset), c.expected)
            << "'" << c.pattern << "' in '" << c.text << "' from " << c.offset;
}

TEST(FastPosEx, CountsCodeUnitsNotCharacters)
{
    const Text clef = u"\U0001D11E"; // two code units
    EXPECT_EQ(FastPosEx(Text(1, clef[0]), u"x" + clef, 1), 2);
    EXPECT_EQ(FastPosEx(u"x", clef + u"x", 1), 3);
    EXPECT_EQ(FastPosEx(clef, u"ab" + clef + clef, 4), 5);
}

TEST(FastPosEx, HorspoolAgreesWithPlainSearchOnSmallAlphabet)
{
    // Every pattern and text over {a, b} up to a few units, from every offset.
    auto words = [](int maxLen) {
        std::vector<Text> r{Text()};
        for (std::size_t i = 0; i < r.size(); ++i)
            if (static_cast<int>(r[i].size()) < maxLen)
                for (char16_t c : {u'a', u'b'}) r.push_back(r[i] + c);
        return r;
    };
    for (const Text& pattern : words(3))
        for (const Text& text : words(6))
            for (std::int32_t offset = 1; offset <= static_cast<std::int32_t>(text.size()) + 1; ++offset) {
                std::size_t p = pattern.empty() ? Text::npos : text.find(pattern, offset - 1);
                EXPECT_EQ(FastPosEx(pattern, text, offset), p == Text::npos ? 0 : static_cast<std::int32_t>(p) + 1)
                    << Show(pattern) << " in " << Show(text) << " from " << offset;
            }
}

TEST(SplitAt, CutsAtFirstSeparatorOnly)
{
    struct Case {
        const char* text;
        const char* separator;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"a:b:c", ":", "a", "b:c"}, {":b", ":", "", "b"}, {"a:", ":", "a", ""},     {"ab", ":", "", ""},
        {"a:b", "", "", ""},        {"", ":", "", ""},    {"a:=b", ":=", "a", "b"},
    };
    for (const Case& c : cases) {
        const SplitParts parts = SplitAt(T(c.text), T(c.separator));
        EXPECT_EQ(Show(parts.Left), c.left) << c.text;
        EXPECT_EQ(Show(parts.Right), c.right) << c.text;
    }
}

TEST(CopyRange, ClampsLikeCopy)
{
    struct Case {
        std::int32_t first;
        std::int32_t last;
        const char* expected;
    };
    const Case cases[] = {{2, 4, "bcd"}, {3, 3, "c"},     {3, 2, ""},    {4, 2, ""},
                          {0, 2, "abc"}, {-1, 2, "abcd"}, {5, 99, "ef"}, {7, 9, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Show(CopyRange(u"abcdef", c.first, c.last)), c.expected) << c.first << ".." << c.last;
}

TEST(CopyRange, CountThatDoesNotFitOverflows)
{
    EXPECT_THROW_MSG(CopyRange(u"abc", INT32_MIN, INT32_MAX), IntOverflowError, "Integer overflow");
}

TEST(TextBetween, TakesFirstOpenerAndNextCloser)
{
    struct Case {
        const char* text;
        const char* open;
        const char* close;
        const char* expected;
    };
    const Case cases[] = {
        {"f(a;b)", "(", ")", "a;b"},  {"(a)", "(", ")", "a"},        {"f()", "(", ")", ""},
        {"", "(", ")", ""},           {"f(a", "(", ")", ""},         {"fa)", "(", ")", ""},
        {"a)b(c)d", "(", ")", "c"},   {"f(a(b)c)", "(", ")", "a(b"}, {"f(a)(b)", "(", ")", "a"},
        {"a<<b>>c", "<<", ">>", "b"}, {"(*)x*)", "(*", "*)", ""},    {"a(b)", "", ")", ""},
        {"a(b)", "(", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(TextBetween(T(c.text), T(c.open), T(c.close))), c.expected) << c.text;
}

TEST(RemoveBetween, DeletesSectionsWithoutTrackingNesting)
{
    struct Case {
        const char* text;
        const char* open;
        const char* close;
        bool all;
        const char* expected;
    };
    const Case cases[] = {
        {"a{b}c{d}e", "{", "}", false, "ac{d}e"},
        {"a{b}c{d}e", "{", "}", true, "ace"},
        {"x{a}{b}y", "{", "}", true, "xy"},
        {"{a}{b}", "{", "}", true, ""},
        {"a{b", "{", "}", true, "a{b"},
        {"a}b{c}d", "{", "}", true, "a}bd"},
        {"a{b{c}d}e", "{", "}", true, "ad}e"},
        {"a{b}c{d", "{", "}", true, "ac{d"},
        {"ab{c}", "{", "}", true, "ab"},
        {"{a}", "{", "}", true, ""},
        {"{}", "{", "}", true, ""},
        {"", "{", "}", true, ""},
        {"a{b}c", "", "}", true, "a{b}c"},
        {"a{b}c", "{", "", true, "a{b}c"},
        {"f(a: integer): byte;", "(", ")", false, "f: byte;"},
        {"a|b|c|d|e", "|", "|", true, "ace"},
        {"a(*b*)c", "(*", "*)", false, "ac"},
        {"(*)", "(*", "*)", false, ""},
        {"((*x*)*y*)", "(*", "*)", true, "(*y*)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(RemoveBetween(T(c.text), T(c.open), T(c.close), c.all)), c.expected)
            << c.text << (c.all ? " (all)" : "");
}

TEST(SplitToList, RefillsTheListWithEveryPiece)
{
    struct Case {
        const char* text;
        char16_t separator;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a;b;c", u';', {"a", "b", "c"}},
        {"a;b;", u';', {"a", "b", ""}},
        {";a", u';', {"", "a"}},
        {";", u';', {"", ""}},
        {";;", u';', {"", "", ""}},
        {"abc", u';', {"abc"}},
        {"", u';', {}},
        {" a ; b ", u';', {" a ", " b "}},
        {"a,,b", u',', {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        StringList list{u"old", u"lines"};
        SplitToList(T(c.text), list, c.separator);
        EXPECT_EQ(Show(list), c.lines) << c.text;
    }
}

// Counts the update brackets a routine opens on the list.
class CountingList : public StringList {
public:
    using StringList::StringList;
    void BeginUpdate() override
    {
        ++begins;
        ++depth;
    }
    void EndUpdate() override { --depth; }
    int begins = 0;
    int depth = 0;
};

TEST(TidyList, AppliesFlagsInFixedOrderWithinOneBracket)
{
    struct Case {
        TidyFlags flags;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> input = {"", " a ", "", "b", " "};
    const Case cases[] = {
        {tlTrim, {"", "a", "", "b", ""}},
        {tlTrimLeft, {"", "a ", "", "b", ""}},
        {tlTrimRight, {"", " a", "", "b", ""}},
        {tlTrim | tlTrimLeft | tlTrimRight, {"", "a", "", "b", ""}},
        {tlDropLeadingBlank, {" a ", "", "b", " "}},
        {tlDropTrailingBlank, {"", " a ", "", "b"}},
        {tlDropBlank, {" a ", "b"}},
        {tlDropLeadingBlank | tlDropTrailingBlank, {" a ", "", "b"}},
        {tlTrim | tlDropLeadingBlank | tlDropTrailingBlank | tlDropBlank, {"a", "b"}},
        {0, input},
        {64 | 128, input},
    };
    for (const Case& c : cases) {
        CountingList list;
        for (const std::string& l : input) list.Add(T(l));
        TidyList(list, c.flags);
        EXPECT_EQ(Show(list), c.expected) << "flags " << int(c.flags);
        EXPECT_EQ(list.begins, 1) << "flags " << int(c.flags);
        EXPECT_EQ(list.depth, 0) << "flags " << int(c.flags);
    }
}

TEST(TidyList, EdgeLists)
{
    CountingList empty;
    TidyList(empty, tlTrim | tlDropBlank);
    EXPECT_EQ(empty.begins, 0);

    for (TidyFlags flags : {TidyFlags(tlDropLeadingBlank), TidyFlags(tlDropTrailingBlank)}) {
        StringList blanks{u"", u" ", u"\t"};
        TidyList(blanks, flags);
        EXPECT_EQ(blanks.Count(), 0) << int(flags);
    }
    StringList list{u" ", u"x", u" "};
    TidyList(list, tlDropLeadingBlank);
    EXPECT_EQ(Show(list), (std::vector<std::string>{"x", " "}));
}

} // namespace
} // namespace quillmark::test
