#include "compiler/symbols/procedure_calls.h"

#include <algorithm>

#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/code_reads.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_names.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/argument_move.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/push_pop.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/nesting.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// How an argument ended: the next argument follows, or the call ends here
// (no call line).
enum class TArgument { Next, End };

// The parameter that receives the argument at one position.
struct TParam {
    uint8_t Type;
    std::string Operand;
    int32_t Length;
    uint8_t Signed;
    uint8_t ByRef;
};

TParam Param_At(const TProcParam& params, size_t i)
{
    return {params.ParamTypes[i], params.ParamOperands[i], params.ParamLengths[i], params.ParamSigned[i],
            params.ParamByRef[i]};
}

// The call whose arguments are being compiled: its procedure and parameters.
struct TOuterCall {
    std::string Name;
    TProcParam Params;
};

void Report(const std::string& text) { Report_Error_Pass3_Text(msgOwnText, text); }

const char* Array_Word(uint8_t type)
{
    switch (type) {
    case tcByteArray: return "Byte";
    case tcWordArray: return "Word";
    case tcDwordArray: return "Dword";
    default: return "Float";
    }
}

// The 16-bit moves that copy an array of the type with the given number of
// elements.
uint32_t Array_Moves(uint8_t type, uint32_t elements)
{
    return type == tcDwordArray || type == tcFloatArray ? 2 * elements : elements;
}

// ---- Copies ------------------------------------------------------------------

// n moves from the array at source to the one at destination: a repeated
// move up to 16384 moves, a counted loop above.
void Copy_Array(uint8_t type, const std::string& source, const std::string& destination, uint32_t moves)
{
    Load_Immediate_To_Word(destination, "W1");
    Load_Immediate_To_Word(source, "W0");
    const auto move = [type] {
        if (type == tcByteArray)
            Move_Byte_To_Byte("[W0++]", "[W1++]");
        else
            Move_Word_To_Word("[W0++]", "[W1++]");
    };
    if (moves <= RepeatLimit) {
        Emit_Instruction("Repeat #" + std::to_string(moves - 1));
        move();
        return;
    }
    Emit_Instruction("Mov.w #" + std::to_string(moves) + ",W2");
    Emit_Label("1");
    move();
    Emit_Instruction("Dec.w W2,W2");
    Emit_Instruction("Bra NZ,1b");
}

// A string copied into a String or byte-array parameter by the bounded
// string copy; the source address is loaded by loadSource. A String
// parameter takes at most its capacity in characters and is always ended:
// the copy stops one byte short of its length, and the byte after the last
// one written gets the terminator (a shorter source has left its own in
// front of it).
template <typename TLoadSource>
void Copy_String(const TParam& p, TLoadSource loadSource)
{
    Request_Library_Byte(&TLibraryRequests::load_String_to_String);
    Load_Immediate_To_Word(p.Operand, "W1");
    loadSource();
    const bool isString = p.Type == tcString;
    const int32_t bound = isString && p.Length > 1 ? p.Length - 1 : p.Length;
    Load_Immediate_To_Word(std::to_string(bound), "W2");
    Emit_Call("__load_String_to_String");
    if (isString)
        Emit_Instruction("Clr.b [W1]");
}

// ---- The kinds of argument ----------------------------------------------------

// Table A: a whole array given without an index (its name read).
TArgument Whole_Array(const TParam& p, const std::string& item)
{
    const std::string a = CurrentOperand.AsmText;
    const uint8_t argType = CurrentOperand.TypeCode;
    const uint32_t argLength = CurrentOperand.BitOrLength;
    switch (p.Type) {
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray: {
        if (argType != p.Type) {
            static const char* const texts[] = {
                "Can only load a byte array with a byte array's contents",
                "Can only load a word array with a word array's contents",
                "Can only load a dword array with another dword array's contents",
                "Can only load a float array with another float array's contents"};
            const size_t row = p.Type == tcByteArray ? 0 : p.Type == tcWordArray ? 1 : p.Type == tcDwordArray ? 2 : 3;
            Report(texts[row]);
            return TArgument::End;
        }
        // A shorter argument is copied whole and no further: the moves past
        // its end would read the memory behind it.
        const uint32_t elements = std::min(static_cast<uint32_t>(p.Length), argLength);
        Copy_Array(p.Type, a, p.Operand, Array_Moves(p.Type, elements));
        return TArgument::Next;
    }
    case tcByte: Load_Address_To_Byte(a, p.Operand); break;
    case tcWord: Load_Immediate_To_Word(a, p.Operand); break;
    case tcDword: Load_Immediate_To_Dword(a, p.Operand); break;
    case tcFloat: Load_Immediate_To_Float(a, p.Operand); break;
    case tcDouble: Load_Immediate_To_Double(a, p.Operand); break;
    case tcBit: Load_Immediate_To_Bit(a, p.Operand, 0); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return TArgument::End;
    }
    return TArgument::Next;
}

