// The integer sine and cosine of an angle of 256 steps (127 times the sine,
// from a quarter-wave table in code memory) and the 16-bit pseudo-random
// generator kept in TQ__RND.
#include <string>
#include <string_view>

#include "compiler/commands/code_reads.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"

namespace {

// Runs on into "__isin8_", written directly after it.
constexpr std::string_view Icos8Text = R"(
.global __icos8_
__icos8_:
    Add.b #64,W0
)";

// Angles 64 to 127 read the table backwards (the negated angle, 7 bits);
// angles with bit 7 set give the negated value.
constexpr std::string_view Isin8Text = R"(
.global __isin8_
__isin8_:
    Push.w W1
    Push.w W2
    Mov.w W0,W1
    Btsc.w W1,#6
    Neg.w W0,W0
    And.w #127,W0
{page}
    Mov.w #tbloffset(__isin8__table_),W2
    Add.w W0,W2,W2
    Tblrdl.b [W2],W0
{clear}
    Btsc.w W1,#7
    Neg.w W0,W0
    Pop.w W2
    Pop.w W1
    Return
__isin8__table_:
|.Byte 0,3,6,9,12,16,19,22,25
|.Byte 28,31,34,37,40,43,46,49,51
|.Byte 54,57,60,63,65,68,71,73,76
|.Byte 78,81,83,85,88,90,92,94,96
|.Byte 98,100,102,104,106,107,109,111,112
|.Byte 113,115,116,117,118,120,121,122,122
|.Byte 123,124,125,125,126,126,126,127
|.Byte 127,127,127
)";

// x becomes (x << 1) | (x15 ^ x14 ^ x8), 0 first made 1.
constexpr std::string_view Rand16Text = R"(
.global __rand_16_
__rand_16_:
    Mov.b TQ__RNDH,WREG
    Ior.b TQ__RND,WREG
    Btsc.w SR,#1
    Inc.b TQ__RND
    Rlc.b TQ__RNDH,WREG
    Xor.b TQ__RNDH,WREG
    Rlc.b W0,W0
    Mov.b TQ__RNDH,WREG
    Swap.b W0
    Mov.b WREG,TQ__RNDH
    Mov.b TQ__RND,WREG
    Swap.b W0
    rlnc.b W0,W0
    Xor.b TQ__RNDH,WREG
    Mov.b TQ__RNDH,WREG
    Swap.b W0
    Mov.b WREG,TQ__RNDH
    And.b #1,W0
    Rlc.b TQ__RND
    Xor.b TQ__RND
    Rlc.b TQ__RNDH
    Mov.w TQ__RND,W0
    Return
)";

bool Wanted(TLibraryRequestByte byte)
{
    return Library_Requested(byte) && !Library_Kept_Out(byte);
}

// A table of the library lies where the program's code puts the library: on
// a device whose code memory goes beyond 64K, above 0xFFFF once the
// program's own tables fill the first page. A read then takes the table's
// page into TBLPAG; the rest of the program reads with TBLPAG at page 0
// unless the Declare of the upper 64K is on, so without it the read clears
// TBLPAG again.
bool Library_Table_Sets_Page() { return Access_Upper_64K_Form() || Code_Beyond_64K(); }
bool Library_Table_Clears_Page() { return !Access_Upper_64K_Form() && Code_Beyond_64K(); }

} // namespace

std::string Library_Table_Page_Lines(const std::string& table, const std::string& reg)
{
    return Library_Table_Sets_Page() ? "Mov.w #tblpage(" + table + ")," + reg + "\nMov.w " + reg + ",TBLPAG" : "";
}

std::string Library_Table_Page_Clear() { return Library_Table_Clears_Page() ? "Clr.w TBLPAG" : ""; }

uint32_t Isin8_Page_Cycles() { return (Library_Table_Sets_Page() ? 2u : 0u) + (Library_Table_Clears_Page() ? 1u : 0u); }

void Write_Integer_Sine_Routines()
{
    if (Wanted(&TLibraryRequests::icos8)) {
        Request_Library_Byte(&TLibraryRequests::isin8);
        Emit_Library_Text(Icos8Text);
    }
    if (Wanted(&TLibraryRequests::isin8))
        Emit_String_Routine(Isin8Text,
                            {{"page", Library_Table_Page_Lines("__isin8__table_", "W2")}, {"clear", Library_Table_Page_Clear()}});
}

void Write_Random_Routine()
{
    if (Wanted(&TLibraryRequests::rand_16))
        Emit_Library_Text(Rand16Text);
}
