// Number items of the output commands: the modifier word with its digit
// count, the operand after it, the value into the registers that the
// number-to-text routines take (a byte in W0, 16 and 32 bits and floats in
// W2/W3, doubles in W2 to W5), the digit count in W8 and the call.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/user_macros.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/control/condition_operands.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

enum class TRadix { Dec, Hex, Bin };

// One modifier word: how many digit characters its count takes, the counts
// it accepts, the text of its message 75 and its routine stem.
struct TNumberModifier {
    const char* Word;
    uint8_t DigitChars;
    uint8_t Lowest;
    uint8_t Highest;
    const char* Text;
    const char* Stem;
    bool Signed;
};

constexpr TNumberModifier HexModifier{"HEX", 1, 1, 8, "Hex", "__out__hex", false};
constexpr TNumberModifier SHexModifier{"SHEX", 1, 1, 8, "SHex", "__out__shex", true};
constexpr TNumberModifier BinModifier{"BIN", 2, 1, 32, "Bin", "__out__bin", false};
constexpr TNumberModifier SBinModifier{"SBIN", 2, 1, 32, "Sbin", "__out__sbin", true};
constexpr TNumberModifier DecModifier{"DEC", 2, 0, 10, "Dec", "__out__dec", false};
constexpr TNumberModifier SDecModifier{"SDEC", 2, 0, 10, "Sdec", "__out__sdec", true};

constexpr const char* FloatFunctions[] = {"FABS", "SQR",  "COS",  "SIN",   "TAN", "ATAN", "ATAN2", "CEIL",
                                          "FLOOR", "ACOS", "ASIN", "POW", "EXP", "LOG",  "LOG10"};
constexpr const char* DoubleFunctions[] = {"DSQR", "DABS",   "DCOS",  "DSIN",  "DTAN", "DATAN", "DATAN2", "DCEIL",
                                           "DFLOOR", "DACOS", "DASIN", "DPOW", "DEXP", "DLOG",  "DLOG10"};

template <size_t N>
bool Listed(const char* const (&list)[N], const std::string& word)
{
    for (const char* entry : list)
        if (word == entry) return true;
    return false;
}

// The formatter at work on one item.
struct TNumberJob {
    std::string Stem;
    bool Signed = false;
    TRadix Radix = TRadix::Dec;
    uint8_t Count = 255;
    uint8_t BranchFlag = 0;
    std::string Label;
    char Sign = 0;     // '-', '~' or none
    std::string Item;  // the operand as written, for messages
    int32_t Channel = -1;

    std::string R(int bits) const { return Stem + std::to_string(bits); }
    bool Radix_Form() const { return Radix != TRadix::Dec; }
    bool Count_Zero() const { return Count == 0; }
    std::string Count_Or_Zero() const { return std::to_string(Count == 255 ? 0 : Count); }
    std::string Float_Count() const { return std::to_string(Count == 255 ? 3 : Count); }
};

void Set_Request_Byte(const std::string& name)
{
    for (const TLibraryRequestField& field : LibraryRequestFields)
        if (field.Name == name) LibraryRequests.*field.Byte = 1;
}

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Str$ sends its characters to the string being built at W12: the lines
// that compute the number since this mark (the start of the item) must give
// W12 back before the routine runs.
constexpr std::size_t NoStringMark = SIZE_MAX;
std::size_t StringPointerMark = NoStringMark;

void Finish_Call(const TNumberJob& job, const std::string& routine)
{
    if (StringPointerMark != NoStringMark) Keep_String_Pointer_Since(StringPointerMark);
    StringPointerMark = NoStringMark;
    Emit_Call(routine);
    Branch_On_Timeout(job.BranchFlag, job.Label);
}

// An integer routine: its request constant, its request byte and the call.
void Call_Integer_Routine(const TNumberJob& job, const std::string& routine)
{
    Request_Library_Routine("__SYSCOM_" + Upper(routine.substr(7)) + "_ASCII_REQ_");
    Set_Request_Byte(routine.substr(2));
    Finish_Call(job, routine);
}

