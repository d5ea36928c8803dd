#pragma once

// The fast reader of a parameter group, for the forms most groups take:
//   [var |const ]names: type       with no other "var " or "const" in the
//                                  names, and no "[" or "]" there;
//   where type holds no "^" or "const", and either no bracket at all, or,
//   with "string" in it, one "[" and one "]" that ends it, or is
//   "array[range] of element" with no other bracket, "array" or blank.
// It replaces ReadGroup (GroupReader.h) for those forms: it reads the text in
// place, in its own case, from one bit set a marker unit (simd::UnitPositions),
// instead of lower-casing copies and cutting them. For every other form it
// says no and the caller reads the group with ReadGroup.
// tests/translate/FastPathTest.cpp compares the two group by group.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "core/simd/Kernels.h"
#include "core/text/Text.h"
#include "core/translate/GroupReader.h"

namespace quillmark::translate {

namespace plain_group {

// Whether s holds pattern, a lower-case word, at i, ignoring case.
inline bool HoldsAt(TextView s, std::size_t i, TextView pattern)
{
    if (s.size() - i < pattern.size()) return false;
    for (std::size_t k = 0; k < pattern.size(); ++k)
        if (LowerUnit(s[i + k]) != pattern[k]) return false;
    return true;
}

// The first of the positions where s holds pattern, ignoring case; npos for none.
inline std::size_t FirstHeld(TextView s, std::uint64_t positions, TextView pattern)
{
    for (; positions != 0; positions &= positions - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(positions));
        if (HoldsAt(s, i, pattern)) return i;
    }
    return TextView::npos;
}

} // namespace plain_group

/// Reads a group of the forms above into fields, as views of text in its own
/// case; false, with fields of no use, for any other form or a side longer
/// than 64 units.
// Static: each file that reads groups has its own copy, so the batch, its one
// caller, takes it in whole, as a compiler does with a function called once.
static inline bool ReadPlainGroup(TextView text, GroupFields& fields)
{
    using namespace std::string_view_literals;
    using plain_group::FirstHeld;
    using plain_group::HoldsAt;
    const std::size_t colon = FindUnit(text, u':');
    if (colon == TextView::npos) return false;
    const TextView left = TrimView(text.substr(0, colon));
    TextView right = TrimView(text.substr(colon + 1));
    if (left.size() > 64 || right.size() > 64) return false;

    const auto [vs, cs, opensL, closesL] = simd::UnitPositions(left, kNameMarkers);
    if ((opensL | closesL) != 0) return false;
    const std::size_t var = FirstHeld(left, vs, u"var "sv);
    const std::size_t constAt = FirstHeld(left, cs, u"const"sv);
    const bool isVar = var == 0 && constAt == TextView::npos;
    fields.isConst = constAt == 0 && var == TextView::npos;
    if (!isVar && !fields.isConst && (var != TextView::npos || constAt != TextView::npos)) return false;
    TextView names = left;
    names.remove_prefix(isVar ? 4 : fields.isConst ? 5 : 0);

    static constexpr std::array<char16_t, 6> kTypeUnits = {u'^', u'c', u'a', u's', u'[', u']'};
    const auto [carets, cr, as, ss, opens, closes] = simd::UnitPositions(right, kTypeUnits);
    if (carets != 0 || FirstHeld(right, cr, u"const"sv) != TextView::npos) return false;
    const bool isString = FirstHeld(right, ss, u"string"sv) != TextView::npos;
    const bool oneClose = closes != 0 && (closes & (closes - 1)) == 0;
    const bool isArray = FirstHeld(right, as, u"array"sv) != TextView::npos;
    if (isArray) {
        // An index range: "array[" in front, its "[" and "]" the only ones,
        // and after them " of " and an element type without blanks, which
        // is what is left once the range and every " of " are cut.
        if (!HoldsAt(right, 0, u"array["sv) || FirstHeld(right, as & ~std::uint64_t{1}, u"array"sv) != TextView::npos ||
            opens != std::uint64_t{1} << 5 || !oneClose)
            return false;
        TextView element = right.substr(static_cast<std::size_t>(std::countr_zero(closes)) + 1);
        if (!HoldsAt(element, 0, u" of "sv)) return false;
        element.remove_prefix(4);
        if (std::any_of(element.begin(), element.end(), IsBlankUnit)) return false;
        right = element;
    } else if ((opens | closes) != 0) {
        // A string's length: the bracket scan from the end finds the "]"
        // that ends the type, and the text from the first "[" to it goes.
        const bool oneCloseAtEnd = closes == std::uint64_t{1} << (right.size() - 1);
        if (!isString || opens == 0 || !oneCloseAtEnd) return false;
        right = right.substr(0, static_cast<std::size_t>(std::countr_zero(opens)));
    }
    fields.names = TrimView(names);
    fields.type = TrimView(right);
    fields.starred = isArray || isString || isVar;
    fields.lowered = false;
    return true;
}

} // namespace quillmark::translate
