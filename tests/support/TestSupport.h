/*
 * Carries test data between narrow string literals and the 16-bit texts of the library, so that
 * expectations can be written and failures read as plain strings. ListOf builds an input list by
 * widening each line, and the two forms of Show turn texts and whole lists back into printable
 * ASCII. The macro at the end checks the message of an exception as well as its class.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/StringList.h"
#include "core/text/Text.h"

namespace quillmark::test {

/// Widens ASCII test text to code units.
inline Text T(std::string_view s)
{
    // Each char becomes one unit, so a character that UTF-8 spells in two bytes would arrive as
    // two units.
    return Text(s.begin(), s.end());
}

/// Readable form of a text for failure messages; non-ASCII shows as \uXXXX.
inline std::string Show(TextView s)
{
    std::string r;
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7f) {
            r += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            r += buf;
        }
    }
    return r;
}

inline std::vector<std::string> Show(const StringList& list)
{
    std::vector<std::string> r;
    for (const Text& line : list.Lines()) r.push_back(Show(line));
    return r;
}

inline StringList ListOf(const std::vector<std::string>& lines)
{
    StringList list;
    for (const std::string& l : lines) list.Add(T(l));
    return list;
}

} // namespace quillmark::test

/// Expects statement to throw exactly Error with its platform text.
#define EXPECT_THROW_MSG(statement, Error, text)                                                                       \
    do {                                                                                                               \
        try {                                                                                                          \
            statement;                                                                                                 \
            ADD_FAILURE() << "no " #Error " from " #statement;                                                         \
        } catch (const Error& e) {                                                                                     \
            EXPECT_STREQ(e.what(), text);                                                                              \
        }                                                                                                              \
    } while (false)
