// The memory-operand writers: near and far forms of every row, the general
// move, the forms for operands that have no file-register form, and their
// effect in the simulator.
#include <functional>
#include <string>
#include <vector>

#include "compiler/emit/memory_writers.h"
#include "tests/emit/emit_fixture.h"

using namespace emittest;

namespace {

using TOneOperandWriter = void (*)(TOperandSize, const std::string&);
using TTwoOperandWriter = void (*)(TOperandSize, const std::string&, const std::string&);

// What a writer does to its operand x with W0 = w and carry c, on `bits` bits.
using TEffect = std::function<uint32_t(uint32_t x, uint32_t w, uint32_t c, uint32_t bits)>;

// One writer that works on a single operand. The same row drives the text checks, the silent
// passes, the assembler check and the simulator run, so a new row is covered by all of them.
struct TOneOperandRow {
    const char* Mnemonic;
    TOneOperandWriter Writer;
    // Digit of the W register that receives the address of a far operand. It is '1' where W0 is an
    // input, since loading the address into W0 would destroy that value, and '0' where W0 is free.
    char AddressRegister;
    // Spelled for a word operand; the byte and indirect spellings are derived from these lines by
    // With_Size and Through_W2.
    std::vector<std::string> FarWordLines;   // after the address load
    TEffect Effect;                          // empty: the operand is not changed
};

// Like the one-operand row, but the operand is only read and the result goes to a destination
// given as text.
struct TTwoOperandRow {
    const char* Mnemonic;
    TTwoOperandWriter Writer;
    // '1' in the rows that read W0, as in the one-operand table. The shift, negate, complement and
    // rotate rows also take W1, while the inc and dec rows load the address into W0 and then
    // overwrite it with the result.
    char AddressRegister;
    std::vector<std::string> FarWordLines;
    TEffect Effect;                          // the value left in W0
};

uint32_t Mask(uint32_t bits) { return bits == 8 ? 0xFFu : 0xFFFFu; }
// The sign bit for the size: 0x80 for 8 bits, 0x8000 for 16. It is the bit asr keeps and the place
// where rrc brings the carry in.
uint32_t Msb(uint32_t bits) { return 1u << (bits - 1); }

const std::vector<TOneOperandRow>& One_Operand_Rows()
{
    // Built on the first call and kept for the whole run, so references to rows stay valid after a
    // loop ends. The effects compute on 32 bits and may leave bits above the operand size, so the
    // caller has to mask: neg of the byte 0xC3 gives 0xFFFFFF3D, which counts as 0x3D.
    static const std::vector<TOneOperandRow> rows = {
        {"mul", Emit_Mul, '1', {"mul.uu w0,[w1],w2"}, {}},
        {"cp0", Emit_Cp0, '0', {"cp0.w [w0]"}, {}},
        {"cp", Emit_Cp, '1', {"mov.w [w1],w1", "cp.w wreg1"}, {}},
        {"mov", Emit_Mov, '0', {"mov.w [w0],w0", "ior.w w0,w0,w0"}, {}},
        {"clr", Emit_Clr, '0', {"clr.w [w0]"}, [](uint32_t, uint32_t, uint32_t, uint32_t) { return 0u; }},
        {"setm", Emit_Setm, '0', {"setm.w [w0]"}, [](uint32_t, uint32_t, uint32_t, uint32_t b) { return Mask(b); }},
        {"and", Emit_And, '1', {"and.w w0,[w1],[w1]"}, [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x & w; }},
        {"xor", Emit_Xor, '1', {"xor.w w0,[w1],[w1]"}, [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x ^ w; }},
        {"ior", Emit_Ior, '1', {"ior.w w0,[w1],[w1]"}, [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x | w; }},
        {"inc", Emit_Inc, '0', {"inc.w [w0],[w0]"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x + 1; }},
        {"inc2", Emit_Inc2, '0', {"inc2.w [w0],[w0]"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x + 2; }},
        {"add", Emit_Add, '1', {"add.w w0,[w1],[w1]"}, [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x + w; }},
        {"addc", Emit_Addc, '1', {"addc.w w0,[w1],[w1]"},
         [](uint32_t x, uint32_t w, uint32_t c, uint32_t) { return x + w + c; }},
        {"dec", Emit_Dec, '0', {"dec.w [w0],[w0]"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x - 1; }},
        {"dec2", Emit_Dec2, '0', {"dec2.w [w0],[w0]"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x - 2; }},
        {"sub", Emit_Sub, '1', {"mov.w [w1],w2", "sub.w w2,w0,[w1]"},
         [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x - w; }},
        {"asr", Emit_Asr, '0', {"asr.w [w0],[w0]"},
         [](uint32_t x, uint32_t, uint32_t, uint32_t b) { return (x >> 1) | (x & Msb(b)); }},
        {"lsr", Emit_Lsr, '0', {"lsr.w [w0],[w0]"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x >> 1; }},
        {"sl", Emit_Sl, '0', {"sl.w [w0],[w0]"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x << 1; }},
        {"neg", Emit_Neg, '0', {"neg.w [w0],[w0]"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return 0u - x; }},
        {"com", Emit_Com, '0', {"com.w [w0],[w0]"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return ~x; }},
        {"rlc", Emit_Rlc, '0', {"rlc.w [w0],[w0]"},
         [](uint32_t x, uint32_t, uint32_t c, uint32_t) { return (x << 1) | c; }},
        {"rrc", Emit_Rrc, '0', {"rrc.w [w0],[w0]"},
         [](uint32_t x, uint32_t, uint32_t c, uint32_t b) { return (x >> 1) | (c ? Msb(b) : 0u); }},
    };
    return rows;
}

const std::vector<TTwoOperandRow>& Two_Operand_Rows()
{
    // Here sub may load the value over its own address register, because nothing is written back
    // through the pointer. The one-operand sub still needs its pointer for the store and so loads
    // the value into W2.
    static const std::vector<TTwoOperandRow> rows = {
        {"and", Emit_And_To, '1', {"and.w w0,[w1],w0"}, [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x & w; }},
        {"xor", Emit_Xor_To, '1', {"xor.w w0,[w1],w0"}, [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x ^ w; }},
        {"ior", Emit_Ior_To, '1', {"ior.w w0,[w1],w0"}, [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x | w; }},
        {"inc", Emit_Inc_To, '0', {"inc.w [w0],w0"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x + 1; }},
        {"inc2", Emit_Inc2_To, '0', {"inc2.w [w0],w0"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x + 2; }},
        {"add", Emit_Add_To, '1', {"add.w w0,[w1],w0"}, [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x + w; }},
        {"addc", Emit_Addc_To, '1', {"addc.w w0,[w1],w0"},
         [](uint32_t x, uint32_t w, uint32_t c, uint32_t) { return x + w + c; }},
        {"dec", Emit_Dec_To, '0', {"dec.w [w0],w0"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x - 1; }},
        {"dec2", Emit_Dec2_To, '0', {"dec2.w [w0],w0"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x - 2; }},
        {"sub", Emit_Sub_To, '1', {"mov.w [w1],w1", "sub.w w1,w0,w0"},
         [](uint32_t x, uint32_t w, uint32_t, uint32_t) { return x - w; }},
        {"sl", Emit_Sl_To, '1', {"sl.w [w1],w0"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return x << 1; }},
        {"neg", Emit_Neg_To, '1', {"neg.w [w1],w0"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return 0u - x; }},
        {"com", Emit_Com_To, '1', {"com.w [w1],w0"}, [](uint32_t x, uint32_t, uint32_t, uint32_t) { return ~x; }},
        {"rlc", Emit_Rlc_To, '1', {"rlc.w [w1],w0"},
         [](uint32_t x, uint32_t, uint32_t c, uint32_t) { return (x << 1) | c; }},
        {"rrc", Emit_Rrc_To, '1', {"rrc.w [w1],w0"},
         [](uint32_t x, uint32_t, uint32_t c, uint32_t b) { return (x >> 1) | (c ? Msb(b) : 0u); }},
    };
    return rows;
}

std::vector<std::string> With_Size(std::vector<std::string> lines, const char* suffix)
{
    for (std::string& line : lines) {
        const size_t dot = line.find(".w ");
        // Only the two characters of the size are replaced; the blank that was part of the search
        // stays.
        if (dot != std::string::npos) line.replace(dot, 2, suffix);
    }
    return lines;
}

// The far lines with the operand "[W2]" in place of the address register.
std::vector<std::string> Through_W2(std::vector<std::string> lines)
{
    for (std::string& line : lines) {
        for (const char* pointer : {"[w0]", "[w1]"}) {
            // Repeats because a line can name the pointer twice, and ends because "[w2]" matches
            // neither pattern. Only the bracketed form is changed: "mov.w [w1],w1" becomes "mov.w
            // [w2],w1", with the target register kept.
            for (size_t at = line.find(pointer); at != std::string::npos; at = line.find(pointer)) line.replace(at, 4, "[w2]");
        }
    }
    return lines;
}

// Adds the four blanks that the writers put before an instruction, so the tables can hold bare
// text.
std::vector<std::string> Indented(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) out.push_back("    " + line);
    return out;
}

