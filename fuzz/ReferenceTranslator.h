#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Reference.h"
#include "core/text/Errors.h"
#include "core/text/Text.h"

// The translation of one line written out step by step on std::u16string, as
// plainly as it can be said and with no care for speed, for the fuzz targets
// to hold the translator to.
namespace quillmark::fuzz::reference {

inline Text Lower(TextView s)
{
    Text r(s);
    for (char16_t& c : r)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return r;
}

inline bool StartsLower(TextView s, TextView word)
{
    return Lower(s.substr(0, word.size())) == word;
}

/// The 1-based position of the first occurrence, kept in 8 bits.
inline std::int64_t Pos8(TextView pattern, TextView s)
{
    const std::int64_t p = PlainPos(pattern, s, 1);
    if (p > 255) throw RangeError();
    return p;
}

inline Text Replaced(Text s, TextView from, TextView to)
{
    Text r;
    for (std::size_t at = 0;;) {
        const std::size_t p = s.find(from, at);
        if (p == Text::npos) return r + s.substr(at);
        r += s.substr(at, p - at);
        r += to;
        at = p + from.size();
    }
}

inline std::vector<Text> Split(TextView s, char16_t at)
{
    std::vector<Text> parts;
    if (s.empty()) return parts;
    std::size_t start = 0;
    for (std::size_t p; (p = s.find(at, start)) != TextView::npos; start = p + 1)
        parts.emplace_back(s.substr(start, p - start));
    parts.emplace_back(s.substr(start));
    return parts;
}

inline Text Trim(TextView s)
{
    return Text(Trimmed(s));
}

struct Par {
    Text name, type;
    bool isVar = false, isConst = false, isPointer = false, isArray = false, isString = false;
};

// Cuts the bracketed text that starts at p (1-based) out of r when the scan
// from the end for "]" ends on one; the scan index is 8 bits wide.
inline void CutBrackets(Text& r, std::int64_t p, bool thenDropOf)
{
    if (r.size() > 255) throw RangeError();
    std::int64_t j = static_cast<std::int64_t>(r.size());
    while (j > 1 && r[static_cast<std::size_t>(j - 1)] != u']') --j;
    if (j < 1 || r[static_cast<std::size_t>(j - 1)] != u']') return;
    if (j >= p) r.erase(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(j - p + 1));
    if (thenDropOf) r = Replaced(r, u" of ", u"");
}

inline Par ParseGroup(TextView text)
{
    Text s = Lower(text);
    while (s.find(u"array [") != Text::npos) s = Replaced(s, u"array [", u"array[");
    while (s.find(u"]of") != Text::npos) s = Replaced(s, u"]of", u"] of");
    const std::size_t colon = s.find(u':');
    Text l = colon == Text::npos ? Text() : Trim(s.substr(0, colon));
    Text r = colon == Text::npos ? Text() : Trim(s.substr(colon + 1));
    Par par;
    if (const std::int64_t p = Pos8(u"var ", l)) {
        par.isVar = true;
        l.erase(static_cast<std::size_t>(p - 1), 4);
    }
    if (const std::int64_t p = Pos8(u"array[", r)) {
        par.isArray = true;
        par.isVar = false;
        r.erase(static_cast<std::size_t>(p - 1), 5);
        CutBrackets(r, p, true);
    }
    if (Pos8(u"string", r) > 0) {
        par.isString = true;
        par.isVar = false;
        if (const std::int64_t p = Pos8(u"[", r)) CutBrackets(r, p, false);
    }
    if (const std::int64_t q = Pos8(u"^", r)) {
        par.isPointer = true;
        r.erase(static_cast<std::size_t>(q - 1), 1);
    }
    if (const std::int64_t p = Pos8(u"const", l)) {
        l.erase(static_cast<std::size_t>(p - 1), 5);
        par.isConst = true;
    }
    if (const std::int64_t q = Pos8(u"const", r)) {
        r.erase(static_cast<std::size_t>(q - 1), 5);
        par.isConst = true;
    }
    par.name = Trim(l);
    par.type = Trim(r);
    return par;
}

inline Text MapType(TextView t)
{
    constexpr std::u16string_view pascal[] = {u"byte",  u"char",    u"short", u"word",   u"integer",
                                              u"dword", u"longint", u"real",  u"string", u"boolean"};
    constexpr std::u16string_view c[] = {
        u"char",     u"char",  u"signed char", u"unsigned int", u"int", u"unsigned long int",
        u"long int", u"float", u"char",        u"char"};
    for (std::size_t row = 0; row < 10; ++row)
        if (Lower(t) == pascal[row]) return Text(c[row]);
    return Text(t);
}

/// The prototype of one routine header, or the core's error for it.
inline Text Header(TextView line)
{
    Text s = Trim(line);
    const bool isFunction = StartsLower(s, u"function");
    s = Trim(s.substr(isFunction ? 8 : 9));

    std::vector<Par> params;
    if (Pos8(u"(", s) > 0) {
        const std::size_t i = s.find(u'(');
        const std::size_t j = s.find(u')', i + 1);
        const Text between = j == Text::npos ? Text() : s.substr(i + 1, j - i - 1);
        const std::vector<Text> groups = Split(between, u';');
        if (groups.size() > 256) throw RangeError();
        for (const Text& group : groups) {
            const Par par = ParseGroup(Trim(group));
            std::vector<Text> names{par.name};
            if (par.name.find(u',') != Text::npos) {
                names = Split(par.name, u',');
                if (names.size() > 256) throw RangeError();
            }
            for (const Text& name : names) {
                if (params.size() == 255) throw IntOverflowError();
                params.push_back(par);
                params.back().name = Trim(name);
            }
        }
    }
    s = PlainRemoveBetween(s, u"(", u")", false);

    Text name;
    Text result;
    if (isFunction) {
        if (const std::int64_t colon = Pos8(u":", s)) {
            name = Trim(s.substr(0, static_cast<std::size_t>(colon - 1)));
            result = Trim(s.substr(static_cast<std::size_t>(colon)));
        }
        result = Replaced(result, u";", u"");
    } else {
        name = Replaced(Trim(s), u";", u"");
    }

    Text out = (isFunction ? MapType(result) : Text(u"void")) + u" " + name + u"(";
    for (std::size_t k = 0; k < params.size(); ++k) {
        const Par& p = params[k];
        if (k > 0) out += u", ";
        if (p.isConst) out += u"const ";
        out += MapType(p.type) + u" ";
        if (p.isVar || p.isPointer || p.isArray || p.isString) out += u"*";
        out += p.name;
    }
    if (params.empty()) out += u"void";
    return out + u");";
}

/// What the batch gives for one input line, or the core's error for it.
inline Text Line(TextView line)
{
    Text work = Trim(line);
    Text comment;
    if (const std::int64_t p = Pos8(u"//", work)) {
        // The comment goes whole to the prototype; only what stands before it is translated.
        comment = work.substr(static_cast<std::size_t>(p - 1));
        work = Trim(work.substr(0, static_cast<std::size_t>(p - 1)));
    }
    const Text stripped = PlainRemoveBetween(work, u"{", u"}", true);
    if (StartsLower(stripped, u"procedure") || StartsLower(stripped, u"function"))
        return Header(stripped) + u" " + comment;
    return Text(line);
}

} // namespace quillmark::fuzz::reference
