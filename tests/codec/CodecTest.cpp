// The strict codecs: byte-order marks, exact offsets of invalid input, the
// Windows-1252 table and the encoding of lone surrogates.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#if __has_include(<iconv.h>) && !defined(_WIN32)
#include <iconv.h>
#define QUILLMARK_HAVE_ICONV 1
#endif

#include "core/codec/Codec.h"
#include "tests/support/Bytes.h"

namespace quillmark {
namespace {

using namespace std::string_view_literals;
using test::Hex;

std::string Bytes(std::initializer_list<int> values)
{
    std::string r;
    for (const int v : values) r += static_cast<char>(v);
    return r;
}

TEST(Decode, ByteOrderMarks)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Encoding> encoding;
        Encoding used;
        Text text;
    };
    const Case cases[] = {
        {"no mark is UTF-8", "a\xC3\xA9", std::nullopt, Encoding::Utf8, u"a\u00E9"},
        {"UTF-8 mark dropped",
         "\xEF\xBB\xBF"
         "a",
         std::nullopt, Encoding::Utf8, u"a"},
        {"only the first mark goes", "\xEF\xBB\xBF\xEF\xBB\xBF", std::nullopt, Encoding::Utf8, u"\uFEFF"},
        {"UTF-16LE mark", Bytes({0xFF, 0xFE, 'a', 0, 0xE9, 0}), std::nullopt, Encoding::Utf16LE, u"a\u00E9"},
        {"UTF-16BE mark", Bytes({0xFE, 0xFF, 0, 'a', 0xD8, 0x3D, 0xDE, 0x00}), std::nullopt, Encoding::Utf16BE,
         u"a\U0001F600"},
        {"given UTF-8, its mark dropped",
         "\xEF\xBB\xBF"
         "a",
         Encoding::Utf8, Encoding::Utf8, u"a"},
        {"given UTF-16LE, no mark", Bytes({'a', 0, 'b', 0}), Encoding::Utf16LE, Encoding::Utf16LE, u"ab"},
        {"given UTF-16LE, its mark dropped", Bytes({0xFF, 0xFE, 'a', 0}), Encoding::Utf16LE, Encoding::Utf16LE, u"a"},
        {"given UTF-16BE, a UTF-16LE mark is text", Bytes({0xFF, 0xFE, 0, 'a'}), Encoding::Utf16BE, Encoding::Utf16BE,
         u"\uFFFEa"},
        {"given Windows-1252, a UTF-8 mark is text",
         "\xEF\xBB\xBF"
         "a",
         Encoding::Windows1252, Encoding::Windows1252,
         u"\u00EF\u00BB\u00BF"
         "a"},
        {"empty", "", std::nullopt, Encoding::Utf8, u""},
        {"a mark alone", Bytes({0xFE, 0xFF}), std::nullopt, Encoding::Utf16BE, u""},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.bytes, c.encoding);
        EXPECT_TRUE(d.Ok()) << c.what;
        EXPECT_EQ(d.encoding, c.used) << c.what;
        EXPECT_EQ(Hex(d.text), Hex(c.text)) << c.what;
    }
}

TEST(Decode, RefusesInvalidBytesAtTheirFirstByte)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Encoding> encoding;
        std::size_t offset;
    };
    const Case cases[] = {
        {"lone continuation", "ab\x80", std::nullopt, 2},
        {"overlong two bytes", "a\xC0\xAF", std::nullopt, 1},
        {"overlong C1", "\xC1\xBF", std::nullopt, 0},
        {"overlong three bytes", "ab\xE0\x9F\xBF", std::nullopt, 2},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", std::nullopt, 0},
        {"encoded high surrogate", "x\xED\xA0\x80", std::nullopt, 1},
        {"encoded low surrogate", "x\xED\xBF\xBF", std::nullopt, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 0},
        {"F5 lead", "\xF5\x80\x80\x80", std::nullopt, 0},
        {"FF", "abc\xFF", std::nullopt, 3},
        {"cut at the end", "abc\xE2\x82", std::nullopt, 3},
        {"cut by ASCII",
         "\xE2\x82"
         "a",
         std::nullopt, 0},
        {"four-byte lead cut", "\xF0\x9F\x98", std::nullopt, 0},
        {"offset counts the mark",
         "\xEF\xBB\xBF"
         "ab\xFF",
         std::nullopt, 5},
        {"late in a long ASCII run", std::string(100, 'a') + "\x80", std::nullopt, 100},
        {"given UTF-8, a UTF-16 mark",
         "\xFF\xFE"
         "a",
         Encoding::Utf8, 0},
        {"UTF-16 odd count", Bytes({'a', 0, 'b'}), Encoding::Utf16LE, 2},
        {"UTF-16 odd count after mark", Bytes({0xFF, 0xFE, 'a'}), std::nullopt, 2},
        {"UTF-16LE lone low", Bytes({'a', 0, 0x00, 0xDC}), Encoding::Utf16LE, 2},
        {"UTF-16LE high then ASCII", Bytes({0x3D, 0xD8, 'a', 0}), Encoding::Utf16LE, 0},
        {"UTF-16LE high at the end", Bytes({'a', 0, 0x3D, 0xD8}), Encoding::Utf16LE, 2},
        {"UTF-16BE high at the end, odd byte after", Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0}), std::nullopt, 2},
        {"UTF-16BE two highs", Bytes({0xD8, 0x3D, 0xD8, 0x3D, 0xDE, 0}), Encoding::Utf16BE, 0},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.bytes, c.encoding);
        EXPECT_EQ(d.errorOffset, c.offset) << c.what;
        EXPECT_EQ(d.text, u"") << c.what;
    }
}

