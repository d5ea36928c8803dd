#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/text/Text.h"

namespace quillmark::fuzz {

/// Reads fuzzer bytes as numbers and texts. A byte below 0xF0 is the code unit
/// of the same value, so plain ASCII seeds stay readable; 0xF0 and above
/// escapes, and the next two bytes give any code unit (NUL, surrogates, U+FFFF).
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return pos_ >= size_; }

    /// The next byte, or 0 past the end.
    std::uint8_t Byte() { return AtEnd() ? 0 : data_[pos_++]; }

    /// A small number (-64 to 63) from one byte, or with the top bit set any
    /// 32-bit value from the next four, so that both ordinary positions and
    /// the extremes are within reach.
    std::int32_t Int()
    {
        const std::uint8_t b = Byte();
        if ((b & 0x80) == 0) return static_cast<std::int32_t>(b & 0x7f) - 64;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        std::int32_t r = 0;
        std::memcpy(&r, &v, sizeof r);
        return r;
    }

    /// One code unit, decoded as described above.
    char16_t Unit()
    {
        const std::uint8_t b = Byte();
        if (b < 0xF0) return b;
        const std::uint8_t hi = Byte();
        return static_cast<char16_t>((hi << 8) | Byte());
    }

    /// The code units up to the next byte equal to stop (which is consumed) or
    /// the end of the input.
    Text Until(std::uint8_t stop)
    {
        Text t;
        while (!AtEnd()) {
            if (data_[pos_] == stop) {
                ++pos_;
                break;
            }
            t += Unit();
        }
        return t;
    }

    /// The rest of the input as code units.
    Text Rest()
    {
        Text t;
        while (!AtEnd()) t += Unit();
        return t;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

/// Stops the run with a message; libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}

} // namespace quillmark::fuzz

/// Checks a property of the code under test, in every build type.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) ::quillmark::fuzz::Fail(#cond, __FILE__, __LINE__);                                               \
    } while (false)
