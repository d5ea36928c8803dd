#include "core/translate/Translate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "core/TarnStrings/TarnStrings.h"
#include "core/text/Checked.h"

namespace quillmark {

using namespace std::string_view_literals;

namespace {

constexpr TextView kProcedure = u"procedure"sv;
constexpr TextView kFunction = u"function"sv;

// A line of 255 units or fewer holds no "//" past the 8-bit limit, so one
// that cannot begin a header goes over unchanged without any search. Cutting
// brace sections keeps what stands before the first one, so a header's first
// unit above U+0020 begins a section or a routine word, in either case.
constexpr PassOverRule kNoHeader{0xFF, u"{pPfF"sv};
static_assert(kProcedure[0] == u'p' && kFunction[0] == u'f');

bool PassedOver(TextView line)
{
    const TextView s = TrimLeftView(line);
    return line.size() <= kNoHeader.maxUnits && (s.empty() || !kNoHeader.IsHead(s[0]));
}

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

constexpr std::array<std::uint8_t, 128> kMarkerUnits = [] {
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
constexpr std::array<char16_t, 4> kNameMarkers = {u'v', u'c', u'[', u']'};
constexpr std::array<char16_t, 5> kTypeMarkers = {u's', u'^', u'c', u'[', u']'};

#if defined(__SSE2__)
// Eight units with A to Z folded to a to z: the units from A on, offset so
// that a signed comparison finds the 26 letters.
inline __m128i LowerEight(__m128i units)
{
    const __m128i offset = _mm_xor_si128(_mm_sub_epi16(units, _mm_set1_epi16(u'A')), _mm_set1_epi16(-0x8000));
    const __m128i letter = _mm_cmplt_epi16(offset, _mm_set1_epi16(static_cast<short>(-0x8000 + 26)));
    return _mm_add_epi16(units, _mm_and_si128(letter, _mm_set1_epi16(32)));
}
#endif

// Writes the lower-case form of side to `to` and gives which of the markers
// it holds.
template <std::size_t N>
unsigned LowerCaseFindingMarkers(TextView side, char16_t* to, const std::array<char16_t, N>& markers)
{
    const std::size_t n = side.size();
    unsigned seen = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        // Eight units at a time; the last block may overlap the one before,
        // which is harmless as folding twice folds once.
        __m128i found[N];
        for (__m128i& f : found) f = _mm_setzero_si128();
        for (std::size_t i = 0;; i += 8) {
            if (i + 8 > n) i = n - 8;
            const __m128i units = LowerEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(side.data() + i)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), units);
            for (std::size_t k = 0; k < N; ++k)
                found[k] =
                    _mm_or_si128(found[k], _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(markers[k]))));
            if (i + 8 == n) break;
        }
        for (std::size_t k = 0; k < N; ++k)
            if (_mm_movemask_epi8(found[k]) != 0) seen |= MarkerUnitOf(markers[k]);
        return seen;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = LowerUnit(side[i]);
        to[i] = c;
        seen |= MarkerUnitOf(c);
    }
    return seen;
}

// Writes the lower-case form of n units to `to`: A to Z folded, every other
// unit as it is.
void LowerInto(const char16_t* from, std::size_t n, char16_t* to)
{
#if defined(__SSE2__)
    if (n >= 8) {
        // Eight units at a time; the last block may overlap the one before,
        // which is harmless as it is read from the units as they were.
        for (std::size_t i = 0;; i += 8) {
            if (i + 8 > n) i = n - 8;
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), LowerEight(units));
            if (i + 8 == n) break;
        }
        return;
    }
    if (n >= 4) {
        // A short name or type: its first four units and its last four.
        for (const std::size_t i : {std::size_t{0}, n - 4}) {
            const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), LowerEight(units));
        }
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) to[i] = LowerUnit(from[i]);
}

// Pos, skipped where the pattern's marking unit is not in the text at all.
std::int32_t PosIn(unsigned seen, MarkerUnit marker, TextView pattern, TextView s)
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
        const unsigned seen = LowerCaseFindingMarkers(text, begin_, markers);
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

