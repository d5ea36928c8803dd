// The type parser: recursive descent over the Pascal lexer's tokens. Read it
// from Parser::Type, which looks at a type's first tokens and hands on to one
// function per kind; Record reads a field list, whose variant part (Variants)
// reads each branch's field list again. Constant expressions go through the
// usual three levels of Pascal precedence (relational, adding, multiplying)
// over unary operators and primaries.
//
// Every loop consumes a token or stops, and nesting deeper than kMaxNesting
// is a problem instead of a deeper call, so no input holds the parser in place
// or exhausts the stack. An expression's tree is kept as shallow: a chain of
// operators deeper than the bound ("1 + 1 + ..." of thousands of terms) is one
// Invalid node, so that nothing that walks the tree later runs deep.

#include "core/cheader/read/TypeSyntax.h"

#include <algorithm>
#include <array>

#include "core/cheader/Nesting.h"
#include "core/cheader/read/Declarations.h"

namespace quillmark::cheader {
namespace {

bool IsSymbol(const Token& t, char16_t symbol)
{
    return t.kind == TokenKind::Symbol && t.symbol == symbol;
}

constexpr std::array<std::u16string_view, 14> kConventions = {
    u"cdecl",          u"stdcall",      u"register",         u"pascal",         u"safecall",
    u"winapi",         u"cppdecl",      u"mwpascal",         u"vectorcall",     u"oldfpccall",
    u"ms_abi_default", u"ms_abi_cdecl", u"sysv_abi_default", u"sysv_abi_cdecl",
};

bool IsConvention(TextView word)
{
    for (std::u16string_view c : kConventions)
        if (SameWord(word, c)) return true;
    return false;
}

/// Words that end a record's fields or stand for its other members.
bool IsMemberWord(TextView word)
{
    return SameWord(word, u"private") || SameWord(word, u"protected") || SameWord(word, u"public") ||
           SameWord(word, u"published") || SameWord(word, u"strict") || SameWord(word, u"property");
}

class Parser {
public:
    /// From the token at index at, which is first.
    Parser(TokenStream& tokens, std::size_t at, const Lexeme& first)
        : text_(tokens.Source()), tokens_(tokens), at_(at), token_(first)
    {
    }

    std::optional<TypeDefinition> Definition();
    std::optional<ConstantDefinition> Constant();
    TypeSections Sections();

private:
    // The parser only looks ahead of the reader that hands it a declaration.
    void Advance()
    {
        previous_ = token_;
        token_ = tokens_.At(++at_);
    }
    Token Peek() const { return tokens_.At(at_ + 1); }
    struct State {
        std::size_t at;
        Lexeme token;
        Token previous;
    };
    State Save() const { return {at_, token_, previous_}; }
    void Restore(const State& s)
    {
        at_ = s.at;
        token_ = s.token;
        previous_ = s.previous;
    }
    TextView TextOf(const Token& t) const { return text_.substr(t.text.begin, t.text.end - t.text.begin); }
    bool At(char16_t symbol) const { return IsSymbol(token_, symbol); }
    bool AtWord(std::u16string_view lower) const
    {
        return token_.kind == TokenKind::Identifier && SameWord(TextOf(token_), lower);
    }
    bool AtName() const
    {
        return token_.kind == TokenKind::Identifier &&
               (token_.keyword == Keyword::None || token_.keyword >= Keyword::Constref ||
                token_.keyword == Keyword::Out);
    }
    bool AtEnd() const { return token_.kind == TokenKind::End; }
    /// Ends a node: its text runs to the last token read.
    void Close(Span& text, std::size_t begin) const { text = {begin, std::max(begin, previous_.text.end)}; }
    /// An Invalid operand as the whole expression from begin on, alone.
    Expr Bad(Expr invalid, std::size_t begin) const
    {
        invalid.operands.clear();
        invalid.depth = 1;
        Close(invalid.text, begin);
        return invalid;
    }
    TypeExpr Fail(TypeExpr t, Text problem)
    {
        t.kind = TypeExpr::Invalid;
        if (t.problem.empty()) t.problem = std::move(problem);
        return t;
    }
    /// The comment after the ';' at hand, on its line; the parser stays at the ';'.
    Span TrailAfterSemicolon() const { return tokens_.At(at_ + 1).previousTrail; }
    /// Skips to the ';' (or the ')' closing the list) that ends what is being
    /// read, over nested parentheses and brackets.
    void SkipToSemicolon()
    {
        int depth = 0;
        while (!AtEnd()) {
            if (At(u'(') || At(u'[')) ++depth;
            if ((At(u')') || At(u']')) && --depth < 0) return;
            if (At(u';') && depth <= 0) return;
            Advance();
        }
    }

