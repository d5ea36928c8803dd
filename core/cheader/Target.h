#pragma once

// What the header mode knows of each target: one row of data per target, so
// that code asks a row for a fact (its pointer size, what C's long measures,
// whether <windows.h> is there, the symbols its compiler defines) instead of
// comparing targets. Every front end parses a target's name here.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quillmark::cheader {

enum class Target : std::uint8_t { Windows, Windows64, Unix, WindowsFpc, Windows64Fpc };

enum class Compiler : std::uint8_t { Delphi, FreePascal };

/// How a compiler sizes a set type.
enum class SetSizing : std::uint8_t {
    /// The bytes from the one holding the lowest element to the one holding
    /// the highest ((High div 8) - (Low div 8) + 1), three taken as four: Delphi,
    /// and Free Pascal in its Delphi modes.
    ByteRange,
    /// Four bytes when every element is below 32, else 32: Free Pascal's own
    /// modes, whose sets always start at element 0.
    SmallOrFull,
};

/// What a {$mode} changes of a layout; Delphi has one mode, all rows alike.
struct ModeLayout {
    std::uint8_t integerSize; // Integer: SmallInt in Free Pascal's TP-like modes
    std::uint8_t charSize;    // Char: WideChar in Unicode Delphi and fpc's delphiunicode, else AnsiChar
    std::uint8_t minEnumSize; // the smallest enum when no {$Z}/{$PACKENUM} says otherwise
    SetSizing sets;
    /// string is AnsiString (or UnicodeString) with no {$H} given; else ShortString.
    bool longStrings;
};

/// The facts a record, enum, set or array layout needs, per target. Sizes and
/// alignments are in bytes; an alignment is the natural one, which the record
/// alignment switch then caps.
struct LayoutFacts {
    std::uint8_t extendedSize;
    std::uint8_t extendedAlign;
    std::uint8_t real48Align;
    std::uint8_t int64Align; // Int64, Double, Comp, Currency
    std::uint8_t handleSize; // THandle: the SDK's HANDLE on Windows, a LongInt in Free Pascal on Unix
    /// The cap on a field's alignment when no switch sets one ({$A8} for
    /// Delphi; Free Pascal's default packing lets Extended reach 16).
    std::uint8_t defaultMaxAlign;
    /// A set of 1, 2 or 4 bytes is aligned to its size; any other to this.
    std::uint8_t oddSetAlign;
    /// A variant part starts where its most aligned field may, as a C union
    /// does (Free Pascal); else each variant's fields simply follow the fixed
    /// part, each aligned on its own (Delphi).
    bool variantPartAsUnion;
    /// The compiler reads {$PACKRECORDS n|C} (over {$A n}) and {$PACKSET n}:
    /// Free Pascal does, Delphi knows only {$A n}.
    bool readsPackSwitches;
    /// Free Pascal's ctypes makes clongdouble a Double, as MSVC's long double
    /// is (Win64); elsewhere it is C's long double, aligned as Extended.
    bool cLongDoubleIsDouble;
    /// The largest size a type may have: the address space's half.
    std::uint64_t maxSize;
    /// By Switches::Mode's order: Default, Fpc, ObjFpc, Delphi,
    /// DelphiUnicode, Tp, MacPas, Iso.
    std::array<ModeLayout, 8> modes;
};

