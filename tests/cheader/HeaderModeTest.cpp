// The header mode, one row per rule: a few lines of Pascal, the prototypes
// they give (the lines of the header between extern "C" and its end) and the
// warnings, as "LINE: REASON" with "; left out" where the declaration is.
// Then what frames the prototypes, the golden units, and input no compiler
// would take, which must still end in a header.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/cheader/CHeader.h"
#include "core/cheader/MultiTarget.h"
#include "core/cheader/resolve/SdkNames.h"
#include "core/codec/Codec.h"

namespace quillmark::cheader {
namespace {

std::string Utf8(TextView text)
{
    std::string out;
    AppendUtf8(text, out);
    return out;
}

Text Utf16(std::string_view utf8)
{
    return Decode(utf8, Encoding::Utf8).text;
}

std::string Warnings(const CHeader& h)
{
    std::string out;
    for (const Diagnostic& w : h.warnings)
        out += std::to_string(w.line) + ": " + Utf8(w.reason) + (w.leftOut ? "; left out\n" : "\n");
    return out;
}

/// The prototypes of a header: what stands between the opening of extern "C" and its close.
std::string Prototypes(const CHeader& h)
{
    const std::string text = Utf8(h.text);
    const std::string open = "extern \"C\" {\n#endif\n\n";
    const std::size_t begin = text.find(open);
    const std::size_t end = text.find("#ifdef __cplusplus\n}");
    if (begin == std::string::npos || end == std::string::npos) return "(no frame) " + text;
    std::string body = text.substr(begin + open.size(), end - begin - open.size());
    if (!body.empty() && body.back() == '\n') body.pop_back(); // the blank line before the close
    return body;
}

CHeader Translate(std::string_view pascal, Target target = Target::Windows)
{
    CHeaderOptions options;
    options.target = target;
    return TranslateUnitToCHeader(Utf16(pascal), options);
}

struct Row {
    const char* rule;
    const char* pascal;
    const char* prototypes;
    const char* warnings;
    Target target = Target::Windows;
};

const Row kRows[] = {
    {"name keeps its case", "procedure SetName(Value: Integer); stdcall;\n", "void __stdcall SetName(int Value);\n",
     ""},
    {"exported name",
     "function GetModuleHandle(lpModuleName: LPCSTR): HMODULE; stdcall;\n"
     "  external kernel32 name 'GetModuleHandleA';\n",
     "#if !defined(_WINDOWS_)\nHMODULE __stdcall GetModuleHandleA(LPCSTR lpModuleName);\n#endif\n", ""},
    {"exported name from the implementation",
     "unit U; interface\nfunction Beep(F, D: DWORD): BOOL; stdcall;\nimplementation\n"
     "function Beep; external 'kernel32.dll' name 'Beep' + '';\nend.\n",
     "#if !defined(_WINDOWS_)\nBOOL __stdcall Beep(DWORD F, DWORD D);\n#endif\n", ""},
    {"Windows widths, SDK spellings",
     "function F(a: Integer; b: LongInt; c: Cardinal; d: LongWord; e: Char; f: Word; g: SmallInt; h: Byte;\n"
     "  i: ShortInt; j: UInt64; k: NativeInt; l: NativeUInt; m: Boolean; n: LongBool; o: WideChar;\n"
     "  p: AnsiChar; q: Single; r: Double; t: Currency; u: Pointer; v: THandle): Int64; cdecl;\n",
     "long long __cdecl F(int a, long b, unsigned int c, unsigned long d, wchar_t e, unsigned short f, short g, "
     "unsigned char h, signed char i, unsigned long long j, intptr_t k, uintptr_t l, unsigned char m, int n, "
     "wchar_t o, char p, float q, double r, long long t, void *u, HANDLE v);\n",
     ""},
    {"a real C has no type of the size of (32-bit Windows' Extended, Real48) goes through a pointer as its bytes; "
     "by value it is left out; a real result, Currency and Comp too, is the long double the x87 register holds",
     "procedure ByValue(X: Extended); cdecl;\nprocedure ByRef(var X: Extended; const A: array of Extended); cdecl;\n"
     "function Back: Extended; cdecl;\nprocedure Old(var R: Real48); cdecl;\nfunction Older: Real48; cdecl;\n"
     "function Money: Currency; cdecl;\n",
     "void __cdecl ByRef(uint8_t *X /* Extended: 10 bytes */, const uint8_t *A /* Extended: 10 bytes */, int A_high);\n"
     "long double __cdecl Back(void);\nvoid __cdecl Old(uint8_t *R /* Real48: 6 bytes */);\n"
     "long double __cdecl Money(void); /* Currency: the value times 10000 */\n",
     "1: type Extended: 10 bytes, which no C type of that size is here, passed by value in ByValue; left out\n"
     "5: type Real48 has no C type, as a result of Older; left out\n"},
    {"64-bit Windows' Extended is a double",
     "procedure ByValue(X: Extended); cdecl;\nprocedure ByRef(var X: Extended; const A: array of Extended); cdecl;\n",
     "void __cdecl ByValue(double X);\nvoid __cdecl ByRef(double *X, const double *A, intptr_t A_high);\n", "",
     Target::Windows64},
    // Free Pascal on 32-bit Windows: cdecl passes as C does, stdcall as Delphi; a hidden result pointer comes first.
    {"Free Pascal on 32-bit Windows passes by convention",
     "{$mode delphi}\ntype S5 = set of 0..39; A4 = array[0..3] of Byte; P6 = packed record A: Integer; B: Word; end;\n"
     "function C1(const R: TRect; S: S5): TPoint; cdecl;\nfunction C2(const A: array of Integer): TRect; cdecl;\n"
     "function S1(const R: TRect; P: TPoint; S: S5): TPoint; stdcall;\n"
     "function S2(const A: array of Byte): S5; stdcall;\nprocedure C3(A: A4); cdecl;\nprocedure S3(A: A4); stdcall;\n"
     "function C4: P6; cdecl;\nprocedure Reg(X: Integer);\n",
     "typedef struct S5 {\n    uint8_t bits[5];\n} S5;\n#define S5_HAS(s, e) (((s).bits[(e) >> 3] >> ((e) & 7)) & 1)\n"
     "#define S5_ADD(s, e) ((s).bits[(e) >> 3] |= (uint8_t)(1u << ((e) & 7)))\ntypedef unsigned char A4[4];\n"
     "#pragma pack(push, 1)\ntypedef struct P6 {\n    int A;\n    unsigned short B;\n} P6;\n#pragma pack(pop)\n\n"
     "POINT __cdecl C1(RECT R, S5 S);\nvoid __cdecl C2(RECT *Result, const int *A);\n"
     "void __stdcall S1(POINT *Result, const RECT *R, POINT P, const S5 *S);\n"
     "void __stdcall S2(S5 *Result, const unsigned char *A, intptr_t A_high);\nvoid __cdecl C3(const A4 *A);\n",
     "8: static array A4 passed by value in S3; left out\n"
     "9: record result P6 of 6 bytes, which comes back in registers where C returns it through memory, in C4; left "
     "out\n10: Reg uses the register calling convention (the default), which C cannot call; left out\n",
     Target::WindowsFpc},
    {"Free Pascal on 64-bit Windows: const records by reference, a record of one real as that real",
     "{$mode delphi}\ntype R1 = record X: Double; end; R2 = record Inner: R1; end; S8 = set of 0..63;\n"
     "  RA = record A: array[0..0] of Single; end; RB = record A: array[0..1] of Single; end;\n"
     "function F(const R: TPoint; V: TPoint; S: S8): S8;\n"
     "function G(V: R1; W: RA; X: RB; Y: R2; const A: array of Integer): Currency;\n"
     "function H(const V: R1): Integer;\nfunction E(X: Extended): Comp;\n",
     "typedef struct R1 {\n    double X;\n} R1;\ntypedef struct R2 {\n    R1 Inner;\n} R2;\ntypedef uint64_t S8;\n"
     "#define S8_BIT(e) ((S8)1 << (e))\ntypedef struct RA {\n    float A[1];\n} RA;\n"
     "typedef struct RB {\n    float A[2];\n} RB;\n\nvoid F(S8 *Result, const POINT *R, POINT V, const S8 *S);\n"
     // A record inside the record, or two elements, make it a record again, passed in an integer register.
     "long long G(double V /* R1, passed as its one field */, float W /* RA, passed as its one field */, RB X, R2 Y, "
     "const int *A, intptr_t A_high);\n"
     "long long E(double X);\n",
     "6: const record R1 of one real, passed as its address in a floating-point register, in H; left out\n",
     Target::Windows64Fpc},
    {"Unix widths from stdint.h, Integer that of Free Pascal's default mode",
     "function F(a: Integer; b: LongInt; c: Cardinal; d: LongWord; e: Char; f: Word; g: SmallInt; h: Byte;\n"
     "  i: ShortInt; j: UInt64; k: NativeInt; l: NativeUInt; m: Boolean; n: LongBool; o: WideChar;\n"
     "  p: AnsiChar; q: Single; r: Double; s: Extended; t: Currency; u: Pointer; v: THandle): Int64; cdecl;\n",
     "int64_t __cdecl F(int16_t a, int32_t b, uint32_t c, uint32_t d, char e, uint16_t f, int16_t g, uint8_t h, "
     "int8_t i, uint64_t j, intptr_t k, uintptr_t l, uint8_t m, int32_t n, uint16_t o, char p, float q, double r, "
     "long double s, int64_t t, void *u, int32_t v);\n",
     "", Target::Unix},
    {"the SDK's names kept as the SDK spells them",
     "function F(a: DWORD; b: dword; c: HMODULE; d: Windows.HWND): LPCSTR; stdcall;\n",
     "LPCSTR __stdcall F(DWORD a, unsigned long b, HMODULE c, HWND d);\n", ""},
    {"Free Pascal's Boolean16 to QWordBool are its built-ins, and the Windows unit's PWChar the SDK's PWCHAR",
     "uses Windows;\nprocedure P(a: Boolean32; b: QWordBool; c: PWChar; d: Boolean16; e: Boolean64); stdcall;\n",
     "void __stdcall P(unsigned int a, long long b, PWCHAR c, unsigned short d, unsigned long long e);\n", ""},
    {"a name nobody declares is a warning where it is written, and what needs it is left out",
     "type\n  TRec = record\n    A: Intger;\n  end;\n  PFoo = ^TFoo;\n  TAlias = TVertex;\n"
     "procedure P(X: Integer;\n  var V: TVertex); cdecl;\nfunction Q: Intger; cdecl;\nprocedure M(A: array of const); "
     "cdecl;\n"
     "procedure Kept(X: Integer); cdecl;\n",
     "void __cdecl Kept(int16_t X);\n",
     "3: type TRec: field A: unknown type 'Intger'; left out\n5: type PFoo: unknown type 'TFoo'; left out\n"
     "6: type TAlias: unknown type 'TVertex'; left out\n8: unknown type 'TVertex' in P; left out\n"
     "9: unknown type 'Intger' in Q; left out\n10: varargs without a fixed parameter in M; left out\n",
     Target::Unix},
    {"a name of a unit that was not read stays as written, but no passing is guessed from its unknown size",
     "unit U;\ninterface\nuses Big;\ntype\n  TWrap = record\n    B: TBig;\n  end;\n"
     "procedure A(var R: TBig; var P: PBig); stdcall;\nprocedure B(const R: TBig); stdcall;\n"
     "procedure C(R: TBig); stdcall;\nfunction D: TBig; stdcall;\nprocedure E(const W: TWrap); stdcall;\n"
     "procedure F(var W: TWrap); stdcall;\nprocedure G(P: PBig); stdcall;\nimplementation\nend.\n",
     "typedef struct TWrap {\n    TBig B;\n} TWrap;\n\nvoid __stdcall A(TBig *R, PBig *P);\n"
     "void __stdcall F(TWrap *W);\n",
     "9: type 'TBig' has no known size (unit 'Big' was not read): how R is passed depends on it, in B; left out\n"
     "10: type 'TBig' has no known size (unit 'Big' was not read): how R is passed depends on it, in C; left out\n"
     "11: type 'TBig' has no known size (unit 'Big' was not read): how the result comes back depends on it, in D; "
     "left out\n"
     "12: type 'TWrap' has no known size (it holds type 'TBig'): how W is passed depends on it, in E; left out\n"
     "14: type 'PBig' has no known size (unit 'Big' was not read): how P is passed depends on it, in G; left out\n"},
    {"an SDK name the tables do not know, in a unit that uses Windows: the SDK's, passed by value as C does",
     "unit U;\ninterface\nuses Windows;\nprocedure A(var C: TRTLCriticalSection); stdcall;\n"
     "procedure B(C: TSomeSdkStruct); stdcall;\nprocedure C(const C: TSomeSdkStruct); stdcall;\n"
     "implementation\nend.\n",
     "void __stdcall A(TRTLCriticalSection *C);\nvoid __stdcall B(TSomeSdkStruct C);\n",
     "6: type 'TSomeSdkStruct' has no known size: how C is passed depends on it, in C; left out\n"},
    {"var and out as pointers, const of a simple type by value; the Windows unit's TRect is the SDK's RECT",
     "procedure P(var a: Integer; out b: DWORD; const c: Double; constref d: TRect; var e: PChar); cdecl;\n",
     "void __cdecl P(int *a, DWORD *b, double c, const RECT *d, wchar_t **e);\n", ""},
    {"untyped parameters", "procedure Move(const Source; var Dest; out Buffer; Count: NativeInt); cdecl;\n",
     "void __cdecl Move(const void *Source, void *Dest, void *Buffer, intptr_t Count);\n", ""},
    {"open arrays with their high index",
     "function Sum(const A: array of Integer; var B: array of Byte; C: array of PAnsiChar): Integer; cdecl;\n",
     "int __cdecl Sum(const int *A, int A_high, unsigned char *B, int B_high, const char **C, int C_high);\n", ""},
    {"defaults kept as comments", "procedure Wait(Ms: Cardinal = 1000; Mode: Integer = Ord('a') * 2); stdcall;\n",
     "void __stdcall Wait(unsigned int Ms /* = 1000 */, int Mode /* = Ord('a') * 2 */);\n", ""},
    {"varargs", "function printf(Fmt: PAnsiChar): Integer; cdecl; varargs;\n", "int __cdecl printf(char *Fmt, ...);\n",
     ""},
    {"a cdecl routine's last array of const is C's ...",
     "function gzprintf(F: Pointer; Fmt: PAnsiChar; Args: array of const): Integer; cdecl;\n"
     "function Alone(Args: array of const): Integer; cdecl;\n"
     "function NotC(Fmt: PAnsiChar; Args: array of const): Integer; stdcall;\n"
     "function NotLast(Args: array of const; N: Integer): Integer; cdecl;\n",
     "int __cdecl gzprintf(void *F, char *Fmt, ...);\n",
     "2: varargs without a fixed parameter in Alone; left out\n3: array of const in NotC; left out\n"
     "4: array of const in NotLast; left out\n"},
    {"character pointers are written as the unit writes them: Pascal has no const pointer",
     "function F(A: PAnsiChar; var B: PAnsiChar; C: PPAnsiChar; D: Pointer; E: LPCSTR): PWideChar; cdecl;\n",
     "wchar_t *__cdecl F(char *A, char **B, char **C, void *D, LPCSTR E);\n", ""},
    {"a unit's own aliases of built-ins are honoured and declared, but not one that <windows.h>'s type of the name "
     "would stand for with another size; a cycle of aliases is left out with what uses it",
     "unit U; interface\ntype\n  Bool = ByteBool;\n  DWORD = QWord;\n  TCount = type Cardinal;\n  TAlso = TCount;\n"
     "  PRec = ^TRec;\n  TRec = record X: Integer; end;\n  TLoop = TLoop;\n"
     "procedure P(A: Bool; B: DWORD; C: TAlso; D: PRec; E: TRec; F: TLoop); cdecl;\nimplementation\nend.\n",
     "typedef unsigned char Bool;\n"
     "typedef unsigned int TCount;\n"
     "typedef TCount TAlso;\ntypedef struct TRec *PRec;\ntypedef struct TRec {\n    int X;\n} TRec;\n",
     "4: type DWORD: an integer of 8 bytes here, but <windows.h>'s DWORD is an integer of 4 bytes, which stands for "
     "it wherever <windows.h> is included; left out\n"
     "9: type TLoop: 'TLoop' contains itself; left out\n"
     "10: type TLoop is not in the header ('TLoop' contains itself) in P; left out\n"},
    {"an object reference is a pointer to an opaque struct of its name, declared once; an interface result, "
     "which comes back through a hidden parameter, and an object, which is a value, have no C form",
     "type\n  TClient = class;\n  TClientClass = class of TClient;\n  TClient = class(TObject) end;\n"
     "  IEvents = interface end;\n  TOld = object X: Integer; end;\n"
     "procedure Use(C: TClient; var N: TClient; constref R: TClient; K: TClientClass; E: IEvents; O: TObject;\n"
     "  P: ^TClient); cdecl;\nfunction Make(K: TClientClass): TClient; cdecl;\n"
     "function Events(C: TClient): IEvents; cdecl;\nprocedure Old(var O: TOld); cdecl;\n",
     "typedef struct TClient TClient;\ntypedef struct TClientClass TClientClass;\ntypedef struct IEvents IEvents;\n"
     "typedef struct TObject TObject;\n\nvoid __cdecl Use(TClient *C, TClient **N, TClient **R, TClientClass *K, "
     "IEvents *E, TObject *O, TClient **P);\nTClient *__cdecl Make(TClientClass *K);\n",
     "6: type TOld: an object type has no C form; left out\n"
     "10: interface IEvents as a result of Events comes back through a hidden parameter; left out\n"
     "11: type TOld has no C form in Old; left out\n"},
    {"an interface under a name of its own is a typedef of its pointer; in a record or an array, where Pascal "
     "counts it, it has no C form",
     "type\n  IA = interface end;\n  IB = IA;\n  IU = IUnknown;\n  PA = ^IA;\n  TR = record X: IA; end;\n"
     "  TQ = record Y: IUnknown; end;\n  TArr = array[0..1] of IA;\nprocedure P(B: IB; U: IU; Q: PA); cdecl;\n",
     "typedef struct IA IA;\ntypedef IA *IB;\ntypedef struct IUnknown IUnknown;\ntypedef IUnknown *IU;\n"
     "typedef IA **PA;\n\nvoid __cdecl P(IA *B, IUnknown *U, PA Q);\n",
     "6: type TR: field X: type IA has no C form here (an interface is counted); left out\n"
     "7: type TQ: field Y: type IUnknown has no C form here (an interface is counted); left out\n"
     "8: type TArr: a type with no C form: array[0..1] of IA; left out\n",
     Target::Unix},
    {"a managed type has no C form: what needs it is left out, naming it, and so is what names what was left out",
     "type\n  TNamed = record Name: string; Id: Integer; end;\n  TList = array of Integer;\n  PNamed = ^TNamed;\n"
     "  TBoth = record N: TNamed; end;\nprocedure A(S: string; B: TBytes); cdecl;\nprocedure V(X: Variant); cdecl;\n"
     "procedure L(const X: TList); cdecl;\nprocedure N(var X: TNamed; P: PNamed); cdecl;\n"
     "procedure Kept(I: Integer); cdecl;\n",
     "void __cdecl Kept(int I);\n",
     "2: type TNamed: field Name: type string has no C form; left out\n"
     "3: type TList: a type with no C form: array of Integer; left out\n"
     "4: type PNamed: type TNamed is not in the header; left out\n"
     "5: type TBoth: field N: type TNamed is not in the header; left out\n"
     "6: type string has no C form in A; left out\n7: type Variant has no C form in V; left out\n"
     "8: type TList is not in the header (a type with no C form: array of Integer) in L; left out\n"
     "9: type TNamed is not in the header (field Name: type string has no C form) in N; left out\n"},
    {"Free Pascal's System integers are the CPU's word; TGUID is declared by the header off Windows",
     "function F(A: ValUInt; B: ValSInt; C: PtrInt; D: SizeUInt; E: UTF8Char; G: UCS4Char; var H: TGUID;\n"
     "  I: CodePtrUInt): HRESULT; cdecl;\n",
     "#if !defined(TGUID)\ntypedef struct TGUID {\n    uint32_t D1;\n    uint16_t D2;\n    uint16_t D3;\n"
     "    uint8_t D4[8];\n} TGUID;\n#endif\n#if !defined(TGUID)\n#define TGUID TGUID\n#endif\n\n"
     "int32_t __cdecl F(uintptr_t A, intptr_t B, intptr_t C, size_t D, char E, uint32_t G, TGUID *H, uintptr_t I);\n",
     "", Target::Unix},
    {"on Windows TGUID is the SDK's GUID, and HRESULT its own",
     "function F(A: ValUInt; var H: TGUID; const G: TGUID): HRESULT; cdecl;\n",
     "HRESULT __cdecl F(uintptr_t A, GUID *H, const GUID *G);\n", "", Target::Windows64},
    {"Free Pascal's ctypes names are the C types they stand for",
     "unit Z; interface\nuses ctypes;\n"
     "function F(A: cint; B: clong; C: csize_t; D: pcint; E: cdouble; F: cuint8; G: pcchar): cuint; cdecl;\n"
     "implementation\nend.\n",
     "unsigned int __cdecl F(int A, long B, size_t C, int *D, double E, uint8_t F, char *G);\n", "", Target::Unix},
    {"an ANSI export makes Char one byte",
     "function GetCommandLine(P: PChar): PChar; stdcall; external 'kernel32.dll' name 'GetCommandLineA';\n"
     "function GetCommandLine(P: PChar): PChar; stdcall; external 'kernel32.dll' name 'GetCommandLineW';\n",
     "#if !defined(_WINDOWS_)\nchar *__stdcall GetCommandLineA(char *P);\n#endif\n#if !defined(_WINDOWS_)\nwchar_t "
     "*__stdcall GetCommandLineW(wchar_t *P);\n#endif\n",
     ""},
    {"register is left out, pascal written with a warning, safecall an HRESULT with the result after the parameters",
     "procedure Plain(X: Integer);\nprocedure Old; pascal;\nfunction Safe: Integer; safecall;\n",
     "void Old(void);\nHRESULT __stdcall Safe(int *Result);\n",
     "1: Plain uses the register calling convention (the default), which C cannot call; left out\n"
     "2: Old uses the pascal calling convention, which C cannot declare\n"},
    {"on 64-bit Windows every convention is the platform's one",
     "procedure Plain(X: Integer);\nprocedure Old; pascal;\n", "void Plain(int X);\nvoid Old(void);\n", "",
     Target::Windows64},
    {"on Unix only safecall warns", "procedure Plain(X: Integer);\nfunction Safe: Integer; safecall;\n",
     "void Plain(int16_t X);\nint16_t Safe(void);\n",
     "2: Safe uses the safecall calling convention, which C cannot declare\n", Target::Unix},
    {"Free Pascal's default convention, from the branch the compiler takes (Delphi defines MSWINDOWS, not WINDOWS)",
     "{$IFDEF WINDOWS}{$calling stdcall}{$ELSE}{$CALLING cdecl}{$ENDIF}\nprocedure A;\nprocedure B; cdecl;\n"
     "{$calling register}\nprocedure C;\n",
     "void __cdecl A(void);\nvoid __cdecl B(void);\n",
     "5: C uses the register calling convention, which C cannot call; left out\n"},
    {"imports from the Windows system libraries are stdcall where they do not say",
     "function GetTickCount: DWORD; external 'kernel32';\nfunction GetDC(W: HWND): HDC; external user32;\n"
     "function Mine: Integer; external 'mine.dll';\nfunction Beep(F, D: DWORD): BOOL; external 'KERNEL32.DLL';\n",
     "#if !defined(_WINDOWS_)\nDWORD __stdcall GetTickCount(void);\n#endif\n#if !defined(_WINDOWS_)\nHDC __stdcall "
     "GetDC(HWND W);\n#endif\n"
     "#if !defined(_WINDOWS_)\nBOOL __stdcall Beep(DWORD F, DWORD D);\n#endif\n",
     "3: Mine uses the register calling convention (the default), which C cannot call; left out\n"},
    {"other directives leave no trace",
     "function Max(A, B: Integer): Integer; overload; inline; cdecl; deprecated 'use Math'; platform;\n"
     "procedure Idle; forward; stdcall; assembler; export; far; near; experimental; library;\n",
     "int __cdecl Max(int A, int B);\nvoid __stdcall Idle(void);\n", ""},
    {"comments before and after",
     "// Adds two numbers.\n// Wraps around.\nfunction Add(A, B: Integer): Integer; cdecl; { fast */ path }\n"
     "\n{ not this one }\n\nprocedure Quiet; cdecl;\n(* its own *)\nprocedure Loud; cdecl; // /* nests ?\?/\n",
     "/*\n * Adds two numbers.\n * Wraps around.\n */\nint __cdecl Add(int A, int B); /* fast * / path */\n"
     "void __cdecl Quiet(void);\n\n/* its own */\nvoid __cdecl Loud(void); /* / * nests ? ?/ */\n",
     ""},
    {"declarations across lines, and the branch of a conditional the compiler takes",
     "function CreateFileW(lpFileName: PWideChar;\n  dwDesiredAccess: DWORD\n  ): THandle;\n  stdcall;\n"
     "{$IFDEF UNICODE}\nprocedure Show(S: PWideChar); stdcall; external 'u' name 'ShowW';\n{$ELSE}\n"
     "procedure Show(S: PAnsiChar); stdcall; external 'u' name 'ShowA';\n{$ENDIF}\n",
     "#if !defined(_WINDOWS_)\nHANDLE __stdcall CreateFileW(wchar_t *lpFileName, DWORD dwDesiredAccess);\n#endif\n"
     "void __stdcall ShowW(wchar_t *S);\n",
     ""},
    {"a parameter or a field named as a constant, which the header #defines, gets a _",
     "unit M; interface\nconst\n  Size = 10;\ntype\n  TRec = record Size, size2: Integer; end;\n"
     "procedure P(Size: Integer; Other: Byte); cdecl;\nimplementation\nend.\n",
     "#define Size 10\ntypedef struct TRec {\n    int Size_;\n    int size2;\n} TRec;\n\n"
     "void __cdecl P(int Size_, unsigned char Other);\n",
     ""},
    {"a routine read before the constant, in a text without an interface, gets the _ too: every #define comes first",
     "procedure P(Size: Integer); cdecl;\nbegin\nend;\n\nconst Size = 1;\n\nprocedure Q(Size: Integer); cdecl;\n"
     "begin\nend;\n",
     "#define Size 1\n\nvoid __cdecl P(int Size_);\nvoid __cdecl Q(int Size_);\n", ""},
    {"C keywords as parameter names", "procedure P(int: Integer; default: Integer; HWND: HWND); cdecl;\n",
     "void __cdecl P(int int_, int default_, HWND HWND_);\n", ""},
    {"names a header may not declare: constants left out, fields and parameters renamed (a reserved form "
     "takes an x before); the SDK's tag form stays a type's on Windows",
     "unit U; interface\nconst\n  __cdecl = 1; U_PAS_H = 2; Dep_PAS_H = 3; defined = 4; __has_include = 5;\n"
     "  uint8_t = 6; _WIN32 = 7; __cplusplus = 8; NULL = 9; EOF = 10; size_t = 11; WIN32 = 12; Ok = 13;\n"
     "type\n  _TAG = record NULL, __x, _Y, int8_t: Byte; end;\n"
     "procedure P(EOF, __cplusplus, _Z, unix, QUILLMARK_NO_WINDOWS_H: Integer); cdecl;\nimplementation\nend.\n",
     "#define Ok 13\ntypedef struct _TAG {\n    unsigned char NULL_;\n    unsigned char x__x_;\n"
     "    unsigned char x_Y_;\n    unsigned char int8_t_;\n} _TAG;\n\n"
     "void __cdecl P(int EOF_, int x__cplusplus_, int x_Z_, int unix_, int xQUILLMARK_NO_WINDOWS_H_);\n",
     "3: constant __cdecl: a name C reserves; left out\n3: constant U_PAS_H: a name C reserves; left out\n"
     "3: constant Dep_PAS_H: a name C reserves; left out\n3: constant defined: a name C reserves; left out\n"
     "3: constant __has_include: a name C reserves; left out\n4: constant uint8_t: a name C reserves; left out\n"
     "4: constant _WIN32: a name C reserves; left out\n4: constant __cplusplus: a name C reserves; left out\n"
     "4: constant NULL: a name C reserves; left out\n4: constant EOF: a name C reserves; left out\n"
     "4: constant size_t: a name C reserves; left out\n4: constant WIN32: a name C reserves; left out\n"},
    {"a constant named as a type of <windows.h> is left out on Windows, as its #define would rename the type",
     "unit U; interface\nconst DWORD = 1; HWND = 2; Fine = 3;\nprocedure P(a: DWORD); stdcall;\nimplementation\nend.\n",
     "#define Fine 3\n\nvoid __stdcall P(DWORD a);\n",
     "2: constant DWORD: the name of a type of <windows.h>; left out\n"
     "2: constant HWND: the name of a type of <windows.h>; left out\n"},
    {"the SDK's tag form is reserved off Windows, and so are the compilers' macros on it",
     "unit U; interface\ntype\n  _TAG = Byte;\n  _WIN64 = Byte;\n  TOk = Byte;\nimplementation\nend.\n",
     "typedef uint8_t TOk;\n",
     "3: type _TAG: a name C reserves; left out\n4: type _WIN64: a name C reserves; left out\n", Target::Unix},
    {"names outside the characters C allows in identifiers: a parameter by its place, anything else left out",
     "unit U; interface\nconst c\u00d7d = 1; \u00dcber = 2;\ntype E = (e\u00d7, f);\n"
     "  R = record a\u00d7: Byte; end;\nprocedure P(a\u00d7b, c: Integer); cdecl;\n"
     "procedure Q(v: T\u00d7x); cdecl;\nimplementation\nend.\n",
     "#define \u00dcber 2\n\nvoid __cdecl P(int p1, int c);\n",
     "2: constant c\u00d7d: no C name; left out\n3: type E: enumerator e\u00d7: no C name; left out\n"
     "4: type R: field a\u00d7: no C name; left out\n6: unknown type 'T\u00d7x' in Q; left out\n"},
    {"strings: no trigraph forms, characters and string constants joined by + are a string, half a surrogate pair "
     "is left out; the "
     "lowest 64-bit integer as C reads it",
     "unit U; interface\nconst\n  S = 'quote?\?/'; T = '?\?=?\?(?\?)?'; AB = 'a' + 'b'; AC = 'a' + #0 + 'c';\n"
     "  L = -$7FFFFFFFFFFFFFFF - 1; Half = #$D800; Pair = #$D834#$DD1E; Sum = Ord('a') + 1;\n"
     "  SAB = S + AB + 'c'; N = Sum + 1;\nimplementation\nend.\n",
     "#define S \"quote?\\?/\"\n#define T \"?\\?=?\\?(?\\?)?\"\n#define AB \"ab\"\n#define AC \"a\\000c\"\n"
     "#define L (-9223372036854775807LL - 1)\n#define Pair \"\U0001D11E\"\n#define Sum 98\n"
     "#define SAB \"quote?\\?/abc\"\n#define N 99\n",
     "4: constant Half: a string with half of a UTF-16 surrogate pair, which C cannot write; left out\n"},
    {"the Windows unit where there is no <windows.h> is a note, as its names stay as written",
     "unit U; interface\nuses Windows;\nprocedure P(h: HWND); cdecl;\nimplementation\nend.\n",
     "void __cdecl P(HWND h);\n",
     "2: unit 'Windows' stands for <windows.h>, which this target has not; its names stay as written\n", Target::Unix},
    {"a control character in a comment the header copies is a space there, said once",
     "unit U; interface\nconst\n  { a\x01"
     "b }\n  K = 1;\nimplementation\nend.\n",
     "/* a b */\n#define K 1\n", "3: a control character (U+0001), which the header's comments hold as a space\n"},
    {"a field of a type the SDK spells as the unit does (DWORD, BOOL) is that type, of the size of Pascal's",
     "unit M; interface\nuses Windows;\ntype\n  TRec = record Size: DWORD; Ok: BOOL; Kind: WORD; Wnd: HWND; end;\n"
     "implementation\nend.\n",
     "typedef struct TRec {\n    DWORD Size;\n    BOOL Ok;\n    WORD Kind;\n    HWND Wnd;\n} TRec;\n", ""},
    {"the Windows unit's handles, pointers and integers, in any case, are the SDK's, with their sizes",
     "unit M; interface\nuses Windows;\ntype\n  TPair = record A, B: Hwnd; end;\n"
     "procedure P(W: hwnd; S: lpcwstr; const R: TPair; L: LParam); stdcall;\nimplementation\nend.\n",
     "typedef struct TPair {\n    HWND A;\n    HWND B;\n} TPair;\n\nvoid __stdcall P(HWND W, LPCWSTR S, const TPair "
     "*R, LPARAM L);\n",
     ""},
    {"a type, field or constant named with & is a name, though it is a keyword",
     "unit M; interface\ntype\n  &Set = Integer;\n  TR = record &Type: &Set; end;\nconst &Begin = 5;\n"
     "procedure P(A: &Set; const R: TR); cdecl;\nimplementation\nend.\n",
     "typedef int Set;\ntypedef struct TR {\n    Set Type;\n} TR;\n#define Begin 5\n\nvoid __cdecl P(Set A, TR R);\n",
     ""},
    {"methods, class methods, constructors, destructors and operators are left out",
     "procedure TFoo.Bar;\nclass function TFoo.Make: TFoo;\nconstructor TFoo.Create;\ndestructor TFoo.Destroy;\n"
     "operator + (const A, B: TVec) R: TVec;\nclass operator TVec.Add(const A, B: TVec): TVec;\n",
     "",
     "1: method TFoo.Bar; left out\n2: class method TFoo.Make; left out\n3: constructor TFoo.Create; left out\n"
     "4: destructor TFoo.Destroy; left out\n5: operator +; left out\n6: operator TVec.Add; left out\n"},
    {"nested and generic routines, array of const, managed types",
     "procedure Outer; cdecl;\n  procedure Inner; cdecl;\n  begin end;\nbegin\nend;\n"
     "function Max<T>(A, B: T): T;\nprocedure Fmt(const F: string; const Args: array of const); cdecl;\n"
     "procedure Say(const S: string); cdecl;\nfunction Read(out V: Variant): AnsiString; cdecl;\n",
     "void __cdecl Outer(void);\n",
     "2: nested routine Inner; left out\n6: generic routine Max; left out\n7: type string has no C form in Fmt; left "
     "out\n"
     "8: type string has no C form in Say; left out\n9: type AnsiString has no C form in Read; left out\n"},
    {"a second overload of a C name",
     "procedure Put(X: Integer); overload; cdecl;\nprocedure Put(X: Double); overload; cdecl;\n",
     "void __cdecl Put(int X);\n", "2: second declaration of C name Put; left out\n"},
    {"an exported name that C cannot spell",
     "procedure P; cdecl; external 'lib' name 'my-func';\nprocedure Q; cdecl; external 'lib' name 'Q'#10'R';\n", "",
     "1: exported name 'my-func' is no C name; left out\n2: exported name 'Q\nR' is no C name; left out\n"},
    {"a function without its result type", "function Twice;\nbegin\nend;\n", "",
     "1: function Twice without its result type; left out\n"},
    {"the interface section alone, without types, variables and bodies",
     "unit U;\ninterface\nuses A;\nconst K = 1;\ntype\n  TP = procedure(X: Integer); stdcall;\n"
     "  TC = class(TObject)\n    procedure M; cdecl;\n    class procedure N;\n  end;\n  TE = class(Exception);\n"
     "  TR = record case Integer of 0: (A: Integer); end;\nvar\n  V: function: Integer; cdecl;\n"
     "procedure Kept; cdecl;\nimplementation\nprocedure Hidden; cdecl;\nbegin\nend;\nend.\n",
     "#define K 1\ntypedef void (__stdcall *TP)(int X);\ntypedef struct TC TC;\ntypedef struct TE TE;\n"
     "typedef struct TR {\n    union {\n        int A;\n    };\n} TR;\n"
     "\nvoid __cdecl Kept(void);\n",
     ""},
    {"a routine's own types and constants are not the unit's; after a header without a body they are",
     "program P;\ntype TTop = record X: Integer; end;\nfunction F(const A: TTop): Integer; cdecl;\n"
     "type TLocal = record Y: Byte; end;\nconst K = 3;\n  procedure Inner;\n  const L = 4;\n  begin end;\n"
     "begin Result := 0; end;\nprocedure G; cdecl;\nconst M = 5;\nprocedure H; cdecl;\n",
     "typedef struct TTop {\n    int X;\n} TTop;\n#define M 5\n\nint __cdecl F(TTop A);\nvoid __cdecl G(void);\n"
     "void __cdecl H(void);\n",
     "6: nested routine Inner; left out\n"},
    {"outside bodies where there is no interface",
     "program P;\nprocedure A; cdecl;\nvar X: Integer;\nbegin\n  case X of 1: X := 2; end;\n  try X := 1; "
     "finally end;\nend;\nprocedure B; cdecl; begin asm nop end; end;\nbegin\n  A;\nend.\nprocedure After;\n",
     "void __cdecl A(void);\nvoid __cdecl B(void);\n", ""},
    {"what cannot be read is left out, and the next one is read",
     "procedure Broken(A: Integer;\nprocedure Next; cdecl;\nprocedure Sized(S: string[20]); cdecl;\n"
     "procedure Fixed(A: array[0..9] of Integer); cdecl;\n",
     "void __cdecl Next(void);\n",
     "1: cannot read the declaration of Broken; left out\n3: sized type string[...] in Sized; left out\n"
     "4: array with bounds in the parameters of Fixed; left out\n"},
    {"a name is spelled as its declaration spells it, wherever it is used: C tells case apart",
     "unit U; interface\ntype\n  TProgressProc = function(Done: LongInt): LongBool; cdecl;\n  PMyRec = ^TMyRec;\n"
     "  TMyRec = record Cb: tprogressproc; Next: pmyrec; Inner: array[0..1] of tinner; end;\n"
     "  TInner = record X: Byte; end;\n  TAlias = tmyrec;\n"
     "procedure Run(p: tprogressproc; var r: tmyrec; a: talias; q: pmyrec); cdecl;\n"
     "function Get: tprogressproc; cdecl;\nimplementation\nend.\n",
     "typedef int (__cdecl *TProgressProc)(long Done);\ntypedef struct TMyRec *PMyRec;\n"
     "typedef struct TInner {\n    unsigned char X;\n} TInner;\n"
     "typedef struct TMyRec {\n    TProgressProc Cb;\n    PMyRec Next;\n    TInner Inner[2];\n} TMyRec;\n"
     "typedef TMyRec TAlias;\n\n"
     "void __cdecl Run(TProgressProc p, TMyRec *r, TAlias a, PMyRec q);\nTProgressProc __cdecl Get(void);\n",
     ""},
    {"Free Pascal's macros expand where macros are on: a plugin SDK's calling convention",
     "{$MACRO ON}\n{$IFDEF MSWINDOWS}{$DEFINE dcpcall:=stdcall}{$ELSE}{$DEFINE dcpcall:=cdecl}{$ENDIF}\n"
     "procedure X(A: LongInt); dcpcall;\nfunction Y: LongInt; dcpcall;\n",
     "void __cdecl X(int32_t A);\nint32_t __cdecl Y(void);\n", "", Target::Unix},
    {"the {$mode} sizes Integer alike in fields, pointers, signatures, prototypes, results and {$IF SizeOf}; an "
     "alias keeps the mode where it is declared",
     "unit U; interface\ntype\n  TRec = record A: Integer; P: PInteger; Q: ^Integer; end;\n"
     "  TProc = function(X: Integer; Y: PInteger): Integer; cdecl;\n  TMine = Integer;\n"
     "{$IF SizeOf(Integer) = 2}const Small = 1;{$ELSE}const Big = 1;{$ENDIF}\n"
     "function F(A: Integer; var B: Integer; C: PInteger; D: TMine): Integer; cdecl;\n"
     "{$mode objfpc}\ntype TRec2 = record A: Integer; end;\nfunction G(A: Integer; D: TMine): Integer; cdecl;\n"
     "{$IF SizeOf(Integer) = 4}const Big2 = 1;{$ENDIF}\nimplementation\nend.\n",
     "typedef struct TRec {\n    int16_t A;\n    int16_t *P;\n    int16_t *Q;\n} TRec;\n"
     "typedef int16_t (__cdecl *TProc)(int16_t X, int16_t *Y);\ntypedef int16_t TMine;\n#define Small 1\n"
     "typedef struct TRec2 {\n    int32_t A;\n} TRec2;\n#define Big2 1\n\n"
     "int16_t __cdecl F(int16_t A, int16_t *B, int16_t *C, TMine D);\nint32_t __cdecl G(int32_t A, TMine D);\n",
     "", Target::Unix},
    {"a name qualified by a used unit that was not read stays as written, and its own name for it declares "
     "nothing again",
     "unit U; interface\nuses Types;\ntype\n  TOleChar = Types.TOleChar;\n"
     "  TRow = record C: TOleChar; D: Types.TOleChar; end;\nprocedure P(var C: TOleChar; var D: Types.TSize); cdecl;\n"
     "procedure Q(C: TOleChar); cdecl;\nimplementation\nend.\n",
     "typedef struct TRow {\n    TOleChar C;\n    TOleChar D;\n} TRow;\n\nvoid __cdecl P(TOleChar *C, TSize *D);\n",
     "7: type 'TOleChar' has no known size (unit 'Types' was not read): how C is passed depends on it, in Q; left "
     "out\n"},
    {"a ';' in parentheses (a procedural type's parameters, a record constant's fields) opens no section",
     "unit U; interface\ntype\n"
     "  TSetProc = procedure(P: Pointer; const C: Integer; var V, W: Integer; out O: Integer); cdecl;\n"
     "  TPt = record X, Y: Integer; end;\nconst\n  Origin: TPt = (X: 1; Y: 2);\n  K = 3;\n"
     "var\n  F: procedure(A: Integer; const B: Integer); cdecl;\ntype\n  TLast = record Y: Byte; end;\n"
     "procedure Use(S: TSetProc; const A: TPt; L: TLast; C: Integer); cdecl;\nimplementation\nend.\n",
     "typedef void (__cdecl *TSetProc)(void *P, int C, int *V, int *W, int *O);\n"
     "typedef struct TPt {\n    int X;\n    int Y;\n} TPt;\n#define K 3\n"
     "typedef struct TLast {\n    unsigned char Y;\n} TLast;\n\n"
     "void __cdecl Use(TSetProc S, const TPt *A, TLast L, int C);\n",
     "6: constant Origin: a typed constant is a variable of the unit, which C cannot reach; left out\n"},
};

class HeaderRule : public testing::TestWithParam<Row> {};

TEST_P(HeaderRule, GivesItsPrototypesAndWarnings)
{
    const Row& row = GetParam();
    const CHeader h = Translate(row.pascal, row.target);
    EXPECT_EQ(Prototypes(h), row.prototypes) << row.rule;
    EXPECT_EQ(Warnings(h), row.warnings) << row.rule;
    std::size_t leftOut = 0;
    for (const Diagnostic& w : h.warnings) leftOut += w.leftOut ? 1 : 0;
    EXPECT_EQ(h.prototypes + h.types + leftOut, h.declarations + h.typeDeclarations) << row.rule;
}

INSTANTIATE_TEST_SUITE_P(Rules, HeaderRule, testing::ValuesIn(kRows));

// Every front end names a target by its row: each name parses to its own row, and no two rows share one.
// The SDK's names as the data has them, per target: what a name is, and the guard of the header that declares it
// where only a whole <windows.h> does; the first and last rows and names between rows, for the search.
TEST(SdkNames, EachNameIsWhatAndWhereTheHeadersDeclareIt)
{
    struct Case {
        const char* name;
        bool win64;
        unsigned kinds; // 0: no such name on that target
        const char* guard;
    };
    const Case cases[] = {
        {"MessageBox", false, kSdkRenamingMacro, ""},
        {"MessageBoxW", true, kSdkFunction, ""},
        {"_LARGE_INTEGER", false, kSdkTag | kSdkUnion, ""},
        {"MMRESULT", true, kSdkType, "_INC_MMSYSTEM"},
        {"CHAR_BIT", false, kSdkValueMacro, "_WINSCARD_H_"}, // <limits.h> comes with 64-bit's trimmed one
        {"CHAR_BIT", true, kSdkValueMacro, ""},
        {"CONTEXT_i386", false, kSdkValueMacro, ""},
        {"CONTEXT_i386", true, 0, ""},
        {"ABC", false, kSdkType, ""},
        {"wvsprintfW", false, kSdkFunction, ""},
        {"A", false, 0, ""},
        {"zzzz", false, 0, ""},
        {"MessageBo", false, 0, ""},
        {"MessageBoxWx", false, 0, ""},
        {"MessageBox\xC3\xA9", false, 0, ""},
    };
    for (const Case& c : cases) {
        const std::optional<SdkName> found = FindSdkName(Utf16(c.name), c.win64);
        EXPECT_EQ(found.has_value(), c.kinds != 0) << c.name << (c.win64 ? " on 64-bit" : "");
        if (!found || c.kinds == 0) continue;
        EXPECT_EQ(found->kinds, c.kinds) << c.name;
        EXPECT_EQ(Utf8(found->guard), c.guard) << c.name;
    }
    EXPECT_TRUE(IsSdkObjectMacro(u"DELETE"));
    EXPECT_TRUE(IsSdkObjectMacro(u"MessageBox"));
    EXPECT_FALSE(IsSdkObjectMacro(u"MessageBoxW"));
    EXPECT_FALSE(IsSdkObjectMacro(u"MAKELONG")); // with parameters: a field of its name stays
}

TEST(Targets, EachNameParsesToItsRow)
{
    std::set<std::string_view> names;
    for (const TargetFacts& row : Targets()) {
        EXPECT_EQ(ParseTarget(row.name), row.target) << row.name;
        EXPECT_EQ(FactsOf(row.target).name, row.name);
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    }
    EXPECT_EQ(ParseTarget("Windows"), std::nullopt);
    EXPECT_EQ(ParseTarget("windows-"), std::nullopt);
}

// A header's first line: what made it, and from which file when there is one; no date, so that it is reproducible.
constexpr const char* kGenerated =
    "/* Generated by Quillmark " QUILLMARK_VERSION ". Do not edit: generate it again from the Pascal. */\n";

/// A header without its first line.
std::string AfterGenerated(const CHeader& h)
{
    const std::string text = Utf8(h.text);
    return text.substr(text.find('\n') + 1);
}

TEST(HeaderFrame, GuardIncludesAndExternC)
{
    const CHeader h = Translate("unit Win.Sys;\ninterface\nuses Windows;\n"
                                "procedure P(A: Char; B: NativeInt; C: HWND); stdcall;\n"
                                "implementation\nend.\n");
    EXPECT_EQ(Utf8(h.text),
              std::string(kGenerated) +
                  "#ifndef WIN_SYS_PAS_H\n#define WIN_SYS_PAS_H\n\n"
                  "#if !(defined(_WIN32) && !defined(_WIN64)) && !defined(QUILLMARK_ANY_TARGET)\n"
                  "#error \"made for windows (Delphi for 32-bit Windows); define QUILLMARK_ANY_TARGET to "
                  "read it elsewhere\"\n#endif\n\n"
                  "#include <stddef.h>\n#include <stdint.h>\n"
                  // <windows.h> where there is one, as much of it as the Windows unit declares...
                  "#if !defined(QUILLMARK_NO_WINDOWS_H) && defined(__has_include)\n"
                  "#if !__has_include(<windows.h>)\n#define QUILLMARK_NO_WINDOWS_H\n#endif\n#endif\n"
                  "#ifndef QUILLMARK_NO_WINDOWS_H\n"
                  "#ifndef WIN32_LEAN_AND_MEAN\n#define WIN32_LEAN_AND_MEAN\n#include <windows.h>\n"
                  "#undef WIN32_LEAN_AND_MEAN\n#else\n#include <windows.h>\n#endif\n#endif\n\n"
                  "/* Calling conventions are the platform's own where a compiler lacks their keywords. */\n"
                  "#if !defined(_WIN32)\n#ifndef __stdcall\n#define __stdcall\n#endif\n"
                  "#ifndef __cdecl\n#define __cdecl\n#endif\n#endif\n\n"
                  // ...and where there is none, the SDK's types the header names.
                  "/* Without <windows.h>, the SDK's types this header names, laid out and passed as the "
                  "SDK's. */\n"
                  "#ifdef QUILLMARK_NO_WINDOWS_H\n#ifndef QUILLMARK_SDK_HWND\n#define QUILLMARK_SDK_HWND\n"
                  "typedef void *HWND;\n#endif\n#endif\n\n"
                  "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n"
                  "void __stdcall P(wchar_t A, intptr_t B, HWND C);\n\n"
                  "#ifdef __cplusplus\n}\n#endif\n\n#endif /* WIN_SYS_PAS_H */\n");
}

TEST(HeaderFrame, NamedAfterTheFileWithoutAUnitAndIncludesNothingItNeedsNot)
{
    CHeaderOptions options;
    options.target = Target::Unix;
    options.fallbackName = u"2d-shapes";
    const CHeader h = TranslateUnitToCHeader(u"procedure Nothing;", options);
    EXPECT_EQ(AfterGenerated(h), "#ifndef H_2D_SHAPES_PAS_H\n#define H_2D_SHAPES_PAS_H\n\n"
                                 // Another target's compiler stops at once, unless told otherwise.
                                 "#if !(defined(__x86_64__) && !defined(_WIN32)) && !defined(QUILLMARK_ANY_TARGET)\n"
                                 "#error \"made for unix (Free Pascal for x86-64 Unix); define QUILLMARK_ANY_TARGET to "
                                 "read it elsewhere\"\n#endif\n\n"
                                 "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\nvoid Nothing(void);\n\n"
                                 "#ifdef __cplusplus\n}\n#endif\n\n#endif /* H_2D_SHAPES_PAS_H */\n");
    EXPECT_TRUE(AfterGenerated(TranslateUnitToCHeader(u"", {})).starts_with("#ifndef HEADER_PAS_H\n"));
    // The file it is made from, by its name alone, and a name that would end the comment made harmless.
    options.sourceName = u"2d-shapes.pas";
    EXPECT_TRUE(Utf8(TranslateUnitToCHeader(u"", options).text)
                    .starts_with("/* Generated by Quillmark " QUILLMARK_VERSION " from 2d-shapes.pas. Do not edit"));
    options.sourceName = u"a*/b.pas";
    EXPECT_EQ(Utf8(TranslateUnitToCHeader(u"", options).text).find("*/b.pas"), std::string::npos);
}

TEST(HeaderFrame, GuardsOfDistinctNamesDifferAndAreNeverReserved)
{
    struct Case {
        const char* unit;
        const char* guard;
    };
    const Case cases[] = {
        {"A.B", "A_B_PAS_H"},
        {"A_B", "A_1B_PAS_H"},
        {"A._B", "A__1B_PAS_H"},
        {"A_.B", "A_1_B_PAS_H"},
        {"a.b", "A_B_PAS_H"}, // the same unit: Pascal's names are the same in any case
        {"\u00dcnit", "U_200DCNIT_PAS_H"},
        {"_Unit", "U_1UNIT_PAS_H"},
    };
    for (const Case& c : cases) {
        const CHeader h = Translate(std::string("unit ") + c.unit + ";\ninterface\nimplementation\nend.\n");
        EXPECT_TRUE(AfterGenerated(h).starts_with(std::string("#ifndef ") + c.guard + "\n#define " + c.guard + "\n"))
            << c.unit << ": " << AfterGenerated(h).substr(0, 40);
    }
}

TEST(HeaderWarnings, CountLinesAtEveryKindOfBreak)
{
    const CHeader h = Translate("{ one\r\ntwo\rthree\n}\r\n'it''s'\r\r\nprocedure A.B;\n");
    ASSERT_EQ(h.warnings.size(), 1U);
    EXPECT_EQ(h.warnings[0].line, 7U);
}

// Used units and include files, from a few files in memory as a front end's finder hands them over.
class HeaderFiles : public testing::Test {
protected:
    CHeader Run(std::string_view unit, Target target = Target::Windows)
    {
        CHeaderOptions options;
        options.target = target;
        return Run(unit, options);
    }
    CHeader Run(std::string_view unit, CHeaderOptions options)
    {
        options.find = [this](const SourceRequest& r) -> std::optional<FoundSource> {
            requests.push_back(Utf8(r.name) + (r.kind == SourceRequest::Unit ? " (unit)" : ""));
            const std::string key = Utf8(r.name) + (r.kind == SourceRequest::Unit ? ".pas" : "");
            for (const auto& [name, text] : files)
                if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                        return std::tolower(a) == std::tolower(b);
                    }))
                    return FoundSource{Utf16(name), Utf16(text)};
            return std::nullopt;
        };
        return TranslateUnitToCHeader(Utf16(unit), options);
    }
    static std::string Diagnostics(const CHeader& h)
    {
        std::string out;
        for (const Diagnostic& d : h.warnings)
            out += Utf8(d.file) + ":" + std::to_string(d.line) + ": " + std::string(WarningName(d.kind)) + ": " +
                   Utf8(d.reason) + "\n";
        return out;
    }

    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> requests;
};

