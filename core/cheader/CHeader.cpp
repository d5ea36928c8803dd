// The header mode's run: it wires the steps and keeps what they share. The
// unit's text goes through the directive step (Preprocess), then the
// declaration reader, which hands on used units, type and constant
// declarations and routines in source order. A used unit is read at once, as
// far as its interface, into the run's Scope and LayoutModel; types go into
// both under the unit that declares them, so that each unit's names mean
// what that unit sees, and the unit's own also to the TypeMaker, which
// resolves them into C declarations; each routine is resolved into a model
// routine (PrototypeMaker), which first asks the TypeMaker for the types it
// names, and kept. Once the unit is read, the C writer turns each routine into
// its prototype (CRoutine) and prints it (PrintPrototype); the frame around
// them is printed last, when the includes they need are known.
//
// A library file with an exports clause takes another way (TranslateLibrary,
// at the end of the file): every unit's routines, types and constants are
// kept while they are read, the exports are then resolved to the routines
// they name, and each unit that declares one gets its own PrototypeMaker and
// TypeMaker; of their declarations the header takes what the prototypes name,
// which is why an export's prototype is made in C as soon as it is resolved.

#include "core/cheader/CHeader.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/cheader/Decimal.h"
#include "core/cheader/Names.h"
#include "core/cheader/read/Declarations.h"
#include "core/cheader/read/Exports.h"
#include "core/cheader/read/Preprocessor.h"
#include "core/cheader/resolve/Exports.h"
#include "core/cheader/resolve/Layout.h"
#include "core/cheader/resolve/Prototypes.h"
#include "core/cheader/resolve/Scope.h"
#include "core/cheader/resolve/SdkDeclarations.h"
#include "core/cheader/resolve/SdkNames.h"
#include "core/cheader/resolve/Types.h"
#include "core/cheader/write/c/CTypeDecls.h"
#include "core/cheader/write/c/Routines.h"
#include "core/cheader/write/c/Writer.h"
#include "core/simd/Kernels.h"

namespace quillmark::cheader {
namespace {

// Past this many units read one inside another, a chain of uses is taken for
// a runaway and stops the run.
constexpr std::size_t kMaxUnitDepth = 256;

/// Four hexadecimal digits, as U+ names a code unit.
Text Hex4(char16_t c)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    Text out;
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(c >> shift) & 15];
    return out;
}

/// The include guard of a header for a unit: its name in capitals with a
/// suffix of ours, so that it is not the guard of the C library the unit binds.
/// Distinct names give distinct guards: a dot (or any other character a file's
/// name may hold) is "_", a "_" of the name "_1", a character above ASCII "_2"
/// and its four hexadecimal digits; as a dot is never followed by a digit in a
/// unit's name, no two names meet. Never a reserved name ("_" and a capital).
Text IncludeGuard(TextView name)
{
    Text guard;
    for (char16_t c : name) {
        if (c >= u'a' && c <= u'z')
            guard += static_cast<char16_t>(c - 32);
        else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            guard += c;
        else if (c == u'_')
            guard += u"_1";
        else if (c > 0x7F)
            guard += u"_2" + Hex4(c);
        else
            guard += u'_';
    }
    if (guard[0] >= u'0' && guard[0] <= u'9') guard.insert(0, u"H_");
    if (guard[0] == u'_') guard.insert(0, u"U");
    return guard + u"_PAS_H";
}

/// Collects the SDK's type names a header spells, once each, in the order met.
class SdkNames {
public:
    void Note(const CDeclType& t)
    {
        // Every SDK name begins with a capital; C's own spellings do not.
        if (t.base.empty() || t.base[0] < u'A' || t.base[0] > u'Z' || !FindSdkDeclaration(t.base)) return;
        if (seen_.insert(t.base).second) names_.push_back(t.base);
    }
    void Note(const std::vector<CParameter>& parameters)
    {
        for (const CParameter& p : parameters) Note(p.type);
    }
    void Note(const CPrototype& p)
    {
        Note(p.result);
        Note(p.parameters);
    }
    void Note(const CMember& m)
    {
        Note(m.type);
        Note(m.function);
        for (const CMember& inner : m.members) Note(inner);
    }
    void Note(const CTypeDecl& d)
    {
        Note(d.type);
        Note(d.parameters);
        for (const CMember& m : d.members) Note(m);
    }
    const std::vector<Text>& Names() const { return names_; }

private:
    std::unordered_set<Text> seen_;
    std::vector<Text> names_;
};

class Run {
public:
    explicit Run(const CHeaderOptions& options)
        : options_(options), facts_(FactsOf(options.target)), layouts_(facts_, &scope_)
    {
    }

    CHeader Translate(TextView unit);

private:
    /// What a unit declares, kept for a library's header, whose exports are
    /// looked up once every unit is read.
    struct UnitRecord {
        const Expanded* e = nullptr;
        std::vector<Parameter> parameters;
        std::size_t zero = 0;                                    // parameters' first index, for ParameterList
        std::vector<Routine> routines;                           // firstParameter counts in parameters
        std::unordered_multimap<Text, std::size_t> routineIndex; // by folded name, dotted for a method
        std::vector<std::pair<TypeDeclaration, LayoutModel::Declared>> types;
        std::vector<std::pair<ConstantDeclaration, std::optional<LayoutModel::DeclaredConstant>>> constants;
        std::unordered_map<Text, std::size_t> declarationAt; // folded name: offset of its type or constant
        std::vector<std::size_t> declarationOffsets;         // of the types and constants, in source order
        std::vector<Text> unread;
        std::optional<std::unordered_set<Text>>
            variables; // folded, once asked for                            // its used units that were not read
    };
    /// The resolving of one unit whose declarations a library's header takes.
    struct Makers {
        Makers(const TargetFacts& facts, Scope& scope, std::size_t unit, TextView source, LayoutModel& layouts,
               TypeMaker::Warn warn)
            : prototypes(facts, scope, unit, source, &layouts),
              types(facts, layouts, scope, unit, prototypes, std::move(warn))
        {
        }
        PrototypeMaker prototypes;
        TypeMaker types;
    };
    struct HeldWarning {
        std::size_t unit;
        std::size_t offset;
        WarningKind kind;
        Text reason;
        bool leftOut;
    };
    /// An exports entry resolved to the routine it names.
    struct Export {
        std::size_t unit;    // the routine's
        std::size_t routine; // index in its unit's record
        Text name;           // exported as
        std::optional<std::int64_t> index;
    };

