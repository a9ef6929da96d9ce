// The functions of one float or double argument (SIN to FNEAREST and their
// double twins): one algorithm for both precisions, driven by the table of
// what differs. A constant argument is folded with the host's mathematics;
// any other argument is brought into W0:W1 (W0 to W3), the routine of the
// function is called and its result stored into the destination.
#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/numeric_functions.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

using TMover = void (*)(const std::string&, const std::string&);
using TBitMover = void (*)(const std::string&, uint8_t, const std::string&);
using TBitStore = void (*)(const std::string&, const std::string&, uint8_t);

// One function's routine in each precision.
struct TMathRoutine {
    TMathFunction Code;
    const char* FloatLabel;
    const char* FloatConstant;
    TLibraryRequestByte FloatByte;
    const char* DoubleLabel;
    const char* DoubleConstant;
    TLibraryRequestByte DoubleByte;
    double (*Host)(double);
};

using MathRequests = TLibraryRequests;

double Nearest(double x) { return std::nearbyint(x); }   // ties to even, the sign kept

const TMathRoutine MathRoutines[] = {
    {mfSin, "__sinf", "__SYSCOM_FSIN_REQ_", &MathRequests::sinf, "__sinl", "__SYSCOM_FSIN64_REQ_", &MathRequests::sinl,
     [](double x) { return std::sin(x); }},
    {mfCos, "__cosf", "__SYSCOM_FCOS_REQ_", &MathRequests::cosf, "__cosl", "__SYSCOM_FCOS64_REQ_", &MathRequests::cosl,
     [](double x) { return std::cos(x); }},
    {mfTan, "__tanf", "__SYSCOM_FTAN_REQ_", &MathRequests::tanf, "__tanl", "__SYSCOM_FTAN64_REQ_", &MathRequests::tanl,
     [](double x) { return std::tan(x); }},
    {mfLog, "__logf", "__SYSCOM_FLOG_REQ_", &MathRequests::logf, "__logl", "__SYSCOM_FLOG64_REQ_", &MathRequests::logl,
     [](double x) { return std::log(x); }},
    {mfSqr, "__sqrtf", "__SYSCOM_FSQR_REQ_", &MathRequests::sqrtf, "__sqrtl", "__SYSCOM_FSQR64_REQ_", &MathRequests::sqrtl,
     [](double x) { return std::sqrt(x); }},
    {mfLog10, "__log10f", "__SYSCOM_FLOG10_REQ_", &MathRequests::log10f, "__log10l", "__SYSCOM_FLOG1064_REQ_", &MathRequests::log10l,
     [](double x) { return std::log10(x); }},
    {mfAtan, "__atanf", "__SYSCOM_FATAN_REQ_", &MathRequests::atanf, "__atanl", "__SYSCOM_FATAN64_REQ_", &MathRequests::atanl,
     [](double x) { return std::atan(x); }},
    {mfAsin, "__asinf", "__SYSCOM_FASIN_REQ_", &MathRequests::asinacosf, "__asinl", "__SYSCOM_FASIN64_REQ_", &MathRequests::asinl,
     [](double x) { return std::asin(x); }},
    {mfAcos, "__acosf", "__SYSCOM_FACOS_REQ_", &MathRequests::acosf, "__acosl", "__SYSCOM_FACOS64_REQ_", &MathRequests::acosl,
     [](double x) { return std::acos(x); }},
    {mfExp, "__expf", "__SYSCOM_FEXP_REQ_", &MathRequests::expf, "__expl", "__SYSCOM_FEXP64_REQ_", &MathRequests::expl,
     [](double x) { return std::exp(x); }},
    {mfFloor, "__floorf", "__SYSCOM_FLOOR_REQ_", &MathRequests::floorf, "__floorl", "__SYSCOM_FLOOR64_REQ_", &MathRequests::floorl,
     [](double x) { return std::floor(x); }},
    {mfCeil, "__ceilf", "__SYSCOM_CEIL_REQ_", &MathRequests::ceilf, "__ceill", "__SYSCOM_CEIL64_REQ_", &MathRequests::ceill,
     [](double x) { return std::ceil(x); }},
    {mfNearest, "__nearestf", "__SYSCOM_FNEAREST_REQ_", &MathRequests::nearestf, "__nearestl", "__SYSCOM_FNEAREST64_REQ_",
     &MathRequests::nearestl, Nearest},
};