// Table B1: a code label or data-table label (read).
TArgument Code_Label(const TParam& p, const std::string label)
{
    if (p.Type == tcString) {
        Read_Through_Psv([&] { Copy_String(p, [&] { Load_Psv_Address_To_Word(label, "W0"); }); });
        return TArgument::Next;
    }
    if (Is_Array_Type(p.Type)) {
        Request_Library_Byte(&TLibraryRequests::load_RAM_from_code_memory);
        Emit_Instruction("Push.w W12");
        Load_Immediate_To_Word(p.Operand, "W12");
        if (DeclareSettings.ACCESS_UPPER_64K == 1)
            Load_Code_Address_To_Dword(label, "WREG0");
        else
            Load_Code_Address_To_Word(label, "WREG0");
        const uint32_t unit = p.Type == tcByteArray ? 1 : p.Type == tcWordArray ? 2 : 4;
        Load_Immediate_To_Word(std::to_string(unit * static_cast<uint32_t>(p.Length)), "W2");
        Emit_Call("__load_RAM_from_code_memory");
        Emit_Instruction("Pop.w W12");
        return TArgument::Next;
    }
    switch (p.Type) {
    case tcByte: Load_Code_Address_To_Byte(label, p.Operand); break;
    case tcWord: Load_Code_Address_To_Word(label, p.Operand); break;
    case tcDword: Load_Code_Address_To_Dword(label, p.Operand); break;
    case tcBit: Load_Code_Address_To_Bit(label, p.Operand, static_cast<uint8_t>(p.Length)); break;
    case tcFloat: Refuse_Code_Address_Float(label, p.Operand); break;
    case tcDouble: Refuse_Code_Address_Double(label, p.Operand); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, "This"); return TArgument::End;
    }
    return TArgument::Next;
}

// Table B2: a quoted string (read): its literal in code memory, copied into
// a String or byte-array parameter, or its address in the PSV window.
TArgument Quoted_String(const TParam& p, const std::string& text, uint32_t length)
{
    const std::string label = Next_String_Literal_Label();
    Register_String_Literal(text, length);
    if (p.Type == tcString || p.Type == tcByteArray) {
        Read_Through_Psv([&] { Copy_String(p, [&] { Load_Psv_Address_To_Word(label, "W0"); }); });
        return TArgument::Next;
    }
    switch (p.Type) {
    case tcByte: Load_Psv_Address_To_Byte(label, p.Operand); break;
    case tcWord: Load_Psv_Address_To_Word(label, p.Operand); break;
    case tcDword: Load_Psv_Address_To_Dword(label, p.Operand); break;
    case tcBit: Load_Psv_Address_To_Bit(label, p.Operand, static_cast<uint8_t>(p.Length)); break;
    case tcFloat: Refuse_Psv_Address_Float(label, p.Operand); break;
    case tcDouble: Refuse_Psv_Address_Double(label, p.Operand); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, "This"); return TArgument::End;
    }
    return TArgument::Next;
}

// Table B3: a String variable (read), or a String result.
TArgument String_Variable(const TParam& p, const std::string a)
{
    if (p.Type == tcString || p.Type == tcByteArray) {
        Copy_String(p, [&] { Load_Immediate_To_Word(a, "W0"); });
        return TArgument::Next;
    }
    const auto bit = static_cast<uint8_t>(p.Length);
    switch (p.Type) {
    case tcByte:
    case tcWord:
    case tcDword:
    case tcFloat:
    case tcBit:
        if (p.ByRef == 1) {
            if (p.Type == tcByte) Load_Address_To_Byte(a, p.Operand);
            else if (p.Type == tcWord) Load_Immediate_To_Word(a, p.Operand);
            else if (p.Type == tcDword) Load_Immediate_To_Dword(a, p.Operand);
            else if (p.Type == tcFloat) Load_Immediate_To_Float(a, p.Operand);
            else Load_Immediate_To_Bit(a, p.Operand, bit);
        } else {
            Read_Byte_Array_Element(p.Type, p.Operand, bit);
        }
        return TArgument::Next;
    case tcDouble:
        if (p.ByRef == 1)
            Load_Immediate_To_Double(a, p.Operand);
        else
            Report_Error_Pass3_Text(msgUnsupportedType, "This");
        return TArgument::Next;
    default:
        Report_Error_Pass3_Text(msgUnsupportedType, "This");
        return TArgument::End;
    }
}