// Every name in the type table is lower-case letters, so a unit matches a
// name's unit ignoring case exactly when the unit with bit 0x20 set equals it.
// Four units are taken at once: a name's first four and its last four.
constexpr std::uint64_t kFoldLetters = 0x0020002000200020u;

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

constexpr std::size_t kLongestType =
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

constexpr TypeKeys kTypeKeys = [] {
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

std::uint64_t LoadFour(const char16_t* p)
{
    std::uint64_t packed;
    std::memcpy(&packed, p, sizeof packed);
    return packed;
}

// Whether the lower-case form of s begins with word, a routine word (lower-
// case letters, four or more), without building that form: four units at a
// time, folded as the type names are, the last four overlapping.
bool StartsWithLower(TextView s, TextView word)
{
    const std::size_t n = word.size();
    if (s.size() < n) return false;
    for (std::size_t i = 0;; i += 4) {
        if (i + 4 > n) i = n - 4;
        if ((LoadFour(s.data() + i) | kFoldLetters) != LoadFour(word.data() + i)) return false;
        if (i + 4 == n) return true;
    }
}
static_assert(kProcedure.size() >= 4 && kFunction.size() >= 4);

// The C name for t from the type table, or t itself.
TextView MapTypeView(TextView t)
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

// Writes a line into a text through a cursor. Room is made once for each
// piece whose size is known, so the units themselves are written unchecked.
class Builder {
public:
    explicit Builder(Text& text) : text_(text)
    {
        // Writing goes into the storage the text already has.
        text_.resize(text_.capacity());
        at_ = text_.data();
        end_ = at_ + text_.size();
    }

    void Room(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - at_) < n) Grow(n);
    }

    // The Puts need the room made first.
    void Put(char16_t c) { *at_++ = c; }
    void Put(TextView s)
    {
        Text::traits_type::copy(at_, s.data(), s.size());
        at_ += s.size();
    }

    // Puts the lower-case form of s.
    void PutLower(TextView s)
    {
        LowerInto(s.data(), s.size(), at_);
        at_ += s.size();
    }

    // Puts s without any dropped unit.
    void PutWithout(TextView s, char16_t dropped)
    {
        Room(s.size());
        for (std::size_t start = 0;;) {
            const std::size_t p = FindUnit(s, dropped, start);
            Put(s.substr(start, p == TextView::npos ? TextView::npos : p - start));
            if (p == TextView::npos) return;
            start = p + 1;
        }
    }

    // Cuts the text to what was written.
    void Finish() { text_.resize(static_cast<std::size_t>(at_ - text_.data())); }

private:
    void Grow(std::size_t n)
    {
        const auto used = static_cast<std::size_t>(at_ - text_.data());
        text_.resize(std::max(2 * text_.size(), used + n));
        at_ = text_.data() + used;
        end_ = text_.data() + text_.size();
    }

    Text& text_;
    char16_t* at_;
    char16_t* end_;
};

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

// One parameter of the prototype, named name, with its group's C type and
// marks, after ", " unless it is the first. The names and an unmapped type
// are written in lower case.
void PutParameter(Builder& out, bool first, const GroupFields& group, TextView type, bool typeMapped, TextView name)
{
    out.Room(2 + 6 + type.size() + 2 + name.size());
    if (!first) out.Put(u", "sv);
    if (group.isConst) out.Put(u"const "sv);
    if (group.lowered || typeMapped) {
        out.Put(type);
    } else {
        out.PutLower(type);
    }
    out.Put(u' ');
    if (group.starred) out.Put(u'*');
    if (group.lowered) {
        out.Put(name);
    } else {
        out.PutLower(name);
    }
}

// Calls each(piece) for the pieces of text between separators, as SplitToList
// would list them: none for the empty text, count + 1 for count separators.
template <typename Each> void ForEachPiece(TextView text, char16_t separator, Each each)
{
    if (text.empty()) return;
    for (std::size_t start = 0;;) {
        const std::size_t p = FindUnit(text, separator, start);
        each(text.substr(start, p == TextView::npos ? TextView::npos : p - start));
        if (p == TextView::npos) return;
        start = p + 1;
    }
}

