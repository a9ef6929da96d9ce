// Instructions on working registers only: the three-operand logic and
// arithmetic writers (operands written as passed: "W0" to "W15", an indirect
// form, or a literal such as "#0" as the right operand) and the byte-to-word
// zero and sign extensions. No near/far rule applies. Pass 4 only.
#pragma once

#include <string>

#include "compiler/emit/memory_writers.h"

// "Op.w left,right,destination" ("Op.b" for osByte).
void Emit_And3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination);
void Emit_Xor3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination);
void Emit_Ior3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination);
void Emit_Add3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination);
void Emit_Addc3(TOperandSize size, const std::string& left, const std::string& right,
                const std::string& destination);
void Emit_Sub3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination);
void Emit_Subb3(TOperandSize size, const std::string& left, const std::string& right,
                const std::string& destination);
// destination = right - left
void Emit_Subr3(TOperandSize size, const std::string& left, const std::string& right,
                const std::string& destination);

// "Ze source,destination" and "Se source,destination": an indirect operand as
// passed, any other as "W" and its data address / 2 ("WREG5" and "W5" give "W5").
void Emit_Ze(const std::string& source, const std::string& destination);
void Emit_Se(const std::string& source, const std::string& destination);
