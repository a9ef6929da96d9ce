/*
 * Writes the jump instructions of the generated assembly, from plain and conditional branches to
 * jumps that depend on one bit. The branch and goto writers each put out one line, and the bit
 * jumps are built on them together with the skip instructions of the bit writers. With the
 * optimiser on, a bit jump becomes a single marker line instead, so its final form is chosen
 * later. The last routine takes its label from the program text through the shared scanner state
 * and hands it to the goto writer.
 */
#include "compiler/emit/branch_writers.h"

#include <array>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/line_writers.h"
#include "compiler/symbols/operands.h"

namespace {

struct TConditionName {
    TBranchCondition Condition;
    const char* Text;
};

// Searched by value, so row order is free. A condition without a row would come out as an empty
// name, giving a line such as "Bra ,L1".
constexpr std::array<TConditionName, 20> Condition_Names{{
    {ccC, "C"},     {ccZ, "Z"},     {ccOV, "OV"},   {ccN, "N"},     {ccNZ, "NZ"},
    {ccNC, "NC"},   {ccGE, "GE"},   {ccGEU, "GEU"}, {ccGT, "GT"},   {ccGTU, "GTU"},
    {ccLE, "LE"},   {ccLEU, "LEU"}, {ccLT, "LT"},   {ccLTU, "LTU"}, {ccNN, "NN"},
    {ccNOV, "NOV"}, {ccOA, "OA"},   {ccOB, "OB"},   {ccSA, "SA"},   {ccSB, "SB"},
}};

// The flags of SR that a single conditional branch can test. The digit carry
// (bit 8) has no branch condition; a jump on it takes the bit test.
struct TStatusFlagBranch {
    uint8_t Bit;
    const char* WhenSet;
    const char* WhenClear;
};

// Each text ends in its comma because the caller appends the label directly: "bra nz," and "L1"
// give "bra nz,L1".
constexpr std::array<TStatusFlagBranch, 4> Status_Flag_Branches{{
    {0, "bra c,", "bra nc,"},
    {1, "bra Z,", "bra nz,"},
    {2, "bra ov,", "bra nov,"},
    {3, "bra n,", "bra nn,"},
}};

constexpr uint32_t Status_Register_Address = 0x42;

// The skip over the jump when the bit differs from the sense.
void Emit_Skip_Unless(uint8_t sense, const std::string& reg, uint8_t bit)
{
    // The skip tests the opposite of the wanted sense: for sense 1, Btsc passes over the jump when
    // the bit is clear. The jump must be the very next instruction, with nothing written between.
    // For a far operand the test also overwrites W0.
    if (sense == 1) {
        Emit_Btsc(reg, bit);
    } else {
        Emit_Btss(reg, bit);
    }
}

}  // namespace

const char* Branch_Condition_Text(TBranchCondition condition)
{
    for (const TConditionName& row : Condition_Names) {
        if (row.Condition == condition) return row.Text;
    }
    return "";
}

void Emit_Bra(const std::string& target)
{
    if (PassNumber != 4) return;
    Emit_Instruction("Bra " + target);
}

void Emit_Bra_Cond(TBranchCondition condition, const std::string& label)
{
    if (PassNumber != 4) return;
    Emit_Instruction(std::string("Bra ") + Branch_Condition_Text(condition) + "," + label);
}

void Emit_Bra_Z(const std::string& label) { Emit_Bra_Cond(ccZ, label); }
void Emit_Bra_NZ(const std::string& label) { Emit_Bra_Cond(ccNZ, label); }
void Emit_Bra_OV(const std::string& label) { Emit_Bra_Cond(ccOV, label); }
void Emit_Bra_NOV(const std::string& label) { Emit_Bra_Cond(ccNOV, label); }
void Emit_Bra_N(const std::string& label) { Emit_Bra_Cond(ccN, label); }
void Emit_Bra_NN(const std::string& label) { Emit_Bra_Cond(ccNN, label); }
void Emit_Bra_C(const std::string& label) { Emit_Bra_Cond(ccC, label); }
void Emit_Bra_NC(const std::string& label) { Emit_Bra_Cond(ccNC, label); }

void Emit_Goto_Instruction(const std::string& label)
{
    if (PassNumber != 4) return;
    Emit_Instruction("Goto " + label);
}

std::string Status_Flag_Branch(uint8_t sense, uint8_t bit)
{
    for (const TStatusFlagBranch& row : Status_Flag_Branches) {
        if (row.Bit == bit) return sense == 1 ? row.WhenSet : row.WhenClear;
    }
    return {};
}

std::string Jump_On_Bit_Marker(uint8_t sense, const std::string& reg, uint8_t bit, const std::string& label)
{
    return "    NOP;__USE__TGOTO " + std::to_string(sense) + "," + reg + "," + std::to_string(bit) + "," + label;
}

void Emit_Jump_On_Bit_Short(uint8_t sense, const std::string& reg, uint8_t bit, const std::string& label)
{
    if (PassNumber != 4) return;
    const uint32_t address = static_cast<uint32_t>(Get_Operand_Address(reg));
    // This comes before the status register case, so flag jumps become markers too.
    if (DeclareSettings.OPTIMISER_LEVEL != 0) {
        Emit_Raw_Line(Jump_On_Bit_Marker(sense, reg, bit, label));
        return;
    }
    // The address is compared, not the spelling. Bit 1 with sense 0 gives "bra nz,label", while
    // bit 8 has no row and falls through to the skip and branch.
    if (address == Status_Register_Address) {
        const std::string branch = Status_Flag_Branch(sense, bit);
        if (!branch.empty()) {
            Emit_Instruction(branch + label);
            return;
        }
    }
    Emit_Skip_Unless(sense, reg, bit);
    Emit_Bra(label);
}

void Emit_Jump_On_Bit(uint8_t sense, const std::string& reg, uint8_t bit, const std::string& label)
{
    if (PassNumber != 4) return;
    if (DeclareSettings.OPTIMISER_LEVEL != 0) {
        Emit_Raw_Line(Jump_On_Bit_Marker(sense, reg, bit, label));
        return;
    }
    // A goto takes two instruction words, but the skip instructions pass over both.
    Emit_Skip_Unless(sense, reg, bit);
    Emit_Goto_Instruction(label);
}

void Compile_Goto_Rest()
{
    Next_Char();
    ItemText.clear();
    // Column is left on the character that ends the statement, which is not consumed. Blanks
    // inside or after the label are kept in ItemText.
    while (Column < LineLength) {
        const unsigned char c = static_cast<unsigned char>(Scan_Char_At(Column));
        if (Is_Statement_End(c)) break;
        ItemText += static_cast<char>(c);
        ++Column;
    }
    // Text of only spaces and tabs counts as missing, as does an empty one.
    if (ItemText.find_first_not_of(" \t") == std::string::npos) {
        Report_Error_Pass3_Text(msgSyntaxError, "");
        return;
    }
    Emit_Goto_Instruction(ItemText);
}
