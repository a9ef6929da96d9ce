#include "compiler/symbols/interrupt_handlers.h"

#include <algorithm>

#include "compiler/commands/code_reads.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/symbols/routine_stack_room.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/symbols/interrupt_save.h"
#include "compiler/symbols/math_error_handler.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"
#include "compiler/text/line_list.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "platform/lines.h"

std::array<uint8_t, HandlerSaveListCount> HandlerStates{};
int32_t StackExpandCount = 0;
uint32_t StackExpandBytes = 0;

namespace {
uint32_t StackExpandBase = 0;   // the stack size before the handlers of this pass
// A Shadow handler of this pass has the shadow registers.
bool ShadowRegistersTaken = false;
// The Retfie statement that ended the handler last, for the ENDISR that
// finds no handler open (0: none).
uint32_t RetfieEndLine = 0;
std::string RetfieEndFile;
// The words that each vector's prologue pushes in this pass, and of them
// the variables of its save list and of the procedures it shares.
std::array<uint16_t, HandlerSaveListCount> PushedWords{};
std::array<uint16_t, HandlerSaveListCount> SavedVariableWords{};
} // namespace

namespace {

// The vector whose name in the device file is the item (in any case), or -1.
int32_t Isr_Name_Vector(const std::string& item)
{
    const std::string name = Upper_Ascii(item);
    for (size_t n = 0; n < IsrNames.size(); ++n)
        if (IsrNames[n] == name)
            return static_cast<int32_t>(n);
    return -1;
}

// The stack accounting of the context save. The stack size is counted in
// bytes, so every pushed word enlarges it by two; the room is counted anew
// in every pass (Reset_Interrupt_Pass_State takes back what the last pass
// added), so that the room arranged after pass 3 is the room that the
// stack limit written after pass 4 gives.
void Add_Stack_Room(uint32_t bytes)
{
    if (StackExpandBytes == 0)
        StackExpandBase = DeclareSettings.STACK_SIZE;
    // Pass 4 places no variable anew: its stack keeps to the room that the
    // arrangement after pass 3 left it, which counted pass 4's saves.
    const uint32_t arranged = Arranged_Stack_Size();
    if (PassNumber == 4 && arranged != 0)
        bytes = std::min(bytes, arranged > DeclareSettings.STACK_SIZE ? arranged - DeclareSettings.STACK_SIZE : 0u);
    DeclareSettings.STACK_SIZE += bytes;
    StackExpandBytes += bytes;
}

void Count_Pushed_Words(int32_t words)
{
    PushedWords[static_cast<size_t>(CurrentInterruptVector)] += static_cast<uint16_t>(words);
    if (DeclareSettings.STACK_EXPAND == 0)
        return;
    StackExpandCount += words;
    Add_Stack_Room(2u * static_cast<uint32_t>(words));
}

void Count_Saved_System_Var()
{
    ++PushedWords[static_cast<size_t>(CurrentInterruptVector)];
    ++SavedVariableWords[static_cast<size_t>(CurrentInterruptVector)];
    if (DeclareSettings.STACK_EXPAND == 0)
        return;
    ++StackExpandCount;
    if (2u * static_cast<uint32_t>(StackExpandCount) > DeclareSettings.StackSizeDeclared)
        Add_Stack_Room(2);
}

// A register of the context save, by its words on the stack.
struct TSavedRegister {
    const char* Name;
    const char* Alternative;   // saved in its place when the device lacks the first
};

// The device's registers saved after the working registers, in push order.
constexpr TSavedRegister DeviceRegisters[] = {
    {"PSVPAG", nullptr}, {"DSRPAG", nullptr}, {"DCOUNT", nullptr}, {"DOSTART", "DOSTARTL"}, {"DOEND", "DOENDL"},
};

// The name of the register the device has, or nullptr.
const char* Present_Register(const TSavedRegister& r)
{
    if (Is_Var_Name(r.Name))
        return r.Name;
    if (r.Alternative != nullptr && Is_Var_Name(r.Alternative))
        return r.Alternative;
    return nullptr;
}

// Whether the code a handler interrupts may have TBLPAG on another page
// than 0: with the reads of the whole program memory, after a pointer read
// of a paged address, and on a device whose code reads reach above 0xFFFF.
bool Table_Page_May_Differ()
{
    return DeclareSettings.ACCESS_UPPER_64K == 1 || TablePageWritten || Code_Beyond_64K();
}

// The context save of the working registers from W0 up, or from W4 up
// behind the shadow registers' W0 to W3. DISICNT comes first, before the handler's
// own DISI changes it, and is written back last: a DISI of the code it
// came into (a priority 7 handler comes into one) holds on after it.
void Write_Context_Save(int32_t vector, bool shadowed)
{
    const int first = shadowed ? 4 : 0;
    Emit_Instruction("Push DISICNT");
    Count_Pushed_Words(1);
    Emit_Instruction("Disi #0x3FFF");
    for (const char* reg : {"STATUS", "RCOUNT", "CORCON"}) {
        Emit_Instruction(std::string("Push ") + reg);
        Count_Pushed_Words(1);
    }
    Emit_Instruction("Push.w W14");
    Emit_Instruction(shadowed ? "Mov.w #0x08,W14" : "Mov.w #0x00,W14");
    Emit_Instruction("Repeat #" + std::to_string(13 - first));
    Emit_Instruction("Mov.w [W14++],[W15++]");
    Count_Pushed_Words(15 - first);
    for (const TSavedRegister& r : DeviceRegisters) {
        if (const char* name = Present_Register(r)) {
            Emit_Instruction(std::string("Push ") + name);
            Count_Pushed_Words(1);
        }
    }
    // The code interrupted may have pointed DSRPAG into program memory (a
    // copy from a text there): the handler reads its variables above 0x8000
    // through the data page it holds after reset.
    if (Is_Var_Name("DSRPAG")) {
        Emit_Instruction("Mov.w #0x0001,W0");
        Emit_Instruction("Mov.w W0,DSRPAG");
    }
    if (Table_Page_May_Differ()) {
        Emit_Instruction("Push TBLPAG");
        Count_Pushed_Words(1);
        // The handler's table reads take page 0, whatever page the code it
        // interrupted had set.
        if (DeclareSettings.ACCESS_UPPER_64K != 1) Emit_Instruction("Clr TBLPAG");
    }
    Push_Handler_System_Vars(vector);
    Emit_Instruction("Disi #0x01");
}

void Write_Context_Restore(int32_t vector, bool shadowed)
{
    const int first = shadowed ? 4 : 0;
    Emit_Instruction("Disi #0x3FFF");
    Pop_Handler_System_Vars(vector);
    if (Table_Page_May_Differ())
        Emit_Instruction("Pop TBLPAG");
    for (size_t k = std::size(DeviceRegisters); k-- > 0;)
        if (const char* name = Present_Register(DeviceRegisters[k]))
            Emit_Instruction(std::string("Pop ") + name);
    Emit_Instruction("Mov.w #0x1A,W14");
    Emit_Instruction("Repeat #" + std::to_string(13 - first));
    Emit_Instruction("Mov.w [--W15],[W14--]");
    Emit_Instruction("Pop.w W14");
    for (const char* reg : {"CORCON", "RCOUNT", "STATUS"})
        Emit_Instruction(std::string("Pop ") + reg);
    Emit_Instruction("Pop DISICNT");
}

} // namespace

