// The optimiser's assembler-line scanner, its label index and the branch
// relaxation pass that turns jump-on-bit markers into branch forms.
#include "tests/emit/emit_fixture.h"

#include "compiler/optimiser/asm_line_scanner.h"
#include "compiler/optimiser/optimiser_passes.h"
#include "compiler/text/scanner.h"

using namespace emittest;

namespace {

class RelaxBranches : public EmitTest {};

// The lines of AsmLines with the CR LF of multi-line entries split.
std::vector<std::string> Split_Entries()
{
    std::vector<std::string> lines;
    for (const std::string& entry : AsmLines) {
        size_t start = 0;
        for (size_t at = entry.find("\r\n"); at != std::string::npos; at = entry.find("\r\n", start)) {
            lines.push_back(entry.substr(start, at - start));
            start = at + 2;
        }
        lines.push_back(entry.substr(start));
    }
    return lines;
}

TEST_F(RelaxBranches, TheFieldReadersStopOnCommasAndBlanks)
{
    Load_Asm_Line("    mov.w w0,w1");
    EXPECT_EQ(Read_Asm_Field(), "mov.w");
    EXPECT_EQ(Column, 9u);
    EXPECT_EQ(Read_Asm_Field(), "w0");
    EXPECT_EQ(Column, 12u);
    ++Column;
    EXPECT_EQ(Read_Asm_Field(), "w1");
    EXPECT_EQ(Column, LineLength);
    Load_Asm_Line("");
    EXPECT_EQ(Skip_Asm_Blanks(), '\0');
    Load_Asm_Line("\t;");
    EXPECT_EQ(Skip_Asm_Blanks(), ';');
    EXPECT_EQ(Column, 1u);
    Load_Asm_Line("  \t");
    EXPECT_EQ(Skip_Asm_Blanks(), ' ');
    EXPECT_EQ(Column, 2u);
    Load_Asm_Line("Loop1:");
    EXPECT_EQ(Read_Asm_Label(), "Loop1");   // the case is kept
    Load_Asm_Line("name = 5");
    EXPECT_EQ(Read_Asm_Label(), "name");
    Load_Asm_Line("    nop");
    EXPECT_EQ(Read_Asm_Label(), "");
}

// The fields of a line as the passes read them once: the mnemonic, the
// first operand, the second after the character that ends the first, and
// whether a third follows; a tab belongs to a field, and blanks before a
// comma end the first operand.
TEST_F(RelaxBranches, EachLineGivesItsFields)
{
    struct TCase {
        std::string Line;
        std::string Mnemonic, S, D;
        bool Third;
    };
    const std::vector<TCase> cases = {
        {"    mov.w w0,w1", "mov.w", "w0", "w1", false},
        {"    mov.w w0,w1,w2", "mov.w", "w0", "w1", true},
        {"    mov.w w0, w1", "mov.w", "w0", "w1", false},
        {"    mov.w w0 ,w1", "mov.w", "w0", "w1", false},
        {"    add w0 , w1 , w2", "add", "w0", "w1", true},
        {"    mov.w #5,w0 ; note", "mov.w", "#5", "w0", false},
        {"    return", "return", "", "", false},
        {"    nop  ", "nop", "", "", false},
        {"\tcall\tsub1", "call\tsub1", "", "", false},
        {"   \t", "\t", "", "", false},
        {"", "", "", "", false},
        {"lbl: mov.w w0,w1", "lbl:", "mov.w", "0", true},
        {"    cp0.w tq7", "cp0.w", "tq7", "", false},
    };
    for (const TCase& c : cases) {
        const TAsmFields f = Read_Asm_Fields(c.Line);
        EXPECT_EQ(f.Mnemonic, c.Mnemonic) << c.Line;
        EXPECT_EQ(f.S, c.S) << c.Line;
        EXPECT_EQ(f.D, c.D) << c.Line;
        EXPECT_EQ(f.ThirdOperand, c.Third) << c.Line;
        // The scanner's readers take the same steps.
        Load_Asm_Line(c.Line);
        EXPECT_EQ(Read_Asm_Field(), c.Mnemonic) << c.Line;
    }
    TAsmCursor cursor{"name = 5"};
    EXPECT_EQ(cursor.Label(), "name");
    EXPECT_EQ(cursor.Column, 4u);
    EXPECT_EQ(TAsmCursor{"a,b"}.Label(), "a");
    EXPECT_EQ((TAsmCursor{std::string_view("x\0y", 3)}.Label()), "x");
    EXPECT_EQ((TAsmCursor{"ab", 5}.Label()), "");
    EXPECT_EQ((TAsmCursor{"ab", 5}.Field()), "");
    EXPECT_TRUE(Equals_Lowered("BRA", "bra"));
    EXPECT_TRUE(Equals_Lowered("Bra", "bra"));
    EXPECT_FALSE(Equals_Lowered("BRA ", "bra"));
    EXPECT_FALSE(Equals_Lowered("@", "`"));   // only letters change their case
    EXPECT_FALSE(Equals_Lowered("[", "{"));
}

// The tests for capitals, line breaks and either of two characters read
// eight characters at a time: each character in each position of texts up to
// 20 long, the neighbours of "A" and "Z" and bytes with the high bit set
// (whose low bits may look like a capital, a CR or an LF) among them, answer
// as a walk over the text.
TEST_F(RelaxBranches, CapitalsAndLineBreaksAreFoundInEveryPosition)
{
    const std::string probes =
        std::string("AZ@[az\r\n\";:") + '\xC1' + '\xDA' + '\x8D' + '\x8A' + '\xA2' + '\xBB' + '\xFF' + '\x01';
    for (size_t length = 0; length <= 20; ++length) {
        for (size_t at = 0; at < length; ++at) {
            for (const char probe : probes) {
                std::string text(length, 'x');
                text[at] = probe;
                bool capital = false;
                size_t lineBreak = std::string::npos;
                size_t quoteOrComment = std::string::npos;
                for (size_t i = 0; i < text.size(); ++i) {
                    capital = capital || (text[i] >= 'A' && text[i] <= 'Z');
                    if (lineBreak == std::string::npos && (text[i] == '\r' || text[i] == '\n')) lineBreak = i;
                    if (quoteOrComment == std::string::npos && (text[i] == '"' || text[i] == ';')) quoteOrComment = i;
                }
                EXPECT_EQ(Find_Either_Character(text, '"', ';'), quoteOrComment) << length << " " << at << " " << int(probe);
                EXPECT_EQ(Has_Upper_Ascii(text), capital) << length << " " << at << " " << int(probe);
                EXPECT_EQ(Find_Line_Break(text), lineBreak) << length << " " << at << " " << int(probe);
                for (size_t from = 0; from <= length; ++from)
                    EXPECT_EQ(Find_Line_Break(text, from), lineBreak != std::string::npos && lineBreak >= from ? lineBreak
                                                                                                            : std::string::npos)
                        << length << " " << at << " " << from;
            }
        }
    }
}

TEST_F(RelaxBranches, TheIndexHoldsOnlyTheLabelLinesAfterTheCodeStart)
{
    EXPECT_FALSE(Build_Label_Index({"a:", "galvex_code_start_:"}));
    EXPECT_TRUE(LabelLineIndex.empty());
    EXPECT_EQ(Label_Line("a"), AbsentLabelLine);
    const TLineList lines = {"before:", "galvex_code_start_:", "    nop", "lbl:", "; note", "1:", "    .text",
                             "__eof:", "after: ; x"};
    EXPECT_TRUE(Build_Label_Index(lines));
    EXPECT_EQ(LabelLineIndex, (TLineList{"lbl,3", "after,8"}));
    EXPECT_EQ(Label_Line("lbl"), 3u);
    EXPECT_EQ(Label_Line("after"), 8u);
    EXPECT_EQ(Label_Line("before"), AbsentLabelLine);
    // The look-up reads each entry's label field, as it reads entries that
    // are added to the list after the index was built.
    EXPECT_TRUE(Build_Label_Index({"galvex_code_start_:", "\ttabbed:", "lbl:", "lbl:"}));
    EXPECT_EQ(LabelLineIndex, (TLineList{"\ttabbed,1", "lbl,2", "lbl,3"}));
    EXPECT_EQ(Label_Line("tabbed"), 1u);
    EXPECT_EQ(Label_Line("\ttabbed"), AbsentLabelLine);
    EXPECT_EQ(Label_Line("lbl"), 3u);
    LabelLineIndex.push_back("late,9");
    LabelLineIndex.push_back("lbl,7");
    EXPECT_EQ(Label_Line("late"), 9u);
    EXPECT_EQ(Label_Line("lbl"), 7u);
}

TEST_F(RelaxBranches, DistancesCountInstructionLinesOnly)
{
    AsmLines = {"galvex_code_start_:", "    nop", "", "", "", "", "", "",
                "l1:", "    nop", "    nop;__use__tgoto 1,nb,1,l2", "    nop", "l2:"};
    Build_Label_Index(AsmLines);
    EXPECT_EQ(Label_Distance(10, "l2"), 2);
    EXPECT_EQ(Label_Distance(10, "l1"), -1);
    // Comments, directives, source-line markers and other labels do not count.
    AsmLines = {"galvex_code_start_:", "l1:", "; c", "    nop", ";mkr$ 3", "other:", "    .ln 4",
                "    nop;__use__tgoto 1,nb,1,l2", "; c", "    nop", ";mkr$ 5", "other2:", "l2:"};
    Build_Label_Index(AsmLines);
    EXPECT_EQ(Label_Distance(7, "l2"), 2);
    EXPECT_EQ(Label_Distance(7, "l1"), -1);
    EXPECT_EQ(Label_Distance(7, "nowhere"), 2);   // forwards to the end
}

// The indexed look-ups give what a walk over the lines gives: the label's
// line from its last entry after the code start, and the distance counted
// line by line, over labels met twice, labels that are not there, lines that
// do not count and the lines before the first and after the last.
TEST_F(RelaxBranches, TheIndexedLookUpsAnswerAsTheWalk)
{
    struct TPoolLine {
        std::string Text;
        char Kind;            // 'c' counted, 'u' not counted, 'l' a label line
        std::string Label;
    };
    const std::vector<TPoolLine> pool = {
        {"    nop", 'c', ""}, {"", 'c', ""},      {"    bra l1", 'c', ""}, {"; c", 'u', ""},
        {"    .text", 'u', ""}, {";mkr$ 3", 'u', ""}, {"__eof:", 'u', ""},  {"l1:", 'l', "l1"},
        {"l2:", 'l', "l2"},   {"l3: ; x", 'l', "l3"}, {"lbl = 5", 'l', "lbl"}, {"1:", 'l', "1"},
    };
    std::vector<TPoolLine> lines = {{"l2:", 'l', "l2"}, {"    nop", 'c', ""},
                                    {"galvex_code_start_:", 'l', "galvex_code_start_"}};
    uint64_t seed = 7;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        lines.push_back(pool[(seed >> 33) % pool.size()]);
    }
    AsmLines.clear();
    for (const TPoolLine& line : lines)
        AsmLines.push_back(line.Text);
    Build_Label_Index(AsmLines);
    const auto walked_line = [&](const std::string& label) {
        uint32_t found = AbsentLabelLine;
        for (uint32_t i = 3; i < lines.size(); ++i)
            if (lines[i].Kind == 'l' && lines[i].Label == label && (label[0] < '1' || label[0] > '5'))
                found = i;
        return found;
    };
    const auto walked_distance = [&](uint32_t from, const std::string& label) {
        const bool backwards = walked_line(label) < from;
        int32_t distance = 0;
        for (int64_t i = from; backwards ? i >= 1 : i < static_cast<int64_t>(lines.size()); i += backwards ? -1 : 1) {
            if (static_cast<size_t>(i) >= lines.size())
                continue;
            const TPoolLine& line = lines[static_cast<size_t>(i)];
            if (line.Kind == 'c')
                distance += backwards ? -1 : 1;
            else if (line.Kind == 'l' && line.Label == label)
                return backwards ? distance + 1 : distance;
        }
        return distance;
    };
    for (const std::string label : {"l1", "l2", "l3", "lbl", "1", "__eof", "nowhere"}) {
        EXPECT_EQ(Label_Line(label), walked_line(label)) << label;
        for (uint32_t from = 0; from < lines.size() + 2; ++from)
            EXPECT_EQ(Label_Distance(from, label), walked_distance(from, label)) << label << " from " << from;
    }
}

