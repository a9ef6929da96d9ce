// The lines that the store members write: the forms the issue names, the
// refused registers, the members that call a float routine (call and
// request byte), the listing comments, and every member's lines taken by the
// real assembler.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "compiler/arrays/array_elements.h"
#include "compiler/arrays/element_stores.h"
#include "compiler/symbols/operands.h"
#include "compiler/text/scanner.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/globals.h"
#include "tests/arrays/element_load_fixture.h"

using namespace arraytest;
using codetest::Asm;
using codetest::Lines_Of;

namespace store_text {

// The helpers share the generator's global state, pass number and message list, so a test that
// changes one of them puts it back. Store gives the lines of one member and Errors_Of the error
// texts, and a member that reports an error may still write lines, so some tests look at both.
class ElementStoreText : public ElementLoadTest {
protected:
    // The brace lists handed in as store fill it in order: source text, source bit, array, index
    // text, index bit and a last flag. The tests leave out trailing values, which are then zero or
    // empty.
    std::vector<std::string> Store(TElementSource s, TElementArray a, TElementIndex i, const TElementStore& store)
    {
        return Lines_Of([&] { Put_Array_Element(s, a, i, store); });
    }
    // The texts of the errors reported while a member runs in pass 3.
    std::vector<std::string> Errors_Of(TElementSource s, TElementArray a, TElementIndex i, const TElementStore& store)
    {
        // MessageLines is emptied first, so what is read afterwards comes from this one call. The
        // pass goes back to the fixed number 4, not to the value it had before, so the tests count
        // on 4 outside this helper.
        PassNumber = 3;
        MessageLines.clear();
        Put_Array_Element(s, a, i, store);
        PassNumber = 4;
        std::vector<std::string> texts;
        for (const std::string& line : MessageLines) {
            // The text between the two markers is cut out: in "*** AB! ***" the start is 0 and the
            // end 6, so substr(4, 2) gives "AB". A message without both markers is left out of the
            // result.
            const size_t start = line.find("*** ");
            const size_t end = line.rfind("! ***");
            if (start != std::string::npos && end != std::string::npos && end > start)
                texts.push_back(line.substr(start + 4, end - start - 4));
            // Cleared for each message seen, so that the error of this call does not stay set for
            // the member run next.
            LineHasError = false;
        }
        return texts;
    }
    // Walks the lines once and moves on to the next wanted line at each exact match. Other lines
    // may stand between the wanted ones, but their order counts, and a line wanted twice must be
    // written twice. An empty wanted list holds at once.
    static bool Contains_In_Order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
    {
        size_t at = 0;
        for (const std::string& line : lines)
            if (at < wanted.size() && line == wanted[at]) ++at;
        return at == wanted.size();
    }
};

TEST_F(ElementStoreText, FormsOfTheIssue)
{
    // An index register is read where it stands and kept: base + index + index.
    EXPECT_EQ(Store(esWREG0, eaWord, eiWord, {"", 0, "B", "WREG13"}),
              Asm({"mov.w #b,w1", "add.w w1,w13,w1", "mov.w w0,[w1 + w13]"}));
    // A byte constant by a byte index: reduced while compiling.
    const auto byte300 = Store(esNum, eaByte, eiByte, {"300", 0, "BA", "NB"});
    // 300 is 0x12C, and a byte element keeps 0x2C, which is 44. The address is the sum of the base
    // in W1 and the index in W0, with no scaling for one-byte elements.
    EXPECT_TRUE(Contains_In_Order(byte300, Asm({"mov.w #44,w2", "mov.w #ba,w1", "mov.b w2,[w0 + w1]"})))
        << codetest::Join(byte300);
    const auto dword70000 = Store(esNum, eaDword, eiByte, {"70000", 0, "DA", "NB"});
    // 70000 is 0x11170: the low word 0x1170 is 4464 and goes to W0, the high word 1 goes to W1,
    // and mov.d stores the pair through W2.
    EXPECT_TRUE(Contains_In_Order(dword70000, Asm({"mov.w #4464,w0", "mov.w #1,w1", "mov.d w0,[w2]"})))
        << codetest::Join(dword70000);
    // With a constant index the element has an address known while compiling, written as the array
    // name, an underscore and the index, so no register is loaded. Zero needs only a clear.
    EXPECT_EQ(Store(esNum, eaByte, eiNum, {"0", 0, "BA", "3"}), Asm({"clr.b ba_3"}));
    // 255 has all eight bits set, which is what setm.b writes, so this value also needs no literal
    // in a register.
    EXPECT_EQ(Store(esNum, eaByte, eiNum, {"255", 0, "BA", "3"}), Asm({"setm.b ba_3"}));
    const auto float15 = Store(esNum, eaFloat, eiByte, {"1.5", 0, "FLA", "NB"});
    // 1.5 is 0x3FC00000 as a 32-bit float: the low word is 0 and the high word 0x3FC0 is 16320.
    // The element address is put in W2 first, because the two halves then take W0 and W1, where
    // the index and base were.
    EXPECT_TRUE(Contains_In_Order(float15, Asm({"add.w w1,w0,w2", "mov.w #0,w0", "mov.w #16320,w1", "mov.d w0,[w2]"})))
        << codetest::Join(float15);
    // A constant index keeps a byte array's text and reads a number for the others.
    EXPECT_EQ(Store(esNum, eaWord, eiNum, {"5", 0, "WA", "05"}), Store(esNum, eaWord, eiNum, {"5", 0, "WA", "5"}));
}

TEST_F(ElementStoreText, ListingCommentsAndTheWorkedFloatExample)
{
    // With this setting on, the first line of a member is its listing comment, which is why the
    // checks below look at element 0.
    DeclareSettings.SHOW_EXPRESSION_PARTS = 1;
    const auto wreg0 = Store(esWREG0, eaByte, eiByte, {"", 0, "B", "X"});
    ASSERT_FALSE(wreg0.empty());
    EXPECT_EQ(wreg0[0], "; put_arraywreg0in_bytearray_byteindex wreg0,b,[x]");
    EXPECT_EQ(Store(esBit, eaWord, eiBit, {"DT", 5, "WA", "NT", 3})[0], "; put_arraybitin_wordarray_bitindex dt.5,wa,[nt.3]");
    EXPECT_EQ(Store(esWREG0, eaFloat, eiWord, {"", 0, "FLA", "WREG12"})[0],
              "; put_arraywreg0in_dwordarray_byteindex wreg0,fla,[wreg12]");
    EXPECT_EQ(Store(esBit, eaFloat, eiBit, {"DT", 5, "FLA", "NT", 3})[0], "; put_arraybitin_floatarray_bitindex dt.5,fla,[nt]");
    EXPECT_EQ(Store(esWord, eaFloat, eiWREG0, {"DW", 0, "FLA", ""})[0],
              "; put_arraywordin_floatarray_wreg0index dw,fla,[wreg0]");
    // A float member writes its own comment, then the integer member's.
    const auto twice = Store(esFloat, eaByte, eiByte, {"DF", 0, "BA", "NB"});
    // The value is converted to an integer first and the work is then handed to the byte member
    // with WREG0 as its source, so two listing comments appear, in this order.
    EXPECT_EQ(twice[0], "; put_arrayfloatin_bytearray_byteindex df,ba,[nb]");
    EXPECT_TRUE(Contains_In_Order(twice, {"; put_arraybytein_bytearray_byteindex wreg0,ba,[nb]"}));

    // The worked example: an unsigned byte into a float array by a byte index.
    LibraryRequests = TLibraryRequests{};
    // The call leaves the float in W0 and W1, so it is moved to W2 and W3 before the index and
    // base take those registers. The index is shifted left by 2 because an element has four bytes:
    // index 3 becomes offset 12.
    const auto example = Store(esByte, eaFloat, eiByte, {"X", 0, "F", "NB"});
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(example[0], "; put_arraybytein_floatarray_byteindex x,f,[nb]");
    EXPECT_TRUE(Contains_In_Order(example, Asm({"call __u08_float32_", "mov.d w0,w2", "sl.w w1,#2,w1", "mov.w #f,w0",
                                                "add.w w1,w0,w0", "mov.d w2,[w0]"})))
        << codetest::Join(example);
    EXPECT_EQ(LibraryRequests.u08_Float32, 1);
}

TEST_F(ElementStoreText, FloatRoutinesAreCalledAndRequested)
{
    // Request is a pointer to a member of TLibraryRequests, so each row can name the very byte
    // that its routine must set.
    struct TCase {
        TElementSource Source;
        TElementArray Array;
        TElementIndex Index;
        std::string SourceText, ArrayText;
        uint8_t Flag;
        std::string Routine;
        uint8_t TLibraryRequests::*Request;
    };
    // For a float source the array decides: BA and DA expect ___fixunssfsi, SBA and SDA
    // ___fixsfsi. For a float array the source decides: DB with flag 1 and SB with flag 0 both
    // expect the s08 routine, DW with flag 0 the u16 one. A bit expects the u08 routine although
    // its flag is 1.
    const std::vector<TCase> cases = {
        {esFloat, eaByte, eiByte, "DF", "BA", 0, "___fixunssfsi", &TLibraryRequests::fixunssfsi},
        {esFloat, eaByte, eiWord, "DF", "SBA", 0, "___fixsfsi", &TLibraryRequests::fixsfsi},
        {esFloat, eaDword, eiBit, "DF", "SDA", 0, "___fixsfsi", &TLibraryRequests::fixsfsi},
        {esFloat, eaDword, eiNum, "DF", "DA", 0, "___fixunssfsi", &TLibraryRequests::fixunssfsi},
        {esByte, eaFloat, eiByte, "DB", "FLA", 1, "__s08_float32_", &TLibraryRequests::s08_Float32},
        {esByte, eaFloat, eiWord, "SB", "FLA", 0, "__s08_float32_", &TLibraryRequests::s08_Float32},
        {esWord, eaFloat, eiBit, "DW", "FLA", 0, "__u16_float32_", &TLibraryRequests::u16_Float32},
        {esWREG0, eaFloat, eiNum, "", "FLA", 1, "__s16_float32_", &TLibraryRequests::s16_Float32},
        {esDword, eaFloat, eiWord, "DD", "FLA", 0, "___floatuisf", &TLibraryRequests::floatuisf},
        {esDword, eaFloat, eiByte, "DD", "FLA", 1, "___floatsisf", &TLibraryRequests::floatsisf},
        {esBit, eaFloat, eiByte, "DT", "FLA", 1, "__u08_float32_", &TLibraryRequests::u08_Float32},
    };
    for (const TCase& c : cases) {
        // Without a fresh record, the byte set by an earlier row with the same routine would let a
        // later row pass that requests nothing.
        LibraryRequests = TLibraryRequests{};
        // Each row gets the index text NB, source bit 3 and index bit 2, whatever its index kind,
        // since only the call and the request are looked at here.
        const auto lines = Store(c.Source, c.Array, c.Index, {c.SourceText, 3, c.ArrayText, "NB", 2, c.Flag});
        const std::string name = Element_Store_Name(c.Source, c.Array, c.Index);
        EXPECT_NE(codetest::Join(lines).find("call " + c.Routine), std::string::npos) << name << "\n" << codetest::Join(lines);
        EXPECT_EQ(LibraryRequests.*c.Request, 1) << name;
    }
    // The bit source by a byte index keeps its index on the stack across the
    // conversion; the word source with its index in W0 likewise.
    EXPECT_TRUE(Contains_In_Order(Store(esBit, eaFloat, eiByte, {"DT", 1, "FLA", "NB"}),
                                  Asm({"push.w w1", "call __u08_float32_", "pop.w w1", "sl.w w1,#2,w1"})));
    // The index arrives in W0, the register the routine also uses for its value, so it must be
    // pushed before the call. It comes back in W1, clear of the result, and is scaled there.
    EXPECT_TRUE(Contains_In_Order(Store(esWord, eaFloat, eiWREG0, {"DW", 0, "FLA", ""}),
                                  Asm({"push.w w0", "call __u16_float32_", "pop.w w1", "sl.w w1,#2,w1"})));
}

TEST_F(ElementStoreText, RefusedRegisters)
{
    // Shared by most rows, also by the one with the index text UNKNOWN, which is refused with the
    // same words as W0 and W1.
    const std::string index = "Cannot use WREG0 or WREG1 as the Index of the array";
    struct TCase {
        TElementSource Source;
        TElementArray Array;
        TElementIndex Index;
        std::string SourceText, IndexText, Error;
        bool Stops;
    };
    // The last column tells whether the member writes nothing after the error. A word from DW with
    // the index in WREG1 reports the error and still writes its lines, while the same member with
    // the source in WREG0 stops.
    const std::vector<TCase> cases = {
        {esWREG0, eaByte, eiWord, "", "WREG1", "Cannot use WREG0 or WREG1 for this operation", true},
        {esWREG0, eaWord, eiWord, "", "WREG0", index, true},
        {esByte, eaByte, eiWord, "DB", "WREG1", index, true},
        {esNum, eaWord, eiWord, "5", "WREG0", index, true},
        {esBit, eaByte, eiWord, "DT", "UNKNOWN", index, true},
        {esWord, eaByte, eiWord, "DW", "WREG0", index, false},
        {esWord, eaWord, eiWord, "WREG0", "WREG1", index, true},
        {esWord, eaWord, eiWord, "DW", "WREG1", index, false},
        {esWord, eaWord, eiWord, "WREG13", "NW", "Cannot use WREG1 or WREG13 as the operator variable on this occasion", false},
        {esWord, eaWord, eiWREG0, "WREG0", "", "Cannot use WREG0 as the operand of the array as well as the index", true},
        {esWord, eaDword, eiWREG0, "WREG0", "", "Cannot use WREG0 as the operand of the array as well as the index", true},
    };
    for (const TCase& c : cases) {
        const TElementStore store{c.SourceText, 0, "WA", c.IndexText};
        const std::string name = Element_Store_Name(c.Source, c.Array, c.Index) + " " + c.SourceText + " [" + c.IndexText + "]";
        // Comparing with a list of one text also fails when the error is reported twice or a
        // second error follows it.
        EXPECT_EQ(Errors_Of(c.Source, c.Array, c.Index, store), std::vector<std::string>{c.Error}) << name;
        // The member runs a second time, now in pass 4, to see whether it writes lines; the first
        // run was only for its messages.
        EXPECT_EQ(Store(c.Source, c.Array, c.Index, store).empty(), c.Stops) << name;
    }
    // The dword and float arrays refuse no register.
    EXPECT_TRUE(Errors_Of(esNum, eaDword, eiWord, {"5", 0, "DA", "WREG0"}).empty());
    EXPECT_TRUE(Errors_Of(esFloat, eaFloat, eiWord, {"DF", 0, "FLA", "WREG1"}).empty());
}

// Every member with each index form, assembled by the target's assembler.
TEST_F(ElementStoreText, TheRealAssemblerTakesEveryMember)
{
    const std::filesystem::path tool =
        std::filesystem::path(OSTRA_SOURCE_DIR) / ".." / "shared" / "toolchain" / "bin" / "coff-as";
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "skipped: the target's tool chain (../shared/toolchain) is absent";
    std::vector<std::string> lines;
    // One array stands for each family, and signed and far names are mixed in, so the grid stays
    // small.
    const std::pair<TElementArray, const char*> arrays[] = {{eaByte, "SBA"}, {eaWord, "FWA"}, {eaDword, "SDA"}, {eaFloat, "FLA"}};
    const std::pair<TElementSource, const char*> sources[] = {
        {esWREG0, ""}, {esByte, "FDB"}, {esByte, "WREG0"}, {esWord, "FDW"}, {esWord, "WREG5"}, {esWord, "WREG0"},
        {esDword, "FDD"}, {esFloat, "DF"}, {esNum, "70000"}, {esNum, "-0.25"}, {esBit, "DT"}};
    const std::pair<TElementIndex, const char*> indexes[] = {
        {eiByte, "FB"}, {eiNum, "3"}, {eiBit, "NT"}, {eiWord, "FW"}, {eiWord, "WREG13"}, {eiWord, "[W6]"}, {eiWREG0, ""}};
    for (const auto& [family, array] : arrays)
        for (const auto& [source, sourceText] : sources)
            for (const auto& [index, indexText] : indexes) {
                // An empty name means that no member exists for this source, array and index, so
                // there is nothing to assemble.
                if (Element_Store_Name(source, family, index).empty()) continue;
                // Keeps -0.25 for the float arrays and 70000 for the others. For a float array and
                // 70000 the two sides are true and false, so the pair is skipped.
                if (source == esNum && (family == eaFloat) != (sourceText[0] == '-')) continue;
                // W0 cannot hold the source and the index at once; the word members refuse that
                // pair with an error.
                if (index == eiWREG0 && std::string(sourceText) == "WREG0") continue;
                // A comment line with the member's name goes ahead of its lines, so that a place
                // in the assembled text can be traced back to its member.
                lines.push_back("; " + Element_Store_Name(source, family, index) + " " + sourceText + " " + indexText);
                const auto member = Store(source, family, index, {sourceText, 4, array, indexText, 2, 1});
                lines.insert(lines.end(), member.begin(), member.end());
            }
    // All members are joined into one text and assembled in a single run, so one bad line fails
    // the whole test and the tool's output must tell which.
    const TRealAssembly result = Assemble_With_Real_Tool(tool.string(), lines);
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
}

}  // namespace store_text

