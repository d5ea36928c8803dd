// The declaration reader. Read it from UnitReader::Read: a loop over the
// unit's tokens at declaration level that hands routine headers to
// ReadRoutine, routine bodies to SkipCode, and counts the class, record and
// interface bodies of type sections so that their methods are passed over.
//
// A routine keyword is a declaration unless it follows "=", ":", ":=", "(",
// ",", "of" or "to", where it names a procedural type or an anonymous method.
// A declaration inside a statement block cannot be, so it ends that block: an
// unterminated body loses only itself. Which routines are nested shows only
// when a body begins: the headers read since the routine whose body it is
// were declared inside it. Headers waiting for a body form a stack; a body
// begins for the top one, which hands itself to the one below as a child.

#include "core/cheader/read/Declarations.h"

#include "core/cheader/Names.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace quillmark::cheader {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsRoutineWord(Keyword k)
{
    return k == Keyword::Procedure || k == Keyword::Function || k == Keyword::Constructor || k == Keyword::Destructor ||
           k == Keyword::Operator;
}

/// Words that cannot be a name.
bool IsReserved(Keyword k)
{
    switch (k) {
    case Keyword::None:
    case Keyword::Constref:
    case Keyword::Generic:
    case Keyword::Helper:
    case Keyword::Name:
    case Keyword::Package:
    case Keyword::Reference:
    case Keyword::Out:
    case Keyword::Operator:
        return false;
    default:
        return true;
    }
}

enum class Directive {
    None,
    Plain,
    Convention,
    Varargs,
    Forward,
    External,
    Public,
    TakesArgument,
};

struct DirectiveWord {
    std::u16string_view word;
    Directive kind;
    Convention convention = Convention::Default;
};

constexpr std::array<DirectiveWord, 54> kDirectives = {{
    {u"stdcall", Directive::Convention, Convention::Stdcall},
    {u"winapi", Directive::Convention, Convention::Stdcall},
    {u"cdecl", Directive::Convention, Convention::Cdecl},
    {u"cppdecl", Directive::Convention, Convention::Cdecl},
    {u"register", Directive::Convention, Convention::Register},
    {u"pascal", Directive::Convention, Convention::Pascal},
    {u"safecall", Directive::Convention, Convention::Safecall},
    {u"mwpascal", Directive::Convention, Convention::Other},
    {u"vectorcall", Directive::Convention, Convention::Other},
    {u"oldfpccall", Directive::Convention, Convention::Other},
    {u"ms_abi_default", Directive::Convention, Convention::Other},
    {u"ms_abi_cdecl", Directive::Convention, Convention::Other},
    {u"sysv_abi_default", Directive::Convention, Convention::Other},
    {u"sysv_abi_cdecl", Directive::Convention, Convention::Other},
    {u"syscall", Directive::TakesArgument, Convention::Other},
    {u"varargs", Directive::Varargs},
    {u"external", Directive::External},
    {u"public", Directive::Public},
    {u"overload", Directive::Plain},
    {u"inline", Directive::Plain},
    {u"forward", Directive::Forward},
    {u"platform", Directive::Plain},
    {u"library", Directive::Plain},
    {u"experimental", Directive::Plain},
    {u"assembler", Directive::Plain},
    {u"export", Directive::Plain},
    {u"far", Directive::Plain},
    {u"near", Directive::Plain},
    {u"local", Directive::Plain},
    {u"noreturn", Directive::Plain},
    {u"nostackframe", Directive::Plain},
    {u"interrupt", Directive::Plain},
    {u"iocheck", Directive::Plain},
    {u"static", Directive::Plain},
    {u"reintroduce", Directive::Plain},
    {u"virtual", Directive::Plain},
    {u"dynamic", Directive::Plain},
    {u"override", Directive::Plain},
    {u"abstract", Directive::Plain},
    {u"final", Directive::Plain},
    {u"unsafe", Directive::Plain},
    {u"delayed", Directive::Plain},
    {u"hardfloat", Directive::Plain},
    {u"softfloat", Directive::Plain},
    {u"saveregisters", Directive::Plain},
    {u"compilerproc", Directive::Plain},
    {u"rtlproc", Directive::Plain},
    {u"unimplemented", Directive::Plain},
    {u"weakexternal", Directive::External},
    {u"deprecated", Directive::TakesArgument},
    {u"message", Directive::TakesArgument},
    {u"dispid", Directive::TakesArgument},
    {u"alias", Directive::TakesArgument},
    {u"internproc", Directive::TakesArgument},
}};

// A slot for each directive from its first two units, its last and its
// length, without collisions, so that a word is compared with one directive at most.
constexpr std::size_t DirectiveSlot(char16_t first, char16_t second, char16_t last, std::size_t length)
{
    return (first * 4U + second + last * 17U + length * 7U) & 255U;
}

constexpr std::array<std::uint8_t, 256> DirectiveSlots()
{
    std::array<std::uint8_t, 256> slots{};
    std::uint8_t number = 0;
    for (const DirectiveWord& d : kDirectives) {
        const std::u16string_view w = d.word;
        slots[DirectiveSlot(w[0], w[1], w.back(), w.size())] = ++number;
    }
    return slots;
}

constexpr std::array<std::uint8_t, 256> kDirectiveSlots = DirectiveSlots();

