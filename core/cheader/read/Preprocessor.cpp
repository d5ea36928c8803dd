// The directive step, in one forward pass over the unit and its include files.
//
// A stack of frames (the unit, then each include file being read) and a stack
// of open conditionals replace recursion, so neither a deep include chain nor
// deeply nested conditionals touch the call stack. Each frame scans its text
// one construct at a time (a comment, a string, a directive, a word, a
// symbol), so that a directive inside a comment or a string is never acted
// on, and writes out its text in runs: a run of text that is read is copied
// as it is, a run that a conditional leaves out is blanked. While the pass is
// in the unit itself and has changed nothing, nothing is copied at all; the
// first change copies what came before it.
//
// Along the way a light scan of the text that is read notes the names that
// const, type and var sections and routine headers declare, and the values of
// plain constants, for declared(X) and for the unit's constants in {$IF}.
//
// Free Pascal's macros ({$MACRO ON}, {$DEFINE name:=text}) are expanded as
// its scanner expands them: an identifier of the text that is read, while
// macros are on, is replaced by its macro's text, which is then read as a
// frame of its own, so that the macros, directives and comments in it act in
// turn. Expansions nest at most kMaxMacroDepth deep, as fpc's do, and all of
// them together add at most MacroBudget() units, so no macro can loop.

#include "core/cheader/read/Preprocessor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/cheader/Decimal.h"
#include "core/cheader/read/DirectiveExpression.h"
#include "core/cheader/read/PascalTokens.h"

