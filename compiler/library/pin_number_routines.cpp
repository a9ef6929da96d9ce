// The routines that reach a value through its RAM address: the read of a
// long look-up table's entry by its kind word. (The pin-number conversions
// of the same family come later.)
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

// W1 the entry's first word, W0 its kind: 0 gives W1 itself; 0x80 + n bit n
// of the word at W1 (1 or 0); any other kind the word at W1, read byte by
// byte. W2 and W3 are kept. The mask table is read with the page that
// TBLPAG holds.
constexpr std::string_view ReadRamText = R"(
.global __read_RAM__by_address__
__read_RAM__by_address__:
    Push.d W2
    Ior.b #0,W0
    Bra NZ,1f
    Mov.w W1,W0
    Bra 3f
1:
    Btsc.w W0,#7
    Bra 2f
    Mov.b [W1++],W2
    Mov.b [W1],W0
    Mov.b WREG,WREG2H
    Mov.w W2,W0
    Bra 3f
2:
    Ze W0,W0
    Mov.w #tbloffset(__read_RAM__mask__table__),W2
    Sl.w WREG0
    Ze W0,W0
    Add.w W2,W0,W2
    tblrdl.w [W2],W3
    Mov.b [W1++],W2
    Mov.b [W1],W0
    Mov.b WREG,WREG2H
    And.w W3,W2,W0
    Btss.w SR,#1
    Mov.w #1,W0
3:
    Pop.d W2
    Return
__read_RAM__mask__table__:
|    .word 1,2,4,8,16,32,64,128,256,512,1024,2048,4096,8192,16384,32768
)";

}  // namespace

void Write_Pin_Number_Routines()
{
    if (LibraryRequests.read_RAM__by_address == 1) Emit_Library_Text(ReadRamText);
}
