#include "compiler/assign/string_functions.h"

#include <algorithm>
#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_names.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// How a function reads its source: where the address goes, whether float
// sources count as addresses, the destination that selects the self form,
// and whether it is Len (literals and constants read differently).
struct TSourceForm {
    std::string Destination;
    bool FloatSources = true;
    std::string SelfName;
    bool Len = false;
    // The String being built at W12, when the function appends to one:
    // a procedure called for the source keeps W12, and the String itself
    // read again by a later item is refused.
    const TStringRoom* Building = nullptr;
};

struct TSource {
    bool Read = false;      // false after an error that stops the function
    bool Code = false;      // a code-memory string
    bool Self = false;      // the destination itself (ToUpper, ToLower)
    bool Literal = false;   // Len of a quoted literal: the length is known
    uint32_t Longest = UnknownStringSize;   // the most characters the source may hold
};

bool Upper_64K() { return DeclareSettings.ACCESS_UPPER_64K == 1; }

void Load_Code_Address(const std::string& label, const std::string& destination)
{
    if (Upper_64K())
        Load_Code_Address_To_Dword(label, destination);
    else
        Load_Code_Address_To_Word(label, destination);
}

// A literal registered under the next label, its address loaded.
void Load_Literal_Address(const std::string& text, uint32_t length, const std::string& destination)
{
    const std::string label = Next_String_Literal_Label();
    Register_String_Literal(text, length);
    Load_Code_Address(label, destination);
}

// Loads the operand in CurrentOperand as the source's address.
void Load_Source_Operand(const TSourceForm& form, TSource& s)
{
    const TOperand op = CurrentOperand;
    const std::string& d = form.Destination;
    const bool floats = form.FloatSources;
    switch (op.TypeCode) {
    case tcQuotedString:
        if (form.Len) {
            Load_Word_Constant(std::to_string(op.BitOrLength), "WREG0");
            s.Literal = true;
            return;
        }
        Load_Literal_Address(op.AsmText, op.BitOrLength, d);
        s.Code = true;
        s.Longest = op.BitOrLength;
        return;
    case tcIntConst:
    case tcFloatConst:
        if (form.Len) {
            Load_Word_Constant(std::to_string(Text_To_Value(op.AsmText)), "WREG12");
            return;
        }
        Load_Literal_Address(op.AsmText, static_cast<uint32_t>(op.AsmText.size()), d);
        s.Code = true;
        s.Longest = static_cast<uint32_t>(op.AsmText.size());
        return;
    case tcByteArray: Read_Byte_Array_Element(tcWord, d, 0); return;
    case tcWordArray: Read_Word_Array_Element(tcWord, d, 0); return;
    case tcDwordArray: Read_Dword_Array_Element(tcWord, d, 0); return;
    case tcByte: Move_Byte_To_Word(op.AsmText, d); return;
    case tcWord: Move_Word_To_Word(op.AsmText, d); return;
    case tcDword: Move_Dword_To_Word(op.AsmText, d); return;
    case tcBit: Move_Bit_To_Word(op.AsmText, static_cast<uint8_t>(op.BitOrLength & 0xFFu), d); return;
    case tcString:
        if (!form.SelfName.empty() && op.AsmText == form.SelfName) {
            s.Self = true;
            return;
        }
        Load_Immediate_To_Word(op.AsmText, d);
        s.Longest = op.BitOrLength == 0 ? 0 : op.BitOrLength - 1;
        return;
    case tcLabel:
        Load_Code_Address(op.AsmText, d);
        s.Code = true;
        return;
    case tcFloatArray:
        if (floats) {
            Read_Float_Array_Element(0, tcWord, d, 0);
            return;
        }
        break;
    case tcFloat:
        if (floats) {
            Convert_Float_To_Word(op.AsmText, d);
            return;
        }
        break;
    case tcDouble:
        if (floats) {
            Convert_Double_To_Word(op.AsmText, d);
            return;
        }
        break;
    default: break;
    }
    Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
}

