#include "core/cheader/write/c/CTypeDecls.h"

#include <limits>

#include "core/cheader/Decimal.h"
#include "core/cheader/resolve/BuiltIns.h"
#include "core/cheader/write/c/CNames.h"
#include "core/cheader/write/c/Routines.h"
#include "core/cheader/write/c/Spelling.h"

namespace quillmark::cheader {
namespace {

Text SignedNumber(std::int64_t n)
{
    if (n >= 0) return Decimal(static_cast<std::uint64_t>(n));
    Text out(1, u'-');
    out += Decimal(static_cast<std::uint64_t>(-(n + 1)) + 1);
    return out;
}

/// A negative literal in parentheses, so that no operator before it takes its sign.
Text Parenthesised(std::int64_t n, TextView suffix)
{
    Text out(1, u'(');
    out += SignedNumber(n);
    out += suffix;
    out += u')';
    return out;
}

/// The comment a declaration's trail begins with where its type holds what C
/// has no type of: the Pascal type its bytes hold ("Extended: 10 bytes"), or
/// the Pascal target of a pointer to void ("^TNode").
Text Noted(const model::Type& type, TextView bytesOf, const Text& trail)
{
    const model::Type* inner = &type;
    while (inner->kind == model::Type::Kind::Array && !inner->element.empty()) inner = &inner->element.front();
    Text note;
    if (inner->kind == model::Type::Kind::Bytes && !bytesOf.empty())
        note = Text(bytesOf) + u": " + Decimal(inner->size) + u" bytes";
    else if (!inner->pointsTo.empty())
        note = u"^" + inner->pointsTo;
    if (note.empty()) return trail;
    if (!trail.empty()) note += u"; " + trail;
    return note;
}

/// The C declarations a header gives a System type that CType::declared
/// marks, by its spelling: TObject's opaque struct, TGUID's fields off
/// Windows (under a guard of its name, as several units' headers may declare
/// it); nothing for any other spelling.
std::vector<CTypeDecl> SystemDeclarations(TextView spelling)
{
    std::vector<CTypeDecl> out;
    for (const BuiltInType& row : BuiltInTypes())
        if ((row.form == CForm::Object || row.form == CForm::Interface) && spelling == row.windows) {
            CTypeDecl d;
            d.kind = CTypeDecl::Forward;
            d.name = Text(row.windows);
            out.push_back(std::move(d));
            return out;
        }
    if (spelling != u"TGUID") return out;
    // Free Pascal's TGUID: the fields of the SDK's GUID under the names System gives them.
    CTypeDecl d;
    d.kind = CTypeDecl::Struct;
    d.name = u"TGUID";
    d.guard = CTypeDecl::Guard::Undefined;
    const std::pair<std::u16string_view, std::u16string_view> fields[] = {
        {u"uint32_t", u"D1"}, {u"uint16_t", u"D2"}, {u"uint16_t", u"D3"}, {u"uint8_t", u"D4"}};
    for (const auto& [type, name] : fields) {
        CMember m;
        m.type.base = Text(type);
        m.name = Text(name);
        if (name == u"D4") m.dims.push_back(8);
        d.members.push_back(std::move(m));
    }
    out.push_back(std::move(d));
    // Its name a macro of itself, which the next header's guard finds.
    CTypeDecl mark;
    mark.kind = CTypeDecl::Define;
    mark.name = u"TGUID";
    mark.values.emplace_back(u"TGUID", u"TGUID");
    mark.guard = CTypeDecl::Guard::Undefined;
    out.push_back(std::move(mark));
    return out;
}

/// The item's facts of the SDK's declaration of its name, which SdkGuard reads.
void SdkFactsOf(const model::Item& item, CTypeDecl& d)
{
    d.sdkToo = item.sdkDeclaresToo;
    d.sdkTag = item.sdkTag;
    d.sdkAgain = item.sdkAgain;
    d.sdkTagToo = item.sdkTagToo;
    d.sdkTagUnion = item.sdkUnion;
    d.sdkHeader = item.sdkGuard;
}

} // namespace

Text CIntegerLiteral(std::int64_t v, bool hex)
{
    if (hex && v >= 0) {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        Text digits;
        for (auto u = static_cast<std::uint64_t>(v); u != 0 || digits.empty(); u >>= 4)
            digits.insert(0, 1, kDigits[u & 15]);
        Text out = u"0x" + digits;
        if (v > 0xFFFFFFFFLL) return out + u"LL";
        if (v > 0x7FFFFFFF) return out + u"U";
        return out;
    }
    // C has no literal of the lowest 64-bit value: a literal is never negative, and its magnitude is past INT64_MAX.
    if (v == std::numeric_limits<std::int64_t>::min()) return u"(-9223372036854775807LL - 1)";
    if (v >= -2147483647LL && v <= 2147483647LL) return v < 0 ? Parenthesised(v, {}) : SignedNumber(v);
    if (v > 0 && v <= 4294967295LL) return SignedNumber(v) + u"U";
    return v < 0 ? Parenthesised(v, u"LL") : SignedNumber(v) + u"LL";
}

Text CIntegerOfSize(std::uint64_t size, bool isSigned)
{
    const Text bits = size == 1 ? u"8" : size == 2 ? u"16" : size == 4 ? u"32" : u"64";
    return (isSigned ? u"int" : u"uint") + bits + u"_t";
}

Text CStringLiteral(TextView value)
{
    // The front end writes the header as UTF-8, so only what C's source
    // cannot hold as it stands is escaped; a "?" after a "?" too, so that no
    // trigraph ("??/", "??=") forms.
    Text out = u"\"";
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        if (c == u'"' || c == u'\\' || (c == u'?' && i > 0 && value[i - 1] == u'?')) {
            out += u'\\';
            out += c;
        } else if (c < 0x20 || c == 0x7F) {
            // Three octal digits never run into the next character, as \x would.
            out += u'\\';
            out += static_cast<char16_t>(u'0' + ((c >> 6) & 7));
            out += static_cast<char16_t>(u'0' + ((c >> 3) & 7));
            out += static_cast<char16_t>(u'0' + (c & 7));
        } else {
            out += c;
        }
    }
    return out + u"\"";
}

