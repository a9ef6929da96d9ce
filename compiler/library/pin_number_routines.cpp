// The routines that reach a value through its RAM address: the read of a
// long look-up table's entry by its kind word, and the pin-number routines:
// a pin number (16 pins to a port, ports A to K) becomes the address of its
// PORT register and a bit mask, through which the pin is read, set, cleared
// or turned. The TRIS register of a port lies two bytes below its PORT
// register, the LAT register two bytes above: levels are written to the
// latch, as a write through PORT reads every pin of the port back into it
// (an analogue pin as 0).
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"
#include "compiler/symbols/variables.h"

namespace {

// W1 the entry's first word, W0 its kind: 0 gives W1 itself; 0x80 + n bit n
// of the word at W1 (1 or 0); any other kind the word at W1, read byte by
// byte. W2 and W3 are kept.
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
)";

// With byte variables among the items: an odd kind reads the byte at W1
// alone, zero-extended (kind 1) or sign-extended (kind 3).
constexpr std::string_view ReadRamByteText = R"(
    Btss.w W0,#0
    Bra 4f
    Ze W0,W2
    Mov.b [W1],W0
    Ze W0,W0
    Btsc.w W2,#1
    Se W0,W0
    Bra 3f
4:
)";

constexpr std::string_view ReadRamRestText = R"(
    Mov.b [W1++],W2
    Mov.b [W1],W0
    Mov.b WREG,WREG2H
    Mov.w W2,W0
    Bra 3f
2:
    Ze W0,W0
)";

// The mask of bit n into W3: read from the mask table at the table's page
// (see Library_Table_Page_Lines) ...
constexpr std::string_view ReadRamMaskTableText = R"(
{page}
    Mov.w #tbloffset(__read_RAM__mask__table__),W2
    Sl.w WREG0
    Ze W0,W0
    Add.w W2,W0,W2
    tblrdl.w [W2],W3
{clear}
)";

// ... or, where the program reads the whole program memory, made by a
// shift: the caller (a long look-up table's walk) holds its table's page
// in TBLPAG, and the mask table may lie in another page.
constexpr std::string_view ReadRamMaskShiftText = R"(
    And.w #15,W0
    Mov.w #1,W3
    Sl.w W3,W0,W3
)";

constexpr std::string_view ReadRamTailText = R"(
    Mov.b [W1++],W2
    Mov.b [W1],W0
    Mov.b WREG,WREG2H
    And.w W3,W2,W0
    Btss.w SR,#1
    Mov.w #1,W0
3:
    Pop.d W2
    Return
)";

constexpr std::string_view ReadRamMaskTableDataText = R"(
__read_RAM__mask__table__:
|    .word 1,2,4,8,16,32,64,128,256,512,1024,2048,4096,8192,16384,32768
)";

constexpr std::string_view GetPinText = R"(
    Dec2.w W1,W1
    Ior.w W0,[W1],[W1]
    Inc2.w W1,W1
    And.w W0,[W1],W0
    Pop.w W1
    bra z,__Get_Pin_Is_0__
    Mov.w #1,W0
    Return
__Get_Pin_Is_0__:
    Mov.w #0,W0
    Return
)";

constexpr std::string_view ConvertPinToMaskText = R"(
.global __convert__pin_to_mask
__convert__pin_to_mask:
    Push.w W1
    Mov.w #1,W1
    Sl.w W1,W0,W0
    Pop.w W1
    Return
)";

// The ports of the pin numbering after the first range: letter, last and
// first pin number.
struct TPinRange {
    char Letter;
    int Last;
    int First;
};

constexpr TPinRange PinRanges[] = {{'B', 31, 16},   {'C', 47, 32},   {'D', 63, 48},   {'E', 79, 64},
                                   {'F', 95, 80},   {'G', 111, 96},  {'H', 127, 112}, {'I', 143, 128},
                                   {'J', 159, 144}, {'K', 175, 160}};

void Emit_Global_Label(const std::string& label)
{
    Emit_Library_Line(".global " + label);
    Emit_Library_Label(label);
}