    CHeader TranslateLibrary(std::size_t self, const Expanded& e, const ExportsClauses& own);
    UnitRecord& RecordOf(std::size_t unit)
    {
        while (records_.size() <= unit) records_.emplace_back();
        return records_[unit];
    }
    void Keep(std::size_t unit, const Routine& r, const ParameterList& list);
    void Keep(std::size_t unit, const TypeDeclaration& t, const LayoutModel::Declared& d);
    void Keep(std::size_t unit, const ConstantDeclaration& c, const std::optional<LayoutModel::DeclaredConstant>& d);
    Makers& MakersOf(std::size_t unit);
    /// Whether the type of this name that unit sees is in the header: empty when it is, else why not.
    Text EnsureType(std::size_t unit, TextView name);
    /// The exports entries of unit, resolved and checked, appended to out.
    void ResolveExports(std::size_t unit, const ExportsClauses& clauses, std::vector<Export>& out,
                        std::unordered_map<Text, std::size_t>& names);
    /// The unit and index of the routine an entry of unit's exports names; nullopt, with why, for none.
    std::optional<std::pair<std::size_t, std::size_t>> FindRoutine(std::size_t unit, const ExportEntry& entry,
                                                                   Text& problem);
    std::optional<StringConstant> StringConstantOf(std::size_t unit, TextView name);
    /// Whether an entry's name is a variable that unit sees (Unit.Name through that unit); asked only
    /// of an entry that names no routine, so that a unit's variables are read only then.
    bool IsVariable(std::size_t unit, TextView name);
    /// A stdcall routine's bytes of arguments on 32-bit Windows, from its C prototype in unit.
    std::optional<std::uint32_t> ArgumentBytes(const CPrototype& p, std::size_t unit);
    void PrintDeclarations(const std::vector<const CTypeDecl*>& decls, bool windows, Text& out);
    /// Whether the header includes <windows.h>: its unit (a library: any of
    /// its units) uses a unit that stands for it, itself or through the
    /// units it uses, whose headers it includes. Asked once the uses are read.
    bool UsesWindows();
    /// Where the SDK declares name as one of kinds (SdkKind bits), the
    /// guard the header gives way to it under (CTypeDecl::sdkGuard); else nothing.
    std::optional<Text> SdkGuardOf(TextView name, unsigned kinds, bool windows) const;
    /// A prototype of a name the SDK declares, or one its macros rewrite, gives way to the SDK's.
    void GiveWay(CPrototype& p);
    /// The whole header around body: the frame, its includes and SDK declarations, the layout checks.
    /// isSdkName: whether a type the units declare stands for the SDK's of its name (DWORD = Windows.DWORD).
    Text Frame(TextView unitName, unsigned includes, bool conventions, const std::vector<CLayoutCheck>& checks,
               TextView body, const std::function<bool(const Text&)>& isSdkName);

    /// A unit named in a uses clause of the unit at index user, whose text is e.
    void Use(std::size_t user, const UsedUnit& used, const Expanded& e, bool main);
    /// Reads a used unit once a run; its index, or nullopt when it is not found.
    std::optional<std::size_t> Load(const UsedUnit& used, const Text& folded, TextView from, const Expanded& e);
    Expanded Read(TextView text, TextView name);
    /// A type declaration of a unit, into the unit's scope and the run's layouts.
    LayoutModel::Declared AddType(std::size_t unit, const Expanded& e, const TypeDeclaration& t,
                                  std::optional<TypeDefinition> definition);
    /// A constant declaration of a unit, into the run's layouts; nothing when it cannot be read.
    std::optional<LayoutModel::DeclaredConstant>
    AddConstant(std::size_t unit, const Expanded& e, const ConstantDeclaration& c, std::optional<ConstantDefinition> k);
    /// Why the header of the used unit at index unit leaves its type of that
    /// name out; empty when it declares it. The unit's types are made as its
    /// own run would make them, when first asked for, and their warnings are
    /// that run's to give.
    Text UsedCheck(TextView name, std::size_t unit);

    /// The convention -Cc names, as a routine's directive would.
    Convention DefaultConvention() const
    {
        const Text c = FoldName(options_.convention);
        if (c == u"cdecl" || c == u"cppdecl") return Convention::Cdecl;
        if (c == u"stdcall") return Convention::Stdcall;
        if (c == u"register") return Convention::Register;
        if (c == u"pascal") return Convention::Pascal;
        if (c == u"safecall") return Convention::Safecall;
        return Convention::Default;
    }
    /// What the printer appended to out since the last block, as a block of that part.
    void KeepBlock(HeaderBlock::Part part, const Text& key, const Text& out)
    {
        std::size_t& printed = part == HeaderBlock::Prototype ? printedPrototypes_ : printedDeclarations_;
        header_.blocks.push_back({part, key, out.substr(printed)});
        printed = out.size();
    }
    // By reference: a diagnostic is made once and moved once, the header holds thousands.
    void Report(Diagnostic&& d)
    {
        if (options_.warn)
            options_.warn(d);
        else
            header_.warnings.push_back(std::move(d));
    }
    /// Where a declaration the reader found is. In a text the directive step
    /// did not copy, the reader's own line count serves and only the way back
    /// to the line's start is walked: Where() would first pass over the whole text.
    static Location Place(const Expanded& e, std::size_t offset, std::size_t line)
    {
        if (e.copied || line == 0) return e.Where(offset);
        const TextView source = e.Source();
        std::size_t start = offset;
        while (start > 0 && source[start - 1] != u'\n' && source[start - 1] != u'\r') --start;
        return {{}, line, offset - start + 1};
    }
    void Report(const Expanded& e, std::size_t offset, Severity severity, WarningKind kind, Text reason,
                bool leftOut = false, std::size_t line = 0)
    {
        const Location at = Place(e, offset, line);
        Diagnostic d;
        d.file = Text(at.file);
        d.line = at.line;
        d.column = at.column;
        d.severity = severity;
        d.kind = kind;
        d.reason = std::move(reason);
        d.leftOut = leftOut;
        Report(std::move(d));
    }
    void Fail(const Expanded& e, std::size_t offset, Text reason)
    {
        if (error_) return;
        const Location at = e.Where(offset);
        error_ = Diagnostic{Text(at.file),        at.line,           at.column, Severity::Error,
                            WarningKind::LeftOut, std::move(reason), false};
    }

    const CHeaderOptions& options_;
    const TargetFacts& facts_;
    Scope scope_;
    LayoutModel layouts_;
    // The used units' files and texts, which the layouts' declarations point into.
    std::deque<FoundSource> files_;
    std::deque<Expanded> texts_;
    std::unordered_set<Text> macros_; // every unit's constants, as written: the headers #define them
    CHeader header_;
    CHeaderFrame frame_;
    SdkNames sdkNames_;
    /// A used unit's types, made as its own header makes them.
    struct UsedTypes {
        const Expanded* text = nullptr;
        std::vector<std::pair<TypeDeclaration, LayoutModel::Declared>> types;
        std::unique_ptr<PrototypeMaker> signatures;
        std::unique_ptr<TypeMaker> maker;
    };
    std::unordered_map<std::size_t, UsedTypes> usedTypes_;        // by the scope's index
    std::unordered_map<Text, std::optional<std::size_t>> loaded_; // by folded name
    std::vector<std::pair<Text, Text>> loading_;                  // the chain of units being read, as named and folded
    std::unordered_set<Text> unreadable_;                         // found but not read, by folded name
    TextView own_;                                                // the text of the unit the run is for
    std::pair<const Expanded*, std::size_t> ownUse_{};            // its use being read: its text and offset
    IncludeBudget budget_;                                        // shared by every unit's include files
    std::optional<Diagnostic> error_;
    std::optional<bool> usesWindows_;   // UsesWindows, once asked
    std::unordered_set<Text> sdkSelf_;  // the SDK's names a unit declares as the System type of that spelling
    std::size_t printedPrototypes_ = 0; // of the body and the declarations, what is kept as blocks
    std::size_t printedDeclarations_ = 0;
    // A library's header only.
    bool library_ = false;
    std::size_t self_ = 0;                                         // the library's own unit
    std::deque<UnitRecord> records_;                               // by unit index
    std::vector<std::size_t> loadOrder_;                           // units in the order their reading ended
    std::map<std::size_t, std::unique_ptr<Makers>> makers_;        // by unit index
    std::unordered_map<Text, std::vector<std::size_t>> typeUnits_; // folded type name: the units declaring it
    std::vector<HeldWarning> held_;
    std::optional<Diagnostic> exportError_;          // the first of the exports' errors
    std::size_t exportsLeftOut_ = 0;                 // entries left out before their routine was found
    std::unordered_map<std::int64_t, Text> indices_; // the indices given, and to which exported name
};

