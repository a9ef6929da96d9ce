#include "compiler/control/lookup_lookdown.h"

#include "compiler/commands/declare_settings.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/literals.h"

namespace {

// How the operand reaches its register: LookDownL takes a dword's low word
// by the narrowing move and loads a constant's text as written.
enum TOperandLoad : uint8_t { olIndex, olSearchValue };

// A constant index's value, as an integer of any sign (0 for a text that is
// no decimal number: those are the ones Text_To_Value reads as written).
int64_t Constant_Index_Value(const std::string& text)
{
    if (!text.starts_with("-")) return Text_To_Value(text);
    return -static_cast<int64_t>(Text_To_Value(text.substr(1)));
}

// The text of a constant operand with its sign: as written when it begins
// with a minus (the operand's own text is the number's low bits), else the
// operand's.
std::string Constant_Text(const std::string& written, const TOperand& operand)
{
    return written.starts_with("-") ? written : operand.AsmText;
}

// The word of a constant index, as a variable holding it has it: a negative
// one's two's complement (-255 is $FF01, beyond every list, where its byte
// would be 1), a dword's low word.
uint32_t Constant_Index_Word(const std::string& text)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(Constant_Index_Value(text)) & 0xFFFF);
}

void Load_Table_Operand(const std::string& text, uint8_t bit, const std::string& reg, TOperandLoad form)
{
    Lookup_Operand(form == olSearchValue ? 1 : 0, text);
    const TOperand operand = CurrentOperand;
    switch (operand.TypeCode) {
    case tcByte: Move_Byte_To_Word(operand.AsmText, reg); break;
    case tcWord: Move_Word_To_Word(operand.AsmText, reg); break;
    case tcDword:
        (form == olSearchValue ? Move_Dword_To_Word : Move_Word_To_Word)(operand.AsmText, reg);
        break;
    case tcBit: Move_Bit_To_Word(operand.AsmText, bit, reg); break;
    case tcFloat: Convert_Float_To_Word(operand.AsmText, reg); break;
    case tcIntConst:
        Load_Word_Constant(form == olSearchValue ? text : std::to_string(Constant_Index_Word(Constant_Text(text, operand))), reg);
        break;
    default: break;
    }
}

// The found entry or position in the register into the destination by its
// type. A byte entry of LookUp is 0 to 255 in every destination; positions
// and items are whole words.
void Store_Table_Result(const std::string& result, bool byteEntry, const std::string& destination, uint8_t bit,
                        int32_t type)
{
    const bool widenSigned = byteEntry && Is_Signed_Var(destination);
    if (widenSigned && (type == tcWord || type == tcDword)) {
        const std::string w = Get_Short_Register_Name(result);
        Emit_Instruction("Ze " + w + "," + w);
    }
    switch (type) {
    case tcByte: Move_Byte_To_Byte(result, destination); break;
    case tcWord: (byteEntry && !widenSigned ? Move_Byte_To_Word : Move_Word_To_Word)(result, destination); break;
    case tcDword: (byteEntry && !widenSigned ? Move_Byte_To_Dword : Move_Word_To_Dword)(result, destination); break;
    case tcBit: Move_Byte_Bit0_To_Bit(result, destination, bit); break;
    default: break;
    }
}

bool Upper_Pages_Reached() { return DeclareSettings.ACCESS_UPPER_64K == 1; }

// With the reads of the whole program memory the table may lie above
// 0xFFFF: its page goes to TBLPAG (through the working register, which the
// table's offset takes next), and the read clears TBLPAG again after it.
void Load_Table_Page(const std::string& tableLabel, const std::string& reg)
{
    if (!Upper_Pages_Reached()) return;
    const std::string w = Get_Short_Register_Name(reg);
    Emit_Instruction("Mov.w #tblpage(" + tableLabel + ")," + w);
    Emit_Instruction("Mov.w " + w + ",TBLPAG");
}

// A table may begin in one page and end in the next. An offset that an
// addition carried past 0xFFFF goes on in the next page ...
void Carry_Into_Table_Page()
{
    if (!Upper_Pages_Reached()) return;
    Emit_Instruction("Btsc.w SR,#0");
    Emit_Instruction("Inc.w TBLPAG");
}