namespace {

// What the handler saves: the names its body uses and those that the code
// it calls uses, in ascending order (as the next pass will save them with
// nextPass).
TLineList Handler_Save_Names(int32_t vector, bool nextPass = false)
{
    TLineList names = Comma_Text_To_Lines(HandlerSaveLists[static_cast<size_t>(vector)]);
    for (const std::string& name : Handler_Callee_Uses(vector, nextPass)) Add_Sorted_Line(names, name);
    return names;
}

// The words that the handler's prologue will push in the next pass: the
// save of this pass with the variables that this pass's records and save
// list give (what its body noted after the prologue was written, a For's
// limit the first time it is held, comes into them a pass late).
uint32_t Next_Pass_Pushed_Words(size_t n)
{
    if (HandlerStates[n] == ihsUnhandled) return PushedWords[n];
    const auto vector = static_cast<int32_t>(n);
    uint32_t variables = static_cast<uint32_t>(Handler_Save_Names(vector, true).size());
    for (const std::string& procedure : Handler_Shared_Procedures(vector, true))
        variables += Procedure_Variable_Words(procedure);
    return PushedWords[n] - SavedVariableWords[n] + variables;
}

} // namespace

void Push_Handler_System_Vars(int32_t vector)
{
    if (vector < 0 || vector >= HandlerSaveListCount)
        return;
    for (const std::string& name : Handler_Save_Names(vector)) {
        Emit_Instruction("Push " + name);
        Count_Saved_System_Var();
    }
    // The procedures that the handler may have come inside of (from the
    // main program or another handler) and calls itself: their parameters,
    // locals and results are the interrupted call's again when it returns.
    for (const std::string& procedure : Handler_Shared_Procedures(vector)) {
        Keep_Procedure_Variables(procedure, false);
        for (uint32_t k = Procedure_Variable_Words(procedure); k > 0; --k) Count_Saved_System_Var();
    }
}

