#include "compiler/symbols/call_saves.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "compiler/emit/line_writers.h"
#include "compiler/emit/push_pop.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/symbols/interrupt_save.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/procedure_table.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"

int32_t HeldLoopDepth = 0;
uint32_t CallKeptWords = 0;

// A name that no procedure or label can have.
std::string Handler_Call_Context(int32_t vector) { return "ISR:" + std::to_string(vector); }

namespace {

// What the statements of one context do: each temporary they write with the
// program lines of its writers, and the contexts they call.
struct TCallContext {
    std::map<std::string, std::set<uint32_t>> Writes;
    std::set<std::string> Callees;
    std::set<std::string> Uses;   // system variables and temporaries
    uint32_t RoutineBytes = 0;    // the deepest runtime routine it requested
    // The routines that a call runs, for the depth of the stack: a
    // procedure by its name, a subroutine of Gosub or Call by its label
    // (Subroutine_Node); with the stack that a call of each takes, its
    // return address and the temporaries pushed around it (the most of its
    // calls).
    std::map<std::string, uint32_t> CallBytes;
    // The same by the contexts called (Callees): a call of the main
    // program's code counts all that the main program reaches.
    std::map<std::string, uint32_t> ContextCallBytes;
    // For a subroutine: the context whose code it is (its runtime routines
    // are that context's).
    std::string Owner;
};

std::map<std::string, TCallContext> CallRecordsBuilding;   // this pass
std::map<std::string, TCallContext> CallRecordsKnown;      // the last pass
// The line of the latest write of each temporary in this pass: for a loop
// temporary, the For that holds it (deeper loops use deeper names).
std::map<std::string, uint32_t> LatestTemporaryWrite;

std::string Current_Call_Context()
{
    if (InProcedure == 1) return CurrentProcKey;
    return InInterruptHandler ? Handler_Call_Context(CurrentInterruptVector) : MainCallContext;
}

// A subroutine in the count of the stack's depth: the code from a label
// that a Gosub or Call of the program runs (a name no procedure has).
std::string Subroutine_Node(const std::string& label) { return "SUB:" + label; }

// The subroutine whose code is being compiled, and the context it lies in:
// from its label to a Return at the top level of its lines (none open when
// the context is another).
std::string OpenSubroutine;
std::string OpenSubroutineOwner;

// Where the statement being compiled stands in the count of the stack's
// depth: its subroutine, else its context.
std::string Current_Depth_Node()
{
    const std::string context = Current_Call_Context();
    return !OpenSubroutine.empty() && OpenSubroutineOwner == context ? Subroutine_Node(OpenSubroutine) : context;
}

// The node that a call of the label runs in the count of the depth: the
// procedure, or the subroutine at the label.
std::string Depth_Node_Of(const std::string& label, const std::string& context)
{
    return context == label && Find_Procedure_Index(label) >= 0 ? label : Subroutine_Node(label);
}

// The contexts that a call into the given ones may run, these included.
std::set<std::string> Reached_Contexts(const std::vector<std::string>& callees)
{
    std::set<std::string> reached;
    std::vector<std::string> open(callees.begin(), callees.end());
    while (!open.empty()) {
        const std::string context = open.back();
        open.pop_back();
        if (!reached.insert(context).second) continue;
        const auto found = CallRecordsKnown.find(context);
        if (found == CallRecordsKnown.end()) continue;
        for (const std::string& callee : found->second.Callees) open.push_back(callee);
    }
    return reached;
}

// True when a reached context writes the temporary at a line other than
// `except` (every line when except is none).
constexpr uint32_t NoLine = UINT32_MAX;
bool Written_In(const std::set<std::string>& reached, const std::string& temporary, uint32_t except)
{
    for (const std::string& context : reached) {
        const auto found = CallRecordsKnown.find(context);
        if (found == CallRecordsKnown.end()) continue;
        const auto writes = found->second.Writes.find(temporary);
        if (writes == found->second.Writes.end()) continue;
        for (const uint32_t line : writes->second)
            if (line != except) return true;
    }
    return false;
}

// The words of a temporary as the compile declared them: the name, then the
// upper words of a dword, float or double.
std::vector<std::string> Temporary_Words(const std::string& temporary)
{
    std::vector<std::string> words{temporary};
    for (const char* suffix : {"HH", "HHHH", "HHHHHH"}) {
        if (!Is_Var_Name(temporary + suffix)) break;
        words.push_back(temporary + suffix);
    }
    return words;
}

} // namespace

void Clear_Call_Records()
{
    CallRecordsBuilding.clear();
    CallRecordsKnown.clear();
    LatestTemporaryWrite.clear();
}

void Start_Call_Record_Pass()
{
    if (!CallRecordsBuilding.empty()) CallRecordsKnown = std::move(CallRecordsBuilding);
    CallRecordsBuilding.clear();
    LatestTemporaryWrite.clear();
    HeldLoopDepth = 0;
    CallKeptWords = 0;
    OpenSubroutine.clear();
    OpenSubroutineOwner.clear();
}

