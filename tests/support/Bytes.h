#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quillmark::test {

/// Bytes as hexadecimal pairs, so that failures show what was written.
inline std::string Hex(std::string_view bytes)
{
    std::string r;
    char buf[4];
    for (const char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(c));
        r += buf;
    }
    return r;
}

/// Code units as hexadecimal quads.
inline std::string Hex(std::u16string_view text)
{
    std::string r;
    char buf[8];
    for (const char16_t u : text) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(u));
        r += buf;
    }
    return r;
}

/// Code units as UTF-16 bytes, whatever they hold (lone surrogates too).
inline std::string Utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string r;
    for (const char16_t u : text) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        r += bigEndian ? hi : lo;
        r += bigEndian ? lo : hi;
    }
    return r;
}

} // namespace quillmark::test
