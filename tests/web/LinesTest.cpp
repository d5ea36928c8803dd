// The page's line lists: how a text breaks into lines, and the batch run over
// them against the same batch over plain string lists.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/Errors.h"
#include "core/translate/Translate.h"
#include "tests/support/TestSupport.h"
#include "web/Lines.h"

namespace quillmark::web {
namespace {

using test::Show;
using test::T;

std::vector<std::string> LinesOf(const TextLines& lines)
{
    std::vector<std::string> r;
    for (std::int32_t i = 0; i < lines.Count(); ++i) r.push_back(Show(lines.Get(i)));
    return r;
}

struct BreakCase {
    const char16_t* text;
    std::vector<std::string> lines;
};

TEST(TextLines, BreaksAtCrLfLfAndCrOnly)
{
    const BreakCase cases[] = {
        {u"", {}},
        {u"\n", {""}},
        {u"a", {"a"}},
        {u"a\n", {"a"}},
        {u"a\n\n", {"a", ""}},
        {u"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {u"a\r\r\nb\n\r", {"a", "", "b", ""}},
        {u"\r\n\r\n", {"", ""}},
        {u"a\n\rb", {"a", "", "b"}},
        // Other separators and blanks are units of a line like any other.
        {u"a\u2028b\u2029c\u0085d\fe\vf", {"a\\u2028b\\u2029c\\u0085d\\u000Ce\\u000Bf"}},
        {u"\u00a0\t\xD800x\xDC00\r", {"\\u00A0\\u0009\\uD800x\\uDC00"}},
    };
    for (const BreakCase& c : cases) {
        const TextLines lines{TextView(c.text)};
        EXPECT_EQ(LinesOf(lines), c.lines) << Show(c.text);
    }
}

TEST(TextLines, ChecksIndexes)
{
    const TextLines lines(u"a\nb");
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_THROW(lines.Get(2), RangeError);
    EXPECT_THROW(lines.Get(-1), RangeError);
}

// The output lines, with those the list did not keep taken from the input.
std::vector<std::string> Rebuilt(const TextLines& input, const ChangedLines& out)
{
    std::vector<std::string> lines;
    std::size_t next = 0;
    TextView text = out.ChangedText();
    for (std::int32_t i = 0; i < out.Count(); ++i) {
        if (next < out.Changed().size() && out.Changed()[next] == i) {
            const std::size_t lf = text.find(u'\n');
            lines.push_back(Show(text.substr(0, lf)));
            text.remove_prefix(lf + 1);
            ++next;
        } else {
            lines.push_back(Show(input.Line(i)));
        }
    }
    EXPECT_EQ(next, out.Changed().size());
    EXPECT_TRUE(text.empty());
    return lines;
}

TEST(ChangedLines, KeepsOnlyLinesThatDifferFromTheInputsAtTheirPlace)
{
    const TextLines input(u"a\r\nb\rc\nd\ne");
    ChangedLines out(input);
    out.Add(u"a");
    Text line = u"B\u00a0\xD800";
    out.AddRecycling(line);
    out.AddUnchanged(input, 2, 4);
    out.Add(u"");
    out.Add(u"past the input");
    EXPECT_EQ(out.Count(), 6);
    EXPECT_EQ(out.Changed(), (std::vector<std::int32_t>{1, 4, 5}));
    EXPECT_EQ(out.ChangedText(), u"B\u00a0\xD800\n\npast the input\n");
    // Lines of another list, or of the input out of their place, are compared one by one.
    const TextLines other(u"d\nx");
    out.Clear();
    EXPECT_EQ(out.Count(), 0);
    out.AddUnchanged(other, 0, 2);
    out.AddUnchanged(input, 2, 3);
    EXPECT_EQ(out.Changed(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Rebuilt(input, out), (std::vector<std::string>{"d", "x", "c"}));
}

// The batch over the page's lists, where runs of lines go over straight from
// the input's text, gives what it gives over string lists, error or not.
struct BatchCase {
    std::u16string text;
    const char* error;
};

TEST(ChangedLines, BatchMatchesStringLists)
{
    const std::u16string longLine(300, u'x');
    std::u16string many;
    for (int i = 0; i < MaxBatchLines + 1; ++i) many += u"x\n";
    const BatchCase cases[] = {
        {u"unit main;\r\n\r\ninterface\r\nprocedure Foo(a, b: integer); // two\r\nfunction Bar: boolean;\r\n"
         u"  x := 1; // y\r\nimplementation",
         nullptr},
        {u"  {x} procedure P;\n\tfunction F(c: char): char; {c}\nPROCEDURE Q\u00a0R;\npage\nfoo\n", nullptr},
        {u"x := '\xD800'; // \xDC00\nprocedure F(s\xDBFF: string); // \xDFFF\xD800\n\xDC00\xD800", nullptr},
        {u"a\n" + longLine + u"\nprocedure G;\n" + longLine + u" // late\nb", "Range check error"},
        {many, "Range check error"},
    };
    for (const BatchCase& c : cases) {
        const TextLines input{TextView(c.text)};
        ChangedLines output(input);
        StringList plainInput;
        for (std::int32_t i = 0; i < input.Count(); ++i) plainInput.Add(input.Get(i));
        StringList plainOutput;
        std::string error;
        std::string plainError;
        try {
            TranslateLines(input, output);
        } catch (const std::exception& e) {
            error = e.what();
        }
        try {
            TranslateLines(plainInput, plainOutput);
        } catch (const std::exception& e) {
            plainError = e.what();
        }
        EXPECT_EQ(error, c.error ? c.error : "") << Show(c.text.substr(0, 40));
        EXPECT_EQ(error, plainError);
        EXPECT_EQ(Rebuilt(input, output), test::Show(plainOutput)) << Show(c.text.substr(0, 40));
    }
}

} // namespace
} // namespace quillmark::web
