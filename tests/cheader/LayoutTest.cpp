// The layout model against the compilers: a table of type sections with the
// size, alignment and field offsets each target's compiler gives them. The
// Windows rows of SDK records carry the sizes and offsets of mingw-w64's
// headers; the Unix rows were measured with Free Pascal 3.2.2, and
// header.layout.fpc checks a whole unit against it wherever it is installed.
// Then the type syntax's own cases, and the types that have no layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/cheader/read/Declarations.h"
#include "core/cheader/read/Preprocessor.h"
#include "core/cheader/read/TypeSyntax.h"
#include "core/cheader/resolve/BuiltIns.h"
#include "core/cheader/resolve/CTypes.h"
#include "core/cheader/resolve/Layout.h"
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

/// A unit's type sections, laid out for a target.
struct Laid {
    Laid(std::string_view pascal, Target target) : unit(Utf16(pascal)), model(FactsOf(target))
    {
        PreprocessOptions options;
        options.target = &FactsOf(target);
        expanded = Preprocess(unit, options);
        AddSections(model, expanded);
    }
    /// "size/align: field@offset ..." or "problem: why".
    std::string Describe(std::string_view name)
    {
        const TypeLayout& t = model.Of(Utf16(name));
        if (!t.Valid()) return "problem: " + Utf8(t.problem);
        std::string s = std::to_string(t.layout.size);
        s += '/';
        s += std::to_string(t.layout.align);
        if (!t.fields.empty()) s += ':';
        for (const FieldLayout& f : t.fields) {
            s += ' ';
            s += Utf8(f.name);
            s += '@';
            s += std::to_string(f.offset);
        }
        return s;
    }

    Text unit;
    Expanded expanded;
    LayoutModel model;
};

struct Row {
    const char* rule;
    Target target;
    const char* pascal; // a type section; the type asked for is T
    const char* expected;
};

constexpr Target W = Target::Windows;
constexpr Target W64 = Target::Windows64;
constexpr Target U = Target::Unix;

// Mixed sizes: Delphi caps alignment at {$A8}; Free Pascal lets Extended reach 16.
constexpr const char* kMixed = "type T = record b: Byte; w: Word; i: Integer; d: Double; p: Pointer; c: Char; end;";
constexpr const char* kExtended = "type T = record b: Byte; x: Extended; end;";
// Delphi places a variant's fields right after the fixed part; Free Pascal
// starts the variant part where its most aligned field may, as a C union.
constexpr const char* kVariant = "type T = record a: Byte; case Integer of 0: (b: Byte); 1: (c: Integer); end;";
constexpr const char* kTagged = "type T = record a: Byte; case t: Byte of 0: (b: Byte; d: Int64); 1: (c: Word); end;";

