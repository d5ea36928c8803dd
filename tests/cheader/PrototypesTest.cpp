// Resolving routines into the model: one unit read for several targets, and
// what the model says of each routine there: every parameter's passing, the
// open array's high, the result's way back, the convention, the x87 result.
// These are the facts any writer prints from, so they are checked here, not
// through the C they become.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/cheader/Names.h"
#include "core/cheader/read/Declarations.h"
#include "core/cheader/read/Preprocessor.h"
#include "core/cheader/read/TypeSyntax.h"
#include "core/cheader/resolve/Layout.h"
#include "core/cheader/resolve/Prototypes.h"
#include "core/cheader/resolve/Scope.h"
#include "core/codec/Codec.h"

namespace quillmark::cheader {
namespace {

using model::Passing;

constexpr const char16_t* kUnit = u"unit M;\ninterface\ntype\n  TBig = record a, b, c, d: Integer; end;\n"
                                  u"procedure P(const R: TBig; var V: Integer; out O: Integer; constref C: Integer;\n"
                                  u"  const S: Integer; A: array of Integer; var U; const W); stdcall;\n"
                                  u"function F(X: Integer): TBig; stdcall;\n"
                                  u"function Co: Comp; stdcall;\n"
                                  u"function Ex: Extended; cdecl;\n"
                                  u"function Sa(X: Integer): Integer; safecall;\n"
                                  u"procedure Re(X: Integer);\n"
                                  u"implementation\nend.\n";

/// The unit's routines as the model has them on a target, by name; a routine left out is missing.
struct Resolved {
    explicit Resolved(Target target)
        : facts(FactsOf(target)), layouts(facts, &scope), expanded(Preprocess(kUnit, Options(facts)))
    {
        const TextView source = expanded.Source();
        const std::size_t self = scope.AddUnit({});
        PrototypeMaker maker(facts, scope, self, source, &layouts);
        maker.SetSwitchesOf(&expanded);
        DeclarationSinks sinks;
        sinks.type = [&](const TypeDeclaration& t) {
            const TextView name = source.substr(t.name.begin, t.name.end - t.name.begin);
            scope.AddType(self, FoldName(name), {t.kind, Text(), Text(name), Text()});
            layouts.AddType(source, *ParseTypeDefinition(source, t.offset), expanded.SwitchesAt(t.offset), self);
        };
        sinks.routine = [&](const Routine& r, const ParameterList& list) {
            Text reason;
            Text convention;
            if (std::optional<model::Routine> m = maker.Make(r, list, reason, convention))
                routines.emplace(Utf8(m->name), std::move(*m));
        };
        ReadDeclarations(source, sinks);
    }
    static PreprocessOptions Options(const TargetFacts& facts)
    {
        PreprocessOptions options;
        options.target = &facts;
        return options;
    }
    static std::string Utf8(TextView text)
    {
        std::string out;
        AppendUtf8(text, out);
        return out;
    }
    const model::Signature& Of(const std::string& name) const { return routines.at(name).signature; }

    const TargetFacts& facts;
    Scope scope;
    LayoutModel layouts;
    Expanded expanded;
    std::map<std::string, model::Routine> routines;
};

TEST(ResolvedRoutines, EachParameterKeepsItsPassing)
{
    const struct {
        Target target;
        Passing record; // const R: TBig, 16 bytes
        std::uint8_t integerSize;
        model::OpenArrayHigh high;
    } cases[] = {
        {Target::Windows, Passing::ConstByReference, 4, {true, true, 4}},
        {Target::Windows64, Passing::ConstByReference, 4, {true, false, 8}},
        {Target::WindowsFpc, Passing::ConstByReference, 2, {true, false, 4}}, // Free Pascal's default mode
        {Target::Unix, Passing::Const, 2, {true, false, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FactsOf(c.target).name));
        const Resolved unit(c.target);
        const model::Signature& p = unit.Of("P");
        ASSERT_EQ(p.parameters.size(), 8U);
        const Passing expected[] = {c.record,       Passing::Var,   Passing::Out, Passing::Constref,
                                    Passing::Const, Passing::Value, Passing::Var, Passing::Const};
        for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(p.parameters[i].passing, expected[i]) << i;
        EXPECT_EQ(p.parameters[0].type.kind, model::Type::Kind::Named);
        EXPECT_EQ(Resolved::Utf8(p.parameters[0].type.name), "TBig");
        const model::Primitive& v = p.parameters[1].type.primitive;
        EXPECT_EQ(v.kind, model::Primitive::Kind::Integer);
        EXPECT_EQ(v.size, c.integerSize);
        EXPECT_TRUE(v.isSigned);
        EXPECT_EQ(p.parameters[1].type.pointers, 0); // var is the passing's, not the type's
        const model::Parameter& open = p.parameters[5];
        EXPECT_TRUE(open.openArray);
        EXPECT_EQ(open.high.passed, c.high.passed);
        EXPECT_EQ(open.high.integer, c.high.integer);
        EXPECT_EQ(open.high.size, c.high.size);
        EXPECT_FALSE(p.parameters[6].typed);
        EXPECT_EQ(p.convention, model::Convention::Stdcall);
    }
}

TEST(ResolvedRoutines, TheResultComesBackAsTheTargetReturnsIt)
{
    using R = model::ResultPassing;
    using X = model::X87Result;
    const struct {
        Target target;
        R record;     // F: TBig
        X comp;       // Co: Comp
        X extended;   // Ex: Extended
        bool hresult; // Sa: safecall
        bool registerWritten;
    } cases[] = {
        {Target::Windows, R::HiddenLast, X::Comp, X::Extended, true, false},
        {Target::Windows64, R::Returned, X::None, X::None, true, true},
        {Target::WindowsFpc, R::HiddenFirst, X::Comp, X::Extended, true, false},
        {Target::Unix, R::Returned, X::Comp, X::None, false, true}, // Extended is C's long double there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FactsOf(c.target).name));
        const Resolved unit(c.target);
        EXPECT_EQ(unit.Of("F").resultPassing, c.record);
        EXPECT_EQ(unit.Of("Co").x87, c.comp);
        EXPECT_EQ(unit.Of("Ex").x87, c.extended);
        EXPECT_EQ(unit.Of("Ex").convention, model::Convention::Cdecl);
        const model::Signature& sa = unit.Of("Sa");
        EXPECT_EQ(sa.convention, model::Convention::Safecall);
        EXPECT_EQ(sa.hresult, c.hresult);
        EXPECT_EQ(sa.resultPassing, c.hresult ? R::HiddenLast : R::Returned);
        ASSERT_EQ(unit.routines.count("Re"), c.registerWritten ? 1U : 0U);
        if (c.registerWritten) {
            EXPECT_EQ(unit.Of("Re").convention, model::Convention::Platform);
        }
    }
}

} // namespace
} // namespace quillmark::cheader
