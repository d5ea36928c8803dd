#include "core/cheader/write/c/CTypeDecls.h"

#include <limits>

#include "core/cheader/Decimal.h"
#include "core/cheader/resolve/SdkDeclarations.h"
#include "core/cheader/write/c/CNames.h"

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

CTypeDecl::Guard SdkGuard(const CTypeDecl& d, bool windows)
{
    // A type the unit declares again under the SDK's name is the SDK's, and
    // so is a constant the SDK defines too (its own spelling of the value,
    // which a second #define would only warn of). A macro with parameters
    // (a set's NAME_BIT(e)) is the header's own.
    using Guard = CTypeDecl::Guard;
    if (!windows) return Guard::None;
    const bool type = d.kind != CTypeDecl::Define && d.kind != CTypeDecl::Enumerators;
    if (type && d.kind == CTypeDecl::Struct && IsSdkTag(d.name)) return Guard::SdkTag;
    if (type && FindSdkDeclaration(d.name)) return Guard::WithoutSdk;
    if (d.kind == CTypeDecl::Define && d.name.find(u'(') == Text::npos) return Guard::Undefined;
    return Guard::None;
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
    d.name = item.name;
    d.values.emplace_back(item.name, std::move(literal));
    d.lead = item.lead;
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

void CTypeDeclWriter::Declare(const model::Item& item, CTypeDecl spelled, std::vector<CTypeDecl>& out)
{
    const model::TypeDeclaration& t = item.type;
    spelled.name = item.name;
    spelled.lead = item.lead;
    spelled.trail = item.trail;
    out.push_back(std::move(spelled));
    // An enum's constants follow the type, then those of the enums in place inside it, as they are met.
    if (t.form == model::TypeDeclaration::Form::Enum) out.push_back(Enumerators(item.name, t.enumerators));
    for (const auto& inPlace : t.enumsInPlace) out.push_back(Enumerators(item.name, inPlace));
    if (t.form == model::TypeDeclaration::Form::Set) SetMacros(item.name, t.size, t.setBase, out);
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