// Table B4: an element of an array (index at the scan position), or a
// procedure result of an array type. A "-" or "~" before the element is
// applied to the value the parameter receives.
TArgument Array_Element(const TParam& p, bool isResult, char sign)
{
    const uint8_t argType = CurrentOperand.TypeCode;
    const uint8_t arraySigned = CurrentOperand.IsSigned;
    const std::string a = CurrentOperand.AsmText;
    const uint32_t argLength = CurrentOperand.BitOrLength;
    const auto bit = static_cast<uint8_t>(p.Length);
    if (p.Type == tcString) {
        if (argType != tcByteArray) {
            Report("Cannot load a String with a " + std::string(Array_Word(argType)) +
                   " array's contents at this position");
            return TArgument::Next;
        }
        if (isResult)
            return String_Variable(p, a);
        Read_Byte_Array_Element(tcString, p.Operand, 0);
        return TArgument::Next;
    }
    if (Is_Array_Type(p.Type)) {
        if (isResult) {
            if (argType != p.Type) {
                Report("Cannot load a " + std::string(Array_Word(p.Type)) + " array with a " +
                       Array_Word(argType) + " array's contents at this position");
                return TArgument::End;
            }
            const uint32_t elements = std::min(static_cast<uint32_t>(p.Length), argLength);
            Copy_Array(p.Type, a, p.Operand, Array_Moves(p.Type, elements));
            return TArgument::Next;
        }
        // An element goes into the first element of the parameter, read as
        // the parameter's element type.
        const int32_t type = p.Type == tcByteArray ? tcByte : p.Type == tcWordArray ? tcWord
                             : p.Type == tcDwordArray                             ? tcDword
                                                                                  : tcFloat;
        Read_Array_Element_With_Sign(argType, p.Signed, sign, type, p.Operand, 0);
        return TArgument::Next;
    }
    switch (p.Type) {
    case tcByte:
    case tcWord:
    case tcDword:
    case tcFloat:
    case tcDouble:
    case tcBit: {
        // A complemented integer element into a real is the number its
        // complement is by the array's own sign.
        const bool real = sign == '~' && (p.Type == tcFloat || p.Type == tcDouble);
        Read_Array_Element_With_Sign(argType, real ? arraySigned : p.Signed, sign, p.Type, p.Operand, bit);
        return TArgument::Next;
    }
    default: Report_Error_Pass3_Text(msgUnsupportedType, "This"); return TArgument::End;
    }
}

// Table B5, by reference: the address of the argument (read), or the
// address that a by-reference argument holds.
void By_Reference(const TParam& p)
{
    Read_Dotted_Item();
    const std::string a = CurrentOperand.AsmText;
    const uint8_t argType = CurrentOperand.TypeCode;
    const bool holdsAddress = CurrentOperand.IsByRef == 1;
    switch (p.Type) {
    case tcByte:
        if (holdsAddress) Move_Byte_To_Byte(a, p.Operand);
        else Load_Address_To_Byte(a, p.Operand);
        break;
    case tcWord:
        if (!holdsAddress) Load_Immediate_To_Word(a, p.Operand);
        else if (argType == tcByte) Move_Byte_To_Word(a, p.Operand);
        else if (argType == tcWord) Move_Word_To_Word(a, p.Operand);
        else if (argType == tcDword) Move_Dword_To_Word(a, p.Operand);
        break;
    case tcDword:
        if (!holdsAddress) Load_Immediate_To_Dword(a, p.Operand);
        else if (argType == tcByte) Move_Byte_To_Dword(a, p.Operand);
        else if (argType == tcWord) Move_Word_To_Dword(a, p.Operand);
        else if (argType == tcDword) Move_Dword_To_Dword(a, p.Operand);
        break;
    case tcFloat: Load_Immediate_To_Float(a, p.Operand); break;
    case tcDouble: Load_Immediate_To_Double(a, p.Operand); break;
    case tcBit: Load_Immediate_To_Bit(a, p.Operand, static_cast<uint8_t>(p.Length)); break;
    default: break;
    }
}