// Adds nothing to the fixture; it gives these tests their group name.
class MemoryWriters : public EmitTest {};

TEST_F(MemoryWriters, OneOperandNearAndFarForms)
{
    for (const TOneOperandRow& row : One_Operand_Rows()) {
        const std::string m = row.Mnemonic;
        // A near operand takes one line: mnemonic, size and the name in lower case.
        EXPECT_EQ(Lines_Of([&] { row.Writer(osWord, "NW"); }), Indented({m + ".w nw"})) << m;
        EXPECT_EQ(Lines_Of([&] { row.Writer(osByte, "NB"); }), Indented({m + ".b nb"})) << m;
        // The address load is a word move for a byte operand too, since it carries an address and
        // not the data. For "and" on FW the list becomes "mov.w #fw,w1" and then "and.w
        // w0,[w1],[w1]".
        std::vector<std::string> far = {std::string("mov.w #fw,w") + row.AddressRegister};
        far.insert(far.end(), row.FarWordLines.begin(), row.FarWordLines.end());
        EXPECT_EQ(Lines_Of([&] { row.Writer(osWord, "FW"); }), Indented(far)) << m;
        // A working register under its file-register name is addressed like a near variable, with
        // no pointer.
        EXPECT_EQ(Lines_Of([&] { row.Writer(osWord, "WREG3"); }), Indented({m + ".w wreg3"})) << m;
        // An indirect operand takes the far lines through its own pointer
        // (the same line as the near form where the instruction has one).
        const std::vector<std::string> indirect =
            m == "sub" ? std::vector<std::string>{"subr.w w0,[w2],[w2]"} : Through_W2(row.FarWordLines);
        // sub has its own expected line because its far lines use W2 as scratch. With W2 as the
        // pointer they would read "mov.w [w2],w2" and lose the address before the store; subr
        // computes operand minus W0 in one step and needs no scratch.
        EXPECT_EQ(Lines_Of([&] { row.Writer(osWord, "[W2]"); }), Indented(indirect)) << m;
        // The byte form of mul is not the word form with another suffix: it widens both factors
        // first. Its lines are spelled out in the table of edges.
        if (m != "mul") {
            std::vector<std::string> farByte = With_Size(far, ".b");
            // With_Size has also turned the address load into a byte move, so the first line is
            // written again as a word move, now with the byte variable's name.
            farByte[0] = std::string("mov.w #fb,w") + row.AddressRegister;
            EXPECT_EQ(Lines_Of([&] { row.Writer(osByte, "FB"); }), Indented(farByte)) << m;
        }
    }
}

