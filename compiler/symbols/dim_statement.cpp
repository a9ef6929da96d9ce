#include "compiler/symbols/dim_statement.h"

#include <string>

#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/symbols/alias_constants.h"
#include "compiler/symbols/array_vars.h"
#include "compiler/symbols/data_tables.h"
#include "compiler/symbols/declared_symbols.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/scalar_vars.h"
#include "compiler/symbols/variables.h"

int32_t DimArrayLength = 0;

namespace {

struct TDimHead {
    uint8_t IsLocal = 0;
    std::string Name;
    std::string Spelling;
    bool HasLength = false;
    uint32_t LengthColumn = 0;  // the "["
    uint32_t AfterAs = 0;       // the scan position behind AS
    char FirstAfterAs = '\0';
    std::string TypeWritten;    // the word behind AS as written
};

// The bracketed length; false when the statement stops.
bool Read_Dim_Length(TDimHead& head)
{
    head.HasLength = true;
    head.LengthColumn = Column;
    uint32_t length = 0;
    if (!Read_Dim_Length_Value(length))
        return false;
    DimArrayLength = static_cast<int32_t>(length);
    if (Next_Char() != ']') {
        Report_Error(1, msgClosingBracketMissing, "");
        return false;
    }
    ++Column;
    return true;
}

// The type words of the forms that make variables (not the alias, constant
// and data-table forms).
bool Is_Variable_Type_Word(const std::string& type)
{
    static constexpr std::string_view Words[] = {"BYTE",  "SBYTE", "WORD",   "SWORD",  "DWORD",
                                                 "SDWORD", "FLOAT", "DOUBLE", "STRING", "BIT"};
    for (const std::string_view word : Words)
        if (word == type)
            return true;
    return false;
}

bool Is_Constant_Start(char c) { return (c >= '0' && c <= '9') || c == '$' || c == '%' || c == '"'; }

// The constant form: the expression behind AS, evaluated now.
void Dim_Constant_Form(const TDimHead& head, char prefix)
{
    Column = head.AfterAs;
    Count_Operands();
    std::string value;
    if (FloatConstantExpressionFlag == 1) {
        Evaluate_Float_Constant_Expression();
        value = CurrentOperand.AsmText;
        CurrentOperand.TypeCode = tcFloatConst;
    } else {
        value = std::to_string(Evaluate_Constant_Number());
        CurrentOperand.TypeCode = tcIntConst;
    }
    --Column;
    Dim_Constant_Entry(head.IsLocal, prefix, head.Name, head.Spelling, value);
}

// A length in brackets counts the elements of a whole alias of a String or
// a Byte array, from 1 to the target's length: 0 (or a minus sign) made the
// alias take the target's whole length, and a count beyond it aliases bytes
// behind the target. With any other target, or a part, the length would be
// dropped: false then, when no form takes the statement (a count out of
// range is reported here).
bool Alias_Length_Taken(const TDimHead& head, const std::string& target)
{
    if (!head.HasLength)
        return true;
    if (!Lookup_Named_Var(0, target) || Next_Char() == '.')
        return false;
    const uint8_t type = CurrentOperand.TypeCode;
    if (type == tcWordArray || type == tcDwordArray || type == tcFloatArray)
        return true;   // refused by the alias itself
    if (type != tcString && type != tcByteArray)
        return false;
    const uint32_t maximum = CurrentOperand.BitOrLength;
    const auto count = static_cast<uint32_t>(DimArrayLength);
    if (count == 0)
        Report_Error(1, msgOwnText, "Too few elements in Array '" + head.Spelling + "' declaration. Minimum value is 1");
    else if (count > maximum)
        Report_Error(1, msgOwnText, "Too many elements in Array '" + head.Spelling + "' declaration. Maximum value is " +
                               std::to_string(maximum));
    return count != 0 && count <= maximum;
}

// The alias and constant forms; false when no form takes the word.
bool Dim_Alias_Forms(const TDimHead& head, std::string target)
{
    // A label keeps its name: the one-letter rule of pass 1 knows no label.
    const std::string label = target;
    if (InProcedure == 1) {
        const std::string local = CurrentProcKey + "_" + target;
        if (Is_Local_Var(local) == 1)
            target = local;
    } else {
        Mangle_Short_Name_In_Place(target);
    }
    if (!Alias_Length_Taken(head, target))
        return false;
    if (Lookup_Named_Var(0, target)) {
        const char c = Next_Char();
        ++Column;
        if (c == '.') {
            Read_Item();
            const std::string item = ItemText;
            const auto first = static_cast<unsigned char>(item.empty() ? '\0' : item[0]);
            if (Is_Alpha(first))
                Dim_Part_Alias_Entry(head.IsLocal, head.Name, head.Spelling, target, item);
            else if (Is_Literal_Start(first))
                Dim_Bit_Alias_Entry(head.IsLocal, head.Name, head.Spelling, target, item);
            else
                return false;
            return true;
        }
        Lookup_Operand(0, target);
        if (CurrentOperand.TypeCode == tcIntConst || CurrentOperand.TypeCode == tcFloatConst) {
            Dim_Constant_Form(head, ' ');
            return true;
        }
        --Column;
        Dim_Alias_Entry(head.IsLocal, head.Name, head.Spelling, target);
        return true;
    }
    const char firstAfterAs = head.FirstAfterAs;
    if ((!target.empty() && Is_Constant_Start(target[0])) || firstAfterAs == '(' || firstAfterAs == '-' ||
        firstAfterAs == '~') {
        Dim_Constant_Form(head, firstAfterAs);
        return true;
    }
    // (In pass 1 the labels placed before this line are known.)
    if (Check_Label_Reference(0, label) || (PassNumber == 1 && Is_Label(label))) {
        Dim_Alias_Entry(head.IsLocal, head.Name, head.Spelling, label);
        return true;
    }
    return false;
}

// Calls the handler of the word after As; false when the form failed.
bool Dispatch_Dim_Type(const TDimHead& head, const std::string& type)
{
    const uint8_t isLocal = head.IsLocal;
    const std::string& name = head.Name;
    const std::string& spelling = head.Spelling;
    if (type == "CODE" || type == "FLASH" || type == "PSV") {
        Compile_Data_Table(name, spelling, type == "PSV" ? 1 : 0);
        return true;
    }
    if (type == "STRING") {
        // A String is no array: the length in brackets would be dropped.
        if (head.HasLength) {
            Report_Error(1, msgOwnText, "String arrays not supported in this version of the compiler");
            return false;
        }
        return Dim_String_Entry(isLocal, name, spelling);
    }
    struct TTypeRow {
        const char* Word;
        void (*Scalar)(uint8_t, const std::string&, const std::string&, uint8_t);
        void (*Plain)(uint8_t, const std::string&, const std::string&);
        void (*Array)(uint8_t, const std::string&, const std::string&);
        uint8_t IsSigned;
    };
    static const TTypeRow Rows[] = {
        {"FLOAT", nullptr, Dim_Float_Entry, Dim_Float_Array_Entry, 0},
        {"DOUBLE", nullptr, Dim_Double_Entry, Dim_Double_Array_Entry, 0},
        {"DWORD", Dim_Dword_Entry, nullptr, Dim_Dword_Array_Entry, 0},
        {"SDWORD", Dim_Dword_Entry, nullptr, Dim_Dword_Array_Entry, 1},
        {"WORD", Dim_Word_Entry, nullptr, Dim_Word_Array_Entry, 0},
        {"SWORD", Dim_Word_Entry, nullptr, Dim_Word_Array_Entry, 1},
        {"BYTE", Dim_Byte_Entry, nullptr, Dim_Byte_Array_Entry, 0},
        {"SBYTE", Dim_Byte_Entry, nullptr, Dim_Byte_Array_Entry, 1},
    };
    for (const TTypeRow& row : Rows) {
        if (type != row.Word)
            continue;
        if (head.HasLength) {
            Column = head.LengthColumn;
            row.Array(isLocal, name, spelling);
            return type != "DOUBLE";
        }
        if (row.Scalar != nullptr)
            row.Scalar(isLocal, name, spelling, row.IsSigned);
        else
            row.Plain(isLocal, name, spelling);
        return true;
    }
    if (type == "BIT") {
        if (head.HasLength) {
            Report_Error(1, msgOwnText, "Bit arrays not supported in this version of the compiler");
            return false;
        }
        Dim_Bit_Entry(isLocal, name, spelling);
        return true;
    }
    // The alias and constant forms make their entries in pass 1: a target
    // that was no entry or label then (one declared by a later line, or an
    // equate that the compiler declares in pass 2) made nothing, which the
    // later passes, finding the target, took for done.
    // (A target that the compiler declares in pass 2, an equate, is none
    // that a line declares.)
    const bool taken = Dim_Alias_Forms(head, type);
    if (taken && PassNumber >= 3 && !LineHasError && !Is_Var_Name(head.Name) && Declared_After_This_Line(type)) {
        Report_Error(3, msgOwnText, head.TypeWritten + " is declared after this line. An alias must follow the "
                                                       "declaration of what it names");
        return false;
    }
    return taken && (PassNumber < 3 || LineHasError || Is_Var_Name(head.Name));
}

} // namespace