Expanded Run::Read(TextView text, TextView name)
{
    PreprocessOptions p;
    p.target = &facts_;
    p.symbols = &options_.symbols;
    p.find = options_.find ? &options_.find : nullptr;
    p.budget = &budget_;
    p.fileName = name;
    p.mode = options_.mode;
    p.warn = [this](const Diagnostic& d) { Report(Diagnostic(d)); };
    Expanded e = Preprocess(text, p);
    if (e.error && !error_) error_ = e.error;
    return e;
}

LayoutModel::Declared Run::AddType(std::size_t unit, const Expanded& e, const TypeDeclaration& t,
                                   std::optional<TypeDefinition> definition)
{
    const TextView source = e.Source();
    const TextView name = source.substr(t.name.begin, t.name.end - t.name.begin);
    const TextView target = source.substr(t.target.begin, t.target.end - t.target.begin);
    const TextView targetUnit = source.substr(t.targetUnit.begin, t.targetUnit.end - t.targetUnit.begin);
    Scope::Type type{t.kind, Text(target), Text(name), Text(targetUnit)};
    if (definition && definition->type.kind == TypeExpr::Class) type.object = ObjectKindOf(source, definition->type);
    scope_.AddType(unit, FoldName(name), std::move(type));
    if (!definition) {
        definition.emplace();
        definition->name = t.name;
        definition->offset = t.offset;
        definition->type.problem =
            t.generic ? u"a generic type has no C form" : u"a type declaration that cannot be read";
    }
    return layouts_.AddType(source, std::move(*definition), e.SwitchesAt(t.offset), unit);
}

std::optional<LayoutModel::DeclaredConstant>
Run::AddConstant(std::size_t unit, const Expanded& e, const ConstantDeclaration& c, std::optional<ConstantDefinition> k)
{
    const TextView source = e.Source();
    macros_.emplace(source.substr(c.name.begin, c.name.end - c.name.begin));
    if (!k) return std::nullopt;
    return layouts_.AddConstant(source, std::move(*k), e.SwitchesAt(c.offset), unit);
}

void Run::Use(std::size_t user, const UsedUnit& used, const Expanded& e, bool main)
{
    if (error_) return;
    if (const std::optional<KnownUnit> known = FindKnownUnit(used.name)) {
        if ((main || library_) && facts_.windowsSdk) frame_.includes |= known->includes;
        if ((main || library_) && facts_.windowsSdk && !known->sdkHeader.empty()) {
            const Text header(known->sdkHeader);
            auto& headers = frame_.sdkHeaders;
            if (std::find(headers.begin(), headers.end(), header) == headers.end()) headers.push_back(header);
        }
        if (known->cTypes) scope_.At(user).cTypes = true;
        if (known->includes & kIncludeWindows) scope_.At(user).cHeader = true;
        if (main && !facts_.windowsSdk && (known->includes & kIncludeWindows) != 0)
            Report(e, used.offset, Severity::Note, WarningKind::MissingUnit,
                   u"unit '" + used.name +
                       u"' stands for <windows.h>, which this target has not; its names stay as "
                       u"written");
        return;
    }
    if (!options_.find) {
        if (main) frame_.notFollowed.push_back(used.name);
        scope_.At(user).missing.push_back(used.name);
        if (library_) RecordOf(user).unread.push_back(used.name);
        return;
    }
    const Text folded = FoldName(used.name);
    const bool tried = loaded_.count(folded) != 0;
    if (main) ownUse_ = {&e, used.offset};
    const std::optional<std::size_t> unit = Load(used, folded, e.Where(used.offset).file, e);
    if (library_ && !used.inPath.empty() && LeavesFolder(used.inPath))
        Report(e, used.offset, Severity::Note, WarningKind::Export,
               u"unit '" + used.name + u"' is read from '" + used.inPath +
                   u"', outside the folder of the file that names it; it is only read");
    if (unit) {
        scope_.AddUse(user, *unit);
        // A library's header declares what it needs of its units itself.
        if (main && !library_) frame_.unitHeaders.push_back(used.name + u".h");
    } else if (!error_) {
        scope_.At(user).missing.push_back(used.name);
        if (library_) RecordOf(user).unread.push_back(used.name);
    }
    if (!unit && !tried && !error_ && unreadable_.count(folded) == 0) {
        Report(e, used.offset, Severity::Note, WarningKind::MissingUnit,
               u"unit '" + used.name + u"' not found; its names stay as written");
    }
}

std::optional<std::size_t> Run::Load(const UsedUnit& used, const Text& folded, TextView from, const Expanded& e)
{
    for (std::size_t i = 0; i < loading_.size(); ++i) {
        if (loading_[i].second != folded) continue;
        Text chain;
        for (std::size_t j = i; j < loading_.size(); ++j) chain += loading_[j].first + u" -> ";
        Fail(e, used.offset, u"unit cycle through interface uses: " + chain + used.name);
        return std::nullopt;
    }
    if (const auto known = loaded_.find(folded); known != loaded_.end()) return known->second;
    if (loading_.size() >= kMaxUnitDepth) {
        Fail(e, used.offset, u"used units nested too deep at " + used.name);
        return std::nullopt;
    }
    std::optional<FoundSource> found = options_.find({SourceRequest::Unit, used.name, used.inPath, from});
    if (!found || found->unreadable) {
        if (found) unreadable_.insert(folded);
        loaded_.emplace(folded, std::nullopt);
        return std::nullopt;
    }
    // The unit the run is for, reached again: the cycle is told from it, at
    // its own uses clause, as its user sees it, not from the unit that
    // happened to be read first.
    if (found->text == own_ && ownUse_.first) {
        Text chain = used.name + u" -> ";
        for (const auto& [name, unused] : loading_) chain += name + u" -> ";
        Fail(*ownUse_.first, ownUse_.second, u"unit cycle through interface uses: " + chain + used.name);
        return std::nullopt;
    }
    const std::size_t unit = scope_.AddUnit(used.name);
    loading_.emplace_back(used.name, folded);
    const FoundSource& file = files_.emplace_back(std::move(*found));
    const Expanded& inner = texts_.emplace_back(Read(file.text, file.name));
    const TextView source = inner.Source();
    DeclarationSinks sinks;
    sinks.uses = [&](const UsedUnit& u) { Use(unit, u, inner, false); };
    UsedTypes& unitTypes = usedTypes_[unit];
    unitTypes.text = &inner;
    if (!library_) {
        sinks.type = [&](const TypeDeclaration& t, std::optional<TypeDefinition> d) {
            unitTypes.types.emplace_back(t, AddType(unit, inner, t, std::move(d)));
        };
        sinks.constant = [&](const ConstantDeclaration& c, std::optional<ConstantDefinition> d) {
            AddConstant(unit, inner, c, std::move(d));
        };
    } else {
        RecordOf(unit).e = &inner;
        sinks.type = [&](const TypeDeclaration& t, std::optional<TypeDefinition> d) {
            Keep(unit, t, AddType(unit, inner, t, std::move(d)));
        };
        sinks.constant = [&](const ConstantDeclaration& c, std::optional<ConstantDefinition> d) {
            Keep(unit, c, AddConstant(unit, inner, c, std::move(d)));
        };
        sinks.routine = [&](const Routine& r, const ParameterList& list) { Keep(unit, r, list); };
    }
    if (!error_) ReadDeclarations(source, sinks);
    loading_.pop_back();
    loaded_.emplace(folded, unit);
    loadOrder_.push_back(unit);
    return unit;
}

