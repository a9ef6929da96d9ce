#include "compiler/assign/array_assignment.h"

#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_assignment.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// One whole-array assignment.
struct TArrayBuild {
    std::string Destination;
    uint32_t Count = 0;      // elements of the destination
    uint8_t IsSigned = 0;
    uint32_t Written = 0;    // elements filled by the items so far
    bool Procedure = false;  // the item is a procedure's result
    // Elements left: a run copies at most these, so that runs after earlier
    // items stay inside the array.
    uint32_t Left() const { return Written < Count ? Count - Written : 0; }
};

// The refusals of a member, in pass 2; the items stop.
bool Refuse(const std::string& text)
{
    Report_Error_Pass2_Text(msgOwnText, text);
    return false;
}

bool Refuse_Unsupported()
{
    Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
    return false;
}

void Load_Source_Address(const std::string& source) { Load_Immediate_To_Word(source, "WREG0"); }

// `moves` moves from [W0++] to [W12++] of the given width under one Repeat,
// or the runtime copy of `bytes` bytes when a Repeat cannot count them.
void Copy_Block(uint32_t moves, uint32_t bytes, bool words)
{
    if (moves == 0) return;
    if (moves <= RepeatLimit) {
        Emit_Instruction("Repeat #" + std::to_string(moves - 1));
        Emit_Instruction(words ? "Mov.w [W0++],[W12++]" : "Mov.b [W0++],[W12++]");
        return;
    }
    LibraryRequests.load_RAM_to_RAM = 1;
    Load_Word_Constant(std::to_string(bytes), "WREG2");
    Emit_Call("__load_RAM_to_RAM");
}

// A counted loop over W2 elements: its body between "1:" and the count step.
template <typename Body>
void Counted_Loop(uint32_t count, Body body, bool closingLabel = true)
{
    if (count == 0) return;
    Load_Word_Constant(std::to_string(count), "WREG2");
    Emit_Label("1");
    body();
    Emit_Instruction("Dec.w W2,W2");
    Emit_Instruction("Bra NZ,1b");
    if (closingLabel) Emit_Label("2");
}

// A scalar's value as the RAM address of the source data, into W0.
void Load_Address_Value(const TOperand& op)
{
    switch (op.TypeCode) {
    case tcByte: Move_Byte_To_Word(op.AsmText, "WREG0"); break;
    case tcWord:
    case tcDword: Move_Word_To_Word(op.AsmText, "WREG0"); break;
    case tcFloat: Convert_Float_To_Word(op.AsmText, "WREG0"); break;
    default: Convert_Double_To_Word(op.AsmText, "WREG0"); break;
    }
}

// The elements a whole source array gives: those left in the destination,
// but never more than the source holds (the bytes behind it are another
// variable's); the elements after them keep their contents.
uint32_t Run_Of(const TArrayBuild& b, const TOperand& op)
{
    return op.BitOrLength != 0 && op.BitOrLength < b.Left() ? op.BitOrLength : b.Left();
}

bool Is_Scalar(uint8_t type)
{
    return type == tcByte || type == tcWord || type == tcDword || type == tcFloat || type == tcDouble;
}

// An array element read into W0 (and W1) with the destination type.
void Read_Element(const TArrayBuild& b, uint8_t arrayType, int32_t destinationType)
{
    Emit_Instruction("Push W12");
    switch (arrayType) {
    case tcByteArray: Read_Byte_Array_Element(destinationType, "WREG0", 0); break;
    case tcWordArray: Read_Word_Array_Element(destinationType, "WREG0", 0); break;
    case tcDwordArray: Read_Dword_Array_Element(destinationType, "WREG0", 0); break;
    default: Read_Float_Array_Element(b.IsSigned, destinationType, "WREG0", 0); break;
    }
    Emit_Instruction("Pop W12");
}

// The literal in CurrentOperand registered and read from its PSV address in
// W0 by `copy`; false when it is longer than the elements left.
bool Copy_Literal(TArrayBuild& b, uint32_t length, const std::function<void()>& copy)
{
    if (length > b.Left())
        return Refuse("Too many values for the length of the assignment Array");
    const std::string label = Next_String_Literal_Label();
    Register_String_Literal(CurrentOperand.AsmText, length);
    Read_Through_Psv([&] {
        Load_Psv_Address_To_Word(label, "WREG0");
        copy();
    });
    return true;
}

// ---- The four members, by item --------------------------------------------