// ---- Values kept around a call -------------------------------------------------

// The bytes of a String or an array of the type with `length` elements (a
// String's length counts its terminator); 0 for the other types.
uint32_t Block_Bytes(uint8_t type, uint32_t length)
{
    switch (type) {
    case tcString:
    case tcByteArray: return length;
    case tcWordArray: return 2 * length;
    case tcDwordArray:
    case tcFloatArray: return 4 * length;
    default: return 0;
    }
}

// One variable pushed before a call, or popped back after it: a scalar by
// its width (a byte or bit as a word through W0), a String or an array by
// its bytes.
void Keep_Variable(uint8_t type, const std::string& operand, uint32_t length, bool restore)
{
    const auto bit = static_cast<uint8_t>(length);
    switch (type) {
    case tcByte:
        if (restore) {
            Emit_Pop_Byte(operand);
        } else {
            Move_Byte_To_Word(operand, "WREG0");
            Emit_Push_W0();
        }
        break;
    case tcBit:
        if (restore) {
            Emit_Pop_Bit(operand, bit);
        } else {
            Move_Typed(tcBit, 0, operand, bit, tcWord, 0, "WREG0", 0);
            Emit_Push_W0();
        }
        break;
    case tcWord: restore ? Emit_Pop_Word(operand) : Emit_Push_Word(operand); break;
    case tcDword: restore ? Emit_Pop_Dword(operand) : Emit_Push_Dword(operand); break;
    case tcFloat: restore ? Emit_Pop_Float(operand) : Emit_Push_Float(operand); break;
    case tcDouble: restore ? Emit_Pop_Double(operand) : Emit_Push_Double(operand); break;
    default: {
        const uint32_t bytes = Block_Bytes(type, length);
        restore ? Emit_Pop_Bytes(operand, bytes) : Emit_Push_Bytes(operand, bytes);
        break;
    }
    }
}

// The parameters loaded before a nested call are kept on the stack while it
// runs: the inner procedure (the same one, or one that calls it) may load
// them anew. Strings and whole arrays are kept only when the inner call may
// reach the outer procedure.
// The stack words that Keep_Variable takes for a variable.
uint32_t Kept_Variable_Words(uint8_t type, uint32_t length)
{
    switch (type) {
    case tcDword:
    case tcFloat: return 2;
    case tcDouble: return 4;
    default: {
        const uint32_t bytes = Block_Bytes(type, length);
        return bytes == 0 ? 1 : (bytes + 1) / 2;
    }
    }
}

// A variable kept around a call, counted in the frames of the calls made
// while it is kept.
void Keep_Variable_Around_Call(uint8_t type, const std::string& operand, uint32_t length, bool restore)
{
    Keep_Variable(type, operand, length, restore);
    const uint32_t words = Kept_Variable_Words(type, length);
    CallKeptWords = restore ? CallKeptWords - std::min(CallKeptWords, words) : CallKeptWords + words;
}

void Keep_Loaded_Params(const TProcParam& params, size_t loaded, bool restore, bool blocks)
{
    for (size_t k = 0; k < loaded; ++k) {
        const size_t i = restore ? loaded - 1 - k : k;
        const TParam p = Param_At(params, i);
        if (Block_Bytes(p.Type, 1) != 0 && !blocks) continue;
        Keep_Variable_Around_Call(p.Type, p.Operand, static_cast<uint32_t>(p.Length), restore);
    }
}

// The procedure's name as its template writes it.
std::string Procedure_Spelling(const std::string& name)
{
    const int32_t index = Find_Procedure_Index(name);
    return index < 0 ? name : ProcedureTable[static_cast<size_t>(index)].AsmName;
}

// The variables of a procedure that a call from its body may find changed
// when the call runs the procedure again (through a procedure that calls
// it): its parameters, locals and result, each by its head entry. Aliases
// of other storage and variables placed with AT are not its own.
struct TFrameVariable {
    uint8_t Type;
    std::string Operand;
    uint32_t Length;
};

