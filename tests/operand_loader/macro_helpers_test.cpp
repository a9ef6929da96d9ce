// The typed-pair and return statements of macro bodies: their lines and
// request bytes, and the helper macros of the include file run in the
// simulator.
#include <algorithm>
#include <filesystem>

#include "compiler/commands/macro_names.h"
#include "compiler/commands/macro_table.h"
#include "compiler/emit/macro_helpers.h"
#include "tests/operand_loader/loader_fixture.h"

using namespace oltest;

namespace {

// Checks the writers of macro statements in two ways: by comparing the lines and request bytes a
// statement leaves, and by assembling such lines behind the include file and running them in the
// simulator. Statement() sets the scan line, puts the scan position after the first word, looks up
// the writer by that word in capitals and returns what it wrote. The tests steer the writers
// through shared globals such as PassNumber, CurrentMacroName, MacroTable and MacroResultKinds.
// Loops that check request bytes therefore clear the records between cases, and tests that fill a
// macro table slot empty it at their end.
class MacroHelpers : public LoaderTest {
protected:
    // The statement's line with the scan position after its first word; the
    // lines its writer writes.
    static std::vector<std::string> Statement(const std::string& line)
    {
        Set_Scan_Line(line);
        // A line without a space gives npos: substr then takes the whole line as the word, and
        // Column goes to the line's end, 9 for "BYTE_BYTE".
        const size_t end = line.find(' ');
        const std::string word = Upper_Ascii(line.substr(0, end));
        Column = static_cast<uint32_t>(end == std::string::npos ? line.size() : end);
        // An unknown word gives a null writer. EXPECT_NE records the failure but does not stop the
        // function, so the return below has to test for null again before it hands the writer on.
        const TMacroStatementWriter writer = Macro_Statement_Writer(word);
        EXPECT_NE(writer, nullptr) << word;
        return writer == nullptr ? std::vector<std::string>{} : Lines_Of(writer);
    }
};

TEST_F(MacroHelpers, TypedPairsInvokeTheHelperOfTheirName)
{
    EXPECT_EQ(Statement("NUM_BYTE Prm_1, Total"), Asm({"num_byte prm_1, total"}));
    EXPECT_EQ(Statement("BYTE_WORD WREG0, MyVar"), Asm({"byte_word wreg0, myvar"}));
    // The space after the helper's name is written even when no operand follows, so the expected
    // line ends in a blank.
    EXPECT_EQ(Statement("BYTE_BYTE"), Asm({"byte_byte "}));
    // The operand text is taken up to the apostrophe of the comment, and the blank before it stays
    // in the line. The case below shows that odd spacing such as "flags,3 , result" is kept as
    // well.
    EXPECT_EQ(Statement("Word_Word A, B 'the comment"), Asm({"word_word a, b "}));
    EXPECT_EQ(Statement("bit_float Flags,3 , Result"), Asm({"bit_float flags,3 , result"}));

    // Two statements on one line: the first stops at the colon.
    EXPECT_EQ(Statement("DWORD_WORD D1, W1 : WORD_BIT W1, Flags, 2"), Asm({"dword_word d1, w1 "}));
    // The writer leaves the scan position on the colon itself, not behind it.
    EXPECT_EQ(ScanLine[Column], ':');
    // Steps over the colon, the blank and the eight letters of the word, 10 characters in all,
    // which is where Statement() would have left the position. Calling Statement() instead would
    // set a new scan line and lose the second statement.
    Column += std::string(": WORD_BIT").size();
    EXPECT_EQ(Lines_Of(Emit_Helper_Word_Bit), Asm({"word_bit w1, flags, 2"}));
}

TEST_F(MacroHelpers, EveryStatementRequestsTheIncludeFileInEveryPass)
{
    // The pointer to member lets one loop check a different request byte for each word.
    struct TRequest {
        std::string Word;
        TLibraryRequestByte Byte;
    };
    // Bit, byte and W sources share the 8-bit routine, while the conversions from a float to an
    // integer or a bit share fixsfsi, whatever the width of the destination.
    const std::vector<TRequest> conversions = {
        {"BYTE_FLOAT", &TLibraryRequests::u08_Float32}, {"WORD_FLOAT", &TLibraryRequests::u16_Float32},
        {"BIT_FLOAT", &TLibraryRequests::u08_Float32},  {"WREG_FLOAT", &TLibraryRequests::u08_Float32},
        {"DWORD_FLOAT", &TLibraryRequests::floatsisf},  {"FLOAT_WREG", &TLibraryRequests::fixsfsi},
        {"FLOAT_BYTE", &TLibraryRequests::fixsfsi},     {"FLOAT_WORD", &TLibraryRequests::fixsfsi},
        {"FLOAT_BIT", &TLibraryRequests::fixsfsi},      {"FLOAT_DWORD", &TLibraryRequests::fixsfsi},
    };
    // Passes 2 and 3 must make the same requests as pass 4, though the lines themselves come in
    // pass 4 alone.
    for (uint32_t pass = 2; pass <= 4; ++pass) {
        for (const TRequest& r : conversions) {
            // Without this the bytes set by an earlier word or pass would still be 1 and the
            // checks below would pass for a writer that requests nothing.
            Clear_Library_Records();
            PassNumber = pass;
            const std::vector<std::string> lines = Statement(r.Word + " A, B");
            EXPECT_EQ(lines.empty(), pass != 4) << r.Word;
            EXPECT_EQ(LibraryRequests.reg_ld24_inc, 1) << r.Word;
            EXPECT_EQ(LibraryRequests.*r.Byte, 1) << r.Word;
        }
    }
    PassNumber = 4;
    // These pairs need the include file but no conversion routine: the types match, or the source
    // is a number or a label. The sum of the four bytes must therefore be 0.
    for (const char* word : {"NUM_FLOAT", "FLOAT_FLOAT", "NUM_WREG", "LABEL_WORD", "DWORD_DWORD"}) {
        Clear_Library_Records();
        Statement(std::string(word) + " A, B");
        EXPECT_EQ(LibraryRequests.reg_ld24_inc, 1) << word;
        EXPECT_EQ(LibraryRequests.fixsfsi + LibraryRequests.floatsisf + LibraryRequests.u08_Float32 +
                      LibraryRequests.u16_Float32,
                  0)
            << word;
    }
    // These words do have a writer, or Statement() would report a null one, but it writes no line
    // even in pass 4 and does not ask for the include file.
    for (const char* word : {"NUM_FSR", "NUM_FSR0", "NUM_FSR1", "NUM_FSR2"}) {
        Clear_Library_Records();
        EXPECT_TRUE(Statement(std::string(word) + " X").empty()) << word;
        EXPECT_EQ(LibraryRequests.reg_ld24_inc, 0) << word;
    }
    // Looked up directly, because Statement() would count the null writer as a failure.
    EXPECT_EQ(Macro_Statement_Writer("NUM_QWORD"), nullptr);
}

TEST_F(MacroHelpers, ReturnBlocksPickTheHelperByTheDestinationsType)
{
    CurrentMacroName = "Scale";
    // The outer .if tests a symbol made from the macro's name in lower case, and the inner chain
    // picks the helper by return_type when the text is assembled. The statement's type names the
    // first half of each helper, and the bit branch passes a bit number besides the variable.
    EXPECT_EQ(Statement("RETURN_WORD Result"),
              (std::vector<std::string>{".if(scale_return == 1)", ".if(return_type == type_byte)",
                                        "    word_byte result,return_var", ".elseif(return_type == type_word)",
                                        "    word_word result,return_var", ".elseif(return_type == type_dword)",
                                        "    word_dword result,return_var", ".elseif(return_type == type_bit)",
                                        "    word_bit result,return_var,return_bitnum", ".endif", ".endif"}));
    const std::vector<std::string> floatBlock = Statement("RETURN_FLOAT F1");
    // A block without further branches has 11 lines: the outer .if, four branches of two lines and
    // two .endif. The float branch makes it 13, and it stands at 7 and 8, between dword and bit.
    // The assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(floatBlock.size(), 13u);
    EXPECT_EQ(floatBlock[7], ".elseif(return_type == type_float)");
    EXPECT_EQ(floatBlock[8], "    float_float f1,return_var");
    EXPECT_EQ(floatBlock[10], "    float_bit f1,return_var,return_bitnum");
    EXPECT_EQ(Statement("RETURN_BIT Flags,3").size(), 11u);

    // RETURN_WREG returns the byte in W0 and reads nothing of its statement.
    const std::vector<std::string> wreg = Statement("RETURN_WREG Ignored");
    ASSERT_EQ(wreg.size(), 11u);
    EXPECT_EQ(wreg[2], "    byte_byte wreg0,return_var");
    EXPECT_EQ(wreg[8], "    byte_bit wreg0,return_var,return_bitnum");
    // The position is still the 11 that Statement() set, so the word "Ignored" was left unread.
    EXPECT_EQ(Column, std::string("RETURN_WREG").size());

    // Outside a definition the block names the macro compiled last, or none.
    CurrentMacroName.clear();
    EXPECT_EQ(Statement("RETURN_BYTE X").front(), ".if(_return == 1)");
}

// The invocations of a macro that take its result into a float, a double or
// a string's address add a branch for each to its return blocks, with the
// routine of the conversion each writes; a float returned into an integer
// brings its converter.
TEST_F(MacroHelpers, ReturnBlocksHoldABranchForEachFurtherDestination)
{
    CurrentMacroName = "Scale";
    MacroTable[0] = "Scale";
    // The kinds belong to the macro whose name stands at the same index of MacroTable, so both
    // slot 0 entries are needed for the block of "Scale" to gain branches.
    MacroResultKinds[0] = mrFloat | mrDouble | mrString;
    // The further branches stand between dword and bit, in the order float, double, string. A
    // string's address is moved as a word, so that branch uses word_word and needs no conversion
    // routine.
    EXPECT_EQ(Statement("RETURN_WORD Result"),
              (std::vector<std::string>{".if(scale_return == 1)", ".if(return_type == type_byte)",
                                        "    word_byte result,return_var", ".elseif(return_type == type_word)",
                                        "    word_word result,return_var", ".elseif(return_type == type_dword)",
                                        "    word_dword result,return_var", ".elseif(return_type == type_float)",
                                        "    word_float result,return_var", ".elseif(return_type == type_double)",
                                        "    word_double result,return_var", ".elseif(return_type == type_string)",
                                        "    word_word result,return_var", ".elseif(return_type == type_bit)",
                                        "    word_bit result,return_var,return_bitnum", ".endif", ".endif"}));
    EXPECT_EQ(LibraryRequests.u16_Float32, 1);
    EXPECT_EQ(LibraryRequests.u16_Double, 1);
    // The value returned is a Word, so nothing here converts from a float.
    EXPECT_EQ(LibraryRequests.fixsfsi, 0);

    struct TCase {
        std::string Statement;
        uint8_t Kinds;
        std::vector<std::string> Branches;        // the lines after ".elseif(... dword)" and its helper
        // The bytes that must be 1 after the statement; the loop below demands 0 of the others in
        // its list.
        std::vector<TLibraryRequestByte> Requests;
    };
    // The first two cases differ in mrInteger: with it RETURN_FLOAT requests fixsfsi, without it
    // the float branch is written and nothing is requested. Neither case sets both mrInteger and
    // mrFloat, yet both hold the float branch, since RETURN_FLOAT brings that one itself.
    const std::vector<TCase> cases = {
        {"RETURN_FLOAT F1", mrInteger | mrDouble,
         {".elseif(return_type == type_float)", "    float_float f1,return_var", ".elseif(return_type == type_double)",
          "    float_double f1,return_var"},
         {&TLibraryRequests::fixsfsi, &TLibraryRequests::extendsfdf2}},
        {"RETURN_FLOAT F1", mrFloat, {".elseif(return_type == type_float)", "    float_float f1,return_var"}, {}},
        {"RETURN_WREG", mrFloat, {".elseif(return_type == type_float)", "    byte_float wreg0,return_var"},
         {&TLibraryRequests::u08_Float32}},
        {"RETURN_BIT Flags,3", mrDouble, {".elseif(return_type == type_double)", "    bit_double flags,3,return_var"},
         {&TLibraryRequests::u08_Double}},
        {"RETURN_DWORD D1", mrFloat | mrDouble,
         {".elseif(return_type == type_float)", "    dword_float d1,return_var", ".elseif(return_type == type_double)",
          "    dword_double d1,return_var"},
         {&TLibraryRequests::floatsisf, &TLibraryRequests::floatsidf}},
        {"RETURN_BYTE B1", mrInteger, {}, {}},
    };
    const std::vector<TLibraryRequestByte> all = {
        &TLibraryRequests::fixsfsi,   &TLibraryRequests::extendsfdf2, &TLibraryRequests::u08_Float32,
        &TLibraryRequests::u08_Double, &TLibraryRequests::floatsisf,  &TLibraryRequests::floatsidf,
        &TLibraryRequests::u16_Float32, &TLibraryRequests::u16_Double};
    for (const TCase& c : cases) {
        Clear_Library_Records();
        MacroResultKinds[0] = c.Kinds;
        const std::vector<std::string> lines = Statement(c.Statement);
        // The further branches come on top of the 11 lines of the plain block, so the first case
        // gives 11 + 4 = 15. Indexing below relies on this size.
        ASSERT_EQ(lines.size(), 11u + c.Branches.size()) << c.Statement;
        // Index 7 is the first line after the outer .if and the byte, word and dword branches: 1 +
        // 3 * 2.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 7 + static_cast<std::ptrdiff_t>(c.Branches.size())),
                  c.Branches)
            << c.Statement;
        for (TLibraryRequestByte byte : all) {
            const bool wanted = std::find(c.Requests.begin(), c.Requests.end(), byte) != c.Requests.end();
            EXPECT_EQ(LibraryRequests.*byte, wanted ? 1 : 0) << c.Statement;
        }
    }
    // The tables are globals, so the slot is emptied to keep "Scale" and its kinds out of later
    // tests.
    MacroTable[0].clear();
    MacroResultKinds[0] = 0;
}

