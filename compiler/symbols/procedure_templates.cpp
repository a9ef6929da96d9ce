/*
 * Finds procedure calls in program text and reads each procedure's first line in two roles.
 * Parse_Proc_Template works in the pre-scan: it reads the parameters and the result, moves the
 * body out of ProgramLines and records it all in the procedure table. Compile_Proc_Header reads
 * the same syntax when the placed lines are compiled, and declares the label, the parameters and
 * the result. Both work on the shared scan state (Column, ItemText, LineIndex, CurrentOperand), so
 * each helper must leave Column just where the next one starts to read.
 */
#include "compiler/symbols/procedure_templates.h"

#include <optional>
#include <string_view>

#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/alias_constants.h"
#include "compiler/symbols/array_vars.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_placing.h"
#include "compiler/symbols/procedure_table.h"
#include "compiler/symbols/scalar_vars.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/text_functions.h"
#include "platform/console.h"

// Counted once the name has passed the first checks, before the keyword and duplicate tests, so it
// can exceed the number of records. Placing is skipped while it is 0.
uint32_t ProcTemplateCount = 0;
// Slot 0 holds the number of hits and the slots from 1 on their 1-based positions. Hits beyond the
// last slot are counted but not stored, so a reader must bound its loop by CallPositionSlots as
// well as by the count.
std::array<int32_t, CallPositionSlots> CallPositions{};

// ---- Call scanners -------------------------------------------------------------

bool Is_Call_Prefix_Char(char c)
{
    // No letter, digit or underscore is in the set, so a name that is only the tail of a longer
    // word is no hit: "ADD" is refused in "MYADD" because of the "Y" before it.
    static constexpr std::string_view prefixes = " &(*+,-/:<=>[^|~";
    return c != '\0' && prefixes.find(c) != std::string_view::npos;
}

// Walks the text with a 1-based position p and overwrites CallPositions on each call. In "X =
// ADD(1)" the needle "ADD" matches at p = 5: the character before is a blank, the one after is
// "(", so slot 1 becomes 5 and slot 0 becomes 1.
int32_t Find_Call_Hits(const std::string& text, const std::string& needle, bool suffixCheck)
{
    int32_t count = 0;
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t p = 1; p <= length;) {
        const char c = text[static_cast<size_t>(p - 1)];
        if (c == '"') {
            // A 0-based end is the 1-based position after the literal.
            p = static_cast<int32_t>(Measure_Quoted_Literal(text, static_cast<size_t>(p - 1)).End) + 1;
            continue;
        }
        // A comment ends what the scanners look at: a name in a remark is
        // no call.
        if (c == '\'' || c == ';')
            break;
        if (!Match_Text_At(needle, text, p)) {
            ++p;
            continue;
        }
        // The start of the text counts as a blank, so a call may be the first thing on the line.
        const char before = p == 1 ? ' ' : text[static_cast<size_t>(p - 2)];
        const auto end = static_cast<size_t>(p - 1) + needle.size();
        // A needle that ends the text needs no suffix; the test for the end comes first and keeps
        // text[end] inside the string.
        const bool suffixOk = !suffixCheck || end >= text.size() || Is_Call_Suffix_Char(text[end]);
        if (Is_Call_Prefix_Char(before) && suffixOk) {
            ++count;
            if (count < CallPositionSlots)
                CallPositions[static_cast<size_t>(count)] = p;
        }
        // A match moves on by the whole needle even when its neighbours refuse it, so hits do not
        // overlap. The needle must therefore hold at least one character.
        p += static_cast<int32_t>(needle.size());
    }
    CallPositions[0] = count;
    return count;
}

// The suffix test is off because the marker "_CPROC_ " brings its own blank and the procedure's
// name follows directly, which is no suffix character.
int32_t Find_Call_Markers(const std::string& text, const std::string& marker)
{
    return Find_Call_Hits(text, marker, false);
}

