/*
 * Checks the comment lines that tie assembler output to its source line. Format_Statement_Marker
 * builds the text from given fields, while Emit_Statement_Marker decides from global state whether
 * to write one: the pass, MarkersActive, LineMarkerPending and the last marked line number. In
 * pass 4 the counter goes up with each of these calls even when no line is written, so the numbers
 * in the output can have gaps.
 */
#include "pass_harness.h"

namespace {

class StatementMarkersTest : public PassTest {
protected:
    // Stands in for reading a new line. It clears LabelEmitted, so a test that wants a label in
    // front sets the flag after this call.
    void Line(const std::string& text, uint8_t file = 1)
    {
        FileIndex = file;
        SourceLine = text;
        LineMarkerPending = true;
        LabelEmitted = false;
    }
};

TEST_F(StatementMarkersTest, FieldsOfTheMarkerLine)
{
    // Line is zero-based and printed plus one, so 11 gives 000012 and 4294967295 gives 4294967296
    // without wrapping to 0. The name is what follows the last slash, backslash or colon:
    // "/x/y:z.inc" gives "z.inc", and a path ending in a slash gives an empty name.
    const struct {
        uint32_t Counter;
        uint8_t File;
        uint32_t Line;
        const char* Path;
        const char* Expected;
    } cases[] = {
        {9, 8, 0, "/a/prog.bas", "; RD_I000009_F008_000001_P000016,0 mkr$ in [prog.bas] t"},
        {10, 9, 11, "prog.bas", "; RD_I000010_F09_000012_P000016,0 mkr$ in [prog.bas] t"},
        {1, 10, 999998, "C:\\w\\Lib.inc", "; RD_I000001_F010_999999_P000016,0 mkr$ in [Lib.inc] t"},
        {1, 98, 999999, "/x/y:z.inc", "; RD_I000001_F098_1000000_P000016,0 mkr$ in [z.inc] t"},
        {1000000, 99, 4294967295u, "", "; RD_I1000000_F99_4294967296_P000016,0 mkr$ in [] t"},
        {1, 100, 3, "/p/", "; RD_I000001_F100_000004_P000016,0 mkr$ in [] t"},
        {1, 0, 3, "q", "; RD_I000001_F000_000004_P000016,0 mkr$ in [q] t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format_Statement_Marker(c.Counter, c.File, c.Line, c.Path, "t"), c.Expected);
}

TEST_F(StatementMarkersTest, OneMarkerPerLineInPassFourOnly)
{
    FileName = "/home/user/Prog.BAS";
    SourceLineNumber = 11;
    for (uint32_t pass : {1u, 2u, 3u}) {
        PassNumber = pass;
        Line("High PORTB.0");
        Emit_Statement_Marker();
        EXPECT_EQ(MarkerCounter, 0u);
    }
    PassNumber = 4;
    Line("  High PORTB.0 : Low PORTB.1");
    Emit_Statement_Marker();
    Emit_Statement_Marker();   // the second statement of the line only counts
    EXPECT_EQ(MarkerCounter, 2u);
    EXPECT_EQ(AsmLines, TLineList{"; rd_i000001_f001_000012_p000016,0 mkr$ in [prog.bas] high portb.0 : low portb.1"});

    AsmLines.clear();
    SourceLineNumber = 12;
    Line("Start: High PORTB.0");
    // With a label already written, the marker text starts behind the first colon and its blanks:
    // "Start: High PORTB.0" leaves "high portb.0".
    LabelEmitted = true;
    Emit_Statement_Marker();
    SourceLineNumber = 13;
    Line("Nop : Here:   Low PORTB.1");   // the text after the line's first colon
    LabelEmitted = true;
    Emit_Statement_Marker();
    SourceLineNumber = 14;
    Line("Print \"x\"");
    Emit_Statement_Marker_Text("Own Text");
    EXPECT_EQ(AsmLines, (TLineList{"; rd_i000003_f001_000013_p000016,0 mkr$ in [prog.bas] high portb.0",
                                   "; rd_i000004_f001_000014_p000016,0 mkr$ in [prog.bas] here:   low portb.1",
                                   "; rd_i000005_f001_000015_p000016,0 mkr$ in [prog.bas] own text"}));
    // Kept zero-based, although the marker itself shows 000015.
    EXPECT_EQ(LastMarkedLine, 14u);
}

TEST_F(StatementMarkersTest, LinesThatGetNoMarker)
{
    PassNumber = 4;
    FileName = TestProgram;
    // The first line of a file at the start of the pass: LastMarkedLine is 0.
    SourceLineNumber = 0;
    Line("Nop");
    Emit_Statement_Marker();
    EXPECT_TRUE(AsmLines.empty());
    EXPECT_FALSE(LineMarkerPending);
    // A line with the same number in another file.
    SourceLineNumber = 5;
    Line("Nop", 1);
    Emit_Statement_Marker();
    Line("Nop", 2);
    Emit_Statement_Marker();
    EXPECT_EQ(AsmLines.size(), 1u);
    // Inside a macro body: the counter counts, nothing else changes.
    MarkersActive = false;
    SourceLineNumber = 9;
    Line("Nop");
    Emit_Statement_Marker();
    EXPECT_EQ(MarkerCounter, 4u);
    EXPECT_TRUE(LineMarkerPending);
    EXPECT_EQ(LastMarkedLine, 5u);
    EXPECT_EQ(AsmLines.size(), 1u);
}

TEST_F(StatementMarkersTest, EndmSwitchesMarkersBackOn)
{
    Load(Merged_Program({"Nop", "EndM", "Nop"}));
    FileNames[1] = TestProgram;
    PassNumber = 4;
    Reset_Pass_State();
    // Set after the reset, so that nothing the reset does can undo it.
    MarkersActive = false;
    LineIndex = 1;
    Compile_Lines("", "");   // the body's loop stops at ENDM; its line has no marker
    EXPECT_TRUE(MarkersActive);
    EXPECT_EQ(LineIndex, 2u);
    // Steps over the ENDM line where the first loop stopped. The marker that follows has number 2
    // because the Nop in the body was counted without being written.
    ++LineIndex;
    Compile_Lines("", "");
    EXPECT_EQ(AsmLines,
              (TLineList{"    nop", "; rd_i000002_f001_000003_p000016,0 mkr$ in [prog.bas] nop", "    nop"}));
}

TEST_F(StatementMarkersTest, LabelHereWritesALabelLine)
{
    PassNumber = 4;
    Emit_Label_Here("_Lbl__3");
    // A blank name writes nothing, and neither does the call in pass 3 below.
    Emit_Label_Here("   ");
    PassNumber = 3;
    Emit_Label_Here("_lbl__4");
    EXPECT_EQ(AsmLines, TLineList{"_lbl__3:"});
}

} // namespace
