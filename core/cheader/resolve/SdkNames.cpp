// The table of SdkNames.h: the lines of sdk/names.txt, sorted by byte, as
// chunks of text with no pointer in them (a program relocates every pointer
// of its data at start, in every mode), looked up by binary search, so that
// nothing is built before the first look-up.

#include "core/cheader/resolve/SdkNames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

namespace quillmark::cheader {
namespace {

#include "sdk/names.inc"

/// A line of the table: a name and the rest, "kinds guard32 guard64 type32 type64", as names.txt has them.
struct Row {
    std::string_view name;
    std::string_view rest;
};

/// The line of a chunk that holds offset at, from its start to its newline.
Row LineAt(std::string_view chunk, std::size_t at)
{
    const std::size_t begin = at == 0 ? 0 : chunk.rfind('\n', at - 1) + 1; // npos + 1 is 0
    const std::size_t end = chunk.find('\n', begin);
    const std::string_view line = chunk.substr(begin, end - begin);
    const std::size_t space = line.find(' ');
    return {line.substr(0, space), line.substr(space + 1)};
}

/// Orders a table name (ASCII) against a name sought.
int Compare(std::string_view row, TextView name)
{
    for (std::size_t i = 0; i < row.size() && i < name.size(); ++i) {
        const auto c = static_cast<char16_t>(static_cast<unsigned char>(row[i]));
        if (c != name[i]) return c < name[i] ? -1 : 1;
    }
    return row.size() < name.size() ? -1 : row.size() > name.size() ? 1 : 0;
}

std::string_view Chunk(std::size_t i)
{
    return std::string_view(kChunks[i], kChunkSizes[i]);
}

/// The rest's words: the kind letters, then where on 32-bit and on 64-bit
/// Windows ("-": the trimmed <windows.h>; "x": not on that target), then what
/// its type is on each ("p4", "s16a4"; "-": nothing known).
std::array<std::string_view, 5> Words(const Row& row)
{
    std::array<std::string_view, 5> words;
    std::string_view rest(row.rest);
    for (std::string_view& word : words) {
        const std::size_t space = rest.find(' ');
        word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return words;
}

/// The row of a name: the chunk whose first name is the last at or before
/// it, then a search by offset in that chunk, each probe taking the line it
/// falls in. names.txt is sorted by byte and ASCII, so a name with any other
/// unit has none.
std::optional<Row> Find(TextView name)
{
    constexpr std::size_t kCount = std::size(kChunks);
    std::size_t lo = 0;
    std::size_t hi = kCount;
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        (Compare(LineAt(Chunk(mid), 0).name, name) <= 0 ? lo : hi) = mid;
    }
    const std::string_view chunk = Chunk(lo);
    std::size_t begin = 0;
    std::size_t end = chunk.size();
    while (begin < end) {
        const Row row = LineAt(chunk, begin + (end - begin) / 2);
        const int order = Compare(row.name, name);
        if (order == 0) return row;
        const auto start = static_cast<std::size_t>(row.name.data() - chunk.data());
        if (order < 0)
            begin = start + row.name.size() + 1 + row.rest.size() + 1; // past its newline
        else
            end = start;
    }
    return std::nullopt;
}

/// A number of a type word, from its digits at "at" on; "at" is left past them.
std::uint32_t Number(std::string_view word, std::size_t& at)
{
    std::uint32_t n = 0;
    for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at)
        n = n * 10 + static_cast<std::uint32_t>(word[at] - '0');
    return n;
}

/// "p4", "s16a4" (a letter, the size, for a record "a" and its alignment), or "-".
SdkTypeFact TypeFactOf(std::string_view word)
{
    SdkTypeFact fact;
    if (word.empty() || word == "-") return fact;
    fact.kind = word[0];
    std::size_t at = 1;
    fact.size = Number(word, at);
    if (at < word.size() && word[at] == 'a') fact.align = Number(word, ++at);
    return fact;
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
    const std::optional<Row> row = Find(name);
    if (!row) return std::nullopt;
    const std::array<std::string_view, 5> words = Words(*row);
    const std::string_view guard = words[win64 ? 2 : 1];
    if (guard == "x") return std::nullopt;
    SdkName out;
    out.kinds = KindsOf(words[0]);
    out.type = TypeFactOf(words[win64 ? 4 : 3]);
    if (guard != "-") out.guard.assign(guard.begin(), guard.end()); // ASCII
    return out;
}

bool IsSdkObjectMacro(TextView name)
{
    const std::optional<Row> row = Find(name);
    return row && (KindsOf(Words(*row)[0]) & (kSdkValueMacro | kSdkRenamingMacro)) != 0;
}

} // namespace quillmark::cheader