TEST_F(HeaderFiles, UsedUnitsGiveTheirAliasesAndTheirHeaders)
{
    files = {{"Types.pas", "unit Types;\ninterface\nuses Base;\ntype\n  Bool = ByteBool;\n  TSize = TBaseSize;\n"
                           "  TRect = record L, T, R, B: Integer; end;\nimplementation\nend.\n"},
             {"Base.pas", "unit Base;\ninterface\ntype TBaseSize = QWord;\nimplementation\nend.\n"}};
    const CHeader h = Run("unit Main;\ninterface\nuses Windows, Types, SysUtils, ctypes, ShellAPI, Winapi.MMSystem;\n"
                          "procedure P(A: Bool; S: TSize; const R: TRect; N: cint); stdcall;\nimplementation\nend.\n");
    // A const record over 4 bytes goes by reference, laid out from the used unit's declaration;
    // the used unit's aliases are named as the unit names them, by its header's typedefs.
    EXPECT_EQ(Prototypes(h), "void __stdcall P(Bool A, TSize S, const TRect *R, int N);\n");
    const std::string text = Utf8(h.text);
    // The units WIN32_LEAN_AND_MEAN leaves out of <windows.h> are their own SDK headers.
    EXPECT_NE(text.find("#include <windows.h>\n#endif\n#include <shellapi.h>\n#include <mmsystem.h>\n#endif\n#include "
                        "\"Types.h\"\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Base.h"), std::string::npos) << "only the unit's own uses are included";
    EXPECT_EQ(Diagnostics(h), ":3: missing-unit: unit 'SysUtils' not found; its names stay as written\n");
    EXPECT_EQ(h.warnings[0].severity, Severity::Note);
    // Windows and ctypes stand for C headers: no file is asked for them.
    EXPECT_EQ(requests, (std::vector<std::string>{"Types (unit)", "Base (unit)", "SysUtils (unit)"}));
}

