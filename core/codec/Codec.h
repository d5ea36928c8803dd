#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/Text.h"

namespace quillmark {

/// The byte encodings a front end reads text in.
enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

/// The encoding for its command-line name: "utf-8", "utf-16le", "utf-16be" or
/// "windows-1252", matched exactly; nullopt for any other name.
std::optional<Encoding> EncodingFromName(std::string_view name);

/// The display name of an encoding ("UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252").
std::string_view EncodingTitle(Encoding encoding);

/// A byte-order mark: the encoding it announces and its length in bytes.
struct ByteOrderMark {
    Encoding encoding;
    std::size_t length;
};

/// The UTF-8, UTF-16LE or UTF-16BE byte-order mark that bytes begin with; nullopt when they begin with none.
std::optional<ByteOrderMark> DetectByteOrderMark(std::string_view bytes);

/// The outcome of a decode: the text, or where the bytes stopped being valid.
struct Decoded {
    Encoding encoding = Encoding::Utf8;
    Text text;
    /// Offset of the first byte of the first invalid sequence, counted from the
    /// start of the bytes given (a byte-order mark included); the text is then empty.
    std::optional<std::size_t> errorOffset;
    /// Set by DecodeWithFallback when it gave up UTF-8 for Windows-1252: the
    /// offset of the first byte that is not valid UTF-8.
    std::optional<std::size_t> notUtf8At;

    bool Ok() const { return !errorOffset.has_value(); }
};

/// Decodes bytes strictly, in one pass. With an encoding, a byte-order mark of
/// that same encoding is dropped; without one, a UTF-8 or UTF-16 mark picks the
/// encoding and is dropped, and bytes without a mark are UTF-8.
/// UTF-8 refuses overlong forms, encoded surrogates, values above U+10FFFF and
/// cut sequences; UTF-16 refuses an odd byte count and unpaired surrogates;
/// Windows-1252 decodes every byte (its five unassigned ones to U+0081, U+008D,
/// U+008F, U+0090 and U+009D).
Decoded Decode(std::string_view bytes, std::optional<Encoding> encoding = std::nullopt);

/// How a front end reads a file's bytes: in which encoding, after how long a
/// byte-order mark, and with how many line breaks.
struct Reading {
    Encoding encoding = Encoding::Utf8;
    /// The length of the byte-order mark the text begins after; 0 when none is skipped.
    std::size_t markLength = 0;
    /// Set when the bytes were not valid UTF-8 and are read as Windows-1252:
    /// the offset of their first byte that is not valid UTF-8.
    std::optional<std::size_t> notUtf8At;
    /// Set when the bytes are invalid in the encoding read: the offset of the
    /// first invalid byte, counted from the start of the bytes (a mark included).
    std::optional<std::size_t> errorOffset;
    /// The line breaks of valid text after the mark: CR, LF, and CRLF as one.
    std::size_t lineBreaks = 0;

    bool Ok() const { return !errorOffset.has_value(); }
};

/// Chooses the encoding of bytes and validates them in it, counting their line
/// breaks in the same pass. A named encoding is strict, and a byte-order mark
/// of that same encoding is skipped; without a name a UTF-8 or UTF-16 mark
/// decides, strictly too, and is skipped; bytes with neither are UTF-8 when
/// every one is valid UTF-8 and otherwise Windows-1252, which takes any byte,
/// so that files saved in the Windows code page read as their editor showed
/// them. Valid UTF-8 costs the one pass that validating it strictly costs.
Reading ChooseEncoding(std::string_view bytes, std::optional<Encoding> named = std::nullopt);

/// Decodes bytes whose encoding is not known, as ChooseEncoding reads them
/// without a name: a byte-order mark decides, else UTF-8 if valid, else
/// Windows-1252 (notUtf8At then tells why). Only bytes after a mark can fail.
Decoded DecodeWithFallback(std::string_view bytes);

/// Offset of the first byte of the first invalid sequence in bytes, every byte
/// taken as text (a byte-order mark is not looked for); nullopt when all are
/// valid. Validates as Decode does, without building the text.
std::optional<std::size_t> FindInvalid(std::string_view bytes, Encoding encoding);
/// FindInvalid that also counts the line breaks of valid bytes in the same
/// pass: CR, LF, and CRLF as one.
std::optional<std::size_t> FindInvalid(std::string_view bytes, Encoding encoding, std::size_t& lineBreaks);

/// Appends the text of bytes to out, every byte taken as text (a byte-order
/// mark is not looked for). On invalid bytes out is left as it was and the
/// offset FindInvalid gives is returned; nullopt on success.
std::optional<std::size_t> AppendDecoded(std::string_view bytes, Encoding encoding, Text& out);

/// Replaces out with bytes that are all ASCII, each byte its code unit.
void AssignAscii(std::string_view ascii, Text& out);

/// Appends text to out in UTF-8. A surrogate without its partner becomes U+FFFD.
void AppendUtf8(TextView text, std::string& out);

/// The most bytes the UTF-8 of a text of this many code units can take.
constexpr std::size_t MaxUtf8Size(std::size_t units)
{
    return 3 * units;
}

/// Writes text in UTF-8, as AppendUtf8 does, from out on, where there must be
/// room for MaxUtf8Size(text.size()) bytes; returns the end of what it wrote.
char* WriteUtf8(TextView text, char* out);

/// Text in UTF-8, as AppendUtf8 writes it.
std::string EncodeUtf8(TextView text);

} // namespace quillmark
