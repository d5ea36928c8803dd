// The codecs against utfcpp on random valid and broken byte sequences.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <utf8.h>

#include "core/codec/Codec.h"
#include "tests/support/Bytes.h"

namespace quillmark {
namespace {

using test::Hex;

// Random byte strings built from pieces that are valid, broken or cut, so that
// both sides see every kind of sequence in every position; runs of ASCII, up
// to several blocks of the decoders' fast paths long, lie between them.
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

    /// A run of ASCII or one code point, in UTF-8.
    std::string ValidPiece()
    {
        std::string piece;
        if (Below(3) == 0) {
            for (std::uint32_t n = Below(40); n > 0; --n) piece += static_cast<char>(Below(0x80));
        } else {
            utf8::append(CodePoint(), piece);
        }
        return piece;
    }

    std::string Utf8(bool valid)
    {
        std::string s;
        const std::uint32_t pieces = Below(12);
        for (std::uint32_t i = 0; i < pieces; ++i) {
            std::string piece = ValidPiece();
            if (!valid && Below(6) == 0) {
                switch (Below(4)) {
                case 0: // cut short
                    if (piece.size() > 1 && static_cast<unsigned char>(piece[0]) >= 0x80)
                        piece.resize(1 + Below(static_cast<std::uint32_t>(piece.size() - 1)));
                    break;
                case 1: // any byte at all
                    piece = std::string(1, static_cast<char>(Below(256)));
                    break;
                case 2: // an overlong or surrogate form, or beyond U+10FFFF
                    piece = std::vector<std::string>{"\xC0\x80", "\xE0\x80\xAF", "\xED\xB0\x80", "\xF4\x90\x80\x80",
                                                     "\xF0\x80\x80\xAF"}[Below(5)];
                    break;
                default: // a continuation byte changed
                    if (!piece.empty()) piece.back() = static_cast<char>(Below(256));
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
            t += utf8::utf8to16(ValidPiece());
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
            const std::string bytes = test::Utf16Bytes(units, bigEndian);
            const Decoded d = Decode(bytes, encoding);
            EXPECT_EQ(d.Ok(), utf8.has_value()) << Hex(units);
            EXPECT_EQ(FindInvalid(bytes, encoding), d.errorOffset) << Hex(units);
            // Within its worst case exactly; a vector of that size lets a sanitizer see any byte more.
            std::vector<char> room(MaxUtf8Size(units.size()));
            const char* const end = WriteUtf8(units, room.data());
            EXPECT_EQ(std::string(room.data(), static_cast<std::size_t>(end - room.data())), EncodeUtf8(units))
                << Hex(units);
            if (!utf8) continue;
            const bool marked = !units.empty() && units[0] == u'\uFEFF';
            EXPECT_EQ(Hex(d.text), Hex(TextView(units).substr(marked ? 1 : 0))) << Hex(units);
            EXPECT_EQ(EncodeUtf8(units), *utf8);
        }
    }
}

} // namespace
} // namespace quillmark