// The float and double routines keep W12 (the pointer of a string being
// built) in TQ0 and give it back to W12 for each character; Serout's send
// routines read their mode word from TQ0. On a Serout channel W12 takes the
// mode word first, so that TQ0 holds it while the characters go out.
void Hand_Mode_To_W12(const TNumberJob& job)
{
    if (job.Channel == SeroutChannel || job.Channel == SeroutFlowChannel || job.Channel == SeroutFlowTimeoutChannel)
        Emit_Instruction("Mov.w TQ0,W12");
}

void Call_Float_Routine(const TNumberJob& job)
{
    Request_Library_Routine("__SYSCOM_FLOAT_ASCII_REQ_");
    Declare_System_Var("TQ0");
    LibraryRequests.out__float = 1;
    Hand_Mode_To_W12(job);
    Finish_Call(job, "__out__float");
}

void Call_Double_Routine(const TNumberJob& job)
{
    Request_Library_Routine("__SYSCOM_DOUBLE_ASCII_REQ_");
    Declare_System_Var("TQ0");
    LibraryRequests.out__double = 1;
    Hand_Mode_To_W12(job);
    Finish_Call(job, "__out__double");
}

void Load_Integer_Count(const TNumberJob& job) { Load_Byte_Constant(job.Count_Or_Zero(), "WREG8"); }

// The whole part of a float or double printed with the count 0 as a
// dword (a complemented one, or a constant's within the dword's range): as
// many digits as it needs, so W8 is cleared rather than left as an earlier
// item set it. Every other real with the count 0 goes to its writer with no
// decimals, which prints the whole part of any value.
void Call_Whole_Part(const TNumberJob& job)
{
    Load_Byte_Constant("0", "WREG8");
    Call_Integer_Routine(job, "__out__sdec32");
}
void Load_Float_Count(const TNumberJob& job) { Load_Word_Constant(job.Float_Count(), "WREG8"); }

// The sign on a register that holds the value already.
void Sign_In_Place(const TNumberJob& job, TValueKind kind, const std::string& reg)
{
    Apply_Sign_In_Place(job.Sign, kind, reg, 0);
}

// The value moved from a source into a register, with the sign on the way
// when there is one.
void Signed_Move(const TNumberJob& job, TValueKind from, TValueKind to, const std::string& source,
                 const std::string& destination, uint8_t sourceBit = 0)
{
    const TMoveOperands operands{source, sourceBit, destination, 0};
    if (job.Sign != 0 && Run_Sign_Generator(job.Sign, from, to, operands)) return;
    Run_Typed_Move(from, to, operands);
}

// The whole part of a float or double printed with the count 0 and a "~",
// as a signed dword in W2:W3 for __out__sdec32. A "-" toggles the value's sign
// before the signed conversion, so that the negative value keeps its sign
// (the negate member into a dword converts as unsigned, and every negative
// value became 0). A "~" complements the whole part in the signed forms;
// in the unsigned ones it reaches its member, which refuses a float or a
// double.
void Real_Whole_Part(const TNumberJob& job, char sign, TValueKind kind, const std::string& source)
{
    if (sign == '~' && !job.Signed) {
        Run_Sign_Generator(sign, kind, vkDword, {source, 0, "WREG2", 0});
        return;
    }
    std::string value = source;
    if (sign == '-') {
        Run_Sign_Generator(sign, kind, kind, {source, 0, "WREG0", 0});
        value = "WREG0";
    }
    if (kind == vkDouble)
        Convert_Double_To_Signed_Dword(value, "WREG2");
    else
        Convert_Float_To_Signed_Dword(value, "WREG2");
    if (sign == '~') Apply_Sign_In_Place(sign, vkDword, "WREG2", 0);
}

std::string Double_Message(const TNumberJob& job)
{
    return job.Radix == TRadix::Hex ? "Cannot output a Double variable as Hex" : "Cannot output a Double variable as Bin";
}

// ---- Integer operands --------------------------------------------------------

// The constant's members for one width: with a "-", with a "~", and plain.
struct TConstantForms {
    void (*Negate)(const std::string&, const std::string&);
    void (*Complement)(const std::string&, const std::string&);
    void (*Plain)(const std::string&, const std::string&);
};

