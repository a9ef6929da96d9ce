#include "compiler/arrays/array_elements.h"

#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The index in brackets is passed over; the read is reported as not
// available yet (pass 3).
void Unbuilt_Element_Read()
{
    if (Next_Char() == '[') {
        while (Column < LineLength && Scan_Char_At(Column) != ']') ++Column;
        if (Column < LineLength) ++Column;
    }
    Report_Error_Pass3_Text(1, "'array element' is not available yet");
}

}  // namespace

void Read_Byte_Array_Element(int32_t, const std::string&, uint8_t) { Unbuilt_Element_Read(); }
void Read_Word_Array_Element(int32_t, const std::string&, uint8_t) { Unbuilt_Element_Read(); }
void Read_Dword_Array_Element(int32_t, const std::string&, uint8_t) { Unbuilt_Element_Read(); }
void Read_Float_Array_Element(uint8_t, int32_t, const std::string&, uint8_t) { Unbuilt_Element_Read(); }