// The loads of an operand kind: plain, "-", "~" (nullptr: error 74).
struct TKindLoad {
    uint8_t Type;
    TMover Plain, Negate, Complement;
};
struct TBitLoad {
    TBitMover Plain, Negate, Complement;
};

// What differs between the two precisions.
struct TPrecision {
    uint8_t Type;                 // tcFloat or tcDouble
    TMover FromDword[2];          // the dword expression converted: unsigned, signed
    TMover NegateSelf, ComplementSelf;
    TKindLoad Kinds[5];           // byte, word, dword, float, double variables
    TBitLoad Bit;
    // The result store by destination type, unsigned then signed conversion.
    TMover ToByte[2], ToWord[2], ToDword[2];
    TMover ToFloat, ToDouble;
    TBitStore ToBit;
};

const TPrecision FloatPrecision = {
    tcFloat,
    {Convert_Dword_To_Float, Convert_Signed_Dword_To_Float},
    Negate_Float_To_Float,
    Complement_Float_To_Float,
    {{tcByte, Convert_Byte_To_Float, Negate_Byte_To_Float, Complement_Byte_To_Float},
     {tcWord, Convert_Word_To_Float, Negate_Word_To_Float, Complement_Word_To_Float},
     {tcDword, Convert_Dword_To_Float, Negate_Dword_To_Float, Complement_Dword_To_Float},
     {tcFloat, Move_Float_To_Float, Negate_Float_To_Float, nullptr},
     {tcDouble, Convert_Double_To_Float, Negate_Double_To_Float, nullptr}},
    {Convert_Bit_To_Float, Negate_Bit_To_Float, Complement_Bit_To_Float},
    {Convert_Float_To_Byte, Convert_Float_To_Signed_Byte},
    {Convert_Float_To_Word, Convert_Float_To_Signed_Word},
    {Convert_Float_To_Dword, Convert_Float_To_Signed_Dword},
    Move_Float_To_Float,
    Convert_Float_To_Double,
    Convert_Float_To_Bit,
};

const TPrecision DoublePrecision = {
    tcDouble,
    {Convert_Dword_To_Double, Convert_Signed_Dword_To_Double},
    Negate_Double_To_Double,
    Complement_Double_To_Double,
    {{tcByte, Convert_Byte_To_Double, Negate_Byte_To_Double, Complement_Byte_To_Double},
     {tcWord, Convert_Word_To_Double, Negate_Word_To_Double, Complement_Word_To_Double},
     {tcDword, Convert_Dword_To_Double, Negate_Dword_To_Double, Complement_Dword_To_Double},
     {tcFloat, Convert_Float_To_Double, Negate_Float_To_Double, nullptr},
     {tcDouble, Move_Double_To_Double, Negate_Double_To_Double, nullptr}},
    {Convert_Bit_To_Double, Negate_Bit_To_Double, Complement_Bit_To_Double},
    {Convert_Double_To_Byte, Convert_Double_To_Signed_Byte},
    {Convert_Double_To_Word, Convert_Double_To_Signed_Word},
    {Convert_Double_To_Dword, Convert_Double_To_Signed_Dword},
    Convert_Double_To_Float,
    Move_Double_To_Double,
    Convert_Double_To_Bit,
};

const TMathRoutine& Routine_Of(TMathFunction code)
{
    for (const TMathRoutine& r : MathRoutines)
        if (r.Code == code) return r;
    return MathRoutines[0];
}

