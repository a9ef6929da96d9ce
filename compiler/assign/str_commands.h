// The Str and StrN commands: fill a Byte array or a String byte by byte from
// values (Str Arr = 65, "AB", B, ...), StrN with one item and a terminating
// 0; both also take the copy forms STR source[\count], STRN source and
// STR$.
#pragma once

void Compile_Str();
void Compile_StrN();
