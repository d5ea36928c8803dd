// The directive step: which text each target's compiler would read, one row
// per rule, shown as the words that remain with blanks squeezed; then include
// files through an in-memory finder, where the expanded text maps back to,
// the switches it records, and input that must end in a warning or one error
// rather than a crash, a hang or a deep recursion.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/cheader/read/PascalTokens.h"
#include "core/cheader/read/Preprocessor.h"
#include "core/codec/Codec.h"

namespace quillmark::cheader {
namespace {

std::string Utf8(TextView text)
{
    std::string out;
    AppendUtf8(text, out);
    return out;
}

Text Utf16(std::string_view utf8)
{
    return Decode(utf8, Encoding::Utf8).text;
}

/// The words of a text, each run of blanks one space.
std::string Squeezed(TextView text)
{
    std::string out;
    bool blank = false;
    for (char c : Utf8(text)) {
        if (static_cast<unsigned char>(c) <= ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

struct Result {
    Text unit; // the expanded text may be a view of it
    Expanded expanded;
    std::vector<Text> requested; // names and froms of the include requests
    std::vector<Diagnostic> warnings;
    std::string Warnings() const
    {
        std::string out;
        for (const Diagnostic& d : warnings)
            out += (d.file.empty() ? "" : Utf8(d.file) + ":") + std::to_string(d.line) + ":" +
                   std::to_string(d.column) + ": " + Utf8(d.reason) + "\n";
        return out;
    }
};

using Files = std::map<std::string, std::string>;

/// Preprocesses text for a target; files are found by their name as written.
Result Preprocessed(Text text, Target target = Target::Windows, const Files* files = nullptr,
                    const std::vector<std::pair<Text, bool>>* symbols = nullptr)
{
    Result r;
    r.unit = std::move(text);
    SourceFinder find = [&](const SourceRequest& q) -> std::optional<FoundSource> {
        EXPECT_EQ(q.kind, SourceRequest::Include);
        r.requested.push_back(Text(q.name) + u" from " + Text(q.from));
        if (!files) return std::nullopt;
        auto it = files->find(Utf8(q.name));
        if (it == files->end()) return std::nullopt;
        return FoundSource{Utf16(it->first), Utf16(it->second)};
    };
    PreprocessOptions options;
    options.target = &FactsOf(target);
    options.symbols = symbols;
    options.find = &find;
    options.warn = [&](const Diagnostic& d) { r.warnings.push_back(d); };
    r.expanded = Preprocess(r.unit, options);
    return r;
}

struct Row {
    const char* rule;
    Target target;
    const char* pascal;
    const char* kept;     // the words left, blanks squeezed
    const char* warnings; // "LINE:COLUMN: REASON\n" each
};

constexpr Target W = Target::Windows;
constexpr Target W64 = Target::Windows64;
constexpr Target U = Target::Unix;

const Row kRows[] = {
    {"ifdef of a target symbol", W, "{$IFDEF MSWINDOWS}a{$ELSE}b{$ENDIF}", "a", ""},
    {"ifdef on unix", U, "{$IFDEF MSWINDOWS}a{$ELSE}b{$ENDIF}", "b", ""},
    {"ifndef", W, "{$IFNDEF UNICODE}ansi{$ELSE}wide{$ENDIF}", "wide", ""},
    {"symbols ignore case", W, "{$define Mine}{$ifdef MINE}yes{$endif}{$IfDef mine}again{$EndIf}", "yes again", ""},
    {"nested, inner left out with its outer", W,
     "{$IFDEF NOPE}{$IFDEF MSWINDOWS}a{$ELSE}b{$ENDIF}c{$ELSE}{$IFDEF WIN32}d{$ELSE}e{$ENDIF}{$ENDIF}f", "d f", ""},
    {"win64 has no WIN32", W64, "{$IFDEF WIN32}a{$ENDIF}{$IFDEF WIN64}b{$ENDIF}{$IFDEF CPU64BITS}c{$ENDIF}", "b c", ""},
    {"define and undef", W, "{$DEFINE X}{$IFDEF X}a{$ENDIF}{$UNDEF X}{$IFDEF X}b{$ENDIF}", "a", ""},
    {"define in left-out text does nothing", W, "{$IFDEF NOPE}{$DEFINE X}{$ENDIF}{$IFDEF X}a{$ELSE}b{$ENDIF}", "b", ""},
    {"a keyword chosen by a symbol", W, "{$IFDEF S}function{$ELSE}var{$ENDIF} f(a: Integer): Integer; cdecl;",
     "var f(a: Integer): Integer; cdecl;", ""},
    {"the other comment form", W, "(*$IFDEF UNICODE*)wide(*$ELSE*)ansi(*$ENDIF*)", "wide", ""},
    {"directives in comments and strings are text", W,
     "{ {$IFDEF NOPE} } (* {$IFDEF NOPE} *) // {$IFDEF NOPE}\n'{$IFDEF NOPE}' x",
     "{ {$IFDEF NOPE} } (* {$IFDEF NOPE} *) // {$IFDEF NOPE} '{$IFDEF NOPE}' x", ""},
    {"free pascal nests comments in its own modes", U,
     "{ a { b } {$IFDEF NOPE} } (* (* *) {$IFDEF NOPE} *) { (* } x {$mode delphi}{ a { b } {$IFDEF NOPE} }y{$ENDIF}z",
     "{ a { b } {$IFDEF NOPE} } (* (* *) {$IFDEF NOPE} *) { (* } x {$mode delphi}{ a { b } z", ""},
    {"delphi does not", W, "{ a { b } {$IFDEF NOPE} }y{$ENDIF}z", "{ a { b } z", ""},
    {"strings and comments in left-out text", W, "{$IFDEF NOPE}'{$ENDIF}' { {$ENDIF} }{$ENDIF}x", "x", ""},
    {"other directives stay", W, "{$R *.res}{$MINENUMSIZE 4}{$IFDEF NOPE}{$R-}{$ENDIF}x",
     "{$R *.res}{$MINENUMSIZE 4} x", ""},
    {"if defined", W, "{$IF defined(WIN32) and not defined(WIN64)}a{$ELSE}b{$IFEND}", "a", ""},
    {"if with or and xor", W64, "{$IF defined(WIN32) or defined(WIN64) xor False}a{$ENDIF}", "a", ""},
    {"compiler version", W, "{$IF CompilerVersion >= 20.0}new{$ELSE}old{$IFEND}", "new", ""},
    {"RTLVersion and a dotted name", W, "{$IF (RTLVersion > 35) and (System.CompilerVersion < 37)}a{$ENDIF}", "a", ""},
    {"fpc version", U, "{$IF FPC_FULLVERSION >= 30200}a{$ENDIF}{$IF (FPC_VERSION = 3) and (FPC_RELEASE = 2)}b{$ENDIF}",
     "a b", ""},
    {"sizeof on windows", W,
     "{$IF SizeOf(Pointer) = 4}p4{$ENDIF}{$IF SizeOf(Char) = 2}c2{$ENDIF}{$IF SizeOf(Extended) = 10}e10{$ENDIF}",
     "p4 c2 e10", ""},
    {"sizeof on windows64", W64, "{$IF SizeOf(NativeInt) = 8}n8{$ENDIF}{$IF SizeOf(Extended) = 8}e8{$ENDIF}", "n8 e8",
     ""},
    {"sizeof on unix", U, "{$IF SizeOf(Char) = 1}c1{$ENDIF}{$IF SizeOf(Pointer) = 8}p8{$ENDIF}", "c1 p8", ""},
    {"sizeof Integer is the mode's, as fpc 3.2.2 measures it", U,
     "{$IF SizeOf(Integer) = 2}d2{$ENDIF}{$mode objfpc}{$IF SizeOf(Integer) = 4}o4{$ENDIF}"
     "{$mode delphi}{$IF SizeOf(Integer) = 4}d4{$ENDIF}{$mode tp}{$IF SizeOf(Integer) = 2}t2{$ENDIF}"
     "{$mode macpas}{$IF SizeOf(Integer) = 2}m2{$ENDIF}{$mode iso}{$IF SizeOf(Integer) = 4}i4{$ENDIF}",
     "d2 {$mode objfpc} o4 {$mode delphi} d4 {$mode tp} t2 {$mode macpas} m2 {$mode iso} i4", ""},
    {"sizeof Char is the mode's, and any built-in the layout knows has its size", U,
     "{$IF SizeOf(Char) = 1}c1{$ENDIF}{$mode delphiunicode}{$IF SizeOf(Char) = 2}c2{$ENDIF}"
     "{$IF SizeOf(HResult) = 4}h4{$ENDIF}{$IF SizeOf(TGUID) = 16}g16{$ENDIF}{$IF SizeOf(PByte) = 8}p8{$ENDIF}",
     "c1 {$mode delphiunicode} c2 h4 g16 p8", ""},
    {"sizeof string is a ShortString's under {$H-}, Free Pascal's default", U,
     "{$IF SizeOf(string) = 256}s{$ENDIF}{$H+}{$IF SizeOf(string) = 8}l{$ENDIF}", "s {$H+} l", ""},
    {"free pascal on 32-bit windows", Target::WindowsFpc,
     "{$IFDEF WINDOWS}w{$ENDIF}{$IFDEF WIN32}32{$ENDIF}{$IFDEF FPC}f{$ENDIF}{$IFDEF UNICODE}u{$ENDIF}"
     "{$IF SizeOf(Char) = 1}c1{$ENDIF}{$IF SizeOf(Pointer) = 4}p4{$ENDIF}{$IF SizeOf(Extended) = 10}e10{$ENDIF}",
     "w 32 f c1 p4 e10", ""},
    {"free pascal on 64-bit windows: no WIN32, Extended a Double", Target::Windows64Fpc,
     "{$IFDEF WIN32}32{$ENDIF}{$IFDEF WIN64}64{$ENDIF}{$IFDEF FPC_HAS_TYPE_EXTENDED}x{$ENDIF}"
     "{$IF SizeOf(Extended) = 8}e8{$ENDIF}{$IF SizeOf(Pointer) = 8}p8{$ENDIF}{$IFDEF UNIX}u{$ENDIF}",
     "64 e8 p8", ""},
    {"arithmetic and precedence", W,
     "{$IF (1 + 2 * 3 = 7) and (7 div 2 = 3) and (7 mod 2 = 1) and ($10 = 16)}a{$ENDIF}", "a", ""},
    {"strings compare", W, "{$IF 'abc' + 'd' = 'abcd'}a{$ENDIF}{$IF 'a''b' <> 'ab'}b{$ENDIF}", "a b", ""},
    {"the unit's constants", W, "const Level = 3; Next = Level + 1;\n{$IF Next > 3}a{$ELSE}b{$ENDIF}",
     "const Level = 3; Next = Level + 1; a", ""},
    {"a constant in left-out text is not declared", W,
     "{$IFDEF NOPE}const Level = 3;{$ENDIF}\n{$IF declared(Level)}a{$ELSE}b{$ENDIF}", "b", ""},
    {"declared", W,
     "type TFoo = record a: Integer; end; TBar = class(TObject) procedure Baz; end;\n"
     "procedure Run(x: Integer);\n"
     "{$IF declared(TFoo) and declared(TBar) and declared(Run) and not declared(Baz) and not declared(a)}yes{$ENDIF}",
     "type TFoo = record a: Integer; end; TBar = class(TObject) procedure Baz; end; procedure Run(x: Integer); yes",
     ""},
    {"a procedural type's const parameter declares nothing, and the names after it are declared", U,
     "type TP = procedure(a: Integer; const b: Integer); cdecl; TQ = Integer;\n"
     "{$IF declared(TQ) and not declared(b)}yes{$ENDIF}",
     "type TP = procedure(a: Integer; const b: Integer); cdecl; TQ = Integer; yes", ""},
    {"and and or short-circuit: what the other operand holds decides nothing", U,
     "{$IF (Defined(DCC) and (CompilerVersion >= 18)) or (Defined(FPC) and (FPC_FULLVERSION >= 20600))}a{$ENDIF}"
     "{$IF Defined(FPC) or (Foo(1) > 'x')}b{$ENDIF}{$IF not Defined(FPC) and (1 div 0 = SizeOf(TFoo))}c{$ENDIF}"
     "{$IF Defined(DCC) and Unknown or True}d{$ENDIF}",
     "a b d", ""},
    {"and Delphi's names for Delphi", W,
     "{$IF Defined(MSWINDOWS) or (FPC_FULLVERSION > 1)}a{$ENDIF}"
     "{$IF Defined(FPC) and (FPC_FULLVERSION >= 20600)}b{$ELSE}c{$ENDIF}",
     "a c", ""},
    {"a skipped operand must still be well formed", U, "{$IF False and (1 +)}a{$ENDIF}{$IF True or Foo(}b{$ENDIF}", "",
     "1:1: cannot evaluate {$IF False and (1 +)}: unexpected ')'; taken as false\n"
     "1:31: cannot evaluate {$IF True or Foo(}: ')' expected after Foo(; taken as false\n"},
    {"elseif chain", W, "{$IF defined(A)}a{$ELSEIF defined(WIN64)}b{$ELSEIF defined(WIN32)}c{$ELSE}d{$IFEND}", "c", ""},
    {"elseif after a branch was taken", W, "{$IF True}a{$ELSEIF True}b{$ELSE}c{$ENDIF}", "a", ""},
    {"ifopt", W, "{$IFOPT H+}long{$ENDIF}{$H-}{$IFOPT H-}short{$ENDIF}{$R+,Q-}{$IFOPT R+}r{$ENDIF}{$IFOPT Q+}q{$ENDIF}",
     "long {$H-} short {$R+,Q-} r", ""},
    {"fpc modes define their symbols", U,
     "{$mode objfpc}{$IFDEF FPC_OBJFPC}o{$ENDIF}{$mode delphi}{$IFDEF FPC_OBJFPC}x{$ENDIF}{$IFDEF FPC_DELPHI}d{$ENDIF}"
     "{$IFOPT H+}h{$ENDIF}",
     "{$mode objfpc} o {$mode delphi} d h", ""},
    {"fpc macro values", U,
     "{$MACRO ON}{$DEFINE LEVEL := 5}{$IF LEVEL = 5}a{$ENDIF}{$IF FPC_FULLVERSION = 30202}b{$ENDIF}", "{$MACRO ON} a b",
     ""},
    {"a macro defined while macros are off is a symbol without a value, as fpc has it", U,
     "{$DEFINE LEVEL := 5}{$IFDEF LEVEL}a{$ENDIF}{$IF LEVEL = 5}b{$ENDIF}", "a",
     "1:1: macro LEVEL defined while macros are off ({$MACRO ON} turns them on); it has no value\n"
     "1:44: cannot evaluate {$IF LEVEL = 5}: 'LEVEL' is a symbol without a value; defined(LEVEL) tests it; taken as "
     "false\n"},
    {"macros expand in the text that is read while macros are on, again in what they expand to", U,
     "{$MACRO ON}{$DEFINE cc:=stdcall}{$DEFINE none:=}{$DEFINE twice:=cc cc}\n"
     "procedure X; none cc; twice 'cc' {cc} // cc\n$cc0 &cc #10 1cc x.cc Cc\n"
     "{$IFDEF NOPE}cc{$ENDIF}{$MACRO OFF}cc {$MACRO+} cc",
     "{$MACRO ON} procedure X; stdcall; stdcall stdcall 'cc' {cc} // cc $cc0 &cc #10 1cc x.stdcall stdcall "
     "{$MACRO OFF}cc {$MACRO+} stdcall",
     ""},
    {"a macro's text counts its braces, and its directives act where it expands", U,
     "{$MACRO ON}{$DEFINE cc:={x} cdecl {$IFDEF FPC};{$ELSE}!{$ENDIF} }procedure X; cc procedure Y;",
     "{$MACRO ON} procedure X; {x} cdecl ; procedure Y;", ""},
    {"a macro in its own text expands 16 deep, then is read as the name it is", U,
     "{$MACRO ON}{$DEFINE a:=b}{$DEFINE b:=a}\nx a y", "{$MACRO ON} x a y",
     "2:3: macro a expands more than 16 deep; read as the name it is\n"},
    {"Delphi has no macros", W, "{$MACRO ON}{$DEFINE cc:=stdcall}{$IFDEF cc}procedure X; cc;{$ENDIF}",
     "{$MACRO ON} procedure X; cc;", ""},
    {"an expression it cannot evaluate", W, "x\n  {$IF Unknown > 1}a{$ELSE}b{$ENDIF}", "x b",
     "2:3: cannot evaluate {$IF Unknown > 1}: unknown name 'Unknown'; taken as false\n"},
    {"a bad expression", W, "{$IF (1 + }a{$ENDIF}{$IF 1 + 1}b{$ENDIF}", "",
     "1:1: cannot evaluate {$IF (1 +}: an expression ends too early; taken as false\n"
     "1:21: cannot evaluate {$IF 1 + 1}: not a boolean; taken as false\n"},
    {"a symbol is not a value", W, "{$IF MSWINDOWS}a{$ENDIF}", "",
     "1:1: cannot evaluate {$IF MSWINDOWS}: 'MSWINDOWS' is a symbol without a value; defined(MSWINDOWS) tests it; "
     "taken as false\n"},
    {"no warning for left-out expressions", W, "{$IFDEF NOPE}{$IF Unknown}a{$ENDIF}{$ELSE}b{$ENDIF}", "b", ""},
    {"unterminated if", W, "a\n{$IFDEF WIN32}\nb\n{$IF False}c", "a b",
     "2:1: {$IFDEF WIN32} opened on line 2 is never closed\n"
     "4:1: {$IF False} opened on line 4 is never closed\n"},
    {"stray endif and else", W, "a\n{$ENDIF}b{$ELSE}c{$IFEND}", "a b c",
     "2:1: {$ENDIF} without {$IF}; ignored\n2:10: {$ELSE} without {$IF}; ignored\n"
     "2:18: {$IFEND} without {$IF}; ignored\n"},
    {"an unterminated directive runs to the end", W, "a{$IFDEF WIN32 b", "a",
     "1:2: {$IFDEF WIN32 b} opened on line 1 is never closed\n"},
    {"built-in texts are strings", W, "const Built = {$I %DATE%};", "const Built = '%DATE%';", ""},
    {"built-in texts keep the lines", W, "x{$I\n%DATE%\n}{$I %TIME%\n}{$I %USER%", "x 'DATE' 'TIME' 'USER'", ""},
    {"io switches are not includes", W, "{$I-}x{$I+}", "{$I-}x{$I+}", ""},
};

TEST(Preprocessor, ChoosesTheTextEachCompilerReads)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.rule);
        const Result r = Preprocessed(Utf16(row.pascal), row.target);
        EXPECT_EQ(Squeezed(r.expanded.Source()), row.kept);
        EXPECT_EQ(r.Warnings(), row.warnings);
        EXPECT_FALSE(r.expanded.error);
    }
}

TEST(Preprocessor, KeepsLinesAndColumns)
{
    const Text unit = u"a{$IFDEF NOPE}\r\nb\n{$ELSE}c{$ENDIF}\r\nd";
    const Result r = Preprocessed(unit);
    EXPECT_EQ(r.expanded.Source(), u"a             \r\n \n       c        \r\nd");
}

// The declaration reader takes the expanded text as it took the unit: the
// tokens the compiler reads, each on its own line.
TEST(Preprocessor, TheReaderSeesTheChosenTokensOnTheirLines)
{
    const Result r = Preprocessed(u"{$IFDEF S}function{$ELSE}var{$ENDIF} f(\n"
                                  u"  {$IFDEF WIN32}a: Integer{$ELSE}a: Int64{$ENDIF}): Integer;\n"
                                  u"{$calling cdecl} (*$IFDEF NOPE*) x (*$ENDIF*) y");
    PascalLexer lexer(r.expanded.Source());
    std::string tokens;
    for (Token t = lexer.Next(); t.kind != TokenKind::End; t = lexer.Next()) {
        const TextView text = r.expanded.Source().substr(t.text.begin, t.text.end - t.text.begin);
        tokens += std::to_string(t.line) + ":" +
                  (t.kind == TokenKind::Symbol ? std::string(1, char(t.symbol & 0xFF)) : Utf8(text)) + " ";
    }
    EXPECT_EQ(tokens, "1:var 1:f 1:( 2:a 2:: 2:Integer 2:) 2:: 2:Integer 2:; 3:y ");
    EXPECT_EQ(Utf8(r.expanded.Source().substr(lexer.DefaultConvention().begin,
                                              lexer.DefaultConvention().end - lexer.DefaultConvention().begin)),
              "cdecl");
}

TEST(Preprocessor, SymbolsFromTheCommandLineApplyInOrder)
{
    const std::vector<std::pair<Text, bool>> symbols = {
        {u"mine", true}, {u"UNICODE", false}, {u"Late", true}, {u"late", false}};
    const Result r = Preprocessed(u"{$IFDEF MINE}m{$ENDIF}{$IFDEF UNICODE}u{$ENDIF}{$IFDEF LATE}l{$ENDIF}",
                                  Target::Windows, nullptr, &symbols);
    EXPECT_EQ(Squeezed(r.expanded.Source()), "m");
}

TEST(Preprocessor, TextWithoutDirectivesIsNotCopied)
{
    const Result r = Preprocessed(u"const X = $FF; { a comment } (* another *)\nprocedure P; stdcall;");
    EXPECT_FALSE(r.expanded.copied);
    EXPECT_EQ(r.expanded.Source().data(), r.unit.data());
    // Directives that only record switches change nothing either.
    const Result s = Preprocessed(u"{$mode delphi}{$calling cdecl}{$PACKRECORDS C}\nprocedure P;", Target::Unix);
    EXPECT_FALSE(s.expanded.copied);
    EXPECT_EQ(s.expanded.Source().data(), s.unit.data());
    EXPECT_EQ(s.expanded.switches.size(), 3u);
}

TEST(Preprocessor, RecordsSwitchesWhereTheyChange)
{
    const Text unit = u"{$mode objfpc}{$H+}a{$A4}{$ALIGN 8}{$Z2}{$PACKENUM 4}{$PACKRECORDS C}{$PACKSET 1}"
                      u"{$calling CDecl}{$H+}{$IFDEF NOPE}{$A1}{$ENDIF}{$MINENUMSIZE 1}{$A-}";
    const Result r = Preprocessed(unit, Target::Unix);
    const std::vector<SwitchChange>& s = r.expanded.switches;
    ASSERT_EQ(s.size(), 11u);
    EXPECT_EQ(s[0].offset, 0u);
    EXPECT_EQ(s[0].state.mode, Switches::Mode::ObjFpc);
    EXPECT_EQ(s[1].state.longStrings, 1);
    EXPECT_EQ(s[2].offset, unit.find(u"{$A4}"));
    EXPECT_EQ(s[2].state.align, 4);
    EXPECT_EQ(s[3].state.align, 8);
    EXPECT_EQ(s[4].state.minEnumSize, 2);
    EXPECT_EQ(s[5].state.minEnumSize, 4);
    EXPECT_EQ(s[6].state.packRecords, Switches::kPackC);
    EXPECT_EQ(s[7].state.packSet, 1);
    EXPECT_EQ(s[8].state.calling, u"cdecl");
    // The second {$H+} and the left-out {$A1} change nothing.
    EXPECT_EQ(s[9].state.minEnumSize, 1);
    EXPECT_EQ(s[9].state.align, 8);
    EXPECT_EQ(s[10].state.align, 1);
    EXPECT_EQ(s[10].state.mode, Switches::Mode::ObjFpc);
    EXPECT_EQ(r.expanded.SwitchesAt(s[2].offset - 1).align, 0);
    EXPECT_EQ(r.expanded.SwitchesAt(s[2].offset).align, 4);
    EXPECT_EQ(r.expanded.SwitchesAt(unit.size()), s[10].state);
}

TEST(Preprocessor, ReadsIncludeFilesInPlace)
{
    const Files files = {
        {"defs.inc", "{$DEFINE FROM_INC}\nconst Depth = 2;\n"},
        {"my types.inc", "type\n  TInc = Integer;\n{$I inner}"},
        {"inner", "procedure Inner;"},
    };
    const Result r = Preprocessed(u"unit U;\n{$I defs.inc}\n{$IFDEF FROM_INC}{$INCLUDE 'my types.inc'}{$ENDIF}\n"
                                  u"{$IF Depth = 2}two{$ENDIF}",
                                  Target::Windows, &files);
    EXPECT_EQ(Squeezed(r.expanded.Source()), "unit U; const Depth = 2; type TInc = Integer; procedure Inner; two");
    EXPECT_EQ(r.Warnings(), "");
    const std::vector<Text> requested = {u"defs.inc from ", u"my types.inc from ", u"inner from my types.inc"};
    EXPECT_EQ(r.requested, requested);
}

TEST(Preprocessor, MapsTheExpandedTextBackToItsFiles)
{
    const Files files = {{"a.inc", "x1\n  x2 {$I b.inc}x3"}, {"b.inc", "y1\r\ny2"}};
    const Result r = Preprocessed(u"u1\n  {$I a.inc} u2\nu3", Target::Windows, &files);
    const TextView text = r.expanded.Source();
    const auto where = [&](std::u16string_view word) {
        const std::size_t at = text.find(word);
        EXPECT_NE(at, TextView::npos) << Utf8(word);
        const Location l = r.expanded.Where(at);
        return Utf8(l.file) + ":" + std::to_string(l.line) + ":" + std::to_string(l.column);
    };
    EXPECT_EQ(where(u"u1"), ":1:1");
    EXPECT_EQ(where(u"x1"), "a.inc:1:1");
    EXPECT_EQ(where(u"x2"), "a.inc:2:3");
    EXPECT_EQ(where(u"y1"), "b.inc:1:1");
    EXPECT_EQ(where(u"y2"), "b.inc:2:1");
    EXPECT_EQ(where(u"x3"), "a.inc:2:16");
    EXPECT_EQ(where(u"u2"), ":2:14");
    EXPECT_EQ(where(u"u3"), ":3:1");
    // Past the end is the end.
    const Location end = r.expanded.Where(text.size() + 10);
    EXPECT_EQ(end.line, 3u);
    EXPECT_EQ(end.column, 3u);
}

// A macro's text stands where its name was, and the text after it is where
// it was in the file, however many lines and units the macro's text has.
TEST(Preprocessor, MapsTextAfterAMacroBackToItsPlace)
{
    const Result r =
        Preprocessed(u"{$MACRO ON}{$DEFINE m:=first\n second\n}\n  u1 m u2\n{$DEFINE e:=}e e u3", Target::Unix);
    const TextView text = r.expanded.Source();
    const auto where = [&](std::u16string_view word) {
        const std::size_t at = text.find(word);
        EXPECT_NE(at, TextView::npos) << Utf8(word);
        const Location l = r.expanded.Where(at);
        return std::to_string(l.line) + ":" + std::to_string(l.column);
    };
    EXPECT_EQ(where(u"u1"), "4:3");
    EXPECT_EQ(where(u"first"), "4:6");
    EXPECT_EQ(where(u"u2"), "4:8");
    EXPECT_EQ(where(u"u3"), "5:18");
}

// Each macro's text is short, but each expands to many: the expansions
// together stop at a bound, with one warning, rather than grow without end.
TEST(Preprocessor, MacrosThatMultiplyStopAtABound)
{
    std::string unit = "{$MACRO ON}";
    for (char c = 'a'; c < 'p'; ++c) {
        unit += "{$DEFINE ";
        unit += c;
        unit += ":=";
        for (int i = 0; i < 10; ++i) unit += std::string(1, static_cast<char>(c + 1)) + " ";
        unit += "}";
    }
    unit += "a";
    const Result r = Preprocessed(Utf16(unit), Target::Unix);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(Utf8(r.warnings[0].reason).find("macros expand to more than"), std::string::npos);
    EXPECT_LT(r.expanded.Source().size(), std::size_t{8} << 20);
}

TEST(Preprocessor, WarnsAboutMissingIncludesAndReadsOn)
{
    const Files files = {{"a.inc", "a1\n{$I gone.inc}\na2"}};
    const Result r = Preprocessed(u"x\n  {$I missing}\n{$I a.inc}y", Target::Windows, &files);
    EXPECT_EQ(Squeezed(r.expanded.Source()), "x a1 a2 y");
    EXPECT_EQ(r.Warnings(), "2:3: include file 'missing' not found; read on without it\n"
                            "a.inc:2:1: include file 'gone.inc' not found; read on without it\n");
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].kind, WarningKind::MissingInclude);
    EXPECT_FALSE(r.expanded.error);
}