// A name a unit qualifies is looked up in that unit: UnitA.TPair is UnitA's
// one-byte record though the unit declares a TPair of its own, which then
// takes the C name; System and the units that stand for C headers give the
// built-in or the SDK's type of that name, whatever the unit declares.
TEST_F(HeaderFiles, QualifiedNamesResolveThroughTheNamedUnit)
{
    files = {{"UnitA.pas", "unit UnitA;\ninterface\ntype\n  TRec = record A, B: LongInt; end;\n"
                           "  TPair = record X: Byte; end;\n  TOnly = record Z: Word; end;\nimplementation\nend.\n"}};
    const std::string unit =
        "unit Main;\ninterface\nuses Windows, UnitA;\ntype\n  DWORD = Windows.DWORD;\n"
        "  THandle = System.THandle;\n  TRec = UnitA.TRec;\n  TPair = record X, Y, Z: Int64; end;\n"
        "  TUse = record R: UnitA.TRec; O: ^UnitA.TOnly; W: Windows.DWORD; end;\n"
        "  TClash = record P: UnitA.TPair; end;\n"
        "procedure F(D: DWORD; H: THandle; const R: UnitA.TRec; const U: TUse; const O: UnitA.TOnly); "
        "stdcall;\nprocedure G(const P: UnitA.TPair); stdcall;\nimplementation\nend.\n";
    CHeader h = Run(unit);
    EXPECT_EQ(Prototypes(h),
              "typedef HANDLE THandle;\ntypedef struct TPair {\n    long long X;\n    long long Y;\n"
              "    long long Z;\n} TPair;\ntypedef struct TUse {\n    TRec R;\n    TOnly *O;\n    DWORD W;\n"
              "} TUse;\n\nvoid __stdcall F(DWORD D, THandle H, const TRec *R, const TUse *U, TOnly O);\n");
    EXPECT_EQ(
        Diagnostics(h),
        ":10: left-out: type TClash: field P: 'UnitA.TPair' is TPair in C, which another type of that name takes\n"
        ":12: left-out: type UnitA.TPair is TPair in C, which another type of that name takes in G\n");
    // Without <windows.h> the header declares the SDK's DWORD as the SDK does, not as a type of its own.
    EXPECT_NE(Utf8(h.text).find("#define QUILLMARK_SDK_DWORD\ntypedef unsigned long DWORD;\n"), std::string::npos);

    h = Run(unit, Target::Unix);
    EXPECT_TRUE(Prototypes(h).starts_with("typedef uint32_t DWORD;\ntypedef int32_t THandle;\ntypedef struct TPair"))
        << Prototypes(h);
    EXPECT_NE(Prototypes(h).find("void __stdcall F(DWORD D, THandle H, TRec R, const TUse *U, TOnly O);\n"),
              std::string::npos)
        << Prototypes(h);
}

