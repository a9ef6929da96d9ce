#include "compiler/arrays/element_assign.h"

#include "compiler/arrays/array_elements.h"
#include "compiler/arrays/array_operands.h"
#include "compiler/arrays/element_stores.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/function_frame.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// One step that fills the staging register: (source, source bit, register).
using TStage = void (*)(const std::string&, uint8_t, const std::string&);

template <void (*Move)(const std::string&, const std::string&)>
void P(const std::string& source, uint8_t, const std::string& destination)
{
    Move(source, destination);
}

// Two moves, the second in place on the register.
template <void (*First)(const std::string&, const std::string&), void (*Then)(const std::string&, const std::string&)>
void P2(const std::string& source, uint8_t, const std::string& destination)
{
    First(source, destination);
    Then(destination, destination);
}

// One cell of the tables: how the value reaches the element.
struct TCell {
    TStage First = nullptr;        // source into Register; none: the source is stored directly
    TStage Then = nullptr;         // Register into Register after First
    TElementSource Store = esWREG0;
    const char* Register = "WREG0";
    int32_t Error = 0;             // msgOwnText: a floating-point constant refused; msgFloatComplement: a float complemented
    TStage FirstSigned = nullptr;  // First and Then when the destination is signed
    bool MinusText = false;        // stored directly as "-" and the source's text
};

struct TAssignRow {
    TElementArray Destination;
    uint8_t SourceType;
    TCell Cells[3];   // no prefix, "-", "~"
};

constexpr TCell Direct(TElementSource store) { return {nullptr, nullptr, store}; }
constexpr TCell Via(TStage first, TElementSource store = esWREG0, const char* reg = "WREG0", TStage then = nullptr)
{
    return {first, then, store, reg};
}
constexpr TCell Refused_Cell(int32_t error) { return {nullptr, nullptr, esWREG0, "WREG0", error}; }
// The row of a Float or Double source: its plain and negated cells; "~" is
// refused.
struct TRealCells {
    TCell Plain;
    TCell Negated;
};
constexpr TAssignRow Real_Row(TElementArray array, uint8_t type, TRealCells cells)
{
    return {array, type, {cells.Plain, cells.Negated, Refused_Cell(msgFloatComplement)}};
}
// A cell with a form of its own for a signed destination array.
constexpr TCell Signed_Cell(TStage first, TElementSource store, const char* reg, TStage firstSigned,
                            TStage then = nullptr)
{
    return {first, then, store, reg, 0, firstSigned};
}

