// Gosub, Call and Return: calls of labelled subroutines (a label inside a
// procedure found under its local name first) and the return from them.
#pragma once

void Compile_Gosub();
void Compile_Call();
void Compile_Return();