    TypeExpr Type();
    TypeExpr Record(TypeExpr t);
    void FieldList(TypeExpr& record, bool inVariant);
    void Variants(TypeExpr& record);
    TypeExpr Enum(TypeExpr t);
    TypeExpr Array(TypeExpr t);
    TypeExpr Procedural(TypeExpr t);
    TypeExpr ClassBody(TypeExpr t);
    Span DottedName(Span* qualifier = nullptr);

    Expr Expression();
    Expr Simple();
    Expr Term();
    Expr Factor();
    Expr Binary(char16_t op, Expr left, Expr right) const;

    TextView text_;
    TokenStream& tokens_; // shared with the declaration reader, which reads on from where it handed over
    std::size_t at_;      // the index of token_
    Lexeme token_;
    Token previous_;
    int depth_ = 0;
};

/// A name, dotted or not; gives its last part, and what stands before it in qualifier.
Span Parser::DottedName(Span* qualifier)
{
    const std::size_t first = token_.text.begin;
    Span last = token_.text;
    Span before;
    Advance();
    while (At(u'.') && Peek().kind == TokenKind::Identifier) {
        before = {first, previous_.text.end};
        Advance();
        last = token_.text;
        Advance();
    }
    if (qualifier) *qualifier = before;
    return last;
}

std::optional<TypeDefinition> Parser::Definition()
{
    if (!AtName() || !IsSymbol(Peek(), u'=')) return std::nullopt;
    TypeDefinition d;
    d.name = token_.text;
    d.offset = TokenStart(text_, token_);
    Advance();
    Advance();
    d.type = Type();
    if (!At(u';') && d.type.kind != TypeExpr::Invalid)
        d.type = Fail(std::move(d.type),
                      u"';' expected after the type of " + Text(text_.substr(d.name.begin, d.name.end - d.name.begin)));
    if (At(u';')) d.trail = TrailAfterSemicolon();
    return d;
}

std::optional<ConstantDefinition> Parser::Constant()
{
    if (!AtName() || !(IsSymbol(Peek(), u'=') || IsSymbol(Peek(), u':'))) return std::nullopt;
    ConstantDefinition c;
    c.name = token_.text;
    c.offset = TokenStart(text_, token_);
    Advance();
    if (At(u':')) {
        Advance();
        c.type = Type();
    }
    if (At(u'=')) {
        Advance();
        const State start = Save();
        c.value = Expression();
        if (!At(u';')) {
            // A record or array constant, or a hint such as "deprecated":
            // skipped from its start, whose parentheses may hold ';'.
            c.value.kind = Expr::Invalid;
            Restore(start);
        }
    }
    return c;
}

TypeExpr Parser::Type()
{
    TypeExpr t;
    const std::size_t begin = token_.text.begin;
    if (++depth_ > kMaxNesting) {
        --depth_;
        SkipToSemicolon();
        return Fail(std::move(t), u"a type nested too deeply");
    }
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};

