// The directives through the passes: #ENABLE and #DISABLE, inline assembler,
// GOTO, ORG and #LOCAL, both kinds of conditional compilation, SYMBOL,
// CONFIG, the INCLUDE check and the refused interrupt statements.
#include "pass_harness.h"

#include <cstdlib>
#include <fstream>

#include "compiler/commands/inline_assembler.h"
#include "compiler/commands/macro_table.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/commands/symbol_directives.h"
#include "compiler/symbols/operands.h"
#include "platform/files.h"
#include "platform/lines.h"

namespace {

class DirectivesTest : public PassTest {
protected:
    // The passes over the program; the messages they reported.
    std::vector<std::string> Compile(const std::vector<std::string>& lines, uint32_t expectedPasses = 4)
    {
        SetUp();
        Load(Merged_Program(lines));
        EXPECT_EQ(Run_Passes(), expectedPasses) << lines.back();
        return Messages();
    }

    // The pass-4 lines of a program that compiles without messages.
    TLineList Code_Of(const std::vector<std::string>& lines)
    {
        EXPECT_EQ(Compile(lines), std::vector<std::string>{}) << lines.back();
        return Code_Lines();
    }
};

TEST_F(DirectivesTest, EnableAndDisableLists)
{
    EXPECT_EQ(Compile({"#Enable"}, 3), std::vector<std::string>{" is an unrecognised library subroutine name"});
    EXPECT_EQ(Compile({"#Enable HRSIN2, Hrsin3"}, 3),
              std::vector<std::string>{"Hrsin3 is an unrecognised library subroutine name"});
    EXPECT_EQ(Compile({"#Enable icos, Isin ,"}), std::vector<std::string>{});
    EXPECT_EQ(LibraryRequests.icos8, 1);
    EXPECT_EQ(LibraryRequests.isin8, 1);
    EXPECT_EQ(Compile({"#Enable TOUPPER_SELF : SetC", "#Disable Hrsin3, GLCD_ALL"}), std::vector<std::string>{});
    EXPECT_EQ(LibraryRequests.toupper__RAM, 1);
    EXPECT_EQ(LibraryRequests.toupper__self_RAM, 1);
    EXPECT_EQ(LibraryDisables.HRSIN3, 1);
    EXPECT_EQ(LibraryDisables.GLCD_CIRCLE, 1);
    EXPECT_EQ(LibraryDisables.PRINT, 1);
    EXPECT_EQ(Code_Lines(), TLineList{"    bset.w sr,#0"});   // the statement after the list is compiled
    // No comma between two keywords: the first is applied.
    EXPECT_EQ(Compile({"#Enable ICOS ISIN"}, 3),
              std::vector<std::string>{"Comma missing, or command terminated incorrectly"});
}

TEST_F(DirectivesTest, InlineAssemblerLines)
{
    EXPECT_EQ(Code_Of({"@ NOP"}), (TLineList{";[s_asm]", "  nop", ";[e_asm]"}));
    EXPECT_EQ(Code_Of({"Asm", "    Mov W0, W1", "Lbl1:", "EndAsm", "SetC"}),
              (TLineList{";[s_asm]", "    mov w0, w1", "lbl1:", ";[e_asm]", "    bset.w sr,#0"}));
    EXPECT_EQ(Compile({"SetC", "Asm", "  nop"}, 3), std::vector<std::string>{"Asm without EndAsm"});
    EXPECT_EQ(MessageLines[0].find("Error at Line [2]"), 0u) << MessageLines[0];

    // An "@" after other statements or a label carries only its assembler
    // text: the assembler never sees the BASIC before it.
    const TLineList labelled = Code_Of({"Lbl: @ nop", "SetC : @ Bra Lbl"});
    EXPECT_EQ(labelled, (TLineList{".global lbl", "lbl:", ";[s_asm]", "       nop", ";[e_asm]", "    bset.w sr,#0", ";[s_asm]",
                                   "         bra lbl", ";[e_asm]"}))
        << "got " << labelled.size() << " lines";
}

TEST_F(DirectivesTest, GotoOrgAndLocal)
{
    EXPECT_EQ(Code_Of({"Org 512"}), TLineList{"    .org 512"});
    // The assembler takes no sum after goto: the target goes to a symbol of
    // its own first.
    EXPECT_EQ(Code_Of({"Start: Goto Start", "Goto (Start+4)"}),
              (TLineList{".global start", "start:", "    goto start", ".set _lbl__2,start+4", "    goto _lbl__2"}));
    EXPECT_EQ(Code_Of({"#Local Tmp1, Tmp2"}), TLineList{" local tmp1, tmp2"});
    EXPECT_EQ(Compile({"Goto"}, 3), std::vector<std::string>{"Label name missing from Goto Missing"});
    EXPECT_EQ(Compile({"Goto Nowhere"}, 3), std::vector<std::string>{"Label 'NOWHERE' not found"});
    EXPECT_EQ(Compile({"#Local"}, 3), std::vector<std::string>{"Item is Missing"});
}

TEST_F(DirectivesTest, InternalLabelsCountWithTheBlockLabels)
{
    // A program with one If: its labels and the internal labels placed after
    // it come from one counter, so no two are the same.
    const TLineList code = Code_Of({"Dim B As Byte", "If B = 1 Then B = 2"});
    const uint32_t last = LabelCounter;
    Make_Internal_Label();
    EXPECT_EQ(LastInternalLabel, "_lbl__" + std::to_string(last + 1));
    EXPECT_EQ(New_Label_Name(), "_lbl__" + std::to_string(last + 2));
    Make_Internal_Label();
    EXPECT_EQ(LastInternalLabel, "_lbl__" + std::to_string(last + 3));
    const TLineList after = Code_Lines();
    ASSERT_GE(after.size(), code.size() + 2);
    EXPECT_EQ(after[after.size() - 2], "_lbl__" + std::to_string(last + 1) + ":");
    EXPECT_EQ(after.back(), "_lbl__" + std::to_string(last + 3) + ":");
    for (const std::string& line : code) EXPECT_NE(line, after.back()) << "label placed twice";
}

TEST_F(DirectivesTest, DirectivesPassedToTheAssembler)
{
    EXPECT_EQ(Code_Of({"#IfDef DEBUG_MODE", "#Define Speed = 3", "#ElseIf Speed > 2", "#Else : SetC ' the statement after it", "#EndIf",
                       "#IfNDef X", "#If 1", "#Include \"Extra.inc\"", "#Undefine Speed"}),
              (TLineList{".ifdef debug_mode", ".set speed = 3", ".elseif speed > 2", ".else", "    bset.w sr,#0", ".endif", ".ifndef x",
                         ".if 1", " #include extra.inc"}));
    // Inside a block the assembler decides, #Error is its .error line, naming the program's line; elsewhere the
    // compile stops at the line with the text.
    EXPECT_EQ(Code_Of({"#If 1", "#Error \"Bad clock\"", "#EndIf"}),
              (TLineList{".if 1", "    .error \"(in asm) bad clock (#error at line 2 of prog.bas)\"", ".endif"}));
    EXPECT_EQ(Compile({"#Error \"Bad clock\""}, 3), std::vector<std::string>{"Bad clock"});
    EXPECT_EQ(Compile({"#IfDef"}, 3), std::vector<std::string>{"Item is Missing"});
    EXPECT_EQ(Compile({"#Error Bad"}, 3), std::vector<std::string>{"Missing quotes from error directive"});
}

TEST_F(DirectivesTest, SymbolBlocksAreDecidedByTheCompiler)
{
    EXPECT_EQ(Code_Of({"Dim A As Byte", "#IfSym A, Missing", "SetC", "#EndIfSym", "#IfSym Missing", "SetZ",
                       "#IfNSym Other", "ClrC", "#EndIfSym", "#EndIfSym", "#IfNSym Missing, Other", "ClrZ",
                       "#EndIfSym", "#IfNSym A", "Nop", "#EndIfSym"}),
              (TLineList{"    bset.w sr,#0", "    bclr.w sr,#1"}));
    EXPECT_EQ(Compile({"#IfSym Missing", "SetC"}, 3), std::vector<std::string>{"#IfSym without #EndIfSym"});
    EXPECT_EQ(Compile({"SetC", "#IfNSym"}, 3), std::vector<std::string>{"Symbol's name is missing"});
    // A refused #IfSym leaves the depth as it was, so the next skipped block
    // still ends at its own #EndIfSym.
    EXPECT_EQ(Compile({"#IfSym", "#IfSym Missing", "SetC", "#EndIfSym", "SetZ"}, 3),
              std::vector<std::string>{"Symbol's name is missing"});
    SetUp();
    Load(Merged_Program({"#IfSym", "#IfSym Missing", "SetC", "#EndIfSym", "SetZ"}));
    Set_Compile_Defaults();
    ASSERT_TRUE(Read_Test_Device());
    Run_Pass(1);
    Run_Pass(4);
    EXPECT_EQ(Code_Lines(), TLineList{"    bset.w sr,#1"});
    EXPECT_EQ(IfSymDepth, 0);
}

TEST_F(DirectivesTest, MacroBlocks)
{
    const auto compile = [&](const std::vector<std::string>& lines, uint8_t used) {
        SetUp();
        MacroTable[0] = "SHOWIT";
        MacroUsed[0] = used;
        MacroIfLabelCounter = 0;
        Load(Merged_Program(lines));
        Run_Passes();
        MacroTable[0].clear();
        MacroUsed[0] = 0;
        return Code_Lines();
    };
    // The counter counts on through the passes: pass 4 is the third to use it.
    EXPECT_EQ(compile({"#IfMacro ShowIt", "SetC", "#EndIfMacro", "SetZ"}, 1),
              (TLineList{"    goto _lblm__2", "    bset.w sr,#0", "_lblm__2:", "    bset.w sr,#1"}));
    EXPECT_EQ(compile({"#IfMacro- ShowIt", "SetC", "#EndIfMacro-"}, 1), TLineList{"    bset.w sr,#0"});
    EXPECT_EQ(compile({"#IfMacro ShowIt", "SetC", "#EndIfMacro", "SetZ"}, 0), TLineList{"    bset.w sr,#1"});
    EXPECT_EQ(Compile({"#IfMacro Nothing"}, 3), std::vector<std::string>{"No such Macro found NOTHING"});
}

TEST_F(DirectivesTest, SymbolDeclarations)
{
    EXPECT_EQ(Compile({"Symbol FOR = 1"}, 1),
              std::vector<std::string>{
                  "'FOR' is a Protected Keyword used by the compiler or assembler, and cannot be used at this position"});
    EXPECT_EQ(Compile({"Dim Y As Word", "Symbol LED = PORTB.5", "Symbol N = 10", "Symbol M = N * 2",
                       "Symbol F = 1.5", "Symbol X = Y", "Symbol Hi = Y.HighByte", "Symbol Minus3 = -3",
                       "Start:", "Symbol Top = Start"}),
              std::vector<std::string>{});
    ASSERT_TRUE(Lookup_Named_Var(1, "LED"));
    EXPECT_EQ(CurrentOperand.TypeCode, tcBit);
    EXPECT_EQ(CurrentOperand.BitOrLength, 5u);
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"N", "10"}, {"M", "20"}, {"F", "1.5"}, {"MINUS3", "-3"}}) {
        Lookup_Operand(0, name);
        EXPECT_EQ(CurrentOperand.AsmText, text) << name;
    }
    Lookup_Operand(0, "Y");
    const int32_t address = CurrentOperand.Address;
    Lookup_Operand(0, "_X");
    EXPECT_EQ(CurrentOperand.Address, address);
    EXPECT_EQ(Compile({"Symbol N = 1", "Symbol N = 2"}, 1), std::vector<std::string>{"Duplicate declaration 'N' "});
    EXPECT_EQ(Compile({"Symbol Status = 1"}, 1),
              std::vector<std::string>{
                  "Duplicate declaration 'STATUS' : the 24FJ64GA002 has a register of this name; choose another name"});
    EXPECT_EQ(Compile({"Symbol = 1"}, 1), std::vector<std::string>{"Missing Alias name"});
    // Mended: a quoted literal is text. One that spelled a keyword was
    // refused as that keyword, one that spelled a variable's name made an
    // alias of it; neither names a value. One character is its code, an
    // escape the code of the character it stands for.
    for (const std::vector<std::string>& lines : {std::vector<std::string>{"Symbol Q = \"LE\""},
                                                  std::vector<std::string>{"Dim Ab As Byte", "Symbol Q = \"AB\""},
                                                  std::vector<std::string>{"Start:", "Symbol Q = \"START\""}})
        EXPECT_EQ(Compile(lines, 1), std::vector<std::string>{"Symbol declaration missing or incorrect"}) << lines.back();
    EXPECT_EQ(Compile({"Symbol Q1 = \"A\"", "Symbol Q2 = \"\\t\"", "Symbol Q3 = \"\\\"\" + 1"}),
              std::vector<std::string>{});
    for (const auto& [name, text] :
         std::vector<std::pair<std::string, std::string>>{{"Q1", "65"}, {"Q2", "9"}, {"Q3", "35"}}) {
        Lookup_Operand(0, name);
        EXPECT_EQ(CurrentOperand.AsmText, text) << name;
    }
    // Passes 3 and 4 step over the statement: what follows on the line is compiled.
    EXPECT_EQ(Code_Of({"Symbol K = 3 : SetC"}), TLineList{"    bset.w sr,#0"});
}

