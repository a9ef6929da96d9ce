/*
 * Turns statements that lie close to the target's instructions into output lines, choosing the
 * code from constant tables. Three entry points look up a word or token, run the code of the
 * matching row and return whether there was one; true therefore means that the statement was
 * taken, even if an error was reported for it. The row functions get no operands passed in: they
 * read them from the shared scanner state, where Column is the position and ItemText holds the
 * last item. Since the next read or peek replaces ItemText, text needed later is copied first.
 * Where a statement marker is written, it comes before the statement's instructions.
 */
#include "compiler/driver/dispatcher_statements.h"

#include <string_view>
#include <unordered_map>

#include "compiler/commands/bus_commands.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/driver/statement_head.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/text/unbuilt_statements.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/macro_helpers.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/interrupt_handlers.h"
#include "compiler/symbols/interrupt_save.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"

namespace {

// ---- Shared steps ----------------------------------------------------------

// The rest of the statement as written, up to a colon, comment or line end.
std::string Read_Rest()
{
    // The scanner leaves the text in ItemText; returning it by value gives the caller a copy that
    // later reads cannot change.
    Read_Rest_Of_Statement();
    return ItemText;
}

// ---- Special mnemonic forms ------------------------------------------------

void Compile_Disi()
{
    Emit_Statement_Marker();
    // An operand that starts with # is passed on as written, without a lookup. Without the # it
    // has to be a constant, and the sign is added below, so DISI 5 becomes "Disi #5".
    if (Next_Char() == '#') {
        Emit_Instruction("Disi " + Read_Rest());
        return;
    }
    Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3_Text(msgOwnText, "Parameter is missing");
        return;
    }
    const std::string item = ItemText;
    Lookup_Operand(1, item);
    // The type decides, not the value: the range is not checked here, and the operand goes out as
    // the text that was read, so a named constant stays a name in the instruction.
    if (CurrentOperand.TypeCode != tcIntConst) {
        Report_Error_Pass3_Text(msgOwnText, "Must be a constant value for Disi");
        return;
    }
    Emit_Instruction("Disi #" + item);
}

// DO is the opening word of a block that LOOP closes, so the hardware loop instruction has this
// word of its own. The operands are a count and an end point, as in MDO 9,Done, and the end point
// may be a label or other text.
void Compile_Mdo()
{
    // The presence of the name DCOUNT stands for the hardware loop. The test comes before the
    // marker, so a device without it gets the error and no output from this statement.
    if (!Is_Var_Name("DCOUNT")) {
        Report_Error_Pass3_Text(msgOwnText, "Device does not support a hardware loop");
        return;
    }
    Emit_Statement_Marker();
    Read_Raw_Item();
    // Copied because the peek at the end point replaces ItemText.
    const std::string count = ItemText;
    ++Column;
    // Only a peek, so that text which is no label is still unread when Read_Rest takes it for the
    // second form.
    Peek_Item();
    if (Check_Label_Reference(0, ItemText)) {
        Read_Item();
        Emit_Instruction("Do " + count + "," + Resolve_Label_Name(ItemText));
        return;
    }
    Emit_Instruction("Do " + count + "," + Read_Rest());
}

// REPEAT is taken as the opening word of the block that UNTIL closes; the instruction of that name
// is reached through this word instead. The operand is not checked here.
void Compile_Mrepeat()
{
    Emit_Statement_Marker();
    Emit_Instruction("repeat " + Read_Rest());
}

// POP.W, POP.D, PUSH.W, PUSH.D: a working register keeps the size suffix,
// anything else is written without it.
void Compile_Sized_Push_Pop()
{
    const bool push = CommandWord.starts_with("PUSH");
    // The rows send only four words here, ending in W or D, so the last letter is enough to pick
    // the suffix: PUSH.D gives ".d ". A further size would need a case of its own, since whatever
    // is not W becomes ".d ".
    const std::string suffix = CommandWord.substr(CommandWord.size() - 1) == "W" ? ".w " : ".d ";
    Emit_Statement_Marker();
    // The peek leaves the operand unread. A register is then consumed by Read_Item and written
    // under its short name; for anything else the name is empty and Read_Rest still finds the
    // whole operand.
    Peek_Item();
    const std::string registerName = Get_Short_Register_Name(ItemText);
    if (!registerName.empty()) {
        Read_Item();
        Emit_Instruction((push ? "Push" : "Pop") + suffix + registerName);
        return;
    }
    Emit_Instruction((push ? "Push " : "Pop ") + Read_Rest());
}