bool Read_Dim_Length_Value(uint32_t& length)
{
    const char* lengthError = "Array length must be an integer constant or an integer constant expression";
    ++Column;
    if (Count_Operands() > 1) {
        if (IntegerConstantExpressionFlag == 0 && FloatConstantExpressionFlag == 0) {
            Report_Error(1, msgOwnText, lengthError);
            DimArrayLength = 1;
            return false;
        }
        length = static_cast<uint32_t>(Evaluate_Constant_Expression());
        --Column;
        return true;
    }
    Read_Item();
    const std::string written = ItemText;
    Report_Malformed_Number(1, written);
    Lookup_Operand(1, ItemText);
    if (CurrentOperand.TypeCode != tcIntConst) {
        Report_Error(1, msgOwnText, lengthError);
        DimArrayLength = 1;
        return false;
    }
    length = Text_To_Value(CurrentOperand.AsmText);
    // A count is positive and within 32 bits: a minus sign (taken at the
    // constant's own width, so -1 would give 255) makes none, and the
    // wrapped value of a wider number (4294967297 gives 1) is none either.
    if (written.starts_with("-"))
        length = 0;
    else if (Integer_Text_Exceeds_32_Bits(written))
        length = UINT32_MAX;
    return true;
}

void Compile_Dim(uint8_t inProcedure)
{
    Peek_Item();
    if (ItemText.empty()) {
        Report_Error(1, msgOwnText, "Missing name");
        return;
    }
    Lookup_Keyword(ItemText);
    if (TokenKind == tkCommand || TokenKind == tkFunction || TokenKind == tkType || TokenKind == tkAsmName) {
        Report_Error(1, msgProtectedKeyword, ItemText);
        return;
    }
    DimArrayLength = 0;
    Read_Item();
    if (Refuse_Unsafe_Name(1, ItemOriginalCase) || Refuse_Long_Name(1, "Variable", ItemOriginalCase))
        return;
    std::string name = ItemText;
    Mangle_Short_Name_In_Place(name);
    TDimHead head;
    head.IsLocal = inProcedure;
    head.Name = inProcedure == 1 ? CurrentProcKey + "_" + name : name;
    head.Spelling = inProcedure == 1 ? CurrentProcSpelling + "_" + ItemOriginalCase : ItemOriginalCase;
    if (Is_Reserved_Word(name)) {
        Report_Error(1, msgProtectedKeyword, name);
        return;
    }
    if (Check_Compiler_Name_Taken(head.Name, head.Spelling))
        return;
    Note_Declared_Symbol(head.Name, "Duplicate Variable " + Duplicate_Name_Text(head.Name, head.Spelling));
    if (Next_Char() == '[' && !Read_Dim_Length(head))
        return;
    if (Next_Char() == '=')
        Report_Error(1, msgOwnText, "Dim statement requires an 'As' directive");
    Read_Word();
    if (ItemText != "AS") {
        Report_Error(1, msgOwnText, "Missing AS Keyword.");
        return;
    }
    head.AfterAs = Column;
    head.FirstAfterAs = Next_Char();
    Read_Word();
    const std::string type = ItemText;
    head.TypeWritten = ItemOriginalCase;
    // WREG names working register 0 in every operand: a variable of that
    // name would be written as the register.
    if (name == "WREG" && inProcedure != 1 && Is_Variable_Type_Word(type)) {
        Report_Error(1, msgProtectedKeyword, name);
        return;
    }
    if (Dispatch_Dim_Type(head, type))
        Check_Statement_Rest();
    else if (type != "STRING")
        Report_Error(3, msgOwnText, "Variable type declaration missing or incorrect");
}