SdkGiveWay SdkGuard(const CTypeDecl& d, bool windows)
{
    using Guard = CTypeDecl::Guard;
    SdkGiveWay g;
    if (d.kind == CTypeDecl::Typedef && d.sdkToo && d.members.empty() && d.dims.empty() && d.type.stars == 0 &&
        !d.type.isConst && d.type.base == d.name) {
        g.itself = true;
        return g;
    }
    // Where the SDK's header is included, a type the unit declares again under
    // the SDK's name is the SDK's (whatever the SDK's own type is: the unit
    // declares the Windows API after it), and so is a constant the SDK defines
    // too (its own spelling of the value, which a second #define would only
    // warn of), and an enum whose names the SDK declares. A name one of the
    // SDK's macros would rewrite gives way too. A macro with parameters (a
    // set's NAME_BIT(e)) is the header's own.
    // What the trimmed <windows.h> declares is there with the header's own include; elsewhere its guard tells.
    const Text header = d.sdkHeader.empty() && !windows ? Text(u"_WINDOWS_") : d.sdkHeader;
    const bool type = d.kind != CTypeDecl::Define && d.kind != CTypeDecl::Enumerators;
    if (windows && type && d.kind == CTypeDecl::Struct && d.sdkTag) {
        g.guard = Guard::SdkTag;
    } else if (type && windows && d.sdkToo) {
        g.guard = Guard::WithoutSdk;
    } else if ((type || d.kind == CTypeDecl::Enumerators) && d.sdkAgain) {
        g.guard = Guard::WithoutSdk;
        g.sdkGuard = header;
    } else if (type && d.kind == CTypeDecl::Struct && d.sdkTagToo) {
        g.guard = Guard::SdkTag;
        g.sdkGuard = header;
        g.sdkUnion = d.sdkTagUnion;
    } else if (d.kind == CTypeDecl::Define && d.name.find(u'(') == Text::npos && (windows || d.sdkAgain)) {
        g.guard = Guard::Undefined;
    }
    g.standIn = g.guard != Guard::None && g.guard != Guard::Undefined && d.sdkToo;
    return g;
}

Text CTypeDeclWriter::FieldName(TextView name) const
{
    Text c = CNameFor(name);
    if (macros_ && macros_->count(c) != 0) c += u'_';
    return c;
}

CTypeDecl CTypeDeclWriter::Constant(const model::Item& item) const
{
    const model::Value& v = item.constant.value;
    Text literal;
    switch (v.kind) {
    case model::Value::Kind::String:
        literal = CStringLiteral(v.text);
        break;
    case model::Value::Kind::Character: {
        // A character C's quotes hold as it stands, else its code.
        const auto ch = static_cast<char16_t>(v.integer);
        literal = ch >= 0x20 && ch != u'\'' && ch != u'\\' ? Text{u'\'', ch, u'\''}
                                                           : Decimal(static_cast<std::uint64_t>(v.integer));
        break;
    }
    case model::Value::Kind::Real:
        literal = v.text;
        break;
    case model::Value::Kind::Integer:
        literal = CIntegerLiteral(v.integer, v.hex);
        break;
    }
    CTypeDecl d;
    d.kind = CTypeDecl::Define;
    d.name = item.sdkRenamed ? CNameFor(item.name) : item.name;
    d.values.emplace_back(d.name, std::move(literal));
    d.lead = item.lead;
    d.sdkAgain = item.sdkAgain;
    d.sdkHeader = item.sdkGuard;
    return d;
}

