/*
 * Compiles the Dim of a bit, byte, word, dword, float or double variable into entries of the
 * variable table. A multi-byte variable gets one entry per byte, head first; a bit gets an entry
 * that points into a shared holder byte. The scalar types run through one routine, steered by a
 * constant row per type, which looks at the attribute word after the name and hands over to the
 * code for that form. Each form answers whether the statement goes on, and if so an initial value
 * is compiled as an assignment. CurrentOperand carries text, type and address into the table, so
 * it must be filled before each entry is added. The bit counters live across calls and decide when
 * a new holder byte is opened.
 */
#include "compiler/symbols/scalar_vars.h"

#include <cstdio>

#include "compiler/assign/assignment.h"
#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/globals.h"
#include "compiler/text/system_names.h"
#include "compiler/text/text_functions.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"

// The number that the next bit gets in the open holder; 8 means that the holder is full.
int32_t BitVarCounter = 0;
// The number in the open holder's name. It goes up before a holder is opened, except for the one
// opened while FirstBitPending is 1.
int32_t BitHolderNumber = 1;
// While 1, the next bit opens a holder under BitHolderNumber as it stands, without counting it up.
uint8_t FirstBitPending = 1;
// The address staged for the open holder, kept because CurrentOperand is overwritten between two
// bit declarations.
int32_t BitHolderAddress = 0;

