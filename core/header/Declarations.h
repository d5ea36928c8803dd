#pragma once

// The routine declarations of a Pascal unit, as the header mode needs them:
// the reader walks the unit's tokens once, skipping type, variable and
// constant sections, class and record bodies and routine bodies, and keeps
// each procedure or function declaration that stands in the interface
// section (or, in a text without one, outside every routine body).

#include <cstddef>
#include <optional>
#include <vector>

#include "core/header/PascalTokens.h"
#include "core/text/Text.h"

namespace quillmark::header {

enum class Convention { Default, Register, Pascal, Cdecl, Stdcall, Safecall, Other };

struct Parameter {
    enum Mode { Value, Var, Out, Const, Constref } mode = Value;
    Text name;
    bool typed = false;
    bool openArray = false;    // array of T
    bool arrayOfConst = false; // array of const
    Text typeName;             // as written, dots and all; empty when untyped
    int carets = 0;            // ^T
    Text defaultValue;         // the default's source text, blanks folded
};

struct Routine {
    enum Kind { Procedure, Function, Constructor, Destructor, Operator } kind = Procedure;
    std::size_t line = 0;
    Text name;                // as written; "TFoo.Bar" for a method
    bool method = false;      // a dotted name
    bool classMethod = false; // class procedure or class function
    bool generic = false;
    bool nested = false;
    std::vector<Parameter> parameters;
    bool hasResult = false;
    Text resultType;
    int resultCarets = 0;
    Convention convention = Convention::Default;
    Text conventionWord; // the directive as written, for messages
    bool varargs = false;
    bool external = false;
    bool forward = false;
    /// The exported name that an external or public directive gives as a string.
    std::optional<Text> exportName;
    /// What cannot be read of it; empty when it was read whole.
    Text problem;
    Span lead;  // the comments right before it (CommentLines reads them)
    Span trail; // the comment after it on its last line
};

struct UnitDeclarations {
    Text unitName; // empty when the text does not name its unit
    std::vector<Routine> routines;
};

/// Reads the routine declarations of a unit, a program or a fragment. Never
/// fails: what cannot be read is a routine with a problem, and whatever the
/// text, the reader takes time and memory linear in its length.
UnitDeclarations ReadDeclarations(TextView text);

} // namespace quillmark::header
