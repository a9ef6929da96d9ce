/*
 * Feeds small BASIC programs to the statement dispatcher and compares the assembler lines,
 * messages and library requests that come out. Many tests run the whole compile with Run_Passes.
 * Others run pass 1 and then one chosen pass, or set the pass state by hand and call the line or
 * statement functions directly. The compiler keeps its program, messages, operands and tables in
 * globals, so a test that compiles several programs calls SetUp between them or clears what the
 * next check reads. Where a jump target must be known, pass 1 has to come first, because it
 * declares the labels.
 */
#include "pass_harness.h"

#include <set>

#include "compiler/commands/macro_table.h"
#include "compiler/driver/dispatcher.h"
#include "compiler/text/keywords.h"
#include "compiler/text/unbuilt_statements.h"

namespace {

// Adds to the harness a way to look at one pass in isolation, so that a message can be tied to the
// pass that reports it. Compile_In_Pass does not call SetUp, so a test that uses it repeatedly
// must do that itself, or it builds on the state of the previous program.
class DispatcherTest : public PassTest {
protected:
    // The program compiled in pass 1 (to declare its labels) and then in the
    // given pass alone.
    void Compile_In_Pass(const std::vector<std::string>& lines, uint32_t pass)
    {
        Load(Merged_Program(lines));
        Set_Compile_Defaults();
        // A failed ASSERT leaves this helper and not the test that called it; the caller then goes
        // on with neither pass run.
        ASSERT_TRUE(Read_Test_Device());
        Run_Pass(1);
        // Pass 1 may have reported something too. Emptying both lists here means that what a test
        // reads afterwards comes from the chosen pass alone.
        MessageLines.clear();
        ExtraErrorLines.clear();
        Run_Pass(pass);
    }