TEST_F(RelaxBranches, EachDistanceGivesItsForm)
{
    struct TCase {
        int32_t Distance;
        uint8_t Sense;
        std::string Reg;
        uint32_t Bit;
        std::string Expected;
    };
    const std::vector<TCase> cases = {
        {10, 1, "sr", 1, "    bra Z,lbl"},
        {2, 0, "portb", 3, "    btsc.b portb,#3"},
        {2, 1, "nw", 9, "    btss.w nw,#9"},
        {-40000, 0, "sr", 0, "    btss sr,#0\r\n    goto lbl"},
        {3, 1, "nw", 9, "    btsc.w nw,#9\r\n    bra lbl"},
        {32000, 0, "sr", 2, "    bra nov,lbl"},
        {-32000, 1, "nb", 4, "    btsc.b nb,#4\r\n    bra lbl"},
        {32001, 1, "nb", 4, "    btsc nb,#4\r\n    bra lbl"},
        {32700, 0, "nb", 4, "    btss nb,#4\r\n    bra lbl"},
        {32701, 0, "nb", 4, "    btss nb,#4\r\n    goto lbl"},
        {-32701, 1, "sr", 1, "    btsc sr,#1\r\n    goto lbl"},
        {10, 0, "status", 3, "    bra nn,lbl"},
        {10, 1, "sr", 0, "    bra c,lbl"},
        // No branch tests the digit carry: the bit test and a branch.
        {10, 0, "status", 8, "    btss.w status,#8\r\n    bra lbl"},
        {10, 0, "sr", 5, "    btss.b sr,#5\r\n    bra lbl"},
        {2, 1, "fw", 3, "    mov.w #fw,W0\r\n    btss.w [w0],#3"},
        {2, 0, "fw", 3, "    mov.w #fw,w0\r\n    btsc.w [w0],#3"},
        // A byte at an odd address: its bit in the word before it.
        {5, 0, "fb", 3, "    mov.w #fb-1,w0\r\n    btss.w [w0],#11\r\n    bra lbl"},
        {2, 1, "fb", 7, "    mov.w #fb-1,W0\r\n    btss.w [w0],#15"},
        {40000, 1, "fw", 12, "    mov.w #fw,w0\r\n    btsc.w [w0],#12\r\n    goto lbl"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Make_Branch_Sequence(c.Distance, c.Sense, c.Reg, c.Bit, "lbl"), c.Expected)
            << c.Distance << " " << c.Reg << " " << c.Bit;
}

TEST_F(RelaxBranches, ATextWithoutMarkersComesBackLowerCased)
{
    AsmLines = {"galvex_code_start_:", "    MOV.W W0,MyVar", "Loop:", "    BRA Loop"};
    EXPECT_TRUE(Relax_Branches());
    EXPECT_EQ(AsmLines, (TLineList{"galvex_code_start_:", "    mov.w w0,myvar", "loop:", "    bra loop"}));
}

TEST_F(RelaxBranches, ALoneSkipOnlyPassesOverOneInstruction)
{
    AsmLines = {"galvex_code_start_:", "    nop;__use__tgoto 1,nb,2,l1", "    inc.w w0,w0", "l1:",
                // The one counted line is another marker: it becomes two lines.
                "    nop;__use__tgoto 0,nb,2,l2", "    nop;__use__tgoto 0,nb,3,l3", "l2:",
                // An empty line counts but holds no instruction to skip.
                "    nop;__use__tgoto 0,nb,4,l3", "", "l3:"};
    EXPECT_TRUE(Relax_Branches());
    EXPECT_EQ(AsmLines, (TLineList{"galvex_code_start_:", "    btss.b nb,#2", "    inc.w w0,w0", "l1:",
                                   "    btss.b nb,#2\r\n    bra l2", "    btss.b nb,#3\r\n    bra l3", "l2:",
                                   "    btss.b nb,#4\r\n    bra l3", "", "l3:"}));
}

// Each form runs: the counter is incremented only when the jump is not taken.
TEST_F(RelaxBranches, TheRelaxedFormsJumpExactlyWhenTheBitEqualsTheSense)
{
    struct TForm {
        std::string Reg;
        uint32_t Address;
        uint32_t Bit;
        std::vector<std::string> Between;   // lines between the marker and its label
    };
    const std::vector<TForm> forms = {
        {"nb", 0x850, 2, {"    inc.w w1,w1"}},
        {"nw", 0x852, 9, {"    inc.w w1,w1"}},
        {"nb", 0x850, 2, {"    inc.w w1,w1", "    nop"}},
        {"nw", 0x852, 9, {"    inc.w w1,w1", "    nop"}},
        {"fw", 0x2100, 3, {"    inc.w w1,w1"}},
        {"fw", 0x2100, 12, {"    inc.w w1,w1", "    nop"}},
        {"fb", 0x2103, 3, {"    inc.w w1,w1"}},
        {"fb", 0x2103, 5, {"    inc.w w1,w1", "    nop"}},
        {"sr", 0x42, 1, {"    inc.w w1,w1", "    nop"}},
    };
    for (const TForm& form : forms) {
        for (uint8_t sense = 0; sense <= 1; ++sense) {
            for (uint8_t value = 0; value <= 1; ++value) {
                AsmLines = {"galvex_code_start_:",
                            "    nop;__use__tgoto " + std::to_string(sense) + "," + form.Reg + "," +
                                std::to_string(form.Bit) + ",skip1"};
                AsmLines.insert(AsmLines.end(), form.Between.begin(), form.Between.end());
                AsmLines.push_back("skip1:");
                ASSERT_TRUE(Relax_Branches());
                std::vector<std::string> lines = Split_Entries();
                lines.erase(lines.begin());
                const uint32_t word = form.Address & ~1u;
                const uint32_t bitInWord = form.Bit + ((form.Address & 1u) != 0 ? 8 : 0);
                const sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& machine) {
                    const bool status = form.Reg == "sr";
                    const uint16_t old = status ? machine.sr() : machine.read16(static_cast<uint16_t>(word));
                    const uint16_t mask = static_cast<uint16_t>(1u << bitInWord);
                    const uint16_t now = static_cast<uint16_t>(value != 0 ? old | mask : old & ~mask);
                    if (status)
                        machine.set_sr(now);
                    else
                        machine.write16(static_cast<uint16_t>(word), now);
                });
                EXPECT_EQ(m.w(1), value == sense ? 0 : 1)
                    << form.Reg << " bit " << form.Bit << " sense " << int(sense) << " value " << int(value) << "\n"
                    << Join(lines);
            }
        }
    }
}

