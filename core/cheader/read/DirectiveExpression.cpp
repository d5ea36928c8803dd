// A recursive descent over Pascal's four precedence levels (relational,
// adding, multiplying, unary), reading tokens straight off the expression's
// text. Each level that nests (a parenthesis, a unary operator, a function's
// argument) counts against kMaxNesting, so a hostile expression ends in a
// problem, not in a stack overflow. The first problem stops the evaluation.
//
// "and" and "or" are short-circuited, as the compilers evaluate them: the
// right operand of "False and ..." or "True or ..." is read in skipping mode
// (skip_), where only a syntax error is a problem; an unknown name, a wrong
// type or an unknown function there decides nothing, as in
// "(Defined(DCC) and (CompilerVersion >= 18)) or Defined(FPC)" under Free Pascal.

#include "core/cheader/read/DirectiveExpression.h"

#include <array>
#include <cstdlib>
#include <string>

#include "core/cheader/Names.h"
#include "core/cheader/Nesting.h"
#include "core/cheader/read/PascalTokens.h"
#include "core/cheader/resolve/BuiltIns.h"

namespace quillmark::cheader {
namespace {

constexpr bool IsLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}
constexpr bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
constexpr int HexValue(char16_t c)
{
    if (IsDigit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

enum class Tok : std::uint8_t { End, Name, Integer, Real, String, Symbol, Bad };

struct Token {
    Tok kind = Tok::End;
    TextView text;        // a name's or a symbol's text
    DirectiveValue value; // a literal's value
    char16_t symbol = 0;  // one-unit symbol; two-unit ones below
    bool two = false;     // "<=", ">=", "<>"
};

class Evaluator {
public:
    Evaluator(TextView text, const TargetFacts& target, const ModeLayout& mode, DirectiveNames& names,
              std::int8_t longStrings)
        : text_(text), target_(target), mode_(mode), longStrings_(longStrings), names_(names)
    {
        Advance();
    }

    DirectiveResult Run()
    {
        std::optional<DirectiveValue> v = Relational();
        if (v && token_.kind != Tok::End) Syntax(u"unexpected '" + Text(TokenText()) + u"'");
        if (!problem_.empty()) return {std::nullopt, problem_};
        return {std::move(v), {}};
    }

private:
    using Value = std::optional<DirectiveValue>;
    using Kind = DirectiveValue::Kind;

    /// A problem of meaning; while skipping, a placeholder value instead.
    Value Fail(Text why)
    {
        if (skip_ > 0) return DirectiveValue::Of(false);
        return Syntax(std::move(why));
    }
    /// A problem of form, which ends the evaluation even while skipping.
    Value Syntax(Text why)
    {
        if (problem_.empty()) problem_ = std::move(why);
        return std::nullopt;
    }
    /// Reads an operand whose value cannot change the result.
    template <class Read> bool Skip(Read read)
    {
        ++skip_;
        const bool whole = read().has_value();
        --skip_;
        return whole;
    }

    TextView TokenText() const
    {
        if (token_.kind == Tok::End) return u"end";
        return token_.text;
    }

    void SkipBlanksAndComments()
    {
        for (;;) {
            while (pos_ < text_.size() && text_[pos_] <= u' ') ++pos_;
            if (pos_ >= text_.size()) return;
            const char16_t c = text_[pos_];
            if (c == u'{') {
                const std::size_t e = FindUnit(text_, u'}', pos_ + 1);
                pos_ = e == TextView::npos ? text_.size() : e + 1;
            } else if (c == u'(' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'*') {
                const std::size_t e = text_.find(u"*)", pos_ + 2);
                pos_ = e == TextView::npos ? text_.size() : e + 2;
            } else if (c == u'/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'/') {
                const std::size_t e = FindEitherUnit(text_, u'\r', u'\n', pos_);
                pos_ = e == TextView::npos ? text_.size() : e;
            } else {
                return;
            }
        }
    }

    void Advance()
    {
        SkipBlanksAndComments();
        token_ = Token{};
        if (pos_ >= text_.size()) return;
        const std::size_t start = pos_;
        const char16_t c = text_[pos_];
        if (IsLetter(c) || c == u'&') {
            if (c == u'&' && !(pos_ + 1 < text_.size() && IsLetter(text_[pos_ + 1]))) return Octal();
            if (c == u'&') ++pos_;
            const std::size_t nameStart = pos_;
            while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]))) ++pos_;
            // A dotted name (System.CompilerVersion) is read as its last part.
            while (pos_ + 1 < text_.size() && text_[pos_] == u'.' && IsLetter(text_[pos_ + 1])) {
                ++pos_;
                while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]))) ++pos_;
            }
            TextView name = text_.substr(nameStart, pos_ - nameStart);
            const std::size_t dot = name.rfind(u'.');
            token_.kind = Tok::Name;
            token_.text = dot == TextView::npos ? name : name.substr(dot + 1);
            return;
        }
        if (IsDigit(c)) return Decimal();
        if (c == u'$') return Radix(16, start);
        if (c == u'%') return Radix(2, start);
        if (c == u'\'' || c == u'#') return String();
        ++pos_;
        token_.kind = Tok::Symbol;
        token_.symbol = c;
        if (pos_ < text_.size()) {
            const char16_t d = text_[pos_];
            if ((c == u'<' && (d == u'=' || d == u'>')) || (c == u'>' && d == u'=')) {
                token_.two = true;
                token_.symbol = c == u'<' && d == u'>' ? u'!' : c == u'<' ? u'l' : u'g';
                ++pos_;
            }
        }
        token_.text = text_.substr(start, pos_ - start);
    }

    void Decimal()
    {
        const std::size_t start = pos_;
        std::int64_t v = 0;
        bool overflow = false;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            const int d = text_[pos_++] - u'0';
            if (v > (INT64_MAX - d) / 10)
                overflow = true;
            else
                v = v * 10 + d;
        }
        bool real = false;
        if (pos_ + 1 < text_.size() && text_[pos_] == u'.' && IsDigit(text_[pos_ + 1])) {
            real = true;
            ++pos_;
            while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == u'e' || text_[pos_] == u'E')) {
            std::size_t p = pos_ + 1;
            if (p < text_.size() && (text_[p] == u'+' || text_[p] == u'-')) ++p;
            if (p < text_.size() && IsDigit(text_[p])) {
                real = true;
                pos_ = p;
                while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
            }
        }
        token_.text = text_.substr(start, pos_ - start);
        if (real) {
            std::string ascii(token_.text.begin(), token_.text.end());
            token_.kind = Tok::Real;
            token_.value = DirectiveValue::OfReal(std::strtod(ascii.c_str(), nullptr));
            return;
        }
        token_.kind = overflow ? Tok::Bad : Tok::Integer;
        token_.value = DirectiveValue::Of(v);
    }

    void Radix(int radix, std::size_t start)
    {
        ++pos_;
        std::uint64_t v = 0;
        bool any = false;
        bool overflow = false;
        for (; pos_ < text_.size(); ++pos_) {
            const int d = HexValue(text_[pos_]);
            if (d < 0 || d >= radix) break;
            if (v > (UINT64_MAX >> (radix == 16 ? 4 : 1))) overflow = true;
            v = v * radix + d;
            any = true;
        }
        token_.text = text_.substr(start, pos_ - start);
        token_.kind = any && !overflow ? Tok::Integer : Tok::Bad;
        token_.value = DirectiveValue::Of(static_cast<std::int64_t>(v));
    }

    void Octal() { Radix(8, pos_); }

    void String()
    {
        const std::size_t start = pos_;
        Text s;
        bool bad = false;
        while (pos_ < text_.size()) {
            if (text_[pos_] == u'\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == u'\r' || text_[pos_] == u'\n') {
                        bad = true;
                        break;
                    }
                    if (text_[pos_] == u'\'') {
                        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\'') {
                            s += u'\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    s += text_[pos_++];
                }
                if (bad) break;
            } else if (text_[pos_] == u'#') {
                ++pos_;
                std::uint32_t code = 0;
                const bool hex = pos_ < text_.size() && text_[pos_] == u'$';
                if (hex) ++pos_;
                const std::size_t digits = pos_;
                for (; pos_ < text_.size(); ++pos_) {
                    const int d = HexValue(text_[pos_]);
                    if (d < 0 || (!hex && d > 9) || code > 0x10FFFF) break;
                    code = code * (hex ? 16 : 10) + d;
                }
                if (pos_ == digits || code > 0xFFFF) {
                    bad = true;
                    break;
                }
                s += static_cast<char16_t>(code);
            } else {
                break;
            }
        }
        token_.text = text_.substr(start, pos_ - start);
        token_.kind = bad ? Tok::Bad : Tok::String;
        token_.value = DirectiveValue::Of(std::move(s));
    }

    bool IsSymbol(char16_t s) const { return token_.kind == Tok::Symbol && token_.symbol == s; }
    bool IsWord(std::u16string_view lower) const { return token_.kind == Tok::Name && SameWord(token_.text, lower); }

    static bool Numeric(const DirectiveValue& v) { return v.kind == Kind::Integer || v.kind == Kind::Real; }
    static double AsReal(const DirectiveValue& v) { return v.kind == Kind::Real ? v.real : double(v.integer); }

    Value Relational()
    {
        Value left = Adding();
        for (;;) {
            if (!left) return left;
            char16_t op = 0;
            if (token_.kind == Tok::Symbol &&
                (token_.symbol == u'=' || token_.symbol == u'<' || token_.symbol == u'>' || token_.two))
                op = token_.symbol;
            if (op == 0) return left;
            Advance();
            Value right = Adding();
            if (!right) return right;
            int order = 0;
            if (Numeric(*left) && Numeric(*right)) {
                if (left->kind == Kind::Integer && right->kind == Kind::Integer)
                    order = left->integer < right->integer ? -1 : left->integer > right->integer;
                else
                    order = AsReal(*left) < AsReal(*right) ? -1 : AsReal(*left) > AsReal(*right);
            } else if (left->kind == Kind::String && right->kind == Kind::String) {
                order = left->string.compare(right->string);
                order = order < 0 ? -1 : order > 0;
            } else if (left->kind == Kind::Boolean && right->kind == Kind::Boolean) {
                order = left->integer < right->integer ? -1 : left->integer > right->integer;
            } else {
                return Fail(u"cannot compare values of different types");
            }
            bool r = false;
            switch (op) {
            case u'=':
                r = order == 0;
                break;
            case u'!':
                r = order != 0;
                break;
            case u'<':
                r = order < 0;
                break;
            case u'>':
                r = order > 0;
                break;
            case u'l':
                r = order <= 0;
                break;
            case u'g':
                r = order >= 0;
                break;
            }
            left = DirectiveValue::Of(r);
        }
    }

    Value Adding()
    {
        Value left = Multiplying();
        for (;;) {
            if (!left) return left;
            const bool plus = IsSymbol(u'+'), minus = IsSymbol(u'-');
            const bool orOp = IsWord(u"or"), xorOp = IsWord(u"xor");
            if (!plus && !minus && !orOp && !xorOp) return left;
            Advance();
            if (orOp && left->kind == Kind::Boolean && left->integer != 0) {
                if (!Skip([this] { return Multiplying(); })) return std::nullopt;
                continue; // True or ...: True
            }
            Value right = Multiplying();
            if (!right) return right;
            if (orOp || xorOp) {
                left = Logical(*left, *right, orOp ? u'|' : u'^');
            } else if (plus && left->kind == Kind::String && right->kind == Kind::String) {
                left->string += right->string;
            } else {
                left = Arithmetic(*left, *right, plus ? u'+' : u'-');
            }
        }
    }

    Value Multiplying()
    {
        Value left = Unary();
        for (;;) {
            if (!left) return left;
            char16_t op = 0;
            if (IsSymbol(u'*'))
                op = u'*';
            else if (IsSymbol(u'/'))
                op = u'/';
            else if (IsWord(u"div"))
                op = u'd';
            else if (IsWord(u"mod"))
                op = u'm';
            else if (IsWord(u"and"))
                op = u'&';
            else if (IsWord(u"shl"))
                op = u'L';
            else if (IsWord(u"shr"))
                op = u'R';
            if (op == 0) return left;
            Advance();
            if (op == u'&' && left->kind == Kind::Boolean && left->integer == 0) {
                if (!Skip([this] { return Unary(); })) return std::nullopt;
                continue; // False and ...: False
            }
            Value right = Unary();
            if (!right) return right;
            left = op == u'&' ? Logical(*left, *right, op) : Arithmetic(*left, *right, op);
        }
    }

    Value Logical(const DirectiveValue& a, const DirectiveValue& b, char16_t op)
    {
        const bool booleans = a.kind == Kind::Boolean && b.kind == Kind::Boolean;
        if (!booleans && !(a.kind == Kind::Integer && b.kind == Kind::Integer))
            return Fail(u"'and', 'or' and 'xor' take two booleans or two integers");
        std::int64_t r = op == u'&'   ? a.integer & b.integer
                         : op == u'|' ? a.integer | b.integer
                                      : a.integer ^ b.integer;
        return booleans ? DirectiveValue::Of(r != 0) : DirectiveValue::Of(r);
    }

    Value Arithmetic(const DirectiveValue& a, const DirectiveValue& b, char16_t op)
    {
        if (!Numeric(a) || !Numeric(b)) return Fail(u"arithmetic on a value that is not a number");
        if (op == u'/' || a.kind == Kind::Real || b.kind == Kind::Real) {
            if (op == u'd' || op == u'm' || op == u'L' || op == u'R')
                return Fail(u"'div', 'mod', 'shl' and 'shr' take integers");
            const double x = AsReal(a), y = AsReal(b);
            if (op == u'/' && y == 0) return Fail(u"division by zero");
            return DirectiveValue::OfReal(op == u'+' ? x + y : op == u'-' ? x - y : op == u'*' ? x * y : x / y);
        }
        // Wrapping arithmetic: a constant expression that overflows is the
        // unit's problem, not a reason to stop.
        const auto x = static_cast<std::uint64_t>(a.integer), y = static_cast<std::uint64_t>(b.integer);
        switch (op) {
        case u'+':
            return DirectiveValue::Of(static_cast<std::int64_t>(x + y));
        case u'-':
            return DirectiveValue::Of(static_cast<std::int64_t>(x - y));
        case u'*':
            return DirectiveValue::Of(static_cast<std::int64_t>(x * y));
        case u'L':
            return DirectiveValue::Of(static_cast<std::int64_t>(y >= 64 ? 0 : x << y));
        case u'R':
            return DirectiveValue::Of(static_cast<std::int64_t>(y >= 64 ? 0 : x >> y));
        default:
            break;
        }
        if (b.integer == 0) return Fail(u"division by zero");
        if (a.integer == INT64_MIN && b.integer == -1) return DirectiveValue::Of(op == u'd' ? a.integer : 0);
        return DirectiveValue::Of(op == u'd' ? a.integer / b.integer : a.integer % b.integer);
    }

    Value Unary()
    {
        if (++depth_ > kMaxNesting) return Syntax(u"nested too deeply");
        Value v = UnaryBody();
        --depth_;
        return v;
    }

    Value UnaryBody()
    {
        if (IsWord(u"not")) {
            Advance();
            Value v = Unary();
            if (!v) return v;
            if (v->kind == Kind::Boolean) return DirectiveValue::Of(v->integer == 0);
            if (v->kind == Kind::Integer) return DirectiveValue::Of(~v->integer);
            return Fail(u"'not' takes a boolean or an integer");
        }
        if (IsSymbol(u'-') || IsSymbol(u'+')) {
            const bool negate = IsSymbol(u'-');
            Advance();
            Value v = Unary();
            if (!v) return v;
            if (!Numeric(*v)) return Fail(u"a sign before a value that is not a number");
            if (negate) {
                if (v->kind == Kind::Real)
                    v->real = -v->real;
                else
                    v->integer = static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v->integer));
            }
            return v;
        }
        return Primary();
    }

    Value Primary()
    {
        switch (token_.kind) {
        case Tok::End:
            return Syntax(u"an expression ends too early");
        case Tok::Bad:
            return Syntax(u"bad literal '" + Text(token_.text) + u"'");
        case Tok::Integer:
        case Tok::Real:
        case Tok::String: {
            Value v = std::move(token_.value);
            Advance();
            return v;
        }
        case Tok::Symbol:
            if (token_.symbol == u'(') {
                Advance();
                Value v = Relational();
                if (!v) return v;
                if (!IsSymbol(u')')) return Syntax(u"')' expected");
                Advance();
                return v;
            }
            return Syntax(u"unexpected '" + Text(token_.text) + u"'");
        case Tok::Name:
            break;
        }
        const TextView name = token_.text;
        Advance();
        if (IsSymbol(u'(')) return Call(name);
        if (skip_ > 0) return DirectiveValue::Of(false); // its meaning cannot matter
        if (SameWord(name, u"true")) return DirectiveValue::Of(true);
        if (SameWord(name, u"false")) return DirectiveValue::Of(false);
        if (std::optional<DirectiveValue> v = names_.Constant(name)) return v;
        if (names_.Defined(name))
            return Fail(u"'" + Text(name) + u"' is a symbol without a value; defined(" + Text(name) + u") tests it");
        return Fail(u"unknown name '" + Text(name) + u"'");
    }

    // defined(X), declared(X) and SizeOf(T) take a name, not a value.
    Value Call(TextView function)
    {
        const bool defined = SameWord(function, u"defined"), declared = SameWord(function, u"declared");
        const bool sizeOf = SameWord(function, u"sizeof");
        if (skip_ > 0) {
            // Any function, with any arguments: only its parentheses must pair.
            Advance();
            for (int open = 1; open > 0; Advance()) {
                if (token_.kind == Tok::End) return Syntax(u"')' expected after " + Text(function) + u"(");
                if (IsSymbol(u'(')) ++open;
                if (IsSymbol(u')')) --open;
            }
            return DirectiveValue::Of(false);
        }
        if (!defined && !declared && !sizeOf) return Fail(u"unknown function '" + Text(function) + u"'");
        Advance();
        if (token_.kind != Tok::Name) return Syntax(u"a name expected in " + Text(function) + u"()");
        const TextView name = token_.text;
        Advance();
        if (!IsSymbol(u')')) return Syntax(u"')' expected after " + Text(function) + u"(" + Text(name));
        Advance();
        if (defined) return DirectiveValue::Of(names_.Defined(name));
        if (declared) return DirectiveValue::Of(names_.Declared(name));
        const unsigned size = BuiltInSize(name, target_, mode_, longStrings_);
        if (size == 0) {
            // Variant and file are built-ins whose sizes the table does not hold: no size is guessed.
            std::array<char16_t, 16> buffer{};
            const bool builtIn = FindBuiltInType(FoldInto(name, buffer)) != nullptr;
            return Fail(
                u"SizeOf of '" + Text(name) +
                (builtIn ? u"', a built-in type whose size is not known here" : u"', which is not a built-in type"));
        }
        return DirectiveValue::Of(static_cast<std::int64_t>(size));
    }

    TextView text_;
    const TargetFacts& target_;
    const ModeLayout& mode_;
    std::int8_t longStrings_;
    DirectiveNames& names_;
    std::size_t pos_ = 0;
    Token token_;
    int depth_ = 0;
    int skip_ = 0; // > 0 while reading an operand that cannot change the result
    Text problem_;
};

} // namespace

unsigned BuiltInSize(TextView type, const TargetFacts& target, const ModeLayout& mode, std::int8_t longStrings)
{
    // The table the layout reads (BuiltIns.h): {$IF SizeOf} cannot tell another size than a record's field has.
    std::array<char16_t, 16> buffer{};
    const BuiltInType* row = FindBuiltInType(FoldInto(type, buffer));
    return row ? MeasureBuiltIn(*row, target, mode, longStrings).size : 0;
}

DirectiveResult EvaluateDirective(TextView expression, const TargetFacts& target, const ModeLayout& mode,
                                  DirectiveNames& names, std::int8_t longStrings)
{
    return Evaluator(expression, target, mode, names, longStrings).Run();
}

} // namespace quillmark::cheader