constexpr bool DirectiveSlotsAreDistinct()
{
    std::size_t used = 0;
    for (std::uint8_t s : kDirectiveSlots) used += s != 0;
    return used == kDirectives.size();
}
static_assert(DirectiveSlotsAreDistinct(), "two directives share a slot: change DirectiveSlot");

const DirectiveWord* DirectiveOf(TextView word)
{
    if (word.size() < 2) return nullptr;
    const std::uint8_t k =
        kDirectiveSlots[DirectiveSlot(FoldUnit(word[0]), FoldUnit(word[1]), FoldUnit(word.back()), word.size())];
    if (k == 0) return nullptr;
    const DirectiveWord& d = kDirectives[k - 1];
    if (d.word.size() != word.size()) return nullptr;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (FoldUnit(word[i]) != d.word[i]) return nullptr;
    return &d;
}

/// A problem's text: what, then the routine's name as NameText gives it, made in one allocation.
Text ProblemIn(std::u16string_view what, TextView source, const Routine& r)
{
    const TextView name = source.substr(r.name.begin, r.name.end - r.name.begin);
    Text problem;
    problem.reserve(what.size() + name.size());
    problem += what;
    for (char16_t c : name)
        if (c > u' ') problem += c;
    return problem;
}

bool IsSymbol(const Token& t, char16_t symbol)
{
    return t.kind == TokenKind::Symbol && t.symbol == symbol;
}

/// Drops the elements of v, whose first is number first, before number to:
/// all at once when none is left, else once they are half of v, so that each
/// element moves once on the whole and v keeps its storage.
template <typename T> void ForgetBefore(std::vector<T>& v, std::size_t& first, std::size_t to)
{
    const std::size_t gone = to - first;
    if (gone == 0) return;
    if (gone >= v.size()) {
        v.clear();
        first = to;
    } else if (gone >= 32 && gone * 2 >= v.size()) {
        v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(gone));
        first = to;
    }
}

class UnitReader {
public:
    UnitReader(TokenStream& tokens, const DeclarationSinks& sinks)
        : text_(tokens.Source()), tokens_(tokens), sinks_(sinks)
    {
        tokens_.Take(0, token_);
    }
    /// A reader of one declaration from first, the token at index at, while
    /// the stream holds its tokens (TokenStream::Hold) for the reader behind.
    UnitReader(TokenStream& tokens, std::size_t at, const Lexeme& first, const DeclarationSinks& sinks)
        : text_(tokens.Source()), tokens_(tokens), at_(at), token_(first), sinks_(sinks)
    {
    }

    Text Read();
    ProceduralSignature ReadSignature();

private:
    enum class Mode { Fragment, Interface, Implementation };
    /// The section a declaration stands in, where it matters.
    enum class Section { Other, Type, Const };

    /// A routine header waiting for its body.
    struct Waiting {
        std::size_t routine; // index over the unit's routines, or kNone when it is not kept
        std::vector<std::size_t> children;
    };

    void Advance()
    {
        previous_ = token_;
        tokens_.Take(++at_, token_);
    }
    Token Peek(std::size_t ahead = 1) const { return tokens_.At(at_ + ahead); }
    TextView TextOf(Span s) const { return text_.substr(s.begin, s.end - s.begin); }
    TextView TextOf(const Token& t) const { return TextOf(t.text); }
    bool At(char16_t symbol) const { return IsSymbol(token_, symbol); }
    bool AtDeclarationPosition() const;
    bool OpensClassBody() const;
    bool StartsDeclaration() const;
    bool ContinuesParentheses() const;

    void ReadRoutine();
    void ReadUses();
    void ReadTypeDeclaration();
    /// The type declaration at hand, parsed on the tokens the loop then walks,
    /// when it is handed on at all.
    std::optional<TypeDefinition> ParseType()
    {
        if (mode_ == Mode::Implementation || !sinks_.type) return std::nullopt;
        return ParseTypeDefinition(tokens_, at_, token_);
    }
    bool StartsTypeDeclaration() const;
    bool StartsConstantDeclaration() const;
    bool StartsGenericDeclaration() const;
    bool ReadName(Routine& r);
    bool ReadParameters(Routine& r);
    bool ReadType(Span& name, Span& unit, int& carets, Routine& r);
    /// A dotted name: its last part in name, what stands before it in unit.
    void ReadDottedName(Span& name, Span& unit);
    void ReadDirectives(Routine& r);
    void ReadExternal(Routine& r);
    void Recover();
    void BodyBegins();
    /// Hands on a type or constant declaration, or keeps it while a routine
    /// header before it may yet have a body, whose own it then is.
    void Hand(const TypeDeclaration& t, std::optional<TypeDefinition> d);
    void Hand(const ConstantDeclaration& c, std::optional<ConstantDefinition> d);
    void ReleaseTentative();
    void Flush(bool all);
    void NoBodyFollows();
    void SkipCode(int depth);

