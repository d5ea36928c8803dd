// Every kernel of core/simd held to a plain form: the scalar kernels
// (Scalar.h) to loops and std:: searches written here, and, where the build
// has them, the SSE2 kernels (Sse2.h) to their scalar twins. Kernels that take
// a length or a view run at every length from 0 to 64 and every start
// alignment (0 to 7 units, 0 to 15 bytes); fixed-width kernels at every
// alignment. The content is random and edge units: blanks around U+0020,
// letters and their neighbours, 0x7F/0x80, CR/LF, 0xFF, surrogates and the
// units the group readers look for.
//
// Each input lies in a heap block of exactly its size, ending where the input
// ends, so that a kernel reading past what its contract allows faults under
// AddressSanitizer; fixed-width kernels get exactly their width.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/simd/Kernels.h"

namespace quillmark::test {
namespace {

namespace scalar = simd::scalar;
#if defined(QUILLMARK_HAVE_SSE2)
namespace sse2 = simd::sse2;
#endif

using Byte = unsigned char;
using Units = std::u16string_view;

// The scalar result of call against plain; the SSE2 result against the scalar one.
// where is a chain of stream insertions (" at " << n), so it cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#if defined(QUILLMARK_HAVE_SSE2)
#define EXPECT_KERNEL(call, plain, where)                                                                              \
    do {                                                                                                               \
        const auto scalarResult = scalar::call;                                                                        \
        EXPECT_EQ(scalarResult, plain) << "scalar::" #call << where;                                                   \
        EXPECT_EQ(sse2::call, scalarResult) << "sse2::" #call << where;                                                \
    } while (false)
#else
#define EXPECT_KERNEL(call, plain, where) EXPECT_EQ(scalar::call, plain) << "scalar::" #call << where
#endif
// NOLINTEND(bugprone-macro-parentheses)

constexpr std::size_t kMaxLength = 64;
constexpr std::size_t kTrials = 24;

// Code units the kernels treat specially, and their neighbours.
constexpr char16_t kEdgeUnits[] = {
    0x0000, 0x0009, 0x000A, 0x000D, 0x001F, 0x0020, 0x0021, u'@',   u'A',   u'I',   u'Z',   u'[',   u'`',
    u'a',   u'i',   u'z',   u'{',   0x007F, 0x0080, 0x00FF, 0x0100, 0x0120, 0x0149, 0x0169, 0x0141, 0x8020,
    0x8041, 0x7F41, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFF, 0xFF41, u'^',   u'v',   u'V',   u'c',   u'C',
    u's',   u'S',   u']',   u':',   u';',   u'/',   u'(',   u')',   u'{',   u'}',
};
constexpr Byte kEdgeBytes[] = {0x00, 0x09, 0x0A, 0x0D, 0x1F, 0x20, 0x21, 0x40, 0x41, 0x5A, 0x61,
                               0x7A, 0x7E, 0x7F, 0x80, 0x81, 0xA0, 0xBF, 0xC0, 0xC2, 0xEF, 0xFF};

// A heap block of exactly `offset + size` elements, its start aligned to 64
// bytes, so that the size elements at Data() begin `offset` elements past an
// aligned address and end where the block ends.
template <typename T> class ExactBuffer {
public:
    ExactBuffer(std::size_t offset, std::size_t size)
        : block_(static_cast<T*>(::operator new ((offset + size) * sizeof(T), std::align_val_t{64}))),
          data_(block_ + offset), size_(size)
    {
    }
    ExactBuffer(const ExactBuffer&) = delete;
    ExactBuffer& operator=(const ExactBuffer&) = delete;
    ~ExactBuffer() { ::operator delete (block_, std::align_val_t{64}); }

    T* Data() { return data_; }
    std::size_t Size() const { return size_; }
    template <typename Content> void Fill(const Content& content) { std::copy(content.begin(), content.end(), data_); }

private:
    T* block_;
    T* data_;
    std::size_t size_;
};

// Random content of n elements: edge elements, any elements, one repeated,
// one repeated but at a single place, or runs of one before random edges.
template <typename T, std::size_t M>
std::vector<T> Content(std::mt19937& rng, std::size_t n, std::size_t trial, const T (&edges)[M])
{
    auto edge = [&] { return edges[rng() % M]; };
    auto any = [&] { return static_cast<T>(rng()); };
    std::vector<T> v(n);
    const T fill = edge();
    const std::size_t at = n == 0 ? 0 : rng() % n;
    const std::size_t run = n == 0 ? 0 : rng() % (n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        switch (trial % 6) {
        case 0:
            v[i] = edge();
            break;
        case 1:
            v[i] = any();
            break;
        case 2:
            v[i] = fill;
            break;
        case 3:
            v[i] = i == at ? edge() : fill;
            break;
        case 4:
            v[i] = i < run ? fill : edge();
            break;
        default:
            v[i] = n - i <= run ? fill : edge();
            break;
        }
    }
    return v;
}

// The buffer's alignment and contents, in hex, for a failure's message.
template <typename Unit> std::string Where(const Unit* p, std::size_t n, std::size_t align)
{
    constexpr bool units = sizeof(Unit) == 2;
    std::string s = " at alignment " + std::to_string(align) + (units ? ", units:" : ", bytes:");
    for (std::size_t i = 0; i < n; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, units ? " %04X" : " %02X", static_cast<unsigned>(p[i]));
        s += hex;
    }
    return s;
}

// Calls check(buffer) for every length 0..64, every unit alignment 0..7 and
// kTrials contents, each in a buffer of exactly its length.
template <typename Check> void ForEachUnitText(std::uint32_t seed, Check check)
{
    std::mt19937 rng(seed);
    for (std::size_t n = 0; n <= kMaxLength; ++n)
        for (std::size_t align = 0; align < 8; ++align)
            for (std::size_t trial = 0; trial < kTrials; ++trial) {
                ExactBuffer<char16_t> buffer(align, n);
                buffer.Fill(Content(rng, n, trial, kEdgeUnits));
                check(buffer, align, rng);
                if (::testing::Test::HasFailure()) return;
            }
}

// Calls check(buffer) for every byte alignment 0..15 and 64 contents of width bytes.
template <typename Check> void ForEachByteBlock(std::uint32_t seed, std::size_t width, Check check)
{
    std::mt19937 rng(seed);
    for (std::size_t align = 0; align < 16; ++align)
        for (std::size_t trial = 0; trial < 64; ++trial) {
            ExactBuffer<Byte> buffer(align, width);
            buffer.Fill(Content(rng, width, trial, kEdgeBytes));
            check(buffer, align);
            if (::testing::Test::HasFailure()) return;
        }
}

// ---- Code units over a view -------------------------------------------------

TEST(Kernels, FindUnitFindEitherUnitAndFindControl)
{
    ForEachUnitText(1, [](ExactBuffer<char16_t>& b, std::size_t align, std::mt19937& rng) {
        const Units s(b.Data(), b.Size());
        // A unit that is there as often as one that may not be.
        const char16_t a = !s.empty() && rng() % 2 ? s[rng() % s.size()] : kEdgeUnits[rng() % std::size(kEdgeUnits)];
        const char16_t c = !s.empty() && rng() % 2 ? s[rng() % s.size()] : kEdgeUnits[rng() % std::size(kEdgeUnits)];
        const char16_t either[] = {a, c};
        for (std::size_t from = 0; from <= s.size() + 1; ++from) {
            EXPECT_KERNEL(FindUnit(s, a, from), s.find(a, from), " from " << from << Where(s.data(), s.size(), align));
            EXPECT_KERNEL(FindEitherUnit(s, a, c, from), s.find_first_of(Units(either, 2), from),
                          " from " << from << Where(s.data(), s.size(), align));
            const auto control = std::find_if(s.begin() + static_cast<std::ptrdiff_t>(std::min(from, s.size())),
                                              s.end(), [](char16_t u) { return u < 0x20 || u == 0x7F; });
            EXPECT_KERNEL(FindControl(s, from),
                          control == s.end() ? Units::npos : static_cast<std::size_t>(control - s.begin()),
                          " from " << from << Where(s.data(), s.size(), align));
        }
    });
}

TEST(Kernels, LeadingAndTrailingBlanks)
{
    ForEachUnitText(2, [](ExactBuffer<char16_t>& b, std::size_t align, std::mt19937&) {
        const Units s(b.Data(), b.Size());
        auto blank = [](char16_t c) { return c <= u' '; };
        const auto leading = static_cast<std::size_t>(std::find_if_not(s.begin(), s.end(), blank) - s.begin());
        const auto trailing = static_cast<std::size_t>(std::find_if_not(s.rbegin(), s.rend(), blank) - s.rbegin());
        EXPECT_KERNEL(LeadingBlanks(s), leading, Where(s.data(), s.size(), align));
        EXPECT_KERNEL(TrailingBlanks(s), trailing, Where(s.data(), s.size(), align));
    });
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string AsciiLower(Units s)
{
    std::u16string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](char16_t c) { return AsciiLower(c); });
    return r;
}

