/*
 * Emits the instructions that store one value into one array element, choosing them from a table
 * rather than from hand-written branches. Put_Array_Element marks the current end of the output
 * and calls Run_Member, which takes the first Store_Rows row whose source, array, index and
 * conditions fit, writes the optional comment line and hands the row's script to Run_Script. Each
 * step is tested with Holds, then emitted as text, turned into a call of a move or converter,
 * expanded from a fragment, reported as an error or forwarded to another member through Run_Member
 * again. The scripts are checked while compiling, so the run-time look-ups use their results
 * without testing them.
 */
#include "compiler/arrays/element_stores.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"

namespace {

// ---- The script of a member -------------------------------------------------
//
// A script is a list of steps separated by ";". A step may start with
// conditions ("far s0?" : every word must hold, "!" negates one), then:
//   @Name x y [z]  a call of the move, load or converter Name (x, y, z are
//                  operand tokens, below); "@Add3 a b d" is Emit_Add3 as words
//   &Name          the shared fragment Name
//   >Src x         the member of source Src (same array and index) with the
//                  source x; it writes its own comment
//   !text          error 1 with the text; the member writes nothing more
//   !+text         error 1 with the text; the member goes on
//   anything else  an instruction, with {A} the array, {I} the index, {n} the
//                  index register's number and {s} the source register's.
// Operand tokens: I the index (with its bit for a bit move), S the source
// (with its bit), E the element that a constant index names, C the constant
// as written, v the constant reduced to the element's width; any other token
// is passed as written ("WREG2").
//
// Conditions: ir the index is a working register (address 30 or below), i01
// it is W0 or W1, i2 it is W2, ii it is indirect, far its address is 0x2000 or more
// (indirect included); s0 the source's address is 0 (W0), sr the source is a
// working register, s3 one of W3 to W15, s1d it is W1 or W13, sfar it is far;
// sg the array or the source is signed (the constant index's typed moves
// look at the source's own sign), vg the source is signed (a value is
// widened by its own sign, whatever the array's: an SWord element receives
// 200 from a Byte of 200), ag the array is signed, fg the signed flag is 1.

struct TStoreRow {
    // Source, Array and Index together name the member a row belongs to. Several rows may share
    // them; they are tried in table order and the first whose When holds is the one that runs, so
    // narrow rows must stand above wide ones. For a word in W0 stored into a word array at index
    // W2, the row "s0 ir i01" fails because W2 has address 4, and the next row, "s0 i2", is taken.
    TElementSource Source;
    TElementArray Array;
    TElementIndex Index;
    // Tested once, before any step runs, and against the addresses of the operands as given.
    // Registers that the script later loads do not change the outcome. A row with conditions that
    // comes last for its member stops the build, since some operands could then match nothing.
    std::string_view When;           // empty: always (each member's last row)
    // A step that saves W0 with a push needs its counterpart, a pop or a read through [--W15],
    // under the same condition; otherwise the stack pointer W15 is left shifted. In "far?Push.w
    // W0; ...; far?Pop.w W0" both halves run or neither does. For the same reason a refusing "!"
    // step belongs before any push, because nothing after it is emitted.
    std::string_view Script;
    // Changes the written comment line and nothing else: Element_Store_Name goes on returning the
    // built name, so the two can differ for the rows that set it.
    std::string_view CommentName{};  // empty: the member's own name
    // Looked at for a bit index alone. With an index Flags and bit 3, true writes [Flags.3] and
    // false writes [Flags]; the instructions are the same either way.
    bool CommentIndexBit = true;     // a bit index written with its bit number
};

// Shared fragments of the scripts.
struct TFragment {
    // Looked up by the whole text after "&", so a step that uses a fragment must have nothing
    // behind the name.
    std::string_view Name;
    // May use other fragments, as A_WordReg uses A_Word, but must not lead back to itself: both
    // the build-time check and Run_Script follow the names recursively. Its conditions are judged
    // with the operands of the member that uses it.
    std::string_view Script;
};

// The two kinds of tail expect the byte offset in W1, which is the index times four: index 5 gives
// 20, so with a base of 4096 the element lies at 4116. Tail also expects the value in W2:W3 and
// overwrites W0, so it has to come last. The constant tails move the address to W2 first, because
// loading the constant then takes W0 and W1. The widenings are split in two since a register
// source must be read before the index load can overwrite it, while an unsigned variable passes
// through W0 and waits until the index is in W1.
constexpr TFragment Fragments[] = {
    // The element address base + W1 in W0 and the pair W2:W3 stored there.
    {"Tail", "Mov.w #{A},W0; @Add3 W1 W0 W0; Mov.d W2,[W0]"},
    // The address in W2 and a constant in W0:W1 stored there.
    {"NumTail", "Mov.w #{A},W0; Add.w W1,W0,W2; @Load_Dword_Constant v WREG0; Mov.d W0,[W2]"},
    {"FloatNumTail", "Mov.w #{A},W0; Add.w W1,W0,W2; @Load_Float_Constant C WREG0; Mov.d W0,[W2]"},
    // Float arrays: the index times four into W1, built in W1 (A) or W0 (B);
    // the Reg forms use a register index where it is.
    {"A_Byte", "@Move_Byte_To_Word I WREG1; Sl.w W1,#2,W1"},
    {"A_Bit", "@Move_Bit_To_Word I WREG1; Sl.w W1,#2,W1"},
    {"A_Word", "@Move_Word_To_Word I WREG1; Sl.w W1,#2,W1"},
    {"A_WordReg", "ir?Sl.w W{n},#2,W1; !ir?&A_Word"},
    {"B_Byte", "@Move_Byte_To_Word I WREG0; Sl.w W0,#2,W1"},
    {"B_Bit", "@Move_Bit_To_Word I WREG0; Sl.w W0,#2,W1"},
    {"B_Word", "@Move_Word_To_Word I WREG0; Sl.w W0,#2,W1"},
    {"B_WordReg", "ir?Sl.w W{n},#2,W1; !ir?&B_Word"},
    // Float arrays: the value as a float into W2:W3 (E for a constant index).
    {"ConvWREG0", "fg?@Convert_Signed_Word_To_Float WREG0 WREG2; !fg?@Convert_Word_To_Float WREG0 WREG2"},
    {"ConvByte", "fg?@Convert_Signed_Byte_To_Float S WREG2; !fg?@Convert_Byte_To_Float S WREG2"},
    {"ConvWord", "fg?@Convert_Signed_Word_To_Float S WREG2; !fg?@Convert_Word_To_Float S WREG2"},
    {"ConvDword", "fg?@Convert_Signed_Dword_To_Float S WREG2; !fg?@Convert_Dword_To_Float S WREG2"},
    // Word values into dword arrays: the widening into W2:W3, and the
    // unsigned variable's widening that follows the index load.
    {"WidenWord", "vg?@Move_Signed_Word_To_Dword S WREG2; !vg sr?Mul.UU W{s},#1,W2"},
    {"WidenWordLate", "!vg !sr?@Move_Word_To_Word S WREG0; !vg !sr?Mul.UU W0,#1,W2"},
    // Byte values into dword arrays, likewise.
    {"WidenByteLate", "!vg?@Load_Byte_Zero_Extended S WREG0; !vg?Mul.UU W0,#1,W2"},
};

constexpr std::string_view Refuse_W0_W1 = "Cannot use WREG0 or WREG1 as the Index of the array";

// clang-format off
constexpr TStoreRow Store_Rows[] = {
    // ---- Byte arrays ---------------------------------------------------------
    {esWREG0, eaByte, eiByte, "", "far?Push.w W0; @Load_Byte_Zero_Extended I WREG1; Mov.w #{A},W2; far?Pop.w W0; Mov.b W0,[W1 + W2]"},
    {esWREG0, eaByte, eiNum, "", "@Move_Byte_To_Byte WREG0 E"},
    {esWREG0, eaByte, eiBit, "", "Push.w W0; @Move_Bit_To_Word I WREG1; Mov.w #{A},W2; Pop.w W0; Mov.b W0,[W1 + W2]"},
    {esWREG0, eaByte, eiWord, "ii", "Mov.w {I},W1; Mov.w #{A},W2; Mov.b W0,[W1 + W2]"},
    {esWREG0, eaByte, eiWord, "ir i01", "!Cannot use WREG0 or WREG1 for this operation"},
    {esWREG0, eaByte, eiWord, "ir", "Mov.w #{A},W1; Mov.b W0,[W{n} + W1]"},
    {esWREG0, eaByte, eiWord, "", "far?Push.w W0; @Move_Word_To_Word I WREG2; Mov.w #{A},W1; far?Pop.w W0; Mov.b W0,[W2 + W1]"},

    {esByte, eaByte, eiByte, "", "s0?@Load_Byte_Zero_Extended I WREG2; !s0?@Move_Byte_To_Word I WREG2; Mov.w #{A},W1; @Move_Byte_To_Byte S WREG0; Mov.b W0,[W2 + W1]"},
    {esByte, eaByte, eiNum, "", "@Move_Byte_To_Byte S E"},
    {esByte, eaByte, eiBit, "", "s0?Push.w W0; @Move_Bit_To_Word I WREG2; Mov.w #{A},W1; s0?Pop.w W0; sr?Mov.b W{s},[W2 + W1]; !sr?@Move_Byte_To_Byte S WREG0; !sr?Mov.b W0,[W2 + W1]"},
    {esByte, eaByte, eiWord, "ir i01", "!Cannot use WREG0 or WREG1 as the Index of the array"},
    {esByte, eaByte, eiWord, "ir", "Mov.w #{A},W1; sr?Mov.b W{s},[W{n} + W1]; !sr?@Move_Byte_To_Byte S WREG0; !sr?Mov.b W0,[W{n} + W1]"},
    {esByte, eaByte, eiWord, "", "s0 far?Push.w W0; @Move_Word_To_Word I WREG2; Mov.w #{A},W1; s0 far?Pop.w W0; sr?Mov.b W{s},[W2 + W1]; !sr?@Move_Byte_To_Byte S WREG0; !sr?Mov.b W0,[W2 + W1]"},

    {esNum, eaByte, eiByte, "", "@Move_Byte_To_Word I WREG0; @Load_Word_Constant v WREG2; Mov.w #{A},W1; Mov.b W2,[W0 + W1]"},
    {esNum, eaByte, eiNum, "", "@Load_Byte_Constant C E"},
    {esNum, eaByte, eiBit, "", "@Move_Bit_To_Word I WREG0; @Load_Word_Constant v WREG2; Mov.w #{A},W1; Mov.b W2,[W0 + W1]"},
    {esNum, eaByte, eiWord, "ir i01", "!Cannot use WREG0 or WREG1 as the Index of the array"},
    {esNum, eaByte, eiWord, "ir", "@Load_Word_Constant v WREG0; Mov.w #{A},W1; Mov.b W0,[W1 + W{n}]"},
    {esNum, eaByte, eiWord, "", "@Move_Word_To_Word I WREG2; @Load_Word_Constant v WREG0; Mov.w #{A},W1; Mov.b W0,[W1 + W2]"},

    {esBit, eaByte, eiByte, "", "@Move_Byte_To_Word I WREG1; @Move_Bit_To_Word S WREG0; Mov.w #{A},W2; Mov.b W0,[W1 + W2]"},
    {esBit, eaByte, eiNum, "", "@Move_Bit_To_Byte S E"},
    {esBit, eaByte, eiBit, "", "@Move_Bit_To_Word I WREG1; @Move_Bit_To_Word S WREG0; Mov.w #{A},W2; Mov.b W0,[W1 + W2]"},
    {esBit, eaByte, eiWord, "ir i01", "!Cannot use WREG0 or WREG1 as the Index of the array"},
    {esBit, eaByte, eiWord, "ir", "@Move_Bit_To_Word S WREG0; Mov.w #{A},W1; Mov.b W0,[W1 + W{n}]"},
    {esBit, eaByte, eiWord, "", "@Move_Word_To_Word I WREG2; @Move_Bit_To_Word S WREG0; Mov.w #{A},W1; Mov.b W0,[W1 + W2]"},

    {esWord, eaByte, eiByte, "s0", "Push.w W0; @Move_Byte_To_Word I WREG1; Mov.w #{A},W2; Pop.w W0; Mov.b W0,[W1 + W2]"},
    {esWord, eaByte, eiByte, "s3", "@Move_Byte_To_Word I WREG1; Mov.w #{A},W2; Mov.b W{s},[W1 + W2]"},
    {esWord, eaByte, eiByte, "", "@Move_Byte_To_Word I WREG1; @Move_Word_To_Word S WREG0; Mov.w #{A},W2; Mov.b W0,[W1 + W2]"},
    {esWord, eaByte, eiNum, "", "@Move_Byte_Indirect S E"},
    {esWord, eaByte, eiBit, "", ">Byte S"},
    {esWord, eaByte, eiWord, "s0 ir", "i01?!+Cannot use WREG0 or WREG1 as the Index of the array; Mov.w #{A},W1; Mov.b W0,[W1 + W{n}]"},
    {esWord, eaByte, eiWord, "s0 far", "Push.w W0; @Move_Word_To_Word I WREG2; Mov.w #{A},W1; Pop.w W0; Mov.b W0,[W1 + W2]"},
    {esWord, eaByte, eiWord, "s0", "@Move_Word_To_Word I WREG2; Mov.w #{A},W1; Mov.b W0,[W1 + W2]"},
    {esWord, eaByte, eiWord, "s3 ir", "i01?!+Cannot use WREG0 or WREG1 as the Index of the array; Mov.w #{A},W1; Mov.b W{s},[W1 + W{n}]"},
    {esWord, eaByte, eiWord, "s3", "@Move_Word_To_Word I WREG2; Mov.w #{A},W1; Mov.b W{s},[W1 + W2]"},
    {esWord, eaByte, eiWord, "ir", "i01?!+Cannot use WREG0 or WREG1 as the Index of the array; @Move_Word_To_Word S WREG0; Mov.w #{A},W1; Mov.b W0,[W1 + W{n}]"},
    {esWord, eaByte, eiWord, "", "@Move_Word_To_Word I WREG2; @Move_Word_To_Word S WREG0; Mov.w #{A},W1; Mov.b W0,[W1 + W2]"},

    // A float is converted into W0 and stored by the byte member.
    {esFloat, eaByte, eiByte, "", "ag?@Convert_Float_To_Signed_Byte S WREG0; !ag?@Convert_Float_To_Byte S WREG0; >Byte WREG0"},
    {esFloat, eaByte, eiNum, "", "ag?@Convert_Float_To_Signed_Byte S E; !ag?@Convert_Float_To_Byte S E"},
    {esFloat, eaByte, eiBit, "", "ag?@Convert_Float_To_Signed_Byte S WREG0; !ag?@Convert_Float_To_Byte S WREG0; >Byte WREG0"},
    {esFloat, eaByte, eiWord, "", "ag?@Convert_Float_To_Signed_Byte S WREG0; !ag?@Convert_Float_To_Byte S WREG0; >Byte WREG0"},

    // ---- Word arrays ---------------------------------------------------------
    // A working register given as the index is read where it stands and
    // kept: the element lies at the base plus the index plus the index
    // again, the base and the first addition in a register of the member's
    // own (W0 when the value is another working register, W1 otherwise).
    {esWREG0, eaWord, eiByte, "", "far?Push.w W0; @Load_Byte_Zero_Extended I WREG1; @Add3 W1 W1 W1; Mov.w #{A},W2; far?Mov.w [--W15],[W1 + W2]; !far?Mov.w W0,[W1 + W2]"},
    {esWREG0, eaWord, eiNum, "", "@Move_Word_To_Word WREG0 E"},
    {esWREG0, eaWord, eiBit, "", "Push W0; @Move_Bit_To_Word I WREG0; @Add3 W0 W0 W0; Mov.w #{A},W1; Mov.w [--W15],[W0 + W1]"},
    {esWREG0, eaWord, eiWord, "ir i01", "!Cannot use WREG0 or WREG1 as the Index of the array"},
    {esWREG0, eaWord, eiWord, "ir", "Mov.w #{A},W1; Add.w W1,W{n},W1; Mov.w W0,[W1 + W{n}]"},
    {esWREG0, eaWord, eiWord, "", "far?Push.w W0; @Move_Word_To_Word I WREG2; Sl W2,#1,W2; Mov.w #{A},W1; Add.w W2,W1,W2; far?Mov.w [--W15],[W2]; !far?Mov.w W0,[W2]"},

    {esByte, eaWord, eiByte, "", "@Move_Byte_To_Word I WREG0; Sl W0,W0; Mov.w #{A},W1; Add.w W0,W1,W0; vg?@Load_Byte_Sign_Extended S WREG1; !vg?@Load_Byte_Zero_Extended S WREG1; Mov.w W1,[W0]"},
    {esByte, eaWord, eiNum, "", "sg?@Move_Signed_Byte_To_Word S E; !sg?@Move_Byte_To_Word S E"},
    {esByte, eaWord, eiBit, "", "@Move_Bit_To_Word I WREG0; Sl W0,W0; Mov.w #{A},W1; Add.w W0,W1,W0; vg?@Load_Byte_Sign_Extended S WREG1; !vg?@Load_Byte_Zero_Extended S WREG1; Mov.w W1,[W0]"},
    {esByte, eaWord, eiWord, "ir i01", "!Cannot use WREG0 or WREG1 as the Index of the array"},
    {esByte, eaWord, eiWord, "ir", "vg?@Load_Byte_Sign_Extended S WREG0; !vg?@Load_Byte_Zero_Extended S WREG0; Mov.w #{A},W1; Add.w W1,W{n},W1; Mov.w W0,[W1 + W{n}]"},
    {esByte, eaWord, eiWord, "", "@Move_Word_To_Word I WREG2; Sl W2,#1,W2; Mov.w #{A},W1; Add.w W2,W1,W2; vg?@Load_Byte_Sign_Extended S WREG0; !vg?@Load_Byte_Zero_Extended S WREG0; Mov.w W0,[W2]"},

    {esNum, eaWord, eiByte, "", "@Move_Byte_To_Word I WREG0; Sl W0,W0; Mov.w #{A},W1; Add.w W0,W1,W0; @Load_Word_Constant v WREG1; Mov.w W1,[W0]"},
    {esNum, eaWord, eiNum, "", "@Load_Word_Constant C E"},
    {esNum, eaWord, eiBit, "", "@Move_Bit_To_Word I WREG0; Sl W0,W0; Mov.w #{A},W1; Add.w W0,W1,W0; @Load_Word_Constant v WREG1; Mov.w W1,[W0]"},
    {esNum, eaWord, eiWord, "ir i01", "!Cannot use WREG0 or WREG1 as the Index of the array"},
    {esNum, eaWord, eiWord, "ir", "@Load_Word_Constant v WREG0; Mov.w #{A},W1; Add.w W1,W{n},W1; Mov.w W0,[W1 + W{n}]"},
    {esNum, eaWord, eiWord, "", "@Move_Word_To_Word I WREG2; Sl W2,#1,W2; Mov.w #{A},W1; Add.w W2,W1,W2; @Load_Word_Constant v WREG0; Mov.w W0,[W2]"},

    {esBit, eaWord, eiByte, "", "@Move_Byte_To_Word I WREG1; @Move_Bit_To_Word S WREG0; @Add3 W1 W1 W1; Mov.w #{A},W2; Mov.w W0,[W1 + W2]"},
    {esBit, eaWord, eiNum, "", "@Move_Bit_To_Word S E"},
    {esBit, eaWord, eiBit, "", "@Move_Bit_To_Word I WREG1; @Move_Bit_To_Word S WREG0; @Add3 W1 W1 W1; Mov.w #{A},W2; Mov.w W0,[W1 + W2]"},
    {esBit, eaWord, eiWord, "ir i01", "!Cannot use WREG0 or WREG1 as the Index of the array"},
    {esBit, eaWord, eiWord, "ir", "@Move_Bit_To_Word S WREG0; Mov.w #{A},W1; Add.w W1,W{n},W1; Mov.w W0,[W1 + W{n}]"},
    {esBit, eaWord, eiWord, "", "@Move_Word_To_Word I WREG2; @Move_Bit_To_Word S WREG0; @Add3 W2 W2 W2; Mov.w #{A},W1; Mov.w W0,[W1 + W2]"},

    // A far source is reached through W0: it is moved before the index
    // takes W0 (the WREG0-index member forms the address in W1 first).
    {esWord, eaWord, eiWREG0, "s0", "!Cannot use WREG0 as the operand of the array as well as the index"},
    {esWord, eaWord, eiWREG0, "sr", "@Add3 W0 W0 W0; Mov.w #{A},W1; Mov.w W{s},[W0 + W1]"},
    {esWord, eaWord, eiWREG0, "sfar", "@Add3 W0 W0 W0; Mov.w #{A},W1; Add.w W0,W1,W1; @Move_Word_To_Word S WREG2; Mov.w W2,[W1]"},
    {esWord, eaWord, eiWREG0, "", "@Add3 W0 W0 W0; Mov.w #{A},W1; @Move_Word_To_Word S WREG2; Mov.w W2,[W0 + W1]"},
    {esWord, eaWord, eiByte, "s0", "Push.w W0; @Move_Byte_To_Word I WREG2; @Add3 W2 W2 W2; Mov.w #{A},W1; Mov.w [--W15],[W2 + W1]"},
    {esWord, eaWord, eiByte, "s3", "@Move_Byte_To_Word I WREG0; @Add3 W0 W0 W0; Mov.w #{A},W1; Mov.w W{s},[W0 + W1]"},
    {esWord, eaWord, eiByte, "", "sfar?@Move_Word_To_Word S WREG2; @Move_Byte_To_Word I WREG0; @Add3 W0 W0 W0; Mov.w #{A},W1; !sfar?@Move_Word_To_Word S WREG2; Mov.w W2,[W0 + W1]"},
    {esWord, eaWord, eiNum, "", "@Move_Word_To_Word S E"},
    {esWord, eaWord, eiBit, "s0", "Push.w W0; @Move_Bit_To_Word I WREG2; @Add3 W2 W2 W2; Mov.w #{A},W1; Mov.w [--W15],[W2 + W1]"},
    {esWord, eaWord, eiBit, "", "sfar?@Move_Word_To_Word S WREG2; @Move_Bit_To_Word I WREG0; @Add3 W0 W0 W0; Mov.w #{A},W1; !sfar?@Move_Word_To_Word S WREG2; Mov.w W2,[W0 + W1]"},
    {esWord, eaWord, eiWord, "s0 ir i01", "!Cannot use WREG0 or WREG1 as the Index of the array"},
    // W2, the member's own register for the index, is read where it stands.
    {esWord, eaWord, eiWord, "s0 i2", "Mov.w #{A},W1; Add.w W1,W2,W1; Mov.w W0,[W1 + W2]"},
    {esWord, eaWord, eiWord, "s0 far", "Push.w W0; @Move_Word_To_Word I WREG2; @Add3 W2 W2 W2; Mov.w #{A},W1; Mov.w [--W15],[W1 + W2]"},
    {esWord, eaWord, eiWord, "s0", "@Move_Word_To_Word I WREG2; @Add3 W2 W2 W2; Mov.w #{A},W1; Mov.w W0,[W1 + W2]"},
    {esWord, eaWord, eiWord, "sr ir", "i01?!+Cannot use WREG0 or WREG1 as the Index of the array; Mov.w #{A},W0; Add.w W0,W{n},W0; Mov.w W{s},[W0 + W{n}]"},
    {esWord, eaWord, eiWord, "sr", "s1d?!+Cannot use WREG1 or WREG13 as the operator variable on this occasion; @Move_Word_To_Word I WREG2; @Add3 W2 W2 W2; Mov.w #{A},W1; Mov.w W{s},[W2 + W1]"},
    {esWord, eaWord, eiWord, "ir", "i01?!+Cannot use WREG0 or WREG1 as the Index of the array; @Move_Word_To_Word S WREG0; Mov.w #{A},W1; Add.w W1,W{n},W1; Mov.w W0,[W1 + W{n}]"},
    {esWord, eaWord, eiWord, "", "@Move_Word_To_Word I WREG2; @Move_Word_To_Word S WREG0; @Add3 W2 W2 W2; Mov.w #{A},W1; Mov.w W0,[W1 + W2]"},

    // ---- Dword arrays --------------------------------------------------------
    // A word in W0 is widened into W2:W3 by the array's sign, whatever the
    // index kind.
    {esWREG0, eaDword, eiByte, "", "ag?@Move_Signed_Word_To_Dword WREG0 WREG2; !ag?Mul.UU W0,#1,W2; @Move_Byte_To_Word I WREG1; Sl.w W1,#2,W1; &Tail"},
    {esWREG0, eaDword, eiNum, "", "ag?@Move_Signed_Word_To_Dword WREG0 WREG0; ag?@Move_Dword_To_Dword WREG0 E; !ag?@Move_Word_To_Dword WREG0 E"},
    {esWREG0, eaDword, eiBit, "", "ag?@Move_Signed_Word_To_Dword WREG0 WREG2; !ag?Mul.UU W0,#1,W2; @Move_Bit_To_Word I WREG1; Sl.w W1,#2,W1; &Tail"},
    {esWREG0, eaDword, eiWord, "", "ag?@Move_Signed_Word_To_Dword WREG0 WREG2; !ag?Mul.UU W0,#1,W2; @Move_Word_To_Word I WREG1; Sl.w W1,#2,W1; &Tail"},

    {esByte, eaDword, eiByte, "", "vg?@Move_Signed_Byte_To_Dword S WREG2; @Load_Byte_Zero_Extended_Via_W0 I WREG1; &WidenByteLate; Sl.w W1,#2,W1; &Tail"},
    {esByte, eaDword, eiNum, "", "sg?@Move_Signed_Byte_To_Dword S E; !sg?@Move_Byte_To_Dword S E"},
    {esByte, eaDword, eiBit, "", "vg?@Move_Signed_Byte_To_Dword S WREG2; @Move_Bit_To_Word I WREG1; &WidenByteLate; Sl.w W1,#2,W1; &Tail"},
    {esByte, eaDword, eiWord, "ir", "vg?@Move_Signed_Byte_To_Dword S WREG2; !vg?@Load_Byte_Zero_Extended_Via_W0 S WREG0; !vg?Mul.UU W0,#1,W2; Sl.w W{n},#2,W1; &Tail"},
    {esByte, eaDword, eiWord, "", "vg?@Move_Signed_Byte_To_Dword S WREG2; @Move_Word_To_Word I WREG1; &WidenByteLate; Sl.w W1,#2,W1; &Tail"},

    {esNum, eaDword, eiByte, "", "@Load_Byte_Zero_Extended_Via_W0 I WREG0; Sl.w W0,#2,W1; &NumTail"},
    {esNum, eaDword, eiNum, "", "@Load_Dword_Constant C E"},
    {esNum, eaDword, eiBit, "", "@Move_Bit_To_Word I WREG0; Sl.w W0,#2,W1; &NumTail"},
    {esNum, eaDword, eiWord, "ir", "Sl.w W{n},#2,W1; &NumTail"},
    {esNum, eaDword, eiWord, "", "@Move_Word_To_Word I WREG0; Sl.w W0,#2,W1; &NumTail"},

    {esBit, eaDword, eiByte, "", "@Load_Byte_Zero_Extended_Via_W0 I WREG1; @Move_Bit_To_Word S WREG0; Mul.UU W0,#1,W2; Sl.w W1,#2,W1; &Tail"},
    {esBit, eaDword, eiNum, "", "@Move_Bit_To_Dword S E"},
    {esBit, eaDword, eiBit, "", "@Move_Bit_To_Word I WREG1; @Move_Bit_To_Word S WREG0; Mul.UU W0,#1,W2; Sl.w W1,#2,W1; &Tail"},
    {esBit, eaDword, eiWord, "ir", "@Move_Bit_To_Word S WREG0; Mul.UU W0,#1,W2; Sl.w W{n},#2,W1; &Tail"},
    {esBit, eaDword, eiWord, "", "@Move_Word_To_Word I WREG1; @Move_Bit_To_Word S WREG0; Mul.UU W0,#1,W2; Sl.w W1,#2,W1; &Tail"},

    {esWord, eaDword, eiWREG0, "s0", "!Cannot use WREG0 as the operand of the array as well as the index"},
    // The signed widening passes through W0:W1: the index waits on the stack.
    {esWord, eaDword, eiWREG0, "vg", "Push.w W0; @Move_Signed_Word_To_Dword S WREG2; Pop.w W1; Sl.w W1,#2,W1; &Tail"},
    {esWord, eaDword, eiWREG0, "", "@Move_Word_To_Word WREG0 WREG1; @Move_Word_To_Word S WREG0; Mul.UU W0,#1,W2; Sl.w W1,#2,W1; &Tail"},
    {esWord, eaDword, eiByte, "", "&WidenWord; @Load_Byte_Zero_Extended_Via_W0 I WREG1; &WidenWordLate; Sl.w W1,#2,W1; &Tail"},
    {esWord, eaDword, eiNum, "", "sg?@Move_Signed_Word_To_Dword S E; !sg?@Move_Word_To_Dword S E"},
    {esWord, eaDword, eiBit, "", "&WidenWord; @Move_Bit_To_Word I WREG1; &WidenWordLate; Sl.w W1,#2,W1; &Tail"},
    {esWord, eaDword, eiWord, "ir", "&WidenWord; &WidenWordLate; Sl.w W{n},#2,W1; &Tail"},
    {esWord, eaDword, eiWord, "", "&WidenWord; @Move_Word_To_Word I WREG1; &WidenWordLate; Sl.w W1,#2,W1; &Tail"},

    {esDword, eaDword, eiByte, "", "@Move_Dword_To_Dword S WREG2; @Load_Byte_Zero_Extended_Via_W0 I WREG0; Sl.w W0,#2,W1; &Tail"},
    {esDword, eaDword, eiNum, "", "@Move_Dword_To_Dword S E"},
    {esDword, eaDword, eiBit, "", "@Move_Dword_To_Dword S WREG2; @Move_Bit_To_Word I WREG0; Sl.w W0,#2,W1; &Tail"},
    {esDword, eaDword, eiWord, "ir", "@Move_Dword_To_Dword S WREG2; Sl.w W{n},#2,W1; &Tail"},
    {esDword, eaDword, eiWord, "", "@Move_Dword_To_Dword S WREG2; @Move_Word_To_Word I WREG0; Sl.w W0,#2,W1; &Tail"},

    {esFloat, eaDword, eiByte, "", "ag?@Convert_Float_To_Signed_Dword S WREG0; !ag?@Convert_Float_To_Dword S WREG0; >Dword WREG0"},
    {esFloat, eaDword, eiNum, "", "ag?@Convert_Float_To_Signed_Dword S E; !ag?@Convert_Float_To_Dword S E"},
    {esFloat, eaDword, eiBit, "", "ag?@Convert_Float_To_Signed_Dword S WREG0; !ag?@Convert_Float_To_Dword S WREG0; >Dword WREG0"},
    {esFloat, eaDword, eiWord, "", "ag?@Convert_Float_To_Signed_Dword S WREG0; !ag?@Convert_Float_To_Dword S WREG0; >Dword WREG0"},

    // ---- Float arrays --------------------------------------------------------
    {esWREG0, eaFloat, eiByte, "", "&ConvWREG0; &A_Byte; &Tail", "Put_ArrayWREG0in_DWordArray_ByteIndex"},
    {esWREG0, eaFloat, eiNum, "", "fg?@Convert_Signed_Word_To_Float WREG0 E; !fg?@Convert_Word_To_Float WREG0 E", "Put_ArrayWREG0in_DWordArray_NumIndex"},
    {esWREG0, eaFloat, eiBit, "", "&ConvWREG0; &A_Bit; &Tail", "Put_ArrayWREG0in_DWordArray_BitIndex"},
    {esWREG0, eaFloat, eiWord, "", "&ConvWREG0; &A_Word; &Tail", "Put_ArrayWREG0in_DWordArray_ByteIndex"},

    {esByte, eaFloat, eiByte, "", "&ConvByte; &A_Byte; &Tail"},
    {esByte, eaFloat, eiNum, "", "fg?@Convert_Signed_Byte_To_Float S E; !fg?@Convert_Byte_To_Float S E"},
    {esByte, eaFloat, eiBit, "", "&ConvByte; &A_Bit; &Tail"},
    {esByte, eaFloat, eiWord, "", "&ConvByte; &A_WordReg; &Tail"},

    {esNum, eaFloat, eiByte, "", "&B_Byte; &FloatNumTail"},
    {esNum, eaFloat, eiNum, "", "@Load_Float_Constant C E"},
    {esNum, eaFloat, eiBit, "", "&B_Bit; &FloatNumTail", {}, false},
    {esNum, eaFloat, eiWord, "", "&B_WordReg; &FloatNumTail"},

    {esBit, eaFloat, eiByte, "", "@Move_Byte_To_Word I WREG1; Push.w W1; @Convert_Bit_To_Float S WREG2; Pop.w W1; Sl.w W1,#2,W1; &Tail"},
    {esBit, eaFloat, eiNum, "", "@Convert_Bit_To_Float S E"},
    {esBit, eaFloat, eiBit, "", "@Convert_Bit_To_Float S WREG2; &A_Bit; &Tail", {}, false},
    {esBit, eaFloat, eiWord, "", "@Convert_Bit_To_Float S WREG2; &A_Word; &Tail"},

    {esWord, eaFloat, eiWREG0, "", "Push.w W0; &ConvWord; Pop.w W1; Sl.w W1,#2,W1; &Tail"},
    {esWord, eaFloat, eiByte, "", "&ConvWord; &A_Byte; &Tail"},
    {esWord, eaFloat, eiNum, "", "fg?@Convert_Signed_Word_To_Float S E; !fg?@Convert_Word_To_Float S E"},
    {esWord, eaFloat, eiBit, "", "&ConvWord; &A_Bit; &Tail", {}, false},
    {esWord, eaFloat, eiWord, "", "&ConvWord; &A_WordReg; &Tail"},

    {esDword, eaFloat, eiByte, "", "&ConvDword; &B_Byte; &Tail"},
    {esDword, eaFloat, eiNum, "", "fg?@Convert_Signed_Dword_To_Float S E; !fg?@Convert_Dword_To_Float S E"},
    {esDword, eaFloat, eiBit, "", "&ConvDword; &B_Bit; &Tail", {}, false},
    {esDword, eaFloat, eiWord, "", "&ConvDword; &B_Word; &Tail"},

    {esFloat, eaFloat, eiByte, "", "@Move_Float_To_Float S WREG2; &B_Byte; &Tail"},
    {esFloat, eaFloat, eiNum, "", "@Move_Float_To_Float S E"},
    {esFloat, eaFloat, eiBit, "", "@Move_Float_To_Float S WREG2; &B_Bit; &Tail", {}, false},
    {esFloat, eaFloat, eiWord, "", "@Move_Float_To_Float S WREG2; &B_WordReg; &Tail"},
};
// clang-format on

// ---- Names ------------------------------------------------------------------

constexpr std::string_view Source_Words[] = {"WREG0", "Byte", "Word", "Dword", "Float", "Num", "Bit"};

// The members that exist: by array, the sources stored with every index
// kind, and whether a word source also has the WREG0-index member.
struct TArrayMembers {
    // States which array kind the row describes for the reader; the look-up goes by the row's
    // position.
    TElementArray Array;
    // Indexed by the numeric value of the source kind, in the same order as Source_Words: WREG0,
    // Byte, Word, Dword, Float, Num, Bit. The fourth entry of the byte row is false, so there is
    // no dword store into a byte array.
    std::array<bool, 7> Sources;   // by TElementSource
    // Kept apart from Sources because an index already in W0 is offered to word sources alone; a
    // true entry in Sources covers the other four index kinds.
    bool WordWREG0Index;
};

// The rows must stay in the order of TElementArray, since Member_Exists uses the array kind
// directly as the subscript. Changing an entry changes the number of expected members, so
// Store_Rows and the count in First_Bad_Store_Row have to change with it.
constexpr TArrayMembers Members[] = {
    {eaByte, {true, true, true, false, true, true, true}, false},
    {eaWord, {true, true, true, false, false, true, true}, true},
    {eaDword, {true, true, true, true, true, true, true}, true},
    {eaFloat, {true, true, true, true, true, true, true}, true},
};

// Answers the same question in two places: while compiling, to know which members need rows, and
// at run time, to turn away a combination before anything is emitted. The arguments must be valid
// enumerators, as they are used as subscripts unchecked.
constexpr bool Member_Exists(TElementSource source, TElementArray array, TElementIndex index)
{
    const TArrayMembers& m = Members[array];
    // Settled before Sources is read, because a true entry there says nothing about an index in
    // W0. A byte source with that index is refused even though byte sources exist for the array.
    if (index == eiWREG0) return source == esWord && m.WordWREG0Index;
    return m.Sources[source];
}

// ---- The script's words -----------------------------------------------------

using TMove2 = void (*)(const std::string&, const std::string&);
using TMoveBit = void (*)(const std::string&, uint8_t, const std::string&);

// Ties a name used after "@" to the function it runs. An entry has one of the two pointers set; an
// entry with neither is run as the three-operand addition, which is how Add3 is listed.
struct TCall {
    std::string_view Name;
    // Receives the texts of the first two operands; any bit numbers they carry are dropped.
    TMove2 Move = nullptr;
    // Tried when Move is null. The bit number of the second operand is not passed, so a bit can be
    // read by such a call but not written.
    TMoveBit BitMove = nullptr;   // the first operand's bit number after it
};

// A new function needs an entry here before a script can name it, or the build stops. The spelling
// must match exactly, upper and lower case included. Leaving both pointers out of a new entry
// would make it emit an addition.
constexpr TCall Calls[] = {
    {"Load_Byte_Zero_Extended", Load_Byte_Zero_Extended},
    {"Load_Byte_Zero_Extended_Via_W0", Load_Byte_Zero_Extended_Via_W0},
    {"Load_Byte_Sign_Extended", Load_Byte_Sign_Extended},
    {"Move_Byte_To_Byte", Move_Byte_To_Byte},
    {"Move_Byte_To_Word", Move_Byte_To_Word},
    {"Move_Byte_To_Dword", Move_Byte_To_Dword},
    {"Move_Signed_Byte_To_Word", Move_Signed_Byte_To_Word},
    {"Move_Signed_Byte_To_Dword", Move_Signed_Byte_To_Dword},
    {"Move_Word_To_Word", Move_Word_To_Word},
    {"Move_Word_To_Dword", Move_Word_To_Dword},
    {"Move_Signed_Word_To_Dword", Move_Signed_Word_To_Dword},
    {"Move_Dword_To_Dword", Move_Dword_To_Dword},
    {"Move_Float_To_Float", Move_Float_To_Float},
    {"Move_Byte_Indirect", Move_Byte_Indirect},
    {"Load_Byte_Constant", Load_Byte_Constant},
    {"Load_Word_Constant", Load_Word_Constant},
    {"Load_Dword_Constant", Load_Dword_Constant},
    {"Load_Float_Constant", Load_Float_Constant},
    {"Convert_Float_To_Byte", Convert_Float_To_Byte},
    {"Convert_Float_To_Signed_Byte", Convert_Float_To_Signed_Byte},
    {"Convert_Float_To_Dword", Convert_Float_To_Dword},
    {"Convert_Float_To_Signed_Dword", Convert_Float_To_Signed_Dword},
    {"Convert_Byte_To_Float", Convert_Byte_To_Float},
    {"Convert_Signed_Byte_To_Float", Convert_Signed_Byte_To_Float},
    {"Convert_Word_To_Float", Convert_Word_To_Float},
    {"Convert_Signed_Word_To_Float", Convert_Signed_Word_To_Float},
    {"Convert_Dword_To_Float", Convert_Dword_To_Float},
    {"Convert_Signed_Dword_To_Float", Convert_Signed_Dword_To_Float},
    {"Move_Bit_To_Byte", nullptr, Move_Bit_To_Byte},
    {"Move_Bit_To_Word", nullptr, Move_Bit_To_Word},
    {"Move_Bit_To_Dword", nullptr, Move_Bit_To_Dword},
    {"Convert_Bit_To_Float", nullptr, Convert_Bit_To_Float},
    {"Add3"},
};

// Used by the build-time check alone; the meaning of each word is in Holds. A new condition must
// be added in both places, because a word listed here but not handled there counts as false, and
// as true when negated.
constexpr std::string_view Conditions[] = {"ir", "i01", "i2", "ii", "far", "s0", "sr", "s3", "s1d", "sfar", "sg", "vg", "ag", "fg"};

// Removes blanks only; tabs and line ends stay. A text of blanks becomes empty.
constexpr std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Calls `each` with every step of a script, trimmed; stops when it returns
// false.
template <typename F>
constexpr bool For_Each_Step(std::string_view script, F each)
{
    // An empty script makes no call and counts as completed.
    while (!script.empty()) {
        // The split knows no quoting, so neither an error text nor an instruction inside a script
        // can contain a semicolon.
        const std::size_t end = script.find(';');
        const std::string_view step = Trim(script.substr(0, end));
        // Empty steps are skipped, which lets a script end in ";" without harm. A false from the
        // callback ends the walk at once, and that is how a refusal keeps the later steps from
        // being emitted.
        if (!step.empty() && !each(step)) return false;
        // Needed before the prefix is removed: npos plus one wraps to zero, so the loop would
        // remove nothing and repeat the last step for ever.
        if (end == std::string_view::npos) break;
        script.remove_prefix(end + 1);
    }
    return true;
}

// Calls `each` with every blank-separated word.
template <typename F>
constexpr bool For_Each_Word(std::string_view text, F each)
{
    // An empty text makes no call and returns true. Rows and steps without conditions depend on
    // this: Holds finds no word that fails and so accepts them.
    while (!text.empty()) {
        // Trimmed again on every round, so several blanks between two words do not produce empty
        // words. A text of blanks alone still yields one empty word.
        text = Trim(text);
        const std::size_t end = text.find(' ');
        if (!each(text.substr(0, end))) return false;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return true;
}

// The conditions of a step and its action ("" conditions when it has none).
struct TStep {
    // Points into the text of the step, as Action does; neither owns its characters.
    std::string_view When;
    std::string_view Action;
};

// Turns "s0 far?Push.w W0" into the conditions "s0 far" and the action "Push.w W0".
constexpr TStep Split_Step(std::string_view step)
{
    // The first question mark always ends the conditions, so an error text or instruction
    // containing one would be cut there and its beginning read as condition words.
    const std::size_t mark = step.find('?');
    if (mark == std::string_view::npos) return {{}, step};
    return {Trim(step.substr(0, mark)), Trim(step.substr(mark + 1))};
}

// Returns null for an unknown name. Script_Known relies on that to reject a script, while Run_Call
// uses the pointer directly because the check has already passed.
constexpr const TCall* Find_Call(std::string_view name)
{
    for (const TCall& c : Calls)
        if (c.Name == name) return &c;
    return nullptr;
}

// Null for an unknown name, on the same terms as Find_Call: tested while compiling, used directly
// by Run_Script.
constexpr const TFragment* Find_Fragment(std::string_view name)
{
    for (const TFragment& f : Fragments)
        if (f.Name == name) return &f;
    return nullptr;
}

// The position in Source_Words is also the value of the source kind, so Run_Script can cast the
// result. "Byte" gives 1, and -1 means that the word is unknown.
constexpr int Find_Source_Word(std::string_view word)
{
    for (std::size_t k = 0; k < std::size(Source_Words); ++k)
        if (Source_Words[k] == word) return static_cast<int>(k);
    return -1;
}

// ---- The build-time check -----------------------------------------------------

constexpr bool Conditions_Known(std::string_view when)
{
    // The walk ends at the first unknown word, whose false becomes the result; an empty text
    // passes.
    return For_Each_Word(when, [](std::string_view word) {
        // One "!" is taken off, as in Holds. A lone "!" leaves an empty word, which matches no
        // condition and fails.
        if (!word.empty() && word.front() == '!') word.remove_prefix(1);
        for (std::string_view c : Conditions)
            if (c == word) return true;
        return false;
    });
}

// Checks the condition words and the name that follows "@", "&" or ">", and descends into the
// fragments used. Operand tokens, their number and the wording of instructions are not examined,
// so a mistyped token passes here and is later handed on as literal text.
constexpr bool Script_Known(std::string_view script)
{
    return For_Each_Step(script, [](std::string_view step) {
        const TStep s = Split_Step(step);
        // Rejecting an empty action here is what lets this function and Run_Script read its first
        // character without a test.
        if (!Conditions_Known(s.When) || s.Action.empty()) return false;
        const std::string_view rest = s.Action.substr(1);
        const std::string_view head = rest.substr(0, rest.find(' '));
        switch (s.Action.front()) {
        case '@': return Find_Call(head) != nullptr;
        // The order matters: the name must be found before its script is read, and the
        // short-circuit keeps a null pointer from being followed.
        case '&': return Find_Fragment(head) != nullptr && Script_Known(Find_Fragment(head)->Script);
        case '>': return Find_Source_Word(head) >= 0;
        // Error texts and plain instructions end up here and are accepted as written.
        default: return true;
        }
    });
}

// -1 when the table is sound; otherwise the failing row (1000 + k: the k-th
// member of the expected list has no row or no final row without condition).
constexpr int First_Bad_Store_Row()
{
    // First direction of the check: every row must belong to a member that exists and use known
    // words. The result is the row's position in Store_Rows, counted from 0.
    for (std::size_t r = 0; r < std::size(Store_Rows); ++r) {
        const TStoreRow& row = Store_Rows[r];
        if (!Member_Exists(row.Source, row.Array, row.Index)) return static_cast<int>(r);
        if (!Conditions_Known(row.When) || !Script_Known(row.Script)) return static_cast<int>(r);
    }
    // Second direction: every member that exists must have rows. Members are counted by array,
    // then source, then index, which is the order needed to find the member behind a result of
    // 1000 or more.
    int k = 0;
    for (int a = eaByte; a <= eaFloat; ++a)
        for (int s = esWREG0; s <= esBit; ++s)
            for (int i = eiByte; i <= eiWREG0; ++i) {
                const auto source = static_cast<TElementSource>(s);
                const auto array = static_cast<TElementArray>(a);
                const auto index = static_cast<TElementIndex>(i);
                if (!Member_Exists(source, array, index)) continue;
                // Finds the final row of the member in table order; its rows need not stand side
                // by side.
                const TStoreRow* last = nullptr;
                for (const TStoreRow& row : Store_Rows)
                    if (row.Source == source && row.Array == array && row.Index == index) last = &row;
                // A final row without conditions matches whatever operands are given, so
                // Run_Member cannot leave its loop without a match for a member that exists.
                if (last == nullptr || !last->When.empty()) return 1000 + k;
                ++k;
            }
    // 103 is the sum over Members: byte arrays have 6 sources times 4 index kinds, 24; word arrays
    // 5 times 4 plus the W0 index, 21; dword and float arrays 7 times 4 plus one, 29 each. The
    // fixed number catches an accidental change of Members that the rows alone would not show.
    return k == 103 ? -1 : 2000;
}

// Takes the result as a template argument so that the compiler names the number in its error
// message; 1005, for instance, would point to the sixth expected member.
template <int Row>
constexpr bool Store_Row_Is_Good()
{
    static_assert(Row == -1, "failing store row = template argument (1000+k: member k, 2000: member count)");
    return true;
}
static_assert(Store_Row_Is_Good<First_Bad_Store_Row()>());

// ---- The engine -----------------------------------------------------------------

struct TRun {
    // Everything a script needs to know about one store, fixed when Run_Member starts. Conditions,
    // operands and placeholders are all answered from it, so one step cannot alter how the next is
    // judged.
    TElementSource Source;
    TElementArray Array;
    TElementIndex Index;
    // A reference to the copy that Run_Member holds; a TRun must not outlive that call.
    const TElementStore& Store;
    // Zero for an index already in W0, whatever the index text says.
    uint32_t IndexAddress;
    // The indirect address for a constant source, which has no address of its own; the register
    // conditions therefore do not take a constant for a register.
    uint32_t SourceAddress;
};

// True when every word holds, ending at the first that fails. Addresses count bytes and working
// registers are two bytes wide, so register n has address 2n: W0 is 0, W3 is 6 and W15 is 30. That
// is where the limits in the comparisons come from.
bool Holds(const TRun& run, std::string_view when)
{
    return For_Each_Word(when, [&run](std::string_view word) {
        // Taken off before the comparisons, so that they deal with the bare word; the negation is
        // applied to the finished value.
        const bool negate = !word.empty() && word.front() == '!';
        if (negate) word.remove_prefix(1);
        const uint32_t a = run.IndexAddress;
        const uint32_t s = run.SourceAddress;
        bool value = false;
        if (word == "ir") value = a <= 30u;
        else if (word == "i01") value = a == 0u || a == 2u;
        else if (word == "i2") value = a == 4u;
        else if (word == "ii") value = a == IndirectAddress;
        else if (word == "far") value = a >= 8192u;
        else if (word == "s0") value = s == 0u;
        else if (word == "sr") value = s <= 30u && (s & 1u) == 0;
        else if (word == "s3") value = s > 4u && s <= 30u;
        else if (word == "s1d") value = s == 2u || s == 26u;
        else if (word == "sfar") value = s >= 8192u;
        else if (word == "sg") value = Is_Signed_Var(run.Store.Array) || Is_Signed_Var(run.Store.Source);
        else if (word == "vg") value = Is_Signed_Var(run.Store.Source);
        else if (word == "ag") value = Is_Signed_Var(run.Store.Array);
        else if (word == "fg") value = run.Store.SignedFlag == 1;
        // Inverts the value exactly when "!" was given. For a source at address 10, "s0" is false
        // and "!s0" is true.
        return value != negate;
    });
}

// The constant read as an integer (sign, digits, modulo 2^32) and reduced to
// the element's width, in unsigned decimal.
std::string Reduced_Constant(const std::string& text, TElementArray array)
{
    // Leading blanks are passed over; a blank or empty text moves the position to the end, so no
    // digit is read and the result is "0".
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) at = text.size();
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    // Unsigned, so that a long constant wraps modulo 2^32 instead of overflowing: 4294967297
    // becomes 1. Reading stops at the first character that is not a digit, which makes 12 out of
    // "12.7".
    uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = value * 10u + static_cast<uint32_t>(text[at] - '0');
    // Negated before the masking, which yields the two's complement bits of the element. "-1"
    // becomes 4294967295 and then 255 for a byte array or 65535 for a word array; "300" becomes 44
    // for a byte array.
    if (negative) value = 0u - value;
    if (array == eaByte) value &= 0xFFu;
    else if (array == eaWord) value &= 0xFFFFu;
    // Dword values leave unmasked, being 32 bits wide already. The result has no sign, so "-1" for
    // a dword array reads "4294967295".
    return std::to_string(value);
}

// An operand ready to be passed on. Bit stays 0 for everything but the index and the source, and
// matters only as the first operand of a bit move.
struct TOperand {
    std::string Text;
    uint8_t Bit = 0;
};

// Translates one operand token of a script. The tokens are case-sensitive and must match as a
// whole, so register names such as WREG2 fall through to the last line unchanged.
TOperand Operand(const TRun& run, std::string_view token)
{
    const TElementStore& s = run.Store;
    if (token == "I") return {s.Index, s.IndexBit};
    if (token == "S") return {s.Source, s.SourceBit};
    // The look-up can report an element that the array does not have. It happens only for a step
    // whose conditions hold, so a pair such as "ag?... S E" and "!ag?... S E" makes it once.
    if (token == "E") return {Constant_Element_Name(run.Array, s.Array, s.Index)};
    // The same text as S but without the bit number.
    if (token == "C") return {s.Source};
    if (token == "v") return {Reduced_Constant(s.Source, run.Array)};
    return {std::string(token)};
}

// Replaces the placeholders of an instruction. With the source at address 10 and the index at
// address 6, "Mov.b W{s},[W{n} + W1]" becomes "Mov.b W5,[W3 + W1]".
std::string Fill(const TRun& run, std::string_view text)
{
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // A placeholder is exactly an opening brace, one character and a closing brace. Anything
        // else, including a brace too close to the end of the text, is copied character by
        // character.
        if (text[k] != '{' || k + 2 >= text.size() || text[k + 2] != '}') {
            out += text[k];
            continue;
        }
        switch (text[k + 1]) {
        case 'A': out += run.Store.Array; break;
        case 'I': out += run.Store.Index; break;
        // Halving the address gives the register number. This has a meaning only for a register,
        // so scripts use {n} under ir, and {s} under sr, s0 or s3.
        case 'n': out += std::to_string(run.IndexAddress / 2u); break;
        case 's': out += std::to_string(run.SourceAddress / 2u); break;
        default: out += text.substr(k, 3); break;
        }
        // Two characters here and one from the loop pass over the whole placeholder.
        k += 2;
    }
    return out;
}

