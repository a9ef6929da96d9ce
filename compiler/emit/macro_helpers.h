// The statements of user macro bodies. A typed-pair statement ("NUM_BYTE",
// "BYTE_WORD", "FLOAT_DWORD", ...) writes one line that invokes the helper
// macro of the same name, defined in the include file "reg_ld24.inc", with
// the statement's operand text as written; a return statement ("RETURN_BYTE",
// ...) writes a block of assembler conditionals that picks, at assembly time,
// the helper that converts the returned value into the type of the caller's
// destination. Every one of them requests the include file, and the float
// pairs also the conversion routine they need. Each writer reads the rest of
// its statement itself; lines appear in pass 4 only.
#pragma once

#include <string>
#include <string_view>

// ---- Typed-pair statements ---------------------------------------------------
#define MACRO_TYPED_PAIR_STATEMENTS(X)                                \
    X("NUM_WREG", Emit_Macro_Helper, nullptr)                         \
    X("NUM_BYTE", Emit_Helper_Num_Byte, nullptr)                      \
    X("NUM_WORD", Emit_Helper_Num_Word, nullptr)                      \
    X("NUM_BIT", Emit_Helper_Num_Bit, nullptr)                        \
    X("NUM_DWORD", Emit_Helper_Num_Dword, nullptr)                    \
    X("NUM_FLOAT", Emit_Helper_Num_Float, nullptr)                    \
    X("BYTE_WREG", Emit_Helper_Byte_Wreg, nullptr)                    \
    X("BYTE_BYTE", Emit_Helper_Byte_Byte, nullptr)                    \
    X("BYTE_WORD", Emit_Helper_Byte_Word, nullptr)                    \
    X("BYTE_BIT", Emit_Helper_Byte_Bit, nullptr)                      \
    X("BYTE_DWORD", Emit_Helper_Byte_Dword, nullptr)                  \
    X("BYTE_FLOAT", Emit_Helper_Byte_Float, &TLibraryRequests::u08_Float32) \
    X("WORD_WREG", Emit_Helper_Word_Wreg, nullptr)                    \
    X("WORD_BYTE", Emit_Helper_Word_Byte, nullptr)                    \
    X("WORD_WORD", Emit_Helper_Word_Word, nullptr)                    \
    X("WORD_BIT", Emit_Helper_Word_Bit, nullptr)                      \
    X("WORD_DWORD", Emit_Helper_Word_Dword, nullptr)                  \
    X("WORD_FLOAT", Emit_Helper_Word_Float, &TLibraryRequests::u16_Float32) \
    X("BIT_WREG", Emit_Helper_Bit_Wreg, nullptr)                      \
    X("BIT_BYTE", Emit_Helper_Bit_Byte, nullptr)                      \
    X("BIT_WORD", Emit_Helper_Bit_Word, nullptr)                      \
    X("BIT_BIT", Emit_Helper_Bit_Bit, nullptr)                        \
    X("BIT_DWORD", Emit_Helper_Bit_Dword, nullptr)                    \
    X("BIT_FLOAT", Emit_Helper_Bit_Float, &TLibraryRequests::u08_Float32) \
    X("WREG_BYTE", Emit_Helper_Wreg_Byte, nullptr)                    \
    X("WREG_WORD", Emit_Helper_Wreg_Word, nullptr)                    \
    X("WREG_BIT", Emit_Helper_Wreg_Bit, nullptr)                      \
    X("WREG_DWORD", Emit_Helper_Wreg_Dword, nullptr)                  \
    X("WREG_FLOAT", Emit_Helper_Wreg_Float, &TLibraryRequests::u08_Float32) \
    X("DWORD_WREG", Emit_Helper_Dword_Wreg, nullptr)                  \
    X("DWORD_BYTE", Emit_Helper_Dword_Byte, nullptr)                  \
    X("DWORD_WORD", Emit_Helper_Dword_Word, nullptr)                  \
    X("DWORD_BIT", Emit_Helper_Dword_Bit, nullptr)                    \
    X("DWORD_DWORD", Emit_Helper_Dword_Dword, nullptr)                \
    X("DWORD_FLOAT", Emit_Helper_Dword_Float, &TLibraryRequests::floatsisf) \
    X("FLOAT_WREG", Emit_Helper_Float_Wreg, &TLibraryRequests::fixsfsi) \
    X("FLOAT_BYTE", Emit_Helper_Float_Byte, &TLibraryRequests::fixsfsi) \
    X("FLOAT_WORD", Emit_Helper_Float_Word, &TLibraryRequests::fixsfsi) \
    X("FLOAT_BIT", Emit_Helper_Float_Bit, &TLibraryRequests::fixsfsi) \
    X("FLOAT_DWORD", Emit_Helper_Float_Dword, &TLibraryRequests::fixsfsi) \
    X("FLOAT_FLOAT", Emit_Helper_Float_Float, nullptr)                \
    X("LABEL_WORD", Emit_Helper_Label_Word, nullptr)

// ---- Return statements: the value's type word -------------------------------
#define MACRO_RETURN_STATEMENTS(X)                           \
    X("RETURN_BIT", Emit_Macro_Return, "Bit")                \
    X("RETURN_BYTE", Emit_Macro_Return_Byte, "Byte")         \
    X("RETURN_WORD", Emit_Macro_Return_Word, "Word")         \
    X("RETURN_DWORD", Emit_Macro_Return_Dword, "Dword")      \
    X("RETURN_FLOAT", Emit_Macro_Return_Float, "Float")

#define MACRO_STATEMENT_DECLARATION(word, writer, detail) void writer();
MACRO_TYPED_PAIR_STATEMENTS(MACRO_STATEMENT_DECLARATION)
MACRO_RETURN_STATEMENTS(MACRO_STATEMENT_DECLARATION)
#undef MACRO_STATEMENT_DECLARATION

// Notes (MacroFarOperands) an operand text that names a byte from 0x2000 up:
// a variable, perhaps followed by "+" and an offset, or an address.
void Note_Far_Byte_Operand(const std::string& text);

// "RETURN_WREG": the byte in W0 is the value; the statement's rest is not read.
void Emit_Macro_Return_Wreg0();

// "NUM_FSR" and "NUM_FSR0", "NUM_FSR1", "NUM_FSR2": nothing at all.
void Empty_Statement_1();
void Empty_Statement_2();
void Empty_Statement_3();

// The writer of a macro-body command word (upper case), nullptr for any other word.
using TMacroStatementWriter = void (*)();
TMacroStatementWriter Macro_Statement_Writer(std::string_view word);
