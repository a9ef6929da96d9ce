/*
 * Compiles a call to one of the language's functions into a destination given by type, operand
 * text and bit number. A keyword is turned into its token and looked up in FunctionRows, whose
 * entry either calls a generator directly or, when null, leaves the work to MathRows.
 * Dispatch_Builtin_Function reads the function's word itself and preserves the caller's operand
 * types, while Compile_Function_Generator expects the word to have been read and restores nothing.
 * Both meet in Compile_Row, which must only be given a row that Has_Row_Generator accepts. The
 * scan position and the operand globals are shared with the generators, so the order of reading,
 * compiling and restoring matters.
 */
#include "compiler/commands/builtin_functions.h"

#include "compiler/assign/pointer_access.h"
#include "compiler/assign/string_functions.h"
#include "compiler/commands/bus_commands.h"
#include "compiler/commands/code_reads.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/numeric_functions.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/commands/serial_input.h"
#include "compiler/control/table_functions.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/fixed_point.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/nesting.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// What a generator receives from the dispatcher.
struct TFunctionCall {
    // Dispatch_Builtin_Function sets this to 0, Compile_Function_Generator passes on its caller's
    // value. Many generators take no such argument, and their rows drop it.
    uint8_t InExpression;   // 1 for an operand inside an expression
    // Set to 1 only through Dispatch_Builtin_Function; the expression path through
    // Compile_Function_Generator fixes it at 0.
    uint8_t SignedDestination;
    int32_t DestinationType;
    // A reference to the caller's string, not a copy: a TFunctionCall must not outlive the call it
    // was built for.
    const std::string& Destination;
    uint8_t Bit;
};

// One function generator, by the keyword's token code; nullptr for a
// generator not built yet.
struct TFunctionRow {
    // The key of the search in Find_Function_Row; for a row with a null Compile it is also the key
    // into MathRows.
    int Token;
    void (*Compile)(const TFunctionCall& call);
};

// Shared by the CREAD and LREAD rows of fixed size. n is the width and floatRead marks the float
// form, so tokCREAD32 passes 32 and 0 while tokCREADF passes 32 and 1.
void Sized_Read(int32_t n, uint8_t floatRead, const TFunctionCall& c)
{
    // The signed flag goes last here, after the bit number; the other generators that take it want
    // it earlier.
    Compile_Cread_Sized_Function(n, floatRead, c.DestinationType, c.Destination, c.Bit, c.SignedDestination);
}

