#pragma once

// Every name <windows.h> declares (sdk/names.txt, made from mingw-w64's
// headers): what it is there and which header declares it, so that a header
// can give way to the SDK's declaration of a name, or keep a name of its own
// from being rewritten by one of the SDK's macros.

#include <cstdint>
#include <optional>

#include "core/text/Text.h"

namespace quillmark::cheader {

/// What a name is in the SDK, as bits: one name may be several (a struct tag and a typedef).
enum SdkKind : unsigned {
    kSdkType = 1,           // a typedef
    kSdkTag = 2,            // a struct, union or enum tag; kSdkUnion or kSdkEnum says which
    kSdkUnion = 128,        // the tag is a union's
    kSdkEnum = 256,         // the tag is an enum's
    kSdkFunction = 4,       // a function or a variable
    kSdkEnumerator = 8,     // an enumerator
    kSdkValueMacro = 16,    // #define MB_OK 0x00000000L
    kSdkRenamingMacro = 32, // #define MessageBox MessageBoxW, as UNICODE chooses
    kSdkFunctionMacro = 64, // #define MAKELONG(a, b) ...
};

/// What C makes of the SDK's typedef of a name (else of its tag) on a
/// target, as gcc measures it, so that a unit's type of the name gives way
/// to it only where both mean the same.
struct SdkTypeFact {
    /// 'i' an integer or an enum, 'p' a pointer, 'r' a real, 's' a struct, 'u'
    /// a union, 'a' an array, 'f' a function; 0 where the SDK's type has no
    /// size (incomplete, void), when nothing else here is known.
    char kind = 0;
    std::uint32_t size = 0;
    std::uint32_t align = 0; // a struct's or a union's; else 0
};

struct SdkName {
    unsigned kinds = 0; // SdkKind bits
    SdkTypeFact type;
    /// The guard macro of the header that declares it where only a whole
    /// <windows.h> does, not one that WIN32_LEAN_AND_MEAN trims
    /// ("_INC_COMMDLG"); empty for the trimmed one.
    Text guard;
};

/// The SDK's name on 32-bit (or 64-bit) Windows, or nothing.
std::optional<SdkName> FindSdkName(TextView name, bool win64);

/// Whether <windows.h> defines the name as a macro without parameters on
/// either target, which rewrites the name wherever it stands.
bool IsSdkObjectMacro(TextView name);

} // namespace quillmark::cheader