void Pop_Handler_System_Vars(int32_t vector)
{
    if (PassNumber != 4 || vector < 0 || vector >= HandlerSaveListCount)
        return;
    const std::vector<std::string> procedures = Handler_Shared_Procedures(vector);
    for (auto procedure = procedures.rbegin(); procedure != procedures.rend(); ++procedure)
        Keep_Procedure_Variables(*procedure, true);
    const TLineList names = Handler_Save_Names(vector);
    for (size_t k = names.size(); k-- > 0;)
        Emit_Instruction("Pop " + names[k]);
}

namespace {

// Where the handler that is open began.
uint32_t OpenHandlerLine = 0;
std::string OpenHandlerFile;

} // namespace

void Begin_Interrupt_Handler()
{
    bool skipBranch = true;
    if (Next_Char() == '-') {
        ++Column;
        skipBranch = false;
    }
    if (InInterruptHandler) {
        Report_Error_Pass3_Text(msgOwnText, "Cannot start an interrupt within an interrupt");
        return;
    }
    Read_Dotted_Word();
    const std::string item = ItemText;
    if (item.empty()) {
        Report_Error_Pass3_Text(msgOwnText, "Missing value");
        return;
    }
    // A name that the program does not declare may be a vector's own name
    // from the device file (T1Interrupt): the handler of that vector.
    const int32_t named = Is_Var_Name(item) ? -1 : Isr_Name_Vector(item);
    if (named < 0) {
        Lookup_Operand(1, item);
        if (CurrentOperand.TypeCode != tcIntConst) {
            Report_Error_Pass3_Text(msgOwnText, "Isr parameter must be an alias to a constant or a constant value (See "
                                       "the relevant .def file)");
            return;
        }
    }
    const uint32_t n = named >= 0 ? static_cast<uint32_t>(named) : Text_To_Value(CurrentOperand.AsmText);
    // A vector beyond the device's own list has no name to give its entry.
    if (n == 0 || n >= HandlerSaveListCount || n >= IsrNames.size()) {
        Report_Error_Pass3_Text(msgOwnText, "Invalid Interrupt Vector");
        return;
    }
    const auto vector = static_cast<int32_t>(n);
    // A second handler of the vector would define its entry label twice
    // (the handler is still opened, so that its EndIsr closes it).
    if (HandlerStates[n] != ihsNone)
        Report_Error_Pass3_Text(msgOwnText, "The interrupt " + IsrNames[n] + " (vector " + std::to_string(n) +
                                                ") already has a handler: one Isr per interrupt");
    if (n == 4)
        MathErrorHandlerDefined = true;
    InInterruptHandler = true;
    OpenHandlerLine = SourceLineNumber;
    OpenHandlerFile = FileName;
    RetfieEndLine = 0;
    CurrentInterruptVector = vector;
    HandlerStates[n] = ihsSaved;
    Begin_Routine_Context(Handler_Call_Context(vector), true);
    if (skipBranch)
        Emit_Instruction("Bra _lbli__" + std::to_string(n));
    const std::string& name = IsrNames[n];
    Emit_Raw_Line(".global __" + name);
    Emit_Label("__" + name);
    if (Next_Char() == ',') {
        ++Column;
        Read_Word();
        if (ItemText == "UNHANDLED") {
            HandlerStates[n] = ihsUnhandled;
            Check_Statement_Rest();
            return;
        }
        if (ItemText != "SHADOW") {
            Report_Error_Pass4_Text(msgOwnText, "UnHandled text missing or incorrect");
            return;
        }
        // The shadow registers hold one set of W0 to W3: a second Shadow
        // handler, which may come inside the first, keeps them on the stack
        // as a full save does.
        if (!ShadowRegistersTaken) {
            ShadowRegistersTaken = true;
            HandlerStates[n] = ihsShadow;
            Emit_Instruction("Push.s");
        }
    }
    Write_Context_Save(vector, HandlerStates[n] == ihsShadow);
    Check_Statement_Rest();
}

namespace {

// The end of the open handler: its restore, the return and the label
// behind it.
void Close_Interrupt_Handler()
{
    InInterruptHandler = false;
    const int32_t n = CurrentInterruptVector;
    End_Routine_Context();
    const uint8_t state = n >= 0 && n < HandlerSaveListCount ? HandlerStates[static_cast<size_t>(n)] : static_cast<uint8_t>(ihsNone);
    if (state == ihsShadow) {
        Write_Context_Restore(n, true);
        Emit_Instruction("Pop.s");
    } else if (state != ihsUnhandled) {
        Write_Context_Restore(n, false);
    }
    Emit_Instruction("Retfie");
    Emit_Label("_lbli__" + std::to_string(n));
}

} // namespace

