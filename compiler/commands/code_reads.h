// The functions that read program memory: CREAD and LREAD at an address,
// and the sized reads CREAD8, CREAD16, CREAD32, CREAD64 and CREADF (with
// their LREAD twins) of element n of a table in code memory. Each compiles
// its argument at the scan position and stores the value read into the
// destination its caller names (type code, operand text, bit number).
#pragma once

#include <cstdint>
#include <string>

// CREAD and LREAD; inExpression 1 for an operand inside an expression.
// They read at the width of their destination; where that width is their
// own (an operand of an expression or of a comparison), at the width of the
// items of the table whose label begins the address.
void Compile_Cread_Function(uint8_t inExpression, int32_t destType, const std::string& destName, uint8_t destBit);
// The type of the items of the table whose label begins the address of
// CREAD or LREAD at the scan position (just after the function's word); -1
// at an address that names no table. The scan position is kept.
int32_t Code_Read_Item_Type();
// True when CREAD or LREAD at the scan position (on the function's word)
// has its address in brackets and an operator follows its ")": the read is
// then one operand of an expression. The scan position is kept.
bool Code_Read_Opens_Expression();

// Whether the device's program memory reaches beyond address 0xFFFF, so
// that a code read may set TBLPAG to a page above 0.
bool Code_Beyond_64K();
// The sized reads of width N (8, 16, 32 or 64); floatRead 1 for CREADF and
// LREADF, whose 32 bits are a single. signedDestination 1 when the value
// goes to a signed integer (an SWord or SDword, or an element of one): a
// read narrower than it is then widened with its sign.
void Compile_Cread_Sized_Function(int32_t n, uint8_t floatRead, int32_t destType, const std::string& destName,
                                  uint8_t destBit, uint8_t signedDestination = 0);
