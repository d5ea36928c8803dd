#pragma once

// The Pascal built-in types, one row each: how the target sizes the type
// (MeasureBuiltIn, which {$IF} SizeOf and the layout both call), whether it
// is an ordinal and of which sign, and how C spells it under each CSpelling
// (CTypes.cpp). The one table {$IF} SizeOf, layout, passing and spelling
// read, so that they cannot disagree; header.builtins holds the three sizes
// to the C compiler's sizeof on every target and in every {$mode}.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/cheader/Target.h"

namespace quillmark::cheader {

/// How a built-in type's size and alignment come from the target's facts.
enum class Sizing : std::uint8_t {
    Fixed,    // size and alignment are the row's size
    Int64,    // 8 bytes, the target's 64-bit alignment
    Pointer,  // the pointer's size
    Char,     // the target's Char
    Integer,  // Integer, which {$mode} may make 16-bit
    Extended, // the target's Extended
    Real48,   // 6 bytes, the target's Real48 alignment
    Short,    // ShortString: 256 bytes, byte aligned
    String,   // string: a long string's pointer, or ShortString's 256 bytes where {$H-} is in force
    Handle,   // THandle: the target's
    Guid,     // TGUID: the SDK's GUID, 16 bytes of a LongWord, two Words and eight Bytes
    None,     // no layout the model knows (Variant, file)
};

enum class Range : std::uint8_t { None, Signed, Unsigned, Boolean };

/// What C makes of the type.
enum class CForm : std::uint8_t {
    Spelled,   // the row's spellings
    Managed,   // reference counted or compiler-built: no C form
    Object,    // a class reference: the spelling names an opaque struct, the stars its pointer
    Interface, // the same, but counted: no C form in a record or as a result
    Unspelled, // laid out, but no C type has it (Real48)
};

struct BuiltInType {
    std::u16string_view name; // lower case
    Sizing sizing;
    std::uint8_t size;
    Range range;
    CForm form;
    std::u16string_view windows;      // CSpelling::Sdk: as the Windows SDK spells the same width
    std::u16string_view unixSpelling; // CSpelling::Stdint
    int stars;
};

/// A built-in's size and alignment in bytes; 0 for Sizing::None.
struct BuiltInMeasure {
    std::uint32_t size = 0;
    std::uint32_t align = 0;
};

/// What a row measures on a target under a {$mode} (Integer and Char are the
/// mode's) and {$H} (longStrings: 1 for {$H+}, 0 for {$H-}, -1 where none is
/// given and the mode's default holds).
BuiltInMeasure MeasureBuiltIn(const BuiltInType& row, const TargetFacts& target, const ModeLayout& mode,
                              std::int8_t longStrings = -1);

/// Whether string is a long string under a mode and a {$H} (as MeasureBuiltIn takes it); else ShortString.
bool LongStrings(const ModeLayout& mode, std::int8_t longStrings);

/// The row's C spelling under the target's CSpelling.
std::u16string_view SpellingOf(const BuiltInType& row, const TargetFacts& target);

/// Every row, in the table's order.
std::span<const BuiltInType> BuiltInTypes();

/// The row of a lower-case name; nullptr for a name that is no built-in.
const BuiltInType* FindBuiltInType(std::u16string_view folded);

} // namespace quillmark::cheader