// The sizes that the branch forms are chosen by: each line counts the words
// that the assembler gives it (the simulator's assembler places code as the
// target's does), or more where the count cannot know the padding.
TEST_F(RelaxBranches, EachLineCountsAtLeastTheWordsTheAssemblerGivesIt)
{
    struct TCase {
        std::vector<std::string> Lines;
        bool Exact;
    };
    const std::vector<TCase> cases = {
        {{"    nop"}, true},
        {{"    call s1"}, true},
        {{"    CALL s1", "    Goto e1"}, true},
        {{"    goto e1"}, true},
        {{"    goto w1"}, true},
        {{"    btss.b 0x800,#1\r\n    bra e1"}, true},
        {{"lab1: nop"}, true},
        {{"; a comment", ".global s1", "    .equ five, 5"}, true},
        {{"    .byte 1,2,3"}, true},
        {{"    .byte 1", "    .byte 2"}, true},
        {{"    .pbyte 1,2,3,4"}, true},
        {{"    .pword 1,2", "    .word 5", "    .long 7, 8"}, true},
        {{"    .space 3"}, true},
        {{"    .skip 5"}, true},
        {{"    .pspace 4"}, true},
        {{"    .ascii \"a,b\""}, true},
        {{"    .asciz \"ab\", \"c\""}, true},
        {{".macro twice a", "    mov #\\a,w0", "    call s1", ".endm", "    twice 5", "    twice 6"}, true},
        {{"    .align 4"}, false},
        {{"    .palign 8"}, false},
        {{"    nop;__use__tgoto 1,sr,0,e1"}, false},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> lines = {"galvex_code_start_:", "s1:"};
        lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
        lines.push_back("    nop");
        lines.push_back("e1:");
        Build_Label_Index(lines);
        const int32_t counted = Label_Word_Distance(1, "e1");
        EXPECT_EQ(Count_Code_Words(lines), Indexed_Code_Words()) << Join(c.Lines);
        sim24::Options options;
        options.family = sim24::Family::E;
        sim24::Machine machine(options);
        machine.load_text(Join(lines) + "\n", "sizes.s");
        const int64_t placed = (machine.symbol("e1") - machine.symbol("s1") + 1) / 2;
        if (c.Exact)
            EXPECT_EQ(counted, placed) << Join(c.Lines);
        else
            EXPECT_GE(counted, placed) << Join(c.Lines);
    }
}

}  // namespace