TEST(Preprocessor, AnIncludeOfItselfIsAnErrorThatNamesTheChain)
{
    const Files files = {{"a.inc", "a {$I b.inc}"}, {"b.inc", "b\n {$I a.inc} never"}};
    const Result r = Preprocessed(u"before {$I a.inc} after", Target::Windows, &files);
    ASSERT_TRUE(r.expanded.error);
    EXPECT_EQ(r.expanded.error->severity, Severity::Error);
    EXPECT_EQ(Utf8(r.expanded.error->reason), "include file includes itself: a.inc -> b.inc -> a.inc");
    EXPECT_EQ(r.expanded.error->file, u"b.inc");
    EXPECT_EQ(r.expanded.error->line, 2u);
    EXPECT_EQ(r.expanded.error->column, 2u);
    EXPECT_EQ(Squeezed(r.expanded.Source()), "before a b");
}

// "f7": built by append, where "f" + std::to_string(7) makes GCC 12 warn of
// an overlap that cannot happen.
std::string FileNumber(int i)
{
    std::string name = "f";
    return name.append(std::to_string(i));
}

TEST(Preprocessor, ADeepIncludeChainEndsInAnError)
{
    Files files;
    for (int i = 0; i < 10000; ++i) files[FileNumber(i)] = "{$I " + FileNumber(i + 1) + "}";
    const Result r = Preprocessed(u"{$I f0}", Target::Windows, &files);
    ASSERT_TRUE(r.expanded.error);
    const std::string reason = Utf8(r.expanded.error->reason);
    EXPECT_EQ(reason.rfind("include files nest more than 64 deep: f0 -> f1 -> ", 0), 0u) << reason;
    EXPECT_NE(reason.find("f63 -> f64"), std::string::npos) << reason;
    EXPECT_EQ(r.expanded.error->file, u"f63");
}

