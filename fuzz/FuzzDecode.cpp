// Checks the strict decoders against utfcpp and against plain scans: valid
// bytes decode and encode back to the same bytes, invalid ones are refused at
// the offset of their first bad sequence with no text at all, and UTF-8
// written from any text is valid. The first byte picks the encoding (or none,
// so that the byte-order mark decides); the rest are the bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <utf8.h>

#include "FuzzInput.h"
#include "core/codec/Codec.h"

namespace quillmark::fuzz {
namespace {

bool IsHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Where a byte-order mark of encoding ends, or 0 when bytes begin with none.
std::size_t MarkLength(std::string_view bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    case Encoding::Utf16LE:
        return bytes.starts_with("\xFF\xFE") ? 2 : 0;
    case Encoding::Utf16BE:
        return bytes.starts_with("\xFE\xFF") ? 2 : 0;
    case Encoding::Windows1252:
        break;
    }
    return 0;
}

Encoding Sniff(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE")) return Encoding::Utf16LE;
    if (bytes.starts_with("\xFE\xFF")) return Encoding::Utf16BE;
    return Encoding::Utf8;
}

// UTF-8 decoded back to text. A mark goes in front, since the decoder drops
// one, and a text that itself begins with U+FEFF must keep it.
Text DecodeBack(const std::string& utf8)
{
    const Decoded d = Decode("\xEF\xBB\xBF" + utf8, Encoding::Utf8);
    FUZZ_CHECK(d.Ok());
    return d.text;
}

void CheckUtf8(std::string_view bytes, std::size_t start, const Decoded& d)
{
    const std::string_view body = bytes.substr(start);
    const auto bad = utf8::find_invalid(body.begin(), body.end());
    if (bad != body.end()) {
        FUZZ_CHECK(d.errorOffset == start + static_cast<std::size_t>(bad - body.begin()));
        return;
    }
    FUZZ_CHECK(d.Ok());
    FUZZ_CHECK(d.text == utf8::utf8to16(body));
    FUZZ_CHECK(EncodeUtf8(d.text) == body);
}

void CheckUtf16(std::string_view bytes, std::size_t start, bool bigEndian, const Decoded& d)
{
    Text units;
    std::optional<std::size_t> bad;
    std::size_t i = start;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    }
    // The first unit that is a surrogate without its partner, else a lone last byte.
    for (std::size_t k = 0; k < units.size() && !bad; ++k) {
        if (IsHigh(units[k]) && k + 1 < units.size() && IsLow(units[k + 1]))
            ++k;
        else if (IsHigh(units[k]) || IsLow(units[k]))
            bad = start + 2 * k;
    }
    if (!bad && i < bytes.size()) bad = i;
    if (bad) {
        FUZZ_CHECK(d.errorOffset == bad);
        return;
    }
    FUZZ_CHECK(d.Ok());
    FUZZ_CHECK(d.text == units);
    const std::string utf8 = EncodeUtf8(d.text);
    FUZZ_CHECK(utf8 == utf8::utf16to8(units));
    FUZZ_CHECK(DecodeBack(utf8) == d.text);
}

void CheckWindows1252(std::string_view bytes, const Decoded& d)
{
    FUZZ_CHECK(d.Ok());
    FUZZ_CHECK(d.text.size() == bytes.size());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        if (b < 0x80 || b > 0x9F)
            FUZZ_CHECK(d.text[k] == b);
        else
            FUZZ_CHECK(d.text[k] > 0x7F && !IsHigh(d.text[k]) && !IsLow(d.text[k]));
    }
    FUZZ_CHECK(DecodeBack(EncodeUtf8(d.text)) == d.text);
}

// FindInvalid and AppendDecoded, which take every byte as text, agree with
// Decode on what follows the mark.
void CheckWithoutMark(std::string_view body, Encoding encoding, std::size_t start, const Decoded& d)
{
    const std::optional<std::size_t> bad = FindInvalid(body, encoding);
    FUZZ_CHECK(bad.has_value() == !d.Ok());
    if (bad) FUZZ_CHECK(start + *bad == d.errorOffset);
    Text out = u"kept";
    FUZZ_CHECK(AppendDecoded(body, encoding, out) == bad);
    FUZZ_CHECK(out == (bad ? Text(u"kept") : u"kept" + d.text));
}

// Any text, lone surrogates included, gives valid UTF-8 that decodes back to
// the text with each lone surrogate as U+FFFD.
void CheckEncode(std::string_view bytes)
{
    Text text;
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        text += static_cast<char16_t>((static_cast<unsigned char>(bytes[k]) << 8) |
                                      static_cast<unsigned char>(bytes[k + 1]));
    const std::string utf8 = EncodeUtf8(text);
    FUZZ_CHECK(utf8::is_valid(utf8.begin(), utf8.end()));
    Text expected = text;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        if (IsHigh(expected[k]) && k + 1 < expected.size() && IsLow(expected[k + 1]))
            ++k;
        else if (IsHigh(expected[k]) || IsLow(expected[k]))
            expected[k] = u'\uFFFD';
    }
    FUZZ_CHECK(DecodeBack(utf8) == expected);
}

} // namespace
} // namespace quillmark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillmark;
    using namespace quillmark::fuzz;
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<Encoding> requested;
    switch (data[0] % 6) {
    case 0:
        break;
    case 1:
        requested = Encoding::Utf8;
        break;
    case 2:
        requested = Encoding::Utf16LE;
        break;
    case 3:
        requested = Encoding::Utf16BE;
        break;
    case 4:
        requested = Encoding::Windows1252;
        break;
    default:
        CheckEncode(bytes);
        return 0;
    }

    const Decoded d = Decode(bytes, requested);
    const Encoding encoding = requested ? *requested : Sniff(bytes);
    FUZZ_CHECK(d.encoding == encoding);
    if (!d.Ok()) FUZZ_CHECK(d.text.empty());
    const std::size_t start = MarkLength(bytes, encoding);
    CheckWithoutMark(bytes.substr(start), encoding, start, d);
    switch (encoding) {
    case Encoding::Utf8:
        CheckUtf8(bytes, start, d);
        break;
    case Encoding::Utf16LE:
        CheckUtf16(bytes, start, false, d);
        break;
    case Encoding::Utf16BE:
        CheckUtf16(bytes, start, true, d);
        break;
    case Encoding::Windows1252:
        CheckWindows1252(bytes, d);
        break;
    }
    return 0;
}
