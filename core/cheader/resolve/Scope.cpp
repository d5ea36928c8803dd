// Name lookup across units, and the units that stand for C headers.

#include "core/cheader/resolve/Scope.h"

#include <array>
#include <string_view>

#include "core/cheader/Names.h"
#include "core/cheader/read/PascalTokens.h"
#include "core/cheader/resolve/Layout.h"

namespace quillmark::cheader {
namespace {

struct CName {
    std::u16string_view name; // folded
    std::u16string_view spelling;
};

// Free Pascal's ctypes unit: each name is the C type it stands for.
constexpr std::array<CName, 38> kCTypes = {{
    {u"cint8", u"int8_t"},
    {u"cuint8", u"uint8_t"},
    {u"cchar", u"char"},
    {u"cschar", u"signed char"},
    {u"cuchar", u"unsigned char"},
    {u"cint16", u"int16_t"},
    {u"cuint16", u"uint16_t"},
    {u"cshort", u"short"},
    {u"csshort", u"short"},
    {u"cushort", u"unsigned short"},
    {u"cint32", u"int32_t"},
    {u"cuint32", u"uint32_t"},
    {u"cint", u"int"},
    {u"csint", u"int"},
    {u"cuint", u"unsigned int"},
    {u"csigned", u"int"},
    {u"cunsigned", u"unsigned int"},
    {u"cint64", u"int64_t"},
    {u"cuint64", u"uint64_t"},
    {u"clonglong", u"long long"},
    {u"cslonglong", u"long long"},
    {u"culonglong", u"unsigned long long"},
    // LongBool: four bytes, as C's int, not C's one-byte bool.
    {u"cbool", u"int"},
    {u"clong", u"long"},
    {u"cslong", u"long"},
    {u"culong", u"unsigned long"},
    {u"csize_t", u"size_t"},
    {u"cssize_t", u"ptrdiff_t"},
    {u"cfloat", u"float"},
    {u"cdouble", u"double"},
    {u"clongdouble", u"long double"},
    {u"size_t", u"size_t"},
    {u"ssize_t", u"ptrdiff_t"},
    {u"pid_t", u"int"},
    {u"cwchar", u"wchar_t"},
    {u"coff_t", u"long"},
    {u"u_long", u"unsigned long"},
    {u"u_short", u"unsigned short"},
}};

constexpr std::array<std::u16string_view, 3> kCTypesUnits = {u"ctypes", u"unixtype", u"system.ctypes"};

// The units that stand for SDK headers (core/cheader/sdk/units.txt); those
// of windows.h add no header of their own to it.
struct SdkUnit {
    std::u16string_view unit;
    std::u16string_view header;
};
constexpr SdkUnit kSdkUnits[] = {
#include "sdk/units.inc"
};

bool SeesCTypes(const Scope::Unit& unit)
{
    return unit.cTypes || unit.usesCTypes;
}

} // namespace

ObjectKind ObjectKindOf(TextView source, const TypeExpr& type)
{
    TextView text = source.substr(type.text.begin, type.text.end - type.text.begin);
    // The next word of text, which it then starts after.
    const auto word = [&text] {
        std::size_t i = 0;
        while (i < text.size() && text[i] <= u' ') ++i;
        std::size_t end = i;
        while (end < text.size() &&
               ((text[end] >= u'a' && text[end] <= u'z') || (text[end] >= u'A' && text[end] <= u'Z')))
            ++end;
        const TextView w = text.substr(i, end - i);
        text.remove_prefix(end);
        return w;
    };
    TextView first = word();
    if (SameWord(first, u"packed")) first = word();
    if (SameWord(first, u"interface")) return ObjectKind::Interface;
    if (SameWord(first, u"dispinterface")) return ObjectKind::DispInterface;
    if (!SameWord(first, u"class")) return ObjectKind::Object;
    const TextView second = word();
    if (SameWord(second, u"of")) return ObjectKind::ClassReference;
    if (SameWord(second, u"helper")) return ObjectKind::Helper;
    return ObjectKind::Class;
}

std::optional<KnownUnit> FindKnownUnit(TextView name)
{
    std::array<char16_t, 24> buffer{};
    const std::u16string_view folded = FoldInto(name, buffer);
    if (folded.empty()) return std::nullopt;
    for (std::u16string_view c : kCTypesUnits)
        if (folded == c) return KnownUnit{0, true, {}};
    for (const SdkUnit& s : kSdkUnits)
        if (folded == s.unit)
            return KnownUnit{kIncludeWindows, false, s.header == u"windows.h" ? std::u16string_view() : s.header};
    return std::nullopt;
}

TypeLookup LookUpCType(TextView name, const TargetFacts& target)
{
    std::array<char16_t, 16> buffer{};
    std::u16string_view folded = FoldInto(name, buffer);
    TypeLookup result;
    if (folded.empty()) return result;
    // "pcint" is a pointer to cint; "pcchar" to cchar.
    int stars = 0;
    if (folded.size() > 2 && folded[0] == u'p' && (folded[1] == u'c' || folded.substr(1) == u"size_t")) {
        folded.remove_prefix(1);
        stars = 1;
    }
    for (const CName& c : kCTypes) {
        if (c.name != folded) continue;
        result.kind = TypeLookup::Builtin;
        // The model's C type too, which a writer spells: a Double where the compiler makes clongdouble one.
        result.cType =
            c.name == u"clongdouble" && target.layout.cLongDoubleIsDouble ? std::u16string_view(u"double") : c.spelling;
        result.type.base = Text(result.cType);
        result.type.stars = stars;
        result.type.includes = IncludesOf(c.spelling);
        return result;
    }
    return result;
}

std::size_t Scope::AddUnit(Text name)
{
    if (!name.empty()) byName_.emplace(FoldName(name), units_.size());
    Unit& u = units_.emplace_back();
    u.name = std::move(name);
    return units_.size() - 1;
}

std::optional<std::size_t> Scope::UnitNamed(TextView name) const
{
    const auto found = byName_.find(FoldName(name));
    if (found == byName_.end()) return std::nullopt;
    return found->second;
}

void Scope::AddUse(std::size_t unit, std::size_t used)
{
    Unit& u = units_[unit];
    u.uses.push_back(used);
    // Named twice, a unit ranks where it was named last.
    u.place.insert_or_assign(used, u.uses.size());
    u.usesCTypes = u.usesCTypes || units_[used].cTypes;
}

void Scope::AddType(std::size_t unit, Text folded, Type type)
{
    const auto [latest, added] = types_.try_emplace(std::move(folded), declared_.size());
    if (!added) {
        // A unit's declarations come one after another: a later one of the
        // same name in the same unit replaces the earlier.
        Declared& before = declared_[latest->second];
        if (before.unit == unit) {
            before.type = std::move(type);
            return;
        }
    }
    const std::size_t previous = added ? TextView::npos : latest->second;
    latest->second = declared_.size();
    declared_.push_back({unit, std::move(type), previous});
}

const Scope::Type* Scope::Find(std::size_t unit, const Text& folded, std::size_t& in) const
{
    const auto found = types_.find(folded);
    if (found == types_.end()) return nullptr;
    const Declared* best = nullptr;
    std::size_t rank = 0;
    for (std::size_t at = found->second; at != TextView::npos; at = declared_[at].previous) {
        const Declared& d = declared_[at];
        const std::size_t r = Precedence(unit, d.unit);
        if (r <= rank) continue;
        best = &d;
        rank = r;
    }
    if (!best) return nullptr;
    in = best->unit;
    return &best->type;
}

const Scope::Type* Scope::FindIn(std::size_t unit, const Text& folded) const
{
    const auto found = types_.find(folded);
    if (found == types_.end()) return nullptr;
    for (std::size_t at = found->second; at != TextView::npos; at = declared_[at].previous)
        if (declared_[at].unit == unit) return &declared_[at].type;
    return nullptr;
}

namespace {

/// System, or a unit that stands for C headers: what it qualifies is the built-in or the SDK's name.
bool IsBuiltInUnit(TextView qualifier)
{
    return SameWord(qualifier, u"system") || FindKnownUnit(qualifier).has_value();
}

} // namespace

Scope::Qualified Scope::Qualify(std::size_t unit, TextView qualifier, std::size_t& named) const
{
    if (qualifier.empty()) return Qualified::Plain;
    if (IsBuiltInUnit(qualifier)) return Qualified::BuiltIn;
    // The unit itself or one it uses, however many it uses.
    if (const std::optional<std::size_t> read = UnitNamed(qualifier); read && Precedence(unit, *read) != 0) {
        named = *read;
        return Qualified::Unit;
    }
    const Text folded = FoldName(qualifier);
    for (const Text& missing : units_[unit].missing)
        if (FoldName(missing) == folded) return Qualified::Missing;
    return Qualified::Plain;
}

TypeLookup Scope::Resolve(std::size_t unit, TextView qualifier, TextView name, Target target, CharModel chars) const
{
    if (const std::size_t dot = name.rfind(u'.'); dot != TextView::npos) {
        qualifier = name.substr(0, dot);
        name.remove_prefix(dot + 1);
    }
    // An alias chain is followed to its end, a cycle of aliases no further than its length.
    Text folded = FoldName(name);
    std::size_t at = unit;
    // A declared type is spelled as the declaration of the name written spells it.
    TypeLookup declared{TypeLookup::Declared, {}};
    TextView through = qualifier; // the qualifier of the name being looked up
    bool builtIn = false;
    auto aliasUnit = static_cast<std::size_t>(-1); // the unit of the name written's declaration, if any
    // A built-in the chain ends in, named as the unit's alias of it where there is one.
    const auto throughAlias = [&](TypeLookup found) {
        if (found.kind == TypeLookup::Builtin && aliasUnit != static_cast<std::size_t>(-1)) {
            found.alias = declared.type.base;
            found.aliasUnit = aliasUnit;
        }
        return found;
    };
    for (int step = 0; step < 64; ++step) {
        std::size_t in = at;
        std::size_t named = at;
        const Type* type = nullptr;
        switch (Qualify(at, through, named)) {
        case Qualified::Plain:
            type = Find(at, folded, in);
            break;
        case Qualified::Unit:
            type = FindIn(named, folded);
            in = named;
            break;
        case Qualified::BuiltIn:
            builtIn = true;
            break;
        case Qualified::Missing: { // its header declares it
            TypeLookup foreign;
            foreign.kind = TypeLookup::Foreign;
            foreign.from = u"unit '" + Text(through) + u"' was not read";
            return foreign;
        }
        }
        if (!type) break;
        if (step == 0) {
            declared.type.base = type->name;
            aliasUnit = in;
        }
        if (type->kind == TypeDeclaration::Class) {
            if (!IsObjectHandle(type->object)) return {TypeLookup::Managed, {}};
            TypeLookup handle{TypeLookup::Handle, {type->name.empty() ? Text(name) : type->name, 1, 0}};
            handle.type.handle = true;
            handle.type.interfaceRef = type->object == ObjectKind::Interface;
            handle.unit = in;
            return handle;
        }
        if (type->kind != TypeDeclaration::Alias) {
            declared.unit = in;
            return declared;
        }
        folded = FoldName(type->target);
        at = in;
        name = type->target;
        through = type->targetUnit;
        if (step == 63) { // a cycle: the type maker says why
            declared.unit = in;
            return declared;
        }
    }
    const std::optional<KnownUnit> known = builtIn ? FindKnownUnit(through) : std::nullopt;
    if (builtIn ? known && known->cTypes : SeesCTypes(units_[at]))
        if (TypeLookup c = LookUpCType(name, FactsOf(target)); c.kind == TypeLookup::Builtin) return throughAlias(c);
    TypeLookup found = LookUpType(name, target, chars);
    if (found.kind != TypeLookup::NotInTable || found.sdk || IsLayoutBuiltIn(name)) return throughAlias(found);
    // Only what the unit itself uses can declare a name for it; Windows.X is the SDK's, System.X a built-in.
    const Unit& u = units_[at];
    if (builtIn) {
        found.kind = known ? TypeLookup::Foreign : TypeLookup::Unknown;
    } else if (!u.missing.empty()) {
        found.kind = TypeLookup::Foreign;
        found.from = u"unit '" + u.missing.front() + u"' was not read";
    } else if (u.cHeader) {
        found.kind = TypeLookup::Foreign;
    } else {
        found.kind = TypeLookup::Unknown;
    }
    return found;
}

} // namespace quillmark::cheader