// Declared ahead because a ">" step in Run_Script leads back to it. The recursion ends since the
// members forwarded to, byte sources into byte arrays and dword sources into dword arrays, have no
// ">" step of their own. The build-time check does not look for such circles, so a new ">" step
// must keep to this.
bool Run_Member(TElementSource source, TElementArray array, TElementIndex index, const TElementStore& store);

// Runs one "@" step: the first word is the function, the others become operands in the order
// written. "Move_Byte_To_Byte S E" thus moves the source to the element named by the constant
// index.
void Run_Call(const TRun& run, std::string_view action)
{
    std::string_view name;
    std::vector<TOperand> operands;
    For_Each_Word(action, [&](std::string_view word) {
        if (name.empty()) name = word;
        else operands.push_back(Operand(run, word));
        return true;
    });
    // Not null, because Script_Known has looked up the same name.
    const TCall* call = Find_Call(name);
    // The checked access throws when a script gives too few operands, which the build-time check
    // does not count. Surplus operands are translated but ignored.
    if (call->Move != nullptr) call->Move(operands.at(0).Text, operands.at(1).Text);
    else if (call->BitMove != nullptr) call->BitMove(operands.at(0).Text, operands.at(0).Bit, operands.at(1).Text);
    else Emit_Add3(osWord, operands.at(0).Text, operands.at(1).Text, operands.at(2).Text);
}