const Row kRows[] = {
    // Records and the alignment switches.
    {"natural alignment, 32-bit", W, kMixed, "24/8: b@0 w@2 i@4 d@8 p@16 c@20"},
    {"natural alignment, 64-bit", W64, kMixed, "32/8: b@0 w@2 i@4 d@8 p@16 c@24"},
    {"natural alignment, Free Pascal's one-byte Char", U,
     "{$mode delphi} type T = record b: Byte; w: Word; i: Integer; d: Double; p: Pointer; c: Char; end;",
     "32/8: b@0 w@2 i@4 d@8 p@16 c@24"},
    {"packed", W, "type T = packed record b: Byte; i: Integer; d: Double; end;", "13/1: b@0 i@1 d@5"},
    {"{$A1} packs every record", W, "{$A1} type T = record b: Byte; i: Integer; end;", "5/1: b@0 i@1"},
    {"{$A2} caps at two", W, "{$A2} type T = record b: Byte; i: Integer; d: Double; end;", "14/2: b@0 i@2 d@6"},
    {"{$A4} caps at four", W, "{$A4} type T = record b: Byte; d: Double; end;", "12/4: b@0 d@4"},
    {"{$ALIGN OFF}", W64, "{$ALIGN OFF} type T = record b: Byte; p: Pointer; end;", "9/1: b@0 p@1"},
    {"{$PACKRECORDS 2}", U, "{$mode objfpc}{$PACKRECORDS 2} type T = record a: Byte; b: Int64; end;", "10/2: a@0 b@2"},
    {"{$PACKRECORDS C} is natural", U, "{$mode objfpc}{$PACKRECORDS C} type T = record a: Byte; b: Int64; end;",
     "16/8: a@0 b@8"},
    {"{$A4} on Free Pascal", U, "{$mode objfpc}{$A4} type T = record a: Byte; b: Int64; end;", "12/4: a@0 b@4"},
    {"a packed record inside an unpacked one", W,
     "type P = packed record b: Byte; i: Integer; end; T = record c: Byte; p: P; w: Word; end;", "8/2: c@0 p@1 w@6"},
    {"a record's alignment is its largest field's", W,
     "type R = record a: Byte; i: Integer; end; T = record c: Byte; r: R; end;", "12/4: c@0 r@4"},
    {"an inline nested record", W64, "type T = record a: Byte; r: record x: Byte; p: Pointer end; end;",
     "24/8: a@0 r@8"},
    // The floating types.
    {"Extended, 32-bit Windows: 10 bytes aligned to 8", W, kExtended, "24/8: b@0 x@8"},
    {"Extended, 64-bit Windows: a Double", W64, kExtended, "16/8: b@0 x@8"},
    {"Extended, Free Pascal: 10 bytes aligned to 16", U, kExtended, "32/16: b@0 x@16"},
    {"Real48, Delphi: aligned to 2", W, "type T = record b: Byte; r: Real48; end;", "8/2: b@0 r@2"},
    {"Real48, Free Pascal: byte aligned", U, "type T = record b: Byte; r: Real48; end;", "7/1: b@0 r@1"},
    {"Currency and Comp", U, "type T = record a: Byte; c: Currency; d: Comp; end;", "24/8: a@0 c@8 d@16"},
    {"Currency and Comp, 32-bit Windows", W, "type T = record a: Byte; c: Currency; d: Comp; end;",
     "24/8: a@0 c@8 d@16"},
    {"Boolean, AnsiChar, WideChar, Char", W, "type T = record a: Boolean; b: AnsiChar; c: WideChar; d: Char; end;",
     "6/2: a@0 b@1 c@2 d@4"},
    {"Integer is SmallInt in Free Pascal's own mode", U, "{$mode fpc} type T = record a: Byte; i: Integer; end;",
     "4/2: a@0 i@2"},
    {"short strings", W, "type T = record a: Byte; s: string[10]; w: Word; end;", "14/2: a@0 s@1 w@12"},
    // Variant parts.
    {"variant after a byte, Delphi", W, kVariant, "8/4: a@0 b@1 c@4"},
    {"variant after a byte, Free Pascal", U,
     "{$mode delphi} type T = record a: Byte; case Integer of 0: (b: Byte); 1: (c: Integer); end;", "8/4: a@0 b@4 c@4"},
    {"tagged variant, Free Pascal", U, kTagged, "24/8: a@0 t@1 b@8 d@16 c@8"},
    {"tagged variant, Delphi", W, kTagged, "16/8: a@0 t@1 b@2 d@8 c@2"},
    {"nested variants", W,
     "type T = record case Integer of 0: (a: Integer; case Byte of 1: (b: Word); 2: (c: Double)); 1: (d: Byte); end;",
     "16/8: a@0 b@4 c@8 d@0"},
    {"LARGE_INTEGER", W,
     "type T = record case Integer of 0: (LowPart: Cardinal; HighPart: LongInt); 1: (QuadPart: Int64); end;",
     "8/8: LowPart@0 HighPart@4 QuadPart@0"},
    // SDK records, as mingw-w64's headers lay them out.
    {"RECT", W, "type T = record Left, Top, Right, Bottom: LongInt; end;", "16/4: Left@0 Top@4 Right@8 Bottom@12"},
    {"POINT", W64, "type T = record X, Y: LongInt; end;", "8/4: X@0 Y@4"},
    {"SYSTEMTIME", W,
     "type T = record wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds: Word; end;",
     "16/2: wYear@0 wMonth@2 wDayOfWeek@4 wDay@6 wHour@8 wMinute@10 wSecond@12 wMilliseconds@14"},
    {"FILETIME", W64, "type T = record dwLowDateTime, dwHighDateTime: DWORD; end;",
     "8/4: dwLowDateTime@0 dwHighDateTime@4"},
    {"BITMAPFILEHEADER, packed", W,
     "type T = packed record bfType: Word; bfSize: DWORD; bfReserved1, bfReserved2: Word; bfOffBits: DWORD; end;",
     "14/1: bfType@0 bfSize@2 bfReserved1@6 bfReserved2@8 bfOffBits@10"},
    {"MSG, 32-bit", W,
     "type TPoint = record X, Y: LongInt; end; T = record hwnd: NativeUInt; message: Cardinal; wParam: NativeUInt; "
     "lParam: NativeInt; time: DWORD; pt: TPoint; end;",
     "28/4: hwnd@0 message@4 wParam@8 lParam@12 time@16 pt@20"},
    {"MSG, 64-bit", W64,
     "type TPoint = record X, Y: LongInt; end; T = record hwnd: NativeUInt; message: Cardinal; wParam: NativeUInt; "
     "lParam: NativeInt; time: DWORD; pt: TPoint; end;",
     "48/8: hwnd@0 message@8 wParam@16 lParam@24 time@32 pt@36"},
    {"OVERLAPPED, 64-bit", W64,
     "type T = record Internal, InternalHigh: NativeUInt; Offset, OffsetHigh: DWORD; hEvent: THandle; end;"
     "THandle = NativeUInt;",
     "32/8: Internal@0 InternalHigh@8 Offset@16 OffsetHigh@20 hEvent@24"},
    {"WIN32_FIND_DATAW", W,
     "const MAX_PATH = 260; type TFileTime = record Lo, Hi: DWORD; end; T = record dwFileAttributes: DWORD; "
     "ftCreationTime, ftLastAccessTime, ftLastWriteTime: TFileTime; nFileSizeHigh, nFileSizeLow, dwReserved0, "
     "dwReserved1: DWORD; cFileName: array[0..MAX_PATH - 1] of WideChar; cAlternateFileName: array[0..13] of "
     "WideChar; end;",
     "592/4: dwFileAttributes@0 ftCreationTime@4 ftLastAccessTime@12 ftLastWriteTime@20 nFileSizeHigh@28 "
     "nFileSizeLow@32 dwReserved0@36 dwReserved1@40 cFileName@44 cAlternateFileName@564"},
    // Enums.
    {"an enum of a few values is a byte in Delphi", W, "type T = (a, b, c);", "1/1"},
    {"an enum past 255 is a word", W, "type T = (a, b = 300);", "2/2"},
    {"an enum past 65535 is four bytes", W64, "type T = (a, b = 70000);", "4/4"},
    {"a negative enum within a signed byte", U, "{$mode delphi} type T = (a = -1, b = 100);", "1/1"},
    {"{$Z4}", W, "{$Z4} type T = (a, b);", "4/4"},
    {"{$MINENUMSIZE 2}", W, "{$MINENUMSIZE 2} type T = (a, b);", "2/2"},
    {"{$PACKENUM 1} in objfpc", U, "{$mode objfpc}{$PACKENUM 1} type T = (a, b);", "1/1"},
    {"Free Pascal's objfpc mode: four bytes", U, "{$mode objfpc} type T = (a, b);", "4/4"},
    {"Free Pascal's delphi mode: one byte", U, "{$mode delphi} type T = (a, b);", "1/1"},
    {"enum values from constants", W, "const K = 1 shl 9; type T = (a = K, b);", "2/2"},
    // Sets.
    {"set of 0..7, Delphi", W, "type T = set of 0..7;", "1/1"},
    {"set of 0..15", W, "type T = set of 0..15;", "2/2"},
    {"set of 0..23: three bytes taken as four", W, "type T = set of 0..23;", "4/4"},
    {"set of 0..39: five bytes", W, "type T = set of 0..39;", "5/1"},
    {"set of 8..23 starts at byte 1", W, "type T = set of 8..23;", "2/2"},
    {"set of Byte", W, "type T = set of Byte;", "32/1"},
    {"set of AnsiChar", U, "{$mode delphi} type T = set of AnsiChar;", "32/8"},
    {"a five-byte set in a record, Free Pascal delphi mode", U,
     "{$mode delphi} type S = set of 0..39; T = record a: Byte; s: S; end;", "16/8: a@0 s@8"},
    {"a five-byte set in a record, Delphi", W, "type S = set of 0..39; T = record a: Byte; s: S; end;", "6/1: a@0 s@1"},
    {"set of an enum", W, "type E = (e0, e1, e2, e3, e4, e5, e6, e7, e8); T = set of E;", "2/2"},
    {"set of an anonymous enum", W, "type T = set of (x, y, z);", "1/1"},
    {"objfpc: sets below 32 are four bytes", U, "{$mode objfpc} type T = set of 8..23;", "4/4"},
    {"objfpc: other sets are 32", U, "{$mode objfpc} type T = set of 96..103;", "32/8"},
    {"{$PACKSET 1} in objfpc", U, "{$mode objfpc}{$PACKSET 1} type T = set of 96..103;", "1/1"},
    {"{$PACKSET 2} widens to even bytes", U, "{$mode objfpc}{$PACKSET 2} type T = set of 8..23;", "4/4"},
    // Arrays and subranges.
    {"two dimensions from constants", W, "const N = 3; M = N * 2; type T = array[0..N - 1, 1..M] of Word;", "36/2"},
    {"bounds from an enum and Boolean", W, "type E = (a, b, c); T = array[E, Boolean] of Integer;", "24/4"},
    {"bounds from Byte", W64, "type T = array[Byte] of Byte;", "256/1"},
    {"bounds from AnsiChar", W, "type T = array[AnsiChar] of Boolean;", "256/1"},
    {"bounds from an enum subrange", W, "type E = (a, b, c, d); T = array[b..d] of Double;", "24/8"},
    {"bounds from High and SizeOf", W, "type R = record a, b: Integer; end; T = array[0..SizeOf(R) - 1] of Byte;",
     "8/1"},
    {"bounds from High of a type", W, "type T = array[0..High(ShortInt)] of Byte;", "128/1"},
    {"a negative subrange", W, "type T = -200..200;", "2/2"},
    {"a byte subrange", W, "type T = 1..255;", "1/1"},
    {"a char subrange, Delphi", W, "type T = 'a'..'z';", "2/2"},
    {"a char subrange, Free Pascal", U, "type T = 'a'..'z';", "1/1"},
    {"an enum subrange takes the enum's size", W, "{$Z4} type E = (a, b, c); {$Z1} T = b..c;", "4/4"},
    {"an array in a record", W, "type T = record a: Byte; v: array[1..3] of Integer; end;", "16/4: a@0 v@4"},
    // Pointers, procedural types, aliases.
    {"a forward pointer", W64, "type PNode = ^TNode; TNode = record next: PNode; v: Byte; end; T = TNode;",
     "16/8: next@0 v@8"},
    {"a distinct alias", W, "type U = record a: Word; end; T = type U;", "2/2: a@0"},
    {"procedural fields", W,
     "type T = record f: procedure(a: Integer); stdcall; g: function: Integer of object; b: Byte; end;",
     "16/4: f@0 g@4 b@12"},
    {"advanced record members take no room", W,
     "type T = record private a: Byte; public procedure P; function F: Integer; property Q: Byte read a; "
     "b: Word; end;",
     "4/2: a@0 b@2"},
    // No layout.
    {"a record that contains itself", W, "type T = record a: Byte; t: T; end;", "problem: 'T' contains itself"},
    {"a cycle of aliases", W, "type A = B; B = T; T = A;", "problem: 'T' contains itself"},
    {"an array too large", W, "type T = array[0..2147483647] of array[0..2147483647] of Byte;",
     "problem: an array too large for the target"},
    {"an array too large for 32 bits", W, "type T = array[0..$7FFFFFFF] of Word;",
     "problem: an array too large for the target"},
    {"a record too large", W, "type A = array[0..$3FFFFFFF] of Byte; T = record a, b: A; c: Byte; end;",
     "problem: a record too large for the target"},
    {"an unknown type", W, "type T = record a: TUnknown; end;", "problem: unknown type 'TUnknown'"},
    {"a set too large", W, "type T = set of 0..256;", "problem: a set of more than 256 elements, or of negative ones"},
    {"a set of a type that is not ordinal", W, "type T = set of Double;",
     "problem: a set of a type that is not ordinal"},
    {"an unknown constant", W, "type T = array[0..N] of Byte;", "problem: unknown constant 'N'"},
    {"a constant that depends on itself", W, "const N = N + 1; type T = array[0..N] of Byte;",
     "problem: the constant 'N' depends on itself"},
    {"a division by zero", W, "const N = 1 div 0; type T = array[0..N] of Byte;", "problem: a division by zero"},
    {"a reversed subrange", W, "type T = 5..1;", "problem: a subrange whose low bound is above its high bound"},
    {"a file type", W, "type T = record f: file; end;", "problem: a file type"},
};