// A "-" or "~" before a byte or word into a dword element is applied at 32
// bits (as the dword loader does), not to a word that is then widened; a
// negated constant into a float element is converted while compiling, with
// its fraction; a negated word or dword into a float element is converted,
// then negated as a float (negated at its own width, an unsigned value lost
// its sign). A float or double into an element of a signed array is
// converted by the signed routine, as into a signed variable.
// clang-format off
constexpr TAssignRow Assign_Rows[] = {
    {eaByte, tcIntConst, {Direct(esNum), Via(P<Negate_Constant_To_Word>), Via(P<Complement_Constant_To_Word>)}},
    {eaByte, tcFloatConst, {Refused_Cell(msgOwnText), Refused_Cell(msgOwnText), Refused_Cell(msgOwnText)}},
    {eaByte, tcByte, {Direct(esByte), Via(P<Negate_Byte_To_Word>), Via(P<Complement_Byte_To_Word>)}},
    {eaByte, tcWord, {Direct(esWord), Via(P<Negate_Word_To_Word>), Via(P<Complement_Word_To_Word>)}},
    {eaByte, tcDword, {Direct(esWord), Via(P<Negate_Dword_To_Word>), Via(P<Complement_Dword_To_Word>)}},
    Real_Row(eaByte, tcFloat, {Signed_Cell(P<Convert_Float_To_Word>, esWREG0, "WREG0", P<Convert_Float_To_Signed_Word>),
        Signed_Cell(P<Negate_Float_To_Float>, esWREG0, "WREG0", P2<Negate_Float_To_Float, Convert_Float_To_Signed_Word>, P<Convert_Float_To_Word>)}),
    Real_Row(eaByte, tcDouble, {Signed_Cell(P<Convert_Double_To_Word>, esWREG0, "WREG0", P<Convert_Double_To_Signed_Word>),
        Signed_Cell(P<Negate_Double_To_Double>, esWREG0, "WREG0", P2<Negate_Double_To_Double, Convert_Double_To_Signed_Word>, P<Convert_Double_To_Word>)}),
    {eaByte, tcBit, {Direct(esBit), Via(Negate_Bit_To_Word), Via(Complement_Bit_To_Word)}},
    {eaByte, tcLabel, {Via(P<Load_Code_Address_To_Word>), Via(P<Load_Code_Address_To_Word>, esWREG0, "WREG0", P<Negate_Word_To_Word>),
                       Via(P<Load_Code_Address_To_Word>, esWREG0, "WREG0", P<Complement_Word_To_Word>)}},

    {eaWord, tcIntConst, {Direct(esNum), Via(P<Negate_Constant_To_Word>), Via(P<Complement_Constant_To_Word>)}},
    {eaWord, tcFloatConst, {Refused_Cell(msgOwnText), Refused_Cell(msgOwnText), Refused_Cell(msgOwnText)}},
    {eaWord, tcByte, {Direct(esByte), Via(P<Negate_Byte_To_Word>), Via(P<Complement_Byte_To_Word>)}},
    {eaWord, tcWord, {Direct(esWord), Via(P<Negate_Word_To_Word>), Via(P<Complement_Word_To_Word>)}},
    {eaWord, tcDword, {Direct(esWord), Via(P<Negate_Dword_To_Word>), Via(P<Complement_Dword_To_Word>)}},
    Real_Row(eaWord, tcFloat, {Signed_Cell(P<Convert_Float_To_Word>, esWord, "WREG0", P<Convert_Float_To_Signed_Word>),
        Signed_Cell(P<Negate_Float_To_Word>, esWREG0, "WREG0", P2<Negate_Float_To_Float, Convert_Float_To_Signed_Word>)}),
    Real_Row(eaWord, tcDouble, {Signed_Cell(P<Convert_Double_To_Word>, esWord, "WREG0", P<Convert_Double_To_Signed_Word>),
        Signed_Cell(P<Negate_Double_To_Word>, esWREG0, "WREG0", P2<Negate_Double_To_Double, Convert_Double_To_Signed_Word>)}),
    {eaWord, tcBit, {Direct(esBit), Via(Negate_Bit_To_Word), Via(Complement_Bit_To_Word)}},
    {eaWord, tcLabel, {Via(P<Load_Code_Address_To_Word>), Via(P<Load_Code_Address_To_Word>, esWREG0, "WREG0", P<Negate_Word_To_Word>),
                       Via(P<Load_Code_Address_To_Word>, esWREG0, "WREG0", P<Complement_Word_To_Word>)}},

    {eaDword, tcIntConst, {Direct(esNum), Via(P<Negate_Constant_To_Dword>, esDword, "WREG2"), Via(P<Complement_Constant_To_Dword>, esDword, "WREG2")}},
    {eaDword, tcFloatConst, {Refused_Cell(msgOwnText), Refused_Cell(msgOwnText), Refused_Cell(msgOwnText)}},
    {eaDword, tcByte, {Direct(esByte), Via(P<Negate_Byte_To_Dword>, esDword, "WREG2"), Via(P<Complement_Byte_To_Dword>, esDword, "WREG2")}},
    {eaDword, tcWord, {Direct(esWord), Via(P<Negate_Word_To_Dword>, esDword, "WREG2"), Via(P<Complement_Word_To_Dword>, esDword, "WREG2")}},
    {eaDword, tcDword, {Direct(esDword), Via(P<Negate_Dword_To_Dword>, esDword, "WREG2"), Via(P<Complement_Dword_To_Dword>, esDword, "WREG2")}},
    Real_Row(eaDword, tcFloat, {Signed_Cell(P<Convert_Float_To_Dword>, esDword, "WREG0", P<Convert_Float_To_Signed_Dword>),
        Signed_Cell(P<Negate_Float_To_Dword>, esDword, "WREG2", P2<Negate_Float_To_Float, Convert_Float_To_Signed_Dword>)}),
    Real_Row(eaDword, tcDouble, {Signed_Cell(P<Convert_Double_To_Dword>, esDword, "WREG0", P<Convert_Double_To_Signed_Dword>),
        Signed_Cell(P<Negate_Double_To_Dword>, esDword, "WREG2", P2<Negate_Double_To_Double, Convert_Double_To_Signed_Dword>)}),
    {eaDword, tcBit, {Direct(esBit), Via(Negate_Bit_To_Dword, esDword), Via(Complement_Bit_To_Dword, esDword)}},
    {eaDword, tcLabel, {Via(P<Load_Code_Address_To_Dword>, esDword), Via(P<Load_Code_Address_To_Dword>, esDword, "WREG0", P<Negate_Dword_To_Dword>),
                        Via(P<Load_Code_Address_To_Dword>, esDword, "WREG0", P<Complement_Dword_To_Dword>)}},

    {eaFloat, tcIntConst, {Direct(esNum), {nullptr, nullptr, esNum, "WREG0", 0, nullptr, true}, Via(P<Complement_Constant_To_Dword>, esDword)}},
    {eaFloat, tcFloatConst, {Direct(esNum), {nullptr, nullptr, esNum, "WREG0", 0, nullptr, true}, Refused_Cell(msgFloatComplement)}},
    {eaFloat, tcByte, {Direct(esByte), Via(P<Negate_Byte_To_Word>), Via(P<Complement_Byte_To_Dword>, esDword)}},
    {eaFloat, tcWord, {Direct(esWord), Via(P<Negate_Word_To_Float>, esFloat), Via(P<Complement_Word_To_Dword>, esDword)}},
    {eaFloat, tcDword, {Direct(esDword), Via(P<Negate_Dword_To_Float>, esFloat), Via(P<Complement_Dword_To_Dword>, esDword)}},
    {eaFloat, tcFloat, {Direct(esFloat), Via(P<Negate_Float_To_Float>, esFloat), Refused_Cell(msgFloatComplement)}},
    {eaFloat, tcDouble, {Via(P<Convert_Double_To_Float>, esFloat), Via(P<Negate_Double_To_Float>, esFloat), Refused_Cell(msgFloatComplement)}},
    {eaFloat, tcBit, {Direct(esBit), Via(Negate_Bit_To_Dword, esDword), Via(Complement_Bit_To_Dword, esDword)}},
    {eaFloat, tcLabel, {Via(P<Load_Code_Address_To_Dword>, esDword), Via(P<Load_Code_Address_To_Dword>, esDword, "WREG0", P<Negate_Dword_To_Dword>),
                        Via(P<Load_Code_Address_To_Dword>, esDword, "WREG0", P<Complement_Dword_To_Dword>)}},
};
// clang-format on