Text Run::UsedCheck(TextView name, std::size_t unit)
{
    const auto found = usedTypes_.find(unit);
    if (found == usedTypes_.end()) return {};
    UsedTypes& used = found->second;
    if (!used.maker) {
        used.signatures = std::make_unique<PrototypeMaker>(facts_, scope_, unit, used.text->Source(), &layouts_);
        used.maker = std::make_unique<TypeMaker>(facts_, layouts_, scope_, unit, *used.signatures,
                                                 [](std::size_t, WarningKind, const Text&, bool) {});
        TypeMaker& maker = *used.maker;
        used.signatures->SetDeclaredCheck([&maker](TextView n, std::size_t u) { return maker.Ensure(n, u); });
        maker.SetMacroNames(&macros_);
        maker.SetUsedCheck([this](TextView n, std::size_t u) { return UsedCheck(n, u); });
        for (const auto& [t, d] : used.types) maker.AddType(t, d);
    }
    Text why = used.maker->Ensure(name);
    if (why.empty()) return why;
    return u"the header of unit " + scope_.At(unit).name + u" leaves it out: " + why;
}

CHeader Run::Translate(TextView text)
{
    const std::size_t self = scope_.AddUnit({});
    own_ = text;
    const Expanded e = Read(text, {});
    const TextView source = e.Source();
    // The comments the header copies hold a control character as a space: said once, where the first one is.
    for (std::size_t i = simd::FindControl(source, 0); i != TextView::npos; i = simd::FindControl(source, i + 1)) {
        const char16_t c = source[i];
        if (!NotForComments(c) || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v') continue;
        Report(e, i, Severity::Warning, WarningKind::LeftOut,
               u"a control character (U+" + Hex4(c) + u"), which the header's comments hold as a space");
        break;
    }
    if (!error_ && PascalLexer(source).Next().keyword == Keyword::Library) {
        const ExportsClauses exports = ReadExports(source);
        if (exports.any) return TranslateLibrary(self, e, exports);
    }
    PrototypeMaker maker(facts_, scope_, self, source, &layouts_);
    maker.SetSwitchesOf(&e);
    TypeMaker types(facts_, layouts_, scope_, self, maker,
                    [&](std::size_t offset, WarningKind kind, Text reason, bool leftOut) {
                        Report(e, offset, Severity::Warning, kind, std::move(reason), leftOut);
                    });
    maker.SetDeclaredCheck([&](TextView name, std::size_t unit) { return types.Ensure(name, unit); });
    types.SetUsedCheck([this](TextView name, std::size_t unit) { return UsedCheck(name, unit); });
    maker.SetDefaultConvention(DefaultConvention());
    types.SetMacroNames(&macros_);
    // The routines as resolved, items of the unit's model, written once the whole unit is read.
    model::Header resolved;
    DeclarationSinks sinks;
    sinks.uses = [&](const UsedUnit& u) { Use(self, u, e, true); };
    sinks.type = [&](const TypeDeclaration& t, std::optional<TypeDefinition> d) {
        types.AddType(t, AddType(self, e, t, std::move(d)));
    };
    sinks.constant = [&](const ConstantDeclaration& c, std::optional<ConstantDefinition> d) {
        types.AddConstant(source, c, AddConstant(self, e, c, std::move(d)));
    };
    sinks.routine = [&](const Routine& r, const ParameterList& list) {
        if (error_) return;
        // The types read so far first, so that their warnings come in source order: a
        // forward pointer type is resolved within its own type section, which has ended.
        types.Finish();
        ++header_.declarations;
        Text reason;
        Text convention;
        std::optional<model::Routine> p = maker.Make(r, list, reason, convention);
        if (!p) {
            // At the name at fault where one is, else at the routine.
            if (const std::size_t at = maker.ReasonOffset(); at != TextView::npos && at >= r.offset) {
                // Its line from the routine's, as the reader counts lines, a few breaks on at most.
                std::size_t line = r.line;
                for (std::size_t i = r.offset; line != 0 && i < at; ++i)
                    if (source[i] == u'\n' ||
                        (source[i] == u'\r' && (i + 1 == source.size() || source[i + 1] != u'\n')))
                        ++line;
                Report(e, at, Severity::Warning, WarningKind::LeftOut, std::move(reason), true, line);
            } else
                Report(e, r.offset, Severity::Warning, WarningKind::LeftOut, std::move(reason), true, r.line);
            return;
        }
        model::Item item;
        item.kind = model::Item::Kind::Routine;
        item.unit = self;
        item.name = p->name;
        item.position = p->position;
        item.routine = std::move(*p);
        resolved.Add(std::move(item));
        if (!convention.empty())
            Report(e, r.offset, Severity::Warning, WarningKind::CallingConvention, std::move(convention), false,
                   r.line);
    };
    Text unitName;
    if (!error_) unitName = ReadDeclarations(source, sinks);
    if (error_) {
        header_.error = std::move(error_);
        return std::move(header_);
    }
    types.Finish();
    if (error_) {
        header_.error = std::move(error_);
        return std::move(header_);
    }
    Text body;
    unsigned includes = 0;
    const CWriting writing{facts_, &macros_};
    for (const model::Item& item : resolved.items) {
        if (item.kind != model::Item::Kind::Routine) continue;
        CPrototype p = CRoutine(item.routine, writing, includes);
        GiveWay(p);
        PrintPrototype(p, body);
        if (options_.blocks) KeepBlock(HeaderBlock::Prototype, p.name, body);
        if (facts_.windowsSdk) sdkNames_.Note(p);
        ++header_.prototypes;
        frame_.conventions = frame_.conventions || !p.convention.empty();
    }
    Text declarations;
    const bool windows = UsesWindows();
    std::vector<const CTypeDecl*> all;
    all.reserve(types.Declarations().size());
    for (const CTypeDecl& d : types.Declarations()) all.push_back(&d);
    PrintDeclarations(all, windows, declarations);
    header_.typeDeclarations = types.Read();

    header_.types = types.Written();
    if (!declarations.empty() && !body.empty()) declarations += u'\n';
    body.insert(0, declarations);
    if (header_.declarations == 0 && header_.typeDeclarations == 0) {
        Diagnostic d;
        d.kind = WarningKind::NoDeclarations;
        d.reason = u"no declarations found";
        Report(std::move(d));
    }

    header_.text = Frame(unitName, includes | types.Includes(), types.Conventions(), types.Checks(), body,
                         [&types](const Text& n) { return types.IsSdkName(n); });
    return std::move(header_);
}

Text Run::Frame(TextView unitName, unsigned includes, bool conventions, const std::vector<CLayoutCheck>& checks,
                TextView body, const std::function<bool(const Text&)>& isSdkName)
{
    frame_.sourceName = options_.sourceName;
    TextView name = unitName.empty() ? TextView(options_.fallbackName) : unitName;
    if (name.empty()) name = u"HEADER";
    frame_.guard = IncludeGuard(name);
    frame_.includes |= includes;
    frame_.windowsHeader = UsesWindows();
    if (frame_.includes & kIncludeWindows) {
        // A name a unit declares is its own, whatever the SDK calls it.
        std::vector<Text> sdk;
        for (const Text& n : sdkNames_.Names())
            if (!layouts_.DeclaredAnywhere(n) || isSdkName(n) || sdkSelf_.count(n) != 0) sdk.push_back(n);
        for (const SdkDeclaration& d : SdkDeclarationsFor(sdk))
            frame_.sdkDeclarations.emplace_back(Text(d.name), Text(d.declaration));
        if (!frame_.sdkDeclarations.empty()) {
            frame_.includes |= kIncludeStddef | kIncludeStdint; // wchar_t, uintptr_t
            frame_.conventions = true;                          // __stdcall in callbacks
        }
    }
    frame_.conventions = frame_.conventions || conventions;
    if (options_.layoutAsserts && !checks.empty()) {
        frame_.checks = checks;
        frame_.checkGuard = Text(facts_.cGuard);
        frame_.includes |= kIncludeStddef;
    }
    frame_.target = Text(facts_.name.begin(), facts_.name.end()); // ASCII
    frame_.targetMade = Text(facts_.made);
    frame_.targetGuard = Text(facts_.cGuard);
    if (options_.blocks) {
        // The blocks are what a header of several targets takes; of the text, its frame alone (no body) serves.
        AppendFrameBlocks(frame_, header_.blocks);
        return PrintHeader(frame_, {});
    }
    return PrintHeader(frame_, body);
}

bool Run::UsesWindows()
{
    if (!facts_.windowsSdk) return false;
    if (usesWindows_) return *usesWindows_;
    bool uses = (frame_.includes & kIncludeWindows) != 0; // the unit's own uses, or a library's units'
    std::vector<std::size_t> walk{0};
    std::unordered_set<std::size_t> seen{0};
    while (!uses && !walk.empty()) {
        const Scope::Unit& u = scope_.At(walk.back());
        walk.pop_back();
        uses = u.cHeader;
        for (const std::size_t used : u.uses)
            if (seen.insert(used).second) walk.push_back(used);
    }
    usesWindows_ = uses;
    return uses;
}

std::optional<Text> Run::SdkGuardOf(TextView name, unsigned kinds, bool windows) const
{
    if (!facts_.windowsSdk) return std::nullopt;
    std::optional<SdkName> found = FindSdkName(name, facts_.pointerSize == 8);
    if (!found || (found->kinds & kinds) == 0) return std::nullopt;
    // What the trimmed <windows.h> declares is there with the header's own include; elsewhere its guard tells.
    if (found->guard.empty() && !windows) return Text(u"_WINDOWS_");
    return std::move(found->guard);
}

void Run::GiveWay(CPrototype& p)
{
    const unsigned kinds = kSdkFunction | kSdkValueMacro | kSdkRenamingMacro | kSdkFunctionMacro;
    if (std::optional<Text> guard = SdkGuardOf(p.name, kinds, UsesWindows())) {
        p.withoutSdk = true;
        p.sdkGuard = std::move(*guard);
    }
}

void Run::PrintDeclarations(const std::vector<const CTypeDecl*>& decls, bool windows, Text& out)
{
    for (const CTypeDecl* p : decls) {
        const CTypeDecl& d = *p;
        SdkGiveWay g = SdkGuard(d, windows);
        if (g.itself) {
            sdkSelf_.insert(d.name);
            sdkNames_.Note(d);
            continue;
        }
        if (g.guard == CTypeDecl::Guard::None) {
            PrintTypeDecl(d, out);
        } else {
            CTypeDecl guarded = d;
            guarded.guard = g.guard;
            guarded.sdkGuard = std::move(g.sdkGuard);
            guarded.sdkUnion = g.sdkUnion;
            guarded.standIn = g.standIn;
            PrintTypeDecl(guarded, out);
        }
        if (options_.blocks)
            KeepBlock(HeaderBlock::Declaration, Text(1, static_cast<char16_t>(u'0' + d.kind)) + d.name, out);
        if (facts_.windowsSdk) sdkNames_.Note(d);
    }
}

// A library's header. The library file and its units are read as a unit's
// are, but each unit's routines, types and constants are kept; then the
// exports clauses are resolved to the routines they name, each prototype is
// made by the resolving of the unit that declares it under its exported name,
// and the header takes of the types only those its prototypes need.

void Run::Keep(std::size_t unit, const Routine& r, const ParameterList& list)
{
    UnitRecord& record = RecordOf(unit);
    Routine kept = r;
    kept.firstParameter = record.zero + record.parameters.size();
    for (std::size_t i = 0; i < r.parameterCount; ++i) record.parameters.push_back(list.Of(r, i));
    record.routineIndex.emplace(FoldName(NameText(record.e->Source(), r)), record.routines.size());
    record.routines.push_back(std::move(kept));
}

void Run::Keep(std::size_t unit, const TypeDeclaration& t, const LayoutModel::Declared& d)
{
    UnitRecord& record = RecordOf(unit);
    const TextView source = record.e->Source();
    Text folded = FoldName(source.substr(t.name.begin, t.name.end - t.name.begin));
    std::vector<std::size_t>& units = typeUnits_[folded];
    if (units.empty() || units.back() != unit) units.push_back(unit);
    record.declarationAt.emplace(std::move(folded), t.offset);
    record.declarationOffsets.push_back(t.offset);
    record.types.emplace_back(t, d);
}

void Run::Keep(std::size_t unit, const ConstantDeclaration& c, const std::optional<LayoutModel::DeclaredConstant>& d)
{
    UnitRecord& record = RecordOf(unit);
    const TextView source = record.e->Source();
    record.declarationAt.emplace(FoldName(source.substr(c.name.begin, c.name.end - c.name.begin)), c.offset);
    record.declarationOffsets.push_back(c.offset);
    record.constants.emplace_back(c, d);
}

Run::Makers& Run::MakersOf(std::size_t unit)
{
    if (const auto found = makers_.find(unit); found != makers_.end()) return *found->second;
    UnitRecord& record = RecordOf(unit);
    const TextView source = record.e->Source();
    // Warnings on types wait until the header knows which types it takes.
    auto warn = [this, unit](std::size_t offset, WarningKind kind, Text reason, bool leftOut) {
        held_.push_back({unit, offset, kind, std::move(reason), leftOut});
    };
    auto made = std::make_unique<Makers>(facts_, scope_, unit, source, layouts_, warn);
    Makers& m = *made;
    makers_.emplace(unit, std::move(made));
    // The library's header makes the types its prototypes need from whichever unit declares them.
    m.prototypes.SetDeclaredCheck([this, unit](TextView name, std::size_t in) {
        if (in == static_cast<std::size_t>(-1)) return MakersOf(unit).types.Ensure(name, in); // the System unit's
        return EnsureType(unit, name);
    });
    m.prototypes.SetSwitchesOf(record.e); // its {$mode} sizes Integer
    m.prototypes.SetDefaultConvention(DefaultConvention());
    m.types.SetMacroNames(&macros_);
    // Types and constants in their source order, as a unit's are given.
    std::size_t t = 0;
    std::size_t c = 0;
    while (t < record.types.size() || c < record.constants.size()) {
        const bool type = c == record.constants.size() ||
                          (t < record.types.size() && record.types[t].first.offset < record.constants[c].first.offset);
        if (type) {
            m.types.AddType(record.types[t].first, record.types[t].second);
            ++t;
        } else {
            m.types.AddConstant(source, record.constants[c].first, record.constants[c].second);
            ++c;
        }
    }
    return m;
}

Text Run::EnsureType(std::size_t unit, TextView name)
{
    // The unit's own, then its used units' from the last named to the first.
    const Text folded = FoldName(name);
    if (RecordOf(unit).declarationAt.count(folded)) return MakersOf(unit).types.Ensure(name);
    const std::vector<std::size_t>& uses = scope_.At(unit).uses;
    for (std::size_t k = uses.size(); k-- > 0;)
        if (RecordOf(uses[k]).declarationAt.count(folded)) return MakersOf(uses[k]).types.Ensure(name);
    return {};
}

bool Run::IsVariable(std::size_t unit, TextView name)
{
    auto declares = [&](std::size_t u, const Text& folded) {
        UnitRecord& record = RecordOf(u);
        if (!record.variables) {
            record.variables.emplace();
            for (const Text& v : ReadVariableNames(record.e->Source())) record.variables->insert(FoldName(v));
        }
        return record.variables->count(folded) != 0;
    };
    const std::size_t dot = name.rfind(u'.');
    if (dot != TextView::npos) {
        const std::optional<std::size_t> u = scope_.UnitNamed(name.substr(0, dot));
        return u && RecordOf(*u).e && declares(*u, FoldName(name.substr(dot + 1)));
    }
    const Text folded = FoldName(name);
    if (declares(unit, folded)) return true;
    const std::vector<std::size_t>& uses = scope_.At(unit).uses;
    for (std::size_t k = uses.size(); k-- > 0;)
        if (declares(uses[k], folded)) return true;
    return false;
}

std::optional<StringConstant> Run::StringConstantOf(std::size_t unit, TextView name)
{
    const Text folded = FoldName(name);
    auto in = [&](std::size_t u) -> std::optional<StringConstant> {
        const UnitRecord& record = RecordOf(u);
        for (auto c = record.constants.rbegin(); c != record.constants.rend(); ++c) {
            const Span n = c->first.name;
            if (c->second && FoldName(record.e->Source().substr(n.begin, n.end - n.begin)) == folded)
                return StringConstant{c->second->source, c->second->definition};
        }
        return std::nullopt;
    };
    if (auto k = in(unit)) return k;
    const std::vector<std::size_t>& uses = scope_.At(unit).uses;
    for (std::size_t k = uses.size(); k-- > 0;)
        if (auto found = in(uses[k])) return found;
    return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> Run::FindRoutine(std::size_t unit, const ExportEntry& entry,
                                                                    Text& problem)
{
    using Found = std::optional<std::pair<std::size_t, std::size_t>>;
    // The routines of one unit of that name, the one whose parameters the entry names if it names them.
    auto pick = [&](std::size_t u, const Text& folded) -> Found {
        const UnitRecord& record = RecordOf(u);
        auto [first, last] = record.routineIndex.equal_range(folded);
        std::vector<std::size_t> found;
        for (auto i = first; i != last; ++i) found.push_back(i->second);
        std::sort(found.begin(), found.end());
        if (found.empty()) return std::nullopt;
        // Free Pascal 3.2 refuses to export an overloaded routine, with or without its parameters.
        if (facts_.compiler == Compiler::FreePascal &&
            std::count_if(found.begin(), found.end(), [&](std::size_t i) { return !record.routines[i].forward; }) > 1) {
            problem = u"Free Pascal cannot export " + entry.name + u", which is overloaded";
            return std::nullopt;
        }
        if (entry.hasParameters) {
            const ParameterList list(record.parameters, record.zero);
            const TextView source = record.e->Source();
            for (const std::size_t i : found) {
                const Routine& r = record.routines[i];
                if (r.parameterCount != entry.parameterTypes.size()) continue;
                bool same = true;
                for (std::size_t p = 0; p < r.parameterCount && same; ++p) {
                    const Parameter& param = list.Of(r, p);
                    Text type(source.substr(param.typeName.begin, param.typeName.end - param.typeName.begin));
                    if (param.openArray) type.insert(0, u"array of ");
                    same = FoldName(type) == FoldName(entry.parameterTypes[p]);
                }
                if (same) return std::pair{u, i};
            }
            problem = u"exports " + entry.name + u" with parameters no routine of that name has";
            return std::nullopt;
        }
        // A forward declaration and its routine are one routine; overloads are several.
        std::vector<std::size_t> distinct;
        for (const std::size_t i : found)
            if (!record.routines[i].forward) distinct.push_back(i);
        if (distinct.empty()) distinct.push_back(found.front());
        if (distinct.size() > 1) {
            problem = entry.name + u" is overloaded: its exports entry must name its parameters";
            return std::nullopt;
        }
        return std::pair{u, distinct.front()};
    };
    Found found;
    const std::size_t dot = entry.name.rfind(u'.');
    if (dot != Text::npos) {
        // Unit.Routine, through the unit of that name; else Class.Method, as written.
        const std::optional<std::size_t> u = scope_.UnitNamed(TextView(entry.name).substr(0, dot));
        if (u && RecordOf(*u).e)
            found = pick(*u, FoldName(TextView(entry.name).substr(dot + 1)));
        else
            found = pick(unit, FoldName(entry.name));
    } else {
        // The unit's own, then its used units' from the last named to the first.
        const Text folded = FoldName(entry.name);
        found = pick(unit, folded);
        const std::vector<std::size_t>& uses = scope_.At(unit).uses;
        for (auto u = uses.rbegin(); !found && problem.empty() && u != uses.rend(); ++u) found = pick(*u, folded);
    }
    if (!found && problem.empty()) problem = u"exports " + entry.name + u", which names no routine";
    return found;
}

void Run::ResolveExports(std::size_t unit, const ExportsClauses& clauses, std::vector<Export>& out,
                         std::unordered_map<Text, std::size_t>& names)
{
    const Expanded& e = *RecordOf(unit).e;
    const TextView source = e.Source();
    auto fail = [&](std::size_t offset, Text reason) {
        const Location at = e.Where(offset);
        Diagnostic d{Text(at.file), at.line, at.column, Severity::Error, WarningKind::Export, std::move(reason), false};
        if (!exportError_) exportError_ = d;
        Report(std::move(d));
    };
    for (const ExportEntry& entry : clauses.entries) {
        if (!entry.problem.empty()) {
            fail(entry.offset, entry.problem);
            continue;
        }
        Text problem;
        const auto found = FindRoutine(unit, entry, problem);
        if (!found && problem.ends_with(u"which names no routine") && IsVariable(unit, entry.name)) {
            Report(e, entry.offset, Severity::Warning, WarningKind::Export,
                   u"exports variable " + entry.name + u", which the header does not declare", true);
            ++exportsLeftOut_;
            continue;
        }
        if (!found && unit != self_ && problem.ends_with(u"which names no routine")) {
            // A unit's exports may name a routine of its implementation, which is not read.
            Report(e, entry.offset, Severity::Warning, WarningKind::Export,
                   u"exports " + entry.name + u", which unit " + scope_.At(unit).name +
                       u" does not declare in its interface",
                   true);
            ++exportsLeftOut_;
            continue;
        }
        if (!found && !RecordOf(unit).unread.empty() && problem.ends_with(u"which names no routine")) {
            // It may be declared in a unit that was not read: not for the header, but no error of the library's.
            Text units;
            for (const Text& u : RecordOf(unit).unread) units += (units.empty() ? u"" : u", ") + u;
            Report(e, entry.offset, Severity::Warning, WarningKind::Export,
                   u"exports " + entry.name + u", which is not declared in what was read (not read: " + units + u")",
                   true);
            ++exportsLeftOut_;
            continue;
        }
        if (!found) {
            fail(entry.offset, std::move(problem));
            continue;
        }
        Export x{found->first, found->second, {}, std::nullopt};
        const UnitRecord& record = RecordOf(x.unit);
        const Routine& r = record.routines[x.routine];
        if (entry.nameExpression.empty()) {
            x.name = NameText(record.e->Source(), r); // as declared, whatever the entry's letter case
        } else {
            const auto lookup = [&](TextView name) { return StringConstantOf(unit, name); };
            std::optional<Text> name = ExportedName(source, entry.nameExpression, lookup, problem);
            if (!name) {
                fail(entry.nameOffset, std::move(problem));
                continue;
            }
            if (name->empty()) {
                fail(entry.nameOffset, u"an empty exported name");
                continue;
            }
            x.name = std::move(*name);
        }
        if (!entry.indexExpression.empty()) {
            const auto integer = [&](TextView name) { return layouts_.Constant(name, unit); };
            const std::optional<std::int64_t> index = ExportIndex(source, entry.indexExpression, integer, problem);
            if (!index) {
                fail(entry.indexOffset, std::move(problem));
                continue;
            }
            if (facts_.compiler == Compiler::FreePascal) {
                fail(entry.indexOffset, u"Free Pascal cannot export by index on this target");
                continue;
            }
            // An export's ordinal is 16 bits, and 0 is none.
            if (*index < 1 || *index > 65535) {
                fail(entry.indexOffset, u"index " + Decimal(static_cast<std::uint64_t>(*index < 0 ? -*index : *index)) +
                                            u" is out of range (1 to 65535)");
                continue;
            }
            // Two exports cannot share an ordinal.
            if (const auto same = indices_.find(*index); same != indices_.end()) {
                fail(entry.indexOffset, u"index " + Decimal(static_cast<std::uint64_t>(*index)) + u" is given to '" +
                                            same->second + u"' already");
                continue;
            }
            indices_.emplace(*index, x.name);
            x.index = index;
        }
        const auto [at, fresh] = names.emplace(x.name, out.size());
        if (!fresh) {
            // Once for each name, however often it is given again.
            if (at->second != SIZE_MAX)
                fail(entry.offset,
                     u"'" + x.name + u"' is exported twice (as " + NameText(record.e->Source(), r) + u" here)");
            at->second = SIZE_MAX;
            continue;
        }
        out.push_back(std::move(x));
    }
}

std::optional<std::uint32_t> Run::ArgumentBytes(const CPrototype& p, std::size_t unit)
{
    // Each argument takes its size rounded up to 4 bytes of the stack.
    std::uint32_t bytes = 0;
    for (const CParameter& parameter : p.parameters) {
        std::uint64_t size = 0;
        const TextView base = parameter.type.base;
        const bool pointer = parameter.type.stars > 0;
        if (!pointer && (base == u"int64_t" || base == u"uint64_t" || base == u"double" || base == u"long long" ||
                         base == u"unsigned long long")) {
            size = 8;
        } else if (!pointer && base == u"long double") {
            size = facts_.c.longDoubleSize;
        } else if (pointer || base.ends_with(u"_t") || base == u"float" || base == u"int" || base == u"unsigned" ||
                   base == u"char" || base == u"signed char" || base == u"unsigned char" || base == u"short" ||
                   base == u"unsigned short" || base == u"long" || base == u"unsigned long" || base == u"wchar_t") {
            size = 4;
        } else {
            const TypeLayout& layout = layouts_.Of(base, unit);
            if (!layout.Valid() || layout.layout.size == 0) return std::nullopt;
            size = layout.layout.size;
        }
        bytes += static_cast<std::uint32_t>((size + 3) / 4 * 4);
    }
    return bytes;
}

CHeader Run::TranslateLibrary(std::size_t self, const Expanded& e, const ExportsClauses& own)
{
    library_ = true;
    self_ = self;
    const TextView source = e.Source();
    RecordOf(self).e = &e;
    DeclarationSinks sinks;
    sinks.uses = [&](const UsedUnit& u) { Use(self, u, e, true); };
    sinks.type = [&](const TypeDeclaration& t, std::optional<TypeDefinition> d) {
        Keep(self, t, AddType(self, e, t, std::move(d)));
    };
    sinks.constant = [&](const ConstantDeclaration& c, std::optional<ConstantDefinition> d) {
        Keep(self, c, AddConstant(self, e, c, std::move(d)));
    };
    sinks.routine = [&](const Routine& r, const ParameterList& list) { Keep(self, r, list); };
    const Text libraryName = ReadDeclarations(source, sinks);
    if (error_) {
        header_.error = std::move(error_);
        return std::move(header_);
    }

    // The library's own exports clauses, then its units' in the order they
    // were read: Delphi exports a unit's too, Free Pascal not from a shared object.
    std::vector<Export> exports;
    std::unordered_map<Text, std::size_t> names;
    ResolveExports(self, own, exports, names);
    for (const std::size_t unit : loadOrder_) {
        const ExportsClauses clauses = ReadExports(RecordOf(unit).e->Source());
        if (!clauses.any) continue;
        if (facts_.compiler == Compiler::FreePascal) {
            if (!clauses.entries.empty())
                Report(*RecordOf(unit).e, clauses.entries.front().offset, Severity::Note, WarningKind::Export,
                       u"the exports clause of unit " + scope_.At(unit).name +
                           u" is not exported: Free Pascal exports a unit's only from a program or library");
            continue;
        }
        ResolveExports(unit, clauses, exports, names);
    }
    header_.declarations = exports.size() + exportsLeftOut_;
    if (exportError_) {
        header_.error = std::move(exportError_);
        return std::move(header_);
    }

    // Each export's prototype, by the resolving of the unit that declares it.
    Text body;
    unsigned includes = 0;
    const CWriting writing{facts_, &macros_};
    std::vector<CPrototype> prototypes;
    std::vector<Text> needed;
    std::unordered_set<std::size_t> exporting{self};
    for (const Export& x : exports) {
        const UnitRecord& record = RecordOf(x.unit);
        Makers& m = MakersOf(x.unit);
        Routine r = record.routines[x.routine];
        r.exportName = x.name;
        Text reason;
        Text convention;
        const ParameterList list(record.parameters, record.zero);
        std::optional<model::Routine> routine = m.prototypes.Make(r, list, reason, convention);
        const Text declared = NameText(record.e->Source(), r);
        const Text as = declared == x.name ? Text() : u" (exported as " + x.name + u")";
        if (!routine) {
            Text why = u"exported routine " + declared;
            why.append(as).append(u": ").append(reason);
            Report(*record.e, r.offset, Severity::Warning, WarningKind::LeftOut, std::move(why), true);
            continue;
        }
        if (!convention.empty())
            Report(*record.e, r.offset, Severity::Warning, WarningKind::CallingConvention, std::move(convention));
        exporting.insert(x.unit);
        routine->exportIndex = x.index;
        // Its C form now: the names it spells are the types the header takes.
        CPrototype p = CRoutine(*routine, writing, includes);
        LibraryExport out{x.name, x.index, std::nullopt};
        // 32-bit Windows, either compiler: its import libraries name stdcall routines decorated.
        if (facts_.windowsSdk && facts_.pointerSize == 4 && p.convention == u"__stdcall")
            out.stdcallBytes = ArgumentBytes(p, x.unit);
        header_.exports.push_back(std::move(out));
        SpelledNames(p, needed);
        // A record passed as its one real is still the type a C caller fills.
        const TextView declaredIn = record.e->Source();
        for (std::size_t i = 0; i < r.parameterCount; ++i)
            if (const Parameter& q = list.Of(r, i); q.typed && !q.typeName.Empty())
                needed.emplace_back(declaredIn.substr(q.typeName.begin, q.typeName.end - q.typeName.begin));
        prototypes.push_back(std::move(p));
    }
    // The constants of the library and of the units it exports from are its
    // interface, as a unit's are: each is made, with what stands before it.
    for (const std::size_t unit : exporting) {
        Makers& m = MakersOf(unit);
        const UnitRecord& record = RecordOf(unit);
        for (const auto& [c, d] : record.constants)
            m.types.Ensure(record.e->Source().substr(c.name.begin, c.name.end - c.name.begin));
    }

    // Of the types, those the prototypes need, and what they need in turn,
    // which a unit not asked yet makes when it is first named.
    struct Place {
        std::size_t unit;
        std::size_t index;
    };
    std::unordered_map<Text, std::vector<Place>> byName;
    std::map<std::size_t, std::vector<bool>> taken;
    std::map<std::size_t, std::size_t> indexed;
    auto index = [&] {
        for (auto& [unit, m] : makers_) {
            const std::vector<CTypeDecl>& decls = m->types.Declarations();
            taken[unit].resize(decls.size(), false);
            for (std::size_t& i = indexed[unit]; i < decls.size(); ++i)
                if (!FollowsItsType(decls[i])) byName[decls[i].name].push_back({unit, i});
        }
    };
    index();
    std::unordered_set<Text> seen;
    auto take = [&](std::size_t unit, std::size_t i) {
        const std::vector<CTypeDecl>& decls = makers_.at(unit)->types.Declarations();
        for (std::size_t j = i; j < decls.size() && (j == i || FollowsItsType(decls[j])); ++j) {
            if (taken[unit][j]) continue;
            taken[unit][j] = true;
            SpelledNames(decls[j], needed);
        }
    };
    for (const std::size_t unit : exporting) {
        const std::vector<CTypeDecl>& decls = makers_.at(unit)->types.Declarations();
        for (std::size_t i = 0; i < decls.size(); ++i)
            if (decls[i].kind == CTypeDecl::Define && !FollowsItsType(decls[i])) take(unit, i);
    }
    while (!needed.empty()) {
        const Text name = std::move(needed.back());
        needed.pop_back();
        if (!seen.insert(name).second) continue;
        auto found = byName.find(name);
        if (found == byName.end()) {
            const auto units = typeUnits_.find(FoldName(name));
            if (units == typeUnits_.end()) {
                // A built-in's C name, the SDK's, or one the System unit's declarations give (TObject, TGUID).
                MakersOf(self).types.Ensure(name, static_cast<std::size_t>(-1));
            } else {
                for (const std::size_t u : units->second) MakersOf(u).types.Ensure(name);
            }
            index();
            found = byName.find(name);
            if (found == byName.end()) continue;
        }
        // The first unit read that declares it, as the C names are one for the header.
        const std::size_t first = found->second.front().unit;
        for (const Place& at : found->second)
            if (at.unit == first) take(at.unit, at.index);
    }

    // The types' warnings, of the types the header takes or names.
    std::unordered_map<std::size_t, std::unordered_set<std::size_t>> wantedOffsets;
    for (const Text& name : seen)
        if (const auto units = typeUnits_.find(FoldName(name)); units != typeUnits_.end())
            for (const std::size_t u : units->second) wantedOffsets[u].insert(RecordOf(u).declarationAt[units->first]);
    for (const std::size_t unit : exporting)
        for (const auto& [c, d] : RecordOf(unit).constants) wantedOffsets[unit].insert(c.offset);
    std::size_t typesLeftOut = 0;
    for (HeldWarning& w : held_) {
        const auto& offsets = RecordOf(w.unit).declarationOffsets;
        const auto after = std::upper_bound(offsets.begin(), offsets.end(), w.offset);
        if (after == offsets.begin()) continue;
        const auto wanted = wantedOffsets.find(w.unit);
        if (wanted == wantedOffsets.end() || !wanted->second.count(*(after - 1))) continue;
        typesLeftOut += w.leftOut ? 1 : 0;
        Report(*RecordOf(w.unit).e, w.offset, Severity::Warning, w.kind, std::move(w.reason), w.leftOut);
    }

    // The types by the order their units were read, each unit's in its own order; the library's last.
    bool conventions = false;
    std::vector<CLayoutCheck> checks;
    std::vector<const CTypeDecl*> decls;
    std::vector<std::size_t> order = loadOrder_;
    order.push_back(self);
    std::unordered_set<Text> written;
    for (const std::size_t unit : order) {
        const auto m = makers_.find(unit);
        if (m == makers_.end()) continue;
        includes |= m->second->types.Includes();
        conventions = conventions || m->second->types.Conventions();
        const std::vector<CTypeDecl>& all = m->second->types.Declarations();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (taken[unit][i]) {
                decls.push_back(&all[i]);
                if (!FollowsItsType(all[i])) written.insert(all[i].name);
            }
        for (const CLayoutCheck& c : m->second->types.Checks())
            if (written.count(c.type)) checks.push_back(c);
    }
    // Counted as a unit's are: of the declarations the header took up, each is written or left out.
    header_.types = written.size();
    header_.typeDeclarations = written.size() + typesLeftOut;
    Text declarations;
    PrintDeclarations(decls, UsesWindows(), declarations);
    for (CPrototype& p : prototypes) {
        GiveWay(p);
        PrintPrototype(p, body);
        if (options_.blocks) KeepBlock(HeaderBlock::Prototype, p.name, body);
        if (facts_.windowsSdk) sdkNames_.Note(p);
        conventions = conventions || !p.convention.empty();
    }
    header_.prototypes = prototypes.size();
    if (!declarations.empty() && !body.empty()) declarations += u'\n';
    body.insert(0, declarations);
    if (exports.empty()) {
        Diagnostic d;
        d.kind = WarningKind::NoDeclarations;
        d.reason = u"the library exports nothing";
        Report(std::move(d));
    }
    header_.libraryName = libraryName.empty() ? options_.fallbackName : libraryName;
    header_.text = Frame(libraryName, includes, conventions, checks, body, [this](const Text& n) {
        for (const auto& [unit, makers] : makers_)
            if (makers->types.IsSdkName(n)) return true;
        return false;
    });
    return std::move(header_);
}

} // namespace

CHeader TranslateUnitToCHeader(TextView unit, const CHeaderOptions& options)
{
    return Run(options).Translate(unit);
}

} // namespace quillmark::cheader