namespace {

// ---- Shared pieces of the template and the header -------------------------------

struct TParamKind {
    std::string_view Word;
    uint8_t Type;
    uint8_t Signed;
};

// STRING is not listed because it needs a length and is read on its own. A word found neither here
// nor there is resolved as the name of an operand that the parameter or result stands for.
constexpr TParamKind ScalarKinds[] = {
    {"BYTE", tcByte, 0},   {"SBYTE", tcByte, 1},   {"WORD", tcWord, 0},  {"SWORD", tcWord, 1},
    {"DWORD", tcDword, 0}, {"SDWORD", tcDword, 1}, {"FLOAT", tcFloat, 1}, {"DOUBLE", tcDouble, 1},
    {"BIT", tcBit, 0},
};

// The words are those of the scalars but the types are the array codes. A word not listed is
// refused, not resolved as an operand.
constexpr TParamKind ArrayKinds[] = {
    {"BYTE", tcByteArray, 0},   {"SBYTE", tcByteArray, 1},   {"WORD", tcWordArray, 0},
    {"SWORD", tcWordArray, 1},  {"DWORD", tcDwordArray, 0}, {"SDWORD", tcDwordArray, 1},
    {"FLOAT", tcFloatArray, 0},
};

// The array length is deduced, so one search serves both tables. The result points into a constant
// table and stays valid; null means that the word is not listed. The comparison is exact, so the
// word must be in upper case.
template <size_t N>
const TParamKind* Find_Kind(const TParamKind (&kinds)[N], const std::string& word)
{
    for (const TParamKind& kind : kinds)
        if (kind.Word == word)
            return &kind;
    return nullptr;
}

// The texts that the BYREF refusals of the template name.
std::string ByRef_Refusal(const std::string& kind)
{
    return "Cannot have a " + kind + " parameter as ByRef. A ByRef parameter must be a Byte, Word, or Dword";
}

bool At_Statement_Rest_End()
{
    const char c = Next_Char();
    return Is_Statement_End(static_cast<unsigned char>(c)) || Column >= LineLength;
}

// BYREF or BYVAL in front of a parameter or the result: 1 for BYREF.
uint8_t Read_Passing_Word()
{
    // The word is only peeked at and read when it is one of the two, so a name or type that stands
    // there without a passing word stays unread. BYVAL and no word both give 0.
    Peek_Word();
    if (ItemText == "BYREF") {
        Read_Word();
        return 1;
    }
    if (ItemText == "BYVAL")
        Read_Word();
    return 0;
}

// A length n: a constant expression, or one item taken as the number that
// its assembler text spells. False, after the message, when no item is there.
bool Read_Length(int32_t pass, const std::string& missingText, int32_t& length)
{
    if (Count_Operands() > 1) {
        length = Evaluate_Constant_Expression_In_Pass(pass);
        // The step back returns to the character that ended the expression, which the caller still
        // has to check as the closing "]".
        --Column;
        return true;
    }
    Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass1_Text(msgOwnText, missingText);
        return false;
    }
    // Resolving replaces CurrentOperand, and the reads above replace ItemText, so a caller that
    // needs either must save it first.
    Resolve_Operand(1, 1, ItemText);
    length = static_cast<int32_t>(Text_To_Value(CurrentOperand.AsmText));
    return true;
}

bool Expect_Close_Square(const char* text)
{
    // Only "]" ends a length, while the parameter list itself may end in ")" or "]". On an error
    // Column stays on the refused character.
    if (Next_Char() != ']') {
        Report_Error_Pass1_Text(msgOwnText, text);
        return false;
    }
    ++Column;
    return true;
}

bool Expect_As_Word(const char* text)
{
    Read_Word();
    if (ItemText != "AS") {
        Report_Error_Pass1_Text(msgOwnText, text);
        return false;
    }
    return true;
}

// What follows a parameter: another parameter, the result, the end of the
// list, or an error that ends it.
enum class TAfterParam { NextParam, Result, Done, Failed };

// Reads what stands behind a parameter, or the bracket of an empty list. In "(A AS BYTE, B AS
// WORD), BYTE" the first comma gives NextParam; the bracket behind WORD sets closed, and the comma
// behind it gives Result. Done with closed still false means that the line ran out first, which
// the callers report as a missing bracket.
TAfterParam Pass_After_Param(bool& closed)
{
    const char c = Next_Char();
    // Either bracket closes the list, whichever one opened it.
    if (c == ')' || c == ']') {
        ++Column;
        closed = true;
        if (Next_Char() == ',') {
            ++Column;
            return TAfterParam::Result;
        }
        return TAfterParam::Done;
    }
    // At the end of the line this is no error yet: the code falls through to Done and leaves
    // closed false.
    if (c != ',' && !Is_Statement_End(static_cast<unsigned char>(c)) && Column < LineLength) {
        Report_Error_Pass1(msgCommaMissing);
        return TAfterParam::Failed;
    }
    if (c == ',')
        ++Column;
    // The callers set the count to 0 before the first parameter, so the limit holds for one list.
    if (++SeparatorCount > 65536) {
        Report_Error_Pass1(msgBadTermination);
        return TAfterParam::Failed;
    }
    // A comma with nothing behind it ends the list and does not ask for one more parameter.
    return At_Statement_Rest_End() ? TAfterParam::Done : TAfterParam::NextParam;
}

// ---- Template parser -----------------------------------------------------------

