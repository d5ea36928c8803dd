#pragma once

// The Pascal reader of the header mode: a unit's text as a stream of tokens.
// Comments and compiler directives are not tokens; the lexer keeps the
// comments that stand right before a token on lines of their own (its lead)
// and the first comment after the previous token on that token's line (the
// previous token's trail), which is all the declaration reader asks of them.
// Every construct ends at the end of the text, so no input can hold the lexer
// in place: an unterminated comment or string simply runs to the end (a string
// to the end of its line, as Pascal's cannot span lines). A TokenStream
// shares one lexer's tokens among the readers of a text, so that it is lexed once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/text/Text.h"

namespace quillmark::cheader {

enum class TokenKind : std::uint8_t { End, Identifier, Number, String, Symbol };

/// Words the reader acts on. Reserved words and the directives it needs to
/// tell apart; every other identifier is Keyword::None.
enum class Keyword : std::uint8_t {
    None,
    // Reserved words.
    Array,
    Asm,
    Begin,
    Case,
    Class,
    Const,
    Constructor,
    Destructor,
    Dispinterface,
    End,
    Exports,
    File,
    Finalization,
    Function,
    Implementation,
    Initialization,
    Interface,
    Label,
    Library,
    Object,
    Of,
    Operator,
    Out,
    Packed,
    Procedure,
    Program,
    Record,
    Resourcestring,
    Set,
    String,
    Threadvar,
    To,
    Try,
    Type,
    Unit,
    Uses,
    Var,
    // Words with a meaning only in their place.
    Constref,
    Generic,
    Helper,
    Name,
    Package,
    Reference,
};

/// A source range in code units, [begin, end).
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool Empty() const { return begin == end; }
};

struct Token {
    TokenKind kind = TokenKind::End;
    Keyword keyword = Keyword::None;
    /// The code unit of a one-unit symbol; for two-unit symbols (":=", "..",
    /// "<=", ">=", "<>") the first unit with kTwoUnits added.
    char16_t symbol = 0;
    /// Identifiers written with a leading "&" are never keywords; text excludes the "&".
    Span text;
    /// 1-based line of the token's first unit.
    std::size_t line = 0;
};

constexpr char16_t kTwoUnits = 0x100;

/// A token with the comments around it and the calling convention where it stands.
struct Lexeme : Token {
    /// The run of comments on lines of their own right before the token (no
    /// blank line between them, nor between the last and the token).
    Span lead;
    /// The first comment after the token before this one, on that token's last line.
    Span previousTrail;
    /// PascalLexer::DefaultConvention() once this token was cut.
    Span calling;
};

/// Where a token starts in its text, an escaped identifier's "&" included:
/// the offset to read it again from, as a parser of one declaration does.
inline std::size_t TokenStart(TextView text, const Token& t)
{
    const std::size_t b = t.text.begin;
    return t.kind == TokenKind::Identifier && b > 0 && text[b - 1] == u'&' ? b - 1 : b;
}

/// Reads tokens from a text that must outlive the lexer. Copying a lexer
/// copies its place, which is how callers look ahead.
class PascalLexer {
public:
    explicit PascalLexer(TextView text) : text_(text) {}
    /// A lexer that starts at a token's offset, as a parser of one
    /// declaration does; its lines count from 1 there.
    PascalLexer(TextView text, std::size_t start) : text_(text), pos_(start < text.size() ? start : text.size()) {}

    /// The next token; TokenKind::End, again and again, once the text is used up.
    Token Next()
    {
        Lexeme t;
        Next(t);
        return t;
    }
    /// The same, into a token whose every field it sets.
    void Next(Token& t)
    {
        Lexeme l;
        Next(l);
        t = l;
    }
    /// The same with the comments around it, every field set.
    void Next(Lexeme& t);
    /// The word of the last {$calling WORD} directive, Free Pascal's default
    /// calling convention from there on; empty before one. Of the branches of
    /// a conditional, the first that sets one wins, so that
    /// "{$IFDEF WINDOWS}{$calling stdcall}{$ELSE}{$calling cdecl}{$ENDIF}"
    /// reads as stdcall, which is also all the Unix target needs.
    Span DefaultConvention() const { return calling_; }

    TextView Source() const { return text_; }

private:
    /// Next, for every token: the blanks, comments and directives before it, then the token.
    void ReadToken(Lexeme& t);
    /// Skips a comment or directive that starts at pos_; false when none starts there.
    bool SkipNote(Span& comment, std::size_t& firstLine, bool& directive);
    /// From pos_, where a comment or directive starts, over the blanks, comments
    /// and directives before the next token: sets t's lead and previous trail.
    void SkipNotes(Lexeme& t);
    void ReadString();
    /// Follows the conditionals and the calling directives among the directives.
    void ReadDirective(Span directive);