// Reads the source of a string function at the scan position into the
// form's destination.
TSource Read_String_Source(const TSourceForm& form)
{
    TSource s;
    if (Next_Char() == '(') ++Column;
    if (Report_Missing_Item()) return s;
    Peek_Item();
    const std::string item = Item_Word();
    if (!item.empty() && Is_Macro_Name(0, item)) {
        Report_Error_Pass3_Text(msgMacroNotHere, item);
        return s;
    }
    if (!item.empty() && Lookup_Keyword(item) >= 0) {
        static constexpr std::string_view StringFunctions =
            " LEFT$ RIGHT$ MID$ TOUPPER TOLOWER TRIM TRIMLEFT TRIMRIGHT STR$ CHR$ ";
        if (StringFunctions.find(" " + item + " ") != std::string_view::npos)
            Report_Error_Pass3_Text(msgOwnText, "String functions do not nest: " + item +
                                                    " cannot be the argument of another one. Assign it to a String "
                                                    "first and pass that String");
        else
            Report_Error_Pass3(msgInlineNotHere);
        return s;
    }
    if (Count_Operands() > 1) {
        Compile_Expression(form.Len && Upper_64K() ? tcDword : tcWord, form.Destination, 0);
        s.Read = true;
        return s;
    }
    Peek_Item();
    if (Item_Word() == "_CPROC_") {
        // The procedure's own string code moves W12.
        if (form.Building != nullptr) Emit_Instruction("Push.w W12");
        if (!Compile_Procedure_Result_Call(0)) return s;
        if (form.Building != nullptr) Emit_Instruction("Pop.w W12");
    } else {
        Read_Item();
        if (ItemText.empty()) {
            Report_Error_Pass3(msgItemMissing);
            return s;
        }
        Lookup_String_Operand(1, ItemText);
        if (CurrentOperand.TypeCode == tcString && Refuse_Busy_String(form.Building, CurrentOperand.AsmText)) return s;
    }
    s.Read = true;
    Load_Source_Operand(form, s);
    return s;
}

void Skip_Close_Bracket()
{
    if (Next_Char() == ')') ++Column;
}

void Call_Routine(TLibraryRequestByte request, const std::string& routine)
{
    LibraryRequests.*request = 1;
    Emit_Call(routine);
}

// ---- Left$, Right$, Mid$ ------------------------------------------------------

struct TPartRow {
    bool Start;                                  // Mid$: a start position
    TLibraryRequestByte CodeOut, Code, RamOut, Ram;   // Ram null: Left$'s copy in place
    TLibraryRequestByte CodeBounded, RamBounded;      // the twins that stop at a String's last byte
    const char* CodeOutName;
    const char* CodeName;
    const char* RamOutName;
    const char* RamName;
};

constexpr TPartRow LeftRow{false,
                           &TLibraryRequests::leftstring__code_out,
                           &TLibraryRequests::leftstring__code_memory,
                           &TLibraryRequests::leftstring__RAM_out,
                           nullptr,
                           &TLibraryRequests::leftstring__code_memory_bounded,
                           nullptr,
                           "__leftstring__code_out",
                           "__leftstring__code_memory",
                           "__leftstring__RAM_out",
                           ""};
constexpr TPartRow RightRow{false,
                            &TLibraryRequests::rightstring__code_out,
                            &TLibraryRequests::rightstring__code_memory,
                            &TLibraryRequests::rightstring__RAM_out,
                            &TLibraryRequests::rightstring__RAM,
                            &TLibraryRequests::rightstring__code_memory_bounded,
                            &TLibraryRequests::rightstring__RAM_bounded,
                            "__rightstring__code_out",
                            "__rightstring__code_memory",
                            "__rightstring__RAM_out",
                            "__rightstring__RAM"};
constexpr TPartRow MidRow{true,
                          &TLibraryRequests::midstring__code_out,
                          &TLibraryRequests::midstring__code_memory,
                          &TLibraryRequests::midstring__RAM_out,
                          &TLibraryRequests::midstring__RAM,
                          &TLibraryRequests::midstring__code_memory_bounded,
                          &TLibraryRequests::midstring__RAM_bounded,
                          "__midstring__code_out",
                          "__midstring__code_memory",
                          "__midstring__RAM_out",
                          "__midstring__RAM"};

