// Read CSignature from its top: the types are spelled first, as a
// parameter's name must not be a type's spelling; then each parameter in
// order, with the high index after an open array; then the result, which a
// hidden result, an x87 result and safecall each change in that order.

#include "core/cheader/write/c/Routines.h"

#include "core/cheader/Decimal.h"
#include "core/cheader/write/c/CNames.h"
#include "core/cheader/write/c/Spelling.h"

namespace quillmark::cheader {
namespace {

/// What goes by address: through a pointer, read only unless written through.
bool ByAddress(const model::Parameter& p)
{
    using P = model::Passing;
    return p.openArray || p.passing == P::Constref || p.passing == P::ConstByReference ||
           p.passing == P::ValueByReference;
}

/// The comment after a parameter: what stands in for its type, then its Pascal default.
Text NoteOf(const model::Parameter& p)
{
    Text note;
    if (p.passedAs == model::Parameter::PassedAs::OneRealField) note = p.declaredType + u", passed as its one field";
    if (p.passedAs == model::Parameter::PassedAs::Bytes)
        note = p.declaredType + u": " + Decimal(p.type.size) + u" bytes";
    if (!p.defaultValue.empty()) note += (note.empty() ? u"= " : u"; = ") + p.defaultValue;
    return note;
}

} // namespace

CPrototype CSignature(const model::Signature& s, TextView name, const CWriting& writing, unsigned& includes)
{
    const TargetFacts& target = writing.target;
    const bool hasResult = s.resultPassing != model::ResultPassing::None;
    unsigned needs = 0;
    const CDeclType result = hasResult ? SpellType(s.result, target, needs) : CDeclType{u"void", 0, false};
    std::vector<CDeclType> types(s.parameters.size());
    for (std::size_t i = 0; i < s.parameters.size(); ++i)
        if (s.parameters[i].typed) types[i] = SpellType(s.parameters[i].type, target, needs);

    CPrototype proto;
    proto.parameters.reserve(s.parameters.size());
    for (std::size_t i = 0; i < s.parameters.size(); ++i) {
        const model::Parameter& p = s.parameters[i];
        CParameter c;
        c.name = CNameFor(p.name);
        // A macro of the name would replace it, a type's spelling would be read as that type.
        bool clash = writing.macros && writing.macros->count(c.name) != 0;
        for (std::size_t j = 0; j < types.size() && !clash; ++j)
            clash = s.parameters[j].typed && types[j].base == c.name;
        clash = clash || (hasResult && result.base == c.name);
        if (clash) c.name += u'_';
        // A name C cannot spell at all: its place in the list.
        if (!IsIdentifier(c.name)) c.name = u"p" + Decimal(i + 1);
        const bool written = p.passing == model::Passing::Var || p.passing == model::Passing::Out;
        const CDeclType& t = types[i];
        if (!p.typed) {
            c.type = {u"void", 1, !written};
        } else if (ByAddress(p)) {
            // What is const is the reference, not the object it points to, which
            // C's "const T **" would say: a handle's is left unmarked.
            c.type = {t.base, t.stars + 1, !written && p.type.kind != model::Type::Kind::Handle};
        } else {
            c.type = {t.base, t.stars + (written ? 1 : 0), false};
        }
        c.note = NoteOf(p);
        Text highName = p.openArray && p.high.passed ? c.name + u"_high" : Text();
        proto.parameters.push_back(std::move(c));
        if (!highName.empty()) {
            CParameter high;
            high.type.base = p.high.integer ? u"int" : u"intptr_t";
            high.name = std::move(highName);
            proto.parameters.push_back(std::move(high));
            if (!p.high.integer) needs |= kIncludeStdint;
        }
    }
    proto.varargs = s.varargs;
    proto.result = result;
    if (s.resultPassing == model::ResultPassing::HiddenFirst || s.resultPassing == model::ResultPassing::HiddenLast) {
        CParameter out;
        out.type = {result.base, result.stars + 1, false};
        out.name = u"Result";
        for (const CParameter& c : proto.parameters) out.name += c.name == out.name ? u"_" : u"";
        const bool first = s.resultPassing == model::ResultPassing::HiddenFirst;
        proto.parameters.insert(first ? proto.parameters.begin() : proto.parameters.end(), std::move(out));
        proto.result = {u"void", 0, false};
    }
    if (s.x87 != model::X87Result::None) {
        // On the x87 stack, exact, where C's long double is.
        proto.result = {u"long double", 0, false};
        if (s.x87 == model::X87Result::Comp) proto.trail = u"Comp";
        if (s.x87 == model::X87Result::Currency) proto.trail = u"Currency: the value times 10000";
    }
    if (s.hresult) {
        proto.result = {u"HRESULT", 0, false};
        needs |= kIncludeWindows;
    }
    if (s.convention == model::Convention::Stdcall || s.hresult) proto.convention = u"__stdcall";
    if (s.convention == model::Convention::Cdecl) proto.convention = u"__cdecl";
    proto.name = name;
    includes |= needs;
    return proto;
}

CPrototype CRoutine(const model::Routine& r, const CWriting& writing, unsigned& includes)
{
    CPrototype proto = CSignature(r.signature, r.exportName, writing, includes);
    proto.lead = r.lead;
    if (!r.trail.empty()) proto.trail += (proto.trail.empty() ? u"" : u"; ") + r.trail;
    if (r.exportIndex)
        proto.trail = u"index " + Decimal(static_cast<std::uint64_t>(*r.exportIndex)) +
                      (proto.trail.empty() ? Text() : u"; " + proto.trail);
    return proto;
}

} // namespace quillmark::cheader