    TextView text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t previousLine_ = 0; // last line of the previous token; 0 before the first
    Span calling_;
    // For each open conditional, whether one of its branches set the calling convention.
    std::vector<bool> callingSetIn_;
};

/// The tokens of one text, each cut once, for readers that share them: the
/// declaration reader walks them, and hands the type parser a declaration
/// that starts at its place, which the parser reads ahead of it. Tokens are
/// counted from the stream's first. A reader keeps its own place and token,
/// and moves on with Take; At looks ahead. The stream keeps only what was cut
/// ahead of the reader that takes, so the tokens it holds at once are those
/// of one declaration, whatever the text's length; when nothing is kept, Take
/// cuts the token straight into the reader's. A look further ahead than any
/// real declaration (an unclosed parenthesis) is served by a copy of the
/// lexer, and those tokens are cut again for the reader behind: the tokens
/// kept never pass kMaxKept.
class TokenStream {
public:
    explicit TokenStream(TextView text) : lexer_(text) {}
    /// From a token's offset, as a parser of one declaration reads.
    TokenStream(TextView text, std::size_t start) : lexer_(text, start) {}
    TokenStream(const TokenStream&) = delete;
    TokenStream& operator=(const TokenStream&) = delete;

    /// The token at index i for the reader that moves there and never goes
    /// back before it; i is at most one past the last token cut.
    void Take(std::size_t i, Lexeme& token)
    {
        if (!kept_.empty()) {
            TakeKept(i, token);
            return;
        }
        // The usual case: nothing was read ahead.
        first_ = i + 1;
        lexer_.Next(token);
    }
    /// The token at index i, ahead of the reader that takes: cut now when it
    /// has not been. The reference lasts until the next call.
    const Lexeme& At(std::size_t i)
    {
        if (i - first_ < kept_.size()) return kept_[i - first_];
        return Cut(i);
    }
    /// For a reader that only looks ahead: it goes back before index i no more.
    void Forget(std::size_t i)
    {
        const std::size_t k = i - first_;
        if (k >= kept_.size()) {
            first_ += kept_.size();
            kept_.clear();
            // Past the tokens lexer_ cut: only after a look beyond kMaxKept.
            for (Lexeme skipped; first_ < i; ++first_) lexer_.Next(skipped);
        } else if (k >= 64 && k * 2 >= kept_.size()) {
            kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(k));
            first_ = i;
        }
    }
    TextView Source() const { return lexer_.Source(); }

    /// While it lasts, a second reader that starts at index at and takes
    /// reads ahead of the first: Take keeps every token, as At does, so the
    /// first reader finds them all. The token after at is cut at once, so
    /// that nothing kept is the usual case of Take no more.
    class Hold {
    public:
        Hold(TokenStream& tokens, std::size_t at) : tokens_(tokens)
        {
            ++tokens_.holds_;
            tokens_.At(at + 1);
        }
        ~Hold() { --tokens_.holds_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        TokenStream& tokens_;
    };

    static constexpr std::size_t kMaxKept = 16384;

private:
    const Lexeme& Cut(std::size_t i);
    const Lexeme& Spill(std::size_t i);
    void TakeKept(std::size_t i, Lexeme& token);

    PascalLexer lexer_;        // cuts index first_ + kept_.size() next
    std::vector<Lexeme> kept_; // the tokens from index first_ on
    std::size_t first_ = 0;
    int holds_ = 0; // Hold objects alive
    // Past kMaxKept: a copy of lexer_ that cut the tokens up to spillNext_ (spilled_ the last).
    std::optional<PascalLexer> spill_;
    std::size_t spillFrom_ = 0; // where lexer_ stood when spill_ was copied
    std::size_t spillNext_ = 0;
    Lexeme spilled_;
};

/// Lower-case ASCII keyword lookup for an identifier's text.
Keyword KeywordOf(TextView word);

/// Case-insensitive comparison of an identifier with a word of lower-case ASCII letters.
bool SameWord(TextView identifier, std::u16string_view lowerWord);

/// The texts of the comments in a span of comments and directives, delimiters
/// taken off and directives left out, each line of them a line of the result.
std::vector<Text> CommentLines(TextView text, Span span);
/// The same on one line: the lines that are not empty, a space between them.
Text CommentText(TextView text, Span span);

} // namespace quillmark::cheader