std::vector<TFrameVariable> Procedure_Frame(const std::string& procedure)
{
    std::vector<TFrameVariable> frame;
    const std::string prefix = procedure + "_";
    for (const SymbolTable& entry : VariableTable) {
        if (entry.IsLocal != 1 || entry.IsHead != 1 || entry.Name.compare(0, prefix.size(), prefix) != 0) continue;
        const auto type = static_cast<uint8_t>(entry.TypeCode);
        const bool bit = entry.Kind == ekAlias && type == tcBit;
        const bool own = entry.Kind == ekScalar || entry.Kind == ekString || entry.Kind == ekByteArray ||
                         entry.Kind == ekWordArray || entry.Kind == ekDwordArray || entry.Kind == ekFloatArray;
        if (bit || own) frame.push_back({type, entry.AsmName, entry.BitOrLength});
    }
    return frame;
}

// The inner call of a nested argument, with the scan on its name: compiles
// it and makes its result the current operand. False after the report of a
// procedure without a result.
bool Compile_Inner_Call(int32_t inExpression, const TOuterCall& outer, size_t position, const std::string& name)
{
    const TProcReturn result = Get_Procedure_Result(Find_Procedure_Index(name));
    if (result.HasResult == 0) {
        Report("Procedure " + name + " has no return value");
        return false;
    }
    Read_Word();
    const bool blocks = Call_May_Reach(name, outer.Name);
    Keep_Loaded_Params(outer.Params, position, false, blocks);
    Compile_Procedure_Call(inExpression, 1, name);
    Keep_Loaded_Params(outer.Params, position, true, blocks);
    CurrentOperand.AsmText = result.ResultOperand;
    CurrentOperand.TypeCode = result.ResultType;
    CurrentOperand.BitOrLength = static_cast<uint32_t>(result.ResultLength);
    CurrentOperand.IsSigned = result.ResultSigned;
    return true;
}

// ---- One argument --------------------------------------------------------------

// The text of the statement from the scan position on, up to the end of
// the comparison (the word that joins a condition to the next or ends it)
// or of the statement.
std::string_view Statement_Rest()
{
    uint32_t end = LineLength;
    for (const char* word : {":", "THEN", "AND", "OR", "XOR"}) end = std::min(end, Find_Unquoted(Column, word));
    return std::string_view(ScanLine).substr(Column, end > Column ? end - Column : 0);
}

// Whether a call that the argument expression makes (up to where the
// operand count ended it) may reach the procedure.
bool Expression_Call_Reaches(const std::string& procedure)
{
    const auto end = std::max(static_cast<uint32_t>(ExpressionEndColumn), Column);
    return Text_Calls_May_Reach(std::string_view(ScanLine).substr(Column, end - Column), procedure);
}

// A String or byte-array parameter takes a quoted literal as text.
bool Takes_Text(const TParam& p) { return p.Type == tcString || p.Type == tcByteArray; }

// Step 7.7: a single operand (or the result of an inner call).
TArgument Single_Operand(int32_t inExpression, const TOuterCall& outer, size_t i, bool isResult)
{
    const TParam p = Param_At(outer.Params, i);
    if (!isResult) {
        Peek_Item();
        const std::string item = ItemText;
        const std::string name = Item_Word();
        if (!name.empty() && Find_Procedure_Index(name) >= 0) {
            if (!Compile_Inner_Call(inExpression, outer, i, name))
                return TArgument::End;
            isResult = true;
        } else if (Takes_Text(p)) {
            Lookup_String_Operand(0, item);
        } else {
            Lookup_Operand(0, item);
        }
    }
    const uint8_t type = CurrentOperand.TypeCode;
    if (type == tcLabel) {
        Read_Dotted_Item();
        return Code_Label(p, CurrentOperand.AsmText);
    }
    if (type == tcQuotedString) {
        const std::string text = CurrentOperand.AsmText;
        const uint32_t length = CurrentOperand.BitOrLength;
        Read_Dotted_Item();
        return Quoted_String(p, text, length);
    }
    if (type == tcString) {
        if (!isResult)
            Read_Dotted_Item();
        return String_Variable(p, CurrentOperand.AsmText);
    }
    if (Is_Array_Type(type)) {
        char sign = 0;
        if (!isResult) {
            Read_Dotted_Item();
            if (!ItemText.empty() && (ItemText[0] == '-' || ItemText[0] == '~')) {
                sign = ItemText[0];
                ItemText.erase(0, 1);
            }
        }
        return Array_Element(p, isResult, sign);
    }
    if (p.ByRef == 1 && type != tcIntConst && type != tcFloatConst && !isResult) {
        By_Reference(p);
        return TArgument::Next;
    }
    if (Is_Array_Type(p.Type)) {
        Read_Dotted_Item();
        Report_Error_Pass3_Text(msgUnsupportedType, ItemOriginalCase);
        return TArgument::End;
    }
    if (isResult) {
        // The move resolves its destination into CurrentOperand: the source
        // is handed over as copies.
        const std::string source = CurrentOperand.AsmText;
        const uint8_t sourceSigned = CurrentOperand.IsSigned;
        const auto sourceBit = static_cast<int32_t>(CurrentOperand.BitOrLength);
        Move_Typed(type, sourceSigned, source, sourceBit, p.Type, p.Signed, p.Operand, p.Length);
        return TArgument::Next;
    }
    return Load_Operand(p.Type, p.Operand, static_cast<uint8_t>(p.Length)) ? TArgument::Next : TArgument::End;
}

