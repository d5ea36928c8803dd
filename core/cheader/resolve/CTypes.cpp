// The C spellings of the built-in types, read off their rows (BuiltIns.h).
// Char, PChar and PPChar follow the character model, so they are resolved
// before the table; the System unit's object references (TObject, IUnknown)
// are handles, whose C form is an opaque struct of their name.

#include "core/cheader/resolve/CTypes.h"

#include "core/cheader/Names.h"
#include "core/cheader/resolve/BuiltIns.h"
#include "core/cheader/resolve/SdkRecords.h"

#include <array>
#include <string_view>
#include <utility>

namespace quillmark::cheader {
namespace {

// The SDK's own names that a Pascal built-in shares but for case.
constexpr std::u16string_view kSdkNames[] = {
#include "sdk/shared-names.inc"
};

} // namespace

std::uint64_t CSizeOf(const CType& t, const TargetFacts& target)
{
    if (t.stars > 0) return target.pointerSize;
    static constexpr std::array<std::pair<std::u16string_view, std::uint8_t>, 22> kFixed = {{
        {u"char", 1},      {u"signed char", 1}, {u"unsigned char", 1},  {u"int8_t", 1},
        {u"uint8_t", 1},   {u"short", 2},       {u"unsigned short", 2}, {u"int16_t", 2},
        {u"uint16_t", 2},  {u"int", 4},         {u"unsigned int", 4},   {u"int32_t", 4},
        {u"uint32_t", 4},  {u"float", 4},       {u"long long", 8},      {u"unsigned long long", 8},
        {u"int64_t", 8},   {u"uint64_t", 8},    {u"double", 8},         {u"intptr_t", 0},
        {u"uintptr_t", 0}, {u"ptrdiff_t", 0},
    }};
    for (const auto& [name, size] : kFixed)
        if (t.base == name) return size == 0 ? target.pointerSize : size;
    if (t.base == u"size_t" || t.base == u"HANDLE") return target.pointerSize;
    if (t.base == u"GUID" || t.base == u"TGUID") return 16;
    if (t.base == u"long" || t.base == u"unsigned long") return target.c.longSize;
    if (t.base == u"wchar_t") return target.c.wcharSize;
    if (t.base == u"long double") return target.c.longDoubleSize;
    if (t.base == u"_Bool") return target.c.boolSize;
    return 0;
}

namespace {

/// The row a pointer row points to: the first plain row of its spellings (PInteger's is Integer's).
const BuiltInType* PointeeRow(const BuiltInType& row)
{
    const std::span<const BuiltInType> rows = BuiltInTypes();
    static const std::vector<const BuiltInType*> pointees = [rows] {
        std::vector<const BuiltInType*> out(rows.size(), nullptr); // null: void
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (const BuiltInType& r : rows)
                if (r.stars == 0 && r.form == CForm::Spelled && r.windows == rows[i].windows &&
                    r.unixSpelling == rows[i].unixSpelling) {
                    out[i] = &r;
                    break;
                }
        return out;
    }();
    return pointees[static_cast<std::size_t>(&row - rows.data())];
}

bool IsCharacterRow(std::u16string_view name)
{
    return name == u"char" || name == u"ansichar" || name == u"widechar" || name == u"unicodechar" ||
           name == u"utf8char" || name == u"ucs4char";
}

} // namespace

model::Primitive PrimitiveOf(const BuiltInType& pointer, const TargetFacts& target, CharModel chars)
{
    using Kind = model::Primitive::Kind;
    model::Primitive p;
    const BuiltInType* row = pointer.stars == 0 ? &pointer : PointeeRow(pointer);
    if (!row) return p; // Pointer, CodePointer: to nothing typed
    p.row = row;
    const std::u16string_view n = row->name;
    if (row->range == Range::Boolean)
        p.kind = Kind::Boolean;
    else if (IsCharacterRow(n))
        p.kind = Kind::Character;
    else if (row->range == Range::Signed || row->range == Range::Unsigned)
        p.kind = Kind::Integer;
    else if (n == u"currency")
        p.kind = Kind::Currency;
    else if (n == u"comp")
        p.kind = Kind::Comp;
    else if (n == u"tguid")
        p.kind = Kind::Guid;
    else if (n == u"thandle")
        p.kind = Kind::Handle;
    else
        p.kind = Kind::Float;
    p.isSigned = row->range == Range::Signed;
    // The caller's mode says Integer's size; Char is the character model's.
    ModeLayout mode{};
    mode.integerSize = 4;
    mode.charSize = chars == CharModel::Wide ? 2 : 1;
    mode.longStrings = true;
    if (row->sizing != Sizing::String && row->sizing != Sizing::Short)
        p.size = static_cast<std::uint8_t>(MeasureBuiltIn(*row, target, mode).size);
    return p;
}

model::Primitive PrimitiveOfCType(std::u16string_view cType, const TargetFacts& target)
{
    using Kind = model::Primitive::Kind;
    model::Primitive p;
    p.cType = cType;
    CType c;
    c.base = Text(cType);
    p.size = static_cast<std::uint8_t>(CSizeOf(c, target));
    if (cType == u"float" || cType == u"double" || cType == u"long double")
        p.kind = Kind::Float;
    else if (cType == u"char")
        p.kind = Kind::Character;
    else
        p.kind = Kind::Integer;
    p.isSigned = p.kind != Kind::Character && !cType.starts_with(u"unsigned") && !cType.starts_with(u"uint") &&
                 cType != u"size_t";
    return p;
}

model::Type ModelOfBuiltIn(const TypeLookup& found, const TargetFacts& target, CharModel chars, int pointers)
{
    model::Type t;
    if (found.row) {
        t.primitive = PrimitiveOf(*found.row, target, chars);
    } else if (!found.cType.empty()) {
        t.primitive = PrimitiveOfCType(found.cType, target);
    } else { // the SDK's own: a record (TRect is RECT), a scalar (HWND)
        t.kind = model::Type::Kind::Named;
        t.origin = model::Type::Origin::Sdk;
        t.name = found.type.base;
    }
    t.pointers = static_cast<std::uint8_t>(found.type.stars + pointers);
    return t;
}

TypeLookup LookUpType(TextView name, Target target, CharModel chars)
{
    if (const std::size_t dot = name.rfind(u'.'); dot != TextView::npos) name.remove_prefix(dot + 1);
    TypeLookup result;
    if (FactsOf(target).windowsSdk)
        for (TextView sdk : kSdkNames)
            if (name == sdk) {
                result.sdk = true;
                return result;
            }

    // The Windows unit's records under its own names: TRect is the SDK's RECT.
    if (FactsOf(target).windowsSdk) {
        bool pointer = false;
        if (const std::optional<SdkRecord> r = FindSdkRecord(name, pointer)) {
            result.kind = TypeLookup::Builtin;
            result.type.base = Text(r->spelling);
            result.type.stars = pointer ? 1 : 0;
            result.type.includes = kIncludeWindows;
            return result;
        }
    }
    // No name in the table is longer than this.
    std::array<char16_t, 16> buffer{};
    const std::u16string_view lower = FoldInto(name, buffer);
    if (lower.empty()) return result;
    // Char is the model's character; its pointers follow it.
    if (lower == u"char" || lower == u"pchar" || lower == u"ppchar") {
        const bool wide = chars == CharModel::Wide;
        const int stars = lower == u"char" ? 0 : lower == u"pchar" ? 1 : 2;
        result.kind = TypeLookup::Builtin;
        result.type.base = wide ? (FactsOf(target).c.wcharSize == 2 ? u"wchar_t" : u"uint16_t") : u"char";
        result.type.stars = stars;
        result.type.includes = IncludesOf(result.type.base);
        result.type.characters = stars == 1;
        result.row = FindBuiltInType(lower);
        return result;
    }
    const BuiltInType* row = FindBuiltInType(lower);
    if (!row) {
        // The Windows unit's HWND, LPCWSTR or WPARAM: the SDK's, as the SDK spells it.
        if (const std::optional<SdkScalar> s = FactsOf(target).windowsSdk ? FindSdkScalar(name) : std::nullopt) {
            result.kind = TypeLookup::Builtin;
            result.type.base = Text(s->spelling);
            result.type.includes = kIncludeWindows;
        }
        return result;
    }
    switch (row->form) {
    case CForm::Managed:
        result.kind = TypeLookup::Managed;
        return result;
    case CForm::Unspelled:
        return result;
    case CForm::Object:
    case CForm::Interface:
        result.kind = TypeLookup::Handle;
        result.type.base = Text(row->windows);
        result.type.stars = row->stars;
        result.type.declared = true;
        result.type.handle = true;
        result.type.interfaceRef = row->form == CForm::Interface;
        return result;
    case CForm::Spelled:
        break;
    }
    result.kind = TypeLookup::Builtin;
    result.row = row;
    result.type.base = Text(SpellingOf(*row, FactsOf(target)));
    result.type.stars = row->stars;
    result.type.includes = IncludesOf(result.type.base);
    result.type.characters = lower == u"pansichar" || lower == u"pwidechar";
    result.modeInteger = lower == u"integer" || lower == u"pinteger";
    result.type.declared = result.type.base == u"TGUID";
    if (result.type.declared) result.type.includes = kIncludeStdint;
    return result;
}

} // namespace quillmark::cheader