// ... and so does a pointer that a read stepped past 0xFFFF to 0.
void Step_Table_Page(const char* pointer)
{
    if (!Upper_Pages_Reached()) return;
    Emit_Instruction(std::string("Cp0.w ") + pointer);
    Emit_Instruction("Btsc.w SR,#1");
    Emit_Instruction("Inc.w TBLPAG");
}

void Clear_Table_Page()
{
    if (Upper_Pages_Reached()) Emit_Instruction("Clr.w TBLPAG");
}

// A search that finds nothing leaves a destination of the program as it
// was; a compiler temporary (the operand of a comparison, a Select
// selector, a loop limit) or a working register (the value for an array
// element) receives 65535 instead, a value that no position of a table (at
// most 1024 entries) can have, so that it never holds what an earlier
// statement left in it. The position register is set to all ones at the
// search's end label and stored like a found position.
bool Miss_Gets_Value(const std::string& destination)
{
    const int32_t address = Get_Operand_Address(destination);
    return Is_Compiler_Temporary(destination) || (address >= 0 && address <= 30 && address % 2 == 0 &&
                                                  destination.starts_with("WREG"));
}

void Store_Search_Result(const std::string& position, const std::string& missLabel, const std::string& destination,
                         uint8_t destinationBit, int32_t destinationType)
{
    const bool miss = Miss_Gets_Value(destination);
    if (miss) {
        Clear_Table_Page();
        Emit_Instruction("Bra 4f");
        Emit_Label(missLabel);
        Clear_Table_Page();
        Emit_Instruction("Setm.w " + Get_Short_Register_Name(position));
        Emit_Label("4");
    }
    Store_Table_Result(position, false, destination, destinationBit, destinationType);
    if (!miss) {
        Emit_Label(missLabel);
        Clear_Table_Page();
    }
}


// The end of a read: an index beyond the table (the local label 1) leaves a
// destination of the program as it was; a compiler temporary or a working
// register receives what W0 holds there, the index.
void Store_Read_Result(bool byteEntry, const std::string& destination, uint8_t destinationBit,
                       int32_t destinationType)
{
    const bool keep = !Miss_Gets_Value(destination);
    if (!keep) Emit_Label("1");
    Store_Table_Result("WREG0", byteEntry, destination, destinationBit, destinationType);
    if (keep) Emit_Label("1");
}

// The head of both reads: the index into W0, beyond the last index on to
// the local label 1, the table's page and offset into W1. The two write
// their compare lines in texts of their own.
void Emit_Table_Read_Head(const std::string& index, uint8_t indexBit, int32_t lastIndex,
                          const std::string& tableLabel, const char* compareText)
{
    Load_Table_Operand(index, indexBit, "WREG0", olIndex);
    // A dword index from 65536 on is beyond every table, and so is a
    // constant below -32768 or above 65535 (whose word alone might not be).
    if (Get_Operand_Address(index) > 30) {
        Lookup_Operand(0, index);
        if (CurrentOperand.TypeCode == tcDword) {
            Move_Word_To_Word(CurrentOperand.AsmText + "HH", "WREG1");
            Emit_Instruction("Cp0.w W1");
            Emit_Instruction("Bra NZ,1f");
        }
    } else if (Lookup_Operand(0, index); CurrentOperand.TypeCode == tcIntConst) {
        const std::string written = Constant_Text(index, CurrentOperand);
        const int64_t value = Constant_Index_Value(written);
        if (value < -32768 || value > 65535 || Integer_Text_Exceeds_32_Bits(written))
            Emit_Instruction("Bra 1f");
    }
    Load_Word_Constant(std::to_string(lastIndex), "WREG1");
    Emit_Instruction(compareText);
    Emit_Instruction("Bra GTU,1f");
    Load_Table_Page(tableLabel, "WREG1");
    Load_Code_Address_To_Word(tableLabel, "WREG1");
}