namespace store_text {

// The write entry points read the element's text at the scan position.
class ElementWrite : public ElementStoreText {
protected:
    // Sets the scanner up as if it stood at the start of line. The array name is given apart from
    // the text, because an entry point may be called with the name already read, as with "[NT.3]",
    // where it can come only from CurrentOperand.
    std::vector<std::string> Write(const std::string& line, const std::string& array, const std::function<void()>& call)
    {
        SourceLine = line;
        ScanLine = line;
        LineLength = static_cast<uint32_t>(line.size());
        Column = 0;
        CurrentOperand.AsmText = array;
        return Lines_Of(call);
    }
};

TEST_F(ElementWrite, EntryPointsChooseTheMemberBySourceAndIndex)
{
    // The expected lines come from calling the member directly, so these checks cover which member
    // is chosen and which operands it gets, not the instructions themselves.
    EXPECT_EQ(Write("BA[NB]", "BA", [] { Write_Byte_Array_Element(tcIntConst, "300", 0); }),
              Store(esNum, eaByte, eiByte, {"300", 0, "BA", "NB"}));
    // "BA[NB]" has six characters, so the scan position must end just behind the closing bracket.
    EXPECT_EQ(Column, 6u);
    // A word into a byte array goes through the byte member, a dword into a
    // word array through the word member.
    EXPECT_EQ(Write("[NT.3]", "BA", [] { Write_Byte_Array_Element(tcWord, "DW", 0); }),
              Store(esByte, eaByte, eiBit, {"DW", 0, "BA", "NT", 3}));
    EXPECT_EQ(Write("WA[3]", "WA", [] { Write_Word_Array_Element(tcDword, "DD", 0); }),
              Store(esWord, eaWord, eiNum, {"DD", 0, "WA", "3"}));
    // The constant keeps its text "1.5" up to the float member although its type code is
    // tcIntConst, and the index SDW leads to the word index form.
    EXPECT_EQ(Write("FLA[SDW]", "FLA", [] { Write_Float_Array_Element(1, tcIntConst, "1.5", 0); }),
              Store(esNum, eaFloat, eiWord, {"1.5", 0, "FLA", "SDW"}));
    EXPECT_EQ(Write("DA[NB]", "DA", [] { Write_Dword_Array_Element(tcBit, "DT", 5); }),
              Store(esBit, eaDword, eiByte, {"DT", 5, "DA", "NB"}));
    // A source type that no member takes writes nothing.
    EXPECT_TRUE(Write("DA[NB]", "DA", [] { Write_Dword_Array_Element(tcString, "TXT", 0); }).empty());
}

TEST_F(ElementWrite, AFloatIntoAWordArrayIsRefused)
{
    PassNumber = 3;
    MessageLines.clear();
    Write("WA[NB]", "WA", [] { Write_Word_Array_Element(tcFloat, "DF", 0); });
    PassNumber = 4;
    // Must stop the test when no message came, since the next check reads element 0.
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("WA is an unsupported variable type/value at this position"), std::string::npos)
        << MessageLines[0];
    // Errors_Of is not used here, so the error flag has to be cleared by hand before the next
    // write.
    LineHasError = false;
    EXPECT_TRUE(Write("WA[NT.1]", "WA", [] { Write_Word_Array_Element(tcFloat, "DF", 0); }).empty());
}

}  // namespace store_text
