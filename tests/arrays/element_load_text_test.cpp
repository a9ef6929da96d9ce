// The lines that the load members write: the forms the issue names, the
// refused index registers, the constant-index names, the members that call
// a float routine (call and request byte), the listing comments, and every
// member's lines taken by the real assembler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>

#include "compiler/emit/conversions.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/globals.h"
#include "platform/process.h"
#include "tests/arrays/element_load_fixture.h"

using namespace arraytest;
using codetest::Asm;
using codetest::Lines_Of;

namespace {

// Compares a member's lines with expected ones made of literal instructions and of lines captured
// from the move writers. A change in a move writer therefore alters both sides alike; what these
// tests pin down is the address computation, the element access and the choice of move.
class ElementLoadText : public ElementLoadTest {
protected:
    std::vector<std::string> Load(TElementArray a, TElementIndex i, TElementOut o, const TElementLoad& load)
    {
        return Lines_Of([&] { Get_Array_Element(a, i, o, load); });
    }
    // The texts of the errors reported while a call runs in pass 3.
    std::vector<std::string> Errors_Of(const std::function<void()>& call)
    {
        // Errors are collected in pass 3 and the pass is put back to 4 afterwards, because the
        // line comparisons of the other tests need the final pass.
        PassNumber = 3;
        MessageLines.clear();
        call();
        PassNumber = 4;
        std::vector<std::string> texts;
        for (const std::string& line : MessageLines) {
            // Takes the text between the marks: "*** Index 8 is outside the array BA! ***" gives
            // "Index 8 is outside the array BA". The 4 is the length of the opening mark, and a
            // line without both marks in this order is left out.
            const size_t start = line.find("*** ");
            const size_t end = line.rfind("! ***");
            if (start != std::string::npos && end != std::string::npos && end > start)
                texts.push_back(line.substr(start + 4, end - start - 4));
            // The error mark is cleared so that it does not carry over into the next call of the
            // same test.
            LineHasError = false;
        }
        return texts;
    }
    static std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

// The index register is only read: its value times 4 goes to W1 and the base to W0. Index 3 gives
// 3 << 2 = 12, and 0x930 + 12 = 0x93C is the address of DA_3.
TEST_F(ElementLoadText, DwordAndFloatArraysByARegisterIndex)
{
    const auto head = Asm({"sl.w w12,#2,w1", "mov.w #da,w0", "add.w w1,w0,w0"});
    EXPECT_EQ(Load(eaDword, eiWord, eoDword, {"DA", "WREG12", 0, "WREG2"}), Plus(head, Asm({"mov.d [w0],w2"})));
    // Any destination but an even register pair is reached through W0 and W1, from where the
    // ordinary dword move stores the value.
    const auto store = Lines_Of([] { Move_Dword_To_Dword("WREG0", "DD"); });
    EXPECT_EQ(Load(eaDword, eiWord, eoDword, {"DA", "WREG12", 0, "DD"}),
              Plus(Plus(head, Asm({"mov.d [w0],w0"})), store));

    const auto floatHead = Asm({"sl.w w12,#2,w1", "mov.w #fla,w0", "add.w w1,w0,w0"});
    EXPECT_EQ(Load(eaFloat, eiWord, eoFloat, {"FLA", "WREG12", 0, "WREG2"}), Plus(floatHead, Asm({"mov.d [w0],w2"})));
    // mov.d takes only an even register as its destination, so WREG3 goes through W0 just as the
    // variable DF does, while WREG2 above is loaded directly.
    for (const char* destination : {"WREG3", "DF"}) {
        const auto move = Lines_Of([&] { Move_Float_To_Float("WREG0", destination); });
        EXPECT_EQ(Load(eaFloat, eiWord, eoFloat, {"FLA", "WREG12", 0, destination}),
                  Plus(Plus(floatHead, Asm({"mov.d [w0],w0"})), move))
            << destination;
    }
}

// A byte index is first widened into W0. Word arrays double it by adding W0 to itself, so index 3
// becomes offset 6 and reaches 0x916 in WA; byte arrays use it unscaled. A register destination is
// loaded directly when no widening is needed.
TEST_F(ElementLoadText, WordAndByteArraysByAByteIndex)
{
    const auto index = Lines_Of([] { Move_Byte_To_Word("NB", "WREG0"); });
    const auto head = Plus(index, Asm({"add.w w0,w0,w0", "mov.w #wa,w1"}));
    const auto store = Lines_Of([] { Move_Word_To_Word("WREG0", "DW"); });
    EXPECT_EQ(Load(eaWord, eiByte, eoWord, {"WA", "NB", 0, "DW"}), Plus(Plus(head, Asm({"mov.w [w0 + w1],w0"})), store));
    EXPECT_EQ(Load(eaWord, eiByte, eoWord, {"WA", "NB", 0, "WREG3"}), Plus(head, Asm({"mov.w [w0 + w1],w3"})));

    const auto byteHead = Plus(index, Asm({"mov.w #ba,w1"}));
    EXPECT_EQ(Load(eaByte, eiByte, eoByte, {"BA", "NB", 0, "WREG5"}), Plus(byteHead, Asm({"mov.b [w0 + w1],w5"})));
    EXPECT_EQ(Load(eaByte, eiByte, eoWord, {"BA", "NB", 0, "WREG3"}),
              Plus(byteHead, Asm({"mov.b [w0 + w1],w0", "ze w0,w3"})));
    // The array's declared sign picks the widening: SBA is marked signed by the fixture and gets
    // se, where BA gets ze.
    const auto signedHead = Plus(index, Asm({"mov.w #sba,w1"}));
    EXPECT_EQ(Load(eaByte, eiByte, eoWord, {"SBA", "NB", 0, "WREG3"}),
              Plus(signedHead, Asm({"mov.b [w0 + w1],w0", "se w0,w3"})));
}

TEST_F(ElementLoadText, ConstantIndexNames)
{
    // A plain Byte variable is read itself; an element entry is renamed.
    EXPECT_EQ(Load(eaByte, eiNum, eoByte, {"X", "3", 0, "DB"}), Lines_Of([] { Move_Byte_To_Byte("X", "DB"); }));
    // The index replaces the element number that the name already has and loses its leading zero:
    // WA_0 with 07 reads WA_7.
    EXPECT_EQ(Load(eaWord, eiNum, eoWord, {"WA_0", "07", 0, "DW"}), Lines_Of([] { Move_Word_To_Word("WA_7", "DW"); }));
    // The name of the array itself works as well as that of an element: DA with index 2 reads
    // DA_2.
    EXPECT_EQ(Load(eaDword, eiNum, eoDword, {"DA", "2", 0, "DD"}), Lines_Of([] { Move_Dword_To_Dword("DA_2", "DD"); }));
    // The arrays have eight elements, so 7 is the last valid index and 8, tested next, the first
    // one refused.
    EXPECT_TRUE(Errors_Of([&] { Load(eaDword, eiNum, eoDword, {"DA", "7", 0, "DD"}); }).empty());
    // An element the array does not have is refused, not read as W0.
    for (const auto& [family, array] : {std::pair{eaByte, "BA"}, {eaWord, "WA"}, {eaDword, "DA"}, {eaFloat, "FLA"}})
        EXPECT_EQ(Errors_Of([&] { Load(family, eiNum, eoDword, {array, "8", 0, "DD"}); }),
                  std::vector<std::string>{"Index 8 is outside the array " + std::string(array)})
            << array;
}

// Byte arrays refuse both registers for every destination tried. Word arrays refuse both for byte
// and bit destinations but only WREG0 for wider ones. Dword and float arrays accept both, since
// their first instruction shifts the index into W1 before W0 receives the base.
TEST_F(ElementLoadText, RefusedIndexRegisters)
{
    const std::string both = "Cannot use WREG0 or WREG1 as the Index of the array";
    const std::string w0 = "Cannot use WREG0 as the Index of the array";
    struct TCase {
        TElementArray Array;
        TElementOut Out;
        std::string Name, Index, Error;
    };
    // An empty Error stands for an accepted register, for which the list of errors has to be empty
    // too.
    const std::vector<TCase> cases = {
        {eaByte, eoByte, "BA", "WREG0", both},  {eaByte, eoWord, "BA", "WREG1", both},
        {eaByte, eoDword, "BA", "WREG1", both}, {eaByte, eoFloat, "BA", "WREG0", both},
        {eaWord, eoByte, "WA", "WREG1", both},  {eaWord, eoBit, "WA", "WREG0", both},
        {eaWord, eoWord, "WA", "WREG0", w0},    {eaWord, eoDword, "WA", "WREG0", w0},
        {eaWord, eoFloat, "WA", "WREG0", w0},   {eaWord, eoWord, "WA", "WREG1", ""},
        {eaDword, eoByte, "DA", "WREG0", ""},   {eaDword, eoDword, "DA", "WREG1", ""},
        {eaFloat, eoFloat, "FLA", "WREG0", ""}, {eaFloat, eoWord, "FLA", "WREG1", ""},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> lines;
        // The destination is DD in every row, whatever the member's kind of destination, because
        // only the error texts are compared here.
        const auto errors = Errors_Of([&] { lines = Load(c.Array, eiWord, c.Out, {c.Name, c.Index, 0, "DD"}); });
        EXPECT_EQ(errors, c.Error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Error})
            << Element_Load_Name(c.Array, eiWord, c.Out) << " " << c.Index;
    }
    // The lines are written all the same.
    PassNumber = 4;
    EXPECT_FALSE(Load(eaByte, eiWord, eoByte, {"BA", "WREG1", 0, "DB"}).empty());
}

// Each row names the routine that has to be called and, as a pointer to member, the request byte
// that has to be set with it. The call alone is not enough for a row to pass.
TEST_F(ElementLoadText, MembersThatCallAFloatRoutine)
{
    struct TCase {
        TElementArray Array;
        TElementIndex Index;
        TElementOut Out;
        std::string Name, Destination;
        uint8_t Flag;
        std::string Routine;
        uint8_t TLibraryRequests::*Request;
    };
    // For integer arrays the array's sign selects the routine: BA takes the u08 one, SBA the s08
    // one. For float arrays the destination does: FLA into DB takes ___fixunssfsi with flag 0 and
    // ___fixsfsi with flag 1, while the signed SDD takes ___fixsfsi even with flag 0.
    const std::vector<TCase> cases = {
        {eaByte, eiByte, eoFloat, "BA", "DF", 0, "__u08_float32_", &TLibraryRequests::u08_Float32},
        {eaByte, eiNum, eoFloat, "SBA", "DF", 0, "__s08_float32_", &TLibraryRequests::s08_Float32},
        {eaWord, eiBit, eoFloat, "WA", "DF", 0, "__u16_float32_", &TLibraryRequests::u16_Float32},
        {eaWord, eiWord, eoFloat, "SWA", "DF", 0, "__s16_float32_", &TLibraryRequests::s16_Float32},
        {eaDword, eiByte, eoFloat, "DA", "DF", 0, "___floatuisf", &TLibraryRequests::floatuisf},
        {eaDword, eiNum, eoFloat, "SDA", "DF", 0, "___floatsisf", &TLibraryRequests::floatsisf},
        {eaFloat, eiByte, eoByte, "FLA", "DB", 0, "___fixunssfsi", &TLibraryRequests::fixunssfsi},
        {eaFloat, eiByte, eoByte, "FLA", "DB", 1, "___fixsfsi", &TLibraryRequests::fixsfsi},
        {eaFloat, eiWord, eoBit, "FLA", "DT", 1, "___fixunssfsi", &TLibraryRequests::fixunssfsi},
        {eaFloat, eiNum, eoDword, "FLA", "SDD", 0, "___fixsfsi", &TLibraryRequests::fixsfsi},
    };
    for (const TCase& c : cases) {
        // Cleared for each row, since several rows share a routine and a request left by an
        // earlier row would let a later one pass.
        LibraryRequests = TLibraryRequests{};
        const auto lines = Load(c.Array, c.Index, c.Out, {c.Name, "NB", 0, c.Destination, 3, c.Flag});
        const std::string text = codetest::Join(lines);
        const std::string name = Element_Load_Name(c.Array, c.Index, c.Out);
        EXPECT_NE(text.find("call " + c.Routine), std::string::npos) << name << "\n" << text;
        EXPECT_EQ(LibraryRequests.*c.Request, 1) << name;
    }
}

// With the setting on, a member starts with a comment of its name and operands in lower case. A
// byte array into a float shows two of them, because that member first has the byte-out member
// load the element into WREG0 and then converts it.
TEST_F(ElementLoadText, ListingComments)
{
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    const auto lines = Load(eaByte, eiBit, eoFloat, {"BA", "NT", 5, "DF"});
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "; get_array_bytearray_bitindex_floatout ba,[nt.5],df");
    EXPECT_EQ(lines[1], "; get_array_bytearray_bitindex_byteout ba,[nt.5],wreg0");
    const auto floats = Load(eaFloat, eiByte, eoFloat, {"FLA", "NB", 0, "DF"});
    ASSERT_FALSE(floats.empty());
    // A float element into a float is written by the dword-out member, so the comment carries that
    // name: the four bytes are moved without conversion.
    EXPECT_EQ(floats[0], "; get_array_floatarray_byteindex_dwordout fla,[nb],df");
}

