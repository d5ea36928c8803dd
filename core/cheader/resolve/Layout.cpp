// The layout model. Read it from LayType, which hands each kind of type to
// its own function; records go through RecordWalker, the one field walker:
// it places each field at its alignment (capped by the switches, 1 when
// packed), lays out a variant part as the target's compiler does, then rounds
// the record's size to its largest alignment unless it is packed.
//
// All size arithmetic goes through Add, Multiply and AlignUp, which fail past
// the target's largest size instead of wrapping; a failed step becomes the
// type's problem.

#include "core/cheader/resolve/Layout.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/cheader/Names.h"
#include "core/cheader/Nesting.h"
#include "core/cheader/resolve/BuiltIns.h"
#include "core/cheader/resolve/CTypes.h"
#include "core/cheader/resolve/Scope.h"
#include "core/cheader/resolve/SdkRecords.h"

namespace quillmark::cheader {
namespace {

constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();

/// A built-in's row (BuiltIns.h), by its folded name.
const BuiltInType* FindBuiltIn(const Text& folded)
{
    return FindBuiltInType(folded);
}

} // namespace

bool IsLayoutBuiltIn(TextView name)
{
    return FindBuiltIn(FoldName(name)) != nullptr;
}

namespace {

/// Checked size arithmetic: false past limit.
bool Add(std::uint64_t a, std::uint64_t b, std::uint64_t limit, std::uint64_t& out)
{
    if (a > limit || b > limit - a) return false;
    out = a + b;
    return true;
}
bool Multiply(std::uint64_t a, std::uint64_t b, std::uint64_t limit, std::uint64_t& out)
{
    if (a != 0 && b > limit / a) return false;
    out = a * b;
    return true;
}
bool AlignUp(std::uint64_t value, std::uint32_t align, std::uint64_t limit, std::uint64_t& out)
{
    const std::uint64_t rest = value % align;
    return Add(value, rest == 0 ? 0 : align - rest, limit, out);
}

/// The bytes an ordinal of this range takes: the smallest of 1, 2 and 4 (then
/// 8) whose signed or unsigned range holds it.
std::uint32_t OrdinalSize(OrdinalRange r)
{
    if ((r.low >= -128 && r.high <= 127) || (r.low >= 0 && r.high <= 255)) return 1;
    if ((r.low >= -32768 && r.high <= 32767) || (r.low >= 0 && r.high <= 65535)) return 2;
    if ((r.low >= -2147483648LL && r.high <= 2147483647LL) || (r.low >= 0 && r.high <= 4294967295LL)) return 4;
    return 8;
}

TypeLayout Problem(Text why)
{
    TypeLayout t;
    t.problem = std::move(why);
    return t;
}

Text SpanText(TextView source, Span s)
{
    return Text(source.substr(s.begin, s.end - s.begin));
}

} // namespace

std::uint32_t LayoutModel::AlignCap(const Switches& s) const
{
    const LayoutFacts& f = target_.layout;
    // Free Pascal refuses a {$PACKRECORDS} that is not a power of two, and
    // leaves the packing as it was.
    const bool power = (s.packRecords & (s.packRecords - 1)) == 0;
    if (f.readsPackSwitches && s.packRecords != 0 && (power || s.packRecords == Switches::kPackC))
        return s.packRecords == Switches::kPackC ? f.defaultMaxAlign : s.packRecords;
    if (s.align != 0) return s.align;
    return f.defaultMaxAlign;
}

std::uint8_t LayoutModel::MinEnumSize(const Switches& s) const
{
    if (s.minEnumSize != 0) return s.minEnumSize;
    return target_.layout.modes[static_cast<std::size_t>(s.mode)].minEnumSize;
}

namespace {

/// Files entry at of entries as the latest declaration of its name. A unit's
/// declarations come one after another, so a later one of a name in the same
/// unit takes the place of the earlier.
template <class Entries>
void Chain(std::unordered_map<Text, std::size_t>& index, Text folded, std::size_t at, Entries& entries)
{
    const auto [latest, added] = index.try_emplace(std::move(folded), at);
    if (added) return;
    const auto& before = entries[latest->second];
    entries[at].previous = before.unit == entries[at].unit ? before.previous : latest->second;
    latest->second = at;
}

} // namespace

template <class Entries>
std::size_t LayoutModel::Visible(std::size_t from, std::size_t at, const Entries& entries) const
{
    std::size_t best = kNone;
    std::size_t rank = 0;
    for (; at != kNone; at = entries[at].previous) {
        const std::size_t in = entries[at].unit;
        const std::size_t r = scope_ ? scope_->Precedence(from, in) : (in == from ? Scope::kOwn : 0);
        if (r <= rank) continue;
        best = at;
        rank = r;
    }
    return best;
}

const LayoutModel::TypeEntry* LayoutModel::FindType(std::size_t from, const Text& folded) const
{
    const auto found = typeIndex_.find(folded);
    if (found == typeIndex_.end()) return nullptr;
    const std::size_t i = Visible(from, found->second, types_);
    return i == kNone ? nullptr : &types_[i];
}

LayoutModel::TypeEntry* LayoutModel::FindType(std::size_t from, const Text& folded)
{
    return const_cast<TypeEntry*>(static_cast<const LayoutModel*>(this)->FindType(from, folded));
}

LayoutModel::ConstantEntry* LayoutModel::FindConstant(std::size_t from, const Text& folded)
{
    const auto found = constantIndex_.find(folded);
    if (found == constantIndex_.end()) return nullptr;
    const std::size_t i = Visible(from, found->second, constants_);
    return i == kNone ? nullptr : &constants_[i];
}

const LayoutModel::EnumeratorRef* LayoutModel::FindEnumerator(std::size_t from, const Text& folded) const
{
    const auto found = enumeratorIndex_.find(folded);
    if (found == enumeratorIndex_.end()) return nullptr;
    const std::size_t i = Visible(from, found->second, enumerators_);
    return i == kNone ? nullptr : &enumerators_[i];
}

LayoutModel::Declared LayoutModel::AddType(TextView source, TypeDefinition definition, const Switches& switches,
                                           std::size_t unit)
{
    Text folded = FoldName(source.substr(definition.name.begin, definition.name.end - definition.name.begin));
    types_.push_back({source, std::move(definition), switches, unit, kNone, State::New, {}});
    Chain(typeIndex_, std::move(folded), types_.size() - 1, types_);
    const TypeEntry& e = types_.back();
    AddEnumerators(source, e.definition.type, switches, unit);
    return {e.source, &e.definition, &e.switches};
}

LayoutModel::DeclaredConstant LayoutModel::AddConstant(TextView source, ConstantDefinition definition,
                                                       const Switches& switches, std::size_t unit)
{
    Text folded = FoldName(source.substr(definition.name.begin, definition.name.end - definition.name.begin));
    constants_.push_back({source, std::move(definition), switches, unit, kNone, State::New, std::nullopt, {}});
    Chain(constantIndex_, std::move(folded), constants_.size() - 1, constants_);
    const ConstantEntry& k = constants_.back();
    return {k.source, &k.definition, &k.switches};
}

/// Enumerators are names of the unit wherever their enum stands: in a set,
/// an array's bounds or a record's field.
void LayoutModel::AddEnumerators(TextView source, const TypeExpr& type, const Switches& switches, std::size_t unit)
{
    if (type.kind == TypeExpr::Enum) {
        for (std::size_t i = 0; i < type.enumerators.size(); ++i) {
            enumerators_.push_back({source, &type, i, switches, unit, kNone});
            Chain(enumeratorIndex_, FoldName(SpanText(source, type.enumerators[i].name)), enumerators_.size() - 1,
                  enumerators_);
        }
    }
    for (const TypeExpr& part : type.parts) AddEnumerators(source, part, switches, unit);
    for (const Variant& v : type.variants) AddEnumerators(source, v.body, switches, unit);
}

LayoutModel::Via LayoutModel::Qualify(std::size_t from, TextView qualifier, const Text& folded,
                                      std::size_t& index) const
{
    if (qualifier.empty()) return Via::Plain;
    if (!scope_) return SameWord(qualifier, u"system") || FindKnownUnit(qualifier) ? Via::BuiltIn : Via::Plain;
    std::size_t named = 0;
    switch (scope_->Qualify(from, qualifier, named)) {
    case Scope::Qualified::Plain:
        return Via::Plain;
    case Scope::Qualified::BuiltIn:
        return Via::BuiltIn;
    case Scope::Qualified::Missing:
        return Via::Missing;
    case Scope::Qualified::Unit:
        break;
    }
    // That unit's own declaration of the name, among the run's.
    index = kNone;
    if (const auto found = typeIndex_.find(folded); found != typeIndex_.end())
        for (std::size_t at = found->second; at != kNone; at = types_[at].previous)
            if (types_[at].unit == named) {
                index = at;
                break;
            }
    return Via::Unit;
}

const TypeLayout& LayoutModel::Of(TextView qualifier, TextView name, std::size_t from)
{
    const Text folded = FoldName(name);
    std::size_t index = kNone;
    switch (Qualify(from, qualifier, folded, index)) {
    case Via::Plain:
        return Of(name, from);
    case Via::BuiltIn:
        return BuiltInOf(name);
    case Via::Unit:
    case Via::Missing:
        break;
    }
    if (index != kNone) return LayEntry(types_[index]);
    const Text key = FoldName(qualifier) + u'.' + folded;
    if (const auto found = builtins_.find(key); found != builtins_.end()) return found->second;
    return builtins_.emplace(key, Problem(u"unknown type '" + Text(qualifier) + u"." + Text(name) + u"'"))
        .first->second;
}

const TypeLayout& LayoutModel::Of(TextView name, std::size_t from)
{
    if (TypeEntry* found = FindType(from, FoldName(name))) return LayEntry(*found);
    return BuiltInOf(name);
}

const TypeLayout& LayoutModel::LayEntry(TypeEntry& e)
{
    if (e.state == State::Done) return e.layout;
    if (e.state == State::Busy) {
        // Asked for while being laid out: the type contains itself. The
        // outer call's result replaces this one.
        static const TypeLayout kSelf = Problem(u"a type that contains itself");
        return kSelf;
    }
    e.state = State::Busy;
    const Context c{e.source, e.switches, e.unit};
    TypeLayout t = LayType(c, e.definition.type);
    e.layout = std::move(t);
    e.state = State::Done;
    return e.layout;
}

const TypeLayout& LayoutModel::BuiltInOf(TextView name)
{
    const Text folded = FoldName(name);
    if (const auto found = builtins_.find(folded); found != builtins_.end()) return found->second;
    TypeLayout t = LayNamed(folded);
    if (!t.Valid()) t.problem = u"unknown type '" + Text(name) + u"'";
    return builtins_.emplace(folded, std::move(t)).first->second;
}

TypeLayout LayoutModel::Lay(TextView source, const TypeExpr& type, const Switches& switches, std::size_t from)
{
    AddEnumerators(source, type, switches, from);
    return LayType({source, switches, from}, type);
}

std::optional<std::int64_t> LayoutModel::Constant(TextView name, std::size_t from)
{
    Text problem;
    return NameValue(from, name, problem);
}

std::optional<std::int64_t> LayoutModel::Value(TextView source, const Expr& e, const Switches& switches, Text& problem,
                                               std::size_t from)
{
    return Evaluate({source, switches, from}, e, problem);
}

const std::vector<std::int64_t>* LayoutModel::EnumeratorValues(TextView source, const TypeExpr& type,
                                                               const Switches& switches, Text& problem,
                                                               std::size_t from)
{
    return EnumValues({source, switches, from}, type, problem);
}

std::optional<LayoutModel::Declared> LayoutModel::Find(TextView qualifier, TextView name, std::size_t from) const
{
    const Text folded = FoldName(name);
    std::size_t index = kNone;
    const Via via = Qualify(from, qualifier, folded, index);
    if (via == Via::Plain) return Find(name, from);
    if (via != Via::Unit || index == kNone) return std::nullopt;
    const TypeEntry& e = types_[index];
    return Declared{e.source, &e.definition, &e.switches};
}

bool LayoutModel::NameTaken(TextView qualifier, TextView name, std::size_t from) const
{
    if (qualifier.empty()) return false;
    const std::optional<Declared> named = Find(qualifier, name, from);
    const TypeEntry* plain = FindType(from, FoldName(name));
    if (!named || !plain || &plain->definition == named->definition) return false;
    const TypeExpr& again = plain->definition.type;
    const auto text = [&](Span s) { return plain->source.substr(s.begin, s.end - s.begin); };
    if (again.kind == TypeExpr::Named && !again.qualifier.Empty() && FoldName(text(again.name)) == FoldName(name)) {
        const std::optional<Declared> to = Find(text(again.qualifier), name, plain->unit);
        if (to && to->definition == named->definition) return false;
    }
    return true;
}

std::optional<LayoutModel::Declared> LayoutModel::Find(TextView name, std::size_t from) const
{
    const TypeEntry* e = FindType(from, FoldName(name));
    if (!e) return std::nullopt;
    return Declared{e->source, &e->definition, &e->switches};
}

bool LayoutModel::DeclaredAnywhere(TextView name) const
{
    return typeIndex_.count(FoldName(name)) != 0;
}

/// A name the built-ins do not hold, by its folded name: the Windows unit's
/// records and scalars, which are the SDK's, and the ctypes names (cint,
/// culong) and built-in pointers (PByte, PInteger), which are the C types
/// they stand for.
TypeLayout LayoutModel::LayOther(TextView folded) const
{
    TypeLayout t;
    const bool wide = target_.pointerSize == 8;
    bool pointer = false;
    if (const std::optional<SdkRecord> r = target_.windowsSdk ? FindSdkRecord(folded, pointer) : std::nullopt) {
        t.layout = pointer ? Layout{target_.pointerSize, target_.pointerSize, false}
                           : Layout{wide ? r->size64 : r->size32, wide ? r->align64 : r->align32, false};
        t.shape = pointer ? Shape::Scalar : Shape::Record;
        return t;
    }
    if (const std::optional<SdkScalar> s = target_.windowsSdk ? FindSdkScalar(folded) : std::nullopt) {
        const std::uint32_t size = wide ? s->size64 : s->size32;
        t.layout = Layout{size, size, false};
        return t;
    }
    TypeLookup c = LookUpCType(folded, target_);
    if (c.kind != TypeLookup::Builtin) c = LookUpType(folded, target_.target, CharModel::Ansi);
    const std::uint64_t size = c.kind == TypeLookup::Builtin ? CSizeOf(c.type, target_) : 0;
    if (size == 0) return Problem(u"unknown type");
    const auto bytes = static_cast<std::uint32_t>(size);
    // ctypes' clongdouble is the compiler's C-sized Extended, which it aligns as Extended.
    const bool longDouble = c.type.stars == 0 && c.type.base == u"long double";
    t.layout = Layout{bytes, longDouble ? target_.layout.extendedAlign : bytes, false};
    return t;
}

/// A built-in type, by its folded name.
TypeLayout LayoutModel::LayNamed(TextView folded)
{
    const BuiltInType* b = FindBuiltIn(Text(folded));
    if (!b) return LayOther(folded);
    // Laid out by name, outside any mode: the default mode's Integer and
    // Char. A type declared under a {$mode} asks LayType, which knows its mode.
    return LayBuiltIn(*b, target_.layout.modes[0]);
}

TypeLayout LayoutModel::LayBuiltIn(const BuiltInType& row, const ModeLayout& mode, std::int8_t longStrings) const
{
    if (row.sizing == Sizing::None) return Problem(u"unknown type");
    const BuiltInMeasure m = MeasureBuiltIn(row, target_, mode, longStrings);
    const std::uint32_t size = m.size;
    const std::uint32_t align = m.align;
    TypeLayout t;
    t.layout = {size, align, false};
    // Laid out as the pointer it is, with no C form: a string, a dynamic array, an interface.
    // A string under {$H-} is a ShortString: bytes, as C can hold them.
    const bool longString = row.sizing == Sizing::String && LongStrings(mode, longStrings);
    t.managed =
        (row.form == CForm::Managed && (row.sizing == Sizing::Pointer || longString)) || row.form == CForm::Interface;
    if (row.name == u"comp" || row.name == u"currency") t.shape = Shape::Comp;
    if (row.sizing == Sizing::Extended || row.sizing == Sizing::Real48) t.shape = Shape::Real;
    if (row.sizing == Sizing::Guid) t.shape = Shape::Record;
    switch (row.range) {
    case Range::Signed:
        if (size >= 8)
            t.ordinal = OrdinalRange{kMinInt, kMaxInt};
        else
            t.ordinal = OrdinalRange{-(std::int64_t{1} << (size * 8 - 1)), (std::int64_t{1} << (size * 8 - 1)) - 1};
        break;
    case Range::Unsigned:
        t.ordinal = OrdinalRange{0, size >= 8 ? kMaxInt : (std::int64_t{1} << (size * 8)) - 1};
        break;
    case Range::Boolean:
        t.ordinal = OrdinalRange{0, 1};
        break;
    case Range::None:
        break;
    }
    return t;
}

TypeLayout LayoutModel::LayType(const Context& c, const TypeExpr& type)
{
    // Every type laid out inside another, named or written in place, is one level.
    const NestingLevel level(depth_);
    if (level.Deep()) return Problem(u"a type nested too deeply");
    const std::uint32_t pointer = target_.pointerSize;
    switch (type.kind) {
    case TypeExpr::Named: {
        const TextView name = c.source.substr(type.name.begin, type.name.end - type.name.begin);
        const TextView qualifier = c.source.substr(type.qualifier.begin, type.qualifier.end - type.qualifier.begin);
        std::size_t index = kNone;
        const Via via = qualifier.empty() ? Via::Plain : Qualify(c.unit, qualifier, FoldName(name), index);
        // Integer's, Char's and string's sizes are the mode's (and {$H}'s) where they are written.
        std::array<char16_t, 16> folded{};
        if (const BuiltInType* b = FindBuiltInType(FoldInto(name, folded));
            b && (b->sizing == Sizing::Integer || b->sizing == Sizing::Char || b->sizing == Sizing::String) &&
            (via == Via::BuiltIn || (via == Via::Plain && !FindType(c.unit, Text(b->name)))))
            return LayBuiltIn(*b, target_.layout.modes[static_cast<std::size_t>(c.switches.mode)],
                              c.switches.longStrings);
        TypeLayout t = qualifier.empty() ? Of(name, c.unit) : Of(qualifier, name, c.unit);
        if (!t.Valid() && t.problem == u"a type that contains itself")
            t.problem = u"'" + Text(name) + u"' contains itself";
        return t;
    }
    case TypeExpr::Pointer:
    case TypeExpr::Class: {
        TypeLayout t;
        t.layout = {pointer, pointer, false};
        // A class or class reference is a plain pointer; an interface (counted) or an object has no C form.
        if (type.kind == TypeExpr::Class) {
            const ObjectKind k = ObjectKindOf(c.source, type);
            t.managed = k != ObjectKind::Class && k != ObjectKind::ClassReference;
        }
        return t;
    }
    case TypeExpr::Procedural: {
        TypeLayout t;
        // A method pointer is code and data; a "reference to" an interface.
        const std::uint32_t size = type.ofObject ? 2 * pointer : pointer;
        t.layout = {size, pointer, false};
        t.managed = type.ofObject || type.reference;
        return t;
    }
    case TypeExpr::Enum:
        return LayEnum(c, type);
    case TypeExpr::Subrange:
        return LaySubrange(c, type);
    case TypeExpr::Set:
        return LaySet(c, type);
    case TypeExpr::Array:
        if (type.dynamic) {
            TypeLayout t;
            t.layout = {pointer, pointer, false};
            t.managed = true;
            return t;
        }
        return LayArray(c, type);
    case TypeExpr::ShortString: {
        Text problem;
        const std::optional<std::int64_t> n = Evaluate(c, type.bounds[0], problem);
        if (!n) return Problem(std::move(problem));
        if (*n < 1 || *n > 255) return Problem(u"a short string's length must be 1 to 255");
        TypeLayout t;
        t.layout = {static_cast<std::uint64_t>(*n) + 1, 1, false};
        return t;
    }
    case TypeExpr::Record:
        return LayRecord(c, type);
    case TypeExpr::Invalid:
        return Problem(type.problem.empty() ? Text(u"a type that cannot be read") : type.problem);
    }
    return Problem(u"a type that cannot be read");
}

const std::vector<std::int64_t>* LayoutModel::EnumValues(const Context& c, const TypeExpr& type, Text& problem)
{
    if (const auto found = enumValues_.find(&type); found != enumValues_.end()) return &found->second;
    bool& busy = enumBusy_[&type];
    if (busy) {
        problem = u"an enumerator's value depends on itself";
        return nullptr;
    }
    busy = true;
    std::vector<std::int64_t> values;
    std::int64_t next = 0;
    for (const Enumerator& e : type.enumerators) {
        if (e.value) {
            const std::optional<std::int64_t> v = Evaluate(c, *e.value, problem);
            if (!v) {
                enumBusy_[&type] = false;
                return nullptr;
            }
            next = *v;
        }
        values.push_back(next);
        if (next == kMaxInt) {
            enumBusy_[&type] = false;
            problem = u"an enumeration past the largest integer";
            return nullptr;
        }
        ++next;
    }
    enumBusy_[&type] = false;
    return &enumValues_.emplace(&type, std::move(values)).first->second;
}

TypeLayout LayoutModel::LayEnum(const Context& c, const TypeExpr& type)
{
    Text problem;
    const std::vector<std::int64_t>* values = EnumValues(c, type, problem);
    if (!values) return Problem(std::move(problem));
    if (values->empty()) return Problem(u"an enumeration without enumerators");
    const auto [low, high] = std::minmax_element(values->begin(), values->end());
    TypeLayout t;
    t.ordinal = OrdinalRange{*low, *high};
    std::uint32_t size = std::max<std::uint32_t>(OrdinalSize(*t.ordinal), MinEnumSize(c.switches));
    if (size > 4) return Problem(u"an enumeration's values do not fit in 32 bits");
    t.layout = {size, size, false};
    return t;
}

TypeLayout LayoutModel::LaySubrange(const Context& c, const TypeExpr& type)
{
    Text problem;
    const std::optional<std::int64_t> low = Evaluate(c, type.bounds[0], problem);
    const std::optional<std::int64_t> high = low ? Evaluate(c, type.bounds[1], problem) : std::nullopt;
    if (!low || !high) return Problem(std::move(problem));
    if (*low > *high) return Problem(u"a subrange whose low bound is above its high bound");
    TypeLayout t;
    t.ordinal = OrdinalRange{*low, *high};
    std::uint32_t size = OrdinalSize(*t.ordinal);
    // A subrange of characters or of an enumeration takes its base type's
    // size. A character literal is the default mode's Char in every mode:
    // Free Pascal 3.2.2 gives 'a'..'z' one byte in delphiunicode too.
    const Expr& first = type.bounds[0];
    if (first.kind == Expr::Character) {
        size = std::max<std::uint32_t>(size, target_.layout.modes[0].charSize);
    } else if (first.kind == Expr::Name) {
        const TextView name = c.source.substr(first.text.begin, first.text.end - first.text.begin);
        if (const EnumeratorRef* e = FindEnumerator(c.unit, FoldName(name))) {
            const TypeLayout base = LayEnum({e->source, e->switches, e->unit}, *e->type);
            if (base.Valid()) size = static_cast<std::uint32_t>(base.layout.size);
        }
    }
    t.layout = {size, size, false};
    return t;
}

TypeLayout LayoutModel::LaySet(const Context& c, const TypeExpr& type)
{
    TypeLayout base = LayType(c, type.parts[0]);
    if (!base.Valid()) return base;
    if (!base.ordinal) return Problem(u"a set of a type that is not ordinal");
    const OrdinalRange r = *base.ordinal;
    if (r.low < 0 || r.high > 255) return Problem(u"a set of more than 256 elements, or of negative ones");
    const std::uint8_t packSet = target_.layout.readsPackSwitches ? c.switches.packSet : 0;
    SetSizing sizing = target_.layout.modes[static_cast<std::size_t>(c.switches.mode)].sets;
    std::uint64_t size;
    std::uint64_t firstByte = 0;
    if (sizing == SetSizing::SmallOrFull && packSet == 0) {
        size = r.high < 32 ? 4 : 32;
    } else {
        // The bytes from the lowest element's to the highest's, widened to
        // the {$PACKSET} granularity, three bytes taken as four.
        const std::uint64_t granule = packSet == 0 ? 1 : packSet;
        const std::uint64_t first = static_cast<std::uint64_t>(r.low) / 8 / granule * granule;
        const std::uint64_t last = (static_cast<std::uint64_t>(r.high) / 8 + granule) / granule * granule;
        size = std::min<std::uint64_t>(last - first, 32);
        if (size == 3) size = 4;
        firstByte = first;
    }
    TypeLayout t;
    t.setBase = static_cast<std::int64_t>(firstByte * 8);
    const std::uint32_t align =
        size == 1 || size == 2 || size == 4 ? static_cast<std::uint32_t>(size) : target_.layout.oddSetAlign;
    t.layout = {size, align, false};
    t.shape = Shape::Set;
    return t;
}

TypeLayout LayoutModel::LayArray(const Context& c, const TypeExpr& type)
{
    if (type.parts.size() < 2) return Problem(u"an array without bounds");
    TypeLayout element = LayType(c, type.parts.back());
    if (!element.Valid()) return element;
    std::uint64_t count = 1;
    const std::uint64_t limit = target_.layout.maxSize;
    for (std::size_t i = 0; i + 1 < type.parts.size(); ++i) {
        TypeLayout index = LayType(c, type.parts[i]);
        if (!index.Valid()) return index;
        if (!index.ordinal) return Problem(u"an array index of a type that is not ordinal");
        const OrdinalRange r = *index.ordinal;
        // high - low + 1 without overflow: a range wider than the limit is too large anyway.
        const bool wide = r.low < 0 && r.high > kMaxInt + r.low;
        const std::uint64_t length = wide ? limit + 1 : static_cast<std::uint64_t>(r.high - r.low) + 1;
        if (!Multiply(count, length, limit, count)) return Problem(u"an array too large for the target");
    }
    TypeLayout t;
    std::uint64_t size = 0;
    if (!Multiply(count, element.layout.size, limit, size)) return Problem(u"an array too large for the target");
    t.layout = {size, element.layout.align, element.layout.packed || type.packed};
    t.managed = element.managed;
    t.shape = Shape::Array;
    return t;
}

/// Places fields one after another, as one record's layout goes.
class RecordWalker {
public:
    RecordWalker(LayoutModel& model, const LayoutModel::Context& c, bool packed)
        : model_(model), c_(c), limit_(model.target_.layout.maxSize), cap_(packed ? 1 : model.AlignCap(c.switches))
    {
    }

