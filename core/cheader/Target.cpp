// The target rows. Delphi's symbols are those of a current Unicode release
// (CompilerVersion 36, VER360); Free Pascal's are 3.2.2's on x86-64 Linux,
// i386-win32 and x86_64-win64 before any {$mode} adds its own.

#include "core/cheader/Target.h"

#include <array>

namespace quillmark::cheader {
namespace {

constexpr std::array<std::u16string_view, 10> kDelphi32 = {
    u"MSWINDOWS", u"WIN32",  u"CPU386",    u"CPUX86",     u"CPU32BITS", u"CONDITIONALEXPRESSIONS",
    u"UNICODE",   u"VER360", u"ASSEMBLER", u"NATIVECODE",
};
constexpr std::array<std::u16string_view, 9> kDelphi64 = {
    u"MSWINDOWS", u"WIN64",  u"CPUX64",    u"CPU64BITS",  u"CONDITIONALEXPRESSIONS",
    u"UNICODE",   u"VER360", u"ASSEMBLER", u"NATIVECODE",
};
// Read off fpc -va; a {$mode} adds FPC_DELPHI or FPC_OBJFPC.
constexpr std::array<std::u16string_view, 20> kFreePascal = {
    u"LINUX",
    u"UNIX",
    u"HASUNIX",
    u"FPC",
    u"VER3",
    u"VER3_2",
    u"VER3_2_2",
    u"CPUX86_64",
    u"CPUAMD64",
    u"CPU64",
    u"CPUX64",
    u"CPUINT64",
    u"ENDIAN_LITTLE",
    u"FPC_LITTLE_ENDIAN",
    u"FPC_HAS_CONSTREF",
    u"FPC_HAS_UNICODESTRING",
    u"FPC_HAS_TYPE_SINGLE",
    u"FPC_HAS_TYPE_DOUBLE",
    u"FPC_HAS_TYPE_EXTENDED",
    u"FPUSSE64",
};

// Delphi's layout rules are its documented internal data formats: fields
// aligned to their type's size up to {$A8}, Real48 to 2, Extended to 8, a set
// of other than 1, 2 or 4 bytes to 1. Free Pascal's were measured with 3.2.2
// on x86-64 Linux (SizeOf and field offsets in each {$mode}).
constexpr ModeLayout kDelphiMode = {4, 2, 1, SetSizing::ByteRange, true};
constexpr std::array<ModeLayout, 8> kDelphiModes = {kDelphiMode, kDelphiMode, kDelphiMode, kDelphiMode,
                                                    kDelphiMode, kDelphiMode, kDelphiMode, kDelphiMode};

constexpr LayoutFacts kDelphi32Layout = {
    10, 8, 2, 8, 4, 8, 1, false, false, false, 0x7FFF'FFFFULL, kDelphiModes,
};
constexpr LayoutFacts kDelphi64Layout = {
    8, 8, 2, 8, 8, 8, 1, false, false, true, 0x7FFF'FFFF'FFFF'FFFFULL, kDelphiModes,
};
constexpr LayoutFacts kFreePascalLayout = {
    10,
    16,
    1,
    8,
    4,
    16,
    8,
    true,
    true,
    false,
    0x7FFF'FFFF'FFFF'FFFFULL,
    {{
        {2, 1, 4, SetSizing::SmallOrFull, false}, // Default: the fpc mode
        {2, 1, 4, SetSizing::SmallOrFull, false}, // Fpc
        {4, 1, 4, SetSizing::SmallOrFull, false}, // ObjFpc
        {4, 1, 1, SetSizing::ByteRange, true},    // Delphi
        {4, 2, 1, SetSizing::ByteRange, true},    // DelphiUnicode
        {2, 1, 1, SetSizing::ByteRange, false},   // Tp
        {2, 1, 2, SetSizing::SmallOrFull, false}, // MacPas
        {4, 1, 4, SetSizing::SmallOrFull, false}, // Iso
    }},
};

// Free Pascal on Windows, measured with 3.2.2 under wine: its Unix rules but
// for a 4-byte THandle and the 2 GB limit on 32-bit Windows, Extended a
// Double on 64-bit Windows, ctypes' clongdouble too (12 bytes aligned to 16
// on 32-bit Windows), and a set of other than 1, 2 or 4 bytes aligned to 4 on
// 32-bit Windows (8 on 64-bit, as on Unix).
constexpr LayoutFacts kFreePascal32Layout = {
    10, 16, 1, 8, 4, 16, 4, true, true, false, 0x7FFF'FFFFULL, kFreePascalLayout.modes,
};
constexpr LayoutFacts kFreePascal64Layout = {
    8, 8, 1, 8, 8, 16, 8, true, true, true, 0x7FFF'FFFF'FFFF'FFFFULL, kFreePascalLayout.modes,
};

// Delphi's passing on 32-bit Windows is its documented one for cdecl, stdcall
// and safecall: const records, sets and arrays over 4 bytes by reference, a
// value record on the stack, results of 1, 2 or 4 bytes in EAX and any other
// through a hidden pointer after the parameters, real results (Comp and
// Currency too, the latter times 10000) in ST(0). On 64-bit Windows it is the
// Microsoft x64 convention with const records over 8 bytes by reference. Free
// Pascal's on x86-64 Linux was measured with 3.2.2, calling from C.
// Each row names the facts that hold; the others are false.
constexpr PassingFacts kDelphi32Passing = {.constRecordOver = 4,
                                           .setOver = 4,
                                           .arrayOver = 4,
                                           .hiddenResultLast = true,
                                           .cdeclOpenArrayHigh = true,
                                           .highIndexIsInteger = true};
constexpr PassingFacts kDelphi64Passing = {.constRecordOver = 8,
                                           .setOver = 8,
                                           .arrayOver = 8,
                                           .cdeclOpenArrayHigh = true,
                                           .compResultsAsInteger = true,
                                           .oneConvention = true};
constexpr PassingFacts kFreePascalPassing = {.constRecordOver = 16,
                                             .cdeclConstRecordAsValue = true,
                                             .setOver = 4,
                                             .arrayOver = 0,
                                             .unalignedRecordByReference = true,
                                             .hiddenSetArrayResultFirst = true,
                                             .oneConvention = true};
// Free Pascal on Windows was measured with 3.2.2 (a library of it called from
// mingw-w64's C under wine). On 32-bit Windows cdecl is C's: records and sets
// by value, static arrays by reference, records of up to 8 bytes back in
// EDX:EAX; stdcall takes const records, sets and arrays over 4 bytes by
// reference and returns only records of 1, 2 or 4 bytes in EAX. A record, set
// or array result otherwise comes back through a hidden pointer before the
// parameters. On 64-bit Windows a const record goes by reference whatever its
// size, a set over 4 bytes too.
constexpr PassingFacts kFreePascal32Passing = {.constRecordOver = 4,
                                               .cdeclConstRecordAsValue = true,
                                               .setOver = 4,
                                               .cdeclSetAsValue = true,
                                               .arrayOver = 4,
                                               .cdeclArrayByReference = true,
                                               .hiddenSetArrayResultFirst = true,
                                               .hiddenRecordResultFirst = true,
                                               .cdeclRecordResultInRegisters = 8};
constexpr PassingFacts kFreePascal64Passing = {.constRecordOver = 0,
                                               .setOver = 4,
                                               .arrayOver = 0,
                                               .hiddenSetArrayResultFirst = true,
                                               .compResultsAsInteger = true,
                                               .oneConvention = true,
                                               .oneRealRecordAsReal = true};

// Read off the cross compilers' -va for i386-win32 and x86_64-win64, where
// Extended is a Double, and Comp and Currency are 64-bit integers.
constexpr std::array<std::u16string_view, 22> kFreePascalWin32 = {
    u"WIN32",
    u"MSWINDOWS",
    u"WINDOWS",
    u"FPC",
    u"VER3",
    u"VER3_2",
    u"VER3_2_2",
    u"CPU386",
    u"CPUI386",
    u"CPU86",
    u"CPU87",
    u"CPU32",
    u"CPUX86",
    u"CPUINT32",
    u"FPUX87",
    u"ENDIAN_LITTLE",
    u"FPC_LITTLE_ENDIAN",
    u"FPC_HAS_CONSTREF",
    u"FPC_HAS_UNICODESTRING",
    u"FPC_HAS_TYPE_SINGLE",
    u"FPC_HAS_TYPE_DOUBLE",
    u"FPC_HAS_TYPE_EXTENDED",
};
constexpr std::array<std::u16string_view, 21> kFreePascalWin64 = {
    u"WIN64",
    u"MSWINDOWS",
    u"WINDOWS",
    u"FPC",
    u"VER3",
    u"VER3_2",
    u"VER3_2_2",
    u"CPUX86_64",
    u"CPUAMD64",
    u"CPU64",
    u"CPUX64",
    u"CPUINT64",
    u"ENDIAN_LITTLE",
    u"FPC_LITTLE_ENDIAN",
    u"FPC_HAS_CONSTREF",
    u"FPC_HAS_UNICODESTRING",
    u"FPC_HAS_TYPE_SINGLE",
    u"FPC_HAS_TYPE_DOUBLE",
    u"FPUSSE64",
    u"FPC_CURRENCY_IS_INT64",
    u"FPC_COMP_IS_INT64",
};

// The C compilers' data models: mingw-w64's gcc for Windows (see CDataModel
// for why not MSVC's), gcc's LP64 on x86-64 Unix.
constexpr CDataModel kWindows32C = {
    .longSize = 4, .wcharSize = 2, .longDoubleSize = 12, .longDoubleAlign = 4, .boolSize = 1};
constexpr CDataModel kWindows64C = {
    .longSize = 4, .wcharSize = 2, .longDoubleSize = 16, .longDoubleAlign = 16, .boolSize = 1};
constexpr CDataModel kUnixC = {
    .longSize = 8, .wcharSize = 4, .longDoubleSize = 16, .longDoubleAlign = 16, .boolSize = 1};

constexpr std::array<TargetFacts, 5> kTargets = {{
    {.target = Target::Windows,
     .name = "windows",
     .label = u"C header, Windows",
     .made = u"Delphi for 32-bit Windows",
     .compiler = Compiler::Delphi,
     .pointerSize = 4,
     .spelling = CSpelling::Sdk,
     .windowsSdk = true,
     .c = kWindows32C,
     .compilerVersion = 36,
     .symbols = kDelphi32,
     .layout = kDelphi32Layout,
     .passing = kDelphi32Passing,
     .cGuard = u"defined(_WIN32) && !defined(_WIN64)"},
    {.target = Target::Windows64,
     .name = "windows64",
     .label = u"C header, Windows 64-bit",
     .made = u"Delphi for 64-bit Windows",
     .compiler = Compiler::Delphi,
     .pointerSize = 8,
     .spelling = CSpelling::Sdk,
     .windowsSdk = true,
     .c = kWindows64C,
     .compilerVersion = 36,
     .symbols = kDelphi64,
     .layout = kDelphi64Layout,
     .passing = kDelphi64Passing,
     .cGuard = u"defined(_WIN64)"},
    {.target = Target::Unix,
     .name = "unix",
     .label = u"C header, Unix",
     .made = u"Free Pascal for x86-64 Unix",
     .compiler = Compiler::FreePascal,
     .pointerSize = 8,
     .spelling = CSpelling::Stdint,
     .windowsSdk = false,
     .c = kUnixC,
     .compilerVersion = 30202,
     .symbols = kFreePascal,
     .layout = kFreePascalLayout,
     .passing = kFreePascalPassing,
     .cGuard = u"defined(__x86_64__) && !defined(_WIN32)"},
    {.target = Target::WindowsFpc,
     .name = "windows-fpc",
     .label = u"C header, Windows (Free Pascal)",
     .made = u"Free Pascal for 32-bit Windows",
     .compiler = Compiler::FreePascal,
     .pointerSize = 4,
     .spelling = CSpelling::Sdk,
     .windowsSdk = true,
     .c = kWindows32C,
     .compilerVersion = 30202,
     .symbols = kFreePascalWin32,
     .layout = kFreePascal32Layout,
     .passing = kFreePascal32Passing,
     .cGuard = u"defined(_WIN32) && !defined(_WIN64)"},
    {.target = Target::Windows64Fpc,
     .name = "windows64-fpc",
     .label = u"C header, Windows 64-bit (Free Pascal)",
     .made = u"Free Pascal for 64-bit Windows",
     .compiler = Compiler::FreePascal,
     .pointerSize = 8,
     .spelling = CSpelling::Sdk,
     .windowsSdk = true,
     .c = kWindows64C,
     .compilerVersion = 30202,
     .symbols = kFreePascalWin64,
     .layout = kFreePascal64Layout,
     .passing = kFreePascal64Passing,
     .cGuard = u"defined(_WIN64)"},
}};

} // namespace

std::span<const TargetFacts> Targets()
{
    return kTargets;
}

const TargetFacts& FactsOf(Target target)
{
    for (const TargetFacts& row : kTargets)
        if (row.target == target) return row;
    return kTargets[0];
}

std::optional<Target> ParseTarget(std::string_view name)
{
    for (const TargetFacts& row : kTargets)
        if (row.name == name) return row.target;
    return std::nullopt;
}

} // namespace quillmark::cheader
