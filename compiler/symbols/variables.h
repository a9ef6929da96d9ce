// The variable table: every data name of the program (each byte name of each
// variable, array element, string character, constant, register, system
// variable and library request constant), the codes that classify entries
// and operands, the current operand, and the operations that add, find, read
// and change entries.
//
// Look-ups by name give the first entry whose name equals the text exactly.
// An index from the name to the first entry of that name stands beside the
// ordered table, so a look-up costs the same whatever the table's size; it is
// kept in step with every insertion and with every reset of the table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/symbols/records.h"

// ---- Codes -----------------------------------------------------------------

// The type of an entry or of an operand.
enum TTypeCode : int32_t {
    tcByte = 0,           // Byte or SByte, byte part, byte register name
    tcWord = 1,           // Word or SWord, word part, register, indirect operand
    tcLabel = 3,          // code label or data-table label
    tcDword = 4,          // Dword or SDword
    tcBit = 8,            // bit variable, bit alias, bit n of a variable
    tcVarIndex = 9,       // index operand only: an index expression in a register
    tcIntConst = 11,      // integer constant; its text is the decimal value
    tcAccumulator = 12,   // a destination only: the low byte of W0, nothing stored
    tcFloatConst = 13,    // floating-point constant; its text is the literal
    tcNegIntConst = 14,   // integer constant with a pending unary minus
    tcNotIntConst = 15,   // integer constant with a pending complement
    tcFloatArray = 16,
    tcDwordArray = 17,
    tcEmpty = 19,         // empty operand text; a procedure without a result
    tcByteArray = 20,     // byte array, also a string element
    tcWordArray = 21,
    tcFloat = 22,         // 32-bit float
    tcString = 24,
    tcQuotedString = 25,  // quoted string of two or more characters
    tcQword = 26,         // 64-bit integer part alias
    tcDouble = 27,        // 64-bit double
    tcInWreg0 = 255,      // the value is already in WREG0 (jump tables)
};

// What sort of entry a variable-table entry is.
enum TEntryKind : int32_t {
    ekRegister = 1,
    ekScalar = 2,
    ekSystem = 3,
    ekConstant = 5,
    ekAlias = 6,
    ekByteArray = 8,
    ekWordArray = 9,
    ekWordArrayHigh = 10,
    ekDwordArray = 11,
    ekDwordArrayByte1 = 12,
    ekDwordArrayByte2 = 13,
    ekDwordArrayByte3 = 14,
    ekByteElement = 16,
    ekWordElement = 17,
    ekDwordElement = 18,
    ekString = 61,
    ekStringElement = 62,
    ekFloatArray = 73,
    ekFloatArrayByte1 = 74,
    ekFloatArrayByte2 = 75,
    ekFloatArrayByte3 = 76,
    ekFloatElement = 77,
    ekStringAlias = 93,
    ekStringAliasElement = 94,
    ekByteArrayAlias = 95,
    ekByteArrayAliasElement = 96,
    ekScalarAt = 100,
    ekByteArrayAt = 102,
    ekByteElementAt = 103,
    ekWordArrayAt = 104,
    ekWordArrayHighAt = 105,
    ekWordElementAt = 106,
    ekStringAt = 107,
    ekStringElementAt = 108,
    ekDwordArrayAt = 109,
    ekDwordArrayByte1At = 110,
    ekDwordArrayByte2At = 111,
    ekDwordArrayByte3At = 112,
    ekDwordElementAt = 113,
    ekFloatArrayAt = 119,
    ekFloatArrayByte1At = 120,
    ekFloatArrayByte2At = 121,
    ekFloatArrayByte3At = 122,
    ekFloatElementAt = 123,
};

// The RAM area of an entry.
enum TMemoryArea : int32_t {
    maNormal = 0,   // general RAM
    maYRam = 1,     // Y data space
    maDmaRam = 2,   // DMA RAM
    maFar = 3,      // the FAR attribute
};

// True when the value (a type code, an entry kind, an area) is one of the
// values.
bool Is_In(int32_t value, std::initializer_list<int32_t> values);

// True for the four array types (byte, word, dword and float arrays).
bool Is_Array_Type(int32_t type);

// The name of byte k of a variable: the name followed by k letters "H" (byte
// 0 is the name itself).
std::string Byte_Name(const std::string& name, uint32_t k);

// ---- The current operand ---------------------------------------------------

