#pragma once

// The model of a header: what resolving decided a unit declares for one
// target, as facts, with no text of any output language in it. A writer
// (write/c/ for C) reads it and chooses every spelling: the keywords, the
// names it must rename, the pointers and qualifiers a passing needs, the
// literals, includes and guards. Read it top down: a Type is a structure of
// Primitive, Named and the rest; a Routine is its signature and how each
// parameter goes; the Items at the end are a unit's declarations with their
// identities.
//
// What is not here is not decided by resolving: a name as the writer's
// language must spell it, a comment's delimiters, the order of qualifiers.
// What is here is not decided by a writer: sizes, signedness, which
// parameters go by address, where a hidden result goes, what is left out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text/Text.h"

namespace quillmark::cheader {

struct BuiltInType;

namespace model {

/// An item's identity in the run: the index of its declaration in the
/// model's list of items. kNoItem for a type the model names but no unit
/// read declares.
using ItemId = std::uint32_t;
constexpr ItemId kNoItem = static_cast<ItemId>(-1);

/// The unit an item is declared in: the scope's index; kSystemUnit for the
/// System unit's own declarations (TObject, TGUID).
constexpr std::size_t kSystemUnit = static_cast<std::size_t>(-1);

/// Where a declaration stands in the text it was read from, for comments and
/// messages: offsets into that text.
struct Position {
    std::size_t offset = 0; // of the declaration's first token
    std::size_t end = 0;    // past its last; 0 when not known
    std::size_t line = 0;   // 1-based; 0 when not counted
};

/// A scalar of the target's: what it holds and in how many bytes.
struct Primitive {
    enum class Kind : std::uint8_t {
        Integer,
        Boolean,   // an integer of the Boolean family: 0 false, anything else true
        Character, // a code unit: one byte (ANSI, UTF-8) or two (UTF-16)
        Float,     // IEEE single (4), double (8), or the x87's extended (10, in 10, 12 or 16 bytes)
        Currency,  // an integer of the value times 10000
        Comp,      // a 64-bit integer the x87 loads as a real
        Guid,      // 16 bytes: a 32-bit, two 16-bit and eight 8-bit fields
        Handle,    // the system's handle (THandle): a pointer on Windows, a 32-bit integer elsewhere
        Void,      // no value: a procedure's result, an untyped pointer's target
    } kind = Kind::Void;
    std::uint8_t size = 0; // bytes on the target; 0 for Void
    bool isSigned = false;
    /// The built-in row (resolve/BuiltIns.h) the type is, whose columns a
    /// writer may spell it from; null where none is (Char by the character
    /// model, a ctypes unit's type).
    const BuiltInType* row = nullptr;
    /// A type of Free Pascal's ctypes unit, which names C's own types
    /// (cint is C's "int"): that C type's name, empty for none. A writer for
    /// another language maps it as its own C binding does.
    std::u16string_view cType;
};

struct Signature;
struct Member;

/// A type as structure. Pointer levels sit on any kind (a pointer to a
/// pointer to an Integer is an Integer with pointers 2); the rest nests
/// through element, signature and members.
struct Type {
    enum class Kind : std::uint8_t {
        Primitive, // primitive
        Named,     // a type by its name: a unit's (item), or one the unit does not declare (origin)
        Handle,    // an object reference (class, class reference, interface): opaque, held by address
        Array,     // a static array: element[dims...]
        Function,  // a pointer to a routine: signature
        Record,    // a record in place: members
        Enum,      // an enumeration in place: an integer of size bytes, and its enumerators
        Set,       // a set in an integer or in size bytes, by its elements' bits
        Bytes,     // size bytes the type has no form for (Real48, a 10-byte Extended where C's is smaller)
    } kind = Kind::Primitive;
    Primitive primitive; // Primitive

    /// Named and Handle: the name as its declaration spells it, and whence it comes.
    Text name;
    enum class Origin : std::uint8_t {
        Unit,    // a unit read declares it (unit, item)
        System,  // the System unit's (TObject, IUnknown, TGUID where no SDK header declares it)
        Sdk,     // the target's SDK headers declare it under name (RECT, HWND)
        Foreign, // no unit read declares it: a unit not found, or a header the unit stands for, may
    } origin = Origin::Unit;
    std::size_t unit = kSystemUnit; // Unit: the declaring unit's scope index
    ItemId item = kNoItem;          // Unit: the declaration, when the model holds it
    bool interface = false;         // Handle: reference counted (a function result of it is a hidden parameter)
    /// Named with pointers: the declaration comes after this use (a record
    /// that points to itself through a later type), so a writer must name it
    /// without its declaration (C by the struct's tag); Named of the SDK: a
    /// struct or union tag the SDK declares with no typedef of it
    /// (_LIST_ENTRY), unionTag saying which.
    bool tagOnly = false;
    bool unionTag = false;

    std::uint8_t pointers = 0; // pointer levels on the type; a Handle's own reference is not one
    bool readOnly = false;     // the innermost target, behind the pointers, is not written through them
    /// A pointer whose target has no form here (a managed type, or the type
    /// being declared around it): the Pascal name of that target, for a
    /// comment; the type is then a pointer to Void.
    Text pointsTo;

