// A primitive is spelled from its row's column for the target, but where the
// model's size says otherwise (a {$mode}'s 16-bit Integer) or the row has no
// spelling (Char, by the character model). Includes follow the spelling.

#include "core/cheader/write/c/Spelling.h"

#include "core/cheader/resolve/BuiltIns.h"

namespace quillmark::cheader {

unsigned IncludesOf(TextView spelling)
{
    if (spelling == u"HANDLE") return kIncludeWindows;
    if (spelling == u"wchar_t" || spelling == u"size_t" || spelling == u"ptrdiff_t") return kIncludeStddef;
    if (spelling.ends_with(u"_t")) return kIncludeStdint;
    return 0;
}

Text SpellPrimitive(const model::Primitive& p, const TargetFacts& target)
{
    using Kind = model::Primitive::Kind;
    if (!p.cType.empty()) return Text(p.cType);
    if (p.row) {
        // Integer where the {$mode} makes it SmallInt.
        if (p.row->sizing == Sizing::Integer && p.size == 2) return target.sdk ? u"short" : u"int16_t";
        const std::u16string_view column = target.sdk ? p.row->windows : p.row->unixSpelling;
        if (!column.empty()) return Text(column);
    }
    if (p.kind == Kind::Character) return p.size == 1 ? u"char" : target.sdk ? u"wchar_t" : u"uint16_t";
    return u"void";
}

CDeclType SpellType(const model::Type& t, const TargetFacts& target, unsigned& includes)
{
    using Kind = model::Type::Kind;
    using Origin = model::Type::Origin;
    CDeclType c;
    c.stars = t.pointers;
    switch (t.kind) {
    case Kind::Primitive:
        c.base = SpellPrimitive(t.primitive, target);
        // TGUID off Windows is the header's own struct, of <stdint.h> fields.
        includes |= c.base == u"TGUID" ? static_cast<unsigned>(kIncludeStdint) : IncludesOf(c.base);
        break;
    case Kind::Handle:
        c.base = t.name; // an opaque struct, held by its address
        ++c.stars;
        break;
    case Kind::Named:
        c.base = t.name;
        if (t.origin == Origin::Sdk || (t.origin == Origin::Foreign && target.sdk)) includes |= kIncludeWindows;
        break;
    case Kind::Bytes:
        c.base = u"uint8_t";
        includes |= kIncludeStdint;
        break;
    default:
        // Arrays, signatures, records, enums and sets in place are the type declarations' to spell.
        break;
    }
    return c;
}

} // namespace quillmark::cheader
