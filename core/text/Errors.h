#pragma once

#include <stdexcept>

namespace quillmark {

/// A position or count does not fit the width it is stored in.
class RangeError : public std::runtime_error {
public:
    RangeError() : std::runtime_error("Range check error") {}
};

/// A counter was stepped past its width, or signed 32-bit arithmetic overflowed.
class IntOverflowError : public std::runtime_error {
public:
    IntOverflowError() : std::runtime_error("Integer overflow") {}
};

} // namespace quillmark
