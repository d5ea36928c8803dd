#pragma once

// What an exports entry means, once its unit's constants are known: the
// exported name its "name" expression spells, the number its "index" gives,
// and, on the C model, the type names a library's header must declare for
// its prototypes (a struct's fields, a callback's parameters), so that the
// header of a library declares what its exports need and nothing more.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/cheader/read/PascalTokens.h"
#include "core/cheader/read/TypeSyntax.h"
#include "core/cheader/write/c/CModel.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

/// A string constant as its unit sees it: the source its definition is in and
/// the definition; nullopt when the unit sees no constant of that name.
struct StringConstant {
    TextView source;
    const ConstantDefinition* definition = nullptr;
};
using ConstantLookup = std::function<std::optional<StringConstant>(TextView name)>;

/// The value of "name EXPR": string literals and string constants joined
/// by "+"; nullopt with why when it is not a string constant expression.
std::optional<Text> ExportedName(TextView source, const std::vector<Token>& tokens, const ConstantLookup& constants,
                                 Text& problem);

/// The value of "index EXPR": integers and integer constants joined by "+"
/// and "-"; integer names what an integer constant is.
std::optional<std::int64_t> ExportIndex(TextView source, const std::vector<Token>& tokens,
                                        const std::function<std::optional<std::int64_t>(TextView)>& integer,
                                        Text& problem);

/// Whether a unit's "in 'path'" reaches outside the folder of the file that
/// names it: an absolute path, a drive, or more ".." than folders.
bool LeavesFolder(TextView path);

/// The type names a prototype or a declaration spells, as written in the C
/// model (the builtins' too: a caller keeps those it declares).
void SpelledNames(const CPrototype& p, std::vector<Text>& names);
void SpelledNames(const CTypeDecl& d, std::vector<Text>& names);

/// A declaration that belongs to the one before it: the enumerators of an
/// enum and the bit macros of a set follow their type.
bool FollowsItsType(const CTypeDecl& d);

} // namespace quillmark::cheader
