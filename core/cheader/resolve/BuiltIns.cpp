// The built-in types' table. Windows spellings are the SDK's for the same
// widths (Integer is int, LongInt long, LongWord unsigned long), so that a
// prototype agrees with the SDK's own declaration of a function; Unix ones
// are <stdint.h> widths with Free Pascal's one-byte Char and 32-bit LongInt.
// Free Pascal's sizes were measured with 3.2.2 (SizeOf of each).

#include "core/cheader/resolve/BuiltIns.h"

#include <unordered_map>

namespace quillmark::cheader {
namespace {

constexpr BuiltInType kBuiltIns[] = {
    // Integers of every width and sign.
    {u"shortint", Sizing::Fixed, 1, Range::Signed, CForm::Spelled, u"signed char", u"int8_t", 0},
    {u"int8", Sizing::Fixed, 1, Range::Signed, CForm::Spelled, u"signed char", u"int8_t", 0},
    {u"smallint", Sizing::Fixed, 2, Range::Signed, CForm::Spelled, u"short", u"int16_t", 0},
    {u"int16", Sizing::Fixed, 2, Range::Signed, CForm::Spelled, u"short", u"int16_t", 0},
    {u"integer", Sizing::Integer, 4, Range::Signed, CForm::Spelled, u"int", u"int32_t", 0},
    {u"int32", Sizing::Fixed, 4, Range::Signed, CForm::Spelled, u"int", u"int32_t", 0},
    {u"longint", Sizing::Fixed, 4, Range::Signed, CForm::Spelled, u"long", u"int32_t", 0},
    {u"int64", Sizing::Int64, 8, Range::Signed, CForm::Spelled, u"long long", u"int64_t", 0},
    {u"byte", Sizing::Fixed, 1, Range::Unsigned, CForm::Spelled, u"unsigned char", u"uint8_t", 0},
    {u"uint8", Sizing::Fixed, 1, Range::Unsigned, CForm::Spelled, u"unsigned char", u"uint8_t", 0},
    {u"word", Sizing::Fixed, 2, Range::Unsigned, CForm::Spelled, u"unsigned short", u"uint16_t", 0},
    {u"uint16", Sizing::Fixed, 2, Range::Unsigned, CForm::Spelled, u"unsigned short", u"uint16_t", 0},
    {u"cardinal", Sizing::Fixed, 4, Range::Unsigned, CForm::Spelled, u"unsigned int", u"uint32_t", 0},
    {u"uint32", Sizing::Fixed, 4, Range::Unsigned, CForm::Spelled, u"unsigned int", u"uint32_t", 0},
    {u"uint", Sizing::Fixed, 4, Range::Unsigned, CForm::Spelled, u"unsigned int", u"uint32_t", 0},
    {u"longword", Sizing::Fixed, 4, Range::Unsigned, CForm::Spelled, u"unsigned long", u"uint32_t", 0},
    {u"dword", Sizing::Fixed, 4, Range::Unsigned, CForm::Spelled, u"unsigned long", u"uint32_t", 0},
    {u"uint64", Sizing::Int64, 8, Range::Unsigned, CForm::Spelled, u"unsigned long long", u"uint64_t", 0},
    {u"qword", Sizing::Int64, 8, Range::Unsigned, CForm::Spelled, u"unsigned long long", u"uint64_t", 0},
    {u"nativeint", Sizing::Pointer, 0, Range::Signed, CForm::Spelled, u"intptr_t", u"intptr_t", 0},
    {u"nativeuint", Sizing::Pointer, 0, Range::Unsigned, CForm::Spelled, u"uintptr_t", u"uintptr_t", 0},
    {u"ptrint", Sizing::Pointer, 0, Range::Signed, CForm::Spelled, u"intptr_t", u"intptr_t", 0},
    {u"ptruint", Sizing::Pointer, 0, Range::Unsigned, CForm::Spelled, u"uintptr_t", u"uintptr_t", 0},
    {u"intptr", Sizing::Pointer, 0, Range::Signed, CForm::Spelled, u"intptr_t", u"intptr_t", 0},
    {u"uintptr", Sizing::Pointer, 0, Range::Unsigned, CForm::Spelled, u"uintptr_t", u"uintptr_t", 0},
    {u"sizeint", Sizing::Pointer, 0, Range::Signed, CForm::Spelled, u"ptrdiff_t", u"ptrdiff_t", 0},
    {u"sizeuint", Sizing::Pointer, 0, Range::Unsigned, CForm::Spelled, u"size_t", u"size_t", 0},
    {u"hresult", Sizing::Fixed, 4, Range::Signed, CForm::Spelled, u"long", u"int32_t", 0},
    {u"fixedint", Sizing::Fixed, 4, Range::Signed, CForm::Spelled, u"int", u"int32_t", 0},
    {u"fixeduint", Sizing::Fixed, 4, Range::Unsigned, CForm::Spelled, u"unsigned int", u"uint32_t", 0},
    // Free Pascal's System: ValSInt and ValUInt are the CPU's word, CodePtrInt a code pointer's.
    {u"valsint", Sizing::Pointer, 0, Range::Signed, CForm::Spelled, u"intptr_t", u"intptr_t", 0},
    {u"valuint", Sizing::Pointer, 0, Range::Unsigned, CForm::Spelled, u"uintptr_t", u"uintptr_t", 0},
    {u"codeptrint", Sizing::Pointer, 0, Range::Signed, CForm::Spelled, u"intptr_t", u"intptr_t", 0},
    {u"codeptruint", Sizing::Pointer, 0, Range::Unsigned, CForm::Spelled, u"uintptr_t", u"uintptr_t", 0},
    {u"ucs4char", Sizing::Fixed, 4, Range::Unsigned, CForm::Spelled, u"unsigned int", u"uint32_t", 0},
    {u"codepointer", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"void", u"void", 1},
    // The SDK's GUID on Windows (its record table answers there first); a
    // struct of the same fields that the header declares elsewhere.
    {u"tguid", Sizing::Guid, 16, Range::None, CForm::Spelled, u"GUID", u"TGUID", 0},
    {u"pguid", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"GUID", u"TGUID", 1},
    // The System unit's THandle: the SDK's HANDLE, Free Pascal's LongInt on Unix.
    {u"thandle", Sizing::Handle, 0, Range::None, CForm::Spelled, u"HANDLE", u"int32_t", 0},
    // Floating point; Extended is Double on 64-bit Windows.
    {u"single", Sizing::Fixed, 4, Range::None, CForm::Spelled, u"float", u"float", 0},
    {u"double", Sizing::Int64, 8, Range::None, CForm::Spelled, u"double", u"double", 0},
    {u"real", Sizing::Int64, 8, Range::None, CForm::Spelled, u"double", u"double", 0},
    {u"extended", Sizing::Extended, 0, Range::None, CForm::Spelled, u"double", u"long double", 0},
    // Six bytes that no C type has: passed and laid out as bytes.
    {u"real48", Sizing::Real48, 6, Range::None, CForm::Unspelled, u"", u"", 0},
    {u"currency", Sizing::Int64, 8, Range::None, CForm::Spelled, u"long long", u"int64_t", 0},
    {u"comp", Sizing::Int64, 8, Range::None, CForm::Spelled, u"long long", u"int64_t", 0},
    {u"tdatetime", Sizing::Int64, 8, Range::None, CForm::Spelled, u"double", u"double", 0},
    {u"tdate", Sizing::Int64, 8, Range::None, CForm::Spelled, u"double", u"double", 0},
    {u"ttime", Sizing::Int64, 8, Range::None, CForm::Spelled, u"double", u"double", 0},
    // The Boolean family, by width.
    {u"boolean", Sizing::Fixed, 1, Range::Boolean, CForm::Spelled, u"unsigned char", u"uint8_t", 0},
    {u"bytebool", Sizing::Fixed, 1, Range::Boolean, CForm::Spelled, u"unsigned char", u"uint8_t", 0},
    {u"wordbool", Sizing::Fixed, 2, Range::Boolean, CForm::Spelled, u"short", u"int16_t", 0},
    {u"longbool", Sizing::Fixed, 4, Range::Boolean, CForm::Spelled, u"int", u"int32_t", 0},
    {u"bool", Sizing::Fixed, 4, Range::Boolean, CForm::Spelled, u"int", u"int32_t", 0},
    // Free Pascal's own, 0 or 1 in 1 to 8 bytes, and QWordBool, any bit set (fpc 3.2.2 gives them these sizes).
    {u"boolean8", Sizing::Fixed, 1, Range::Boolean, CForm::Spelled, u"unsigned char", u"uint8_t", 0},
    {u"boolean16", Sizing::Fixed, 2, Range::Boolean, CForm::Spelled, u"unsigned short", u"uint16_t", 0},
    {u"boolean32", Sizing::Fixed, 4, Range::Boolean, CForm::Spelled, u"unsigned int", u"uint32_t", 0},
    {u"boolean64", Sizing::Fixed, 8, Range::Boolean, CForm::Spelled, u"unsigned long long", u"uint64_t", 0},
    {u"qwordbool", Sizing::Fixed, 8, Range::Boolean, CForm::Spelled, u"long long", u"int64_t", 0},
    // Characters and pointers.
    // Char, PChar and PPChar are the target's character (LookUpType spells them by the character model).
    {u"char", Sizing::Char, 0, Range::Unsigned, CForm::Spelled, u"", u"", 0},
    {u"pchar", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"", u"", 1},
    {u"ppchar", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"", u"", 2},
    {u"ansichar", Sizing::Fixed, 1, Range::Unsigned, CForm::Spelled, u"char", u"char", 0},
    {u"widechar", Sizing::Fixed, 2, Range::Unsigned, CForm::Spelled, u"wchar_t", u"uint16_t", 0},
    {u"unicodechar", Sizing::Fixed, 2, Range::Unsigned, CForm::Spelled, u"wchar_t", u"uint16_t", 0},
    {u"utf8char", Sizing::Fixed, 1, Range::Unsigned, CForm::Spelled, u"char", u"char", 0},
    {u"pansichar", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"char", u"char", 1},
    {u"pwidechar", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"wchar_t", u"uint16_t", 1},
    {u"ppansichar", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"char", u"char", 2},
    {u"ppwidechar", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"wchar_t", u"uint16_t", 2},
    {u"pointer", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"void", u"void", 1},
    {u"ppointer", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"void", u"void", 2},
    {u"pbyte", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned char", u"uint8_t", 1},
    {u"pshortint", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"signed char", u"int8_t", 1},
    {u"psmallint", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"short", u"int16_t", 1},
    {u"pword", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned short", u"uint16_t", 1},
    {u"pinteger", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"int", u"int32_t", 1},
    {u"pcardinal", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned int", u"uint32_t", 1},
    {u"plongint", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"long", u"int32_t", 1},
    {u"plongword", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned long", u"uint32_t", 1},
    {u"pdword", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned long", u"uint32_t", 1},
    {u"pint64", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"long long", u"int64_t", 1},
    {u"puint64", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned long long", u"uint64_t", 1},
    {u"pnativeint", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"intptr_t", u"intptr_t", 1},
    {u"pnativeuint", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"uintptr_t", u"uintptr_t", 1},
    {u"psingle", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"float", u"float", 1},
    {u"pdouble", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"double", u"double", 1},
    {u"pboolean", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned char", u"uint8_t", 1},
    {u"pbytebool", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned char", u"uint8_t", 1},
    {u"pwordbool", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"short", u"int16_t", 1},
    {u"plongbool", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"int", u"int32_t", 1},
    {u"pqword", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned long long", u"uint64_t", 1},
    {u"pptrint", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"intptr_t", u"intptr_t", 1},
    {u"pptruint", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"uintptr_t", u"uintptr_t", 1},
    {u"psizeint", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"ptrdiff_t", u"ptrdiff_t", 1},
    {u"psizeuint", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"size_t", u"size_t", 1},
    {u"pcurrency", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"long long", u"int64_t", 1},
    {u"pdatetime", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"double", u"double", 1},
    {u"punicodechar", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"wchar_t", u"uint16_t", 1},
    {u"putf8char", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"char", u"char", 1},
    {u"pucs4char", Sizing::Pointer, 0, Range::None, CForm::Spelled, u"unsigned int", u"uint32_t", 1},
    // Managed types: reference counted or compiler-built, with no C form.
    {u"string", Sizing::String, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"ansistring", Sizing::Pointer, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"widestring", Sizing::Pointer, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"unicodestring", Sizing::Pointer, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"rawbytestring", Sizing::Pointer, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"utf8string", Sizing::Pointer, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"shortstring", Sizing::Short, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"variant", Sizing::None, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"olevariant", Sizing::None, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"file", Sizing::None, 0, Range::None, CForm::Managed, u"", u"", 0},
    {u"tbytes", Sizing::Pointer, 0, Range::None, CForm::Managed, u"", u"", 0},
    // Object references: a pointer to an opaque struct of the name. An
    // interface is counted, which C does not do for it in a record.
    {u"tobject", Sizing::Pointer, 0, Range::None, CForm::Object, u"TObject", u"TObject", 1},
    {u"tclass", Sizing::Pointer, 0, Range::None, CForm::Object, u"TClass", u"TClass", 1},
    {u"iinterface", Sizing::Pointer, 0, Range::None, CForm::Interface, u"IInterface", u"IInterface", 1},
    {u"iunknown", Sizing::Pointer, 0, Range::None, CForm::Interface, u"IUnknown", u"IUnknown", 1},
};

} // namespace

BuiltInMeasure MeasureBuiltIn(const BuiltInType& row, const TargetFacts& target, const ModeLayout& mode,
                              std::int8_t longStrings)
{
    const LayoutFacts& f = target.layout;
    switch (row.sizing) {
    case Sizing::Fixed:
        return {row.size, row.size};
    case Sizing::Int64:
        return {row.size, f.int64Align};
    case Sizing::Pointer:
        return {target.pointerSize, target.pointerSize};
    case Sizing::Char:
        return {mode.charSize, mode.charSize};
    case Sizing::Integer:
        return {mode.integerSize, mode.integerSize};
    case Sizing::Extended:
        return {f.extendedSize, f.extendedAlign};
    case Sizing::Real48:
        return {row.size, f.real48Align};
    case Sizing::String:
        if (!LongStrings(mode, longStrings)) return {256, 1};
        return {target.pointerSize, target.pointerSize};
    case Sizing::Short:
        return {256, 1};
    case Sizing::Handle:
        return {f.handleSize, f.handleSize};
    case Sizing::Guid:
        return {row.size, 4}; // the GUID's LongWord
    case Sizing::None:
        break;
    }
    return {};
}

bool LongStrings(const ModeLayout& mode, std::int8_t longStrings)
{
    return longStrings < 0 ? mode.longStrings : longStrings == 1;
}

std::u16string_view SpellingOf(const BuiltInType& row, const TargetFacts& target)
{
    return target.spelling == CSpelling::Sdk ? row.windows : row.unixSpelling;
}

std::span<const BuiltInType> BuiltInTypes()
{
    return kBuiltIns;
}

const BuiltInType* FindBuiltInType(std::u16string_view folded)
{
    static const auto table = [] {
        std::unordered_map<std::u16string_view, const BuiltInType*> t;
        for (const BuiltInType& row : kBuiltIns) t.emplace(row.name, &row);
        return t;
    }();
    const auto found = table.find(folded);
    return found == table.end() ? nullptr : found->second;
}

} // namespace quillmark::cheader