    if (token_.keyword == Keyword::Type) {
        t.distinct = true;
        Advance();
    }
    if (token_.keyword == Keyword::Packed || AtWord(u"bitpacked")) {
        t.packed = true;
        Advance();
    }
    switch (token_.keyword) {
    case Keyword::Record:
        t = Record(std::move(t));
        break;
    case Keyword::Array:
        t = Array(std::move(t));
        break;
    case Keyword::Set:
        Advance();
        if (token_.keyword != Keyword::Of) {
            t = Fail(std::move(t), u"'of' expected after 'set'");
            break;
        }
        Advance();
        t.kind = TypeExpr::Set;
        t.parts.push_back(Type());
        break;
    case Keyword::Procedure:
    case Keyword::Function:
    case Keyword::Reference:
        t = Procedural(std::move(t));
        break;
    case Keyword::Class:
    case Keyword::Object:
    case Keyword::Interface:
    case Keyword::Dispinterface:
        t = ClassBody(std::move(t));
        break;
    case Keyword::String:
        Advance();
        if (At(u'[')) {
            Advance();
            t.kind = TypeExpr::ShortString;
            t.bounds.push_back(Expression());
            if (!At(u']')) return Fail(std::move(t), u"']' expected after string[n");
            Advance();
        } else {
            t.kind = TypeExpr::Named;
            t.name = previous_.text;
        }
        break;
    case Keyword::File:
        Advance();
        if (token_.keyword == Keyword::Of) {
            Advance();
            Type();
        }
        t = Fail(std::move(t), u"a file type");
        break;
    default:
        if (At(u'^')) {
            Advance();
            if (token_.kind != TokenKind::Identifier) return Fail(std::move(t), u"a type name expected after '^'");
            t.kind = TypeExpr::Pointer;
            t.name = DottedName(&t.qualifier);
        } else if (At(u'(')) {
            t = Enum(std::move(t));
        } else if (AtWord(u"specialize") || (AtName() && IsSymbol(Peek(), u'<'))) {
            SkipToSemicolon();
            t = Fail(std::move(t), u"a generic type");
        } else {
            // A name, or the low bound of a subrange; no relational operator,
            // so that a typed constant's "= value" stays its own.
            const Expr low = Simple();
            if (low.kind != Expr::Invalid && At(u'.' + kTwoUnits)) {
                Advance();
                t.kind = TypeExpr::Subrange;
                t.bounds.push_back(low);
                t.bounds.push_back(Simple());
                if (t.bounds.back().kind == Expr::Invalid) {
                    Text why = t.bounds.back().problem.empty() ? Text(u"a subrange's high bound expected")
                                                               : t.bounds.back().problem;
                    t = Fail(std::move(t), std::move(why));
                }
            } else if (low.kind == Expr::Name) {
                t.kind = TypeExpr::Named;
                t.name = low.text;
                // The last part of a dotted name; what stands before it qualifies it.
                const TextView name = text_.substr(low.text.begin, low.text.end - low.text.begin);
                if (const std::size_t dot = name.rfind(u'.'); dot != TextView::npos) {
                    t.qualifier = {low.text.begin, low.text.begin + dot};
                    while (t.qualifier.end > t.qualifier.begin && text_[t.qualifier.end - 1] <= u' ') --t.qualifier.end;
                    t.name.begin += dot + 1;
                    while (t.name.begin < t.name.end && text_[t.name.begin] <= u' ') ++t.name.begin;
                }
            } else {
                t = Fail(std::move(t), low.problem.empty() ? Text(u"a type expected") : low.problem);
            }
        }
        break;
    }
    Close(t.text, begin);
    return t;
}

TypeExpr Parser::Record(TypeExpr t)
{
    t.kind = TypeExpr::Record;
    Advance(); // "record"
    FieldList(t, false);
    if (token_.keyword != Keyword::End) return Fail(std::move(t), u"'end' expected to close a record");
    Advance();
    return t;
}

/// Fields up to the record's "end" (or a variant's ")"), then the variant
/// part. Methods, properties and visibility words of an advanced record are
/// passed over: they take no room.
void Parser::FieldList(TypeExpr& record, bool inVariant)
{
    while (!AtEnd() && token_.keyword != Keyword::End && !(inVariant && At(u')'))) {
        if (At(u';')) {
            Advance();
            continue;
        }
        if (At(u'[')) { // an attribute
            while (!AtEnd() && !At(u']')) Advance();
            Advance();
            continue;
        }
        if (token_.keyword == Keyword::Case) {
            Variants(record);
            return;
        }
        if (token_.keyword == Keyword::Var) {
            Advance();
            continue;
        }
        const Keyword k = token_.keyword;
        if (k == Keyword::Procedure || k == Keyword::Function || k == Keyword::Constructor ||
            k == Keyword::Destructor || k == Keyword::Operator || k == Keyword::Class || AtWord(u"property")) {
            SkipToSemicolon();
            if (At(u';')) Advance();
            // Directives after a method: "overload; inline;".
            while (token_.kind == TokenKind::Identifier && token_.keyword == Keyword::None && IsSymbol(Peek(), u';') &&
                   !IsMemberWord(TextOf(token_))) {
                Advance();
                Advance();
            }
            continue;
        }
        if (k == Keyword::Const || k == Keyword::Type) {
            record.problem = u"declarations inside a record";
            SkipToSemicolon();
            continue;
        }
        if (IsMemberWord(TextOf(token_)) && token_.keyword == Keyword::None && !IsSymbol(Peek(), u':') &&
            !IsSymbol(Peek(), u',')) {
            Advance();
            continue;
        }
        if (!AtName()) {
            record.problem = u"a field name expected in a record, not '" + Text(TextOf(token_)) + u"'";
            record.kind = TypeExpr::Invalid;
            SkipToSemicolon();
            if (!At(u';')) return;
            continue;
        }
        const std::size_t first = record.fields.size();
        const auto type = static_cast<std::uint32_t>(record.parts.size());
        const Span lead = token_.lead;
        for (;;) {
            record.fields.push_back({token_.text, type, lead, {}});
            Advance();
            if (!At(u',')) break;
            Advance();
            if (!AtName()) break;
        }
        if (!At(u':')) {
            record.fields.resize(first);
            record.problem = u"':' expected after a field name";
            record.kind = TypeExpr::Invalid;
            SkipToSemicolon();
            continue;
        }
        Advance();
        record.parts.push_back(Type());
        if (record.parts.back().kind == TypeExpr::Invalid && record.kind != TypeExpr::Invalid) {
            record.kind = TypeExpr::Invalid;
            record.problem = record.parts.back().problem;
        }
        // Hint directives: "platform", "deprecated 'why'".
        while (AtWord(u"platform") || AtWord(u"deprecated") || AtWord(u"experimental") || AtWord(u"library")) {
            Advance();
            if (token_.kind == TokenKind::String) Advance();
        }
        if (At(u';')) {
            const Span trail = TrailAfterSemicolon();
            for (std::size_t i = first; i < record.fields.size(); ++i) record.fields[i].trail = trail;
        }
    }
}

void Parser::Variants(TypeExpr& record)
{
    Advance(); // "case"
    record.hasVariantPart = true;
    if (AtName() && IsSymbol(Peek(), u':')) {
        record.tag.name = token_.text;
        Advance();
        Advance();
    }
    record.tag.type = static_cast<std::uint32_t>(record.parts.size());
    record.parts.push_back(Type());
    if (record.parts.back().kind == TypeExpr::Invalid) {
        record.kind = TypeExpr::Invalid;
        record.problem = u"a variant part's type expected: " + record.parts.back().problem;
    }
    if (token_.keyword != Keyword::Of) {
        record.kind = TypeExpr::Invalid;
        record.problem = u"'of' expected in a variant part";
        return;
    }
    Advance();
    while (!AtEnd() && token_.keyword != Keyword::End && !At(u')')) {
        if (At(u';')) {
            Advance();
            continue;
        }
        Variant v;
        for (;;) {
            Expr label = Expression();
            if (At(u'.' + kTwoUnits)) {
                Advance();
                label = Binary(u'.' + kTwoUnits, std::move(label), Expression());
            }
            v.labels.push_back(std::move(label));
            if (!At(u',')) break;
            Advance();
        }
        if (!At(u':') || !IsSymbol(Peek(), u'(')) {
            record.kind = TypeExpr::Invalid;
            record.problem = u"a variant's ': (fields)' expected";
            return;
        }
        Advance();
        const std::size_t begin = token_.text.begin;
        Advance();
        v.body.kind = TypeExpr::Record;
        if (++depth_ > kMaxNesting) {
            --depth_;
            record.kind = TypeExpr::Invalid;
            record.problem = u"a variant part nested too deeply";
            return;
        }
        FieldList(v.body, true);
        --depth_;
        if (!At(u')')) {
            record.kind = TypeExpr::Invalid;
            record.problem = u"')' expected to close a variant";
            return;
        }
        Advance();
        Close(v.body.text, begin);
        if (v.body.kind == TypeExpr::Invalid) {
            record.kind = TypeExpr::Invalid;
            if (record.problem.empty()) record.problem = v.body.problem;
        }
        record.variants.push_back(std::move(v));
    }
}

TypeExpr Parser::Enum(TypeExpr t)
{
    t.kind = TypeExpr::Enum;
    Advance(); // "("
    while (AtName()) {
        Enumerator e;
        e.name = token_.text;
        Advance();
        if (At(u'=') || At(u':' + kTwoUnits)) {
            Advance();
            e.value = Expression();
        }
        t.enumerators.push_back(std::move(e));
        if (!At(u',')) break;
        Advance();
    }
    if (!At(u')')) return Fail(std::move(t), u"')' expected to close an enumeration");
    Advance();
    return t;
}

TypeExpr Parser::Array(TypeExpr t)
{
    t.kind = TypeExpr::Array;
    Advance(); // "array"
    if (At(u'[')) {
        Advance();
        for (;;) {
            t.parts.push_back(Type());
            if (!At(u',')) break;
            Advance();
        }
        if (!At(u']')) {
            const TypeExpr& last = t.parts.back();
            Text why = last.kind == TypeExpr::Invalid && !last.problem.empty()
                           ? last.problem
                           : Text(u"']' expected after an array's bounds");
            return Fail(std::move(t), std::move(why));
        }
        Advance();
    } else {
        t.dynamic = true;
    }
    if (token_.keyword != Keyword::Of) return Fail(std::move(t), u"'of' expected in an array type");
    Advance();
    if (token_.keyword == Keyword::Const) {
        Advance();
        return Fail(std::move(t), u"array of const");
    }
    t.parts.push_back(Type());
    return t;
}

TypeExpr Parser::Procedural(TypeExpr t)
{
    t.kind = TypeExpr::Procedural;
    if (token_.keyword == Keyword::Reference) {
        t.reference = true;
        Advance();
        if (token_.keyword == Keyword::To) Advance();
    }
    t.function = token_.keyword == Keyword::Function;
    t.signature = std::make_shared<const ProceduralSignature>(ReadProceduralType(tokens_, at_, token_));
    Advance();
    if (At(u'(')) {
        int depth = 0;
        while (!AtEnd()) {
            if (At(u'(')) ++depth;
            if (At(u')') && --depth == 0) break;
            Advance();
        }
        Advance();
    }
    if (t.function && At(u':')) {
        Advance();
        if (token_.kind == TokenKind::Identifier) {
            t.parts.push_back(Type());
        }
    }
    if (token_.keyword == Keyword::Of && Peek().keyword == Keyword::Object) {
        t.ofObject = true;
        Advance();
        Advance();
    }
    // "cdecl" right after the type, or after its ';'; then hints such as "varargs".
    for (;;) {
        if (token_.kind == TokenKind::Identifier && IsConvention(TextOf(token_))) {
            t.convention = token_.text;
            Advance();
        } else if (At(u';')) {
            const Token next = Peek();
            if (next.kind != TokenKind::Identifier) break;
            const TextView word = text_.substr(next.text.begin, next.text.end - next.text.begin);
            if (!IsConvention(word) && !SameWord(word, u"varargs") && !SameWord(word, u"far")) break;
            Advance();
        } else if (AtWord(u"varargs") || AtWord(u"far")) {
            Advance();
        } else {
            break;
        }
    }
    return t;
}

/// A class, interface or object type: its body is passed over, counting the
/// bodies nested in it, to the "end" that closes it.
TypeExpr Parser::ClassBody(TypeExpr t)
{
    t.kind = TypeExpr::Class;
    const Keyword k = token_.keyword;
    Advance();
    if (k == Keyword::Class && token_.keyword == Keyword::Of) { // class of T: a class reference
        Advance();
        if (token_.kind == TokenKind::Identifier) t.name = DottedName();
        return t;
    }
    if (At(u'(')) {
        while (!AtEnd() && !At(u')')) Advance();
        Advance();
    }
    if (At(u';')) return t; // forward, or "class(TBase);"
    int depth = 1;
    while (!AtEnd() && depth > 0) {
        const Keyword w = token_.keyword;
        if (w == Keyword::End) {
            --depth;
        } else if (w == Keyword::Record || w == Keyword::Object ||
                   ((w == Keyword::Class || w == Keyword::Interface) && IsSymbol(previous_, u'='))) {
            ++depth;
        }
        Advance();
    }
    return t;
}

/// An expression nested past the bound: one Invalid node over its text.
Expr TooDeep(Span text)
{
    Expr e;
    e.text = text;
    e.problem = u"an expression nested too deeply";
    return e;
}

/// Sets a node's depth from its operands; past the bound it becomes TooDeep.
Expr Deepened(Expr e)
{
    std::uint16_t below = 0;
    for (const Expr& o : e.operands) below = std::max(below, o.depth);
    if (below >= kMaxNesting) return TooDeep(e.text);
    e.depth = static_cast<std::uint16_t>(below + 1);
    return e;
}

Expr Parser::Binary(char16_t op, Expr left, Expr right) const
{
    const Span text{left.text.begin, std::max(left.text.begin, right.text.end)};
    // An Invalid operand makes the whole Invalid: kept as one node, so that a
    // long chain after it stays as shallow as it.
    for (Expr* bad : {&left, &right}) {
        if (bad->kind != Expr::Invalid) continue;
        Expr e = std::move(*bad);
        e.operands.clear();
        e.depth = 1;
        e.text = text;
        return e;
    }
    Expr e;
    e.kind = Expr::Binary;
    e.op = op;
    e.text = text;
    e.operands.push_back(std::move(left));
    e.operands.push_back(std::move(right));
    return Deepened(std::move(e));
}

Expr Parser::Expression()
{
    if (++depth_ > kMaxNesting) {
        --depth_;
        const std::size_t begin = token_.text.begin;
        SkipToSemicolon();
        return TooDeep({begin, std::max(begin, previous_.text.end)});
    }
    Expr left = Simple();
    for (;;) {
        char16_t op = 0;
        if (At(u'=') || At(u'<') || At(u'>') || At(u'<' + kTwoUnits) || At(u'>' + kTwoUnits))
            op = TextOf(token_) == u"<>" ? u'!' : token_.symbol;
        else if (AtWord(u"in"))
            op = u'I';
        if (op == 0) break;
        Advance();
        left = Binary(op, std::move(left), Simple());
    }
    --depth_;
    return left;
}

Expr Parser::Simple()
{
    Expr left = Term();
    for (;;) {
        char16_t op = 0;
        if (At(u'+') || At(u'-'))
            op = token_.symbol;
        else if (AtWord(u"or"))
            op = u'O';
        else if (AtWord(u"xor"))
            op = u'X';
        if (op == 0) break;
        Advance();
        left = Binary(op, std::move(left), Term());
    }
    return left;
}

Expr Parser::Term()
{
    Expr left = Factor();
    for (;;) {
        char16_t op = 0;
        if (At(u'*') || At(u'/'))
            op = token_.symbol;
        else if (AtWord(u"div"))
            op = u'D';
        else if (AtWord(u"mod"))
            op = u'M';
        else if (AtWord(u"shl"))
            op = u'L';
        else if (AtWord(u"shr"))
            op = u'R';
        else if (AtWord(u"and"))
            op = u'A';
        if (op == 0) break;
        Advance();
        left = Binary(op, std::move(left), Factor());
    }
    return left;
}

std::uint64_t NumberValue(TextView s, bool& integral)
{
    integral = true;
    unsigned base = 10;
    std::size_t i = 0;
    if (!s.empty() && (s[0] == u'$' || s[0] == u'%' || s[0] == u'&')) {
        base = s[0] == u'$' ? 16 : s[0] == u'%' ? 2 : 8;
        i = 1;
    }
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else {
            integral = false; // "1.5", "1e3"
            return value;
        }
        if (digit >= base || value > (UINT64_MAX - digit) / base) {
            integral = false; // too large for any integer type
            return value;
        }
        value = value * base + digit;
    }
    return value;
}