// These two wrappers fit the commands to the parameterless function pointer of a table row.
void Compile_Push_Command() { Compile_Push(0); }
void Compile_Pop_Command() { Compile_Pop(); }

// The words without operands report whatever follows them in the statement,
// so that a second statement written without its colon is not lost.
void Compile_Retfie_Statement()
{
    Emit_Statement_Marker();
    // Within a handler the word has to close the handler as well, which the handler's own routine
    // does; outside one the plain return is written.
    if (InInterruptHandler)
        End_Interrupt_Handler_By_Retfie();
    else
        Emit_Retfie();
    Check_Statement_Rest();
}

void Compile_Nop_Statement()
{
    Emit_Statement_Marker();
    Emit_Clrwdt_Or_Nop();
    Check_Statement_Rest();
}

// ---- Branches --------------------------------------------------------------

constexpr std::string_view BraConditions[] = {"Z",   "NZ", "C",  "NC", "OV", "N",  "DC", "LT", "LTU", "LE", "LEU",
                                              "GE",  "GEU", "GT", "GTU", "NN", "NOV", "OA", "OB", "SA", "SB"};

// The comparison is exact, so the item has to be in capitals like the list to count as a
// condition.
bool Is_Bra_Condition(const std::string& item)
{
    for (std::string_view condition : BraConditions)
        if (condition == item)
            return true;
    return false;
}

// A known label's stored name, else the target as read.
std::string Branch_Target(const std::string& target)
{
    return Check_Label_Reference(0, target) ? Resolve_Label_Name(target) : target;
}

// With BRA Z,Done the first item is the condition, the prefix becomes "Z," and the target is the
// text after the comma. With BRA Done the first item is itself the target and the prefix stays
// empty.
void Compile_Bra_Statement()
{
    Emit_Statement_Marker();
    Read_Item();
    std::string prefix;
    std::string target = ItemText;
    // The condition is tested before any label lookup, so a label named like a condition, such as
    // C, is read as the condition here.
    if (Is_Bra_Condition(ItemText)) {
        prefix = ItemText + ",";
        // Passes the separator, so that the target does not begin with the comma that the prefix
        // already carries.
        Next_Char();
        ++Column;
        target = Read_Rest();
    }
    // Catches both a BRA with nothing behind it and one that ends after its condition.
    if (target.empty()) {
        Report_Error_Pass3_Text(msgMissing, "Label name missing from Bra");
        return;
    }
    Emit_Instruction("Bra " + prefix + Branch_Target(target));
}

// Ties a branch word to the function that writes its instruction for a given target.
struct TFlagBranch {
    std::string_view Word;
    void (*Emit)(const std::string& label);
    std::string_view Condition;
};

constexpr TFlagBranch FlagBranches[] = {
    {"BN", Emit_Bra_N, "N"},     {"BNN", Emit_Bra_NN, "NN"}, {"BOV", Emit_Bra_OV, "OV"},
    {"BNOV", Emit_Bra_NOV, "NOV"}, {"BC", Emit_Bra_C, "C"},   {"BNC", Emit_Bra_NC, "NC"},
    {"BZ", Emit_Bra_Z, "Z"},     {"BNZ", Emit_Bra_NZ, "NZ"},
};

// The eight words share this function and a row's pointer passes no argument, so the row is found
// again through CommandWord.
void Compile_Flag_Branch()
{
    for (const TFlagBranch& row : FlagBranches) {
        if (row.Word != CommandWord)
            continue;
        if (CommandWord != "BNN")
            Emit_Statement_Marker();
        // The text is looked at without being consumed: if it is no label, Read_Rest below takes
        // the same operand and passes it on as written.
        Peek_Rest_Of_Line();
        if (Check_Label_Reference(0, ItemText)) {
            row.Emit(Resolve_Label_Name(ItemText));
            return;
        }
        row.Emit(Read_Rest());
        return;
    }
}

