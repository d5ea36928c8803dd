// The command line's two line lists: input lines split as the editors count
// them in every encoding, and output lines passed on as they are made.
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/InputLines.h"
#include "cli/OutputLines.h"
#include "core/codec/Codec.h"
#include "core/text/Errors.h"
#include "core/text/StringList.h"
#include "core/translate/Translate.h"
#include "tests/support/Bytes.h"

namespace quillmark::cli {
namespace {

std::string Serialize(TextView text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return EncodeUtf8(text);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return test::Utf16Bytes(text, encoding == Encoding::Utf16BE);
    case Encoding::Windows1252:
        break;
    }
    return std::string(text.begin(), text.end());
}

std::vector<Text> Lines(const LineSource& list)
{
    std::vector<Text> r;
    r.reserve(static_cast<std::size_t>(list.Count()));
    for (std::int32_t i = 0; i < list.Count(); ++i) r.push_back(list.Get(i));
    return r;
}

TEST(InputLines, SplitsAsTheEditorsCountLines)
{
    struct Case {
        Text text;
        bool crlf;
    };
    const Case cases[] = {
        {u"", false},
        {u"a", false},
        {u"a\n", false},
        {u"\n", false},
        {u"\n\n", false},
        {u"a\r\nb\r\n", true},
        {u"a\rb", false},
        {u"a\r\r\nb", false},
        {u"a\n\r\nb\r", false},
        {u"\r\n", true},
        {u"a\r\n\r\n\r\n", true},
        {u"a\u0085b\u2028c\u2029d\fe\vf", false},
        {u"\u00E9t\u00E9\r\n\U0001F600x\ry", true},
    };
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE, Encoding::Windows1252}) {
        for (const Case& c : cases) {
            // Windows-1252 holds only the first 256 code points.
            if (encoding == Encoding::Windows1252 && c.text.find_first_of(u"\u0085\u2028\U0001F600") != Text::npos)
                continue;
            const std::string bytes = Serialize(c.text, encoding);
            const InputLines lines(bytes, encoding);
            const std::string what = std::string(EncodingTitle(encoding)) + " " + EncodeUtf8(c.text);
            EXPECT_EQ(Lines(lines), SplitLines(c.text)) << what;
            EXPECT_EQ(lines.FirstBreakIsCrLf(), c.crlf) << what;
        }
    }
}

TEST(InputLines, SplitsWhereverBreaksAndOtherCharactersFall)
{
    // Breaks, and a non-ASCII character beside them, at every offset within
    // and across the blocks the input is scanned in (up to 64 bytes), and
    // around where a line stops being short (256 units); a CRLF split between two.
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at < 140; ++at) offsets.push_back(at);
    for (std::size_t at = 248; at < 266; ++at) offsets.push_back(at);
    for (const TextView lineBreak : {TextView(u"\n"), TextView(u"\r"), TextView(u"\r\n")}) {
        for (const std::size_t at : offsets) {
            for (const std::size_t accentAt : {Text::npos, std::size_t{0}, at - 1, at + 3, std::size_t{130}}) {
                if (accentAt == at - 1 && at == 0) continue;
                Text text(300, u'x');
                if (accentAt != Text::npos) text[accentAt] = u'\u00E9';
                text.insert(at, lineBreak);
                text.insert(text.size() - 7, lineBreak);
                for (const Encoding encoding : {Encoding::Utf8, Encoding::Windows1252, Encoding::Utf16LE}) {
                    const std::string bytes = Serialize(text, encoding);
                    const InputLines lines(bytes, encoding);
                    const std::string what = std::string(EncodingTitle(encoding)) + " " + EncodeUtf8(text);
                    EXPECT_EQ(Lines(lines), SplitLines(text)) << what;
                    EXPECT_EQ(lines.FirstBreakIsCrLf(), lineBreak.size() == 2) << what;
                }
            }
        }
    }
}