struct TTemplate {
    // The name as the scanner gives it for comparing: the key in the table and the prefix of the
    // parameter and result names. Spelling keeps the letter case of the source for messages and
    // for the assembler name.
    std::string Key;
    std::string Spelling;
    TProcParam Params;
    TProcReturn Result;
    // Starts with the template line itself and ends with the line that closes the procedure.
    TLineList Body;
    TLineList Callees;
    // Set when the list's closing bracket was read; it is checked only after the body scan.
    bool Closed = false;
};

// Go on; Stop: not recorded, the pre-scan stops; Drop: not recorded, the
// pre-scan goes on; Recorded: the list ended in an error that still records
// the template (the separator errors 3 and 79) but stops the pre-scan.
enum class TStep { Go, Stop, Drop, Recorded };

// A String kind after "AS STRING": "*" n or "=" and a quoted string.
TStep Read_String_Length(int32_t& length)
{
    // The length is one more than that of the text: "* 20" gives 21, and a literal with a
    // QuotedStringLength of 5 gives 6. After "=" anything but a quoted string falls through to the
    // error at the end.
    const char c = Next_Char();
    if (c == '=') {
        ++Column;
        Peek_Item();
        Lookup_Operand(0, ItemText);
        if (CurrentOperand.TypeCode == tcQuotedString) {
            Read_Dotted_Item();
            length = static_cast<int32_t>(QuotedStringLength) + 1;
            // The literal only sizes the String: its mark would make the
            // next operand resolved (a parameter's type word) a quoted string.
            QuotedStringRead = false;
            return TStep::Go;
        }
    } else if (c == '*') {
        ++Column;
        length = Evaluate_Constant_Expression_In_Pass(1) + 1;
        --Column;
        return TStep::Go;
    }
    Report_Error_Pass1_Text(msgOwnText, "Missing Asterisk after String declaration");
    return TStep::Drop;
}

// An array "[n] AS kind" of the template, after the "[".
TStep Read_Template_Array(const char* lengthText, const char* asText, int32_t& length, const TParamKind*& kind)
{
    // The three reads depend on their order, and the first that fails ends the chain with its own
    // message already reported.
    if (!Read_Length(1, lengthText, length) || !Expect_Close_Square("Missing square brace") ||
        !Expect_As_Word(asText))
        return TStep::Stop;
    Read_Word();
    kind = Find_Kind(ArrayKinds, ItemText);
    if (kind == nullptr) {
        Report_Error_Pass1_Text(msgOwnText, "Unsupported Array type");
        return TStep::Stop;
    }
    return TStep::Go;
}

// Fills the entry at index ParamCount and raises the count only at the end, so a parameter that
// fails halfway is left outside the list.
TStep Read_Template_Param(TTemplate& t)
{
    TProcParam& p = t.Params;
    if (p.ParamCount >= MaxProcParams) {
        Report_Error_Pass1_Text(msgOwnText, "Too many parameters. 10 maximum");
        return TStep::Stop;
    }
    const size_t i = p.ParamCount;
    const uint8_t byRef = Read_Passing_Word();
    Read_Word();
    if (Refuse_Unsafe_Name(1, ItemOriginalCase))
        return TStep::Stop;
    const std::string word = ItemText;
    // Built the same way as the key in Declare_Header_Param, so the record names the variable that
    // the header declares: parameter A of ADD becomes "ADD__A".
    const std::string key = t.Key + "_" + Mangle_Short_Name(word);
    p.ParamNames[i] = key;
    p.ParamOperands[i] = key;
    p.ParamLengths[i] = 0;
    p.ParamSigned[i] = 0;
    p.ParamByRef[i] = 0;
    if (Next_Char() == '[') {
        ++Column;
        // An array parameter is refused with BYREF, but an array result is allowed with it and
        // then becomes a word.
        if (byRef == 1) {
            Report_Error_Pass1_Text(msgOwnText, "Cannot have an Array parameter as ByRef. A ByRef parameter must be a Byte, "
                                       "Word, or Dword");
            return TStep::Stop;
        }
        const TParamKind* kind = nullptr;
        const TStep step = Read_Template_Array("Missing parameter array length", "Missing 'As' keyword",
                                               p.ParamLengths[i], kind);
        if (step != TStep::Go)
            return step;
        p.ParamTypes[i] = kind->Type;
        p.ParamSigned[i] = kind->Signed;
        ++p.ParamCount;
        return TStep::Go;
    }
    // A reserved name is reported and the template read on: pass 1 then
    // reports the program's other declarations in the same compile.
    if (Lookup_Keyword(word) >= 0) {
        const uint32_t at = Column;   // (the reporter leaves the line's end)
        Report_Error_Pass1_Text(msgProtectedKeyword, word);
        Column = at;
    }
    if (!Expect_As_Word("Missing parameter AS keyword"))
        return TStep::Stop;
    Read_Dotted_Word();
    const std::string kindWord = ItemText;
    if (kindWord == "STRING") {
        if (byRef == 1) {
            Report_Error_Pass1_Text(msgOwnText, ByRef_Refusal("String"));
            return TStep::Stop;
        }
        const TStep step = Read_String_Length(p.ParamLengths[i]);
        if (step != TStep::Go)
            return step;
        p.ParamTypes[i] = tcString;
    } else if (const TParamKind* kind = Find_Kind(ScalarKinds, kindWord)) {
        // These kinds are accepted by value only; the flag matters just when BYREF was read.
        const bool refused = kind->Type == tcFloat || kind->Type == tcDouble || kind->Type == tcBit;
        if (byRef == 1 && refused) {
            Report_Error_Pass1_Text(msgOwnText, ByRef_Refusal(kind->Type == tcFloat    ? "Float"
                                                     : kind->Type == tcDouble ? "Double"
                                                                              : "Bit"));
            return TStep::Stop;
        }
        p.ParamTypes[i] = kind->Type;
        p.ParamSigned[i] = kind->Signed;
        p.ParamByRef[i] = byRef;
    } else {
        // The word is no type but the name of an operand, and the parameter becomes an alias of
        // it. Type, sign and length are therefore taken from that operand, and the BYREF test can
        // only be made after resolving it.
        Resolve_Operand(1, 1, kindWord);
        const uint8_t type = CurrentOperand.TypeCode;
        if (byRef == 1 && type != tcByte && type != tcWord && type != tcDword) {
            Report_Error_Pass1_Text(msgOwnText, "Incorrect parameter type for ByRef. A ByRef parameter must be a Byte, Word, "
                                       "or Dword");
            return TStep::Stop;
        }
        // The operand now differs from the name: ParamNames keeps the procedure's key while
        // ParamOperands gives the aliased storage.
        p.ParamOperands[i] = CurrentOperand.AsmText;
        p.ParamLengths[i] = static_cast<int32_t>(CurrentOperand.BitOrLength);
        p.ParamTypes[i] = type;
        p.ParamSigned[i] = CurrentOperand.IsSigned;
        p.ParamByRef[i] = byRef;
    }
    ++p.ParamCount;
    return TStep::Go;
}