void Refuse_Complement() { Report_Error_Pass3(msgFloatComplement); }

// An integer array element into W0:W1 as a 32-bit number, widened by its
// array's sign.
void Read_Element_Number(const TOperand& op)
{
    if (op.IsSigned != 1 || op.TypeCode == tcDwordArray) {
        Read_Array_Element_With_Sign(op.TypeCode, op.IsSigned, '\0', tcDword, "WREG0", 0);
        return;
    }
    if (op.TypeCode == tcByteArray) {
        Read_Byte_Array_Element(tcByte, "WREG0", 0);
        Emit_Instruction("Se W0,W0");
    } else {
        Read_Word_Array_Element(tcWord, "WREG0", 0);
    }
    Emit_Instruction("Asr.w W0,#15,W1");
}

// The current operand into the register group of the target (W0:W1 or W0
// to W3 for "WREG0"); false after error 74. An element is read through W0.
bool Load_Math_Operand(const TPrecision& p, char sign, const std::string& target = "WREG0")
{
    const TOperand op = CurrentOperand;
    const std::string& s = op.AsmText;
    for (const TKindLoad& k : p.Kinds)
        if (k.Type == op.TypeCode) {
            TMover m = sign == '-' ? k.Negate : sign == '~' ? k.Complement : k.Plain;
            if (m == nullptr) {
                Refuse_Complement();
                return false;
            }
            m(s, target);
            return true;
        }
    const uint8_t b = static_cast<uint8_t>(op.BitOrLength);
    switch (op.TypeCode) {
    case tcBit: (sign == '-' ? p.Bit.Negate : sign == '~' ? p.Bit.Complement : p.Bit.Plain)(s, b, target); return true;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
        // Read by its array's sign, then its "-" or "~": an element means
        // what a variable of its type means (an SByte element holding -1 is
        // -1, not 255; -Ba[I] of 1 is -1).
        if (sign != '~') {
            Read_Array_Element_With_Sign(op.TypeCode, op.IsSigned, sign, p.Type, target, 0);
            return true;
        }
        // "~" of the number: the element widened to 32 bits by its sign,
        // complemented there and converted as a signed number (~200 is -201).
        Read_Element_Number(op);
        Complement_Dword_To_Dword("WREG0", "WREG0");
        p.FromDword[1]("WREG0", target);
        return true;
    case tcFloatArray:
        if (sign == '~') {
            Refuse_Complement();
            return false;
        }
        Read_Float_Array_Element(1, p.Type, target, 0);
        if (sign == '-') p.NegateSelf(target, target);
        return true;
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return true;
    default: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); return true;
    }
}

// The result in W0:W1 (W0 to W3) into the destination.
void Store_Math_Result(const TPrecision& p, uint8_t signedFlag, int32_t type, const std::string& destination,
                       uint8_t bit)
{
    const int s = signedFlag != 0 ? 1 : 0;
    switch (type) {
    case tcByteArray: p.ToByte[s]("WREG0", "WREG0"); break;
    case tcByte: p.ToByte[s]("WREG0", destination); break;
    case tcWord:
    case tcWordArray: p.ToWord[s]("WREG0", destination); break;
    case tcDword:
    case tcDwordArray: p.ToDword[s]("WREG0", destination); break;
    case tcFloat:
    case tcFloatArray: p.ToFloat("WREG0", destination); break;
    case tcDouble: p.ToDouble("WREG0", destination); break;
    case tcBit: p.ToBit("WREG0", destination, bit); break;
    default: break;
    }
}