TEST(InputLines, ReadsInAnyOrder)
{
    const std::string bytes = "zero\r\none\rtwo\nthree";
    const InputLines lines(bytes, Encoding::Utf8);
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.Get(2), u"two");
    EXPECT_EQ(lines.Get(3), u"three");
    EXPECT_EQ(lines.Get(0), u"zero");
    EXPECT_EQ(lines.Get(1), u"one");
    EXPECT_EQ(lines.Get(1), u"one");
    EXPECT_THROW(lines.Get(4), RangeError);
    EXPECT_THROW(lines.Get(-1), RangeError);
}

struct Collected {
    std::vector<std::string> blocks;
    std::string All() const
    {
        std::string r;
        for (const std::string& b : blocks) r += b;
        return r;
    }
};

OutputLines Collecting(Collected& sink, std::string_view lineBreak = "\n", const InputLines* input = nullptr)
{
    return OutputLines([&sink](std::string_view block) { sink.blocks.emplace_back(block); }, lineBreak, input);
}

TEST(OutputLines, EncodesLinesAndHoldsTheLastBack)
{
    Collected sink;
    OutputLines out = Collecting(sink, "\r\n");
    out.Add(u"first");
    out.Add(u"proto // \u00E9");
    out.Add(u"");
    out.Add(u"\U0001F600");
    EXPECT_TRUE(sink.blocks.empty());
    EXPECT_EQ(out.Count(), 4);
    out.Flush();
    EXPECT_EQ(sink.All(), "first\r\nproto // \xC3\xA9\r\n\r\n\xF0\x9F\x98\x80\r\n");
    out.Add(u"more");
    out.Flush();
    EXPECT_EQ(sink.All().substr(sink.All().size() - 6), "more\r\n");
}

TEST(OutputLines, PassesLargeOutputOnInBlocks)
{
    Collected sink;
    OutputLines out = Collecting(sink);
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "line " + std::to_string(i);
        out.Add(Text(line.begin(), line.end()));
        expected += line + "\n";
    }
    EXPECT_GT(sink.blocks.size(), 1u);
    out.Flush();
    EXPECT_EQ(sink.All(), expected);
    EXPECT_THROW(out.Clear(), std::logic_error);
}

TEST(OutputLines, WritesLinesLongerThanABlockWhole)
{
    Collected sink;
    OutputLines out = Collecting(sink, "\r\n");
    const Text lines[] = {
        u"short",
        Text(100000, u'x'),
        Text(1, u'\u00E9') + Text(50000, u'y'),
        Text(40000, u'\u20AC'),
        Text(30000, u'z') + u"\U0001F600",
        u"",
        u"short again \u00E9",
    };
    std::string expected;
    for (int round = 0; round < 3; ++round) {
        for (const Text& line : lines) {
            out.Add(line);
            expected += EncodeUtf8(line) + "\r\n";
        }
    }
    out.Flush();
    EXPECT_EQ(sink.All(), expected);
}

TEST(OutputLines, CopiesRunsOfInputLinesAsTheirBytes)
{
    // Runs of input lines copied as their bytes, where those are their UTF-8
    // and the rule passes over them, and the lines between added as texts,
    // as a batch adds them; one line longer than a block.
    const Text lines[] = {u"short", Text(100000, u'x'),    Text(1, u'\u00E9') + Text(50000, u'y'),
                          u"",      u"short again \u00E9", u"  s",
                          u"\tx"};
    Text text;
    std::string expected;
    for (const Text& line : lines) {
        text += line + u"\n";
        expected += EncodeUtf8(line) + "\r\n";
    }
    struct Case {
        PassOverRule rule;
        std::vector<std::int32_t> readInBytes; // the lines left to be read, in UTF-8 and Windows-1252
    };
    const Case cases[] = {
        {PassOverRule(std::numeric_limits<std::size_t>::max(), u"s"), {0, 2, 4, 5}},
        {PassOverRule(10, u""), {1, 2, 4}},
    };
    for (const Case& c : cases) {
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Windows1252, Encoding::Utf16LE}) {
            const std::string bytes = Serialize(text, encoding);
            const InputLines in(bytes, encoding);
            Collected sink;
            OutputLines out = Collecting(sink, "\r\n", &in);
            std::vector<std::int32_t> read;
            for (std::int32_t i = 0; i < in.Count(); ++i) {
                const std::int32_t run = in.PassedOver(i, in.Count(), c.rule);
                out.AddUnchanged(in, i, run);
                i = run;
                if (i == in.Count()) break;
                read.push_back(i);
                out.Add(in.Get(i));
            }
            out.Flush();
            const std::string what =
                std::string(EncodingTitle(encoding)) + ", at most " + std::to_string(c.rule.maxUnits);
            EXPECT_EQ(sink.All(), expected) << what;
            // UTF-16 is never copied as it stands.
            const std::vector<std::int32_t> everyLine = {0, 1, 2, 3, 4, 5, 6};
            EXPECT_EQ(read, encoding == Encoding::Utf16LE ? everyLine : c.readInBytes) << what;
        }
    }
}