    TextView text_;
    TokenStream& tokens_;
    std::size_t at_ = 0; // the index of token_ in tokens_
    Lexeme token_;
    Token previous_; // kind End before the first token
    Mode mode_ = Mode::Fragment;
    Section section_ = Section::Other;
    int parenDepth_ = 0; // of the parentheses the loop walks through, as in a procedural type's parameters
    bool sawInterface_ = false;
    int typeDepth_ = 0;
    const DeclarationSinks& sinks_;
    std::vector<Waiting> waiting_;
    // Declarations read while routines waited for a body: their own if one begins.
    struct Tentative {
        bool constant;
        TypeDeclaration type;
        std::optional<TypeDefinition> definition;
        ConstantDeclaration value;
        std::optional<ConstantDefinition> constantDefinition;
        std::size_t depth; // cppcheck-suppress unusedStructMember ; how many routines waited
    };
    std::vector<Tentative> tentative_;
    Text unitName_;
    // Routines read, the first of them the unit's routine number
    // firstPending_; those from handed_ on are not yet handed on. Their
    // parameters likewise, those from usedParameters_ on still needed. The
    // storage of those handed on is reused (ForgetBefore).
    std::vector<Routine> pending_;
    std::size_t firstPending_ = 0;
    std::size_t handed_ = 0;
    std::vector<Parameter> parameters_;
    std::size_t firstParameter_ = 0;
    std::size_t usedParameters_ = 0;
    // Exported names the implementation section gives to routines by name.
    std::unordered_map<Text, Text> implementationNames_;
};

bool UnitReader::AtDeclarationPosition() const
{
    const Token& p = previous_;
    if (p.kind == TokenKind::Symbol)
        return !(p.symbol == u'=' || p.symbol == u':' || p.symbol == u'(' || p.symbol == u',' || p.symbol == u'[' ||
                 p.symbol == u':' + kTwoUnits);
    return !(p.keyword == Keyword::Of || p.keyword == Keyword::To);
}

bool UnitReader::StartsDeclaration() const
{
    if (!AtDeclarationPosition()) return false;
    if (IsRoutineWord(token_.keyword)) return true;
    if (token_.keyword == Keyword::Class || token_.keyword == Keyword::Generic) {
        const Token next = Peek();
        return IsRoutineWord(next.keyword);
    }
    return false;
}

/// Whether what follows a ";" is a parameter ("const C: Integer", "A, B:
/// Byte", an attribute) or a record constant's field ("Y: 2"), or closes the list.
bool UnitReader::ContinuesParentheses() const
{
    const Token next = Peek();
    if (IsSymbol(next, u')') || IsSymbol(next, u'[')) return true;
    const Keyword k = next.keyword;
    if (k == Keyword::Var || k == Keyword::Const || k == Keyword::Out || k == Keyword::Constref) return true;
    if (next.kind != TokenKind::Identifier || IsReserved(k)) return false;
    const Token after = Peek(2);
    return IsSymbol(after, u':') || IsSymbol(after, u',');
}

bool UnitReader::OpensClassBody() const
{
    const bool typeStart = IsSymbol(previous_, u'=') || previous_.keyword == Keyword::Packed;
    if (!typeStart) return false; // "class var", "class property" and the like
    std::size_t ahead = 1;
    Token next = Peek(ahead);
    if (IsSymbol(next, u';') || next.keyword == Keyword::Of) return false;
    if (IsSymbol(next, u'(')) {
        // "class(TBase);" declares the whole class.
        int depth = 1;
        while (depth > 0) {
            next = Peek(++ahead);
            if (next.kind == TokenKind::End) return false;
            if (IsSymbol(next, u'(')) ++depth;
            if (IsSymbol(next, u')')) --depth;
        }
        next = Peek(++ahead);
        return !IsSymbol(next, u';');
    }
    return true;
}

/// Hands on the routines that nothing can change any more: all of them at the
/// end; before it, in a text without an interface, those older than every
/// routine still waiting for a body, whose children they might turn out to be.
void UnitReader::Flush(bool all)
{
    if (!all && sawInterface_) return;
    std::size_t settled = firstPending_ + pending_.size();
    if (!all && !waiting_.empty()) settled = std::min(settled, waiting_.front().routine);
    const ParameterList parameters(parameters_, firstParameter_);
    for (; handed_ < settled; ++handed_) {
        const Routine& r = pending_[handed_ - firstPending_];
        if (sinks_.routine) sinks_.routine(r, parameters);
        usedParameters_ = std::max(usedParameters_, r.firstParameter + r.parameterCount);
    }
    ForgetBefore(pending_, firstPending_, handed_);
    ForgetBefore(parameters_, firstParameter_, std::min(usedParameters_, firstParameter_ + parameters_.size()));
}

/// A statement where only declarations can stand: the routines waiting for a
/// body have none, and none of them is nested.
void UnitReader::NoBodyFollows()
{
    waiting_.clear();
    ReleaseTentative();
    Flush(false);
}

void UnitReader::Hand(const TypeDeclaration& t, std::optional<TypeDefinition> d)
{
    if (mode_ == Mode::Implementation) return;
    if (!waiting_.empty()) {
        tentative_.push_back({false, t, std::move(d), {}, {}, waiting_.size()});
        return;
    }
    if (sinks_.type) sinks_.type(t, std::move(d));
}

void UnitReader::Hand(const ConstantDeclaration& c, std::optional<ConstantDefinition> d)
{
    if (mode_ == Mode::Implementation) return;
    if (!waiting_.empty()) {
        tentative_.push_back({true, {}, {}, c, std::move(d), waiting_.size()});
        return;
    }
    if (sinks_.constant) sinks_.constant(c, std::move(d));
}

void UnitReader::ReleaseTentative()
{
    for (Tentative& d : tentative_) {
        if (!d.constant && sinks_.type) sinks_.type(d.type, std::move(d.definition));
        if (d.constant && sinks_.constant) sinks_.constant(d.value, std::move(d.constantDefinition));
    }
    tentative_.clear();
}

