#pragma once

// The C writer's printer: prints the C form (CModel.h) as it stands. It
// decides nothing but the layout of the text: where spaces and stars go, how
// comments are made harmless.

#include <vector>

#include "core/cheader/write/c/CModel.h"
#include "core/text/Text.h"

namespace quillmark::cheader {

struct HeaderBlock;

/// A control character, which the comments the header copies from the unit
/// hold as a space: NUL, the C0 controls but tab, and DEL.
constexpr bool NotForComments(char16_t c)
{
    return (c < 0x20 && c != u'\t') || c == 0x7F;
}

/// Appends a prototype: its lead comment, itself and its trailing comment.
void PrintPrototype(const CPrototype& p, Text& body);

/// Appends a type or constant declaration: its lead comment, itself and its trailing comment.
void PrintTypeDecl(const CTypeDecl& d, Text& body);

/// The whole header around the body of prototypes: include guard, includes,
/// the calling conventions' fallbacks, extern "C".
Text PrintHeader(const CHeaderFrame& frame, TextView body);

/// The pieces of the frame PrintHeader prints around the body, each as it
/// prints it, but the include guard, the target's test and extern "C".
void AppendFrameBlocks(const CHeaderFrame& frame, std::vector<HeaderBlock>& blocks);

} // namespace quillmark::cheader
