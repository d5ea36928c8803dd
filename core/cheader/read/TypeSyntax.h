#pragma once

// Type expressions as a type section writes them, for the layout walker and
// the writer of C types. The parser reads one declaration ("Name = type;")
// from the token where the declaration reader saw it begin, over the tokens
// that reader walks, so that the text is lexed once; ReadTypeSections reads
// every type and constant section of a text at once, for tests and tools.
//
// Nodes are plain values: a type holds the types it is built of (an array's
// index and element types, a record's field types, a set's base) by value,
// and names stay spans of the source, resolved later against a scope. Bounds,
// enum values and constants are expressions, evaluated where constants and
// enumerators are known.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/cheader/read/PascalTokens.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

/// A constant expression: numbers, characters, names, operators and calls
/// such as Ord(x), SizeOf(T), High(T), Low(T).
struct Expr {
    enum Kind : std::uint8_t { Number, Character, String, Name, Unary, Binary, Call, Set, Invalid } kind = Invalid;
    /// Unary: '-', '+', or Keyword-free operator words as their first letter
    /// upper case ('N' not); Binary: '+', '-', '*', '/', '=', '<', '>',
    /// '<' + kTwoUnits (<=) ..., and for the word operators 'D' div, 'M' mod,
    /// 'L' shl, 'R' shr, 'A' and, 'O' or, 'X' xor.
    char16_t op = 0;
    Span text;                  // the whole expression's source
    std::uint64_t number = 0;   // Number, Character: the value (Character: its code)
    bool integral = true;       // Number: false for a real such as 1.5 or 1e3
    std::vector<Expr> operands; // Unary: one; Binary: two; Call: its arguments; Set: its elements
    /// The levels of operands down to its deepest leaf, itself included; the
    /// parser keeps it within kMaxNesting, so that walking a tree never runs deep.
    std::uint16_t depth = 1;
    Text problem; // Invalid: why, when it is more than a text that cannot be read
};

struct TypeExpr;
struct ProceduralSignature; // read/Declarations.h

struct Field {
    Span name;
    std::uint32_t type = 0; // index into the record's parts; fields declared together share one
    Span lead;              // the comments on lines of their own right before it
    Span trail;             // the comment after its ';' on the same line
};

struct Enumerator {
    Span name;
    std::optional<Expr> value; // "= expr"
};

/// A branch of a variant part: its labels and its fields, which may end in a
/// variant part of their own.
struct Variant;

struct TypeExpr {
    enum Kind : std::uint8_t {
        Named,       // Integer, TFoo, Unit.TFoo: name is the last part
        Pointer,     // ^T: name is T's last part
        Record,      // fields, then perhaps a variant part
        Enum,        // (a, b = 5, c)
        Set,         // set of parts[0]
        Array,       // array[parts[0..n-2]] of parts[n-1]; an open "array of T" has no index part
        Subrange,    // bounds[0]..bounds[1]
        ShortString, // string[bounds[0]]
        Procedural,  // procedure/function types, "of object", "reference to"
        Class,       // class, interface, object: no C form
        Invalid,     // what could not be read; problem says why
    } kind = Invalid;
    Span text; // the whole type's source
    Span name;
    /// Named, Pointer: what stands before the name's last part, the unit
    /// that qualifies it ("Windows" of Windows.DWORD); empty when nothing does.
    Span qualifier;
    bool packed = false;
    bool distinct = false; // "type U"
    bool dynamic = false;  // Array: "array of T", no bounds
    std::vector<TypeExpr> parts;
    std::vector<Expr> bounds;
    std::vector<Enumerator> enumerators;
    // Record: the fixed fields, then the variant part if there is one.
    std::vector<Field> fields;
    bool hasVariantPart = false;
    Field tag; // "case Tag: T of": name empty for "case T of"; type indexes parts
    std::vector<Variant> variants;
    // Procedural.
    bool function = false;
    bool ofObject = false;
    bool reference = false;
    Span convention; // the calling convention word, empty when none is given
    /// Its parameters, result and calling convention, read as a routine's are
    /// (ReadProceduralType) from its "procedure" or "function"; shared by the copies of a node.
    std::shared_ptr<const ProceduralSignature> signature;
    Text problem;
};

struct Variant {
    std::vector<Expr> labels;
    TypeExpr body; // Kind Record: the branch's fields
};

struct TypeDefinition {
    Span name;
    TypeExpr type;
    std::size_t offset = 0; // of the name
    Span trail;             // the comment after its ';' on the same line
};

struct ConstantDefinition {
    Span name;
    Expr value;
    std::optional<TypeExpr> type; // a typed constant's type
    std::size_t offset = 0;
};

/// Parses the type declaration whose name starts at offset ("Name = type;").
/// Nothing when no declaration starts there. A type that cannot be read is
/// TypeExpr::Invalid with its problem; time is linear in the declaration's
/// length, and nesting deeper than the parser follows is a problem too.
std::optional<TypeDefinition> ParseTypeDefinition(TextView source, std::size_t offset);

/// The same from first, the token at index at of a stream, whose reader
/// takes on over the tokens the parser cut ahead of it: a declaration reader
/// hands over the declaration it stands at, and the text is lexed once.
std::optional<TypeDefinition> ParseTypeDefinition(TokenStream& tokens, std::size_t at, const Lexeme& first);

/// Parses the constant declaration whose name starts at offset ("Name = value;"
/// or "Name: Type = value;"). Nothing when no declaration starts there; a value
/// that is no expression (a record or array constant) is Expr::Invalid.
std::optional<ConstantDefinition> ParseConstantDefinition(TextView source, std::size_t offset);
/// The same from the token at index at of a stream, as ParseTypeDefinition.
std::optional<ConstantDefinition> ParseConstantDefinition(TokenStream& tokens, std::size_t at, const Lexeme& first);

struct TypeSections {
    std::vector<TypeDefinition> types;
    std::vector<ConstantDefinition> constants;
};

/// Every type and constant declaration of the text's type and const
/// sections, in source order; routine bodies, classes' methods and var
/// sections are passed over.
TypeSections ReadTypeSections(TextView source);

} // namespace quillmark::cheader
