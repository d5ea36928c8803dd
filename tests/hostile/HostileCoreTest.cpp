// Inputs at and beyond what a user would paste: the batch must give its
// translation or one of its two errors, and copy every other line untouched.
#include "tests/support/TestSupport.h"

#include "core/text/Errors.h"
#include "core/translate/Translate.h"

namespace quillmark::test {
namespace {

TEST(Hostile, MostLinesAtFiveThousandUnitsEach)
{
    constexpr std::int32_t kLines = MaxBatchLines;
    constexpr std::size_t kWidth = 5000;
    // Every third line a routine whose comment fills it to the width; the
    // others copied lines with braces, "//" and non-ASCII units in them.
    const auto line = [&](std::int32_t i) {
        Text head = i % 3 == 0 ? T("procedure P" + std::to_string(i) + "(var a: integer); // ")
                               : T("  x := {" + std::to_string(i) + "} 1; // ") + u"\u00e9\U0001D11E";
        head.resize(kWidth, static_cast<char16_t>(u'a' + i % 26));
        return head;
    };
    StringList in;
    in.Reserve(kLines);
    for (std::int32_t i = 0; i < kLines; ++i) in.Add(line(i));
    StringList out;
    TranslateLines(in, out);

    ASSERT_EQ(out.Count(), kLines);
    for (std::int32_t i = 0; i < kLines; ++i) {
        const Text& got = out.Lines()[static_cast<std::size_t>(i)];
        const Text& pascal = in.Lines()[static_cast<std::size_t>(i)];
        if (i % 3 != 0) {
            ASSERT_EQ(got, pascal) << "line " << i;
        } else {
            const Text proto = T("void P" + std::to_string(i) + "(int *a); ");
            ASSERT_EQ(got, proto + pascal.substr(pascal.find(u"//"))) << "line " << i;
        }
    }
}

TEST(Hostile, ControlCharactersAreCopiedUnchanged)
{
    // Every C0 control, DEL, NEL and the Unicode line and paragraph separators.
    Text controls;
    for (char16_t c = 0; c < 0x20; ++c) controls += c;
    controls += u"\u007f\u0085\u2028\u2029";

    struct Case {
        Text pascal;
        Text c;
    };
    const Case cases[] = {
        {controls, controls},
        {T("x") + controls + T("y"), T("x") + controls + T("y")},
        {Text(u"a\0b", 3), Text(u"a\0b", 3)},
        {Text(u"\0procedure Foo;", 15), T("void Foo(void); ")},
        {Text(u"procedure F\0o\x7f;", 15), Text(u"void F\0o\x7f(void); ", 17)},
        {T("procedure Foo; // ") + controls + T("!"), T("void Foo(void); // ") + controls + T("!")},
        {T("procedure Foo(a\x01: by\x02te);"), T("void Foo(by\x02te a); ")},
    };
    for (const Case& c : cases) {
        StringList in{c.pascal};
        StringList out;
        TranslateLines(in, out);
        ASSERT_EQ(out.Count(), 1);
        EXPECT_EQ(Show(out.Get(0)), Show(c.c)) << Show(c.pascal);
    }
}

TEST(Hostile, TenThousandNestedBrackets)
{
    constexpr std::size_t kDepth = 10000;
    const Text opens(kDepth, u'{');
    const Text closes(kDepth, u'}');
    const Text parens(kDepth, u'(');
    const Text shuts(kDepth, u')');
    struct Case {
        Text pascal;
        Text c;
    };
    // Nesting is not tracked: the first closer ends the section, and the
    // other closers stay as text.
    const Case cases[] = {
        {opens + T("x") + closes, opens + T("x") + closes},
        {opens + T("procedure Foo;") + closes, opens + T("procedure Foo;") + closes},
        {T("procedure Foo") + opens + T("x") + closes + T(";"), T("void Foo") + Text(kDepth - 1, u'}') + T("(void); ")},
        {T("procedure Foo") + parens + T("a: byte") + shuts + T(";"),
         T("void Foo") + Text(kDepth - 1, u')') + T("(char ") + Text(kDepth - 1, u'(') + T("a); ")},
    };
    for (const Case& c : cases) {
        StringList in{c.pascal};
        StringList out;
        TranslateLines(in, out);
        ASSERT_EQ(out.Count(), 1);
        EXPECT_EQ(out.Get(0), c.c) << Show(c.pascal.substr(0, 40));
    }

    // Square brackets this deep pass the 8-bit scan of a type's closing bracket.
    StringList in{T("procedure Foo(a: array") + Text(kDepth, u'[') + T("0") + Text(kDepth, u']') + T(" of byte);")};
    StringList out;
    EXPECT_THROW_MSG(TranslateLines(in, out), RangeError, "Range check error");
    EXPECT_EQ(out.Count(), 0);
}

TEST(Hostile, MillionsOfBraceSectionsInOneLine)
{
    // Each section cut in place would move the rest of the line: hours for a
    // line of a few megabytes, which the suite's time limit (300 s) stops.
    // Copied out in one pass it takes milliseconds.
    constexpr std::size_t kSections = 2'000'000;
    Text line;
    line.reserve(2 * kSections + 16);
    for (std::size_t i = 0; i < kSections; ++i) line += i % 2 == 0 ? u"{}" : u"{x";
    line += u"}procedure Foo;";
    StringList in{line};
    StringList out;
    TranslateLines(in, out);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(Show(out.Get(0)), "void Foo(void); ");
}

} // namespace
} // namespace quillmark::test
