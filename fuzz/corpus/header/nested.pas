program P;
procedure Outer; cdecl;
  procedure Inner;
  begin end;
begin
  case X of 1: ; end;
end;
begin
end.