// Each compiles the item in CurrentOperand and returns the elements it
// filled, or -1 when the items stop.
using TItemCompiler = int64_t (*)(TArrayBuild& b, const TOperand& op, bool element);

// The items of one element in Byte and Word arrays: an array element read
// with the element's type, or a constant loaded into W0, then stored.
struct TSingleValues {
    int32_t ElementType;
    const char* Store;
    void (*Constant)(const std::string&, const std::string&);
    void (*Floating)(const std::string&, const std::string&);
};

constexpr TSingleValues ByteValues{tcByte, "Mov.b W0,[W12++]", Load_Byte_Constant, Load_Byte_Value};
constexpr TSingleValues WordValues{tcWord, "Mov.w W0,[W12++]", Load_Word_Constant, Load_Word_Value};

bool Single_Value(const TArrayBuild& b, const TOperand& op, bool element, const TSingleValues& v)
{
    if (element)
        Read_Element(b, op.TypeCode, v.ElementType);
    else if (op.TypeCode == tcIntConst)
        v.Constant(op.AsmText, "WREG0");
    else if (op.TypeCode == tcFloatConst)
        v.Floating(op.AsmText, "WREG0");
    else
        return false;
    Emit_Instruction(v.Store);
    return true;
}

int64_t Byte_Item(TArrayBuild& b, const TOperand& op, bool element)
{
    const uint32_t left = b.Left();
    if (Single_Value(b, op, element, ByteValues)) return 1;
    switch (op.TypeCode) {
    case tcQuotedString:
        if (!Copy_Literal(b, op.BitOrLength, [&] { Emit_Byte_Copy(op.BitOrLength); })) return -1;
        return op.BitOrLength;
    case tcString: Emit_Copy_To_Terminator(op.AsmText, left); return left;
    case tcByteArray: {
        const uint32_t run = Run_Of(b, op);
        Load_Source_Address(op.AsmText);
        Copy_Block(run, run, false);
        return run;
    }
    case tcWordArray:
    case tcDwordArray: {
        const uint32_t run = Run_Of(b, op);
        Load_Source_Address(op.AsmText);
        Counted_Loop(run, [&] {
            Emit_Instruction(op.TypeCode == tcWordArray ? "Mov.w [W0++],W1" : "Mov.w [W0++],W3");
            if (op.TypeCode == tcDwordArray) Emit_Instruction("Mov.w [W0++],[W15]");
            Emit_Instruction(op.TypeCode == tcWordArray ? "Mov.b W1,[W12++]" : "Mov.b W3,[W12++]");
        }, false);
        return run;
    }
    case tcFloatArray: Refuse("Cannot load a Byte array with a Float array's contents"); return -1;
    default: break;
    }
    if (!Is_Scalar(op.TypeCode)) return Refuse_Unsupported() ? 0 : -1;
    Load_Address_Value(op);
    Copy_Block(left, left, false);
    return left;
}

// The character (or element) in W1 stored as a word, zero- or sign-extended.
void Store_W1_Word(bool sign)
{
    Emit_Instruction(sign ? "Se W1,W1" : "Ze W1,W1");
    Emit_Instruction("Mov.w W1,[W12++]");
}

// The characters of a literal or a String, one per element from W1 (a
// String's stop at its 0, not stored).
int64_t Character_Elements(TArrayBuild& b, const TOperand& op, void (*store)())
{
    const bool literal = op.TypeCode == tcQuotedString;
    const uint32_t count = literal ? op.BitOrLength : b.Left();
    const auto copy = [&] {
        Counted_Loop(count, [&] {
            Emit_Instruction("Mov.b [W0++],W1");
            if (!literal) {
                Emit_Instruction("Cp0.b W1");
                Emit_Instruction("Bra Z,2f");
            }
            store();
        });
    };
    if (!literal) {
        Load_Source_Address(op.AsmText);
        copy();
    } else if (!Copy_Literal(b, op.BitOrLength, copy)) {
        return -1;
    }
    return count;
}