TEST(Layout, LaysTypesOutAsTheirCompilers)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.rule) + " (" + std::string(FactsOf(row.target).name) + ")");
        Laid laid(row.pascal, row.target);
        EXPECT_EQ(laid.Describe("T"), row.expected);
    }
}

// Every row of the built-ins' table, on every target: the layout model's
// size is C's sizeof of the row's spelling (the compilers hold CSizeOf to C in
// header.types.*, whose SystemTypes unit asserts each one). Laid out as
// aliases in objfpc mode, where Integer has its 32 bits on every target.
// Reals go by rules of their own (as bytes, or as the x87 register).
TEST(Layout, BuiltInsHaveTheSizeOfTheirCSpelling)
{
    for (const TargetFacts& target : Targets()) {
        std::string pascal = "{$mode objfpc}\ntype\n";
        for (const BuiltInType& row : BuiltInTypes())
            pascal += "  Q_" + Utf8(row.name) + " = " + Utf8(row.name) + ";\n";
        Laid laid(pascal, target.target);
        const CharModel chars = target.compiler == Compiler::Delphi ? CharModel::Wide : CharModel::Ansi;
        std::size_t checked = 0;
        for (const BuiltInType& row : BuiltInTypes()) {
            SCOPED_TRACE(Utf8(row.name) + " (" + std::string(target.name) + ")");
            if (row.form == CForm::Managed || row.form == CForm::Unspelled) continue;
            const TypeLookup c = LookUpType(row.name, target.target, chars);
            ASSERT_TRUE(c.kind == TypeLookup::Builtin || c.kind == TypeLookup::Handle);
            const TypeLayout& t = laid.model.Of(u"Q_" + Text(row.name));
            ASSERT_TRUE(t.Valid()) << Utf8(t.problem);
            if (t.shape == Shape::Real) continue;
            EXPECT_EQ(t.layout.size, CSizeOf(c.type, target)) << Utf8(c.type.base);
            ++checked;
        }
        EXPECT_GT(checked, BuiltInTypes().size() / 2) << "the walk checked next to nothing";
    }
}