    // The message of each line compiled alone in pass 3.
    std::vector<std::string> Pass3_Messages(const std::vector<std::string>& lines)
    {
        std::vector<std::string> result;
        for (const std::string& line : lines) {
            SetUp();
            Compile_In_Pass({line}, 3);
            const std::vector<std::string> messages = Messages();
            result.push_back(messages.size() == 1 ? messages[0] : "<" + std::to_string(messages.size()) + ">");
        }
        return result;
    }
};

// Mnemonics are recognised in any case and written in lower case, with operands largely as typed.
// "Pop.W WREG3" becomes "pop.w w3", while "Pop.D MyVar" loses its suffix. The blank before a colon
// or a comment stays, hence "pop myvar " and "bra z,target ". Elsewhere is declared nowhere and
// still passes, so these branches do not look their label up.
TEST_F(DispatcherTest, MnemonicsBranchesAndFlagsAsWritten)
{
    Load(Merged_Program({
        "Target:",
        "MOV.W #0x10 , W0",
        "exch.w W1,W2",
        "Pop.W WREG3 : Pop.D MyVar : Push.W W15 : Push.D [W1]",
        "Bra NZ, Target",
        "Bra Elsewhere",
        "BN Target",
        "BNN Elsewhere",
        "BZ Target ' comment",
        "Nop : Ret : Reset : Retfie : Skip",
        "ClrC : SetDC : SkpNZ",
        "BDC Target",
        "Jump Target",
        "Disi #5",
        "Disi 7",
        "MRepeat #3",
        "ClrWdt",
        "Num_Fsr : Reset_Bank",
        "ExitM",
        "Stop",
    }));
    EXPECT_EQ(Run_Passes(), 4u);
    // Most statements give one line, but BDC gives two: btsc skips the next instruction when bit 8
    // of sr is clear, so the goto runs when the bit is set. Jump gives the second "goto target".
    // Num_Fsr and Reset_Bank add nothing, so ".exitm" follows "clrwdt" directly.
    EXPECT_EQ(Code_Lines(), (TLineList{
                                ".global target",
                                "target:",
                                "    mov.w #0x10 , w0",
                                "    exch.w w1,w2",
                                "    pop.w w3",
                                "    pop myvar ",
                                "    push.w w15",
                                "    push [w1]",
                                "    bra nz,target",
                                "    bra elsewhere",
                                "    bra n,target",
                                "    bra nn,elsewhere",
                                "    bra z,target ",
                                "    nop",
                                "    return",
                                "    reset",
                                "    retfie",
                                "    bra $+4",
                                "    bclr.w sr,#0",
                                "    bset.w sr,#8",
                                "    btsc.w sr,#1",
                                "    btsc.w sr,#8",
                                "    goto target",
                                "    goto target",
                                "    disi #5",
                                "    disi #7",
                                "    repeat #3",
                                "    clrwdt",
                                ".exitm",
                                "1:",
                                "    bra 1b",
                            }));
    // BNN and CLRWDT write no marker; the other statements of a line only count.
    EXPECT_EQ(AsmLines[15], "; rd_i000009_f001_000007_p000016,0 mkr$ in [prog.bas] bn target");
    // Index 15 is the marker of "BN Target" and 16 its branch. Finding the BNN branch already at
    // 17 proves that no marker was written between them.
    EXPECT_EQ(AsmLines[17], "    bra nn,elsewhere");
    EXPECT_EQ(Messages(), std::vector<std::string>{"BDC is a two part mnemonic"});
    EXPECT_EQ(MessageLines[0].substr(0, 17), "Reminder! Line [1");
}

// Compiles two programs without a SetUp between them. The first ends at pass 3 because Reset_Bank
// takes no operand, and the second is the same program without that line.
TEST_F(DispatcherTest, MacroBodyWordsWriteTheirHelperLines)
{
    Load(Merged_Program({"Byte_Word Count, Total", "Num_Fsr : Num_Fsr2 5 : Set_Bank", "Reset_Bank 1"}));
    EXPECT_EQ(Run_Passes(), 3u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unrecognised, Illegal or Unresolvable character found '1 '"});
    // The first program may have left requests behind. They are reset so that the check of
    // reg_ld24_inc at the end can only be met by the second compile.
    LibraryRequests = TLibraryRequests{};
    Load(Merged_Program({"Byte_Word Count, Total", "Num_Fsr : Num_Fsr2 5 : Set_Bank"}));
    MessageLines.clear();
    EXPECT_EQ(Run_Passes(), 4u);
    EXPECT_EQ(Code_Lines(), TLineList{"    byte_word count, total"});
    EXPECT_TRUE(Library_Requested(&TLibraryRequests::reg_ld24_inc));
}

TEST_F(DispatcherTest, WatchdogTurnsNopAndTheEndLoopIntoClrwdt)
{
    Compile_In_Pass({"Nop : End"}, 1);
    // Pass 4 is started by hand, which lets WATCHDOG be set after the pass state is reset and
    // before any line is compiled. Nop then becomes clrwdt, and End gets a clrwdt between "1:" and
    // "bra 1b", inside the loop, so the watchdog is cleared on every turn.
    PassNumber = 4;
    Reset_Pass_State();
    DeclareSettings.WATCHDOG = 1;
    Compile_Lines("", "");
    EXPECT_EQ(Code_Lines(), (TLineList{"    clrwdt", "1:", "    clrwdt", "    bra 1b"}));
}

// Each line is compiled alone in pass 3 and must give exactly one message. Some cases depend on
// the test device, such as "MDo #3, Target", which is accepted on a device with a hardware loop.
// For "On WREG0 Goto A, B" neither label exists, but only the first one is reported.
TEST_F(DispatcherTest, RefusalsAndMisplacedWords)
{
    const std::string product = ProductName;
    const struct {
        const char* Line;
        std::string Message;
    } cases[] = {
        {"PokeCode 1,2", "PokeCode command not supported, use Cwrite instead"},
        {"PeekCode 1", "PeekCode command not supported, use Cread instead"},
        {"Write 1", "Write command not supported. Use Ewrite instead"},
        {"Eeprom 1", "Eeprom command not supported. Use Edata instead"},
        {"WriteCode 1", "WriteCode not supported. Use Cwrite instead"},
        {"ReadCode 1", "ReadCode not supported. Use Cread instead"},
        {"EraseCode 1", "EraseCode not supported. Use Cerase instead"},
        {"PortB_PullUps On", "PORTB_Pullups is not supported in " + product +
                                 " because of the complex nature of pin setup with 24-bit core devices"},
        {"Exit_Debug", "Software based debug or interrupts are not available in " + product},
        {"On_Soft_Interrupt Isr1", "Software Interrupts are not supported with " + product +
                                       ". Use the standard interrupt machanism"},
        {"On Interrupt Goto Isr1", "Software Interrupts are not supported with " + product +
                                       ". Use the standard interrupt machanism"},
        {"On Debug Goto X", "Software Debug is not supported with " + product + "."},
        {"On 5 Goto A, B", "Valid Variable Missing"},
        {"On WREG0 Goto A, B", "Label 'A' not found"},
        {"cPtr16 = 1", "cPtr16 can not be used as an assignment"},
        {"Config_Start", "Config_Start directive only applies to 18F devices"},
        {"Config_End", "Config_End directive only applies to 18F devices"},
        {"EndProc", "Misplaced EndProc"},
        {"Break", "Misplaced BREAK command"},
        {"Continue", "Misplaced CONTINUE command"},
        {"Case 1", "Misplaced CASE command"},
        {"Global X", "Dim must follow the Global directive"},
        {"USBin Buf", "Microcontroller does not support USB"},
        {"HBStart", "Device does not contain an I2C peripheral"},
        {"MDo #3, Target", "Device does not support a hardware loop"},
        {"Disi", "Parameter is missing"},
        {"Disi WREG2", "Must be a constant value for Disi"},
        {"(A) = 1", "General Syntax Error"},
        {"NotACommand = 1", "Item ' NOTACOMMAND ' not found"},   // the assignment reports it
    };
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        lines.push_back(c.Line);
        expected.push_back(c.Message);
    }
    // HBStart needs a device without I2C.
    const std::vector<std::string> messages = [&] {
        std::vector<std::string> result;
        for (const std::string& line : lines) {
            SetUp();
            Compile_In_Pass({line}, 3);
            // The I2C count is cleared only now because Compile_In_Pass reads the test device, on
            // which HBStart is accepted. The pass is then run again, with the messages emptied
            // first so that only the second run counts.
            if (line == "HBStart") {
                DeviceInfo.I2C = 0;
                MessageLines.clear();
                Run_Pass(3);
            }
            const std::vector<std::string> m = Messages();
            // A line with no message or with several puts its count in the list instead, for
            // example "<2 lines>". The results therefore stay in step with the cases, and a
            // mismatch shows at its own position.
            result.push_back(m.size() == 1 ? m[0] : "<" + std::to_string(m.size()) + " lines>");
        }
        return result;
    }();
    EXPECT_EQ(messages, expected);
}

// The first half covers words refused while declarations are read: PassNumber still being 1 after
// Run_Passes shows that the later passes were never started. The second half covers Enable and
// Disable in pass 4, where Debug, Interrupts and a bare Disable are accepted silently and only
// unknown words are reported.
TEST_F(DispatcherTest, ErrorsOfPassOneAndPassFour)
{
    for (const char* line : {"End If", "End Select", "End ISR", "End ISR-", "End Proc", "Global Byte X"}) {
        SetUp();
        Load(Merged_Program({line}));
        Run_Passes();
        EXPECT_EQ(PassNumber, 1u) << line;
        ASSERT_EQ(Messages().size(), 1u) << line;
    }
    // SetUp runs at the start of each turn of the loop, so the message of its last program,
    // "Global Byte X", is still there. The ASSERT in the loop guarantees that element 0 exists.
    EXPECT_EQ(Messages()[0], "Dim or Symbol must follow the Global directive");
    SetUp();
    Load(Merged_Program({"End Proc"}));
    Run_Passes();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Incorrect syntax. Use EndProc instead"});

    SetUp();
    Compile_In_Pass({"Enable Debug", "Disable", "Enable Interrupts", "Enable Foo", "Disable Bar"}, 4);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Unknown Enable request", "Unknown Disable request"}));
}

TEST_F(DispatcherTest, OlderSpellingsGetTheirReminderInPassFour)
{
    const struct {
        const char* Line;
        const char* Older;
        const char* Newer;
    } cases[] = {
        {"Debug 1", "Debug", "Rsout"},        {"DebugIn X", "DebugIn", "Rsin"},   {"Pause 10", "Pause", "DelayMs"},
        {"PauseUs 5", "PauseUs", "DelayUs"},  {"LcdOut 1", "LCDout", "Print"},    {"I2CRead 1", "I2Cread", "I2Cin"},
        {"I2CWrite 1", "I2Cwrite", "I2Cout"}, {"OWIn 1", "OWin", "Oread"},        {"OWOut 1", "OWout", "OWrite"},
        {"ShiftIn 1", "ShiftIn", "Shin"},     {"ShiftOut 1", "ShiftOut", "Shout"}, {"RCTime 1", "RCtime", "Rcin"},
        {"Count 1", "Count", "Counter"},
    };
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        lines.push_back(c.Line);
        expected.push_back(std::string(c.Older) + " is recognised in " + ProductName +
                           " but it's more appropriate to use " + c.Newer);
    }
    lines.push_back("Context Save");
    expected.push_back("Context Save or Restore are not required by " + ProductName + ", so they will be ignored");
    lines.push_back("DelayMs 10");   // the newer spelling reminds of nothing
    Compile_In_Pass(lines, 4);
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(MessageLines[0].substr(0, 18), "Reminder! Line [1]");