// A count or start position into a register or onto the stack. The operand
// may itself load W12 (Len, an element's index expression), so the write
// pointer is kept around anything but a single constant or variable. A
// single integer constant gives its value in `constant` (when asked), any
// other operand UnknownStringSize.
bool Load_Part_Operand(const std::string& destination, bool* nonzeroConstant = nullptr, uint32_t* constant = nullptr)
{
    if (Report_Missing_Item()) return false;
    Peek_Item();
    Lookup_Operand(0, ItemText);
    const uint8_t type = CurrentOperand.TypeCode;
    const bool single = Count_Operands() <= 1 && type == tcIntConst;
    if (nonzeroConstant != nullptr) *nonzeroConstant = single && (Text_To_Value(ItemText) & 0xFFFFu) != 0;
    if (constant != nullptr) *constant = single ? Text_To_Value(CurrentOperand.AsmText) & 0xFFFFu : UnknownStringSize;
    // A function (Len) or a procedure call is no plain operand, whatever
    // its name looks up as.
    const bool plain = Count_Operands() <= 1 && ExpressionFunctionFlag == 0 &&
                       (type == tcIntConst || type == tcByte || type == tcWord || type == tcDword || type == tcBit);
    if (plain) return Load_Operand(tcWord, destination, 0);
    Emit_Instruction("Push.w W12");
    if (destination == "[W15++]") {
        // Under the saved W12: load into W0, restore W12, then push.
        const bool ok = Load_Operand(tcWord, "WREG0", 0);
        Emit_Instruction("Pop.w W12");
        Emit_Instruction("Push.w W0");
        return ok;
    }
    const bool ok = Load_Operand(tcWord, destination, 0);
    Emit_Instruction("Pop.w W12");
    return ok;
}

bool Compile_Part_String(const TPartRow& row, uint8_t output, TStringRoom* room)
{
    const TSource s = Read_String_Source({"[W15++]", true, "", false, output == 1 ? nullptr : room});
    if (!s.Read) return false;
    if (!Expect_Comma()) return false;
    if (row.Start) {
        if (!Load_Part_Operand("[W15++]")) return false;
        if (!Expect_Comma()) return false;
    }
    bool countKnown = false;
    uint32_t count = UnknownStringSize;
    if (!Load_Part_Operand("WREG0", &countKnown, &count)) return false;
    Skip_Close_Bracket();
    if (row.Start) Emit_Instruction("Pop.w W1");
    Emit_Instruction(s.Code && Upper_64K() ? "Pop.d W4" : "Pop.w W4");
    if (output == 1) {
        if (s.Code)
            Call_Routine(row.CodeOut, row.CodeOutName);
        else
            Call_Routine(row.RamOut, row.RamOutName);
        return true;
    }
    // The routines take at most the count and stop at the source's 0; the
    // copy in place takes the count whole.
    const bool inPlace = !s.Code && row.Ram == nullptr;
    const uint32_t most = inPlace ? count : std::min(count, s.Longest);
    const TStringRoom* bound = Copy_Needs_Bound(room, most) ? room : nullptr;
    if (s.Code) {
        Call_Copy_Routine(row.Code, row.CodeBounded, row.CodeName, bound);
        return true;
    }
    if (!inPlace) {
        Call_Copy_Routine(row.Ram, row.RamBounded, row.RamName, bound);
        return true;
    }
    // Left$ of a RAM string into a string: the copy in place, which stops
    // at the source's 0 as the routines do. A count that may be 0 is tested
    // first (the loop alone would copy 65536 bytes).
    Emit_Text_Copy("W4", "W0", !countKnown, bound);
    return true;
}

// ---- ToUpper, ToLower, the trims ----------------------------------------------

struct TWholeRow {
    TLibraryRequestByte Code, Ram, Self;   // Self null: no self form
    TLibraryRequestByte CodeBounded, RamBounded;
    const char* CodeName;
    const char* RamName;
    const char* SelfName;
};

using TStrReq = TLibraryRequests;
constexpr TWholeRow ToUpperRow{&TStrReq::toupper__code_memory, &TStrReq::toupper__RAM, &TStrReq::toupper__self_RAM,
                               &TStrReq::toupper__code_memory_bounded, &TStrReq::toupper__RAM_bounded, "__toupper__code_memory",
                               "__toupper__RAM", "__toupper__self_RAM"};
constexpr TWholeRow ToLowerRow{&TStrReq::tolower__code_memory, &TStrReq::tolower__RAM, &TStrReq::tolower__self_RAM,
                               &TStrReq::tolower__code_memory_bounded, &TStrReq::tolower__RAM_bounded, "__tolower__code_memory",
                               "__tolower__RAM", "__tolower__self_RAM"};