Text UnitReader::Read()
{
    bool unitEnded = false;
    while (token_.kind != TokenKind::End && !unitEnded) {
        const Keyword k = token_.keyword;
        if (typeDepth_ > 0) {
            // Inside a class, record or interface body: its routines are methods.
            if (k == Keyword::End) {
                --typeDepth_;
            } else if (k == Keyword::Record || (k == Keyword::Object && previous_.keyword != Keyword::Of) ||
                       (k == Keyword::Class && OpensClassBody())) {
                ++typeDepth_;
            } else if (k == Keyword::Implementation || k == Keyword::Begin) {
                typeDepth_ = 0; // the body was never closed
                continue;
            }
            Advance();
            continue;
        }
        if (section_ == Section::Type && StartsTypeDeclaration()) {
            ReadTypeDeclaration();
            continue;
        }
        if (section_ == Section::Type && StartsGenericDeclaration()) {
            // Handed on for its warning; the loop walks its body as any other.
            if (token_.keyword == Keyword::Generic) Advance();
            TypeDeclaration t;
            t.kind = TypeDeclaration::Class;
            t.name = token_.text;
            t.offset = TokenStart(text_, token_);
            t.lead = token_.lead;
            t.generic = true;
            Hand(t, ParseType());
            Advance();
            continue;
        }
        if (section_ == Section::Const && StartsConstantDeclaration()) {
            const ConstantDeclaration c{token_.text, TokenStart(text_, token_), token_.lead};
            std::optional<ConstantDefinition> d;
            // Parsed here, on the tokens the loop then walks, when it is handed on at all.
            if (mode_ != Mode::Implementation && sinks_.constant) d = ParseConstantDefinition(tokens_, at_, token_);
            Hand(c, std::move(d));
            Advance();
            continue;
        }
        switch (k) {
        case Keyword::Uses:
            if (mode_ != Mode::Implementation) {
                ReadUses();
                continue;
            }
            break;
        case Keyword::Type:
            parenDepth_ = 0; // no parentheses hold a type section
            section_ = Section::Type;
            break;
        case Keyword::Const:
            if (parenDepth_ == 0) section_ = Section::Const;
            break;
        case Keyword::Var:
        case Keyword::Threadvar:
        case Keyword::Resourcestring:
        case Keyword::Label:
            if (parenDepth_ == 0) section_ = Section::Other;
            break;
        case Keyword::Unit:
        case Keyword::Program:
        case Keyword::Library:
        case Keyword::Package:
            if (previous_.kind == TokenKind::End) {
                Advance();
                while (token_.kind == TokenKind::Identifier) {
                    unitName_ += TextOf(token_);
                    Advance();
                    if (!At(u'.')) break;
                    unitName_ += u'.';
                    Advance();
                }
                continue;
            }
            break;
        case Keyword::Interface:
        case Keyword::Dispinterface:
            if (IsSymbol(previous_, u'=')) {
                if (!IsSymbol(Peek(), u';')) ++typeDepth_;
            } else if (k == Keyword::Interface) {
                mode_ = Mode::Interface;
                section_ = Section::Other;
                sawInterface_ = true;
                waiting_.clear();
                ReleaseTentative();
            }
            break;
        case Keyword::Implementation:
            if (sawInterface_) mode_ = Mode::Implementation;
            section_ = Section::Other;
            waiting_.clear();
            ReleaseTentative();
            break;
        case Keyword::Procedure:
        case Keyword::Function:
        case Keyword::Constructor:
        case Keyword::Destructor:
        case Keyword::Operator:
        case Keyword::Generic:
            if (StartsDeclaration()) {
                section_ = Section::Other;
                ReadRoutine();
                continue;
            }
            break;
        case Keyword::Class:
            if (StartsDeclaration()) {
                ReadRoutine();
                continue;
            }
            if (OpensClassBody()) ++typeDepth_;
            break;
        case Keyword::Record:
            ++typeDepth_;
            break;
        case Keyword::Object:
            if (previous_.keyword != Keyword::Of) ++typeDepth_;
            break;
        case Keyword::Begin:
        case Keyword::Asm:
            section_ = Section::Other;
            BodyBegins();
            SkipCode(0);
            unitEnded = previous_.keyword == Keyword::End && At(u'.'); // a program's "end."
            continue;
        case Keyword::Initialization:
        case Keyword::Finalization:
            Advance();
            SkipCode(1);
            continue;
        case Keyword::End:
            Advance();
            unitEnded = At(u'.'); // "end." ends the unit
            if (!unitEnded) NoBodyFollows();
            continue;
        default:
            if (At(u':' + kTwoUnits)) NoBodyFollows();
            if (At(u'(')) ++parenDepth_;
            if (At(u')') && parenDepth_ > 0) --parenDepth_;
            // A ";" inside parentheses separates parameters (a procedural
            // type's) or a record constant's fields; any other ";" ends
            // whatever a stray "(" began.
            if (At(u';') && parenDepth_ > 0 && !ContinuesParentheses()) parenDepth_ = 0;
            break;
        }
        Advance();
    }

    // Interface routines take the exported names their implementation gives.
    if (!implementationNames_.empty()) {
        std::unordered_map<Text, int> count;
        const auto notHanded = static_cast<std::ptrdiff_t>(handed_ - firstPending_);
        for (auto r = pending_.begin() + notHanded; r != pending_.end(); ++r) ++count[FoldName(NameText(text_, *r))];
        for (auto i = pending_.begin() + notHanded; i != pending_.end(); ++i) {
            Routine& r = *i;
            const Text key = FoldName(NameText(text_, r));
            const auto found = implementationNames_.find(key);
            if (found != implementationNames_.end() && !r.exportName && count[key] == 1) r.exportName = found->second;
        }
    }
    ReleaseTentative();
    Flush(true);
    return std::move(unitName_);
}

