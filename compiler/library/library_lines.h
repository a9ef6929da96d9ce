// The line writers of the runtime library text: every line of the library
// reaches HeaderLines through them, lower-cased (letters A to Z only). They
// write whenever they are called; the library writer calls them after pass 4.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ---- Line writers ------------------------------------------------------------
// "    " + the text.
void Emit_Library_Instruction(const std::string& text);
// The name + ":".
void Emit_Library_Label(const std::string& name);
// The text alone (directives, comments, data lines with their own indent).
void Emit_Library_Line(const std::string& text);

// ---- One-instruction writers ---------------------------------------------------
// toFile 0 sends the result to WREG ("Op operand,WREG"); any other value back
// to the operand ("Op operand").
void Emit_Library_Andb(const std::string& operand, int toFile);
void Emit_Library_Subb(const std::string& operand, int toFile);
void Emit_Library_Incb(const std::string& operand, int toFile);
void Emit_Library_Iorb(const std::string& operand, int toFile);
void Emit_Library_Movb(const std::string& operand, int toFile);
void Emit_Library_Clrb(const std::string& operand);
void Emit_Library_Movb_To(const std::string& operand);      // "Mov.b WREG," + operand
// Byte literals on W0.
void Emit_Library_Andb_Literal(const std::string& k);
void Emit_Library_Addb_Literal(const std::string& k);
void Emit_Library_Movb_Literal(const std::string& k);
void Emit_Library_Iorb_Literal(const std::string& k);
// Subtracts k (decimal text) from W0's low byte: "Add.b #" + (256 - k) + ",W0".
void Emit_Library_Subb_Literal(const std::string& k);
// "Clrwdt" with the watchdog setting on, else "Nop".
void Emit_Library_Clrwdt_Or_Nop();
// "Clrwdt" with the watchdog setting on, else no line at all.
void Emit_Library_Clrwdt();
// Bit writers: a register whose data address is that of SR gets the word
// form spelled "SR" ("Btss.w SR,#1"); any other the byte form.
void Emit_Library_Btss(const std::string& reg, const std::string& bit);
void Emit_Library_Btsc(const std::string& reg, const std::string& bit);
void Emit_Library_Bset(const std::string& reg, const std::string& bit);
void Emit_Library_Bclr(const std::string& reg, const std::string& bit);
// Word forms, never checked for SR.
void Emit_Library_Btssw(const std::string& reg, const std::string& bit);
void Emit_Library_Btscw(const std::string& reg, const std::string& bit);
void Emit_Library_Set_Carry();                               // "Bset.w SR,#0"
void Emit_Library_Rcall(const std::string& label);
void Emit_Library_Call(const std::string& label);
void Emit_Library_Goto(const std::string& label);
void Emit_Library_Bra(const std::string& target);
void Emit_Library_Bra_Z(const std::string& target);
void Emit_Library_Bra_NZ(const std::string& target);
void Emit_Library_Bra_C(const std::string& target);
void Emit_Library_Bra_NC(const std::string& target);
void Emit_Library_Sleep();                                   // "Sleep " with its blank

// ---- Port-register mappers -------------------------------------------------------
// For the port letters A to H and J, in the forms PORTx, LATx and TRISx, each
// also with a trailing H (high byte). The comparison is exact (upper case).
std::string Map_Port_To_Lat(const std::string& name);   // PORTx, LATx -> LATx; else ""
std::string Map_Port_To_Tris(const std::string& name);  // PORTx, LATx, TRISx -> TRISx; else the name
std::string Map_Port_To_Port(const std::string& name);  // PORTx, LATx, TRISx -> PORTx; else ""

// ---- Entry saves, exits and constant loads ------------------------------------------
// A register list names what a routine keeps on the stack, in the order it
// pushes them: "w3" is one word (push.w), "w8-w13" the pairs W8:W9, W10:W11
// and W12:W13 (push.d each; the range starts at an even register and ends at
// an odd one). The restores pop the same list in the opposite order, so an
// entry and its exits are written from one list.
void Emit_Library_Saves(std::string_view registers);
void Emit_Library_Restores(std::string_view registers);
// The restores, then "ulnk" when the routine linked a frame, then "return".
void Emit_Library_Exit(std::string_view registers, bool unlink);
// A constant of 2 or 4 words loaded into consecutive registers from
// firstRegister up, low word first, as immediate words: "clr.w" for a zero
// word, "setm.w" for 0xffff, else "mov.w #0xhhhh". In a 4-word constant a
// pair of zero words is cleared by one "mul.uu wN,#0,wN".
void Emit_Library_Constant(uint64_t value, int words, int firstRegister);
// A 4-word value moved between four consecutive registers from
// firstRegister up and the words at [base+offset] up, one "mov.w" a word
// ("[w14]" at offset 0, else "[w14+offset]"): a load when load is true, else
// a store.
void Emit_Library_Frame_Move(bool load, int baseRegister, int offset, int firstRegister);
// Steps of a polynomial by Horner's rule on the running value in W0 up (2
// words: a float, 4: a double): for each coefficient C, value = value * x +
// C, through the float runtime's multiply and add. x is a register (the low
// one of the pair or quad that holds it) or, for a double, a frame slot
// ("[w14+8]") loaded with Emit_Library_Frame_Move; C is loaded with
// Emit_Library_Constant.
void Emit_Library_Horner_Steps(int words, const std::string& x, const std::vector<uint64_t>& coefficients);

// ---- Routine texts ---------------------------------------------------------------
// Writes a fixed routine text, one line per line of the text:
//   "name:"          a label line (the name may be a numeric local label);
//   ".xxx" or ";xxx" a raw line (directive or comment), leading blanks dropped;
//   "|xxx"           the raw line "xxx", blanks after the bar kept (data lines);
//   "{idle}"         the line of Emit_Library_Clrwdt_Or_Nop;
//   "{save LIST}", "{restore LIST}"
//                    Emit_Library_Saves, Emit_Library_Restores of the list;
//   "{exit LIST}", "{leave LIST}"
//                    Emit_Library_Exit of the list, "leave" with "ulnk";
//                    each of these four with "-mov" after its name
//                    ("{save-mov LIST}") spells the stack moves as
//                    "mov.d w8,[w15++]" and "mov.d [--w15],w8";
//   "{load32 wN VALUE}", "{load64 wN VALUE}"
//                    Emit_Library_Constant of 2 or 4 words into wN up (the
//                    value in C notation, e.g. 0x3ff0000000000000);
//   "{mov64 [w14+8],w4}", "{mov64 w0,[w14]}"
//                    Emit_Library_Frame_Move, a load or a store;
//   "{horner32 w12 C1 C2 ...}", "{horner64 [w14] C1 ...}", "{horner64 w8 C1 ...}"
//                    Emit_Library_Horner_Steps of the coefficients;
//   anything else    an instruction, leading blanks dropped.
// Blank lines are skipped. Each "{NAME}" in a line is first replaced by the
// value of that name in the substitutions.
using TLibrarySubstitutions = std::vector<std::pair<std::string_view, std::string>>;
void Emit_Library_Text(std::string_view text, const TLibrarySubstitutions& substitutions = {});