    /// Lays out a field list from offset on; the offset after it, or nothing
    /// with problem set.
    std::optional<std::uint64_t> Fields(const TypeExpr& record, std::uint64_t offset, std::uint16_t depth)
    {
        std::vector<TypeLayout> parts;
        parts.reserve(record.parts.size());
        for (const TypeExpr& p : record.parts) {
            parts.push_back(model_.LayType(c_, p));
            if (!parts.back().Valid()) {
                problem = parts.back().problem;
                return std::nullopt;
            }
            managed = managed || parts.back().managed;
        }
        for (const Field& f : record.fields)
            if (!Place(SpanText(c_.source, f.name), parts[f.type].layout, offset, depth)) return std::nullopt;
        if (!record.hasVariantPart) return offset;
        if (!record.tag.name.Empty() &&
            !Place(SpanText(c_.source, record.tag.name), parts[record.tag.type].layout, offset, depth))
            return std::nullopt;
        if (model_.target_.layout.variantPartAsUnion) {
            // The variants start where their most aligned field may.
            std::uint32_t unionAlign = 1;
            for (const Variant& v : record.variants) {
                RecordWalker probe(model_, c_, cap_ == 1);
                if (!probe.Fields(v.body, 0, 0)) {
                    problem = probe.problem;
                    return std::nullopt;
                }
                unionAlign = std::max(unionAlign, probe.maxAlign);
            }
            if (!AlignUp(offset, unionAlign, limit_, offset)) return TooLarge();
            maxAlign = std::max(maxAlign, unionAlign);
        }
        std::uint64_t end = offset;
        for (const Variant& v : record.variants) {
            const std::optional<std::uint64_t> after = Fields(v.body, offset, static_cast<std::uint16_t>(depth + 1));
            if (!after) return std::nullopt;
            end = std::max(end, *after);
        }
        return end;
    }