// What LowerInto writes, read back from a block of exactly n units.
template <typename Lower> std::u16string Lowered(Units s, std::size_t align, Lower lower)
{
    ExactBuffer<char16_t> to(align, s.size());
    lower(to.Data());
    return std::u16string(to.Data(), s.size());
}

TEST(Kernels, LowerInto)
{
    ForEachUnitText(3, [](ExactBuffer<char16_t>& b, std::size_t align, std::mt19937& rng) {
        const Units s(b.Data(), b.Size());
        const std::size_t toAlign = rng() % 8;
        const std::u16string expected = AsciiLower(s);
        const std::u16string fromScalar =
            Lowered(s, toAlign, [&](char16_t* to) { scalar::LowerInto(s.data(), s.size(), to); });
        EXPECT_EQ(fromScalar, expected) << "scalar::LowerInto" << Where(s.data(), s.size(), align);
#if defined(QUILLMARK_HAVE_SSE2)
        EXPECT_EQ(Lowered(s, toAlign, [&](char16_t* to) { sse2::LowerInto(s.data(), s.size(), to); }), fromScalar)
            << "sse2::LowerInto" << Where(s.data(), s.size(), align);
#endif
    });
}

// The marker sets the group readers pass, and one of edge units.
constexpr std::array<char16_t, 4> kNameUnits = {u'v', u'c', u'[', u']'};
constexpr std::array<char16_t, 6> kTypeUnits = {u'^', u'c', u'a', u's', u'[', u']'};
constexpr std::array<char16_t, 7> kOddUnits = {0x0000, u' ', u'@', u'`', u'{', u'Z', 0xFFFF};