// A Symbol name of a label serves in every operand that takes a label: the
// jump names the label itself. A label that stands after the Symbol line is
// refused there, as any unknown value.
TEST_F(DirectivesTest, SymbolNamesOfLabelsInLabelOperands)
{
    const char* const statements[] = {
        "Goto TT",      "Gosub TT",    "Call TT",    "Branch A, [TT]",   "BranchL A, [TT]", "On A Goto TT",
        "On A Gosub TT", "If A = 1 Then TT",          "Serin PORTB.0\\PORTB.1, 84, 100, TT, [A]",
        "Serout PORTB.0\\PORTB.1, 84, 100, TT, [A]", "Rsin {TT}, A", "Hrsin {TT}, A", "A = Hrsin, {5, TT}",
        "Hserin 5, TT, [A]", "Owin PORTB.0, 1, TT, [A]", "Button PORTB.2, 0, 255, 0, A, 1, TT", "Djnz A, TT",
        "Bra TT",       "Bnz TT",
    };
    for (const char* statement : statements) {
        // Only the hints of Branch, On Goto and Owin are reported.
        const std::vector<std::string> lines = {"Dim A As Byte", "Goto Begin", "Tmo:", "Begin:", "Symbol TT = Tmo",
                                                statement};
        for (const std::string& m : Compile(lines))
            EXPECT_TRUE(m.find("suitable") != std::string::npos || m.find("appropriate") != std::string::npos)
                << statement << ": " << m;
        bool named = false;
        for (const std::string& line : Code_Lines()) {
            const std::string upper = Upper_Ascii(line);
            named = named || upper.ends_with(",TMO") || upper.ends_with(" TMO");
            EXPECT_FALSE(upper.ends_with(",TT") || upper.ends_with(" TT")) << statement << ": " << line;
        }
        EXPECT_TRUE(named) << statement;
    }
    EXPECT_EQ(Compile({"Symbol Qq = Later", "Goto Qq", "Later:"}, 1),
              std::vector<std::string>{"Later is declared after this line. A Symbol must follow the declaration of what "
                                       "it names"});
    EXPECT_EQ(Compile({"Symbol Qq = Nowhere"}, 1), std::vector<std::string>{"Symbol declaration missing or incorrect"});
}