TEST_F(MacroHelpers, AReturnWithoutItsValueIsRefusedInPassThree)
{
    // The spelling matters: the message shows the type as written here, while the statement's word
    // is put into capitals.
    for (const char* type : {"Bit", "Byte", "Word", "Dword", "Float"}) {
        Clear_Library_Records();
        const std::string word = "RETURN_" + Upper_Ascii(type);
        std::vector<std::string> lines;
        // Three ways to leave the value out: nothing, blanks alone, and a comment straight after
        // the word.
        for (const std::string& line : {word, word + "   ", word + " ' no value"}) {
            const std::vector<std::string> errors = Errors_In_Pass_3([&] { lines = Statement(line); });
            EXPECT_EQ(errors, std::vector<std::string>{"Return_" + std::string(type) + " macro must contain a parameter"});
        }
        // The refusal does not hold back the request for the include file.
        EXPECT_EQ(LibraryRequests.reg_ld24_inc, 1);
        EXPECT_TRUE(Statement(word).empty()) << "pass 4 writes no line either";
    }
}

// ---- The helper macros in the simulator -----------------------------------------

std::string Include_Dir() { return std::string(OSTRA_SOURCE_DIR) + "/includes/sources"; }

// Assembles the include file, `prefix` lines and the statements' lines; runs them.
sim24::Machine Run_With_Helpers(const std::vector<std::string>& lines, const std::string& prefix,
                                const std::function<void(sim24::Machine&)>& preset)
{
    sim24::Options options = Sim_Options();
    options.include_dirs.push_back(Include_Dir());
    sim24::Machine m(options);
    // The prefix comes before the code because the .if conditions of a return block need their
    // symbols while assembling. The loop "1: bra 1b" ends the run. The four conversion routines
    // are labels on one shared return, so calls to them link and come back without converting, and
    // no float result may be checked through this function. The label "table" gives LABEL_WORD an
    // address to load.
    m.load_text(".include \"reg_ld24.inc\"\n" + prefix + "    .text\n__reset:\n" + Join(lines) +
                    "1:  bra 1b\n"
                    "__u08_Float32_:\n___floatsisf:\n___fixsfsi:\n__u16_Float32_:\n    return\n"
                    "table:\n    .word 0x1234\n",
                "macros.s");
    // Runs between loading and running, so the values are in place before the first instruction.
    // Callers may pass {}, and calling an empty std::function would throw.
    if (preset) preset(m);
    m.run(100000);
    EXPECT_EQ(m.result().reason, sim24::Stop::EndLoop) << Join(lines) << m.result().report();
    return m;
}

