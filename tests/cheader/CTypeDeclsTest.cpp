// The C writer's type and constant declarations on their own: model items
// made here by hand, as the text the header prints of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>

#include "core/cheader/CHeader.h"
#include "core/cheader/model/Model.h"
#include "core/cheader/write/c/CTypeDecls.h"
#include "core/cheader/write/c/Writer.h"
#include "core/codec/Codec.h"

namespace quillmark::cheader {
namespace {

using Form = model::TypeDeclaration::Form;
using TypeKind = model::Type::Kind;

std::string Utf8(TextView text)
{
    std::string out;
    AppendUtf8(text, out);
    return out;
}

std::string Print(const std::vector<CTypeDecl>& decls)
{
    Text body;
    for (const CTypeDecl& d : decls) PrintTypeDecl(d, body);
    return Utf8(body);
}

model::Item TypeItem(const char16_t* name, Form form)
{
    model::Item item;
    item.name = name;
    item.type.form = form;
    return item;
}

model::Type Integer(std::uint8_t size, bool isSigned)
{
    model::Type t;
    t.primitive.kind = model::Primitive::Kind::Integer;
    t.primitive.size = size;
    t.primitive.isSigned = isSigned;
    return t;
}

model::Member Field(const char16_t* name, model::Type type)
{
    model::Member m;
    m.name = name;
    m.type = std::move(type);
    return m;
}

model::Member Padding(std::uint64_t bytes)
{
    model::Member m;
    m.type.kind = TypeKind::Bytes;
    m.type.size = bytes;
    return m;
}

TEST(CTypeDecls, ConstantsAreTheLiteralsOfTheirKind)
{
    using Kind = model::Value::Kind;
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    const struct {
        Kind kind;
        std::int64_t integer;
        bool hex;
        const char16_t* text;
        const char* literal;
    } cases[] = {
        {Kind::Integer, 0, false, u"", "0"},
        {Kind::Integer, -1, false, u"", "(-1)"},
        {Kind::Integer, 2147483648LL, false, u"", "2147483648U"},
        {Kind::Integer, 4294967296LL, false, u"", "4294967296LL"},
        {Kind::Integer, -2147483648LL, false, u"", "(-2147483648LL)"},
        {Kind::Integer, lowest, false, u"", "(-9223372036854775807LL - 1)"},
        {Kind::Integer, 255, true, u"", "0xFF"},
        {Kind::Integer, 0x80000000LL, true, u"", "0x80000000U"},
        {Kind::Integer, 0x100000000LL, true, u"", "0x100000000LL"},
        {Kind::Integer, -16, true, u"", "(-16)"}, // a negative value has no hexadecimal literal
        {Kind::Real, 0, false, u"1.5E-3", "1.5E-3"},
        {Kind::String, 0, false, uR"(say "hi"\)", R"("say \"hi\"\\")"},
        {Kind::String, 0, false,
         u"what?"
         u"?=",
         R"("what?\?=")"}, // no trigraph
        {Kind::String, 0, false, u"a\nb\x7F", R"("a\012b\177")"},
        {Kind::Character, u'A', false, u"", "'A'"},
        {Kind::Character, u'\'', false, u"", "39"},
        {Kind::Character, u'\\', false, u"", "92"},
        {Kind::Character, u'\t', false, u"", "9"},
    };
    CTypeDeclWriter writer(FactsOf(Target::Unix));
    for (const auto& c : cases) {
        model::Item item;
        item.kind = model::Item::Kind::Constant;
        item.name = u"K";
        item.constant.value.kind = c.kind;
        item.constant.value.integer = c.integer;
        item.constant.value.hex = c.hex;
        item.constant.value.text = c.text;
        EXPECT_EQ(Print({writer.Constant(item)}), std::string("#define K ") + c.literal + "\n") << c.literal;
    }
}

TEST(CTypeDecls, EnumeratorsOfOneNameAreTheirTypesAfterTheFirst)
{
    CTypeDeclWriter writer(FactsOf(Target::Unix));
    std::vector<CTypeDecl> out;
    model::Item color = TypeItem(u"TColor", Form::Enum);
    color.type.type = Integer(1, false);
    color.type.type.kind = TypeKind::Enum;
    color.type.enumerators = {{u"red", 0}, {u"green", 1}, {u"blue", 4}, {u"int", 5}};
    writer.Declare(color, out);
    model::Item light = TypeItem(u"TLight", Form::Enum);
    light.type.type = Integer(1, true);
    light.type.type.kind = TypeKind::Enum;
    light.type.enumerators = {{u"off", -1}, {u"red", 0}};
    writer.Declare(light, out);
    EXPECT_EQ(Print(out), "typedef uint8_t TColor;\n"
                          "enum { red, green, blue = 4, int_ };\n"
                          "typedef int8_t TLight;\n"
                          "enum { off = (-1), TLight_red };\n");
}

TEST(CTypeDecls, SetsAreIntegersOrBytesWithBitMacrosFromTheirBase)
{
    CTypeDeclWriter writer(FactsOf(Target::Unix));
    std::vector<CTypeDecl> out;
    model::Item small = TypeItem(u"TSmall", Form::Set);
    small.type.type.kind = TypeKind::Set;
    small.type.type.size = small.type.size = 4;
    small.type.setBase = 0;
    writer.Declare(small, out);
    model::Item chars = TypeItem(u"TChars", Form::Set);
    chars.type.type.kind = TypeKind::Set;
    chars.type.type.size = chars.type.size = 3;
    chars.type.setBase = 8;
    writer.Declare(chars, out);
    EXPECT_EQ(Print(out), "typedef uint32_t TSmall;\n"
                          "#define TSmall_BIT(e) ((TSmall)1 << (e))\n"
                          "typedef struct TChars {\n"
                          "    uint8_t bits[3];\n"
                          "} TChars;\n"
                          "#define TChars_HAS(s, e) (((s).bits[((e) - 8) >> 3] >> (((e) - 8) & 7)) & 1)\n"
                          "#define TChars_ADD(s, e) ((s).bits[((e) - 8) >> 3] |= (uint8_t)(1u << (((e) - 8) & 7)))\n");
    EXPECT_NE(writer.Includes() & kIncludeStdint, 0U);
}

TEST(CTypeDecls, RecordsNamePaddingInOrderAndPointToLaterTypesByTag)
{
    CTypeDeclWriter writer(FactsOf(Target::Unix));
    const std::unordered_set<Text> macros{u"EOF_MARK"};
    writer.SetMacroNames(&macros);
    model::Item rec = TypeItem(u"TRec", Form::Record);
    rec.type.pack = 1;
    model::Type next;
    next.kind = TypeKind::Named;
    next.name = u"TNode";
    next.pointers = 1;
    next.tagOnly = true;
    model::Member inner;
    inner.kind = model::Member::Kind::Record;
    inner.name = u"inner";
    inner.members = {Padding(1), Field(u"b", Integer(2, false))};
    model::Type grid;
    grid.kind = TypeKind::Array;
    grid.dims = {2, 3};
    grid.element.push_back(Integer(4, true));
    rec.type.members = {
        Field(u"a", Integer(1, false)),       Padding(3), inner, Field(u"next", next), Field(u"grid", grid), Padding(2),
        Field(u"EOF_MARK", Integer(1, false))};
    std::vector<CTypeDecl> out;
    writer.Declare(rec, out);
    EXPECT_EQ(Print(out), "#pragma pack(push, 1)\n"
                          "typedef struct TRec {\n"
                          "    uint8_t a;\n"
                          "    uint8_t _pad0[3];\n"
                          "    struct {\n"
                          "        uint8_t _pad1[1];\n"
                          "        uint16_t b;\n"
                          "    } inner;\n"
                          "    struct TNode *next;\n"
                          "    int32_t grid[2][3];\n"
                          "    uint8_t _pad2[2];\n"
                          "    uint8_t EOF_MARK_;\n"
                          "} TRec;\n"
                          "#pragma pack(pop)\n");

    // The layout check names the fields as the struct does.
    rec.type.size = 24;
    rec.type.offsets = {{u"a", 0}, {u"int", 4}, {u"EOF_MARK", 23}};
    const CLayoutCheck check = writer.Check(rec);
    EXPECT_EQ(Utf8(check.type), "TRec");
    EXPECT_EQ(check.size, 24U);
    ASSERT_EQ(check.offsets.size(), 3U);
    EXPECT_EQ(Utf8(check.offsets[1].first), "int_");
    EXPECT_EQ(Utf8(check.offsets[2].first), "EOF_MARK_");
}

TEST(CTypeDecls, WhatCHasNoTypeOfIsNamedInTheComment)
{
    CTypeDeclWriter writer(FactsOf(Target::Unix));
    model::Type extended;
    extended.kind = TypeKind::Bytes;
    extended.size = 10;
    model::Type pair;
    pair.kind = TypeKind::Array;
    pair.dims = {2};
    pair.element.push_back(extended);
    model::Type untyped;
    untyped.pointers = 1;
    untyped.pointsTo = u"TSelf";
    model::Item rec = TypeItem(u"TRec", Form::Record);
    rec.type.members = {Field(u"x", pair), Field(u"next", untyped)};
    rec.type.members[0].bytesOf = u"Extended";
    rec.type.members[0].trail = u"two of them";
    model::Item alias = TypeItem(u"TReal", Form::Alias);
    alias.type.type = extended;
    alias.type.bytesOf = u"Extended";
    std::vector<CTypeDecl> out;
    writer.Declare(rec, out);
    writer.Declare(alias, out);
    EXPECT_EQ(Print(out), "typedef struct TRec {\n"
                          "    uint8_t x[2][10]; /* Extended: 10 bytes; two of them */\n"
                          "    void *next; /* ^TSelf */\n"
                          "} TRec;\n"
                          "typedef uint8_t TReal[10]; /* Extended: 10 bytes */\n");
}

TEST(CTypeDecls, TheSdksOwnNameIsDeclaredByTheSdkAloneAndATypedefOfItAsItselfIsNotWritten)
{
    CTypeDeclWriter writer(FactsOf(Target::Windows));
    model::Type guid;
    guid.kind = TypeKind::Named;
    guid.origin = model::Type::Origin::Sdk;
    guid.name = u"GUID";
    model::Item own = TypeItem(u"GUID", Form::Alias); // GUID = Windows.GUID
    own.sdkOwn = own.sdkDeclaresToo = true;
    own.type.type = guid;
    std::vector<CTypeDecl> out;
    writer.Declare(own, out);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(writer.Includes() & kIncludeWindows, 0U);

    model::Item again = TypeItem(u"GUID", Form::Alias); // GUID = TGUID, which is the SDK's GUID
    again.sdkDeclaresToo = true;
    again.type.type = guid;
    writer.Declare(again, out);
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(Print(out), "typedef GUID GUID;\n");
    // Which the header leaves to the SDK's declaration, with <windows.h> or without.
    EXPECT_TRUE(SdkGuard(out[0], true).itself);
    EXPECT_TRUE(SdkGuard(out[0], false).itself);
}

TEST(CTypeDecls, AHeaderIncludesWhatItsWrittenDeclarationsNeedNotWhatALeftOutOneWould)
{
    // The record is left out at its string; its Byte field, spelled first, needs <stdint.h> for nothing written.
    const Text unit = u"unit U;\ninterface\ntype\n  TRec = record\n    A: Byte;\n    S: AnsiString;\n  end;\n"
                      u"  TAlone = Double;\nimplementation\nend.\n";
    CHeaderOptions options;
    options.target = Target::Unix;
    const std::string leftOut = Utf8(TranslateUnitToCHeader(unit, options).text);
    EXPECT_EQ(leftOut.find("TRec"), std::string::npos);
    EXPECT_NE(leftOut.find("typedef double TAlone;"), std::string::npos) << leftOut;
    EXPECT_EQ(leftOut.find("#include <stdint.h>"), std::string::npos) << leftOut;

    // Written, it needs it.
    const Text kept = u"unit U;\ninterface\ntype\n  TRec = record\n    A: Byte;\n  end;\nimplementation\nend.\n";
    EXPECT_NE(Utf8(TranslateUnitToCHeader(kept, options).text).find("#include <stdint.h>"), std::string::npos);
}

TEST(CTypeDecls, TheSdksDeclarationStandsWhereWindowsHIsIncluded)
{
    using Guard = CTypeDecl::Guard;
    const auto decl = [](CTypeDecl::Kind kind, const char16_t* name, bool sdkToo = false, bool sdkTag = false) {
        CTypeDecl d;
        d.kind = kind;
        d.name = name;
        d.sdkToo = sdkToo;
        d.sdkTag = sdkTag;
        return d;
    };
    const struct {
        CTypeDecl d;
        bool windows;
        Guard guard;
    } cases[] = {
        {decl(CTypeDecl::Struct, u"_FILETIME", false, true), true, Guard::SdkTag},
        {decl(CTypeDecl::Typedef, u"_FILETIME", false, true), true, Guard::None}, // only a struct is taken for a tag
        {decl(CTypeDecl::Typedef, u"DWORD", true), true, Guard::WithoutSdk},
        {decl(CTypeDecl::Forward, u"IUnknown", true), true, Guard::WithoutSdk},
        {decl(CTypeDecl::Typedef, u"TMine"), true, Guard::None},
        {decl(CTypeDecl::Define, u"MAX_PATH"), true, Guard::Undefined},
        {decl(CTypeDecl::Define, u"TSet_BIT(e)"), true, Guard::None}, // the header's own macro
        {decl(CTypeDecl::Enumerators, u""), true, Guard::None},
        {decl(CTypeDecl::Typedef, u"DWORD", true), false, Guard::None},
        {decl(CTypeDecl::Define, u"MAX_PATH"), false, Guard::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdkGuard(c.d, c.windows).guard, c.guard) << Utf8(c.d.name) << (c.windows ? " with" : " without");
}

TEST(CTypeDecls, ANameTheSdksTableHoldsGivesWayUnderTheGuardOfTheHeaderThatDeclaresIt)
{
    using Guard = CTypeDecl::Guard;
    // The facts an item gives its declaration: the table's type, tag (a union's) and header, the stand-in's.
    const auto decl = [](CTypeDecl::Kind kind, const char16_t* name, bool again, const char16_t* header = u"",
                         bool tag = false, bool unionTag = false, bool standIn = false) {
        CTypeDecl d;
        d.kind = kind;
        d.name = name;
        d.sdkAgain = again;
        d.sdkHeader = header;
        d.sdkTagToo = tag;
        d.sdkTagUnion = unionTag;
        d.sdkToo = standIn;
        return d;
    };
    const struct {
        CTypeDecl d;
        bool windows;
        Guard guard;
        const char* sdkGuard;
        bool sdkUnion;
        bool standIn;
    } cases[] = {
        // <windows.h>'s own name: its guard where the header does not include it, QUILLMARK_NO_WINDOWS_H's where it
        // does.
        {decl(CTypeDecl::Typedef, u"LPCWCH", true), false, Guard::WithoutSdk, "_WINDOWS_", false, false},
        {decl(CTypeDecl::Typedef, u"LPCWCH", true), true, Guard::WithoutSdk, "", false, false},
        // One only a whole <windows.h> declares: its header's guard either way.
        {decl(CTypeDecl::Typedef, u"MMRESULT", true, u"_INC_MMSYSTEM"), true, Guard::WithoutSdk, "_INC_MMSYSTEM", false,
         false},
        {decl(CTypeDecl::Typedef, u"DWORD", true, u"", false, false, true), false, Guard::WithoutSdk, "_WINDOWS_",
         false, true},
        {decl(CTypeDecl::Struct, u"_LARGE_INTEGER", false, u"", true, true), false, Guard::SdkTag, "_WINDOWS_", true,
         false},
        {decl(CTypeDecl::Typedef, u"_LIST_ENTRY", false, u"", true), false, Guard::None, "", false, false},
        {decl(CTypeDecl::Enumerators, u"", true), false, Guard::WithoutSdk, "_WINDOWS_", false, false},
        {decl(CTypeDecl::Define, u"MB_OK", true), false, Guard::Undefined, "", false, false},
        {decl(CTypeDecl::Define, u"user32", false), false, Guard::None, "", false, false},
    };
    for (const auto& c : cases) {
        const SdkGiveWay g = SdkGuard(c.d, c.windows);
        const std::string what = Utf8(c.d.name) + (c.windows ? " with" : " without");
        EXPECT_EQ(g.guard, c.guard) << what;
        EXPECT_EQ(Utf8(g.sdkGuard), c.sdkGuard) << what;
        EXPECT_EQ(g.sdkUnion, c.sdkUnion) << what;
        EXPECT_EQ(g.standIn, c.standIn) << what;
        EXPECT_FALSE(g.itself) << what;
    }
}

} // namespace
} // namespace quillmark::cheader
