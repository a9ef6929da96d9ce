// The single-precision members run in the simulator with their operands far,
// in working registers and through a pointer, into every destination kind,
// the accumulator included: each member's lines with the library's own
// float routines, against the host's singles and the runtime's conversions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "compiler/library/library_routines.h"
#include "tests/expressions/float_fixtures.h"
#include "tests/library/float_sim_support.h"

namespace {

namespace fc = float_core_test;

enum TPlace { plFar, plRegister, plIndirect };

// Far operands from 0x2000, a pointer's float at 0x0900, the remainder
// routine's flags at 0x0920.
const std::vector<codetest::TFixtureName>& Place_Names()
{
    static const std::vector<codetest::TFixtureName> names = [] {
        std::vector<codetest::TFixtureName> list = codetest::Working_Register_Names();
        list.insert(list.end(), {{"FARL", 0x2000}, {"FARLHH", 0x2002}, {"FARR", 0x2004}, {"FARRHH", 0x2006},
                                 {"FARDST", 0x2008}, {"FARDSTHH", 0x200A}, {"_FP_FLAGS", 0x0920}});
        return list;
    }();
    return names;
}

// The value of each kind in one run, as the operand holds it.
struct TValues {
    uint32_t Byte, Word, Dword, Bit;
    float Single;
    const char* Constant;
};

struct TOperation {
    const char* Unit;
    bool Signed;
    uint32_t (*Host)(uint32_t, uint32_t);
    bool IntegerOnlyAsSingles = true;   // false where two integers are computed as integers
};

uint32_t Rem(uint32_t x, uint32_t y)
{
    uint16_t flags = 0;
    return fc::Rem_Ref(x, y, 0, flags);
}

class FloatPlaces : public codetest::CodeTest {
protected:
    FloatPlaces() : CodeTest(Place_Names()) {}
    void SetUp() override
    {
        CodeTest::SetUp();
        Reset_Generator_Registry();
    }

    // The text of an operand of a kind at a place; slot 0 left, 1 right, 2
    // destination. Registers: the left operand in W8 (W8:W9), the right one
    // in W10, the destination in W12; pointers: W13 (left), W14 (right),
    // W12 (destination).
    static std::string Text_At(char kind, TPlace place, int slot, const TValues& v)
    {
        if (kind == 'C') return slot == 0 ? "3" : v.Constant;
        if (place == plIndirect && kind == 'F') return slot == 0 ? "[W13++]" : slot == 1 ? "[W14++]" : "[W12++]";
        if (place == plRegister || kind != 'F') return "WREG" + std::to_string(8 + 2 * slot);
        return slot == 0 ? "FARL" : slot == 1 ? "FARR" : "FARDST";
    }

    // The single that an operand of the kind enters the operation as.
    static uint32_t Entered(char kind, bool signedUnit, const TValues& v, int slot)
    {
        switch (kind) {
        case 'B': return fc::B(signedUnit ? static_cast<float>(static_cast<int8_t>(v.Byte)) : static_cast<float>(v.Byte));
        case 'W': return fc::B(signedUnit ? static_cast<float>(static_cast<int16_t>(v.Word)) : static_cast<float>(v.Word));
        case 'D':
            return fc::B(signedUnit ? static_cast<float>(static_cast<int32_t>(v.Dword)) : static_cast<float>(v.Dword));
        case 'T': return fc::B(static_cast<float>(v.Bit));
        case 'C': return fc::B(slot == 0 ? 3.0f : std::strtof(v.Constant, nullptr));
        default: return fc::B(slot == 0 ? v.Single : -0.75f);
        }
    }

    // Runs one member over the value sets; the failures as text. The lines
    // are assembled once for each constant they load.
    std::vector<std::string> Check(const TOperation& op, std::string_view signature, TPlace place,
                                   const std::vector<TValues>& values)
    {
        std::vector<std::string> failures;
        std::unique_ptr<sim24::Machine> machine;
        std::string constant;
        for (const TValues& v : values) {
            if (!machine || (signature.substr(0, 2).find('C') != std::string_view::npos && constant != v.Constant)) {
                machine = std::make_unique<sim24::Machine>(codetest::Sim_Options_Of(Place_Names()));
                constant = v.Constant;
                Lines = Assembled(*machine, op, signature, place, v);
                if (!Loaded) {
                    failures.push_back(Lines);
                    break;
                }
            } else {
                machine->reset();
            }
            const std::string failure = Run_Case(*machine, op, signature, place, v);
            if (!failure.empty()) failures.push_back(failure + "\n" + Lines);
        }
        return failures;
    }

