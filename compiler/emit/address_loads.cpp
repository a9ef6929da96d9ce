/*
 * Writes the assembler instructions that put immediate values, operand addresses and code-label
 * addresses into destinations of each size, with W0 as the scratch register on most paths. Code is
 * written only when PassNumber is 4. A code-label load first passes that check, then the label's
 * PSV flag decides between the table-read form (tbloffset, tblpage) and the PSV form, which sets
 * the page register and loads psvoffset. Earlier passes still matter: PSV loads outside
 * Read_Through_Psv set PsvPageLeftSet there, and PsvReadDepth tells the two situations apart.
 */
#include "compiler/emit/address_loads.h"

#include <functional>

#include "compiler/text/globals.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/ram_arrangement.h"

// ---- Immediate loads --------------------------------------------------------

void Load_Immediate_To_Word(const std::string& value, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo to = Classify_Operand(destination);
    // An indirect destination is reached through W0, so its text must not use W0 as the pointer:
    // the literal has already replaced it when the store runs.
    if (to.Is_Indirect()) {
        Emit_Instruction("Mov.w #" + value + ",W0");
        Emit_Instruction("Mov.w W0," + destination);
    } else if (to.Is_Register()) {
        Emit_Instruction("Mov.w #" + value + "," + W_Name(to.Register()));
    } else {
        Emit_Instruction("Mov.w #" + value + ",W0");
        // A port is written under its latch name; all other memory destinations go through the
        // general word store.
        if (to.Is_Port()) {
            Emit_Instruction("Mov.w W0," + Lat_Name_Of(destination));
        } else {
            Emit_Mov_To(osWord, "W0", destination);
        }
    }
}

// The value is a single 16-bit literal, so the high word is always cleared rather than loaded.
// With value 5 and register 4 as destination, W4 receives 5 and W5 is cleared.
void Load_Immediate_To_Dword(const std::string& value, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo to = Classify_Operand(destination);
    if (to.Is_Indirect()) {
        // Both stores use the same indirect text. The clear reaches the high word only when that
        // text moves the pointer itself, as a post-increment does.
        Emit_Instruction("Mov.w #" + value + ",W0");
        Emit_Instruction("Mov.w W0," + destination);
        Emit_Instruction("Clr.w " + destination);
    } else if (to.Is_Register()) {
        Emit_Instruction("Mov.w #" + value + "," + W_Name(to.Register()));
        Emit_Instruction("Clr.w " + W_Name(to.Register() + 1));
    } else {
        Name_Dword_Parts_2(destination);
        // Name_Dword_Parts_2 leaves its names in the shared PartNameSlots; the high word's name is
        // taken from slot 6.
        const std::string high = PartNameSlots[6];
        Emit_Instruction("Mov.w #" + value + ",W0");
        Emit_Mov_To(osWord, "W0", destination);
        Emit_Clr(osWord, high);
    }
}

// The literal goes into W0 as a word first and is converted from there, so the previous content of
// W0 is lost. The double and bit versions work the same way.
void Load_Immediate_To_Float(const std::string& value, const std::string& destination)
{
    if (PassNumber != 4) return;
    Load_Immediate_To_Word(value, "WREG0");
    Convert_Word_To_Float("WREG0", destination);
}

void Load_Immediate_To_Double(const std::string& value, const std::string& destination)
{
    if (PassNumber != 4) return;
    Load_Immediate_To_Word(value, "WREG0");
    Convert_Word_To_Double("WREG0", destination);
}

void Load_Immediate_To_Bit(const std::string& value, const std::string& destination, uint8_t bit)
{
    if (PassNumber != 4) return;
    Load_Immediate_To_Word(value, "WREG0");
    Move_Word_To_Bit("WREG0", destination, bit);
}

void Load_Address_To_Byte(const std::string& name, const std::string& destination)
{
    if (PassNumber != 4) return;
    // The address is handed on as a decimal number that the compiler already knows, not as an
    // assembler symbol for the linker to fill in.
    Load_Byte_Constant(std::to_string(Get_Operand_Address(name)), destination);
}

// ---- Code-memory and PSV addresses -------------------------------------------