// 30 files, each including the next twice, would expand to 2^30 copies of the last.
TEST(Preprocessor, IncludesThatMultiplyStopAtTheBudget)
{
    Files files;
    for (int i = 0; i < 30; ++i) {
        const std::string directive = "{$I " + FileNumber(i + 1) + "}";
        files[FileNumber(i)].append(directive).append(" ").append(directive);
    }
    files["f30"] = "procedure P; cdecl;";
    const Result r = Preprocessed(u"{$I f0}", Target::Windows, &files);
    ASSERT_TRUE(r.expanded.error);
    const std::string reason = Utf8(r.expanded.error->reason);
    EXPECT_EQ(reason.rfind("include files expand to more than 1048576 characters (64 times the files read); "
                           "stopped at f0 -> f1 -> ",
                           0),
              0u)
        << reason;
    EXPECT_LE(r.expanded.Source().size(), std::size_t{1} << 21);

    // A unit that includes one small file many times is far within it.
    Files one = {{"one.inc", "procedure P; cdecl;"}};
    std::u16string unit;
    for (int i = 0; i < 20000; ++i) unit += u"{$I one.inc}\n";
    EXPECT_FALSE(Preprocessed(unit, Target::Windows, &one).expanded.error);
}

TEST(Preprocessor, HostileInputEndsInAWarning)
{
    // 10,000 nested parentheses, and as many nested conditionals.
    const std::string deep = "{$IF " + std::string(10000, '(') + "1" + std::string(10000, ')') + " = 1}a{$ENDIF}b";
    const Result r = Preprocessed(Utf16(deep));
    EXPECT_EQ(Squeezed(r.expanded.Source()), "b");
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(Utf8(r.warnings[0].reason).find("nested too deeply"), std::string::npos);

    std::string nested;
    for (int i = 0; i < 10000; ++i) nested += "{$IFDEF WIN32}";
    nested += "in";
    for (int i = 0; i < 10000; ++i) nested += "{$ENDIF}";
    EXPECT_EQ(Squeezed(Preprocessed(Utf16(nested)).expanded.Source()), "in");

    std::string nots = "{$IF ";
    for (int i = 0; i < 10000; ++i) nots += "not ";
    nots += "True}a{$ENDIF}";
    EXPECT_EQ(Preprocessed(Utf16(nots)).warnings.size(), 1u);
}

TEST(Preprocessor, ALargeIncludeFileIsReadInOnePass)
{
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "const C" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    const Files files = {{"big.inc", big}};
    const Result r = Preprocessed(u"{$I big.inc}\n{$IF C199999 = 199999}last{$ENDIF}", Target::Unix, &files);
    EXPECT_EQ(r.expanded.Source().size(), big.size() + 47);
    EXPECT_EQ(Squeezed(r.expanded.Source().substr(big.size())), "last");
    EXPECT_EQ(r.expanded.Where(big.size() - 2).line, 200000u);
}

} // namespace
} // namespace quillmark::cheader