    std::string Lines;   // the member's lines last assembled, or the assembler's complaint
    bool Loaded = false;
    TGeneratorOperands Operands;

    // The member's lines with the routines they call, loaded into the machine.
    std::string Assembled(sim24::Machine& m, const TOperation& op, std::string_view signature, TPlace place,
                          const TValues& v)
    {
        const char lk = signature[0], rk = signature[1], dk = signature[2];
        TGeneratorOperands& ops = Operands;
        ops.Texts = {Text_At(lk, place, 0, v), Text_At(rk, place, 1, v), dk == 'A' ? "" : Text_At(dk, place, 2, v)};
        ops.Bits = {lk == 'T' ? 5 : 0, rk == 'T' ? 6 : 0, dk == 'T' ? 3 : 0};
        LibraryRequests = TLibraryRequests{};
        const std::string member = std::string(op.Unit) + "_" + std::string(signature);
        const std::vector<std::string> lines = codetest::Lines_Of([&] { Call_Generator(member, ops); });
        HeaderLines.clear();
        Write_Float_Routines();
        std::string text = "    .text\n__reset:\n    mov.w #0x0a00,w15\n" + codetest::Join(lines) + "done:\n1:  bra 1b\n";
        for (const std::string& line : HeaderLines) text += line + "\n";
        HeaderLines.clear();
        Loaded = false;
        try {
            m.load_text(text, "member.s");
        } catch (const sim24::AsmError& e) {
            return member + ": " + e.what() + "\n" + codetest::Join(lines);
        }
        Loaded = true;
        return member + "\n" + codetest::Join(lines);
    }

    // One run of the loaded member with the values in their places.
    std::string Run_Case(sim24::Machine& m, const TOperation& op, std::string_view signature, TPlace place,
                         const TValues& v)
    {
        const char lk = signature[0], rk = signature[1], dk = signature[2];
        const TGeneratorOperands& ops = Operands;
        m.set_w(15, 0x0a00);
        // The operands in their places.
        const auto put = [&](char kind, const std::string& where, int slot, uint16_t bit) {
            uint32_t value = kind == 'B' ? v.Byte : kind == 'W' ? v.Word : kind == 'D' ? v.Dword
                             : kind == 'T' ? v.Bit << bit : fc::B(slot == 0 ? v.Single : -0.75f);
            uint16_t address = 0;
            if (where.starts_with("WREG")) address = static_cast<uint16_t>(2 * std::stoi(where.substr(4)));
            else if (where == "FARL") address = 0x2000;
            else if (where == "FARR") address = 0x2004;
            else {
                address = static_cast<uint16_t>(slot == 0 ? 0x0900 : 0x0910);
                m.set_w(slot == 0 ? 13 : 14, address);
            }
            if (kind == 'B' && address < 32) value |= 0xA500;   // a register's high byte is no part of the byte
            m.write16(address, static_cast<uint16_t>(value));
            if (kind == 'D' || kind == 'F') m.write16(static_cast<uint16_t>(address + 2), static_cast<uint16_t>(value >> 16));
        };
        if (lk != 'C') put(lk, ops.Texts[0], 0, 5);
        if (rk != 'C') put(rk, ops.Texts[1], 1, 6);
        if (dk == 'F' && place == plIndirect) m.set_w(12, 0x0940);
        m.run(400000);
        if (m.result().reason != sim24::Stop::EndLoop) return m.result().report();

        // F / 0 and F * 0 into a float are folded to 0 (the sign of the
        // product and the infinity of the quotient are not kept).
        const bool folded = signature == "FCF" && std::string_view(v.Constant) == "0" &&
                            (std::string_view(op.Unit).ends_with("divide") || std::string_view(op.Unit).ends_with("multiply"));
        const uint32_t result = folded ? 0 : op.Host(Entered(lk, op.Signed, v, 0), Entered(rk, op.Signed, v, 1));
        uint32_t expected = 0, got = 0;
        const auto read_at = [&](const std::string& where) -> uint16_t {
            if (where.starts_with("WREG")) return static_cast<uint16_t>(2 * std::stoi(where.substr(4)));
            return where == "FARDST" ? 0x2008 : 0x0940;
        };
        const uint16_t at = dk == 'A' ? 0 : read_at(ops.Texts[2]);
        const uint32_t whole = m.read16(at) | static_cast<uint32_t>(m.read16(static_cast<uint16_t>(at + 2))) << 16;
        switch (dk) {
        case 'F':
            expected = result;
            got = whole;
            if (fc::Is_NaN(expected) && fc::Is_NaN(got)) got = expected;
            break;
        case 'A': expected = fc::Fix_Ref(result); got = whole; break;
        case 'D': expected = op.Signed ? fc::Fix_Ref(result) : fc::Fixuns_Ref(result); got = whole; break;
        case 'W': expected = (op.Signed ? fc::Fix_Ref(result) : fc::Fixuns_Ref(result)) & 0xFFFFu; got = whole & 0xFFFFu; break;
        case 'B': expected = (op.Signed ? fc::Fix_Ref(result) : fc::Fixuns_Ref(result)) & 0xFFu; got = whole & 0xFFu; break;
        default: expected = fc::Fixuns_Ref(result) & 1u; got = (whole >> 3) & 1u; break;
        }
        if (expected == got) return {};
        return "place " + std::to_string(place) + ": got " + std::to_string(got) + ", expected " +
               std::to_string(expected);
    }

