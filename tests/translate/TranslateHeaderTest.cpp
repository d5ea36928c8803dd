/*
 * Pins the exact C text, and the exact errors, that come out for Pascal routine headers. The tests
 * go from the inside out: the type table, the parse of one parameter group, whole headers, then
 * the limits on counts and positions. Successful headers pass through one helper whose list
 * already holds a line, so each of them also checks that exactly one line is appended. Headers
 * that must fail are given an empty list, which has to stay empty.
 */
#include "tests/support/TestSupport.h"

#include "core/text/Errors.h"
#include "core/translate/Translate.h"

namespace quillmark::test {
namespace {

std::string Translate(TextView header)
{
    StringList out{u"earlier line"};
    TranslateHeader(header, out);
    EXPECT_EQ(out.Count(), 2);
    EXPECT_EQ(out.Get(0), u"earlier line");
    // The checks above do not stop the test, so the last line is returned even when the count is
    // wrong, and the caller still compares it.
    return Show(out.Get(out.Count() - 1));
}

TEST(MapType, MatchesWholeNameIgnoringCase)
{
    // A name is replaced only when all of it matches: "wor", "integers" and " integer" come back
    // as they went in, blanks included. A name without a match also keeps its case, as
    // "TStringList" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"byte", "char"},
        {"char", "char"},
        {"short", "signed char"},
        {"word", "unsigned int"},
        {"integer", "int"},
        {"DWord", "unsigned long int"},
        {"longint", "long int"},
        {"REAL", "float"},
        {"string", "char"},
        {"boolean", "char"},
        {"LongInt", "long int"},
        {"bOOLEAn", "char"},
        {"TStringList", "TStringList"},
        {"bytes", "bytes"},
        {"integers", "integers"},
        {"[yte", "[yte"},
        {"{ord", "{ord"},
        {"wor", "wor"},
        {"integex", "integex"},
        {"Xnteger", "Xnteger"},
        {"shorT", "signed char"},
        {" integer", " integer"},
        {"integer stdcall", "integer stdcall"},
        {"", ""},
    };
    for (const auto& [pascal, c] : cases) EXPECT_EQ(Show(MapType(T(pascal))), c) << pascal;
}

TEST(ParseParameterGroup, ReadsMarkersAndDims)
{
    // One object serves all the calls below, so a value left over from an earlier group would
    // show.
    TPar par;
    // The marker is found with a blank before "[" and with none after "]". The names stay together
    // as one text, in lower case; splitting them is not part of this step.
    ParseParameterGroup(u"Var A, B: Array [0..9]OF Integer", par);
    EXPECT_EQ(par.Name, u"a, b");
    EXPECT_EQ(par.TypeName, u"integer");
    EXPECT_EQ(par.Dims, u"[0..9]");
    EXPECT_TRUE(par.IsArray);
    EXPECT_FALSE(par.IsVar); // an array cancels var

    // The same bracket text that gave an array its dimensions here gives the string its length,
    // and IsArray has to fall back to false.
    ParseParameterGroup(u"const s: string[20]", par); // every field is overwritten
    EXPECT_EQ(par.Name, u"s");
    EXPECT_EQ(par.TypeName, u"string");
    EXPECT_EQ(par.Dims, u"[20]");
    EXPECT_TRUE(par.IsString);
    EXPECT_TRUE(par.IsConst);
    EXPECT_FALSE(par.IsArray);

    ParseParameterGroup(u"var p: ^^integer", par);
    EXPECT_EQ(par.TypeName, u"^integer"); // only the first caret goes
    EXPECT_TRUE(par.IsVar);
    EXPECT_TRUE(par.IsPointer);

    ParseParameterGroup(u"a: x]array[1", par); // a "]" left of the bracket cuts nothing
    // Taking "array" out of "x]array[1" leaves "x][1", with "]" at 2 and "[" at 3. The closing
    // bracket comes first, so there is no span to move into Dims.
    EXPECT_EQ(par.TypeName, u"x][1");
    EXPECT_EQ(par.Dims, u"");
}

TEST(TranslateHeader, Examples)
{
    // The table fixes the output to the last blank. A procedure becomes void, and missing or empty
    // parentheses become "(void)", while a blank between them is kept. Each name in a group gets
    // its own copy of the type: "var a, b, c: byte" gives three pointers. Var, "^", arrays and
    // types containing "string" add one star, and var with "^" still adds only one. Parameter
    // names and types without a mapping are put in lower case, but the routine name and an
    // unmapped result type keep theirs.
    const std::pair<const char*, const char*> cases[] = {
        {"procedure Foo;", "void Foo(void);"},
        {"procedure Foo();", "void Foo(void);"},
        {"procedure Foo( );", "void Foo( );"},
        {"function Foo: integer;", "int Foo(void);"},
        {"function Foo(x: real): real;", "float Foo(float x);"},
        {"procedure P(a: byte; b: char; c: short; d: word; e: integer);",
         "void P(char a, char b, signed char c, unsigned int d, int e);"},
        {"procedure P(f: dword; g: longint; h: real; i: string; j: boolean);",
         "void P(unsigned long int f, long int g, float h, char *i, char j);"},
        {"function F: DWord;", "unsigned long int F(void);"},
        {"function GetList: TStringList;", "TStringList GetList(void);"},
        {"procedure Foo(Sender: TObject);", "void Foo(tobject sender);"},
        {"procedure Foo(var a: integer);", "void Foo(int *a);"},
        {"procedure Foo(const a: integer);", "void Foo(const int a);"},
        {"procedure Foo(var p: ^integer);", "void Foo(int *p);"},
        {"procedure Foo(a: array[0..9] of integer);", "void Foo(int *a);"},
        {"procedure Foo(a: array [0..9]of integer);", "void Foo(int *a);"},
        {"procedure Foo(a: array of integer);", "void Foo(array of integer a);"},
        {"procedure Foo(const Args: array of const);", "void Foo(const array of args);"},
        {"procedure Foo(s: string[20]);", "void Foo(char *s);"},
        {"procedure Foo(s: ShortString);", "void Foo(shortstring *s);"},
        {"procedure Foo(L: TStringList);", "void Foo(tstringlist *l);"},
        {"procedure Foo(a: array[0..1] of string[10]);", "void Foo( *a);"},
        {"procedure Foo(a: array[0..1] of set of byte);", "void Foo(setbyte *a);"},
        {"procedure Foo(var a, b, c: byte);", "void Foo(char *a, char *b, char *c);"},
        {"procedure Foo(a: integer; var b: real; const c: string);", "void Foo(int a, float *b, const char *c);"},
        {"procedure Foo(a: integer;);", "void Foo(int a,  );"},
        {"procedure Foo(var a; b: integer);", "void Foo( , int b);"},
        {"procedure Foo(Constant: Integer);", "void Foo(const int ant);"},
        {"procedure Foo(a: TConstList);", "void Foo(const tlist a);"},
        {"procedure Foo(out a: integer);", "void Foo(int out a);"},
        {"procedure Foo(a: integer = (1+2); b: byte);", "void Foo b: byte)(integer = (1+2 a);"},
        {"procedure Foo(a: integer;", "void Foo(a: integer(void);"},
        {"procedure Foo; stdcall;", "void Foo stdcall(void);"},
        {"procedure Foo(a: integer); overload;", "void Foo overload(int a);"},
        {"function Foo(a: integer): integer; stdcall;", "integer stdcall Foo(int a);"},
        {"function Foo: integer ;", "integer  Foo(void);"},
        {"function Foo;", " (void);"},
        {"function Foo(a: byte);", " (char a);"},
        {"Function Foo(X: Real): Real;", "float Foo(float x);"},
        {"procedure TForm1.Button1Click(Sender: TObject);", "void TForm1.Button1Click(tobject sender);"},
        {"procedure Foo(a, b);", "void Foo( );"},
        {"procedure Foo(a,,b: byte);", "void Foo(char a, char , char b);"},
        {"  procedure   Foo  ;  ", "void Foo  (void);"},
    };
    // Each mismatch is reported with its Pascal source and the loop goes on, so one run shows all
    // the rows that changed.
    for (const auto& [pascal, c] : cases) EXPECT_EQ(Translate(T(pascal)), c) << pascal;
}

// Builds "procedure P(" + groups + ");" from repeated pieces.
Text Header(const std::string& name, const std::string& params)
{
    return T("procedure " + name + "(" + params + ");");
}

std::string Repeat(const std::string& piece, int n, const std::string& sep)
{
    // The number makes the names distinct, and the separator stands only between pieces:
    // Repeat("a", 3, ", ") gives "a0, a1, a2". Callers therefore add the type of the last group
    // themselves.
    std::string r;
    for (int i = 0; i < n; ++i) r += (i ? sep : "") + piece + std::to_string(i);
    return r;
}

TEST(TranslateHeader, ParameterCountLimits)
{
    // 255 parameters translate, whichever way they are grouped.
    EXPECT_NO_THROW(Translate(Header("P", Repeat("a", 255, ": byte; ") + ": byte")));
    // Here one group holds all 255 names, where the line above has 255 groups of one name each.
    EXPECT_NO_THROW(Translate(Header("P", Repeat("a", 255, ", ") + ": byte")));

    struct Case {
        const char* what;
        std::string params;
        bool overflow; // else range
    };
    // The error depends on the count: 256 groups or names end in an overflow, 257 in a range
    // error. The case of 200 and 56 names stays below the limit in each group but reaches 256 in
    // total, which shows that parameters are counted across the whole header.
    const Case cases[] = {
        {"256 one-name groups", Repeat("a", 256, ": byte; ") + ": byte", true},
        {"one group of 256 names", Repeat("a", 256, ", ") + ": byte", true},
        {"groups of 200 and 56 names", Repeat("a", 200, ", ") + ": byte; " + Repeat("b", 56, ", ") + ": word", true},
        {"257 groups", Repeat("a", 257, ": byte; ") + ": byte", false},
        {"257 names in one group", Repeat("a", 257, ",") + ": byte", false},
    };
    for (const Case& c : cases) {
        // The two assertions below are shared by all cases, so the trace is what tells which one
        // failed.
        SCOPED_TRACE(c.what);
        // A new list for each case keeps the count below from depending on the cases before it.
        StringList out;
        // The macro expands to a single do-while statement, which is why it can stand before else
        // without braces.
        if (c.overflow)
            EXPECT_THROW_MSG(TranslateHeader(Header("P", c.params), out), IntOverflowError, "Integer overflow");
        else
            EXPECT_THROW_MSG(TranslateHeader(Header("P", c.params), out), RangeError, "Range check error");
        // The error must come before anything is appended, so a refused header leaves no partial
        // line.
        EXPECT_EQ(out.Count(), 0);
    }
}

TEST(TranslateHeader, PositionLimits)
{
    // "(" at 255 of the text after the keyword translates; at 256 it does not.
    EXPECT_EQ(Translate(Header(std::string(254, 'n'), "a: byte")), "void " + std::string(254, 'n') + "(char a);");
    // Shared by all the refused headers of this test; the count at the end covers them together.
    StringList out;
    // Positions count from 1, so 255 letters put the "(" at 256, one place too far.
    EXPECT_THROW_MSG(TranslateHeader(Header(std::string(255, 'n'), "a: byte"), out), RangeError, "Range check error");

    // "^" at 251 of the type part translates, at 256 it does not.
    EXPECT_NO_THROW(Translate(Header("P", "a: " + std::string(250, 't') + "^x")));
    // The blank after the colon does not count: 255 letters put the caret at 256. It is the
    // marker's position that matters, not the length of the type, as the 300-letter result type in
    // a later test shows.
    EXPECT_THROW_MSG(TranslateHeader(Header("P", "a: " + std::string(255, 't') + "^x"), out), RangeError,
                     "Range check error");
    // An array type longer than 255 after "array" goes fails the bracket scan.
    EXPECT_THROW_MSG(TranslateHeader(Header("P", "a: array[0..9] of " + std::string(250, 't')), out), RangeError,
                     "Range check error");
    // A late "var " or "const" in the name part, or "[" in a string type.
    EXPECT_THROW_MSG(TranslateHeader(Header("P", std::string(260, 'n') + "var x: byte"), out), RangeError,
                     "Range check error");
    // The six letters of "string" and 250 more put the "[" at 257.
    EXPECT_THROW_MSG(TranslateHeader(Header("P", "a: string" + std::string(250, 't') + "[1]"), out), RangeError,
                     "Range check error");
    // ":" of a function at 256 of what remains after the parameters.
    EXPECT_THROW_MSG(TranslateHeader(T("function " + std::string(255, 'f') + ": byte;"), out), RangeError,
                     "Range check error");
    // None of the refused headers above may have added a line.
    EXPECT_EQ(out.Count(), 0);
}

TEST(TranslateHeader, ResultTextIsNeverCut)
{
    // Longer than 255 on purpose. The colon stands right after the one-letter name, so no marker
    // lies beyond the limit and the long type must come through whole.
    const std::string letters(300, 'r');
    EXPECT_EQ(Translate(T("function F: " + letters + ";")), letters + " F(void);");
}

TEST(TranslateHeader, KeepsNonAsciiUnitsUnchanged)
{
    StringList out;
    // The literal is passed directly because T widens only ASCII. The parameter name goes through
    // lower-casing, yet U+00C4 must stay a capital, and both halves of the surrogate pair in the
    // routine name must survive in order.
    TranslateHeader(u"procedure \u00c9t\U0001D11E(\u00c4: integer);", out);
    EXPECT_EQ(out.Get(0), u"void \u00c9t\U0001D11E(int \u00c4);");
}

} // namespace
} // namespace quillmark::test
