#include "compiler/arrays/element_loads.h"

#include <array>
#include <span>
#include <string_view>

#include "compiler/arrays/array_operands.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"

namespace {

// A move or conversion from a source text into a destination; the bit number
// serves the bit destinations only.
using TMove = void (*)(const std::string& source, const std::string& destination, uint8_t bit);

template <void (*Move)(const std::string&, const std::string&)>
void Without_Bit(const std::string& source, const std::string& destination, uint8_t)
{
    Move(source, destination);
}

// Bit 0 of a byte source that may be indirect into a bit.
void Move_Byte_To_Bit(const std::string& source, const std::string& destination, uint8_t bit)
{
    if (!source.empty() && source[0] == '[') {
        Move_Byte_Indirect(source, "WREG0");
        Move_Byte_Bit0_To_Bit("WREG0", destination, bit);
        return;
    }
    Move_Byte_Bit0_To_Bit(source, destination, bit);
}

// What a member writes after its listing comment.
enum TLoadForm : uint8_t {
    lfByte,        // element address, the byte read into a register or through W0
    lfBit,         // element address, bit 0 of the byte into the bit
    lfWiden,       // element address, the byte widened into a word (byte arrays)
    lfWord,        // element address, the word read (directly into a register when Direct)
    lfPair,        // element address, the pair read into a register pair or through W0:W1 and Plain
    lfDeliver,     // element address, the pair into W0:W1, then Plain or Signed from "WREG0"
    lfDwordWrap,   // the Twin member, then the high word cleared or sign-extended
    lfFloatWrap,   // the Twin member into "WREG0", then Plain or Signed into the destination
    lfNum,         // the element's own name, then Plain or Signed from it
};

// Which working-register index a member refuses.
enum TRefuse : uint8_t { rfNone, rfW0W1, rfW0 };

struct TLoadRow {
    TElementIndex Index;
    TElementOut Out;
    TLoadForm Form;
    TMove Plain = nullptr;
    TMove Signed = nullptr;         // empty: Plain serves both
    TElementOut Twin = eoWord;      // the wrapped member (lfDwordWrap, lfFloatWrap)
    bool Direct = false;            // lfWord: a register destination is read into directly
    TRefuse Refuse = rfNone;
    TElementOut CommentOut = eoFloat;   // CommentAs: the destination word of the comment's name
    bool CommentAs = false;
};

// How a run-time index reaches the element: base plus index in one operand
// (byte and word arrays, the index doubled for words), or the address formed
// in W0 from the index times four (dword and float arrays).
enum TAddressShape : uint8_t { asIndexed, asScaled };

struct TLoadFamily {
    TElementArray Array;
    std::string_view Word;              // "Byte" of Get_Array_ByteArray_...
    std::span<const TLoadRow> Rows;
    TAddressShape Shape;
    bool Doubled;                       // asIndexed: the index doubled (word arrays)
    void (*Widen_Byte_Index)(const std::string&, const std::string&);   // asScaled
    std::span<const int32_t> Heads;     // entry kinds of the array's head
    std::span<const int32_t> Elements;  // entry kinds of an element entry
    bool Number_Index;                  // a constant index written back as a number
    bool Sign_From_Flag;                // the signed flag (not the array) chooses Signed
};

constexpr std::string_view Out_Words[] = {"Byte", "Bit", "Word", "Dword", "Float"};

// ---- The four tables --------------------------------------------------------

constexpr TLoadRow Byte_Array_Rows[] = {
    {eiByte, eoByte, lfByte},
    {eiByte, eoBit, lfBit},
    {eiByte, eoWord, lfWiden},
    {eiByte, eoDword, lfDwordWrap, nullptr, nullptr, eoWord},
    {eiByte, eoFloat, lfFloatWrap, Without_Bit<Convert_Byte_To_Float>, Without_Bit<Convert_Signed_Byte_To_Float>, eoByte},
    {eiNum, eoByte, lfNum, Without_Bit<Move_Byte_To_Byte>},
    {eiNum, eoBit, lfNum, Move_Byte_Bit0_To_Bit},
    {eiNum, eoWord, lfNum, Without_Bit<Move_Byte_To_Word>, Without_Bit<Move_Signed_Byte_To_Word>},
    {eiNum, eoDword, lfNum, Without_Bit<Move_Byte_To_Dword>, Without_Bit<Move_Signed_Byte_To_Dword>},
    {eiNum, eoFloat, lfNum, Without_Bit<Convert_Byte_To_Float>, Without_Bit<Convert_Signed_Byte_To_Float>},
    {eiBit, eoByte, lfByte},
    {eiBit, eoBit, lfBit},
    {eiBit, eoWord, lfWiden},
    {eiBit, eoDword, lfDwordWrap, nullptr, nullptr, eoWord},
    {eiBit, eoFloat, lfFloatWrap, Without_Bit<Convert_Byte_To_Float>, Without_Bit<Convert_Signed_Byte_To_Float>, eoByte},
    {eiWord, eoByte, lfByte, nullptr, nullptr, eoWord, false, rfW0W1},
    {eiWord, eoBit, lfBit, nullptr, nullptr, eoWord, false, rfW0W1},
    {eiWord, eoWord, lfWiden, nullptr, nullptr, eoWord, false, rfW0W1},
    {eiWord, eoDword, lfDwordWrap, nullptr, nullptr, eoWord},
    {eiWord, eoFloat, lfFloatWrap, Without_Bit<Convert_Byte_To_Float>, Without_Bit<Convert_Signed_Byte_To_Float>, eoByte},
};

constexpr TLoadRow Word_Array_Rows[] = {
    {eiByte, eoByte, lfByte},
    {eiByte, eoBit, lfBit},
    {eiByte, eoWord, lfWord, nullptr, nullptr, eoWord, true},
    {eiByte, eoDword, lfDwordWrap, nullptr, nullptr, eoWord},
    {eiByte, eoFloat, lfFloatWrap, Without_Bit<Convert_Word_To_Float>, Without_Bit<Convert_Signed_Word_To_Float>, eoWord},
    {eiNum, eoByte, lfNum, Without_Bit<Move_Byte_Indirect>},
    {eiNum, eoBit, lfNum, Move_Byte_To_Bit},
    {eiNum, eoWord, lfNum, Without_Bit<Move_Word_To_Word>},
    {eiNum, eoDword, lfNum, Without_Bit<Move_Word_To_Dword>, Without_Bit<Move_Signed_Word_To_Dword>},
    {eiNum, eoFloat, lfNum, Without_Bit<Convert_Word_To_Float>, Without_Bit<Convert_Signed_Word_To_Float>},
    {eiBit, eoByte, lfByte},
    {eiBit, eoBit, lfBit},
    {eiBit, eoWord, lfWord, nullptr, nullptr, eoWord, true},
    {eiBit, eoDword, lfDwordWrap, nullptr, nullptr, eoWord},
    {eiBit, eoFloat, lfFloatWrap, Without_Bit<Convert_Word_To_Float>, Without_Bit<Convert_Signed_Word_To_Float>, eoWord},
    {eiWord, eoByte, lfByte, nullptr, nullptr, eoWord, false, rfW0W1},
    {eiWord, eoBit, lfBit, nullptr, nullptr, eoWord, false, rfW0W1},
    {eiWord, eoWord, lfWord, nullptr, nullptr, eoWord, true, rfW0},
    {eiWord, eoDword, lfDwordWrap, nullptr, nullptr, eoWord},
    {eiWord, eoFloat, lfFloatWrap, Without_Bit<Convert_Word_To_Float>, Without_Bit<Convert_Signed_Word_To_Float>, eoWord},
};

constexpr TLoadRow Dword_Array_Rows[] = {
    {eiByte, eoByte, lfByte},
    {eiByte, eoBit, lfBit},
    {eiByte, eoWord, lfWord},
    {eiByte, eoDword, lfPair, Without_Bit<Move_Dword_To_Dword>},
    {eiByte, eoFloat, lfFloatWrap, Without_Bit<Convert_Dword_To_Float>, Without_Bit<Convert_Signed_Dword_To_Float>, eoDword},
    {eiNum, eoByte, lfNum, Without_Bit<Move_Byte_To_Byte>},
    {eiNum, eoBit, lfNum, Move_Byte_Bit0_To_Bit},
    {eiNum, eoWord, lfNum, Without_Bit<Move_Word_To_Word>},
    {eiNum, eoDword, lfNum, Without_Bit<Move_Dword_To_Dword>},
    {eiNum, eoFloat, lfNum, Without_Bit<Convert_Dword_To_Float>, Without_Bit<Convert_Signed_Dword_To_Float>},
    {eiBit, eoByte, lfByte},
    {eiBit, eoBit, lfBit},
    {eiBit, eoWord, lfWord},
    {eiBit, eoDword, lfPair, Without_Bit<Move_Dword_To_Dword>},
    {eiBit, eoFloat, lfFloatWrap, Without_Bit<Convert_Dword_To_Float>, Without_Bit<Convert_Signed_Dword_To_Float>, eoDword},
    {eiWord, eoByte, lfByte},
    {eiWord, eoBit, lfBit},
    {eiWord, eoWord, lfWord, nullptr, nullptr, eoWord, true},
    {eiWord, eoDword, lfPair, Without_Bit<Move_Dword_To_Dword>},
    {eiWord, eoFloat, lfFloatWrap, Without_Bit<Convert_Dword_To_Float>, Without_Bit<Convert_Signed_Dword_To_Float>, eoDword},
};

// The float-to-integer delivery of one destination kind.
#define FLOAT_ROWS(Idx)                                                                                          \
    {Idx, eoByte, lfDeliver, Without_Bit<Convert_Float_To_Byte>, Without_Bit<Convert_Float_To_Signed_Byte>},    \
    {Idx, eoBit, lfDeliver, Convert_Float_To_Bit},                                                               \
    {Idx, eoWord, lfDeliver, Without_Bit<Convert_Float_To_Word>, Without_Bit<Convert_Float_To_Signed_Word>},    \
    {Idx, eoDword, lfDeliver, Without_Bit<Convert_Float_To_Dword>, Without_Bit<Convert_Float_To_Signed_Dword>}

constexpr TLoadRow Float_Array_Rows[] = {
    FLOAT_ROWS(eiByte),
    {eiByte, eoFloat, lfDeliver, Without_Bit<Move_Float_To_Float>, nullptr, eoWord, false, rfNone, eoDword, true},
    {eiNum, eoByte, lfNum, Without_Bit<Convert_Float_To_Byte>, Without_Bit<Convert_Float_To_Signed_Byte>},
    {eiNum, eoBit, lfNum, Convert_Float_To_Bit},
    {eiNum, eoWord, lfNum, Without_Bit<Convert_Float_To_Word>, Without_Bit<Convert_Float_To_Signed_Word>},
    {eiNum, eoDword, lfNum, Without_Bit<Convert_Float_To_Dword>, Without_Bit<Convert_Float_To_Signed_Dword>},
    {eiNum, eoFloat, lfNum, Without_Bit<Move_Float_To_Float>},
    FLOAT_ROWS(eiBit),
    {eiBit, eoFloat, lfDeliver, Without_Bit<Move_Float_To_Float>},
    FLOAT_ROWS(eiWord),
    {eiWord, eoFloat, lfPair, Without_Bit<Move_Float_To_Float>},
};
#undef FLOAT_ROWS

// Element entry kinds that a constant index renames (the text less its last
// character, then the index).
constexpr int32_t Narrow_Element_Kinds[] = {ekByteElement,   ekWordElement,   ekStringElement,  ekByteArrayAliasElement,
                                            ekByteElementAt, ekWordElementAt, ekStringElementAt};
// The 32-bit members serve float arrays too (a float element read or
// written as its bits): their elements are renamed as those of a dword
// array.
constexpr int32_t Dword_Element_Kinds[] = {ekByteElement,     ekWordElement,   ekDwordElement,  ekStringElement,
                                           ekByteArrayAliasElement, ekByteElementAt, ekWordElementAt,
                                           ekStringElementAt, ekDwordElementAt, ekFloatElement, 82,
                                           ekFloatElementAt, 128};
constexpr int32_t Byte_Head_Kinds[] = {ekByteArray, ekString, ekByteArrayAlias, ekScalarAt, ekByteArrayAt, ekStringAt};
constexpr int32_t Word_Head_Kinds[] = {ekWordArray, ekWordArrayAt};
constexpr int32_t Dword_Head_Kinds[] = {ekDwordArray, ekDwordArrayAt, ekFloatArray, 78, ekFloatArrayAt, 124};
// 78 and 124 are the heads, 82 and 128 the elements, of the float arrays'
// other entry forms.
constexpr int32_t Float_Head_Kinds[] = {ekFloatArray, 78, ekFloatArrayAt, 124};
constexpr int32_t Float_Element_Kinds[] = {ekFloatElement, 82, ekFloatElementAt, 128};

constexpr TLoadFamily Load_Families[] = {
    {eaByte, "Byte", Byte_Array_Rows, asIndexed, false, nullptr, Byte_Head_Kinds, Narrow_Element_Kinds, false, false},
    {eaWord, "Word", Word_Array_Rows, asIndexed, true, nullptr, Word_Head_Kinds, Narrow_Element_Kinds, true, false},
    {eaDword, "Dword", Dword_Array_Rows, asScaled, false, Load_Byte_Zero_Extended_Via_W0, Dword_Head_Kinds,
     Dword_Element_Kinds, true, false},
    {eaFloat, "Float", Float_Array_Rows, asScaled, false, Move_Byte_To_Word, Float_Head_Kinds, Float_Element_Kinds, true,
     true},
};

constexpr bool Families_Are_Complete()
{
    for (std::size_t f = 0; f < std::size(Load_Families); ++f) {
        const TLoadFamily& family = Load_Families[f];
        if (family.Array != f || family.Rows.size() != 20) return false;
        for (int index = eiByte; index <= eiWord; ++index)
            for (int out = eoByte; out <= eoFloat; ++out) {
                int count = 0;
                for (const TLoadRow& row : family.Rows) count += row.Index == index && row.Out == out;
                if (count != 1) return false;
            }
        for (const TLoadRow& row : family.Rows) {
            const bool wrapper = row.Form == lfDwordWrap || row.Form == lfFloatWrap;
            if (wrapper && (row.Twin == row.Out || row.Twin == eoFloat)) return false;
        }
    }
    return true;
}
static_assert(Families_Are_Complete(), "each family holds every index and destination kind once");

const TLoadRow& Find_Row(const TLoadFamily& family, TElementIndex index, TElementOut out)
{
    for (const TLoadRow& row : family.Rows)
        if (row.Index == index && row.Out == out) return row;
    return family.Rows[0];   // unreachable: the static check proves every row exists
}

std::string Load_Member_Name(const TLoadFamily& family, TElementIndex index, TElementOut out)
{
    return "Get_Array_" + std::string(family.Word) + "Array_" + std::string(Element_Index_Words[index]) + "Index_" +
           std::string(Out_Words[out]) + "out";
}

std::string Register_Name(uint32_t address) { return "W" + std::to_string(address / 2u); }

void Write_Load_Comment(const std::string& name, TElementIndex index, const TElementLoad& load)
{
    if (DeclareSettings.SHOW_EXPRESSION_PARTS != 1) return;
    std::string indexText = load.Index;
    if (index == eiBit) indexText += "." + std::to_string(load.IndexBit);
    Emit_Raw_Line("; " + name + " " + load.Array + ",[" + indexText + "]," + load.Destination);
}

void Refuse_Index_Register(TRefuse refuse, uint32_t address)
{
    if (refuse == rfW0W1 && (address == 0 || address == 2))
        Report_Error_Pass3_Text(msgOwnText, "Cannot use WREG0 or WREG1 as the Index of the array");
    else if (refuse == rfW0 && address == 0)
        Report_Error_Pass3_Text(msgOwnText, "Cannot use WREG0 as the Index of the array");
}

// Byte and word arrays: the base and the index in two registers; returns the
// element operand "[W0 + Wn]".
std::string Indexed_Address(const TLoadFamily& family, const TLoadRow& row, const TElementLoad& load)
{
    const std::string base = "Mov.w #" + load.Array + ",W";
    const auto twice = [&](const std::string& reg) {
        if (family.Doubled) Emit_Add3(osWord, reg, reg, reg);
    };
    if (row.Index != eiWord) {
        if (row.Index == eiByte) Move_Byte_To_Word(load.Index, "WREG0");
        else Move_Bit_To_Word(load.Index, load.IndexBit, "WREG0");
        twice("W0");
        Emit_Instruction(base + "1");
        return "[W0 + W1]";
    }
    const uint32_t a = Address_Of(load.Index);
    std::string reg = "W2";
    if (a == IndirectAddress) {
        Emit_Instruction("Mov.w " + load.Index + ",W1");
        reg = "W1";
    } else if (a <= 30u) {
        // A working register is read where it stands and kept: a word
        // element lies at the base plus the index plus the index again.
        Refuse_Index_Register(row.Refuse, a);
        reg = Register_Name(a);
        Emit_Instruction(base + "0");
        if (family.Doubled) Emit_Instruction("Add.w W0," + reg + ",W0");
        return "[W0 + " + reg + "]";
    } else {
        Move_Word_To_Word(load.Index, "WREG2");
    }
    twice(reg);
    Emit_Instruction(base + "0");
    return "[W0 + " + reg + "]";
}

// Dword and float arrays: the element's address formed in W0; returns "[W0]".
std::string Scaled_Address(const TLoadFamily& family, const TLoadRow& row, const TElementLoad& load)
{
    if (row.Index == eiWord) {
        const uint32_t a = Address_Of(load.Index);
        if (a == IndirectAddress) {
            Emit_Instruction("Mov.w " + load.Index + ",W1");
            Emit_Instruction("Sl.w W1,#2,W1");
        } else if (a <= 30u) {
            Emit_Instruction("Sl.w " + Register_Name(a) + ",#2,W1");
        } else {
            Move_Word_To_Word(load.Index, "WREG0");
            Emit_Instruction("Sl.w W0,#2,W1");
        }
    } else {
        if (row.Index == eiByte) family.Widen_Byte_Index(load.Index, "WREG0");
        else Move_Bit_To_Word(load.Index, load.IndexBit, "WREG0");
        Emit_Instruction("Sl.w W0,#2,W1");
    }
    Emit_Instruction("Mov.w #" + load.Array + ",W0");
    Emit_Add3(osWord, "W1", "W0", "W0");
    return "[W0]";
}

std::string Element_Address(const TLoadFamily& family, const TLoadRow& row, const TElementLoad& load)
{
    return family.Shape == asIndexed ? Indexed_Address(family, row, load) : Scaled_Address(family, row, load);
}

// A constant index: the element's own entry name.
std::string Element_Name(const TLoadFamily& family, const TElementLoad& load)
{
    std::string index = load.Index;
    if (family.Number_Index) {
        std::size_t at = load.Index.find_first_not_of(' ');
        if (at == std::string::npos) at = load.Index.size();
        const bool negative = at < load.Index.size() && load.Index[at] == '-';
        if (at < load.Index.size() && (load.Index[at] == '-' || load.Index[at] == '+')) ++at;
        uint32_t value = 0;
        for (; at < load.Index.size() && load.Index[at] >= '0' && load.Index[at] <= '9'; ++at)
            value = value * 10u + static_cast<uint32_t>(load.Index[at] - '0');
        if (negative) value = 0u - value;
        index = std::to_string(static_cast<int32_t>(value));
    }
    const int32_t kind = Get_Var_Kind(load.Array);
    const auto holds = [kind](std::span<const int32_t> kinds) {
        for (int32_t k : kinds)
            if (k == kind) return true;
        return false;
    };
    std::string name;
    if (holds(family.Heads)) name = load.Array + "_" + index;
    else if (holds(family.Elements) && !load.Array.empty()) name = load.Array.substr(0, load.Array.size() - 1) + index;
    else return load.Array;
    // An element that the array does not have would be read as W0.
    if (Find_Var_Index(name) < 0)
        Report_Index_Outside_Array(load.Index, load.Array);
    return name;
}

// An element is widened by its array's sign: an array of the program
// declared without a sign keeps its value whatever the destination.
bool Widening_Signed(const TLoadFamily& family, const TLoadRow& row, const TElementLoad& load)
{
    const bool array = Is_Signed_Var(load.Array);
    if ((family.Array == eaByte && row.Index != eiWord) || Is_Var_Name(load.Array)) return array;
    return array || Is_Signed_Var(load.Destination);
}

TMove Chosen(const TLoadFamily& family, const TLoadRow& row, const TElementLoad& load)
{
    const bool signedMove = family.Sign_From_Flag ? load.SignedFlag == 1 : Is_Signed_Var(load.Array);
    return signedMove && row.Signed != nullptr ? row.Signed : row.Plain;
}

void Run_Row(const TLoadFamily& family, const TLoadRow& row, const TElementLoad& load)
{
    Write_Load_Comment(Load_Member_Name(family, row.Index, row.CommentAs ? row.CommentOut : row.Out), row.Index, load);
    const std::string& destination = load.Destination;
    const uint32_t d = Address_Of(destination);
    switch (row.Form) {
    case lfByte: {
        const std::string element = Element_Address(family, row, load);
        if (d <= 30u && (d & 1u) == 0) {
            Emit_Instruction("Mov.b " + element + "," + Register_Name(d));
        } else {
            Emit_Instruction("Mov.b " + element + ",W0");
            Move_Byte_To_Byte("WREG0", destination);
        }
        return;
    }
    case lfBit:
        Emit_Instruction("Mov.b " + Element_Address(family, row, load) + ",W0");
        Move_Byte_Bit0_To_Bit("WREG0", destination, load.DestinationBit);
        return;
    case lfWiden: {
        Emit_Instruction("Mov.b " + Element_Address(family, row, load) + ",W0");
        const bool signedWiden = Widening_Signed(family, row, load);
        if (d <= 30u) {
            Emit_Instruction((signedWiden ? "Se W0," : "Ze W0,") + Register_Name(d));
        } else {
            (signedWiden ? Emit_Se : Emit_Ze)("WREG0", "WREG0");
            Move_Word_To_Word("WREG0", destination);
        }
        return;
    }
    case lfWord: {
        const std::string element = Element_Address(family, row, load);
        if (row.Direct && d <= 30u) {
            Emit_Instruction("Mov.w " + element + "," + Register_Name(d));
        } else {
            Emit_Instruction("Mov.w " + element + ",W0");
            Move_Word_To_Word("WREG0", destination);
        }
        return;
    }
    case lfPair:
    case lfDeliver: {
        const std::string element = Element_Address(family, row, load);
        if (row.Form == lfPair && d <= 28u && (d & 3u) == 0) {
            Emit_Instruction("Mov.d " + element + "," + Register_Name(d));
            return;
        }
        Emit_Instruction("Mov.d " + element + ",W0");
        Chosen(family, row, load)("WREG0", destination, load.DestinationBit);
        return;
    }
    case lfDwordWrap: {
        Name_Dword_Parts_2(destination);
        const std::string high = PartNameSlots[6];
        Run_Row(family, Find_Row(family, row.Index, row.Twin), load);
        if (Widening_Signed(family, row, load))
            Sign_Extend_Word_Into_High(destination, destination);
        else
            Load_Word_Constant("0", high);
        return;
    }
    case lfFloatWrap: {
        TElementLoad intoW0 = load;
        intoW0.Destination = "WREG0";
        intoW0.DestinationBit = 0;
        Run_Row(family, Find_Row(family, row.Index, row.Twin), intoW0);
        Chosen(family, row, load)("WREG0", destination, load.DestinationBit);
        return;
    }
    case lfNum:
        Chosen(family, row, load)(Element_Name(family, load), destination, load.DestinationBit);
        return;
    }
}

}  // namespace

void Move_Byte_Indirect(const std::string& source, const std::string& destination)
{
    if (!source.empty() && source[0] == '[') {
        Emit_Instruction("Mov.w " + source + ",W0");
        Move_Byte_To_Byte("WREG0", destination);
        return;
    }
    Move_Byte_To_Byte(source, destination);
}

std::string Constant_Element_Name(TElementArray array, const std::string& arrayText, const std::string& index)
{
    TElementLoad load;
    load.Array = arrayText;
    load.Index = index;
    return Element_Name(Load_Families[array], load);
}

std::string Element_Load_Name(TElementArray array, TElementIndex index, TElementOut out)
{
    return Load_Member_Name(Load_Families[array], index, out);
}

void Get_Array_Element(TElementArray array, TElementIndex index, TElementOut out, const TElementLoad& load)
{
    const TLoadFamily& family = Load_Families[array];
    Run_Row(family, Find_Row(family, index, out), load);
}
