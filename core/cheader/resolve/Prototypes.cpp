// A routine is first checked against what C cannot say (LeftOutReason), then
// each parameter is resolved (Resolve, into the model's type by ModelTypeOf)
// and given its passing as the target's compiler passes it: by value, or by
// address for a large or odd record, set or array (PassingOf). The result's
// way back is decided next, then the model's signature is filled. The
// convention check comes last, for routines that are written but that C
// cannot call as Pascal does. Nothing here is C text: the C writer
// (write/c/Routines.cpp) turns each passing into stars and const.

#include "core/cheader/resolve/Prototypes.h"

#include <array>
#include <string_view>
#include <unordered_set>

#include "core/cheader/Decimal.h"
#include "core/cheader/Names.h"
#include "core/cheader/resolve/BuiltIns.h"
#include "core/cheader/resolve/CTypes.h"
#include "core/cheader/resolve/SdkRecords.h"

namespace quillmark::cheader {
namespace {

/// A source text on one line, its runs of blanks one space each.
Text Folded(TextView s)
{
    Text out;
    bool blank = false;
    for (char16_t c : TrimView(s)) {
        if (c <= u' ') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace

namespace {

/// A reason of what and the routine's name, made in one allocation: a unit
/// of many routines leaves many out (methods, overloads).
Text Reason(std::u16string_view what, TextView name, std::u16string_view after = {})
{
    Text out;
    out.reserve(what.size() + name.size() + after.size());
    out.append(what).append(name).append(after);
    return out;
}

} // namespace

Text PrototypeMaker::LeftOutReason(const Routine& r, TextView name, const ParameterList& list) const
{
    if (r.nested) return Reason(u"nested routine ", name);
    if (!r.problem.empty()) return r.problem;
    if (r.kind == Routine::Constructor) return Reason(u"constructor ", name);
    if (r.kind == Routine::Destructor) return Reason(u"destructor ", name);
    if (r.kind == Routine::Operator) return Reason(u"operator ", name);
    if (r.classMethod) return Reason(u"class method ", name);
    if (r.method) return Reason(u"method ", name);
    if (r.generic) return Reason(u"generic routine ", name);
    // A cdecl routine's last "array of const" is how Free Pascal declares C's "...".
    for (std::size_t i = 0; i < r.parameterCount; ++i) {
        const bool cVarargs = i + 1 == r.parameterCount && r.convention == Convention::Cdecl;
        if (list.Of(r, i).arrayOfConst && !cVarargs) return Reason(u"array of const in ", name);
    }
    if (r.kind == Routine::Function && !r.hasResult) return Reason(u"function ", name, u" without its result type");
    const bool cVarargs = r.parameterCount > 0 && list.Of(r, r.parameterCount - 1).arrayOfConst;
    if ((r.varargs && r.parameterCount == 0) || (cVarargs && r.parameterCount == 1))
        return Reason(u"varargs without a fixed parameter in ", name);
    return {};
}

const ModeLayout& PrototypeMaker::ModeAt(std::size_t offset) const
{
    const bool known = switchesOf_ && switchesOf_->Source().data() == source_.data();
    const Switches s = known ? switchesOf_->SwitchesAt(offset) : Switches{};
    return target_.layout.modes[static_cast<std::size_t>(s.mode)];
}

std::uint8_t PrototypeMaker::IntegerSizeAt(std::size_t offset) const
{
    return ModeAt(offset).integerSize;
}

std::uint8_t PrototypeMaker::IntegerSizeIn(TextView name) const
{
    const Switches* where = nullptr;
    for (int step = 0; layouts_ && step < 64; ++step) {
        const std::optional<LayoutModel::Declared> d = layouts_->Find(name, unit_);
        if (!d || d->definition->type.kind != TypeExpr::Named) break;
        where = d->switches;
        const Span next = d->definition->type.name;
        name = d->source.substr(next.begin, next.end - next.begin);
    }
    if (!where) return integerSize_;
    return target_.layout.modes[static_cast<std::size_t>(where->mode)].integerSize;
}

model::Type PrototypeMaker::ModelTypeOf(const TypeLookup& found, TextView name, int carets) const
{
    using Kind = model::Type::Kind;
    using Origin = model::Type::Origin;
    model::Type t;
    switch (found.kind) {
    case TypeLookup::Builtin:
        t = ModelOfBuiltIn(found, target_, chars_, 0);
        break;
    case TypeLookup::Handle:
        t.kind = Kind::Handle;
        t.name = found.type.base;
        t.origin = found.unit == model::kSystemUnit ? Origin::System : Origin::Unit;
        t.unit = found.unit;
        t.interface = found.type.interfaceRef;
        break;
    case TypeLookup::Declared:
        t.kind = Kind::Named;
        t.name = found.type.base.empty() ? Text(name) : found.type.base;
        t.unit = found.unit;
        break;
    default: // written as it stands
        t.kind = Kind::Named;
        t.origin = found.sdk ? Origin::Sdk : Origin::Foreign;
        t.name = Text(name);
        break;
    }
    t.pointers = static_cast<std::uint8_t>(t.pointers + carets);
    return t;
}

Text PrototypeMaker::KeptAlias(const TypeLookup& found) const
{
    if (found.kind != TypeLookup::Builtin || found.alias.empty() || !declared_) return {};
    // A Char is what the routine's ANSI or wide export makes it, which the alias's typedef cannot follow.
    if (found.type.characters || (found.row && found.row->sizing == Sizing::Char)) return {};
    // Where the header leaves the alias out, the built-in it stands for is as right.
    if (!declared_(found.alias, found.aliasUnit).empty()) return {};
    return found.alias;
}

bool PrototypeMaker::Resolve(Span name, Span unit, int carets, CType& type, model::Type& modelType, Text& reason,
                             Text* unknownSize, bool* byValueAsC)
{
    TypeLookup found = scope_.Resolve(unit_, Source(unit), Source(name), target_.target, chars_);
    if (found.kind == TypeLookup::Managed) {
        reason = u"type " + Text(Source(name)) + u" has no C form";
        return false;
    }
    if (found.kind == TypeLookup::Declared && layouts_ && layouts_->NameTaken(Source(unit), Source(name), unit_)) {
        // UnitA.TPair beside the unit's own TPair: both are TPair in C.
        reason = u"type " + Text(Source(unit)) + u"." + Text(Source(name)) + u" is " + found.type.base +
                 u" in C, which another type of that name takes";
        return false;
    }
    if (found.kind == TypeLookup::Unknown) {
        reason = u"unknown type '" + Text(Source(name)) + u"'";
        reasonAt_ = name.begin;
        return false;
    }
    if (unknownSize && carets == 0) {
        unknownSize->clear();
        if (found.kind == TypeLookup::Foreign) {
            *unknownSize = u"type '" + Text(Source(name)) + u"' has no known size";
            if (!found.from.empty()) *unknownSize += u" (" + found.from + u")";
            if (byValueAsC) *byValueAsC = found.from.empty();
        } else if (found.kind == TypeLookup::Declared && layouts_ && layouts_->Find(Source(name), unit_)) {
            // A record of such a name: written as C lays it out, its Pascal size unknown.
            const TypeLayout& t = layouts_->Of(Source(name), unit_);
            if (!t.Valid() && t.problem.starts_with(u"unknown type")) {
                // "unknown type 'TBig'": the name whose size is unknown.
                *unknownSize = u"type '" + Text(Source(name)) + u"' has no known size (it holds " +
                               t.problem.substr(std::u16string_view(u"unknown ").size()) + u")";
                if (byValueAsC) *byValueAsC = false;
            }
        }
    }
    // What the header must declare first: the unit's types, its used units'
    // (whose headers may have left them out), the System unit's handles.
    const bool declares = found.kind == TypeLookup::Declared || found.kind == TypeLookup::Handle ||
                          (found.kind == TypeLookup::Builtin && found.type.declared);
    if (declares && declared_) {
        const TextView checked = found.kind == TypeLookup::Declared ? Source(name) : TextView(found.type.base);
        if (const Text problem = declared_(checked, found.unit); !problem.empty()) {
            reason = u"type " + Text(Source(name)) + u" is not in the header (" + problem + u")";
            return false;
        }
    }
    modelType = ModelTypeOf(found, Source(name), carets);
    if (Text kept = KeptAlias(found); !kept.empty()) {
        // Named as the unit names it (DWORD cb), by the typedef its header declares.
        model::Type named;
        named.kind = model::Type::Kind::Named;
        named.name = std::move(kept);
        named.unit = found.aliasUnit;
        named.pointers = static_cast<std::uint8_t>(carets);
        modelType = std::move(named);
    }
    // type is what the target's C makes of it, which the passing and result
    // rules weigh (a real C has narrower); the model's is what is written.
    if (found.kind == TypeLookup::Builtin || found.kind == TypeLookup::Handle) {
        type = found.type;
        if (found.modeInteger && IntegerSizeIn(Source(name)) == 2) // SmallInt, as the mode makes Integer
            modelType.primitive.size = 2;
    } else if (found.kind == TypeLookup::Declared) {
        type.base = found.type.base.empty() ? Text(Source(name)) : found.type.base;
        type.stars = 0;
        type.includes = 0;
    } else {
        // A name nobody declares is written as it stands, if C can spell it.
        if (!IsIdentifier(Source(name))) {
            reason = u"type " + Text(Source(name)) + u" is no C name";
            return false;
        }
        type.base = Source(name);
        type.stars = 0;
        type.includes = target_.windowsSdk ? static_cast<unsigned>(kIncludeWindows) : 0U;
    }
    type.stars += carets;
    return true;
}

const TypeLayout* PrototypeMaker::Shaped(Span name, Span unit, int carets)
{
    if (!layouts_ || carets != 0 || name.Empty()) return nullptr;
    const TextView n = Source(name);
    bool pointer = false;
    const bool sdkRecord = target_.windowsSdk && FindSdkRecord(n, pointer) && !pointer;
    const bool shapedBuiltIn =
        SameWord(n, u"comp") || SameWord(n, u"currency") || SameWord(n, u"extended") || SameWord(n, u"real48");
    const TextView q = Source(unit);
    if (!layouts_->Find(q, n, unit_) && !sdkRecord && !shapedBuiltIn) return nullptr;
    const TypeLayout& t = layouts_->Of(q, n, unit_);
    if (!t.Valid() || t.shape == Shape::Scalar) return nullptr;
    return &t;
}

std::optional<TypeLookup> PrototypeMaker::OneRealOf(TextView record, std::uint64_t size) const
{
    // Through aliases and arrays, as Free Pascal looks; an array of more than
    // one element shows in the size, checked at the end. A record inside the
    // record ends its search (3.2.2 counts the inner field as a second one).
    TextView source;
    const TypeExpr* t = nullptr;
    TextView name = record;
    bool inRecord = false;
    for (int depth = 0; depth < 32; ++depth) {
        if (!t) {
            const std::optional<LayoutModel::Declared> d = layouts_->Find(name, unit_);
            if (!d) {
                const TypeLookup found = scope_.Resolve(unit_, name, target_.target, chars_);
                const bool real = found.kind == TypeLookup::Builtin && found.type.stars == 0 &&
                                  (found.type.base == u"float" || found.type.base == u"double");
                if (!real || !inRecord || CSizeOf(found.type, target_) != size) return std::nullopt;
                return found;
            }
            source = d->source;
            t = &d->definition->type;
        }
        switch (t->kind) {
        case TypeExpr::Named:
            name = source.substr(t->name.begin, t->name.end - t->name.begin);
            t = nullptr;
            break;
        case TypeExpr::Record:
            if (inRecord || t->hasVariantPart || t->fields.size() != 1 || t->fields[0].type >= t->parts.size())
                return std::nullopt;
            t = &t->parts[t->fields[0].type];
            inRecord = true;
            break;
        case TypeExpr::Array:
            if (t->dynamic || t->parts.size() != 2) return std::nullopt;
            t = &t->parts.back();
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

namespace {

/// Whether a record has a field off its natural alignment, as a packed record may.
bool HasUnalignedField(const TypeLayout& t)
{
    for (const FieldLayout& f : t.fields)
        if (f.layout.align > 1 && f.offset % f.layout.align != 0) return true;
    return false;
}

/// Whether C's spelling of a real is smaller than Pascal's real, or no C
/// type at all: Extended where it is 10 bytes and C's is a double, Real48.
bool NarrowerInC(const TypeLayout& t, const CType& c, const TargetFacts& target)
{
    const std::uint64_t size = CSizeOf(c, target);
    return size == 0 || size < t.layout.size;
}

} // namespace

PrototypeMaker::Passing PrototypeMaker::PassingOf(const Parameter& p, const TypeLayout* t, const CType& type,
                                                  Convention c, Text& reason)
{
    if (!t || p.openArray) return Passing::AsC;
    const PassingFacts& f = target_.passing;
    const std::uint64_t size = t->layout.size;
    switch (t->shape) {
    case Shape::Record: {
        const bool unaligned = f.unalignedRecordByReference && HasUnalignedField(*t);
        if (unaligned && size == 16) return Passing::ByReference;
        if (p.mode != Parameter::Const) return Passing::AsC;
        if (f.cdeclConstRecordAsValue && c == Convention::Cdecl) return Passing::AsC;
        return size > f.constRecordOver || unaligned ? Passing::ByReference : Passing::AsC;
    }
    case Shape::Set:
        if (f.cdeclSetAsValue && c == Convention::Cdecl) return Passing::AsC;
        return size > f.setOver ? Passing::ByReference : Passing::AsC;
    case Shape::Array:
        if (size > f.arrayOver || (f.cdeclArrayByReference && c == Convention::Cdecl)) return Passing::ByReference;
        // Small enough for a register, where C passes no array.
        reason = u"static array " + Text(Source(p.typeName)) + u" passed by value";
        return Passing::NoCForm;
    case Shape::Real:
        if (!NarrowerInC(*t, type, target_)) break;
        reason = u"type " + Text(Source(p.typeName)) + u": " + Decimal(size) +
                 u" bytes, which no C type of that size is here, passed by value";
        return Passing::NoCForm;
    case Shape::Scalar:
    case Shape::Comp:
        break;
    }
    return Passing::AsC;
}

std::optional<model::Routine> PrototypeMaker::Make(const Routine& r, const ParameterList& list, Text& reason,
                                                   Text& conventionWarning)
{
    reasonAt_ = TextView::npos; // a routine left out before Build points at itself, not at the last one's name
    if (r.convention == Convention::Default && default_ != Convention::Default) {
        Routine given = r;
        given.convention = default_;
        return Make(given, list, reason, conventionWarning);
    }
    // A dotted name may hold blanks; a plain one is its source.
    const Text dotted = r.method || r.kind == Routine::Operator ? NameText(source_, r) : Text();
    const TextView name = r.method || r.kind == Routine::Operator ? TextView(dotted) : Source(r.name);
    reason = LeftOutReason(r, name, list);
    const TextView cName = r.exportName ? TextView(*r.exportName) : name;
    integerSize_ = IntegerSizeAt(r.offset);
    if (reason.empty() && !IsIdentifier(cName)) reason = u"exported name '" + Text(cName) + u"' is no C name";
    if (reason.empty() && IsReservedInC(cName)) reason = Text(cName) + u" is a name C reserves";
    if (reason.empty() && written_.find(cName) != written_.end())
        reason = Reason(u"second declaration of C name ", cName); // each overload after the first
    if (!reason.empty()) return std::nullopt;
    std::optional<model::Signature> signature = Build(r, list, name, cName, reason, conventionWarning);
    if (!signature) return std::nullopt;
    written_.emplace(cName);
    std::optional<model::Routine> routine(std::in_place);
    routine->unit = unit_;
    routine->name = name;
    routine->exportName = cName;
    routine->signature = std::move(*signature);
    routine->position = {r.offset, 0, r.line};
    routine->lead = CommentLines(source_, r.lead);
    routine->trail = CommentText(source_, r.trail);
    return routine;
}

std::optional<model::Signature> PrototypeMaker::MakeSignature(TextView source, const Routine& r,
                                                              const ParameterList& list, TextView name, Text& reason,
                                                              Text& conventionWarning)
{
    const TextView saved = source_;
    source_ = source;
    reasonAt_ = TextView::npos;
    integerSize_ = IntegerSizeAt(r.offset);
    reason = r.problem;
    std::optional<model::Signature> signature;
    Routine given;
    const bool defaulted = r.convention == Convention::Default && default_ != Convention::Default;
    if (defaulted) {
        given = r;
        given.convention = default_;
    }
    if (reason.empty()) signature = Build(defaulted ? given : r, list, name, name, reason, conventionWarning);
    source_ = saved;
    return signature;
}

std::optional<model::Signature> PrototypeMaker::Build(const Routine& r, const ParameterList& list, TextView name,
                                                      TextView cName, Text& reason, Text& conventionWarning)
{
    // The register convention, the default, has no C form where it is not the platform's one.
    const bool registerCall = r.convention == Convention::Default || r.convention == Convention::Register;
    if (registerCall && !target_.passing.oneConvention) {
        reason = Text(name) + u" uses the register calling convention";
        if (r.convention == Convention::Default) reason += u" (the default)";
        reason += u", which C cannot call";
        return std::nullopt;
    }
    // An ANSI or wide export of a routine decides which character its Char means.
    chars_ = ModeAt(r.offset).charSize == 2 ? CharModel::Wide : CharModel::Ansi;
    if (r.exportName && cName.size() == name.size() + 1 && cName.starts_with(name)) {
        if (cName.back() == u'A') chars_ = CharModel::Ansi;
        if (cName.back() == u'W') chars_ = CharModel::Wide;
    }

    // Every type first: a routine with one that has no C form is left out whole.
    CType result{u"void", 0, 0};
    model::Type modelResult;
    std::vector<CType> types(r.parameterCount);
    std::vector<model::Type> modelTypes(r.parameterCount);
    std::vector<Passing> passing(r.parameterCount, Passing::AsC);
    std::vector<model::Parameter::PassedAs> passedAs(r.parameterCount, model::Parameter::PassedAs::Itself);
    // What C would pass or return by a size nobody knows is left out: the passing depends on it.
    Text unknownSize;
    bool byValueAsC = false;
    const auto sizeDecides = [&](TextView what, Span at) {
        reason = unknownSize + u": " + Text(what) + u" depends on it, in " + Text(name);
        reasonAt_ = at.begin;
    };
    reasonAt_ = TextView::npos;
    if (r.hasResult &&
        !Resolve(r.resultType, r.resultUnit, r.resultCarets, result, modelResult, reason, &unknownSize, &byValueAsC)) {
        reason += u" in " + Text(name);
    } else if (r.hasResult && result.interfaceRef && r.resultCarets == 0) {
        // Counted: Pascal hands it back through a hidden parameter, which C cannot declare.
        reason = u"interface " + Text(Source(r.resultType)) + u" as a result of " + Text(name) +
                 u" comes back through a hidden parameter";
        reasonAt_ = r.resultType.begin;
    }
    if (reason.empty() && r.hasResult && !unknownSize.empty() && !byValueAsC)
        sizeDecides(u"how the result comes back", r.resultType);
    for (std::size_t i = 0; i < r.parameterCount && reason.empty(); ++i) {
        const Parameter& p = list.Of(r, i);
        if (p.typed && !p.arrayOfConst &&
            !Resolve(p.typeName, p.typeUnit, p.carets, types[i], modelTypes[i], reason, &unknownSize, &byValueAsC)) {
            reason += u" in " + Text(name);
            break;
        }
        const bool valueOrConst = p.mode == Parameter::Value || p.mode == Parameter::Const;
        if (p.typed && !p.arrayOfConst && !p.openArray && valueOrConst && !unknownSize.empty() &&
            (p.mode == Parameter::Const || !byValueAsC)) {
            sizeDecides(u"how " + Text(Source(p.name)) + u" is passed", p.typeName);
            break;
        }
        const TypeLayout* shaped = p.typed ? Shaped(p.typeName, p.typeUnit, p.carets) : nullptr;
        const bool byValue = p.typed && (p.mode == Parameter::Value || p.mode == Parameter::Const);
        // A record of one real that goes as that real is written as the real;
        // a const one goes as its address in the real's register.
        if (byValue && shaped && shaped->shape == Shape::Record && target_.passing.oneRealRecordAsReal) {
            if (std::optional<TypeLookup> real = OneRealOf(Source(p.typeName), shaped->layout.size)) {
                if (p.mode == Parameter::Const) {
                    reason = u"const record " + Text(Source(p.typeName)) +
                             u" of one real, passed as its address in a floating-point register, in " + Text(name);
                    break;
                }
                passedAs[i] = model::Parameter::PassedAs::OneRealField;
                types[i] = real->type;
                modelTypes[i] = ModelTypeOf(*real, {}, 0);
                continue;
            }
        }
        if (byValue) {
            passing[i] = PassingOf(p, shaped, types[i], r.convention, reason);
            if (passing[i] == Passing::NoCForm) {
                reason += u" in " + Text(name);
                break;
            }
        }
        // A real of a size C has no type for goes through a pointer as its bytes.
        if (shaped && passing[i] == Passing::AsC && shaped->shape == Shape::Real &&
            NarrowerInC(*shaped, types[i], target_)) {
            passedAs[i] = model::Parameter::PassedAs::Bytes;
            modelTypes[i] = {};
            modelTypes[i].kind = model::Type::Kind::Bytes;
            modelTypes[i].size = shaped->layout.size;
        }
    }
    // A result that comes back through a pointer after the parameters or
    // before them, and one C cannot receive as it is written. Safecall's
    // exception comes back as an HRESULT, its result through a pointer (Windows).
    const bool safecall = r.convention == Convention::Safecall && target_.windowsSdk;
    bool resultLast = safecall;
    bool resultFirst = false;
    model::X87Result x87 = model::X87Result::None;
    if (reason.empty() && r.hasResult) {
        if (const TypeLayout* t = Shaped(r.resultType, r.resultUnit, r.resultCarets)) {
            const PassingFacts& f = target_.passing;
            const std::uint64_t size = t->layout.size;
            const bool inRegister = size == 1 || size == 2 || size == 4;
            if (t->shape == Shape::Comp) {
                const bool currency = SameWord(Source(r.resultType), u"currency");
                if (!f.compResultsAsInteger) x87 = currency ? model::X87Result::Currency : model::X87Result::Comp;
            } else if (t->shape == Shape::Real && CSizeOf(result, target_) == 0)
                reason = u"type " + Text(Source(r.resultType)) + u" has no C type, as a result of " + Text(name);
            else if (t->shape == Shape::Real && NarrowerInC(*t, result, target_))
                x87 = model::X87Result::Extended; // C's double would round the register's value
            else if (f.hiddenSetArrayResultFirst && (t->shape == Shape::Array || (t->shape == Shape::Set && size > 4)))
                resultFirst = !resultLast;
            else if (f.hiddenRecordResultFirst && t->shape == Shape::Record && !inRegister) {
                const bool cdeclRegisters = r.convention == Convention::Cdecl && size <= f.cdeclRecordResultInRegisters;
                // C returns 1, 2, 4 or 8 bytes in registers, no other size.
                if (cdeclRegisters && (size & (size - 1)) != 0)
                    reason = u"record result " + Text(Source(r.resultType)) + u" of " + Decimal(size) +
                             u" bytes, which comes back in registers where C returns it through memory, in " +
                             Text(name);
                resultFirst = !cdeclRegisters && !resultLast;
            } else if (f.hiddenResultLast && !inRegister)
                resultLast = true;
            else if (t->shape == Shape::Array && !resultLast)
                reason = u"static array result " + Text(Source(r.resultType)) + u" in " + Text(name);
        }
    }
    if (!reason.empty()) return std::nullopt;

    model::Signature signature;
    const bool cdeclHigh = r.convention != Convention::Cdecl || target_.passing.cdeclOpenArrayHigh;
    signature.parameters.reserve(r.parameterCount);
    for (std::size_t i = 0; i < r.parameterCount; ++i) {
        const Parameter& p = list.Of(r, i);
        if (p.arrayOfConst) {
            signature.varargs = true; // the last one, of a cdecl routine
            break;
        }
        model::Parameter& m = signature.parameters.emplace_back();
        m.name = Source(p.name);
        m.typed = p.typed;
        if (p.typed) m.type = std::move(modelTypes[i]);
        const bool byReference = passing[i] == Passing::ByReference;
        switch (p.mode) {
        case Parameter::Value:
            m.passing = byReference ? model::Passing::ValueByReference : model::Passing::Value;
            break;
        case Parameter::Const:
            m.passing = byReference ? model::Passing::ConstByReference : model::Passing::Const;
            break;
        case Parameter::Var:
            m.passing = model::Passing::Var;
            break;
        case Parameter::Out:
            m.passing = model::Passing::Out;
            break;
        case Parameter::Constref:
            m.passing = model::Passing::Constref;
            break;
        }
        m.openArray = p.openArray;
        if (p.openArray && cdeclHigh) {
            // High(A) follows the array: an Integer or a SizeInt, as the target passes it.
            m.high.passed = true;
            m.high.integer = target_.passing.highIndexIsInteger;
            m.high.size = m.high.integer ? 4 : static_cast<std::uint8_t>(target_.pointerSize);
        }
        m.passedAs = passedAs[i];
        if (m.passedAs != model::Parameter::PassedAs::Itself) m.declaredType = Source(p.typeName);
        if (!p.defaultValue.Empty()) m.defaultValue = Folded(Source(p.defaultValue));
    }
    signature.varargs = signature.varargs || r.varargs;
    if (r.hasResult) {
        signature.result = std::move(modelResult);
        signature.resultPassing = resultFirst  ? model::ResultPassing::HiddenFirst
                                  : resultLast ? model::ResultPassing::HiddenLast
                                               : model::ResultPassing::Returned;
    }
    signature.x87 = x87;
    signature.hresult = safecall;
    switch (r.convention) {
    case Convention::Default:
    case Convention::Register:
        signature.convention = model::Convention::Platform; // left out above where it is not the platform's
        break;
    case Convention::Pascal:
        signature.convention = target_.passing.oneConvention ? model::Convention::Platform : model::Convention::Pascal;
        break;
    case Convention::Cdecl:
        signature.convention = model::Convention::Cdecl;
        break;
    case Convention::Stdcall:
        signature.convention = model::Convention::Stdcall;
        break;
    case Convention::Safecall:
        signature.convention = model::Convention::Safecall;
        break;
    case Convention::Other:
        signature.convention = model::Convention::Other;
        break;
    }

    // Written, but C cannot call it as Pascal does. Register was left out above.
    const Convention c = r.convention;
    const bool noCForm = c == Convention::Other || (c == Convention::Safecall && !safecall) ||
                         (c == Convention::Pascal && !target_.passing.oneConvention);
    if (noCForm)
        conventionWarning = Text(name) + u" uses the " + FoldName(Source(r.conventionWord)) +
                            u" calling convention, which C cannot declare";
    return signature;
}

} // namespace quillmark::cheader
