#pragma once

// The C form of a unit's type and constant items: a type's structure as a
// C declaration (an enum's or a subrange's integer, a set in an integer or
// in a struct of bits, an array's dimensions, bytes as uint8_t arrays, a
// record's members with its padding named, a function pointer), a
// constant's value as the C literal of its kind, an enum's enumerators as C
// constants (one that an earlier enumerator of the header took gets its
// type's name before it), a set's bit macros, a field's C name, the layout
// check a laid-out type gives, and, where <windows.h> is included, the guard
// under which the SDK's own declaration of a name stands. Read
// CTypeDeclWriter::Declare first: it turns one type item into the
// declarations that follow from it.

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/cheader/Target.h"
#include "core/cheader/model/Model.h"
#include "core/cheader/write/c/CModel.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

/// A C integer literal of the value with the suffix its size needs; in
/// hexadecimal where the unit wrote it so and it is not negative.
Text CIntegerLiteral(std::int64_t value, bool hex);

/// The <stdint.h> integer of a size in bytes (1, 2, 4 or 8).
Text CIntegerOfSize(std::uint64_t size, bool isSigned);

/// A C string literal of UTF-16 text, escaped so that no trigraph forms.
Text CStringLiteral(TextView value);

/// How a declaration gives way to the SDK's of its name: its guard
/// (Guard::None for none) and the fields of CTypeDecl that print it.
struct SdkGiveWay {
    CTypeDecl::Guard guard = CTypeDecl::Guard::None;
    Text sdkGuard;
    bool sdkUnion = false;
    bool standIn = false;
    /// A typedef of the SDK's name as itself (GUID = TGUID, where TGUID is
    /// the SDK's GUID): not written, the SDK's declaration (or its stand-in)
    /// is the type.
    bool itself = false;
};

/// The guard a declaration takes so that the SDK's declaration of its name
/// stands where the SDK's header came first, as its item says the SDK
/// declares the name too; windows: the header includes <windows.h>.
SdkGiveWay SdkGuard(const CTypeDecl& d, bool windows);

class CTypeDeclWriter {
public:
    explicit CTypeDeclWriter(const TargetFacts& target) : target_(target) {}

    /// The names the headers #define: a field of such a name gets a "_".
    void SetMacroNames(const std::unordered_set<Text>* names) { macros_ = names; }

    /// A field's C name: a name C reserves renamed, one of a macro with a "_" after it.
    Text FieldName(TextView name) const;

    /// A constant item as its #define.
    CTypeDecl Constant(const model::Item& item) const;

    /// A type item as its C declaration, then the enumerators of the enums
    /// in it and a set's bit macros; appended to out.
    void Declare(const model::Item& item, std::vector<CTypeDecl>& out);

    /// What the declarations written need included, as Include bits.
    unsigned Includes() const { return includes_; }
    /// A function pointer written names a calling convention.
    bool Conventions() const { return conventions_; }

    /// The size and field offsets --layout-asserts holds a laid-out type item to.
    CLayoutCheck Check(const model::Item& item) const;

private:
    /// A type as C declares a name of it: base and stars, the dimensions
    /// after the name, or the members of a struct in place, or a function
    /// pointer's signature (owner: the name its parameters are checked under).
    struct Spelled {
        CDeclType type;
        std::vector<std::uint64_t> dims;
        bool inlineStruct = false;
        std::vector<CMember> members;
        bool function = false;
        CPrototype signature;
    };
    Spelled Spell(const model::Type& t, TextView owner, unsigned& pads);
    CMember MemberOf(const model::Member& m, TextView owner, unsigned& pads);

    const TargetFacts& target_;
    unsigned includes_ = 0;
    bool conventions_ = false;
    CTypeDecl Enumerators(TextView typeName, const std::vector<std::pair<Text, std::int64_t>>& enumerators);
    static void SetMacros(TextView name, std::uint64_t size, std::int64_t setBase, std::vector<CTypeDecl>& out);

    const std::unordered_set<Text>* macros_ = nullptr;
    std::unordered_set<Text> enumerators_; // the C names of the enumerators written
};

} // namespace quillmark::cheader