TEST(OutputLines, LinesOfAnotherSourceGoOutAsTheirText)
{
    // Made over one input, the list still copies another source's lines,
    // and its own input's lines outside the run it passed over last.
    const std::string bytes = "a\n\u00E9 b\nc\n";
    const InputLines in(bytes, Encoding::Utf8);
    const StringList other{u"x", u"\u00E9 y"};
    Collected sink;
    OutputLines out = Collecting(sink, "\n", &in);
    out.AddUnchanged(other, 0, 2);
    out.AddUnchanged(in, 1, 3);
    out.Flush();
    EXPECT_EQ(sink.All(), "x\n\xC3\xA9 y\n\xC3\xA9 b\nc\n");
    EXPECT_EQ(out.Count(), 4);
}

// What a batch leaves: the error that ended it, if any ("" for none).
std::string Batch(const LineSource& in, LineSink& out)
{
    try {
        TranslateLines(in, out);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The batch over both lists gives what it gives over plain lists, in every
// encoding: the lines copied as their bytes, those read and translated, and
// the lines before an error.
TEST(Lists, TranslateLinesAsOverPlainLists)
{
    const Text head = Text(u"unit A;\r\n\r\n   \r\n                    \r\n                  procedure Deep;\r\n"
                           u"\t  x := 1; // c\r\nprocedure Foo(a, b: integer); // two\r\n"
                           u"  function Bar: boolean; {x}\r\n{ note } procedure Baz;\r\n\u00C4rger := 1;\r\n"
                           u"  s := '\u00E9t\u00E9'; // \u00E9\r\nProcedure \u00C4nd(var s: string);\r\n") +
                      Text(254, u'x') + u"//\r\n" + Text(250, u'y') + u"\u00E9\u00E9\u00E9// \u00E9\r\n";
    // A comment past the 8-bit limit, in a line too long to be passed over.
    const Text tails[] = {u"", Text(256, u'z') + u" // far\r\nnever read\r\n"};
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Windows1252, Encoding::Utf16LE, Encoding::Utf16BE}) {
        for (const Text& tail : tails) {
            const Text text = head + tail;
            StringList plainIn(SplitLines(text));
            StringList plainOut;
            const std::string plainError = Batch(plainIn, plainOut);
            ASSERT_EQ(plainError, tail.empty() ? "" : "Range check error");
            std::string expected;
            for (const Text& line : plainOut.Lines()) expected += EncodeUtf8(line) + "\r\n";

            const std::string bytes = Serialize(text, encoding);
            const InputLines in(bytes, encoding);
            Collected sink;
            OutputLines out = Collecting(sink, in.FirstBreakIsCrLf() ? "\r\n" : "\n", &in);
            out.Add(u"whatever the output held");
            const std::string error = Batch(in, out);
            out.Flush();
            const std::string what = std::string(EncodingTitle(encoding)) + (tail.empty() ? "" : " with an error");
            EXPECT_EQ(sink.All(), expected) << what;
            EXPECT_EQ(error, plainError) << what;
        }
    }
}

} // namespace
} // namespace quillmark::cli