// Runs a script; false when a step stopped the member.
bool Run_Script(const TRun& run, std::string_view script)
{
    // The result of the lambda means "go on". A step that is skipped also returns true, so unmet
    // conditions never end a script.
    return For_Each_Step(script, [&run](std::string_view text) {
        const TStep step = Split_Step(text);
        if (!Holds(run, step.When)) return true;
        const std::string_view action = step.Action;
        const std::string_view rest = action.substr(1);
        switch (action.front()) {
        case '!':
            // With "+" the error is reported and the following steps still run; a plain "!" ends
            // the script.
            if (rest.starts_with("+")) {
                Report_Error_Pass3_Text(msgOwnText, std::string(rest.substr(1)));
                return true;
            }
            Report_Error_Pass3_Text(msgOwnText, std::string(rest));
            return false;
        case '@': Run_Call(run, rest); return true;
        // A false from the fragment is passed up, so a refusal inside it ends the surrounding
        // script too.
        case '&': return Run_Script(run, Find_Fragment(rest)->Script);
        case '>': {
            const std::size_t blank = rest.find(' ');
            // Copied so that array, index, index bit and signed flag carry over while the source
            // alone is replaced. After a float has been converted into W0, ">Byte WREG0" stores W0
            // as if it had been the byte source from the start.
            TElementStore forward = run.Store;
            forward.Source = Operand(run, Trim(rest.substr(blank + 1))).Text;
            // Run_Member works out the addresses again, so the conditions of the new member see
            // the new source. It returns true for any member that exists, even one that refused
            // its operands, so steps behind a ">" would still run; the scripts therefore have it
            // as their final step.
            return Run_Member(static_cast<TElementSource>(Find_Source_Word(rest.substr(0, blank))), run.Array,
                              run.Index, forward);
        }
        default: Emit_Instruction(Fill(run, action)); return true;
        }
    });
}

