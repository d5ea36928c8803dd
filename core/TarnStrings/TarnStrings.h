#pragma once

#include <cstdint>

#include "core/text/LineList.h"
#include "core/text/Text.h"

namespace quillmark {

/// Flags for TidyList, held in one byte; the values 64 and 128 mean nothing.
enum TidyFlag : std::uint8_t {
    tlTrim = 1,
    tlTrimLeft = 2,
    tlTrimRight = 4,
    tlDropLeadingBlank = 8,
    tlDropTrailingBlank = 16,
    tlDropBlank = 32,
};
using TidyFlags = std::uint8_t;

/// The two parts of a text around a separator.
struct SplitParts {
    Text Left;
    Text Right;
};

/// Position of the leftmost occurrence of pattern that starts at or after
/// offset (an offset below 1 counts as 1); 0 when there is none or the pattern is empty.
std::int32_t FastPosEx(TextView pattern, TextView text, std::int32_t offset);

/// Cuts text at the first separator; both parts are empty when it is not found.
SplitParts SplitAt(TextView text, TextView separator);

/// Code units first through last, both included, with Copy's clamping.
Text CopyRange(TextView text, std::int32_t first, std::int32_t last);

/// The text between the first opener and the first closer searched from one
/// position after the opener's start; empty when either is missing.
Text TextBetween(TextView text, TextView open, TextView close);

/// Deletes the first (or, with all, every) section from an opener through the
/// next closer; nesting is not tracked.
Text RemoveBetween(TextView text, TextView open, TextView close, bool all);
/// The same, written into result so that a caller can reuse its storage.
/// text must not lie in result.
void RemoveBetween(TextView text, TextView open, TextView close, bool all, Text& result);

/// Refills list with the pieces of text between separators; "" gives no line.
void SplitToList(TextView text, LineList& list, char16_t separator);

/// Drops blank lines and trims lines as flags select, within one update bracket.
void TidyList(LineList& list, TidyFlags flags);

} // namespace quillmark