TEST(Layout, NestedVariantsAreMarkedByDepth)
{
    Laid laid("type T = record k: Byte; case Integer of 0: (a: Byte; case Byte of 1: (b: Word)); end;", W);
    const TypeLayout& t = laid.model.Of(u"T");
    ASSERT_TRUE(t.Valid()) << Utf8(t.problem);
    ASSERT_EQ(t.fields.size(), 3U);
    EXPECT_EQ(t.fields[0].variant, 0);
    EXPECT_EQ(t.fields[1].variant, 1);
    EXPECT_EQ(t.fields[2].variant, 2);
}

TEST(Layout, ConstantsEvaluate)
{
    Laid laid("const A = $FF; B = (A + 1) shl 2; C = Ord('A') + High(Byte); D = not 0; E = SizeOf(Pointer) * 2; "
              "F = 10 mod 3 - 7 div 2; G = Pred(Succ(5)); H = 'text'; type X = (x0, x1 = 8); const I = Ord(x1);",
              W64);
    const std::pair<const char16_t*, std::int64_t> expected[] = {
        {u"A", 255}, {u"B", 1024}, {u"C", 320}, {u"D", -1}, {u"E", 16}, {u"F", -2}, {u"G", 5}, {u"I", 8},
    };
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(Utf8(name));
        EXPECT_EQ(laid.model.Constant(name), std::optional<std::int64_t>(value));
    }
    EXPECT_EQ(laid.model.Constant(u"H"), std::nullopt);
    EXPECT_EQ(laid.model.Constant(u"Missing"), std::nullopt);
}