TArgument Compile_Argument(int32_t inExpression, const TOuterCall& outer, size_t i)
{
    const TParam p = Param_At(outer.Params, i);
    bool isResult = false;
    Peek_Item();
    const std::string item = ItemText;
    const std::string word = Item_Word();
    if (Is_Macro_Name(0, word)) {
        Report_Error_Pass3_Text(msgMacroNotHere, word);
        return TArgument::End;
    }
    if (Report_Missing_Item()) return TArgument::End;
    if (word == "_CPROC_" && Count_Operands() > 1) {
        // A call with an operator after its result: the argument is an
        // expression, compiled as one.
    } else if (word == "_CPROC_") {
        Read_Word();
        Peek_Word();
        const std::string inner = ItemText;
        if (Find_Procedure_Index(inner) < 0) {
            Report("Unrecognised Procedure name");
            return TArgument::End;
        }
        if (!Compile_Inner_Call(inExpression, outer, i, inner))
            return TArgument::End;
        isResult = true;
    } else if (Code_Read_Opens_Expression()) {
        // A code read with an operator after its bracketed address: the
        // argument is an expression.
    } else if (!word.empty() && Lookup_Keyword(word) >= 0 && (p.ByRef == 1 || Count_Operands() <= 1)) {
        // A function followed by further terms is an expression (below).
        if (p.ByRef == 1) {
            Report("Cannot pass a command by reference");
            return TArgument::End;
        }
        Read_Word();
        if (!Call_Builtin_Function(word, p.Type, p.Operand, static_cast<uint8_t>(p.Length))) {
            Report("Incorrect use of command " + word);
            return TArgument::End;
        }
        return TArgument::Next;
    } else {
        Lookup_Operand(0, item);
        if (Is_Array_Type(CurrentOperand.TypeCode)) {
            const uint32_t start = Column;
            Read_Dotted_Item();
            if (Next_Char() != '[')
                return Whole_Array(p, item);
            Column = start;
        }
    }
    if (isResult || Count_Operands() <= 1) {
        // An element whose index calls this procedure (or one that calls
        // it): the parameters loaded before are kept around the call.
        const bool reaches = !isResult &&
                             Find_Unquoted(Column, "_CPROC_") < static_cast<uint32_t>(ExpressionEndColumn) &&
                             Expression_Call_Reaches(outer.Name);
        if (reaches) Keep_Loaded_Params(outer.Params, i, false, true);
        const TArgument argument = Single_Operand(inExpression, outer, i, isResult);
        if (reaches) Keep_Loaded_Params(outer.Params, i, true, true);
        return argument;
    }
    if (inExpression == 1 && OperationIndex > 2) {
        Report("A maximum of 2 operands supported within a procedure when inside an expression");
        return TArgument::End;
    }
    // A call inside the expression may load this procedure's parameters
    // anew: the ones loaded before are kept around it, as around a call
    // that is the whole argument.
    const bool callInside = Find_Unquoted(Column, "_CPROC_") < static_cast<uint32_t>(ExpressionEndColumn);
    const bool blocks = callInside && Expression_Call_Reaches(outer.Name);
    if (callInside) Keep_Loaded_Params(outer.Params, i, false, blocks);
    Compile_Expression_Core(0, p.Type, p.Operand, p.Length);
    if (callInside) Keep_Loaded_Params(outer.Params, i, true, blocks);
    return TArgument::Next;
}

