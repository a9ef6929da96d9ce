// The I2C bus commands: the lines that Busout, I2Cout, Hbusout, Busin,
// I2Cin and Hbusin write, as statements and as functions, and their errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/symbols/device.h"
#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_i2c1.h"
#include "tests/sim/sim24_i2c_bus.h"

using namespace exprtest;

namespace {

const std::vector<std::string> BusVars = {"Dim B As Byte",      "Dim C As Byte",        "Dim W As Word",
                                          "Dim D As Dword",     "Dim F As Float",       "Dim Q As Double",
                                          "Dim A[8] As Byte",   "Dim AW[4] As Word",    "Dim S As String * 10",
                                          "Dim buf[8] As Byte", "Dim P As Byte",        "Dim T As Bit",
                                          "Dim AD[4] As Dword", "Dim Addr As Word"};

std::vector<std::string> With_Vars(const std::vector<std::string>& lines)
{
    std::vector<std::string> program = BusVars;
    program.insert(program.end(), lines.begin(), lines.end());
    return program;
}

// True when the expected lines stand one after the other in `lines`.
bool Has_Run(const TLineList& lines, const std::vector<std::string>& expected)
{
    for (size_t start = 0; start + expected.size() <= lines.size(); ++start) {
        size_t k = 0;
        while (k < expected.size() && lines[start + k] == expected[k]) ++k;
        if (k == expected.size()) return true;
    }
    return false;
}

class BusCommands : public BasicRun {
protected:
    // The code lines of one statement after the variables, lower case,
    // without indentation.
    TLineList Lines(const std::string& statement)
    {
        TLineList out;
        for (const std::string& l : Compile_Basic(With_Vars({statement}))) {
            const size_t first = l.find_first_not_of(' ');
            out.push_back(TBasicResult::Lower(first == std::string::npos ? l : l.substr(first)));
        }
        return out;
    }
    // The messages of a statement's compile.
    std::vector<std::string> Messages_Of(const std::string& statement, bool withoutI2c = false)
    {
        PassTest::SetUp();
        DeviceName = Device;
        Load(Merged_Program(With_Vars({statement})));
        Run_Passes({.Arrange = true, .Settings = [withoutI2c] {
                        if (withoutI2c) DeviceInfo.I2C = 0;
                    }});
        return Messages();
    }
};

struct TTextCase {
    const char* Statement;
    std::vector<std::string> Run;   // lines that stand together in the code
};

TEST_F(BusCommands, TheLinesOfEachForm)
{
    const TTextCase cases[] = {
        // Control byte and address with the send routine, the last byte with the stop-send routine.
        // The control byte begins a new transfer: the mark of a refused one
        // is cleared before it (software buses only).
        {"BUSOUT $A0, 5, [B]",
         {"mov.b #160,w0", "bclr.b bpf,#3", "call busout__with_start_and_stop", "mov.b #5,w0", "call busout__with_start_and_stop",
          "mov.b _b,wreg", "call busout__with_stop"}},
        {"BUSOUT $A0, 70000, [B, A[1]]",
         {"mov.b #0,w0", "call busout__with_start_and_stop", "mov.b #1,w0", "call busout__with_start_and_stop",
          "mov.b #17,w0", "call busout__with_start_and_stop", "mov.b #112,w0", "call busout__with_start_and_stop",
          "mov.b _b,wreg", "call busout__with_start_and_stop", "mov.b _a_1,wreg", "call busout__with_stop"}},
        {"BUSOUT $A0, [A[1], B]", {"mov.b _a_1,wreg", "call busout__with_start_and_stop", "mov.b _b,wreg",
                                   "call busout__with_stop"}},
        {"BUSOUT $A0, 300, [1.5]",
         {"mov.b #1,w0", "call busout__with_start_and_stop", "mov.b #44,w0", "call busout__with_start_and_stop",
          "mov.b #63,w0", "call busout__with_start_and_stop", "mov.b #192,w0", "call busout__with_start_and_stop",
          "mov.b #0,w0", "call busout__with_start_and_stop", "mov.b #0,w0", "call busout__with_stop"}},
        {"BUSOUT $A0, [W]", {"mov.b _wh,wreg", "call busout__with_start_and_stop", "mov.b _w,wreg",
                             "call busout__with_stop"}},
        {"BUSOUT $A0, [\"AB\"]", {"mov.b #65,w0", "call busout__with_start_and_stop", "mov.b #66,w0",
                                  "call busout__with_stop"}},
        // Formatted items: __OSM loaded once by channel, the stop routine after the last.
        {"BUSOUT $A0, [DEC W]", {"mov.w #128,w0", "mov.w w0,__osm"}},
        {"BUSOUT $A0, [DEC W]", {"call __out__dec16", "call busx__send_stop"}},
        {"BUSOUT $A0, [DEC W, 13]", {"call __out__dec16", "mov.b #13,w0", "call busout__with_stop"}},
        {"I2COUT PORTB.0, PORTB.1, $A0, [DEC W]", {"mov.w #4096,w0", "mov.w w0,__osm"}},
        // The run-time-pin family loads its pins for the stop: the number
        // routine leaves its digit count in W8.
        {"I2COUT PORTB.0, PORTB.1, $A0, [DEC W]",
         {"call __out__dec16", "mov.w prta1,w8", "mov.w pinm1,w9", "mov.w prta2,w10", "mov.w pinm2,w11",
          "call _i2cx__send_stop"}},
        {"HBUSOUT $A0, 0, [DEC W]", {"mov.w #64,w0", "mov.w w0,__osm"}},
        {"HBUSOUT $A0, 0, [DEC W]", {"call __out__dec16", "call _hbusx__send_stop"}},
        // With no address the peripheral's control byte, held in W5, goes out
        // before a channel item, whose routine may change W5.
        {"HBUSOUT $A0, [DEC W]",
         {"mov.b #160,w0", "bclr.b bpf,#3", "call hbusout__with_start_or_stop", "btsc.b bpf,#7", "bra 1f",
          "call _hbusx__send_start",
          "mov.w w5,w0", "call hbusout__with_no_start", "1:"}},
        {"HBUSOUT $A0, [B, DEC W]", {"call hbusout__with_start_or_stop", "btsc.b bpf,#7", "bra 1f",
                                     "call _hbusx__send_start"}},
        {"BUSOUT $A0, [IHEX B]", {"mov.b #36,w0", "call __send__byte_"}},
        // The short forms.
        {"BUSOUT B", {"mov.b _b,wreg", "call busout__with_no_start"}},
        {"BUSOUT (B)", {"mov.b _b,wreg", "call busout__with_no_start"}},
        {"HBUSOUT B", {"mov.b _b,wreg", "call hbusout__with_no_start"}},
        {"BUSOUT STR buf\\4", {"call busout__with_no_start"}},
        // The pins of I2COUT: constants for a Port.Pin, the mask routine for a variable.
        {"I2COUT PORTB.0, PORTB.1, $A0, [B]",
         {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #1,w0", "mov.w w0,pinm1", "mov.w #714,w0", "mov.w w0,prta2",
          "mov.w #2,w0", "mov.w w0,pinm2", "mov.b #160,w0", "bclr.b bpf,#3", "call i2cout__no_stop", "mov.b _b,wreg",
          "call i2cout__with_stop"}},
        {"I2COUT P, PORTB.1, $A0, [B]", {"call __port_pin__mask_creator1"}},
        {"I2COUT PORTB.0, PORTB.1, $A0, Addr + 1, [B]",
         {"mov.b tq7h,wreg", "call i2cout__no_stop", "mov.b tq7,wreg", "call i2cout__no_stop"}},
        {"I2COUT PORTB.0, PORTB.1, $A0, [S]", {"push w1", "call i2cout__no_stop", "pop w1"}},
        {"I2COUT PORTB.0, PORTB.1, $A0, [S]", {"2:", "mov.w prta1,w8", "mov.w pinm1,w9", "mov.w prta2,w10",
                                               "mov.w pinm2,w11", "call _i2cx__send_stop"}},
        {"I2CIN P, PORTB.1, $A0, [B]", {"mov.b _p,wreg", "call __port_pin__mask_creator1", "mov.w #714,w0"}},
        // The reads.
        {"W = BUSIN", {"call busin__no_stop_ack", "mov.b wreg,_wh", "call busout__send_ack", "call busin__no_stop_ack",
                       "mov.b wreg,_w"}},
        // A read that returns with the carry set (the transfer refused)
        // jumps past the stores to the end of the command.
        {"W = BUSIN $A0, 7", {"mov.b #7,w0", "call busout__with_start_and_stop", "call busin__no_stop",
                              "bra c,_lbl__2", "mov.b wreg,_wh", "call busin__with_stop", "bra c,_lbl__2",
                              "mov.b wreg,_w", "_lbl__2:"}},
        {"B = I2CIN PORTB.0, PORTB.1, $A0, $1234",
         {"call i2cout__no_stop", "mov.b #18,w0", "call i2cout__no_stop", "mov.b #52,w0", "call i2cout__no_stop",
          "call i2cin__with_stop"}},
        {"B = I2CIN PORTB.0, PORTB.1, $A0, BYTE $1234",
         {"call i2cout__no_stop", "mov.b #52,w0", "call i2cout__no_stop", "call i2cin__with_stop"}},
        {"B = I2CIN PORTB.0, PORTB.1, $A0, DWORD $1234",
         {"mov.b #0,w0", "call i2cout__no_stop", "mov.b #0,w0", "call i2cout__no_stop", "mov.b #18,w0",
          "call i2cout__no_stop", "mov.b #52,w0", "call i2cout__no_stop", "call i2cin__with_stop"}},
        {"W = HBUSIN", {"call hbusin__no_stop_ack", "mov.b wreg,_wh", "call _hbusx__send_ack", "call hbusin__no_stop_ack",
                        "mov.b wreg,_w"}},
        {"W = HBUSIN $A1, 2", {"call hbusout__with_start_or_stop", "call hbusin__no_stop", "bra c,_lbl__2",
                               "mov.b wreg,_wh", "call hbusin__with_stop", "bra c,_lbl__2", "mov.b wreg,_w",
                               "_lbl__2:"}},
        {"BUSIN $A0, 5, [B, W]", {"call busin__no_stop", "bra c,_lbl__2", "mov.b wreg,_b", "call busin__no_stop",
                                  "bra c,_lbl__2", "mov.b wreg,_wh", "call busin__with_stop", "bra c,_lbl__2",
                                  "mov.b wreg,_w", "_lbl__2:"}},
        {"BUSIN $A0, [B, 7, C]", {"call busin__no_stop", "bra c,_lbl__2", "mov.b wreg,_b", "call busin__no_stop",
                                  "bra c,_lbl__2", "call busin__with_stop", "bra c,_lbl__2", "mov.b wreg,_c"}},
        {"HBUSIN $A1, 0, [A[0], A[1]]", {"call hbusin__no_stop", "bra c,_lbl__2", "mov.b wreg,_a_0",
                                         "call hbusin__with_stop", "bra c,_lbl__2", "mov.b wreg,_a_1"}},
        {"BUSIN B", {"call busin__no_stop_ack", "mov.b wreg,_b"}},
        {"BUSIN W", {"call busin__no_stop", "mov.b wreg,_wh", "call busin__no_stop_ack", "mov.b wreg,_w"}},
        {"HBUSIN W", {"call hbusin__no_stop", "mov.b wreg,_wh", "call hbusin__no_stop_ack", "mov.b wreg,_w"}},
        // Str reads: the software routines keep GotA and W5 across each read.
        {"BUSIN $A0, [STR buf\\4]",
         {"mov.w #buf,w4", "mov.w #3,w5", "1:", "push.d w4", "call busin__no_stop", "pop.d w4", "bra c,_lbl__2",
          "mov.b w0,[w4++]", "dec.w w5,w5", "bra nz,1b", "push.d w4", "call busin__with_stop", "pop.d w4",
          "bra c,_lbl__2", "mov.b w0,[w4++]"}},
        {"BUSIN STR buf\\4", {"push.d w4", "call busin__no_stop_ack", "pop.d w4", "mov.b w0,[w4++]", "push.d w4",
                              "call busout__send_ack", "pop.d w4", "dec.w w5,w5"}},
        // The peripheral's routines keep the control byte in W5: the count is in W6.
        {"HBUSIN $A1, 0, [STR buf\\4, B]",
         {"mov.w #buf,w4", "mov.w #3,w6", "1:", "call hbusin__no_stop", "bra c,_lbl__2", "mov.b w0,[w4++]",
          "dec.w w6,w6"}},
        {"HBUSOUT $A0, Q * 2, [B]", {"push.w w5"}},
        {"HBUSOUT $A0, Q * 2, [B]", {"mov.w w5,w6", "pop.w w5", "mov.b wreg6h,wreg", "call hbusout__with_start_or_stop",
                                     "mov.b wreg6,wreg"}},
    };
    for (const TTextCase& c : cases) {
        const TLineList l = Lines(c.Statement);
        EXPECT_TRUE(Has_Run(l, c.Run)) << c.Statement << "\n" << Lines_Text(l);
    }
}

struct TErrorCase {
    const char* Statement;
    const char* Message;
};

TEST_F(BusCommands, Errors)
{
    const TErrorCase cases[] = {
        {"BUSOUT , DEC B", "Cannot use a Modifier with single Busout command"},
        {"I2COUT PORTB.0, PORTB.1, , DEC B", "Cannot use a Modifier with single Busout command"},
        {"HBUSOUT , DEC B", "Cannot use a Modifier with single Hbusout command"},
        {"BUSOUT ,", "Wavy opening bracket '{' missing"},
        {"B = BUSIN, $A0", "Wavy opening bracket '{' missing"},
        {"B = HBUSIN , DEC", "Cannot use a Modifier with inline version of Hbusin"},
        {"BUSIN $A0, [B, 70000]", "Address out of range"},
        {"HBUSIN $A0, 0, [70000]", "Address out of range"},
        {"B = I2CIN PORTB.0, PORTB.1, $A0, WORD W", "Address casting only supported with constants"},
        {"B = I2CIN PORTB.0, PORTB.1, $A0, BIT 5", "Unrecognised address cast"},
        {"BUSIN $A0, [STR buf\\1]", "Cannot have an Str parameter of 1 or less"},
        {"HBUSIN STR buf\\1", "Cannot have an Str parameter of 1 or less"},
        {"BUSIN $A0, [B + 1]", "Expressions cannot be used in this Position"},
        {"BUSIN $A0, [HEX B]", "HEX modifier is not supported with this command"},
        {"HBUSIN $A1, 0, [DEC4 W]", "DEC modifier is not supported with this command"},
        {"BUSIN $A0, []", "Item is Missing"},
        {"BUSOUT $A0, [B, ]", "Extra Comma found"},
        {"BUSOUT $A0, [Ink 3]", "Ink is an unsupported modifier with this command"},
        {"BUSOUT $A0, [TrimLeft S]", "TrimLeft is an unsupported modifier with this command"},
        {"BUSOUT STR W", "Must be a Byte Array or a String variable for Str"},
        {"BUSOUT STR", "Array name is Missing"},
        {"BUSOUT STR buf\\W", "Must be a constant value for Str length"},
        {"BUSOUT $A0, 5, B", "Square opening bracket '[' missing"},
        {"BUSOUT $A0, [B", "Square closing bracket ']' missing"},
        {"BUSIN $A0 [B]", "Comma missing, or command terminated incorrectly"},
        {"I2COUT B + 1, PORTB.1, $A0, [B]", "Expressions not supported at this position"},
        {"I2COUT A, PORTB.1, $A0, [B]", "Arrays or Strings not allowed as a Pin declaration"},
        {"I2COUT PORTB.0, AD, $A0, [B]", "AD is an unsupported variable type/value at this position"},
        {"HBUSIN $A1, [S]", "S is an unsupported variable type/value at this position"},
        // A String as the address after the control byte: named as written.
        {"BUSIN $A0, S, [B]", "S is an unsupported variable type/value at this position"},
        {"B = BUSIN $A0, S", "S is an unsupported variable type/value at this position"},
        {"I2CIN PORTB.0, PORTB.1, $A0, S, [B]", "S is an unsupported variable type/value at this position"},
        {"HBUSIN $A0, S, [B]", "S is an unsupported variable type/value at this position"},
        {"HBUSOUT $A0, S, [B]", "S is an unsupported variable type/value at this position"},
        {"HBUSIN 5", "5 is an unsupported variable type/value at this position"},
        {"BUSIN A", "A is an unsupported variable type/value at this position"},
        {"HBUSIN \"AB\"", "A Quoted character string is not supported at this position"},
        {"BUSIN $A0, \"AB\", [B]", "A Quoted character string is not supported at this position"},
        {"Q = I2CIN PORTB.0, PORTB.1, $A0", "is an unsupported variable type/value at this position"},
        // A sign before what receives a value, a pin, a text or a float's complement.
        {"BUSIN $A0, 1, [-B]", "Cannot precede this item with a sign or complement at this position"},
        {"HBUSIN -W", "Cannot precede this item with a sign or complement at this position"},
        {"I2COUT -P, PORTB.1, $A0, [B]", "Cannot precede this item with a sign or complement at this position"},
        {"BUSOUT $A0, [-S]", "Cannot precede this item with a sign or complement at this position"},
        {"I2COUT PORTB.0, PORTB.1, $A0, [~\"AB\"]", "Cannot precede this item with a sign or complement"},
        {"HBUSOUT $A0, ~F, [B]", "Cannot complement a Float type value or variable"},
        // The routines of the run-time pins load W8 to W11 at every call.
        {"I2CIN PORTB.0, PORTB.1, $A0, [A[WREG8]]", "Working register WREG8 is overwritten by this statement"},
    };
    for (const TErrorCase& c : cases) {
        const std::vector<std::string> m = Messages_Of(c.Statement);
        ASSERT_FALSE(m.empty()) << c.Statement;
        // The message holds the text from a word's start: a name in it is
        // the whole name shown.
        const size_t at = m[0].find(c.Message);
        EXPECT_TRUE(at != std::string::npos && (at == 0 || m[0][at - 1] == ' ')) << c.Statement << ": " << m[0];
    }
}

TEST_F(BusCommands, ADeviceWithoutTheI2cModule)
{
    EXPECT_EQ(Messages_Of("HBUSOUT $A0, [B]", true), std::vector<std::string>{"Device does not contain an I2C peripheral"});
    EXPECT_EQ(Messages_Of("HBUSIN $A0, [B]", true), std::vector<std::string>{"Device does not contain an I2C peripheral"});
    EXPECT_EQ(Messages_Of("B = HBUSIN $A0", true), std::vector<std::string>{"Device does not contain an I2C peripharal"});
    // The software buses need no module.
    EXPECT_TRUE(Messages_Of("BUSOUT $A0, [B]", true).empty() ||
                Messages_Of("BUSOUT $A0, [B]", true)[0].find("peripheral") == std::string::npos);
}

// The checks that every family's write and read-back program shares: the
// bytes written from 300 on (Byte, Word, Dword, Float, elements, a quoted
// string, a String, a Dec item, a constant), the values read back into
// B2, WB, D2, F2, R[2], RW[0], buf (Str) and B3, the function's word from
// 301, and the transfers' start, the read's end and the function's read.
void Expect_Written_And_Read_Back(const TBasicResult& r, const sim24::I2cSlaves& slaves, const std::string& where)
{
    const std::vector<uint8_t> written = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0x3F, 0xC0, 0x00, 0x00, 0xC3,
                                          0xBE, 0xEF, 'A',  'B',  'H',  'i',  '1',  '3',  '3',  '9',  '8',  7};
    const std::string trace = slaves.trace_text();
    EXPECT_EQ(std::vector<uint8_t>(slaves.memory.begin() + 300, slaves.memory.begin() + 324), written)
        << where << "\n" << trace;
    EXPECT_EQ(r.Byte("B2"), 0x12) << where;
    EXPECT_EQ(r.Word("WB"), 0x3456) << where;
    EXPECT_EQ(r.Dword("D2"), 0x789ABCDEu) << where;
    EXPECT_EQ(r.Dword("F2"), 0x3FC00000u) << where;
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("R")) + 2)), 0xC3) << where;
    EXPECT_EQ(r.Machine->word(r.Symbol("RW")), 0xBEEF) << where;
    EXPECT_EQ(r.Machine->byte(r.Symbol("buf")), 'A') << where;
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("buf")) + 3)), 'i') << where;
    EXPECT_EQ(r.Byte("B3"), '1') << where;
    EXPECT_EQ(r.Word("WC"), 0x3456) << where;
    // Each transfer: S, control, address and data most significant first;
    // a read after Sr, each byte acknowledged but the last, then N and P.
    EXPECT_EQ(trace.substr(0, 35), "S A0 A 01 A 2C A 12 A 34 A 56 A 78 ") << where << "\n" << trace;
    EXPECT_NE(trace.find("07 A P S A0 A 01 A 2C A Sr A1 A 12 A 34 A 56 A"), std::string::npos) << where << "\n" << trace;
    EXPECT_NE(trace.find("48 A 69 A 31 N P"), std::string::npos) << where << "\n" << trace;
    EXPECT_NE(trace.find("S A0 A 01 A 2D A Sr A1 A 34 A 56 N P"), std::string::npos) << where << "\n" << trace;
}

