// The block and string copies that the procedure calls use for their array
// and String arguments: "__load_RAM_from_code_memory" (W2 bytes from code
// memory at the table offset in W0 to RAM at W12) and
// "__load_String_to_String" (a data-space string from W0 to W1, at most W2
// bytes). The other routines of their family are not written yet.
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

constexpr std::string_view RamFromCodeText = R"(
.global __load_RAM_from_code_memory
__load_RAM_from_code_memory:
1:
    Tblrdl.b [W0++],[W12++]
    Dec.w W2,W2
    Bra NZ,1b
    Return
)";

// The ACCESS_UPPER_64K form: the page in W1 is set before every read and
// steps on when the offset wraps from 0xFFFF to 0.
constexpr std::string_view RamFromCodeUpperText = R"(
.global __load_RAM_from_code_memory
__load_RAM_from_code_memory:
1:
    Mov.w W1,TBLPAG
    Tblrdl.b [W0++],[W12++]
    Cp0.w W0
    Bra NZ,2f
    Inc.w W1,W1
2:
    Dec.w W2,W2
    Bra NZ,1b
    Return
)";

constexpr std::string_view StringToStringText = R"(
.global __load_String_to_String
__load_String_to_String:
    Mov.b [W0++],W3
    Mov.b W3,[W1++]
    Cp0.b W3
    Bra Z,2f
    Dec.w W2,W2
    Bra NZ,__load_String_to_String
2:
    Return
)";

} // namespace

void Write_String_Copy_Routines()
{
    if (Library_Requested(&TLibraryRequests::load_RAM_from_code_memory))
        Emit_Library_Text(DeclareSettings.ACCESS_UPPER_64K == 1 ? RamFromCodeUpperText : RamFromCodeText);
    if (Library_Requested(&TLibraryRequests::load_String_to_String))
        Emit_Library_Text(StringToStringText);
}