// True when the text is a decimal number of digits alone.
bool Is_Decimal_Number(const std::string& text)
{
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The integer a fold stores: what the run-time conversion gives the
// destination (its low bits cut to its width by the constant load): the
// value truncated toward zero, held within the 32-bit range of the
// destination's sign, no number as the top of that range. A finite
// negative value reaches an unsigned destination as its two's complement,
// as a negative constant does; -infinity gives it 0, as at run time.
std::string Folded_Integer(double value, bool signedDestination)
{
    if (!signedDestination && value < 0 && std::isfinite(value)) {
        const double t = std::trunc(value);
        return std::to_string(t < -2147483648.0 ? INT64_C(-2147483648) : static_cast<int64_t>(t));
    }
    return std::to_string(Converted_Float_Number(value, signedDestination));
}

// The patterns of an infinity and of no number as the routines give them:
// a domain error gives the one positive NaN of its precision (all fraction
// bits set), whatever sign the host's NaN carries.
uint32_t Special_Float_Bits(double value)
{
    if (std::isnan(value)) return 0x7FFFFFFFu;
    return value > 0 ? 0x7F800000u : 0xFF800000u;
}

uint64_t Special_Double_Bits(double value)
{
    if (std::isnan(value)) return UINT64_C(0x7FFFFFFFFFFFFFFF);
    return value > 0 ? UINT64_C(0x7FF0000000000000) : UINT64_C(0xFFF0000000000000);
}

// A constant argument computed on the host and stored as a constant.
void Fold_Math_Constant(const TPrecision& p, const TMathRoutine& r, bool isDouble, char sign, uint8_t signedFlag,
                        int32_t type, const std::string& destination, uint8_t bit)
{
    const TOperand op = CurrentOperand;
    double x = 0;
    if (op.TypeCode == tcIntConst) {
        // The number written, with its sign: 3000000000 is not -1294967296,
        // and a decimal number beyond 32 bits keeps every digit
        // (10000000000 is not 1410065408).
        x = static_cast<double>(Constant_Number(Signed_Constant_Text(sign, op.AsmText)));
        const long double written = Is_Decimal_Number(op.AsmText) ? Decimal_Text_Value(op.AsmText) : 0;
        if (sign != '~' && std::fabs(written) >= 4294967296.0L)
            x = static_cast<double>(sign == '-' ? -written : written);
    } else {
        // A float constant is complemented no more than a Float variable is.
        if (sign == '~') {
            Refuse_Complement();
            return;
        }
        x = static_cast<double>(Decimal_Text_Value(op.AsmText));
        if (sign == '-') x = -x;
    }
    double value = 0;
    if ((r.Code == mfAsin || r.Code == mfAcos) && (x > 1.0 || x < -1.0)) {
        Report_Error_Pass3_Text(msgOwnText, std::string(r.Code == mfAsin ? "Asin" : "Acos") +
                                       " domain error. Values must be within -1.0 and 1.0 only");
    } else {
        value = r.Host(x);
    }
    if (!isDouble) value = static_cast<double>(static_cast<float>(value));
    const bool signedDestination = type != tcBit && (signedFlag != 0 || Is_Signed_Var(destination));
    const std::string whole = Folded_Integer(value, signedDestination);
    // A double's text keeps every bit of it (17 digits), so that the fold
    // loads what the routine computes for the same argument.
    // A Float's value into a Double is exact in 17 digits as well.
    const std::string real = Format_Float_Value(value, isDouble || type == tcDouble ? 17 : 15);
    switch (type) {
    case tcByte: Load_Byte_Constant(whole, destination); break;
    case tcWord:
    case tcWordArray: Load_Word_Constant(whole, destination); break;
    case tcDword:
    case tcDwordArray: Load_Dword_Constant(whole, destination); break;
    case tcBit: Load_Bit_Constant(whole, destination, bit); break;
    case tcByteArray: Load_Word_Constant(whole, "WREG0"); break;
    case tcFloat:
    case tcFloatArray:
        // A double beyond the Float's range becomes its infinity, as the
        // run time's narrowing gives.
        if (std::isfinite(static_cast<float>(value))) Load_Float_Constant(real, destination);
        else Load_Float_Bits(Special_Float_Bits(static_cast<float>(value)), destination);
        break;
    case tcDouble:
        if (std::isfinite(value)) Load_Double_Constant(real, destination);
        else Load_Double_Bits(Special_Double_Bits(value), destination);
        break;
    default: break;
    }
    (void)p;
}

// The rounding functions: no fold, the routine in each precision.
const TMathRoutine RoundingRoutine = {mfNearest,          "_float__rounding_", "__SYSCOM_FROUND_REQ_",
                                      &MathRequests::float__rounding, "_double__rounding_", "__SYSCOM_DROUND_REQ_",
                                      &MathRequests::double__rounding, nullptr};

// A constant argument of a function that does not fold: its text, with a
// "-" sign, loaded as a constant of the precision; false after error 74.
bool Load_Math_Constant(const TPrecision& p, char sign, const std::string& target, bool complements = false)
{
    const bool integer = CurrentOperand.TypeCode == tcIntConst;
    if (sign == '~' && !(complements && integer)) {
        Refuse_Complement();
        return false;
    }
    // An integer constant's "-" or "~" applied to its number (~2 is -3).
    const std::string text = integer && sign != '\0' ? Signed_Constant_Text(sign, CurrentOperand.AsmText)
                                                     : (sign == '-' ? "-" : "") + CurrentOperand.AsmText;
    (p.Type == tcDouble ? Load_Double_Constant : Load_Float_Constant)(text, target);
    return true;
}

void Compile_Unary_Function(const TPrecision& p, const TMathRoutine& r, uint8_t contextFlag, uint8_t signedFlag,
                            int32_t type, const std::string& destination, uint8_t bit)
{
    const bool isDouble = p.Type == tcDouble;
    const bool folds = r.Host != nullptr;
    TFunctionFrame frame;
    if (!Open_Function_Frame(frame, pvOptional, true, true)) return;
    const TArgumentForm form = Argument_Form(false);
    if (form != afOperand) {
        if (contextFlag == 1 && OperationIndex > 2) {
            Report_Error_Pass3_Text(msgOwnText, "A maximum of 2 operands supported within a function when inside an expression");
            return;
        }
        Give_Back_Sign(frame);
        if (!folds || (DwordFlag == 0 && (FloatFlag != 0 || DoubleFlag != 0))) {
            Compile_Expression(p.Type, "WREG0", 0);
        } else {
            // An integer expression with a signed operand converts with its sign.
            Compile_Expression(tcDword, "WREG0", 0);
            p.FromDword[SignedOperationFlag == 1 ? 1 : 0]("WREG0", "WREG0");
        }
        Close_Function_Frame(frame, true);
    } else {
        Peek_Item();
        const std::string item = ItemText;
        if (item != "_CPROC_" && !QuotedStringRead && !item.empty() && Is_Function_Word(item)) {
            if (contextFlag == 1) {
                Report_Error_Pass3_Text(msgOwnText, "Inline commands not supported within an inline command when inside an expression");
                return;
            }
            if (!Call_Builtin_Function(item, p.Type, "WREG0", 0)) {
                Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + item);
                return;
            }
            if (frame.Sign == '-') p.NegateSelf("WREG0", "WREG0");
            if (frame.Sign == '~') p.ComplementSelf("WREG0", "WREG0");
            Close_Function_Frame(frame, true);
        } else {
            if (!Read_Function_Operand(contextFlag, true)) return;
            const bool constant = CurrentOperand.TypeCode == tcIntConst || CurrentOperand.TypeCode == tcFloatConst;
            if (constant && !folds) {
                if (!Load_Math_Constant(p, frame.Sign, "WREG0")) return;
            } else if (constant) {
                Fold_Math_Constant(p, r, isDouble, frame.Sign, signedFlag, type, destination, bit);
                Close_Function_Frame(frame, true);
                End_Function_Frame(frame);
                return;
            } else if (!Load_Math_Operand(p, frame.Sign)) {
                return;
            }
            Close_Function_Frame(frame, true);
        }
    }
    Request_Library_Routine(isDouble ? r.DoubleConstant : r.FloatConstant);
    Declare_System_Var("_FP_FLAGS");
    Request_Library_Byte(isDouble ? r.DoubleByte : r.FloatByte);
    Emit_Call(isDouble ? r.DoubleLabel : r.FloatLabel);
    Store_Math_Result(p, signedFlag, type, destination, bit);
    End_Function_Frame(frame);
}