TStep Read_Template_Result(TTemplate& t)
{
    TProcReturn& r = t.Result;
    Peek_Item();
    // An array result starts with "[", which gives no item, so an empty item alone does not prove
    // that the result is missing.
    if (ItemText.empty() && Next_Char() != '[') {
        Report_Error_Pass1_Text(msgOwnText, "Missing Return parameter");
        return TStep::Stop;
    }
    const uint8_t byRef = Read_Passing_Word();
    // Set before the kind is known; an error further on discards the whole template, so a
    // half-filled result is not recorded.
    r.HasResult = 1;
    r.ResultName = t.Key + "_RESULT";
    r.ResultOperand = r.ResultName;
    r.ResultLength = 0;
    r.ResultSigned = 0;
    r.ResultInRegister = 0;
    if (Next_Char() == '[') {
        ++Column;
        const TParamKind* kind = nullptr;
        const TStep step = Read_Template_Array("Missing return array length", "Missing As keyword", r.ResultLength, kind);
        if (step != TStep::Go)
            return step;
        r.ResultSigned = kind->Signed;
        // With BYREF the array is returned by its address, so the type is a word and the element
        // kind and length no longer count.
        r.ResultType = byRef == 1 ? static_cast<uint8_t>(tcWord) : kind->Type;
        if (byRef == 1)
            r.ResultLength = 0;
        return TStep::Go;
    }
    Read_Dotted_Word();
    const std::string kindWord = ItemText;
    if (kindWord == "STRING") {
        // A "* n" that follows is left unread here, which does no harm because the body scan
        // starts on the next line. Declare_Header_Result does step over it.
        if (byRef == 1) {
            r.ResultType = tcWord;
            return TStep::Go;
        }
        if (Next_Char() != '*') {
            Report_Error_Pass1_Text(msgOwnText, "Missing Asterisk after String declaration");
            return TStep::Drop;
        }
        ++Column;
        // As for a String parameter the length is one more than written: "* 20" gives 21.
        r.ResultLength = Evaluate_Constant_Expression_In_Pass(1) + 1;
        --Column;
        r.ResultType = tcString;
    } else if (const TParamKind* kind = Find_Kind(ScalarKinds, kindWord)) {
        r.ResultType = kind->Type;
        r.ResultSigned = kind->Signed;
    } else {
        Resolve_Operand(1, 1, kindWord);
        r.ResultOperand = CurrentOperand.AsmText;
        r.ResultType = CurrentOperand.TypeCode;
        r.ResultSigned = CurrentOperand.IsSigned;
        // The cast makes a negative address a very large number, so -1 fails the test, and only 0
        // to 30 count as a register.
        r.ResultInRegister = static_cast<uint32_t>(Get_Operand_Address(CurrentOperand.AsmText)) <= 30 ? 1 : 0;
    }
    return TStep::Go;
}