Expr Parser::Factor()
{
    Expr e;
    const std::size_t begin = token_.text.begin;
    if (At(u'-') || At(u'+') || AtWord(u"not")) {
        e.kind = Expr::Unary;
        e.op = AtWord(u"not") ? u'N' : token_.symbol;
        Advance();
        if (++depth_ > kMaxNesting) {
            --depth_;
            SkipToSemicolon();
            return TooDeep({begin, std::max(begin, previous_.text.end)});
        }
        e.operands.push_back(Factor());
        --depth_;
        if (e.operands[0].kind == Expr::Invalid) return Bad(std::move(e.operands[0]), begin);
    } else if (token_.kind == TokenKind::Number) {
        e.kind = Expr::Number;
        e.number = NumberValue(TextOf(token_), e.integral);
        Advance();
    } else if (token_.kind == TokenKind::String) {
        // One character ('A', #13) is a Character; anything else a String.
        const TextView s = TextOf(token_);
        e.kind = Expr::String;
        if (s.size() == 3 && s[0] == u'\'' && s[2] == u'\'') {
            e.kind = Expr::Character;
            e.number = s[1];
        } else if (s.size() == 4 && s == u"''''") {
            e.kind = Expr::Character;
            e.number = u'\'';
        } else if (s.size() >= 2 && s[0] == u'#' && s.find(u'#', 1) == TextView::npos &&
                   s.find(u'\'') == TextView::npos) {
            bool integral = true;
            e.kind = Expr::Character;
            e.number = NumberValue(s.substr(1), integral);
        }
        Advance();
    } else if (At(u'(')) {
        Advance();
        e = Expression();
        if (!At(u')')) {
            e.kind = Expr::Invalid;
        } else {
            Advance();
        }
    } else if (At(u'[')) {
        e.kind = Expr::Set;
        Advance();
        while (!AtEnd() && !At(u']')) {
            Expr element = Expression();
            if (At(u'.' + kTwoUnits)) {
                Advance();
                element = Binary(u'.' + kTwoUnits, std::move(element), Expression());
            }
            const bool bad = element.kind == Expr::Invalid;
            e.operands.push_back(std::move(element));
            if (bad) break;
            if (!At(u',')) break;
            Advance();
        }
        if (!At(u']')) {
            e.kind = Expr::Invalid;
        } else {
            Advance();
        }
    } else if (token_.kind == TokenKind::Identifier && (AtName() || token_.keyword == Keyword::String)) {
        e.kind = Expr::Name;
        DottedName();
        if (At(u'(')) {
            e.kind = Expr::Call;
            Advance();
            while (!AtEnd() && !At(u')')) {
                Expr argument = Expression();
                const bool bad = argument.kind == Expr::Invalid;
                e.operands.push_back(std::move(argument));
                if (bad || !At(u',')) break;
                Advance();
            }
            if (!At(u')')) {
                e.kind = Expr::Invalid;
            } else {
                Advance();
            }
        }
    } else {
        return e; // Invalid, nothing consumed
    }
    Close(e.text, begin);
    for (Expr& o : e.operands)
        if (o.kind == Expr::Invalid && !o.problem.empty()) return Bad(std::move(o), begin);
    return Deepened(std::move(e));
}