// The port of pins 0 to 15: PORTA, else PORTB, else (with `portC`) PORTC;
// empty when the device has none of them.
std::string First_Port(bool portC)
{
    if (Is_Var_Name("PORTA")) return "PORTA";
    if (Is_Var_Name("PORTB")) return "PORTB";
    return portC && Is_Var_Name("PORTC") ? "PORTC" : "";
}

void Write_Conv_Pin_To_Reg_Bitmask()
{
    Emit_Global_Label("__conv_pin_to_reg_bitmask_");
    Emit_Library_Instruction("Ze W0,W0");
    Emit_Library_Instruction("Sub.w W0,#15,[W15]");
    Emit_Library_Instruction("Bra gtu,1f");
    Emit_Library_Instruction("Mov.w #" + First_Port(true) + ",W1");
    Emit_Library_Instruction("Bra __conv_pin_to_reg_bitmask_exit_");
    Emit_Library_Label("1");
    for (const TPinRange& r : PinRanges) {
        const std::string port = std::string("PORT") + r.Letter;
        if (!Is_Var_Name(port)) continue;
        Emit_Library_Instruction("Mov.w #" + std::to_string(r.Last) + ",W1");
        Emit_Library_Instruction("Sub.w W0,W1,[W15]");
        Emit_Library_Instruction("Bra gtu,1f");
        Emit_Library_Instruction("Mov.w #" + port + ",W1");
        Emit_Library_Instruction("Sub.w #" + std::to_string(r.First) + ",W0");
        Emit_Library_Instruction("Bra __conv_pin_to_reg_bitmask_exit_");
        Emit_Library_Label("1");
    }
    const std::string fallback = First_Port(true);
    if (!fallback.empty()) Emit_Library_Instruction("Mov.w #" + fallback + ",W1");
    Emit_Library_Instruction("Mov.w #0,W0");
    Emit_Library_Label("__conv_pin_to_reg_bitmask_exit_");
}

// One pin operation: its request byte, label, the byte of the routine it
// runs on into (or nullptr), whether it starts with the conversion, and its
// text after that.
struct TPinOperation {
    uint8_t TLibraryRequests::*Byte;
    const char* Label;
    uint8_t TLibraryRequests::*RunsInto;
    uint8_t TLibraryRequests::*AlsoRequests;
    bool Converts;
    std::string_view Text;
    const char* BranchTo;   // a closing branch (Emit_Library_Bra), or nullptr
};

const TPinOperation PinOperations[] = {
    {&TLibraryRequests::pinset_from_value, "__pinset_from_value__", nullptr, nullptr, true,
     "Inc2.w W1,W1\nIor.w W0,[W1],[W1]\nReturn\n", nullptr},
    {&TLibraryRequests::pinclear_from_value, "__pinclear_from_value__", nullptr, nullptr, true,
     "Push.w W2\nSetm.w W2\nXor.w W0,W2,W0\nInc2.w W1,W1\nAnd.w W0,[W1],[W1]\nPop.w W2\nReturn\n", nullptr},
    {&TLibraryRequests::high_from_value, "__high_from_value__", &TLibraryRequests::pin_output_high, nullptr, true, "",
     nullptr},
    {&TLibraryRequests::pin_output_high, "pin_output_high", &TLibraryRequests::pin_output,
     &TLibraryRequests::bit_as_output, false, "Inc2.w W1,W1\nIor.w W0,[W1],[W1]\nDec2.w W1,W1\n", "__bit_as_output__"},
    {&TLibraryRequests::low_from_value, "__low_from_value__", &TLibraryRequests::pin_output_low, nullptr, true, "",
     nullptr},
    {&TLibraryRequests::pin_output_low, "pin_output_low", &TLibraryRequests::pin_output, nullptr, false,
     "Push.w W2\nSetm.w W2\nXor.w W0,W2,W0\nInc2.w W1,W1\nAnd.w W0,[W1],[W1]\nDec2.w W1,W1\nPop.w W2\n",
     "__pin_output"},
    {&TLibraryRequests::input_from_value, "__input_from_value__", &TLibraryRequests::pin_input, nullptr, true, "",
     nullptr},
    {&TLibraryRequests::pin_input, "__pin_input", nullptr, nullptr, false, "Dec2.w W1,W1\nIor.w W0,[W1],[W1]\nReturn\n",
     nullptr},
    {&TLibraryRequests::output_from_value, "__output_from_value__", &TLibraryRequests::bit_as_output, nullptr, true, "",
     nullptr},
    {&TLibraryRequests::bit_as_output, "__bit_as_output__", &TLibraryRequests::pin_output, nullptr, false,
     "Push.w W2\nSetm.w W2\nXor.w W0,W2,W0\nPop.w W2\n", nullptr},
    {&TLibraryRequests::pin_output, "__pin_output", nullptr, nullptr, false,
     "Dec2.w W1,W1\nAnd.w W0,[W1],[W1]\nReturn\n", nullptr},
};

}  // namespace

