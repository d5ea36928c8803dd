{ A unit that declares the Windows API itself, without the Windows unit, as
  import units do: its header includes no <windows.h> and declares what the
  unit declares, and compiles on its own and after <windows.h>, where the
  SDK's own declarations of the same names stand in for the unit's. A field
  or parameter named as one of the SDK's macros (DELETE, MessageBox) is
  renamed, which the macro would rewrite. }
unit SdkOwn;

{$MINENUMSIZE 4}

interface

const
  user32 = 'user32.dll';
  MB_OK = $00000000;
  MB_ICONHAND = $00000010;

type
  DWORD = Cardinal;
  UINT = Cardinal;
  BOOL = LongBool;
  HWND = Pointer;
  LPCWCH = PWideChar;
  _FILETIME = record
    dwLowDateTime: DWORD;
    dwHighDateTime: DWORD;
  end;
  FILETIME = _FILETIME;
  TFileTime = _FILETIME;
  _SID_NAME_USE = (SidTypeUser = 1, SidTypeGroup, SidTypeDomain);
  SID_NAME_USE = _SID_NAME_USE;
  TNote = record
    DELETE: DWORD;
    When: TFileTime;
    Use: SID_NAME_USE;
  end;

function MessageBoxW(hWnd: HWND; lpText, lpCaption: LPCWCH; uType: UINT): Integer; stdcall; external user32;
function GetTickCount: DWORD; stdcall; external 'kernel32.dll';
procedure Notify(MessageBox: HWND; const Note: TNote; var Stamp: FILETIME); stdcall; external 'notes.dll';

implementation

end.