// BDC and BNDC: a test of the digit carry that skips the goto of the rest.
void Compile_Digit_Carry_Branch()
{
    Emit_Statement_Marker();
    // The word becomes two instructions. A skip instruction written just before it would pass over
    // the bit test alone and still run the goto.
    Report_Reminder(rmdTwoPartMnemonic, CommandWord);
    // The test is the opposite of the word, because it skips the goto. BDC has to jump when bit 8
    // is set, so it uses Btsc, which skips when the bit is clear; BNDC uses Btss for the reverse.
    Emit_Instruction(CommandWord == "BDC" ? "Btsc.w SR,#8" : "Btss.w SR,#8");
    Compile_Goto_Rest();
}

void Compile_Jump_Statement()
{
    Emit_Statement_Marker();
    Compile_Goto_Rest();
}

void Compile_Skip_Statement()
{
    Emit_Statement_Marker();
    // An instruction word takes two address units, so $+2 is the next word and $+4 the one after
    // it. Exactly one word is passed over, which means the statement that follows should compile
    // to a single-word instruction.
    Emit_Bra("$+4");
    Check_Statement_Rest();
}

// ---- The mnemonic and macro-support words -----------------------------------

enum class TMnemonicForm {
    PassThrough,   // the marker, then the word and the rest as one instruction
    Fixed,         // the marker, then the row's instruction; nothing may follow
    Special,       // the row's own compiler
    RestCheck,     // nothing but the check that nothing follows
};

// Form decides which other field counts: Text for Fixed, Compile for Special. Compile is called
// without a null test, so a Special row must name a function.
struct TMnemonicRow {
    std::string_view Word;
    TMnemonicForm Form;
    std::string_view Text = {};
    void (*Compile)() = nullptr;
};

// Words whose operands are handed on unchecked. Adding a word here is enough to have it accepted,
// but a word that has a row in MnemonicRows must not be listed here too, as this list enters the
// index first.
constexpr std::string_view PassThroughMnemonics[] = {
    "ADD", "ADD.W", "ADD.B", "ADDC", "ADDC.B", "ADDC.W", "AND", "AND.W", "AND.B", "ASR", "ASR.B", "ASR.W",
    "BCLR", "BCLR.B", "BCLR.W", "BSET", "BSET.B", "BSET.W", "BSW", "BSW.C", "BSW.Z", "BTG", "BTG.B", "BTG.W",
    "BTSC", "BTSC.B", "BTSC.W", "BTSS", "BTSS.B", "BTSS.W", "BTST", "BTST.B", "BTST.W", "BTST.C", "BTST.Z",
    "BTSTS", "BTSTS.B", "BTSTS.W", "BTSTS.C", "BTSTS.Z",
    "CLR", "CLR.B", "CLR.W", "COM", "COM.B", "COM.W", "CP", "CP.B", "CP.W", "CP0", "CP0.B", "CP0.W", "CPB",
    "CPB.B", "CPB.W", "CPSEQ", "CPSEQ.B", "CPSEQ.W", "CPSGT", "CPSGT.B", "CPSGT.W", "CPSLT", "CPSLT.B",
    "CPSLT.W", "CPSNE", "CPSNE.B", "CPSNE.W", "CPBEQ", "CPBEQ.B", "CPBEQ.W", "CPBGT", "CPBGT.B", "CPBGT.W",
    "CPBLT", "CPBLT.B", "CPBLT.W", "CPBNE", "CPBNE.B", "CPBNE.W",
    "DAW", "DAW.B", "DAW.W", "DEC.B", "DEC.W", "DEC2", "DEC2.B", "DEC2.W", "DIV.S", "DIV.U", "DIV.UD", "DIV.SD",
    "DIV.SW", "DIV.UW", "DIVF",
    "ED", "EDAC", "EXCH", "EXCH.W", "FBCL", "FF1L", "FF1R",
    "INC.B", "INC.W", "INC2", "INC2.B", "INC2.W", "IOR", "IOR.B", "IOR.W", "LAC", "LNK", "LSR", "LSR.B", "LSR.W",
    "MAC", "MOV", "MOV.B", "MOV.W", "MOV.D", "MOVSAC", "MPY", "MPY.N", "MSC", "MUL", "MUL.B", "MUL.W", "MUL.SS",
    "MUL.SU", "MUL.US", "MUL.UU", "MULW.SS", "MULW.SU", "MULW.US", "MULW.UU", "MOVPAG", "MOVPAG.B", "MOVPAG.W",
    "NEG", "NEG.B", "NEG.W", "POP.B", "POP.S", "PUSH.B", "PUSH.S", "RETLW", "RETLW.B", "RETLW.W", "PWRSAV",
    "RLC", "RLC.B", "RLC.W", "RLNC", "RLNC.B", "RLNC.W", "RRC", "RRC.B", "RRC.W", "RRNC", "RRNC.B", "RRNC.W",
    "SAC", "SAC.R", "SE", "SETM", "SETM.B", "SETM.W", "SFTAC", "SL", "SL.B", "SL.W", "SUB", "SUB.B", "SUB.W",
    "SUBB", "SUBB.B", "SUBB.W", "SUBBR", "SUBBR.B", "SUBBR.W", "SUBR", "SUBR.B", "SUBR.W", "SWAP.B", "SWAP.W",
    "TBLRDH", "TBLRDH.B", "TBLRDH.W", "TBLRDL", "TBLRDL.B", "TBLRDL.W", "TBLWTH", "TBLWTH.B", "TBLWTH.W",
    "TBLWTL", "TBLWTL.B", "TBLWTL.W",
    "ULNK", "XOR", "XOR.B", "XOR.W", "ZE", "RCALL",
};