// The parameter list and the result, up to the end of the template.
TStep Read_Template_Params(TTemplate& t)
{
    const char open = Next_Char();
    // A template without a list is accepted at this point with Closed still false;
    // Parse_Proc_Template reports the missing bracket after it has taken the body out.
    if (open != '(' && open != '[')
        return TStep::Go;
    ++Column;
    TAfterParam after = TAfterParam::NextParam;
    const char first = Next_Char();
    if (first == ')' || first == ']') {
        // An empty list "()" goes straight to the closing step, which also finds a result behind
        // it, as in "(), WORD".
        after = Pass_After_Param(t.Closed);
    } else {
        SeparatorCount = 0;
    }
    while (after == TAfterParam::NextParam) {
        const TStep step = Read_Template_Param(t);
        if (step != TStep::Go)
            return step;
        after = Pass_After_Param(t.Closed);
    }
    if (after == TAfterParam::Result)
        return Read_Template_Result(t);
    return after == TAfterParam::Failed ? TStep::Recorded : TStep::Go;
}

// The line state of a line that a message names (the template line, or a
// line of the body).
struct TLinePlace {
    uint32_t Index;
    uint32_t SourceLine;
    std::string File;
};

// The line state is moved to the given place and not put back. A caller that reads on must set
// LineIndex and read its line again.
void Report_At_Line(const TLinePlace& place, const std::string& text)
{
    LineIndex = place.Index;
    SourceLineNumber = place.SourceLine;
    FileName = place.File;
    LineHasError = false;
    Report_Error_Pass1_Text(msgOwnText, text);
}

// The lines after the template up to the one that ends the procedure: moved
// into the body, their calls collected. A call of the procedure itself is
// reported once the body has ended: without an ending line the calls that
// follow are the program's own, and the missing end is the cause.
TStep Scan_Template_Body(TTemplate& t, const TLinePlace& place)
{
    // Keeps the place of the first self-call only, since the report waits until the ending line is
    // found.
    std::optional<TLinePlace> selfCall;
    LineIndex = place.Index + 1;
    while (LineIndex < ProgramLines.size()) {
        // Unreadable and empty lines are passed over and do not become part of the body.
        if (!Read_Program_Line() || LineLength == 0) {
            ++LineIndex;
            continue;
        }
        LineHasError = false;
        t.Body.push_back(ProgramLines[LineIndex]);
        // The line is emptied, not erased, so line indexes stay valid during the scan;
        // Scan_Proc_Templates drops the empty lines at its end. The words are still read from the
        // scan copy that Read_Program_Line made.
        ProgramLines[LineIndex].clear();
        Column = 0;
        Read_Word();
        const std::string first = ItemText;
        if (first == "PROC") {
            Report_Error_Pass1_Text(msgOwnText, "Cannot create a Procedure within a Procedure");
            return TStep::Stop;
        }
        // A Declare sets the whole program: inside a procedure it would take
        // effect only when something calls the procedure.
        if (Find_Unquoted(0, "DECLARE") < LineLength)
            Report_Error_Pass1_Text(msgOwnText, "Cannot use Declare within a Procedure. A Declare sets the whole "
                                                "program: place it outside the Procedure");
        const int32_t hits = Find_Call_Markers(ScanLine, "_CPROC_ ");
        // CallPositions is shared and overwritten by each search, so the loop works on its own
        // copy.
        const std::array<int32_t, CallPositionSlots> positions = CallPositions;
        for (int32_t h = 1; h <= hits && h < CallPositionSlots; ++h) {
            const uint32_t saved = Column;
            // Turns the 1-based position of the marker into the 0-based column of the name. A
            // marker at position 5 fills columns 4 to 11 with its eight characters, so 5 + 7 = 12
            // is where the name starts.
            Column = static_cast<uint32_t>(positions[static_cast<size_t>(h)] + 7);
            Read_Word();
            if (ItemText == t.Key) {
                if (!selfCall) selfCall = TLinePlace{LineIndex, SourceLineNumber, FileName};
            } else {
                // The sorted list of callees is what placing follows to reach procedures that are
                // called only from other procedures.
                Add_Sorted_Line(t.Callees, ItemText);
            }
            // Back to just behind the first word, because the test for "END PROC" peeks at the
            // second one.
            Column = saved;
        }
        Process_Messages();
        bool ends = first == "ENDPROC";
        if (first == "END") {
            Peek_Word();
            if (ItemText == "PROC") {
                // Reads PROC as well, so Column stands behind the whole ending statement when
                // Parse_Proc_Template checks the rest of the line.
                Read_Word();
                ends = true;
            }
        }
        if (ends) {
            if (!selfCall)
                return TStep::Go;
            Report_At_Line(*selfCall, "Cannot call " + t.Spelling + " from within " + t.Spelling);
            return TStep::Stop;
        }
        ++LineIndex;
    }
    // By now the remaining lines of the program have been moved into the body, so the error is
    // reported at the template line and the pre-scan stops.
    Report_At_Line(place, "Proc without EndProc");
    return TStep::Stop;
}

} // namespace