TEST_F(HeaderFiles, WhatAUsedUnitsHeaderLeavesOutNoHeaderThatUsesItNames)
{
    // Shapes.h leaves TNamed out (it holds an AnsiString; a string would be a
    // ShortString in Free Pascal's default mode), and PNamed with it.
    files = {{"Shapes.pas", "unit Shapes;\ninterface\ntype\n  TNamed = record Name: AnsiString; Id: Integer; end;\n"
                            "  TPlain = record Id: Integer; end;\n  PNamed = ^TNamed;\n  TThing = class end;\n"
                            "implementation\nend.\n"}};
    const CHeader h = Run("unit Main;\ninterface\nuses Shapes;\ntype\n  THolder = record N: TNamed; end;\n"
                          "  TKept = record P: TPlain; T: TThing; end;\n  TPointing = record Q: ^TNamed; end;\n"
                          "procedure A(const N: TNamed); cdecl;\nprocedure B(var P: TPlain; T: TThing); cdecl;\n"
                          "procedure C(P: PNamed); cdecl;\nimplementation\nend.\n",
                          Target::Unix);
    EXPECT_EQ(Prototypes(h), "typedef struct TKept {\n    TPlain P;\n    TThing *T;\n} TKept;\n\n"
                             "void __cdecl B(TPlain *P, TThing *T);\n");
    EXPECT_EQ(Diagnostics(h),
              ":5: left-out: type THolder: field N: type TNamed is not in the header\n"
              ":7: left-out: type TPointing: field Q: type TNamed is not in the header\n"
              ":8: left-out: type TNamed is not in the header (the header of unit Shapes leaves it out: field Name: "
              "type AnsiString has no C form) in A\n"
              ":10: left-out: type PNamed is not in the header (the header of unit Shapes leaves it out: type TNamed "
              "is not in the header) in C\n");
    // The used unit's own warnings are its own header's to give.
    EXPECT_EQ(Utf8(h.text).find("Name"), std::string::npos);
}