TEST(TypeSyntax, ReadsEachKindOfType)
{
    const Text unit =
        Utf16("unit U; interface\n"
              "type\n"
              "  TColor = (clRed, clGreen = 5, clBlue);\n"
              "  PNode = ^Units.TNode;\n"
              "  TNode = packed record Next: PNode; case Tag: Byte of 0: (A: Integer); 1: (B, C: Word) end;\n"
              "  TCallback = function(X: Integer): Boolean; cdecl;\n"
              "  TEvent = procedure of object;\n"
              "  TRef = reference to procedure;\n"
              "  TMatrix = array[0..2, Byte] of Double;\n"
              "  TDyn = array of Integer;\n"
              "  TName = string[31];\n"
              "  TObj = class(TObject) procedure P; end;\n"
              "  TDistinct = type Cardinal;\n"
              "  TSmall = -1..+1;\n"
              "const K = 5; L: Integer = 3; R: TNode = (Next: nil; Tag: 0; A: 1);\n"
              "procedure P(const X: Integer);\n"
              "implementation\n"
              "procedure P(const X: Integer); type TLocal = Byte; begin case X of 1: ; end; end;\n"
              "end.\n");
    const TypeSections s = ReadTypeSections(unit);
    std::string kinds;
    for (const TypeDefinition& d : s.types) {
        const TypeExpr& t = d.type;
        kinds += Utf8(TextView(unit).substr(d.name.begin, d.name.end - d.name.begin)) + ":" +
                 std::to_string(static_cast<int>(t.kind));
        if (t.packed) kinds += "p";
        if (t.distinct) kinds += "d";
        if (t.dynamic) kinds += "y";
        if (t.ofObject) kinds += "o";
        if (t.reference) kinds += "r";
        if (!t.convention.Empty()) kinds += "c";
        kinds += " ";
    }
    // Named 0, Pointer 1, Record 2, Enum 3, Set 4, Array 5, Subrange 6, ShortString 7, Procedural 8, Class 9.
    EXPECT_EQ(kinds, "TColor:3 PNode:1 TNode:2p TCallback:8c TEvent:8o TRef:8r TMatrix:5 TDyn:5y TName:7 TObj:9 "
                     "TDistinct:0d TSmall:6 TLocal:0 ");
    ASSERT_EQ(s.types.size(), 13U);
    const TypeExpr& node = s.types[2].type;
    EXPECT_EQ(node.fields.size(), 1U);
    EXPECT_TRUE(node.hasVariantPart);
    ASSERT_EQ(node.variants.size(), 2U);
    EXPECT_EQ(node.variants[1].body.fields.size(), 2U);
    EXPECT_EQ(Utf8(TextView(unit).substr(s.types[1].type.name.begin, 5)), "TNode");
    EXPECT_EQ(s.types[0].type.enumerators.size(), 3U);
    EXPECT_EQ(s.types[6].type.parts.size(), 3U); // two index types and the element
    // The typed constant's record value is passed over whole; the parameter's "const" opens no section.
    ASSERT_EQ(s.constants.size(), 3U);
    EXPECT_TRUE(s.constants[1].type.has_value());
    EXPECT_EQ(s.constants[2].value.kind, Expr::Invalid);
}