// The functions of two arguments, by precision.
struct TBinaryRoutine {
    const char* Label;
    const char* Constant;
    TLibraryRequestByte Byte;
};

constexpr TBinaryRoutine PowRoutines[2] = {{"__powf", "__SYSCOM_FPOW_REQ_", &MathRequests::powf},
                                           {"__powl", "__SYSCOM_FPOW64_REQ_", &MathRequests::powl}};
constexpr TBinaryRoutine Atan2Routines[2] = {{"__Atan2f", "__SYSCOM_FATAN2_REQ_", &MathRequests::atan2f},
                                             {"__Atan2l", "__SYSCOM_FATAN264_REQ_", &MathRequests::atan2l}};
constexpr TBinaryRoutine ModfRoutines[2] = {{"___modff", "__SYSCOM_FMOD_REQ_", &MathRequests::modff},
                                            {"__moddf", "__SYSCOM_FMOD64_REQ_", &MathRequests::moddf}};

// The first argument into W0:W1 (W0 to W3); false after an error that ends
// the statement.
bool Load_First_Argument(const TPrecision& p, uint8_t contextFlag, TFunctionFrame& frame)
{
    if (!Open_Function_Frame(frame, pvOptional, true, true)) return false;
    if (Is_Expression_Operand()) {
        if (contextFlag == 1 && OperationIndex > 2) {
            Report_Error_Pass3_Text(msgOwnText, "A maximum of 2 operands supported within a function when inside an expression");
            return false;
        }
        Give_Back_Sign(frame);
        Compile_Expression(p.Type, "WREG0", 0);
        return true;
    }
    Peek_Item();
    const std::string item = ItemText;
    if (item != "_CPROC_" && !QuotedStringRead && !item.empty() && Is_Function_Word(item)) {
        if (contextFlag == 1) {
            Report_Error_Pass3_Text(msgOwnText, "Inline commands not supported within an inline command when inside an expression");
            return false;
        }
        if (!Call_Builtin_Function(item, p.Type, "WREG0", 0)) {
            Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + item);
            return false;
        }
        if (frame.Sign == '-') p.NegateSelf("WREG0", "WREG0");
        if (frame.Sign == '~') p.ComplementSelf("WREG0", "WREG0");
        return true;
    }
    if (!Read_Function_Operand(contextFlag, true)) return false;
    if (CurrentOperand.TypeCode == tcQuotedString) {
        Report_Error_Pass3(msgQuotedStringNotHere);
        End_Function_Frame(frame);
        return false;
    }
    if (CurrentOperand.TypeCode == tcIntConst || CurrentOperand.TypeCode == tcFloatConst)
        return Load_Math_Constant(p, frame.Sign, "WREG0", true);
    return Load_Math_Operand(p, frame.Sign);
}

