// quillmark-cli's own way from bytes to bytes, checked against the plain one.
// The front end chooses and validates the encoding with ChooseEncoding, decodes
// each line as the batch reads it (InputLines) and encodes each output line as
// it is added (OutputLines); the plain way decodes the whole text with Decode
// (DecodeWithFallback when no encoding is named), splits it
// at CRLF, LF and CR, runs the batch over a plain list and encodes every line
// with EncodeUtf8. Both must refuse the same bytes at the same offset, and
// otherwise give the same lines, the same bytes and the same error. The first
// byte picks the encoding as --encoding would (or none); the rest are the input.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "cli/InputLines.h"
#include "cli/OutputLines.h"
#include "core/codec/Codec.h"
#include "core/text/Errors.h"
#include "core/text/StringList.h"
#include "core/translate/Translate.h"

namespace quillmark::fuzz {
namespace {

enum class Outcome { Done, RangeFailed, OverflowFailed };

Outcome Translate(const LineSource& input, LineSink& output)
{
    try {
        TranslateLines(input, output);
    } catch (const RangeError&) {
        return Outcome::RangeFailed;
    } catch (const IntOverflowError&) {
        return Outcome::OverflowFailed;
    }
    return Outcome::Done;
}

std::vector<Text> PlainLines(TextView text)
{
    std::vector<Text> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

bool FirstBreakIsCrLf(TextView text)
{
    const std::size_t p = text.find_first_of(u"\r\n");
    return p != TextView::npos && text.substr(p, 2) == u"\r\n";
}

} // namespace
} // namespace quillmark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillmark;
    using namespace quillmark::fuzz;
    if (size == 0) return 0;
    constexpr Encoding kEncodings[] = {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE, Encoding::Windows1252};
    std::optional<Encoding> requested;
    if (data[0] % 5 != 0) requested = kEncodings[data[0] % 5 - 1];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // The front end's reading, as it does it, against the whole-text decoders.
    const Reading reading = ChooseEncoding(bytes, requested);
    const Decoded plain = requested ? Decode(bytes, requested) : DecodeWithFallback(bytes);
    FUZZ_CHECK(plain.encoding == reading.encoding);
    FUZZ_CHECK(plain.errorOffset == reading.errorOffset);
    FUZZ_CHECK(plain.notUtf8At == reading.notUtf8At);
    if (!reading.Ok()) return 0;
    const std::string_view body = bytes.substr(reading.markLength);

    const std::vector<Text> expected = PlainLines(plain.text);
    const cli::InputLines lines(body, reading.encoding, reading.lineBreaks);
    FUZZ_CHECK(lines.Size() == expected.size());
    FUZZ_CHECK(lines.FirstBreakIsCrLf() == FirstBreakIsCrLf(plain.text));
    const auto n = static_cast<std::int32_t>(expected.size());
    for (std::int32_t i = 0; i < n; ++i) FUZZ_CHECK(lines.Get(i) == expected[static_cast<std::size_t>(i)]);
    for (std::int32_t i = n - 1; i >= 0; --i) FUZZ_CHECK(lines.Get(i) == expected[static_cast<std::size_t>(i)]);

    const std::string lineBreak = lines.FirstBreakIsCrLf() ? "\r\n" : "\n";
    std::string written;
    cli::OutputLines output([&written](std::string_view block) { written.append(block); }, lineBreak);
    const Outcome outcome = Translate(lines, output);
    output.Flush();

    const StringList plainInput{std::vector<Text>(expected)};
    StringList plainOutput;
    FUZZ_CHECK(Translate(plainInput, plainOutput) == outcome);
    FUZZ_CHECK(output.Count() == plainOutput.Count());
    std::string plainWritten;
    for (const Text& line : plainOutput.Lines()) plainWritten += EncodeUtf8(line) + lineBreak;
    FUZZ_CHECK(written == plainWritten);
    return 0;
}