TEST_F(MacroHelpers, EveryHelperMacroAssembles)
{
    std::vector<std::string> lines;
    const auto add = [&](const std::string& statement) {
        const std::vector<std::string> written = Statement(statement);
        lines.insert(lines.end(), written.begin(), written.end());
    };
    for (const char* s : {"NUM_WREG 5", "NUM_BYTE 5, BA", "NUM_WORD 5, WA", "NUM_BIT 1, FLAGS, 2", "NUM_DWORD 5, DA",
                          "NUM_FLOAT 5, FA", "BYTE_WREG BA", "BYTE_BYTE BA, BB", "BYTE_WORD BA, WA",
                          "BYTE_BIT BA, FLAGS, 1", "BYTE_DWORD BA, DA", "BYTE_FLOAT BA, FA", "WORD_WREG WA",
                          "WORD_BYTE WA, BA", "WORD_WORD WA, WB", "WORD_BIT WA, FLAGS, 0", "WORD_DWORD WA, DA",
                          "WORD_FLOAT WA, FA", "BIT_WREG FLAGS, 1", "BIT_BYTE FLAGS, 1, BA", "BIT_WORD FLAGS, 1, WA",
                          "BIT_BIT FLAGS, 1, FLAGS, 2", "BIT_DWORD FLAGS, 1, DA", "BIT_FLOAT FLAGS, 1, FA",
                          "WREG_BYTE BA", "WREG_WORD WA", "WREG_BIT FLAGS, 3", "WREG_DWORD DA", "WREG_FLOAT FA",
                          "DWORD_WREG DA", "DWORD_BYTE DA, BA", "DWORD_WORD DA, WA", "DWORD_BIT DA, FLAGS, 4",
                          "DWORD_DWORD DA, DB", "DWORD_FLOAT DA, FA", "FLOAT_WREG FA", "FLOAT_BYTE FA, BA",
                          "FLOAT_WORD FA, WA", "FLOAT_BIT FA, FLAGS, 5", "FLOAT_DWORD FA, DA", "FLOAT_FLOAT FA, FB",
                          "LABEL_WORD TABLE, WA"})
        add(s);
    // One line per statement, so a writer that writes nothing or too much shows up here and not as
    // a gap in the simulator run.
    EXPECT_EQ(lines.size(), 42u);
    // No value is compared: the test holds if the text assembles and the run reaches the end loop.
    Run_With_Helpers(lines, "", {});
}