TEST_F(DirectivesTest, ConfigWordsAndTheIncludeCheck)
{
    // A named setting is given to the assembler as an equate of its mask
    // (from the device file); a number keeps its value, in the assembler's
    // hexadecimal form when it is written with "$" or "%".
    EXPECT_EQ(Compile({"Config CONFIG1 = JTAGEN_OFF, FWDTEN_OFF", "Config Config2 Poscmod_HS, $FBFF, %1111111111111111, 65535"}),
              std::vector<std::string>{});
    EXPECT_TRUE(ConfigGiven);
    ASSERT_GE(ConfigLines.size(), 2u);
    EXPECT_EQ(ConfigLines[ConfigLines.size() - 2],
              ".equ JTAGEN_OFF, 0x3FFF\r\n.equ FWDTEN_OFF, 0x7F7F\r\n"
              ".section __CONFIG1.sec, code\r\n.global __CONFIG1\r\n__CONFIG1: .pword JTAGEN_OFF&FWDTEN_OFF");
    EXPECT_EQ(ConfigLines.back(), ".equ POSCMOD_HS, 0xFFFE\r\n"
                                  ".section __CONFIG2.sec, code\r\n.global __CONFIG2\r\n"
                                  "__CONFIG2: .pword POSCMOD_HS&0xfbff&0xffff&65535");
    EXPECT_EQ(Compile({"Config CONFIG9 = X"}, 3), std::vector<std::string>{"CONFIG9 is an unknown Config Word name"});
    // A constant of the program is its own equate.
    EXPECT_EQ(Compile({"Symbol MyCfg = $7FDF", "Config CONFIG2 = MyCfg, IESO_OFF"}), std::vector<std::string>{});
    EXPECT_EQ(ConfigLines.back(), ".equ IESO_OFF, 0x7FFF\r\n.section __CONFIG2.sec, code\r\n.global __CONFIG2\r\n"
                                  "__CONFIG2: .pword MYCFG&IESO_OFF");
    // A name that the device file gives the word no setting of, at its line
    // with the name as written: another word's setting, or none at all.
    EXPECT_EQ(Compile({"Config Config2 = FNOSC_PRI, Gcp_Off"}, 3),
              std::vector<std::string>{"Gcp_Off is an unknown setting of Config Word CONFIG2"});
    EXPECT_EQ(Compile({"Config CONFIG1 = POSCMOD_HX"}, 3),
              std::vector<std::string>{"POSCMOD_HX is an unknown setting of Config Word CONFIG1"});
    // What the assembler would refuse, or take into a word of 16 bits
    // without the bits beyond them, is refused at the line, naming the word.
    const struct {
        std::vector<std::string> Lines;
        const char* Message;
    } refused[] = {
        {{"Config CONFIG1 = JTAGEN_OFF", "Config Config1 = FWDTEN_OFF"},
         "Config Word CONFIG1 is already set by an earlier Config line"},
        {{"Config CONFIG1 = , JTAGEN_OFF"}, "Value missing from Config Word CONFIG1"},
        {{"Config CONFIG2"}, "Value missing from Config Word CONFIG2"},
        {{"Config CONFIG1 = $FFFFFFFF"}, "$FFFFFFFF does not fit in the 16 bits of Config Word CONFIG1"},
        {{"Config CONFIG1 = 99999999999999999999"},
         "99999999999999999999 does not fit in the 16 bits of Config Word CONFIG1"},
        {{"Config CONFIG2 = IESO_OFF, 65536"}, "65536 does not fit in the 16 bits of Config Word CONFIG2"},
        {{"Config CONFIG2 = %10000000000000000"},
         "%10000000000000000 does not fit in the 16 bits of Config Word CONFIG2"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(Compile(c.Lines, 3), std::vector<std::string>{c.Message}) << c.Lines.back();
    // The largest values and each word once are taken.
    EXPECT_EQ(Compile({"Config CONFIG1 = $FFFF, 65535", "Config CONFIG2 = %1111111111111111"}), std::vector<std::string>{});

    // The search folders: the program's folder, the includes folder and the
    // folders below it, the user's own folders under $HOME.
    const std::string folder = Make_Work_Folder("ostra_include_");
    ASSERT_FALSE(folder.empty());
    for (const char* sub : {"sources/", "home/", "home/WYB/", "home/WYB/Includes/"})
        ASSERT_EQ(system(("mkdir -p " + folder + sub).c_str()), 0);
    std::ofstream(folder + "sources/Found.inc") << "x\n";
    std::ofstream(folder + "home/WYB/Includes/mine.inc") << "x\n";
    std::ofstream(folder + "sources/a") << "x\n";
    const std::string savedIncludes = IncludesDir;
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome != nullptr ? savedHome : "";
    IncludesDir = folder;
    setenv("HOME", (folder + "home").c_str(), 1);
    EXPECT_EQ(Compile({"Include \"Found.inc\"", "Include \"found.INC\"", "Include \"mine.inc\"", "Include \"a\""}),
              std::vector<std::string>{});
    EXPECT_EQ(Compile({"Include \"Absent.inc\""}, 3), std::vector<std::string>{"Include file Absent.inc Cannot be found"});
    EXPECT_EQ(Compile({"Include \"b\""}, 3), std::vector<std::string>{"Include file b Cannot be found"});
    IncludesDir = savedIncludes;
    if (savedHome != nullptr)
        setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(system(("rm -rf " + folder).c_str()), 0);
}

TEST_F(DirectivesTest, RefusedInterruptForms)
{
    EXPECT_EQ(Compile({"On_Hardware_Interrupt Goto Isr"}, 1),
              std::vector<std::string>{"ON_HARDWARE_INTERRUPT is not supported with Galvex24. Use the standard interrupt mechanism"});
    EXPECT_EQ(Compile({"On_Low_Interrupt Goto Isr"}, 1),
              std::vector<std::string>{"Low Priority Interrupts only supported on 18F devices"});
}

} // namespace

namespace {

// EDATA on a device with an EEPROM: each name is a constant, the index of its
// table's first word; the items are the rows of the EEPROM section.
TEST_F(DirectivesTest, EDataRowsAndNames)
{
    SetUp();
    Load(Merged_Program({"First EData 1, 300, \"AB\"", "Second EData As Word 7", "Dim W As Word", "W = Second"}));
    EXPECT_EQ(Run_Passes({.Settings = [] { DeviceInfo.EEPROM = 1024; }}), 4u);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_TRUE(EDataPresent);
    ASSERT_EQ(EDataCount, 5u);
    EXPECT_EQ(std::vector<std::string>(EDataLines.begin(), EDataLines.begin() + 5),
              (std::vector<std::string>{"0x01", "300", "65", "66", "0x0007"}));
    Lookup_Operand(0, "SECOND");
    EXPECT_EQ(CurrentOperand.AsmText, "4");
}

}  // namespace
