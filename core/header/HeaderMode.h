#pragma once

// The header mode: a Pascal unit in, a C header out. Beside the classic
// line-by-line translation and sharing none of its behaviour, it reads the
// unit as a compiler would (Declarations.h) and writes one C prototype per
// routine declaration that C can express; each one it cannot is left out
// with a warning.

#include <cstddef>
#include <functional>
#include <vector>

#include "core/header/CTypes.h"
#include "core/text/Text.h"

namespace quillmark::header {

struct HeaderWarning {
    std::size_t line = 0; // 1-based line of the declaration
    Text reason;
    bool leftOut = false; // the declaration has no prototype in the header
};

struct HeaderOptions {
    Target target = Target::Windows;
    /// Names the include guard when the text does not name its unit (a file's
    /// name without its extension, say); "HEADER" when this is empty too.
    Text fallbackName;
    /// When set, takes each warning as it is found, in source order, in place
    /// of Header::warnings: a front end can pass them on without keeping them.
    std::function<void(const HeaderWarning&)> warn;
};

struct Header {
    Text text; // lines end in "\n"
    std::vector<HeaderWarning> warnings;
    std::size_t declarations = 0; // routine declarations read
    std::size_t prototypes = 0;   // of them written as prototypes
};

/// The C header for the routine declarations of a Pascal unit, program or
/// fragment: include guard, the includes its types need, extern "C", and
/// the prototypes in source order. Never throws for any text; every
/// declaration gives a prototype or a warning that leaves it out.
Header TranslateUnitToHeader(TextView unit, const HeaderOptions& options);

} // namespace quillmark::header