namespace {

// The label's address part as a literal: "#tbloffset(L)" and the like.
std::string Part_Of(const char* part, const std::string& label) { return std::string("#") + part + "(" + label + ")"; }

// The literal into a register destination directly, into anything else
// through W0 and the word move.
void Load_Literal_Word(const std::string& literal, const std::string& destination, bool direct)
{
    // The caller decides on the direct form and may pass true only for a register destination,
    // because the register number is read without another check.
    if (direct) {
        Emit_Instruction("Mov.w " + literal + "," + W_Name(Classify_Operand(destination).Register()));
    } else {
        Emit_Instruction("Mov.w " + literal + ",W0");
        Move_Word_To_Word("WREG0", destination);
    }
}

// The word after the low word of a multi-word destination: the next
// register, the "HH" part, or the indirect text again.
std::string Next_Word(const std::string& destination, uint32_t words)
{
    // Only the counts 1 and 2 are used here. For register 4 they give registers 5 and 6; for a
    // variable X they give XHH and XHHHH.
    const TOperandInfo to = Classify_Operand(destination);
    if (to.Is_Indirect()) return destination;
    if (to.Is_Register()) return Wreg_Name(to.Register() + words);
    return destination + (words == 1 ? "HH" : "HHHH");
}

int PsvReadDepth = 0;   // reads of Read_Through_Psv under way, which restore the page

// A PSV address loaded outside a read that restores the page leaves the
// page register on program memory, in every pass (the variables are
// arranged before the last).
void Note_Psv_Page_Left_Set()
{
    // The flag is only ever raised here, so noting the same load twice does no harm.
    if (PsvReadDepth == 0)
        PsvPageLeftSet = true;
}

// Before the last pass a code-memory load writes nothing: true then, after
// noting a label that it would hand to the PSV load.
bool Before_Writing_Pass(const std::string& label)
{
    if (PassNumber == 4)
        return false;
    // Such a label would reach a PSV load only in the last pass, too late for arranging the
    // variables, so its effect on the page is noted now.
    if (Get_Label_Psv_Flag(label) == 1)
        Note_Psv_Page_Left_Set();
    return true;
}

// A label read through the PSV window goes to the PSV load; any other is
// marked referenced here. True when the label was handed on.
bool Handed_To_Psv(const std::string& label, const std::function<void()>& psvLoad)
{
    // The flag is tested before the label is marked, since the PSV load marks it through
    // Set_Psv_Page.
    if (Get_Label_Psv_Flag(label) == 1) {
        psvLoad();
        return true;
    }
    Set_Label_Referenced(label, 1);
    return false;
}

// The page value travels through W0, so callers set the page before they load psvoffset. In the
// opposite order the page would overwrite an offset held in W0.
void Set_Psv_Page(const std::string& label)
{
    Set_Label_Referenced(label, 1);
    Emit_Instruction("Mov.w " + Part_Of("psvpage", label) + ",W0");
    Move_Word_To_Word("WREG0", Psv_Page_Register());
}

void Refuse_Address()
{
    // The report takes its text from the global ItemText, which is why the refusing functions
    // ignore their arguments.
    Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
}

}  // namespace

// Device types F and H use PSVPAG and all others DSRPAG. Read_Through_Psv also relies on this name
// to decide whether to save the page.
std::string Psv_Page_Register()
{
    return DeviceInfo.TYPE == 'F' || DeviceInfo.TYPE == 'H' ? "PSVPAG" : "DSRPAG";
}

// Brackets the code that the callback writes with a push and pop of DSRPAG. The callback's code
// must leave the stack level as it found it, or the pop would restore a wrong word. For PSVPAG
// nothing is saved, but the depth is still counted.
void Read_Through_Psv(const std::function<void()>& read)
{
    const std::string page = Psv_Page_Register();
    const bool keep = page == "DSRPAG";
    if (keep) Emit_Instruction("Push " + page);
    // A count rather than a flag, so that the end of a nested read does not make the outer one
    // look finished.
    ++PsvReadDepth;
    read();
    --PsvReadDepth;
    if (keep) Emit_Instruction("Pop " + page);
}

void Load_Code_Address_To_Byte(const std::string& label, const std::string& destination)
{
    // The order of the two tests matters: before the last pass the first returns true, so no PSV
    // load is called and no label is marked referenced.
    if (Before_Writing_Pass(label) || Handed_To_Psv(label, [&] { Load_Psv_Address_To_Byte(label, destination); })) return;
    Emit_Instruction("Mov.w " + Part_Of("tbloffset", label) + ",W0");
    Move_Word_To_Byte("WREG0", destination);
}

void Load_Code_Address_To_Word(const std::string& label, const std::string& destination)
{
    if (Before_Writing_Pass(label) || Handed_To_Psv(label, [&] { Load_Psv_Address_To_Word(label, destination); })) return;
    Load_Table_Read_Address_To_Word(label, destination);
}

void Load_Code_Address_To_Dword(const std::string& label, const std::string& destination)
{
    if (Before_Writing_Pass(label) || Handed_To_Psv(label, [&] { Load_Psv_Address_To_Dword(label, destination); })) return;
    Load_Table_Read_Address_To_Dword(label, destination);
}

// Uses tbloffset whatever the label's PSV flag says, for callers that need the table-read form.
// Any register, odd or even, is loaded directly.
void Load_Table_Read_Address_To_Word(const std::string& label, const std::string& destination)
{
    if (PassNumber != 4) return;
    Set_Label_Referenced(label, 1);
    Load_Literal_Word(Part_Of("tbloffset", label), destination, Classify_Operand(destination).Is_Register());
}

