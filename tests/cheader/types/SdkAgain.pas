{ A unit that uses Windows and declares again what <windows.h> declares
  beyond the names the header mode knows by themselves (LPCWCH, an enum
  of the SDK's, a routine of kernel32), as units of the Windows API do:
  with <windows.h> the SDK's declarations stand, without it the unit's. A
  name a whole <windows.h> declares and the trimmed one the header includes
  does not (mmsystem's MMRESULT) stays the unit's unless that header came
  first. Without <windows.h>, the stand-in of an SDK type (ULARGE_INTEGER's
  ULONGLONG) stands for the unit's declaration of that name, as the SDK's
  would. A parameter named as one of the SDK's macros is renamed. }
unit SdkAgain;

{$MINENUMSIZE 4}

interface

uses
  Windows;

type
  LPCWCH = PWideChar;
  PCWCH = PWideChar;
  MMRESULT = UINT;
  ULONGLONG = Int64;
  _SID_NAME_USE = (SidTypeUser = 1, SidTypeGroup, SidTypeDomain);
  SID_NAME_USE = _SID_NAME_USE;
  TLookup = record
    Name: LPCWCH;
    Use: SID_NAME_USE;
    Result: MMRESULT;
    Size: ULARGE_INTEGER;
  end;

function lstrlenW(lpString: LPCWCH): Integer; stdcall; external kernel32;
function Show(MessageBox: HWND; Text: PCWCH; var Lookup: TLookup): BOOL; stdcall; external 'show.dll';

implementation

end.
