#pragma once

// The fast reader of a parameter group, for the forms most groups take:
//   [var |const ]names: type       with no other "var " or "const" in the
//                                  names, and no "[" or "]" there;
//   where type holds no "^" or "const", and either no bracket at all, or,
//   with "string" in it, one "[" and one "]" that ends it, or is
//   "array[range] of element" with no other bracket, "array" or blank.
// It replaces ReadGroup (GroupReader.h) for those forms: it reads the text in
// place, in its own case, from one bit set a marker unit (simd::UnitPositions),
// instead of lower-casing copies and cutting them. For every other form it
// says no and the caller reads the group with ReadGroup.
// tests/translate/FastPathTest.cpp compares the two group by group.

#include "core/text/Text.h"
#include "core/translate/GroupReader.h"

namespace quillmark::translate {

/// Reads a group of the forms above into fields, as views of text in its own
/// case; false, with fields of no use, for any other form or a side longer
/// than 64 units.
bool ReadPlainGroup(TextView text, GroupFields& fields);

} // namespace quillmark::translate
