// The statement dispatcher: decides what a statement is from its word and
// hands it to the code that compiles it. In pass 1 only the declarations pass;
// from pass 2 on every statement is compiled, and a word that no command takes
// is an assignment.
#pragma once

#include <string>

// Compiles the statement whose word is in CommandWord, with Column on the
// first character after the word.
void Dispatch_Statement(const std::string& breakLabel, const std::string& continueLabel);