// The destination: the array, its index as the caller read it, and the
// float arrays' signed flag.
struct TDestination {
    TElementArray Array;
    std::string Text;
    TIndexOperand Index;
    uint8_t Flag;
};

// The register Wn (0 to 12) of an index held in a working register; -1 for
// any other index. W13, where an index expression waits, is taken as it is.
int Index_Register(const TIndexOperand& index)
{
    if (index.TypeCode != tcWord) return -1;
    const int32_t address = Get_Operand_Address(index.Name);
    return address >= 0 && address <= 24 && address % 2 == 0 ? address / 2 : -1;
}

std::vector<std::string> Lines_Between(std::size_t first, std::size_t last)
{
    return {AsmLines.begin() + static_cast<std::ptrdiff_t>(first), AsmLines.begin() + static_cast<std::ptrdiff_t>(last)};
}

// True when the lines written from `mark` on lose the index's register
// before the store reads it. The value's lines (those before the store's
// member) have no business with the index: any write of its register loses
// it (a value staged there, a routine called that changes it). The member
// overwrites it before it reads it; or, when the value stored is that
// register itself (`valueInIndex`), writes it anywhere before a later read
// (Fa[WREG4] = WREG4 read W4 as the value, then lost it to the conversion's
// routine before the store read it as the index).
bool Index_Register_Lost(int reg, std::size_t mark, bool valueInIndex = false)
{
    if (reg < 0 || mark > AsmLines.size()) return false;
    const uint32_t bit = 1u << reg;
    std::size_t store = ElementStoreFirstLine;
    // No member written since the mark: the lines are taken as the store's.
    if (store < mark || store > AsmLines.size()) store = mark;
    if (Lines_Write_Register(Lines_Between(mark, store), bit)) return true;
    const std::vector<std::string> lines = Lines_Between(store, AsmLines.size());
    return valueInIndex ? Lines_Read_Overwritten_Register(lines, bit) : Lines_Lose_Register(lines, bit);
}