void Note_Label_Defined(const std::string& label)
{
    const std::string node = Subroutine_Node(label);
    if (CallRecordsKnown.count(node) == 0 && CallRecordsBuilding.count(node) == 0) return;
    OpenSubroutine = label;
    OpenSubroutineOwner = Current_Call_Context();
    CallRecordsBuilding[node].Owner = OpenSubroutineOwner;
}

void Note_Subroutine_Return(bool topLevel)
{
    if (topLevel && OpenSubroutineOwner == Current_Call_Context()) {
        OpenSubroutine.clear();
        OpenSubroutineOwner.clear();
    }
}

void Note_Temporary_Write(const std::string& name)
{
    CallRecordsBuilding[Current_Call_Context()].Writes[name].insert(LineIndex);
    LatestTemporaryWrite[name] = LineIndex;
}

void Note_Context_Use(const std::string& name) { CallRecordsBuilding[Current_Call_Context()].Uses.insert(name); }

namespace {

// Runs f on this pass's records in the place of the last pass's (nextPass):
// what the next pass's calls and handlers will consult.
template <class F>
auto Consulting_Records(bool nextPass, F f)
{
    if (!nextPass) return f();
    std::swap(CallRecordsKnown, CallRecordsBuilding);
    auto result = f();
    std::swap(CallRecordsKnown, CallRecordsBuilding);
    return result;
}

} // namespace

std::set<std::string> Handler_Callee_Uses(int32_t vector, bool nextPass)
{
    return Consulting_Records(nextPass, [vector] { return Handler_Callee_Uses(vector); });
}

std::vector<std::string> Handler_Shared_Procedures(int32_t vector, bool nextPass)
{
    return Consulting_Records(nextPass, [vector] { return Handler_Shared_Procedures(vector); });
}

std::set<std::string> Handler_Callee_Uses(int32_t vector)
{
    std::set<std::string> uses;
    const auto handler = CallRecordsKnown.find(Handler_Call_Context(vector));
    if (handler == CallRecordsKnown.end()) return uses;
    const std::vector<std::string> callees(handler->second.Callees.begin(), handler->second.Callees.end());
    for (const std::string& context : Reached_Contexts(callees)) {
        const auto found = CallRecordsKnown.find(context);
        if (found != CallRecordsKnown.end()) uses.insert(found->second.Uses.begin(), found->second.Uses.end());
    }
    return uses;
}

std::vector<std::string> Handler_Shared_Procedures(int32_t vector)
{
    const std::string own = Handler_Call_Context(vector);
    const auto callees_of = [](const std::string& context) {
        const auto found = CallRecordsKnown.find(context);
        return found == CallRecordsKnown.end()
                   ? std::vector<std::string>()
                   : std::vector<std::string>(found->second.Callees.begin(), found->second.Callees.end());
    };
    const std::set<std::string> reached = Reached_Contexts(callees_of(own));
    // What the code that the handler may interrupt reaches: the main
    // program, and every other handler (their priorities are set at run
    // time, so any may come inside another).
    std::set<std::string> others = Reached_Contexts(callees_of(MainCallContext));
    others.insert(MainCallContext);
    for (const auto& [context, record] : CallRecordsKnown) {
        if (context == own || context.rfind("ISR:", 0) != 0) continue;
        const std::set<std::string> theirs = Reached_Contexts(callees_of(context));
        others.insert(theirs.begin(), theirs.end());
    }
    std::vector<std::string> shared;
    for (const std::string& context : reached)
        if (others.count(context) != 0 && Find_Procedure_Index(context) >= 0) shared.push_back(context);
    return shared;
}

void Note_Context_Routine_Need(const std::string& context, uint32_t bytes)
{
    uint32_t& deepest = CallRecordsBuilding[context].RoutineBytes;
    deepest = std::max(deepest, bytes);
}

namespace {

// The records of the context in this pass and the last, taken together.
std::vector<const TCallContext*> Context_Records(const std::string& context)
{
    std::vector<const TCallContext*> found;
    for (const auto* records : {&CallRecordsKnown, &CallRecordsBuilding}) {
        const auto at = records->find(context);
        if (at != records->end()) found.push_back(&at->second);
    }
    return found;
}

// The deepest chain below a context, as Deepest_Call_Chain counts it.
class TChainWalk {
public:
    TChainWalk(uint32_t mainBytes, bool leaves, bool byRoutines)
        : MainBytes(mainBytes), Leaves(leaves), ByRoutines(byRoutines) {}