    void Check_Unit(const TOperation& op, const std::vector<TValues>& values)
    {
        for (const TGeneratorFamily* family : Built_In_Generator_Families()) {
            if (family->Unit != op.Unit) continue;
            for (const TGeneratorMember& row : family->Members) {
                const std::string_view signature = row.Name.substr(row.Name.size() - 3);
                const bool floatOperand = signature.substr(0, 2).find('F') != std::string_view::npos;
                if (signature.find('F') == std::string_view::npos || signature == "CCF" ||
                    (!floatOperand && !op.IntegerOnlyAsSingles))
                    continue;
                for (const TPlace place : {plFar, plRegister, plIndirect}) {
                    for (const std::string& failure : Check(op, signature, place, values)) ADD_FAILURE() << failure;
                }
            }
        }
    }
};

// Bytes, words and dwords at their edges (and as signed, at their minima),
// floats with infinities and a NaN, a constant divisor 0 and a subnormal.
const std::vector<TValues> Grid = {
    {200, 40000, 3000000000u, 1, 2.5f, "1.5"},
    {3, 7, 5, 0, -7.25f, "0"},
    {255, 65535, 16777217, 0, -std::numeric_limits<float>::infinity(), "0"},
    {128, 32768, 2147483648u, 1, std::numeric_limits<float>::infinity(), "-2.5"},
    {127, 32767, 4294967295u, 1, std::numeric_limits<float>::quiet_NaN(), "1E-40"},
};

TEST_F(FloatPlaces, Division) { Check_Unit({"Float_divide", false, fc::Div_Ref}, Grid); }
TEST_F(FloatPlaces, Remainder) { Check_Unit({"Float_modulus", false, Rem}, Grid); }
TEST_F(FloatPlaces, SignedDivision) { Check_Unit({"Signed_float_divide", true, fc::Div_Ref}, Grid); }
TEST_F(FloatPlaces, SignedRemainder) { Check_Unit({"Signed_float_modulus", true, Rem}, Grid); }
TEST_F(FloatPlaces, Addition) { Check_Unit({"Float_addition", false, fc::Add_Ref, false}, Grid); }
TEST_F(FloatPlaces, SignedAddition) { Check_Unit({"Signed_float_addition", true, fc::Add_Ref, false}, Grid); }
TEST_F(FloatPlaces, Subtraction) { Check_Unit({"Float_subtraction", false, fc::Sub_Ref, false}, Grid); }
TEST_F(FloatPlaces, SignedSubtraction) { Check_Unit({"Signed_float_subtraction", true, fc::Sub_Ref, false}, Grid); }
TEST_F(FloatPlaces, Multiplication) { Check_Unit({"Float_multiply", false, fc::Mul_Ref, false}, Grid); }
TEST_F(FloatPlaces, SignedMultiplication) { Check_Unit({"Signed_float_multiply", true, fc::Mul_Ref, false}, Grid); }

}  // namespace