// Called with the scan behind the word PROC. The steps are the name checks, the list and result,
// the body, and only then the record, so a procedure without an end is not recorded. False stops
// the pre-scan. LineIndex is left on the line that ended the body, and the caller's loop goes on
// from there.
bool Parse_Proc_Template(uint32_t templateLine)
{
    const std::string savedItem = ItemText;
    TTemplate t;
    Read_Word();
    t.Key = ItemText;
    t.Spelling = ItemOriginalCase;
    bool result = true;
    // Each return goes through here so that ItemText is again what the caller had.
    const auto finish = [&](bool value) {
        ItemText = savedItem;
        return value;
    };
    if (t.Key.empty()) {
        Report_Error_Pass1_Text(msgOwnText, "Procedure name missing from template");
        return finish(false);
    }
    if (t.Key.size() < 2) {
        Report_Error_Pass1_Text(msgOwnText, "A procedure's name must be at least two characters long");
        return finish(false);
    }
    if (Refuse_Unsafe_Name(1, t.Spelling))
        return finish(false);
    Add_Declared_Name(t.Spelling);
    ++ProcTemplateCount;
    if (Lookup_Keyword(t.Key) >= 0) {
        Report_Error_Pass1_Text(msgProtectedKeyword, t.Spelling);
        return finish(false);
    }
    // Saved because the body scan moves LineIndex and reads other lines, while later errors still
    // have to name the template line.
    const TLinePlace place{LineIndex, SourceLineNumber, FileName};
    t.Body.push_back("[" + std::to_string(FileIndex) + "," + std::to_string(templateLine) + "]" + SourceLine);
    ProgramLines[LineIndex].clear();
    // Must be tested here, because Add_Procedure_Record returns true for a known name without
    // adding anything.
    if (Find_Procedure_Index(t.Key) >= 0) {
        Report_Error_Pass1_Text(msgOwnText, "Duplicate Procedure template");
        return finish(false);
    }
    const TStep params = Read_Template_Params(t);
    // Only the template line has been taken out so far; the body lines stay in the program and the
    // pre-scan reads them as ordinary lines.
    if (params == TStep::Drop)
        return finish(true);
    if (params == TStep::Stop)
        return finish(false);
    // A list that ended in a separator error still has its body moved and recorded, but the false
    // result stops the pre-scan afterwards.
    result = params == TStep::Go;
    if (Scan_Template_Body(t, place) == TStep::Stop)
        return finish(false);
    const uint32_t endLine = LineIndex;
    const uint32_t endColumn = Column;
    // Left out when the list has already reported an error, so one faulty list does not give two
    // messages.
    if (!t.Closed && result) {
        Report_At_Line(place, "Missing closing bracket");
        result = false;
    }
    // The rest of the statement that ended the body is read on that line,
    // which the body scan has already emptied.
    LineIndex = endLine;
    // The last body line is the ending line. It is put back just long enough to be read, and this
    // must happen before Body is moved into the record below.
    ProgramLines[endLine] = t.Body.back();
    Read_Program_Line();
    ProgramLines[endLine].clear();
    Column = endColumn;
    LineHasError = false;
    Add_Procedure_Record(t.Key, t.Spelling, 0, std::move(t.Callees), std::move(t.Body), t.Params, t.Result);
    Check_Illegal_Characters(1);
    return finish(result);
}

// ---- Procedure header ------------------------------------------------------------