void End_Interrupt_Handler()
{
    if (Next_Char() == '-')
        ++Column;
    if (!InInterruptHandler) {
        std::string cause;
        if (RetfieEndLine != 0)
            cause = ": the Retfie in line " + std::to_string(RetfieEndLine) +
                    (RetfieEndFile != FileName ? " of " + RetfieEndFile : std::string()) +
                    " ended the interrupt handler; leave a handler early by a GoTo to a label before its EndIsr";
        Report_Error_Pass3_Text(msgOwnText, "No starting ISR directive found" + cause);
        return;
    }
    Close_Interrupt_Handler();
    Check_Statement_Rest();
}

void End_Interrupt_Handler_By_Retfie()
{
    RetfieEndLine = SourceLineNumber + 1;
    RetfieEndFile = FileName;
    Close_Interrupt_Handler();
}

std::vector<THandlerStackNeed> Handlers_Stack_Need(uint32_t mainRoutineBytes)
{
    std::vector<THandlerStackNeed> needs;
    for (size_t n = 0; n < HandlerStates.size() && n < IsrNames.size(); ++n) {
        if (HandlerStates[n] == ihsNone) continue;
        bool calls = false;
        const uint32_t deepest = Handler_Routine_Need(static_cast<int32_t>(n), mainRoutineBytes, calls);
        const uint32_t reserve = deepest != 0 || calls ? RoutineCallReserve : 0;
        // Pass 4 writes the handlers with what pass 3 recorded: the stack
        // arranged after pass 3 holds the saves of either.
        const uint32_t words = PassNumber < 4 ? std::max<uint32_t>(PushedWords[n], Next_Pass_Pushed_Words(n))
                                              : PushedWords[n];
        needs.push_back({IsrNames[n], 4u + 2u * words + deepest + reserve});
    }
    return needs;
}

void Close_Unended_Interrupt_Handler()
{
    if (!InInterruptHandler)
        return;
    InInterruptHandler = false;
    End_Routine_Context();
    const uint32_t line = SourceLineNumber;
    const std::string file = FileName;
    SourceLineNumber = OpenHandlerLine;
    FileName = OpenHandlerFile;
    LineHasError = false;
    Report_Error(static_cast<int32_t>(PassNumber), msgOwnText, "Isr without EndIsr");
    SourceLineNumber = line;
    FileName = file;
}

void Reset_Interrupt_Pass_State()
{
    HandlerStates.fill(ihsNone);
    PushedWords.fill(0);
    SavedVariableWords.fill(0);
    ShadowRegistersTaken = false;
    StackExpandCount = 0;
    // The room is taken back only from the size it was added to: a size set
    // anew since (a new compile) is left alone.
    if (DeclareSettings.STACK_SIZE == StackExpandBase + StackExpandBytes)
        DeclareSettings.STACK_SIZE = StackExpandBase;
    StackExpandBytes = 0;
}

// Raising the priority comes first, in one instruction: an interrupt that
// comes before it returns with SR and W1 as they were, and none comes
// after it, so the depth and the saved priority are never written halfway.
void Emit_Interrupts_Off()
{
    Declare_System_Var("__IPL_DEPTH");
    Declare_System_Var("__IPL_SAVE");
    const std::string open = New_Label_Name();
    Emit_Instruction("Mov.w SR,W1");
    Emit_Instruction("Mov.w #0x00E0,W0");
    Emit_Instruction("Ior.w SR");
    Emit_Instruction("Cp0.w __IPL_DEPTH");
    Emit_Bra_Cond(ccNZ, open);
    Emit_Instruction("Mov.w W1,__IPL_SAVE");
    Emit_Label(open);
    Emit_Instruction("Inc.w __IPL_DEPTH");
    Emit_Instruction("Ior.w W1,W0,W0");
    Emit_Instruction("Mov.w W0,SR");
}

// Inside a pair the priority is 7, so nothing comes between the reads and
// the write of SR.
void Emit_Interrupts_On()
{
    Declare_System_Var("__IPL_DEPTH");
    Declare_System_Var("__IPL_SAVE");
    const std::string done = New_Label_Name();
    Emit_Instruction("Mov.w SR,W1");
    Emit_Instruction("Cp0.w __IPL_DEPTH");
    Emit_Bra_Cond(ccZ, done);
    Emit_Instruction("Dec.w __IPL_DEPTH");
    Emit_Bra_Cond(ccNZ, done);
    Emit_Instruction("Mov.w #0xFF1F,W0");
    Emit_Instruction("And.w W1,W0,W1");
    Emit_Instruction("Mov.w __IPL_SAVE,W0");
    Emit_Instruction("And.w #0xE0,W0");
    Emit_Instruction("Ior.w W1,W0,W1");
    Emit_Label(done);
    Emit_Instruction("Mov.w W1,SR");
}
