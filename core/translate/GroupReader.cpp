#include "core/translate/GroupReader.h"

#include "core/text/Checked.h"

namespace quillmark::translate {

using namespace std::string_view_literals;

// Reads one parameter group into group, as ParseParameterGroup reads it into
// a record.
void ReadGroup(TextView text, Group& group)
{
    // Lower-casing and the two spellings never make or take a ":", so each
    // side of the first one is normalised on its own. Trimming first is the
    // same as trimming after: neither case folding nor the two spellings,
    // which begin and end with non-blank units, touch a blank at either end.
    const std::size_t colon = FindUnit(text, u':');
    const TextView left = colon == TextView::npos ? TextView() : text.substr(0, colon);
    const TextView right = colon == TextView::npos ? TextView() : text.substr(colon + 1);
    Side& l = group.name;
    Side& r = group.type;
    const unsigned inL = l.Normalise(TrimView(left), kNameMarkers);
    const unsigned inR = r.Normalise(TrimView(right), kTypeMarkers);
    group.isVar = group.isConst = group.isPointer = group.isArray = group.isString = false;
    group.dims.clear();

    std::uint8_t p = StoreByte(PosIn(inL, muV, u"var "sv, l.View()));
    if (p > 0) {
        group.isVar = true;
        l.Delete(p, 4);
    }
    p = StoreByte(PosIn(inR, muOpen, u"array["sv, r.View()));
    if (p > 0) {
        group.isArray = true;
        group.isVar = false;
        r.Delete(p, 5);
        if (r.CutBrackets(p, group.dims)) r.Replace(u" of "sv, u""sv);
    }
    p = StoreByte(PosIn(inR, muS, u"string"sv, r.View()));
    if (p > 0) {
        group.isString = true;
        group.isVar = false;
        p = StoreByte(PosIn(inR, muOpen, u"["sv, r.View()));
        if (p > 0) r.CutBrackets(p, group.dims);
    }
    std::uint8_t q = StoreByte(PosIn(inR, muCaret, u"^"sv, r.View()));
    if (q > 0) {
        group.isPointer = true;
        r.Delete(q, 1);
    }
    p = StoreByte(PosIn(inL, muC, u"const"sv, l.View()));
    if (p > 0) {
        l.Delete(p, 5);
        group.isConst = true;
    }
    q = StoreByte(PosIn(inR, muC, u"const"sv, r.View()));
    if (q > 0) {
        r.Delete(q, 5);
        group.isConst = true;
    }
}

} // namespace quillmark::translate