void UnitReader::BodyBegins()
{
    if (waiting_.empty()) return;
    Waiting w = std::move(waiting_.back());
    waiting_.pop_back();
    // What was declared since its header is the routine's own.
    while (!tentative_.empty() && tentative_.back().depth > waiting_.size()) tentative_.pop_back();
    if (w.routine == kNone) return;
    for (std::size_t child : w.children) pending_[child - firstPending_].nested = true;
    if (!waiting_.empty()) waiting_.back().children.push_back(w.routine);
    Flush(false);
}

void UnitReader::SkipCode(int depth)
{
    while (token_.kind != TokenKind::End) {
        const Keyword k = token_.keyword;
        if (k == Keyword::Begin || k == Keyword::Case || k == Keyword::Try || k == Keyword::Asm ||
            k == Keyword::Record) {
            ++depth;
        } else if (k == Keyword::End) {
            Advance();
            if (--depth <= 0) return;
            continue;
        } else if (k == Keyword::Implementation || k == Keyword::Interface || StartsDeclaration()) {
            return; // a statement block cannot hold these: it was never closed
        }
        Advance();
    }
}

void UnitReader::Recover()
{
    // Up to the end of the broken declaration: its ";", or what begins the next.
    int depth = 0;
    while (token_.kind != TokenKind::End) {
        if (At(u'(')) ++depth;
        if (At(u')') && depth > 0) --depth;
        if (At(u';') && depth == 0) {
            Advance();
            return;
        }
        const Keyword k = token_.keyword;
        if (StartsDeclaration() || k == Keyword::Begin || k == Keyword::Implementation || k == Keyword::Type ||
            k == Keyword::Uses || k == Keyword::Asm)
            return;
        Advance();
    }
}

bool UnitReader::ReadName(Routine& r)
{
    if (r.kind == Routine::Operator) {
        // Operator names are symbols or words; only the place of the list matters.
        r.name = {token_.text.begin, token_.text.begin};
        while (token_.kind != TokenKind::End && !At(u'(') && !At(u';')) {
            r.name.end = token_.text.end;
            Advance();
        }
        return true;
    }
    r.name = {token_.text.begin, token_.text.begin};
    for (;;) {
        if (token_.kind != TokenKind::Identifier || IsReserved(token_.keyword)) return false;
        r.name.end = token_.text.end;
        Advance();
        if (At(u'<')) {
            r.generic = true;
            while (token_.kind != TokenKind::End && !At(u'>') && !At(u'(') && !At(u';')) Advance();
            if (!At(u'>')) return false;
            Advance();
        }
        if (!At(u'.')) return true;
        r.method = true;
        Advance();
    }
}

void UnitReader::ReadDottedName(Span& name, Span& unit)
{
    const std::size_t first = token_.text.begin;
    unit = {};
    while (token_.kind == TokenKind::Identifier) {
        name = token_.text;
        Advance();
        if (!At(u'.')) break;
        unit = {first, previous_.text.end};
        Advance();
    }
}

bool UnitReader::ReadType(Span& name, Span& unit, int& carets, Routine& r)
{
    while (At(u'^')) {
        ++carets;
        Advance();
    }
    if (token_.kind != TokenKind::Identifier) return false;
    const Keyword k = token_.keyword;
    if (k != Keyword::None && k != Keyword::String && k != Keyword::File && IsReserved(k)) return false;
    const std::size_t first = token_.text.begin;
    unit = {};
    for (;;) {
        name = token_.text;
        Advance();
        if (!At(u'.')) break;
        unit = {first, previous_.text.end}; // the unit the name is looked up in
        Advance();
        if (token_.kind != TokenKind::Identifier) return false;
    }
    if (At(u'<')) {
        r.problem = u"generic type " + Text(TextOf(name)) + u" in " + NameText(text_, r);
        return false;
    }
    if (At(u'[')) {
        r.problem = u"sized type " + Text(TextOf(name)) + u"[...] in " + NameText(text_, r);
        return false;
    }
    return true;
}