TEST(Decode, Windows1252)
{
    // The five bytes the code page leaves out become the control characters of their value.
    const Decoded d =
        Decode(Bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x80, 0x9F, 0x8A, 0xA0, 0xFF, 0x00, 0x7F}), Encoding::Windows1252);
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(Hex(d.text), Hex(u"\u0081\u008D\u008F\u0090\u009D\u20AC\u0178\u0160\u00A0\u00FF\u0000\u007F"sv));
    EXPECT_EQ(FindInvalid(Bytes({0x81, 0xFF, 0x00}), Encoding::Windows1252), std::nullopt);
}

// Without a name: a mark decides strictly, valid UTF-8 stays UTF-8, anything
// else is Windows-1252 with the offset where UTF-8 failed. Both readings agree.
TEST(ChooseEncoding, FallsBackToWindows1252OnlyWithoutNameOrMark)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Encoding> named;
        Encoding used;
        std::optional<std::size_t> notUtf8At;
        std::optional<std::size_t> errorOffset;
        std::size_t lineBreaks;
        Text text; // as DecodeWithFallback reads it, when named is not given
    };
    const std::string longAscii(100, 'a');
    const Case cases[] = {
        {"valid UTF-8 stays UTF-8", "// caf\xC3\xA9\r\n// \xC2\xA9\n", std::nullopt, Encoding::Utf8, std::nullopt,
         std::nullopt, 2, u"// caf\u00E9\r\n// \u00A9\n"},
        {"\xE9 in a comment", "procedure A; // caf\xE9\r\nx\r\n", std::nullopt, Encoding::Windows1252, 19, std::nullopt,
         2, u"procedure A; // caf\u00E9\r\nx\r\n"},
        {"a \xA9 after a long ASCII run", longAscii + "\n// \xA9 2001\n", std::nullopt, Encoding::Windows1252, 104,
         std::nullopt, 2, Text(100, u'a') + u"\n// \u00A9 2001\n"},
        {"0x81, unassigned in the code page", "x\x81\x80\n", std::nullopt, Encoding::Windows1252, 1, std::nullopt, 1,
         u"x\u0081\u20AC\n"},
        {"valid UTF-8 before the first bad byte", "\xC3\xB6\xF6", std::nullopt, Encoding::Windows1252, 2, std::nullopt,
         0, u"\u00C3\u00B6\u00F6"},
        {"empty", "", std::nullopt, Encoding::Utf8, std::nullopt, std::nullopt, 0, u""},
        {"a UTF-8 mark decides strictly", "\xEF\xBB\xBFx\xE9", std::nullopt, Encoding::Utf8, std::nullopt, 4, 0, u""},
        {"a UTF-16 mark decides strictly", Bytes({0xFF, 0xFE, 'a', 0, 0x00, 0xDC}), std::nullopt, Encoding::Utf16LE,
         std::nullopt, 4, 0, u""},
        {"named UTF-8 is strict", "x\xE9\n", Encoding::Utf8, Encoding::Utf8, std::nullopt, 1, 0, u""},
        {"named Windows-1252", "\xEF\xBB\xBFx\n", Encoding::Windows1252, Encoding::Windows1252, std::nullopt,
         std::nullopt, 1, u""},
    };
    for (const Case& c : cases) {
        const Reading r = ChooseEncoding(c.bytes, c.named);
        EXPECT_EQ(r.encoding, c.used) << c.what;
        EXPECT_EQ(r.notUtf8At, c.notUtf8At) << c.what;
        EXPECT_EQ(r.errorOffset, c.errorOffset) << c.what;
        if (r.Ok()) {
            EXPECT_EQ(r.lineBreaks, c.lineBreaks) << c.what;
        }
        if (c.named) continue;
        const Decoded d = DecodeWithFallback(c.bytes);
        EXPECT_EQ(d.encoding, c.used) << c.what;
        EXPECT_EQ(d.notUtf8At, c.notUtf8At) << c.what;
        EXPECT_EQ(d.errorOffset, c.errorOffset) << c.what;
        EXPECT_EQ(Hex(d.text), Hex(c.text)) << c.what;
    }
}

