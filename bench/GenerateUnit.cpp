// Writes the benchmark's Pascal unit to a file, or to standard output for "-".
// Usage: generate_unit [FILE [LINES]]; LINES defaults to the batch's limit.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/SampleUnit.h"
#include "core/translate/Translate.h"

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "-";
    const std::size_t lines =
        argc > 2 ? std::strtoul(argv[2], nullptr, 10) : static_cast<std::size_t>(quillmark::MaxBatchLines);
    const std::string unit = quillmark::bench::GenerateUnit(lines);
    std::FILE* f = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return 2;
    }
    const bool ok = std::fwrite(unit.data(), 1, unit.size(), f) == unit.size() && std::fflush(f) == 0;
    if (f != stdout) std::fclose(f);
    if (!ok) std::perror(path.c_str());
    return ok ? 0 : 2;
}
