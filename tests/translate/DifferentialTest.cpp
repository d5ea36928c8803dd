/*
 * Runs the same random input through two implementations of the translator and requires identical
 * results, errors included. One source glues marker pieces together at random, the other builds
 * nearly regular headers. Both feed a shared batch comparison, and the first also feeds a
 * comparison of single parameter groups. RunBatch turns a thrown error into a value, so a failure
 * on one side only shows up as an ordinary difference.
 */
#include "tests/support/TestSupport.h"

#include <random>

#include "core/text/Errors.h"
#include "tests/reference/ReferenceTranslate.h"

namespace quillmark::test {
namespace {

// The outcome of one batch: its output lines and the error that ended it, if any.
struct Outcome {
    std::vector<std::string> lines;
    // Empty when the batch ran to its end. The prefix keeps the two error classes apart even if
    // their messages were alike.
    std::string error;
    bool operator==(const Outcome&) const = default;
};

template <typename Batch> Outcome RunBatch(Batch batch, const StringList& in)
{
    Outcome o;
    // Declared outside the try block so that lines written before an error survive it and are
    // compared too. An exception of another type is not caught here and fails the test.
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
    // One hundred copies of a ten-unit piece such as "procedure " make 1000 units, enough to push
    // later markers beyond position 255.
    std::uniform_int_distribution<int> repeat(1, 100);
    Text line;
    // Half of the lines open like a real header; the rest start with whatever piece comes first,
    // or stay empty when length gives 0.
    if (rng() % 2) line = rng() % 2 ? u"procedure P(" : u"function F(";
    for (int n = length(rng); n > 0; --n) {
        const TextView piece = pieces[pick(rng)];
        const int times = rng() % 16 == 0 ? repeat(rng) : 1; // now and then a long run
        for (int t = 0; t < times; ++t) line += piece;
    }
    return line;
}

// 400 batches of 50 lines that line(rng) makes, through the tuned
// translator and the plain transcription alike.
void ExpectBatchesMatch(std::mt19937::result_type seed, Text (*line)(std::mt19937&))
{
    // The fixed seed makes a failing batch repeat. RandomLine draws through standard
    // distributions, whose results may differ between standard libraries, while RandomUsualHeader
    // uses the generator's own numbers, which the standard fixes.
    std::mt19937 rng(seed);
    for (int batch = 0; batch < 400; ++batch) {
        StringList in;
        for (int i = 0; i < 50; ++i) in.Add(line(rng));
        // Both sides read the same list, so the batch must leave its input unchanged for the
        // comparison to hold.
        const Outcome tuned = RunBatch([](const LineList& i, LineList& o) { TranslateLines(i, o); }, in);
        const Outcome plain = RunBatch([](const LineList& i, LineList& o) { reference::TranslateLines(i, o); }, in);
        // The index printed is that of the first differing line. If one output is a prefix of the
        // other, or only the errors differ, it equals the length of the shorter output. The
        // assertion leaves the function, so later batches are not run.
        ASSERT_EQ(tuned, plain)
            << "batch " << batch << ", first lines differ at "
            << std::mismatch(tuned.lines.begin(), tuned.lines.end(), plain.lines.begin(), plain.lines.end()).first -
                   tuned.lines.begin();
    }
}

TEST(Differential, TunedTranslatorMatchesPlainTranscription)
{
    ExpectBatchesMatch(20121031, RandomLine);
}

TEST(Differential, ParameterGroupsMatch)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const Text group = RandomLine(rng);
        // Every field starts out wrong on purpose. One that the parser forgets to reset keeps its
        // stale value and differs from the fresh plain result.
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
        // Both parsers must refuse a group or both must accept it.
        ASSERT_EQ(tunedError, plainError) << Show(group);
        // After a refusal the fields may be half written, so their contents are not compared.
        if (!plainError.empty()) continue;
        ASSERT_EQ(Show(tuned.Name), Show(plain.Name)) << Show(group);
        ASSERT_EQ(Show(tuned.TypeName), Show(plain.TypeName)) << Show(group);
        ASSERT_EQ(Show(tuned.Dims), Show(plain.Dims)) << Show(group);
        ASSERT_EQ(std::tie(tuned.IsVar, tuned.IsConst, tuned.IsPointer, tuned.IsArray, tuned.IsString),
                  std::tie(plain.IsVar, plain.IsConst, plain.IsPointer, plain.IsArray, plain.IsString))
            << Show(group);
    }
}