// RangeError when text has more than 256 pieces; a text of 255 units or
// fewer cannot, and is not scanned.
void CheckPieceCount(TextView text, char16_t separator)
{
    if (text.size() <= 0xFF) return;
    std::int64_t separators = 0;
    for (std::size_t p = FindUnit(text, separator); p != TextView::npos; p = FindUnit(text, separator, p + 1))
        ++separators;
    StoreByte(separators);
}
} // namespace

Text MapType(TextView t)
{
    return Text(MapTypeView(t));
}

namespace {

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

// Whether s holds pattern, a lower-case word, at i, ignoring case.
bool HoldsAt(TextView s, std::size_t i, TextView pattern)
{
    if (s.size() - i < pattern.size()) return false;
    for (std::size_t k = 0; k < pattern.size(); ++k)
        if (LowerUnit(s[i + k]) != pattern[k]) return false;
    return true;
}

constexpr bool IsLowerLetter(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

// Where each of units stands in s, which has at most 64 units: one bit a
// position. A letter is found in either case: a unit with bit 0x20 set is
// a lower-case letter exactly when the unit is that letter in either case.
template <std::size_t N> std::array<std::uint64_t, N> UnitPositions(TextView s, const std::array<char16_t, N>& units)
{
    std::array<std::uint64_t, N> at{};
    const std::size_t n = s.size();
#if defined(__SSE2__)
    // A short text is padded with units that match none.
    char16_t padded[8] = {};
    const char16_t* p = s.data();
    if (n < 8) {
        std::copy(s.begin(), s.end(), padded);
        p = padded;
    }
    for (std::size_t i = 0;; i += 8) {
        if (n >= 8 && i + 8 > n) i = n - 8;
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i folded = _mm_or_si128(raw, _mm_set1_epi16(0x20));
        for (std::size_t k = 0; k < N; ++k) {
            const __m128i same =
                _mm_cmpeq_epi16(IsLowerLetter(units[k]) ? folded : raw, _mm_set1_epi16(static_cast<short>(units[k])));
            const auto bits = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(same, same)) & 0xFF);
            at[k] |= bits << i;
        }
        if (i + 8 >= n) break;
    }
#else
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < N; ++k) {
            const char16_t c = IsLowerLetter(units[k]) ? static_cast<char16_t>(s[i] | 0x20) : s[i];
            if (c == units[k]) at[k] |= std::uint64_t{1} << i;
        }
    }
#endif
    return at;
}

// The first of the positions where s holds pattern, ignoring case; npos for none.
std::size_t FirstHeld(TextView s, std::uint64_t positions, TextView pattern)
{
    for (; positions != 0; positions &= positions - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(positions));
        if (HoldsAt(s, i, pattern)) return i;
    }
    return TextView::npos;
}

// Reads a parameter group of the forms most take straight from its text, as
// ReadGroup would read it but without copying or lower-casing it:
//   [var |const ]names: type       with no other "var " or "const" in the
//                                  names, and no "[" or "]" there;
//   where type holds no "^" or "const", and either no bracket at all, or,
//   with "string" in it, one "[" and one "]" that ends it, or is
//   "array[range] of element" with no other bracket, "array" or blank.
// The fields are views of text in its own case. False, with fields of no
// use, for a group of any other form, or a side longer than 64 units.
bool ReadPlainGroup(TextView text, GroupFields& fields)
{
    const std::size_t colon = FindUnit(text, u':');
    if (colon == TextView::npos) return false;
    const TextView left = TrimView(text.substr(0, colon));
    TextView right = TrimView(text.substr(colon + 1));
    if (left.size() > 64 || right.size() > 64) return false;

    const auto [vs, cs, opensL, closesL] = UnitPositions(left, kNameMarkers);
    if ((opensL | closesL) != 0) return false;
    const std::size_t var = FirstHeld(left, vs, u"var "sv);
    const std::size_t constAt = FirstHeld(left, cs, u"const"sv);
    const bool isVar = var == 0 && constAt == TextView::npos;
    fields.isConst = constAt == 0 && var == TextView::npos;
    if (!isVar && !fields.isConst && (var != TextView::npos || constAt != TextView::npos)) return false;
    TextView names = left;
    names.remove_prefix(isVar ? 4 : fields.isConst ? 5 : 0);

    static constexpr std::array<char16_t, 6> kTypeUnits = {u'^', u'c', u'a', u's', u'[', u']'};
    const auto [carets, cr, as, ss, opens, closes] = UnitPositions(right, kTypeUnits);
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

} // namespace

