// The table of SdkNames.h: the rows of sdk/names.txt, sorted by byte, looked
// up by binary search, so that nothing is built before the first look-up.

#include "core/cheader/resolve/SdkNames.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace quillmark::cheader {
namespace {

struct Row {
    const char* name;
    const char* kinds; // letters, as names.txt has them
    const char* guard32;
    const char* guard64; // "-": the trimmed <windows.h>; "x": not on that target
};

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

unsigned KindsOf(const Row& row)
{
    static constexpr std::pair<char, unsigned> kLetters[] = {
        {'t', kSdkType},       {'s', kSdkTag},           {'f', kSdkFunction},      {'e', kSdkEnumerator},
        {'m', kSdkValueMacro}, {'r', kSdkRenamingMacro}, {'p', kSdkFunctionMacro},
    };
    unsigned kinds = 0;
    for (const char* k = row.kinds; *k; ++k)
        for (const auto& [letter, kind] : kLetters)
            if (*k == letter) kinds |= kind;
    return kinds;
}

} // namespace

std::optional<SdkName> FindSdkName(TextView name, bool win64)
{
    const Row* row = Find(name);
    if (!row) return std::nullopt;
    const std::string_view guard(win64 ? row->guard64 : row->guard32);
    if (guard == "x") return std::nullopt;
    SdkName out;
    out.kinds = KindsOf(*row);
    if (guard != "-") out.guard.assign(guard.begin(), guard.end()); // ASCII
    return out;
}

bool IsSdkObjectMacro(TextView name)
{
    const Row* row = Find(name);
    return row && (KindsOf(*row) & (kSdkValueMacro | kSdkRenamingMacro)) != 0;
}

} // namespace quillmark::cheader