using enum TMnemonicForm;

// In the skip words the name gives the state that skips: SKPC skips on a set carry and so uses
// Btss, SKPNC skips on a clear one and uses Btsc.
const TMnemonicRow MnemonicRows[] = {
    {"DISI", Special, {}, Compile_Disi},
    {"MDO", Special, {}, Compile_Mdo},
    {"MREPEAT", Special, {}, Compile_Mrepeat},
    {"POP.W", Special, {}, Compile_Sized_Push_Pop},
    {"POP.D", Special, {}, Compile_Sized_Push_Pop},
    {"PUSH.W", Special, {}, Compile_Sized_Push_Pop},
    {"PUSH.D", Special, {}, Compile_Sized_Push_Pop},
    {"PUSH", Special, {}, Compile_Push_Command},
    {"POP", Special, {}, Compile_Pop_Command},
    {"RETFIE", Special, {}, Compile_Retfie_Statement},
    {"RET", Fixed, "Return"},
    {"RESET", Fixed, "Reset"},
    {"NOP", Special, {}, Compile_Nop_Statement},
    {"NOPR", Special, {}, Compile_Nop_Statement},
    {"BRA", Special, {}, Compile_Bra_Statement},
    {"BN", Special, {}, Compile_Flag_Branch},
    {"BNN", Special, {}, Compile_Flag_Branch},
    {"BOV", Special, {}, Compile_Flag_Branch},
    {"BNOV", Special, {}, Compile_Flag_Branch},
    {"BC", Special, {}, Compile_Flag_Branch},
    {"BNC", Special, {}, Compile_Flag_Branch},
    {"BZ", Special, {}, Compile_Flag_Branch},
    {"BNZ", Special, {}, Compile_Flag_Branch},
    {"BDC", Special, {}, Compile_Digit_Carry_Branch},
    {"BNDC", Special, {}, Compile_Digit_Carry_Branch},
    {"JUMP", Special, {}, Compile_Jump_Statement},
    {"SKIP", Special, {}, Compile_Skip_Statement},
    // Status flags of SR: carry bit 0, zero bit 1, digit carry bit 8
    {"CLRC", Fixed, "Bclr.w SR,#0"},
    {"CLRDC", Fixed, "Bclr.w SR,#8"},
    {"CLRZ", Fixed, "Bclr.w SR,#1"},
    {"SETC", Fixed, "Bset.w SR,#0"},
    {"SETDC", Fixed, "Bset.w SR,#8"},
    {"SETZ", Fixed, "Bset.w SR,#1"},
    {"SKPC", Fixed, "Btss.w SR,#0"},
    {"SKPDC", Fixed, "Btss.w SR,#8"},
    {"SKPZ", Fixed, "Btss.w SR,#1"},
    {"SKPNC", Fixed, "Btsc.w SR,#0"},
    {"SKPNDC", Fixed, "Btsc.w SR,#8"},
    {"SKPNZ", Fixed, "Btsc.w SR,#1"},
    // Macro-body words without code
    {"RESET_BANK", RestCheck},
    {"SET_BANK", RestCheck},
};

