#pragma once

// Resolving a routine declaration for a target: whether C can declare it at
// all, the C types of its parameters and result as the unit sees their names,
// and how each parameter is passed. What comes out is a CPrototype the writer
// prints as it stands, or the reason the routine is left out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>

#include "core/cheader/CHeader.h"
#include "core/cheader/read/Declarations.h"
#include "core/cheader/resolve/CModel.h"
#include "core/cheader/resolve/Layout.h"
#include "core/cheader/resolve/Scope.h"

namespace quillmark::cheader {

/// A name no declaration of a header may take: C's and C++'s keywords,
/// reserved names (_X, __x), the names of <stdint.h> and <stddef.h>, NULL, EOF,
/// the compilers' and the SDK's macros, and the header guards and macros of ours.
/// With sdkTags, a name of the SDK's tags' form ("_" and a capital) is not,
/// but for the compilers' own (_WIN32).
bool IsReservedInC(TextView name, bool sdkTags = false);
/// The name a parameter, field or enumerator is written under: its own, or
/// for a reserved one that with a "_" after it (and an "x" before "_X", "__x").
Text CNameFor(TextView name);
/// Letters, digits and "_", not beginning with a digit; above ASCII, the
/// characters C11 allows in identifiers (its Annex D).
bool IsIdentifier(TextView name);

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

    /// The prototype of a routine, or nullopt with why in reason. A prototype
    /// C cannot call as Pascal does also gives a convention warning in
    /// conventionWarning.
    std::optional<CPrototype> Make(const Routine& r, const ParameterList& list, Text& reason, Text& conventionWarning);
    /// The same for a procedural type's signature, read from source, whose C
    /// name is name: no name of its own to check or keep.
    std::optional<CPrototype> MakeSignature(TextView source, const Routine& r, const ParameterList& list, TextView name,
                                            Text& reason, Text& conventionWarning);

    /// Asks whether a declared type a prototype names, and the scope's index
    /// of the unit that declares it (npos for the System unit's), is in that
    /// unit's header: an empty text when it is, else why not.
    using DeclaredCheck = std::function<Text(TextView name, std::size_t unit)>;
    void SetDeclaredCheck(DeclaredCheck check) { declared_ = std::move(check); }

    /// The names the headers #define (the units' constants): a parameter of
    /// such a name gets a "_", as the macro would replace it.
    void SetMacroNames(const std::unordered_set<Text>* names) { macros_ = names; }

    /// The expanded unit whose switches stand where its routines do: its
    /// {$mode} sizes Integer. Without it, or for another text, the target's default mode.
    void SetSwitchesOf(const Expanded* unit) { switchesOf_ = unit; }
    /// The convention of a routine or procedural type that names none and
    /// follows no {$calling}: Free Pascal's -Cc; Default leaves the compiler's.
    void SetDefaultConvention(Convention c) { default_ = c; }

    /// Include bits the prototypes made so far need.
    unsigned Includes() const { return includes_; }

    /// Where in the source the reason the last routine was left out points,
    /// when it is one name's fault (an unknown type): else npos.
    std::size_t ReasonOffset() const { return reasonAt_; }

private:
    std::optional<CPrototype> Build(const Routine& r, const ParameterList& list, TextView name, TextView cName,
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
    std::optional<CType> OneRealOf(TextView record, std::uint64_t size) const;
    Text LeftOutReason(const Routine& r, TextView name, const ParameterList& list) const;
    /// The C type of a Pascal type name, which unit may qualify; false, with
    /// the reason, for one with no C form. unknownSize, when given, gets why C
    /// cannot know the type's size (a name only a unit that was not read
    /// declares, or a record of one): empty when it can; byValueAsC that C's
    /// passing of a value of it is right all the same (the SDK's names, in
    /// functions a unit imports from the SDK).
    bool Resolve(Span name, Span unit, int carets, CType& type, Text& reason, Text* unknownSize = nullptr,
                 bool* byValueAsC = nullptr);
    TextView Source(Span s) const { return source_.substr(s.begin, s.end - s.begin); }
    /// The {$mode}'s layout where an offset of source_ stands, and its Integer's size.
    const ModeLayout& ModeAt(std::size_t offset) const;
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
    const std::unordered_set<Text>* macros_ = nullptr;
    CharModel chars_ = CharModel::Wide;
    const Expanded* switchesOf_ = nullptr;
    std::uint8_t integerSize_ = 4; // the routine's Integer, in bytes
    Convention default_ = Convention::Default;
    unsigned includes_ = 0;
    std::size_t reasonAt_ = TextView::npos;
    // The C names written, looked up by view.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(TextView v) const { return std::hash<TextView>{}(v); }
    };
    std::unordered_set<Text, TextHash, std::equal_to<>> written_;
};

} // namespace quillmark::cheader