TEST_F(MacroHelpers, HelpersMoveValuesBetweenTypes)
{
    std::vector<std::string> lines;
    // The order carries meaning. BB is 0x81 when it is copied to WB, then bit 6 of FLAGS (0xC0)
    // overwrites it with 1, and the later move to DA reads that 1. WB still holds 0x81, so its
    // lowest bit sets bit 0 of FLAGS.
    for (const char* s : {"NUM_BYTE 300, BA", "NUM_DWORD -2, DB", "BYTE_WORD BB, WB", "WORD_BYTE FWA, SBA",
                          "DWORD_WORD FDA, WA", "BIT_BYTE FLAGS, 6, BB", "WORD_BIT WB, FLAGS, 0",
                          "BYTE_DWORD BB, DA", "NUM_BIT 0, FLAGS, 7", "DWORD_DWORD FDA, FDB"}) {
        const std::vector<std::string> written = Statement(s);
        lines.insert(lines.end(), written.begin(), written.end());
    }
    sim24::Machine m = Run_With_Helpers(lines, "", [](sim24::Machine& sim) {
        sim.set_byte("bb", 0x81);
        sim.set_word("fwa", 0x1234);
        sim.set_dword("fda", 0xCAFEF00D);
        sim.set_byte("flags", 0xC0);
    });
    EXPECT_EQ(m.byte("ba"), 300 & 0xFF);
    // The number is extended with its sign over all 32 bits.
    EXPECT_EQ(m.dword("db"), 0xFFFFFFFEu);
    EXPECT_EQ(m.word("wb"), 0x81);
    EXPECT_EQ(m.byte("sba"), 0x34);
    EXPECT_EQ(m.word("wa"), 0xF00D);
    EXPECT_EQ(m.byte("bb"), 1);                 // bit 6 of FLAGS
    EXPECT_EQ(m.byte("flags") & 0x81, 0x01);    // bit 0 from WB (0x81), bit 7 cleared
    EXPECT_EQ(m.dword("da"), 1u);               // BB after the bit move
    EXPECT_EQ(m.dword("fdb"), 0xCAFEF00Du);
}

