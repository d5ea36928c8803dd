#include "TestSupport.h"

#include <random>

#include "ReferenceTranslate.h"
#include "platform/Errors.h"

namespace quillmark::test {
namespace {

// The outcome of one batch: its output lines and the error that ended it, if any.
struct Outcome {
    std::vector<std::string> lines;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

template <typename Batch> Outcome RunBatch(Batch batch, const StringList& in)
{
    Outcome o;
    StringList out;
    try {
        batch(in, out);
    } catch (const RangeError& e) {
        o.error = std::string("range: ") + e.what();
    } catch (const IntOverflowError& e) {
        o.error = std::string("overflow: ") + e.what();
    }
    o.lines = Show(out);
    return o;
}

// Lines built from the pieces the translator looks for, in random order and
// number, so that markers meet, overlap and pass their limits.
Text RandomLine(std::mt19937& rng)
{
    static const char16_t* const pieces[] = {
        u"procedure ", u"function ",  u"PROCEDURE", u"Foo",     u"(",     u")",      u";",     u":",
        u",",          u" ",          u"  ",        u"\t",      u"var ",  u"const",  u"array", u"array[",
        u"array [",    u"[",          u"]",         u"]of",     u" of ",  u"string", u"^",     u"{",
        u"}",          u"//",         u"integer",   u"Byte",    u"DWord", u"x",      u"0..9",  u"stdcall",
        u"\u00a0",     u"\U0001D11E", u"LongInt",   u"BOOLEAN", u"rEaL",  u"wORD",   u"short", u"[yte",
        u"Integers",   u"char",       u"intege",    u"SHOR",    u"t",
    };
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> repeat(1, 100);
    Text line;
    if (rng() % 2) line = rng() % 2 ? u"procedure P(" : u"function F(";
    for (int n = length(rng); n > 0; --n) {
        const TextView piece = pieces[pick(rng)];
        const int times = rng() % 16 == 0 ? repeat(rng) : 1; // now and then a long run
        for (int t = 0; t < times; ++t) line += piece;
    }
    return line;
}

TEST(Differential, TunedTranslatorMatchesPlainTranscription)
{
    std::mt19937 rng(20121031);
    for (int batch = 0; batch < 400; ++batch) {
        StringList in;
        for (int i = 0; i < 50; ++i) in.Add(RandomLine(rng));
        const Outcome tuned = RunBatch([](const LineList& i, LineList& o) { TranslateLines(i, o); }, in);
        const Outcome plain = RunBatch([](const LineList& i, LineList& o) { reference::TranslateLines(i, o); }, in);
        ASSERT_EQ(tuned, plain)
            << "batch " << batch << ", first lines differ at "
            << std::mismatch(tuned.lines.begin(), tuned.lines.end(), plain.lines.begin(), plain.lines.end()).first -
                   tuned.lines.begin();
    }
}

TEST(Differential, ParameterGroupsMatch)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const Text group = RandomLine(rng);
        TPar tuned{u"stale name", u"stale type", true, true, true, true, true, u"[stale]"};
        TPar plain;
        std::string tunedError, plainError;
        try {
            ParseParameterGroup(group, tuned);
        } catch (const RangeError&) {
            tunedError = "range";
        }
        try {
            reference::ParseParameterGroup(group, plain);
        } catch (const RangeError&) {
            plainError = "range";
        }
        ASSERT_EQ(tunedError, plainError) << Show(group);
        if (!plainError.empty()) continue;
        ASSERT_EQ(Show(tuned.Name), Show(plain.Name)) << Show(group);
        ASSERT_EQ(Show(tuned.TypeName), Show(plain.TypeName)) << Show(group);
        ASSERT_EQ(Show(tuned.Dims), Show(plain.Dims)) << Show(group);
        ASSERT_EQ(std::tie(tuned.IsVar, tuned.IsConst, tuned.IsPointer, tuned.IsArray, tuned.IsString),
                  std::tie(plain.IsVar, plain.IsConst, plain.IsPointer, plain.IsArray, plain.IsString))
            << Show(group);
    }
}

} // namespace
} // namespace quillmark::test
