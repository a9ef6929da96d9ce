// Reads of array elements into a destination of a given type: the element
// of the item just read (the array's name, its index in IndexOperand).
//
// Each reads the index (an index expression compiled into W12), looks the
// array up and runs the one load member for the index kind and destination
// type; a double destination takes the element's own width through W0.
#pragma once

#include <cstdint>
#include <string>

void Read_Byte_Array_Element(int32_t destinationType, const std::string& destination, uint8_t bit);
void Read_Word_Array_Element(int32_t destinationType, const std::string& destination, uint8_t bit);
void Read_Dword_Array_Element(int32_t destinationType, const std::string& destination, uint8_t bit);
void Read_Float_Array_Element(uint8_t isSigned, int32_t destinationType, const std::string& destination,
                              uint8_t bit);

// The element read by the reader of its array type (tcByteArray ..
// tcFloatArray), then "-" or "~" applied to it in the destination. A float
// element negated into an integer destination is negated as a float and
// then converted, as a Float variable is (by the signed routine when the
// signed flag is 1).
void Read_Array_Element_With_Sign(int32_t arrayType, uint8_t isSigned, char sign, int32_t destinationType,
                                  const std::string& destination, uint8_t bit);

// Writes of a source into the element whose text stands at the scan
// position (before the array's name or on its "["), the array in
// CurrentOperand: the index is read (an index expression compiled into W13)
// and the one store member for the index kind and source type runs. A
// source type that no member takes writes nothing.
void Write_Byte_Array_Element(int32_t sourceType, const std::string& source, uint8_t bit);
void Write_Word_Array_Element(int32_t sourceType, const std::string& source, uint8_t bit);
void Write_Dword_Array_Element(int32_t sourceType, const std::string& source, uint8_t bit);
void Write_Float_Array_Element(uint8_t isSigned, int32_t sourceType, const std::string& source, uint8_t bit);
