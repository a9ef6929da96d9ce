// Comparison codes and the comparison dispatcher. A comparison is named by
// its code: an optional "S" (signed), the relation's code text (E NE GE LE
// G L) and the kind letters of the left and right operand (B byte, C
// constant, T bit, W word, D dword, F float, X double, Z String, Q quoted
// string, L label). The dispatcher knows 606 codes: the twelve relation
// prefixes over the 49 pairs of B C T W D F X, and E and NE over the nine
// string pairs. Code and mode name the one member that compiles the
// comparison; it is called through the generator registry, so a member not
// built yet reports that it is not available yet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TComparisonMode : int32_t {
    cmBool = 1,          // the truth value in W0
    cmJumpIfFalse = 2,   // the jump member of the inverse relation
    cmJumpIfTrue = 3,    // the jump member of the relation (every other value too)
};

// ComparisonCode = ComparisonOperator + the two kind letters.
void Build_Comparison_Code();
// Resolves the stored operand texts, chooses the mode and dispatches.
void Compile_Comparison(const std::string& code, const std::string& label);
void Dispatch_Comparison(int32_t mode, const std::string& code, const std::string& leftText, uint32_t leftBit,
                         const std::string& rightText, uint32_t rightBit, const std::string& label);

// True for one of the 606 codes.
bool Is_Known_Comparison_Code(std::string_view code);
// The member that a known code and a mode select; empty for an unknown code.
std::string Comparison_Member_Name(std::string_view code, int32_t mode);