// The lines that continue the argument list up to the next argument joined
// to this one (behind the scan position, and behind a comma there), so that
// an argument's expression is read, and its parentheses checked, within the
// whole statement.
void Join_Argument_Lines()
{
    Join_Continued_Lines();
    if (Scan_Char_At(Column) != ',') return;
    const uint32_t comma = Column;
    ++Column;
    Join_Continued_Lines();
    Column = comma;
}

// An argument past the parameter count: passed over up to the next comma
// or closing bracket outside brackets and quotes.
void Pass_Over_Argument()
{
    int depth = 0;
    for (; Column < LineLength; ++Column) {
        const char c = Scan_Char_At(Column);
        if (c == '"') {
            Column = Past_Quoted_Literal(Column) - 1;
            continue;
        }
        if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && depth > 0)
            --depth;
        else if ((c == ',' || c == ')') && depth == 0)
            return;
        else if (Is_Statement_End(static_cast<unsigned char>(c)))
            return;
    }
}

// An element among the arguments leaves its index in IndexOperand: the
// statement around the call keeps the index it read before it (the element
// that it stores into).
class TOuterIndexKept {
public:
    TOuterIndexKept() : Saved(IndexOperand) {}
    ~TOuterIndexKept() { IndexOperand = Saved; }
    TOuterIndexKept(const TOuterIndexKept&) = delete;
    TOuterIndexKept& operator=(const TOuterIndexKept&) = delete;

private:
    TIndexOperand Saved;
};

} // namespace

void Keep_Procedure_Variables(const std::string& procedure, bool restore)
{
    const std::vector<TFrameVariable> frame = Procedure_Frame(procedure);
    if (!restore)
        for (const TFrameVariable& v : frame) Keep_Variable(v.Type, v.Operand, v.Length, false);
    else
        for (auto v = frame.rbegin(); v != frame.rend(); ++v) Keep_Variable(v->Type, v->Operand, v->Length, true);
}

uint32_t Procedure_Variable_Words(const std::string& procedure)
{
    uint32_t words = 0;
    for (const TFrameVariable& v : Procedure_Frame(procedure)) words += Kept_Variable_Words(v.Type, v.Length);
    return words;
}

void Compile_Procedure_Call(int32_t inExpression, int32_t nested, const std::string& procedure)
{
    const TOuterIndexKept outerIndex;
    // The name may be the scanner's own item text, which the arguments change.
    const std::string name = procedure;
    // The arguments may hold calls of their own.
    const TBracketLevel level;
    if (level.Too_Deep())
        return;
    Emit_Statement_Marker();
    if (Next_Char() != '(') {
        Report("Missing opening bracket");
        return;
    }
    ++Column;
    if (!Is_Declared_Label(name)) {
        Report("Procedure '" + name + "' not found");
        return;
    }
    if (Find_Procedure_Index(name) < 0) {
        Report("No template for the Procedure found");
        return;
    }
    const TOuterCall outer{name, Get_Param_List(name)};
    const TProcParam& params = outer.Params;
    SeparatorCount = 0;
    bool closed = false;
    size_t position = 0;
    Join_Argument_Lines();
    if (Next_Char() == ')') {
        ++Column;
        closed = true;
    } else {
        for (;;) {
            if (position < params.ParamCount) {
                if (Compile_Argument(inExpression, outer, position) == TArgument::End)
                    return;
            } else {
                Pass_Over_Argument();
            }
            ++position;
            Join_Argument_Lines();
            if (Next_Char() == ')') {
                ++Column;
                closed = true;
                break;
            }
            if (!Next_List_Item() || Is_Statement_End(static_cast<unsigned char>(Next_Char())) ||
                Column >= LineLength)
                break;
        }
    }
    if (closed && position > params.ParamCount)
        Report("Too many parameters");
    else if (closed && position < params.ParamCount)
        Report("Insufficient amount of parameters");
    if (!closed)
        Report("Missing closing bracket");
    // A call that may run the calling procedure again (through a procedure
    // that calls it) keeps the caller's own variables around it. How deep
    // it recurs is the program's to know: the stack counts one pass.
    const bool recurs = InProcedure == 1 && Call_May_Reach(name, CurrentProcKey);
    if (recurs)
        Report_Warning_Pass4(wrnOwnText, "The call of " + Procedure_Spelling(name) + " can run " +
                                             CurrentProcSpelling +
                                             " again: the stack is sized for one pass through this recursion; "
                                             "Declare STACK_SIZE for the depth it reaches");
    const std::vector<TFrameVariable> frame =
        recurs ? Procedure_Frame(CurrentProcKey) : std::vector<TFrameVariable>();
    for (const TFrameVariable& v : frame) Keep_Variable_Around_Call(v.Type, v.Operand, v.Length, false);
    Emit_Saved_Call(name, name, nested != 0);
    for (auto v = frame.rbegin(); v != frame.rend(); ++v) Keep_Variable_Around_Call(v->Type, v->Operand, v->Length, true);
    if (nested == 0)
        Check_Statement_Rest();
}