namespace {

// What sets the members of the scalar family apart.
struct TScalarMember {
    uint8_t TypeCode;
    // Both the number of entries made and the size used in the checks of names and of the AT
    // address.
    uint32_t Bytes;
    bool SystemHeapAsShared;        // SYSTEM and HEAP act as SHARED (else consumed without effect)
    bool StopsWhenSharedExists;     // a SHARED name that exists ends the statement at once
    bool DeclaresSystemVar;         // a system-variable name is declared as one (Word)
    const char* UnevenMessage;      // AT on an odd address; none: allowed
    // Reported for DMA only; the YRAM text is the same for every type.
    const char* NoDmaMessage;
};

// A byte may stand at an odd address, so it has no uneven message.
constexpr TScalarMember ByteMember{tcByte, 1, false, false, false, nullptr, "Device does not contain DMA"};
// The only row that may declare a system-variable name; the other types report such a name in the
// forms without AT.
constexpr TScalarMember WordMember{tcWord, 2, true, true, true, "Cannot create a word variable on an uneven RAM boundary",
                                   "Device does not contain DMA"};
constexpr TScalarMember DwordMember{tcDword, 4, true, true, false,
                                    "Cannot create an addressed dword variable on an uneven RAM boundary",
                                    "Device does not contain any DMA"};
constexpr TScalarMember FloatMember{tcFloat, 4, true, false, false,
                                    "Cannot create a Float variable on an uneven RAM boundary",
                                    "Device does not contain any DMA"};
constexpr TScalarMember DoubleMember{tcDouble, 8, true, false, false,
                                     "Cannot create a Double variable on an uneven RAM boundary",
                                     "Device does not contain DMA"};

// Makes the byte names of the variable: at placeholder addresses, or from a
// fixed address.
void Make_Scalar_Entries(const TScalarMember& member, uint8_t isLocal, int32_t area, const std::string& name,
                         int32_t kind, uint8_t isSigned, uint8_t byRef, bool fixed, int32_t address)
{
    // The order matters: the RAM arrangement takes the entries after a head as its further bytes,
    // so nothing else may be added between them.
    for (uint32_t k = 0; k < member.Bytes; ++k) {
        CurrentOperand.AsmText = Byte_Name(name, k);
        CurrentOperand.TypeCode = member.TypeCode;
        CurrentOperand.BitOrLength = 0;
        if (fixed)
            CurrentOperand.Address = Address_Plus(address, k);
        else
            Stage_Placeholder_Address();
        // Only byte 0 is marked as head.
        Add_Pass2_Area_Var_Entry(isLocal, area, Byte_Name(name, k), kind, isSigned, k == 0 ? 1 : 0, byRef);
    }
}

// The plain entries of a new name; a Word of a system-variable name becomes
// that system variable.
void Make_Plain_Entries(const TScalarMember& member, uint8_t isLocal, int32_t area, const std::string& name,
                        uint8_t isSigned, uint8_t byRef)
{
    // Declare_System_Var takes over completely here; no byte entries are made by this routine.
    if (member.DeclaresSystemVar && Is_System_Var_Name(name)) {
        Declare_System_Var(name);
        return;
    }
    Make_Scalar_Entries(member, isLocal, area, name, ekScalar, isSigned, byRef, false, 0);
}

// The AT form; false when the statement stops (a duplicate in pass 1).
bool Dim_Scalar_At(const TScalarMember& member, uint8_t isLocal, const std::string& name,
                   const std::string& spelling, uint8_t isSigned, uint8_t byRef)
{
    // AT was only peeked at by the caller and is consumed here. The address is then read in every
    // pass, which also moves the scanner past it.
    Read_Item();
    const int32_t address = Read_At_Address();
    if (PassNumber == 1) {
        if (Check_Duplicate_Var(name, spelling) || Byte_Name_Taken(name, spelling, member.Bytes))
            return false;
        Make_Scalar_Entries(member, isLocal, maNormal, name, ekScalarAt, isSigned, byRef, true, address);
        return true;
    }
    // The entries exist since pass 1. Their addresses are set again because the AT operand may
    // give another value once more names are known.
    for (uint32_t k = 0; k < member.Bytes; ++k)
        Set_Var_Address(Byte_Name(name, k), Address_Plus(address, k));
    // The result stays true after a report, so the initial value is still compiled; only the
    // odd-address check is passed over.
    if (Refuse_At_Outside_Ram(address, member.Bytes))
        return true;
    // Bit 0 tells an odd address: $1001 is reported for a word, $1002 is not.
    if ((address & 1) != 0 && member.UnevenMessage != nullptr)
        Report_Error(2, msgOwnText, member.UnevenMessage);
    return true;
}

// YRAM or DMA; false when the statement stops.
bool Dim_Scalar_In_Area(const TScalarMember& member, uint8_t isLocal, const std::string& name,
                        const std::string& spelling, uint8_t isSigned, uint8_t byRef, bool yRam)
{
    const bool present = yRam ? DeviceInfo.YRamSize != 0 : DeviceInfo.DMA != 0;
    // The statement is not given up here: below, the variable is entered in general RAM instead,
    // so that later uses of its name still find an entry.
    if (!present)
        Report_Error(2, msgOwnText, yRam ? "Device does not contain any YRAM" : member.NoDmaMessage);
    Read_Item();
    // No type can put a system variable into these areas, not even Word; the branches differ only
    // in the message.
    if (Is_System_Var_Name(name)) {
        if (member.DeclaresSystemVar)
            Report_Error(2, msgOwnText, yRam ? "Cannot create a compiler system variable in YRAM"
                                    : "Cannot create a compiler system variable in DMA RAM");
        else if (member.TypeCode == tcByte)
            Report_Not_Word_System_Var(name);
        else
            Report_Error(3, msgOwnText, name + (yRam ? " is a compiler system variable and cannot be created in YRAM"
                                             : " is a compiler system variable and cannot be created in DMA RAM"));
        return false;
    }
    // A duplicate adds no entry, but true lets the rest of the statement be compiled.
    if (Check_Duplicate_Var(name, spelling) || Byte_Name_Taken(name, spelling, member.Bytes))
        return true;
    int32_t area = maNormal;
    // The presence flag is set only where the device has the area, together with the area of the
    // entries.
    if (present) {
        area = yRam ? maYRam : maDmaRam;
        (yRam ? YRamVarsPresent : DmaRamVarsPresent) = true;
    }
    Make_Scalar_Entries(member, isLocal, area, name, ekScalar, isSigned, byRef, false, 0);
    return true;
}

// SHARED (and SYSTEM, HEAP where they act as it); false when the statement
// stops.
bool Dim_Scalar_Shared(const TScalarMember& member, uint8_t isLocal, const std::string& name,
                       const std::string& spelling, uint8_t isSigned, uint8_t byRef)
{
    Read_Item();
    if (Is_System_Var_Name(name) && !member.DeclaresSystemVar) {
        Report_Not_Word_System_Var(name);
        return false;
    }
    // An existing name is no duplicate under SHARED: its entry is used as it is. Word and Dword
    // then end the statement, so an initial value behind it is not compiled here; Byte, Float and
    // Double go on to it.
    if (Is_Var_Name(name))
        return !member.StopsWhenSharedExists;
    // Reached only by a new name. A clash of a further byte name ends the statement here, unlike
    // in the plain form, which goes on.
    if (Byte_Name_Taken(name, spelling, member.Bytes))
        return false;
    Make_Plain_Entries(member, isLocal, maNormal, name, isSigned, byRef);
    return true;
}

// No attribute word, or FAR; false when the statement stops.
bool Dim_Scalar_Plain(const TScalarMember& member, uint8_t isLocal, const std::string& name,
                      const std::string& spelling, uint8_t isSigned, uint8_t byRef, int32_t area)
{
    if (Is_System_Var_Name(name) && !member.DeclaresSystemVar) {
        Report_Not_Word_System_Var(name);
        return false;
    }
    // Whether or not entries are made, the statement goes on to its initial value.
    if (!Check_Duplicate_Var(name, spelling) && !Byte_Name_Taken(name, spelling, member.Bytes))
        Make_Plain_Entries(member, isLocal, area, name, isSigned, byRef);
    return true;
}

// The common path of the five scalar types: notes the byte names, picks the form by the attribute
// word, then compiles the initial value unless the form stopped or noInitialValue is 1.
void Dim_Scalar_Var(const TScalarMember& member, uint8_t isLocal, const std::string& name,
                    const std::string& spelling, uint8_t isSigned, uint8_t noInitialValue, uint8_t byRef)
{
    for (uint32_t k = 0; k < member.Bytes; ++k)
        Add_Declared_Name(Byte_Name(spelling, k));
    // Only a peek, so that without an attribute word the text behind the name, such as the = of an
    // initial value, is still unread.
    Peek_Item();
    // Copied because ItemText changes as soon as a form reads on.
    const std::string word = ItemText;
    int32_t area = maNormal;
    // FAR is consumed here and matches none of the forms tested below, so it reaches the plain
    // form with its area set.
    if (word == "FAR") {
        Read_Item();
        area = maFar;
    }
    bool goOn = true;
    if (word == "AT")
        goOn = Dim_Scalar_At(member, isLocal, name, spelling, isSigned, byRef);
    else if (word == "SHARED" || ((word == "SYSTEM" || word == "HEAP") && member.SystemHeapAsShared))
        goOn = Dim_Scalar_Shared(member, isLocal, name, spelling, isSigned, byRef);
    else if (word == "YRAM" || word == "DMA")
        goOn = Dim_Scalar_In_Area(member, isLocal, name, spelling, isSigned, byRef, word == "YRAM");
    else {
        // Only Byte gets here with SYSTEM or HEAP, as the other rows treat them as SHARED. The
        // word must still be consumed, or it would stand in the way of the initial value.
        if (word == "SYSTEM" || word == "HEAP")
            Read_Item();
        goOn = Dim_Scalar_Plain(member, isLocal, name, spelling, isSigned, byRef, area);
    }
    if (goOn && noInitialValue != 1)
        Compile_Dim_Initial_Value(name);
}

} // namespace

