unit Inventory;

{ Stock keeping for a small warehouse: the routines a C client of the
  library calls. }

interface

uses
  SysUtils, Classes;

const
  MaxItems = 1024;

type
  TItemCode = array[0..11] of char;
  PItem = ^TItem;
  TItem = record
    Code: TItemCode;
    Quantity: integer;
    Price: real;
  end;

procedure InitInventory;
procedure ClearInventory(); // drops every item
function ItemCount: integer;
function AddItem(const Code: string; Quantity: integer; Price: real): boolean; // false when full
procedure RemoveItem(Index: word);
procedure SetQuantity(Index: word; NewQuantity: longint);
function GetQuantity(Index: word): longint;
function FindItem(const Code: string[12]; var Index: word): boolean;
procedure GetItem(Index: word; var Item: TItem); { copies the record }
procedure SetPrice(Index: word; Price: real); // in the shop's currency
function TotalValue: real;
procedure ReadCodes(var Codes: array[0..1023] of dword; Count: integer);
procedure Move(FromIndex, ToIndex: integer);
function IsEmpty: boolean;
procedure Lock(Handle: ^byte; Timeout: dword); stdcall;
function Checksum(Data: ^byte; Size: dword): dword; // CRC-32 of the data
procedure Report(Sender: TObject; Verbose: boolean);
  procedure Flush;  // writes pending changes

implementation

var
  Items: array[0..MaxItems - 1] of TItem; // the stock
  Count: integer;

procedure InitInventory;
begin
  Count := 0; // nothing in stock yet
end;

function ItemCount: integer;
begin
  Result := Count;
end;

end.