namespace quillmark::cheader {
namespace {

constexpr std::size_t kMaxIncludeDepth = 64;
// fpc 3.2.2 expands a macro within macros 16 deep, then warns and reads the name.
constexpr std::size_t kMaxMacroDepth = 16;
// A constant's expression longer than this is declared but not evaluated.
constexpr std::size_t kMaxConstantText = 4096;
// How much of an expression a warning quotes.
constexpr std::size_t kQuoteLength = 80;

constexpr bool IsLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}
constexpr bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
constexpr bool IsWordPart(char16_t c)
{
    return IsLetter(c) || IsDigit(c);
}
constexpr bool IsBlank(char16_t c)
{
    return c <= u' ';
}

// The units the directive pass stops at: those that may open a comment, a
// string or a directive, and line breaks; it skips every other unit.
constexpr std::array<bool, 128> NotableUnits()
{
    std::array<bool, 128> t{};
    for (char c : std::string_view("{(/'\r\n")) t[static_cast<unsigned char>(c)] = true;
    return t;
}
constexpr std::array<bool, 128> kNotable = NotableUnits();
constexpr bool IsNotable(char16_t c)
{
    return c < 128 && kNotable[c];
}
constexpr char16_t UpperUnit(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

Text Upper(TextView s)
{
    Text r(s);
    for (char16_t& c : r) c = UpperUnit(c);
    return r;
}

bool HasDirective(TextView text)
{
    for (std::size_t i = FindUnit(text, u'$'); i != TextView::npos; i = FindUnit(text, u'$', i + 1)) {
        if (i >= 1 && text[i - 1] == u'{') return true;
        if (i >= 2 && text[i - 1] == u'*' && text[i - 2] == u'(') return true;
    }
    return false;
}

/// One past the end of the comment that opens at i with "{" or "(*"; the
/// text's end when it is never closed. Nested, a comment counts the openers
/// of its own kind.
std::size_t CommentEnd(TextView t, std::size_t i, bool nested)
{
    const bool brace = t[i] == u'{';
    if (!nested) {
        const std::size_t e = brace ? FindUnit(t, u'}', i + 1) : t.find(u"*)", i + 2);
        return e == TextView::npos ? t.size() : e + (brace ? 1 : 2);
    }
    std::size_t depth = 1;
    for (std::size_t at = i + (brace ? 1 : 2);;) {
        const std::size_t j = brace ? FindEitherUnit(t, u'{', u'}', at) : FindEitherUnit(t, u'(', u'*', at);
        if (j == TextView::npos) return t.size();
        const char16_t next = j + 1 < t.size() ? t[j + 1] : 0;
        at = j + 1;
        if (brace) {
            if (t[j] == u'{')
                ++depth;
            else if (--depth == 0)
                return j + 1;
        } else if (t[j] == u'(' && next == u'*') {
            ++depth;
            at = j + 2;
        } else if (t[j] == u'*' && next == u')') {
            if (--depth == 0) return j + 2;
            at = j + 2;
        }
    }
}

/// The first word of a directive's argument and where it ends.
TextView FirstWord(TextView args)
{
    std::size_t e = 0;
    while (e < args.size() && IsWordPart(args[e])) ++e;
    return args.substr(0, e);
}

/// A quote of an expression for a warning: one line, not too long.
Text Quote(TextView expression)
{
    expression = TrimView(expression);
    Text r(expression.substr(0, kQuoteLength));
    for (char16_t& c : r)
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    if (expression.size() > kQuoteLength) r += u"...";
    return r;
}

struct Frame {
    TextView text;
    std::unique_ptr<Text> owned; // an include file's text
    std::uint32_t file = 0;
    std::size_t pos = 0;
    std::size_t line = 1;
    std::size_t lineStart = 0; // offset of the current line's first unit
    std::size_t pending = 0;   // start of the text not yet written out
    // Where the directive that included the frame above this one resumes:
    // its first unit stands before the include file's text, the rest after.
    std::size_t resumeFrom = 0;
    std::size_t resumeTo = 0;
    std::size_t resumeLine = 0;
    std::size_t resumeColumn = 0;
    bool macro = false;         // a macro's text, standing for a name of the frame below
    std::size_t nameColumn = 0; // a macro's: where the name it stands for is, for messages
    bool lineComment = false;   // a macro's text that ends in a "//" comment
};

struct Conditional {
    bool outerActive; // the text around it is read
    bool active;      // its current branch is read
    bool taken;       // one of its branches was read
    bool sawElse;
    std::uint32_t file;
    std::size_t line;
    std::size_t column;
    Text name; // "IFDEF X", for the warning if it is never closed
};

// Letters of {$IFOPT}, by their long names.
struct LongSwitch {
    std::u16string_view name;
    char16_t letter;
};
constexpr std::array<LongSwitch, 19> kLongSwitches = {{
    {u"ALIGN", u'A'},           {u"BOOLEVAL", u'B'},    {u"ASSERTIONS", u'C'},     {u"DEBUGINFO", u'D'},
    {u"IMPORTEDDATA", u'G'},    {u"LONGSTRINGS", u'H'}, {u"IOCHECKS", u'I'},       {u"WRITEABLECONST", u'J'},
    {u"LOCALSYMBOLS", u'L'},    {u"TYPEINFO", u'M'},    {u"OPTIMIZATION", u'O'},   {u"OPENSTRINGS", u'P'},
    {u"OVERFLOWCHECKS", u'Q'},  {u"RANGECHECKS", u'R'}, {u"TYPEDADDRESS", u'T'},   {u"SAFEDIVIDE", u'U'},
    {u"VARSTRINGCHECKS", u'V'}, {u"STACKFRAMES", u'W'}, {u"EXTENDEDSYNTAX", u'X'},
}};

struct ModeName {
    std::u16string_view name;
    Switches::Mode mode;
};
constexpr std::array<ModeName, 7> kModes = {{
    {u"FPC", Switches::Mode::Fpc},
    {u"OBJFPC", Switches::Mode::ObjFpc},
    {u"DELPHI", Switches::Mode::Delphi},
    {u"DELPHIUNICODE", Switches::Mode::DelphiUnicode},
    {u"TP", Switches::Mode::Tp},
    {u"MACPAS", Switches::Mode::MacPas},
    {u"ISO", Switches::Mode::Iso},
}};
constexpr std::array<std::u16string_view, 6> kModeSymbols = {
    u"FPC_OBJFPC", u"FPC_DELPHI", u"FPC_UNICODESTRINGS", u"FPC_TP", u"FPC_MACPAS", u"FPC_ISO",
};

class Preprocessor final : public DirectiveNames {
public:
    Preprocessor(TextView text, const PreprocessOptions& options, Expanded& out)
        : options_(options), target_(options.target ? *options.target : FactsOf(Target::Windows)), out_(out)
    {
        out_.original = text;
        budget_ = options.budget ? options.budget : &ownBudget_;
        budget_->read += text.size();
        out_.files.emplace_back(options.fileName);
        out_.segments.push_back({0, 0, 1, 1});
        for (std::u16string_view s : target_.symbols) symbols_.emplace(Text(s), Text());
        fpc_ = target_.compiler == Compiler::FreePascal;
        if (fpc_) {
            const std::int64_t v = target_.compilerVersion;
            symbols_[u"FPC_FULLVERSION"] = Decimal(static_cast<std::uint64_t>(v));
            symbols_[u"FPC_VERSION"] = Decimal(static_cast<std::uint64_t>(v / 10000));
            symbols_[u"FPC_RELEASE"] = Decimal(static_cast<std::uint64_t>(v / 100 % 100));
            symbols_[u"FPC_PATCH"] = Decimal(static_cast<std::uint64_t>(v % 100));
            for (std::u16string_view m : {u"FPC_FULLVERSION", u"FPC_VERSION", u"FPC_RELEASE", u"FPC_PATCH"})
                macros_.emplace(m);
        }
        if (options.symbols)
            for (const auto& [name, define] : *options.symbols) {
                macros_.erase(Upper(name));
                if (define)
                    symbols_[Upper(name)];
                else
                    symbols_.erase(Upper(name));
            }
        // The switches' letters as each compiler starts: Delphi's defaults,
        // and Free Pascal's, whose own mode has short strings.
        for (char16_t c : std::u16string_view(u"ACDGILOPVXY")) letters_[c - u'A'] = true;
        letters_[u'H' - u'A'] = !fpc_;
        if (!options.mode.empty()) {
            Mode(Upper(options.mode));
            if (switches_ != Switches{}) out_.switches.push_back({0, switches_});
        }
        Frame root;
        root.text = text;
        frames_.push_back(std::move(root));
    }

    void Run()
    {
        while (!frames_.empty() && !stop_) {
            Frame& f = frames_.back();
            const TextView t = f.text;
            const std::size_t n = t.size();
            if (f.pos >= n) {
                EndFrame();
                continue;
            }
            const char16_t c = t[f.pos];
            const char16_t d = f.pos + 1 < n ? t[f.pos + 1] : 0;
            switch (c) {
            case u'\n':
                ++f.pos;
                f.lineStart = f.pos;
                ++f.line;
                break;
            case u'\r':
                ++f.pos;
                if (f.pos < n && t[f.pos] == u'\n') ++f.pos;
                f.lineStart = f.pos;
                ++f.line;
                break;
            case u'{':
                if (d == u'$')
                    Directive(f, 2, u"}");
                else
                    AdvanceTo(f, CommentEnd(t, f.pos, NestedComments()));
                break;
            case u'(':
                if (d == u'*' && f.pos + 2 < n && t[f.pos + 2] == u'$')
                    Directive(f, 3, u"*)");
                else if (d == u'*')
                    AdvanceTo(f, CommentEnd(t, f.pos, NestedComments()));
                else
                    ++f.pos;
                break;
            case u'/':
                if (d == u'/') {
                    const std::size_t e = FindEitherUnit(t, u'\r', u'\n', f.pos);
                    f.pos = e == TextView::npos ? n : e;
                    f.lineComment = e == TextView::npos;
                } else {
                    ++f.pos;
                }
                break;
            case u'\'':
                String(f);
                break;
            default: {
                if (Expands()) {
                    Words(f); // f may be gone: a macro's frame above it
                    break;
                }
                std::size_t e = f.pos + 1;
                while (e < n && !IsNotable(t[e])) ++e;
                f.pos = e;
            }
            }
        }
        if (!stop_) Unclosed();
        out_.copied = !lazy_;
    }

    // DirectiveNames, for {$IF} and the unit's constants.
    bool Defined(TextView name) override { return symbols_.count(Upper(name)) != 0; }

    bool Declared(TextView name) override
    {
        CatchUp();
        if (declared_.count(LowerCase(name)) != 0) return true;
        if (fpc_) return false;
        return BuiltInSize(name, target_, ModeLayoutNow()) != 0 || SameWord(name, u"compilerversion") ||
               SameWord(name, u"rtlversion");
    }

    std::optional<DirectiveValue> Constant(TextView name) override
    {
        if (!fpc_ && (SameWord(name, u"compilerversion") || SameWord(name, u"rtlversion")))
            return DirectiveValue::OfReal(static_cast<double>(target_.compilerVersion));
        if (fpc_) {
            // Free Pascal reads a symbol alone as its macro's value.
            auto it = symbols_.find(Upper(name));
            if (it != symbols_.end() && !it->second.empty()) {
                const TextView v = it->second;
                std::size_t i = v[0] == u'-' ? 1 : 0;
                std::int64_t n = 0;
                for (; i < v.size() && IsDigit(v[i]) && n < INT64_MAX / 10 - 10; ++i) n = n * 10 + (v[i] - u'0');
                if (i == v.size() && i > (v[0] == u'-' ? 1u : 0u)) return DirectiveValue::Of(v[0] == u'-' ? -n : n);
                return DirectiveValue::Of(Text(v));
            }
        }
        CatchUp();
        if (auto it = constants_.find(LowerCase(name)); it != constants_.end()) return it->second;
        return std::nullopt;
    }

private:
    bool Active() const { return conditionals_.empty() || conditionals_.back().active; }
    /// What the {$mode} in force makes of a layout: Integer's size.
    const ModeLayout& ModeLayoutNow() const { return target_.layout.modes[static_cast<std::size_t>(switches_.mode)]; }

    // --- Output -----------------------------------------------------------

    std::size_t OutSize() const { return lazy_ ? lazyLength_ : out_.text.size(); }

    void Materialize()
    {
        if (!lazy_) return;
        lazy_ = false;
        // The expanded text is the unit's length unless include files add to it.
        out_.text.reserve(out_.original.size());
        out_.text.assign(out_.original.substr(0, lazyLength_));
    }

    void Copy(TextView run)
    {
        if (lazy_)
            lazyLength_ += run.size(); // the unit's own text, in order
        else
            out_.text.append(run);
    }

    void Blank(TextView run)
    {
        if (run.empty()) return;
        Materialize();
        const std::size_t at = out_.text.size();
        out_.text.append(run.size(), u' ');
        for (std::size_t i = FindEitherUnit(run, u'\r', u'\n'); i != TextView::npos;
             i = FindEitherUnit(run, u'\r', u'\n', i + 1))
            out_.text[at + i] = run[i];
    }

    /// Writes the frame's text up to end: as it is where it is read, blanked where not.
    void Flush(Frame& f, std::size_t end)
    {
        if (end <= f.pending) return;
        const TextView run = f.text.substr(f.pending, end - f.pending);
        if (Active())
            Copy(run);
        else
            Blank(run);
        f.pending = end;
    }

    void Segment(std::uint32_t file, std::size_t line, std::size_t column)
    {
        const std::size_t at = OutSize();
        if (out_.segments.back().offset == at) out_.segments.pop_back();
        out_.segments.push_back({at, file, line, column});
    }

    // --- Scanning ---------------------------------------------------------

    /// Moves to end, counting the line breaks on the way.
    static void AdvanceTo(Frame& f, std::size_t end)
    {
        const TextView t = f.text.substr(0, end); // a search past end would make a long line quadratic
        for (std::size_t i = FindEitherUnit(t, u'\r', u'\n', f.pos); i != TextView::npos;
             i = FindEitherUnit(t, u'\r', u'\n', i + 1)) {
            if (t[i] == u'\r' && i + 1 < f.text.size() && f.text[i + 1] == u'\n') continue; // counted at its LF
            ++f.line;
            f.lineStart = i + 1;
        }
        f.pos = end;
    }

    // Free Pascal's own modes nest comments of one kind: "{ a { b } c }" is
    // one comment there, and "{ a { b }" and " c }" in its Delphi mode.
    bool NestedComments() const
    {
        return fpc_ && (switches_.mode == Switches::Mode::Default || switches_.mode == Switches::Mode::Fpc ||
                        switches_.mode == Switches::Mode::ObjFpc);
    }

    // A string runs to its closing quote, or to the end of its line.
    void String(Frame& f)
    {
        const TextView t = f.text;
        std::size_t i = f.pos + 1;
        for (;;) {
            while (i < t.size() && t[i] != u'\'' && t[i] != u'\r' && t[i] != u'\n') ++i;
            if (i + 1 < t.size() && t[i] == u'\'' && t[i + 1] == u'\'') {
                i += 2;
                continue;
            }
            if (i < t.size() && t[i] == u'\'') ++i;
            break;
        }
        f.pos = i;
    }

    void Place(const Frame& f, std::size_t at, Diagnostic& d) const
    {
        d.file = out_.files[f.file];
        d.line = f.line;
        d.column = f.macro ? f.nameColumn : at - f.lineStart + 1;
    }

    void Warn(const Frame& f, std::size_t at, WarningKind kind, Text reason)
    {
        if (!options_.warn) return;
        Diagnostic d;
        Place(f, at, d);
        d.kind = kind;
        d.reason = std::move(reason);
        options_.warn(d);
    }

    // --- Directives -------------------------------------------------------

    void Directive(Frame& f, std::size_t open, std::u16string_view close)
    {
        const TextView t = f.text;
        const std::size_t start = f.pos;
        std::size_t bodyEnd = t.find(close, start + open);
        std::size_t end = bodyEnd == TextView::npos ? t.size() : bodyEnd + close.size();
        if (bodyEnd == TextView::npos) bodyEnd = t.size();
        const TextView body = t.substr(start + open, bodyEnd - start - open);
        std::size_t nameEnd = 0;
        while (nameEnd < body.size() && IsWordPart(body[nameEnd])) ++nameEnd;
        const Text name = Upper(body.substr(0, nameEnd));
        TextView args = TrimView(body.substr(nameEnd));
        if (open == 2 && name == u"DEFINE" && Active() && fpc_ && macrosOn_) {
            // A macro's text counts its braces: "{$DEFINE cc:={x} cdecl}" holds "{x} cdecl".
            const TextView word = FirstWord(args);
            if (TrimLeftView(args.substr(word.size())).substr(0, 2) == u":=") {
                bodyEnd = MacroEnd(t, start + open);
                end = bodyEnd == t.size() ? bodyEnd : bodyEnd + 1;
                args = TrimView(t.substr(args.data() - t.data(), bodyEnd - (args.data() - t.data())));
            }
        }

        Flush(f, start);
        const std::size_t line = f.line, column = start - f.lineStart + 1;
        bool blank = true;
        if (name == u"IFDEF" || name == u"IFNDEF" || name == u"IFOPT" || name == u"IF") {
            Open(f, start, name, args, line, column);
        } else if (name == u"ELSEIF") {
            ElseIf(f, start, args);
        } else if (name == u"ELSE") {
            Else(f, start);
        } else if (name == u"ENDIF" || name == u"IFEND") {
            if (conditionals_.empty())
                Warn(f, start, WarningKind::Directive, u"{$" + name + u"} without {$IF}; ignored");
            else
                conditionals_.pop_back();
        } else if (!Active()) {
            // Left out with the text around it.
        } else if (name == u"DEFINE") {
            Define(f, start, args);
        } else if (name == u"UNDEF") {
            symbols_.erase(Upper(FirstWord(args)));
            macros_.erase(Upper(FirstWord(args)));
        } else if (name == u"MACRO" || name == u"MACROS") {
            blank = false; // a switch, left as the comment it is
            if (bool on = false; fpc_ && OnOff(args, on)) macrosOn_ = on;
        } else if ((name == u"I" && !args.empty() && args[0] != u'+' && args[0] != u'-') || name == u"INCLUDE") {
            const std::size_t argsAt = (args.data() - t.data());
            Include(f, start, end, args, argsAt, line, column);
            return;
        } else {
            blank = false;
            Switch(name, body.substr(nameEnd));
        }
        AdvanceTo(f, end);
        if (blank) {
            Blank(t.substr(start, end - start));
            f.pending = end;
        }
    }

    bool Evaluate(const Frame& f, std::size_t at, const Text& name, TextView args)
    {
        if (name == u"IFDEF") return Defined(FirstWord(args));
        if (name == u"IFNDEF") return !Defined(FirstWord(args));
        if (name == u"IFOPT") {
            const char16_t letter = args.empty() ? 0 : UpperUnit(args[0]);
            if (letter < u'A' || letter > u'Z' || args.size() < 2 || (args[1] != u'+' && args[1] != u'-')) {
                Warn(f, at, WarningKind::Directive, u"cannot evaluate {$IFOPT " + Quote(args) + u"}; taken as false");
                return false;
            }
            return letters_[letter - u'A'] == (args[1] == u'+');
        }
        // IF and ELSEIF.
        DirectiveResult r = EvaluateDirective(args, target_, ModeLayoutNow(), *this, switches_.longStrings);
        if (r.value && r.value->kind == DirectiveValue::Kind::Boolean) return r.value->integer != 0;
        if (r.value) r.problem = u"not a boolean";
        Warn(f, at, WarningKind::Directive,
             u"cannot evaluate {$" + name + u" " + Quote(args) + u"}: " + r.problem + u"; taken as false");
        return false;
    }

    void Open(const Frame& f, std::size_t at, const Text& name, TextView args, std::size_t line, std::size_t column)
    {
        const bool outer = Active();
        const bool v = outer && Evaluate(f, at, name, args);
        conditionals_.push_back({outer, v, v, false, f.file, line, column, name + u" " + Quote(args)});
    }

    void ElseIf(const Frame& f, std::size_t at, TextView args)
    {
        if (conditionals_.empty() || conditionals_.back().sawElse) {
            Warn(f, at, WarningKind::Directive,
                 conditionals_.empty() ? u"{$ELSEIF} without {$IF}; ignored" : u"{$ELSEIF} after {$ELSE}; ignored");
            return;
        }
        Conditional& c = conditionals_.back();
        if (!c.outerActive || c.taken) {
            c.active = false;
            return;
        }
        const bool v = Evaluate(f, at, u"ELSEIF", args);
        conditionals_.back().active = v;
        conditionals_.back().taken = v;
    }

    void Else(const Frame& f, std::size_t at)
    {
        if (conditionals_.empty() || conditionals_.back().sawElse) {
            Warn(f, at, WarningKind::Directive,
                 conditionals_.empty() ? u"{$ELSE} without {$IF}; ignored" : u"second {$ELSE} for one {$IF}; ignored");
            return;
        }
        Conditional& c = conditionals_.back();
        c.active = c.outerActive && !c.taken;
        c.taken = true;
        c.sawElse = true;
    }

    void Define(const Frame& f, std::size_t at, TextView args)
    {
        const TextView name = FirstWord(args);
        if (name.empty()) return;
        TextView rest = TrimLeftView(args.substr(name.size()));
        const Text key = Upper(name);
        Text value;
        const bool assigns = rest.substr(0, 2) == u":=";
        if (assigns) value = Text(TrimView(rest.substr(2)));
        macros_.erase(key);
        if (fpc_ && assigns && !macrosOn_) {
            // As fpc: the name is defined, without a value.
            Warn(f, at, WarningKind::Directive,
                 u"macro " + Text(name) +
                     u" defined while macros are off ({$MACRO ON} turns them on); it has no value");
            value.clear();
        } else if (fpc_ && assigns) {
            macros_.insert(key);
        }
        symbols_[key] = std::move(value);
    }

    /// Where the body of a macro's {$DEFINE} that starts at from ends: at the
    /// "}" that closes its braces; the text's end when none does.
    static std::size_t MacroEnd(TextView t, std::size_t from)
    {
        std::size_t depth = 0;
        for (std::size_t i = FindEitherUnit(t, u'{', u'}', from); i != TextView::npos;
             i = FindEitherUnit(t, u'{', u'}', i + 1)) {
            if (t[i] == u'{')
                ++depth;
            else if (depth-- == 0)
                return i;
        }
        return t.size();
    }

    // --- Macros -------------------------------------------------------------

    bool Expands() const { return macrosOn_ && !macros_.empty() && Active(); }

    /// Reads a run of text word by word, expanding the first macro it meets.
    void Words(Frame& f)
    {
        const TextView t = f.text;
        const std::size_t n = t.size();
        std::size_t i = f.pos;
        while (i < n && !IsNotable(t[i])) {
            const char16_t c = t[i];
            if (IsLetter(c)) {
                std::size_t e = i + 1;
                while (e < n && IsWordPart(t[e])) ++e;
                if (Expand(f, i, e)) return;
                i = e;
            } else if (IsDigit(c) || c == u'$' || c == u'#' || c == u'%' || c == u'&') {
                // A number, a character code or an escaped name: no macro.
                ++i;
                while (i < n && IsWordPart(t[i])) ++i;
            } else {
                ++i;
            }
        }
        f.pos = i;
    }

    /// Replaces the name at [from, to) by its macro's text, as a frame above f.
    bool Expand(Frame& f, std::size_t from, std::size_t to)
    {
        const TextView word = f.text.substr(from, to - from);
        const Text key = Upper(word);
        if (macros_.count(key) == 0) return false;
        if (macroDepth_ >= kMaxMacroDepth) {
            Warn(f, from, WarningKind::Directive,
                 u"macro " + Text(word) + u" expands more than " + Decimal(kMaxMacroDepth) +
                     u" deep; read as the name it is");
            return false;
        }
        const Text& value = symbols_[key];
        if (value.size() > MacroBudget() - macroText_) {
            if (!budgetWarned_)
                Warn(f, from, WarningKind::Directive,
                     u"macros expand to more than " + Decimal(MacroBudget()) +
                         u" characters of text; the names after it are read as they stand");
            budgetWarned_ = true;
            return false;
        }
        macroText_ += value.size();
        Flush(f, from);
        Materialize();
        const std::size_t line = f.line, column = from - f.lineStart + 1;
        f.pos = to;
        f.pending = to;
        f.resumeFrom = f.resumeTo = to;
        f.resumeLine = line;
        f.resumeColumn = to - f.lineStart + 1;
        Frame inner;
        inner.owned = std::make_unique<Text>(value);
        inner.text = *inner.owned;
        inner.file = f.file;
        inner.line = line;
        inner.macro = true;
        inner.nameColumn = f.macro ? f.nameColumn : column;
        Segment(f.file, line, column);
        ++macroDepth_;
        frames_.push_back(std::move(inner)); // f is not used after this
        return true;
    }

    std::size_t MacroBudget() const { return 4 * out_.original.size() + (std::size_t{1} << 20); }

    void Unclosed()
    {
        if (!options_.warn) return;
        for (const Conditional& c : conditionals_) {
            Diagnostic d;
            d.file = out_.files[c.file];
            d.line = c.line;
            d.column = c.column;
            d.kind = WarningKind::Directive;
            d.reason = u"{$" + c.name + u"} opened on line " + Decimal(c.line) + u" is never closed";
            options_.warn(d);
        }
    }

    // --- Include files ------------------------------------------------------

    std::uint32_t FileIndex(const Text& name)
    {
        auto [it, added] = fileIndex_.emplace(name, static_cast<std::uint32_t>(out_.files.size()));
        if (added) out_.files.push_back(name);
        return it->second;
    }

    Text Chain(std::size_t from, TextView last) const
    {
        Text r;
        for (std::size_t i = from; i < frames_.size(); ++i) {
            const Text& name = out_.files[frames_[i].file];
            if (name.empty()) continue;
            r += name;
            r += u" -> ";
        }
        r += last;
        return r;
    }

    void Include(Frame& f, std::size_t start, std::size_t end, TextView args, std::size_t argsAt, std::size_t line,
                 std::size_t column)
    {
        const TextView t = f.text;
        TextView name;
        if (!args.empty() && args[0] == u'\'') {
            const std::size_t q = FindUnit(args, u'\'', 1);
            name = args.substr(1, q == TextView::npos ? TextView::npos : q - 1);
            ++argsAt;
        } else {
            std::size_t e = 0;
            while (e < args.size() && !IsBlank(args[e])) ++e;
            name = args.substr(0, e);
        }
        AdvanceTo(f, end);
        f.pending = end;
        if (name.size() >= 2 && name.front() == u'%' && name.back() == u'%') {
            // A compiler's built-in text (%DATE%, %FPCVERSION%, ...) is a
            // string; its name, quoted in place, stands for it. Where a
            // quote would take a line break's place (or, unterminated, find
            // no place), the name's own % signs become the quotes.
            const std::size_t close = argsAt + name.size();
            const auto lineBreak = [&](std::size_t i) { return t[i] == u'\r' || t[i] == u'\n'; };
            Materialize();
            if (close >= end || lineBreak(argsAt - 1) || lineBreak(close)) {
                Blank(t.substr(start, argsAt - start));
                out_.text += u'\'';
                out_.text.append(name.substr(1, name.size() - 2));
                out_.text += u'\'';
                Blank(t.substr(close, end - close));
                return;
            }
            Blank(t.substr(start, argsAt - 1 - start));
            out_.text += u'\'';
            out_.text.append(name);
            out_.text += u'\'';
            Blank(t.substr(close + 1, end - close - 1));
            return;
        }
        std::optional<FoundSource> found;
        if (!name.empty() && options_.find && *options_.find)
            found = (*options_.find)(SourceRequest{SourceRequest::Include, name, {}, out_.files[f.file]});
        if (found && found->unreadable) {
            Blank(t.substr(start, end - start));
            return;
        }
        if (!found) {
            Diagnostic d;
            d.file = out_.files[f.file];
            d.line = line;
            d.column = column;
            d.kind = WarningKind::MissingInclude;
            d.reason = name.empty() ? Text(u"include directive without a file name; ignored")
                                    : u"include file '" + Text(name) + u"' not found; read on without it";
            if (options_.warn) options_.warn(d);
            Blank(t.substr(start, end - start));
            return;
        }
        Text problem;
        for (std::size_t i = 0; i < frames_.size() && problem.empty(); ++i)
            if (!found->name.empty() && out_.files[frames_[i].file] == found->name)
                problem = u"include file includes itself: " + Chain(i, found->name);
        if (problem.empty() && frames_.size() > kMaxIncludeDepth)
            problem = u"include files nest more than " + Decimal(kMaxIncludeDepth) + u" deep: " + Chain(0, found->name);
        if (problem.empty()) {
            if (budget_->included.insert(found->name).second) budget_->read += found->text.size();
            budget_->added += found->text.size();
            if (budget_->added > budget_->Limit())
                problem = u"include files expand to more than " + Decimal(budget_->Limit()) + u" characters (" +
                          Decimal(IncludeBudget::kFactor) + u" times the files read); stopped at " +
                          Chain(0, found->name);
        }
        if (!problem.empty()) {
            Diagnostic d;
            d.file = out_.files[f.file];
            d.line = line;
            d.column = column;
            d.severity = Severity::Error;
            d.kind = WarningKind::Directive;
            d.reason = std::move(problem);
            out_.error = std::move(d);
            Materialize(); // what was read before it, and no more
            stop_ = true;
            return;
        }
        Blank(t.substr(start, 1));
        f.resumeFrom = start + 1;
        f.resumeTo = end;
        f.resumeLine = line;
        f.resumeColumn = column + 1;
        Frame inner;
        inner.owned = std::make_unique<Text>(std::move(found->text));
        inner.text = *inner.owned;
        inner.file = FileIndex(found->name);
        Segment(inner.file, 1, 1);
        frames_.push_back(std::move(inner)); // f is not used after this
    }

    void EndFrame()
    {
        Frame& f = frames_.back();
        Flush(f, f.text.size());
        // A "//" comment ends with its macro's text, not on the line it stands in.
        if (f.macro && f.lineComment && Active()) out_.text += u'\n';
        if (f.macro) --macroDepth_;
        frames_.pop_back();
        if (frames_.empty()) return;
        Frame& outer = frames_.back();
        Segment(outer.file, outer.resumeLine, outer.resumeColumn);
        Blank(outer.text.substr(outer.resumeFrom, outer.resumeTo - outer.resumeFrom));
        outer.pending = outer.resumeTo;
    }

    // --- Switches -----------------------------------------------------------

    void SetLetter(char16_t letter, bool on)
    {
        letter = UpperUnit(letter);
        if (letter >= u'A' && letter <= u'Z') letters_[letter - u'A'] = on;
        if (letter == u'H') switches_.longStrings = on ? 1 : 0;
        if (letter == u'A') switches_.align = on ? 8 : 1;
        if (letter == u'Z') switches_.minEnumSize = on ? 4 : 1;
    }

    static std::optional<unsigned> Size(TextView arg)
    {
        const TextView w = FirstWord(arg);
        if (w.empty() || w.size() > 3) return std::nullopt;
        unsigned n = 0;
        for (char16_t c : w) {
            if (!IsDigit(c)) return std::nullopt;
            n = n * 10 + (c - u'0');
        }
        return n;
    }

    static bool OnOff(TextView arg, bool& on)
    {
        const Text w = Upper(FirstWord(arg));
        if (w == u"ON" || arg.substr(0, 1) == u"+")
            on = true;
        else if (w == u"OFF" || arg.substr(0, 1) == u"-")
            on = false;
        else
            return false;
        return true;
    }

    void Switch(const Text& name, TextView rest)
    {
        const TextView arg = TrimView(rest);
        const Switches before = switches_;
        bool on = false;
        if (name.size() == 1 && !rest.empty() && (rest[0] == u'+' || rest[0] == u'-')) {
            // {$R+,Q-}: a list of letters and signs.
            const TextView list = rest;
            SetLetter(name[0], rest[0] == u'+');
            for (std::size_t i = FindUnit(list, u','); i != TextView::npos; i = FindUnit(list, u',', i + 1)) {
                const TextView item = TrimLeftView(list.substr(i + 1));
                if (item.size() >= 2 && IsLetter(item[0]) && (item[1] == u'+' || item[1] == u'-'))
                    SetLetter(item[0], item[1] == u'+');
            }
        } else if (name.size() >= 2 && (name[0] == u'A' || name[0] == u'Z') &&
                   std::all_of(name.begin() + 1, name.end(), IsDigit)) {
            Sized(name[0], Size(TextView(name).substr(1)));
        } else if (name == u"A" || name == u"ALIGN") {
            if (OnOff(arg, on))
                SetLetter(u'A', on);
            else
                Sized(u'A', Size(arg));
        } else if (name == u"Z" || name == u"MINENUMSIZE" || name == u"PACKENUM") {
            const Text w = Upper(FirstWord(arg));
            if (w == u"DEFAULT" || w == u"NORMAL")
                switches_.minEnumSize = 0;
            else if (OnOff(arg, on))
                SetLetter(u'Z', on);
            else
                Sized(u'Z', Size(arg));
        } else if (name == u"PACKRECORDS") {
            const Text w = Upper(FirstWord(arg));
            if (w == u"C")
                switches_.packRecords = Switches::kPackC;
            else if (w == u"DEFAULT" || w == u"NORMAL")
                switches_.packRecords = 0;
            else if (auto n = Size(arg); n && *n >= 1 && *n <= 32)
                switches_.packRecords = static_cast<std::uint8_t>(*n);
        } else if (name == u"PACKSET") {
            const Text w = Upper(FirstWord(arg));
            if (w == u"DEFAULT" || w == u"NORMAL")
                switches_.packSet = 0;
            else if (auto n = Size(arg); n && (*n == 1 || *n == 2 || *n == 4 || *n == 8))
                switches_.packSet = static_cast<std::uint8_t>(*n);
        } else if (name == u"CALLING") {
            switches_.calling = LowerCase(FirstWord(arg));
        } else if (name == u"MODE") {
            Mode(Upper(FirstWord(arg)));
        } else {
            for (const LongSwitch& s : kLongSwitches)
                if (name == s.name && OnOff(arg, on)) SetLetter(s.letter, on);
        }
        if (switches_ == before) return;
        const std::size_t at = OutSize();
        if (!out_.switches.empty() && out_.switches.back().offset == at) out_.switches.pop_back();
        out_.switches.push_back({at, switches_});
    }

    void Sized(char16_t letter, std::optional<unsigned> n)
    {
        if (!n) return;
        if (letter == u'A' && (*n == 1 || *n == 2 || *n == 4 || *n == 8 || *n == 16)) {
            switches_.align = static_cast<std::uint8_t>(*n);
            letters_[0] = *n != 1;
        }
        if (letter == u'Z' && (*n == 1 || *n == 2 || *n == 4)) switches_.minEnumSize = static_cast<std::uint8_t>(*n);
    }

    void Mode(const Text& word)
    {
        for (const ModeName& m : kModes) {
            if (word != m.name) continue;
            switches_.mode = m.mode;
            if (!fpc_) return;
            for (std::u16string_view s : kModeSymbols) symbols_.erase(Text(s));
            switch (m.mode) {
            case Switches::Mode::ObjFpc:
                symbols_[u"FPC_OBJFPC"];
                break;
            case Switches::Mode::Delphi:
                symbols_[u"FPC_DELPHI"];
                break;
            case Switches::Mode::DelphiUnicode:
                symbols_[u"FPC_DELPHI"];
                symbols_[u"FPC_UNICODESTRINGS"];
                break;
            case Switches::Mode::Tp:
                symbols_[u"FPC_TP"];
                break;
            case Switches::Mode::MacPas:
                symbols_[u"FPC_MACPAS"];
                break;
            case Switches::Mode::Iso:
                symbols_[u"FPC_ISO"];
                break;
            default:
                break;
            }
            // The Delphi modes turn long strings on, the others off.
            letters_[u'H' - u'A'] = m.mode == Switches::Mode::Delphi || m.mode == Switches::Mode::DelphiUnicode;
            return;
        }
    }

    // --- The light declaration scan -----------------------------------------
    //
    // Run over the expanded text so far, which holds exactly the text that
    // is read, and only when an expression asks for the unit's names: a
    // unit whose conditionals ask only for symbols is never scanned.
    // Sections: const, type and var; in each, a declaration starts with its
    // name and ends at a ";" outside parentheses and outside a record or
    // class body. A routine header declares the name after its keyword.

    enum class Section : std::uint8_t { None, Const, Type, Var };
    enum class Stage : std::uint8_t { Start, AfterName, Body, Value, RoutineName };

    void CatchUp()
    {
        if (scanning_) return; // a constant's value being evaluated
        scanning_ = true;
        const TextView t = lazy_ ? out_.original.substr(0, lazyLength_) : TextView(out_.text);
        const std::size_t n = t.size();
        std::size_t i = scanned_;
        while (i < n) {
            const char16_t c = t[i];
            const char16_t d = i + 1 < n ? t[i + 1] : 0;
            std::size_t e = i + 1;
            if (IsBlank(c)) {
                while (e < n && IsBlank(t[e])) ++e;
            } else if (c == u'{' || (c == u'(' && d == u'*')) {
                e = CommentEnd(t, i, NestedComments());
            } else if (c == u'/' && d == u'/') {
                e = FindEitherUnit(t, u'\r', u'\n', i);
                e = e == TextView::npos ? n : e;
            } else if (c == u'\'') {
                while (e < n && t[e] != u'\'' && t[e] != u'\r' && t[e] != u'\n') ++e;
                if (e < n && t[e] == u'\'') ++e;
                NoteValue();
            } else if (IsLetter(c) || (c == u'&' && IsLetter(d))) {
                const std::size_t from = c == u'&' ? i + 1 : i;
                e = from + 1;
                while (e < n && IsWordPart(t[e])) ++e;
                Word(t.substr(from, e - from), c == u'&');
            } else if (IsDigit(c) || c == u'$' || c == u'%' || c == u'#' || c == u'&') {
                while (e < n && IsWordPart(t[e])) ++e;
                NoteValue();
            } else {
                Symbol(t, i, c);
            }
            i = e;
        }
        scanned_ = n;
        scanning_ = false;
    }

    void Declare(TextView name) { declared_.insert(LowerCase(name)); }

    void Word(TextView w, bool escaped)
    {
        const Keyword k = escaped ? Keyword::None : KeywordOf(w);
        const bool afterOf = afterOf_;
        afterOf_ = k == Keyword::Of;
        if (classPending_) {
            if (depth_ > classDepth_) return; // its ancestors' list
            classPending_ = false;
            if (k == Keyword::Of) return;
            ++nest_;
        }
        if (nest_ > 0) {
            if (k == Keyword::End)
                --nest_;
            else if (k == Keyword::Record || (k == Keyword::Object && !afterOf))
                ++nest_;
            else if (k == Keyword::Class || k == Keyword::Interface || k == Keyword::Dispinterface)
                Class();
            return;
        }
        // "const" and "var" in parentheses mark parameters, not sections.
        if (depth_ > 0 && (k == Keyword::Const || k == Keyword::Var)) return;
        switch (k) {
        case Keyword::Const:
        case Keyword::Resourcestring:
            return Enter(Section::Const);
        case Keyword::Type:
            return Enter(Section::Type);
        case Keyword::Var:
        case Keyword::Threadvar:
            return Enter(Section::Var);
        case Keyword::Procedure:
        case Keyword::Function:
        case Keyword::Constructor:
        case Keyword::Destructor:
        case Keyword::Operator:
            // In a type's body it is a procedural type; elsewhere a routine.
            if (section_ == Section::Type && stage_ != Stage::Start) return;
            section_ = Section::None;
            stage_ = Stage::RoutineName;
            return;
        case Keyword::Record:
        case Keyword::Object:
            // "procedure of object" is a method pointer, not a body.
            if (section_ == Section::Type && stage_ == Stage::Body && !afterOf) ++nest_;
            return;
        case Keyword::Class:
        case Keyword::Interface:
        case Keyword::Dispinterface:
            if (section_ == Section::Type && stage_ == Stage::Body) return Class();
            if (k == Keyword::Interface) Enter(Section::None);
            return;
        case Keyword::Begin:
        case Keyword::Implementation:
        case Keyword::Initialization:
        case Keyword::Finalization:
        case Keyword::Uses:
        case Keyword::Label:
        case Keyword::Exports:
            return Enter(Section::None);
        default:
            break;
        }
        if (stage_ == Stage::RoutineName) {
            Declare(w);
            stage_ = Stage::Body;
        } else if (stage_ == Stage::Start && section_ != Section::None) {
            name_.assign(w);
            stage_ = Stage::AfterName;
        } else if (stage_ == Stage::AfterName) {
            stage_ = Stage::Body;
        }
    }

    void Enter(Section s)
    {
        section_ = s;
        stage_ = Stage::Start;
        depth_ = 0;
        capturing_ = false;
    }

    void Class()
    {
        classPending_ = true;
        classDepth_ = depth_;
    }

    // A literal (number or string) in the text that is read.
    void NoteValue()
    {
        if (classPending_ && depth_ == classDepth_) {
            classPending_ = false;
            ++nest_;
        }
        if (stage_ == Stage::AfterName) stage_ = Stage::Body;
    }

    void Symbol(TextView t, std::size_t at, char16_t c)
    {
        if (c == u'(' || c == u'[')
            ++depth_;
        else if ((c == u')' || c == u']') && depth_ > 0)
            --depth_;
        if (classPending_) {
            if (depth_ > classDepth_ || c == u')' || c == u'(') return;
            classPending_ = false;
            if (c != u';') ++nest_; // "class;" and "class(TBase);" declare ahead
        }
        if (nest_ > 0 || depth_ > 0) return;
        switch (stage_) {
        case Stage::AfterName:
            if (c == u'=' || c == u':' || c == u'<' || (c == u',' && section_ == Section::Var)) Declare(name_);
            if (c == u',' && section_ == Section::Var) {
                stage_ = Stage::Start;
            } else if (c == u'=' && section_ == Section::Const) {
                stage_ = Stage::Value;
                capturing_ = true;
                captureFrom_ = at + 1;
            } else {
                stage_ = c == u';' ? Stage::Start : Stage::Body;
            }
            return;
        case Stage::Value:
            if (c == u';') {
                if (capturing_ && at - captureFrom_ <= kMaxConstantText) {
                    DirectiveResult r = EvaluateDirective(t.substr(captureFrom_, at - captureFrom_), target_,
                                                          ModeLayoutNow(), *this, switches_.longStrings);
                    if (r.value) constants_[LowerCase(name_)] = std::move(*r.value);
                }
                capturing_ = false;
                stage_ = Stage::Start;
            }
            return;
        default:
            if (c == u';') stage_ = Stage::Start;
            return;
        }
    }

    const PreprocessOptions& options_;
    const TargetFacts& target_;
    Expanded& out_;
    bool fpc_ = false;
    std::vector<Frame> frames_;
    std::vector<Conditional> conditionals_;
    std::unordered_map<Text, Text> symbols_; // upper case -> macro value
    std::unordered_set<Text> macros_;        // Free Pascal: the symbols that are macros, upper case
    bool macrosOn_ = false;
    std::size_t macroDepth_ = 0; // macro frames on the stack
    std::size_t macroText_ = 0;  // units of text the expansions added
    bool budgetWarned_ = false;
    std::unordered_map<Text, std::uint32_t> fileIndex_;
    IncludeBudget ownBudget_;
    IncludeBudget* budget_ = nullptr; // ownBudget_, or the run's
    std::array<bool, 26> letters_{};
    Switches switches_;
    bool lazy_ = true;
    std::size_t lazyLength_ = 0;
    bool stop_ = false;

    std::unordered_set<Text> declared_;                  // lower case
    std::unordered_map<Text, DirectiveValue> constants_; // lower case
    Section section_ = Section::None;
    Stage stage_ = Stage::Start;
    Text name_;
    std::size_t depth_ = 0;
    std::size_t nest_ = 0;
    bool classPending_ = false;
    bool afterOf_ = false;
    std::size_t classDepth_ = 0;
    bool capturing_ = false;
    std::size_t captureFrom_ = 0;
    std::size_t scanned_ = 0; // of the expanded text
    bool scanning_ = false;
};

} // namespace

Location Expanded::Where(std::size_t offset) const
{
    const TextView source = Source();
    if (lineStarts_.empty()) {
        lineStarts_.push_back(0);
        // After each line feed, and each carriage return that no line feed follows.
        const auto breakAt = [&](std::size_t i) {
            if (source[i] == u'\r' && i + 1 < source.size() && source[i + 1] == u'\n') return;
            lineStarts_.push_back(i + 1);
        };
        std::size_t i = 0;
        for (; i + 16 <= source.size(); i += 16)
            for (unsigned bits = simd::LineBreaks16(source.data() + i); bits != 0; bits &= bits - 1)
                breakAt(i + static_cast<unsigned>(std::countr_zero(bits)));
        for (; i < source.size(); ++i)
            if (source[i] == u'\n' || source[i] == u'\r') breakAt(i);
    }
    offset = std::min(offset, source.size());
    const auto lineOf = [this](std::size_t at) {
        return static_cast<std::size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at) -
                                        lineStarts_.begin() - 1);
    };
    Location r;
    if (segments.empty()) {
        const std::size_t l = lineOf(offset);
        r.line = l + 1;
        r.column = offset - lineStarts_[l] + 1;
        return r;
    }
    const auto seg = std::upper_bound(segments.begin(), segments.end(), offset,
                                      [](std::size_t at, const Segment& s) { return at < s.offset; }) -
                     1;
    const std::size_t from = lineOf(seg->offset), to = lineOf(offset);
    r.file = files[seg->file];
    r.line = seg->line + (to - from);
    r.column = to == from ? seg->column + (offset - seg->offset) : offset - lineStarts_[to] + 1;
    return r;
}

Switches Expanded::SwitchesAt(std::size_t offset) const
{
    const auto after = std::upper_bound(switches.begin(), switches.end(), offset,
                                        [](std::size_t at, const SwitchChange& c) { return at < c.offset; });
    return after == switches.begin() ? Switches{} : (after - 1)->state;
}

bool IsModeName(TextView name)
{
    const Text upper = Upper(name);
    return std::any_of(std::begin(kModes), std::end(kModes), [&](const ModeName& m) { return upper == m.name; });
}

Expanded Preprocess(TextView text, const PreprocessOptions& options)
{
    Expanded out;
    if (!HasDirective(text) && options.mode.empty()) {
        out.original = text;
        out.files.emplace_back(options.fileName);
        out.segments.push_back({0, 0, 1, 1});
        return out;
    }
    Preprocessor(text, options, out).Run();
    return out;
}

} // namespace quillmark::cheader