void ParseParameterGroup(TextView text, TPar& par)
{
    Group group;
    ReadGroup(text, group);
    par.Name.assign(group.Name());
    par.TypeName.assign(group.TypeName());
    par.IsVar = group.isVar;
    par.IsConst = group.isConst;
    par.IsPointer = group.isPointer;
    par.IsArray = group.isArray;
    par.IsString = group.isString;
    par.Dims = std::move(group.dims);
}

namespace {

// The working texts of a header, kept from header to header so that a batch
// reuses their storage.
struct Scratch {
    Group group;
    Text cut;
    Text result;
};

// Writes the prototype of one header into out.
void Prototype(TextView line, Scratch& scratch, Builder& out)
{
    TextView s = TrimView(line);
    const bool isFunction = StartsWithLower(s, kFunction);
    s.remove_prefix(std::min(s.size(), isFunction ? kFunction.size() : kProcedure.size()));
    s = TrimView(s);

    const std::uint8_t open = StoreByte(Pos(u"("sv, s));
    const std::size_t close = open > 0 ? FindUnit(s, u')', open) : TextView::npos;
    const TextView inner = close == TextView::npos ? TextView() : s.substr(open, close - open);

    // The header without its first parenthesised section: what stands before
    // the section and what follows it. They are joined into one text only
    // where a piece of the header spans the two.
    TextView before = s;
    TextView after;
    if (close != TextView::npos) {
        before = s.substr(0, open - 1u);
        after = s.substr(close + 1);
    }
    auto joined = [&]() -> TextView {
        if (after.empty()) return before;
        Text& cut = scratch.cut;
        cut.assign(before).append(after);
        return cut;
    };

    // The parameters go straight into the line as they are read; an error
    // leaves it unused.
    std::int32_t colon = 0;
    if (isFunction) {
        TextView name;
        TextView result;
        // The usual function: its colon after the section, with nothing but
        // blanks between the two.
        const std::size_t colonAfter =
            FindUnit(before, u':') == TextView::npos ? FindUnit(after, u':') : TextView::npos;
        if (colonAfter != TextView::npos && TrimView(after.substr(0, colonAfter)).empty()) {
            colon = AddInt(Length(before), Length(after.substr(0, colonAfter + 1)));
            name = TrimView(before);
            result = TrimView(after.substr(colonAfter + 1));
        } else {
            const TextView rest = joined();
            colon = Pos(u":"sv, rest);
            if (colon > 0) {
                name = TrimView(rest.substr(0, static_cast<std::size_t>(colon) - 1));
                result = TrimView(rest.substr(static_cast<std::size_t>(colon)));
            }
        }
        if (colon > 0) {
            if (FindUnit(result, u';') != TextView::npos) {
                Text& kept = scratch.result;
                Builder without(kept);
                without.PutWithout(result, u';');
                without.Finish();
                result = kept;
            }
        }
        const TextView type = MapTypeView(result);
        out.Room(type.size() + 1 + name.size() + 1);
        out.Put(type);
        out.Put(u' ');
        out.Put(name);
    } else {
        // The two pieces trimmed as one text would be.
        TextView first = TrimLeftView(before);
        TextView second = first.empty() ? TrimLeftView(after) : after;
        second = TrimRightView(second);
        if (second.empty()) first = TrimRightView(first);
        out.Room(5);
        out.Put(u"void "sv);
        out.PutWithout(first, u';');
        out.PutWithout(second, u';');
    }
    out.Room(1);
    out.Put(u'(');

    std::uint8_t count = 0;
    Group& group = scratch.group;
    // The group index and the name index are 8 bits wide: checked before the
    // pieces are read, where a text is long enough to hold more than 256.
    CheckPieceCount(inner, u';');
    ForEachPiece(inner, u';', [&](TextView text) {
        const TextView trimmed = TrimView(text);
        GroupFields fields;
        if (!ReadPlainGroup(trimmed, fields)) {
            ReadGroup(trimmed, group);
            fields = GroupFields{group.Name(), group.TypeName(), group.isConst, group.Starred(), true};
        }
        // Every name of a group has the group's type.
        const TextView type = MapTypeView(fields.type);
        const bool typeMapped = type.data() != fields.type.data();
        auto put = [&](TextView name) {
            IncByte(count);
            PutParameter(out, count == 1, fields, type, typeMapped, name);
        };
        // The names are trimmed, so a single one is put as it stands; an
        // empty one too, though it is no piece.
        if (fields.names.empty()) return put(fields.names);
        CheckPieceCount(fields.names, u',');
        ForEachPiece(fields.names, u',', [&](TextView name) { put(TrimView(name)); });
    });
    StoreByte(colon); // the colon's position is kept in 8 bits too, checked once the parameters are read

    out.Room(6);
    if (count == 0) out.Put(u"void"sv);
    out.Put(u");"sv);
}

} // namespace

