/*
 * Puts program lines of the form "[file,line]text" through Read_Program_Line and checks what it
 * leaves in the shared compile state: file, line number, text and length. Load supplies the lines
 * and LineIndex picks the one to read, so the tests move it between reads. A false result means a
 * line that is too long or an index past the end. Paths reach FileNames through
 * Handle_File_Marker, which works on the line read last, and messages name their file from that
 * table. Markers count lines from 0, messages from 1.
 */
#include "pass_harness.h"

namespace {

class ProgramLinesTest : public PassTest {};

TEST_F(ProgramLinesTest, MarkerGivesFileAndLineAndTheTextIsTrimmedAndUpperCased)
{
    FileNames[2] = "/home/user/lcd.inc";
    Load({"[2,41]  High PORTB.0  ", "{3,7}x", "no marker here", "[1,%101]y"});
    ASSERT_TRUE(Read_Program_Line());
    EXPECT_EQ(FileIndex, 2);
    EXPECT_EQ(FileName, "/home/user/lcd.inc");
    EXPECT_EQ(SourceLineNumber, 41u);
    // SourceLine and ScanLine lose the blanks on both sides, and LineLength counts the 12
    // characters left. LineTail keeps everything behind the marker, and RawLine keeps the marker
    // too.
    EXPECT_EQ(SourceLine, "High PORTB.0");
    EXPECT_EQ(ScanLine, "HIGH PORTB.0");
    EXPECT_EQ(LineLength, 12u);
    EXPECT_EQ(LineTail, "  High PORTB.0  ");
    EXPECT_EQ(RawLine, "[2,41]  High PORTB.0  ");

    LineIndex = 1;   // braces mark a line too
    ASSERT_TRUE(Read_Program_Line());
    EXPECT_EQ(FileIndex, 3);
    EXPECT_EQ(SourceLineNumber, 7u);
    EXPECT_EQ(SourceLine, "x");

    LineIndex = 2;   // a line without a marker keeps the file and line before it
    ASSERT_TRUE(Read_Program_Line());
    EXPECT_EQ(FileIndex, 3);
    EXPECT_EQ(SourceLineNumber, 7u);
    EXPECT_EQ(SourceLine, "no marker here");

    LineIndex = 3;   // the line number is read as a literal
    ASSERT_TRUE(Read_Program_Line());
    EXPECT_EQ(SourceLineNumber, 5u);
    EXPECT_EQ(SourceLine, "y");
}

// The lines that the program loader leaves out are those that
// Read_Program_Line loads with no text; a line too long to load is kept for
// its error.
TEST_F(ProgramLinesTest, BlankLinesAreThoseLoadedWithoutText)
{
    const std::string tooLong = "[1,2]" + std::string(1000, ' ');
    // The two strings built with an explicit length contain a zero character, which would
    // otherwise end them early.
    const TLineList lines = {"[1,4]",          "[1,4]  \t ",       "",        "  ",      "[1,5]x",  "x",
                             "{2,3}",          "[1,",              "[1",      "[1,5",    "[1,5]]",  "[1,%1] ",
                             "[1,5] \x01\x7f", std::string("[1,5] \0x", 8), std::string("\0", 1), "[1,5]\xa0",
                             "[1,5]'",         "[7,$1F] ",         tooLong};
    Load(lines);
    // LineIndex itself is the loop variable because Read_Program_Line takes its line from there. A
    // refused line makes the right side of the comparison false, so tooLong must not count as
    // blank although it holds nothing but spaces behind its marker.
    for (LineIndex = 0; LineIndex < lines.size(); ++LineIndex) {
        const bool loaded = Read_Program_Line();
        EXPECT_EQ(Is_Blank_Program_Line(lines[LineIndex]), loaded && LineLength == 0) << LineIndex;
    }
    EXPECT_FALSE(Is_Blank_Program_Line(tooLong));
    EXPECT_TRUE(Is_Blank_Program_Line("[1,5]"));
    EXPECT_FALSE(Is_Blank_Program_Line("[1,5]]"));
}

TEST_F(ProgramLinesTest, FileNumbersOfAnySizeNameTheirFiles)
{
    // The loader numbers its files without a bound below its include limit:
    // no number is folded onto another file's.
    FileNames[44] = "/x/forty-four.inc";
    FileNames[150] = "/x/one-fifty.inc";
    FileNames[300] = "/x/three-hundred.inc";
    struct TCase {
        std::string Line;
        uint32_t File;
        std::string Name;
    };
    // Kept in eight bits, 300 would turn into 44 and pick up the name of that file, which is why
    // both are in the table. A negative number and one too large for 32 bits both end up one above
    // MaxSourceFileNumber, with an empty name.
    const TCase cases[] = {
        {"[300,2]a", 300, "/x/three-hundred.inc"},
        {"[150,2]b", 150, "/x/one-fifty.inc"},
        {"[44,2]c", 44, "/x/forty-four.inc"},
        {"[256,2]d", 256, ""},
        {"[-1,2]e", MaxSourceFileNumber + 1, ""},
        {"[99999999999,2]f", MaxSourceFileNumber + 1, ""},
    };
    TLineList lines;
    for (const TCase& c : cases)
        lines.push_back(c.Line);
    Load(lines);
    for (uint32_t i = 0; i < lines.size(); ++i) {
        LineIndex = i;
        ASSERT_TRUE(Read_Program_Line()) << lines[i];
        EXPECT_EQ(FileIndex, cases[i].File) << lines[i];
        EXPECT_EQ(FileName, cases[i].Name) << lines[i];
        EXPECT_EQ(SourceLineNumber, 2u) << lines[i];
    }
}

TEST_F(ProgramLinesTest, LinesOf999CharactersAreRefusedWithTheErrorInPassThreeOnly)
{
    const std::string marker = "[1,4]";
    // The limit covers the marker too: 5 characters of marker and 993 of text make 998, the
    // longest line that is read. One more character makes tooLong.
    const std::string fits = marker + std::string(998 - marker.size(), 'A');
    const std::string tooLong = "[1,5]" + std::string(999 - marker.size(), 'A');
    for (uint32_t pass : {2u, 3u}) {
        // The test framework runs SetUp once per test, so the loop calls it again to give each
        // pass a clean state. The file name is set after it.
        SetUp();
        FileNames[1] = TestProgram;
        PassNumber = pass;
        Load({fits, tooLong});
        ASSERT_TRUE(Read_Program_Line());
        EXPECT_EQ(SourceLineNumber, 4u);
        EXPECT_EQ(LineLength, 998u - marker.size());
        LineIndex = 1;
        EXPECT_FALSE(Read_Program_Line());
        EXPECT_EQ(SourceLineNumber, 5u);   // its own marker
        // After a refusal LineLength holds the length of the whole line, marker included. After a
        // successful read it holds the text alone, 993 for the line before.
        EXPECT_EQ(LineLength, 999u);
        if (pass == 3)
            EXPECT_EQ(Messages(), std::vector<std::string>{"Line longer than 999 characters"});
        else
            EXPECT_TRUE(MessageLines.empty());
    }
    EXPECT_EQ(MessageLines[0], "Error at Line [6]\tIn file [" + TestProgram +
                                   "]\t*** Line longer than 999 characters! ***");
}

// The marker word that the procedure pre-scan writes before each call is
// not the program's: the line is measured as it was written. The same
// letters in quoted text are the program's own.
TEST_F(ProgramLinesTest, CallMarkersDoNotCountTowardsTheLineLength)
{
    const std::string marker = "[1,4]";
    const auto calls = [](int count) {
        std::string text = "W = 0";
        for (int i = 0; i < count; ++i) text += " + _CPROC_ F(1)";
        return text;
    };
    // Fills the line with blanks up to exactly `length` characters, the last being an apostrophe.
    // `length` must exceed marker and text together, or the unsigned subtraction wraps round to a
    // huge count.
    const auto padded = [&](std::string text, size_t length) {
        return marker + text + std::string(length - marker.size() - text.size() - 1, ' ') + "'";
    };
    struct TCase {
        std::string Line;
        size_t Written;   // the length as written, the marker of the line included
        bool Read;
    };
    const std::string marked = calls(100);   // 800 characters of marker words
    const std::string quoted = "Print \"" + std::string(60, 'x') + "_CPROC_ _CPROC_ \"";
    // Each marker word is 8 characters with its blank, so the first line of 1798 characters
    // measures 1798 - 800 = 998 and is read. The two words in quotes do count: without them the
    // last line would measure 999 - 16 = 983 and be accepted.
    const TCase cases[] = {
        {padded(marked, 998 + 800), 998, true},
        {padded(marked, 999 + 800), 999, false},
        {padded(quoted, 998), 998, true},
        {padded(quoted, 999), 999, false},
    };
    for (const TCase& c : cases) {
        SetUp();
        FileNames[1] = TestProgram;
        PassNumber = 3;
        Load({c.Line});
        EXPECT_EQ(Read_Program_Line(), c.Read) << c.Written;
        EXPECT_EQ(MessageLines.size(), c.Read ? 0u : 1u) << c.Written;
    }
}

TEST_F(ProgramLinesTest, ALineTooLongIsReportedAtItsOwnFileAndLine)
{
    // The first line of the program, the first line of an include file after
    // the Include line, and a line without a marker (taken to follow the line
    // before it).
    const std::string text(1000, 'A');
    FileNames[1] = TestProgram;
    FileNames[2] = "/x/lib.inc";
    struct TCase {
        TLineList Lines;
        std::string Message;
    };
    const TCase cases[] = {
        {{"[1,0]_TQ_FRF S 1," + TestProgram, "[1,0]" + text}, "Error at Line [1]\tIn file [" + TestProgram + "]"},
        {{"[1,6]Include \"lib.inc\"", "[2,0]_TQ_FRF S 2,/x/lib.inc", "[2,0]" + text},
         "Error at Line [1]\tIn file [/x/lib.inc]"},
        {{"[2,6]A = 1", text}, "Error at Line [8]\tIn file [/x/lib.inc]"},
    };
    for (const TCase& c : cases) {
        MessageLines.clear();
        ErrorCount = 0;
        LineHasError = false;
        PassNumber = 3;
        Load(c.Lines);
        // The earlier lines have to be read in order, as a line without a marker takes its
        // position from them. The loop ends with LineIndex on the last line, the one to be
        // refused.
        for (LineIndex = 0; LineIndex + 1 < c.Lines.size(); ++LineIndex)
            ASSERT_TRUE(Read_Program_Line());
        EXPECT_FALSE(Read_Program_Line());
        ASSERT_EQ(MessageLines.size(), 1u);
        EXPECT_EQ(MessageLines[0], c.Message + "\t*** Line longer than 999 characters! ***");
    }
}

TEST_F(ProgramLinesTest, NoLineIsReadPastTheEnd)
{
    Load({"[1,3]abc"});
    ASSERT_TRUE(Read_Program_Line());
    // An index equal to the line count is already past the end. Such a read adds no message and
    // leaves the text and line number of the last good read in place.
    LineIndex = 1;
    EXPECT_FALSE(Read_Program_Line());
    LineIndex = 7;
    EXPECT_FALSE(Read_Program_Line());
    EXPECT_EQ(SourceLine, "abc");
    EXPECT_EQ(SourceLineNumber, 3u);
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(ProgramLinesTest, StartMarkersRecordTheirPathInPassOneOnly)
{
    Load({"[1,0]_TQ_FRF S 3,/home/User/Inc File.inc", "[3,0]_TQ_FRF E 3,/other/path.inc",
          "[1,1]_TQ_FRF S 12,/home/user/twelve.inc", "[1,2]_TQ_FRF S 4,/home/user/semi;colon.inc",
          "[1,3]_TQ_FRF S 300,/home/user/three hundred.inc"});
    for (uint32_t line = 0; line < 5; ++line) {
        LineIndex = line;
        ASSERT_TRUE(Read_Program_Line());
        Column = 7;   // behind the word
        Handle_File_Marker();
    }
    // The path keeps its upper and lower case and its blanks. The E marker for file 3 carries
    // another path, which must not replace the one from the S marker.
    EXPECT_EQ(FileNames[3], "/home/User/Inc File.inc");
    EXPECT_EQ(FileNames[12], "/home/user/twelve.inc");
    EXPECT_EQ(FileNames[4], "/home/user/semi");   // cut at the semicolon
    EXPECT_EQ(FileNames[300], "/home/user/three hundred.inc");
    // Shows that 300 was read with all its digits and not cut to 30.
    EXPECT_EQ(FileNames[30], "");

    // The table is emptied first, so a name recorded in pass 2 could not be mistaken for one left
    // from the earlier reads.
    FileNames.fill({});
    PassNumber = 2;
    LineIndex = 0;
    ASSERT_TRUE(Read_Program_Line());
    Column = 7;
    Handle_File_Marker();
    EXPECT_EQ(FileNames[3], "");
}

TEST_F(ProgramLinesTest, TheMergedProgramNamesItsFilesInMessages)
{
    TLineList program = Merged_Program({"PokeCode"});
    // Inserted behind the first line of the merged program, so the include file comes before
    // PokeCode.
    program.insert(program.begin() + 1, "[1,0]_TQ_FRF S 2,/home/user/lib.inc");
    program.insert(program.begin() + 2, "[2,5]PeekCode");
    program.insert(program.begin() + 3, "[2,6]_TQ_FRF E 2,/home/user/lib.inc");
    Load(program);
    // Errors end the run after pass 3. The messages follow program order, and PokeCode is placed
    // in the main program again once the include file is over.
    EXPECT_EQ(Run_Passes(), 3u);
    EXPECT_EQ(MessageLines,
              (TLineList{"Error at Line [6]\tIn file [/home/user/lib.inc]\t*** PeekCode command not supported, use "
                         "Cread instead! ***",
                         "Error at Line [1]\tIn file [" + TestProgram +
                             "]\t*** PokeCode command not supported, use Cwrite instead! ***"}));
}

} // namespace
