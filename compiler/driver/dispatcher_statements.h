// The statements that the dispatcher compiles in place: the target's
// instructions written as statements (inline mnemonics) and their special
// forms, the branch, status-flag and skip words, the words used in macro
// bodies, the software and hardware bus conditions, the endless loop of END
// and STOP, and CLRWDT.
#pragma once

#include <string>

// The bus-condition words (BSTART, BRESTART, BSTOP, BUSACK, BUSNACK and their
// hardware twins HBSTART ... HBUSNACK), by token; false for any other token.
bool Compile_Bus_Condition(int token);

// END and STOP: an endless loop on the local label "1".
void Compile_End_Loop();

// CLRWDT: the one instruction, without a statement marker.
void Compile_Clrwdt_Statement();

// The mnemonic and macro-support words, by the statement word: true when the
// word is one of them (and the statement was compiled).
bool Compile_Mnemonic_Statement(const std::string& word);

// DJNZ, IJNZ, DJZ, IJZ, DJNC, IJNC, DJC, IJC, by token: a byte variable
// decremented or incremented, then a jump on its result; false for any other
// token.
bool Compile_Decrement_Jump(int token);