template <std::size_t N> unsigned PlainFinding(Units lowered, const std::array<char16_t, N>& units)
{
    unsigned seen = 0;
    for (std::size_t k = 0; k < N; ++k)
        if (lowered.find(units[k]) != Units::npos) seen |= 1u << k;
    return seen;
}

template <std::size_t N> void ExpectLowerFindingUnits(Units s, std::size_t align, const std::array<char16_t, N>& units)
{
    const std::u16string lowered = AsciiLower(s);
    unsigned scalarSeen = 0;
    const std::u16string fromScalar =
        Lowered(s, align, [&](char16_t* to) { scalarSeen = scalar::LowerFindingUnits(s, to, units); });
    EXPECT_EQ(fromScalar, lowered) << "scalar::LowerFindingUnits" << Where(s.data(), s.size(), align);
    EXPECT_EQ(scalarSeen, PlainFinding(lowered, units))
        << "scalar::LowerFindingUnits" << Where(s.data(), s.size(), align);
#if defined(QUILLMARK_HAVE_SSE2)
    unsigned sse2Seen = 0;
    const std::u16string fromSse2 =
        Lowered(s, align, [&](char16_t* to) { sse2Seen = sse2::LowerFindingUnits(s, to, units); });
    EXPECT_EQ(fromSse2, fromScalar) << "sse2::LowerFindingUnits" << Where(s.data(), s.size(), align);
    EXPECT_EQ(sse2Seen, scalarSeen) << "sse2::LowerFindingUnits" << Where(s.data(), s.size(), align);
#endif
}

