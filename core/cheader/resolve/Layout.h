#pragma once

// Where each byte of a Pascal type lies on a target: the layout of records,
// enums, sets, arrays and subranges as the target's compiler lays them out,
// from the target's LayoutFacts and the switches in force where each type is
// declared ({$A}, {$PACKRECORDS}, {$Z}/{$PACKENUM}, {$PACKSET}, {$mode}).
//
// A LayoutModel holds the type and constant declarations of the units read so
// far, each with its unit, and lays a type out when it is first asked for,
// once. A name in a declaration means what its unit sees (the unit's own, then
// its used units from the last named, as the run's Scope ranks them), so two
// units may each declare a TPair of their own. Forward pointer
// types need nothing of their target, and a type that contains itself, an
// unknown name or a size past the target's limit is a problem, never a loop
// or an overflow. Constants are evaluated on the same terms (SizeOf, Ord,
// High, Low and the integer operators), as array bounds and enum values need.

#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/cheader/Target.h"
#include "core/cheader/read/Preprocessor.h"
#include "core/cheader/read/TypeSyntax.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

struct BuiltInType;

/// Whether the layout model knows a name (any case) as a built-in of the
/// compilers' (Real48, TObject), whatever C makes of it.
bool IsLayoutBuiltIn(TextView name);

/// A type's size and alignment in bytes; packed when it was laid out without
/// padding ("packed", {$A1}, {$PACKRECORDS 1}).
struct Layout {
    std::uint64_t size = 0;
    std::uint32_t align = 1;
    bool packed = false;

    bool operator==(const Layout&) const = default;
};

struct FieldLayout {
    Text name;                // as written
    std::uint64_t offset = 0; // from the record's start
    Layout layout;
    std::uint16_t variant = 0; // 0 in the fixed part; else how deep in variant parts
};

/// The values of an ordinal type, which a set, an array index or a subrange
/// takes. An unsigned 64-bit type's high is taken as INT64_MAX.
struct OrdinalRange {
    std::int64_t low = 0;
    std::int64_t high = 0;
};

/// What passing rules see of a type: records, sets and static arrays go by
/// size; Comp and Currency come back in the x87 register on some targets;
/// Extended and Real48 (Real) may have no C type of their size.
enum class Shape : std::uint8_t { Scalar, Record, Set, Array, Comp, Real };

struct TypeLayout {
    Layout layout;
    Shape shape = Shape::Scalar;
    std::vector<FieldLayout> fields; // a record's, fixed part then variants, in source order
    std::optional<OrdinalRange> ordinal;
    /// A set's element whose bit is bit 0 of its first byte.
    std::int64_t setBase = 0;
    /// Laid out as the pointer it is, but with no C form (strings, dynamic
    /// arrays, interfaces, classes, methods pointers).
    bool managed = false;
    /// Why the type has no layout; its layout then means nothing.
    Text problem;

    bool Valid() const { return problem.empty(); }
};

class Scope;

/// Units are the Scope's indices; "from" is the unit a name is seen from,
/// the first (the run's own) unless given. Without a Scope a unit sees only
/// its own declarations.
class LayoutModel {
public:
    explicit LayoutModel(const TargetFacts& target, const Scope* scope = nullptr) : target_(target), scope_(scope) {}

    struct Declared;
    /// Adds a declaration of a text that outlives the model, with the
    /// switches in force where it stands, in its unit. A later one of the
    /// same name in the same unit hides an earlier one. What it gives lives
    /// as long as the model.
    Declared AddType(TextView source, TypeDefinition definition, const Switches& switches, std::size_t unit = 0);
    struct DeclaredConstant;
    DeclaredConstant AddConstant(TextView source, ConstantDefinition definition, const Switches& switches,
                                 std::size_t unit = 0);

    /// The layout of a declared or built-in type, by name in any case.
    const TypeLayout& Of(TextView name, std::size_t from = 0);
    /// The same for a name a unit qualifies: the type that unit declares;
    /// for System or a unit that stands for C headers, the built-in or the
    /// SDK's; for a used unit that was not found, an unknown type; for any
    /// other qualifier, the name alone. The qualifier is what from names.
    const TypeLayout& Of(TextView qualifier, TextView name, std::size_t from = 0);
    /// The layout of a type expression of source under the given switches.
    TypeLayout Lay(TextView source, const TypeExpr& type, const Switches& switches, std::size_t from = 0);
    /// An integer constant's value; nothing when it is not one.
    std::optional<std::int64_t> Constant(TextView name, std::size_t from = 0);
    /// An integer expression's value where source stands; nothing, with why.
    std::optional<std::int64_t> Value(TextView source, const Expr& e, const Switches& switches, Text& problem,
                                      std::size_t from = 0);
    /// The values of an enum type expression's enumerators; nothing, with why.
    const std::vector<std::int64_t>* EnumeratorValues(TextView source, const TypeExpr& type, const Switches& switches,
                                                      Text& problem, std::size_t from = 0);