// Every word of the mnemonic rows and of the pass-through list, by word.
const std::unordered_map<std::string_view, TMnemonicRow>& Mnemonic_Index()
{
    // Built on the first call and kept from then on. The keys are views of string literals, which
    // live as long as the program, so they stay valid.
    static const std::unordered_map<std::string_view, TMnemonicRow> index = [] {
        std::unordered_map<std::string_view, TMnemonicRow> map;
        for (std::string_view word : PassThroughMnemonics)
            map.emplace(word, TMnemonicRow{word, PassThrough});
        // emplace leaves an existing key alone, so a row whose word is already in the pass-through
        // list would be dropped without notice.
        for (const TMnemonicRow& row : MnemonicRows)
            map.emplace(row.Word, row);
        return map;
    }();
    return index;
}

// ---- Bus conditions --------------------------------------------------------

struct TBusCondition {
    int Token;
    bool Hardware;
    std::string_view Requests[2];   // constant names of Request_Library_Routine
    // Pointers to members of TLibraryRequests, null where a slot is not used. The hardware rows
    // leave both null, since their function requests the same two bytes for every condition.
    TLibraryRequestByte Bytes[2];
    std::string_view Routine;
};

// BSTART and BRESTART have the same requests and call the same routine; the hardware pair calls
// two different ones.
const TBusCondition BusConditions[] = {
    {tokBSTART, false, {"__SYSCOM_BUSOUT_REQ_", "__SYSCOM_BUSHELPERS_REQ_"},
     {&TLibraryRequests::bstart, &TLibraryRequests::busout__with_stop}, "busx__send_start"},
    {tokBRESTART, false, {"__SYSCOM_BUSOUT_REQ_", "__SYSCOM_BUSHELPERS_REQ_"},
     {&TLibraryRequests::bstart, &TLibraryRequests::busout__with_stop}, "busx__send_start"},
    {tokBSTOP, false, {"__SYSCOM_BUSOUT_REQ_", "__SYSCOM_BUSHELPERS_REQ_"},
     {&TLibraryRequests::busout__with_stop, nullptr}, "busx__send_stop"},
    {tokBUSACK, false, {"__SYSCOM_BUSIN_REQ_", "__SYSCOM_BUSHELPERS_REQ_"},
     {&TLibraryRequests::busin__with_stop, nullptr}, "busx__send_ack"},
    {tokBUSNACK, false, {"__SYSCOM_BUSNACK_REQ_", {}}, {&TLibraryRequests::busout__send_nack, nullptr},
     "busout__send_nack"},
    {tokHBSTART, true, {"__SYSCOM_HBUSHELPERS_REQ_", {}}, {}, "_hbusx__send_start"},
    {tokHBRESTART, true, {"__SYSCOM_HBUSHELPERS_REQ_", {}}, {}, "_hbusx__send_restart"},
    {tokHBSTOP, true, {"__SYSCOM_HBUSHELPERS_REQ_", {}}, {}, "_hbusx__send_stop"},
    {tokHBUSACK, true, {"__SYSCOM_HBUSHELPERS_REQ_", {}}, {}, "_hbusx__send_ack"},
    {tokHBUSNACK, true, {"__SYSCOM_HBUSHELPERS_REQ_", {}}, {}, "_hbusx__send_nack"},
};

void Request_Bus_Routines(const TBusCondition& row)
{
    for (std::string_view name : row.Requests)
        if (!name.empty())
            Request_Library_Routine(std::string(name));
}

