#pragma once

#include <array>
#include <cstdint>

#include "core/text/LineList.h"
#include "core/text/Text.h"

namespace quillmark {

/// One parameter as read from a group; every text is in lower case.
struct TPar {
    Text Name;
    Text TypeName;
    bool IsVar = false;
    bool IsConst = false;
    bool IsPointer = false;
    bool IsArray = false;
    bool IsString = false;
    Text Dims;
};

/// The type table: Pascal names (lower case) and their C names, searched in order.
inline constexpr std::array<TextView, 10> PascalTypeNames = {
    u"byte", u"char", u"short", u"word", u"integer", u"dword", u"longint", u"real", u"string", u"boolean",
};
inline constexpr std::array<TextView, 10> CTypeNames = {
    u"char",     u"char",  u"signed char", u"unsigned int", u"int", u"unsigned long int",
    u"long int", u"float", u"char",        u"char",
};

/// The most lines one batch takes; its line index is 16 bits wide.
inline constexpr std::int32_t MaxBatchLines = 65536;

/// The C name for a Pascal type name matched whole and ignoring case, or t unchanged.
Text MapType(TextView t);

/// Reads one parameter group ("var a, b: integer") into par, overwriting every
/// field; text must not lie in par's own texts.
/// RangeError when a marker lies at position 256 or later, or a bracketed type is too long.
void ParseParameterGroup(TextView text, TPar& par);

/// Appends the C prototype of one routine header to output; on error appends nothing.
/// RangeError or IntOverflowError when the header passes its 8-bit limits.
void TranslateHeader(TextView line, LineSink& output);

/// Clears output and writes one line per input line: routine headers become
/// prototypes followed by " " and their "//" comment, other lines are copied.
/// On error, output keeps the lines of the input lines before the failing one.
void TranslateLines(const LineSource& input, LineSink& output);

} // namespace quillmark