bool Text_Calls_May_Reach(std::string_view text, const std::string& procedure)
{
    constexpr std::string_view marker = "_CPROC_";
    for (size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1)) {
        size_t from = at + marker.size();
        while (from < text.size() && text[from] == ' ') ++from;
        size_t to = from;
        while (to < text.size() && Is_Word_Char(static_cast<unsigned char>(text[to]))) ++to;
        if (Call_May_Reach(std::string(text.substr(from, to - from)), procedure)) return true;
    }
    return false;
}

void Keep_Result_In_Temporary()
{
    const TOperand result = CurrentOperand;
    const uint8_t type = result.TypeCode;
    if (!Is_In(type, {tcByte, tcWord, tcDword, tcFloat, tcDouble, tcBit})) return;
    const uint8_t size = type == tcDword || type == tcFloat || type == tcDouble ? type : static_cast<uint8_t>(tcWord);
    const std::string temporary = Declare_Var_Stack_Var(size);
    Note_Temporary_Write(temporary);
    Move_Typed(type, result.IsSigned, result.AsmText, static_cast<int32_t>(result.BitOrLength), type,
               result.IsSigned, temporary, 0);
    if (type == tcWord || type == tcDword || type == tcByte)
        Set_Var_Sign(temporary, result.IsSigned == 1 ? -1 : HeldUnsignedSign);
    CurrentOperand = result;
    CurrentOperand.AsmText = temporary;
    CurrentOperand.BitOrLength = 0;
}

std::string Peek_Procedure_Name()
{
    const uint32_t saved = Column;
    Read_Word();
    Read_Word();
    const std::string name = ItemText;
    Column = saved;
    return name;
}

std::vector<std::string> CallKeptVariables;

bool Compile_Procedure_Result_Call(int32_t inExpression)
{
    Read_Word();
    Peek_Word();
    const std::string name = ItemText;
    const int32_t index = Find_Procedure_Index(name);
    if (index < 0) {
        Report("Unrecognised Procedure name");
        return false;
    }
    const TProcReturn result = Get_Procedure_Result(index);
    if (result.HasResult == 0) {
        Report("Procedure " + name + " has no return value");
        return false;
    }
    Read_Word();
    for (const std::string& kept : CallKeptVariables) Emit_Instruction("Push " + kept);
    // The signs of the arguments' expressions are theirs: the result is read
    // by its own type (an unsigned result compares unsigned beside Sw * 3).
    const uint8_t signedOperation = SignedOperationFlag;
    Compile_Procedure_Call(inExpression, 1, name);
    SignedOperationFlag = signedOperation;
    for (auto kept = CallKeptVariables.rbegin(); kept != CallKeptVariables.rend(); ++kept)
        Emit_Instruction("Pop " + *kept);
    CurrentOperand.AsmText = result.ResultOperand;
    CurrentOperand.TypeCode = result.ResultType;
    CurrentOperand.BitOrLength = static_cast<uint32_t>(result.ResultLength);
    CurrentOperand.IsSigned = result.ResultSigned;
    // A later call of the statement that may run the procedure again writes
    // its result operand anew before this result is read: the result waits
    // in a temporary.
    if (Text_Calls_May_Reach(Statement_Rest(), name)) Keep_Result_In_Temporary();
    // The item read, as the messages name it, is the procedure.
    ItemText = name;
    return true;
}