// Being listed here is what makes a keyword a function to the dispatcher. Rows that share a
// generator differ by a leading constant, as tokPTR8 to tokPTR64 pass 8 to 64. The generators do
// not agree on their parameters or on their order, so each lambda adapts the one TFunctionCall to
// its own generator; check the declaration before copying a row. The lambdas capture nothing,
// which is what lets them convert to the plain function pointer in TFunctionRow.
const TFunctionRow FunctionRows[] = {
    {tokLEN,
     [](const TFunctionCall& c) {
         // The type code is narrowed to eight bits for this generator, so only codes from 0 to 255
         // arrive unchanged.
         Compile_Len_Function(0, static_cast<uint8_t>(c.DestinationType), c.Destination, c.Bit);
     }},
    {tokPTR8, [](const TFunctionCall& c) { Compile_Ptr_Function(8, c.DestinationType, c.Destination, c.Bit); }},
    {tokPTR16, [](const TFunctionCall& c) { Compile_Ptr_Function(16, c.DestinationType, c.Destination, c.Bit); }},
    {tokPTR32, [](const TFunctionCall& c) { Compile_Ptr_Function(32, c.DestinationType, c.Destination, c.Bit); }},
    {tokPTR64, [](const TFunctionCall& c) { Compile_Ptr_Function(64, c.DestinationType, c.Destination, c.Bit); }},
    {tokCPTR8, [](const TFunctionCall& c) { Compile_CPtr_Function(8, c.DestinationType, c.Destination, c.Bit); }},
    {tokCPTR16, [](const TFunctionCall& c) { Compile_CPtr_Function(16, c.DestinationType, c.Destination, c.Bit); }},
    {tokCPTR32, [](const TFunctionCall& c) { Compile_CPtr_Function(32, c.DestinationType, c.Destination, c.Bit); }},
    {tokCPTR64, [](const TFunctionCall& c) { Compile_CPtr_Function(64, c.DestinationType, c.Destination, c.Bit); }},
    {tokFLOATTOFIX8_8, [](const TFunctionCall& c) { Compile_Fix8_8_Conversion(c.DestinationType, c.Destination); }},
    {tokINTTOFIX8_8, [](const TFunctionCall& c) { Compile_Fix8_8_Conversion(c.DestinationType, c.Destination); }},
    {tokLOOKUP, [](const TFunctionCall& c) { Compile_LookUp(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokLOOKUPL, [](const TFunctionCall& c) { Compile_LookUpL(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokLOOKDOWN, [](const TFunctionCall& c) { Compile_LookDown(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokLOOKDOWNL, [](const TFunctionCall& c) { Compile_LookDownL(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokCREAD,
     [](const TFunctionCall& c) { Compile_Cread_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokLREAD,
     [](const TFunctionCall& c) { Compile_Cread_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokCREAD8, [](const TFunctionCall& c) { Sized_Read(8, 0, c); }},
    {tokLREAD8, [](const TFunctionCall& c) { Sized_Read(8, 0, c); }},
    {tokCREAD16, [](const TFunctionCall& c) { Sized_Read(16, 0, c); }},
    {tokLREAD16, [](const TFunctionCall& c) { Sized_Read(16, 0, c); }},
    {tokCREAD32, [](const TFunctionCall& c) { Sized_Read(32, 0, c); }},
    {tokLREAD32, [](const TFunctionCall& c) { Sized_Read(32, 0, c); }},
    {tokCREAD64, [](const TFunctionCall& c) { Sized_Read(64, 0, c); }},
    {tokLREAD64, [](const TFunctionCall& c) { Sized_Read(64, 0, c); }},
    {tokCREADF, [](const TFunctionCall& c) { Sized_Read(32, 1, c); }},
    {tokLREADF, [](const TFunctionCall& c) { Sized_Read(32, 1, c); }},
    {tokGETBIT, [](const TFunctionCall& c) { Compile_GetBit_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokVARPTR, [](const TFunctionCall& c) { Compile_VarPtr_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokPSV_ADDRESSOF,
     [](const TFunctionCall& c) { Compile_PSV_AddressOf_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokSIZEOF, [](const TFunctionCall& c) { Compile_SizeOf_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokDIV32, [](const TFunctionCall& c) { Compile_Div32_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokGETPIN, [](const TFunctionCall& c) { Compile_GetPin_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokDIG, [](const TFunctionCall& c) { Compile_Dig_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokRANDOM, [](const TFunctionCall& c) { Compile_Random(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokABS, [](const TFunctionCall& c) { Compile_Abs_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokFABS, [](const TFunctionCall& c) { Compile_Abs_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokDABS, [](const TFunctionCall& c) { Compile_Abs_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokNCD, [](const TFunctionCall& c) { Compile_NCD_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokDCD, [](const TFunctionCall& c) { Compile_DCD_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokISQR, [](const TFunctionCall& c) { Compile_ISqr_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokISIN, [](const TFunctionCall& c) { Compile_ISin_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokICOS, [](const TFunctionCall& c) { Compile_ICos_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokFROUND,
     [](const TFunctionCall& c) {
         // From here to the tokMODD row the signed flag stands between InExpression and the
         // destination type.
         Compile_FRound_Function(c.InExpression, c.SignedDestination, c.DestinationType, c.Destination, c.Bit);
     }},
    {tokDROUND,
     [](const TFunctionCall& c) {
         Compile_DRound_Function(c.InExpression, c.SignedDestination, c.DestinationType, c.Destination, c.Bit);
     }},
    {tokPOW,
     [](const TFunctionCall& c) {
         Compile_Pow_Function(c.InExpression, c.SignedDestination, c.DestinationType, c.Destination, c.Bit);
     }},
    {tokDPOW,
     [](const TFunctionCall& c) {
         Compile_DPow_Function(c.InExpression, c.SignedDestination, c.DestinationType, c.Destination, c.Bit);
     }},
    {tokATAN2,
     [](const TFunctionCall& c) {
         Compile_Atan2_Function(c.InExpression, c.SignedDestination, c.DestinationType, c.Destination, c.Bit);
     }},
    {tokDATAN2,
     [](const TFunctionCall& c) {
         Compile_DAtan2_Function(c.InExpression, c.SignedDestination, c.DestinationType, c.Destination, c.Bit);
     }},
    {tokMODF,
     [](const TFunctionCall& c) {
         Compile_Modf_Function(c.InExpression, c.SignedDestination, c.DestinationType, c.Destination, c.Bit);
     }},
    {tokMODD,
     [](const TFunctionCall& c) {
         Compile_ModD_Function(c.InExpression, c.SignedDestination, c.DestinationType, c.Destination, c.Bit);
     }},
    // The serial input functions, 1-Wire and shift in.
    {tokRSIN, [](const TFunctionCall& c) { Compile_Rsin_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokHRSIN, [](const TFunctionCall& c) { Compile_Hrsin_Function(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokHRSIN2, [](const TFunctionCall& c) { Compile_Hrsin_Function(2, c.DestinationType, c.Destination, c.Bit); }},
    {tokHRSIN3, [](const TFunctionCall& c) { Compile_Hrsin_Function(3, c.DestinationType, c.Destination, c.Bit); }},
    {tokHRSIN4, [](const TFunctionCall& c) { Compile_Hrsin_Function(4, c.DestinationType, c.Destination, c.Bit); }},
    {tokINRESERVE1,
     [](const TFunctionCall& c) { Compile_InReserve_Function(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokINRESERVE2,
     [](const TFunctionCall& c) { Compile_InReserve_Function(2, c.DestinationType, c.Destination, c.Bit); }},
    {tokINRESERVE3,
     [](const TFunctionCall& c) { Compile_InReserve_Function(3, c.DestinationType, c.Destination, c.Bit); }},
    {tokINRESERVE4,
     [](const TFunctionCall& c) { Compile_InReserve_Function(4, c.DestinationType, c.Destination, c.Bit); }},
    {tokINKEY, [](const TFunctionCall& c) { Compile_Inkey_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokOREAD, [](const TFunctionCall& c) { Compile_Oread_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokSHIN, [](const TFunctionCall& c) { Compile_Shin_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokBUSIN, [](const TFunctionCall& c) { Compile_Busin_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokI2CIN, [](const TFunctionCall& c) { Compile_I2Cin_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokHBUSIN, [](const TFunctionCall& c) { Compile_Hbusin_Function(c.DestinationType, c.Destination, c.Bit); }},
    // The functions of one float or double argument: compiled through
    // MathRows below.
    {tokSIN, nullptr}, {tokCOS, nullptr}, {tokTAN, nullptr}, {tokATAN, nullptr}, {tokASIN, nullptr},
    {tokACOS, nullptr}, {tokEXP, nullptr}, {tokSQR, nullptr}, {tokLOG, nullptr}, {tokLOG10, nullptr},
    {tokFLOOR, nullptr}, {tokCEIL, nullptr}, {tokFNEAREST, nullptr}, {tokDSIN, nullptr}, {tokDCOS, nullptr},
    {tokDTAN, nullptr}, {tokDATAN, nullptr}, {tokDASIN, nullptr}, {tokDACOS, nullptr}, {tokDEXP, nullptr},
    {tokDSQR, nullptr}, {tokDLOG, nullptr}, {tokDLOG10, nullptr}, {tokDFLOOR, nullptr}, {tokDCEIL, nullptr},
    {tokDNEAREST, nullptr},
    {tokVAL, [](const TFunctionCall& c) { Compile_Val_Function(c.InExpression, c.DestinationType, c.Destination, c.Bit); }},
    {tokPIXEL, [](const TFunctionCall& c) { Compile_Pixel(c.DestinationType, c.Destination, c.Bit); }},
    {tokLCDREAD, [](const TFunctionCall& c) { Compile_LcdRead(c.DestinationType, c.Destination, c.Bit); }},
    // Measuring, EEPROM, touch-screen and input-device functions.
    {tokEREAD, [](const TFunctionCall& c) { Compile_Eread_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokADIN, [](const TFunctionCall& c) { Compile_Adin(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokPULSIN, [](const TFunctionCall& c) { Compile_PulsIn(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokPOT, [](const TFunctionCall& c) { Compile_Pot(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokRCIN, [](const TFunctionCall& c) { Compile_RCIn(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokCOUNTER, [](const TFunctionCall& c) { Compile_Counter(1, c.DestinationType, c.Destination, c.Bit); }},
    {tokTOUCH_ACTIVE,
     [](const TFunctionCall& c) {
         // The touch rows give the destination type before the signed flag, the reverse of the
         // order in the tokPOW row.
         Compile_Touch_Active(c.DestinationType, c.SignedDestination, c.Destination, c.Bit);
     }},
    {tokTOUCH_READ,
     [](const TFunctionCall& c) { Compile_Touch_Read(c.DestinationType, c.SignedDestination, c.Destination, c.Bit); }},
    {tokTOUCH_HOTSPOT,
     [](const TFunctionCall& c) {
         Compile_Touch_HotSpot(c.DestinationType, c.SignedDestination, c.Destination, c.Bit);
     }},
    {tokTOUCH_HOTSPOTTABLE,
     [](const TFunctionCall& c) {
         Compile_Touch_HotSpotTable(c.DestinationType, c.SignedDestination, c.Destination, c.Bit);
     }},
    {tokKEYBOARD_IN,
     [](const TFunctionCall& c) { Compile_Keyboard_In_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokMOUSE_IN, [](const TFunctionCall& c) { Compile_Mouse_In_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokIRIN, [](const TFunctionCall& c) { Compile_IRIn_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokRC5IN, [](const TFunctionCall& c) { Compile_RC5In_Function(c.DestinationType, c.Destination, c.Bit); }},
    {tokSONYIN, [](const TFunctionCall& c) { Compile_SonyIn_Function(c.DestinationType, c.Destination, c.Bit); }},
};

// Searches the table from the top, so with a duplicated token the first row would win. The pointer
// returned is into the static table and stays valid; nullptr means that the keyword is no function
// to the dispatcher.
const TFunctionRow* Find_Function_Row(const std::string& keyword)
{
    const int token = Lookup_Keyword(keyword);
    for (const TFunctionRow& row : FunctionRows)
        if (row.Token == token) return &row;
    return nullptr;
}

// The functions of one float or double argument: the statement marker
// written and the one generator called with the function's code.
struct TMathRow {
    // Tells the float form of the function from the double form: Compile_Row compares the row's
    // token with this one to pick the generator.
    int FloatToken;
    int DoubleToken;
    TMathFunction Code;
};

// Each pair shares one function code, so tokSIN and tokDSIN both lead to mfSin. Both tokens of a
// pair also need a row with a null Compile in FunctionRows, because every lookup starts there and
// a pair listed only here would never be reached.
constexpr TMathRow MathRows[] = {
    {tokSIN, tokDSIN, mfSin},       {tokCOS, tokDCOS, mfCos},         {tokTAN, tokDTAN, mfTan},
    {tokATAN, tokDATAN, mfAtan},    {tokASIN, tokDASIN, mfAsin},      {tokACOS, tokDACOS, mfAcos},
    {tokEXP, tokDEXP, mfExp},       {tokSQR, tokDSQR, mfSqr},         {tokLOG, tokDLOG, mfLog},
    {tokLOG10, tokDLOG10, mfLog10}, {tokFLOOR, tokDFLOOR, mfFloor},   {tokCEIL, tokDCEIL, mfCeil},
    {tokFNEAREST, tokDNEAREST, mfNearest},
};

// Matches on either token of the pair, so the result alone does not say which form was asked for:
// tokDSIN and tokSIN return the same row.
const TMathRow* Find_Math_Row(int token)
{
    for (const TMathRow& row : MathRows)
        if (row.FloatToken == token || row.DoubleToken == token) return &row;
    return nullptr;
}

// The row's generator, or the math generator of its token: false when
// neither is built.
bool Has_Row_Generator(const TFunctionRow& row)
{
    // This test guards Compile_Row, which uses the math row without checking it for null.
    return row.Compile != nullptr || Find_Math_Row(row.Token) != nullptr;
}

// Needs a row for which Has_Row_Generator is true; with neither a generator nor a math row, the
// math pointer below would be null when used. Both callers test this first.
void Compile_Row(const TFunctionRow& row, const TFunctionCall& c)
{
    // The function's arguments may hold functions of their own.
    const TBracketLevel level;
    // Leaves before any generator runs. Nothing is returned to tell the callers, so
    // Dispatch_Builtin_Function and Compile_Function_Generator still answer true in this case.
    if (level.Too_Deep())
        return;
    // A generator in the row takes precedence over MathRows, and no statement marker is written
    // here for it.
    if (row.Compile != nullptr) {
        row.Compile(c);
        return;
    }
    const TMathRow* math = Find_Math_Row(row.Token);
    // The marker has to be written before the generator runs, so that it precedes the function's
    // code. The generator is then chosen by token: tokDSIN differs from the FloatToken of its row,
    // tokSIN, and so goes to the double one with mfSin.
    Emit_Statement_Marker();
    (math->FloatToken == row.Token ? Compile_Float_Unary_Function : Compile_Double_Unary_Function)(
        c.InExpression, c.SignedDestination, c.DestinationType, c.Destination, c.Bit, math->Code);
}

// A function whose generator is not built: its argument list in brackets,
// if any, outside quoted strings, is passed over.
void Report_Unbuilt_Function(const std::string& keyword)
{
    // Without a bracket nothing is skipped and only the error is reported. The opening bracket is
    // left for the loop to count, which brings depth to 1 before any closing bracket is met.
    if (Next_Char() == '(') {
        int32_t depth = 0;
        // For (a(1),")") the depth runs 1, 2, 1, the quoted bracket is stepped over, and the last
        // bracket brings it to 0. A list that is never closed ends at LineLength.
        while (Column < LineLength) {
            // A bracket inside a string must not change the depth, so the scan jumps past the
            // whole literal and goes back to the loop's length test.
            if (Scan_Char_At(Column) == '"') {
                Column = Past_Quoted_Literal(Column);
                continue;
            }
            // Column moves on before the character is tested, so after the break it stands just
            // past the closing bracket.
            const char c = Scan_Char_At(Column++);
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) break;
        }
    }
    Report_Error_Pass3_Text(msgOwnText, "'" + keyword + "' is not available yet");
}

}  // namespace

// Runs in a fixed order: save the type codes and the flag, find the row, read the word, compile or
// report, restore. Operands handled here count as standing outside an expression.
bool Dispatch_Builtin_Function(const std::string& keyword, uint8_t signedDestination, int32_t destinationType,
                               const std::string& destination, uint8_t bit)
{
    // Compiling the arguments can overwrite these globals. Only the two type codes and the flag
    // are kept; other fields of CurrentOperand and IndexOperand are not put back.
    const uint8_t operandType = CurrentOperand.TypeCode;
    const uint8_t indexType = IndexOperand.TypeCode;
    const uint8_t signedFlag = SignedOperationFlag;
    const TFunctionRow* found = Find_Function_Row(keyword);
    const bool isFunction = found != nullptr;
    // Done whether or not a row was found, so a caller that gets false must not read the keyword
    // again.
    Read_Word();
    // Cleared before the generator runs, so that a value left by an earlier function is not taken
    // for this one's result.
    IntegerResultInReal.clear();
    // The leading 0 is InExpression; the initializer follows the field order of TFunctionCall, so
    // reordering the struct would change what these values mean.
    if (found != nullptr && Has_Row_Generator(*found))
        Compile_Row(*found, {0, signedDestination, destinationType, destination, bit});
    else if (found != nullptr)
        Report_Unbuilt_Function(keyword);
    // Restored on all paths, including after an unbuilt function or a keyword without a row.
    CurrentOperand.TypeCode = operandType;
    IndexOperand.TypeCode = indexType;
    SignedOperationFlag = signedFlag;
    Next_Char();
    // True means that the keyword has a row, not that code was produced: a function reported as
    // not available also gives true.
    return isFunction;
}

bool Call_Builtin_Function(const std::string& keyword, int32_t destinationType, const std::string& destination,
                           uint8_t bit)
{
    return Dispatch_Builtin_Function(keyword, 0, destinationType, destination, bit);
}

// Works from the keyword alone and does not move the scan position, so it can be asked before
// choosing how to compile. A function such as SIN, whose row holds nullptr, still gives true
// through its math row.
bool Has_Function_Generator(const std::string& keyword)
{
    const TFunctionRow* found = Find_Function_Row(keyword);
    return found != nullptr && Has_Row_Generator(*found);
}

bool Function_Reads_By_Destination_Width(const std::string& keyword)
{
    // This list is kept apart from FunctionRows, so a new function that reads by width must be
    // added in both places. Other input functions, such as those of tokINKEY, tokOREAD and
    // tokSHIN, are not in it and give false.
    static constexpr int ByWidth[] = {tokRSIN,        tokHRSIN,       tokHRSIN2,      tokHRSIN3,
                                      tokHRSIN4,      tokINRESERVE1,  tokINRESERVE2,  tokINRESERVE3,
                                      tokINRESERVE4,  tokBUSIN,       tokI2CIN,       tokHBUSIN};
    const int token = Lookup_Keyword(keyword);
    for (const int t : ByWidth)
        if (t == token) return true;
    return false;
}

// Unlike Dispatch_Builtin_Function, this saves neither the operand type codes nor
// SignedOperationFlag; a caller that needs them afterwards must keep them itself. It also reports
// no error for an unbuilt function but leaves that to the caller.
bool Compile_Function_Generator(const std::string& keyword, uint8_t inExpression, int32_t destinationType,
                                const std::string& destination, uint8_t bit)
{
    const TFunctionRow* found = Find_Function_Row(keyword);
    // Stands before the clearing of IntegerResultInReal, so a refusal leaves that text as it was
    // and the caller can try another way.
    if (found == nullptr || !Has_Row_Generator(*found)) return false;
    IntegerResultInReal.clear();
    // The second value, 0, is SignedDestination: this path has no parameter for the signed
    // conversion.
    Compile_Row(*found, {inExpression, 0, destinationType, destination, bit});
    return true;
}