CTypeDecl CTypeDeclWriter::Enumerators(TextView typeName, const std::vector<std::pair<Text, std::int64_t>>& enumerators)
{
    CTypeDecl e;
    e.kind = CTypeDecl::Enumerators;
    std::int64_t next = 0;
    for (const auto& [pascal, v] : enumerators) {
        // Scoped enums ({$SCOPEDENUMS ON}) may share names, which C's enumerators cannot.
        Text name = CNameFor(pascal);
        if (!enumerators_.insert(name).second) {
            name.insert(0, Text(typeName) + u'_');
            enumerators_.insert(name);
        }
        e.values.emplace_back(std::move(name), v == next ? Text() : CIntegerLiteral(v, false));
        next = v + 1;
    }
    return e;
}

void CTypeDeclWriter::SetMacros(TextView name, std::uint64_t size, std::int64_t setBase, std::vector<CTypeDecl>& out)
{
    // An element's bit, from the element whose bit is the set's first.
    const Text n(name);
    const Text bit = setBase == 0 ? Text(u"(e)") : u"((e) - " + CIntegerLiteral(setBase, false) + u")";
    CTypeDecl d;
    d.kind = CTypeDecl::Define;
    if (size == 1 || size == 2 || size == 4 || size == 8) {
        d.values.emplace_back(n + u"_BIT(e)", u"((" + n + u")1 << " + bit + u")");
        d.name = d.values.back().first;
        out.push_back(std::move(d));
        return;
    }
    // A set of bytes: the element's byte, and its bit in that byte.
    d.values.emplace_back(n + u"_HAS(s, e)", u"(((s).bits[" + bit + u" >> 3] >> (" + bit + u" & 7)) & 1)");
    d.name = d.values.back().first;
    out.push_back(d);
    d.values[0] = {n + u"_ADD(s, e)", u"((s).bits[" + bit + u" >> 3] |= (uint8_t)(1u << (" + bit + u" & 7)))"};
    d.name = d.values.back().first;
    out.push_back(std::move(d));
}

CTypeDeclWriter::Spelled CTypeDeclWriter::Spell(const model::Type& t, TextView owner, unsigned& pads)
{
    using Kind = model::Type::Kind;
    Spelled s;
    switch (t.kind) {
    case Kind::Array: {
        s = Spell(t.element.front(), owner, pads);
        s.dims.insert(s.dims.begin(), t.dims.begin(), t.dims.end());
        return s;
    }
    case Kind::Bytes:
        s.type.base = u"uint8_t";
        s.dims.push_back(t.size);
        includes_ |= kIncludeStdint;
        return s;
    case Kind::Enum:
        s.type.base = CIntegerOfSize(t.primitive.size, t.primitive.isSigned);
        includes_ |= kIncludeStdint;
        return s;
    case Kind::Set:
        includes_ |= kIncludeStdint;
        if (t.size == 1 || t.size == 2 || t.size == 4 || t.size == 8) {
            s.type.base = CIntegerOfSize(t.size, false);
            return s;
        }
        {
            // The set's bytes, which the bit macros (SetMacros) index.
            CMember bits;
            bits.type.base = u"uint8_t";
            bits.name = u"bits";
            bits.dims.push_back(t.size);
            s.members.push_back(std::move(bits));
            s.inlineStruct = true;
        }
        return s;
    case Kind::Record:
        for (const model::Member& m : t.members) s.members.push_back(MemberOf(m, owner, pads));
        s.inlineStruct = true;
        return s;
    case Kind::Function: {
        s.function = true;
        s.signature = CSignature(*t.signature, owner, {target_, macros_}, includes_);
        conventions_ = conventions_ || !s.signature.convention.empty();
        return s;
    }
    case Kind::Named:
        if (t.tagOnly) {
            // Declared further on, or the SDK's tag with no typedef: C names it by its tag alone.
            s.type = {(t.unionTag ? u"union " : u"struct ") + t.name, t.pointers, false};
            if (t.origin == model::Type::Origin::Sdk) includes_ |= kIncludeWindows;
            return s;
        }
        break;
    case Kind::Primitive:
        if (t.primitive.kind == model::Primitive::Kind::Integer && !t.primitive.row && t.primitive.cType.empty()) {
            // An integer no built-in names (a subrange, the mode's 16-bit Integer in a record): <stdint.h>'s of its
            // size.
            s.type = {CIntegerOfSize(t.primitive.size, t.primitive.isSigned), t.pointers, false};
            includes_ |= kIncludeStdint;
            return s;
        }
        break;
    case Kind::Handle:
        break;
    }
    s.type = SpellType(t, target_, includes_);
    return s;
}

