// Checks the batch over many lines against the batch over each line alone:
// one output line per input line, or one of the two errors with exactly the
// lines before the failing one; other lines copied unchanged; the same input
// always giving the same output. The whole batch, and each line alone, must
// also be what the plain transcription (tests/reference) gives.
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "Reference.h"
#include "core/text/Errors.h"
#include "core/text/StringList.h"
#include "core/translate/Translate.h"
#include "tests/reference/ReferenceTranslate.h"

namespace quillmark::fuzz {
namespace {

enum class Outcome { Done, RangeFailed, OverflowFailed };

struct Run {
    Outcome outcome = Outcome::Done;
    std::vector<Text> lines;

    bool operator==(const Run&) const = default;
};

// The batch over input, by the library's translator or by the reference.
template <typename Batch> Run Translate(const std::vector<Text>& input, Batch batch)
{
    const StringList in{std::vector<Text>(input)};
    StringList out{u"left from an earlier run"};
    Run run;
    try {
        batch(in, out);
    } catch (const RangeError&) {
        run.outcome = Outcome::RangeFailed;
    } catch (const IntOverflowError&) {
        run.outcome = Outcome::OverflowFailed;
    }
    run.lines = out.Lines();
    return run;
}

Run Translate(const std::vector<Text>& input)
{
    return Translate(input, [](const StringList& in, StringList& out) { TranslateLines(in, out); });
}

Run Expected(const std::vector<Text>& input)
{
    return Translate(input, [](const StringList& in, StringList& out) { reference::TranslateLines(in, out); });
}

// How the batch reads one line, worked out with plain searches.
struct LineKind {
    bool lateComment = false; // its first "//" lies beyond position 255
    bool routine = false;
    bool procedure = false;
    Text comment;
};

bool StartsWithLower(TextView s, TextView word)
{
    if (s.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char16_t c = s[i] >= u'A' && s[i] <= u'Z' ? static_cast<char16_t>(s[i] + 32) : s[i];
        if (c != word[i]) return false;
    }
    return true;
}

LineKind Classify(TextView line)
{
    LineKind kind;
    TextView work = Trimmed(line);
    const std::size_t c = work.find(u"//");
    if (c != TextView::npos) {
        if (c + 1 > 255) {
            kind.lateComment = true;
            return kind;
        }
        kind.comment = Text(work.substr(c));
        work = Trimmed(work.substr(0, c));
    }
    const Text stripped = PlainRemoveBetween(work, u"{", u"}", true);
    kind.procedure = StartsWithLower(stripped, u"procedure");
    kind.routine = kind.procedure || StartsWithLower(stripped, u"function");
    return kind;
}

bool EndsWith(TextView s, TextView tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

} // namespace
} // namespace quillmark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillmark;
    using namespace quillmark::fuzz;
    FuzzInput in(data, size);
    const Text text = in.Rest();
    std::vector<Text> input;
    if (!text.empty()) {
        std::size_t start = 0;
        for (std::size_t p; (p = text.find(u'\n', start)) != Text::npos; start = p + 1)
            input.push_back(text.substr(start, p - start));
        input.push_back(text.substr(start));
    }

    const Run run = Translate(input);
    FUZZ_CHECK(Translate(input) == run);
    FUZZ_CHECK(Expected(input) == run);
    if (run.outcome == Outcome::Done)
        FUZZ_CHECK(run.lines.size() == input.size());
    else
        FUZZ_CHECK(run.lines.size() < input.size());

    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const LineKind kind = Classify(input[i]);
        FUZZ_CHECK(!kind.lateComment);
        const Run alone = Translate({input[i]});
        FUZZ_CHECK(alone.outcome == Outcome::Done && alone.lines.size() == 1);
        FUZZ_CHECK(alone.lines[0] == run.lines[i]);
        FUZZ_CHECK(Expected({input[i]}) == alone);
        if (!kind.routine) {
            FUZZ_CHECK(run.lines[i] == input[i]);
        } else {
            FUZZ_CHECK(EndsWith(run.lines[i], u" " + kind.comment));
            if (kind.procedure) FUZZ_CHECK(run.lines[i].starts_with(u"void "));
        }
    }
    if (run.outcome != Outcome::Done) {
        const Text& failing = input[run.lines.size()];
        const LineKind kind = Classify(failing);
        FUZZ_CHECK(kind.routine || kind.lateComment);
        if (kind.lateComment) FUZZ_CHECK(run.outcome == Outcome::RangeFailed);
        const Run alone = Translate({failing});
        FUZZ_CHECK(alone.outcome == run.outcome && alone.lines.empty());
        FUZZ_CHECK(Expected({failing}) == alone);
    }
    return 0;
}