void Load_Signed_Constant(char sign, const TConstantForms& forms, const std::string& v, const std::string& reg)
{
    (sign == '-' ? forms.Negate : sign == '~' ? forms.Complement : forms.Plain)(v, reg);
}

void Output_Integer_Constant(const TNumberJob& job, const std::string& text)
{
    static constexpr TConstantForms WordForms{Negate_Constant_To_Word, Complement_Constant_To_Word, Load_Word_Constant};
    static constexpr TConstantForms DwordForms{Negate_Constant_To_Dword, Complement_Constant_To_Dword,
                                               Load_Dword_Constant};
    const uint32_t value = Text_To_Value(text);
    const std::string v = std::to_string(value);
    // The signed routines read their width's top bit as the sign: a constant
    // goes to the width that holds it as a signed value (-128 to 127, then
    // 16 bits), so that SDEC 200 prints 200 and SDEC -200 prints -200.
    const uint32_t limit8 = !job.Signed ? 255u : job.Sign == '-' ? 128u : 127u;
    const uint32_t limit16 = !job.Signed ? 65535u : job.Sign == '-' ? 32768u : 32767u;
    Load_Integer_Count(job);
    if (value <= limit8) {
        if (job.Sign == '-')
            Negate_Constant_To_Accumulator(v);
        else if (job.Sign == '~')
            Complement_Constant_To_Accumulator(v);
        else
            Load_Byte_Constant_To_W0(v);
        Call_Integer_Routine(job, job.R(8));
    } else if (value <= limit16) {
        Load_Signed_Constant(job.Sign, WordForms, v, "WREG2");
        Call_Integer_Routine(job, job.R(16));
    } else {
        Load_Signed_Constant(job.Sign, DwordForms, v, "WREG2");
        Call_Integer_Routine(job, job.R(32));
    }
}

// ---- Float and double operands -----------------------------------------------

bool Output_Float_Constant(const TNumberJob& job, const std::string& literal)
{
    const std::string signedLiteral = (job.Sign == '-' ? "-" : "") + literal;
    if (job.Radix_Form()) {
        Convert_Float_Literal(signedLiteral);
        const std::string bits = std::to_string(FloatLiteralParts.Bits);
        if (job.Signed) {
            Request_Library_Routine(job.Radix == TRadix::Hex ? "__SYSCOM_SHEX16_ASCII_REQ_" : "__SYSCOM_SBIN16_ASCII_REQ_");
            Set_Request_Byte(job.R(32).substr(2));
            Load_Byte_Constant(job.Count_Or_Zero(), "WREG8");
        } else {
            Load_Word_Constant(job.Count_Or_Zero(), "WREG8");
        }
        if (job.Sign == '~')
            Run_Sign_Generator('~', vkConstant, vkDword, {bits, 0, "WREG2", 0});
        else
            Load_Dword_Constant(bits, "WREG2");
        if (job.Signed)
            Finish_Call(job, job.R(32));
        else
            Call_Integer_Routine(job, job.R(32));
        return true;
    }
    if (job.Sign == '~' && !(job.Count_Zero() && !job.Signed)) {
        Report_Error_Pass3(msgFloatComplement);
        return false;
    }
    if (!job.Count_Zero()) {
        Load_Float_Constant(signedLiteral, "WREG2");
        Load_Float_Count(job);
        Call_Float_Routine(job);
        return true;
    }
    // The integer part of the literal as a signed dword; one beyond the
    // dword's range is printed whole by the double writer (the complement
    // stays with the dword).
    const auto held = [](int64_t whole) { return std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX); };
    const int64_t whole = Constant_Text_Value(literal, false);
    if (job.Sign != '~' && held(whole) != whole) {
        Load_Double_Constant(signedLiteral, "WREG2");
        Load_Word_Constant("0", "WREG8");
        Call_Double_Routine(job);
        return true;
    }
    const std::string part = std::to_string(job.Sign == '-' ? -held(-whole) : held(whole));
    if (job.Sign == '-' && job.Signed)
        Load_Dword_Value_High_First("-" + part, "WREG2");
    else if (job.Sign != 0)
        Run_Sign_Generator(job.Sign, vkConstant, vkDword, {part, 0, "WREG2", 0});
    else
        Load_Dword_Value_High_First(part, "WREG2");
    Call_Whole_Part(job);
    return true;
}