    std::uint32_t maxAlign = 1;
    std::vector<FieldLayout> fields;
    bool managed = false;
    Text problem;

private:
    bool Place(Text name, const Layout& layout, std::uint64_t& offset, std::uint16_t depth)
    {
        const std::uint32_t align = std::min(layout.align, cap_);
        if (!AlignUp(offset, align, limit_, offset)) return TooLarge().has_value();
        fields.push_back({std::move(name), offset, layout, depth});
        maxAlign = std::max(maxAlign, align);
        if (!Add(offset, layout.size, limit_, offset)) return TooLarge().has_value();
        return true;
    }
    std::optional<std::uint64_t> TooLarge()
    {
        problem = u"a record too large for the target";
        return std::nullopt;
    }

    LayoutModel& model_;
    const LayoutModel::Context& c_;
    std::uint64_t limit_;
    std::uint32_t cap_;
};

TypeLayout LayoutModel::LayRecord(const Context& c, const TypeExpr& type)
{
    const bool packed = type.packed || AlignCap(c.switches) == 1;
    RecordWalker walker(*this, c, packed);
    const std::optional<std::uint64_t> end = walker.Fields(type, 0, 0);
    if (!end) return Problem(std::move(walker.problem));
    TypeLayout t;
    std::uint64_t size = *end;
    if (!packed && !AlignUp(size, walker.maxAlign, target_.layout.maxSize, size))
        return Problem(u"a record too large for the target");
    t.layout = {size, packed ? 1 : walker.maxAlign, packed};
    t.shape = Shape::Record;
    t.fields = std::move(walker.fields);
    t.managed = walker.managed;
    return t;
}

std::optional<std::int64_t> LayoutModel::NameValue(std::size_t from, TextView name, Text& problem, Switches::Mode mode)
{
    const Text folded = FoldName(name);
    if (folded == u"true") return 1;
    if (folded == u"false") return 0;
    // The System unit's constants, which bounds such as array[0..MaxInt - 1] name.
    static constexpr std::pair<std::u16string_view, std::int64_t> kSystem[] = {
        {u"maxlongint", 2147483647}, {u"maxsmallint", 32767},        {u"maxshortint", 127},          {u"maxbyte", 255},
        {u"maxword", 65535},         {u"maxlongword", 4294967295LL}, {u"maxcardinal", 4294967295LL},
    };
    // The Windows unit's sizes that the bounds of SDK records name (array[0..MAX_PATH - 1]).
    static constexpr std::pair<std::u16string_view, std::int64_t> kWindows[] = {
#include "sdk/constants.inc"
    };
    ConstantEntry* constant = FindConstant(from, folded);
    if (!constant) {
        // High(Integer): MaxSmallint in Free Pascal's TP-like modes, as its System has it there.
        if (folded == u"maxint")
            return (std::int64_t{1} << (target_.layout.modes[static_cast<std::size_t>(mode)].integerSize * 8 - 1)) - 1;
        for (const auto& [word, value] : kSystem)
            if (folded == word) return value;
        if (target_.windowsSdk)
            for (const auto& [word, value] : kWindows)
                if (folded == word) return value;
    }
    if (const EnumeratorRef* e = FindEnumerator(from, folded)) {
        const EnumeratorRef ref = *e;
        const std::vector<std::int64_t>* values = EnumValues({ref.source, ref.switches, ref.unit}, *ref.type, problem);
        if (!values) return std::nullopt;
        return (*values)[ref.index];
    }
    if (constant) {
        ConstantEntry& k = *constant;
        if (k.state == State::Done) {
            if (!k.value) problem = k.problem.empty() ? u"'" + Text(name) + u"' is not an integer constant" : k.problem;
            return k.value;
        }
        if (k.state == State::Busy) {
            problem = u"the constant '" + Text(name) + u"' depends on itself";
            return std::nullopt;
        }
        k.state = State::Busy;
        if (!k.definition.type) k.value = Evaluate({k.source, k.switches, k.unit}, k.definition.value, problem);
        k.state = State::Done;
        // Why it has no value, for those who name it later: nested too deeply, say.
        if (!k.value) k.problem = problem;
        if (!k.value && problem.empty()) problem = u"'" + Text(name) + u"' is not an integer constant";
        return k.value;
    }
    problem = u"unknown constant '" + Text(name) + u"'";
    return std::nullopt;
}

std::optional<std::int64_t> LayoutModel::Evaluate(const Context& c, const Expr& e, Text& problem)
{
    // Each operand and each constant named is one level, as types are.
    const NestingLevel level(depth_);
    if (level.Deep()) {
        problem = u"a constant expression nested too deeply";
        return std::nullopt;
    }
    const auto overflow = [&problem]() -> std::optional<std::int64_t> {
        problem = u"a constant past the range of 64-bit integers";
        return std::nullopt;
    };
    switch (e.kind) {
    case Expr::Number:
        if (!e.integral || e.number > static_cast<std::uint64_t>(kMaxInt)) {
            problem = u"not an integer: " + SpanText(c.source, e.text);
            return std::nullopt;
        }
        return static_cast<std::int64_t>(e.number);
    case Expr::Character:
        return static_cast<std::int64_t>(e.number);
    case Expr::Name: {
        // A name in parentheses keeps them in its text: "(A)" names A.
        TextView name = c.source.substr(e.text.begin, e.text.end - e.text.begin);
        while (!name.empty() && (name.front() == u'(' || name.front() <= u' ')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == u')' || name.back() <= u' ')) name.remove_suffix(1);
        return NameValue(c.unit, name, problem, c.switches.mode);
    }
    case Expr::Call:
        return EvaluateCall(c, e, problem);
    case Expr::Unary: {
        const std::optional<std::int64_t> v = Evaluate(c, e.operands[0], problem);
        if (!v) return v;
        if (e.op == u'-') return *v == kMinInt ? overflow() : std::optional<std::int64_t>(-*v);
        if (e.op == u'N') return ~*v;
        return v;
    }
    case Expr::Binary: {
        const std::optional<std::int64_t> a = Evaluate(c, e.operands[0], problem);
        if (!a) return a;
        const std::optional<std::int64_t> b = Evaluate(c, e.operands[1], problem);
        if (!b) return b;
        const std::int64_t x = *a;
        const std::int64_t y = *b;
        switch (e.op) {
        case u'+':
            if ((y > 0 && x > kMaxInt - y) || (y < 0 && x < kMinInt - y)) return overflow();
            return x + y;
        case u'-':
            if ((y < 0 && x > kMaxInt + y) || (y > 0 && x < kMinInt + y)) return overflow();
            return x - y;
        case u'*': {
            if (x == 0 || y == 0) return 0;
            const auto r = static_cast<std::int64_t>(static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(y));
            if ((x == -1 && y == kMinInt) || (y == -1 && x == kMinInt) || r / y != x) return overflow();
            return r;
        }
        case u'D':
        case u'M':
            if (y == 0) {
                problem = u"a division by zero";
                return std::nullopt;
            }
            if (x == kMinInt && y == -1) return overflow();
            return e.op == u'D' ? x / y : x % y;
        case u'L':
            return y < 0 || y > 63 ? 0 : static_cast<std::int64_t>(static_cast<std::uint64_t>(x) << y);
        case u'R':
            return y < 0 || y > 63 ? 0 : static_cast<std::int64_t>(static_cast<std::uint64_t>(x) >> y);
        case u'A':
            return x & y;
        case u'O':
            return x | y;
        case u'X':
            return x ^ y;
        case u'=':
            return x == y;
        case u'!':
            return x != y;
        case u'<':
            return x < y;
        case u'>':
            return x > y;
        case u'<' + kTwoUnits:
            return x <= y;
        case u'>' + kTwoUnits:
            return x >= y;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    problem = e.problem.empty() ? u"not an integer constant: " + SpanText(c.source, e.text) : e.problem;
    return std::nullopt;
}

std::optional<std::int64_t> LayoutModel::EvaluateCall(const Context& c, const Expr& e, Text& problem)
{
    // The function's name is the call's text up to its "(".
    const TextView whole = c.source.substr(e.text.begin, e.text.end - e.text.begin);
    const TextView function = TrimView(whole.substr(0, whole.find(u'(')));
    if (e.operands.size() != 1) {
        problem = u"not an integer constant: " + Text(whole);
        return std::nullopt;
    }
    const Expr& argument = e.operands[0];
    const bool size = SameWord(function, u"sizeof");
    const bool high = SameWord(function, u"high");
    const bool low = SameWord(function, u"low");
    if ((size || high || low) && argument.kind == Expr::Name) {
        const TextView name = c.source.substr(argument.text.begin, argument.text.end - argument.text.begin);
        const bool isType = FindType(c.unit, FoldName(name)) || FindBuiltIn(FoldName(name)) != nullptr;
        if (isType) {
            TypeExpr named;
            named.kind = TypeExpr::Named;
            named.name = argument.text;
            const TypeLayout t = LayType(c, named);
            if (!t.Valid()) {
                problem = t.problem;
                return std::nullopt;
            }
            if (size) return static_cast<std::int64_t>(t.layout.size);
            if (!t.ordinal) {
                problem = u"High or Low of a type that is not ordinal";
                return std::nullopt;
            }
            return high ? t.ordinal->high : t.ordinal->low;
        }
        // A typed constant is a variable of its type, laid out where it is declared (its mode's Integer).
        if (const ConstantEntry* k = FindConstant(c.unit, FoldName(name)); k && k->definition.type) {
            const ConstantEntry typed = *k;
            const TypeLayout t = LayType({typed.source, typed.switches, typed.unit}, *typed.definition.type);
            if (!t.Valid()) {
                problem = t.problem;
                return std::nullopt;
            }
            if (size) return static_cast<std::int64_t>(t.layout.size);
            if (t.ordinal) return high ? t.ordinal->high : t.ordinal->low;
        }
    }
    const std::optional<std::int64_t> v = Evaluate(c, argument, problem);
    if (!v) return v;
    if (SameWord(function, u"succ")) return *v == kMaxInt ? std::nullopt : std::optional<std::int64_t>(*v + 1);
    if (SameWord(function, u"pred")) return *v == kMinInt ? std::nullopt : std::optional<std::int64_t>(*v - 1);
    // Ord, Chr and casts to an ordinal type keep the value.
    if (SameWord(function, u"ord") || SameWord(function, u"chr") || FindBuiltIn(FoldName(function)) != nullptr ||
        FindType(c.unit, FoldName(function)))
        return v;
    problem = u"not an integer constant: " + Text(whole);
    return std::nullopt;
}

void AddSections(LayoutModel& model, const Expanded& unit, std::size_t unitIndex)
{
    const TextView source = unit.Source();
    TypeSections sections = ReadTypeSections(source);
    for (ConstantDefinition& c : sections.constants) {
        const Switches s = unit.SwitchesAt(c.offset);
        model.AddConstant(source, std::move(c), s, unitIndex);
    }
    for (TypeDefinition& t : sections.types) {
        const Switches s = unit.SwitchesAt(t.offset);
        model.AddType(source, std::move(t), s, unitIndex);
    }
}

} // namespace quillmark::cheader