TEST_F(MemoryWriters, TwoOperandNearAndFarForms)
{
    for (const TTwoOperandRow& row : Two_Operand_Rows()) {
        const std::string m = row.Mnemonic;
        // In the file-register form the destination is spelled WREG, not W0.
        EXPECT_EQ(Lines_Of([&] { row.Writer(osWord, "NW", "WREG"); }), Indented({m + ".w nw,wreg"})) << m;
        EXPECT_EQ(Lines_Of([&] { row.Writer(osByte, "NB", "WREG"); }), Indented({m + ".b nb,wreg"})) << m;
        std::vector<std::string> far = {std::string("mov.w #fw,w") + row.AddressRegister};
        far.insert(far.end(), row.FarWordLines.begin(), row.FarWordLines.end());
        // The far form leaves its result in W0 whatever the destination text.
        EXPECT_EQ(Lines_Of([&] { row.Writer(osWord, "FW", "WREG"); }), Indented(far)) << m;
        // Same lines as for WREG, so the two spellings of the destination must not lead to
        // different far code.
        EXPECT_EQ(Lines_Of([&] { row.Writer(osWord, "FW", "W0"); }), Indented(far)) << m;
        EXPECT_EQ(Lines_Of([&] { row.Writer(osWord, "WREG3", "WREG"); }), Indented({m + ".w wreg3,wreg"})) << m;
        // Instructions with a register-indirect source form take the operand
        // as it is; the others go through the pointer lines.
        const bool ownForm = m == "inc" || m == "inc2" || m == "dec" || m == "dec2" || m == "sl" || m == "neg" ||
                             m == "com" || m == "rlc" || m == "rrc";
        // WREG beside an indirect operand is written as W0. For "inc" the line is "inc.w [w2],w0";
        // for "sub" the pointer lines give "mov.w [w2],w1" and "sub.w w1,w0,w0", which leave the
        // pointer in W2 alone.
        EXPECT_EQ(Lines_Of([&] { row.Writer(osWord, "[W2]", "WREG"); }),
                  Indented(ownForm ? std::vector<std::string>{m + ".w [w2],w0"} : Through_W2(row.FarWordLines)))
            << m;
    }
}