// A name means what the unit that writes it sees: its own declaration, then
// its used units' from the last named; not a unit its used units use. The
// sizes are fpc's (tests/cheader/layout/UsedNames.pas checks them against it).
TEST_F(HeaderFiles, EachUnitsNamesMeanWhatThatUnitSees)
{
    files = {
        {"Narrow.pas", "unit Narrow;\ninterface\nconst N = 2;\ntype\n  TPair = Byte;\n  TInner = Byte;\n"
                       "  TSmall = record X: TInner; end;\n  TBuf = array[0..N - 1] of Byte;\nimplementation\nend.\n"},
        {"Wide.pas", "unit Wide;\ninterface\nuses Hidden;\nconst N = 10;\ntype TInner = Int64;\n"
                     "implementation\nend.\n"},
        {"Hidden.pas", "unit Hidden;\ninterface\ntype TPair = record K, V, E: Int64; end;\nimplementation\nend.\n"}};
    const std::string unit = "unit Main;\ninterface\nuses Narrow, Wide;\ntype\n"
                             "  TUse = record P: TPair; end;\n  TUseSmall = record S: TSmall; end;\n"
                             "  TUseBuf = record B: TBuf; end;\n  TOwnBuf = record B: array[0..N - 1] of Byte; end;\n"
                             "  TInner = Word;\n  TUseInner = record I: TInner; Last: Byte; end;\n"
                             "  TQualified = record N: Narrow.TInner; W: Wide.TInner; end;\n"
                             "procedure P(A: TPair; B: TInner); cdecl;\nimplementation\nend.\n";
    CHeaderOptions options;
    options.target = Target::Unix;
    options.layoutAsserts = true;
    const CHeader h = Run(unit, options);
    const std::string text = Utf8(h.text);
    for (const auto& [type, size] : std::vector<std::pair<std::string, int>>{
             {"TUse", 1}, {"TUseSmall", 1}, {"TUseBuf", 2}, {"TOwnBuf", 10}, {"TUseInner", 4}})
        EXPECT_NE(text.find("_Static_assert(sizeof(" + type + ") == " + std::to_string(size) + ","), std::string::npos)
            << type << "\n"
            << text;
    // Narrow's TPair (its header's typedef), and the unit's own TInner, each named as the unit names it.
    EXPECT_NE(text.find("\ntypedef uint16_t TInner;\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("typedef uint8_t TPair;"), std::string::npos) << text;
    EXPECT_NE(text.find("\nvoid __cdecl P(TPair A, TInner B);\n"), std::string::npos) << text;
    // Each used unit's TInner is laid out as its own (UsedNames.pas holds that to fpc), but C has one
    // TInner, the unit's own: the record that needs the others is left out.
    EXPECT_EQ(Diagnostics(h),
              ":11: left-out: type TQualified: field N_: 'Narrow.TInner' is TInner in C, which another type of "
              "that name takes\n");
}

// A used unit's types are made as that unit sees its names, not as the unit
// that uses it does: Shapes' TBox holds Deep's TPair of 24 bytes, whatever
// the unit's own TPair is.
TEST_F(HeaderFiles, AUsedUnitsTypesAreMadeAsThatUnitSeesItsNames)
{
    files = {{"Shapes.pas", "unit Shapes;\ninterface\nuses Deep;\ntype\n  TBox = record P: TPair; Tag: Byte; end;\n"
                            "  PBox = ^TBox;\nimplementation\nend.\n"},
             {"Deep.pas", "unit Deep;\ninterface\ntype TPair = record K, V, E: Int64; end;\nimplementation\nend.\n"}};
    CHeaderOptions options;
    options.target = Target::Unix;
    options.layoutAsserts = true;
    const CHeader h = Run("unit Main;\ninterface\nuses Shapes;\ntype\n  TPair = Byte;\n"
                          "  THolder = record B: TBox; end;\nprocedure P(B: PBox; const H: THolder); cdecl;\n"
                          "implementation\nend.\n",
                          options);
    EXPECT_EQ(Diagnostics(h), "");
    const std::string text = Utf8(h.text);
    EXPECT_NE(text.find("_Static_assert(sizeof(THolder) == 32,"), std::string::npos) << text;
    EXPECT_NE(text.find("void __cdecl P(PBox B, THolder H);"), std::string::npos) << text;
}

// Units re-export the SDK's and System's types under the same name: the
// qualified name is theirs, not the declaration that names it.
TEST_F(HeaderFiles, ANameQualifiedByWindowsOrSystemIsNotTheUnitsOwn)
{
    files = {{"WinTypes.pas", "unit WinTypes;\ninterface\nuses Windows;\ntype\n  ULONG = Windows.ULONG;\n"
                              "  TSize = System.Integer;\nimplementation\nend.\n"}};
    CHeaderOptions options;
    options.layoutAsserts = true;
    const CHeader h = Run("unit Main;\ninterface\nuses WinTypes;\ntype\n  TRec = record X: ULONG; S: TSize; end;\n"
                          "procedure P(const R: TRec); stdcall;\nimplementation\nend.\n",
                          options);
    EXPECT_EQ(Diagnostics(h), "");
    const std::string text = Utf8(h.text);
    EXPECT_NE(text.find("_Static_assert(sizeof(TRec) == 8,"), std::string::npos) << text;
    EXPECT_NE(text.find("void __stdcall P(const TRec *R);"), std::string::npos) << text;
}

TEST_F(HeaderFiles, IncludeFilesChooseTheBranchesAndDiagnosticsNameTheirFile)
{
    files = {{"defs.inc", "{$DEFINE WIDE}\n{$IF UnknownThing > 2}{$ENDIF}\n"}};
    const CHeader h = Run("{$I defs.inc}\n{$IFDEF WIDE}procedure W; cdecl;{$ELSE}procedure N; cdecl;{$ENDIF}\n"
                          "{$INCLUDE missing}\nprocedure Method.Left; cdecl;\n");
    EXPECT_EQ(Prototypes(h), "void __cdecl W(void);\n");
    EXPECT_EQ(
        Diagnostics(h),
        "defs.inc:2: directive: cannot evaluate {$IF UnknownThing > 2}: unknown name 'UnknownThing'; taken as false\n"
        ":3: missing-include: include file 'missing' not found; read on without it\n"
        ":4: left-out: method Method.Left\n");
}

TEST_F(HeaderFiles, CyclesAreErrorsThatNameThem)
{
    files = {{"A.pas", "unit A;\ninterface\nuses B;\nimplementation\nend.\n"},
             {"B.pas", "unit B;\ninterface\nuses A;\nimplementation\nend.\n"},
             {"self.inc", "procedure P; cdecl;\n{$I self.inc}\n"}};
    CHeader h = Run("unit A;\ninterface\nuses B;\nimplementation\nend.\n");
    ASSERT_TRUE(h.error);
    // Told from the unit the run is for, at its own uses clause.
    EXPECT_EQ(Utf8(h.error->reason), "unit cycle through interface uses: A -> B -> A");
    EXPECT_EQ(Utf8(h.error->file), "");
    EXPECT_EQ(h.error->line, 3u);
    EXPECT_TRUE(h.text.empty());
    h = Run("{$I self.inc}\n");
    ASSERT_TRUE(h.error);
    EXPECT_NE(Utf8(h.error->reason).find("self.inc -> self.inc"), std::string::npos) << Utf8(h.error->reason);
}

TEST_F(HeaderFiles, AUnitThatUsesItselfAndTenThousandUnitsNotFound)
{
    files = {{"Self.pas", "unit Self;\ninterface\nuses Self;\nimplementation\nend.\n"}};
    CHeader h = Run("unit Self;\ninterface\nuses Self;\nimplementation\nend.\n");
    ASSERT_TRUE(h.error);
    EXPECT_EQ(Utf8(h.error->reason), "unit cycle through interface uses: Self -> Self");

    std::string unit = "unit Many;\ninterface\nuses U0";
    for (int i = 1; i < 10'000; ++i) unit += ", U" + std::to_string(i);
    unit += ";\nprocedure P; cdecl;\nimplementation\nend.\n";
    h = Run(unit);
    EXPECT_FALSE(h.error);
    EXPECT_EQ(h.prototypes, 1U);
    EXPECT_EQ(h.warnings.size(), 10'000U) << "one note for each unit not found";
    EXPECT_EQ(requests.size(), 10'001U);
}

TEST_F(HeaderFiles, WithoutFilesTheHeaderSaysWhatWasNotFollowed)
{
    CHeaderOptions options;
    const CHeader h = TranslateUnitToCHeader(
        u"unit U;\ninterface\nuses Windows, Types;\nprocedure P; stdcall;\nimplementation\nend.", options);
    EXPECT_NE(Utf8(h.text).find("/* Used units were not followed: Types."), std::string::npos) << Utf8(h.text);
    EXPECT_TRUE(h.warnings.empty());
}

// Input a compiler would refuse ends in a header all the same, at once.
TEST(HeaderHostile, UnterminatedConstructsEnd)
{
    for (const char* text : {"procedure A(", "procedure A; { never closed\nprocedure B;", "(* open",
                             "procedure A(S: Integer = 'open\nprocedure B; cdecl;", "procedure", "function F:", "unit",
                             "begin begin begin", "type T = class", "procedure A((((((((((;", "end.",
                             "procedure A; external name", "procedure A<T", "class", "generic procedure"}) {
        const CHeader h = Translate(text);
        EXPECT_TRUE(Utf8(h.text).ends_with("#endif /* HEADER_PAS_H */\n")) << text;
        std::size_t leftOut = 0;
        for (const Diagnostic& w : h.warnings) leftOut += w.leftOut ? 1 : 0;
        EXPECT_EQ(h.prototypes + h.types + leftOut, h.declarations + h.typeDeclarations) << text;
    }
}

// Types no compiler lays out, each a warning that leaves it out (and what
// needs it), never a loop, an overflow or a header that does not compile.
TEST(HeaderHostile, RecursiveAndHugeTypesAreWarnings)
{
    struct Case {
        const char* types;
        const char* warnings;
    };
    const Case cases[] = {
        {"TSelf = record Next: TSelf; end;", "3: type TSelf: 'TSelf' contains itself; left out\n"},
        {"TA = record B: TB; end;\n  TB = record A: TA; end;",
         "3: type TA: 'TA' contains itself; left out\n4: type TB: 'TA' contains itself; left out\n"},
        {"THuge = array[0..MaxInt] of array[0..MaxInt] of Byte;",
         "3: type THuge: an array too large for the target; left out\n"},
        {"TWide = array[Int64] of Int64;", "3: type TWide: an array too large for the target; left out\n"},
        {"TLoopA = TLoopB;\n  TLoopB = TLoopA;",
         "3: type TLoopA: 'TLoopA' contains itself; left out\n4: type TLoopB: 'TLoopA' contains itself; left out\n"},
        {"TBig = record A, B: array[0..$3FFFFFFF] of Int64; end;",
         "3: type TBig: an array too large for the target; left out\n"},
        // The largest array the target takes, as units declare one to point at.
        {"TBytes = array[0..MaxInt - 1] of Byte;\n  PBytes = ^TBytes;", ""},
        {"PNode = ^TNode;\n  TNode = record Next: PNode; end;", ""},
        {"TList<T> = record Items: array[0..3] of T; end;\n  generic TMap<K, V> = class end;",
         "3: type TList: a generic type has no C form; left out\n4: type TMap: a generic type has no C form; left "
         "out\n"},
    };
    for (const Case& c : cases) {
        const std::string unit = std::string("unit U; interface\ntype\n  ") + c.types +
                                 "\nprocedure P(const X: Integer); cdecl;\nimplementation\nend.\n";
        const CHeader h = Translate(unit);
        EXPECT_EQ(Warnings(h), c.warnings) << c.types;
        EXPECT_EQ(h.prototypes, 1U) << c.types;
        std::size_t leftOut = 0;
        for (const Diagnostic& w : h.warnings) leftOut += w.leftOut ? 1 : 0;
        EXPECT_EQ(h.prototypes + h.types + leftOut, h.declarations + h.typeDeclarations) << c.types;
    }
    // Records nested a thousand deep: the parser's limit, as a warning.
    std::string deep = "unit D; interface\ntype\n  TDeep = ";
    for (int i = 0; i < 1000; ++i) deep += "record A: ";
    deep += "Byte";
    for (int i = 0; i < 1000; ++i) deep += "; end";
    deep += ";\nimplementation\nend.\n";
    const CHeader h = Translate(deep);
    ASSERT_EQ(h.warnings.size(), 1U);
    EXPECT_TRUE(h.warnings[0].leftOut);
}

TEST(HeaderHostile, AMillionLinesHaveNoLimit)
{
    std::string unit = "unit Big;\ninterface\n";
    const int lines = 1'000'000;
    unit.reserve(static_cast<std::size_t>(lines) * 40);
    for (int i = 0; i < lines; ++i) unit += "procedure P" + std::to_string(i) + "(var A: Integer); cdecl;\n";
    const Text text = Utf16(unit);
    // No counter of this mode is narrow: every declaration comes through.
    // (Its speed on large units is bench/HeaderBench.cpp's to show.)
    const CHeader h = TranslateUnitToCHeader(text, {});
    EXPECT_EQ(h.prototypes, static_cast<std::size_t>(lines));
    EXPECT_TRUE(Utf8(h.text).find("void __cdecl P999999(int *A);\n") != std::string::npos);
}

// The golden units: the header and the warnings, byte for byte.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// cppcheck sees no use of the members through GetParam().
struct Golden {
    const char* unit; // cppcheck-suppress unusedStructMember
    Target target;    // cppcheck-suppress unusedStructMember
};

class HeaderGolden : public testing::TestWithParam<Golden> {};

TEST_P(HeaderGolden, MatchesItsExpectedHeader)
{
    const std::string base = std::string(QUILLMARK_GOLDEN) + "/" + GetParam().unit;
    const std::string pascal = ReadFile(base + ".pas");
    ASSERT_FALSE(pascal.empty()) << base;
    const CHeader h = Translate(pascal, GetParam().target);
    if (std::getenv("QUILLMARK_UPDATE_EXPECTED")) {
        std::ofstream(base + ".h", std::ios::binary) << Utf8(h.text);
        std::ofstream(base + ".warnings", std::ios::binary) << Warnings(h);
    }
    EXPECT_EQ(Utf8(h.text), ReadFile(base + ".h"));
    EXPECT_EQ(Warnings(h), ReadFile(base + ".warnings"));
}

INSTANTIATE_TEST_SUITE_P(Units, HeaderGolden,
                         testing::Values(Golden{"WinImports", Target::Windows}, Golden{"Portable", Target::Unix}),
                         [](const auto& info) { return std::string(info.param.unit); });

TEST_F(HeaderFiles, AHeaderOfSeveralTargetsGivesEachWarningOnceLedByTheTargetsThatGiveIt)
{
    // Alike on every target (one in an include file), on 32-bit Windows alone
    // (its default convention is register), and on the 64-bit targets alone,
    // which stands where their own lists have it: after line 2.
    files = {{"defs.inc", "{$IF UnknownThing > 2}{$ENDIF}\n"}};
    const std::string unit =
        "{$I defs.inc}\nprocedure Method.Left; cdecl;\nprocedure Reg(A: Integer);\n"
        "{$IFDEF CPUX64}procedure Wide(A: TUnknown); cdecl;{$ENDIF}\nprocedure Method.Again; cdecl;\n";
    const Target targets[] = {Target::Windows, Target::Windows64, Target::Unix};
    CHeaderOptions options;
    options.find = [this](const SourceRequest& r) -> std::optional<FoundSource> {
        for (const auto& [name, text] : files)
            if (Utf8(r.name) == name) return FoundSource{Utf16(name), Utf16(text)};
        return std::nullopt;
    };
    const CHeader kept = TranslateUnitToMultiTargetHeader(Utf16(unit), options, targets);
    EXPECT_EQ(Diagnostics(kept),
              "defs.inc:1: directive: cannot evaluate {$IF UnknownThing > 2}: unknown name 'UnknownThing'; taken as "
              "false\n"
              ":2: left-out: method Method.Left\n"
              ":4: left-out: windows64, unix: unknown type 'TUnknown' in Wide\n"
              ":3: left-out: windows: Reg uses the register calling convention (the default), which C cannot call\n"
              ":5: left-out: method Method.Again\n");
    // Passed on as found, the same diagnostics in the same order.
    CHeader passed;
    options.warn = [&passed](const Diagnostic& d) { passed.warnings.push_back(d); };
    const CHeader h = TranslateUnitToMultiTargetHeader(Utf16(unit), options, targets);
    EXPECT_TRUE(h.warnings.empty());
    EXPECT_EQ(Diagnostics(passed), Diagnostics(kept));
    EXPECT_EQ(h.text, kept.text);
}

} // namespace
} // namespace quillmark::cheader
