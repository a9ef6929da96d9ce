// Byte loads into a working register (named "WREGn" or "Wn") as a 16-bit
// value, zero- or sign-extended. The direct loads read the byte straight into
// the destination register (a memory byte through its address, held in that
// register) and leave W0 alone unless it is the destination; the _Via_W0
// loads stage the byte in W0 and extend it from there. Pass 4 only.
#pragma once

#include <string>

void Load_Byte_Zero_Extended(const std::string& source, const std::string& destination);
void Load_Byte_Sign_Extended(const std::string& source, const std::string& destination);
void Load_Byte_Zero_Extended_Via_W0(const std::string& source, const std::string& destination);
void Load_Byte_Sign_Extended_Via_W0(const std::string& source, const std::string& destination);
