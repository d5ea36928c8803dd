// The table of SdkNames.h: the rows of sdk/names.txt, sorted by byte, looked
// up by binary search, so that nothing is built before the first look-up.

#include "core/cheader/resolve/SdkNames.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

namespace quillmark::cheader {
namespace {

struct Row {
    const char* name;
    const char* rest; // "kinds guard32 guard64", as names.txt has them
};

/// The rest's words: the kind letters, then where on 32-bit and on 64-bit
/// Windows ("-": the trimmed <windows.h>; "x": not on that target).
std::array<std::string_view, 3> Words(const Row& row)
{
    std::array<std::string_view, 3> words;
    std::string_view rest(row.rest);
    for (std::string_view& word : words) {
        const std::size_t space = rest.find(' ');
        word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return words;
}

constexpr Row kRows[] = {
#include "sdk/names.inc"
};

/// The row of a name; names.txt is ASCII, so a name with any other unit has none.
const Row* Find(TextView name)
{
    const auto less = [](const Row& row, TextView n) {
        const std::string_view r(row.name);
        for (std::size_t i = 0; i < r.size() && i < n.size(); ++i)
            if (static_cast<char16_t>(static_cast<unsigned char>(r[i])) != n[i])
                return static_cast<char16_t>(static_cast<unsigned char>(r[i])) < n[i];
        return r.size() < n.size();
    };
    const Row* found = std::lower_bound(std::begin(kRows), std::end(kRows), name, less);
    if (found == std::end(kRows)) return nullptr;
    const std::string_view r(found->name);
    if (r.size() != name.size()) return nullptr;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (static_cast<char16_t>(static_cast<unsigned char>(r[i])) != name[i]) return nullptr;
    return found;
}

unsigned KindsOf(std::string_view letters)
{
    static constexpr std::pair<char, unsigned> kLetters[] = {
        {'t', kSdkType},           {'s', kSdkTag},           {'u', kSdkTag | kSdkUnion},
        {'n', kSdkTag | kSdkEnum}, {'f', kSdkFunction},      {'e', kSdkEnumerator},
        {'m', kSdkValueMacro},     {'r', kSdkRenamingMacro}, {'p', kSdkFunctionMacro},
    };
    unsigned kinds = 0;
    for (const char k : letters)
        for (const auto& [letter, kind] : kLetters)
            if (k == letter) kinds |= kind;
    return kinds;
}

} // namespace

std::optional<SdkName> FindSdkName(TextView name, bool win64)
{
    const Row* row = Find(name);
    if (!row) return std::nullopt;
    const std::array<std::string_view, 3> words = Words(*row);
    const std::string_view guard = words[win64 ? 2 : 1];
    if (guard == "x") return std::nullopt;
    SdkName out;
    out.kinds = KindsOf(words[0]);
    if (guard != "-") out.guard.assign(guard.begin(), guard.end()); // ASCII
    return out;
}

bool IsSdkObjectMacro(TextView name)
{
    const Row* row = Find(name);
    return row && (KindsOf(Words(*row)[0]) & (kSdkValueMacro | kSdkRenamingMacro)) != 0;
}

} // namespace quillmark::cheader