bool UnitReader::ReadParameters(Routine& r)
{
    Advance(); // "("
    std::vector<Parameter>& parameters = parameters_;
    r.firstParameter = firstParameter_ + parameters.size();
    // Parameters of a declaration that cannot be read stay behind, unused.
    auto done = [&](bool whole) {
        r.parameterCount = firstParameter_ + parameters.size() - r.firstParameter;
        return whole;
    };
    if (At(u')')) {
        Advance();
        return done(true);
    }
    for (;;) {
        Parameter::Mode mode = Parameter::Value;
        const Keyword k = token_.keyword;
        // "out" and "constref" may also name a parameter.
        bool wordIsName = false;
        if (k == Keyword::Out || k == Keyword::Constref) {
            const Token next = Peek();
            wordIsName = IsSymbol(next, u':') || IsSymbol(next, u',');
        }
        if (k == Keyword::Var)
            mode = Parameter::Var;
        else if (k == Keyword::Const)
            mode = Parameter::Const;
        else if (k == Keyword::Out && !wordIsName)
            mode = Parameter::Out;
        else if (k == Keyword::Constref && !wordIsName)
            mode = Parameter::Constref;
        if (mode != Parameter::Value) Advance();
        if (At(u'[')) { // an attribute
            while (token_.kind != TokenKind::End && !At(u']') && !At(u';')) Advance();
            if (!At(u']')) return done(false);
            Advance();
        }
        // The group's names, each a parameter that takes the group's type at its end.
        const std::size_t first = parameters.size(); // in parameters, not over the unit
        for (;;) {
            if (token_.kind != TokenKind::Identifier || IsReserved(token_.keyword)) return done(false);
            parameters.emplace_back().name = token_.text;
            Advance();
            if (!At(u',')) break;
            Advance();
        }
        Parameter p;
        p.mode = mode;
        if (At(u':')) {
            Advance();
            p.typed = true;
            if (token_.keyword == Keyword::Array) {
                Advance();
                if (At(u'[')) {
                    r.problem = ProblemIn(u"array with bounds in the parameters of ", text_, r);
                    return done(false);
                }
                if (token_.keyword != Keyword::Of) return done(false);
                Advance();
                p.openArray = true;
                if (token_.keyword == Keyword::Const) {
                    p.arrayOfConst = true;
                    Advance();
                } else if (!ReadType(p.typeName, p.typeUnit, p.carets, r)) {
                    return done(false);
                }
            } else if (!ReadType(p.typeName, p.typeUnit, p.carets, r)) {
                return done(false);
            }
            if (At(u'=')) {
                Advance();
                const std::size_t start = token_.text.begin;
                std::size_t end = start;
                int depth = 0;
                while (token_.kind != TokenKind::End) {
                    if (At(u'(') || At(u'[')) ++depth;
                    if ((At(u')') || At(u']')) && depth == 0) break;
                    if (At(u')') || At(u']')) --depth;
                    if (At(u';') && depth == 0) break;
                    if (StartsDeclaration()) return done(false);
                    end = token_.text.end;
                    Advance();
                }
                p.defaultValue = {start, end};
            }
        } else if (mode == Parameter::Value) {
            return done(false); // only var, const and out parameters go untyped
        }
        for (std::size_t i = first; i < parameters.size(); ++i) {
            p.name = parameters[i].name;
            parameters[i] = p;
        }
        if (At(u';')) {
            Advance();
            continue;
        }
        if (At(u')')) {
            Advance();
            return done(true);
        }
        return done(false);
    }
}

/// Whether a library, named by a string or by a constant named after it, is
/// one of the Windows system libraries, whose routines are all stdcall but
/// for those with varargs.
bool IsWindowsLibrary(TextView name)
{
    static constexpr std::u16string_view kLibraries[] = {
#include "sdk/libraries.inc"
    };
    if (name.size() > 4 && SameWord(name.substr(name.size() - 4), u".dll")) name.remove_suffix(4);
    std::array<char16_t, 16> buffer{};
    const std::u16string_view key = FoldInto(name, buffer);
    return !key.empty() && std::find(std::begin(kLibraries), std::end(kLibraries), key) != std::end(kLibraries);
}

void UnitReader::ReadExternal(Routine& r)
{
    // external [library] [name 'x'] [index n] [delayed]
    if (token_.kind == TokenKind::String) r.fromWindows = IsWindowsLibrary(StringValue(TextOf(token_)));
    if (token_.kind == TokenKind::Identifier && token_.keyword != Keyword::Name)
        r.fromWindows = IsWindowsLibrary(TextOf(token_));
    while (token_.kind != TokenKind::End && !At(u';')) {
        if (token_.kind == TokenKind::Identifier && token_.keyword == Keyword::Name) {
            Advance();
            Text name;
            bool plain = true;
            bool expectString = true;
            while (token_.kind != TokenKind::End && !At(u';') &&
                   !(token_.kind == TokenKind::Identifier &&
                     (SameWord(TextOf(token_), u"index") || SameWord(TextOf(token_), u"delayed")))) {
                if (expectString && token_.kind == TokenKind::String) {
                    name += StringValue(TextOf(token_));
                    expectString = false;
                } else if (!expectString && At(u'+')) {
                    expectString = true;
                } else {
                    plain = false;
                }
                Advance();
            }
            if (plain && !expectString) r.exportName = name;
            continue;
        }
        if (StartsDeclaration()) return;
        Advance();
    }
}

void UnitReader::ReadDirectives(Routine& r)
{
    for (;;) {
        if (At(u'[')) { // Free Pascal's bracketed directive list
            while (token_.kind != TokenKind::End && !At(u']') && !At(u';')) Advance();
            if (At(u']')) Advance();
            if (At(u';')) Advance();
            continue;
        }
        if (token_.kind != TokenKind::Identifier || IsReserved(token_.keyword)) return;
        const DirectiveWord* d = DirectiveOf(TextOf(token_));
        if (!d) return;
        const Span word = token_.text;
        Advance();
        switch (d->kind) {
        case Directive::Convention:
            r.convention = d->convention;
            r.conventionWord = word;
            break;
        case Directive::Varargs:
            r.varargs = true;
            break;
        case Directive::Forward:
            r.forward = true;
            break;
        case Directive::External:
            r.external = true;
            ReadExternal(r);
            break;
        case Directive::Public:
            if (token_.keyword == Keyword::Name) ReadExternal(r);
            break;
        case Directive::TakesArgument:
            if (d->convention == Convention::Other) {
                r.convention = d->convention;
                r.conventionWord = word;
            }
            while (token_.kind != TokenKind::End && !At(u';') && !StartsDeclaration()) Advance();
            break;
        default:
            break;
        }
        if (At(u';')) Advance();
    }
}

