// The computed jumps: Branch, BranchL and On Index Goto / GotoL / Gosub.
// The index is brought into W0, tested against the number of labels and
// used by "Bra W0" to select one one-word entry of the table that follows;
// an index beyond the last label goes on after the statement, through the
// out label "_lblj__<n>". The short forms (Branch, On Goto) put "Bra label"
// in each entry; the long forms (BranchL, On GotoL, On Gosub) a "Bra" to a
// stub "_lblbo__<n>:" holding "Goto label", so that a target may lie
// anywhere in code memory. On Gosub pushes the out label's address first,
// and takes it off again on the paths that call nothing.
#pragma once

#include <cstdint>
#include <string>

// The compile-wide counter of the jump-table and look-up-table labels
// ("_lblj__", "_lblbo__", "lkp__tbl", "lkd__tbl"): used, then incremented;
// 1 at the start of every pass.
extern uint32_t JumpLabelCounter;

// The next jump-table or look-up-table label: the prefix and the counter's
// value; the counter is then incremented.
std::string New_Jump_Label(const std::string& prefix);

// The statements, with the scan position after the command word (after ON
// for Compile_On_Goto).
void Compile_Branch();
void Compile_BranchL();
void Compile_On_Goto();

// The index test and the computed branch, one emitter per kind of index;
// the caller writes the n table entries right after them. Entry counts and
// constants are decimal texts.
void Emit_Jump_Table_Byte(const std::string& index, const std::string& entryCount, const std::string& outLabel);
void Emit_Jump_Table_Word(const std::string& index, const std::string& entryCount, const std::string& outLabel);
// A dword variable, or "WREG2" for a value already held in W2:W3.
void Emit_Jump_Table_Dword(const std::string& index, const std::string& entryCount, const std::string& outLabel);
void Emit_Jump_Table_Constant(const std::string& constant, const std::string& entryCount,
                              const std::string& outLabel);
// A bit selects entry 0 or 1. With rangeTest set (a table of one entry
// whose entry is not followed by the out label) a set bit leaves through
// the out label.
void Emit_Jump_Table_Bit(const std::string& variable, uint8_t bit, bool rangeTest, const std::string& outLabel);