// Builds a name such as "Put_ArrayWordin_ByteArray_BitIndex" without asking whether the member
// exists; callers make sure of that. The WREG0 source with a dword array is the one case spelled
// "DWord" instead of "Dword".
std::string Store_Member_Name(TElementSource source, TElementArray array, TElementIndex index)
{
    const std::string_view arrayWord = source == esWREG0 && array == eaDword ? "DWord" : Element_Array_Words[array];
    return "Put_Array" + std::string(Source_Words[source]) + "in_" + std::string(arrayWord) + "Array_" +
           std::string(Element_Index_Words[index]) + "Index";
}

// Writes a line such as "; Put_ArrayBitin_ByteArray_ByteIndex Flags.3,Buf,[Pos]" ahead of the
// instructions. A forwarded store passes here twice, so its output carries the line of the outer
// member and, further down, that of the member that finishes the work.
void Write_Store_Comment(const TStoreRow& row, const TRun& run)
{
    // Depends on the program's own settings, so the number of lines that a store adds can vary
    // with them.
    if (DeclareSettings.SHOW_EXPRESSION_PARTS != 1) return;
    const TElementStore& s = run.Store;
    const std::string name =
        row.CommentName.empty() ? Store_Member_Name(run.Source, run.Array, run.Index) : std::string(row.CommentName);
    std::string source = run.Source == esWREG0 ? "WREG0" : s.Source;
    if (run.Source == esBit) source += "." + std::to_string(s.SourceBit);
    std::string index = run.Index == eiWREG0 ? "WREG0" : s.Index;
    if (run.Index == eiBit && row.CommentIndexBit) index += "." + std::to_string(s.IndexBit);
    Emit_Raw_Line("; " + name + " " + source + "," + s.Array + ",[" + index + "]");
}

