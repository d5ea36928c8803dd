#pragma once

// Resolving a routine declaration for a target: whether C can declare it at
// all, the types of its parameters and result as the unit sees their names,
// and how each parameter is passed. What comes out is a model routine
// (model/Model.h), which the C writer spells, or the reason the routine is
// left out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>

#include "core/cheader/CHeader.h"
#include "core/cheader/model/Model.h"
#include "core/cheader/read/Declarations.h"
#include "core/cheader/resolve/CTypes.h"
#include "core/cheader/resolve/Layout.h"
#include "core/cheader/resolve/Scope.h"
#include "core/cheader/write/c/CNames.h"

namespace quillmark::cheader {

class PrototypeMaker {
public:
    /// source is the text the routines' spans point into; unit the scope's
    /// index of the unit they are declared in.
    /// layouts, when given, decides how records, sets and static arrays are
    /// passed and returned; without it they go as C passes them.
    PrototypeMaker(const TargetFacts& target, const Scope& scope, std::size_t unit, TextView source,
                   LayoutModel* layouts = nullptr)
        : target_(target), scope_(scope), unit_(unit), source_(source), layouts_(layouts)
    {
    }

    /// The model of a routine, or nullopt with why in reason. A routine C
    /// cannot call as Pascal does also gives a convention warning in
    /// conventionWarning.
    std::optional<model::Routine> Make(const Routine& r, const ParameterList& list, Text& reason,
                                       Text& conventionWarning);
    /// The same for a procedural type's signature, read from source, whose
    /// name is name: no name of its own to check or keep.
    std::optional<model::Signature> MakeSignature(TextView source, const Routine& r, const ParameterList& list,
                                                  TextView name, Text& reason, Text& conventionWarning);

    /// Asks whether a declared type a prototype names, and the scope's index
    /// of the unit that declares it (npos for the System unit's), is in that
    /// unit's header: an empty text when it is, else why not.
    using DeclaredCheck = std::function<Text(TextView name, std::size_t unit)>;
    void SetDeclaredCheck(DeclaredCheck check) { declared_ = std::move(check); }

    /// The expanded unit whose switches stand where its routines do: its
    /// {$mode} sizes Integer. Without it, or for another text, the target's default mode.
    void SetSwitchesOf(const Expanded* unit) { switchesOf_ = unit; }
    /// The convention of a routine or procedural type that names none and
    /// follows no {$calling}: Free Pascal's -Cc; Default leaves the compiler's.
    void SetDefaultConvention(Convention c) { default_ = c; }

    /// Where in the source the reason the last routine was left out points,
    /// when it is one name's fault (an unknown type): else npos.
    std::size_t ReasonOffset() const { return reasonAt_; }

private:
    /// The routine's signature, with the model's convention; r.convention is
    /// the one it is called with (a -Cc default given).
    std::optional<model::Signature> Build(const Routine& r, const ParameterList& list, TextView name, TextView cName,
                                          Text& reason, Text& conventionWarning);
    /// How a record, set or static array parameter goes: as C passes it, or by
    /// reference; t is its layout from Shaped, type its C type.
    enum class Passing { AsC, ByReference, NoCForm };
    Passing PassingOf(const Parameter& p, const TypeLayout* t, const CType& type, Convention c, Text& reason);
    /// The layout of a type name with no carets, when the model knows it as a record, set, array or Comp.
    const TypeLayout* Shaped(Span name, Span unit, int carets);
    /// The C type of the Single or Double that is a record type's one field,
    /// through aliases and arrays of one element, the record being size
    /// bytes; nothing for any other type.
    std::optional<TypeLookup> OneRealOf(TextView record, std::uint64_t size) const;
    /// The model's type of what a name was found to be, with carets pointer levels more.
    model::Type ModelTypeOf(const TypeLookup& found, TextView name, int carets) const;
    Text LeftOutReason(const Routine& r, TextView name, const ParameterList& list) const;
    /// The model's type of a Pascal type name, which unit may qualify, and
    /// what C makes of it (type), which the passing rules weigh; false, with
    /// the reason, for one with no C form. unknownSize, when given, gets why C
    /// cannot know the type's size (a name only a unit that was not read
    /// declares, or a record of one): empty when it can; byValueAsC that C's
    /// passing of a value of it is right all the same (the SDK's names, in
    /// functions a unit imports from the SDK).
    bool Resolve(Span name, Span unit, int carets, CType& type, model::Type& modelType, Text& reason,
                 Text* unknownSize = nullptr, bool* byValueAsC = nullptr);
    TextView Source(Span s) const { return source_.substr(s.begin, s.end - s.begin); }
    /// Integer's size where an offset of source_ stands.
    std::uint8_t IntegerSizeAt(std::size_t offset) const;
    /// Integer's size in a type name that stands for Integer or PInteger: the
    /// mode's where the last alias on the way names it, else the routine's.
    std::uint8_t IntegerSizeIn(TextView name) const;

    const TargetFacts& target_;
    const Scope& scope_;
    std::size_t unit_;
    TextView source_;
    LayoutModel* layouts_;
    DeclaredCheck declared_;
    CharModel chars_ = CharModel::Wide;
    const Expanded* switchesOf_ = nullptr;
    std::uint8_t integerSize_ = 4; // the routine's Integer, in bytes
    Convention default_ = Convention::Default;
    std::size_t reasonAt_ = TextView::npos;
    // The C names written, looked up by view.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(TextView v) const { return std::hash<TextView>{}(v); }
    };
    std::unordered_set<Text, TextHash, std::equal_to<>> written_;
};

} // namespace quillmark::cheader
