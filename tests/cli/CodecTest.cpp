// The strict codecs: byte-order marks, exact offsets of invalid input, and
// agreement with utfcpp on random valid and broken byte sequences.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <utf8.h>
#if __has_include(<iconv.h>) && !defined(_WIN32)
#include <iconv.h>
#define QUILLMARK_HAVE_ICONV 1
#endif

#include "codec/Codec.h"

namespace quillmark {
namespace {

using namespace std::string_view_literals;

std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string r;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        r += digits[b >> 4];
        r += digits[b & 15];
        r += ' ';
    }
    return r;
}

std::string Hex(TextView text)
{
    std::string r;
    for (const char16_t u : text) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(u));
        r += buf;
    }
    return r;
}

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

#ifdef QUILLMARK_HAVE_ICONV
// Every assigned byte as the C library's converter reads it.
TEST(Decode, Windows1252AgreesWithIconv)
{
    const iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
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

// Random byte strings built from pieces that are valid, broken or cut, so that
// both sides see every kind of sequence in every position.
class RandomBytes {
public:
    explicit RandomBytes(std::uint32_t seed) : rng_(seed) {}

    std::uint32_t Below(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng_); }

    char32_t CodePoint()
    {
        switch (Below(4)) {
        case 0:
            return Below(0x80);
        case 1:
            return 0x80 + Below(0x800 - 0x80);
        case 2: {
            const char32_t cp = 0x800 + Below(0x10000 - 0x800);
            return (cp >= 0xD800 && cp <= 0xDFFF) ? cp - 0x800 : cp;
        }
        default:
            return 0x10000 + Below(0x110000 - 0x10000);
        }
    }

    std::string Utf8(bool valid)
    {
        std::string s;
        const std::uint32_t pieces = Below(12);
        for (std::uint32_t i = 0; i < pieces; ++i) {
            std::string piece;
            utf8::append(CodePoint(), piece);
            if (!valid && Below(6) == 0) {
                switch (Below(4)) {
                case 0: // cut short
                    if (piece.size() > 1) piece.resize(1 + Below(static_cast<std::uint32_t>(piece.size() - 1)));
                    break;
                case 1: // any byte at all
                    piece = std::string(1, static_cast<char>(Below(256)));
                    break;
                case 2: // an overlong or surrogate form, or beyond U+10FFFF
                    piece = std::vector<std::string>{"\xC0\x80", "\xE0\x80\xAF", "\xED\xB0\x80", "\xF4\x90\x80\x80",
                                                     "\xF0\x80\x80\xAF"}[Below(5)];
                    break;
                default: // a continuation byte changed
                    piece.back() = static_cast<char>(Below(256));
                    break;
                }
            }
            s += piece;
        }
        return s;
    }

    Text Utf16(bool valid)
    {
        Text t;
        const std::uint32_t n = Below(12);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (!valid && Below(8) == 0) {
                t += static_cast<char16_t>(0xD800 + Below(0x800));
                continue;
            }
            std::string one;
            utf8::append(CodePoint(), one);
            t += utf8::utf8to16(one);
        }
        return t;
    }

private:
    std::mt19937 rng_;
};

TEST(Decode, Utf8AgreesWithUtfcpp)
{
    RandomBytes random(2024);
    for (int round = 0; round < 20000; ++round) {
        const std::string bytes = random.Utf8(round % 2 == 0);
        const std::size_t bad = utf8::find_invalid(bytes);
        const Decoded d = Decode(bytes, Encoding::Utf8);
        const std::optional<std::size_t> found = FindInvalid(bytes, Encoding::Utf8);
        if (bad != std::string_view::npos) {
            EXPECT_EQ(d.errorOffset, bad) << Hex(bytes);
            EXPECT_EQ(found, bad) << Hex(bytes);
            continue;
        }
        EXPECT_EQ(found, std::nullopt) << Hex(bytes);
        ASSERT_TRUE(d.Ok()) << Hex(bytes);
        // A leading U+FEFF is a mark and goes; utfcpp keeps it.
        const Text expected = utf8::utf8to16(utf8::starts_with_bom(bytes) ? bytes.substr(3) : bytes);
        EXPECT_EQ(Hex(d.text), Hex(expected)) << Hex(bytes);
        EXPECT_EQ(EncodeUtf8(d.text), utf8::utf16to8(d.text));
    }
}

std::string Serialize(TextView t, bool bigEndian)
{
    std::string r;
    for (const char16_t u : t) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        r += bigEndian ? hi : lo;
        r += bigEndian ? lo : hi;
    }
    return r;
}

TEST(Decode, Utf16AgreesWithUtfcpp)
{
    RandomBytes random(7);
    for (int round = 0; round < 20000; ++round) {
        const Text units = random.Utf16(round % 2 == 0);
        std::optional<std::string> utf8;
        try {
            utf8 = utf8::utf16to8(units);
        } catch (const utf8::invalid_utf16&) {
        }
        for (const bool bigEndian : {false, true}) {
            const Encoding encoding = bigEndian ? Encoding::Utf16BE : Encoding::Utf16LE;
            const std::string bytes = Serialize(units, bigEndian);
            const Decoded d = Decode(bytes, encoding);
            EXPECT_EQ(d.Ok(), utf8.has_value()) << Hex(units);
            EXPECT_EQ(FindInvalid(bytes, encoding), d.errorOffset) << Hex(units);
            if (!utf8) continue;
            const bool marked = !units.empty() && units[0] == u'\uFEFF';
            EXPECT_EQ(Hex(d.text), Hex(TextView(units).substr(marked ? 1 : 0))) << Hex(units);
            EXPECT_EQ(EncodeUtf8(units), *utf8);
        }
    }
}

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