// Every member with each index form, assembled by the target's assembler.
TEST_F(ElementLoadText, TheRealAssemblerTakesEveryMember)
{
    const std::filesystem::path tool =
        std::filesystem::path(OSTRA_SOURCE_DIR) / ".." / "shared" / "toolchain" / "bin" / "coff-as";
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "skipped: the target's tool chain (../shared/toolchain) is absent";
    std::vector<std::string> lines;
    // Four arrays, six index forms and five destinations give 120 combinations, with near and far
    // variables, an odd register, a register's high byte and a pop from the stack among them.
    const std::pair<TElementArray, const char*> arrays[] = {{eaByte, "BA"}, {eaWord, "FWA"}, {eaDword, "DA"}, {eaFloat, "FLA"}};
    const std::pair<TElementIndex, const char*> indexes[] = {
        {eiByte, "FB"}, {eiNum, "3"}, {eiBit, "NT"}, {eiWord, "FW"}, {eiWord, "WREG5"}, {eiWord, "[--W15]"}};
    const std::pair<TElementOut, const char*> outs[] = {
        {eoByte, "WREG3H"}, {eoBit, "DT"}, {eoWord, "FDW"}, {eoDword, "WREG3"}, {eoFloat, "DF"}};
    for (const auto& [family, array] : arrays)
        for (const auto& [index, indexText] : indexes)
            for (const auto& [out, destination] : outs) {
                // The heading comment ties the lines to their member when the source is read.
                lines.push_back("; " + Element_Load_Name(family, index, out) + " " + indexText + " " + destination);
                // Index bit 2 and destination bit 4 are passed in every combination, so the bit
                // forms need no case of their own.
                const auto member = Load(family, index, out, {array, indexText, 2, destination, 4, 0});
                lines.insert(lines.end(), member.begin(), member.end());
            }
    // All lines go into one source, so the tool starts once. It stops at the object file, so the
    // float routines that are called need no definition.
    const TRealAssembly result = Assemble_With_Real_Tool(tool.string(), lines);
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
}

}  // namespace
