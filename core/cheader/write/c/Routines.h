#pragma once

// The C form of the model's routines and signatures: each parameter's passing
// as stars and const, the open array's high as the C integer of its size, a
// hidden result as a "Result" pointer, an x87 result as long double, safecall
// as an HRESULT, the convention as its keyword, and every name as C can take
// it (a keyword or reserved name renamed, a macro's name with a "_", one C
// cannot spell at all by its place). What comes out is the C model the
// printer prints as it stands (Writer.h).

#include <unordered_set>

#include "core/cheader/Target.h"
#include "core/cheader/model/Model.h"
#include "core/cheader/write/c/CModel.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

/// What the C writer takes of a run besides the model.
struct CWriting {
    const TargetFacts& target;
    /// The names the headers #define (the units' constants): a parameter of
    /// such a name gets a "_", as the macro would replace it. Null for none.
    const std::unordered_set<Text>* macros = nullptr;
};

/// A signature as a C declaration of name: adds the Include bits it needs to includes.
CPrototype CSignature(const model::Signature& s, TextView name, const CWriting& writing, unsigned& includes);

/// A routine's prototype, under the name callers link to, with its comments.
CPrototype CRoutine(const model::Routine& r, const CWriting& writing, unsigned& includes);

} // namespace quillmark::cheader