/// How a compiler passes and returns what C would pass by its own rules:
/// the sizes past which it takes a record, set or static array by reference,
/// and where its results come back. Sizes are in bytes.
struct PassingFacts {
    /// A const record larger than this goes by reference.
    std::uint8_t constRecordOver = 0;
    /// Under cdecl a const record goes as C passes a value (Free Pascal).
    bool cdeclConstRecordAsValue = false;
    /// A set, value or const, larger than this goes by reference.
    std::uint8_t setOver = 0;
    /// Under cdecl a set goes by value whatever its size, as a C struct of its
    /// bytes would (Free Pascal on 32-bit Windows).
    bool cdeclSetAsValue = false;
    /// A static array, value or const, larger than this goes by reference.
    std::uint8_t arrayOver = 0;
    /// Under cdecl a static array goes by reference whatever its size.
    bool cdeclArrayByReference = false;
    /// A record with a field off its natural alignment goes by reference: a
    /// const one where the convention is not cdecl, and one of 16 bytes whatever
    /// its mode and convention, where C would copy it to the stack (Free Pascal).
    bool unalignedRecordByReference = false;
    /// A record or set result not of 1, 2 or 4 bytes comes back through a
    /// hidden pointer after the declared parameters (Delphi on 32-bit Windows);
    /// else results come back as C returns them.
    bool hiddenResultLast = false;
    /// A set result over 4 bytes and a static array result come back through a
    /// hidden pointer before the declared parameters (Free Pascal).
    bool hiddenSetArrayResultFirst = false;
    /// A record result not of 1, 2 or 4 bytes, nor under cdecl of up to
    /// cdeclRecordResultInRegisters bytes, comes back through a hidden pointer
    /// before the declared parameters (Free Pascal on 32-bit Windows).
    bool hiddenRecordResultFirst = false;
    /// Under cdecl a record result of up to this many bytes comes back in EAX
    /// or EDX:EAX; C does so for 8 bytes but not for 3, 5, 6 or 7 (0: no such rule).
    std::uint8_t cdeclRecordResultInRegisters = 0;
    /// Under cdecl an open array's high index is passed after it.
    bool cdeclOpenArrayHigh = false;
    /// The high index is an Integer (32 bits); else a SizeInt, C's intptr_t.
    bool highIndexIsInteger = false;
    /// Comp and Currency results come back where C reads a 64-bit integer; else
    /// in the x87 register, as a long double (a Currency's value times 10000).
    bool compResultsAsInteger = false;
    /// Every convention is the platform's one C convention, the default (register) too.
    bool oneConvention = false;
    /// A value record whose one field is a Single or a Double is passed as
    /// that real, in an SSE register where C would pass the record in an
    /// integer one, and a const one as its address in that register, which C
    /// cannot declare (Free Pascal on 64-bit Windows).
    bool oneRealRecordAsReal = false;
};

/// What C's own types measure where the header is compiled for the target:
/// the data model of its C compiler, which code asks instead of working it
/// back from the target. size_t, ptrdiff_t, intptr_t and every C pointer are
/// TargetFacts::pointerSize, as Pascal's pointers are. Sizes are in bytes.
///
/// On Windows the header is for mingw-w64's gcc, whose long double is the
/// x87's 80 bits padded to 12 or 16 bytes, where MSVC's is a double: a
/// result that comes back in ST(0) (Extended, Comp, Currency on 32-bit
/// Windows) is read exactly only by the 80-bit one, and Free Pascal's 32-bit
/// ctypes makes clongdouble gcc's 12 bytes. Nothing else the header lays out
/// holds a long double (Extended is bytes), so MSVC reads the same layouts.
struct CDataModel {
    std::uint8_t longSize;  // long: 4 on Windows (LLP64), 8 on x86-64 Unix (LP64)
    std::uint8_t wcharSize; // wchar_t: a UTF-16 unit on Windows, a UTF-32 one on Unix
    std::uint8_t longDoubleSize;
    std::uint8_t longDoubleAlign;
    std::uint8_t boolSize; // _Bool
};

/// How the header spells a built-in of a given width (BuiltIns.h holds both).
enum class CSpelling : std::uint8_t {
    /// As the Windows SDK spells the same width (LongInt long, LongWord
    /// unsigned long), so that a prototype agrees with the SDK's declaration.
    Sdk,
    /// As <stdint.h> widths (int32_t), the same under every data model.
    Stdint,
};

struct TargetFacts {
    Target target;
    std::string_view name;     // as the command line takes it: "windows"
    std::u16string_view label; // as a front end lists it: "C header, Windows"
    std::u16string_view made;  // as a header names what it is made for: "Delphi for 32-bit Windows"
    Compiler compiler;
    unsigned pointerSize;
    CSpelling spelling;
    /// The C side has the Windows SDK: <windows.h> declares the names the
    /// Windows unit shares with it (DWORD, RECT, HWND), and a prototype may
    /// lean on it.
    bool windowsSdk;
    CDataModel c;
    /// The compiler's version as {$IF} sees it: CompilerVersion and
    /// RTLVersion for Delphi, FPC_FULLVERSION for Free Pascal.
    std::int64_t compilerVersion;
    /// The conditional symbols the compiler defines, upper case.
    std::span<const std::u16string_view> symbols;
    LayoutFacts layout;
    PassingFacts passing;
    /// The preprocessor test that holds where a C compiler lays types out for this target.
    std::u16string_view cGuard;
};

/// The rows, in the order front ends list them.
std::span<const TargetFacts> Targets();

const TargetFacts& FactsOf(Target target);

/// The target a command line or a page names ("windows", "windows64", "unix",
/// "windows-fpc", "windows64-fpc").
std::optional<Target> ParseTarget(std::string_view name);

} // namespace quillmark::cheader