void UnitReader::ReadUses()
{
    Advance(); // "uses"
    while (token_.kind == TokenKind::Identifier) {
        UsedUnit unit;
        unit.offset = token_.text.begin;
        for (;;) {
            unit.name += TextOf(token_);
            Advance();
            if (!At(u'.')) break;
            unit.name += u'.';
            Advance();
            if (token_.kind != TokenKind::Identifier) break;
        }
        if (token_.kind == TokenKind::Identifier && SameWord(TextOf(token_), u"in")) {
            Advance();
            if (token_.kind == TokenKind::String) {
                unit.inPath = StringValue(TextOf(token_));
                Advance();
            }
        }
        if (sinks_.uses) sinks_.uses(unit);
        if (!At(u',')) break;
        Advance();
    }
    if (At(u';')) Advance();
}

bool UnitReader::StartsTypeDeclaration() const
{
    if (parenDepth_ != 0 || token_.kind != TokenKind::Identifier || IsReserved(token_.keyword)) return false;
    if (!(IsSymbol(previous_, u';') || previous_.keyword == Keyword::Type)) return false;
    return IsSymbol(Peek(), u'=');
}

bool UnitReader::StartsGenericDeclaration() const
{
    if (parenDepth_ != 0 || !(IsSymbol(previous_, u';') || previous_.keyword == Keyword::Type)) return false;
    if (token_.keyword == Keyword::Generic) return Peek().kind == TokenKind::Identifier;
    return token_.kind == TokenKind::Identifier && !IsReserved(token_.keyword) && IsSymbol(Peek(), u'<');
}

bool UnitReader::StartsConstantDeclaration() const
{
    if (parenDepth_ != 0 || token_.kind != TokenKind::Identifier || IsReserved(token_.keyword)) return false;
    if (!(IsSymbol(previous_, u';') || previous_.keyword == Keyword::Const)) return false;
    const Token next = Peek();
    return IsSymbol(next, u'=') || IsSymbol(next, u':');
}

void UnitReader::ReadTypeDeclaration()
{
    TypeDeclaration t;
    t.name = token_.text;
    t.offset = TokenStart(text_, token_);
    t.lead = token_.lead;
    std::optional<TypeDefinition> definition = ParseType();
    Advance(); // the name
    Advance(); // "="
    // The first words of the type say its kind; the loop walks the rest, so
    // that record and class bodies are counted as before.
    if (token_.keyword == Keyword::Type) Advance();
    if (token_.keyword == Keyword::Packed) Advance();
    switch (token_.keyword) {
    case Keyword::Record:
        t.kind = TypeDeclaration::Record;
        break;
    case Keyword::Set:
        t.kind = TypeDeclaration::Set;
        break;
    case Keyword::Array:
        t.kind = TypeDeclaration::Array;
        break;
    case Keyword::Procedure:
    case Keyword::Function:
    case Keyword::Reference:
        t.kind = TypeDeclaration::Procedural;
        break;
    case Keyword::Class:
    case Keyword::Interface:
    case Keyword::Dispinterface:
    case Keyword::Object:
        t.kind = TypeDeclaration::Class;
        break;
    default:
        if (At(u'(')) {
            t.kind = TypeDeclaration::Enum;
        } else if (At(u'^')) {
            Advance();
            if (token_.kind == TokenKind::Identifier) {
                t.kind = TypeDeclaration::Pointer;
                ReadDottedName(t.target, t.targetUnit);
            }
        } else if (token_.kind == TokenKind::Identifier && !IsReserved(token_.keyword)) {
            Span target, unit;
            ReadDottedName(target, unit);
            if (At(u';')) {
                t.kind = TypeDeclaration::Alias;
                t.target = target;
                t.targetUnit = unit;
            }
        } else if (token_.keyword == Keyword::String) {
            Advance();
            if (At(u';')) {
                t.kind = TypeDeclaration::Alias;
                t.target = previous_.text;
            }
        }
        break;
    }
    Hand(t, std::move(definition));
}