// The second argument of Pow and Atan2 into W2:W3 (W4 to W7), the first
// kept on the stack around any code that may change it.
bool Load_Second_Argument(const TPrecision& p, uint8_t contextFlag)
{
    const bool isDouble = p.Type == tcDouble;
    const std::string target = isDouble ? "WREG4" : "WREG2";
    const char c = Skip_Unary_Sign();
    const char sign = c == '-' || c == '~' ? c : '\0';
    if (Refuse_Macro_Name(34) || Report_Missing_Item()) return false;
    const std::string item = ItemText;
    auto save = [&] {
        Emit_Instruction("Push.d W0");
        if (isDouble) Emit_Instruction("Push.d W2");
    };
    auto restore = [&] {
        if (isDouble) Emit_Instruction("Pop.d W2");
        Emit_Instruction("Pop.d W0");
    };
    if (Is_Expression_Operand()) {
        if (contextFlag == 1 && OperationIndex > 2) {
            Report_Error_Pass3_Text(msgOwnText, "A maximum of 2 operands supported within a function when inside an expression");
            return false;
        }
        if (sign != '\0') --Column;
        save();
        Compile_Expression(p.Type, target, 0);
        restore();
        return true;
    }
    if (item != "_CPROC_" && !QuotedStringRead && !item.empty() && Is_Function_Word(item)) {
        if (contextFlag == 1) {
            Report_Error_Pass3_Text(msgOwnText, "Inline commands not supported within an inline command when inside an expression");
            return false;
        }
        save();
        if (!Call_Builtin_Function(item, p.Type, target, 0)) {
            Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + item);
            return false;
        }
        if (sign == '-') p.NegateSelf(target, target);
        if (sign == '~') p.ComplementSelf(target, target);
        restore();
        return true;
    }
    if (item == "_CPROC_") {
        if (contextFlag == 1) {
            Report_Error_Pass3_Text(msgOwnText, "Procedures not supported within an inline command when inside an expression");
            return false;
        }
        save();
        if (!Read_Function_Operand(contextFlag, true)) return false;
        const bool loaded = Load_Math_Operand(p, sign, target);
        restore();
        return loaded;
    }
    if (!Read_Function_Operand(contextFlag, true)) return false;
    const uint8_t type = CurrentOperand.TypeCode;
    if (type == tcQuotedString) {
        Report_Error_Pass3(msgQuotedStringNotHere);
        return true;
    }
    if (type == tcIntConst || type == tcFloatConst)
        return Load_Math_Constant(p, sign, target, true);
    // A plain move of a variable of the function's own type leaves W0 as it
    // is; its negation goes through W0 and is framed like every other load.
    if (type == p.Type && sign == '\0') return Load_Math_Operand(p, sign, target);
    save();
    const bool loaded = Load_Math_Operand(p, sign, target);
    restore();
    return loaded;
}

