#include "tests/support/TestSupport.h"

#include "core/text/Errors.h"
#include "core/translate/Translate.h"

namespace quillmark::test {
namespace {

std::string TranslateOne(const Text& line)
{
    StringList in{line};
    StringList out;
    TranslateLines(in, out);
    EXPECT_EQ(out.Count(), 1) << Show(line);
    return out.Count() == 1 ? Show(out.Get(0)) : std::string();
}

TEST(TranslateLines, LineByLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"procedure Foo(a: integer); // sets a", "void Foo(int a); // sets a"},
        {"procedure Foo;", "void Foo(void); "},
        {"  function Bar(x: real): real; {note} // result in x", "float Bar(float x); // result in x"},
        {"  procedure Foo(a: integer);  // note  ", "void Foo(int a); // note"},
        {"{x} procedure Foo;", "{x} procedure Foo;"},
        {"{x}procedure Foo;", "void Foo(void); "},
        {"{a}{b}function F: word;", "unsigned int F(void); "},
        {"PROCEDURE Foo;", "void Foo(void); "},
        {"var i: integer; // counter", "var i: integer; // counter"},
        {"// only a comment", "// only a comment"},
        {"(* old *) procedure Foo;", "(* old *) procedure Foo;"},
        {"", ""},
        {" \x01 \t \x1f ", " \x01 \t \x1f "},
        {"functional programming", " (void); "},
        {"procedures and functions", "void s and functions(void); "},
        {"procedure Foo; // a // b", "void Foo(void); // a // b"},
        {"procedure Foo; //", "void Foo(void); //"},
        {"procedure A; { // b }", "void A {(void); // b }"},
        {"  x := 1; {a} // y  ", "  x := 1; {a} // y  "},
    };
    for (const auto& [pascal, c] : cases) EXPECT_EQ(TranslateOne(T(pascal)), Show(T(c))) << pascal;
}

TEST(TranslateLines, Block)
{
    StringList in = ListOf({"unit main;", "", "interface", "procedure Foo(a, b: integer); // two",
                            "function Bar: boolean;", "  x := 1; // y", "implementation"});
    StringList out{u"whatever the output held"};
    TranslateLines(in, out);
    EXPECT_EQ(Show(out), (std::vector<std::string>{"unit main;", "", "interface", "void Foo(int a, int b); // two",
                                                   "char Bar(void); ", "  x := 1; // y", "implementation"}));
}

TEST(TranslateLines, LongCommentIsCarriedWhole)
{
    // The comment goes whole to the prototype instead of leaking into its name.
    const std::string cs(300, 'c');
    EXPECT_EQ(TranslateOne(T("procedure X; //" + cs)), "void X(void); //" + cs);
    // A "//" at 255 is the last one allowed.
    const std::string pad(254 - 13, 'p');
    EXPECT_EQ(TranslateOne(T("procedure X" + pad + "; //" + cs)), "void X" + pad + "(void); //" + cs);
}

TEST(TranslateLines, LateCommentStopsWithOutputOfEarlierLines)
{
    for (const char* tail : {" // late comment", " procedure" /* routine or not, the same */}) {
        StringList in = ListOf({"procedure A;", "b", std::string(300, 'x') + " // late comment" + tail, "c"});
        StringList out;
        EXPECT_THROW_MSG(TranslateLines(in, out), RangeError, "Range check error");
        EXPECT_EQ(Show(out), (std::vector<std::string>{"void A(void); ", "b"}));
    }
}

TEST(TranslateLines, HeaderErrorAddsNothingForItsLine)
{
    std::string params;
    for (int i = 0; i < 256; ++i) params += (i ? ", a" : "a") + std::to_string(i);
    StringList in = ListOf({"x", "procedure P(" + params + ": byte);", "y"});
    StringList out;
    EXPECT_THROW_MSG(TranslateLines(in, out), IntOverflowError, "Integer overflow");
    EXPECT_EQ(Show(out), std::vector<std::string>{"x"});
}

TEST(TranslateLines, LineCountLimit)
{
    StringList in;
    in.Lines().assign(MaxBatchLines, u"procedure Foo;");
    StringList out{u"stale"};
    TranslateLines(in, out);
    ASSERT_EQ(out.Count(), MaxBatchLines);
    EXPECT_EQ(out.Get(MaxBatchLines - 1), u"void Foo(void); ");

    in.Add(u"one too many");
    EXPECT_THROW_MSG(TranslateLines(in, out), RangeError, "Range check error");
    EXPECT_EQ(out.Count(), 0);
}

TEST(TranslateLines, EmptyInputEmptiesOutput)
{
    StringList in;
    StringList out{u"stale"};
    TranslateLines(in, out);
    EXPECT_EQ(out.Count(), 0);
}

TEST(TranslateLines, OtherLinesAreCopiedUnitForUnit)
{
    const Text odd = Text(u"\u00a0var\0x\t\x01", 8) + u"\U0001D11E\xd800 {";
    StringList in{odd};
    StringList out;
    TranslateLines(in, out);
    EXPECT_EQ(out.Get(0), odd);
}

} // namespace
} // namespace quillmark::test