// The first line of the last store whose index Write_Keeping_Index_Register
// checked (and kept when it was lost).
std::size_t IndexKeptFrom = SIZE_MAX;

// Writes a store by `write` (the value's code and the member, given the
// index to store by). The value's code, the member and the routines they
// call use W0 to W7, so an index in one of them may be overwritten before
// the member reads it (Fa[WREG0] = Bv was stored into element 0): the lines
// are then written again with the index first copied into W13, where an
// index expression waits. Only the written lines tell it, so only pass 4
// writes the copy. `value` is the text of the value as the member stores it.
template <typename TWrite>
void Write_Keeping_Index_Register(const TIndexOperand& index, const std::string& value, TWrite write)
{
    const int reg = Index_Register(index);
    const std::size_t mark = AsmLines.size();
    const std::size_t messages = MessageLines.size();
    const uint32_t errors = ErrorCount;
    const bool lineError = LineHasError;
    IndexKeptFrom = mark;
    write(index);
    const bool valueInIndex = reg >= 0 && Index_Register(TIndexOperand{value, tcWord, 0}) == reg;
    if (!Index_Register_Lost(reg, mark, valueInIndex)) return;
    AsmLines.resize(mark);
    MessageLines.resize(messages);
    ErrorCount = errors;
    LineHasError = lineError;
    Move_Word_To_Word(index.Name, "WREG13");
    write(TIndexOperand{"WREG13", tcWord, 0});
}

template <typename TWrite>
void Store_Keeping_Index_Register(const TDestination& d, const std::string& value, TWrite write)
{
    Write_Keeping_Index_Register(d.Index, value, [&](const TIndexOperand& index) {
        TDestination kept = d;
        kept.Index = index;
        write(kept);
    });
}

void Store(const TDestination& d, TElementSource source, const std::string& text, uint8_t bit, uint8_t flag)
{
    TElementIndex kind = eiWord;
    std::string index;
    if (!Store_Index(d.Index, kind, index)) {
        Report_Error_Pass3_Text(msgUnsupportedType, d.Index.Name);
        return;
    }
    Put_Array_Element(source, d.Array, kind, {text, bit, d.Text, index, d.Index.BitNumber, flag});
}

TElementArray Array_Of(uint8_t type)
{
    return type == tcByteArray ? eaByte : type == tcWordArray ? eaWord : type == tcDwordArray ? eaDword : eaFloat;
}

