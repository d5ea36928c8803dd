// The command line's two line lists: input lines split as the editors count
// them in every encoding, and output lines passed on as they are made.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bytes.h"
#include "cli/InputLines.h"
#include "cli/OutputLines.h"
#include "codec/Codec.h"
#include "main/Translate.h"
#include "platform/Errors.h"
#include "platform/StringList.h"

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

std::vector<Text> Lines(const LineList& list)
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
    // and across the blocks the input is scanned in; a CRLF split between two.
    for (const TextView lineBreak : {TextView(u"\n"), TextView(u"\r"), TextView(u"\r\n")}) {
        for (std::size_t at = 0; at < 40; ++at) {
            for (const std::size_t accentAt : {Text::npos, std::size_t{0}, at - 1, at + 3, std::size_t{55}}) {
                if (accentAt == at - 1 && at == 0) continue;
                Text text(60, u'x');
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

OutputLines Collecting(Collected& sink, std::string_view lineBreak = "\n")
{
    return OutputLines([&sink](std::string_view block) { sink.blocks.emplace_back(block); }, lineBreak);
}

TEST(OutputLines, LastLineCanBeReadAndReplaced)
{
    Collected sink;
    OutputLines out = Collecting(sink, "\r\n");
    out.Add(u"first");
    out.Add(u"proto");
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out.Get(1), u"proto");
    out.Put(1, out.Get(1) + u" // \u00E9");
    out.Add(u"");
    out.Add(u"\U0001F600");
    EXPECT_TRUE(sink.blocks.empty());
    out.Flush();
    EXPECT_EQ(sink.All(), "first\r\nproto // \xC3\xA9\r\n\r\n\xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(out.Count(), 4);
    // Once written, a line cannot be read back.
    EXPECT_THROW(out.Get(3), std::logic_error);
    EXPECT_THROW(out.Get(0), std::logic_error);
    EXPECT_THROW(out.Get(4), RangeError);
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
        u"\u00E9" + Text(50000, u'y'),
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

// The batch over both lists gives what it gives over plain lists.
TEST(Lists, TranslateLinesAsOverPlainLists)
{
    const Text text = u"unit A;\r\nprocedure Foo(a, b: integer); // two\r\n  function Bar: boolean; {x}\r\n"
                      u"procedure \u00C4nd(var s: string); // \U0001F600\r\n";
    StringList plainIn(SplitLines(text));
    StringList plainOut;
    TranslateLines(plainIn, plainOut);
    std::string expected;
    for (const Text& line : plainOut.Lines()) expected += EncodeUtf8(line) + "\r\n";

    const std::string bytes = EncodeUtf8(text);
    const InputLines in(bytes, Encoding::Utf8);
    Collected sink;
    OutputLines out = Collecting(sink, in.FirstBreakIsCrLf() ? "\r\n" : "\n");
    out.Add(u"whatever the output held");
    TranslateLines(in, out);
    out.Flush();
    EXPECT_EQ(sink.All(), expected);
}

} // namespace
} // namespace quillmark::cli
