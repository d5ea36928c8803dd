// The translator's fast paths, each against the plain step it replaces:
//   ReadPlainGroup (PlainGroup.h)   against ReadGroup (GroupReader.h), group by group;
//   StartsWithLower (FoldedMatch.h) against lower-casing, then comparing;
//   MapTypeView (FoldedMatch.h)     against the type table read row by row.
// Where the fast reader takes a group, what the prototype takes from it (its
// names, its type, const and the star) must be what the general reader gives;
// where the general reader throws, the fast one must decline. Inputs are
// tables of edge cases and random texts built from the pieces the readers
// look for; the texts lie in heap blocks of exactly their size, so that a read
// past their end faults under AddressSanitizer.
#include "tests/support/TestSupport.h"

#include <memory>
#include <optional>
#include <random>

#include "core/text/Errors.h"
#include "core/translate/FoldedMatch.h"
#include "core/translate/GroupReader.h"
#include "core/translate/PlainGroup.h"

namespace quillmark::test {
namespace {

using translate::GroupFields;

// A copy of s in a heap block of exactly its size.
class HeapText {
public:
    explicit HeapText(TextView s) : units_(std::make_unique<char16_t[]>(s.size())), size_(s.size())
    {
        std::copy(s.begin(), s.end(), units_.get());
    }
    TextView View() const { return {units_.get(), size_}; }

private:
    std::unique_ptr<char16_t[]> units_;
    std::size_t size_;
};

// ---- ReadPlainGroup against ReadGroup ----------------------------------------

// What the prototype takes from a group, in the case it is written in.
struct Taken {
    Text names;
    Text type;
    bool isConst = false;
    bool starred = false;
};

std::string Describe(const Taken& t)
{
    return "names '" + Show(t.names) + "' type '" + Show(t.type) + "'" + (t.isConst ? " const" : "") +
           (t.starred ? " starred" : "");
}

// The general reader's reading; none where it throws.
std::optional<Taken> General(TextView text)
{
    translate::Group group;
    try {
        translate::ReadGroup(text, group);
    } catch (const RangeError&) {
        return std::nullopt;
    }
    return Taken{Text(group.Name()), Text(group.TypeName()), group.isConst, group.Starred()};
}

// The fast reader's reading, lower-cased as the prototype writes it; none where it declines.
std::optional<Taken> Fast(TextView text)
{
    const HeapText exact(text);
    GroupFields fields;
    if (!translate::ReadPlainGroup(exact.View(), fields)) return std::nullopt;
    auto lowered = [&](TextView s) { return fields.lowered ? Text(s) : LowerCase(s); };
    return Taken{lowered(fields.names), lowered(fields.type), fields.isConst, fields.starred};
}

// Whether the fast reader took text; where it did, it must agree with the general one.
bool ExpectFastAgrees(TextView text)
{
    const std::optional<Taken> fast = Fast(text);
    if (!fast) return false;
    const std::optional<Taken> general = General(text);
    if (!general) {
        ADD_FAILURE() << "ReadPlainGroup reads a group that ReadGroup refuses: '" << Show(text) << "'";
        return true;
    }
    EXPECT_EQ(Describe(*fast), Describe(*general)) << "group '" << Show(text) << "'";
    return true;
}

TEST(FastPath, GroupReadersAgreeOnEdgeCases)
{
    const Text name64(64, u'n');
    const Text type64 = u"array[1.." + Text(43, u'9') + u"] of integer";
    const Text string64 = u"string[" + Text(56, u'9') + u"]";
    ASSERT_EQ(type64.size(), 64u);
    ASSERT_EQ(string64.size(), 64u);
    const Text long300 = Text(300, u'x') + u" var y";
    struct Case {
        Text group;
        bool fastReads;
    };
    const Case cases[] = {
        // The usual forms, in any case.
        {u"a: integer", true},
        {u"var a: integer", true},
        {u"const a: integer", true},
        {u"a, b, c: Word", true},
        {u"VAR A, B: INTEGER", true},
        {u"Var x: Real", true},
        {u"var  a :  integer", true},
        {u"a,b:integer", true},
        {u"s: string", true},
        {u"s: string[10]", true},
        {u"s: String[255]", true},
        {u"s: string [10]", true},
        {u"s: shortstring[10]", true},
        {u"s: stringy", true},
        {u"s: [string]", true},
        {u"a: array[1..10] of integer", true},
        {u"a: Array[0..9] OF Byte", true},
        {u"a: array[1..2] of string", true},
        {u"a: array[ of ] of x", true},
        {u"a: array[1..2] of of", true},
        {u"var a: array[1..2] of char", true},
        // Near misses of the markers, which the fast reader reads as names or types.
        {u"varx: integer", true},
        {u"var\tx: integer", true},
        {u"var: integer", true},
        {u"var : integer", true},
        {u"Constant: integer", true},
        {u"a: b: c", true},
        {u"a: integer;", true},
        // Empty sides.
        {u":", true},
        {u"a:", true},
        {u": integer", true},
        {u"var :", true},
        // Not ASCII, and units whose low bits mimic a marker's.
        {u"\u00e4: Integer", true},
        {u"a: Int\u00e9ger", true},
        {u"\u0149: integer", true},
        {u"\u0176ar x: integer", true},
        {u"x: \u0156tring[5]", false},
        {u"\u0143onst x: integer", true},
        {u"x: \u015e\u00de", true},
        {Text{char16_t{0xD800}, u':', u' ', char16_t{0xDC00}}, true},
        // Sides of 64 units and of 65, blanks around them not counted.
        {name64 + u": integer", true},
        {u"n" + name64 + u": integer", false},
        {u"  " + name64 + u"  : integer", true},
        {u"a: " + type64, true},
        {u"a: " + string64, true},
        {u"a: x" + type64, false},
        {u"a: " + name64 + u"  ", true},
        {u"a: " + name64 + u"x", false},
        // Forms left to the general reader.
        {u"", false},
        {u"a integer", false},
        {u"aconst: integer", false},
        {u"var const a: integer", false},
        {u"const var a: integer", false},
        {u"a var b: integer", false},
        {u"a: const", false},
        {u"a: const integer", false},
        {u"a: ^integer", false},
        {u"a: integer^", false},
        {u"s: string[10][2]", false},
        {u"s: string[10]x", false},
        {u"s: string]", false},
        {u"a: ]", false},
        {u"a: [", false},
        {u"a: array [1..10] of integer", false},
        {u"a: array[1..10]of integer", false},
        {u"a: array[1..2] of array", false},
        {u"a: array[1..2] of packed x", false},
        {u"a: array[1..2] of a of b", false},
        {u"a: array[1..2] of  x", false},
        {u"a: array[1..2]", false},
        {u"a: array of integer", false},
        {u"a: array[[1]] of x", false},
        {u"a: x array[1] of y", false},
        {u"a: array[1..2] of const", false},
        {u"a[1]: integer", false},
        {u"a]of: integer", false},
        // Markers past the 8-bit limit, which the general reader refuses.
        {long300 + u": integer", false},
        {u"a: " + Text(300, u'x') + u"^", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpectFastAgrees(c.group), c.fastReads) << "group '" << Show(c.group) << "'";
    }
    EXPECT_FALSE(General(long300 + u": integer").has_value()) << "the case above must pass the limit";
}

// A random group: a few pieces on the name side, a colon (nearly always),
// a few on the type side; now and then a piece many times over.
Text RandomGroup(std::mt19937& rng)
{
    static const TextView namePieces[] = {u"var ",     u"Var ",   u"VAR", u"var",    u"const",   u"Const ",
                                          u"Constant", u"a",      u"B",   u"x1",     u",",       u", ",
                                          u" ",        u"  ",     u"\t",  u"[",      u"]",       u"]of",
                                          u"^",        u"\u00e4", u"Vr",  u"\u0176", u"\u0143o", TextView(u"\0", 1),
                                          u"array",    u"[",      u"_",   u"n"};
    static const TextView typePieces[] = {
        u"integer", u"Integer", u"word",   u"BYTE",   u"string",  u"String", u"[",      u"]",    u"[10]",
        u"[1..2]",  u"array",   u"array[", u"ARRAY[", u"array [", u"]of",    u"] of ",  u" of ", u"of",
        u"^",       u"const",   u"Const",  u"1..10",  u" ",       u"  ",     u"\u0156", u"x",    u"\u00e9",
        u"\u015e",  u":",       u";",      u"short",  u"Char",    u"\u0161", u"A",      u"S"};
    auto pieces = [&rng](auto& from, int most) {
        Text t;
        for (int n = static_cast<int>(rng() % (most + 1)); n > 0; --n) {
            const TextView piece = from[rng() % std::size(from)];
            const int times = rng() % 24 == 0 ? static_cast<int>(rng() % 70) : 1;
            for (int k = 0; k < times; ++k) t += piece;
        }
        return t;
    };
    Text group = pieces(namePieces, 4);
    if (rng() % 16 != 0) group += rng() % 2 ? u": " : u":";
    group += pieces(typePieces, 5);
    return group;
}

TEST(FastPath, GroupReadersAgreeOnRandomGroups)
{
    std::mt19937 rng(11);
    int taken = 0;
    constexpr int kGroups = 20000;
    for (int i = 0; i < kGroups && !HasFailure(); ++i) taken += ExpectFastAgrees(RandomGroup(rng)) ? 1 : 0;
    // Enough of them must take the fast reader for the comparison to say anything.
    EXPECT_GT(taken, kGroups / 10);
}

// The usual forms with random names, types and case: the fast reader takes nearly all.
TEST(FastPath, GroupReadersAgreeOnUsualGroups)
{
    std::mt19937 rng(12);
    static const TextView prefixes[] = {u"", u"var ", u"const ", u"VAR ", u"Const "};
    static const TextView types[] = {u"integer", u"string",  u"string[80]", u"array[0..3] of byte",
                                     u"PChar",   u"LongInt", u"Boolean",    u"array[1..n] of string"};
    auto randomCase = [&rng](Text t) {
        for (char16_t& c : t)
            if (rng() % 2) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
        return t;
    };
    int taken = 0;
    constexpr int kGroups = 4000;
    for (int i = 0; i < kGroups && !HasFailure(); ++i) {
        Text names(1 + rng() % 70, u'n');
        for (std::size_t k = 1; k + 1 < names.size(); k += 2 + rng() % 8) names[k] = u',';
        Text group = randomCase(Text(prefixes[rng() % std::size(prefixes)])) + names + Text(rng() % 3, u' ') + u":" +
                     Text(rng() % 3, u' ') + randomCase(Text(types[rng() % std::size(types)]));
        taken += ExpectFastAgrees(group) ? 1 : 0;
    }
    EXPECT_GT(taken, kGroups / 2);
}

// ---- StartsWithLower and MapTypeView against their plain forms --------------

// Units next to the letters of the words, the letters with bits set above
// their own (U+0149 beside 'I'), and blanks.
Text Neighbours(char16_t letter)
{
    const auto upper = static_cast<char16_t>(letter - 32);
    return {static_cast<char16_t>(letter - 1),
            static_cast<char16_t>(letter + 1),
            upper,
            static_cast<char16_t>(upper - 1),
            static_cast<char16_t>(upper + 1),
            static_cast<char16_t>(letter | 0x100),
            static_cast<char16_t>(upper | 0x100),
            static_cast<char16_t>(letter | 0x80),
            static_cast<char16_t>(letter | 0xFF00),
            static_cast<char16_t>(letter & 0x1F),
            u'@',
            u'[',
            u'`',
            u'{',
            u' ',
            u'\0'};
}

// Every case mix of word, then word with each unit swapped for each neighbour
// of it, then each prefix of word and word with a unit after it.
std::vector<Text> Variants(TextView word)
{
    std::vector<Text> texts;
    for (std::uint32_t mix = 0; mix < (1u << word.size()); ++mix) {
        Text t(word);
        for (std::size_t k = 0; k < t.size(); ++k)
            if ((mix >> k) & 1u) t[k] = static_cast<char16_t>(t[k] - 32);
        texts.push_back(t);
    }
    for (std::size_t k = 0; k < word.size(); ++k)
        for (const char16_t n : Neighbours(word[k])) {
            Text t(word);
            t[k] = n;
            texts.push_back(t);
        }
    for (std::size_t k = 0; k <= word.size(); ++k) texts.emplace_back(word.substr(0, k));
    for (const char16_t tail : {u' ', u'x', u'(', u'\u0149', u'\0'}) texts.push_back(Text(word) + tail);
    return texts;
}

// Random texts of 0 to 12 units from letters in either case and their neighbours.
std::vector<Text> RandomTexts(std::uint32_t seed, TextView letters, int count)
{
    Text alphabet;
    for (const char16_t c : letters) alphabet += Neighbours(c) + c;
    std::mt19937 rng(seed);
    std::vector<Text> texts;
    for (int i = 0; i < count; ++i) {
        Text t(rng() % 13, u' ');
        for (char16_t& c : t) c = alphabet[rng() % alphabet.size()];
        texts.push_back(t);
    }
    return texts;
}

TEST(FastPath, StartsWithLowerIsLowerCasingThenComparing)
{
    // The routine words, and a word of four letters, the fewest the match takes.
    for (const TextView word : {u"procedure", u"function", u"byte"}) {
        std::vector<Text> texts = Variants(word);
        const std::vector<Text> random = RandomTexts(13, word, 4000);
        texts.insert(texts.end(), random.begin(), random.end());
        for (const Text& t : texts) {
            const HeapText exact(t);
            EXPECT_EQ(translate::StartsWithLower(exact.View(), word), LowerCase(t).starts_with(word))
                << "'" << Show(t) << "' against '" << Show(word) << "'";
        }
    }
}

// The row of the type table that t names, read row by row on its lower-case form.
std::optional<std::size_t> PlainRow(TextView t)
{
    const Text lower = LowerCase(t);
    for (std::size_t row = 0; row < PascalTypeNames.size(); ++row)
        if (lower == PascalTypeNames[row]) return row;
    return std::nullopt;
}

TEST(FastPath, MapTypeViewIsTheTableReadRowByRow)
{
    std::vector<Text> texts;
    Text letters;
    for (const TextView name : PascalTypeNames) {
        const std::vector<Text> variants = Variants(name);
        texts.insert(texts.end(), variants.begin(), variants.end());
        letters += name;
    }
    const std::vector<Text> random = RandomTexts(14, letters, 20000);
    texts.insert(texts.end(), random.begin(), random.end());
    // Names of the table glued together, and one letter short or over.
    texts.insert(texts.end(), {u"bytechar", u"wordword", u"integers", u"ntegeri", u"longintt", u"BOOLEA", u"reals"});
    for (const Text& t : texts) {
        const HeapText exact(t);
        const TextView mapped = translate::MapTypeView(exact.View());
        const std::optional<std::size_t> row = PlainRow(t);
        EXPECT_EQ(Show(mapped), Show(row ? CTypeNames[*row] : TextView(t))) << "'" << Show(t) << "'";
        // The translator tells a mapped type by where its view points.
        EXPECT_EQ(mapped.data() != exact.View().data(), row.has_value()) << "'" << Show(t) << "'";
    }
}

} // namespace
} // namespace quillmark::test