// Str blocks read into Strings from the memory at 400, which holds
// "abcdefgh": S0 (five characters) with a count of 8 ending the list, S1 (one
// character) with a count of 4, only the last read left, S2 with its own
// length before a further item N2, and S3 by `readS3`. Each String is
// followed by a guard String G0 to G3.
std::vector<std::string> Str_Block_Program(const std::string& out, const std::string& in,
                                           const std::vector<std::string>& readS3)
{
    std::vector<std::string> program;
    for (const char* n : {"0", "1", "2", "3"})
        program.insert(program.end(), {std::string("Dim S") + n + " As String * " + (*n == '1' ? "1" : "5"),
                                       std::string("Dim G") + n + " As String * 1"});
    program.insert(program.end(), {"Dim N2 As Byte", "G0 = \">\"", "G1 = \">\"", "G2 = \">\"", "G3 = \">\"",
                                   out + "$A0, 400, [\"abcdefgh\"]", in + "$A0, 400, [Str S0\\8]",
                                   in + "$A0, 400, [Str S1\\4]", in + "$A0, 400, [Str S2, N2]"});
    program.insert(program.end(), readS3.begin(), readS3.end());
    return program;
}

// Each String holds its characters at most with the terminator on its last
// byte, each guard is left alone; the reads stop at the String's end.
void Expect_Str_Blocks(const TBasicResult& r, const sim24::I2cSlaves& slaves, const std::string& where)
{
    for (const char* n : {"0", "1", "2", "3"}) {
        const std::string name = std::string("S") + n;
        const uint32_t size = *n == '1' ? 1 : 5;
        const uint32_t at = r.Machine->symbol(r.Symbol(name));
        ASSERT_EQ(r.Machine->symbol(r.Symbol(std::string("G") + n)), at + size + 1) << where;
        EXPECT_EQ(r.Machine->string(r.Symbol(name), 40), std::string("abcde").substr(0, size)) << where << " " << name;
        EXPECT_EQ(r.Machine->string(r.Symbol(std::string("G") + n), 40), ">") << where << " " << name;
    }
    EXPECT_EQ(r.Byte("N2"), 'f') << where;
    const std::string trace = slaves.trace_text();
    EXPECT_NE(trace.find("S A0 A 01 A 90 A Sr A1 A 61 A 62 A 63 A 64 A 65 N P"), std::string::npos)
        << where << "\n" << trace;
    EXPECT_NE(trace.find("S A0 A 01 A 90 A Sr A1 A 61 N P"), std::string::npos) << where << "\n" << trace;
    EXPECT_NE(trace.find("Sr A1 A 61 A 62 A 63 A 64 A 65 A 66 N P"), std::string::npos) << where << "\n" << trace;
}

