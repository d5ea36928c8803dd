// The Pascal lexer: blanks, comments and directives between tokens are
// skipped in Next(), which keeps the comment runs the declaration reader
// wants; then one token is cut. Scans only move forward, one unit a step, so a
// text of any length is read in one pass.

#include "core/cheader/read/PascalTokens.h"

#include <algorithm>
#include <array>

#include "core/simd/Kernels.h"

namespace quillmark::cheader {
namespace {

// Identifier units by class, for the hot scans: bit 1 starts one, bit 2 continues one.
constexpr std::array<std::uint8_t, 128> IdentifierClasses()
{
    std::array<std::uint8_t, 128> t{};
    for (int c = 0; c < 128; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') t[c] = 3;
        if (c >= '0' && c <= '9') t[c] = 2;
    }
    return t;
}

constexpr std::array<std::uint8_t, 128> kIdentifierClass = IdentifierClasses();

constexpr bool IsIdentifierStart(char16_t c)
{
    return c >= 0x80 || (kIdentifierClass[c] & 1) != 0;
}

constexpr bool IsIdentifierPart(char16_t c)
{
    return c >= 0x80 || (kIdentifierClass[c] & 2) != 0;
}

constexpr bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// What a unit below 0x80 may begin: a token of one of these kinds (the low
// bits), a comment or directive ('{', '(', '/').
enum : std::uint8_t {
    kStartsSymbol = 0,
    kStartsIdentifier,
    kStartsNumber,
    kStartsAmpersand, // &name, &17 (octal)
    kStartsDollar,    // $FF, or a symbol
    kStartsPercent,   // %101, or a symbol
    kStartsHash,      // #13, or a symbol
    kStartsQuote,
    kStartMask = 7,
    kMayOpenNote = 8,
};

constexpr std::array<std::uint8_t, 128> UnitClasses()
{
    std::array<std::uint8_t, 128> t{};
    for (int c = 0; c < 128; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') t[c] = kStartsIdentifier;
        if (c >= '0' && c <= '9') t[c] = kStartsNumber;
    }
    t['&'] = kStartsAmpersand;
    t['$'] = kStartsDollar;
    t['%'] = kStartsPercent;
    t['#'] = kStartsHash;
    t['\''] = kStartsQuote;
    t['{'] |= kMayOpenNote;
    t['('] |= kMayOpenNote;
    t['/'] |= kMayOpenNote;
    return t;
}

constexpr std::array<std::uint8_t, 128> kUnitClass = UnitClasses();

/// The end of a number that starts at pos: digits (hex digits, so that $FF
/// and 1E3 read whole), a fraction, an exponent.
std::size_t NumberEnd(const char16_t* s, std::size_t n, std::size_t pos)
{
    ++pos;
    while (pos < n && IsHexDigit(s[pos])) ++pos;
    if (pos + 1 < n && s[pos] == u'.' && IsDigit(s[pos + 1])) {
        ++pos;
        while (pos < n && IsDigit(s[pos])) ++pos;
    }
    if (pos + 1 < n && (s[pos] == u'e' || s[pos] == u'E') &&
        (IsDigit(s[pos + 1]) || s[pos + 1] == u'-' || s[pos + 1] == u'+')) {
        pos += 2;
        while (pos < n && IsDigit(s[pos])) ++pos;
    }
    return pos;
}

/// A symbol of one unit or of two (":=", "..", "<=", "<>", ">=") at pos.
inline void Symbol(Token& t, std::size_t& pos, char16_t c, char16_t d)
{
    t.kind = TokenKind::Symbol;
    const bool two = (c == u':' && d == u'=') || (c == u'.' && d == u'.') || (c == u'<' && (d == u'=' || d == u'>')) ||
                     (c == u'>' && d == u'=');
    t.text = {pos, pos + (two ? 2 : 1)};
    pos += two ? 2 : 1;
    t.symbol = two ? static_cast<char16_t>(c + kTwoUnits) : c;
}

struct KeywordEntry {
    std::u16string_view word;
    Keyword keyword;
};

// Sorted by word, so that the words of one first letter form a run.
constexpr std::array<KeywordEntry, 43> kKeywords = {{
    {u"array", Keyword::Array},
    {u"asm", Keyword::Asm},
    {u"begin", Keyword::Begin},
    {u"case", Keyword::Case},
    {u"class", Keyword::Class},
    {u"const", Keyword::Const},
    {u"constref", Keyword::Constref},
    {u"constructor", Keyword::Constructor},
    {u"destructor", Keyword::Destructor},
    {u"dispinterface", Keyword::Dispinterface},
    {u"end", Keyword::End},
    {u"exports", Keyword::Exports},
    {u"file", Keyword::File},
    {u"finalization", Keyword::Finalization},
    {u"function", Keyword::Function},
    {u"generic", Keyword::Generic},
    {u"helper", Keyword::Helper},
    {u"implementation", Keyword::Implementation},
    {u"initialization", Keyword::Initialization},
    {u"interface", Keyword::Interface},
    {u"label", Keyword::Label},
    {u"library", Keyword::Library},
    {u"name", Keyword::Name},
    {u"object", Keyword::Object},
    {u"of", Keyword::Of},
    {u"operator", Keyword::Operator},
    {u"out", Keyword::Out},
    {u"package", Keyword::Package},
    {u"packed", Keyword::Packed},
    {u"procedure", Keyword::Procedure},
    {u"program", Keyword::Program},
    {u"record", Keyword::Record},
    {u"reference", Keyword::Reference},
    {u"resourcestring", Keyword::Resourcestring},
    {u"set", Keyword::Set},
    {u"string", Keyword::String},
    {u"threadvar", Keyword::Threadvar},
    {u"to", Keyword::To},
    {u"try", Keyword::Try},
    {u"type", Keyword::Type},
    {u"unit", Keyword::Unit},
    {u"uses", Keyword::Uses},
    {u"var", Keyword::Var},
}};

constexpr std::size_t kLongestKeyword = 14;

// A slot for each keyword from its first two units, its last and its length,
// without collisions, so that an identifier is compared with one keyword at most.
constexpr std::size_t KeywordSlot(char16_t first, char16_t second, char16_t last, std::size_t length)
{
    return (first * 2U + second + last * 23U + length) & 255U;
}

constexpr std::array<std::uint8_t, 256> KeywordSlots()
{
    std::array<std::uint8_t, 256> slots{};
    std::uint8_t number = 0;
    for (const KeywordEntry& e : kKeywords) {
        const std::u16string_view w = e.word;
        slots[KeywordSlot(w[0], w[1], w.back(), w.size())] = ++number;
    }
    return slots;
}

constexpr std::array<std::uint8_t, 256> kKeywordSlots = KeywordSlots();

constexpr bool SlotsAreDistinct()
{
    std::size_t used = 0;
    for (std::uint8_t s : kKeywordSlots) used += s != 0;
    return used == kKeywords.size();
}
static_assert(SlotsAreDistinct(), "two keywords share a slot: change KeywordSlot");

// For each length, the first letters of the keywords of that length (bit 0
// for 'a'): most identifiers are turned away here, before their slot is worked out.
constexpr std::array<std::uint32_t, kLongestKeyword + 1> KeywordStarts()
{
    std::array<std::uint32_t, kLongestKeyword + 1> starts{};
    for (const KeywordEntry& e : kKeywords) starts[e.word.size()] |= 1U << (e.word[0] - u'a');
    return starts;
}

constexpr std::array<std::uint32_t, kLongestKeyword + 1> kKeywordStarts = KeywordStarts();

/// KeywordOf for the lexer's loop, where it is inlined: most identifiers meet
/// an empty slot or a keyword of another length and are not compared at all.
inline Keyword FindKeyword(const char16_t* word, std::size_t length)
{
    if (length < 2 || length > kLongestKeyword) return Keyword::None;
    // A first unit that is no letter once lower-cased (an underscore) starts no keyword.
    const auto letter = static_cast<unsigned>((word[0] | 0x20) - u'a');
    if (letter >= 26 || ((kKeywordStarts[length] >> letter) & 1U) == 0) return Keyword::None;
    // Setting bit 5 lower-cases a letter and keeps every other unit of an
    // ASCII identifier apart from the others, as Lower would.
    const std::uint8_t k = kKeywordSlots[KeywordSlot(word[0] | 0x20, word[1] | 0x20, word[length - 1] | 0x20, length)];
    if (k == 0) return Keyword::None;
    const std::u16string_view keyword = kKeywords[k - 1].word;
    if (keyword.size() != length) return Keyword::None;
    // Setting bit 5 lower-cases a letter and leaves every other unit an
    // identifier has unequal to a lower-case letter.
    for (std::size_t i = 0; i < length; ++i)
        if ((word[i] | 0x20) != keyword[i]) return Keyword::None;
    return kKeywords[k - 1].keyword;
}

} // namespace

Keyword KeywordOf(TextView word)
{
    return FindKeyword(word.data(), word.size());
}

bool SameWord(TextView identifier, std::u16string_view lowerWord)
{
    if (identifier.size() != lowerWord.size()) return false;
    // Setting bit 5 lower-cases a letter and leaves every other unit an
    // identifier has unequal to a lower-case letter.
    for (std::size_t i = 0; i < identifier.size(); ++i)
        if ((identifier[i] | 0x20) != lowerWord[i]) return false;
    return true;
}

bool PascalLexer::SkipNote(Span& comment, std::size_t& firstLine, bool& directive)
{
    const std::size_t n = text_.size();
    const char16_t c = text_[pos_];
    const char16_t d = pos_ + 1 < n ? text_[pos_ + 1] : 0;
    comment.begin = pos_;
    firstLine = line_;
    if (c == u'/' && d == u'/') {
        directive = false;
        pos_ = std::min(simd::FindEitherUnit(text_, u'\n', u'\r', pos_ + 2), n);
        comment.end = pos_;
        return true;
    }
    std::size_t closerLength;
    if (c == u'{') {
        directive = d == u'$';
        ++pos_;
        closerLength = 1;
    } else if (c == u'(' && d == u'*') {
        directive = pos_ + 2 < n && text_[pos_ + 2] == u'$';
        pos_ += 2;
        closerLength = 2;
    } else {
        return false;
    }
    for (;;) {
        if (pos_ >= n) break;
        const char16_t u = text_[pos_];
        if (closerLength == 1 ? u == u'}' : (u == u'*' && pos_ + 1 < n && text_[pos_ + 1] == u')')) {
            pos_ += closerLength;
            break;
        }
        ++pos_;
        if (u == u'\n') {
            ++line_;
        } else if (u == u'\r') {
            ++line_;
            if (pos_ < n && text_[pos_] == u'\n') ++pos_;
        }
    }
    comment.end = pos_;
    return true;
}

void PascalLexer::ReadDirective(Span directive)
{
    // "{$" or "(*$", then the directive's name and its argument.
    std::size_t i = directive.begin + (text_[directive.begin] == u'{' ? 2 : 3);
    const std::size_t nameStart = i;
    while (i < directive.end && IsIdentifierPart(text_[i])) ++i;
    const TextView name = text_.substr(nameStart, i - nameStart);
    if (SameWord(name, u"ifdef") || SameWord(name, u"ifndef") || SameWord(name, u"if") || SameWord(name, u"ifopt")) {
        callingSetIn_.push_back(false);
    } else if (SameWord(name, u"endif") || SameWord(name, u"ifend")) {
        if (!callingSetIn_.empty()) callingSetIn_.pop_back();
    } else if (SameWord(name, u"calling")) {
        while (i < directive.end && text_[i] <= u' ') ++i;
        const std::size_t wordStart = i;
        while (i < directive.end && IsIdentifierPart(text_[i])) ++i;
        if (callingSetIn_.empty() || !callingSetIn_.back()) calling_ = {wordStart, i};
        if (!callingSetIn_.empty()) callingSetIn_.back() = true;
    }
}

void PascalLexer::ReadString()
{
    // Quoted parts and #codes that follow each other make one literal.
    const std::size_t n = text_.size();
    for (;;) {
        if (pos_ < n && text_[pos_] == u'\'') {
            ++pos_;
            for (;;) {
                if (pos_ >= n || text_[pos_] == u'\n' || text_[pos_] == u'\r') return; // unterminated
                if (text_[pos_] == u'\'') {
                    if (pos_ + 1 < n && text_[pos_ + 1] == u'\'') {
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                ++pos_;
            }
        } else if (pos_ + 1 < n && text_[pos_] == u'#' && (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == u'$')) {
            pos_ += 2;
            while (pos_ < n && IsHexDigit(text_[pos_])) ++pos_;
        } else {
            return;
        }
    }
}

void PascalLexer::SkipNotes(Lexeme& t)
{
    const char16_t* const s = text_.data();
    const std::size_t n = text_.size();
    std::size_t pos = pos_;
    t.lead = {};
    t.previousTrail = {};
    // Blanks, comments and directives, keeping the comments that matter.
    Span run;
    bool haveRun = false;
    bool haveTrail = false;
    std::size_t runLastLine = 0;
    for (;;) {
        while (pos < n && s[pos] <= u' ') {
            const char16_t c = s[pos++];
            if (c == u'\n') {
                ++line_;
            } else if (c == u'\r') {
                ++line_;
                if (pos < n && s[pos] == u'\n') ++pos;
            }
        }
        if (pos >= n) break;
        const char16_t c = s[pos];
        if (c != u'{' && c != u'(' && c != u'/') break;
        pos_ = pos;
        Span note;
        std::size_t firstLine = 0;
        bool directive = false;
        if (!SkipNote(note, firstLine, directive)) break;
        pos = pos_;
        if (directive) {
            ReadDirective(note);
            // Directives neither begin nor break a run of comments.
            if (haveRun && firstLine <= runLastLine + 1) runLastLine = line_;
        } else if (previousLine_ != 0 && firstLine == previousLine_) {
            if (!haveTrail) t.previousTrail = note;
            haveTrail = true;
        } else {
            if (!haveRun || firstLine > runLastLine + 1) {
                run = note;
                haveRun = true;
            } else {
                run.end = note.end;
            }
            runLastLine = line_;
        }
    }
    if (haveRun && line_ <= runLastLine + 1) t.lead = run;
    pos_ = pos;
}

void PascalLexer::Next(Lexeme& t)
{
    // The tokens most are, a word or a symbol after blanks, cut here with
    // nothing called, so that no registers are saved; any other, and the
    // end, by ReadToken from the start again.
    const char16_t* const s = text_.data();
    const std::size_t n = text_.size();
    std::size_t pos = pos_;
    std::size_t line = line_;
    char16_t c = 0;
    for (;;) {
        if (pos >= n) return ReadToken(t);
        c = s[pos];
        if (c == u' ') { // the most of the blanks: a run of spaces on their own
            ++pos;
            continue;
        }
        if (c > u' ') break;
        ++pos;
        if (c == u'\n') {
            ++line;
        } else if (c == u'\r') {
            ++line;
            if (pos < n && s[pos] == u'\n') ++pos;
        }
    }
    if (c >= 0x80) return ReadToken(t);
    const std::size_t start = pos;
    const std::uint8_t unitClass = kUnitClass[c];
    if (unitClass == kStartsIdentifier) {
        ++pos;
        while (pos < n && IsIdentifierPart(s[pos])) ++pos;
        t.kind = TokenKind::Identifier;
        t.keyword = FindKeyword(s + start, pos - start);
        t.symbol = 0;
        t.text = {start, pos};
    } else if ((unitClass & kStartMask) == kStartsSymbol) {
        const char16_t d = pos + 1 < n ? s[pos + 1] : 0;
        if (c == u'{' || (c == u'(' && d == u'*') || (c == u'/' && d == u'/')) return ReadToken(t);
        t.keyword = Keyword::None;
        Symbol(t, pos, c, d);
    } else {
        return ReadToken(t);
    }
    t.line = line;
    t.lead = {};
    t.previousTrail = {};
    t.calling = calling_;
    line_ = line;
    previousLine_ = line;
    pos_ = pos;
}

void PascalLexer::ReadToken(Lexeme& t)
{
    const char16_t* const s = text_.data();
    const std::size_t n = text_.size();
    std::size_t pos = pos_;

    // Blanks; the comments and directives, which most tokens have none of before them, the slow way.
    for (;;) {
        if (pos >= n) break;
        const char16_t c = s[pos];
        if (c > u' ') {
            if (c < 0x80 && (kUnitClass[c] & kMayOpenNote) != 0) {
                const char16_t d = pos + 1 < n ? s[pos + 1] : 0;
                if (c == u'{' || (c == u'(' && d == u'*') || (c == u'/' && d == u'/')) {
                    pos_ = pos;
                    SkipNotes(t);
                    pos = pos_;
                    goto cut;
                }
            }
            break;
        }
        ++pos;
        if (c == u'\n') {
            ++line_;
        } else if (c == u'\r') {
            ++line_;
            if (pos < n && s[pos] == u'\n') ++pos;
        }
    }
    t.lead = {};
    t.previousTrail = {};
cut:
    t.line = line_;
    t.calling = calling_;
    t.keyword = Keyword::None;
    t.symbol = 0;
    if (pos >= n) {
        pos_ = n;
        t.kind = TokenKind::End;
        t.text = {n, n};
        return;
    }

    const std::size_t start = pos;
    const char16_t c = s[pos];
    const char16_t d = pos + 1 < n ? s[pos + 1] : 0;
    switch (c < 0x80 ? kUnitClass[c] & kStartMask : kStartsIdentifier) {
    case kStartsIdentifier:
        ++pos;
        while (pos < n && IsIdentifierPart(s[pos])) ++pos;
        t.kind = TokenKind::Identifier;
        t.text = {start, pos};
        if (c < 0x80) t.keyword = FindKeyword(s + start, pos - start);
        break;
    case kStartsNumber:
        pos = NumberEnd(s, n, pos);
        t.kind = TokenKind::Number;
        t.text = {start, pos};
        break;
    case kStartsAmpersand:
        if (IsIdentifierStart(d)) {
            pos += 2;
            while (pos < n && IsIdentifierPart(s[pos])) ++pos;
            t.kind = TokenKind::Identifier;
            t.text = {start + 1, pos};
            break;
        }
        if (IsDigit(d)) {
            pos = NumberEnd(s, n, pos);
            t.kind = TokenKind::Number;
            t.text = {start, pos};
            break;
        }
        Symbol(t, pos, c, d);
        break;
    case kStartsDollar:
        if (IsHexDigit(d)) {
            pos = NumberEnd(s, n, pos);
            t.kind = TokenKind::Number;
            t.text = {start, pos};
            break;
        }
        Symbol(t, pos, c, d);
        break;
    case kStartsPercent:
        if (d == u'0' || d == u'1') {
            pos = NumberEnd(s, n, pos);
            t.kind = TokenKind::Number;
            t.text = {start, pos};
            break;
        }
        Symbol(t, pos, c, d);
        break;
    case kStartsHash:
        if (!IsDigit(d) && d != u'$') {
            Symbol(t, pos, c, d);
            break;
        }
        [[fallthrough]];
    case kStartsQuote:
        pos_ = pos;
        ReadString();
        pos = pos_;
        t.kind = TokenKind::String;
        t.text = {start, pos};
        break;
    default:
        Symbol(t, pos, c, d);
        break;
    }
    pos_ = pos;
    previousLine_ = line_;
}

void TokenStream::TakeKept(std::size_t i, Lexeme& token)
{
    if (holds_ > 0) {
        token = At(i);
        return;
    }
    const std::size_t k = i - first_;
    if (k >= kept_.size()) { // the one after all those kept
        kept_.clear();
        first_ = i + 1;
        lexer_.Next(token);
        return;
    }
    token = kept_[k];
    if (k + 1 == kept_.size()) {
        kept_.clear();
        first_ = i + 1;
    } else if (k >= 64 && k * 2 >= kept_.size()) {
        // Far behind a long look ahead: moved down at most once per half, so each token moves once on the whole.
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(k + 1));
        first_ = i + 1;
    }
}

const Lexeme& TokenStream::Cut(std::size_t i)
{
    // The tokens between the last one cut and i too.
    while (first_ + kept_.size() <= i && kept_.size() < kMaxKept) lexer_.Next(kept_.emplace_back());
    if (i < first_ + kept_.size()) return kept_[i - first_];
    return Spill(i);
}

const Lexeme& TokenStream::Spill(std::size_t i)
{
    const std::size_t next = first_ + kept_.size();
    if (spill_ && spillFrom_ == next && i + 1 == spillNext_) return spilled_;
    if (!spill_ || spillFrom_ != next || i + 1 < spillNext_) {
        // From where lexer_ stands: it has moved, or the reader went back.
        spill_ = lexer_;
        spillFrom_ = next;
        spillNext_ = next;
    }
    for (; spillNext_ <= i; ++spillNext_) spill_->Next(spilled_);
    return spilled_;
}

Text CommentText(TextView text, Span span)
{
    Text joined;
    for (const Text& line : CommentLines(text, span)) {
        if (line.empty()) continue;
        if (!joined.empty()) joined += u' ';
        joined += line;
    }
    return joined;
}

std::vector<Text> CommentLines(TextView text, Span span)
{
    std::vector<Text> lines;
    auto addLines = [&lines](TextView body) {
        std::size_t start = 0;
        for (;;) {
            std::size_t end = start;
            while (end < body.size() && body[end] != u'\n' && body[end] != u'\r') ++end;
            lines.emplace_back(TrimView(body.substr(start, end - start)));
            if (end >= body.size()) break;
            start = end + (body[end] == u'\r' && end + 1 < body.size() && body[end + 1] == u'\n' ? 2 : 1);
        }
    };
    TextView rest = text.substr(span.begin, span.end - span.begin);
    std::size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] <= u' ') {
            ++i;
            continue;
        }
        const char16_t d = i + 1 < rest.size() ? rest[i + 1] : 0;
        std::size_t bodyStart;
        std::size_t bodyEnd;
        std::size_t next;
        bool directive = false;
        if (rest[i] == u'/' && d == u'/') {
            bodyStart = i + 2;
            bodyEnd = bodyStart;
            while (bodyEnd < rest.size() && rest[bodyEnd] != u'\n' && rest[bodyEnd] != u'\r') ++bodyEnd;
            next = bodyEnd;
        } else if (rest[i] == u'{') {
            directive = d == u'$';
            bodyStart = i + 1;
            const std::size_t close = rest.find(u'}', bodyStart);
            bodyEnd = close == TextView::npos ? rest.size() : close;
            next = close == TextView::npos ? rest.size() : close + 1;
        } else if (rest[i] == u'(' && d == u'*') {
            directive = i + 2 < rest.size() && rest[i + 2] == u'$';
            bodyStart = i + 2;
            const std::size_t close = rest.find(u"*)", bodyStart);
            bodyEnd = close == TextView::npos ? rest.size() : close;
            next = close == TextView::npos ? rest.size() : close + 2;
        } else {
            break; // not a comment: the span holds nothing more of use
        }
        if (!directive) addLines(rest.substr(bodyStart, bodyEnd - bodyStart));
        i = next;
    }
    // Blank lines at either end of the comment say nothing.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    lines.erase(lines.begin(), std::find_if(lines.begin(), lines.end(), [](const Text& l) { return !l.empty(); }));
    return lines;
}

} // namespace quillmark::cheader