// The ASCII blocks and the single bytes of Windows-1252 meet at every offset.
TEST(Decode, Windows1252InBlocksAsByteByByte)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i % 7 == 0 ? 0x80 + i % 128 : 'a' + i % 26);
    bytes += std::string(70, 'z') + "\x9F\r\n\r";
    Text expected;
    for (const char c : bytes) expected += Decode(std::string(1, c), Encoding::Windows1252).text;
    for (std::size_t start = 0; start < 70; ++start) {
        const std::string_view tail = std::string_view(bytes).substr(start);
        EXPECT_EQ(Hex(Decode(tail, Encoding::Windows1252).text), Hex(TextView(expected).substr(start))) << start;
        std::size_t lineBreaks = 0;
        EXPECT_EQ(FindInvalid(tail, Encoding::Windows1252, lineBreaks), std::nullopt);
        EXPECT_EQ(lineBreaks, 2u) << start;
    }
}

#ifdef QUILLMARK_HAVE_ICONV
// Every assigned byte as the C library's converter reads it.
TEST(Decode, Windows1252AgreesWithIconv)
{
    const iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    // iconv_open reports failure as (iconv_t)-1, an integer made a pointer.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no WINDOWS-1252 converter";
    for (int b = 0; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* inp = in;
        char* outp = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<std::size_t>(-1)) << b;
        const std::string expected(out, static_cast<std::size_t>(outp - out));
        EXPECT_EQ(Hex(EncodeUtf8(Decode(std::string(1, in[0]), Encoding::Windows1252).text)), Hex(expected)) << b;
    }
    iconv_close(cd);
}
#endif

TEST(EncodeUtf8, LoneSurrogatesBecomeReplacementCharacters)
{
    const std::pair<Text, std::string> cases[] = {
        {u"a\xD800"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {u"\xDC00", "\xEF\xBF\xBD"},
        {u"\xDBFF", "\xEF\xBF\xBD"},
        {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"\xD83D\xDE00\xD83D", "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
        {u"abcd\u00E9fghij\u20AC", "abcd\xC3\xA9"
                                   "fghij\xE2\x82\xAC"},
    };
    for (const auto& [text, utf8] : cases) EXPECT_EQ(Hex(EncodeUtf8(text)), Hex(utf8)) << Hex(text);
}

TEST(AppendDecoded, AppendsOnlyValidText)
{
    Text out = u"kept";
    EXPECT_EQ(AppendDecoded("ab\xC3\xA9", Encoding::Utf8, out), std::nullopt);
    EXPECT_EQ(out, u"keptab\u00E9");
    // A mark is text here: only Decode looks for one.
    EXPECT_EQ(AppendDecoded("\xEF\xBB\xBF", Encoding::Utf8, out), std::nullopt);
    EXPECT_EQ(out, u"keptab\u00E9\uFEFF");
    out = u"kept";
    EXPECT_EQ(AppendDecoded("abc\xC3", Encoding::Utf8, out), std::size_t{3});
    EXPECT_EQ(out, u"kept");
}

TEST(EncodingFromName, TakesTheFourNamesExactly)
{
    EXPECT_EQ(EncodingFromName("utf-8"), Encoding::Utf8);
    EXPECT_EQ(EncodingFromName("utf-16le"), Encoding::Utf16LE);
    EXPECT_EQ(EncodingFromName("utf-16be"), Encoding::Utf16BE);
    EXPECT_EQ(EncodingFromName("windows-1252"), Encoding::Windows1252);
    for (const char* name : {"UTF-8", "utf8", "utf-16", "latin1", ""}) EXPECT_EQ(EncodingFromName(name), std::nullopt);
}

} // namespace
} // namespace quillmark