TEST(Kernels, LowerFindingUnits)
{
    ForEachUnitText(4, [](ExactBuffer<char16_t>& b, std::size_t align, std::mt19937&) {
        const Units s(b.Data(), b.Size());
        ExpectLowerFindingUnits(s, align, kNameUnits);
        ExpectLowerFindingUnits(s, align, kTypeUnits);
        ExpectLowerFindingUnits(s, align, kOddUnits);
    });
}

// Bit i of entry k for s[i] == units[k], a lower-case letter in either case.
template <std::size_t N> std::array<std::uint64_t, N> PlainPositions(Units s, const std::array<char16_t, N>& units)
{
    std::array<std::uint64_t, N> at{};
    for (std::size_t k = 0; k < N; ++k) {
        const bool letter = units[k] >= u'a' && units[k] <= u'z';
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] == units[k] || (letter && s[i] == units[k] - (u'a' - u'A'))) at[k] |= std::uint64_t{1} << i;
    }
    return at;
}

template <std::size_t N> void ExpectUnitPositions(Units s, std::size_t align, const std::array<char16_t, N>& units)
{
    EXPECT_KERNEL(UnitPositions(s, units), PlainPositions(s, units), Where(s.data(), s.size(), align));
}

TEST(Kernels, UnitPositions)
{
    ForEachUnitText(5, [](ExactBuffer<char16_t>& b, std::size_t align, std::mt19937&) {
        const Units s(b.Data(), b.Size());
        ExpectUnitPositions(s, align, kNameUnits);
        ExpectUnitPositions(s, align, kTypeUnits);
        ExpectUnitPositions(s, align, kOddUnits);
    });
}

// ---- Sixteen code units -----------------------------------------------------

TEST(Kernels, SixteenUnits)
{
    std::mt19937 rng(6);
    for (std::size_t align = 0; align < 8; ++align)
        for (std::size_t trial = 0; trial < 256; ++trial) {
            ExactBuffer<char16_t> b(align, 16);
            std::vector<char16_t> content = Content(rng, 16, trial, kEdgeUnits);
            b.Fill(content);
            const char16_t* p = b.Data();
            const auto prefix = static_cast<unsigned>(
                std::find_if(content.begin(), content.end(), [](char16_t c) { return c >= 0x80; }) - content.begin());
            EXPECT_KERNEL(AllAscii16(p), prefix == 16, Where(p, 16, align));
            EXPECT_KERNEL(AsciiPrefix16(p), prefix, Where(p, 16, align));
            unsigned breaks = 0;
            for (unsigned i = 0; i < 16; ++i)
                if (content[i] == u'\n' || content[i] == u'\r') breaks |= 1u << i;
            EXPECT_KERNEL(LineBreaks16(p), breaks, Where(p, 16, align));

            // Narrow16 takes units below 0x100 alone.
            for (char16_t& c : content) c &= 0xFF;
            b.Fill(content);
            const std::string expected(content.begin(), content.end());
            ExactBuffer<char> out(align, 16);
            scalar::Narrow16(p, out.Data());
            const std::string fromScalar(out.Data(), 16);
            EXPECT_EQ(fromScalar, expected) << "scalar::Narrow16" << Where(p, 16, align);
#if defined(QUILLMARK_HAVE_SSE2)
            std::fill_n(out.Data(), 16, '\0');
            sse2::Narrow16(p, out.Data());
            EXPECT_EQ(std::string(out.Data(), 16), fromScalar) << "sse2::Narrow16" << Where(p, 16, align);
#endif
            if (::testing::Test::HasFailure()) return;
        }
}

// ---- Bytes ------------------------------------------------------------------

unsigned AsciiPrefix(const Byte* p, std::size_t n)
{
    return static_cast<unsigned>(std::find_if(p, p + n, [](Byte b) { return b >= 0x80; }) - p);
}

template <typename Pick> std::uint32_t PlainBits(const Byte* p, std::size_t n, Pick pick)
{
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (pick(p[k])) bits |= std::uint32_t{1} << k;
    return bits;
}

