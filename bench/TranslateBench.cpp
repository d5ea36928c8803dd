// Throughput of the batch over the generated unit (beside the plain reference
// translator), of the codecs over it, and of FastPosEx beside std::u16string::find.

#include <string>

#include <benchmark/benchmark.h>

#include "bench/SampleUnit.h"
#include "cli/InputLines.h"
#include "cli/OutputLines.h"
#include "core/TarnStrings/TarnStrings.h"
#include "core/codec/Codec.h"
#include "core/text/StringList.h"
#include "core/translate/Translate.h"
#include "tests/reference/ReferenceTranslate.h"

namespace quillmark::bench {
namespace {

const std::string& Unit()
{
    static const std::string unit = GenerateUnit(MaxBatchLines);
    return unit;
}

const Text& UnitText()
{
    static const Text text = Decode(Unit(), Encoding::Utf8).text;
    return text;
}

// The batch over the free-standing list, as a caller of the core holds lines.
void BM_TranslateLines(benchmark::State& state)
{
    const StringList input(SplitLines(UnitText()));
    for (auto _ : state) {
        StringList output;
        TranslateLines(input, output);
        benchmark::DoNotOptimize(output.Lines().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Unit().size()));
}
BENCHMARK(BM_TranslateLines)->Unit(benchmark::kMillisecond);

// The plain transcription over the same unit, so the fast paths' gain shows
// beside it; first it must give the same lines as the library's translator.
void BM_ReferenceTranslateLines(benchmark::State& state)
{
    const StringList input(SplitLines(UnitText()));
    StringList fast;
    StringList plain;
    TranslateLines(input, fast);
    reference::TranslateLines(input, plain);
    if (fast.Lines() != plain.Lines()) {
        state.SkipWithError("the reference translates the unit differently");
        return;
    }
    for (auto _ : state) {
        StringList output;
        reference::TranslateLines(input, output);
        benchmark::DoNotOptimize(output.Lines().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Unit().size()));
}
BENCHMARK(BM_ReferenceTranslateLines)->Unit(benchmark::kMillisecond);

// The command line's own path: validate, then the batch from the bytes to
// UTF-8 blocks, over its lists that decode and encode a line at a time.
void BM_CommandLine(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindInvalid(Unit(), Encoding::Utf8));
        const cli::InputLines input(Unit(), Encoding::Utf8);
        std::size_t written = 0;
        cli::OutputLines output([&written](std::string_view block) { written += block.size(); }, "\n", &input);
        TranslateLines(input, output);
        output.Flush();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Unit().size()));
}
BENCHMARK(BM_CommandLine)->Unit(benchmark::kMillisecond);

void BM_FindInvalidUtf8(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(FindInvalid(Unit(), Encoding::Utf8));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Unit().size()));
}
BENCHMARK(BM_FindInvalidUtf8);

void BM_DecodeUtf8(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(Decode(Unit(), Encoding::Utf8).text.data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Unit().size()));
}
BENCHMARK(BM_DecodeUtf8);

void BM_EncodeUtf8(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(EncodeUtf8(UnitText()).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Unit().size()));
}
BENCHMARK(BM_EncodeUtf8);

// A text of range(0) code units with the pattern, range(1) units long, only at its end.
struct Search {
    Text text;
    Text pattern;
};

Search MakeSearch(const benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const auto length = static_cast<std::size_t>(state.range(1));
    Search s{Text(size, u'a'), Text(length, u'b')};
    for (std::size_t i = 0; i < size; i += 7) s.text[i] = u'c';
    s.text.replace(size - length, length, s.pattern);
    return s;
}

void BM_FastPosEx(benchmark::State& state)
{
    const Search s = MakeSearch(state);
    for (auto _ : state) benchmark::DoNotOptimize(FastPosEx(s.pattern, s.text, 1));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.text.size() * sizeof(char16_t)));
}

void BM_StdFind(benchmark::State& state)
{
    const Search s = MakeSearch(state);
    for (auto _ : state) benchmark::DoNotOptimize(s.text.find(s.pattern));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.text.size() * sizeof(char16_t)));
}

// Text sizes from a line to a whole unit; patterns of one unit (the plain
// scan) and of several (Horspool).
void SearchArgs(benchmark::internal::Benchmark* b)
{
    for (const std::int64_t length : {1, 2, 8, 32})
        for (const std::int64_t size : {64, 1024, 65536, 1 << 20}) b->Args({size, length});
    b->ArgNames({"size", "pattern"});
}
BENCHMARK(BM_FastPosEx)->Apply(SearchArgs);
BENCHMARK(BM_StdFind)->Apply(SearchArgs);

} // namespace
} // namespace quillmark::bench

BENCHMARK_MAIN();