namespace {

using TArrayHandler = bool (*)(uint8_t, const std::string&, const std::string&, uint8_t, uint8_t);

struct THeaderArray {
    std::string_view Word;
    TArrayHandler Handler;
};

// Signed and unsigned words share a handler, since the handler reads the kind word again for
// itself.
constexpr THeaderArray HeaderArrays[] = {
    {"BYTE", Dim_Byte_Array_Var},   {"SBYTE", Dim_Byte_Array_Var},   {"WORD", Dim_Word_Array_Var},
    {"SWORD", Dim_Word_Array_Var},  {"DWORD", Dim_Dword_Array_Var}, {"SDWORD", Dim_Dword_Array_Var},
    {"FLOAT", Dim_Float_Array_Var}, {"DOUBLE", Dim_Double_Array_Var},
};

// The declaration made for a parameter or the result.
struct THeaderItem {
    // For procedure ADD this is "ADD__A" for a parameter A and "ADD_RESULT" for the result.
    // Spelling is formed likewise from the names as written.
    std::string Key;
    std::string Spelling;
    uint8_t ByRef = 0;
    bool IsResult = false;
    // Needed for a Bit parameter, whose length entry in the procedure record is set by this index.
    int32_t Index = 0;   // parameter index
};

// Stop ends the header with false. NextParam marks an error after which the loop still goes on to
// the next parameter. For a result the step is not looked at.
enum class THeaderStep { Go, Stop, NextParam };

// An array "[n] AS kind": with ByRef a word for the address; otherwise the
// array handler reads the length and kind again from the "[".
THeaderStep Declare_Header_Array(const THeaderItem& item)
{
    // Remembers the "[" because the first reading only checks the syntax and finds the kind word;
    // the length it evaluates is not used.
    const uint32_t open = Column;
    ++Column;
    if (Count_Operands() > 1) {
        Evaluate_Constant_Expression_In_Pass(3);
        --Column;
    } else {
        Read_Item();
        if (ItemText.empty()) {
            Report_Error_Pass1_Text(msgOwnText, item.IsResult ? "Missing return array length" : "Missing array length");
            return THeaderStep::Stop;
        }
    }
    if (!Expect_Close_Square("Missing square brace") ||
        !Expect_As_Word(item.IsResult ? "Missing As keyword" : "Missing 'As' keyword"))
        return THeaderStep::Stop;
    Read_Word();
    for (const THeaderArray& kind : HeaderArrays) {
        if (kind.Word != ItemText)
            continue;
        if (item.ByRef == 1) {
            Dim_Word_Var(1, item.Key, item.Spelling, 0, 1, 1);
        } else {
            // Without this step back the handler would start behind the kind word and find neither
            // the length nor the kind.
            Column = open;
            kind.Handler(1, item.Key, item.Spelling, 1, 0);
        }
        return THeaderStep::Go;
    }
    Report_Error_Pass1_Text(msgOwnText, "Unknown or Unsupported Array type");
    return item.IsResult ? THeaderStep::Stop : THeaderStep::NextParam;
}

// The scalar kinds shared by parameters and the result; false for another word.
bool Declare_Header_Scalar(const THeaderItem& item, const std::string& kind)
{
    // A leading "S" marks a signed kind, so SWORD becomes sign 1 and WORD. Only BYTE, WORD and
    // DWORD are compared without the letter; the others are compared whole, so "SFLOAT" matches
    // nothing and the caller resolves it as an operand name.
    const uint8_t isSigned = !kind.empty() && kind.front() == 'S' && kind != "STRING" ? 1 : 0;
    const std::string plain = isSigned == 1 ? kind.substr(1) : kind;
    if (plain == "BYTE") {
        Dim_Byte_Var(1, item.Key, item.Spelling, isSigned, 1, item.ByRef);
    } else if (plain == "WORD") {
        Dim_Word_Var(1, item.Key, item.Spelling, isSigned, 1, item.ByRef);
    } else if (plain == "DWORD") {
        Dim_Dword_Var(1, item.Key, item.Spelling, isSigned, 1, item.ByRef);
    } else if (kind == "FLOAT") {
        Dim_Float_Var(1, item.Key, item.Spelling, 1, item.ByRef);
    } else if (kind == "DOUBLE") {
        Dim_Double_Var(1, item.Key, item.Spelling, 1, item.ByRef);
    } else if (kind == "BIT") {
        // Bits are declared in pass 1 only, and the value returned is kept in the procedure
        // record, where later passes can read it.
        if (PassNumber == 1) {
            const int32_t bit = Dim_Bit_Var(1, item.Key, item.Spelling, 1, item.ByRef);
            if (item.IsResult)
                Set_Result_Length(CurrentProcKey, bit);
            else
                Set_Param_Length(CurrentProcKey, item.Index, bit);
        }
    } else if (kind == "STRING") {
        if (item.ByRef == 0)
            Dim_String_Var(1, item.Key, item.Spelling, 1, 0);
        else if (item.IsResult)
            Dim_Word_Var(1, item.Key, item.Spelling, 0, 1, 1);
        else
            Declare_ByRef_String_Param(item.Key, item.Spelling);
    } else {
        // Nothing has been declared at this point; the caller treats the word as the name of an
        // operand to alias.
        return false;
    }
    return true;
}

THeaderStep Declare_Header_Param(int32_t index)
{
    THeaderItem item;
    item.Index = index;
    item.ByRef = Read_Passing_Word();
    Read_Word();
    // A one-letter parameter gets the key that the look-ups of the body form
    // for a one-letter name ("_" and the letter).
    item.Key = CurrentProcKey + "_" + Mangle_Short_Name(ItemText);
    item.Spelling = CurrentProcSpelling + "_" + ItemOriginalCase;
    if (Next_Char() == '[')
        return Declare_Header_Array(item);
    if (!Expect_As_Word("Missing parameter 'As' keyword"))
        return THeaderStep::Stop;
    Read_Dotted_Word();
    const std::string kind = ItemText;
    if (!Declare_Header_Scalar(item, kind)) {
        // Has to come right before the alias is declared, because the call takes its arguments
        // from the shared CurrentOperand.
        Resolve_Operand(1, 1, kind);
        Declare_Alias_Param(item.Key, item.Spelling, CurrentOperand.AsmText, CurrentOperand.BitOrLength,
                            CurrentOperand.IsSigned, CurrentOperand.TypeCode, item.ByRef);
    }
    return THeaderStep::Go;
}

// Returns no status: after an error it has reported the message and the result stays undeclared,
// while the header still counts as compiled.
void Declare_Header_Result()
{
    Peek_Item();
    if (ItemText.empty() && Next_Char() != '[') {
        Report_Error_Pass1_Text(msgOwnText, "Missing return parameter");
        return;
    }
    THeaderItem item;
    item.IsResult = true;
    item.ByRef = Read_Passing_Word();
    item.Key = CurrentProcKey + "_RESULT";
    item.Spelling = CurrentProcSpelling + "_Result";
    if (Next_Char() == '[') {
        Declare_Header_Array(item);
        return;
    }
    Read_Dotted_Word();
    const std::string kind = ItemText;
    if (kind == "STRING" && item.ByRef == 1 && Next_Char() == '*') {
        // The length of a String returned by its address is not used.
        ++Column;
        Evaluate_Constant_Expression_In_Pass(3);
        --Column;
    }
    if (Declare_Header_Scalar(item, kind))
        return;
    Resolve_Operand(1, 1, kind);
    // A bit needs its own alias form, with the bit number passed as text: a BitOrLength of 3 is
    // given as "3".
    if (CurrentOperand.TypeCode == tcBit) {
        Dim_Bit_Alias(1, item.Key, item.Spelling, CurrentOperand.AsmText, std::to_string(CurrentOperand.BitOrLength),
                      1, item.ByRef);
        return;
    }
    const std::string target = CurrentOperand.Name;
    const size_t dot = kind.find('.');
    // A name with a part is split at its first dot: "TOTAL.BYTE1" has its dot at 5, so the part is
    // "BYTE1" and the target is the resolved operand's name. With nothing behind the dot it is
    // declared as a plain alias.
    if (dot != std::string::npos && dot + 1 < kind.size())
        Dim_Part_Alias(1, item.Key, item.Spelling, target, kind.substr(dot + 1), 1, item.ByRef);
    else
        Dim_Alias(1, item.Key, item.Spelling, target, 1);
}

} // namespace