TEST(TypeSyntax, ParsesOneDeclarationAtItsOffset)
{
    const Text unit = Utf16("type A = Byte; B = record x: A; end; C = array[1..2] of B;");
    const std::size_t at = unit.find(u"B =");
    const std::optional<TypeDefinition> d = ParseTypeDefinition(unit, at);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->type.kind, TypeExpr::Record);
    EXPECT_EQ(d->offset, at);
    EXPECT_FALSE(ParseTypeDefinition(unit, unit.find(u"record")).has_value());
}

// The declaration reader hands on each type and constant declaration parsed
// on its own tokens: the parse from the declaration's offset, as the type
// parser reads a declaration alone, is the same, comments and procedural
// signatures included.
TEST(TypeSyntax, ReadsWhatTheDeclarationReaderHandsOn)
{
    const Text unit = Utf16("unit U; interface\n"
                            "const K = 1 + 2;\n"
                            "type\n"
                            "  TAlias = Integer; PRec = ^TRec;\n"
                            "  TRec = record\n"
                            "    // the first\n"
                            "    a: Byte; // its trail\n"
                            "  end;\n"
                            "  TEnum = (x, y); TSet = set of TEnum; TArr = array[1..2] of TRec;\n"
                            "  TProc = procedure(A: Integer; var B: Byte); stdcall; TCls = class end; TRange = 1..5;\n"
                            "procedure P(r: TRec);\n"
                            "implementation\n"
                            "end.\n");
    std::string kinds;
    DeclarationSinks sinks;
    sinks.type = [&](const TypeDeclaration& d, const std::optional<TypeDefinition>& t) {
        ASSERT_TRUE(t.has_value());
        const std::optional<TypeDefinition> again = ParseTypeDefinition(unit, d.offset);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(t->name.begin, d.name.begin);
        EXPECT_EQ(t->type.kind, again->type.kind);
        EXPECT_EQ(t->type.text.end, again->type.text.end);
        EXPECT_EQ(t->trail.begin, again->trail.begin);
        ASSERT_EQ(t->type.fields.size(), again->type.fields.size());
        for (std::size_t i = 0; i < t->type.fields.size(); ++i) {
            EXPECT_EQ(t->type.fields[i].lead.begin, again->type.fields[i].lead.begin);
            EXPECT_EQ(t->type.fields[i].trail.begin, again->type.fields[i].trail.begin);
        }
        if (t->type.kind == TypeExpr::Procedural) {
            ASSERT_TRUE(t->type.signature);
            const ProceduralSignature alone = ReadProceduralType(unit, unit.find(u"procedure(A"));
            EXPECT_EQ(t->type.signature->routine.parameterCount, 2U);
            EXPECT_EQ(t->type.signature->routine.parameterCount, alone.routine.parameterCount);
            EXPECT_EQ(t->type.signature->routine.convention, Convention::Stdcall);
            EXPECT_EQ(t->type.signature->List().Of(t->type.signature->routine, 1).mode, Parameter::Var);
        }
        kinds += std::to_string(static_cast<int>(d.kind)) + "=" + std::to_string(static_cast<int>(t->type.kind)) + " ";
    };
    int constants = 0;
    sinks.constant = [&](const ConstantDeclaration& d, const std::optional<ConstantDefinition>& k) {
        ASSERT_TRUE(k.has_value());
        const std::optional<ConstantDefinition> again = ParseConstantDefinition(unit, d.offset);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(k->value.kind, Expr::Binary);
        EXPECT_EQ(k->value.text.end, again->value.text.end);
        ++constants;
    };
    ReadDeclarations(unit, sinks);
    EXPECT_EQ(constants, 1);
    // Reader: Alias 0, Pointer 1, Record 2, Enum 3, Set 4, Array 5, Procedural 6, Class 7, Other 8.
    EXPECT_EQ(kinds, "0=0 1=1 2=2 3=3 4=4 5=5 6=8 7=9 8=6 ");
}

