#include "compiler/expressions/operation_interface.h"

std::string OperationSignature;
int32_t OperatorCode = opAdd;
std::string LeftKindLetter;
std::string RightKindLetter;
std::string DestinationKindLetter;
std::string LeftOperandText;
std::string RightOperandText;
std::string DestinationText;
uint8_t LeftOperandBit = 0;
uint8_t RightOperandBit = 0;
uint8_t TargetBit = 0;