void TranslateHeader(TextView line, LineList& output)
{
    Scratch scratch;
    Text text;
    Builder out(text);
    Prototype(line, scratch, out);
    out.Finish();
    output.Add(std::move(text));
}

void TranslateLines(const LineList& input, LineList& output)
{
    output.Clear();
    const std::int32_t n = input.Count();
    if (n == 0) return;
    const std::uint16_t last = StoreWord(SubInt(n, 1));
    // Each line is read into the same text and added from it, and each
    // prototype built in the same text, so a list that recycles storage
    // makes the batch allocate nothing line by line.
    Text line;
    Text strippedCopy;
    Text proto;
    Scratch scratch;
    const auto end = static_cast<std::int32_t>(last) + 1;
    for (std::int32_t i = 0; i < end; ++i) {
        // Most lines are copied as they stand; where the lists can tell so
        // without reading them, they copy a run of them at once.
        i = output.AddLinesPassedOver(input, i, end, kNoHeader);
        if (i == end) break;
        input.GetInto(i, line);
        if (PassedOver(line)) {
            output.AddRecycling(line);
            continue;
        }
        TextView work = TrimView(line);
        // The first "//", and whether a "{" stands before it, in one scan.
        auto isSlashes = [&work](std::size_t at) {
            return work[at] == u'/' && at + 1 < work.size() && work[at + 1] == u'/';
        };
        bool brace = false;
        std::size_t slashes = FindEitherUnit(work, u'/', u'{');
        while (slashes != TextView::npos && !isSlashes(slashes)) {
            if (work[slashes] == u'{') {
                brace = true;
                // Past a brace only the "//" is looked for.
                slashes = FindUnit(work, u'/', slashes + 1);
                while (slashes != TextView::npos && !isSlashes(slashes)) slashes = FindUnit(work, u'/', slashes + 1);
                break;
            }
            slashes = FindEitherUnit(work, u'/', u'{', slashes + 1);
        }
        const std::uint8_t p = StoreByte(slashes == TextView::npos ? 0 : static_cast<std::int64_t>(slashes) + 1);
        TextView comment;
        if (p > 0) {
            // The comment goes whole to the prototype; only what stands before it is translated.
            comment = work.substr(p - 1u);
            work = TrimView(work.substr(0, p - 1u));
        }
        // Most lines hold no brace; they need no stripped copy.
        TextView stripped = work;
        if (brace) {
            RemoveBetween(work, u"{"sv, u"}"sv, true, strippedCopy);
            stripped = strippedCopy;
        }
        if (StartsWithLower(stripped, kProcedure) || StartsWithLower(stripped, kFunction)) {
            // The prototype goes out with its comment in one line, as
            // appending it and then writing it back with the comment would.
            Builder out(proto);
            Prototype(stripped, scratch, out);
            out.Room(1 + comment.size());
            out.Put(u' ');
            out.Put(comment);
            out.Finish();
            output.AddRecycling(proto);
        } else {
            output.AddRecycling(line);
        }
    }
}

} // namespace quillmark