// True when the value may lie beyond the entries' width (then the search
// tests it first): a wider or signed variable, a constant beyond the width.
bool May_Pass_Entries(const TOperand& operand, const std::string& value, bool byteEntries)
{
    switch (operand.TypeCode) {
    case tcIntConst: return value.starts_with("-") || Text_To_Value(value) > (byteEntries ? 255u : 65535u);
    case tcByte: return byteEntries && operand.IsSigned == 1;
    case tcWord: return byteEntries;
    case tcDword: return true;
    default: return false;
    }
}

// A value that no entry can equal, because it lies beyond the entries'
// width: above the largest (a wider unsigned value) or below 0 (a negative
// signed one). The lines branch to `above` or `below` (an empty target: no
// branch); the value is read through W0 and W1, before the search loads its
// own registers (LookDownL's value, already in W2, is tested there).
void Emit_Value_Beyond_Entries(const TOperand& operand, const std::string& value, bool byteEntries,
                               const std::string& above, const std::string& below)
{
    const auto branch = [](const char* condition, const std::string& target) {
        if (!target.empty()) Emit_Instruction(std::string("Bra ") + condition + "," + target);
    };
    const bool isSigned = operand.IsSigned == 1;
    switch (operand.TypeCode) {
    case tcIntConst: {
        const bool negative = value.starts_with("-");
        const uint32_t v = Text_To_Value(value);
        const std::string& target = negative ? below : v > (byteEntries ? 255u : 65535u) ? above : std::string();
        if (!target.empty()) Emit_Instruction("Bra " + target);
        return;
    }
    case tcByte:
        if (!isSigned || !byteEntries) return;
        // The sign bit tested in the register: a byte above the near RAM
        // moves through an address register, which sets no flags.
        Move_Byte_To_Byte(operand.AsmText, "WREG0");
        if (!below.empty()) {
            Emit_Instruction("Btsc.w W0,#7");
            Emit_Instruction("Bra " + below);
        }
        return;
    case tcWord:
        if (!byteEntries) return;
        Move_Word_To_Word(operand.AsmText, "WREG0");
        Emit_Instruction("Lsr.w W0,#8,W0");
        branch("NZ", isSigned ? below : above);
        return;
    case tcDword:
        if (byteEntries) {
            Move_Dword_To_Dword(operand.AsmText, "WREG0");
            Emit_Instruction("Lsr.w W0,#8,W0");
            Emit_Instruction("Ior.w W0,W1,W0");
            branch("NZ", above);
        } else if (isSigned) {
            // Beside the signed words that the entries then are: a high word
            // other than the low word's sign lies beyond them.
            Move_Dword_To_Dword(operand.AsmText, "WREG0");
            Emit_Instruction("Asr.w W0,#15,W0");
            Emit_Instruction("Cp.w W1,W0");
            Emit_Instruction("Bra Z,6f");
            Emit_Instruction("Cp0.w W1");
            branch("LT", below);
            Emit_Instruction("Bra " + above);
            Emit_Label("6");
        } else {
            Move_Word_To_Word(operand.AsmText + "HH", "WREG0");
            Emit_Instruction("Cp0.w W0");
            branch("NZ", above);
        }
        return;
    default: return;
    }
}

// The head of the walk of LookDownL over its items: the table's page and
// offset into W5, the position in W7 from 0 on (the local label 1 begins
// each step), beyond the last position on to the local label 2, and the
// entry's first word into W1 and its kind into W0, W5 stepped past both.
void Emit_Item_Walk_Head(const std::string& tableLabel, int32_t lastIndex)
{
    Load_Table_Page(tableLabel, "WREG5");
    Load_Code_Address_To_Word(tableLabel, "WREG5");
    Emit_Instruction("Setm.w W7");
    Emit_Label("1");
    Emit_Instruction("Inc.w W7,W7");
    Emit_Instruction("Mov.w #" + std::to_string(lastIndex) + ",W0");
    Emit_Instruction("Cp.w W7,W0");
    Emit_Instruction("Bra GTU,2f");
    Emit_Instruction("Tblrdl.w [W5++],W1");
    Step_Table_Page("W5");
    Emit_Instruction("Tblrdl.w [W5++],W0");
    Step_Table_Page("W5");
}

