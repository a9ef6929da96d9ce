// Values that a statement holds in the compiler's temporaries while it calls
// code of the program (a procedure, a Gosub or Call subroutine, an On Gosub
// entry). The temporaries are static words named by depth, so the called
// code uses the same names for its own values: a For limit in KRL_VAR0 is
// overwritten by a For of a subroutine, a pending element in KRM_VAR0 by an
// element read in a procedure's body. Such a temporary is pushed before the
// call and popped after it.
//
// Each pass records, per code context (the body of one procedure, or the
// main program for every statement outside procedures), which temporaries
// its statements write, at which program line, and which contexts it calls.
// A call in the next pass saves a live temporary when a context the call
// may reach writes it: a loop temporary when that write stands at another
// line than the For that holds it (coming back to the For itself sets the
// loop variable anew as well), a temporary of the calling statement when
// any write does. A call that reaches no such write is written as before.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The loop temporaries KRL_VAR0 up to this depth (less 1) hold the limits
// and steps of the For loops whose bodies are being compiled; a For's own
// head, which computes them, does not hold them yet. 0 at each pass start.
extern int32_t HeldLoopDepth;
// The words that the code around the call being compiled keeps on the stack
// beside its temporaries (the loaded parameters of an enclosing call, the
// caller's own variables around a call that may recur): each call made
// meanwhile counts them in its frame. 0 at each pass start.
extern uint32_t CallKeptWords;

// A new compile: nothing recorded.
void Clear_Call_Records();
// A new pass: what the last pass recorded is what its calls consult.
void Start_Call_Record_Pass();

// The statement being compiled writes the temporary (its word name, without
// the suffixes of its upper words).
void Note_Temporary_Write(const std::string& name);

// The body of an interrupt handler is a context of its own, which no call
// of the program reaches. Each context also records the system variables
// and temporaries its statements use (every name that a handler notes for
// its save list), so that a handler saves what the code it calls uses too.
void Note_Context_Use(const std::string& name);
// The names that the contexts the handler's calls may reach use, as the
// last pass recorded them (none before the handler's calls were seen).
std::set<std::string> Handler_Callee_Uses(int32_t vector);
// The procedures that the handler's calls may reach and that other code may
// be inside when the interrupt comes: the main program or another handler
// reaches them too (as the last pass recorded the calls). The handler keeps
// their parameters, locals and results, so that each caller gets its own.
std::vector<std::string> Handler_Shared_Procedures(int32_t vector);
// The same as the next pass will find them, from this pass's records (once
// the pass has ended, for the room that the next pass's saves take).
std::set<std::string> Handler_Callee_Uses(int32_t vector, bool nextPass);
std::vector<std::string> Handler_Shared_Procedures(int32_t vector, bool nextPass);
// The context of a handler's body.
std::string Handler_Call_Context(int32_t vector);
// The deepest stack, in bytes, of the runtime routines that the body of the
// context requested (recorded for procedures and handlers only).
void Note_Context_Routine_Need(const std::string& context, uint32_t bytes);
// The deepest chain of calls from a context (this pass's records and the
// last one's taken together): for each call on the way its return address
// and the temporaries pushed around it, and with `leaves` the deepest
// runtime routine of the context where the chain ends (mainBytes for the
// main program's code, which counts no routines apart). A call back into a
// routine on the way (recursion) is counted where the chain first entered
// it. A subroutine that Gosub, Call or On Gosub runs is the code from its
// label to a Return at the top level of its lines (not inside a block or
// after Then), with what it calls there; its runtime routines are those of
// the context it lies in. The chain counted is the deeper of that one and
// of the one by contexts, where such a call of the main program's code
// counts all that the main program reaches (one call of its own).
struct TCallChain {
    uint32_t Bytes = 0;
    uint32_t Calls = 0;   // the calls of the deepest chain
};
TCallChain Deepest_Call_Chain(const std::string& context, uint32_t mainBytes, bool leaves);
// The stack of the handler's body at its deepest: its chain of calls with
// the routines at its end. calls is set when the handler calls code of the
// program.
uint32_t Handler_Routine_Need(int32_t vector, uint32_t mainBytes, bool& calls);

// A label (as Resolve_Label_Name stores it) is defined: the subroutine of a
// Gosub or Call of it starts here. A Return ends the subroutine when it
// stands at the top level of the lines (topLevel).
void Note_Label_Defined(const std::string& label);
void Note_Subroutine_Return(bool topLevel);

// The context whose code a call of the label (as Resolve_Label_Name stores
// it) runs: a procedure, a label of the procedure being compiled, or the
// main program.
std::string Label_Call_Context(const std::string& label);
// The context of the main program, also that of a call whose target is no
// label of the program.
inline const std::string MainCallContext;

// Whether a call into the callee may run the code of the context (the
// callee itself, or a context that the last pass saw it reach).
bool Call_May_Reach(const std::string& callee, const std::string& context);

// Before the call of the labels (a procedure's name or a subroutine's
// label), which run the contexts (one for each): pushes the live
// temporaries they may write and returns them; inStatement adds the
// temporaries of the statement itself (a call inside an expression, a
// condition or an argument) to those of the enclosing loops.
// Restore_Call_Temporaries pops them after the call.
std::vector<std::string> Save_Call_Temporaries(const std::vector<std::string>& labels,
                                               const std::vector<std::string>& callees, bool inStatement);
void Restore_Call_Temporaries(const std::vector<std::string>& saved);
// The call of the label, with the saves of a call into the context around it.
void Emit_Saved_Call(const std::string& label, const std::string& callee, bool inStatement);
