/*
 * Runs generated members in the simulator over grids of operand values and compares what they
 * leave in memory and registers with the host's result. The Check_ walkers choose operands through
 * Operand_At and pass each combination to Check, which generates the member once, appends the
 * library routines it requested, loads the text and runs it for each value pair. Check returns its
 * failures as text; the walkers report them and stop after a fixed number. Generation works
 * through globals (LibraryRequests, HeaderLines, ErrorCount, PassNumber), so the requests are
 * cleared before a member is generated and read right after it, and Routine_Lines puts back what
 * it replaces.
 */
#include "tests/arithmetic/arith_support.h"

#include "compiler/text/globals.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace arith {

using namespace exprtest;

namespace {

// The pointer registers of indirect operands and the near memory they point at.
constexpr std::array<std::pair<int, int32_t>, 3> Pointers = {{{11, 0x920}, {12, 0x924}, {13, 0x928}}};

std::string Pointer_Text(int slot) { return "[W" + std::to_string(Pointers[static_cast<size_t>(slot)].first) + "]"; }

// The data address of an operand text: a fixture name, or the memory that an
// indirect operand's pointer register holds.
int32_t Address_Of_Text(const std::string& text)
{
    // Pointer texts are matched first: "[W12]" gives 0x924 from the table, whatever the simulated
    // register holds at that moment, so operands can be read back even if a member changed the
    // pointer.
    for (int slot = 0; slot < 3; ++slot)
        if (text == Pointer_Text(slot)) return Pointers[static_cast<size_t>(slot)].second;
    return Fixture_Address(text);
}

}  // namespace

// Builds the text from place, kind and slot: a near byte at slot 0 is "NB1", a far dword at slot 2
// is "FD3", a word in a register at slot 1 is "WREG10" with the default places. Kinds A and C get
// an empty operand; for C the caller fills in the constant's text. The slot must be 0 to 2, as it
// indexes the register arrays.
TOperand Operand_At(char kind, TPlace place, int slot, const TRegisterPlaces& registers)
{
    const std::string n = std::to_string(slot + 1);
    const auto s = static_cast<size_t>(slot);
    // Tested before the next line turns plIndirect into plNear, so that only the kinds without a
    // pointer form fall back to near memory.
    if (place == plIndirect && (kind == 'B' || kind == 'W' || kind == 'D')) return {Pointer_Text(slot)};
    if (place == plIndirect) place = plNear;
    switch (kind) {
    case 'B':
    case 'W':
        if (place == plRegister) return {"WREG" + std::to_string(registers.Narrow[s])};
        return {std::string(place == plNear ? "N" : "F") + kind + n};
    case 'D':
        if (place == plRegister) return {"WREG" + std::to_string(registers.Pairs[s])};
        return {std::string(place == plNear ? "ND" : "FD") + n};
    case 'T': {
        // Bits of bytes at even and odd addresses (bits 8 to 15 of a word
        // are named by its high byte), and of registers.
        static constexpr std::array<uint8_t, 3> bits = {3, 4, 6};
        if (place == plRegister) return {registers.Bits[s], bits[s]};
        // The middle slot takes the high byte's name, so the right operand is bit 4 of "NT2H"
        // while the others are bits 3 and 6 of plain names.
        return {(place == plNear ? "NT" : "FT") + n + (slot == 1 ? "H" : ""), bits[s]};
    }
    default: return {};
    }
}

int Bytes_Of(char kind) { return kind == 'B' ? 1 : kind == 'W' ? 2 : kind == 'D' ? 4 : 0; }