TEST_F(MemoryWriters, EdgesOfTheNearRangeAndOtherForms)
{
    // File-register instructions of this kind hold a 13-bit address, so 0x1FFF is the last one
    // they reach and 0x2000 needs a pointer. In the register cp case the value is copied to W1 and
    // then named as the file register WREG1, because that form compares a file register with W0.
    // In the far byte mul case W1 first holds the address and then the value, and W0 is widened
    // into W2, so W0 itself is not changed.
    Expect_Cases({
        {"0x1FFF is near", [] { Emit_Clr(osByte, "LASTNEAR"); }, Asm({"clr.b lastnear"})},
        {"0x2000 is far", [] { Emit_Clr(osByte, "FIRSTFAR"); }, Asm({"mov.w #firstfar,w0", "clr.b [w0]"})},
        {"unknown name is near", [] { Emit_Inc(osWord, "NOSUCH"); }, Asm({"inc.w nosuch"})},
        {"far add keeps w0", [] { Emit_Add(osWord, "FW"); }, Asm({"mov.w #fw,w1", "add.w w0,[w1],[w1]"})},
        {"far byte sub into wreg", [] { Emit_Sub_To(osByte, "FB", "WREG"); },
         Asm({"mov.w #fb,w1", "mov.b [w1],w1", "sub.b w1,w0,w0"})},
        {"literal source", [] { Emit_Add_To(osByte, "#1", "W1"); }, Asm({"add.b #1,w1"})},
        {"indirect clear", [] { Emit_Clr(osWord, "[W15++]"); }, Asm({"clr.w [w15++]"})},
        {"indirect setm", [] { Emit_Setm(osByte, "[W0]"); }, Asm({"setm.b [w0]"})},
        {"indirect cp0", [] { Emit_Cp0(osWord, "[W3]"); }, Asm({"cp0.w [w3]"})},
        {"register file name", [] { Emit_Inc(osWord, "WREG3"); }, Asm({"inc.w wreg3"})},
        {"indirect source with a ws form", [] { Emit_Inc_To(osWord, "[W2]", "WREG"); }, Asm({"inc.w [w2],w0"})},
        // WREG and Wn are W registers: the register forms, WREG written W0; a
        // file register has WREG as its only other destination.
        {"register inc", [] { Emit_Inc(osWord, "W3"); }, Asm({"inc.w w3,w3"})},
        {"wreg neg", [] { Emit_Neg(osByte, "WREG"); }, Asm({"neg.b w0,w0"})},
        {"register com into wreg", [] { Emit_Com_To(osByte, "W3", "WREG"); }, Asm({"com.b w3,w0"})},
        {"wreg sl into w0", [] { Emit_Sl_To(osWord, "WREG", "W0"); }, Asm({"sl.w w0,w0"})},
        {"near dec into w0", [] { Emit_Dec_To(osByte, "NB", "W0"); }, Asm({"dec.b nb,wreg"})},
        {"register cp", [] { Emit_Cp(osWord, "W3"); }, Asm({"mov.w w3,w1", "cp.w wreg1"})},
        // Operands that the instruction's file-register form cannot take go
        // through the pointer lines with the operand itself.
        {"indirect inc", [] { Emit_Inc(osWord, "[W2]"); }, Asm({"inc.w [w2],[w2]"})},
        {"indirect add", [] { Emit_Add(osByte, "[W2]"); }, Asm({"add.b w0,[w2],[w2]"})},
        {"indirect sub", [] { Emit_Sub(osWord, "[W2]"); }, Asm({"subr.w w0,[w2],[w2]"})},
        {"indirect cp", [] { Emit_Cp(osWord, "[W2]"); }, Asm({"mov.w [w2],w1", "cp.w wreg1"})},
        {"indirect mul", [] { Emit_Mul(osWord, "[W2]"); }, Asm({"mul.uu w0,[w2],w2"})},
        {"indirect mov", [] { Emit_Mov(osByte, "[W2]"); }, Asm({"mov.b [w2],w0", "ior.b w0,w0,w0"})},
        {"indirect and_to", [] { Emit_And_To(osWord, "[W2]", "WREG"); }, Asm({"and.w w0,[w2],w0"})},
        {"register and_to", [] { Emit_And_To(osWord, "W3", "WREG"); }, Asm({"and.w w0,w3,w0"})},
        {"register sub_to", [] { Emit_Sub_To(osByte, "W3", "W4"); }, Asm({"mov.b w3,w1", "sub.b w1,w0,w4"})},
        {"far byte mul", [] { Emit_Mul(osByte, "FB"); },
         Asm({"mov.w #fb,w1", "ze [w1],w1", "ze w0,w2", "mul.uu w1,w2,w2"})},
    });
}

