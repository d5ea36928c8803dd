#pragma once

// The names C gives no declaration of a header's, and the renaming of a
// Pascal name C cannot take. The list of names is the C writer's; resolving
// asks it only whether a routine's or type's own name can be declared.

#include "core/text/Text.h"

namespace quillmark::cheader {

/// A name no declaration of a header may take: C's and C++'s keywords,
/// reserved names (_X, __x), the names of <stdint.h> and <stddef.h>, NULL, EOF,
/// the compilers' and the SDK's macros, and the header guards and macros of ours.
/// With sdkTags, a name of the SDK's tags' form ("_" and a capital) is not,
/// but for the compilers' own (_WIN32).
bool IsReservedInC(TextView name, bool sdkTags = false);
/// The name a parameter, field or enumerator is written under: its own, or
/// for a reserved one that with a "_" after it (and an "x" before "_X", "__x").
Text CNameFor(TextView name);
/// Letters, digits and "_", not beginning with a digit; above ASCII, the
/// characters C11 allows in identifiers (its Annex D).
bool IsIdentifier(TextView name);

} // namespace quillmark::cheader
