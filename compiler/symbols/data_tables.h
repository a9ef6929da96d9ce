// Tables of constant data in code memory declared with Dim Name As Code,
// Flash or PSV = items: the items become rows of data directives kept in the
// table's label record; the library writer writes the tables that code
// references after the final pass.
#pragma once

#include <cstdint>
#include <string>

// The rest of the Dim statement from the "=" on; the record and its lines
// are made in pass 2. psvFlag: 1 for As PSV, 0 for As Code and As Flash.
void Compile_Data_Table(const std::string& name, const std::string& spelling, int32_t psvFlag);