// A signed value (or a negative constant) as a 32-bit number in W3:W2; a
// value computed into W2 is a signed word there already.
void Load_Signed_Search_Value(const std::string& value)
{
    if (Get_Operand_Address(value) == 4) {
        Emit_Instruction("Asr.w W2,#15,W3");
        return;
    }
    Lookup_Operand(1, value);
    const TOperand operand = CurrentOperand;
    switch (operand.TypeCode) {
    case tcIntConst: Load_Dword_Constant(value, "WREG2"); return;
    case tcDword: Move_Dword_To_Dword(operand.AsmText, "WREG2"); return;
    case tcByte: Move_Byte_To_Word(operand.AsmText, "WREG2"); break;
    default: Move_Word_To_Word(operand.AsmText, "WREG2"); break;
    }
    Emit_Instruction("Asr.w W2,#15,W3");
}

// The search that relates the value in W3:W2 and each entry as numbers:
// the entry's word is extended by its kind (bit 8 set: a signed word) to 32
// bits in W1:W0 and compared with the value; the loop goes on while the
// relation (value on the left) fails.
void Emit_Number_Search(const std::string& value, int32_t lastIndex, const std::string& tableLabel,
                        int32_t operatorCode, const std::string& destination, uint8_t destinationBit,
                        int32_t destinationType)
{
    static constexpr const char* RelationFails[] = {"NZ", "Z", "LE", "GE", "GT", "LT"};
    LibraryRequests.read_RAM__by_address = 1;
    Load_Signed_Search_Value(value);
    Emit_Item_Walk_Head(tableLabel, lastIndex);
    Emit_Instruction("Push.w W0");
    Emit_Call("__read_RAM__by_address__");
    Emit_Instruction("Pop.w W1");
    Emit_Instruction("Lsr.w W1,#8,W1");
    Emit_Instruction("Btss.w W0,#15");
    Emit_Instruction("Clr.w W1");
    Emit_Instruction("Neg.w W1,W1");
    Emit_Instruction("Cp.w W2,W0");
    Emit_Instruction("Cpb.w W3,W1");
    Emit_Instruction(std::string("Bra ") + RelationFails[operatorCode] + ",1b");
    Store_Search_Result("WREG7", "2", destination, destinationBit, destinationType);
}

}  // namespace

void Emit_LookUp_Read(const std::string& index, uint8_t indexBit, int32_t lastIndex, const std::string& tableLabel,
                      const std::string& destination, uint8_t destinationBit, int32_t destinationType)
{
    Emit_Table_Read_Head(index, indexBit, lastIndex, tableLabel, "Cp.w W0,W1");
    Emit_Instruction("Add.w W1,W0,W0");
    Carry_Into_Table_Page();
    Emit_Instruction("Tblrdl.b [W0],W0");
    Clear_Table_Page();
    Store_Read_Result(true, destination, destinationBit, destinationType);
}

void Emit_LookUpL_Read(const std::string& index, uint8_t indexBit, int32_t lastIndex, const std::string& tableLabel,
                       const std::string& destination, uint8_t destinationBit, int32_t destinationType,
                       bool signedItems)
{
    LibraryRequests.read_RAM__by_address = 1;
    const bool widen = signedItems && destinationType == tcDword;
    Emit_Table_Read_Head(index, indexBit, lastIndex, tableLabel, "Cp.w W0, W1");
    Emit_Instruction("Mul.UU W0, #4, W2");
    Emit_Instruction("Add.w W1, W2, W0");
    Carry_Into_Table_Page();
    Emit_Instruction("Tblrdl.w [W0++], W1");
    Step_Table_Page("W0");
    Emit_Instruction("Tblrdl.w [W0], W0");
    if (widen) Emit_Instruction("Push.w W0");
    Emit_Call("__read_RAM__by_address__");
    Clear_Table_Page();
    if (!widen) {
        Store_Read_Result(false, destination, destinationBit, destinationType);
        return;
    }
    // The entry's high word into W1: all ones for a negative signed entry.
    Emit_Instruction("Pop.w W1");
    Emit_Instruction("Lsr.w W1,#8,W1");
    Emit_Instruction("Btss.w W0,#15");
    Emit_Instruction("Clr.w W1");
    Emit_Instruction("Neg.w W1,W1");
    if (Miss_Gets_Value(destination)) {
        // Beyond the table the index, an unsigned word.
        Emit_Instruction("Bra 4f");
        Emit_Label("1");
        Emit_Instruction("Clr.w W1");
        Emit_Label("4");
        Move_Dword_To_Dword("WREG0", destination);
    } else {
        Move_Dword_To_Dword("WREG0", destination);
        Emit_Label("1");
    }
}