void Write_Pin_Number_Routines()
{
    if (LibraryRequests.read_RAM__by_address == 1) {
        Emit_Library_Text(ReadRamText);
        if (LibraryRequests.read_RAM__byte_items == 1) Emit_Library_Text(ReadRamByteText);
        const bool shift = DeclareSettings.ACCESS_UPPER_64K == 1;
        Emit_Library_Text(ReadRamRestText);
        if (shift)
            Emit_Library_Text(ReadRamMaskShiftText);
        else
            Emit_String_Routine(ReadRamMaskTableText, {{"page", Library_Table_Page_Lines("__read_RAM__mask__table__", "W2")},
                                                       {"clear", Library_Table_Page_Clear()}});
        Emit_Library_Text(ReadRamTailText);
        if (!shift) Emit_Library_Text(ReadRamMaskTableDataText);
    }
    for (const char* creator : {"1", "2"}) {
        const bool requested = creator[0] == '1' ? LibraryRequests.port_pin__mask_creator1 == 1
                                                 : LibraryRequests.port_pin__mask_creator2 == 1;
        if (!requested) continue;
        LibraryRequests.conv_pin_to_reg_bitmask = 1;
        Emit_Global_Label(std::string("__port_pin__mask_creator") + creator);
        Emit_Library_Rcall("__conv_pin_to_reg_bitmask_");
        Emit_Library_Instruction(std::string("Mov.w W0,PINM") + creator);
        Emit_Library_Instruction(std::string("Mov.w W1,PRTA") + creator);
        Emit_Library_Instruction("Return");
    }
    if (LibraryRequests.Get_Pin == 1) {
        LibraryRequests.conv_pin_to_reg_bitmask = 1;
        Emit_Global_Label("__Get_Pin__");
        Emit_Library_Instruction("Push.w W1");
        Emit_Library_Rcall("__conv_pin_to_reg_bitmask_");
        Emit_Library_Text(GetPinText);
    }
    if (LibraryRequests.conv_pin_to_reg_bitmask == 1) {
        LibraryRequests.convert__pin_to_mask = 1;
        Write_Conv_Pin_To_Reg_Bitmask();
    }
    if (LibraryRequests.convert__pin_to_mask == 1) Emit_Library_Text(ConvertPinToMaskText);
}

void Write_Pin_Operation_Routines()
{
    for (const TPinOperation& op : PinOperations) {
        if (LibraryRequests.*op.Byte != 1) continue;
        if (op.RunsInto != nullptr) LibraryRequests.*op.RunsInto = 1;
        if (op.AlsoRequests != nullptr) LibraryRequests.*op.AlsoRequests = 1;
        Emit_Global_Label(op.Label);
        if (op.Converts) Emit_Library_Rcall("__conv_pin_to_reg_bitmask_");
        Emit_Library_Text(op.Text);
        if (op.BranchTo != nullptr) Emit_Library_Bra(op.BranchTo);
    }
}