TEST_F(MemoryWriters, MoveToRules)
{
    // The pointer must not overwrite the value being moved. A store through a pointer uses W1
    // unless the value is in W1, and then W0; a load uses W0, even when the value ends up there
    // too. Moving far to far passes the value through W0 and then loads the second address into
    // W1, so both registers are changed. For bytes the size matters as well as the address: a near
    // byte going to W3 still takes the pointer lines.
    Expect_Cases({
        {"near", [] { Emit_Mov_To(osWord, "NW", "W3"); }, Asm({"mov.w nw,w3"})},
        {"near into wreg", [] { Emit_Mov_To(osByte, "NB", "WREG"); }, Asm({"mov.b nb,wreg"})},
        {"wreg into near", [] { Emit_Mov_To(osByte, "WREG", "NB"); }, Asm({"mov.b wreg,nb"})},
        {"wreg to far", [] { Emit_Mov_To(osWord, "WREG", "FW"); }, Asm({"mov.w #fw,w1", "mov.w w0,[w1]"})},
        {"w1 to far", [] { Emit_Mov_To(osWord, "W1", "FW"); }, Asm({"mov.w #fw,w0", "mov.w w1,[w0]"})},
        {"w3 to far", [] { Emit_Mov_To(osWord, "W3", "FW"); }, Asm({"mov.w #fw,w1", "mov.w w3,[w1]"})},
        {"far byte into wreg", [] { Emit_Mov_To(osByte, "FB", "WREG"); }, Asm({"mov.w #fb,w0", "mov.b [w0],w0"})},
        {"far byte into w2", [] { Emit_Mov_To(osByte, "FB", "W2"); }, Asm({"mov.w #fb,w0", "mov.b [w0],w2"})},
        {"far to far", [] { Emit_Mov_To(osWord, "FW", "FD"); },
         Asm({"mov.w #fw,w0", "mov.w [w0],w0", "mov.w #fd,w1", "mov.w w0,[w1]"})},
        {"literal", [] { Emit_Mov_To(osWord, "#5", "W3"); }, Asm({"mov.w #5,w3"})},
        // A byte moves between a file register and W0 only.
        {"near byte into w3", [] { Emit_Mov_To(osByte, "NB", "W3"); }, Asm({"mov.w #nb,w0", "mov.b [w0],w3"})},
        {"far byte into wreg0", [] { Emit_Mov_To(osByte, "FB", "WREG0"); }, Asm({"mov.w #fb,w0", "mov.b [w0],w0"})},
        {"wreg0 into far byte", [] { Emit_Mov_To(osByte, "WREG0", "FB"); }, Asm({"mov.w #fb,w1", "mov.b w0,[w1]"})},
        {"near byte into wreg0", [] { Emit_Mov_To(osByte, "NB", "WREG0"); }, Asm({"mov.b nb,wreg"})},
        {"w3 into near byte", [] { Emit_Mov_To(osByte, "W3", "NB"); }, Asm({"mov.w #nb,w1", "mov.b w3,[w1]"})},
        {"w1 into near byte", [] { Emit_Mov_To(osByte, "WREG1", "NB"); }, Asm({"mov.w #nb,w0", "mov.b w1,[w0]"})},
        {"wreg0 into near byte", [] { Emit_Mov_To(osByte, "WREG0", "NB"); }, Asm({"mov.b wreg,nb"})},
        {"register byte to register byte", [] { Emit_Mov_To(osByte, "W3", "W5"); }, Asm({"mov.b w3,w5"})},
        // WREG is W0 beside a register or an indirect operand; a register
        // named as a file register is its W register beside a file register.
        {"wreg into indirect", [] { Emit_Mov_To(osByte, "WREG", "[W9]"); }, Asm({"mov.b w0,[w9]"})},
        {"indirect into wreg", [] { Emit_Mov_To(osByte, "[W8]", "WREG"); }, Asm({"mov.b [w8],w0"})},
        {"w0 into wreg", [] { Emit_Mov_To(osByte, "W0", "WREG"); }, Asm({"mov.b w0,w0"})},
        {"wreg5 into near", [] { Emit_Mov_To(osWord, "WREG5", "NW"); }, Asm({"mov.w w5,nw"})},
        {"near into wreg5", [] { Emit_Mov_To(osWord, "NW", "WREG5"); }, Asm({"mov.w nw,w5"})},
        {"w0 into near byte", [] { Emit_Mov_To(osByte, "W0", "NB"); }, Asm({"mov.b wreg,nb"})},
        {"file register tested into wreg", [] { Emit_Mov_To(osByte, "WREG0", "WREG"); }, Asm({"mov.b wreg0,wreg"})},
    });
}

TEST_F(MemoryWriters, NothingBeforePassFour)
{
    std::vector<TLineCase> cases;
    // The lambdas are run after these loops have ended. They may hold a reference to the row
    // because the tables are static; rows from a local table would be gone by then.
    for (const TOneOperandRow& row : One_Operand_Rows())
        cases.push_back({row.Mnemonic, [&row] { row.Writer(osWord, "FW"); }, {}});
    // Far operands give at least two lines each, so the gate is checked for the address load as
    // well as for the instruction after it.
    for (const TTwoOperandRow& row : Two_Operand_Rows())
        cases.push_back({row.Mnemonic, [&row] { row.Writer(osByte, "FB", "WREG"); }, {}});
    cases.push_back({"mov_to", [] { Emit_Mov_To(osWord, "W1", "FW"); }, {}});
    Expect_Silent_Before_Pass_4(cases);
}

// The operand forms every writer meets: near, far, a working register under
// its file-register and register names (and "WREG", which only the
// register forms take, as W0), and an indirect operand.
const std::vector<std::pair<TOperandSize, std::string>>& Operand_Forms()
{
    // The names differ in size, in near or far address and in even or odd address: NB lies at
    // 0x850 and OB at 0x863. A form added here is sent through the writers of both tables and,
    // unless it is indirect, through the moves as well.
    static const std::vector<std::pair<TOperandSize, std::string>> forms = {
        {osWord, "NW"}, {osByte, "NB"},    {osByte, "OB"},     {osWord, "FW"},   {osByte, "FB"},
        {osWord, "WREG3"}, {osByte, "WREG3"}, {osWord, "[W2]"}, {osByte, "[W2]"}, {osWord, "[W15++]"},
        {osWord, "PORTB"}, {osByte, "SR"},     {osWord, "W3"},    {osByte, "W3"},     {osByte, "WREG"},
        {osWord, "WREG"},
    };
    return forms;
}