TEST(Kernels, SixteenBytes)
{
    ForEachByteBlock(7, 16, [](ExactBuffer<Byte>& b, std::size_t align) {
        const Byte* p = b.Data();
        const auto* chars = reinterpret_cast<const char*>(p);
        const std::string where = Where(p, 16, align);
        EXPECT_KERNEL(AllAscii16(p), AsciiPrefix(p, 16) == 16, where);
        EXPECT_KERNEL(AsciiPrefix16(p), AsciiPrefix(p, 16), where);
        for (const Byte wanted : {Byte{'\n'}, Byte{'\r'}, Byte{0x00}, Byte{0x80}, Byte{0xFF}, p[align]})
            EXPECT_KERNEL(Matches16(p, wanted), PlainBits(p, 16, [&](Byte x) { return x == wanted; }),
                          " byte " << unsigned{wanted} << where);
        EXPECT_KERNEL(ScanBreaks16(chars).breaks, PlainBits(p, 16, [](Byte x) { return x == '\n' || x == '\r'; }),
                      where);
        EXPECT_KERNEL(ScanBreaks16(chars).nonAscii, PlainBits(p, 16, [](Byte x) { return x >= 0x80; }), where);
        EXPECT_KERNEL(BlankBytes16(chars), PlainBits(p, 16, [](Byte x) { return x <= 0x20; }), where);

        // Widen16 and Widen4 are given ASCII; any byte widens the same way.
        const std::u16string expected(p, p + 16);
        ExactBuffer<char16_t> out(align % 8, 16);
        scalar::Widen16(p, out.Data());
        EXPECT_EQ(std::u16string(out.Data(), 16), expected) << "scalar::Widen16" << where;
#if defined(QUILLMARK_HAVE_SSE2)
        std::fill_n(out.Data(), 16, u'\0');
        sse2::Widen16(p, out.Data());
        EXPECT_EQ(std::u16string(out.Data(), 16), expected) << "sse2::Widen16" << where;
#endif
    });
}

TEST(Kernels, FourBytes)
{
    ForEachByteBlock(8, 4, [](ExactBuffer<Byte>& b, std::size_t align) {
        const Byte* p = b.Data();
        ExactBuffer<char16_t> out(align % 8, 4);
        scalar::Widen4(p, out.Data());
        EXPECT_EQ(std::u16string(out.Data(), 4), std::u16string(p, p + 4)) << "scalar::Widen4" << Where(p, 4, align);
#if defined(QUILLMARK_HAVE_SSE2)
        std::fill_n(out.Data(), 4, u'\0');
        sse2::Widen4(p, out.Data());
        EXPECT_EQ(std::u16string(out.Data(), 4), std::u16string(p, p + 4)) << "sse2::Widen4" << Where(p, 4, align);
#endif
    });
}

TEST(Kernels, SixtyFourBytes)
{
    ForEachByteBlock(9, 64, [](ExactBuffer<Byte>& b, std::size_t align) {
        EXPECT_KERNEL(AllAscii64(b.Data()), AsciiPrefix(b.Data(), 64) == 64, Where(b.Data(), 64, align));
    });
}

// LineBreaks(p, n) reads eight bytes for n up to eight and sixteen above; the
// bytes past n are breaks too, so that counting one of them shows.
TEST(Kernels, LineBreaksOfTheFirstNBytes)
{
    std::mt19937 rng(10);
    for (int n = 1; n <= 16; ++n)
        for (std::size_t align = 0; align < 16; ++align)
            for (std::size_t trial = 0; trial < 64; ++trial) {
                const std::size_t readable = n > 8 ? 16 : 8;
                ExactBuffer<Byte> b(align, readable);
                std::vector<Byte> content = Content(rng, readable, trial, kEdgeBytes);
                for (auto k = static_cast<std::size_t>(n); k < readable; ++k) content[k] = k % 2 ? '\r' : '\n';
                b.Fill(content);
                const Byte* p = b.Data();
                const auto count = static_cast<std::size_t>(n);
                const std::string where = " n " + std::to_string(n) + Where(p, readable, align);
                EXPECT_KERNEL(LineBreaks(p, n).lf, PlainBits(p, count, [](Byte x) { return x == '\n'; }), where);
                EXPECT_KERNEL(LineBreaks(p, n).cr, PlainBits(p, count, [](Byte x) { return x == '\r'; }), where);
                if (::testing::Test::HasFailure()) return;
            }
}

} // namespace
} // namespace quillmark::test