TypeSections Parser::Sections()
{
    TypeSections out;
    enum class Section { Other, Type, Const } section = Section::Other;
    int codeDepth = 0;  // inside routine bodies
    int parenDepth = 0; // inside a routine's parameters, whose "const" opens no section
    while (!AtEnd()) {
        tokens_.Forget(at_); // this walk is the stream's only reader, and never goes back
        const Keyword k = token_.keyword;
        if (codeDepth > 0) {
            if (k == Keyword::Begin || k == Keyword::Asm || k == Keyword::Try || k == Keyword::Case)
                ++codeDepth;
            else if (k == Keyword::End)
                --codeDepth;
            Advance();
            continue;
        }
        if (At(u'(')) ++parenDepth;
        if (At(u')') && parenDepth > 0) --parenDepth;
        if (parenDepth > 0) {
            Advance();
            continue;
        }
        if (section != Section::Other && AtName() &&
            (section == Section::Type || IsSymbol(Peek(), u'=') || IsSymbol(Peek(), u':'))) {
            if (section == Section::Type) {
                if (std::optional<TypeDefinition> d = Definition()) {
                    out.types.push_back(std::move(*d));
                    SkipToSemicolon();
                    if (At(u';')) Advance();
                    continue;
                }
            } else if (std::optional<ConstantDefinition> c = Constant()) {
                SkipToSemicolon();
                if (At(u';')) Advance();
                out.constants.push_back(std::move(*c));
                continue;
            }
        }
        switch (k) {
        case Keyword::Type:
            section = Section::Type;
            break;
        case Keyword::Const:
        case Keyword::Resourcestring:
            section = Section::Const;
            break;
        case Keyword::Begin:
        case Keyword::Asm:
            section = Section::Other;
            codeDepth = 1;
            break;
        case Keyword::None:
        case Keyword::Out:
        case Keyword::Constref:
            break;
        default:
            section = Section::Other;
            break;
        }
        Advance();
    }
    return out;
}

} // namespace

std::optional<TypeDefinition> ParseTypeDefinition(TextView source, std::size_t offset)
{
    TokenStream tokens(source, offset);
    return Parser(tokens, 0, tokens.At(0)).Definition();
}

std::optional<TypeDefinition> ParseTypeDefinition(TokenStream& tokens, std::size_t at, const Lexeme& first)
{
    return Parser(tokens, at, first).Definition();
}

std::optional<ConstantDefinition> ParseConstantDefinition(TextView source, std::size_t offset)
{
    TokenStream tokens(source, offset);
    return Parser(tokens, 0, tokens.At(0)).Constant();
}

std::optional<ConstantDefinition> ParseConstantDefinition(TokenStream& tokens, std::size_t at, const Lexeme& first)
{
    return Parser(tokens, at, first).Constant();
}

TypeSections ReadTypeSections(TextView source)
{
    TokenStream tokens(source);
    return Parser(tokens, 0, tokens.At(0)).Sections();
}

} // namespace quillmark::cheader