void UnitReader::ReadRoutine()
{
    Routine r;
    r.line = token_.line;
    r.offset = token_.text.begin;
    r.lead = token_.lead;
    if (const Span calling = token_.calling; !calling.Empty()) {
        if (const DirectiveWord* d = DirectiveOf(TextOf(calling)); d && d->kind == Directive::Convention) {
            r.convention = d->convention;
            r.conventionWord = calling;
        }
    }
    if (token_.keyword == Keyword::Class) {
        r.classMethod = true;
        Advance();
    } else if (token_.keyword == Keyword::Generic) {
        r.generic = true;
        Advance();
    }
    switch (token_.keyword) {
    case Keyword::Function:
        r.kind = Routine::Function;
        break;
    case Keyword::Constructor:
        r.kind = Routine::Constructor;
        break;
    case Keyword::Destructor:
        r.kind = Routine::Destructor;
        break;
    case Keyword::Operator:
        r.kind = Routine::Operator;
        break;
    default:
        r.kind = Routine::Procedure;
        break;
    }
    Advance();

    bool whole = ReadName(r);
    if (whole && At(u'(')) whole = ReadParameters(r);
    if (whole && At(u':')) {
        Advance();
        r.hasResult = true;
        whole = ReadType(r.resultType, r.resultUnit, r.resultCarets, r);
    }
    if (whole && At(u';')) {
        Advance();
        ReadDirectives(r);
        // Imports from the system libraries that do not say their convention
        // come from units that set stdcall for all ({$calling stdcall}, as
        // Free Pascal's include files of the Windows API are read).
        if (r.convention == Convention::Default && r.fromWindows && !r.varargs) r.convention = Convention::Stdcall;
    } else if (whole && r.kind == Routine::Operator) {
        Recover(); // Free Pascal's named results: "operator + (a, b: T) r: T;"
        ReadDirectives(r);
    } else {
        if (r.problem.empty())
            r.problem = r.name.Empty() ? Text(u"cannot read the declaration of a routine")
                                       : ProblemIn(u"cannot read the declaration of ", text_, r);
        Recover();
    }
    r.trail = token_.previousTrail;

    const bool bodiless = mode_ == Mode::Interface || r.external || r.forward || !r.problem.empty();
    if (mode_ == Mode::Implementation) {
        if (r.exportName && !r.method) implementationNames_[FoldName(NameText(text_, r))] = *r.exportName;
        return;
    }
    pending_.push_back(std::move(r));
    if (!bodiless) waiting_.push_back({firstPending_ + pending_.size() - 1, {}});
    Flush(false);
}

ProceduralSignature UnitReader::ReadSignature()
{
    ProceduralSignature s;
    Routine& r = s.routine;
    r.offset = token_.text.begin;
    r.kind = token_.keyword == Keyword::Function ? Routine::Function : Routine::Procedure;
    Advance();
    bool whole = true;
    if (At(u'(')) whole = ReadParameters(r);
    if (whole && At(u':')) {
        Advance();
        r.hasResult = true;
        whole = ReadType(r.resultType, r.resultUnit, r.resultCarets, r);
    }
    if (whole) {
        if (token_.keyword == Keyword::Of) r.problem = u"a method pointer (of object)";
        // Only the directives a procedural type takes, before or after a ';': the
        // next declaration's name may be any other word.
        const auto typeDirective = [this](const Token& t) -> const DirectiveWord* {
            if (t.kind != TokenKind::Identifier || IsReserved(t.keyword)) return nullptr;
            const DirectiveWord* d = DirectiveOf(TextOf(t));
            return d && (d->kind == Directive::Convention || d->kind == Directive::Varargs) ? d : nullptr;
        };
        for (;;) {
            if (At(u';') && typeDirective(Peek())) Advance();
            const DirectiveWord* d = typeDirective(token_);
            if (!d) break;
            if (d->kind == Directive::Varargs) r.varargs = true;
            if (d->kind == Directive::Convention) {
                r.convention = d->convention;
                r.conventionWord = token_.text;
            }
            Advance();
        }
    } else if (r.problem.empty()) {
        r.problem = u"cannot read the parameters of a procedural type";
    }
    s.parameters = std::move(parameters_);
    s.first = firstParameter_;
    return s;
}

} // namespace

Text StringValue(TextView literal)
{
    Text value;
    std::size_t i = 0;
    while (i < literal.size()) {
        if (literal[i] == u'\'') {
            ++i;
            while (i < literal.size()) {
                if (literal[i] == u'\'') {
                    if (i + 1 < literal.size() && literal[i + 1] == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += literal[i++];
            }
        } else if (literal[i] == u'#') {
            ++i;
            const bool hex = i < literal.size() && literal[i] == u'$';
            if (hex) ++i;
            std::uint32_t code = 0;
            while (i < literal.size()) {
                const char16_t c = literal[i];
                int digit;
                if (c >= u'0' && c <= u'9')
                    digit = c - u'0';
                else if (hex && c >= u'a' && c <= u'f')
                    digit = c - u'a' + 10;
                else if (hex && c >= u'A' && c <= u'F')
                    digit = c - u'A' + 10;
                else
                    break;
                code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0xFFFF);
                ++i;
            }
            value += static_cast<char16_t>(code);
        } else {
            ++i;
        }
    }
    return value;
}

ProceduralSignature ReadProceduralType(TextView source, std::size_t offset)
{
    const DeclarationSinks none;
    TokenStream tokens(source, offset);
    return UnitReader(tokens, none).ReadSignature();
}

ProceduralSignature ReadProceduralType(TokenStream& tokens, std::size_t at, const Lexeme& first)
{
    const DeclarationSinks none;
    const TokenStream::Hold hold(tokens, at);
    return UnitReader(tokens, at, first, none).ReadSignature();
}

Text NameText(TextView source, const Routine& r)
{
    Text name;
    for (char16_t c : source.substr(r.name.begin, r.name.end - r.name.begin))
        if (c > u' ') name += c;
    return name;
}

Text ReadDeclarations(TextView text, const RoutineSink& sink)
{
    DeclarationSinks sinks;
    sinks.routine = sink;
    return ReadDeclarations(text, sinks);
}

Text ReadDeclarations(TextView text, const DeclarationSinks& sinks)
{
    TokenStream tokens(text);
    return UnitReader(tokens, sinks).Read();
}

} // namespace quillmark::cheader
