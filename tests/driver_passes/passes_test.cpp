/*
 * Compiles a seven-line program through all four passes and compares the whole assembler output,
 * so a change of spacing, case or numbering shows up here.
 */
#include "pass_harness.h"

namespace {

TEST_F(PassTest, FourPassesGiveTheExactAssemblerLines)
{
    Load(Merged_Program({
        "Device 24FJ64GA002",
        "' a comment line",
        "Start: MOV.W #5, W0 : POP.W WREG3",
        "  SETC",
        "Loop1:",
        "Bra NZ, Loop1",
        "End",
    }));
    EXPECT_EQ(Run_Passes(), 4u);
    // The number after f001 is the program line counted from 1: Start stands third, behind the
    // Device and comment lines. The number after rd_i goes from 1 to 3 past the line that holds
    // two statements.
    EXPECT_EQ(AsmLines, (TLineList{
                            ".global start",
                            "start:",
                            "; rd_i000001_f001_000003_p000016,0 mkr$ in [prog.bas] mov.w #5, w0 : pop.w wreg3",
                            "    mov.w #5, w0 ",
                            "    pop.w w3",
                            "; rd_i000003_f001_000004_p000016,0 mkr$ in [prog.bas] setc",
                            "    bset.w sr,#0",
                            ".global loop1",
                            "loop1:",
                            "; rd_i000004_f001_000006_p000016,0 mkr$ in [prog.bas] bra nz, loop1",
                            "    bra nz,loop1",
                            "; rd_i000005_f001_000007_p000016,0 mkr$ in [prog.bas] end",
                            "1:",
                            "    bra 1b",
                        }));
    EXPECT_TRUE(MessageLines.empty());
}

} // namespace
