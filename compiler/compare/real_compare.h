// What the comparisons of floats and doubles share: one table that gives,
// for each relation, the runtime routine that a jump member calls and the
// branch on its result, and the routine of a float truth value.
//
// IEEE comparisons: -0 equals +0, and with a NaN on either side every
// relation fails but <>, which holds. A jump member is called in one of two
// senses: to jump when its relation holds (a condition's jump when true, the
// jump to "1f" of a truth value) or, standing for the inverse relation, to
// jump when that one fails (a condition's jump when false, the exit test of
// For). The two differ only when a NaN is compared, so the member calls the
// routine of its own relation when it holds and the routine of the inverse
// relation when that one fails, and branches on its own relation in both:
// each routine returns for a NaN the value under which its own relation
// fails. Equal and not equal take the routine whose NaN answer is "unequal".
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/compare/compare_frame.h"
#include "compiler/library/library_requests.h"

// 1 while a jump member is called to jump when the inverse of its relation
// fails (the dispatcher in cmJumpIfFalse, the For exit test); 0 otherwise.
extern uint8_t ComparisonJumpsWhenFalse;

struct TRealRoutine {
    std::string_view Routine;                // "___gesf2"; empty for none
    TLibraryRequestByte Byte = nullptr;      // its request byte
};

struct TRealRelation {
    TRelation Relation;
    TBranchCondition Branch;     // after a three-way routine
    TRealRoutine Float;          // three-way, single precision
    TRealRoutine Double;         // three-way, double precision
    TRealRoutine FloatTruth;     // 0 or 1 in W0 (none for NE: the inverted EQ)
};

// The routine and branch of a jump member of this relation in the sense of
// ComparisonJumpsWhenFalse.
TRealRoutine Real_Jump_Routine(bool doublePrecision, TRelation relation);
TBranchCondition Real_Branch(TRelation relation);
// The truth-value routine of a float relation (empty for NE).
TRealRoutine Float_Truth_Routine(TRelation relation);
// Sets the routine's request byte and writes its call.
void Call_Real_Routine(const TRealRoutine& routine);

// A constant text read as a real number (the longest leading number, "." the
// decimal point) is zero; a text without a number counts as zero.
bool Is_Zero_Real_Text(const std::string& text);

// Runs `call` with ComparisonJumpsWhenFalse set to `whenFalse`, then sets it back.
template <typename F>
void With_Jump_Sense(bool whenFalse, F&& call)
{
    const uint8_t saved = ComparisonJumpsWhenFalse;
    ComparisonJumpsWhenFalse = whenFalse ? 1 : 0;
    call();
    ComparisonJumpsWhenFalse = saved;
}