// Carries out one member, whether asked for by Put_Array_Element or by a ">" step. The return
// value says that the member exists, not that the store succeeded: a refused index register is
// reported as an error and still gives true.
bool Run_Member(TElementSource source, TElementArray array, TElementIndex index, const TElementStore& store)
{
    // Nothing has been emitted or reported at this point, so the caller can treat false as "no
    // such store".
    if (!Member_Exists(source, array, index)) return false;
    // A copy, because the source text is replaced below and the caller's operands must stay as
    // they are.
    TElementStore given = store;
    // Scripts for this source may use S or the source's address, so both have to describe W0
    // whatever text the caller left in the field.
    if (source == esWREG0) given.Source = "WREG0";
    const TRun run{source, array, index, given,
                   index == eiWREG0 ? 0u : Address_Of(given.Index),
                   source == esNum ? IndirectAddress : Address_Of(given.Source)};
    bool commented = false;
    for (const TStoreRow& row : Store_Rows) {
        // The three kinds are compared before the conditions, so Holds is asked only about rows of
        // the right member.
        if (row.Source != source || row.Array != array || row.Index != index || !Holds(run, row.When)) continue;
        if (!commented) Write_Store_Comment(row, run);
        commented = true;
        // The result is dropped on purpose of the return value's meaning: a script that ended
        // early has already reported why.
        Run_Script(run, row.Script);
        return true;
    }
    return true;   // unreachable: the build-time check gives every member a final row
}

}  // namespace

// Gives an empty string for a combination that has no member, so the name also serves as a test
// for existence without emitting anything.
std::string Element_Store_Name(TElementSource source, TElementArray array, TElementIndex index)
{
    return Member_Exists(source, array, index) ? Store_Member_Name(source, array, index) : std::string();
}

// The position in AsmLines that the next added line will take, noted at the start of the latest
// store. The next call overwrites it, so a caller who needs it must read it before storing again.
std::size_t ElementStoreFirstLine = 0;

bool Put_Array_Element(TElementSource source, TElementArray array, TElementIndex index, const TElementStore& store)
{
    // Set before the member runs and even if there turns out to be none. Forwarding goes through
    // Run_Member and not through this function, so the mark stays at the start of the whole store.
    ElementStoreFirstLine = AsmLines.size();
    return Run_Member(source, array, index, store);
}