// The peripheral's bus in the simulator: each value kind written to the
// memory at $A0 and read back, on both devices at XTAL 4 and 32; the trace
// of each transfer.
class HbusRuns : public BusCommands {
protected:
    sim24::I2cSlaves Slaves;
    sim24::I2c1 Module{Slaves};
    void SetUp() override
    {
        BusCommands::SetUp();
        Prepare = [this](sim24::Machine& m) {
            Slaves.reset_contents();
            m.attach(Module);
        };
    }
};

TEST_F(HbusRuns, WriteAndReadBackEveryKind)
{
    const std::vector<std::string> program = {
        "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim F As Float", "Dim A[4] As Byte",
        "Dim AW[2] As Word", "Dim S As String * 6", "Dim B2 As Byte", "Dim WB As Word", "Dim D2 As Dword",
        "Dim F2 As Float", "Dim R[4] As Byte", "Dim RW[2] As Word", "Dim buf[6] As Byte", "Dim WC As Word",
        "Dim B3 As Byte", "Dim GotA As Word", "Dim T As Bit", "Dim Q As Double",
        "B = $12", "W = $3456", "D = $789ABCDE", "F = 1.5", "A[1] = $C3", "AW[1] = $BEEF", "S = \"Hi\"",
        "HBusOut $A0, 300, [B, W, D, F, A[1], AW[1], \"AB\", S, Dec W, 7]",
        "HBusIn $A0, 300, [B2, WB, D2, F2, R[2], RW[0], STR buf\\4, B3]",
        // The function and the short forms within a transfer the bus conditions open.
        "WC = HBusIn $A0, 301",
        "HBStart", "HBusOut $A0", "HBusOut 1", "HBusOut 100", "HBusOut B", "HBusOut W", "HBStop",
        "HBStart", "HBusOut $A0", "HBusOut 1", "HBusOut 100", "HBRestart", "HBusOut $A1", "HBusIn GotA", "HBStop",
        "T = HBusIn $A0, 307",
        // A double address: the control byte kept across the expression; a
        // Str item first: the control byte kept until the first read.
        "Q = 0", "HBusOut $A0, Q + Q, [B]", "HBusIn $A0, 300, [STR R\\2]",
    };
    for (const char* device : {"24FJ64GA002", "33FJ64MC802"}) {
        for (const char* xtal : {"4", "32"}) {
            Device = device;
            std::vector<std::string> lines = {std::string("Declare XTAL ") + xtal};
            lines.insert(lines.end(), program.begin(), program.end());
            const TBasicResult r = Run_Basic(lines, 20'000'000);
            ASSERT_TRUE(r.Ran()) << device << " " << xtal << r.Report() << Lines_Text(TLineList(r.Messages.begin(), r.Messages.end()));
            const std::string where = std::string(device) + " XTAL " + xtal;
            Expect_Written_And_Read_Back(r, Slaves, where);
            EXPECT_EQ(Slaves.memory[356], 0x12) << where;
            // The short form sends the low byte of W only.
            EXPECT_EQ(Slaves.memory[357], 0x56) << where;
            EXPECT_EQ(Slaves.memory[358], 0xFF) << where;
            EXPECT_EQ(r.Word("GotA"), 0x1256) << where;
            EXPECT_TRUE(r.Bit("T")) << where;   // $3F at 307
            const std::string trace = Slaves.trace_text();
            EXPECT_NE(trace.find("P S A0 A 01 A 64 A Sr A1 A 12 A 56 P"), std::string::npos) << where << "\n" << trace;
            EXPECT_NE(trace.find("S A0 A 01 A 33 A Sr A1 A 3F N P"), std::string::npos) << where << "\n" << trace;
            EXPECT_NE(trace.find("S A0 A 00 A 00 A 00 A 00 A 00 A 00 A 00 A 00 A 12 A P"), std::string::npos)
                << where << "\n" << trace;
            EXPECT_NE(trace.find("S A0 A 01 A 2C A Sr A1 A 12 A 34 N P"), std::string::npos) << where << "\n" << trace;
            const auto rAddress = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("R")));
            EXPECT_EQ(r.Machine->read8(rAddress), 0x12) << where;
            EXPECT_EQ(r.Machine->read8(rAddress + 1), 0x34) << where;
        }
    }
}

