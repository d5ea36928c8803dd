{ A unit that declares its own types under names <windows.h> declares too,
  without using Windows. Such a declaration gives way to the SDK's where
  <windows.h> came first, so it is written only where the SDK's means the same
  C type (the same kind of type, size and alignment); any other is left out, and
  so is what names it. IUnknown is a struct in the SDK, DWORD 4 bytes,
  SID_NAME_USE an enum of 4 bytes and RECT a struct of 16; ULONG and POINT
  agree. }
unit SdkMeaning;

interface

type
  IUnknown = Pointer;
  DWORD = QWord;
  ULONG = LongWord;
  SID_NAME_USE = (SidTypeUser = 1, SidTypeGroup, SidTypeDomain);
  RECT = record
    Left, Top: Integer;
  end;
  POINT = record
    x, y: Longint;
  end;
  PPOINT = ^POINT;

function BindIFilterFromStream(pStm: Pointer; pUnkOuter: IUnknown; out ppIUnk: Pointer): HRESULT; stdcall;
  external 'query.dll';
function Ticks(var Count: DWORD): ULONG; stdcall; external 'query.dll';
function Near(Where: PPOINT; Radius: ULONG): LongBool; stdcall; external 'query.dll';
function Kind(Use: SID_NAME_USE; var Bounds: RECT): ULONG; stdcall; external 'query.dll';

implementation

end.