// An element of another array as the source: read into the staging register
// at the width the destination needs, the prefix applied there, then stored.
void Assign_Element(const TDestination& d, char prefix, uint8_t sourceArrayType, uint8_t sourceSigned,
                    uint8_t destinationSigned)
{
    const TElementArray from = Array_Of(sourceArrayType);
    const bool expressionIndex = d.Index.TypeCode == tcVarIndex;
    if (Float_Variable_Index_Ahead(ItemText)) {
        Report_Error_Pass3_Text(msgUnsupportedType, "Float");
        Read_Rest_Of_Statement();
        return;
    }
    const bool narrow = from == eaByte || from == eaWord;
    const bool sign = prefix == '-' || prefix == '~';
    // The width read, the register and the store of the register.
    TValueKind kind = vkWord;
    std::string reg = "WREG0";
    TElementSource store = expressionIndex ? esWord : esWREG0;
    switch (d.Array) {
    case eaByte:
        kind = vkByte;
        store = expressionIndex && from == eaByte ? esByte : esWREG0;
        break;
    case eaWord: break;
    case eaDword:
        // A narrow element is widened by its own array's sign: as a word in
        // W0 it would be widened by the destination's (by an expression
        // index, by none).
        if (!narrow || sign || sourceSigned != destinationSigned || (expressionIndex && sourceSigned == 1)) {
            kind = vkDword;
            store = esDword;
            if (from != eaFloat) reg = "WREG2";
        }
        break;
    case eaFloat:
        // A negated word or dword element is read as a float and negated
        // there: negated at its own width, an unsigned one lost its sign. A
        // complemented byte or word element is complemented at 32 bits and
        // converted as a signed value (~200 is -201).
        if (!narrow || (prefix == '-' && from == eaWord)) {
            kind = from == eaDword && prefix != '-' ? vkDword : vkFloat;
            store = kind == vkFloat ? esFloat : esDword;
        } else if (prefix == '~') {
            kind = vkDword;
            store = esDword;
        }
        break;
    }
    const int32_t type = kind == vkByte ? tcByte : kind == vkWord ? tcWord : kind == vkDword ? tcDword : tcFloat;
    Read_Array_Element_With_Sign(sourceArrayType, destinationSigned, prefix, type, reg, 0);
    // A negated integer is converted into a float element as a signed value,
    // and so is a complemented byte or word.
    const bool complementedNarrow = prefix == '~' && narrow;
    const uint8_t flag = d.Array == eaFloat && (prefix == '-' || complementedNarrow) && from != eaFloat ? 1 : d.Flag;
    Store(d, store, reg, 0, flag);
}

// The bytes of an integer element (0: a float element takes any number).
uint32_t Element_Bytes(TElementArray array)
{
    return array == eaByte ? 1 : array == eaWord ? 2 : array == eaDword ? 4 : 0;
}

uint8_t Assign_Element_Value(TElementArray array, const std::string& arrayText, uint8_t destinationSigned,
                             uint8_t sourceSigned, char prefix, const std::string& shownSource)
{
    const TDestination base{array, arrayText, IndexOperand, sourceSigned};
    const std::string source = CurrentOperand.AsmText;
    const uint8_t type = CurrentOperand.TypeCode;
    const uint8_t bit = static_cast<uint8_t>(CurrentOperand.BitOrLength & 0xFFu);
    if (Is_Array_Type(type)) {
        Assign_Element(base, prefix, type, CurrentOperand.IsSigned, destinationSigned);
        IndexOperand = base.Index;
        return 1;
    }
    const TAssignRow* row = nullptr;
    for (const TAssignRow& r : Assign_Rows)
        if (r.Destination == array && r.SourceType == type) row = &r;
    if (row == nullptr) {
        // A string, a quoted string, a 64-bit integer or W0 as such: refused
        // rather than writing nothing.
        Report_Error_Pass3_Text(msgUnsupportedType, shownSource);
        Read_Rest_Of_Statement();
        return 1;
    }
    const TCell& cell = row->Cells[prefix == '-' ? 1 : prefix == '~' ? 2 : 0];
    if (cell.Error == 74) {
        Report_Error_Pass3(msgFloatComplement);
        Read_Rest_Of_Statement();
        return 1;
    }
    if (cell.Error != 0) {
        Report_Error_Pass3_Text(cell.Error, "Invalid value for a " + std::string(Element_Array_Words[array]) + " Array variable");
        Read_Rest_Of_Statement();
        return 1;
    }
    if (type == tcIntConst && Element_Bytes(array) != 0 &&
        !Constant_Text_Fits(prefix, source, Element_Bytes(array), destinationSigned == 1))
        Warn_Constant_Overflow(Element_Bytes(array));
    TDestination d = base;
    // A negated integer is converted into a float element as a signed value,
    // and so is a complemented one narrower than a dword (~200 is -201).
    if (array == eaFloat && (prefix == '-' || (prefix == '~' && type != tcDword)) && type != tcFloat &&
        type != tcDouble && type != tcFloatConst)
        d.Flag = 1;
    const bool signedStage = destinationSigned == 1 && cell.FirstSigned != nullptr;
    const TStage first = signedStage ? cell.FirstSigned : cell.First;
    Store_Keeping_Index_Register(d, first == nullptr ? source : cell.Register, [&](const TDestination& to) {
        if (first == nullptr) {
            const std::string negated = type == tcIntConst ? Negated_Integer_Text(source) : Negated_Number_Text(source);
            Store(to, cell.Store, cell.MinusText ? negated : source, bit, to.Flag);
            return;
        }
        first(source, bit, cell.Register);
        if (cell.Then != nullptr && !signedStage) cell.Then(cell.Register, 0, cell.Register);
        Store(to, cell.Store, cell.Register, 0, to.Flag);
    });
    return 1;
}

}  // namespace