void Call_Binary_Routine(const TBinaryRoutine& r)
{
    Emit_Call(r.Label);
    Request_Library_Routine(r.Constant);
}

void Compile_Binary_Function(const TPrecision& p, const TBinaryRoutine* routines, uint8_t contextFlag,
                             uint8_t signedFlag, int32_t type, const std::string& destination, uint8_t bit)
{
    const TBinaryRoutine& r = routines[p.Type == tcDouble ? 1 : 0];
    Declare_System_Var("_FP_FLAGS");
    Request_Library_Byte(r.Byte);
    TFunctionFrame frame;
    if (!Load_First_Argument(p, contextFlag, frame) || !Expect_Comma()) return;
    if (!Load_Second_Argument(p, contextFlag)) return;
    Close_Function_Frame(frame, true);
    Call_Binary_Routine(r);
    Store_Math_Result(p, signedFlag, type, destination, bit);
    End_Function_Frame(frame);
}

// The second argument of Modf and ModD: the address of a float (double)
// variable that receives the whole-number part.
bool Load_Part_Address(const TPrecision& p)
{
    const bool isDouble = p.Type == tcDouble;
    Peek_Item();
    const std::string item = ItemText;
    if (!isDouble && item == "_CPROC_") {
        Report_Error_Pass3_Text(msgOwnText, "Cannot use a procedure at this position");
        return false;
    }
    if (Refuse_Macro_Name(34) || Report_Missing_Item()) return false;
    if (!item.empty() && !QuotedStringRead && Is_Function_Word(item)) {
        Report_Error_Pass3_Text(msgInlineNotHere, item);
        return false;
    }
    if (Count_Operands() > 1) {
        Report_Error_Pass3_Text(msgOwnText, isDouble ? "Second parameter must be a 64-bit Double variable's name"
                                            : "Second parameter must be a 32-bit Float variable's name");
        return true;
    }
    if (!Read_Looked_Up_Item()) return false;
    if (CurrentOperand.TypeCode == p.Type) {
        const int32_t address = Get_Operand_Address(CurrentOperand.AsmText);
        Load_Word_Constant(std::to_string(static_cast<uint32_t>(address)), isDouble ? "WREG4" : "WREG2");
    } else {
        Report_Error_Pass3_Text(msgOwnText, isDouble ? "Second parameter must be a 64-bit Double type"
                                            : "Second parameter must be a 32-bit Float type");
    }
    return true;
}

