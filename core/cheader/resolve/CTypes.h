#pragma once

// The C type of a Pascal type name on a target: the built-ins' spellings
// (their rows are in BuiltIns.h, which the layout reads too), the SDK's names
// on Windows, and the declarations a header gives the System unit's types.
// Windows is LLP64 and spelled as the Windows SDK spells the same widths, so
// that a prototype agrees with the SDK's own declaration of the function; Unix
// is LP64 with <stdint.h> widths, and its Char and LongInt are those of Free
// Pascal, the compiler of most Unix units (one byte, 32 bits).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/cheader/Target.h"
#include "core/cheader/model/Model.h"
#include "core/cheader/write/c/CModel.h"
#include "core/cheader/write/c/Spelling.h" // IncludesOf, while the type declarations are spelled here
#include "core/text/Text.h"

namespace quillmark::cheader {

/// Which character Char and PChar stand for: the wide one, as in Unicode
/// Delphi, or the one-byte one, as in Free Pascal and before Unicode Delphi.
enum class CharModel { Wide, Ansi };

/// A C type: its base spelling and how many pointer levels go on it.
struct CType {
    Text base;
    int stars = 0;
    unsigned includes = 0;
    /// PAnsiChar, PWideChar or PChar: a pointer to characters.
    bool characters = false;
    /// The header declares it (SystemDeclaration): an object reference's
    /// opaque struct, or TGUID where no SDK header declares it.
    bool declared = false;
    /// An object reference (TypeLookup::Handle), whose stars hold its own pointer.
    bool handle = false;
    /// An interface reference: a pointer C may pass, but a function result
    /// of it comes back through a hidden parameter.
    bool interfaceRef = false;
};

/// What the table says of a Pascal type name.
struct TypeLookup {
    /// Declared: a type the unit or a used unit declares, which the headers declare under its name.
    /// Foreign: a name no unit read declares, which a unit that was not found
    /// (or a C header a unit stands for) may: written as it stands, its size unknown.
    /// Unknown: a name nothing the unit sees can declare, a mistake of the unit's.
    /// Handle: an object reference (a class, a class reference, an interface),
    /// which C holds as a pointer to an opaque struct of the type's name.
    enum Kind { Builtin, Managed, NotInTable, Declared, Foreign, Unknown, Handle } kind = NotInTable;
    CType type; // for Builtin and Handle
    /// NotInTable for a name the SDK spells exactly so (DWORD, BOOL), which
    /// has the size of the built-in it shares but for case.
    bool sdk = false;
    /// Foreign: whence the name may come ("unit 'Jwa' was not found"), for messages;
    /// empty where a C header the unit stands for declares it (the SDK's names).
    Text from = {};
    /// Builtin Integer or PInteger, whose Integer is the {$mode}'s: type is
    /// the 32-bit one, which a mode of a 16-bit Integer changes.
    bool modeInteger = false;
    /// Declared and Handle: the scope's index of the unit that declares it;
    /// npos for the System unit's.
    std::size_t unit = static_cast<std::size_t>(-1);
    /// Builtin: the built-in's row, when the name is one; the C type a
    /// ctypes unit's name stands for ("int" for cint), when it is one.
    const BuiltInType* row = nullptr;
    std::u16string_view cType = {};
    /// Builtin reached through a unit's alias of it (DWORD = LongWord): the
    /// name written's declaration, as it spells itself, and its unit, so that
    /// a header may name the type as the unit does; empty for a built-in named
    /// as itself.
    Text alias = {};
    std::size_t aliasUnit = static_cast<std::size_t>(-1);
};

/// What a built-in row holds on a target, for the model: a pointer row
/// (PInteger) gives what it points to, its pointer levels being the row's
/// stars; Char is the character model's.
model::Primitive PrimitiveOf(const BuiltInType& row, const TargetFacts& target, CharModel chars);
/// The same for a C type a ctypes unit names, by its C name.
model::Primitive PrimitiveOfCType(std::u16string_view cType, const TargetFacts& target);
/// The model's type of a built-in a lookup found (a row, a ctypes name, the
/// SDK's own record or scalar), with its stars and pointers more levels.
model::Type ModelOfBuiltIn(const TypeLookup& found, const TargetFacts& target, CharModel chars, int pointers);

/// The size C gives a built-in spelling on a target; 0 when this table does not know it.
std::uint64_t CSizeOf(const CType& t, const TargetFacts& target);

/// Looks a type name up (case-insensitive; the last part of a dotted name).
/// Managed types (the strings, Variant) have no C form; names not in the table
/// are written as they stand by the caller. On Windows a name spelled exactly
/// as the SDK spells a type of its own (DWORD, BOOL, PCHAR) is left to the SDK.
TypeLookup LookUpType(TextView name, Target target, CharModel chars);

} // namespace quillmark::cheader