// The low word receives tbloffset and the high word tblpage. With register 4 as destination, W4
// holds the offset and W5 the page.
void Load_Table_Read_Address_To_Dword(const std::string& label, const std::string& destination)
{
    if (PassNumber != 4) return;
    Set_Label_Referenced(label, 1);
    const TOperandInfo to = Classify_Operand(destination);
    if (to.Is_Indirect()) {
        Load_Literal_Word(Part_Of("tbloffset", label), destination, false);
        Load_Literal_Word(Part_Of("tblpage", label), destination, false);
        return;
    }
    const std::string high = Next_Word(destination, 1);
    Load_Table_Read_Address_To_Word(label, destination);
    Load_Literal_Word(Part_Of("tblpage", label), high, to.Is_Register());
}

void Load_Code_Address_To_Qword(const std::string& label, const std::string& destination)
{
    if (Before_Writing_Pass(label) || Handed_To_Psv(label, [&] { Load_Psv_Address_To_Qword(label, destination); })) return;
    // The dword load fills the lower two words with offset and page; the upper two are then
    // zeroed. For register 4 that is W4, W5, then W6 and W7.
    Load_Code_Address_To_Dword(label, destination);
    Load_Dword_Constant("0", Next_Word(destination, 2));
}

void Load_Code_Address_To_Bit(const std::string& label, const std::string& destination, uint8_t bit)
{
    if (Before_Writing_Pass(label) || Handed_To_Psv(label, [&] { Load_Psv_Address_To_Bit(label, destination, bit); })) return;
    // The low byte of the label's offset: the assembler takes a code label
    // in a literal only through tbloffset().
    Emit_Instruction("Mov.w " + Part_Of("tbloffset", label) + ",W0");
    Move_Byte_Bit0_To_Bit("WREG0", destination, bit);
}

void Refuse_Code_Address_Float(const std::string& /*label*/, const std::string& /*destination*/) { Refuse_Address(); }
void Refuse_Code_Address_Double(const std::string& /*label*/, const std::string& /*destination*/) { Refuse_Address(); }

void Load_Psv_Address_To_Byte(const std::string& label, const std::string& destination)
{
    // Noted ahead of the pass check so that the earlier passes record it too.
    Note_Psv_Page_Left_Set();
    if (PassNumber != 4) return;
    Set_Psv_Page(label);
    Emit_Instruction("Mov.w " + Part_Of("psvoffset", label) + ",W0");
    Move_Word_To_Byte("WREG0", destination);
}

void Load_Psv_Address_To_Word(const std::string& label, const std::string& destination)
{
    Note_Psv_Page_Left_Set();
    if (PassNumber != 4) return;
    Set_Psv_Page(label);
    // Only an even register takes the literal directly; an odd one goes through W0 and the word
    // move, unlike in the table-read load.
    Load_Literal_Word(Part_Of("psvoffset", label), destination, Classify_Operand(destination).Is_Even_Register());
}

void Load_Psv_Address_To_Dword(const std::string& label, const std::string& destination)
{
    Note_Psv_Page_Left_Set();
    if (PassNumber != 4) return;
    // An indirect destination has no separate name for its high word, so the offset is put in W0
    // and one word-to-dword move writes the whole value.
    if (Classify_Operand(destination).Is_Indirect()) {
        Set_Psv_Page(label);
        Emit_Instruction("Mov.w " + Part_Of("psvoffset", label) + ",W0");
        Move_Word_To_Dword("WREG0", destination);
        return;
    }
    Load_Psv_Address_To_Word(label, destination);
    // The page is already in the page register, so the stored address is just the 16-bit offset
    // with a zero high word.
    Load_Word_Constant("0", Next_Word(destination, 1));
}

void Load_Psv_Address_To_Qword(const std::string& label, const std::string& destination)
{
    Note_Psv_Page_Left_Set();
    if (PassNumber != 4) return;
    Load_Psv_Address_To_Dword(label, destination);
    // The dword load has written the offset and one zero word; this clears the remaining two
    // words.
    Load_Dword_Constant("0", Next_Word(destination, 2));
}

void Load_Psv_Address_To_Bit(const std::string& label, const std::string& destination, uint8_t bit)
{
    Note_Psv_Page_Left_Set();
    if (PassNumber != 4) return;
    Set_Psv_Page(label);
    Emit_Instruction("Mov.w " + Part_Of("psvoffset", label) + ",W0");
    // Only bit 0 of the offset reaches the destination bit; the page register is set all the same.
    Move_Byte_Bit0_To_Bit("WREG0", destination, bit);
}

// Writes no instructions and leaves PsvPageLeftSet alone, since no page is ever loaded for a
// refused type.
void Refuse_Psv_Address_Float(const std::string& /*label*/, const std::string& /*destination*/) { Refuse_Address(); }
void Refuse_Psv_Address_Double(const std::string& /*label*/, const std::string& /*destination*/) { Refuse_Address(); }
