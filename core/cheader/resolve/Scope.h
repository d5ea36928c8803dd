#pragma once

// The names a unit sees, looked up as its compiler looks them up: the unit's
// own declarations, then its used units' from the last named to the first,
// then the built-ins. Units are kept by index in one list for the whole run,
// each read once; the units that stand for C headers (Windows, ctypes) are
// known here without a file. A name's declarations are chained from its
// latest, one per unit, in one index for the run: a lookup weighs them by
// Precedence (a plain name) or takes the named unit's (UnitA.TRec), so that
// its cost does not grow with the number of used units.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/cheader/Target.h"
#include "core/cheader/read/Declarations.h"
#include "core/cheader/read/TypeSyntax.h"
#include "core/cheader/resolve/CTypes.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

/// What a class-like type declaration is: "class", "class of T", "interface",
/// "dispinterface", "object", "class helper for T".
enum class ObjectKind : std::uint8_t { Class, ClassReference, Interface, DispInterface, Object, Helper };

/// The kind of a TypeExpr::Class, read from its source's first words.
ObjectKind ObjectKindOf(TextView source, const TypeExpr& type);

/// Whether C holds a value of the kind as a pointer to an opaque struct, as
/// libraries hand object references to C: classes, class references and
/// interfaces. An object is a value with methods; a helper, no type of values.
inline bool IsObjectHandle(ObjectKind k)
{
    return k == ObjectKind::Class || k == ObjectKind::ClassReference || k == ObjectKind::Interface;
}

/// A unit that stands for a C header and needs no file.
struct KnownUnit {
    unsigned includes = 0;         // the C headers it stands for, as Include bits
    bool cTypes = false;           // declares the C type names (cint, csize_t, ...)
    std::u16string_view sdkHeader; // the SDK header of its own, on the Windows targets
};

/// Whether a unit's name (dotted, any case) is one that stands for a C header.
std::optional<KnownUnit> FindKnownUnit(TextView name);

/// The C spelling of a name of Free Pascal's ctypes unit ("cint" is int,
/// "pcint" int *) on a target; NotInTable for any other name.
TypeLookup LookUpCType(TextView name, const TargetFacts& target);

class Scope {
public:
    struct Type {
        TypeDeclaration::Kind kind;
        Text target;                            // Alias and Pointer: the name it stands on
        Text name;                              // as its declaration spells it
        Text targetUnit;                        // the unit that qualifies target ("Windows" of Windows.DWORD)
        ObjectKind object = ObjectKind::Object; // Class: what kind of one
    };
    struct Unit {
        Text name;
        std::vector<std::size_t> uses;                      // indices of the units it sees, in uses order
        bool cTypes = false;                                // it sees the ctypes names
        bool cHeader = false;                               // it uses a unit that stands for an SDK header
        std::vector<Text> missing;                          // the units it uses that were not read, as named
        bool usesCTypes = false;                            // a unit it uses sees the ctypes names
        std::unordered_map<std::size_t, std::size_t> place; // each used unit's place in uses, from 1
    };

    /// Adds a unit and gives its index; the first is the run's own.
    std::size_t AddUnit(Text name);
    /// The unit read under a name (dotted, any case), if any.
    std::optional<std::size_t> UnitNamed(TextView name) const;
    Unit& At(std::size_t unit) { return units_[unit]; }
    const Unit& At(std::size_t unit) const { return units_[unit]; }
    /// The next unit named in unit's uses clause, read as far as it goes.
    void AddUse(std::size_t unit, std::size_t used);
    /// A type declaration of a unit, by folded name; a later one of the same
    /// name in the same unit replaces an earlier one.
    void AddType(std::size_t unit, Text folded, Type type);

    /// How a declaration in unit in ranks as unit from sees it: 0 unseen, the
    /// unit's own above all its used units, a unit named later above one
    /// named earlier. The same whatever the number of used units.
    std::size_t Precedence(std::size_t from, std::size_t in) const
    {
        if (from == in) return kOwn;
        const auto& place = units_[from].place;
        const auto found = place.find(in);
        return found == place.end() ? 0 : found->second;
    }
    static constexpr std::size_t kOwn = static_cast<std::size_t>(-1);

    /// The C type of a type name as unit sees it. A name the unit or its used
    /// units declare as an alias of a built-in (Bool = ByteBool) is that
    /// built-in; a class, class reference or interface they declare is a
    /// Handle, an object or helper Managed, any other type they declare
    /// Declared, spelled as its declaration spells it (type.base). A name
    /// nobody declares is Foreign where a unit the unit uses was not read or
    /// stands for an SDK header, which may declare it; else Unknown.
    /// A name qualified by a unit (UnitA.TRec) is looked up in the types
    /// that unit declares; qualified by System or by a unit that stands for C
    /// headers (System.THandle, Windows.DWORD), it is the built-in or the SDK's
    /// of that name, whatever the unit declares; qualified by a used unit that
    /// was not found, it stays as written (Foreign), as that unit's header
    /// declares it; qualified by anything else, it is looked up as the name alone.
    TypeLookup Resolve(std::size_t unit, TextView name, Target target, CharModel chars) const
    {
        return Resolve(unit, {}, name, target, chars);
    }
    TypeLookup Resolve(std::size_t unit, TextView qualifier, TextView name, Target target, CharModel chars) const;

    /// What a qualifier names, as a unit sees it: nothing (Plain), a unit it
    /// uses or is (Unit, with its index), System or a C header (BuiltIn), or
    /// a unit it uses that was not found (Missing).
    enum class Qualified : std::uint8_t { Plain, Unit, BuiltIn, Missing };
    Qualified Qualify(std::size_t unit, TextView qualifier, std::size_t& named) const;

private:
    struct Declared {
        std::size_t unit;
        Type type;
        std::size_t previous; // the name's declaration before it, in another unit; npos for none
    };
    /// The declaration a unit sees for a folded name, and the unit it is in.
    const Type* Find(std::size_t unit, const Text& folded, std::size_t& in) const;
    /// The declaration of a folded name in unit itself, seen or not by others.
    const Type* FindIn(std::size_t unit, const Text& folded) const;

    std::vector<Unit> units_;
    std::unordered_map<Text, std::size_t> byName_; // the units read, by folded name
    // Every unit's type declarations, and by folded name the latest of each
    // name, from which the others go back: a lookup weighs the few
    // declarations of one name, not every used unit's table.
    std::vector<Declared> declared_;
    std::unordered_map<Text, std::size_t> types_;
};

} // namespace quillmark::cheader