void Report_Not_Word_System_Var(const std::string& name, int32_t pass)
{
    Report_Error(pass, msgOwnText, name + " is a compiler system variable and must be declared as an unsigned word variable");
}

// ---- Shared by the Dim handlers ----------------------------------------------

// A further byte name (NAMEH ...) that already names an entry (a variable, a
// device register such as PCH, a declared system variable, a constant) or
// that is a system-variable name of its own is reported as a duplicate in
// pass 1: left alone, the new variable would lack that byte (the entry
// exists, so none is added), its byte would alias the other name, and the
// RAM arrangement, which takes the entries after a head as its bytes, would
// give the next variable's entry in its place. A head that is itself a
// system-variable name is left to the rules of its form.
bool Byte_Name_Taken(const std::string& name, const std::string& spelling, uint32_t bytes)
{
    // Later passes would meet the entries that this variable's own bytes got in pass 1.
    if (PassNumber != 1)
        return false;
    const bool systemHead = Is_System_Var_Name(name);
    // Starts at 1 because the callers check the head name themselves. For a Byte the loop does not
    // run and the result is false.
    for (uint32_t k = 1; k < bytes; ++k) {
        const std::string byteName = Byte_Name(name, k);
        const std::string byteSpelling = Byte_Name(spelling, k);
        if (Check_Duplicate_Var(byteName, byteSpelling))
            return true;
        // Catches a system-variable name that has no entry yet and so passes the duplicate check.
        if (!systemHead && Is_System_Var_Name(byteName)) {
            Report_Error(1, msgOwnText, "Duplicate Variable " + Duplicate_Name_Text(byteName, byteSpelling));
            return true;
        }
    }
    return false;
}

