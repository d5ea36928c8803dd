// The module's C ABI, which the page calls. Texts cross it as UTF-16 code
// units in the module's memory, never as UTF-8, which has no form for a lone
// surrogate. The page writes its input editor's text into the room that
// quillmark_input gives and calls quillmark_translate. The batch writes one
// line for each input line, and most are the input's line unchanged; the page
// holds those already, so only the others come back: their indexes and their
// text. Pointers stay valid until the next call.

#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include "core/text/Text.h"
#include "core/translate/Translate.h"
#include "web/Lines.h"

namespace {

// One page, one batch at a time: what the page handed in, the batch's output
// over it, and the error that stopped it.
struct Batch {
    quillmark::Text input;
    std::unique_ptr<quillmark::web::TextLines> lines;
    std::unique_ptr<quillmark::web::ChangedLines> output;
    quillmark::Text error;
};
Batch batch;

} // namespace

extern "C" {

/// Room for an input text of units code units; null when there is no memory for it.
char16_t* quillmark_input(std::int32_t units)
{
    batch.output.reset();
    batch.lines.reset();
    try {
        batch.input.assign(static_cast<std::size_t>(units < 0 ? 0 : units), u'\0');
        return batch.input.data();
    } catch (const std::exception&) {
        batch.input = quillmark::Text();
        return nullptr;
    }
}

/// Runs the batch over the input room's text, lines broken at CRLF, LF and CR.
/// 0 when it ran to its end; 1 when it stopped on an error, whose text
/// quillmark_error gives, and the output then holds the lines written before it.
std::int32_t quillmark_translate()
{
    batch.error.clear();
    try {
        batch.output.reset();
        batch.lines = std::make_unique<quillmark::web::TextLines>(batch.input);
        batch.output = std::make_unique<quillmark::web::ChangedLines>(*batch.lines);
        quillmark::TranslateLines(*batch.lines, *batch.output);
        return 0;
    } catch (const std::exception& e) {
        for (const char c : std::string_view(e.what())) batch.error.push_back(static_cast<unsigned char>(c));
        return 1;
    }
}

/// The number of output lines the batch wrote.
std::int32_t quillmark_output_lines()
{
    return batch.output ? batch.output->Count() : 0;
}

/// The indexes of the output lines that differ from the input's line at their place, in order.
const std::int32_t* quillmark_changed()
{
    return batch.output ? batch.output->Changed().data() : nullptr;
}
std::int32_t quillmark_changed_count()
{
    return batch.output ? static_cast<std::int32_t>(batch.output->Changed().size()) : 0;
}

/// Those lines' text, each followed by a LF.
const char16_t* quillmark_changed_text()
{
    return batch.output ? batch.output->ChangedText().data() : nullptr;
}
std::int32_t quillmark_changed_units()
{
    return batch.output ? static_cast<std::int32_t>(batch.output->ChangedText().size()) : 0;
}

/// The text of the error that stopped the last batch; empty when none did.
const char16_t* quillmark_error()
{
    return batch.error.data();
}
std::int32_t quillmark_error_units()
{
    return static_cast<std::int32_t>(batch.error.size());
}
}