// The software buses on pins in the simulator: Busout/Busin on the
// declared pins (PORTB.0 data, PORTB.1 clock), I2Cout/I2Cin on PORTB.2 and
// PORTB.3 given as Port.Pin and as pin numbers in variables.
class SoftBusRuns : public BusCommands {
protected:
    sim24::I2cBus Declared{{'B', 0}, {'B', 1}};
    sim24::I2cBus Named{{'B', 2}, {'B', 3}};
    void SetUp() override
    {
        BusCommands::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
        Prepare = [this](sim24::Machine& m) {
            Declared.slaves.reset_contents();
            Named.slaves.reset_contents();
            m.attach(Declared);
            m.attach(Named);
        };
    }
};

TEST_F(SoftBusRuns, WriteAndReadBackEveryKind)
{
    struct TFamily {
        const char* Out;
        const char* In;
        bool Declared;
    };
    const TFamily families[] = {{"BusOut ", "BusIn ", true},
                                {"I2COut PORTB.2, PORTB.3, ", "I2CIn PD, PK, ", false}};
    for (const TFamily& fam : families) {
        const std::string out = fam.Out;
        const std::string in = fam.In;
        const std::vector<std::string> program = {
            "Dim Addr As Word", "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim F As Float", "Dim A[4] As Byte",
            "Dim AW[2] As Word", "Dim S As String * 6", "Dim B2 As Byte", "Dim WB As Word", "Dim D2 As Dword",
            "Dim F2 As Float", "Dim R[4] As Byte", "Dim RW[2] As Word", "Dim buf[6] As Byte", "Dim WC As Word",
            "Dim B3 As Byte", "Dim Q As Double", "Dim Q2 As Double", "Dim PD As Byte", "Dim PK As Word",
            "Dim GotA As Word", "Dim GotB As Word", "PD = 18", "PK = 19",
            "B = $12", "W = $3456", "D = $789ABCDE", "F = 1.5", "A[1] = $C3", "AW[1] = $BEEF", "S = \"Hi\"",
            "Q = 2.5",
            out + "$A0, 300, [B, W, D, F, A[1], AW[1], \"AB\", S, Dec W, 7]",
            // W0 left at $FF00 before the pins are loaded from variables.
            "W = $FF00", in + "$A0, 300, [B2, WB, D2, F2, R[2], RW[0], STR buf\\4, B3]", "W = $3456",
            // Word and dword address expressions.
            "Addr = 499", "WC = " + in + "$A0, Addr - 198",
            out + "$A0, Addr + 1, [D]", out + "$A0, D - D + 600, [B]",
            out + "$A0, 400, [Q]",
            in + "$A0, 400, [Q2]",
        };
        std::vector<std::string> shortForms;
        if (fam.Declared)
            shortForms = {"BStart", "BusOut $A0", "BusOut 1", "BusOut 100", "BusOut B", "BusOut W", "BusOut 7",
                          "BusOut 8", "BusOut (9)", "BusOut 10", "BusOut 11", "BStop",
                          "BStart", "BusOut $A0", "BusOut 1", "BusOut 100", "BRestart", "BusOut $A1", "BusIn GotA",
                          "BusAck", "GotB = BusIn", "BusAck", "BusIn STR A\\3", "BusNack", "BStop"};

        for (const char* device : {"24FJ64GA002", "33FJ64MC802"}) {
            for (const char* xtal : {"4", "32"}) {
                Device = device;
                std::vector<std::string> lines = {std::string("Declare XTAL ") + xtal};
                lines.insert(lines.end(), program.begin(), program.end());
                lines.insert(lines.end(), shortForms.begin(), shortForms.end());
                const TBasicResult r = Run_Basic(lines, 40'000'000);
                const std::string where = std::string(fam.Out) + device + " XTAL " + xtal;
                ASSERT_TRUE(r.Ran()) << where << r.Report();
                const sim24::I2cSlaves& slaves = fam.Declared ? Declared.slaves : Named.slaves;
                Expect_Written_And_Read_Back(r, slaves, where);
                EXPECT_EQ(r.Dword("Q2"), r.Dword("Q")) << where;
                EXPECT_EQ(std::vector<uint8_t>(slaves.memory.begin() + 500, slaves.memory.begin() + 504),
                          (std::vector<uint8_t>{0x78, 0x9A, 0xBC, 0xDE}))
                    << where;
                EXPECT_NE(slaves.trace_text().find("S A0 A 00 A 00 A 02 A 58 A 12 A P"), std::string::npos) << where;
                const std::string trace = slaves.trace_text();
                if (!fam.Declared) continue;
                // The short forms continue the transfers that the bus conditions open.
                EXPECT_NE(trace.find("S A0 A 01 A 64 A 12 A 56 A 07 A 08 A 09 A 0A A 0B A P"), std::string::npos)
                    << where << "\n" << trace;
                // The not-acknowledge of the last byte read, then the stop
                // alone: no start between them.
                const std::string last = "S A0 A 01 A 64 A Sr A1 A 12 A 56 A 07 A 08 A 09 A 0A A 0B N P";
                EXPECT_EQ(trace.substr(trace.size() - std::min(trace.size(), last.size())), last)
                    << where << "\n" << trace;
                EXPECT_EQ(r.Word("GotA"), 0x1256) << where;
                EXPECT_EQ(r.Word("GotB"), 0x0708) << where;
                const auto a = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("A")));
                EXPECT_EQ(r.Machine->read8(a), 9) << where;
                EXPECT_EQ(r.Machine->read8(a + 1), 10) << where;
                EXPECT_EQ(r.Machine->read8(a + 2), 11) << where;
            }
        }
    }
}