TEST_F(MacroHelpers, AReturnBlockConvertsIntoTheCallersDestination)
{
    CurrentMacroName = "Scale";
    // One block serves all the runs below; the settings put before it decide which branch is
    // assembled.
    const std::vector<std::string> block = Statement("RETURN_WORD WA");
    // The numbers need only differ from one another, since the block compares return_type with
    // these same symbols.
    const std::string types = ".set type_bit, 1\n.set type_byte, 2\n.set type_word, 3\n.set type_dword, 4\n"
                              ".set type_float, 5\n";
    // The settings stand in for what an invocation of the macro would define. DA starts with all
    // bits set, so a move into a Dword must also clear the upper half to give 0x0105.
    const auto run = [&](const std::string& settings) {
        return Run_With_Helpers(block, types + settings, [](sim24::Machine& sim) {
            sim.set_word("wa", 0x0105);
            sim.set_dword("da", 0xFFFFFFFF);
        });
    };
    sim24::Machine toDword = run("scale_return=1\nreturn_type=type_dword\nreturn_var=da\n");
    EXPECT_EQ(toDword.dword("da"), 0x0105u);
    sim24::Machine toByte = run("scale_return=1\nreturn_type=type_byte\nreturn_var=bb\n");
    EXPECT_EQ(toByte.byte("bb"), 0x05);
    // The lowest bit of 0x0105 is 1 and lands in bit 4, which gives 0x10.
    sim24::Machine toBit = run("scale_return=1\nreturn_type=type_bit\nreturn_var=flags\nreturn_bitnum=4\n");
    EXPECT_EQ(toBit.byte("flags"), 0x10);
    // With scale_return at 0 the outer .if leaves the whole block out, and DA keeps its preset
    // value.
    sim24::Machine none = run("scale_return=0\nreturn_type=type_dword\nreturn_var=da\n");
    EXPECT_EQ(none.dword("da"), 0xFFFFFFFFu);
}

}  // namespace
