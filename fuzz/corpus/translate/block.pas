unit main;

interface
procedure Foo(a, b: integer); // two
function Bar: boolean;
  x := 1; // y
implementation