// The operand that the last resolution gave. One shared record: a caller that
// must keep an operand copies its fields before the next resolution.
struct TOperand {
    int32_t Address = 0;
    uint8_t TypeCode = 0;       // a TTypeCode
    uint32_t BitOrLength = 0;   // bit number, element count or length
    int32_t Area = 0;           // a TMemoryArea
    uint8_t IsSigned = 0;
    uint8_t IsHead = 0;
    uint8_t IsLocal = 0;
    uint8_t IsByRef = 0;
    uint8_t Used = 0;
    std::string Name;           // key of the entry last loaded
    std::string AsmText;        // what the generators write for the operand
    uint8_t Kind = 0;           // a TEntryKind; 2 for an indirect operand
};

extern TOperand CurrentOperand;

// The index part of the array-element operand being compiled.
struct TIndexOperand {
    std::string Name;           // byte name, decimal constant or index register
    uint8_t TypeCode = 0;       // tcIntConst, the variable's type or tcVarIndex
    uint8_t BitNumber = 0;      // bit number of a bit index
};

extern TIndexOperand IndexOperand;

// ---- Procedure context -----------------------------------------------------
// While InProcedure is 1 a name N stands first for CurrentProcKey + "_" + N
// and then for the program-wide N.
extern uint8_t InProcedure;             // 1 from a PROC statement to its ENDPROC
extern std::string CurrentProcKey;      // the procedure's upper-case name
extern std::string CurrentProcSpelling; // its name as written

// ---- Adding entries --------------------------------------------------------
// The caller stages the new entry's AsmText, Address, TypeCode and
// BitOrLength in CurrentOperand. Nothing is added after lastPass or when the
// name exists; a name that the system-name test accepts gets ekSystem.
void Add_Var_Entry(uint8_t isLocal, uint32_t lastPass, int32_t area, const std::string& name, int32_t kind,
                   uint8_t isSigned, uint8_t isHead, uint8_t isByRef);
void Add_Pass2_Var_Entry(uint8_t isLocal, const std::string& name, int32_t kind, uint8_t isSigned, uint8_t isHead,
                         uint8_t isByRef);
void Add_Pass2_Area_Var_Entry(uint8_t isLocal, int32_t area, const std::string& name, int32_t kind,
                              uint8_t isSigned, uint8_t isHead, uint8_t isByRef);
// An entry that the compiler makes for itself (an equate, a register alias,
// a routine request constant), staged as for Add_Var_Entry, last pass 2. A
// name that a declaration of the program took first keeps the program's
// entry, and the compiler's equate would be lost: the name is noted, and
// Check_Compiler_Name_Taken refuses that declaration in pass 3.
void Add_Compiler_Var_Entry(const std::string& name, int32_t kind);
// Pass 3: reports "Duplicate Variable" for a declared name (key and spelling)
// that the compiler needed for an entry of its own; true when it did.
bool Check_Compiler_Name_Taken(const std::string& name, const std::string& spelling);
// A name of the program's own that the assembler cannot take as a symbol:
// one that holds a character that the scanner reads into a name but no
// symbol holds ("$", "%", "#", the double quote, "~" or "-"), or that begins
// with a digit. True for such a name, whose refusal, naming it as written,
// is reported in the pass given.
bool Refuse_Unsafe_Name(int32_t pass, const std::string& spelling);
// A name longer than a statement's first word may be (it could be declared
// but never assigned): reported in the pass as "<what> '<name>' name is
// longer than the maximum 349 characters allowed"; true when reported.
bool Refuse_Long_Name(int32_t pass, const char* what, const std::string& spelling);
// A device register: the entries name and name + "H" (next address) in
// passes 1 and 2; the Address of CurrentOperand is left one higher.
void Declare_Register_Name(const std::string& name);

// ---- Addresses of new entries ----------------------------------------------
// Variables made before the RAM arrangement gives them their addresses take
// placeholders from a count of their own, restarted with every pass: the
// Address of CurrentOperand also holds whatever a look-up, a constant or a
// Declare's equate left in it, which is no place for a variable to start.
// Stage_Placeholder_Address puts the next placeholder into CurrentOperand.
void Reset_Placeholder_Address();
void Stage_Placeholder_Address();
// The byte `offset` bytes above an address, modulo 2^32 (an address that a
// program gives, AT 2147483647 say, never overflows).
int32_t Address_Plus(int32_t address, uint32_t offset);
// The Address of CurrentOperand one higher, modulo 2^32.
void Raise_Operand_Address();

// ---- By index --------------------------------------------------------------
bool Load_Var_Entry(int32_t index);
// The fields of Load_Var_Entry but the name, text, type, length and sign:
// the entry's address, kind, area and marks.
bool Load_Var_Entry_Place(int32_t index);
int32_t Get_Var_Address_At(int32_t index);
bool Set_Var_Address_At(int32_t index, int32_t address);