// Mended: an item list took a quoted literal that spelled an item word for
// it (STR read a Str block, REP, DEC and HEX2 their operands, INK was
// refused) and one that began with "[" for an indirect operand; each is now
// written as its characters.
TEST_F(HbusRuns, QuotedLiteralsAreWrittenAsTheirText)
{
    const TBasicResult r = Run_Basic(
        {"HBusOut $A0, 320, [\"STR\", \"REP\", \"DEC\", \"INK\", \"HEX2\", \"LEFT$\", \"[ok]\", \"\\\"\\\\\"]"}, 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::string expected = "STRREPDECINKHEX2LEFT$[ok]\"\\";
    EXPECT_EQ(std::string(Slaves.memory.begin() + 320, Slaves.memory.begin() + 320 + static_cast<long>(expected.size())),
              expected)
        << Slaves.trace_text();
}

// "-" and "~" before the values of an address and of an item list: each
// variable, element, named and written constant negated or complemented at
// its own width, as the host gives its bytes; the reads from a negated
// address. `out` and `in` are a family's statements up to the control byte.
std::vector<std::string> Signed_Item_Program(const std::string& out, const std::string& in, bool dwordElements)
{
    return {"Dim Bv As Byte = 9", "Dim Wv As Word = 2", "Dim Wz As Word = 256", "Dim Dv As Dword = 5",
            "Dim Fv As Float = 1.5", "Dim Qv As Double = 2.5", "Dim Tb As Bit", "Dim Ba[3] As Byte",
            "Dim Wa[3] As Word", "Dim Da[3] As Dword", "Dim Rb As Byte", "Dim Rc As Byte", "Symbol Sym = 5",
            "Tb = 1", "Ba[1] = 9", "Wa[1] = 300", "Da[1] = 70000",
            out + "$A0, 300, [-Bv, ~Bv, -Wv, ~Wv, -Dv, -Fv, -Qv, -Tb, -Ba[1], ~Wa[1], " +
                (dwordElements ? "-Da[1], " : "") + "-Sym, ~Sym, -5, ~5, -1.5]",
            out + "$A0, -Wv, [Bv]", out + "$A0, ~Wz, [-Bv]", "Rb = " + in + "$A0, -Wv", in + "$A0, ~Wz, [Rc]"};
}

void Expect_Signed_Items(const TBasicResult& r, const sim24::I2cSlaves& slaves, bool dwordElements,
                         const std::string& where)
{
    std::vector<uint8_t> expected = {0xF7, 0xF6, 0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xFB, 0xBF, 0xC0,
                                     0x00, 0x00, 0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xF7,
                                     0xFE, 0xD3};
    if (dwordElements) expected.insert(expected.end(), {0xFF, 0xFE, 0xEE, 0x90});
    expected.insert(expected.end(), {0xFB, 0xFA, 0xFB, 0xFA, 0xBF, 0xC0, 0x00, 0x00});
    const auto from = slaves.memory.begin() + 300;
    EXPECT_EQ(std::vector<uint8_t>(from, from + static_cast<long>(expected.size())), expected)
        << where << "\n" << slaves.trace_text();
    EXPECT_EQ(slaves.memory[0xFFFE], 9) << where;
    EXPECT_EQ(slaves.memory[0xFEFF], 0xF7) << where;
    EXPECT_EQ(r.Byte("Rb"), 9) << where;
    EXPECT_EQ(r.Byte("Rc"), 0xF7) << where;
}

TEST_F(HbusRuns, SignsBeforeValuesAreApplied)
{
    const TBasicResult r = Run_Basic(Signed_Item_Program("HBusOut ", "HBusIn ", false), 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Signed_Items(r, Slaves, false, "HBusOut");
}

TEST_F(SoftBusRuns, SignsBeforeValuesAreApplied)
{
    for (const bool declared : {true, false}) {
        const TBasicResult r =
            Run_Basic(declared ? Signed_Item_Program("BusOut ", "BusIn ", true)
                               : Signed_Item_Program("I2COut PORTB.2, PORTB.3, ", "I2CIn PORTB.2, PORTB.3, ", true),
                      40'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        Expect_Signed_Items(r, declared ? Declared.slaves : Named.slaves, true, declared ? "BusOut" : "I2COut");
    }
}

TEST_F(HbusRuns, StrBlocksStopAtAStringsLastByte)
{
    const TBasicResult r = Run_Basic(Str_Block_Program("HBusOut ", "HBusIn ",
                                                       {"HBStart", "HBusOut $A0", "HBusOut 1", "HBusOut 144", "HBRestart",
                                                        "HBusOut $A1", "HBusIn STR S3", "HBStop"}),
                                     20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Str_Blocks(r, Slaves, "HBusIn");
}

TEST_F(SoftBusRuns, StrBlocksStopAtAStringsLastByte)
{
    TBasicResult r = Run_Basic(Str_Block_Program("BusOut ", "BusIn ",
                                                 {"BStart", "BusOut $A0", "BusOut 1", "BusOut 144", "BRestart",
                                                  "BusOut $A1", "BusIn STR S3", "BusNack", "BStop"}),
                               40'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Str_Blocks(r, Declared.slaves, "BusIn");
    r = Run_Basic(Str_Block_Program("I2COut PORTB.2, PORTB.3, ", "I2CIn PORTB.2, PORTB.3, ",
                                    {"I2CIn PORTB.2, PORTB.3, $A0, 400, [Str S3]"}),
                  40'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Str_Blocks(r, Named.slaves, "I2CIn");
}

// Values of every form on each bus, as the host gives their bytes: 32-bit
// expressions (Busout computes them in W1:W2), an operand in parentheses and
// a function's value as items and addresses (sent at the expression's
// width), an address whose index is a 32-bit division (the peripheral's
// routines hold the control byte in W5, which the division's routine
// changes), the same as the first item of a list without an address; the
// reads into byte, word, dword and float elements (one bus byte for each
// byte of the element), inside an expression and in a condition.
std::vector<std::string> Value_Forms_Program(const std::string& out, const std::string& in)
{
    return {"Dim B As Byte = $41", "Dim W As Word = $1234", "Dim D As Dword = $89ABCDEF", "Dim Sy As SByte = -3",
            "Dim Sd As SDword = -70000", "Dim Dz As Dword = 3300", "Dim Ix As Byte = 1", "Dim Ad As Word = 1100",
            "Dim S As String * 6 = \"xyz\"", "Dim AW[3] As Word", "Dim Rb[3] As Byte", "Dim Rw[3] As Word",
            "Dim Rd[3] As Dword", "Dim Rf[3] As Float", "Dim Rx As Word", "Dim Ry As Byte", "Dim Rh As Byte",
            "Dim Rh2 As Byte", "AW[1] = 1500", "AW[2] = 1600",
            out + "$A0, 2000, [$11, $22, $33, $44, $55, $66, $77, $88]",
            out + "$A0, 1000, [D + 1, D * 2, D & $FF00FF, -D + 1, Sd + 1, Sy + Sd, (B), -(B), Len(S), Abs Sy, W + 70000, (W + 70000)]",
            out + "$A0, (Ad), [B, (D)]", out + "$A0, AW[Dz / 3300], [B]", out + "$A0, [AW[Dz / 1650], $42, $43]",
            "Rb[Ix] = " + in + "$A0, 2001", "Rw[Ix] = " + in + "$A0, 2002", "Rd[Ix] = " + in + "$A0, 2000",
            "Rf[Ix] = " + in + "$A0, 2004", "Rx = 1 + " + in + "$A0, 2005",
            "If " + in + "$A0, 2000 = $11 Then Ry = 7", "Rh = " + in + "$A0, AW[Dz / 3300]",
            in + "$A0, AW[Dz / 3300], [Rh2]"};
}

void Expect_Value_Forms(const TBasicResult& r, const sim24::I2cSlaves& slaves, const std::string& where)
{
    const std::vector<uint8_t> items = {0x89, 0xAB, 0xCD, 0xF0, 0x13, 0x57, 0x9B, 0xDE, 0x00, 0xAB, 0x00, 0xEF,
                                        0x76, 0x54, 0x32, 0x12, 0xFF, 0xFE, 0xEE, 0x91, 0xFF, 0xFE, 0xEE, 0x8D,
                                        0x00, 0x41, 0xFF, 0xBF, 0x00, 0x03, 0x00, 0x03, 0x00, 0x01, 0x23, 0xA4,
                                        0x00, 0x01, 0x23, 0xA4};
    const auto at = [&slaves](size_t address, size_t n) {
        return std::vector<uint8_t>(slaves.memory.begin() + static_cast<long>(address),
                                    slaves.memory.begin() + static_cast<long>(address + n));
    };
    EXPECT_EQ(at(1000, items.size()), items) << where << "\n" << slaves.trace_text();
    EXPECT_EQ(at(1100, 5), (std::vector<uint8_t>{0x41, 0x89, 0xAB, 0xCD, 0xEF})) << where;
    EXPECT_EQ(at(1500, 2), (std::vector<uint8_t>{0x41, 0xFF})) << where << "\n" << slaves.trace_text();
    EXPECT_EQ(at(1600, 2), (std::vector<uint8_t>{0x42, 0x43})) << where << "\n" << slaves.trace_text();
    EXPECT_EQ(r.Element("Rb", 1, 1), 0x22u) << where;
    EXPECT_EQ(r.Element("Rb", 2, 1), 0u) << where;
    EXPECT_EQ(r.Element("Rw", 1, 2), 0x3344u) << where;
    EXPECT_EQ(r.Element("Rd", 1, 4), 0x11223344u) << where;
    EXPECT_EQ(r.Element("Rf", 1, 4), 0x55667788u) << where;
    EXPECT_EQ(r.Word("Rx"), 0x67) << where;
    EXPECT_EQ(r.Byte("Ry"), 7) << where;
    EXPECT_EQ(r.Byte("Rh"), 0x41) << where;
    EXPECT_EQ(r.Byte("Rh2"), 0x41) << where;
}

TEST_F(HbusRuns, ValueFormsReachTheBusAndTheirDestinations)
{
    const TBasicResult r = Run_Basic(Value_Forms_Program("HBusOut ", "HBusIn "), 20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Value_Forms(r, Slaves, "HBusOut");
}

// Commands that the device at $A2 refuses, of each output and input form,
// and the destinations that none of them may write.
std::vector<std::string> Refused_Commands_Program(const std::string& out, const std::string& in)
{
    return {"Dim Ad As Word = $00D0", "Dim X4 As Byte = $77", "Dim Y As Word = $1234", "Dim Bt As Bit = 0",
            "Dim Buf[3] As Byte", "Dim E[2] As Word", "Dim Z As Byte", "Dim V As Word = 321", "Dim Dn As Byte",
            "Buf[0] = 9", "Buf[1] = 8", "E[1] = $5555",
            out + "$A2, Ad, [$05, $99]",        // the data would reach register 5 of $D0
            out + "$A2, Ad, [Dec V, \"ab\"]",   // channel items, then the stop of the list
            out + "$A2, [$D0, $06, $98]",       // no address: the first item would be a control byte
            in + "$A2, Ad, [X4]",               // reads: nothing stored
            "Y = " + in + "$A2, Ad",
            in + "$A2, Ad, [Bt, E[1]]",
            in + "$A2, Ad, [Str Buf\\2]"};
}

// Every destination of the refused commands keeps its value; Z holds what
// the register slave at $D0 gave back afterwards.
void Expect_Destinations_Kept(const TBasicResult& r, const std::string& where)
{
    EXPECT_EQ(r.Byte("X4"), 0x77) << where;
    EXPECT_EQ(r.Word("Y"), 0x1234) << where;
    EXPECT_FALSE(r.Bit("BT")) << where;
    EXPECT_EQ(r.Element("E", 1, 2), 0x5555u) << where;
    EXPECT_EQ(r.Element("Buf", 0, 1), 9u) << where;
    EXPECT_EQ(r.Element("Buf", 1, 1), 8u) << where;
    EXPECT_EQ(r.Byte("Z"), 0x42) << where;
}

// A device that does not acknowledge its control byte ends the command: no
// byte of it reaches the device that its address byte names, and no
// destination is written. Each refused command leaves one start, the
// control byte, the not-acknowledge and a stop on the bus; the commands
// after it run as before. The register slave at $D0 answers, nothing at $A2.
TEST_F(SoftBusRuns, ANotAcknowledgedControlByteEndsTheCommand)
{
    const struct {
        const char* Out;
        const char* In;
        bool Declared;
    } families[] = {{"BusOut ", "BusIn ", true}, {"I2COut PORTB.2, PORTB.3, ", "I2CIn PORTB.2, PORTB.3, ", false}};
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        for (const auto& fam : families) {
            const std::string out = fam.Out, in = fam.In;
            Device = device;
            std::vector<std::string> program = Refused_Commands_Program(out, in);
            program.insert(program.end(), {out + "$D0, 7, [$42]", in + "$D0, 7, [Z]"});
            const TBasicResult r = Run_Basic(program, 40'000'000);
            const std::string where = std::string(device) + " " + fam.Out;
            ASSERT_TRUE(r.Ran()) << where << r.Report();
            const sim24::I2cSlaves& slaves = fam.Declared ? Declared.slaves : Named.slaves;
            std::string refused;
            for (int k = 0; k < 7; ++k) refused += "S A2 N P ";
            EXPECT_EQ(slaves.trace_text(), refused + "S D0 A 07 A 42 A P S D0 A 07 A Sr D1 A 42 N P") << where;
            for (int reg : {5, 6, 0x30, 0x31, 0x32})
                EXPECT_EQ(slaves.registers[reg], reg) << where << " register " << reg;
            Expect_Destinations_Kept(r, where);
        }
    }
}

// A device that holds the clock on its control byte until the peripheral's
// wait gives up ends the command: the routine sends a stop and refuses the
// rest of the transfer, so that no later byte of the command is taken for a
// new control byte and none reaches the device that its address byte names;
// no destination is written. Each refused command leaves its start and the
// stop on the bus; the commands after it run as before. The register slave
// at $D0 answers; the device at $A2 never does.
TEST_F(HbusRuns, AWaitThatGivesUpEndsTheCommand)
{
    std::vector<std::string> program = Refused_Commands_Program("HBusOut ", "HBusIn ");
    program.insert(program.end(), {"HBStop",   // a stop after a refused command sends nothing
                                   "HBusOut $D0, 7, [$42]", "HBusIn $D0, 7, [Z]", "Dn = 1"});
    Module.hung_address = 0xA2;
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        Device = device;
        const TBasicResult r = Run_Basic(program, 200'000'000);
        const std::string where = device;
        ASSERT_TRUE(r.Ran()) << where << r.Report();
        std::string refused;
        for (int k = 0; k < 7; ++k) refused += "S P ";
        EXPECT_EQ(Slaves.trace_text(), refused + "S D0 A 07 A 42 A P S D0 A 07 A Sr D1 A 42 N P") << where;
        for (int reg : {5, 6, 0x30, 0x31, 0x32, 0x61})
            EXPECT_EQ(Slaves.registers[reg], reg) << where << " register " << reg;
        Expect_Destinations_Kept(r, where);
        EXPECT_EQ(r.Byte("Dn"), 1) << where;
    }
}

TEST_F(SoftBusRuns, ValueFormsReachTheBusAndTheirDestinations)
{
    for (const bool declared : {true, false}) {
        const TBasicResult r =
            Run_Basic(declared ? Value_Forms_Program("BusOut ", "BusIn ")
                               : Value_Forms_Program("I2COut PORTB.2, PORTB.3, ", "I2CIn PORTB.2, PORTB.3, "),
                      40'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        Expect_Value_Forms(r, declared ? Declared.slaves : Named.slaves, declared ? "BusOut" : "I2COut");
    }
}

} // namespace
