// The run-time code of the four table functions. LookUp and LookUpL read
// the entry at a position of a table in code memory; LookDown and LookDownL
// search for the position of the first entry that matches a value. Byte
// tables (LookUp, LookDown) hold one entry per byte, two in the low 16 bits
// of each program word; item tables (LookUpL, LookDownL) two program words
// per entry: a constant or RAM address, then its kind (0 a value, 0x80 + n
// bit n of the word at the address, any other the word at the address),
// read by "__read_RAM__by_address__".
//
// The four cores take operand texts; the table-function compilers reach
// them through the LookUp_Wrapper entry points, which fix the destination
// type by the operand kind and destination: 0 byte, 8 bit, 1 word, 4 dword.
// Only the final pass writes lines.
#pragma once

#include <cstdint>
#include <string>

void Emit_LookUp_Read(const std::string& index, uint8_t indexBit, int32_t lastIndex, const std::string& tableLabel,
                      const std::string& destination, uint8_t destinationBit, int32_t destinationType);
// With signedItems a dword destination receives each entry as the number
// it is: an entry whose kind word has bit 8 set is a signed word, widened
// with its sign; any other an unsigned one.
void Emit_LookUpL_Read(const std::string& index, uint8_t indexBit, int32_t lastIndex, const std::string& tableLabel,
                       const std::string& destination, uint8_t destinationBit, int32_t destinationType,
                       bool signedItems = false);
void Emit_LookDown_Search(const std::string& value, uint8_t valueBit, int32_t entryCount,
                          const std::string& tableLabel, const std::string& destination, uint8_t destinationBit,
                          int32_t destinationType);
// operatorCode: the relation of the value (left) to the entry (right):
// 0 "=", 1 "<>", 2 ">", 3 "<", 4 "<=", 5 ">=". A signed value (signedValue)
// is related to the entries as signed words. With numberCompare the value
// (signed: a signed variable or expression, or a negative constant) and
// each entry are related as the numbers they are, over 32 bits: an entry
// whose kind word has bit 8 set is a signed word, any other an unsigned one.
void Emit_LookDownL_Search(const std::string& value, uint8_t valueBit, int32_t lastIndex,
                           const std::string& tableLabel, int32_t operatorCode, const std::string& destination,
                           uint8_t destinationBit, int32_t destinationType, bool signedValue = false,
                           bool numberCompare = false);

// ---- LookUp_Wrapper ---------------------------------------------------------
enum TTableCore : uint8_t { tfLookUp, tfLookUpL, tfLookDown, tfLookDownL };

struct TTableCall {
    std::string Operand;          // the index or the value
    uint8_t OperandBit = 0;       // the operand's bit number (bit operands)
    int32_t Size = 0;             // lastIndex, or LookDown's number of entries
    std::string TableLabel;
    int32_t OperatorCode = 0;     // LookDownL
    bool SignedValue = false;     // LookDownL: a signed value, its relation to the entries signed
    bool NumberCompare = false;   // LookDownL: the value and the entries related as numbers (signed entries marked)
    bool SignedItems = false;     // LookUpL into a dword: signed entries marked, widened with their sign
    std::string Destination;
    uint8_t DestinationBit = 0;   // a bit destination's bit number
};

// The entry point of the core for the operand kind (a TTypeCode: byte,
// integer constant, bit, word, dword) and the destination type (0, 8, 1,
// 4): false, with nothing written, when the family has none. Bit numbers
// reach the core only where the operand or destination is a bit; the
// constant entry points of LookUpL write nothing for a constant above the
// last index.
bool Run_LookUp_Wrapper(TTableCore core, uint8_t operandKind, int32_t destinationType, const TTableCall& call);