constexpr TWholeRow LTrimRow{&TStrReq::LeftTrim__code_memory, &TStrReq::LeftTrim__RAM, nullptr,
                             &TStrReq::LeftTrim__code_memory_bounded, &TStrReq::LeftTrim__RAM_bounded,
                             "__lefttrim__code_memory", "__lefttrim__RAM", ""};
constexpr TWholeRow RTrimRow{&TStrReq::RightTrim__code_memory, &TStrReq::RightTrim__RAM, nullptr,
                             &TStrReq::RightTrim__code_memory_bounded, &TStrReq::RightTrim__RAM_bounded,
                             "__righttrim__code_memory", "__righttrim__RAM", ""};
constexpr TWholeRow TrimRow{&TStrReq::Trim__code_memory, &TStrReq::Trim__RAM, nullptr, &TStrReq::Trim__code_memory_bounded,
                            &TStrReq::Trim__RAM_bounded, "__trim__code_memory", "__trim__RAM", ""};

// The whole source converted or trimmed at W12. The self form converts the
// destination in place, where it is; any other source may hold more than
// the room, and is then converted by the bounded twin.
void Compile_Whole_String(const TWholeRow& row, const std::string& destination, TStringRoom* room)
{
    const TSource s = Read_String_Source({"WREG4", false, row.Self != nullptr ? destination : "", false, room});
    if (!s.Read) return;
    Skip_Close_Bracket();
    if (s.Self) {
        LibraryRequests.*row.Ram = 1;
        Call_Routine(row.Self, row.SelfName);
        if (room != nullptr) room->Sure = 0;
        return;
    }
    const TStringRoom* bound = Copy_Needs_Bound(room, s.Longest) ? room : nullptr;
    if (s.Code) {
        Call_Copy_Routine(row.Code, row.CodeBounded, row.CodeName, bound);
        return;
    }
    Call_Copy_Routine(row.Ram, row.RamBounded, row.RamName, bound);
}

}  // namespace

bool Compile_Left_String(uint8_t output, TStringRoom* room) { return Compile_Part_String(LeftRow, output, room); }
bool Compile_Right_String(uint8_t output, TStringRoom* room) { return Compile_Part_String(RightRow, output, room); }
bool Compile_Mid_String(uint8_t output, TStringRoom* room) { return Compile_Part_String(MidRow, output, room); }

void Compile_ToUpper_String(const std::string& destination, TStringRoom* room)
{
    Compile_Whole_String(ToUpperRow, destination, room);
}
void Compile_ToLower_String(const std::string& destination, TStringRoom* room)
{
    Compile_Whole_String(ToLowerRow, destination, room);
}
void Compile_LTrim_String(uint8_t, TStringRoom* room) { Compile_Whole_String(LTrimRow, "", room); }
void Compile_RTrim_String(uint8_t, TStringRoom* room) { Compile_Whole_String(RTrimRow, "", room); }
void Compile_Trim_String(uint8_t, TStringRoom* room) { Compile_Whole_String(TrimRow, "", room); }

bool Compile_Len_Function(uint8_t, uint8_t destinationType, const std::string& destination, uint8_t destinationBit)
{
    Emit_Statement_Marker();
    const uint8_t savedType = CurrentOperand.TypeCode;
    const TSource s = Read_String_Source({"WREG12", true, "", true});
    if (!s.Read) return false;
    if (!s.Literal) {
        if (s.Code)
            Call_Routine(&TLibraryRequests::length__code_memory, "__length__code_memory");
        else
            Call_Routine(&TLibraryRequests::length_RAM_String, "__length_RAM_String_");
    }
    switch (destinationType) {
    case tcByte: Move_Byte_To_Byte("WREG0", destination); break;
    case tcWord:
    case tcWordArray: Move_Word_To_Word("WREG0", destination); break;
    case tcDword: Move_Word_To_Dword("WREG0", destination); break;
    case tcDwordArray: Move_Dword_To_Word("WREG0", destination); break;
    case tcFloat:
    case tcFloatArray: Convert_Word_To_Float("WREG0", destination); break;
    case tcDouble: Convert_Word_To_Double("WREG0", destination); break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", destination, destinationBit); break;
    case tcString: Report_Error_Pass3(msgStringOperation); break;
    default: break;
    }
    Skip_Close_Bracket();
    CurrentOperand.TypeCode = savedType;
    return true;
}
