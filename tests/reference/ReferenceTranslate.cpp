// A plain, line-for-line transcription of the translator, kept as the yardstick
// that the tuned one in the library must match on every input.
#include "tests/reference/ReferenceTranslate.h"

#include <vector>

#include "core/TarnStrings/TarnStrings.h"
#include "core/text/Checked.h"
#include "core/text/StringList.h"

namespace quillmark::reference {

namespace {

// Turns Pascal procedure and function headers into C prototypes and passes other lines through.
// TranslateLines sets a line's // comment aside, hands the rest to TranslateHeader without its
// brace comments, and appends the comment to the prototype, which comes back as the last line of
// output. TranslateHeader splits the parameter list at semicolons, has ParseParameterGroup fill
// one TPar per group, and copies it for each name. Positions count from 1, with 0 for not found.
constexpr TextView kProcedure = u"procedure";
constexpr TextView kFunction = u"function";

// Whether the lower-case form of s begins with word, without building that form.
bool StartsWithLower(TextView s, TextView word)
{
    if (s.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (LowerUnit(s[i]) != word[i]) return false;
    return true;
}

// The closing-bracket scan: from the end of r leftwards to the last "]",
// stopping at position 1. The scan index is 8 bits wide.
std::uint8_t ScanCloseBracket(const Text& r)
{
    std::uint8_t j = StoreByte(Length(r));
    while (j > 1 && r[j - 1u] != u']') --j;
    return j;
}

// Cuts the bracketed text p..j out of r into dims when the scan ends on "]".
bool CutBrackets(Text& r, std::uint8_t p, Text& dims)
{
    const std::uint8_t j = ScanCloseBracket(r);
    // j is 0 for an empty r, and r[j - 1] must not be read then.
    if (j < 1 || r[j - 1u] != u']') return false;
    dims = CopyRange(r, p, j);
    // With the last ] before p there is nothing to cut, and the count would be zero or less.
    if (j >= p) Delete(r, p, j - p + 1);
    return true;
}

// The type table read row by row against the lower-case name.
Text MapType(TextView t)
{
    const Text lower = LowerCase(t);
    // Row n of one table pairs with row n of the other, so both must keep the same order; an
    // unlisted name comes back in its own case.
    for (std::size_t row = 0; row < PascalTypeNames.size(); ++row)
        if (lower == PascalTypeNames[row]) return Text(CTypeNames[row]);
    return Text(t);
}

void AppendParameter(Text& line, const TPar& par)
{
    if (par.IsConst) line += u"const ";
    line += MapType(par.TypeName);
    line += u' ';
    if (par.IsVar || par.IsPointer || par.IsArray || par.IsString) line += u'*';
    line += par.Name;
}

} // namespace

void ParseParameterGroup(TextView text, TPar& par)
{
    // Lower case lets the literal searches below match any spelling, and the two loops bring array
    // brackets to the one form they expect.
    Text s = LowerCase(text);
    while (Pos(u"array [", s) > 0) s = ReplaceAll(s, u"array [", u"array[");
    while (Pos(u"]of", s) > 0) s = ReplaceAll(s, u"]of", u"] of");

    // The caller reuses par, so flags from the group before must go.
    par = TPar();
    SplitParts parts = SplitAt(s, u":");
    Text l = Trim(parts.Left);
    Text r = Trim(parts.Right);

    std::uint8_t p = StoreByte(Pos(u"var ", l));
    if (p > 0) {
        par.IsVar = true;
        Delete(l, p, 4);
    }
    p = StoreByte(Pos(u"array[", r));
    if (p > 0) {
        par.IsArray = true;
        par.IsVar = false;
        // Only the word goes, so p now points at the bracket: array[1..5] of integer leaves [1..5]
        // of integer, Dims takes positions 1 to 6, and dropping the " of " leaves integer.
        Delete(r, p, 5);
        if (CutBrackets(r, p, par.Dims)) r = ReplaceAll(r, u" of ", u"");
    }
    p = StoreByte(Pos(u"string", r));
    if (p > 0) {
        par.IsString = true;
        par.IsVar = false;
        p = StoreByte(Pos(u"[", r));
        if (p > 0) CutBrackets(r, p, par.Dims);
    }
    std::uint8_t q = StoreByte(Pos(u"^", r));
    if (q > 0) {
        par.IsPointer = true;
        Delete(r, q, 1);
    }
    p = StoreByte(Pos(u"const", l));
    if (p > 0) {
        Delete(l, p, 5);
        par.IsConst = true;
    }
    q = StoreByte(Pos(u"const", r));
    if (q > 0) {
        Delete(r, q, 5);
        par.IsConst = true;
    }
    par.Name = Trim(l);
    par.TypeName = Trim(r);
}

void TranslateHeader(TextView line, LineList& output)
{
    Text s = Trim(line);
    const bool isFunction = StartsWithLower(s, kFunction);
    // Whatever is not a function is cut as a procedure, nine units, so the caller must have
    // checked the word.
    Delete(s, 1, static_cast<std::int32_t>(isFunction ? kFunction.size() : kProcedure.size()));
    s = Trim(s);

    std::uint8_t count = 0;
    std::vector<TPar> params;
    const std::uint8_t open = StoreByte(Pos(u"(", s));
    if (open > 0) {
        StringList groups;
        SplitToList(TextBetween(s, u"(", u")"), groups, u';');
        TidyList(groups, tlTrim);
        if (groups.Count() > 0) {
            StoreByte(groups.Count() - 1); // the group index is 8 bits wide
            TPar par;
            StringList names;
            for (std::int32_t g = 0; g < groups.Count(); ++g) {
                reference::ParseParameterGroup(groups.Get(g), par);
                // "a, b: integer" arrives as one group named "a, b" and becomes two parameters
                // with the same type and flags.
                if (Pos(u",", par.Name) > 0) {
                    SplitToList(par.Name, names, u',');
                    StoreByte(names.Count() - 1); // so is the name index
                    for (const Text& name : names.Lines()) {
                        IncByte(count);
                        TPar copy = par;
                        copy.Name = Trim(name);
                        params.push_back(std::move(copy));
                    }
                } else {
                    IncByte(count);
                    params.push_back(par);
                }
            }
        }
    }
    // The list must go before the colon search, or a parameter's colon would be taken for the one
    // before the result type.
    s = RemoveBetween(s, u"(", u")", false);

    Text name;
    Text result;
    if (isFunction) {
        const std::uint8_t colon = StoreByte(Pos(u":", s));
        if (colon > 0) {
            name = Trim(Copy(s, 1, colon - 1));
            // colon counts from 1, so as a zero-based offset it is already the unit after the
            // colon.
            result = Trim(TextView(s).substr(colon));
        }
        result = ReplaceAll(result, u";", u"");
    } else {
        name = ReplaceAll(TrimView(s), u";", u"");
    }

    Text out = isFunction ? MapType(result) : Text(u"void");
    out += u' ';
    out += name;
    out += u'(';
    if (count > 0) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (i > 0) out += u", ";
            AppendParameter(out, params[i]);
        }
    } else {
        out += u"void";
    }
    out += u");";
    output.Add(std::move(out));
}