    std::vector<Type> element;                              // Array: one, the element type
    std::vector<std::uint64_t> dims;                        // Array: element counts, outermost first
    std::shared_ptr<const Signature> signature;             // Function
    std::vector<Member> members;                            // Record
    std::uint64_t size = 0;                                 // Record, Set, Bytes: in bytes
    unsigned pack = 0;                                      // Record: the packing it is laid out under; 0 for natural
    std::vector<std::pair<Text, std::int64_t>> enumerators; // Enum: name as declared, value
};

/// The calling convention a routine is called with on the target.
enum class Convention : std::uint8_t {
    Platform, // the platform's one (no word needed): register and pascal where there is one convention
    Cdecl,
    Stdcall,
    Pascal,   // named, where the platform has others: no C form
    Safecall, // stdcall, with the result through a pointer and an HRESULT back (Windows)
    Other,    // a convention a writer cannot declare (vectorcall, ms_abi, ...)
};

/// How one parameter goes, as the unit's compiler passes it on the target.
enum class Passing : std::uint8_t {
    Value,            // the value, as the target's C passes a value of its type
    Var,              // by address, written through
    Out,              // by address, written and not read
    Constref,         // by address, read only
    Const,            // const, passed as the value
    ConstByReference, // const, passed by address because of its size or shape (a large record, set or array)
    ValueByReference, // by value in Pascal, but by address on the target (an unaligned 16-byte record): read only
};

/// The high bound an open array parameter brings after it.
struct OpenArrayHigh {
    bool passed = false;   // false where the convention passes none (cdecl on some targets)
    bool integer = false;  // an Integer (4 bytes); else a SizeInt, a signed integer of the pointer's size
    std::uint8_t size = 0; // its size in bytes
};

struct Parameter {
    Text name; // as declared
    Type type; // as declared, or as passed where passedAs says so; Void for an untyped one
    bool typed = true;
    Passing passing = Passing::Value;
    bool openArray = false; // an "array of T": type is T, passed by its first element's address
    OpenArrayHigh high;     // openArray
    /// What stands in for the declared type: the record of one real that goes
    /// as that real (type is the real), or a real of no C form that goes as
    /// its bytes (type is Bytes). declaredType is then the Pascal name.
    enum class PassedAs : std::uint8_t { Itself, OneRealField, Bytes } passedAs = PassedAs::Itself;
    Text declaredType;
    Text defaultValue; // the Pascal default, as written (one line); empty for none
};

/// What a routine's result is, and how it comes back.
enum class ResultPassing : std::uint8_t {
    None,        // a procedure
    Returned,    // in registers (or as the target's C returns it)
    HiddenFirst, // through a pointer the caller passes before the parameters
    HiddenLast,  // through a pointer after them
};

/// A result on the x87's stack, exact, where a double would round it.
enum class X87Result : std::uint8_t { None, Extended, Comp, Currency };

struct Signature {
    Convention convention = Convention::Platform;
    Type result; // Void for a procedure
    ResultPassing resultPassing = ResultPassing::None;
    X87Result x87 = X87Result::None;
    /// Safecall where the SDK has HRESULT: the routine returns an HRESULT,
    /// its own result (if any) through a pointer after the parameters.
    bool hresult = false;
    std::vector<Parameter> parameters; // an "array of const" of a cdecl routine is not one: varargs
    bool varargs = false;              // ends in C's "..."
};

/// A routine the header declares: its signature, its names and its comments.
struct Routine {
    ItemId id = kNoItem;
    std::size_t unit = 0; // the scope's index of the unit that declares it
    Text name;            // as declared
    Text exportName;      // the symbol callers link to: the declared name, or the one it is exported as
    std::optional<std::int64_t> exportIndex; // a library's "index N"
    Signature signature;
    Position position;
    std::vector<Text> lead; // comment lines before it, as plain text
    Text trail;             // the comment after it on its line, as plain text
};

/// A field of a record, or a union or nested record of fields (variant
/// parts), anonymous when it has no name.
struct Member {
    enum class Kind : std::uint8_t { Field, Union, Record } kind = Kind::Field;
    Text name; // as declared; empty for an anonymous union or record
    Type type; // Field (an Array, a Function, a Record in place, ...)
    std::vector<std::uint64_t> dims;
    std::vector<Member> members; // Union, Record
    /// A field of a Pascal type no C type has the size of, held as its bytes:
    /// the Pascal type's name and size, for a comment; empty for none.
    Text bytesOf;
    std::uint64_t offset = 0; // in the record, as the unit's compiler lays it out
    std::vector<Text> lead;
    Text trail;
};

/// A constant's value, typed; the writer makes its literal.
struct Value {
    enum class Kind : std::uint8_t {
        Integer, // integer, perhaps written in hexadecimal in the unit (hex)
        Real,    // the unit's decimal text of it (text), exactly as written
        String,  // text: UTF-16
        Character,
    } kind = Kind::Integer;
    std::int64_t integer = 0; // Integer; Character: the code unit
    bool hex = false;
    Text text; // Real, String
};

/// A type declaration of a unit, in the form its target can hold.
struct TypeDeclaration {
    enum class Form : std::uint8_t {
        Record,        // a struct of members, laid out under pack
        Alias,         // another name of type (with dims: an array)
        Function,      // a pointer to a routine of signature
        Opaque,        // a record or handle whose fields nobody declares: declared, never defined
        Enum,          // an integer of size bytes, and its enumerators (each a constant item)
        Set,           // a set in size bytes, with setBase the element of bit 0
        RecordAsBytes, // a record the target's C cannot lay out field by field: size bytes, aligned as align
    } form = Form::Alias;
    Type type;                   // Alias; Function: Kind::Function; Enum, Set: the integer that holds it
    std::vector<Member> members; // Record
    unsigned pack = 0;           // Record
    std::uint64_t size = 0;      // Record, Enum, Set, RecordAsBytes
    std::uint32_t align = 0;     // Record, RecordAsBytes
    std::int64_t setBase = 0;    // Set
    /// Enum: each enumerator's name and value.
    std::vector<std::pair<Text, std::int64_t>> enumerators;
    /// The field offsets the unit's compiler gives it, for a layout check: name, offset.
    std::vector<std::pair<Text, std::uint64_t>> offsets;
    Text bytesOf; // Alias of Bytes: the Pascal type's name, for a comment
    /// size and offsets are the unit's compiler's layout, which a layout
    /// check may hold the written type to; false where a field's type is
    /// unknown and the type is written as the target's C lays it out.
    bool laidOut = false;
    /// The enumerations in place inside it (a field's type, an array's
    /// element), in the order they are met: each one's enumerators, name as
    /// declared and value.
    std::vector<std::vector<std::pair<Text, std::int64_t>>> enumsInPlace;
    /// Each enumeration's (the Enum's own first, then those in place), where
    /// the SDK's names hold one of its enumerators' C names: the guard of the
    /// SDK's header that declares it, as Item::sdkGuard; nothing where none.
    std::vector<std::optional<Text>> enumsSdk;
};

/// A constant declaration of a unit.
struct Constant {
    Value value;
};

/// One declaration of a unit, with its identity. Of type, constant and
/// routine, the one its kind names holds.
struct Item {
    enum class Kind : std::uint8_t { Type, Constant, Routine } kind = Kind::Type;
    ItemId id = kNoItem;
    std::size_t unit = 0; // the scope's index
    Text name;            // as declared
    Position position;
    std::vector<Text> lead;
    Text trail;
    /// The target's SDK headers declare this name too, and the header mode
    /// has a stand-in of that declaration: where a writer includes them, the
    /// SDK's declaration stands and this one must not clash with it. sdkTag:
    /// the SDK declares it as a struct tag (_FILETIME).
    bool sdkDeclaresToo = false;
    bool sdkTag = false;
    /// What the SDK's table of every name <windows.h> declares says of it,
    /// so that a writer gives way to the SDK where its header came first:
    /// sdkAgain, a type (or for a constant, a macro) of the name, or a macro
    /// that would rewrite it; sdkTagToo, a struct or union tag of it (a
    /// union's: sdkUnion); sdkGuard, the macro the SDK's header that
    /// declares it defines (_INC_COMMDLG), empty for <windows.h>'s own.
    bool sdkAgain = false;
    bool sdkTagToo = false;
    bool sdkUnion = false;
    Text sdkGuard;
    /// A constant named as one of the SDK's macros that renames another
    /// (MessageBox: MessageBoxW), which would mean another thing after the
    /// SDK's header: written under a name of its own.
    bool sdkRenamed = false;
    /// The unit declares the SDK's name again as the SDK's own (DWORD =
    /// Windows.DWORD): the SDK's declaration is the only one, and the
    /// target's SDK headers must be included for it.
    bool sdkOwn = false;
    /// The headers of several units may each declare it (the System unit's
    /// TGUID): declared once, by whichever comes first.
    bool shared = false;
    TypeDeclaration type; // Type
    Constant constant;    // Constant
    Routine routine;      // Routine
};

/// What a header of a unit or library holds for one target: its items in
/// the order they are declared in it (each after what it needs), and the
/// units around it.
struct Header {
    Text unitName;                 // as the unit or library names itself; empty for none
    std::vector<Item> items;       // by id
    std::vector<Text> usedUnits;   // the used units that were read, whose headers this one includes
    std::vector<Text> sdkUnits;    // used units that stand for a header of the target's SDK
    std::vector<Text> notFollowed; // used units a run without files could not read

    ItemId Add(Item item)
    {
        item.id = static_cast<ItemId>(items.size());
        if (item.kind == Item::Kind::Routine) item.routine.id = item.id;
        items.push_back(std::move(item));
        return items.back().id;
    }
};

} // namespace model
} // namespace quillmark::cheader