void Compile_Modf_Family(const TPrecision& p, uint8_t contextFlag, uint8_t signedFlag, int32_t type,
                         const std::string& destination, uint8_t bit)
{
    const TBinaryRoutine& r = ModfRoutines[p.Type == tcDouble ? 1 : 0];
    Declare_System_Var("_FP_FLAGS");
    Request_Library_Byte(r.Byte);
    TFunctionFrame frame;
    if (!Load_First_Argument(p, contextFlag, frame) || !Expect_Comma()) return;
    if (!Load_Part_Address(p)) return;
    Close_Function_Frame(frame, true);
    Call_Binary_Routine(r);
    Store_Math_Result(p, signedFlag, type, destination, bit);
    End_Function_Frame(frame);
}

} // namespace

// A signed destination that carries no sign of its own (an element's value
// in W0) takes the signed conversion: Pow(-2, 3) is -8 there too.
void Compile_Pow_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t type, const std::string& destination,
                          uint8_t bit)
{
    Compile_Binary_Function(FloatPrecision, PowRoutines, contextFlag, signedFlag, type, destination, bit);
}

void Compile_DPow_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t type, const std::string& destination,
                           uint8_t bit)
{
    Compile_Binary_Function(DoublePrecision, PowRoutines, contextFlag, signedFlag, type, destination, bit);
}

void Compile_Atan2_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t type, const std::string& destination,
                            uint8_t bit)
{
    Compile_Binary_Function(FloatPrecision, Atan2Routines, contextFlag, signedFlag, type, destination, bit);
}

void Compile_DAtan2_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t type, const std::string& destination,
                             uint8_t bit)
{
    Compile_Binary_Function(DoublePrecision, Atan2Routines, contextFlag, signedFlag, type, destination, bit);
}

void Compile_Modf_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t type, const std::string& destination,
                           uint8_t bit)
{
    Compile_Modf_Family(FloatPrecision, contextFlag, signedFlag, type, destination, bit);
}

void Compile_ModD_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t type, const std::string& destination,
                           uint8_t bit)
{
    Compile_Modf_Family(DoublePrecision, contextFlag, signedFlag, type, destination, bit);
}

void Compile_Float_Unary_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                                  const std::string& destination, uint8_t bit, TMathFunction code)
{
    Compile_Unary_Function(FloatPrecision, Routine_Of(code), contextFlag, signedFlag, destinationType, destination,
                           bit);
}

void Compile_Double_Unary_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                                   const std::string& destination, uint8_t bit, TMathFunction code)
{
    Compile_Unary_Function(DoublePrecision, Routine_Of(code), contextFlag, signedFlag, destinationType, destination,
                           bit);
}

void Compile_FRound_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                             const std::string& destination, uint8_t bit)
{
    Compile_Unary_Function(FloatPrecision, RoundingRoutine, contextFlag, signedFlag, destinationType, destination,
                           bit);
}

void Compile_DRound_Function(uint8_t contextFlag, uint8_t signedFlag, int32_t destinationType,
                             const std::string& destination, uint8_t bit)
{
    Compile_Unary_Function(DoublePrecision, RoundingRoutine, contextFlag, signedFlag, destinationType, destination,
                           bit);
}
