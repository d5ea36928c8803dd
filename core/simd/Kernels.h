#pragma once

// The kernels the core's fast paths run: searches, case folding, ASCII runs
// and line breaks over many code units or bytes at a time. Each is declared
// twice, with the same meaning: in Scalar.h in plain C++, built everywhere,
// and in Sse2.h over SSE2 registers. This header picks one set as
// quillmark::simd, the only name the rest of the core uses:
//   - SSE2 where the compiler targets it (every x86-64),
//   - the scalar set elsewhere, or where the build defines QUILLMARK_NO_SIMD
//     (cmake -DQUILLMARK_SIMD=OFF), so that path is built and tested here too.
// tests/simd/KernelsTest.cpp holds the two sets to each other.

#include "core/simd/Scalar.h"

#if defined(__SSE2__) && !defined(QUILLMARK_NO_SIMD)
#define QUILLMARK_HAVE_SSE2 1
#include "core/simd/Sse2.h"
#endif

namespace quillmark::simd {

#if defined(QUILLMARK_HAVE_SSE2)
using namespace sse2;
inline constexpr const char* kKernels = "SSE2";
#else
using namespace scalar;
inline constexpr const char* kKernels = "scalar";
#endif

} // namespace quillmark::simd