TEST_F(MemoryWriters, EveryLineAssembles)
{
    std::vector<std::string> lines;
    // Runs one writer call and adds its lines to the common list, so that the assembler is asked
    // once for everything at the end.
    auto add = [&](const std::function<void()>& call) {
        const std::vector<std::string> more = Lines_Of(call);
        lines.insert(lines.end(), more.begin(), more.end());
    };
    for (const auto& [size, operand] : Operand_Forms()) {
        for (const TOneOperandRow& row : One_Operand_Rows()) {
            // mul on an indirect byte is left out here, and the product test below leaves it out
            // in the same way.
            if (std::string(row.Mnemonic) == "mul" && size == osByte && operand[0] == '[') continue;
            add([&] { row.Writer(size, operand); });
        }
        for (const TTwoOperandRow& row : Two_Operand_Rows()) {
            add([&] { row.Writer(size, operand, "WREG"); });
            // Near file-register forms accept only WREG as destination, so W0 has to be turned
            // into WREG there, while the register forms need the opposite. Both spellings are
            // therefore sent through each operand form.
            add([&] { row.Writer(size, operand, "W0"); });
        }
        // Moves with an indirect side are left out of this sweep; single cases of them are in the
        // move table and in the test that carries values.
        if (operand[0] != '[') {
            add([&] { Emit_Mov_To(size, operand, "WREG"); });
            add([&] { Emit_Mov_To(size, operand, "W3"); });
            add([&] { Emit_Mov_To(size, "WREG", operand); });
            // W1 as the source makes the writer take W0 as its pointer, a path that the WREG and
            // WREG5 sources do not reach.
            add([&] { Emit_Mov_To(size, "W1", operand); });
            add([&] { Emit_Mov_To(size, "WREG5", operand); });
        }
    }
    // Two different registers, neither of them W0, show that the destination text is used when
    // there is no file register involved.
    for (const TTwoOperandRow& row : Two_Operand_Rows()) add([&] { row.Writer(osWord, "W3", "W4"); });
    add([] { Emit_Add_To(osByte, "#1", "W1"); });
    // An empty complaint means that the whole list was accepted; one refused line fails the test
    // and the complaint is shown as the difference.
    EXPECT_EQ(Assembler_Complaint(lines), "");
}

// Runs a writer on an operand that holds x, with W0 = w and the carry set.
struct TRunPlace {
    std::string Operand;
    // Where the simulator keeps the operand. It has to agree with what the operand text stands
    // for, as the value is written and read back here without going through the writer. W
    // registers are mapped into data memory at twice their number, so W3 is at 0x0006.
    uint16_t Address;
    TOperandSize Size;
};

const std::vector<TRunPlace>& Run_Places()
{
    // The odd addresses 0x2103 and 0x863 make the byte forms work on the upper half of a memory
    // word. W0 and W2 must not be added as places, because Preset loads both after it has stored
    // the operand.
    static const std::vector<TRunPlace> places = {
        {"NW", 0x852, osWord}, {"FW", 0x2100, osWord}, {"[W2]", 0x852, osWord},
        {"NB", 0x850, osByte}, {"FB", 0x2103, osByte}, {"[W2]", 0x863, osByte},
        // A W register, which only the register forms take.
        {"W3", 0x0006, osWord}, {"W3", 0x0006, osByte},
    };
    return places;
}

void Preset(sim24::Machine& m, const TRunPlace& place, uint32_t x, uint32_t w)
{
    if (place.Size == osByte) {
        // The cast drops the upper half, so a byte place given 0xA5C3 holds 0xC3.
        m.write8(place.Address, static_cast<uint8_t>(x));
    } else {
        m.write16(place.Address, static_cast<uint16_t>(x));
    }
    // W0 gets all 16 bits even for a byte operand, so a byte writer that wrongly used the upper
    // half would show in the result.
    m.set_w(0, static_cast<uint16_t>(w));
    // Only the "[W2]" places need this pointer; for the named places it is set but not used as the
    // operand.
    m.set_w(2, place.Address);
    // Sets the carry and clears the other flags in this register. The effects are called with
    // carry 1 to match, so changing one means changing the other.
    m.set_sr(0x0001);
}

// Reads at the operand's own width, so a neighbouring byte is not part of the comparison.
uint32_t Read(const sim24::Machine& m, const TRunPlace& place)
{
    return place.Size == osByte ? m.read8(place.Address) : m.read16(place.Address);
}

