// Conversions through runtime routines: the operand traffic around each call,
// the routine that the signedness of the integer operand picks, the request
// byte that each one sets, and in which passes.
#include <algorithm>
#include <string>
#include <vector>

#include "compiler/emit/conversions.h"
#include "tests/moves/moves_fixture.h"

using namespace movestest;

namespace {

// Checks the calls that the conversion generators make to runtime routines. Cases supplies one
// table that two tests walk: one expects a single call line and a single request byte, the other
// expects no lines in passes 1 to 3. Two more tests look at the moves around the call, as text and
// in the simulator, where the fixture's stubs return at once. PassNumber and LibraryRequests are
// shared state, so the table tests clear the requests before every conversion.
class Conversions : public MovesTest {};

struct TConversionCase {
    std::string Name;
    // Kept as a closure because both table tests run it, and the one on earlier passes runs it
    // three times.
    std::function<void()> Call;
    std::string Routine;                 // as written, lower case
    // A pointer to member, so that one row can pick its byte both in LibraryRequests and in a
    // separately built expected set.
    TLibraryRequestByte Request;
    // True when passes 1 to 3 leave the request byte at 0; false when they set it as well,
    // although they write no lines.
    bool OnlyInPass4;
};

using R = TLibraryRequests;

std::vector<TConversionCase> Cases()
{
    // Rows such as those for NB and SB call the same function and differ in the IsSigned flag of
    // the variable, which selects the u08 or s08 routine. The Convert_Signed_ functions take the
    // signed routine even for the unsigned NB, NW and ND. Bits use the unsigned routines, even a
    // bit of the signed SB. Narrow integer results come from the same routines as dwords: fixsfsi
    // serves sbyte, sword and sdword.
    return {
        {"bit to float", [] { Convert_Bit_To_Float("NB", 3, "ND"); }, "__u08_float32_", &R::u08_Float32, true},
        {"byte to float", [] { Convert_Byte_To_Float("NB", "ND"); }, "__u08_float32_", &R::u08_Float32, true},
        {"sbyte to float", [] { Convert_Byte_To_Float("SB", "ND"); }, "__s08_float32_", &R::s08_Float32, true},
        {"word to float", [] { Convert_Word_To_Float("NW", "ND"); }, "__u16_float32_", &R::u16_Float32, true},
        {"sword to float", [] { Convert_Word_To_Float("SW", "ND"); }, "__s16_float32_", &R::s16_Float32, true},
        {"dword to float", [] { Convert_Dword_To_Float("ND", "FD"); }, "___floatuisf", &R::floatuisf, false},
        {"sdword to float", [] { Convert_Dword_To_Float("SD", "FD"); }, "___floatsisf", &R::floatsisf, false},
        {"signed byte to float", [] { Convert_Signed_Byte_To_Float("NB", "ND"); }, "__s08_float32_", &R::s08_Float32,
         true},
        {"signed word to float", [] { Convert_Signed_Word_To_Float("NW", "ND"); }, "__s16_float32_", &R::s16_Float32,
         true},
        {"signed dword to float", [] { Convert_Signed_Dword_To_Float("ND", "FD"); }, "___floatsisf", &R::floatsisf,
         false},
        {"bit to double", [] { Convert_Bit_To_Double("NB", 3, "NQ"); }, "__u08_double_", &R::u08_Double, true},
        {"byte to double", [] { Convert_Byte_To_Double("NB", "NQ"); }, "__u08_double_", &R::u08_Double, true},
        {"sbyte to double", [] { Convert_Byte_To_Double("SB", "NQ"); }, "__s08_double_", &R::s08_Double, true},
        {"word to double", [] { Convert_Word_To_Double("NW", "NQ"); }, "__u16_double_", &R::u16_Double, true},
        {"sword to double", [] { Convert_Word_To_Double("SW", "NQ"); }, "__s16_double_", &R::s16_Double, true},
        {"dword to double", [] { Convert_Dword_To_Double("ND", "NQ"); }, "__u32_double_", &R::u32_Double, false},
        {"sdword to double", [] { Convert_Dword_To_Double("SD", "NQ"); }, "___floatsidf", &R::floatsidf, false},
        {"signed byte to double", [] { Convert_Signed_Byte_To_Double("NB", "NQ"); }, "__s08_double_", &R::s08_Double,
         true},
        {"signed word to double", [] { Convert_Signed_Word_To_Double("NW", "NQ"); }, "__s16_double_", &R::s16_Double,
         true},
        {"signed dword to double", [] { Convert_Signed_Dword_To_Double("ND", "NQ"); }, "___floatsidf", &R::floatsidf,
         false},
        {"float to bit", [] { Convert_Float_To_Bit("ND", "SB", 3); }, "___fixunssfsi", &R::fixunssfsi, false},
        {"float to byte", [] { Convert_Float_To_Byte("ND", "NB"); }, "___fixunssfsi", &R::fixunssfsi, false},
        {"float to sbyte", [] { Convert_Float_To_Byte("ND", "SB"); }, "___fixsfsi", &R::fixsfsi, false},
        {"float to word", [] { Convert_Float_To_Word("ND", "NW"); }, "___fixunssfsi", &R::fixunssfsi, false},
        {"float to sword", [] { Convert_Float_To_Word("ND", "SW"); }, "___fixsfsi", &R::fixsfsi, false},
        {"float to dword", [] { Convert_Float_To_Dword("FD", "ND"); }, "___fixunssfsi", &R::fixunssfsi, false},
        {"float to sdword", [] { Convert_Float_To_Dword("FD", "SD"); }, "___fixsfsi", &R::fixsfsi, false},
        {"float to qword", [] { Convert_Float_To_Qword("ND", "NQ"); }, "___fixunssfsi", &R::fixunssfsi, false},
        {"float to signed byte", [] { Convert_Float_To_Signed_Byte("ND", "NB"); }, "___fixsfsi", &R::fixsfsi, false},
        {"float to signed word", [] { Convert_Float_To_Signed_Word("ND", "NW"); }, "___fixsfsi", &R::fixsfsi, false},
        {"float to signed dword", [] { Convert_Float_To_Signed_Dword("FD", "ND"); }, "___fixsfsi", &R::fixsfsi, false},
        {"float to int32 in w0", [] { Convert_Float_To_Int32_In_W0("ND"); }, "___fixsfsi", &R::fixsfsi, false},
        {"double to bit", [] { Convert_Double_To_Bit("NQ", "FB", 3); }, "___fixunsdfsi", &R::fixunsdfsi, false},
        {"double to byte", [] { Convert_Double_To_Byte("NQ", "NB"); }, "___fixunsdfsi", &R::fixunsdfsi, false},
        {"double to sbyte", [] { Convert_Double_To_Byte("NQ", "SB"); }, "___fixdfsi", &R::fixdfsi, false},
        {"double to word", [] { Convert_Double_To_Word("NQ", "WREG0"); }, "___fixunsdfsi", &R::fixunsdfsi, false},
        {"double to dword", [] { Convert_Double_To_Dword("NQ", "ND"); }, "___fixunsdfsi", &R::fixunsdfsi, false},
        {"double to sdword", [] { Convert_Double_To_Dword("NQ", "SD"); }, "___fixdfsi", &R::fixdfsi, false},
        {"double to signed byte", [] { Convert_Double_To_Signed_Byte("NQ", "NB"); }, "___fixdfsi", &R::fixdfsi, false},
        {"double to signed word", [] { Convert_Double_To_Signed_Word("NQ", "NW"); }, "___fixdfsi", &R::fixdfsi, false},
        {"double to signed dword", [] { Convert_Double_To_Signed_Dword("NQ", "ND"); }, "___fixdfsi", &R::fixdfsi,
         false},
        {"float to double", [] { Convert_Float_To_Double("ND", "NQ"); }, "___extendsfdf2", &R::extendsfdf2, false},
        {"double to float", [] { Convert_Double_To_Float("NQ", "[W2++]"); }, "___truncdfsf2", &R::truncdfsf2, false},
    };
}

TEST_F(Conversions, CallTheRoutineOfTheSignednessAndSetItsRequest)
{
    for (const TConversionCase& c : Cases()) {
        // Without this reset, bytes set by earlier rows would remain and fail the check that no
        // other byte is set.
        LibraryRequests = TLibraryRequests{};
        const std::vector<std::string> lines = Lines_Of(c.Call);
        // Whole lines are compared, indentation and lower case included, so a call to the routine
        // of the other signedness does not count.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "    call " + c.Routine), 1) << c.Name;
        EXPECT_EQ(LibraryRequests.*c.Request, 1) << c.Name;
        // No other request byte.
        TLibraryRequests only{};
        only.*c.Request = 1;
        // Going through the field table lets a failure name the request byte that differs from the
        // expected set.
        for (const TLibraryRequestField& field : LibraryRequestFields) {
            EXPECT_EQ(LibraryRequests.*field.Byte, only.*field.Byte) << c.Name << " " << field.Name;
        }
        // Routine_Stubs defines the labels called here, so a row with a new routine needs a stub
        // there too, or its call names an undefined label.
        EXPECT_EQ(Assembler_Complaint(lines), "") << c.Name;
    }
}

// Passes 2 and 3 write nothing; the conversions from a bit, byte or word to a
// float or double set nothing either, the others set their request byte.
TEST_F(Conversions, EarlierPasses)
{
    for (uint32_t pass = 1; pass <= 3; ++pass) {
        PassNumber = pass;
        for (const TConversionCase& c : Cases()) {
            // Cleared for each row in each pass, so a byte set in pass 1 cannot stand in for one
            // that pass 2 should set.
            LibraryRequests = TLibraryRequests{};
            // Lines_Of makes the call, so this check has to come before the one on the request
            // byte.
            EXPECT_TRUE(Lines_Of(c.Call).empty()) << c.Name << " pass " << pass;
            // Word to float expects 0 here and dword to float expects 1.
            EXPECT_EQ(LibraryRequests.*c.Request, c.OnlyInPass4 ? 0 : 1) << c.Name << " pass " << pass;
        }
    }
}

TEST_F(Conversions, OperandTraffic)
{
    // A float or dword travels in W0 and W1, low word first, and a double in W0 to W3; an operand
    // already in W0 needs no moves. A bit takes bit 0 of the converted integer, so 3 gives 1 and 2
    // gives 0. For a far bit the integer moves to W1 first, because W0 is needed for the address.
    // A qword result gets its upper two words cleared.
    Expect_Cases({
        {"word into float", [] { Convert_Word_To_Float("NW", "ND"); },
         Asm({"mov.w nw,w0", "call __u16_float32_", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"float into byte", [] { Convert_Float_To_Byte("ND", "SB"); },
         Asm({"mov.w nd,w0", "mov.w ndhh,w1", "call ___fixsfsi", "mov.b wreg,sb"})},
        {"float into bit", [] { Convert_Float_To_Bit("ND", "NB", 3); },
         Asm({"mov.w nd,w0", "mov.w ndhh,w1", "call ___fixunssfsi", "bset.b nb,#3", "btss.w w0,#0", "bclr.b nb,#3"})},
        {"float into far bit", [] { Convert_Float_To_Bit("ND", "FB", 3); },
         With_Label(Asm({"mov.w nd,w0", "mov.w ndhh,w1", "call ___fixunssfsi", "mov.w w0,w1", "mov.w #fb,w0",
                         "bset.b [w0],#3", "btsc.w w1,#0", "bra 1f", "mov.w #fb,w0", "bclr.b [w0],#3"}))},
        {"dword into double", [] { Convert_Dword_To_Double("ND", "NQ"); },
         Asm({"mov.w nd,w0", "mov.w ndhh,w1", "call __u32_double_", "mov.w w0,nq", "mov.w w1,nqhh", "mov.w w2,nqhhhh",
              "mov.w w3,nqhhhhhh"})},
        {"bit into far float", [] { Convert_Bit_To_Float("NB", 3, "FD"); },
         Asm({"clr.b wreg0", "btsc.b nb,#3", "mov.b #1,w0", "call __u08_float32_", "mov.w w0,fd", "mov.w w1,fdhh"})},
        {"float into qword", [] { Convert_Float_To_Qword("ND", "NQ"); },
         Asm({"mov.w nd,w0", "mov.w ndhh,w1", "call ___fixunssfsi", "mov.w w0,nq", "mov.w w1,nqhh", "clr.w nqhhhh",
              "clr.w nqhhhhhh"})},
        {"float left in w0", [] { Convert_Float_To_Int32_In_W0("FD"); },
         Asm({"mov.w fd,w0", "mov.w fdhh,w1", "call ___fixsfsi"})},
        {"double into post-increment float", [] { Convert_Double_To_Float("NQ", "[W2++]"); },
         Asm({"mov.w nq,w0", "mov.w nqhh,w1", "mov.w nqhhhh,w2", "mov.w nqhhhhhh,w3", "call ___truncdfsf2",
              "mov.d w0,[w2++]"})},
        {"float in w0 into double in w0", [] { Convert_Float_To_Double("WREG0", "WREG0"); },
         Asm({"call ___extendsfdf2"})},
    });
}

// With routines that return their argument, the operand traffic alone moves
// the value: into W0 and up before the call, out of them after it.
TEST_F(Conversions, OperandTrafficInTheSimulator)
{
    // The halves differ so that swapped words show: 0x1234 at 0x2104 goes through W0 to 0x854, and
    // 0x5678 at 0x2106 through W1 to 0x856.
    sim24::Machine m = Run_Lines(Lines_Of([] { Convert_Dword_To_Float("FD", "ND"); }),
                                 [](sim24::Machine& mm) { mm.write16(0x2104, 0x1234), mm.write16(0x2106, 0x5678); });
    EXPECT_EQ(m.read16(0x854), 0x1234);
    EXPECT_EQ(m.read16(0x856), 0x5678);
    // The double fills W0 to W3 but the dword result is taken from W0 and W1, so 0x3333, loaded
    // into W2, must not show up in FD.
    m = Run_Lines(Lines_Of([] { Convert_Double_To_Dword("NQ", "FD"); }), [](sim24::Machine& mm) {
        mm.write16(0x858, 0x1111), mm.write16(0x85A, 0x2222), mm.write16(0x85C, 0x3333);
    });
    EXPECT_EQ(m.read16(0x2104), 0x1111);
    EXPECT_EQ(m.read16(0x2106), 0x2222);
}

}  // namespace
