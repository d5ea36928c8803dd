// A routine is first checked against what C cannot say (LeftOutReason), then
// each parameter is resolved and given its passing: var, out, constref and
// open arrays through a pointer, the rest by value. The convention check
// comes last, for routines that are written but that C cannot call as Pascal
// does.

#include "core/cheader/resolve/Prototypes.h"

#include <array>
#include <string_view>
#include <unordered_set>

#include "core/cheader/Decimal.h"
#include "core/cheader/Names.h"
#include "core/cheader/resolve/CTypes.h"
#include "core/cheader/resolve/SdkNames.h"
#include "core/cheader/resolve/SdkRecords.h"

namespace quillmark::cheader {
namespace {

// The names a header cannot give a declaration of its own: C's and C++'s
// keywords (a header is read by both), what <stdint.h>, <stddef.h>, <stdio.h>
// and the compilers define (the types, NULL, EOF, the limits' macros, unix),
// the preprocessor's own words, and the SDK's macros that a parameter name
// would run into. Names reserved by their form (_X, __x, which the
// calling-convention macros have) and the header guards' and the header's own
// macros (..._PAS_H, QUILLMARK_...) are told by IsReservedInC.
constexpr std::u16string_view kReservedInC[] = {
    // C11, and the keywords C23 adds.
    u"auto",
    u"break",
    u"case",
    u"char",
    u"const",
    u"continue",
    u"default",
    u"do",
    u"double",
    u"else",
    u"enum",
    u"extern",
    u"float",
    u"for",
    u"goto",
    u"if",
    u"inline",
    u"int",
    u"long",
    u"register",
    u"restrict",
    u"return",
    u"short",
    u"signed",
    u"sizeof",
    u"static",
    u"struct",
    u"switch",
    u"typedef",
    u"union",
    u"unsigned",
    u"void",
    u"volatile",
    u"while",
    u"bool",
    u"true",
    u"false",
    u"alignas",
    u"alignof",
    u"constexpr",
    u"nullptr",
    u"static_assert",
    u"thread_local",
    u"typeof",
    u"typeof_unqual",
    // C++.
    u"and",
    u"and_eq",
    u"asm",
    u"bitand",
    u"bitor",
    u"catch",
    u"char8_t",
    u"char16_t",
    u"char32_t",
    u"class",
    u"co_await",
    u"co_return",
    u"co_yield",
    u"compl",
    u"concept",
    u"const_cast",
    u"consteval",
    u"constinit",
    u"decltype",
    u"delete",
    u"dynamic_cast",
    u"explicit",
    u"export",
    u"friend",
    u"mutable",
    u"namespace",
    u"new",
    u"noexcept",
    u"not",
    u"not_eq",
    u"operator",
    u"or",
    u"or_eq",
    u"private",
    u"protected",
    u"public",
    u"reinterpret_cast",
    u"requires",
    u"static_cast",
    u"template",
    u"this",
    u"throw",
    u"try",
    u"typeid",
    u"typename",
    u"using",
    u"virtual",
    u"wchar_t",
    u"xor",
    u"xor_eq",
    // The preprocessor's own word.
    u"defined",
    // <stddef.h>, <stdint.h>, <stdio.h>, <assert.h>, <errno.h>.
    u"NULL",
    u"EOF",
    u"size_t",
    u"ptrdiff_t",
    u"max_align_t",
    u"offsetof",
    u"int8_t",
    u"int16_t",
    u"int32_t",
    u"int64_t",
    u"uint8_t",
    u"uint16_t",
    u"uint32_t",
    u"uint64_t",
    u"intptr_t",
    u"uintptr_t",
    u"intmax_t",
    u"uintmax_t",
    u"int_least8_t",
    u"int_least16_t",
    u"int_least32_t",
    u"int_least64_t",
    u"uint_least8_t",
    u"uint_least16_t",
    u"uint_least32_t",
    u"uint_least64_t",
    u"int_fast8_t",
    u"int_fast16_t",
    u"int_fast32_t",
    u"int_fast64_t",
    u"uint_fast8_t",
    u"uint_fast16_t",
    u"uint_fast32_t",
    u"uint_fast64_t",
    u"INT8_MIN",
    u"INT16_MIN",
    u"INT32_MIN",
    u"INT64_MIN",
    u"INT8_MAX",
    u"INT16_MAX",
    u"INT32_MAX",
    u"INT64_MAX",
    u"UINT8_MAX",
    u"UINT16_MAX",
    u"UINT32_MAX",
    u"UINT64_MAX",
    u"INTPTR_MIN",
    u"INTPTR_MAX",
    u"UINTPTR_MAX",
    u"INTMAX_MIN",
    u"INTMAX_MAX",
    u"UINTMAX_MAX",
    u"PTRDIFF_MIN",
    u"PTRDIFF_MAX",
    u"SIZE_MAX",
    u"WCHAR_MIN",
    u"WCHAR_MAX",
    u"WINT_MIN",
    u"WINT_MAX",
    u"SIG_ATOMIC_MIN",
    u"SIG_ATOMIC_MAX",
    u"INT8_C",
    u"INT16_C",
    u"INT32_C",
    u"INT64_C",
    u"UINT8_C",
    u"UINT16_C",
    u"UINT32_C",
    u"UINT64_C",
    u"INTMAX_C",
    u"UINTMAX_C",
    u"assert",
    u"errno",
    // Predefined by the compilers: without a reserved form (in their GNU modes), and in the SDK's form of a tag.
    u"unix",
    u"linux",
    u"i386",
    u"WIN32",
    u"WIN64",
    u"WINNT",
    u"_WIN32",
    u"_WIN64",
    u"_X86_",
    u"_AMD64_",
    u"_ILP32",
    u"_LP64",
    u"_INTEGRAL_MAX_BITS",
    u"_M_IX86",
    u"_M_X64",
    u"_M_AMD64",
    u"_MSC_VER",
    // The SDK's macros.
    u"small",
    u"hyper",
    u"near",
    u"far",
    u"interface",
    u"IN",
    u"OUT",
};

} // namespace

bool IsReservedInC(TextView name, bool sdkTags)
{
    static const std::unordered_set<TextView> words(std::begin(kReservedInC), std::end(kReservedInC));
    if (words.count(name) != 0) return true;
    // Reserved in every scope: "_" and a capital, or "__" (_WIN32, __cdecl, __cplusplus, __x86_64__). The
    // SDK names its struct tags so (_FILETIME), and a unit that declares them again does as well.
    if (name.size() >= 2 && name[0] == u'_' && (name[1] == u'_' || (name[1] >= u'A' && name[1] <= u'Z')))
        return !sdkTags || name[1] == u'_';
    // The guards of the headers of ours (the unit's own, its used units') and their own macros.
    return name.ends_with(u"_PAS_H") || name.starts_with(u"QUILLMARK_");
}

Text CNameFor(TextView name)
{
    Text out(name);
    // A name that <windows.h> defines as a macro (MessageBox, MB_OK) would be rewritten where the header meets it.
    if (!IsReservedInC(out) && !IsSdkObjectMacro(out)) return out;
    // A "_" after it; a name reserved by its form (__x, QUILLMARK_X) is still one with it, so it takes an "x" before.
    out += u'_';
    if (IsReservedInC(out)) out.insert(0, 1, u'x');
    return out;
}

namespace {

/// Whether a code point may stand in a C11 identifier (Annex D.1), and first in one (not Annex D.2).
bool ExtendedIdentifierCharacter(char32_t c, bool first)
{
    static constexpr std::pair<char32_t, char32_t> kAllowed[] = {
        {0xA8, 0xA8},       {0xAA, 0xAA},       {0xAD, 0xAD},       {0xAF, 0xAF},       {0xB2, 0xB5},
        {0xB7, 0xBA},       {0xBC, 0xBE},       {0xC0, 0xD6},       {0xD8, 0xF6},       {0xF8, 0xFF},
        {0x100, 0x167F},    {0x1681, 0x180D},   {0x180F, 0x1FFF},   {0x200B, 0x200D},   {0x202A, 0x202E},
        {0x203F, 0x2040},   {0x2054, 0x2054},   {0x2060, 0x206F},   {0x2070, 0x218F},   {0x2460, 0x24FF},
        {0x2776, 0x2793},   {0x2C00, 0x2DFF},   {0x2E80, 0x2FFF},   {0x3004, 0x3007},   {0x3021, 0x302F},
        {0x3031, 0x303F},   {0x3040, 0xD7FF},   {0xF900, 0xFD3D},   {0xFD40, 0xFDCF},   {0xFDF0, 0xFE44},
        {0xFE47, 0xFFFD},   {0x10000, 0x1FFFD}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}, {0x40000, 0x4FFFD},
        {0x50000, 0x5FFFD}, {0x60000, 0x6FFFD}, {0x70000, 0x7FFFD}, {0x80000, 0x8FFFD}, {0x90000, 0x9FFFD},
        {0xA0000, 0xAFFFD}, {0xB0000, 0xBFFFD}, {0xC0000, 0xCFFFD}, {0xD0000, 0xDFFFD}, {0xE0000, 0xEFFFD},
    };
    static constexpr std::pair<char32_t, char32_t> kNotFirst[] = {
        {0x300, 0x36F}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F}};
    if (first)
        for (const auto& [low, high] : kNotFirst)
            if (c >= low && c <= high) return false;
    for (const auto& [low, high] : kAllowed)
        if (c >= low && c <= high) return true;
    return false;
}

} // namespace