int64_t Word_Item(TArrayBuild& b, const TOperand& op, bool element)
{
    const uint32_t left = b.Left();
    const bool sign = op.IsSigned == 1 || b.IsSigned == 1;
    if (Single_Value(b, op, element, WordValues)) return 1;
    switch (op.TypeCode) {
    case tcQuotedString:
    case tcString: return Character_Elements(b, op, [] { Store_W1_Word(false); });
    case tcByteArray: {
        const uint32_t run = Run_Of(b, op);
        Load_Source_Address(op.AsmText);
        Counted_Loop(run, [&] {
            Emit_Instruction("Mov.b [W0++],W1");
            Store_W1_Word(sign);
        });
        return run;
    }
    case tcWordArray: {
        const uint32_t run = Run_Of(b, op);
        Load_Source_Address(op.AsmText);
        Copy_Block(run, 2 * run, true);
        return run;
    }
    case tcDwordArray: {
        const uint32_t run = Run_Of(b, op);
        Load_Source_Address(op.AsmText);
        Counted_Loop(run, [] {
            Emit_Instruction("Mov.w [W0++],W1");
            Emit_Instruction("Mov.w [W0++],[W15]");
            Emit_Instruction("Mov.w W1,[W12++]");
        });
        return run;
    }
    case tcFloatArray: Refuse("Cannot load a Word array with a Float array's contents"); return -1;
    default: break;
    }
    if (!Is_Scalar(op.TypeCode)) return Refuse_Unsupported() ? 0 : -1;
    LibraryRequests.load_RAM_to_RAM = 1;
    Load_Word_Constant(std::to_string(2 * left), "WREG2");
    Load_Address_Value(op);
    Emit_Call("__load_RAM_to_RAM");
    return left;
}

// A 32-bit element from W1 (its low word): the word and its high word,
// the sign of W1 or 0.
void Store_W1_Dword(bool sign)
{
    Emit_Instruction("Mov.w W1,[W12++]");
    if (!sign) {
        Emit_Instruction("Clr.w [W12++]");
        return;
    }
    Emit_Instruction("Asr.w W1,#15,W1");
    Emit_Instruction("Mov.w W1,[W12++]");
}

// Dword and Float arrays take the same bits of Dword and Float arrays and of
// RAM addresses: 2n words copied unchanged.
int64_t Copy_Words_Item(TArrayBuild& b, const TOperand& op)
{
    const bool scalar = Is_Scalar(op.TypeCode);
    const uint32_t run = scalar ? b.Left() : Run_Of(b, op);
    if (scalar)
        Load_Address_Value(op);
    else
        Load_Source_Address(op.AsmText);
    Copy_Block(2 * run, 4 * run, true);
    return run;
}

// A constant of two words loaded into W0:W1 (integer or floating loader)
// and stored low word first.
using TConstantLoad = void (*)(const std::string&, const std::string&);
int64_t Two_Word_Constant(const TOperand& op, TConstantLoad integer, TConstantLoad floating)
{
    (op.TypeCode == tcIntConst ? integer : floating)(op.AsmText, "WREG0");
    Emit_Instruction("Mov.w W0,[W12++]");
    Emit_Instruction("Mov.w W1,[W12++]");
    return 1;
}

int64_t Dword_Item(TArrayBuild& b, const TOperand& op, bool element)
{
    const bool sign = op.IsSigned == 1 || b.IsSigned == 1;
    if (element) {
        if (op.TypeCode == tcByteArray || op.TypeCode == tcWordArray) {
            Read_Element(b, op.TypeCode, tcWord);
            Emit_Instruction("Mov.w W0,[W12++]");
            Emit_Instruction("Clr.w [W12++]");
            return 1;
        }
        Read_Element(b, op.TypeCode, tcDword);
        Emit_Instruction("Mov.d W0,[W12++]");
        return 1;
    }
    switch (op.TypeCode) {
    case tcIntConst:
    case tcFloatConst: return Two_Word_Constant(op, Load_Dword_Constant, Load_Dword_Value_High_First);
    case tcQuotedString:
    case tcString:
        return Character_Elements(b, op, [] {
            Emit_Instruction("Ze W1,W1");
            Store_W1_Dword(false);
        });
    case tcByteArray:
    case tcWordArray: {
        const uint32_t run = Run_Of(b, op);
        Load_Source_Address(op.AsmText);
        Counted_Loop(run, [&] {
            if (op.TypeCode == tcByteArray) {
                Emit_Instruction("Mov.b [W0++],W1");
                Emit_Instruction(sign ? "Se W1,W1" : "Ze W1,W1");
            } else {
                Emit_Instruction("Mov.w [W0++],W1");
            }
            Store_W1_Dword(sign);
        });
        return run;
    }
    case tcDwordArray:
    case tcFloatArray: return Copy_Words_Item(b, op);
    default: break;
    }
    if (!Is_Scalar(op.TypeCode)) return Refuse_Unsupported() ? 0 : -1;
    return Copy_Words_Item(b, op);
}