void Emit_LookDown_Search(const std::string& value, uint8_t, int32_t entryCount, const std::string& tableLabel,
                          const std::string& destination, uint8_t destinationBit, int32_t destinationType)
{
    Lookup_Operand(0, value);
    const TOperand operand = CurrentOperand;
    // A value beyond a byte is in no entry: the search ends at once.
    Emit_Value_Beyond_Entries(operand, value, true, "3f", "3f");
    // A value above the near RAM is reached through a working register,
    // which the loop needs: its low byte waits in W3.
    const bool farValue = (operand.TypeCode == tcByte || operand.TypeCode == tcWord ||
                           operand.TypeCode == tcDword) &&
                          Is_Far_Address(static_cast<uint32_t>(Get_Operand_Address(operand.AsmText)));
    if (farValue) (operand.TypeCode == tcByte ? Move_Byte_To_Word : Move_Word_To_Word)(operand.AsmText, "WREG3");
    Load_Table_Page(tableLabel, "WREG1");
    Load_Code_Address_To_Word(tableLabel, "WREG1");
    Emit_Instruction("Setm.w W2");
    Emit_Label("2");
    Emit_Instruction("Inc.w W2,W2");
    Emit_Instruction("Mov.w #" + std::to_string(entryCount) + ",W0");
    Emit_Instruction("Cp.w W2,W0");
    Emit_Instruction("Bra C,3f");
    Emit_Instruction("Tblrdl.b [W1++],W0");
    Step_Table_Page("W1");
    if (farValue)
        Emit_Instruction("Sub.b W3,W0,W0");
    else if (operand.TypeCode == tcByte || operand.TypeCode == tcWord || operand.TypeCode == tcDword)
        Emit_Subwf(operand.AsmText, 0);
    else
        Emit_Sublw(value);
    Emit_Instruction("Bra NZ,2b");
    Store_Search_Result("WREG2", "3", destination, destinationBit, destinationType);
}

void Emit_LookDownL_Search(const std::string& value, uint8_t valueBit, int32_t lastIndex,
                           const std::string& tableLabel, int32_t operatorCode, const std::string& destination,
                           uint8_t destinationBit, int32_t destinationType, bool signedValue, bool numberCompare)
{
    if (numberCompare && operatorCode >= 0 && operatorCode < 6) {
        Emit_Number_Search(value, lastIndex, tableLabel, operatorCode, destination, destinationBit, destinationType);
        return;
    }
    // The relation's outcomes of the comparison of the entry with the value
    // for "t__st": 1 entry greater, 2 equal, 4 entry less.
    static constexpr const char* RelationMasks[] = {"2", "5", "4", "1", "3", "6"};
    LibraryRequests.t__st = 1;
    LibraryRequests.read_RAM__by_address = 1;
    if (Get_Operand_Address(value) != 4) Load_Table_Operand(value, valueBit, "WREG2", olSearchValue);
    // A value beyond every 16-bit entry (an unsigned dword from 65536 on, a
    // signed dword beyond a signed word, a constant beyond a word or written
    // with a minus): the relation alone decides, at the first entry (label
    // 5, with the position 0) or at none (the miss, label 2).
    static constexpr bool HoldsAbove[] = {false, true, true, false, false, true};
    static constexpr bool HoldsBelow[] = {false, true, false, true, true, false};
    Lookup_Operand(0, value);
    const TOperand operand = CurrentOperand;
    const bool beyondTest = operatorCode >= 0 && operatorCode < 6 && May_Pass_Entries(operand, value, false);
    if (beyondTest) {
        Emit_Instruction("Clr.w W7");
        Emit_Value_Beyond_Entries(operand, value, false, HoldsAbove[operatorCode] ? "5f" : "2f",
                                  HoldsBelow[operatorCode] ? "5f" : "2f");
    }
    // "t__st" relates unsigned words: a signed value and each entry are
    // offset by 32768 (their top bits toggled), which orders them as signed.
    if (signedValue) Emit_Instruction("Btg.w W2,#15");
    Emit_Item_Walk_Head(tableLabel, lastIndex);
    Emit_Call("__read_RAM__by_address__");
    Emit_Instruction("Mov.w W0,W1");
    if (signedValue) Emit_Instruction("Btg.w W1,#15");
    if (operatorCode >= 0 && operatorCode < 6)
        Emit_Instruction(std::string("Mov.w #") + RelationMasks[operatorCode] + ",W3");
    Emit_Call("t__st");
    Emit_Instruction("Bra Z,1b");
    if (beyondTest) Emit_Label("5");
    // The position is a whole word: positions from 256 on keep their high byte.
    Store_Search_Result("WREG7", "2", destination, destinationBit, destinationType);
}

