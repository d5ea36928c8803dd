#pragma once

// The expressions of {$IF} and {$ELSEIF}: Pascal's constant expressions over
// the names a directive may ask about (defined(X), declared(X), SizeOf of a
// built-in type, the compiler's version constants and the unit's own
// constants). Evaluated in one recursive descent whose depth is bounded, so
// that no expression, however deeply nested, can exhaust the stack.

#include <cstdint>
#include <optional>

#include "core/cheader/Target.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

struct DirectiveValue {
    enum class Kind : std::uint8_t { Integer, Real, String, Boolean } kind = Kind::Integer;
    std::int64_t integer = 0; // Integer, and Boolean as 0 or 1
    double real = 0;
    Text string;

    static DirectiveValue Of(std::int64_t v) { return {Kind::Integer, v, 0, {}}; }
    static DirectiveValue Of(bool v) { return {Kind::Boolean, v ? 1 : 0, 0, {}}; }
    static DirectiveValue OfReal(double v) { return {Kind::Real, 0, v, {}}; }
    static DirectiveValue Of(Text v) { return {Kind::String, 0, 0, std::move(v)}; }
};

/// What an expression may ask of the text around it. Not const: an answer
/// may first read more of the text.
class DirectiveNames {
public:
    virtual ~DirectiveNames() = default;
    virtual bool Defined(TextView name) = 0;
    virtual bool Declared(TextView name) = 0;
    /// A constant's value: the compiler's own, the unit's, a macro's; nullopt
    /// for a name that has none.
    virtual std::optional<DirectiveValue> Constant(TextView name) = 0;
};

struct DirectiveResult {
    std::optional<DirectiveValue> value;
    Text problem; // why there is no value, when there is none
};

/// The value of an expression; a problem instead when it names something
/// unknown, mixes types the compiler would not, or nests too deeply. mode is
/// the {$mode} in force, which sizes Integer and Char; longStrings the {$H}
/// (1, 0, or -1 for the mode's), which sizes string.
DirectiveResult EvaluateDirective(TextView expression, const TargetFacts& target, const ModeLayout& mode,
                                  DirectiveNames& names, std::int8_t longStrings = -1);

/// SizeOf a built-in type on the target in a mode; 0 for a name that is not one.
unsigned BuiltInSize(TextView type, const TargetFacts& target, const ModeLayout& mode, std::int8_t longStrings = -1);

} // namespace quillmark::cheader
