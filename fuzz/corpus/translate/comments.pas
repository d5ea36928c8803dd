procedure Foo(a: integer); // sets a
procedure Foo;
  function Bar(x: real): real; {note} // result in x
  procedure Foo(a: integer);  // note  
{x} procedure Foo;
{x}procedure Foo;
{a}{b}function F: word;
PROCEDURE Foo;
var i: integer; // counter
// only a comment
(* old *) procedure Foo;
functional programming
procedures and functions
procedure Foo; // a // b
procedure Foo; //
procedure A; { // b }