CMember CTypeDeclWriter::MemberOf(const model::Member& m, TextView owner, unsigned& pads)
{
    CMember c;
    c.lead = m.lead;
    c.trail = m.kind == model::Member::Kind::Field ? Noted(m.type, m.bytesOf, m.trail) : m.trail;
    if (m.kind != model::Member::Kind::Field) {
        c.kind = m.kind == model::Member::Kind::Union ? CMember::Union : CMember::Struct;
        if (!m.name.empty()) c.name = FieldName(m.name);
        for (const model::Member& inner : m.members) c.members.push_back(MemberOf(inner, owner, pads));
        return c;
    }
    // Padding has no name of its own: numbered in the order it comes.
    c.name = m.name.empty() ? u"_pad" + Decimal(pads++) : FieldName(m.name);
    Spelled s = Spell(m.type, owner, pads);
    if (s.function) {
        c.kind = CMember::FunctionPointer;
        c.type = s.signature.result;
        c.function = std::move(s.signature.parameters);
        c.convention = std::move(s.signature.convention);
        c.varargs = s.signature.varargs;
    } else if (s.inlineStruct) {
        c.kind = CMember::Struct;
        c.members = std::move(s.members);
        c.dims = std::move(s.dims);
    } else {
        c.type = std::move(s.type);
        c.dims = std::move(s.dims);
    }
    return c;
}

void CTypeDeclWriter::Declare(const model::Item& item, std::vector<CTypeDecl>& out)
{
    using Form = model::TypeDeclaration::Form;
    const model::TypeDeclaration& t = item.type;
    if (item.shared && item.unit == model::kSystemUnit) {
        // TObject's opaque struct, TGUID's fields where no SDK header declares it.
        for (CTypeDecl& d : SystemDeclarations(item.name)) {
            if (d.kind == CTypeDecl::Struct) includes_ |= kIncludeStdint;
            if (d.name == item.name) SdkFactsOf(item, d);
            out.push_back(std::move(d));
        }
        return;
    }
    if (item.sdkOwn) {
        // The SDK's own name (DWORD = Windows.DWORD): its headers declare it.
        includes_ |= kIncludeWindows;
        return;
    }
    CTypeDecl d;
    d.name = item.name;
    SdkFactsOf(item, d);
    d.lead = item.lead;
    d.trail = t.form == Form::Opaque || t.form == Form::Record ? item.trail : Noted(t.type, t.bytesOf, item.trail);
    unsigned pads = 0;
    if (t.form == Form::Opaque) {
        d.kind = CTypeDecl::Forward;
    } else if (t.form == Form::Record) {
        d.kind = CTypeDecl::Struct;
        d.pack = t.pack;
        for (const model::Member& m : t.members) d.members.push_back(MemberOf(m, item.name, pads));
    } else {
        Spelled s = Spell(t.type, item.name, pads);
        if (s.function) {
            d.kind = CTypeDecl::FunctionPointer;
            d.type = s.signature.result;
            d.parameters = std::move(s.signature.parameters);
            d.convention = std::move(s.signature.convention);
            d.varargs = s.signature.varargs;
        } else {
            d.type = std::move(s.type);
            d.dims = std::move(s.dims);
            if (s.inlineStruct) d.members = std::move(s.members);
        }
    }
    out.push_back(std::move(d));
    // An enum's constants follow the type, then those of the enums in place inside it, as they are met.
    std::size_t enumeration = 0;
    const auto enumerators = [&](const std::vector<std::pair<Text, std::int64_t>>& list) {
        CTypeDecl e = Enumerators(item.name, list);
        if (enumeration < t.enumsSdk.size() && t.enumsSdk[enumeration]) {
            e.sdkAgain = true;
            e.sdkHeader = *t.enumsSdk[enumeration];
        }
        ++enumeration;
        out.push_back(std::move(e));
    };
    if (t.form == Form::Enum) enumerators(t.enumerators);
    for (const auto& inPlace : t.enumsInPlace) enumerators(inPlace);
    if (t.form == Form::Set) SetMacros(item.name, t.size, t.setBase, out);
}

CLayoutCheck CTypeDeclWriter::Check(const model::Item& item) const
{
    CLayoutCheck check;
    check.type = item.name;
    check.size = item.type.size;
    check.offsets.reserve(item.type.offsets.size());
    for (const auto& [field, offset] : item.type.offsets) check.offsets.emplace_back(FieldName(field), offset);
    return check;
}

} // namespace quillmark::cheader