    // A context, or a subroutine (whose runtime routines are its owner's).
    TCallChain From(const std::string& node)
    {
        if (const auto known = Done.find(node); known != Done.end()) return known->second;
        std::string owner = node;
        for (const TCallContext* c : Context_Records(node))
            if (!c->Owner.empty()) owner = c->Owner;
        TCallChain best;
        if (Leaves) {
            best.Bytes = owner == MainCallContext ? MainBytes : 0;
            for (const TCallContext* c : Context_Records(owner)) best.Bytes = std::max(best.Bytes, c->RoutineBytes);
        }
        Path.push_back(node);
        uint32_t again = 0;   // by the contexts: a Gosub of the main program into its own code
        for (const TCallContext* c : Context_Records(node)) {
            for (const auto& [callee, frame] : ByRoutines ? c->CallBytes : c->ContextCallBytes) {
                if (!ByRoutines && callee == node && node == MainCallContext) {
                    again = std::max(again, frame);
                    continue;
                }
                // A call back into a routine on the way recurs: counted
                // once, where the chain first entered it.
                if (std::find(Path.begin(), Path.end(), callee) != Path.end()) continue;
                const TCallChain below = From(callee);
                if (frame + below.Bytes > best.Bytes) best = {frame + below.Bytes, below.Calls + 1};
            }
        }
        Path.pop_back();
        if (again != 0) best = {best.Bytes + again, best.Calls + 1};
        Done[node] = best;
        return best;
    }

private:
    uint32_t MainBytes;
    bool Leaves;
    bool ByRoutines;
    std::vector<std::string> Path;
    std::map<std::string, TCallChain> Done;
};

} // namespace

TCallChain Deepest_Call_Chain(const std::string& context, uint32_t mainBytes, bool leaves)
{
    // By the routines a chain runs (a subroutine's own calls), and by the
    // contexts (where a subroutine of the main program counts all that the
    // main program reaches): the deeper of the two.
    const TCallChain routines = TChainWalk(mainBytes, leaves, true).From(context);
    const TCallChain contexts = TChainWalk(mainBytes, leaves, false).From(context);
    return routines.Bytes >= contexts.Bytes ? routines : contexts;
}

uint32_t Handler_Routine_Need(int32_t vector, uint32_t mainBytes, bool& calls)
{
    const std::string handler = Handler_Call_Context(vector);
    calls = false;
    for (const TCallContext* c : Context_Records(handler)) calls = calls || !c->Callees.empty();
    return Deepest_Call_Chain(handler, mainBytes, true).Bytes;
}

std::string Label_Call_Context(const std::string& label)
{
    if (Find_Procedure_Index(label) >= 0) return label;
    if (InProcedure == 1 && label.rfind(CurrentProcKey + "_", 0) == 0) return CurrentProcKey;
    return MainCallContext;
}

bool Call_May_Reach(const std::string& callee, const std::string& context)
{
    return Reached_Contexts({callee}).count(context) != 0;
}

std::vector<std::string> Save_Call_Temporaries(const std::vector<std::string>& labels,
                                               const std::vector<std::string>& callees, bool inStatement)
{
    TCallContext& caller = CallRecordsBuilding[Current_Call_Context()];
    for (const std::string& callee : callees) caller.Callees.insert(callee);
    const auto record_bytes = [&](size_t saved) {
        const size_t words = saved + CallKeptWords;
        const std::string from = Current_Depth_Node();
        for (size_t k = 0; k < labels.size() && k < callees.size(); ++k) {
            const std::string node = Depth_Node_Of(labels[k], callees[k]);
            uint32_t& bytes = CallRecordsBuilding[from].CallBytes[node];
            bytes = std::max(bytes, static_cast<uint32_t>(4 + 2 * words));
            CallRecordsBuilding[node];   // known as a routine in the next pass
            uint32_t& contextBytes = caller.ContextCallBytes[callees[k]];
            contextBytes = std::max(contextBytes, static_cast<uint32_t>(4 + 2 * words));
        }
    };
    const std::set<std::string> reached = Reached_Contexts(callees);
    std::vector<std::string> saved;
    const auto consider = [&](const std::string& temporary, uint32_t except) {
        if (!Written_In(reached, temporary, except)) return;
        for (const std::string& word : Temporary_Words(temporary)) saved.push_back(word);
    };
    for (int32_t depth = 0; depth < HeldLoopDepth; ++depth) {
        const std::string temporary = "KRL_VAR" + std::to_string(depth);
        const auto holder = LatestTemporaryWrite.find(temporary);
        consider(temporary, holder == LatestTemporaryWrite.end() ? NoLine : holder->second);
    }
    if (inStatement) {
        for (int32_t depth = 0; depth < VarStackDepth; ++depth) consider("KRM_VAR" + std::to_string(depth), NoLine);
        std::set<std::string> pending;
        for (const std::string& text : Pending_Operand_Texts())
            if (Is_Compiler_Temporary(text) && text[0] == 'T' && pending.insert(text).second) consider(text, NoLine);
    }
    for (const std::string& word : saved) Emit_Push_Word(word);
    record_bytes(saved.size());
    return saved;
}

void Restore_Call_Temporaries(const std::vector<std::string>& saved)
{
    for (auto word = saved.rbegin(); word != saved.rend(); ++word) Emit_Pop_Word(*word);
}

void Emit_Saved_Call(const std::string& label, const std::string& callee, bool inStatement)
{
    const std::vector<std::string> saved = Save_Call_Temporaries({label}, {callee}, inStatement);
    Emit_Call(label);
    Restore_Call_Temporaries(saved);
}