// Tokens read ahead, by At or by a second reader under a hold, are taken
// later as the lexer cut them: the same text, line, comments and calling
// convention as a lexer alone gives.
TEST(TokenStream, TakesTokensReadAheadAsTheLexerCutThem)
{
    const Text text = Utf16("// lead\nprocedure P; // trail\n{$calling cdecl}\n(* two *)\n{ lines }\n"
                            "function F(a: Byte): Byte; { a }\nend.");
    std::vector<Lexeme> plain(1);
    PascalLexer lexer(text);
    for (lexer.Next(plain.back()); plain.back().kind != TokenKind::End; lexer.Next(plain.back())) plain.emplace_back();
    const auto same = [&](const Lexeme& a, std::size_t i, const char* how) {
        const Lexeme& b = plain[std::min(i, plain.size() - 1)];
        EXPECT_TRUE(a.kind == b.kind && a.text.begin == b.text.begin && a.text.end == b.text.end && a.line == b.line &&
                    a.lead.begin == b.lead.begin && a.lead.end == b.lead.end &&
                    a.previousTrail.begin == b.previousTrail.begin && a.calling.begin == b.calling.begin)
            << how << ": token " << i;
    };
    for (const std::size_t ahead : {0U, 1U, 3U, 100U}) {
        TokenStream tokens(text);
        Lexeme t;
        for (std::size_t i = 0; i < plain.size() + 2; ++i) {
            for (std::size_t k = 1; k <= ahead; ++k) same(tokens.At(i + k), i + k, "ahead");
            tokens.Take(i, t);
            same(t, i, "taken");
        }
    }
    TokenStream held(text);
    Lexeme t;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        held.Take(i, t);
        if (i % 3 != 0) continue;
        const TokenStream::Hold hold(held, i);
        Lexeme ahead;
        for (std::size_t k = i + 1; k < i + 5; ++k) {
            held.Take(k, ahead);
            same(ahead, k, "under a hold");
        }
    }
}

