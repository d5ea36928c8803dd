#pragma once

// The C writer's own form of a header: C declarations as they are printed,
// every type already spelled ([const] base *...), every name as C takes it.
// Routines.cpp makes a prototype of it from the model, CTypeDecls.cpp the
// type and constant declarations.
// Writer.cpp prints it as it stands.

#include <cstdint>
#include <vector>

#include "core/text/Text.h"

namespace quillmark::cheader {

/// Headers a C type needs, as bits.
enum Include : unsigned { kIncludeStddef = 1, kIncludeStdint = 2, kIncludeWindows = 4 };

/// A C type as a declaration spells it: [const] base *...
struct CDeclType {
    Text base;
    int stars = 0;
    bool isConst = false; // "const" before the base
};

struct CParameter {
    CDeclType type;
    Text name;
    Text note; // a comment after the name ("= 0" for a Pascal default); empty for none
};

struct CPrototype {
    std::vector<Text> lead; // comment lines before it
    CDeclType result;       // base "void" for a procedure
    Text convention;        // "__stdcall", "__cdecl" or empty
    Text name;
    std::vector<CParameter> parameters;
    bool varargs = false; // ends in ", ..."
    Text trail;           // the comment after it on its line
    /// Where the SDK declares the name too (or a macro of the SDK's would
    /// rewrite it): written only without the SDK, as CTypeDecl's WithoutSdk.
    bool withoutSdk = false;
    Text sdkGuard; // as CTypeDecl's
};

/// A member of a struct: a field (perhaps an array, perhaps a function
/// pointer), or a union or struct of members, anonymous when it has no name.
struct CMember {
    enum Kind : std::uint8_t { Field, FunctionPointer, Union, Struct } kind = Field;
    CDeclType type;                   // Field
    Text name;                        // empty for an anonymous union or struct
    std::vector<std::uint64_t> dims;  // Field: array dimensions, outermost first
    std::vector<CParameter> function; // FunctionPointer: the parameters (type is the result)
    Text convention;                  // FunctionPointer
    bool varargs = false;             // FunctionPointer
    std::vector<CMember> members;     // Union, Struct
    std::vector<Text> lead;           // comment lines before it
    Text trail;                       // the comment after it
};

/// A declaration of a type or a constant, printed as it stands.
struct CTypeDecl {
    enum Kind : std::uint8_t {
        Struct,          // typedef struct name { members } name;
        Typedef,         // typedef type name[dims];
        FunctionPointer, // typedef result (convention *name)(parameters);
        Forward,         // typedef struct name name;
        Enumerators,     // enum { name = value, ... };
        Define,          // #define name value
    } kind = Typedef;
    Text name;
    std::vector<CMember> members; // Struct; a Typedef of a struct of bytes has one
    unsigned pack = 0;            // Struct: #pragma pack(n) around it; 0 for none
    CDeclType type;               // Typedef; FunctionPointer: the result
    std::vector<std::uint64_t> dims;
    std::vector<CParameter> parameters; // FunctionPointer
    Text convention;                    // FunctionPointer
    bool varargs = false;               // FunctionPointer
    std::vector<std::pair<Text, Text>>
        values;             // Enumerators: name, value (empty: the previous one plus one); Define: one
    std::vector<Text> lead; // comment lines before it
    Text trail;             // the comment after it
    /// Where <windows.h> may declare it too: written only without it
    /// (WithoutSdk; SdkTag for a struct named as the SDK's struct tag, which
    /// with it is a typedef of that struct), or a #define only where no
    /// header before defined the name (Undefined).
    enum class Guard : std::uint8_t { None, WithoutSdk, SdkTag, Undefined } guard = Guard::None;
    /// WithoutSdk and SdkTag: the macro whose definition says that the SDK's
    /// header that declares the name was included (_WINDOWS_, _INC_COMMDLG);
    /// empty for the test of QUILLMARK_NO_WINDOWS_H, in a header that
    /// includes <windows.h> itself.
    Text sdkGuard;
    bool sdkUnion = false; // SdkTag: the SDK's tag is a union's
    /// WithoutSdk and SdkTag: the header mode has a stand-in of the SDK's
    /// declaration of the name, which the header (or one before it) may
    /// declare without <windows.h>; then the stand-in stands for the unit's.
    bool standIn = false;
    /// What the model's item says of the SDK's declaration of the name,
    /// which SdkGuard chooses the guard and the fields above by: sdkToo and
    /// sdkTag, Item::sdkDeclaresToo and sdkTag; sdkAgain, sdkTagToo,
    /// sdkTagUnion and sdkHeader, Item::sdkAgain, sdkTagToo, sdkUnion and
    /// sdkGuard (an enumeration's: of its enumerators).
    bool sdkToo = false;
    bool sdkTag = false;
    bool sdkAgain = false;
    bool sdkTagToo = false;
    bool sdkTagUnion = false;
    Text sdkHeader;
};

/// What --layout-asserts checks of one type: its size and each field's offset.
struct CLayoutCheck {
    Text type;
    std::uint64_t size = 0;
    std::vector<std::pair<Text, std::uint64_t>> offsets; // field, offset
};

/// What the header holds besides its prototypes.
struct CHeaderFrame {
    Text sourceName; // the file the header is made from, for its first line; empty for none
    Text guard;
    unsigned includes = 0; // Include bits
    /// kIncludeWindows: <windows.h> is included, as the unit uses a unit that
    /// stands for it (itself or through its used units); else the SDK's
    /// types the header names are declared where no <windows.h> came before.
    bool windowsHeader = false;
    std::vector<Text> unitHeaders; // "Name.h" of the used units that were read
    std::vector<Text> sdkHeaders;  // "shellapi.h": SDK headers that used units stand for, besides <windows.h>
    /// The SDK's types the header names, each with its C declaration, for a
    /// compiler without <windows.h>; in the order they must come.
    std::vector<std::pair<Text, Text>> sdkDeclarations;
    std::vector<Text> notFollowed; // used units a run without files could not read
    bool conventions = false;      // a prototype names a convention
    /// The target the header is made for, by name and what it is, and the
    /// preprocessor test that holds there; empty for no test.
    Text target;
    Text targetMade;
    Text targetGuard;
    /// The preprocessor test under which the layout checks hold ("defined(_WIN64)"); empty for no checks.
    Text checkGuard;
    std::vector<CLayoutCheck> checks;
};

} // namespace quillmark::cheader