// The store member's index kind and text for the destination index (an
// expression's value is in W13); false for a kind that no member takes.
bool Store_Index(const TIndexOperand& index, TElementIndex& kind, std::string& text)
{
    text = index.Name;
    switch (index.TypeCode) {
    case tcByte: kind = eiByte; return true;
    case tcWord:
    case tcDword: kind = eiWord; return true;
    case tcBit: kind = eiBit; return true;
    case tcIntConst: kind = eiNum; return true;
    case tcVarIndex: kind = eiWord; text = "WREG13"; return true;
    default: return false;
    }
}

void Store_Command_Element(const TIndexOperand& index, const std::string& value,
                           const std::function<void(const TIndexOperand&)>& store)
{
    const int reg = Index_Register(index);
    if (reg >= 0 && StatementFirstLine <= AsmLines.size() &&
        Lines_Write_Register(Lines_Between(StatementFirstLine, AsmLines.size()), 1u << reg)) {
        Report_Register_Overwritten(index.Name);
        store(index);
        return;
    }
    Write_Keeping_Index_Register(index, value, store);
}

void Refuse_Lost_Index_Register(const TIndexOperand& index, std::size_t mark)
{
    // A store that kept its index has checked its own lines; the value's
    // lines before it (a procedure called) may not write the register.
    const int reg = Index_Register(index);
    if (IndexKeptFrom != SIZE_MAX && IndexKeptFrom >= mark && IndexKeptFrom <= AsmLines.size()) {
        if (reg >= 0 && Lines_Write_Register(Lines_Between(mark, IndexKeptFrom), 1u << reg))
            Report_Register_Overwritten(index.Name);
        return;
    }
    if (Index_Register_Lost(reg, mark)) Report_Register_Overwritten(index.Name);
}

bool Float_Variable_Index_Ahead(const std::string& array)
{
    if (Procedure_Call_Index_Ahead()) return false;
    Peek_Array_Index(0, array);
    return IndexOperand.TypeCode == tcVarIndex && IndexOperandCount == 0;
}

uint8_t Assign_Byte_Array_Element(const std::string& array, uint8_t destinationSigned, char prefix,
                                  const std::string& shownSource)
{
    return Assign_Element_Value(eaByte, array, destinationSigned, 0, prefix, shownSource);
}

uint8_t Assign_Word_Array_Element(const std::string& array, uint8_t destinationSigned, char prefix,
                                  const std::string& shownSource)
{
    return Assign_Element_Value(eaWord, array, destinationSigned, 0, prefix, shownSource);
}

