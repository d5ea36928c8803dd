#pragma once

// The routine declarations of a Pascal unit, as the header mode needs them:
// the reader walks the unit's tokens once, skipping type, variable and
// constant sections, class and record bodies and routine bodies, and keeps
// each procedure or function declaration that stands in the interface
// section (or, in a text without one, outside every routine body).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/cheader/read/PascalTokens.h"
#include "core/cheader/read/TypeSyntax.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

enum class Convention { Default, Register, Pascal, Cdecl, Stdcall, Safecall, Other };

// Names, types and defaults are spans of the source, so that a unit of many
// declarations costs no allocation for each.
struct Parameter {
    enum Mode : std::uint8_t { Value, Var, Out, Const, Constref } mode = Value;
    bool typed = false;
    bool openArray = false;    // array of T
    bool arrayOfConst = false; // array of const
    int carets = 0;            // ^T
    Span name;
    Span typeName;     // the last part of a dotted name; empty when untyped
    Span typeUnit;     // what stands before the last part ("UnitA" of UnitA.TRec); empty when nothing does
    Span defaultValue; // the default's source text
};

struct Routine {
    enum Kind { Procedure, Function, Constructor, Destructor, Operator } kind = Procedure;
    std::size_t line = 0;
    std::size_t offset = 0;   // of its first word
    Span name;                // as written, "TFoo.Bar" for a method (NameText reads it)
    bool method = false;      // a dotted name
    bool classMethod = false; // class procedure or class function
    bool generic = false;
    bool nested = false;
    std::size_t firstParameter = 0; // counted over the whole unit
    std::size_t parameterCount = 0;
    bool hasResult = false;
    Span resultType;
    Span resultUnit; // what qualifies the result type's name, as Parameter::typeUnit
    int resultCarets = 0;
    Convention convention = Convention::Default;
    Span conventionWord; // the directive as written, for messages
    bool varargs = false;
    bool external = false;
    bool forward = false;
    bool fromWindows = false; // external, from one of the Windows system libraries
    /// The exported name that an external or public directive gives as a string.
    std::optional<Text> exportName;
    /// What cannot be read of it; empty when it was read whole.
    Text problem;
    Span lead;  // the comments right before it (CommentLines reads them)
    Span trail; // the comment after it on its last line
};

/// The parameters of the routines not yet handed on; a routine's are those
/// from its firstParameter on, parameterCount of them.
class ParameterList {
public:
    ParameterList(const std::vector<Parameter>& list, const std::size_t& first) : list_(list), first_(first) {}
    const Parameter& Of(const Routine& r, std::size_t i) const { return list_[r.firstParameter - first_ + i]; }

private:
    const std::vector<Parameter>& list_;
    const std::size_t& first_;
};

/// Takes each routine declaration in source order, once nothing that
/// follows can change it.
using RoutineSink = std::function<void(const Routine&, const ParameterList&)>;

/// A unit named in the uses clause of an interface, a program or a library.
struct UsedUnit {
    Text name;   // dotted as written, blanks taken out
    Text inPath; // the string of "Name in 'path'", empty without one
    std::size_t offset = 0;
};

/// A declaration of a type section, as far as the header mode reads types:
/// what kind of type it is and, for aliases and pointers, the name it stands on.
struct TypeDeclaration {
    enum Kind : std::uint8_t {
        Alias,      // T = U, T = type U
        Pointer,    // T = ^U
        Record,     // record, packed record, object without methods' bodies
        Enum,       // (a, b, c)
        Set,        // set of ...
        Array,      // array[...] of ..., array of ...
        Procedural, // procedure, function, reference to ...
        Class,      // class, interface, object: no C form
        Other,      // a subrange, a string[n], anything else
    } kind = Other;
    Span name;
    Span target;     // Alias and Pointer: the last part of the name it stands on
    Span targetUnit; // what stands before that last part ("Windows" of Windows.DWORD); empty when nothing does
    std::size_t offset = 0;
    Span lead;            // the comments right before it
    bool generic = false; // TList<T> = ..., generic TList<T> = ...: no C form
};

/// A declaration of a const section: where its name stands.
struct ConstantDeclaration {
    Span name;
    std::size_t offset = 0;
    Span lead;
};

/// What the reader hands on, in source order. Any of them may be empty.
struct DeclarationSinks {
    RoutineSink routine;
    std::function<void(const UsedUnit&)> uses;
    /// With the declaration parsed (nothing where the parser sees none), on the tokens the reader walks.
    std::function<void(const TypeDeclaration&, std::optional<TypeDefinition>)> type;
    std::function<void(const ConstantDeclaration&, std::optional<ConstantDefinition>)> constant;
};

/// A procedural type's signature, read as a routine declaration is: its
/// parameters, result and calling convention. The routine has no name.
struct ProceduralSignature {
    Routine routine;
    std::vector<Parameter> parameters;
    ParameterList List() const { return {parameters, first}; }
    std::size_t first = 0;
};

/// Reads the signature of a procedural type from the offset of its
/// "procedure" or "function"; a routine with a problem when it cannot be read.
ProceduralSignature ReadProceduralType(TextView source, std::size_t offset);
/// The same from first, the token at index at of a stream, reading ahead of
/// the stream's reader over the tokens it then takes: the type parser reads
/// the signature of the procedural type it meets so, and the text is lexed once.
ProceduralSignature ReadProceduralType(TokenStream& tokens, std::size_t at, const Lexeme& first);

/// The value of a string literal token: quoted parts with '' for a quote, and
/// #n or #$h character codes.
Text StringValue(TextView literal);

/// A routine's name as written, without the blanks a dotted name may have.
Text NameText(TextView source, const Routine& r);

/// Reads the routine declarations of a unit, a program or a fragment and hands
/// them to sink; gives the unit's name, empty when the text does not name it.
/// Never fails: what cannot be read is a routine with a problem, and whatever
/// the text, the reader takes time linear in its length. A declaration is
/// kept only until it is settled, so a fragment of any length takes little
/// memory; a unit's interface declarations wait for its implementation, whose
/// external names they may take.
Text ReadDeclarations(TextView text, const RoutineSink& sink);
/// The same, handing on the used units and the type declarations of the
/// interface (or of a program's top level) too.
Text ReadDeclarations(TextView text, const DeclarationSinks& sinks);

} // namespace quillmark::cheader