// ---- By name ---------------------------------------------------------------
// Find_Var_Index, Is_Local_Var and Get_Var_Kind take the text as it is; the
// others apply the one-letter key rule (Mangle_Short_Name) first.
int32_t Find_Var_Index(const std::string& text);
bool Is_Var_Name(const std::string& name);
bool Set_Var_Address(const std::string& name, int32_t address);
bool Set_Var_Used(const std::string& name, uint8_t value);
// Set_Var_Used(name, 1), then Find_Var_Index(name): the index of the entry
// of that very text, or -1.
int32_t Mark_Used_Find_Var_Index(const std::string& name);
// The sign state of an entry: -1 signed, 1 unsigned, 0 as declared, and
// HeldUnsignedSign for a temporary that holds an unsigned variable's value
// (an element of an unsigned array, a procedure's unsigned result).
void Set_Var_Sign(const std::string& name, int32_t sign);
inline constexpr int32_t HeldUnsignedSign = 2;
bool Is_Signed_Var(const std::string& name);
// An integer variable of the program, or an element of its array, declared
// without a sign, or a temporary marked HeldUnsignedSign (a register, a
// Float or Double and any other temporary of the compiler is none).
bool Is_Declared_Unsigned_Var(const std::string& name);
int32_t Is_Local_Var(const std::string& text);
int32_t Get_Var_Kind(const std::string& text);

// ---- Signs of the operands of one statement --------------------------------
// The generators ask a variable's name for its sign, and a variable and its
// own low part (V and V.BYTE0, V.LOWWORD, an alias of it, a byte read as
// SBYTE and as BYTE) share that name. Each operand of a statement records
// the sign state that it gave its name; an operand that would give the name
// another sign than an earlier one of the same statement gives it back and
// is read through a temporary of its own sign.
struct TOperandSign {
    std::string Name;
    int32_t SignWord;
};
extern std::vector<TOperandSign> StatementOperandSigns;
void Forget_Operand_Signs();
// The record of a statement that keeps an operand for later statements (a
// Select's selector, compared at each Case): the record and the sign state
// of its names as they were.
void Restore_Operand_Signs(const std::vector<TOperandSign>& signs);
// The sign state that the statement's recorded names have now, and its
// return: a call or an element's index compiled between an operand and its
// operation reads its names with their own signs (Temp + Abs(Temp.BYTE0),
// Sb + Arr[Sb.BYTE0], Case < Fw(Sel.BYTE0)), and the operand before it is
// then read with the sign it was read with. Keep_Operand_Signs_Around runs
// such a compile between the two.
std::vector<TOperandSign> Operand_Signs_Now();
void Return_Operand_Signs(const std::vector<TOperandSign>& signs);
// Whether every name of the statement's kept signs is looked up as it is:
// none of one character, whose look-up may note the one-letter key's
// spelling.
bool Operand_Signs_Under_Own_Keys();
template <class TCompile> bool Keep_Operand_Signs_Around(TCompile compile)
{
    const std::vector<TOperandSign> signs = Operand_Signs_Now();
    const bool done = compile();
    Return_Operand_Signs(signs);
    return done;
}
// Called after the look-up of an integer operand that names a variable:
// true when an earlier operand of the statement read the name with the other
// sign; the name then has that operand's sign state back, and `ownSigned`
// holds the sign of this operand, which the caller reads through a
// temporary. False (the operand's sign recorded) otherwise.
bool Operand_Sign_Differs(const std::string& name, bool& ownSigned);

// ---- Keys of one-letter names ----------------------------------------------
// A single letter or underscore that is no label becomes "_" + text (and
// ItemOriginalCase becomes "_" + text); every other text is kept.
std::string Mangle_Short_Name(const std::string& text);
// The same rule on a name a declaration has just read into the buffer: it
// qualifies when its first character is a letter or underscore and its second
// is the end or "#".
void Mangle_Short_Name_In_Place(std::string& buffer);
// A variable's key as the program names it, for the messages: without the
// procedure's prefix of a local variable (inside that procedure) and
// without the underscore of a one-letter name.
std::string Shown_Name(const std::string& key);

// Forgets the name index of the variable table; it is rebuilt from the table
// on the next look-up. Call it whenever VariableTable is cleared or replaced
// from outside the operations above (the look-ups also notice a cleared table
// by themselves).
void Reset_Var_Index();
