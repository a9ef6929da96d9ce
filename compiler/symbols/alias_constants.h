// Names for things that exist already: bit aliases (Dim Name As Target.n),
// part aliases (Dim Name As Target.PART, or Target.CONSTNAME for one bit),
// whole aliases (Dim Name As Target, also of a register, a label, a String or
// a Byte array) and named constants (Dim Name As constant-expression, held
// as byte constants). None of them takes RAM: an alias's entries name the
// target's bytes through their assembler names.
#pragma once

#include <cstdint>
#include <string>

// ---- Handlers ----------------------------------------------------------------
void Dim_Bit_Alias(uint8_t isLocal, const std::string& name, const std::string& spelling, const std::string& target,
                   const std::string& bitText, uint8_t noInitialValue, uint8_t byRef);
void Dim_Part_Alias(uint8_t isLocal, const std::string& name, const std::string& spelling, const std::string& target,
                    const std::string& partText, uint8_t noInitialValue, uint8_t byRef);
void Dim_Alias(uint8_t isLocal, const std::string& name, const std::string& spelling, const std::string& target,
               uint8_t noInitialValue);
// valueText: the decimal text of an integer, or the text of a floating-point
// value; CurrentOperand.TypeCode tells which (tcIntConst or tcFloatConst).
// prefix: the first character after As, or a blank.
void Dim_Constant(uint8_t isLocal, char prefix, const std::string& name, const std::string& spelling,
                  const std::string& valueText);

// ---- Entry wrappers of the Dim and Symbol statements -------------------------
void Dim_Bit_Alias_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling,
                         const std::string& target, const std::string& bitText);
void Dim_Part_Alias_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling,
                          const std::string& target, const std::string& partText);
void Dim_Alias_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling, const std::string& target);
void Dim_Constant_Entry(uint8_t isLocal, char prefix, const std::string& name, const std::string& spelling,
                        const std::string& valueText);