    /// A type declaration as it was added.
    struct Declared {
        TextView source;
        const TypeDefinition* definition;
        const Switches* switches;
    };
    /// A constant declaration as it was added.
    struct DeclaredConstant {
        TextView source;
        const ConstantDefinition* definition;
        const Switches* switches;
    };
    /// The declaration a name stands for, by name in any case; nothing for a built-in or an unknown name.
    std::optional<Declared> Find(TextView name, std::size_t from = 0) const;
    /// The same for a name a unit qualifies, as Of(qualifier, name, from) finds it.
    std::optional<Declared> Find(TextView qualifier, TextView name, std::size_t from = 0) const;
    /// Whether any unit declares a type of this name, seen or not.
    bool DeclaredAnywhere(TextView name) const;
    /// Whether another type that from sees takes the C name of a type a unit
    /// qualifies (UnitA.TPair beside the unit's own TPair), which is then no
    /// C name for it; the unit's own name for that very type (TPair =
    /// UnitA.TPair) is not another.
    bool NameTaken(TextView qualifier, TextView name, std::size_t from = 0) const;

    const TargetFacts& Target() const { return target_; }

private:
    enum class State : std::uint8_t { New, Busy, Done };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct TypeEntry {
        TextView source;
        TypeDefinition definition;
        Switches switches;
        std::size_t unit = 0;
        std::size_t previous = kNone; // the name's declaration before it, in another unit
        State state = State::New;
        TypeLayout layout;
    };
    struct ConstantEntry {
        TextView source;
        ConstantDefinition definition;
        Switches switches;
        std::size_t unit = 0;
        std::size_t previous = kNone;
        State state = State::New;
        std::optional<std::int64_t> value;
        Text problem; // why there is no value, when one was found
    };
    struct EnumeratorRef {
        TextView source;
        const TypeExpr* type; // the enum
        std::size_t index;
        Switches switches;
        std::size_t unit = 0;
        std::size_t previous = kNone;
    };
    struct Context {
        TextView source;
        const Switches& switches;
        std::size_t unit = 0; // whose names the type's names are
    };
    /// Of the declarations of one name, from the latest (at) back along
    /// their previous, the one from sees; kNone for none.
    template <class Entries> std::size_t Visible(std::size_t from, std::size_t at, const Entries& entries) const;
    const TypeEntry* FindType(std::size_t from, const Text& folded) const;
    TypeEntry* FindType(std::size_t from, const Text& folded);
    ConstantEntry* FindConstant(std::size_t from, const Text& folded);
    const EnumeratorRef* FindEnumerator(std::size_t from, const Text& folded) const;

    friend class RecordWalker;
    /// What a qualifier names as from sees it (Scope::Qualify): nothing
    /// (Plain), the unit itself or one it uses (Unit; index is that unit's
    /// own declaration of the name, or kNone), System or C (BuiltIn), or a
    /// used unit that was not found (Missing).
    enum class Via : std::uint8_t { Plain, Unit, BuiltIn, Missing };
    Via Qualify(std::size_t from, TextView qualifier, const Text& folded, std::size_t& index) const;
    TypeLayout LayType(const Context& c, const TypeExpr& type);
    const TypeLayout& LayEntry(TypeEntry& e);
    /// A built-in or SDK type's layout, whatever a unit declares of its name.
    const TypeLayout& BuiltInOf(TextView name);
    TypeLayout LayNamed(TextView name);
    TypeLayout LayBuiltIn(const BuiltInType& row, const ModeLayout& mode, std::int8_t longStrings = -1) const;
    TypeLayout LayOther(TextView folded) const;
    TypeLayout LayEnum(const Context& c, const TypeExpr& type);
    TypeLayout LaySubrange(const Context& c, const TypeExpr& type);
    TypeLayout LaySet(const Context& c, const TypeExpr& type);
    TypeLayout LayArray(const Context& c, const TypeExpr& type);
    TypeLayout LayRecord(const Context& c, const TypeExpr& type);
    /// The values of an enum's enumerators, each once; a problem for a cycle.
    const std::vector<std::int64_t>* EnumValues(const Context& c, const TypeExpr& type, Text& problem);
    void AddEnumerators(TextView source, const TypeExpr& type, const Switches& switches, std::size_t unit);
    std::optional<std::int64_t> Evaluate(const Context& c, const Expr& e, Text& problem);
    std::optional<std::int64_t> EvaluateCall(const Context& c, const Expr& e, Text& problem);
    /// mode: the {$mode} where the name is written, whose Integer MaxInt is.
    std::optional<std::int64_t> NameValue(std::size_t from, TextView name, Text& problem,
                                          Switches::Mode mode = Switches::Mode::Default);
    /// The largest field alignment of a record laid out under these switches.
    std::uint32_t AlignCap(const Switches& s) const;
    std::uint8_t MinEnumSize(const Switches& s) const;

    const TargetFacts& target_;
    const Scope* scope_;
    std::deque<TypeEntry> types_;
    std::deque<ConstantEntry> constants_;
    std::deque<EnumeratorRef> enumerators_;
    // By folded name, the latest declaration of it; each leads to the one
    // before it in another unit, so that every unit's is kept.
    std::unordered_map<Text, std::size_t> typeIndex_;
    std::unordered_map<Text, std::size_t> constantIndex_;
    std::unordered_map<Text, std::size_t> enumeratorIndex_;
    std::unordered_map<const TypeExpr*, std::vector<std::int64_t>> enumValues_;
    std::unordered_map<const TypeExpr*, bool> enumBusy_;
    std::unordered_map<Text, TypeLayout> builtins_; // laid out once, by folded name
    int depth_ = 0; // of the types and expressions being laid out and evaluated, one inside another
};

/// Adds every type and constant declaration of an expanded unit's type and
/// const sections, each with the switches at its place; the unit must
/// outlive the model.
void AddSections(LayoutModel& model, const Expanded& unit, std::size_t unitIndex = 0);

} // namespace quillmark::cheader
