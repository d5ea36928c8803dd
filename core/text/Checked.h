#pragma once

#include <cstdint>
#include <limits>

#include "core/text/Errors.h"

namespace quillmark {

/// Stores v in an unsigned 8-bit value; RangeError when it does not fit.
inline std::uint8_t StoreByte(std::int64_t v)
{
    if (v < 0 || v > std::numeric_limits<std::uint8_t>::max()) throw RangeError();
    return static_cast<std::uint8_t>(v);
}

/// Stores v in an unsigned 16-bit value; RangeError when it does not fit.
inline std::uint16_t StoreWord(std::int64_t v)
{
    if (v < 0 || v > std::numeric_limits<std::uint16_t>::max()) throw RangeError();
    return static_cast<std::uint16_t>(v);
}

/// Steps an 8-bit counter; IntOverflowError past 255.
inline void IncByte(std::uint8_t& v)
{
    if (v == std::numeric_limits<std::uint8_t>::max()) throw IntOverflowError();
    ++v;
}

/// A sum or difference of two 32-bit values, exact in 64 bits, back in 32;
/// IntOverflowError when it does not fit. Standard C++, so every compiler
/// takes it, and as quick as a compiler's checked-arithmetic builtins.
inline std::int32_t NarrowInt(std::int64_t v)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw IntOverflowError();
    return static_cast<std::int32_t>(v);
}

/// Signed 32-bit a + b; IntOverflowError when it does not fit.
inline std::int32_t AddInt(std::int32_t a, std::int32_t b)
{
    return NarrowInt(std::int64_t{a} + b);
}

/// Signed 32-bit a - b; IntOverflowError when it does not fit.
inline std::int32_t SubInt(std::int32_t a, std::int32_t b)
{
    return NarrowInt(std::int64_t{a} - b);
}

} // namespace quillmark