// The values sit at the edges of carry and sign: 255 + 1 leaves a byte, 65535 + 1 carries from the
// low word of a dword into the high one. Kinds A and C give an empty list, with which no pair
// would run; Check supplies a constant's single value itself.
std::vector<uint32_t> Values_Of(char kind)
{
    switch (kind) {
    case 'B': return {0, 1, 2, 3, 16, 127, 128, 200, 254, 255};
    case 'W': return {0, 1, 2, 7, 255, 256, 1000, 32768, 65534, 65535};
    case 'D': return {0, 1, 3, 65535, 65536, 65537, 100000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    case 'T': return {0, 1};
    default: return {};
    }
}

// Uses the compiler's own reading of the text, modulo 2^32: "-1" is 4294967295 here, while
// Constant_Number_Of keeps it as -1.
uint32_t Constant_Value(const std::string& text) { return Integer_Constant(text); }

int64_t Constant_Number_Of(const std::string& text) { return std::stoll(text); }

uint32_t Host_Constant_Fold(char op, const std::string& left, const std::string& right)
{
    // Folding in 64 bits keeps "-1" and "4294967295" apart: divided by 2 they give 0 and
    // 2147483647. It also leaves room for -2147483648 / -1, which would overflow in 32 bits.
    const int64_t a = Constant_Number_Of(left), b = Constant_Number_Of(right);
    switch (op) {
    case '/': return static_cast<uint32_t>(a / (b == 0 ? 1 : b));
    case '%': return static_cast<uint32_t>(a % (b == 0 ? 1 : b));
    // The cast comes before the shift, so a negative number shifts as its bit pattern and bits
    // beyond 31 drop out. The range test must come first, since a 32-bit shift by 32 or more is
    // undefined.
    case '<': return b < 0 || b >= 32 ? 0u : static_cast<uint32_t>(a) << b;
    // Shifting the 64-bit number fills with its sign: -1 >> 4 stays 0xFFFFFFFF, but 4294967295 >>
    // 4 is 268435455. A count out of range leaves only the sign, all ones or 0.
    default: return b < 0 || b >= 32 ? (a < 0 ? 0xFFFFFFFFu : 0u) : static_cast<uint32_t>(a >> b);
    }
}

uint32_t Kind_Value(char kind, uint32_t value)
{
    switch (kind) {
    case 'B': return value & 0xFFu;
    case 'W': return value & 0xFFFFu;
    case 'T': return value & 1u;
    default: return value;
    }
}

namespace {

void Put(sim24::Machine& m, char kind, const TOperand& op, uint32_t value)
{
    // A bit is written by read and modify, so its neighbours in the byte survive; a bit number
    // above 7 moves to the next byte, e.g. bit 10 is mask 4 at address + 1.
    const int32_t address = Address_Of_Text(op.Text);
    if (kind == 'T') {
        const auto byte = static_cast<uint16_t>(address + op.Bit / 8);
        const auto mask = static_cast<uint8_t>(1u << (op.Bit % 8));
        m.write8(byte, static_cast<uint8_t>(value ? (m.read8(byte) | mask) : (m.read8(byte) & ~mask)));
        return;
    }
    Write_Value(m, address, Bytes_Of(kind), value);
}

uint32_t Get(const sim24::Machine& m, char kind, const TOperand& op)
{
    const int32_t address = Address_Of_Text(op.Text);
    if (kind == 'T') return (m.read8(static_cast<uint16_t>(address + op.Bit / 8)) >> (op.Bit % 8)) & 1u;
    // A result of kind A has no operand text: it is taken from the low byte of W0.
    if (kind == 'A') return m.w(0) & 0xFFu;
    return Read_Value(m, address, Bytes_Of(kind));
}

// What a destination of the kind receives of the whole result: a bit takes
// bit 0, folded or computed.
uint32_t Expected(char kind, uint32_t value)
{
    // Unlike Kind_Value, this also cuts kind A to a byte: a sum of 300 is expected as 44 in A or
    // B, as 0 in T and whole in a dword.
    switch (kind) {
    case 'A':
    case 'B': return value & 0xFFu;
    case 'T': return value & 1u;
    case 'W': return value & 0xFFFFu;
    default: return value;
    }
}

// The working registers W4 to W14 that an operand at `op` of the kind occupies.
uint32_t Registers_Of(char kind, const TOperand& op)
{
    // The working registers are mapped at data addresses 0 to 31, two bytes each: address 16 is W8
    // and gives mask 0x100, or 0x300 for a dword in W8:W9. A high byte's odd address halves to the
    // same register.
    const int32_t address = Fixture_Address(op.Text);
    if (address < 0 || address > 30 || kind == 'C' || kind == 'A') return 0;
    const uint32_t reg = static_cast<uint32_t>(address) / 2u;
    return kind == 'D' ? (3u << reg) : (1u << reg);
}

std::string Describe(std::string_view signature, const TOperand& left, const TOperand& right,
                     const TOperand& destination)
{
    const auto text = [](char kind, const TOperand& op) {
        return op.Text + (kind == 'T' ? "." + std::to_string(op.Bit) : "");
    };
    return std::string(signature) + " " + text(signature[0], left) + "," + text(signature[1], right) + " -> " +
           text(signature[2], destination);
}

}  // namespace

std::vector<std::string> Routine_Lines(const TLibraryRequests& requests)
{
    // The library writes into the global HeaderLines from the global LibraryRequests, so both are
    // saved, replaced for the call and put back; otherwise the routines' lines would stay in the
    // header of later cases.
    const TLibraryRequests saved = LibraryRequests;
    const TLineList header = HeaderLines;
    LibraryRequests = requests;
    HeaderLines.clear();
    Write_Integer_Math_Routines();
    std::vector<std::string> lines(HeaderLines.begin(), HeaderLines.end());
    HeaderLines = header;
    LibraryRequests = saved;
    return lines;
}

std::vector<std::string> ArithmeticTest::Lines(std::string_view signature, const TIntegerOperands& operands)
{
    // Unlike Check, this neither clears LibraryRequests nor tests what Run returns.
    return Lines_Of([&] { Run(signature, operands); });
}

std::vector<std::string> ArithmeticTest::Check(std::string_view signature, const TOperand& left,
                                               const TOperand& right, const TOperand& destination, size_t limit)
{
    const char lk = signature[0], rk = signature[1], dk = signature[2];
    std::vector<std::string> failures;
    const std::string name = Describe(signature, left, right, destination);
    TIntegerOperands ops{left.Text, left.Bit, right.Text, right.Bit, destination.Text, destination.Bit};
    // Host receives only numbers, so a fixture that needs the operand texts or bit numbers reads
    // them here; it must be set before the value loops.
    Current = ops;
    // Cleared so that only the routines this member asks for are added to its program.
    LibraryRequests = TLibraryRequests{};
    const auto errors = ErrorCount;
    const std::vector<std::string> lines = Lines_Of([&] { EXPECT_TRUE(Run(signature, ops)) << name; });
    if (Refused(signature, left.Text, right.Text)) {
        // The message is reported in pass 3; nothing is written.
        PassNumber = 3;
        LineHasError = false;
        // Counting from zero shows whether this second run reports the message. The count is not
        // put back, which is why each call compares with the count taken at its own start.
        ErrorCount = 0;
        Run(signature, ops);
        PassNumber = 4;
        LineHasError = false;
        // A proper refusal needs both: a message in pass 3 and no lines from the first run.
        if (ErrorCount == 0 || !lines.empty()) return {name + ": not refused\n" + Join(lines)};
        return {};
    }
    if (ErrorCount != errors) return {name + ": reported an error"};
    std::vector<std::string> program = lines;
    const TLibraryRequests requests = LibraryRequests;
    sim24::Machine m(Sim_Options());
    std::string text = Program_Of(program);
    for (const std::string& line : Routine_Lines(requests)) text += line + "\n";
    try {
        m.load_text(text, "member.s");
    } catch (const sim24::AsmError& e) {
        // Text that the simulator's assembler rejects becomes a failure with the member's lines,
        // instead of an exception that ends the test.
        return {name + ": " + e.what() + "\n" + Join(lines)};
    }
    const bool inPlaceLeft = destination.Text == left.Text && dk == lk;
    const bool inPlaceRight = destination.Text == right.Text && dk == rk;
    const std::vector<uint32_t> leftValues =
        lk == 'C' ? std::vector<uint32_t>{Constant_Value(left.Text)} : ValuesOf(lk);
    // RightValues replaces the grid for bytes and words only; dword and bit operands keep the
    // values of their kind.
    const std::vector<uint32_t> rightValues =
        rk == 'C'                                       ? std::vector<uint32_t>{Constant_Value(right.Text)}
        : (rk == 'B' || rk == 'W') && !RightValues.empty() ? RightValues
                                                          : ValuesOf(rk);
    const uint32_t occupied = Registers_Of(lk, left) | Registers_Of(rk, right) | Registers_Of(dk, destination);
    const uint32_t allowed = occupied | Scratch(signature);
    for (uint32_t lv : leftValues) {
        for (uint32_t rv : rightValues) {
            // With both sources in the destination's place there is one stored value, and the
            // second Put would overwrite the first, so only equal pairs make sense.
            if (inPlaceLeft && inPlaceRight && lv != rv) continue;
            const std::optional<uint32_t> result = Host(signature, Kind_Value(lk, lv), Kind_Value(rk, rv));
            if (!result) continue;
            m.reset();
            // Variables start as 0xA5 rather than 0, so a member that counts on cleared memory
            // gives a wrong result. Names below 0x800 are registers and are left out.
            for (const TName& n : Fixture_Names())
                if (n.Address >= 0x800) m.write8(static_cast<uint16_t>(n.Address), 0xA5);
            // Each register gets its own value, e.g. 0x5A07 in W7, so that a copy from another
            // register shows as a change too.
            for (int r = 4; r < 15; ++r) m.set_w(r, static_cast<uint16_t>(0x5A00 + r));
            for (const auto& [reg, address] : Pointers)
                if (left.Text == "[W" + std::to_string(reg) + "]" || right.Text == "[W" + std::to_string(reg) + "]" ||
                    destination.Text == "[W" + std::to_string(reg) + "]")
                    m.set_w(reg, static_cast<uint16_t>(address));
            // Written before the sources and skipped in place, since it would otherwise destroy an
            // operand. The non-zero pattern, or a set bit, shows a member that fails to store a
            // zero.
            if (dk != 'A' && !inPlaceLeft && !inPlaceRight) Put(m, dk, destination, dk == 'T' ? 1 : 0x3C3C3C3C);
            if (lk != 'C') Put(m, lk, left, lv);
            if (rk != 'C') Put(m, rk, right, rv);
            // Taken after the operands and pointers are in place, so any later difference is the
            // member's doing.
            uint32_t before[16];
            for (int r = 0; r < 16; ++r) before[r] = m.w(r);
            m.run(100000);
            const uint32_t want = Expected(dk, *result);
            const bool stopped = m.result().reason == sim24::Stop::EndLoop;
            // The marker is only for the report: a run that did not reach the end loop fails
            // through `stopped`, even if the wanted value happens to be 0xDEAD.
            const uint32_t got = stopped ? Get(m, dk, destination) : 0xDEAD;
            std::string problem;
            if (stopped && lk != 'C' && !(destination.Text == left.Text) && Get(m, lk, left) != Kind_Value(lk, lv))
                problem += " (the left operand changed)";
            if (stopped && rk != 'C' && !(destination.Text == right.Text) && Get(m, rk, right) != Kind_Value(rk, rv))
                problem += " (the right operand changed)";
            // W0 to W3 are free for the member and not compared; from W4 up only the operands' own
            // registers and those named by Scratch may change.
            for (int r = 4; r < 15 && stopped; ++r)
                if (!(allowed & (1u << r)) && m.w(r) != before[r]) problem += " (W" + std::to_string(r) + " changed)";
            // W15 is the stack pointer: a difference means pushes and pops do not balance.
            if (stopped && m.w(15) != before[15]) problem += " (W15 changed)";
            if (!stopped || got != want || !problem.empty()) {
                failures.push_back(name + " with " + std::to_string(lv) + ", " + std::to_string(rv) + ": got " +
                                   std::to_string(got) + " want " + std::to_string(want) + problem + " " +
                                   m.result().report() + "\n" + Join(lines));
                if (failures.size() >= limit) return failures;
            }
        }
    }
    return failures;
}

void ArithmeticTest::Check_All_At(const std::vector<std::string>& signatures, TPlace place,
                                  const std::vector<std::string>& constants)
{
    size_t reported = 0;
    for (const std::string& signature : signatures) {
        const auto operand = [&](int slot) {
            return Operand_At(signature[static_cast<size_t>(slot)], place, slot, Registers);
        };
        // A single empty text makes the loop run once for an operand that is no constant; the text
        // itself is not used then. With constants on both sides each pair of texts is checked.
        const std::vector<std::string> leftTexts = signature[0] == 'C' ? constants : std::vector<std::string>{""};
        const std::vector<std::string> rightTexts = signature[1] == 'C' ? constants : std::vector<std::string>{""};
        for (const std::string& lt : leftTexts) {
            for (const std::string& rt : rightTexts) {
                TOperand left = operand(0), right = operand(1);
                if (signature[0] == 'C') left.Text = lt;
                if (signature[1] == 'C') right.Text = rt;
                for (const std::string& f : Check(signature, left, right, operand(2))) {
                    ADD_FAILURE() << f;
                    // The count runs over all signatures of the call, so a broken unit prints
                    // eight failures and the rest goes unchecked.
                    if (++reported >= 8) return;
                }
            }
        }
    }
}

void ArithmeticTest::Check_In_Place(const std::vector<std::string>& signatures,
                                    const std::vector<std::string>& constants)
{
    size_t reported = 0;
    for (TPlace place : {plNear, plFar, plRegister}) {
        for (const std::string& signature : signatures) {
            for (int source = 0; source < 2; ++source) {
                const char kind = signature[static_cast<size_t>(source)];
                // Only a source of the destination's kind can share its place: "WBW" is checked
                // with the left source, "WWW" with each in turn.
                if (kind != signature[2] || kind == 'C') continue;
                const std::vector<std::string> texts =
                    signature[static_cast<size_t>(1 - source)] == 'C' ? constants : std::vector<std::string>{""};
                for (const std::string& c : texts) {
                    TOperand left = Operand_At(signature[0], place, 0, Registers);
                    TOperand right = Operand_At(signature[1], place, 1, Registers);
                    if (signature[0] == 'C') left.Text = c;
                    if (signature[1] == 'C') right.Text = c;
                    const TOperand destination = source == 0 ? left : right;
                    for (const std::string& f : Check(signature, left, right, destination)) {
                        ADD_FAILURE() << f;
                        if (++reported >= 8) return;
                    }
                }
            }
        }
    }
}

void ArithmeticTest::Check_Mixed_Places(const std::vector<std::string>& signatures)
{
    size_t reported = 0;
    for (const std::string& signature : signatures) {
        // Constants have no place to mix, so their signatures are left to the other checks.
        if (signature.find('C') != std::string::npos) continue;
        // The three rows rotate the places, so each operand is far, near and in a register once.
        for (const auto& places : {std::array<TPlace, 3>{plFar, plRegister, plNear},
                                   std::array<TPlace, 3>{plRegister, plNear, plFar},
                                   std::array<TPlace, 3>{plNear, plFar, plRegister}}) {
            for (const std::string& f :
                 Check(signature, Operand_At(signature[0], places[0], 0, Registers),
                       Operand_At(signature[1], places[1], 1, Registers),
                       Operand_At(signature[2], places[2], 2, Registers))) {
                ADD_FAILURE() << f;
                if (++reported >= 8) return;
            }
        }
    }
}

void ArithmeticTest::Check_Low_Register_Destinations(const std::vector<std::string>& signatures,
                                                     const std::vector<std::string>& constants)
{
    size_t reported = 0;
    for (const std::string& signature : signatures) {
        std::vector<TOperand> destinations;
        switch (signature[2]) {
        case 'B': case 'W': destinations = {{"WREG0"}, {"WREG1"}, {"WREG2"}, {"WREG3"}}; break;
        case 'D': destinations = {{"WREG0"}, {"WREG2"}}; break;
        // Leaves the switch for the next signature: bit and A destinations are not checked here.
        default: continue;
        }
        const std::vector<std::string> leftTexts = signature[0] == 'C' ? constants : std::vector<std::string>{""};
        const std::vector<std::string> rightTexts = signature[1] == 'C' ? constants : std::vector<std::string>{""};
        for (const TOperand& destination : destinations) {
            bool failed = false;
            for (const std::string& lt : leftTexts)
                for (const std::string& rt : rightTexts) {
                    // After the first failure the remaining constants of this destination are
                    // passed over, so that one fault does not use up the 24 reports.
                    if (failed) continue;
                    TOperand left = Operand_At(signature[0], plNear, 0, Registers);
                    TOperand right = Operand_At(signature[1], plNear, 1, Registers);
                    if (signature[0] == 'C') left.Text = lt;
                    if (signature[1] == 'C') right.Text = rt;
                    // One failure of each signature and destination.
                    for (const std::string& f : Check(signature, left, right, destination, 1)) {
                        ADD_FAILURE() << f;
                        failed = true;
                        if (++reported >= 24) return;
                    }
                }
        }
    }
}

std::vector<std::string> Signatures_125()
{
    std::vector<std::string> list;
    // The signature is built from its character range, so no terminating zero is needed.
    for (const TSignatureText& s : Integer_Signatures_125()) list.emplace_back(s.begin(), s.end());
    return list;
}

std::vector<std::string> Signatures_64()
{
    std::vector<std::string> list = Signatures_125();
    // Relies on the listing order: the first 64 signatures, "BBA" to "WWW", are those without a
    // dword, and "BDA" follows them.
    list.resize(64);
    return list;
}

}  // namespace arith
