#pragma once

// A unit's types and constants, resolved for a target into the model's items
// (model/Model.h): each type declaration as structure (a record's members
// with their offsets and the pack they need, an enum, a set, an array, a
// pointer, a procedural type's signature) and each constant as its typed
// value, in the unit's order, a type moved up only where a later one needs
// it first. A record's members lie exactly where the Pascal compiler puts its
// fields: as C lays them out when that is the same, else under a pack, else
// packed to 1 with explicit padding. What the target's C cannot declare is
// left out with a warning. The C writer (write/c/CTypeDecls) turns the items
// into C declarations and layout checks once each top-level one is made.

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/cheader/CHeader.h"
#include "core/cheader/model/Model.h"
#include "core/cheader/read/Declarations.h"
#include "core/cheader/resolve/Layout.h"
#include "core/cheader/resolve/Prototypes.h"
#include "core/cheader/resolve/Scope.h"
#include "core/cheader/resolve/StructLayout.h"
#include "core/cheader/write/c/CModel.h"
#include "core/cheader/write/c/CTypeDecls.h"

namespace quillmark::cheader {

class TypeMaker {
public:
    /// Takes a warning on the declaration at offset of its source.
    using Warn = std::function<void(std::size_t offset, WarningKind kind, Text reason, bool leftOut)>;

    /// signatures makes the procedural types' signatures, with the routines' passing rules.
    TypeMaker(const TargetFacts& target, LayoutModel& model, const Scope& scope, std::size_t unit,
              PrototypeMaker& signatures, Warn warn);

    /// The names the headers #define: a field of such a name gets a "_".
    void SetMacroNames(const std::unordered_set<Text>* names) { writer_.SetMacroNames(names); }

    /// A type declaration of the unit, in source order, as the model holds it.
    void AddType(const TypeDeclaration& t, const LayoutModel::Declared& d);
    /// A constant declaration of the unit, in source order, as the model holds it (nothing when it cannot be read).
    void AddConstant(TextView source, const ConstantDeclaration& c,
                     const std::optional<LayoutModel::DeclaredConstant>& d);

    /// Asks whether a used unit's header declares a type of that unit (by the
    /// scope's index): empty when it does, else why not.
    void SetUsedCheck(PrototypeMaker::DeclaredCheck check) { used_ = std::move(check); }

    /// Makes the declarations up to the unit's type of this name, each after
    /// what it needs; empty when the header declares the type (or the unit
    /// does not declare it), else why the header does not.
    Text Ensure(TextView name);
    /// The same for a type of the unit at that index of the scope: the
    /// System unit's for npos (which this header then declares), a used
    /// unit's through the used check.
    Text Ensure(TextView name, std::size_t unit);
    /// Makes every declaration not made yet.
    void Finish();

    /// The C declarations of the items made so far, as the C writer turns them out.
    const std::vector<CTypeDecl>& Declarations()
    {
        Write();
        return out_;
    }
    /// Each written type's size and field offsets, as --layout-asserts checks them.
    const std::vector<CLayoutCheck>& Checks()
    {
        Write();
        return checks_;
    }
    unsigned Includes()
    {
        Write();
        return writer_.Includes();
    }
    /// The declarations read, and of them those written.
    std::size_t Read() const { return items_.size(); }
    std::size_t Written() const { return written_; }
    /// A procedural type names a calling convention.
    bool Conventions()
    {
        Write();
        return writer_.Conventions();
    }
    /// Whether the unit declares a name again as the SDK's own (DWORD =
    /// Windows.DWORD): the header then declares it as the SDK does, where
    /// there is no <windows.h>, not as a type of the unit.
    bool IsSdkName(TextView name) const;

    /// A C spelling of a Pascal type expression (internal).
    struct Spelled;

private:
    enum class State : std::uint8_t { New, Busy, Done };
    struct Item {
        bool constant = false;
        TextView source;
        Span name;
        std::size_t offset = 0;
        Span lead;
        const TypeDefinition* definition = nullptr;             // a type's
        const ConstantDefinition* constantDefinition = nullptr; // a constant's
        const Switches* switches = nullptr;
        State state = State::New;
        Text problem;             // why the header does not declare it
        std::uint32_t cAlign = 0; // the C alignment of what was written; 0 for the Pascal one
    };
    struct Context {
        TextView source;
        const Switches& switches;
        std::size_t item;
    };