void Compile_Software_Bus_Condition(const TBusCondition& row)
{
    Check_Statement_Rest();
    // The bus routines keep their flags in BPF and the control byte in GPR.
    Declare_System_Var("BPF");
    Declare_System_Var("GPR");
    Request_Bus_Routines(row);
    for (TLibraryRequestByte byte : row.Bytes)
        if (byte != nullptr)
            Request_Library_Byte(byte);
    Emit_Statement_Marker();
    Emit_Call(std::string(row.Routine));
}

void Compile_Hardware_Bus_Condition(const TBusCondition& row)
{
    Emit_Statement_Marker();
    Request_Bus_Routines(row);
    // Without the peripheral the statement ends in an error: neither the two request bytes below
    // nor the call follow.
    if (DeviceInfo.I2C == 0) {
        Report_Error_Pass3_Text(msgOwnText, "Device does not contain an I2C peripheral");
        return;
    }
    if (!Hardware_I2c_Rate_Reachable()) return;
    Request_Library_Byte(&TLibraryRequests::hbusx__wait_for_idle);
    Request_Library_Byte(&TLibraryRequests::hbus_init);
    // The stop condition clears the transfer's flags in BPF. Declared here
    // only when no other command has declared it by pass 3: the variables of
    // a program with Hbusout or Hbusin stay where that command puts them.
    if (PassNumber == 3 && !Is_Var_Name("BPF"))
        Declare_System_Var("BPF");
    Emit_Call(std::string(row.Routine));
    Check_Statement_Rest();
}

// ---- Decrement- or increment-and-jump ---------------------------------------

// How the byte is changed before the jump, and the jump.
enum class TByteStep { DecrementSkip, IncrementSkip, Arithmetic, SubtractW0, AddW0 };

// Sense and Bit count only for the steps that end in a jump on STATUS. The DJNZ and IJNZ rows hold
// zeros there that are not read, as their jump hangs on the skip or on Emit_Bra_Z.
struct TDecrementJump {
    int Token;
    std::string_view Name;
    TByteStep Step;
    uint8_t Sense;   // the jump on STATUS: taken when the bit equals the sense
    uint8_t Bit;     // carry 0, zero 1
};

// For the subtracting rows a set carry means no borrow: 5 - 1 leaves 4 with carry set, so DJC
// jumps, while 0 - 1 wraps to 255 with carry clear, so DJNC jumps. For the adding rows 255 + 1
// wraps to 0 and sets the carry, so IJC jumps.
constexpr TDecrementJump DecrementJumps[] = {
    {tokDJNZ, "DJNZ", TByteStep::DecrementSkip, 0, 0}, {tokIJNZ, "IJNZ", TByteStep::IncrementSkip, 0, 0},
    {tokDJZ, "DJZ", TByteStep::Arithmetic, 1, 1},      {tokIJZ, "IJZ", TByteStep::Arithmetic, 1, 1},
    {tokDJNC, "DJNC", TByteStep::SubtractW0, 0, 0},    {tokIJNC, "IJNC", TByteStep::AddW0, 0, 0},
    {tokDJC, "DJC", TByteStep::SubtractW0, 1, 0},      {tokIJC, "IJC", TByteStep::AddW0, 1, 0},
};