// A float value already in W2.
void Output_Float_In_W2(const TNumberJob& job)
{
    if (job.Radix_Form()) {
        Sign_In_Place(job, vkFloat, "WREG2");
        Load_Integer_Count(job);
        Call_Integer_Routine(job, job.R(32));
        return;
    }
    Sign_In_Place(job, vkFloat, "WREG2");
    Load_Float_Count(job);
    Call_Float_Routine(job);
}

bool Output_Float_Operand(const TNumberJob& job, const TOperand& o)
{
    if (o.TypeCode == tcFloatArray) {
        if (job.Radix_Form() || !job.Count_Zero()) {
            Read_Float_Array_Element(1, tcFloat, "WREG2", 0);
            Output_Float_In_W2(job);
        } else if (job.Sign != '~') {
            Read_Float_Array_Element(1, tcFloat, "WREG2", 0);
            Output_Float_In_W2(job);
        } else {
            Read_Float_Array_Element(1, tcFloat, "WREG2", 0);
            Real_Whole_Part(job, job.Sign, vkFloat, "WREG2");
            Call_Whole_Part(job);
        }
        return true;
    }
    if (job.Sign == '~') {
        Report_Error_Pass3(msgFloatComplement);
        return false;
    }
    if (o.TypeCode == tcFloat) {
        Move_Float_To_Float(o.AsmText, "WREG2");
        Output_Float_In_W2(job);
        return true;
    }
    // A double variable.
    if (job.Radix_Form()) {
        Report_Error_Pass3_Text(msgOwnText, Double_Message(job));
        return true;
    }
    Move_Double_To_Double(o.AsmText, "WREG2");
    Sign_In_Place(job, vkDouble, "WREG2");
    Load_Word_Constant(job.Count_Zero() ? "0" : job.Float_Count(), "WREG8");
    Call_Double_Routine(job);
    return true;
}

// ---- Operands by type --------------------------------------------------------

bool Output_Operand(const TNumberJob& job, const TOperand& o)
{
    switch (o.TypeCode) {
    case tcString: Report_Error_Pass3_Text(msgUnsupportedType, job.Item); return false;
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
    case tcIntConst: Output_Integer_Constant(job, o.AsmText); return true;
    case tcFloatConst: return Output_Float_Constant(job, o.AsmText);
    case tcFloat:
    case tcFloatArray:
    case tcDouble: return Output_Float_Operand(job, o);
    case tcByteArray:
        Load_Integer_Count(job);
        Read_Byte_Array_Element(tcByte, "WREG0", 0);
        Sign_In_Place(job, vkByte, "WREG0");
        Call_Integer_Routine(job, job.R(8));
        return true;
    case tcWordArray:
        Load_Integer_Count(job);
        Read_Word_Array_Element(tcWord, "WREG2", 0);
        Sign_In_Place(job, vkWord, "WREG2");
        Call_Integer_Routine(job, job.R(16));
        return true;
    case tcDwordArray:
        Load_Integer_Count(job);
        Read_Dword_Array_Element(tcDword, "WREG2", 0);
        Sign_In_Place(job, vkDword, "WREG2");
        Call_Integer_Routine(job, job.R(32));
        return true;
    case tcByte:
        Load_Integer_Count(job);
        Signed_Move(job, vkByte, vkByte, o.AsmText, "WREG0");
        Call_Integer_Routine(job, job.R(8));
        return true;
    case tcWord:
        Load_Integer_Count(job);
        if (job.Signed) {
            Signed_Move(job, vkWord, vkWord, o.AsmText, "WREG2");
        } else {
            Move_Word_To_Word(o.AsmText, "WREG2");
            Sign_In_Place(job, vkWord, "WREG2");
        }
        Call_Integer_Routine(job, job.R(16));
        return true;
    case tcDword:
        Load_Integer_Count(job);
        Signed_Move(job, vkDword, vkDword, o.AsmText, "WREG2");
        Call_Integer_Routine(job, job.R(32));
        return true;
    case tcLabel:
        Load_Integer_Count(job);
        Load_Code_Address_To_Dword(o.AsmText, "WREG2");
        Sign_In_Place(job, vkDword, "WREG2");
        Call_Integer_Routine(job, job.R(32));
        return true;
    case tcBit:
        Load_Integer_Count(job);
        if (job.Sign == 0 ||
            !Run_Sign_Generator(job.Sign, vkBit, vkAccumulator, {o.AsmText, static_cast<uint8_t>(o.BitOrLength), "", 0}))
            Load_Bit_To_W0(o.AsmText, static_cast<uint8_t>(o.BitOrLength));
        Call_Integer_Routine(job, job.R(8));
        return true;
    default: return true;
    }
}