bool IsIdentifier(TextView name)
{
    if (name.empty() || (name[0] >= u'0' && name[0] <= u'9')) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_') continue;
        const bool first = i == 0;
        char32_t point = c;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        }
        if (!ExtendedIdentifierCharacter(point, first)) return false;
    }
    return true;
}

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

Text PrototypeMaker::LeftOutReason(const Routine& r, TextView view, const ParameterList& list) const
{
    const Text name(view);
    if (r.nested) return u"nested routine " + name;
    if (!r.problem.empty()) return r.problem;
    if (r.kind == Routine::Constructor) return u"constructor " + name;
    if (r.kind == Routine::Destructor) return u"destructor " + name;
    if (r.kind == Routine::Operator) return u"operator " + name;
    if (r.classMethod) return u"class method " + name;
    if (r.method) return u"method " + name;
    if (r.generic) return u"generic routine " + name;
    // A cdecl routine's last "array of const" is how Free Pascal declares C's "...".
    for (std::size_t i = 0; i < r.parameterCount; ++i) {
        const bool cVarargs = i + 1 == r.parameterCount && r.convention == Convention::Cdecl;
        if (list.Of(r, i).arrayOfConst && !cVarargs) return u"array of const in " + name;
    }
    if (r.kind == Routine::Function && !r.hasResult) return u"function " + name + u" without its result type";
    const bool cVarargs = r.parameterCount > 0 && list.Of(r, r.parameterCount - 1).arrayOfConst;
    if ((r.varargs && r.parameterCount == 0) || (cVarargs && r.parameterCount == 1))
        return u"varargs without a fixed parameter in " + name;
    return {};
}

