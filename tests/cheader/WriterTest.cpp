// The C writer on its own: model signatures and routines, made here by hand,
// as the prototypes it prints; and the model's primitives of the built-ins,
// held to the sizes the layout gives them on every target.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "core/cheader/model/Model.h"
#include "core/cheader/resolve/BuiltIns.h"
#include "core/cheader/resolve/CTypes.h"
#include "core/cheader/resolve/Layout.h"
#include "core/cheader/write/c/Routines.h"
#include "core/cheader/write/c/Spelling.h"
#include "core/cheader/write/c/Writer.h"
#include "core/codec/Codec.h"

namespace quillmark::cheader {
namespace {

using model::Passing;

std::string Utf8(TextView text)
{
    std::string out;
    AppendUtf8(text, out);
    return out;
}

const BuiltInType* Row(std::u16string_view name)
{
    return FindBuiltInType(name);
}

/// A built-in's type, as resolving gives it.
model::Type BuiltIn(std::u16string_view name, Target target = Target::Windows64)
{
    model::Type t;
    t.primitive = PrimitiveOf(*Row(name), FactsOf(target), CharModel::Wide);
    t.pointers = static_cast<std::uint8_t>(Row(name)->stars);
    return t;
}

model::Type Handle(const char16_t* name)
{
    model::Type t;
    t.kind = model::Type::Kind::Handle;
    t.origin = model::Type::Origin::System;
    t.name = name;
    return t;
}

model::Parameter Param(const char16_t* name, model::Type type, Passing passing = Passing::Value)
{
    model::Parameter p;
    p.name = name;
    p.type = std::move(type);
    p.passing = passing;
    return p;
}

model::Parameter Untyped(const char16_t* name, Passing passing)
{
    model::Parameter p = Param(name, {}, passing);
    p.typed = false;
    return p;
}

struct Written {
    std::string text;
    unsigned includes = 0;
};

Written Write(const model::Signature& s, Target target = Target::Windows64,
              const std::unordered_set<Text>* macros = nullptr)
{
    Written w;
    Text body;
    PrintPrototype(CSignature(s, u"f", {FactsOf(target), macros}, w.includes), body);
    w.text = Utf8(body);
    return w;
}

model::Signature With(std::vector<model::Parameter> parameters)
{
    model::Signature s;
    s.parameters = std::move(parameters);
    return s;
}

TEST(CWriter, EachPassingIsItsStarsAndConst)
{
    model::Parameter open = Param(u"a", BuiltIn(u"integer"), Passing::Const);
    open.openArray = true;
    model::Parameter openVar = open;
    openVar.passing = Passing::Var;
    const struct {
        model::Parameter parameter;
        const char* c;
    } cases[] = {
        {Param(u"a", BuiltIn(u"integer")), "int a"},
        {Param(u"a", BuiltIn(u"integer"), Passing::Const), "int a"},
        {Param(u"a", BuiltIn(u"integer"), Passing::Var), "int *a"},
        {Param(u"a", BuiltIn(u"integer"), Passing::Out), "int *a"},
        {Param(u"a", BuiltIn(u"integer"), Passing::Constref), "const int *a"},
        {Param(u"a", BuiltIn(u"integer"), Passing::ConstByReference), "const int *a"},
        {Param(u"a", BuiltIn(u"integer"), Passing::ValueByReference), "const int *a"},
        // The pointer row's own star, then the reference's; const stays on the base.
        {Param(u"a", BuiltIn(u"pinteger"), Passing::Constref), "const int **a"},
        {Param(u"a", BuiltIn(u"pinteger"), Passing::Var), "int **a"},
        // A handle is its own pointer; what a reference to it makes const is the reference, left unmarked.
        {Param(u"a", Handle(u"TObject")), "TObject *a"},
        {Param(u"a", Handle(u"TObject"), Passing::Constref), "TObject **a"},
        {Untyped(u"a", Passing::Var), "void *a"},
        {Untyped(u"a", Passing::Out), "void *a"},
        {Untyped(u"a", Passing::Const), "const void *a"},
        {Untyped(u"a", Passing::Constref), "const void *a"},
        // No high where the convention passes none.
        {open, "const int *a"},
        {openVar, "int *a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(Write(With({c.parameter})).text, std::string("void f(") + c.c + ");\n");
    }
}

TEST(CWriter, AnOpenArrayHighIsTheIntegerOfItsSize)
{
    model::Parameter a = Param(u"int", BuiltIn(u"byte"), Passing::Const); // renamed, and its high after it
    a.openArray = true;
    a.high = {true, true, 4};
    Written w = Write(With({a}));
    EXPECT_EQ(w.text, "void f(const unsigned char *int_, int int__high);\n");
    EXPECT_EQ(w.includes, 0U);
    a.high = {true, false, 8};
    w = Write(With({a}));
    EXPECT_EQ(w.text, "void f(const unsigned char *int_, intptr_t int__high);\n");
    EXPECT_EQ(w.includes, static_cast<unsigned>(kIncludeStdint));
}

TEST(CWriter, NamesAreRenamedAsCNeeds)
{
    model::Type dword;
    dword.kind = model::Type::Kind::Named;
    dword.origin = model::Type::Origin::Sdk;
    dword.name = u"DWORD";
    const std::unordered_set<Text> macros{u"Size"};
    const Written w =
        Write(With({Param(u"_Foo", BuiltIn(u"integer")), Param(u"Size", BuiltIn(u"integer")), Param(u"DWORD", dword),
                    Param(u"a\u00D7b", BuiltIn(u"integer")), Param(u"Next", BuiltIn(u"integer"))}),
              Target::Windows64, &macros);
    // Reserved by its form even with a "_"; a macro's name; a type's spelling; no C name at all.
    EXPECT_EQ(w.text, "void f(int x_Foo_, int Size_, DWORD DWORD_, int p4, int Next);\n");
    EXPECT_EQ(w.includes, static_cast<unsigned>(kIncludeWindows));
}

TEST(CWriter, TheResultComesBackAsTheModelSays)
{
    model::Signature s = With({Param(u"Result", BuiltIn(u"integer"))});
    s.result = BuiltIn(u"int64");
    s.resultPassing = model::ResultPassing::HiddenLast;
    EXPECT_EQ(Write(s).text, "void f(int Result, long long *Result_);\n");
    s.resultPassing = model::ResultPassing::HiddenFirst;
    EXPECT_EQ(Write(s).text, "void f(long long *Result_, int Result);\n");

    model::Signature x87;
    x87.result = BuiltIn(u"comp");
    x87.resultPassing = model::ResultPassing::Returned;
    x87.x87 = model::X87Result::Currency;
    x87.convention = model::Convention::Cdecl;
    EXPECT_EQ(Write(x87).text, "long double __cdecl f(void); /* Currency: the value times 10000 */\n");

    model::Signature safecall;
    safecall.convention = model::Convention::Safecall;
    safecall.hresult = true;
    safecall.result = BuiltIn(u"integer");
    safecall.resultPassing = model::ResultPassing::HiddenLast;
    safecall.varargs = false;
    const Written w = Write(safecall);
    EXPECT_EQ(w.text, "HRESULT __stdcall f(int *Result);\n");
    EXPECT_EQ(w.includes, static_cast<unsigned>(kIncludeWindows));
}

TEST(CWriter, ARoutineTrailsItsIndexWhatItReturnsAndItsComment)
{
    model::Routine r;
    r.name = u"Sum";
    r.exportName = u"SumAll";
    r.exportIndex = 3;
    r.signature.result = BuiltIn(u"comp");
    r.signature.resultPassing = model::ResultPassing::Returned;
    r.signature.x87 = model::X87Result::Comp;
    r.signature.convention = model::Convention::Stdcall;
    model::Parameter p = Param(u"Values", BuiltIn(u"double"));
    p.defaultValue = u"1.5";
    r.signature.parameters.push_back(p);
    r.lead = {u"Adds them up."};
    r.trail = u"exact";
    unsigned includes = 0;
    Text body;
    PrintPrototype(CRoutine(r, {FactsOf(Target::Windows), nullptr}, includes), body);
    EXPECT_EQ(
        Utf8(body),
        "/* Adds them up. */\nlong double __stdcall SumAll(double Values /* = 1.5 */); /* index 3; Comp; exact */\n");
}

TEST(CWriter, PrimitivesAreSpelledPerTarget)
{
    const struct {
        std::u16string_view row;
        std::uint8_t size; // 0: the row's
        const char* windows;
        const char* unix;
    } cases[] = {
        {u"longint", 0, "long", "int32_t"},   {u"integer", 0, "int", "int32_t"},
        {u"integer", 2, "short", "int16_t"}, // a {$mode} of a 16-bit Integer
        {u"char", 2, "wchar_t", "uint16_t"},  {u"char", 1, "char", "char"},
        {u"thandle", 0, "HANDLE", "int32_t"}, {u"tguid", 0, "GUID", "TGUID"},
        {u"pointer", 0, "void", "void"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.row));
        for (const Target target : {Target::Windows, Target::Unix}) {
            model::Primitive p = PrimitiveOf(*Row(c.row), FactsOf(target), CharModel::Wide);
            if (c.size != 0) p.size = c.size;
            EXPECT_EQ(Utf8(SpellPrimitive(p, FactsOf(target))), target == Target::Windows ? c.windows : c.unix);
        }
    }
}

TEST(CWriter, TypesNeedTheirHeaders)
{
    const struct {
        model::Type type;
        Target target;
        unsigned includes;
    } cases[] = {
        {BuiltIn(u"nativeint"), Target::Unix, kIncludeStdint},
        {BuiltIn(u"sizeuint"), Target::Unix, kIncludeStddef},
        {BuiltIn(u"widechar"), Target::Windows, kIncludeStddef},
        {BuiltIn(u"thandle"), Target::Windows, kIncludeWindows},
        {BuiltIn(u"tguid", Target::Unix), Target::Unix, kIncludeStdint}, // the header's own struct of <stdint.h> fields
        {Handle(u"foo_t"), Target::Unix, 0},
    };
    for (const auto& c : cases) {
        unsigned includes = 0;
        SpellType(c.type, FactsOf(c.target), includes);
        EXPECT_EQ(includes, c.includes) << Utf8(c.type.name) << static_cast<int>(c.type.primitive.kind);
    }
    model::Type foreign;
    foreign.kind = model::Type::Kind::Named;
    foreign.origin = model::Type::Origin::Foreign;
    foreign.name = u"TFromElsewhere";
    for (const Target target : {Target::Windows, Target::Unix}) {
        unsigned includes = 0;
        SpellType(foreign, FactsOf(target), includes);
        EXPECT_EQ(includes, target == Target::Windows ? static_cast<unsigned>(kIncludeWindows) : 0U);
    }
}

TEST(Model, BuiltInPrimitivesHaveTheirLaidOutSize)
{
    for (const TargetFacts& target : Targets()) {
        const CharModel chars = target.compiler == Compiler::Delphi ? CharModel::Wide : CharModel::Ansi;
        LayoutModel layouts(target);
        std::size_t checked = 0;
        for (const BuiltInType& row : BuiltInTypes()) {
            SCOPED_TRACE(Utf8(row.name) + " (" + std::string(target.name) + ")");
            // Integer's size is the {$mode}'s, which resolving gives the primitive where it is 2.
            if (row.form != CForm::Spelled || row.stars != 0 || row.sizing == Sizing::Integer) continue;
            const model::Primitive p = PrimitiveOf(row, target, chars);
            ASSERT_EQ(p.row, &row);
            const TypeLayout& t = layouts.Of(Text(row.name));
            ASSERT_TRUE(t.Valid()) << Utf8(t.problem);
            EXPECT_EQ(p.size, t.layout.size);
            EXPECT_EQ(p.isSigned, row.range == Range::Signed);
            ++checked;
        }
        EXPECT_GT(checked, BuiltInTypes().size() / 3) << "the walk checked next to nothing";
    }
}

TEST(Model, APointerRowIsAPointerToItsTarget)
{
    const TargetFacts& target = FactsOf(Target::Unix);
    const struct {
        std::u16string_view pointer;
        std::u16string_view target;
    } cases[] = {
        {u"pinteger", u"integer"}, {u"ppansichar", u"ansichar"}, {u"pdatetime", u"double"}, {u"pchar", u"char"}};
    for (const auto& c : cases) {
        const model::Primitive p = PrimitiveOf(*Row(c.pointer), target, CharModel::Ansi);
        EXPECT_EQ(p.row, Row(c.target)) << Utf8(c.pointer);
    }
    EXPECT_EQ(PrimitiveOf(*Row(u"pointer"), target, CharModel::Ansi).kind, model::Primitive::Kind::Void);
}

} // namespace
} // namespace quillmark::cheader