// ---- Expressions and function results ----------------------------------------

bool Output_Expression(const TNumberJob& job)
{
    if (DoubleFlag == 1 || FloatFlag == 1) {
        const bool isDouble = DoubleFlag == 1;
        if (isDouble && job.Radix_Form()) {
            Report_Error_Pass3_Text(msgOwnText, Double_Message(job));
            return true;
        }
        if (job.Radix_Form()) {
            Load_Integer_Count(job);
            Compile_Expression(tcFloat, "WREG2", 0);
            Call_Integer_Routine(job, job.R(32));
        } else {
            Compile_Expression(isDouble ? tcDouble : tcFloat, "WREG2", 0);
            Load_Float_Count(job);
            if (isDouble)
                Call_Double_Routine(job);
            else
                Call_Float_Routine(job);
        }
        return true;
    }
    const bool wide = Expression_Needs_Dword();
    if (!(wide && job.Signed)) Load_Integer_Count(job);
    Compile_Expression(wide ? tcDword : tcWord, "WREG2", 0);
    if (wide && job.Signed) Load_Integer_Count(job);
    Call_Integer_Routine(job, job.R(wide ? 32 : 16));
    return true;
}

// A function result of a float or double kind outside the lists above (the
// rounding functions, MODF, the real table reads, ABS of a real): printed as
// the whole value it converts to.
bool Real_Result(uint32_t type) { return type == tcFloat || type == tcDouble; }

// The width that the digit count chooses for a function result: 8, 16 or 32.
// Without a count, a result of 32 bits (a dword, or a real's whole value) is
// printed whole, any other at 16 bits.
int Function_Width(const TNumberJob& job, uint32_t resultType)
{
    if (job.Count == 255) return resultType == tcDword || Real_Result(resultType) ? 32 : 16;
    const int c = job.Count;
    switch (job.Radix) {
    case TRadix::Dec: return c <= 2 ? 8 : c <= 5 ? 16 : 32;
    case TRadix::Hex: return c <= 2 ? 8 : c <= 4 ? 16 : 32;
    default: return c <= 8 ? 8 : c <= 16 ? 16 : 32;
    }
}