uint8_t Assign_Dword_Array_Element(const std::string& array, uint8_t destinationSigned, char prefix,
                                   const std::string& shownSource)
{
    return Assign_Element_Value(eaDword, array, destinationSigned, 0, prefix, shownSource);
}

uint8_t Assign_Float_Array_Element(const std::string& array, uint8_t destinationSigned, uint8_t sourceSigned,
                                   char prefix, const std::string& shownSource)
{
    return Assign_Element_Value(eaFloat, array, destinationSigned, sourceSigned, prefix, shownSource);
}

void Assign_Expression_To_Element(int32_t arrayType, const std::string& array, uint8_t destinationSigned)
{
    const TElementArray a = Array_Of(static_cast<uint8_t>(arrayType));
    const TDestination d{a, array, IndexOperand, 1};
    Count_Operands();
    // A constant expression: its number against the element's range.
    if (IntegerConstantExpressionFlag == 1 && Element_Bytes(a) != 0) {
        const uint32_t start = Column;
        const int64_t number = Evaluate_Constant_Number();
        Column = start;
        if (!Number_Fits(number, Element_Bytes(a), destinationSigned == 1))
            Warn_Constant_Overflow(Element_Bytes(a));
    }
    if (a != eaFloat && (destinationSigned == 1 || a == eaDword) && (FloatFlag == 1 || DoubleFlag == 1)) {
        // A real value is converted by the signed routine into an element
        // of a signed array, as into a signed variable, and by the unsigned
        // one into a Dword element (3.0E9 fits it): a register has no sign,
        // so the value goes through a temporary of the element's sign.
        const std::string temporary = Declare_Var_Stack_Var(a == eaDword ? tcDword : tcWord);
        Set_Var_Sign(temporary, destinationSigned == 1 ? -1 : HeldUnsignedSign);
        Compile_Expression(a == eaDword ? tcDword : tcWord, temporary, 0);
        Store(d, a == eaDword ? esDword : esWord, temporary, 0, 1);
        Release_Var_Stack_Var();
        return;
    }
    switch (a) {
    case eaByte:
    case eaWord:
        Compile_Expression(tcWord, "WREG0", 0);
        Store(d, esWREG0, "WREG0", 0, 1);
        break;
    case eaDword:
        Compile_Expression(tcDword, "WREG2", 0);
        Store(d, esDword, "WREG2", 0, 1);
        break;
    case eaFloat:
        Compile_Expression(tcFloat, "WREG0", 0);
        Store(d, esFloat, "WREG0", 0, 1);
        break;
    }
}

bool Assign_Function_To_Element(int32_t arrayType, const std::string& array, uint8_t destinationSigned, char prefix,
                                const std::string& keyword)
{
    const TElementArray a = Array_Of(static_cast<uint8_t>(arrayType));
    const TDestination d{a, array, IndexOperand, 1};
    // The element's value kind in W0 and the store of W0: byte and word
    // elements take a word, as from an expression.
    const TValueKind kind = a == eaDword ? vkDword : a == eaFloat ? vkFloat : vkWord;
    const TElementSource source = a == eaDword ? esDword : a == eaFloat ? esFloat : esWREG0;
    // The serial and bus reads take one byte for each byte of their
    // destination: a byte element takes one.
    const bool byWidth = Function_Reads_By_Destination_Width(keyword);
    const int32_t type = a == eaDword ? tcDword : a == eaFloat ? tcFloat : a == eaByte && byWidth ? tcByte : tcWord;
    // An index expression's value waits in W13 while the function runs.
    const bool keep = d.Index.TypeCode == tcVarIndex;
    if (keep) Emit_Instruction("Push W13");
    const bool compiled = Dispatch_Builtin_Function(keyword, destinationSigned, type, "WREG0", 0);
    if (keep) Emit_Instruction("Pop W13");
    if (!compiled) return false;
    if (prefix != '-' || !Negate_Integer_Result(kind, "WREG0")) Apply_Sign_In_Place(prefix, kind, "WREG0", 0);
    Store(d, source, "WREG0", 0, destinationSigned);
    return true;
}