// A header of parameter groups in the forms real units use and in forms
// just beside them: markers in either case, at the front and further in,
// names that hold the markers' letters, and string lengths well and badly
// bracketed.
Text RandomUsualHeader(std::mt19937& rng)
{
    // The empty prefix is listed twice and so is drawn twice as often as each of the others.
    static const char16_t* const prefixes[] = {
        u"",           u"",           u"var ", u"VAR ",  u"Var  ", u"const ", u"CONST ",   u"constant ",
        u"var const ", u"const var ", u" var", u"varx ", u"Const", u"out ",   u"var var ",
    };
    // "BConst" and "xVar " hold a marker inside a name, the clef takes two units, and the last
    // entry gives an empty name.
    static const char16_t* const names[] = {
        u"a", u"AValue", u"ACount", u"BConst", u"xVar ", u"vars", u"Str", u"ARecord",
        u"I", u"Sender", u"x y",    u"[x]",    u"a]",    u"Ä",    u"𝄞",   u"",
    };
    static const char16_t* const separators[] = {u",", u", ", u" , ", u",,"};
    // The empty entry yields a group without a colon, and "::" leaves a second one in the type
    // part.
    static const char16_t* const colons[] = {u": ", u":", u" : ", u"", u"::"};
    static const char16_t* const types[] = {
        u"integer",
        u"Word",
        u"string",
        u"STRING",
        u"String[20]",
        u"string[ 5 ]",
        u"string[20]x",
        u"string[20] ",
        u"TStringList",
        u"ShortString[8]",
        u"array[0..9] of Byte",
        u"Array [1..2] of char",
        u"^Integer",
        u"PChar",
        u"TConstList",
        u"x]",
        u"[x]",
        u"string]",
        u"string[",
        u"string[1][2]",
        u"strin",
        u"longint",
        u"sTrInG[3]",
        u"string[2]]",
        u"string [4]",
        u"Const",
        u"",
        u"BOOLEAN",
        u"dword",
        u"array",
        u"array[0..9] of string",
        u"ARRAY[1..3] OF Word",
        u"array[0..9]of byte",
        u"array[0..9] of array",
        u"array[0..9] of x y",
        u"array[1] of string[4]",
        u"array[0..9] of ^Byte",
        u"array[0..9]",
        u"array[0..9] of  Byte",
        u"tarray[2] of char",
        u"array[0..9] of",
        u"array[0..9] of a of b",
    };
    // The list is taken by reference so that it stays an array; as a plain pointer it would have
    // no size for std::size.
    auto pick = [&rng](const auto& list) { return TextView(list[rng() % std::size(list)]); };
    Text line = rng() % 2 ? u"procedure P(" : u"function F(";
    // Counting down to 0 gives one to four groups, and the last gets no semicolon. The name loop
    // works the same way with one to three names.
    for (int group = static_cast<int>(rng() % 4); group >= 0; --group) {
        line += pick(prefixes);
        for (int name = static_cast<int>(rng() % 3); name >= 0; --name) {
            line += pick(names);
            if (name > 0) line += pick(separators);
        }
        line += pick(colons);
        line += pick(types);
        if (group > 0) line += rng() % 2 ? u";" : u"; ";
    }
    // The ending is drawn apart from the keyword, so a procedure may carry a result type and a
    // function may lack one.
    line += rng() % 2 ? u"); stdcall;" : u"): Boolean; // done";
    return line;
}

TEST(Differential, HeadersOfTheUsualFormsMatch)
{
    ExpectBatchesMatch(1995, RandomUsualHeader);
}

} // namespace
} // namespace quillmark::test