bool Output_Function(const TNumberJob& job, const std::string& word)
{
    const bool isFloat = Listed(FloatFunctions, word);
    const bool isDouble = !job.Radix_Form() && Listed(DoubleFunctions, word);
    if (isFloat && job.Radix_Form()) {
        Call_Builtin_Function(word, tcFloat, "WREG2", 0);
        Load_Integer_Count(job);
        Sign_In_Place(job, vkFloat, "WREG2");
        Call_Integer_Routine(job, job.R(32));
        return true;
    }
    if ((isFloat || isDouble) && (!job.Count_Zero() || job.Sign != '~')) {
        Call_Builtin_Function(word, isDouble ? tcDouble : tcFloat, "WREG2", 0);
        Load_Float_Count(job);
        Sign_In_Place(job, isDouble ? vkDouble : vkFloat, "WREG2");
        if (isDouble)
            Call_Double_Routine(job);
        else
            Call_Float_Routine(job);
        return true;
    }
    if (isFloat || isDouble) {
        // The complement of the whole part: the result at its own precision
        // in W0, the signed conversion, then the complement.
        Call_Builtin_Function(word, isDouble ? tcDouble : tcFloat, "WREG0", 0);
        Real_Whole_Part(job, job.Sign, isDouble ? vkDouble : vkFloat, "WREG0");
        Call_Whole_Part(job);
        return true;
    }
    // The result's size as an assignment or a comparison takes it; a real
    // result goes to the signed forms by the signed conversion (the unsigned
    // one printed a negative value as 0).
    const uint32_t resultType = Function_Result_Type(word);
    // A real result without a count, in decimal: its whole part printed by
    // the real writer with no decimals, with its own digits at any magnitude
    // and its sign (the complement stays with the dword).
    if (Real_Result(resultType) && !job.Radix_Form() && job.Count == 255 && job.Sign != '~') {
        const bool real64 = resultType == tcDouble;
        Dispatch_Builtin_Function(word, 0, resultType, "WREG2", 0);
        Sign_In_Place(job, real64 ? vkDouble : vkFloat, "WREG2");
        Load_Word_Constant("0", "WREG8");
        if (real64)
            Call_Double_Routine(job);
        else
            Call_Float_Routine(job);
        return true;
    }
    const uint8_t signedConversion = job.Signed && Real_Result(resultType) ? 1 : 0;
    const int width = Function_Width(job, resultType);
    Load_Integer_Count(job);
    // The sign in front goes on the result at the width it is printed at.
    if (width == 8) {
        Dispatch_Builtin_Function(word, signedConversion, tcByte, "WREG0", 0);
        Sign_In_Place(job, vkByte, "WREG0");
    } else {
        Dispatch_Builtin_Function(word, signedConversion, width == 16 ? tcWord : tcDword, "WREG2", 0);
        Sign_In_Place(job, width == 16 ? vkWord : vkDword, "WREG2");
    }
    Call_Integer_Routine(job, job.R(width));
    return true;
}

// A macro's result, read from the register the call leaves it in: a byte in
// W0, anything else in W2. The sign in front goes on the result.
bool Output_Macro_Result(const TNumberJob& job)
{
    Read_Item();
    const std::string name = ItemText;
    const int32_t type = CurrentMacroReturnType;
    if (type == tcString) {
        Report_Error_Pass3_Text(msgOwnText, "Macro call " + name + " cannot return a String type variable at this Position");
        return false;
    }
    Compile_Macro_Call(1, name, type, type == tcByte ? "WREG0" : "WREG2", 0);
    if (Next_Char() != '}') {
        Report_Error_Pass3(msgMacroBraceMissing);
        return false;
    }
    ++Column;
    switch (type) {
    case tcByte:
    case tcWord:
    case tcDword: {
        const int bits = type == tcByte ? 8 : type == tcWord ? 16 : 32;
        Sign_In_Place(job, Value_Kind_Of_Type(type), bits == 8 ? "WREG0" : "WREG2");
        Load_Integer_Count(job);
        Call_Integer_Routine(job, job.R(bits));
        return true;
    }
    case tcFloat:
        if (job.Sign == '~') {
            Report_Error_Pass3(msgFloatComplement);
            return false;
        }
        Output_Float_In_W2(job);
        return true;
    case tcDouble:
        if (job.Radix_Form()) {
            Report_Error_Pass3_Text(msgOwnText, Double_Message(job));
            return true;
        }
        Sign_In_Place(job, vkDouble, "WREG2");
        Load_Word_Constant(job.Count_Zero() ? "0" : job.Float_Count(), "WREG8");
        Call_Double_Routine(job);
        return true;
    default: return true;
    }
}

bool Output_Number(TNumberJob job)
{
    if (Next_Char() == ',') ++Column;
    const char sign = Skip_Unary_Sign();
    job.Sign = sign == '-' || sign == '~' ? sign : 0;
    if (Refuse_Macro_Name(59)) return false;
    if (const std::string word = Item_Word(); !word.empty() && Is_Reserved_Word(word)) {
        Report_Error_Pass3_Text(msgProtectedKeyword, word);
        return false;
    }
    if (Next_Char() == '{') {
        ++Column;
        Peek_Item();
        if (!ItemText.empty() && Is_Macro_Name(1, ItemText)) return Output_Macro_Result(job);
    }
    if (Count_Operands() > 1) {
        if (job.Sign != 0) --Column;
        return Output_Expression(job);
    }
    Peek_Item();
    job.Item = ItemText;
    const std::string word = Item_Word();
    if (word == "_CPROC_") {
        job.Item = Peek_Procedure_Name();
        if (!Compile_Procedure_Result_Call(0)) return false;
        return Output_Operand(job, CurrentOperand);
    }
    if (!word.empty() && Lookup_Keyword(word) >= 0) return Output_Function(job, word);
    Read_Dotted_Item();
    job.Item = ItemText;
    Lookup_Operand(1, ItemText);
    if (LineHasError) return false;
    return Output_Operand(job, CurrentOperand);
}