int64_t Float_Item(TArrayBuild& b, const TOperand& op, bool element)
{
    if (element) {
        Read_Element(b, op.TypeCode, tcFloat);
        Emit_Instruction("Mov.d W0,[W12++]");
        return 1;
    }
    switch (op.TypeCode) {
    case tcIntConst:
    case tcFloatConst: return Two_Word_Constant(op, Load_Float_Constant, Load_Float_Constant_High_First);
    case tcQuotedString: Refuse("Cannot load a Float array with a quoted string of constants"); return -1;
    case tcString: Refuse("Cannot load a Float array with a String's contents"); return -1;
    case tcByteArray: Refuse("Cannot load a Float array with a Byte array's contents"); return -1;
    case tcWordArray: Refuse("Cannot load a Float array with a Word array's contents"); return -1;
    case tcDwordArray:
    case tcFloatArray: return Copy_Words_Item(b, op);
    default: break;
    }
    if (!Is_Scalar(op.TypeCode)) return Refuse_Unsupported() ? 0 : -1;
    return Copy_Words_Item(b, op);
}

// A code-memory table: the destination's remaining bytes copied by table reads.
void Code_Table_Item(const TArrayBuild& b, const std::string& label, uint32_t elementSize)
{
    LibraryRequests.load_RAM_from_code_memory = 1;
    if (DeclareSettings.ACCESS_UPPER_64K == 1)
        Load_Code_Address_To_Dword(label, "WREG0");
    else
        Load_Code_Address_To_Word(label, "WREG0");
    Load_Word_Constant(std::to_string(b.Left() * elementSize), "WREG2");
    Emit_Call("__load_RAM_from_code_memory");
}

// The frame that the four members share.
void Compile_Array_Assignment(TItemCompiler item, uint32_t elementSize, const std::string& destination,
                              uint32_t count, uint8_t isSigned)
{
    Emit_Statement_Marker();
    if (Next_Char() != '=') {
        Report_Error_Pass2_Text(msgOwnText, "Operator missing");
        return;
    }
    ++Column;
    Load_Immediate_To_Word(destination, "WREG12");
    SeparatorCount = 0;
    TArrayBuild b{destination, count, isSigned};
    while (true) {
        b.Procedure = false;
        Peek_Item();
        if (!QuotedStringRead && ItemText == "_CPROC_") {
            Emit_Instruction("Push.w W12");
            if (!Compile_Procedure_Result_Call(0)) return;
            Emit_Instruction("Pop.w W12");
            b.Procedure = true;
        } else {
            // (dotted: a floating constant is an item)
            Read_Dotted_Item();
            Lookup_Operand(1, ItemText);
        }
        const TOperand op = CurrentOperand;
        if (b.Left() == 0) {
            Refuse("Too many values for the length of the assignment Array");
            break;
        }
        int64_t filled = 0;
        if (op.TypeCode == tcLabel) {
            Code_Table_Item(b, op.AsmText, elementSize);
            filled = b.Left();
        } else {
            filled = item(b, op, !b.Procedure && Is_Array_Type(op.TypeCode) && Next_Char() == '[');
        }
        if (filled < 0) break;
        b.Written += static_cast<uint32_t>(filled);
        if (!Next_List_Item()) break;
        const char next = Next_Char();
        if (next == '\0' || Column >= LineLength || Is_Statement_End(static_cast<unsigned char>(next))) break;
    }
    Check_Statement_Rest();
}

}  // namespace

void Compile_Byte_Array_Assignment(const std::string& destination, uint32_t count, uint8_t isSigned)
{
    Compile_Array_Assignment(Byte_Item, 1, destination, count, isSigned);
}

void Compile_Word_Array_Assignment(const std::string& destination, uint32_t count, uint8_t isSigned)
{
    Compile_Array_Assignment(Word_Item, 2, destination, count, isSigned);
}

void Compile_Dword_Array_Assignment(const std::string& destination, uint32_t count, uint8_t isSigned)
{
    Compile_Array_Assignment(Dword_Item, 4, destination, count, isSigned);
}

void Compile_Float_Array_Assignment(const std::string& destination, uint32_t count, uint8_t isSigned)
{
    Compile_Array_Assignment(Float_Item, 4, destination, count, isSigned);
}
