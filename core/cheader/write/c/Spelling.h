#pragma once

// How C spells the model's types on a target: a primitive from its built-in
// row's Windows or Unix column (Windows as the SDK spells the same widths,
// Unix in <stdint.h> widths), the character model's Char, a mode's 16-bit
// Integer; a named type by its name; pointer levels as stars. What a
// spelling needs included comes with it, as Include bits.

#include "core/cheader/Target.h"
#include "core/cheader/model/Model.h"
#include "core/cheader/write/c/CModel.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

/// The C headers a C type's spelling needs, as Include bits.
unsigned IncludesOf(TextView spelling);

/// C's name of a primitive on the target ("unsigned long", "uint32_t", "wchar_t").
Text SpellPrimitive(const model::Primitive& p, const TargetFacts& target);

/// A model type as a C declaration spells it, base and stars; adds what it needs to includes.
CDeclType SpellType(const model::Type& t, const TargetFacts& target, unsigned& includes);

} // namespace quillmark::cheader