bool Run_Formatter(const std::string& stem, bool isSigned, uint8_t branchFlag, const std::string& label, int32_t channel,
                   uint8_t count)
{
    StringPointerMark = channel == StringOutputChannel ? AsmLines.size() : NoStringMark;
    TNumberJob job;
    job.Stem = stem;
    job.Signed = isSigned;
    job.Radix = stem.find("hex") != std::string::npos   ? TRadix::Hex
                : stem.find("bin") != std::string::npos ? TRadix::Bin
                                                        : TRadix::Dec;
    job.Count = count;
    job.BranchFlag = branchFlag;
    job.Label = label;
    job.Channel = channel;
    const bool result = Output_Number(job);
    StringPointerMark = NoStringMark;
    return result;
}

bool Output_Number_Modifier(const TNumberModifier& m, uint8_t branchFlag, const std::string& label, int32_t channel)
{
    Declare_System_Var("BPF");
    const bool decimal = m.Stem == std::string("__out__dec") || m.Stem == std::string("__out__sdec");
    if (decimal && DeclareSettings.LCD_TYPE == 2) Declare_System_Var("TQ3");
    Next_Char();
    const uint32_t after = Column + static_cast<uint32_t>(std::string(m.Word).size());
    uint8_t count = 255;
    if (Is_Literal_Start(static_cast<unsigned char>(Scan_Char_At(after)))) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < m.DigitChars; ++i) {
            const char c = Scan_Char_At(after + i);
            if (c < '0' || c > '9') break;
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
        if (value < m.Lowest || value > m.Highest) {
            Report_Error_Pass3_Text(msgInvalidModifier, m.Text);
            return false;
        }
        count = static_cast<uint8_t>(value);
    }
    Read_Item();
    return m.Signed ? Output_Number_Signed(m.Stem, branchFlag, label, channel, count)
                    : Output_Number_Unsigned(m.Stem, branchFlag, label, channel, count);
}

} // namespace

bool Output_Number_Unsigned(const std::string& stem, uint8_t branchFlag, const std::string& label, int32_t channel,
                            uint8_t count)
{
    return Run_Formatter(stem, false, branchFlag, label, channel, count);
}

bool Output_Number_Signed(const std::string& stem, uint8_t branchFlag, const std::string& label, int32_t channel,
                          uint8_t count)
{
    return Run_Formatter(stem, true, branchFlag, label, channel, count);
}

bool Output_Hex_Item(uint8_t f, const std::string& l, int32_t c) { return Output_Number_Modifier(HexModifier, f, l, c); }
bool Output_SHex_Item(uint8_t f, const std::string& l, int32_t c) { return Output_Number_Modifier(SHexModifier, f, l, c); }
bool Output_Bin_Item(uint8_t f, const std::string& l, int32_t c) { return Output_Number_Modifier(BinModifier, f, l, c); }
bool Output_SBin_Item(uint8_t f, const std::string& l, int32_t c) { return Output_Number_Modifier(SBinModifier, f, l, c); }
bool Output_Dec_Item(uint8_t f, const std::string& l, int32_t c) { return Output_Number_Modifier(DecModifier, f, l, c); }
bool Output_SDec_Item(uint8_t f, const std::string& l, int32_t c) { return Output_Number_Modifier(SDecModifier, f, l, c); }

bool Output_Number_Item(uint8_t branchFlag, const std::string& label, int32_t channel)
{
    Declare_System_Var("BPF");
    return Output_Number_Unsigned("__out__dec", branchFlag, label, channel, 255);
}