// ---- LookUp_Wrapper ---------------------------------------------------------

namespace {

using TTableCoreFunction = void (*)(const TTableCall& call, int32_t destinationType, uint8_t operandBit,
                                    uint8_t destinationBit);

void Run_LookUp(const TTableCall& c, int32_t type, uint8_t operandBit, uint8_t destinationBit)
{
    Emit_LookUp_Read(c.Operand, operandBit, c.Size, c.TableLabel, c.Destination, destinationBit, type);
}
void Run_LookUpL(const TTableCall& c, int32_t type, uint8_t operandBit, uint8_t destinationBit)
{
    Emit_LookUpL_Read(c.Operand, operandBit, c.Size, c.TableLabel, c.Destination, destinationBit, type,
                      c.SignedItems);
}
void Run_LookDown(const TTableCall& c, int32_t type, uint8_t operandBit, uint8_t destinationBit)
{
    Emit_LookDown_Search(c.Operand, operandBit, c.Size, c.TableLabel, c.Destination, destinationBit, type);
}
void Run_LookDownL(const TTableCall& c, int32_t type, uint8_t operandBit, uint8_t destinationBit)
{
    Emit_LookDownL_Search(c.Operand, operandBit, c.Size, c.TableLabel, c.OperatorCode, c.Destination,
                          destinationBit, type, c.SignedValue, c.NumberCompare);
}

// The groups of entry points of one core: the operand kinds it takes (each
// with the destinations byte, bit, word and dword).
struct TWrapperFamily {
    TTableCore Core;
    TTableCoreFunction Run;
    bool BitOperands;   // LookDown has no bit group
};

constexpr TWrapperFamily WrapperFamilies[] = {
    {tfLookUp, Run_LookUp, true},
    {tfLookUpL, Run_LookUpL, true},
    {tfLookDown, Run_LookDown, false},
    {tfLookDownL, Run_LookDownL, true},
};

}  // namespace

bool Run_LookUp_Wrapper(TTableCore core, uint8_t operandKind, int32_t destinationType, const TTableCall& call)
{
    const TWrapperFamily& family = WrapperFamilies[core];
    const bool operandTaken = operandKind == tcByte || operandKind == tcIntConst || operandKind == tcWord ||
                              operandKind == tcDword || (operandKind == tcBit && family.BitOperands);
    const bool destinationTaken = destinationType == tcByte || destinationType == tcBit ||
                                  destinationType == tcWord || destinationType == tcDword;
    if (!operandTaken || !destinationTaken) return false;
    // A constant index beyond the table leaves a destination of the program
    // as it was: nothing to write. A compiler temporary (the operand of a
    // comparison) still receives the index, as a variable index gives it.
    if (core == tfLookUpL && operandKind == tcIntConst &&
        Text_To_Value(call.Operand) > static_cast<uint32_t>(call.Size) && !Miss_Gets_Value(call.Destination))
        return true;
    family.Run(call, destinationType, operandKind == tcBit ? call.OperandBit : 0,
               destinationType == tcBit ? call.DestinationBit : 0);
    return true;
}
