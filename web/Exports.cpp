// The module's C ABI, which the page calls. Texts cross it as UTF-16 code
// units in the module's memory, never as UTF-8, which has no form for a lone
// surrogate: the page writes its input editor's text into the room that
// quillmark_input gives, quillmark_translate runs the batch over it, and the
// page reads the output editor's text, and the error's, from where the
// accessors point. Pointers stay valid until the next call.

#include <cstdint>
#include <exception>
#include <string_view>

#include "core/text/Text.h"
#include "core/translate/Translate.h"
#include "web/Lines.h"

namespace {

// What the page handed in, the batch's output and its error: one page, one batch at a time.
quillmark::Text input;
quillmark::web::JoinedLines output;
quillmark::Text error;

} // namespace

extern "C" {

/// Room for an input text of units code units; null when there is no memory for it.
char16_t* quillmark_input(std::int32_t units)
{
    try {
        input.assign(static_cast<std::size_t>(units < 0 ? 0 : units), u'\0');
        return input.data();
    } catch (const std::exception&) {
        input = quillmark::Text();
        return nullptr;
    }
}

/// Runs the batch over the first units code units of the input room, lines
/// broken at CRLF, LF and CR. 0 when it ran to its end; 1 when it stopped on an
/// error, whose text quillmark_error gives, and the output then holds the
/// lines written before it.
std::int32_t quillmark_translate(std::int32_t units)
{
    error.clear();
    try {
        const quillmark::TextView text(input.data(), static_cast<std::size_t>(units));
        const quillmark::web::TextLines lines(text);
        output.CopyFrom(lines);
        quillmark::TranslateLines(lines, output);
        return 0;
    } catch (const std::exception& e) {
        for (const char c : std::string_view(e.what())) error.push_back(static_cast<unsigned char>(c));
        return 1;
    }
}

/// The output text: each line followed by a LF.
const char16_t* quillmark_output()
{
    return output.Joined().data();
}
std::int32_t quillmark_output_units()
{
    return static_cast<std::int32_t>(output.Joined().size());
}

/// The text of the error that stopped the last batch; empty when none did.
const char16_t* quillmark_error()
{
    return error.data();
}
std::int32_t quillmark_error_units()
{
    return static_cast<std::int32_t>(error.size());
}
}