TEST_F(MemoryWriters, OneOperandWritersChangeTheirOperand)
{
    // Both sizes use the same constants: the byte runs see 0xC3 and 0x35. The top bit of x is set
    // in either size, which tells asr from lsr: the word results are 0xD2E1 and 0x52E1.
    const uint32_t x = 0xA5C3, w = 0x0F35;
    for (const TRunPlace& place : Run_Places()) {
        const uint32_t bits = place.Size == osByte ? 8 : 16;
        for (const TOneOperandRow& row : One_Operand_Rows()) {
            // The rows without an effect are mul, cp0, cp and mov. They leave a product or flags
            // and have their own test below.
            if (!row.Effect) continue;
            const auto lines = Lines_Of([&] { row.Writer(place.Size, place.Operand); });
            // The lines are produced first and then run on a machine that the callback has
            // prepared, so the writers do not see the operand's value.
            sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) { Preset(mm, place, x, w); });
            // The inputs are masked so that no upper bit is shifted down: lsr on a byte expects
            // 0xC3 >> 1 = 0x61, but from 0xA5C3 the low byte would be 0xE1. The result is masked
            // as well, since sl gives 0x186 where the byte holds 0x86.
            EXPECT_EQ(Read(m, place), row.Effect(x & Mask(bits), w & Mask(bits), 1, bits) & Mask(bits))
                << row.Mnemonic << " " << place.Operand << " " << bits;
        }
    }
}

TEST_F(MemoryWriters, TwoOperandWritersLeaveTheirResultInW0)
{
    const uint32_t x = 0xA5C3, w = 0x0F35;
    for (const TRunPlace& place : Run_Places()) {
        const uint32_t bits = place.Size == osByte ? 8 : 16;
        for (const TTwoOperandRow& row : Two_Operand_Rows()) {
            const auto lines = Lines_Of([&] { row.Writer(place.Size, place.Operand, "WREG"); });
            sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) { Preset(mm, place, x, w); });
            // For a byte operand only the low half of W0 is compared, as the upper half may hold
            // part of an address after the far lines.
            EXPECT_EQ(m.w(0) & Mask(bits), row.Effect(x & Mask(bits), w & Mask(bits), 1, bits) & Mask(bits))
                << row.Mnemonic << " " << place.Operand << " " << bits;
            // The operand must still hold its old value, which separates these writers from the
            // one-operand ones that store their result there.
            EXPECT_EQ(Read(m, place), x & Mask(bits)) << row.Mnemonic << " " << place.Operand;
        }
    }
}

TEST_F(MemoryWriters, TestsAndProductsInEveryForm)
{
    for (const TRunPlace& place : Run_Places()) {
        const uint32_t bits = place.Size == osByte ? 8 : 16;
        // The move onto itself sets Z and N as the value says, and keeps C.
        for (uint32_t x : {0u, Msb(bits), 1u}) {
            // The three values cover zero, only the sign bit, and a plain positive number. W0
            // holds 7, so flags taken from W0 instead of the operand would be wrong for the first
            // two.
            sim24::Machine m = Run_Lines(Lines_Of([&] { Emit_Mov(place.Size, place.Operand); }),
                                         [&](sim24::Machine& mm) { Preset(mm, place, x, 7); });
            EXPECT_EQ(m.z(), x == 0) << place.Operand << " " << x;
            EXPECT_EQ(m.n(), x == Msb(bits)) << place.Operand << " " << x;
            // Preset set the carry, so this fails if the test of the value goes through an
            // instruction that changes it.
            EXPECT_TRUE(m.c()) << place.Operand;
        }
        // Compares with W0 and with zero.
        for (uint32_t x : {0x35u, 0x36u, 0u}) {
            // The values are equal to W0, one above it and below it, which separates the outcomes
            // of an unsigned compare.
            sim24::Machine cp = Run_Lines(Lines_Of([&] { Emit_Cp(place.Size, place.Operand); }),
                                          [&](sim24::Machine& mm) { Preset(mm, place, x, 0x35); });
            EXPECT_EQ(cp.z(), x == 0x35) << place.Operand << " " << x;
            // The compare subtracts W0 from the operand, and carry set means no borrow: 0x36 -
            // 0x35 sets it, 0 - 0x35 clears it. With the operands swapped, the 0x36 and 0 cases
            // would fail.
            EXPECT_EQ(cp.c(), x >= 0x35) << place.Operand << " " << x;
            sim24::Machine cp0 = Run_Lines(Lines_Of([&] { Emit_Cp0(place.Size, place.Operand); }),
                                           [&](sim24::Machine& mm) { Preset(mm, place, x, 0x35); });
            // W0 still holds 0x35 here, so comparing with W0 instead of zero would give the wrong
            // Z for 0x35 and for 0.
            EXPECT_EQ(cp0.z(), x == 0) << place.Operand << " " << x;
        }
        // The product of the operand and W0 in W3:W2.
        if (place.Size == osWord || place.Operand[0] != '[') {
            // In the "W3" places the operand is itself the register for the high half of a word
            // product, so the factors have to be read before the result is written.
            sim24::Machine m = Run_Lines(Lines_Of([&] { Emit_Mul(place.Size, place.Operand); }),
                                         [&](sim24::Machine& mm) { Preset(mm, place, 0xF1E2, 0xC3D4); });
            // Unsigned 32-bit arithmetic holds either product in full. As words it is 0xB9077528,
            // so W3 gets 0xB907 and W2 gets 0x7528; as bytes it is 0xE2 * 0xD4 = 0xBB28, which
            // fits in W2.
            const uint32_t product = (0xF1E2 & Mask(bits)) * (0xC3D4 & Mask(bits));
            EXPECT_EQ(m.w(2), product & 0xFFFF) << place.Operand;
            // A byte product never needs W3, and the byte forms differ in whether they write it,
            // so it is checked for words only.
            if (bits == 16) {
                EXPECT_EQ(m.w(3), product >> 16) << place.Operand;
            }
        }
    }
}

