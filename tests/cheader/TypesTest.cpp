// The header mode's types, a unit per feature (records, ordinals, arrays and
// pointers, procedural types, constants, passing), each with the header it
// gives for every target, layout checks on, and its warnings, byte for byte.
// QUILLMARK_UPDATE_EXPECTED=1 rewrites them; header.types.* compiles them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/cheader/CHeader.h"
#include "core/codec/Codec.h"

namespace quillmark::cheader {
namespace {

std::string Utf8(TextView text)
{
    std::string out;
    AppendUtf8(text, out);
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr const char* kUnits[] = {"Records",   "Ordinals", "Arrays",   "Procedures",
                                  "Constants", "Passing",  "Bindings", "SystemTypes"};

/// A case's name: the unit's, then the target's with its "-" as "_", as a test name must be.
std::string CaseName(const testing::TestParamInfo<std::tuple<const char*, Target>>& info)
{
    std::string target(FactsOf(std::get<1>(info.param)).name);
    for (char& c : target) c = c == '-' ? '_' : c;
    return std::string(std::get<0>(info.param)) + "_" + target;
}

class TypesGolden : public testing::TestWithParam<std::tuple<const char*, Target>> {};

TEST_P(TypesGolden, MatchesItsExpectedHeader)
{
    const auto [unit, target] = GetParam();
    const std::string base = std::string(QUILLMARK_TYPES) + "/" + unit;
    const std::string expected = base + "." + std::string(FactsOf(target).name);
    const std::string pascal = ReadFile(base + ".pas");
    ASSERT_FALSE(pascal.empty()) << base;
    CHeaderOptions options;
    options.target = target;
    options.layoutAsserts = true;
    const CHeader h = TranslateUnitToCHeader(Decode(pascal, Encoding::Utf8).text, options);
    std::string warnings;
    for (const Diagnostic& d : h.warnings)
        warnings += std::to_string(d.line) + ": " + Utf8(d.reason) + (d.leftOut ? "; left out\n" : "\n");
    if (std::getenv("QUILLMARK_UPDATE_EXPECTED")) {
        std::ofstream(expected + ".h", std::ios::binary) << Utf8(h.text);
        std::ofstream(expected + ".warnings", std::ios::binary) << warnings;
    }
    EXPECT_EQ(Utf8(h.text), ReadFile(expected + ".h"));
    EXPECT_EQ(warnings, ReadFile(expected + ".warnings"));
    // Every declaration is a prototype, a type or a warning that leaves it out.
    std::size_t leftOut = 0;
    for (const Diagnostic& d : h.warnings) leftOut += d.leftOut ? 1 : 0;
    EXPECT_EQ(h.prototypes + h.types + leftOut, h.declarations + h.typeDeclarations);
}

// The Windows unit's records, on the Windows targets alone.
INSTANTIATE_TEST_SUITE_P(
    Windows, TypesGolden,
    testing::Combine(testing::Values("SdkNames", "ShellImports", "WindowsAgain", "SdkOwn", "SdkAgain", "SdkMeaning"),
                     testing::Values(Target::Windows, Target::Windows64, Target::WindowsFpc, Target::Windows64Fpc)),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Units, TypesGolden,
                         testing::Combine(testing::ValuesIn(kUnits),
                                          testing::Values(Target::Windows, Target::Windows64, Target::Unix,
                                                          Target::WindowsFpc, Target::Windows64Fpc)),
                         CaseName);

} // namespace
} // namespace quillmark::cheader