    SetUp();   // switched off
    // The same "Pause 10" adds no message in pass 3, so a program does not get its reminder twice.
    Compile_In_Pass({"Pause 10"}, 3);
    EXPECT_TRUE(Messages().empty());
}

// The ten statements give ten calls in order. BStart and BRestart share one routine, while HBStart
// and HBRestart have one each. A call alone is not enough: the statement must also request the
// library routine.
TEST_F(DispatcherTest, BusConditionsCallTheirRoutinesAndRequestThem)
{
    Load(Merged_Program({"BStart : BRestart", "BStop", "BusAck", "BusNack", "HBStart", "HBRestart : HBStop",
                         "HBusAck", "HBusNack"}));
    EXPECT_EQ(Run_Passes(), 4u);
    EXPECT_EQ(Code_Lines(), (TLineList{"    call busx__send_start", "    call busx__send_start",
                                       "    call busx__send_stop", "    call busx__send_ack",
                                       "    call busout__send_nack", "    call _hbusx__send_start",
                                       "    call _hbusx__send_restart", "    call _hbusx__send_stop",
                                       "    call _hbusx__send_ack", "    call _hbusx__send_nack"}));
    // Each entry is a pointer to a member of TLibraryRequests, which lets one loop test different
    // request fields and name the one that fails.
    for (TLibraryRequestByte byte :
         {&TLibraryRequests::bstart, &TLibraryRequests::busout__with_stop, &TLibraryRequests::busin__with_stop,
          &TLibraryRequests::busout__send_nack, &TLibraryRequests::hbusx__wait_for_idle,
          &TLibraryRequests::hbus_init})
        EXPECT_TRUE(Library_Requested(byte)) << Library_Request_Name(byte);
    // Besides the request fields, the bus statements must leave these names declared as variables.
    for (const char* name : {"__SYSCOM_BUSOUT_REQ_", "__SYSCOM_BUSHELPERS_REQ_", "__SYSCOM_BUSIN_REQ_",
                             "__SYSCOM_BUSNACK_REQ_", "__SYSCOM_HBUSHELPERS_REQ_"})
        EXPECT_TRUE(Is_Var_Name(name)) << name;
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(DispatcherTest, HardwareLoopOnADeviceThatHasOne)
{
    // The device must be chosen before Run_Passes. With the default one, MDo is refused, as the
    // refusal cases show. "Somewhere + 2" names no label of the program and still reaches the do
    // instruction as text, so the loop end is not looked up.
    DeviceName = "33FJ64MC802";
    Load(Merged_Program({"Top:", "MDo #3, Top", "MDo W1, Somewhere + 2"}));
    EXPECT_EQ(Run_Passes(), 4u);
    EXPECT_EQ(Code_Lines(), (TLineList{".global top", "top:", "    do #3,top", "    do w1,somewhere + 2"}));
}

// Covers the statements that count a byte variable up or down and jump. The variables are entered
// in the table by hand instead of by a Dim, first CNT as a byte and then W as a word, with
// CurrentOperand describing each before its Add_Var_Entry. This has to happen after pass 1 and
// before pass 4 compiles the statements.
TEST_F(DispatcherTest, DecrementAndJumpOnByteVariables)
{
    Compile_In_Pass({"Again:", "Djnz Cnt, Again", "Ijnz Cnt, Again", "Djnc Cnt, Again", "Ijc Cnt, Again"}, 1);
    CurrentOperand.AsmText = "CNT";
    CurrentOperand.TypeCode = tcByte;
    CurrentOperand.Address = 0x850;
    Add_Var_Entry(0, 3, maNormal, "CNT", ekScalar, 0, 0, 0);
    CurrentOperand.TypeCode = tcWord;
    CurrentOperand.AsmText = "W";
    Add_Var_Entry(0, 3, maNormal, "W", ekScalar, 0, 0, 0);
    DeclareSettings.OPTIMISER_LEVEL = 0;
    Run_Pass(4);
    EXPECT_TRUE(MessageLines.empty());
    const TLineList code = Code_Lines();
    ASSERT_GE(code.size(), 3u);
    EXPECT_EQ(code.back(), "    goto again");

    // There is no SetUp in this loop, because it would drop the hand-made variables that the cases
    // need. Only the messages are cleared and the program replaced; pass 1 then declares Again and
    // pass 3 reports. The operands are checked in turn: "Djnz" lacks its item, "Djnz Cnt Again"
    // its comma and "Djnz Cnt," its label.
    for (const auto& [line, message] : std::vector<std::pair<std::string, std::string>>{
             {"Djnz W, Again", "DJNZ mnemonic only operates on Byte variables"},
             {"Djnz Cnt, Nowhere", "Label 'Nowhere' not found"},
             {"Djnz Cnt Again", "Comma missing, or command terminated incorrectly"},
             {"Djnz", "Item is Missing"},
             {"Djnz Cnt,", "label Missing"},
             {"Djz W, Again", "DJZ mnemonic only operates on Byte variables"},
             {"Ijz Cnt Again", "Comma missing, or command terminated incorrectly"},
         }) {
        MessageLines.clear();
        Load(Merged_Program({"Again:", line}));
        Run_Pass(1);
        Run_Pass(3);
        EXPECT_EQ(Messages(), std::vector<std::string>{message}) << line;
    }
}

// An ElseIf without an If would be an error or a block end in a later pass. Pass 1 must step over
// it and the executable statements without a message, or the Dim on the last line would never be
// declared.
TEST_F(DispatcherTest, PassOneCompilesDeclarationsOnly)
{
    Load(Merged_Program({"High PORTB.0", "ElseIf X", "Nop", "Dim A As Byte"}));
    Set_Compile_Defaults();
    Run_Pass(1);
    EXPECT_TRUE(MessageLines.empty());
    EXPECT_EQ(ErrorCount, 0u);
    EXPECT_EQ(LineIndex, LineCount);   // no block end stops pass 1
}

TEST_F(DispatcherTest, ElseIfLetAndTheBlockWords)
{
    // The two words are joined into one command. "Else If" fills columns 0 to 6, so column 7 is
    // the first character after it and the condition is read from there.
    Load({"[1,0]Else If X > 1"});
    PassNumber = 2;
    ASSERT_TRUE(Read_Program_Line());
    Read_Statement_Head(0);
    Dispatch_Statement("", "");
    EXPECT_EQ(CommandWord, "ELSEIF");
    EXPECT_EQ(Column, 7u);

    Compile_In_Pass({"While 1", "Break", "Wend"}, 4);   // the labels come from the block
    EXPECT_EQ(Code_Lines(), (TLineList{"_lbl__2:", "    goto _lbl__3", "    goto _lbl__2", "_lbl__3:"}));
    AsmLines.clear();
    // The same words are compiled without a loop around them, so the labels must come from the
    // arguments: the first is the target of Break, the second that of Continue. Case writes no
    // code here; the statement loop ends with CommandWord left at "CASE", from which a caller can
    // tell what stopped it.
    Load({"[1,0]Break : Continue : Case 2"});
    LineIndex = 0;
    ASSERT_TRUE(Read_Program_Line());
    LineMarkerPending = true;
    Column = 0;
    Compile_Line_Statements("_lbl__2", "_lbl__1");
    EXPECT_EQ(Code_Lines(), (TLineList{"    goto _lbl__2", "    goto _lbl__1"}));
    EXPECT_EQ(CommandWord, "CASE");
}

// Guards against a keyword that the dispatcher knows but has no generator for. Such a word ends in
// Compile_Unbuilt_Statement, whose message carries the suffix tested here. Other errors are
// expected and ignored, since "X" is seldom a valid operand. A word added to KeywordTable is
// covered without changing this test.
TEST_F(DispatcherTest, EveryStatementHasItsGenerator)
{
    // Every word of the keyword table as a statement, and the statements that
    // no single word reaches.
    std::vector<std::vector<std::string>> programs;
    for (const TKeywordEntry& entry : KeywordTable)
        programs.push_back({std::string(entry.Word) + " X"});
    for (const char* line :
         {"MyMacro Macro", "On WREG0 Goto A", "_CProc_ P1", "@ nop", "Global Symbol X", "On_Hardware_Interrupt X",
          "ISR_Start", "ISR_End", "Decrement X", "Ptr8 X", "Ptr16 X", "Ptr32 X", "Ptr64 X", "Asm", "Proc P(X)",
          "#Enable X", "#Disable X", "#Local X", "#Error x", "#Include X", "#If X", "#Else", "#ElseIf X", "#EndIf",
          "#Define X", "#Undefine X", "#IfDef X", "#IfNDef X", "#IfMacro X", "#EndIfMacro", "#IfSym X",
          "#IfNSym X", "#EndIfSym"})
        programs.push_back({line});
    programs.push_back({"Dim A As Word", "A = WREG0 + 1"});
    programs.push_back({"MyCall 1, 2"});   // a name in the macro table
    const std::string suffix = "' is not available yet";
    for (const std::vector<std::string>& program : programs) {
        SetUp();
        // With USB present, the USB statements are not refused for the device before their
        // generator is reached.
        DeviceInfo.USB = 1;
        MacroTable[0] = "MYCALL";
        Load(Merged_Program(program));
        Set_Compile_Defaults();
        Run_Pass(1);
        // Only pass 3 matters here, as it is the pass in which an unbuilt statement reports
        // itself.
        MessageLines.clear();
        Run_Pass(3);
        for (const std::string& message : Messages()) {
            EXPECT_FALSE(message.ends_with(suffix)) << program.back() << ": " << message;
        }
    }
    // The macro table is shared by all tests, so the name is removed or a later program could take
    // MYCALL for a macro.
    MacroTable[0].clear();
    // The closing return of a procedure, inside one.
    SetUp();
    Load(Merged_Program({"EndProc"}));
    PassNumber = 4;
    Reset_Pass_State();
    // Set after Reset_Pass_State and just before the compile, to stand for an open procedure.
    // Without it EndProc is refused as misplaced. With it the statement writes the return and sets
    // InProcedure back to 0.
    InProcedure = 1;
    Compile_Lines("", "");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(Code_Lines(), TLineList{"    return"});
    EXPECT_EQ(InProcedure, 0);
}

// The text after X holds three colons, two of them inside quotes, and the second string also has
// an escaped quote that must not end it. The scan has to stop at the third colon, the separator
// before SetC, or the next statement would start in the middle of a string.
TEST_F(DispatcherTest, AnUnbuiltStatementStepsOverItsTextWithQuotedColons)
{
    // Outside pass 3 the scan goes on after the statement.
    Load({"[1,0]X \"a:b\", \"c\\\":\" : SetC"});
    PassNumber = 4;
    LineIndex = 0;
    ASSERT_TRUE(Read_Program_Line());
    Column = 2;
    Compile_Unbuilt_Statement("X");
    EXPECT_EQ(Next_Char(), ':');
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    PassNumber = 3;
    // The first call moved Column past the statement, so it is put back to 2, the opening quote,
    // before the same text is compiled in pass 3.
    Column = 2;
    Compile_Unbuilt_Statement("X");
    EXPECT_EQ(Messages(), std::vector<std::string>{"'X' is not available yet"});
}

} // namespace