// The place of the change depends on the step. The arithmetic kinds change the byte before the
// label is read and jump on the flag afterwards; the two skip kinds wait until the label is known,
// because their test must stand directly before the goto.
void Compile_Decrement_Jump_Row(const TDecrementJump& row)
{
    Emit_Statement_Marker();
    Read_Dotted_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return;
    }
    // The variable is needed again after the label has been read into ItemText.
    const std::string variable = ItemText;
    Lookup_Operand(1, variable);
    if (CurrentOperand.TypeCode != tcByte) {
        Report_Error_Pass3_Text(msgByteOnlyMnemonic, std::string(row.Name));
        return;
    }
    // Nothing that alters STATUS may be emitted between this change and the jump at the end, which
    // tests the flag left here. The 1 goes into the working register first because both operations
    // combine the byte with it; the second argument sends the result back to the variable.
    if (row.Step == TByteStep::SubtractW0 || row.Step == TByteStep::AddW0) {
        Emit_Movlw("1");
        if (row.Step == TByteStep::SubtractW0)
            Emit_Subwf(variable, 1);
        else
            Emit_Addwf(variable, 1);
    }
    // DJZ subtracts 1, IJZ adds 1, through the byte-and-constant generators.
    if (row.Step == TByteStep::Arithmetic)
        Call_Generator(row.Token == tokDJZ ? "Integer_subtraction_BCB" : "Integer_addition_BCB", variable, "1",
                       variable);
    if (!Expect_Comma())
        return;
    Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3_Text(msgMissing, "label");
        return;
    }
    // The label has to be known before its stored name is looked up; otherwise the statement ends
    // without its jump.
    if (!Check_Label_Exists(1, ItemText, ItemOriginalCase))
        return;
    const std::string label = Resolve_Label_Name(ItemText);
    switch (row.Step) {
    case TByteStep::DecrementSkip:
        // The decrement skips the goto when the result is 0: a byte of 2 becomes 1 and jumps, a
        // byte of 1 becomes 0 and falls through.
        Emit_Decfsz(variable, 1);
        Emit_Goto(label);
        break;
    case TByteStep::IncrementSkip:
        // The increment sets the zero flag that the branch tests. A byte of 4 becomes 5 and
        // reaches the goto; 255 wraps to 0 and takes the branch instead.
        Emit_Incf(variable, 1);
        Emit_Bra_Z("$+4");
        Emit_Goto(label);
        break;
    default:
        // Covers the other six words through the row's values. DJZ has sense 1 and bit 1, so a
        // byte of 1 that becomes 0 sets the zero bit and jumps.
        Emit_Jump_On_Bit(row.Sense, "STATUS", row.Bit, label);
        break;
    }
}

} // namespace

bool Compile_Bus_Condition(int token)
{
    for (const TBusCondition& row : BusConditions) {
        if (row.Token != token)
            continue;
        if (row.Hardware)
            Compile_Hardware_Bus_Condition(row);
        else
            Compile_Software_Bus_Condition(row);
        return true;
    }
    return false;
}

void Compile_End_Loop()
{
    Check_Statement_Rest();
    Emit_Statement_Marker();
    Emit_Label("1");
    // The clear stands between the label and the branch, so it runs on every round; placed before
    // the label it would run once and the watchdog would later reset the device.
    if (DeclareSettings.WATCHDOG)
        Emit_Clrwdt();
    // "1b" means the nearest label 1 before this line, so several END or STOP statements can each
    // use the same label.
    Emit_Bra("1b");
}

void Compile_Clrwdt_Statement()
{
    Emit_Clrwdt();
    Check_Statement_Rest();
}

// The word must be the one in CommandWord, because several of the row functions read that variable
// again to tell their words apart. Macro statement writers are asked first, so a word known to
// both is compiled by its writer.
bool Compile_Mnemonic_Statement(const std::string& word)
{
    // The typed-pair, return and empty statements of macro bodies.
    if (const TMacroStatementWriter writer = Macro_Statement_Writer(word)) {
        writer();
        return true;
    }
    const auto& index = Mnemonic_Index();
    const auto found = index.find(word);
    if (found == index.end())
        return false;
    const TMnemonicRow& row = found->second;
    switch (row.Form) {
    case PassThrough:
        Emit_Statement_Marker();
        // A word without operands, such as ULNK, has an empty rest and goes out with just the
        // blank behind it.
        Emit_Instruction(word + " " + Read_Rest());
        break;
    case Fixed:
        Emit_Statement_Marker();
        Emit_Instruction(std::string(row.Text));
        Check_Statement_Rest();
        break;
    case Special:
        row.Compile();
        break;
    case RestCheck:
        Check_Statement_Rest();
        break;
    }
    return true;
}

bool Compile_Decrement_Jump(int token)
{
    for (const TDecrementJump& row : DecrementJumps) {
        if (row.Token == token) {
            Compile_Decrement_Jump_Row(row);
            return true;
        }
    }
    return false;
}