// A look further ahead than the stream keeps (an unclosed parenthesis before
// the rest of a long unit) gets the same tokens, back and forth, and so do
// the readers behind it, whether they take or only look and forget.
TEST(TokenStream, LooksFurtherAheadThanItKeeps)
{
    Text text;
    const std::size_t count = TokenStream::kMaxKept + 300;
    for (std::size_t i = 0; i < count; ++i) text += i % 7 == 0 ? u"x { c }\n" : u"(a; ";
    std::vector<Lexeme> plain(1);
    PascalLexer lexer(text);
    for (lexer.Next(plain.back()); plain.back().kind != TokenKind::End; lexer.Next(plain.back())) plain.emplace_back();
    const std::size_t far = TokenStream::kMaxKept + 100;
    for (const bool takes : {true, false}) {
        TokenStream tokens(text);
        Lexeme t;
        for (const std::size_t i : {far, far + 1, far + 150, far - 50, far + 2}) {
            const Lexeme& ahead = tokens.At(i);
            EXPECT_TRUE(ahead.text.begin == plain[i].text.begin && ahead.lead.begin == plain[i].lead.begin) << i;
        }
        // The reader that only looks goes on from where it looked furthest, past what the stream kept.
        if (!takes) tokens.Forget(far);
        for (std::size_t i = takes ? 0 : far; i < plain.size(); ++i) {
            if (takes) {
                tokens.Take(i, t);
            } else {
                t = tokens.At(i);
                tokens.Forget(i);
            }
            ASSERT_TRUE(t.kind == plain[i].kind && t.text.begin == plain[i].text.begin && t.line == plain[i].line &&
                        t.previousTrail.begin == plain[i].previousTrail.begin)
                << (takes ? "taken " : "looked at ") << i;
        }
    }
}

TEST(TypeSyntax, BadTypesAreProblemsNotHangs)
{
    const char* const cases[] = {
        "type T = record a: ; end;",
        "type T = record case of end;",
        "type T = array[0..",
        "type T = (a, b",
        "type T = set Byte;",
        "type T = record case Integer of 0: (a: Byte; end;",
        "type T = ^;",
        "type T = string[;",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const Text unit = Utf16(c);
        const TypeSections s = ReadTypeSections(unit);
        ASSERT_FALSE(s.types.empty());
        EXPECT_EQ(s.types[0].type.kind, TypeExpr::Invalid);
        EXPECT_FALSE(s.types[0].type.problem.empty());
    }
    // Nesting past what the parser follows.
    std::string deep = "type T = ";
    for (int i = 0; i < 5000; ++i) deep += "record a: ";
    deep += "Byte;";
    const Text unit = Utf16(deep);
    const TypeSections s = ReadTypeSections(unit);
    ASSERT_FALSE(s.types.empty());
    EXPECT_EQ(s.types[0].type.kind, TypeExpr::Invalid);
    std::string signs = "type T = ";
    for (int i = 0; i < 100000; ++i) signs += "-";
    const Text unit3 = Utf16(signs + "1..2;");
    EXPECT_EQ(ReadTypeSections(unit3).types.at(0).type.kind, TypeExpr::Invalid);
    std::string sets = "const N = ";
    for (int i = 0; i < 5000; ++i) sets += "(";
    const Text unit2 = Utf16(sets);
    EXPECT_EQ(ReadTypeSections(unit2).constants.size(), 1U);
}

} // namespace
} // namespace quillmark::cheader