// The moves whose plain form the assembler refuses (WREG beside a register
// or an indirect operand, a register named as a file register beside memory
// or beside another such name, a far file register into another one) carry
// the value all the same.
TEST_F(MemoryWriters, MovesBetweenRegisterNamesAndMemoryCarryTheValue)
{
    struct TCase {
        TOperandSize Size;
        std::string Source, Destination;
        uint16_t From, To;   // data addresses
    };
    // Register operands are listed by their mapped address, so WREG5 is at 10 and WREG3 at 6. One
    // read and write routine then serves both registers and memory.
    const std::vector<TCase> cases = {
        {osWord, "WREG5", "NW", 10, 0x852},   {osWord, "NW", "WREG5", 0x852, 10},
        {osWord, "WREG5", "WREG3", 10, 6},    {osWord, "FW", "FD", 0x2100, 0x2104},
        {osByte, "WREG", "[W9]", 0, 0x8D0},   {osByte, "[W8]", "WREG", 0x8D2, 0},
        {osByte, "W0", "NB", 0, 0x850},
    };
    for (const TCase& c : cases) {
        const auto lines = Lines_Of([&] { Emit_Mov_To(c.Size, c.Source, c.Destination); });
        sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
            // W9 and W8 are the pointers of the two indirect cases and must hold the same
            // addresses as the table gives for them.
            mm.set_w(9, 0x8D0);
            mm.set_w(8, 0x8D2);
            // Fills the destination with a pattern that differs from the value in both halves, so
            // a move that does nothing cannot pass. Clearing bit 0 gives the start of the word for
            // the word write.
            mm.write16(static_cast<uint16_t>(c.To & ~1u), 0xEEEE);
            // The source is written last, after the fill. The source addresses here are even, so
            // in the byte cases the low half, 0x5A, is the byte that moves.
            mm.write16(c.From, 0x9C5A);
        });
        if (c.Size == osWord) {
            EXPECT_EQ(m.read16(c.To), 0x9C5A) << c.Source << " " << c.Destination;
        } else {
            EXPECT_EQ(m.read8(c.To), 0x5A) << c.Source << " " << c.Destination;
        }
    }
}

TEST_F(MemoryWriters, ByteMovesBetweenMemoryAndAnyRegister)
{
    struct TCase {
        std::string Source, Destination;
        uint16_t From, To;   // data addresses
    };
    // Unlike the table above, sources and destinations can be odd here: 0x863 and 0x2103 are upper
    // bytes of their words. The cases go both ways between memory and W registers, including W0
    // and W1, which also serve as pointers.
    const std::vector<TCase> cases = {
        {"NB", "W3", 0x850, 6},  {"OB", "WREG4", 0x863, 8}, {"NB", "WREG0", 0x850, 0}, {"FB", "WREG0", 0x2103, 0},
        {"WREG0", "FB", 0, 0x2103},
        {"W3", "NB", 6, 0x850},  {"WREG1", "OB", 2, 0x863}, {"W5", "FB", 10, 0x2103},
        {"FB", "W6", 0x2103, 12},
    };
    for (const TCase& c : cases) {
        const auto lines = Lines_Of([&] { Emit_Mov_To(osByte, c.Source, c.Destination); });
        sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
            // Sets both bytes of the destination's word, for 0x2103 the word at 0x2102, so that
            // the byte beside the target has a known value to compare later.
            mm.write16(static_cast<uint16_t>(c.To & ~1u), 0xEEEE);
            // A byte write, because the source address may be odd.
            mm.write8(c.From, 0x9C);
        });
        EXPECT_EQ(m.read8(c.To), 0x9C) << c.Source << " " << c.Destination;
        // The other byte is kept, except in W0, which held the address.
        if (c.To != 0) {
            // Flipping bit 0 gives the other byte of the same word: 0x2102 for 0x2103, and 7, the
            // upper half of W3, for 6. A word store in place of a byte store would change it.
            EXPECT_EQ(m.read8(static_cast<uint16_t>(c.To ^ 1u)), 0xEE) << c.Source << " " << c.Destination;
        }
    }
}

}  // namespace
