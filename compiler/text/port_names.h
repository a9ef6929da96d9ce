// The port register names PORTx, LATx and TRISx (x one of A to H, J, K) and
// their high bytes PORTxH, LATxH and TRISxH: two tests and six mappings to
// the register of another kind of the same port. A mapping of any other text
// reports "Unknown Port" in pass 3 and gives the B register of its kind.
#pragma once

#include <string>

bool Is_Port_Or_Lat_Name(const std::string& name);     // PORT and LAT forms only
bool Is_Port_Register_Name(const std::string& name);   // all 60 names
std::string Lat_Name_Of(const std::string& name);      // keeps the byte (H form)
std::string Port_Name_Of(const std::string& name);
std::string Tris_Name_Of(const std::string& name);
std::string Lat_Word_Name_Of(const std::string& name); // always the whole register
std::string Port_Word_Name_Of(const std::string& name);
std::string Tris_Word_Name_Of(const std::string& name);
