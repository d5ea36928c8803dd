// The Pascal lexer: blanks, comments and directives between tokens are
// skipped in Next(), which keeps the comment runs the declaration reader
// wants; then one token is cut. Scans only move forward, one unit a step, so a
// text of any length is read in one pass.

#include "core/header/PascalTokens.h"

#include <algorithm>
#include <array>

namespace quillmark::header {
namespace {

// Identifier units by class, for the hot scans: bit 1 starts one, bit 2 continues one.
constexpr std::array<std::uint8_t, 128> kIdentifierClass = [] {
    std::array<std::uint8_t, 128> t{};
    for (int c = 0; c < 128; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') t[c] = 3;
        if (c >= '0' && c <= '9') t[c] = 2;
    }
    return t;
}();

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

constexpr char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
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

// The keywords of each first letter and length, as a range of kKeywords
// sorted that way: most identifiers meet no keyword of their letter and length.
constexpr std::size_t kLongestKeyword = 14;

struct Buckets {
    std::array<KeywordEntry, kKeywords.size()> sorted{};
    std::array<std::array<std::uint8_t, kLongestKeyword + 2>, 26> start{};
    Buckets()
    {
        sorted = kKeywords;
        std::sort(sorted.begin(), sorted.end(), [](const KeywordEntry& a, const KeywordEntry& b) {
            return a.word[0] != b.word[0] ? a.word[0] < b.word[0] : a.word.size() < b.word.size();
        });
        std::size_t k = 0;
        for (std::size_t letter = 0; letter < 26; ++letter)
            for (std::size_t length = 0; length <= kLongestKeyword + 1; ++length) {
                while (k < sorted.size() && (static_cast<std::size_t>(sorted[k].word[0] - u'a') < letter ||
                                             (static_cast<std::size_t>(sorted[k].word[0] - u'a') == letter &&
                                              sorted[k].word.size() < length)))
                    ++k;
                start[letter][length] = static_cast<std::uint8_t>(k);
            }
    }
};

const Buckets& KeywordBuckets()
{
    static const Buckets buckets;
    return buckets;
}

} // namespace

Keyword KeywordOf(TextView word)
{
    if (word.size() < 2 || word.size() > kLongestKeyword) return Keyword::None;
    const char16_t first = Lower(word[0]);
    if (first < u'a' || first > u'z') return Keyword::None;
    const Buckets& b = KeywordBuckets();
    const auto& letter = b.start[first - u'a'];
    for (std::size_t k = letter[word.size()]; k < letter[word.size() + 1]; ++k)
        if (SameWord(word, b.sorted[k].word)) return b.sorted[k].keyword;
    return Keyword::None;
}

bool SameWord(TextView identifier, std::u16string_view lowerWord)
{
    if (identifier.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < identifier.size(); ++i)
        if (Lower(identifier[i]) != lowerWord[i]) return false;
    return true;
}

void PascalLexer::SkipBlanks()
{
    const std::size_t n = text_.size();
    while (pos_ < n) {
        const char16_t c = text_[pos_];
        if (c > u' ') return;
        ++pos_;
        if (c == u'\n') {
            ++line_;
        } else if (c == u'\r') {
            ++line_;
            if (pos_ < n && text_[pos_] == u'\n') ++pos_;
        }
    }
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
        while (pos_ < n && text_[pos_] != u'\n' && text_[pos_] != u'\r') ++pos_;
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

Token PascalLexer::Next()
{
    Token t;
    const std::size_t n = text_.size();
    Span run;
    bool haveRun = false;
    bool haveTrail = false;
    std::size_t runLastLine = 0;
    for (;;) {
        SkipBlanks();
        if (pos_ >= n) break;
        Span note;
        std::size_t firstLine = 0;
        bool directive = false;
        if (!SkipNote(note, firstLine, directive)) break;
        if (directive) {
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
    t.line = line_;
    if (haveRun && line_ <= runLastLine + 1) t.lead = run;
    if (pos_ >= n) {
        t.text = {n, n};
        return t;
    }

    const std::size_t start = pos_;
    const char16_t c = text_[pos_];
    const char16_t d = pos_ + 1 < n ? text_[pos_ + 1] : 0;
    if (IsIdentifierStart(c)) {
        while (pos_ < n && IsIdentifierPart(text_[pos_])) ++pos_;
        t.kind = TokenKind::Identifier;
        t.text = {start, pos_};
        t.keyword = KeywordOf(text_.substr(start, pos_ - start));
    } else if (c == u'&' && IsIdentifierStart(d)) {
        ++pos_;
        while (pos_ < n && IsIdentifierPart(text_[pos_])) ++pos_;
        t.kind = TokenKind::Identifier;
        t.text = {start + 1, pos_};
    } else if (IsDigit(c) || (c == u'$' && IsHexDigit(d)) || (c == u'%' && (d == u'0' || d == u'1')) ||
               (c == u'&' && IsDigit(d))) {
        ++pos_;
        while (pos_ < n && IsHexDigit(text_[pos_])) ++pos_;
        if (pos_ + 1 < n && text_[pos_] == u'.' && IsDigit(text_[pos_ + 1])) {
            ++pos_;
            while (pos_ < n && IsDigit(text_[pos_])) ++pos_;
        }
        if (pos_ + 1 < n && (text_[pos_] == u'e' || text_[pos_] == u'E') &&
            (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == u'-' || text_[pos_ + 1] == u'+')) {
            pos_ += 2;
            while (pos_ < n && IsDigit(text_[pos_])) ++pos_;
        }
        t.kind = TokenKind::Number;
        t.text = {start, pos_};
    } else if (c == u'\'' || (c == u'#' && (IsDigit(d) || d == u'$'))) {
        ReadString();
        t.kind = TokenKind::String;
        t.text = {start, pos_};
    } else {
        t.kind = TokenKind::Symbol;
        const bool two = (c == u':' && d == u'=') || (c == u'.' && d == u'.') ||
                         (c == u'<' && (d == u'=' || d == u'>')) || (c == u'>' && d == u'=');
        pos_ += two ? 2 : 1;
        t.symbol = two ? static_cast<char16_t>(c + kTwoUnits) : c;
        t.text = {start, pos_};
    }
    previousLine_ = line_;
    return t;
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
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    return lines;
}

} // namespace quillmark::header