// Expects the scanner right behind the declaration. In pass 1 it returns at once and leaves the
// rest of the statement unread.
void Compile_Dim_Initial_Value(const std::string& name)
{
    if (PassNumber < 2)
        return;
    if (Next_Char() == '=') {
        // The assignment takes its target from CommandWord, so the statement compiles as if it
        // began with the variable's name.
        CommandWord = name;
        Compile_Assignment();
    } else {
        Check_Statement_Rest();
    }
}

// Reads the operand of AT: several operands as a constant expression, a single one as a register,
// a number or the name of something that has an address.
int32_t Read_At_Address()
{
    if (Count_Operands() > 1) {
        const int32_t address = Evaluate_Constant_Expression();
        // Steps back one column, so that what follows the expression is read from there.
        --Column;
        return address;
    }
    Read_Dotted_Item();
    // The working registers W0 to W15 have no table entries; they stand at 0 to 30.
    if (!Get_Short_Register_Name(ItemText).empty())
        return Get_Operand_Address(ItemText);
    // A name that nothing declares gives no address: it is reported (in
    // pass 3, when every name of the program is known), not taken as 0.
    Lookup_Operand(1, ItemText);
    // Refers to the global that the look-up has just filled; another look-up would change what op
    // shows.
    const TOperand& op = CurrentOperand;
    // A constant's value is the address itself. The cast drops a fraction, so 4096.5 gives 4096.
    if (op.TypeCode == tcIntConst || op.TypeCode == tcFloatConst)
        return static_cast<int32_t>(Text_To_Value(op.AsmText));
    if (op.TypeCode == tcLabel) {
        Report_Error(2, msgOwnText, "Cannot create a variable at a label's address");
        return 0;
    }
    // An undeclared name stays tcEmpty and is kept out of this second report.
    if (op.TypeCode != tcEmpty && op.Kind == ekSystem)
        Report_Error(2, msgOwnText, "Cannot create a variable at a System variable's address");
    return Get_Operand_Address(op.AsmText);
}

// Returns true only in pass 3 and after reporting; in the other passes the caller goes on to its
// own checks.
bool Refuse_At_Outside_Ram(int32_t address, uint32_t bytes)
{
    // (In pass 3, where a name that gives no address is reported first.)
    if (PassNumber != 3)
        return false;
    const auto first = static_cast<uint32_t>(DeviceInfo.XRAMSTART);
    // The last byte itself, not the one behind it: a start of $1000 with $0800 bytes gives $17FF.
    const uint32_t last = first + static_cast<uint32_t>(DeviceInfo.RamInFile) - 1u;
    const auto start = static_cast<uint32_t>(address);
    if (address >= 0 && start >= first && bytes <= last - start + 1u)
        return false;
    char range[40];
    std::snprintf(range, sizeof range, "$%04X to $%04X", static_cast<unsigned>(first), static_cast<unsigned>(last));
    Report_Error(3, msgOwnText, "Cannot create a variable outside RAM, which lies from " + std::string(range) +
                                    " on the " + DeviceName);
    return true;
}

// ---- Handlers ----------------------------------------------------------------

void Dim_Byte_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned,
                  uint8_t noInitialValue, uint8_t byRef)
{
    Dim_Scalar_Var(ByteMember, isLocal, name, spelling, isSigned, noInitialValue, byRef);
}

void Dim_Word_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned,
                  uint8_t noInitialValue, uint8_t byRef)
{
    Dim_Scalar_Var(WordMember, isLocal, name, spelling, isSigned, noInitialValue, byRef);
}

