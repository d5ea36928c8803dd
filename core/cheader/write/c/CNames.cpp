// Which names C cannot give a declaration of a header's, and what C may
// spell as an identifier: the C writer renames a parameter, field or
// enumerator by CNameFor, and resolving asks IsReservedInC and IsIdentifier
// whether a routine or type of that name can be declared at all.

#include "core/cheader/write/c/CNames.h"

#include <string_view>
#include <unordered_set>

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
    if (!IsReservedInC(out)) return out;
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

} // namespace quillmark::cheader