std::uint8_t PrototypeMaker::IntegerSizeAt(std::size_t offset) const
{
    const bool known = switchesOf_ && switchesOf_->Source().data() == source_.data();
    const Switches s = known ? switchesOf_->SwitchesAt(offset) : Switches{};
    return target_.layout.modes[static_cast<std::size_t>(s.mode)].integerSize;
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

bool PrototypeMaker::Resolve(Span name, Span unit, int carets, CType& type, Text& reason, Text* unknownSize,
                             bool* byValueAsC)
{
    const TypeLookup found = scope_.Resolve(unit_, Source(unit), Source(name), target_.target, chars_);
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
    if (found.kind == TypeLookup::Builtin || found.kind == TypeLookup::Handle) {
        type = found.type;
        if (found.modeInteger && IntegerSizeIn(Source(name)) == 2) { // SmallInt, as the mode makes Integer
            type.base = target_.sdk ? u"short" : u"int16_t";
            type.includes = IncludesOf(type.base);
        }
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
        type.includes = target_.sdk ? static_cast<unsigned>(kIncludeWindows) : 0U;
    }
    type.stars += carets;
    return true;
}

const TypeLayout* PrototypeMaker::Shaped(Span name, Span unit, int carets)
{
    if (!layouts_ || carets != 0 || name.Empty()) return nullptr;
    const TextView n = Source(name);
    bool pointer = false;
    const bool sdkRecord = target_.sdk && FindSdkRecord(n, pointer) && !pointer;
    const bool shapedBuiltIn =
        SameWord(n, u"comp") || SameWord(n, u"currency") || SameWord(n, u"extended") || SameWord(n, u"real48");
    const TextView q = Source(unit);
    if (!layouts_->Find(q, n, unit_) && !sdkRecord && !shapedBuiltIn) return nullptr;
    const TypeLayout& t = layouts_->Of(q, n, unit_);
    if (!t.Valid() || t.shape == Shape::Scalar) return nullptr;
    return &t;
}

std::optional<CType> PrototypeMaker::OneRealOf(TextView record, std::uint64_t size) const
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
                return found.type;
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

std::optional<CPrototype> PrototypeMaker::Make(const Routine& r, const ParameterList& list, Text& reason,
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
        reason = u"second declaration of C name " + Text(cName);
    if (!reason.empty()) return std::nullopt;
    std::optional<CPrototype> proto = Build(r, list, name, cName, reason, conventionWarning);
    if (proto) written_.emplace(cName);
    return proto;
}

std::optional<CPrototype> PrototypeMaker::MakeSignature(TextView source, const Routine& r, const ParameterList& list,
                                                        TextView name, Text& reason, Text& conventionWarning)
{
    const TextView saved = source_;
    source_ = source;
    reasonAt_ = TextView::npos;
    integerSize_ = IntegerSizeAt(r.offset);
    reason = r.problem;
    std::optional<CPrototype> proto;
    Routine given;
    const bool defaulted = r.convention == Convention::Default && default_ != Convention::Default;
    if (defaulted) {
        given = r;
        given.convention = default_;
    }
    if (reason.empty()) proto = Build(defaulted ? given : r, list, name, name, reason, conventionWarning);
    source_ = saved;
    return proto;
}

std::optional<CPrototype> PrototypeMaker::Build(const Routine& r, const ParameterList& list, TextView name,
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
    chars_ = target_.compiler == Compiler::Delphi ? CharModel::Wide : CharModel::Ansi;
    if (r.exportName && cName.size() == name.size() + 1 && cName.starts_with(name)) {
        if (cName.back() == u'A') chars_ = CharModel::Ansi;
        if (cName.back() == u'W') chars_ = CharModel::Wide;
    }

    // Every type first: a routine with one that has no C form is left out whole.
    CType result{u"void", 0, 0};
    std::vector<CType> types(r.parameterCount);
    std::vector<Passing> passing(r.parameterCount, Passing::AsC);
    std::vector<Text> typeNotes(r.parameterCount);
    std::vector<Text> typeNames;
    // What C would pass or return by a size nobody knows is left out: the passing depends on it.
    Text unknownSize;
    bool byValueAsC = false;
    const auto sizeDecides = [&](TextView what, Span at) {
        reason = unknownSize + u": " + Text(what) + u" depends on it, in " + Text(name);
        reasonAt_ = at.begin;
    };
    reasonAt_ = TextView::npos;
    if (r.hasResult &&
        !Resolve(r.resultType, r.resultUnit, r.resultCarets, result, reason, &unknownSize, &byValueAsC)) {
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
            !Resolve(p.typeName, p.typeUnit, p.carets, types[i], reason, &unknownSize, &byValueAsC)) {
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
            if (const std::optional<CType> real = OneRealOf(Source(p.typeName), shaped->layout.size)) {
                if (p.mode == Parameter::Const) {
                    reason = u"const record " + Text(Source(p.typeName)) +
                             u" of one real, passed as its address in a floating-point register, in " + Text(name);
                    break;
                }
                typeNotes[i] = Text(Source(p.typeName)) + u", passed as its one field";
                types[i] = *real;
                typeNames.push_back(types[i].base);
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
            typeNotes[i] = Text(Source(p.typeName)) + u": " + Decimal(shaped->layout.size) + u" bytes";
            types[i] = {u"uint8_t", 0, kIncludeStdint};
        }
        typeNames.push_back(types[i].base);
    }
    if (r.hasResult) typeNames.push_back(result.base);
    // A result that comes back through a pointer after the parameters or
    // before them, and one C cannot receive as it is written. Safecall's
    // exception comes back as an HRESULT, its result through a pointer (Windows).
    const bool safecall = r.convention == Convention::Safecall && target_.sdk;
    bool resultLast = safecall;
    bool resultFirst = false;
    bool x87Result = false;
    Text x87Trail;
    if (reason.empty() && r.hasResult) {
        if (const TypeLayout* t = Shaped(r.resultType, r.resultUnit, r.resultCarets)) {
            const PassingFacts& f = target_.passing;
            const std::uint64_t size = t->layout.size;
            const bool inRegister = size == 1 || size == 2 || size == 4;
            if (t->shape == Shape::Comp) {
                x87Result = !f.compResultsAsInteger;
                const bool currency = SameWord(Source(r.resultType), u"currency");
                if (x87Result) x87Trail = currency ? u"Currency: the value times 10000" : u"Comp";
            } else if (t->shape == Shape::Real && CSizeOf(result, target_) == 0)
                reason = u"type " + Text(Source(r.resultType)) + u" has no C type, as a result of " + Text(name);
            else if (t->shape == Shape::Real && NarrowerInC(*t, result, target_))
                x87Result = true; // C's double would round the register's value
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

    CPrototype proto;
    unsigned includes = result.includes;
    const bool cdeclHigh = r.convention != Convention::Cdecl || target_.passing.cdeclOpenArrayHigh;
    for (std::size_t i = 0; i < r.parameterCount; ++i) {
        const Parameter& p = list.Of(r, i);
        if (p.arrayOfConst) {
            proto.varargs = true; // the last one, of a cdecl routine
            break;
        }
        CParameter c;
        c.name = Source(p.name);
        c.name = CNameFor(c.name);
        bool clash = macros_ && macros_->count(c.name) != 0;
        for (const Text& t : typeNames) clash = clash || t == c.name;
        if (clash) c.name += u'_';
        // A name C cannot spell at all: its place in the list.
        if (!IsIdentifier(c.name)) c.name = u"p" + Decimal(i + 1);
        const CType& t = types[i];
        includes |= t.includes;
        const bool byReference = p.mode == Parameter::Var || p.mode == Parameter::Out;
        if (!p.typed) {
            c.type = {u"void", 1, !byReference};
        } else if (p.openArray || p.mode == Parameter::Constref || passing[i] == Passing::ByReference) {
            // What is const is the reference, not the object it points to, which
            // C's "const T **" would say: a handle's is left unmarked.
            c.type = {t.base, t.stars + 1, !byReference && !t.handle};
        } else {
            c.type = {t.base, t.stars + (byReference ? 1 : 0), false};
        }
        if (!p.defaultValue.Empty()) c.note = u"= " + Folded(Source(p.defaultValue));
        if (!typeNotes[i].empty()) c.note = typeNotes[i] + (c.note.empty() ? u"" : u"; " + c.note);
        const bool open = p.openArray;
        const Text highName = c.name + u"_high";
        proto.parameters.push_back(std::move(c));
        if (open && cdeclHigh) {
            // High(A) follows the array: an Integer or a SizeInt, as the target passes it.
            CParameter high;
            high.type.base = target_.passing.highIndexIsInteger ? u"int" : u"intptr_t";
            high.name = highName;
            proto.parameters.push_back(std::move(high));
            if (!target_.passing.highIndexIsInteger) includes |= kIncludeStdint;
        }
    }
    proto.varargs = proto.varargs || r.varargs;
    proto.result = {result.base, result.stars, false};
    if (r.hasResult && (resultLast || resultFirst)) {
        CParameter out;
        out.type = {result.base, result.stars + 1, false};
        out.name = u"Result";
        for (const CParameter& c : proto.parameters) out.name += c.name == out.name ? u"_" : u"";
        proto.parameters.insert(resultFirst ? proto.parameters.begin() : proto.parameters.end(), std::move(out));
        proto.result = {u"void", 0, false};
    }
    if (x87Result) {
        // On the x87 stack, exact, where C's long double is.
        proto.result = {u"long double", 0, false};
        proto.trail = std::move(x87Trail);
    }
    if (safecall) {
        proto.result = {u"HRESULT", 0, false};
        includes |= kIncludeWindows;
    }
    if (r.convention == Convention::Stdcall || safecall) proto.convention = u"__stdcall";
    if (r.convention == Convention::Cdecl) proto.convention = u"__cdecl";
    proto.name = cName;
    proto.lead = CommentLines(source_, r.lead);
    if (const Text trail = CommentText(source_, r.trail); !trail.empty())
        proto.trail += (proto.trail.empty() ? u"" : u"; ") + trail;
    includes_ |= includes;

    // Written, but C cannot call it as Pascal does. Register was left out above.
    const Convention c = r.convention;
    const bool noCForm = c == Convention::Other || (c == Convention::Safecall && !safecall) ||
                         (c == Convention::Pascal && !target_.passing.oneConvention);
    if (noCForm)
        conventionWarning = Text(name) + u" uses the " + FoldName(Source(r.conventionWord)) +
                            u" calling convention, which C cannot declare";
    return proto;
}

} // namespace quillmark::cheader