    void Make(std::size_t item);
    void MakeType(Item& item, std::size_t index);
    void MakeTypeFor(Item& item, std::size_t index);
    void MakeConstant(Item& item);
    Spelled Spell(const Context& c, const TypeExpr& t);
    Spelled SpellNamed(const Context& c, const TypeExpr& t);
    /// A pointer to a type name, which qualifier may qualify (UnitA.TRec).
    Spelled SpellPointer(const Context& c, TextView name, TextView qualifier);
    /// The item of a declaration when it is this unit's, not a used unit's; else null.
    const std::size_t* ItemOf(const Context& c, const LayoutModel::Declared& d, TextView name);
    /// Why a name nobody declares has no C form; the first such name of a
    /// declaration is where its warning points (unknownAt_).
    Text UnknownName(const Context& c, TextView name);
    /// Has the C writer turn the items made since the last time into declarations and checks.
    void Write();
    /// An item made, with its id, for the writer to take.
    void Add(model::Item item);
    /// The model's item of a declaration, with its name, place and lead comment.
    model::Item ModelItem(const Item& item, model::Item::Kind kind) const;
    /// What the target's SDK declares of the item's name, which the writer gives way to.
    void SdkFacts(model::Item& m) const;
    /// Where the SDK's type of the name means another thing than the unit's
    /// (another kind of C type, size or alignment): why, both named; else empty.
    Text SdkMeansOther(const model::Item& m, const TypeLayout& layout) const;
    /// Where the SDK declares one of an enumeration's names: its header's guard (Item::sdkGuard).
    std::optional<Text> EnumerationSdkGuard(const std::vector<std::pair<Text, std::int64_t>>& enumerators) const;
    Spelled SpellSignature(const Context& c, const TypeExpr& t, TextView name);
    std::vector<FieldNode> Nodes(const Context& c, const TypeExpr& record, const TypeLayout& layout, std::size_t& field,
                                 Text& problem);
    /// The members of a struct laid out as the Pascal record is, with the pack
    /// they need and the struct's C alignment; false, with why, when there are none.
    bool Members(const Context& c, const TypeExpr& record, const TypeLayout& layout,
                 std::vector<model::Member>& members, unsigned& pack, std::uint32_t& align, Text& problem,
                 std::vector<FieldNode>* nodes);
    std::size_t* ItemOf(TextView name);
    /// Why a type a unit qualifies has no C name here: another type's C name
    /// is the same (UnitA.TPair beside the unit's own TPair); empty when it has.
    Text Hidden(const LayoutModel::Declared& d, TextView qualifier, TextView name) const;
    /// Why a type the unit does not declare itself is in no header it
    /// includes (a used unit's header left it out); empty when it is. Declares
    /// the System unit's types the header must (DeclareSystem).
    Text Outside(TextView name);
    /// A System type the header declares itself (TObject, TGUID), once: a
    /// shared item of the System unit, which the C writer declares.
    void DeclareSystem(TextView spelling);

    const TargetFacts& target_;
    LayoutModel& model_;
    const Scope& scope_;
    std::size_t unit_;
    PrototypeMaker& signatures_;
    Warn warn_;
    std::vector<Item> items_;
    std::unordered_map<Text, std::size_t> types_; // by folded name: the first declaration
    std::size_t next_ = 0;                        // items before it are made
    std::vector<CTypeDecl> out_;
    /// The enumerators of each enum spelled while a type is made, in the order
    /// met, and for each the SDK's guard where it declares one of them.
    std::vector<std::vector<std::pair<Text, std::int64_t>>> enums_;
    std::vector<std::optional<Text>> enumsSdk_;
    CTypeDeclWriter writer_;
    std::vector<model::Item> made_; // made, and not yet written: the model's items in the order they were made
    model::ItemId nextId_ = 0;
    int making_ = 0; // of the items being made, one inside another
    std::vector<CLayoutCheck> checks_;
    PrototypeMaker::DeclaredCheck used_;
    std::unordered_set<Text> system_;                     // the System unit's types declared so far
    std::unordered_map<Text, std::size_t> constantItems_; // folded name: the item of a constant, for strings
    std::size_t unknownAt_ = TextView::npos;              // in the declaration being made: its first unknown name
    std::size_t written_ = 0;
    int depth_ = 0;                     // of the types being spelled, one inside another
    std::unordered_set<Text> sdkNames_; // folded: the types that stand for the SDK's of their name
};

} // namespace quillmark::cheader