void Dim_Dword_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned,
                   uint8_t noInitialValue, uint8_t byRef)
{
    Dim_Scalar_Var(DwordMember, isLocal, name, spelling, isSigned, noInitialValue, byRef);
}

// Takes no sign argument; Float and Double entries are passed on with isSigned 0.
void Dim_Float_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t noInitialValue,
                   uint8_t byRef)
{
    Dim_Scalar_Var(FloatMember, isLocal, name, spelling, 0, noInitialValue, byRef);
}

void Dim_Double_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t noInitialValue,
                    uint8_t byRef)
{
    Dim_Scalar_Var(DoubleMember, isLocal, name, spelling, 0, noInitialValue, byRef);
}

// Puts the bit into the open holder byte, up to eight to a byte, and returns its bit number. After
// eight bits in _B__VR1 the counter is 8, so the ninth opens _B__VR2 and gets bit 0. A
// system-variable name returns 0 without an entry.
int32_t Dim_Bit_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t noInitialValue,
                    uint8_t byRef)
{
    Add_Declared_Name(spelling);
    Peek_Item();
    const std::string word = ItemText;
    if (word == "AT" || word == "DMA" || word == "YRAM" || word == "SYSTEM" || word == "HEAP" || word == "SHARED" ||
        word == "NO_LIST") {
        // The refused word is consumed, and the bit is then declared as if it were not there.
        Read_Item();
        Report_Error(1, msgUnsupportedExtension, "");
    }
    if (Is_System_Var_Name(name)) {
        Report_Not_Word_System_Var(name);
        return 0;
    }
    // A duplicate gets no entry and leaves the counter alone; this present value is then returned.
    int32_t result = BitVarCounter;
    if (!Check_Duplicate_Var(name, spelling)) {
        bool openHolder = false;
        if (FirstBitPending == 1) {
            FirstBitPending = 0;
            BitVarCounter = 0;
            openHolder = true;
        } else if (BitVarCounter == 0 || BitVarCounter >= 8) {
            BitVarCounter = 0;
            ++BitHolderNumber;
            openHolder = true;
        }
        const std::string holder = "_B__VR" + std::to_string(BitHolderNumber);
        // The holder is entered before the first bit that refers to it. It takes isLocal and byRef
        // from that bit, whatever the later bits in it have.
        if (openHolder) {
            CurrentOperand.AsmText = holder;
            CurrentOperand.TypeCode = tcByte;
            CurrentOperand.BitOrLength = 0;
            Stage_Placeholder_Address();
            Add_Pass2_Var_Entry(isLocal, holder, ekScalar, 0, 0, byRef);
            BitHolderAddress = CurrentOperand.Address;
        }
        // The bit is an alias whose text names the holder, so it takes its final address from the
        // holder when the variables are arranged; until then it carries the holder's staged
        // address.
        CurrentOperand.AsmText = holder;
        CurrentOperand.TypeCode = tcBit;
        CurrentOperand.BitOrLength = static_cast<uint32_t>(BitVarCounter);
        CurrentOperand.Address = BitHolderAddress;
        Add_Pass2_Var_Entry(isLocal, name, ekAlias, 0, 1, byRef);
        result = BitVarCounter;
        ++BitVarCounter;
    }
    if (noInitialValue != 1)
        Compile_Dim_Initial_Value(name);
    return result;
}

// ---- Entry wrappers ----------------------------------------------------------

void Dim_Byte_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned)
{
    // The two zeros of these wrappers mean that an initial value may follow and that the variable
    // is not by reference.
    Dim_Byte_Var(isLocal, name, spelling, isSigned, 0, 0);
}

void Dim_Word_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned)
{
    Dim_Word_Var(isLocal, name, spelling, isSigned, 0, 0);
}

void Dim_Dword_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned)
{
    Dim_Dword_Var(isLocal, name, spelling, isSigned, 0, 0);
}

void Dim_Float_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling)
{
    Dim_Float_Var(isLocal, name, spelling, 0, 0);
}

void Dim_Double_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling)
{
    Dim_Double_Var(isLocal, name, spelling, 0, 0);
}

void Dim_Bit_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling)
{
    // The returned bit number is dropped; a caller that needs it uses Dim_Bit_Var.
    Dim_Bit_Var(isLocal, name, spelling, 0, 0);
}