// Declares in a fixed order: the procedure's label, then the parameters from left to right, then
// the result. It returns false when a parameter stops the list or the closing bracket is missing.
bool Compile_Proc_Header()
{
    Emit_Statement_Marker();
    InProcedure = 1;
    Read_Word();
    const std::string key = ItemText;
    const std::string spelling = ItemOriginalCase;
    // Has to run before the label is declared, or the procedure's own label would already be there
    // to find.
    Check_Label_Name_Taken(key, spelling);
    Declare_Procedure_Label(key, spelling);
    Emit_Raw_Line_Alt(".global " + spelling);
    Emit_Label(key);
    // Set before the list is read, because the keys of the parameters and the result, and the
    // stored Bit lengths, are formed from the current procedure.
    CurrentProcKey = key;
    CurrentProcSpelling = spelling;

    bool closed = false;
    const char open = Next_Char();
    if (open == '(' || open == '[') {
        ++Column;
        SeparatorCount = 0;
        TAfterParam after = TAfterParam::NextParam;
        const char first = Next_Char();
        if (first == ')' || first == ']')
            after = Pass_After_Param(closed);
        int32_t index = 0;
        while (after == TAfterParam::NextParam) {
            if (Declare_Header_Param(index) == THeaderStep::Stop)
                return false;
            // Counts a parameter whose array type was refused as well, so the index stays the
            // position in the list.
            ++index;
            after = Pass_After_Param(closed);
        }
        if (after == TAfterParam::Result) {
            Declare_Header_Result();
            return true;
        }
    }
    // Also reached when the name has no list at all, since closed is set only by a bracket that
    // was read; a procedure without parameters needs "()".
    if (!closed) {
        Report_Error_Pass1_Text(msgOwnText, "Missing closing bracket");
        return false;
    }
    Check_Statement_Rest();
    return true;
}
