#pragma once

// Case-blind matches against the translator's fixed words, four code units
// as one 64-bit word: the routine words that begin a header, and the names of
// the type table. They replace, for speed alone:
//   StartsWithLower(s, word)  for  LowerCase(s).starts_with(word)
//   MapTypeView(t)            for  the table's rows read in order against LowerCase(t)
// tests/translate/FastPathTest.cpp holds each to that plain form.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "core/text/Text.h"
#include "core/translate/Translate.h"

namespace quillmark::translate {

// Every name in the type table is lower-case letters, so a unit matches a
// name's unit ignoring case exactly when the unit with bit 0x20 set equals it.
// Four units are taken at once: a name's first four and its last four.
inline constexpr std::uint64_t kFoldLetters = 0x0020002000200020u;

// Four units as one load from memory gives them.
constexpr std::uint64_t PackFour(TextView s, std::size_t from)
{
    std::uint64_t packed = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t lane = std::endian::native == std::endian::little ? k : 3 - k;
        packed |= std::uint64_t{s[from + k]} << (16 * lane);
    }
    return packed;
}

inline constexpr std::size_t kLongestType =
    std::max_element(PascalTypeNames.begin(), PascalTypeNames.end(), [](TextView a, TextView b) {
        return a.size() < b.size();
    })->size();

static_assert(kLongestType <= 8, "a name is matched as its first four units and its last four");

struct TypeKey {
    std::size_t size;
    std::uint64_t head;
    std::uint64_t tail;
};

using TypeKeys = std::array<TypeKey, std::tuple_size_v<decltype(PascalTypeNames)>>;

inline constexpr TypeKeys kTypeKeys = [] {
    TypeKeys keys{};
    // "!=": cppcheck reads a "<" here as the start of a template's arguments.
    for (std::size_t row = 0; row != keys.size(); ++row) {
        const TextView name = PascalTypeNames[row];
        keys[row] = TypeKey{name.size(), PackFour(name, 0), PackFour(name, name.size() - 4)};
    }
    return keys;
}();

static_assert(std::all_of(PascalTypeNames.begin(), PascalTypeNames.end(), [](TextView name) {
    return name.size() >= 4 && std::all_of(name.begin(), name.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; });
}));

inline std::uint64_t LoadFour(const char16_t* p)
{
    std::uint64_t packed;
    std::memcpy(&packed, p, sizeof packed);
    return packed;
}

// Whether the lower-case form of s begins with word, a routine word (lower-
// case letters, four or more), without building that form: four units at a
// time, folded as the type names are, the last four overlapping.
inline bool StartsWithLower(TextView s, TextView word)
{
    const std::size_t n = word.size();
    if (s.size() < n) return false;
    for (std::size_t i = 0;; i += 4) {
        if (i + 4 > n) i = n - 4;
        if ((LoadFour(s.data() + i) | kFoldLetters) != LoadFour(word.data() + i)) return false;
        if (i + 4 == n) return true;
    }
}

// The C name for t from the type table, or t itself.
inline TextView MapTypeView(TextView t)
{
    const std::size_t n = t.size();
    if (n < 4 || n > kLongestType) return t;
    const std::uint64_t head = LoadFour(t.data()) | kFoldLetters;
    const std::uint64_t tail = LoadFour(t.data() + n - 4) | kFoldLetters;
    for (std::size_t row = 0; row < kTypeKeys.size(); ++row)
        if (kTypeKeys[row].size == n && kTypeKeys[row].head == head && kTypeKeys[row].tail == tail)
            return CTypeNames[row];
    return t;
}

} // namespace quillmark::translate