void TranslateLines(const LineList& input, LineList& output)
{
    // input and output must be different lists, since this empties output before input is read.
    output.Clear();
    const std::int32_t n = input.Count();
    if (n == 0) return;
    const std::uint16_t last = StoreWord(SubInt(n, 1));
    // i is wider than last so that the loop can end when last is 65535.
    for (std::uint32_t i = 0; i <= last; ++i) {
        Text line = input.Get(static_cast<std::int32_t>(i));
        TextView work = TrimView(line);
        const std::uint8_t p = StoreByte(Pos(u"//", work));
        TextView comment;
        if (p > 0) {
            // The comment goes whole to the prototype; only what stands before it is translated.
            comment = work.substr(p - 1u);
            work = TrimView(work.substr(0, p - 1u));
        }
        const Text stripped = RemoveBetween(work, u"{", u"}", true);
        if (StartsWithLower(stripped, kProcedure) || StartsWithLower(stripped, kFunction)) {
            reference::TranslateHeader(stripped, output);
            const std::int32_t k = SubInt(output.Count(), 1);
            Text proto = output.Get(k);
            proto += u' ';
            proto += comment;
            output.Put(k, std::move(proto));
        } else {
            output.Add(std::move(line));
        }
    }
}

} // namespace quillmark::reference
