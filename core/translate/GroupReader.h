#pragma once

// The general reader of a parameter group ("var a, b: integer"): every form
// the translator accepts, read the way the record TPar describes it. Each
// side of the group's first ":" is lower-cased into a buffer kept from group
// to group and cut there; the markers ("var ", "const", "^", "string",
// "array[") are searched only on the side where their unit occurs at all.
// PlainGroup.h reads the usual forms faster and falls back on this one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/simd/Kernels.h"
#include "core/text/Checked.h"
#include "core/text/Text.h"

namespace quillmark::translate {

using namespace std::string_view_literals;

// Which of the units that mark a pattern a side of a group holds, each
// pattern marked by a unit of its own. Cutting text out never adds a unit, so
// a pattern whose unit is missing stays missing however the side is cut.
enum MarkerUnit : unsigned {
    muV = 1,      // "var "
    muS = 2,      // "string"
    muC = 4,      // "const"
    muCaret = 8,  // "^"
    muOpen = 16,  // "[", "array[", "array ["
    muClose = 32, // "]of"
};

inline constexpr std::array<std::uint8_t, 128> kMarkerUnits = [] {
    std::array<std::uint8_t, 128> units{};
    units[u'v'] = muV;
    units[u's'] = muS;
    units[u'c'] = muC;
    units[u'^'] = muCaret;
    units[u'['] = muOpen;
    units[u']'] = muClose;
    return units;
}();

constexpr unsigned MarkerUnitOf(char16_t c)
{
    return c < kMarkerUnits.size() ? kMarkerUnits[c] : 0u;
}

// The units each side is searched for: the name side for "var " and
// "const", the type side for the rest, both for the two spellings.
inline constexpr std::array<char16_t, 4> kNameMarkers = {u'v', u'c', u'[', u']'};
inline constexpr std::array<char16_t, 5> kTypeMarkers = {u's', u'^', u'c', u'[', u']'};

// The marker units among markers that simd::LowerFindingUnits found: bit k of found for markers[k].
template <std::size_t N> unsigned MarkerUnits(unsigned found, const std::array<char16_t, N>& markers)
{
    unsigned seen = 0;
    for (std::size_t k = 0; k < N; ++k)
        if (((found >> k) & 1u) != 0) seen |= MarkerUnitOf(markers[k]);
    return seen;
}

// Pos, skipped where the pattern's marking unit is not in the text at all.
inline std::int32_t PosIn(unsigned seen, MarkerUnit marker, TextView pattern, TextView s)
{
    return (seen & marker) != 0 ? Pos(pattern, s) : 0;
}

// One side of a parameter group as it is read and cut: its units in a buffer
// kept from group to group, so that no cut allocates or goes through a
// string's general edits. A cut at the front moves where the side begins
// rather than the units after it.
class Side {
public:
    // Makes the side the lower-case form of text with "array [" and "]of"
    // spelled the one way, and gives the marker units it holds.
    template <std::size_t N> unsigned Normalise(TextView text, const std::array<char16_t, N>& markers)
    {
        Reserve(text.size());
        begin_ = storage_.get();
        size_ = text.size();
        const unsigned seen = MarkerUnits(simd::LowerFindingUnits(text, begin_, markers), markers);
        if ((seen & (muOpen | muClose)) != 0) {
            while (Pos(u"array ["sv, View()) > 0) Replace(u"array ["sv, u"array["sv);
            while (Pos(u"]of"sv, View()) > 0) Replace(u"]of"sv, u"] of"sv);
        }
        return seen;
    }

    TextView View() const { return {begin_, size_}; }

    // Delete n at p, clamped as the text operation clamps it.
    void Delete(std::int32_t p, std::int32_t n)
    {
        if (p < 1 || static_cast<std::size_t>(p) > size_ || n <= 0) return;
        const auto at = static_cast<std::size_t>(p - 1);
        const std::size_t count = std::min(static_cast<std::size_t>(n), size_ - at);
        // Whichever of the two ends is shorter moves.
        if (at < size_ - at - count) {
            Text::traits_type::move(begin_ + count, begin_, at);
            begin_ += count;
        } else {
            Text::traits_type::move(begin_ + at, begin_ + at + count, size_ - at - count);
        }
        size_ -= count;
    }

    // Every from replaced with to, as the text operation does it.
    void Replace(TextView from, TextView to)
    {
        const Text replaced = ReplaceAll(View(), from, to);
        Reserve(replaced.size());
        begin_ = storage_.get();
        size_ = replaced.size();
        Text::traits_type::copy(begin_, replaced.data(), size_);
    }

    // The closing-bracket scan: from the end leftwards to the last "]",
    // stopping at position 1. The scan index is 8 bits wide. When it ends on
    // "]", cuts the bracketed text p..j out into dims.
    bool CutBrackets(std::uint8_t p, Text& dims)
    {
        std::uint8_t j = StoreByte(Length(View()));
        while (j > 1 && begin_[j - 1u] != u']') --j;
        if (j < 1 || begin_[j - 1u] != u']') return false;
        dims.assign(j >= p ? View().substr(p - 1u, j - p + 1u) : TextView());
        if (j >= p) Delete(p, j - p + 1);
        return true;
    }

private:
    void Reserve(std::size_t n)
    {
        // "]of" to "] of" is the one spelling that grows: a unit for every three.
        const std::size_t needed = n + n / 3 + 1;
        if (needed <= capacity_) return;
        capacity_ = std::max(needed, 2 * capacity_);
        storage_ = std::make_unique<char16_t[]>(capacity_);
    }

    std::unique_ptr<char16_t[]> storage_;
    std::size_t capacity_ = 0;
    char16_t* begin_ = nullptr;
    std::size_t size_ = 0;
};

// A parameter group as read: the fields of TPar, the texts as views into the
// sides that hold them.
struct Group {
    Side name;
    Side type;
    Text dims;
    bool isVar = false;
    bool isConst = false;
    bool isPointer = false;
    bool isArray = false;
    bool isString = false;

    TextView Name() const { return TrimView(name.View()); }
    TextView TypeName() const { return TrimView(type.View()); }
    bool Starred() const { return isVar || isPointer || isArray || isString; }
};

/// Reads one parameter group into group, as ParseParameterGroup reads it
/// into a record. RangeError when a marker lies past position 255.
void ReadGroup(TextView text, Group& group);

// What the prototype takes from a parameter group: its names, its type and
// its two marks. The texts are views, either already in lower case or still
// in the case they were written in.
struct GroupFields {
    TextView names;
    TextView type;
    bool isConst = false;
    bool starred = false;
    bool lowered = false;
};

} // namespace quillmark::translate
