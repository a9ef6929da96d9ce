// Stores through pointers: PtrN(pointer) = value through a Word variable and
// through working registers, run in the simulator and compared with the
// values computed here, and the lines the stores are written with.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace pointer_program {

class PointerProgram : public BasicRun {};

constexpr uint32_t ByteValue = 200, WordValue = 0xA5C3, DwordValue = 0x89ABCDEF;

const std::vector<std::string> Declarations = {
    "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim F1 As Bit", "Dim P As Word", "Dim Q As Word",
    "Dim WA[3] As Word", "Dim FA[3] As Float", "Dim FV As Float",
    "FV = 65.5",     "B = 200",       "W = $A5C3",     "D = $89ABCDEF",  "F1 = 1", "WA[1] = $5AA5", "FA[1] = 200.0",
};

// A value as the program writes it and the value it stands for, computed
// at `width` bits. A value keeps its kind: an integer expression is stored
// as an integer at 64 bits too, a real one (and a Float element) as a real
// at 32 and 64 bits.
struct TValueRow {
    const char* Text;
    uint64_t (*Value)(uint32_t width);
};

uint64_t Double_Bits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t Mask(uint32_t width) { return width >= 64 ? ~0ull : (1ull << width) - 1; }

// The `bytes` bytes at `address` hold `value`, the bytes either side zero.
void Expect_Stored(const TBasicResult& r, uint32_t address, uint32_t bytes, uint64_t value,
                   const std::string& statement)
{
    uint64_t stored = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        stored |= uint64_t{r.Machine->read8(static_cast<uint16_t>(address + i))} << (8 * i);
    EXPECT_EQ(stored, value) << statement;
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(address + bytes)), 0) << statement << ": byte after";
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(address - 1)), 0) << statement << ": byte before";
}

const TValueRow ValueRows[] = {
    {"0", [](uint32_t) -> uint64_t { return 0; }},
    {"1", [](uint32_t) -> uint64_t { return 1; }},
    {"255", [](uint32_t w) -> uint64_t { return 255 & Mask(w); }},
    {"256", [](uint32_t w) -> uint64_t { return 256 & Mask(w); }},
    {"65535", [](uint32_t w) -> uint64_t { return 65535 & Mask(w); }},
    {"65536", [](uint32_t w) -> uint64_t { return 65536 & Mask(w); }},
    {"4294967295", [](uint32_t w) -> uint64_t { return 4294967295ull & Mask(w); }},
    {"-65536", [](uint32_t w) -> uint64_t { return (0ull - 65536) & Mask(w); }},
    {"~255", [](uint32_t w) -> uint64_t { return ~255ull & Mask(w); }},
    {"B", [](uint32_t w) -> uint64_t { return ByteValue & Mask(w); }},
    {"W", [](uint32_t w) -> uint64_t { return WordValue & Mask(w); }},
    {"D", [](uint32_t w) -> uint64_t { return DwordValue & Mask(w); }},
    {"F1", [](uint32_t) -> uint64_t { return 1; }},
    {"-D", [](uint32_t w) -> uint64_t { return (0ull - DwordValue) & Mask(w); }},
    {"~D", [](uint32_t w) -> uint64_t { return ~uint64_t{DwordValue} & Mask(w); }},
    // Changed: a prefixed value is computed at the element's width through
    // a variable as through a register (-W was zero-extended from 16 bits).
    {"-W", [](uint32_t w) -> uint64_t { return (0ull - WordValue) & Mask(w); }},
    {"~B", [](uint32_t w) -> uint64_t { return ~uint64_t{ByteValue} & Mask(w); }},
    {"-B", [](uint32_t w) -> uint64_t { return (0ull - ByteValue) & Mask(w); }},
    // A Float is converted to an integer at 8 and 16 bits, stored as it is
    // at 32 and as a Double at 64.
    {"FV",
     [](uint32_t w) -> uint64_t {
         return w == 64 ? Double_Bits(65.5) : w == 32 ? std::bit_cast<uint32_t>(65.5f) : 65;
     }},
    // Changed: an integer expression at 64 bits was stored as a double's bits.
    {"W + B", [](uint32_t w) -> uint64_t { return (WordValue + ByteValue) & Mask(w); }},
    {"D + 1", [](uint32_t w) -> uint64_t { return (DwordValue + 1ull) & Mask(w); }},
    // A real expression, as a Float variable is stored (it was stored as an
    // integer at 32 bits).
    {"FV * 2",
     [](uint32_t w) -> uint64_t {
         return w == 64 ? Double_Bits(131.0) : w == 32 ? std::bit_cast<uint32_t>(131.0f) : 131;
     }},
    // Array elements are read at their own type; a Float element as a Float
    // variable (changed: it was converted to an integer at 32 and 64 bits).
    {"WA[1]", [](uint32_t w) -> uint64_t { return 0x5AA5 & Mask(w); }},
    {"FA[1]",
     [](uint32_t w) -> uint64_t {
         return w == 64 ? Double_Bits(200.0) : w == 32 ? std::bit_cast<uint32_t>(200.0f) : 200;
     }},
};

// A pointer form, the offset of the element from the pointer's first value
// and the pointer's step afterwards, in elements (k: bytes).
struct TFormRow {
    const char* Text;   // % stands for the pointer
    int32_t Offset;     // bytes, or elements when PerElement
    bool PerElement;
    int32_t Step;       // elements
    bool RegisterOnly;
};

const TFormRow FormRows[] = {
    {"%", 0, false, 0, false},      {"%++", 0, false, 1, false},   {"%--", 0, false, -1, false},
    {"++%", 1, true, 1, false},     {"--%", -1, true, -1, false},  {"%+6", 6, false, 0, true},
    {"%-8", -8, false, 0, true},    {"%+WREG6", 4, false, 0, true},
};

constexpr uint32_t Base = 0x0A00, Slot = 26;

class PointerStores : public PointerProgram, public ::testing::WithParamInterface<uint32_t> {};

// One program for the register forms and one for the variable forms, so
// that the slots stay below the pointers' final values.
TEST_P(PointerStores, EveryValueThroughEveryForm)
{
    const uint32_t width = GetParam(), bytes = width / 8;
    constexpr uint32_t Finals = 0x2500;   // past the last slot
    struct TCase {
        uint32_t Address;
        uint64_t Value;
        uint32_t Final;
        std::string Statement;
    };
    for (const bool reg : {true, false}) {
        std::vector<std::string> lines = Declarations;
        lines.push_back("Q = " + std::to_string(Finals));
        std::vector<TCase> cases;
        for (const TFormRow& form : FormRows) {
            if (form.RegisterOnly && !reg) continue;
            for (const TValueRow& value : ValueRows) {
                const uint32_t first = Base + Slot * static_cast<uint32_t>(cases.size()) + 10;
                const std::string pointer = reg ? "WREG5" : "P";
                std::string text = form.Text;
                text.replace(text.find('%'), 1, pointer);
                lines.push_back(pointer + " = " + std::to_string(first));
                if (reg) lines.push_back("WREG6 = 4");
                const std::string statement = "Ptr" + std::to_string(width) + "(" + text + ") = " + value.Text;
                lines.push_back(statement);
                lines.push_back("Ptr16(Q++) = " + pointer);
                const int32_t offset = form.PerElement ? form.Offset * static_cast<int32_t>(bytes) : form.Offset;
                const uint64_t expected = value.Value(width);
                const int32_t step = form.Step * static_cast<int32_t>(bytes);
                cases.push_back({static_cast<uint32_t>(static_cast<int32_t>(first) + offset), expected,
                                 static_cast<uint32_t>(static_cast<int32_t>(first) + step), statement});
            }
        }
        const TBasicResult r = Run_Basic(lines, 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (size_t j = 0; j < cases.size(); ++j) {
            const TCase& c = cases[j];
            Expect_Stored(r, c.Address, bytes, c.Value, c.Statement);
            EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(Finals + 2 * j)), c.Final) << c.Statement << ": pointer";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, PointerStores, ::testing::Values(8u, 16u, 32u, 64u));

}  // namespace pointer_program

namespace pointer_program {

TEST_F(PointerProgram, StoresThroughAWordVariable)
{
    const TLineList lines = Compile_Basic({"Dim P As Word", "Ptr8(P) = 5", "Ptr8(P++) = 5", "Ptr32(--P) = 5"});
    // Ptr8(P) = 5; Ptr8(P++) = 5 steps P by 1 after the store; Ptr32(--P)
    // steps it by 4 before.
    EXPECT_TRUE(Lines_In_Order(lines, {"    mov.w _p,w2", "    mov.b #5,w0", "    mov.b w0,[w2]", "    mov.w _p,w2",
                                       "    mov.b #5,w0", "    mov.b w0,[w2]", "    inc.w _p", "    mov.w #4,w0",
                                       "    sub.w _p", "    mov.w _p,w2", "    mov.w #5,w0", "    mov.w w0,[w2++]",
                                       "    clr.w [w2++]"}))
        << Lines_Text(lines);
}

struct TErrorRow {
    const char* Statement;
    const char* Message;
};

const TErrorRow ErrorRows[] = {
    {"Ptr8 P) = 5", "Open parenthasis missing"},
    {"Ptr8(B) = 5", "Variable used as the pointer must be a Word type"},
    {"Ptr16(WREG1+5) = 0", "Constant value must be an even number"},
    {"Ptr16(WREG1-WREG2) = 0",
     "WREGn-WREGn or Wn-Wn is not supported by the microcontroller. Additions only with two WREGn registers"},
    {"Ptr8(--WREG1++) = 0", "Cannot have a pre-decrement and a post increment or decrement"},
    {"Ptr8(++WREG1--) = 0", "Cannot have a pre-increment and a post increment or decrement"},
    {"Ptr8(WREG1 = 0", "Closing parenthasis missing"},
    {"Ptr8(WREG1) 0", "Pointer Assignment '=' missing"},
    {"Ptr16(WREG1+B) = 0", "WREGn must be on a 16-bit boundary"},
};

// A code label at 64 bits: its address in the low words, the high words
// zero, as at 32 bits.
TEST_F(PointerProgram, CodeLabelAtSixtyFourBits)
{
    const TBasicResult r = Run_Basic({"Dim P As Word", "P = 6144", "Ptr32(P) = Here", "P = 6152", "Ptr64(P) = Here",
                                      "WREG5 = 6160", "Ptr64(WREG5++) = Here", "GoTo There", "Here:", "There:"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const uint16_t low = r.Machine->read16(6144), high = r.Machine->read16(6146);
    EXPECT_NE(low, 0);
    for (const uint16_t at : {6152, 6160}) {
        EXPECT_EQ(r.Machine->read16(at), low) << at;
        EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(at + 2)), high) << at;
        EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(at + 4)), 0) << at;
        EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(at + 6)), 0) << at;
    }
}

TEST_F(PointerProgram, RefusedForms)
{
    for (const TErrorRow& row : ErrorRows) {
        const TBasicResult r = Run_Basic({"Dim B As Byte", "Dim P As Word", "Dim F As Float", row.Statement});
        bool found = false;
        for (const std::string& m : r.Messages) found = found || m.find(row.Message) != std::string::npos;
        EXPECT_TRUE(found) << row.Statement << "\n" << r.Report().substr(0, 400);
    }
}

}  // namespace pointer_program

namespace pointer_program {

// The destinations of the read tests, and one read with its expected value
// and the pointer's final value.
const struct {
    const char* Type;
    uint32_t Bits;
} Destinations[] = {{"Byte", 8}, {"Word", 16}, {"Dword", 32}, {"Bit", 1}, {"Double", 64}, {"Float", 32}};

struct TCase {
    std::string Name, Statement;
    uint32_t Bits;
    uint64_t Value;
    int32_t Final;
};

// A result variable of 1, 8, 16, 32 or 64 bits (a Double's bits as read).
uint64_t Result_Of(const TBasicResult& r, const std::string& name, uint32_t bits)
{
    if (bits == 64) {
        const auto at = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)));
        uint64_t v = 0;
        for (uint16_t k = 0; k < 4; ++k)
            v |= uint64_t{r.Machine->read16(static_cast<uint16_t>(at + 2 * k))} << (16 * k);
        return v;
    }
    return bits == 1 ? uint64_t{r.Bit(name)} : bits == 8 ? r.Byte(name) : bits == 16 ? r.Word(name) : r.Dword(name);
}

// The bits of a read value that a destination of `bits` keeps.
uint64_t Kept(uint64_t value, uint32_t bits) { return bits >= 64 ? value : value & ((1ull << bits) - 1); }

// The value a destination receives from a read of `width` bits: its bits,
// kept at the destination's width; 8 or 16 bits into a Float or a Double
// converted (changed: their bits were stored).
uint64_t Received(uint64_t value, uint32_t width, const std::string& type, uint32_t bits)
{
    value = Kept(value, bits);
    if (width > 16) return value;
    if (type == "Double") return Double_Bits(static_cast<double>(value));
    if (type == "Float") return std::bit_cast<uint32_t>(static_cast<float>(value));
    return value;
}

// Each read's value, and the pointer's final value stored from 0x2100 on.
void Expect_Reads(const TBasicResult& r, const std::vector<TCase>& cases)
{
    for (size_t j = 0; j < cases.size(); ++j) {
        const TCase& c = cases[j];
        EXPECT_EQ(Result_Of(r, c.Name, c.Bits), c.Value) << c.Statement;
        EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(0x2100 + 2 * j)), static_cast<uint16_t>(c.Final))
            << c.Statement << ": pointer";
    }
}

// The bytes that the read tests find in RAM from 0x0A00 on and in the
// program-memory table.
constexpr uint8_t Memory[] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01,
                              0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};

// Reads through every form into each destination type; Memory stands at
// RamTable, above the variables of the program.
constexpr uint32_t RamTable = 0x1800;

TEST_F(PointerProgram, ReadsIntoEachDestination)
{
    struct TForm {
        const char* Text;
        bool Register;
        uint32_t Start;    // the pointer's first value
        int32_t Offset;    // bytes from the start to the element, elements when PerElement
        bool PerElement;
        int32_t Step;      // elements
    };
    const TForm Forms[] = {
        {"WREG5", true, RamTable, 0, false, 0},    {"WREG5+2", true, RamTable, 2, false, 0},
        {"WREG5++", true, RamTable, 0, false, 1},  {"--WREG5", true, RamTable + 8, -1, true, -1},
        {"WREG5+WREG6", true, RamTable, 2, false, 0}, {"P", false, RamTable, 0, false, 0},
        {"P++", false, RamTable + 2, 0, false, 1},     {"--P", false, RamTable + 8, -1, true, -1},
    };
    std::vector<std::string> lines = {"Dim P As Word",
                                      "Dim Q As Word",
                                      "WREG5 = " + std::to_string(RamTable),
                                      "Ptr32(WREG5++) = $89ABCDEF",
                                      "Ptr32(WREG5++) = $01234567", "Ptr32(WREG5++) = $76543210",
                                      "Ptr32(WREG5++) = $FEDCBA98", "Q = 8448"};
    std::vector<TCase> cases;
    for (const uint32_t width : {8u, 16u, 32u, 64u}) {
        for (const TForm& f : Forms) {
            for (const auto& d : Destinations) {
                const std::string name = "R" + std::to_string(cases.size());
                lines.insert(lines.begin(), "Dim " + name + " As " + d.Type);
                lines.push_back(std::string(f.Register ? "WREG5" : "P") + " = " + std::to_string(f.Start));
                lines.push_back("WREG6 = 2");
                const std::string statement = name + " = Ptr" + std::to_string(width) + "(" + f.Text + ")";
                lines.push_back(statement);
                lines.push_back(std::string("Ptr16(Q++) = ") + (f.Register ? "WREG5" : "P"));
                const int32_t offset = f.PerElement ? f.Offset * static_cast<int32_t>(width / 8) : f.Offset;
                const uint32_t at = static_cast<uint32_t>(static_cast<int32_t>(f.Start) + offset) - RamTable;
                uint64_t v = 0;
                for (uint32_t i = 0; i < width / 8; ++i) v |= uint64_t{Memory[at + i]} << (8 * i);
                v = Received(v, width, d.Type, d.Bits);
                cases.push_back(
                    {name, statement, d.Bits, v, static_cast<int32_t>(f.Start) + f.Step * static_cast<int32_t>(width / 8)});
            }
        }
    }
    const TBasicResult r = Run_Basic(lines, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Reads(r, cases);
}

TEST_F(PointerProgram, ReadErrors)
{
    const TBasicResult r = Run_Basic({"Dim B As Byte", "Dim W As Word", "B = Ptr8(B)", "W = Ptr16(WREG5"});
    std::string all;
    for (const std::string& m : r.Messages) all += m + "\n";
    EXPECT_NE(all.find("Variable used as the pointer address must be a Word type"), std::string::npos) << all;
    EXPECT_NE(all.find("Closing parenthasis missing"), std::string::npos) << all;
}

// An array element as the destination of a read takes the value through W0
// and the element store, as every function value into an element does.
TEST_F(PointerProgram, ReadIntoAnArrayElement)
{
    const TBasicResult r = Run_Basic({"Dim V As Word", "Dim P As Word", "Dim WA[3] As Word", "V = 4660",
                                      "P = VarPtr(V)", "WA[1] = Ptr16(P)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const uint16_t wa = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("WA")));
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(wa + 2)), 4660);
    EXPECT_EQ(r.Machine->read16(wa), 0);
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(wa + 4)), 0);
}

// Reads through a Word variable go straight into the destination: a byte
// through W0, wider ones through W2 with the words past the destination's
// read to [W15]; a 64-bit value through W2 into a Double, a byte converted
// into one.
TEST_F(PointerProgram, ReadsThroughAWordVariable)
{
    const TLineList lines = Compile_Basic({"Dim P As Word", "Dim B As Byte", "Dim W As Word", "Dim X As Double",
                                           "B = Ptr32(P++)", "W = Ptr64(--P)", "X = Ptr64(P)", "X = Ptr8(P)"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    mov.w _p,w0", "    mov.b [w0],w0", "    mov.b wreg,_b", "    mov.w #4,w0",
                                       "    add.w _p",
                                       // W = Ptr64(--P)
                                       "    mov.w #8,w0", "    sub.w _p", "    mov.w _p,w2", "    mov.w [w2++],w0",
                                       "    mov.w w0,_w", "    mov.w [w2++],[w15]", "    mov.w [w2++],[w15]",
                                       "    mov.w [w2],[w15]",
                                       // X = Ptr64(P)
                                       "    mov.w _p,w2", "    mov.w [w2++],w0", "    mov.w w0,_x", "    mov.w [w2++],w0",
                                       "    mov.w w0,_xhh", "    mov.w [w2++],w0", "    mov.w w0,_xhhhh",
                                       "    mov.w [w2++],w0", "    mov.w w0,_xhhhhhh",
                                       // X = Ptr8(P): the byte converted (changed: its bits were
                                       // widened into the Double's four words)
                                       "    mov.w _p,w2", "    mov.b [w2],w0", "    ze w0,w0",
                                       "    call __u16_double_", "    mov.w w0,_x", "    mov.w w1,_xhh",
                                       "    mov.w w2,_xhhhh", "    mov.w w3,_xhhhhhh"}))
        << Lines_Text(lines);
}

// Values that call library routines (the float routines use W0 to W7) or
// need W0 to W3 are made in working registers clear of the pointer's, which
// are kept on the stack meanwhile; a 64-bit value made in W0 to W3 is
// stored through a variable pointer in W4.
TEST_F(PointerProgram, ValuesMadeInRegistersKeepThePointer)
{
    struct TCase {
        const char* Setup;
        const char* Statement;
        const char* Pointer;
        uint32_t Address, Bytes;
        uint64_t Value;
        uint32_t Final;
    };
    const uint64_t d35 = Double_Bits(35.0);
    const uint64_t f35 = std::bit_cast<uint32_t>(35.0f);
    const TCase cases[] = {
        {"WREG5 = 6144", "Ptr16(WREG5) = F * 2.5 + F", "WREG5", 6144, 4, 35, 6144},
        // Changed: a real expression is stored as a Float at 32 bits (it
        // was converted to an integer).
        {"WREG5 = 6496", "Ptr32(WREG5) = F * 2.5 + F", "WREG5", 6496, 4, f35, 6496},
        {"WREG5 = 6160", "Ptr64(WREG5++) = F * 2.5 + F", "WREG5", 6160, 8, d35, 6168},
        {"WREG1 = 6176", "Ptr16(WREG1+WREG2) = F * 2.5 + F", "WREG1", 6180, 2, 35, 6176},
        {"WREG2 = 6192", "Ptr64(WREG2++) = -D", "WREG2", 6192, 8, 0ull - DwordValue, 6200},
        {"WREG0 = 6208", "Ptr32(WREG0++) = D", "WREG0", 6208, 4, DwordValue, 6212},
        {"WREG1 = 6224", "Ptr16(WREG1) = B", "WREG1", 6224, 2, ByteValue, 6224},
        {"WREG3 = 6240", "Ptr64(--WREG3) = F", "WREG3", 6232, 8, Double_Bits(10.0), 6232},
        {"P = 6256", "Ptr32(P) = F * 2.5 + F", "P", 6256, 4, f35, 6256},
        {"P = 6272", "Ptr64(P++) = F * 2.5 + F", "P", 6272, 8, d35, 6280},
        // Changed: a Float element is stored as a Double (it was converted
        // to an integer).
        {"P = 6288", "Ptr64(P++) = FA[1]", "P", 6288, 8, Double_Bits(200.0), 6296},
        {"P = 6304", "Ptr16(P) = WREG2", "P", 6304, 2, 4, 6304},
        // W0 as the value outlives the step of the pointer before the store.
        {"P = 6404: WREG0 = 4660", "Ptr32(--P) = WREG0", "P", 6400, 4, 4660, 6400},
        {"P = 6424: WREG0 = 4661", "Ptr64(--P) = WREG0", "P", 6416, 8, 4661, 6416},
        // A prefixed read whose pointer W0 to W3 would take: the value is
        // made clear of it.
        {"P = 6448: WREG1 = 6144", "Ptr64(P) = -Ptr16(WREG1++)", "WREG1", 6448, 8, 0ull - 35, 6146},
        {"P = 6464: WREG2 = 6144", "Ptr64(P) = -Ptr32(WREG2++)", "WREG2", 6464, 8, 0ull - 35, 6148},
        {"P = 6480: WREG3 = 6144", "Ptr32(P) = ~Ptr16(WREG3)", "WREG3", 6480, 4, 0xFFFFFFDCull, 6144},
        // A function's value: the word that the first case stored, widened.
        {"WREG5 = 6320: WREG6 = 6144", "Ptr64(WREG5) = Ptr16(WREG6)", "WREG6", 6320, 8, 35, 6144},
        {"P = 6336", "Ptr64(P) = -Ptr8(WREG6++)", "WREG6", 6336, 8, 0ull - 35, 6145},
        // Conversions of a Double through the library routines.
        {"P = 6352", "Ptr32(P) = X", "P", 6352, 4, 0x40400000, 6352},
        {"P = 6368", "Ptr16(P++) = X", "P", 6368, 2, 3, 6370},
        {"WREG1 = 6384", "Ptr8(WREG1) = X", "WREG1", 6384, 1, 3, 6384},
        // A value that opens with a parenthesised group is one expression.
        {"P = 6576", "Ptr16(P) = (B + 1) * 2", "P", 6576, 2, (ByteValue + 1) * 2, 6576},
        {"WREG5 = 6512", "Ptr32(WREG5) = (D >> 4) + 1", "WREG5", 6512, 4, (DwordValue >> 4) + 1, 6512},
        // A function whose routine uses W2 (where the variable's address goes).
        {"P = 6528", "Ptr16(P) = Isqr(D)", "P", 6528, 2, 48059, 6528},
        {"P = 6544", "Ptr8(P) = Isqr(B)", "P", 6544, 1, 14, 6544},
        // A signed element at an index computed at run time, widened in W0:W1.
        {"P = 6560", "Ptr32(P) = SWA[B - 199]", "P", 6560, 4, 0xFFFFFED4, 6560},
    };
    std::vector<std::string> lines = Declarations;
    lines.insert(lines.end(), {"Dim F As Float", "Dim X As Double", "Dim SWA[3] As SWord", "F = 10.0", "X = 3.0",
                               "SWA[1] = -300", "Q = 8448"});
    for (const TCase& c : cases) {
        lines.push_back("WREG2 = 4");
        lines.push_back(c.Setup);
        lines.push_back(c.Statement);
        lines.push_back(std::string("Ptr16(Q++) = ") + c.Pointer);
    }
    const TBasicResult r = Run_Basic(lines, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t j = 0; j < std::size(cases); ++j) {
        const TCase& c = cases[j];
        uint64_t stored = 0;
        for (uint32_t i = 0; i < c.Bytes; ++i)
            stored |= uint64_t{r.Machine->read8(static_cast<uint16_t>(c.Address + i))} << (8 * i);
        EXPECT_EQ(stored, c.Value) << c.Statement;
        EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(0x2100 + 2 * j)), c.Final) << c.Statement << ": pointer";
    }
}

}  // namespace pointer_program

namespace pointer_program {

// Reads of program memory through every pointer kind into each destination:
// the table's low program words hold the bytes of Memory.
TEST_F(PointerProgram, CodeReadsIntoEachDestination)
{
    struct TForm {
        const char* Text;
        const char* Pointer;
        int32_t Start;     // the pointer's first value, from the table's address
        int32_t Offset;    // bytes from the start to the element, elements when PerElement
        bool PerElement;
        int32_t Step;      // elements
    };
    const TForm Forms[] = {
        {"WREG5", "WREG5", 0, 0, false, 0},       {"WREG5+2", "WREG5", 0, 2, false, 0},
        {"WREG5++", "WREG5", 0, 0, false, 1},     {"--WREG5", "WREG5", 8, -1, true, -1},
        {"WREG5+WREG6", "WREG5", 0, 2, false, 0}, {"P", "P", 0, 0, false, 0},
        {"P++", "P", 2, 0, false, 1},             {"--P", "P", 8, -1, true, -1},
        {"DP", "DP", 0, 0, false, 0},             {"DP++", "DP", 0, 0, false, 1},
        {"--DP", "DP", 8, -1, true, -1},
    };
    // Addresses in the program's variables differ between the optimiser's
    // levels: the pointers' final values are kept as offsets from the table.
    std::vector<std::string> lines = {"Dim P As Word", "Dim DP As Dword", "Dim Q As Word", "Q = 8448"};
    std::vector<TCase> cases;
    for (const uint32_t width : {8u, 16u, 32u, 64u}) {
        for (const TForm& f : Forms) {
            for (const auto& d : Destinations) {
                const std::string name = "R" + std::to_string(cases.size());
                lines.insert(lines.begin(), "Dim " + name + " As " + d.Type);
                lines.push_back(std::string(f.Pointer) + " = Tbl + " + std::to_string(f.Start));
                lines.push_back("WREG6 = 2");
                const std::string statement = name + " = CPtr" + std::to_string(width) + "(" + f.Text + ")";
                lines.push_back(statement);
                lines.push_back(std::string("Ptr16(Q++) = ") + f.Pointer + " - Tbl");
                const int32_t offset = f.PerElement ? f.Offset * static_cast<int32_t>(width / 8) : f.Offset;
                const uint32_t at = static_cast<uint32_t>(f.Start + offset);
                uint64_t v = 0;
                for (uint32_t i = 0; i < width / 8 && at + i < sizeof Memory; ++i)
                    v |= uint64_t{Memory[at + i]} << (8 * i);
                v = Received(v, width, d.Type, d.Bits);
                cases.push_back({name, statement, d.Bits, v, f.Start + f.Step * static_cast<int32_t>(width / 8)});
            }
        }
    }
    lines.insert(lines.end(), {"WREG5 = 0", "P = 0", "DP = 0", "End"});
    lines.push_back("Tbl: CData As Word $CDEF, $89AB, $4567, $0123, $3210, $7654, $BA98, $FEDC");
    const TBasicResult r = Run_Basic(lines, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Reads(r, cases);
}

TEST_F(PointerProgram, CodeReadsOfFourWordsAndRefusals)
{
    const TLineList lines = Compile_Basic({"Dim WP As Word", "Dim X As Double", "X = CPtr64(WP)"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    mov.w wp,w4", "    tblrdl.w [w4++],w0", "    tblrdl.w [w4++],w1",
                                       "    tblrdl.w [w4++],w2", "    tblrdl.w [w4++],w3"}))
        << Lines_Text(lines);
    const TBasicResult r = Run_Basic({"Dim B As Byte", "Dim W As Word", "W = CPtr16(B)", "W = CPtr8(WREG3"});
    EXPECT_TRUE(r.Has_Message("Variable used as the CPtr pointer must be a Word or Dword type")) << r.Report();
    EXPECT_TRUE(r.Has_Message("Closing parenthasis missing")) << r.Report();
}

TEST_F(PointerProgram, CodeReadThroughADwordPointer)
{
    const TLineList lines = Compile_Basic({"Dim DP As Dword", "Dim W As Word", "W = CPtr16(DP)"});
    // DP into W2:W3, its high word the table page, cleared after the read.
    EXPECT_TRUE(Lines_In_Order(lines, {"    mov.w dp,w2", "    mov.w dphh,w3", "    mov.w w3,tblpag",
                                       "    tblrdl.w [w2],w0", "    clr.w tblpag", "    mov.w w0,_w"}))
        << Lines_Text(lines);
}

}  // namespace pointer_program

namespace pointer_program {

// A Ptr read as the value of a store through a Word variable: the variable
// is loaded into W3 (reads of 8 and 16 bits) or W4 (32 and 64) and the read
// stores straight through it, unless the read's pointer uses that register
// (then the value is made in W0 and stored through W2, or W4 at 64 bits).
TEST_F(PointerProgram, ReadValueStoredThroughTheScratchRegister)
{
    const TLineList lines = Compile_Basic({"Dim P As Word", "Dim R As Word", "Ptr16(P) = Ptr8(WREG5)",
                                           "Ptr64(P++) = Ptr32(R)", "Ptr32(P) = Ptr16(WREG3)"});
    EXPECT_TRUE(Lines_In_Order(lines, {// Ptr16(P) = Ptr8(WREG5)
                                       "    mov.w _p,w3", "    mov.b [w5],w0", "    ze w0,w0", "    mov.w w0,[w3]",
                                       // Ptr64(P++) = Ptr32(R)
                                       "    mov.w _p,w4", "    mov.w _r,w2", "    mov.w [w2++],[w4++]",
                                       "    mov.w [w2++],[w4++]", "    clr.w [w4++]", "    clr.w [w4++]",
                                       "    mov.w #8,w0", "    add.w _p",
                                       // Ptr32(P) = Ptr16(WREG3): W3 is the read's pointer
                                       "    mov.w [w3],w0", "    mov.w _p,w2", "    mov.d w0,[w2++]"}))
        << Lines_Text(lines);
}

// Every read width through register and Word-variable pointers, stored at
// every width through a Word variable in each of its forms: the stored
// bytes, their neighbours and both pointers' final values.
TEST_F(PointerProgram, ReadValuesThroughAWordVariable)
{
    constexpr uint32_t Source = 0x1C00, Start = Source + 16, Dest = 0x1000, Slot = 24, Finals = 0x1E00;
    const auto source_byte = [](uint32_t address) { return static_cast<uint8_t>((address - Source) * 37 + 11); };
    struct TInner {
        const char* Text;   // % stands for the pointer
        bool Register;
        int32_t Offset;     // bytes, or elements when PerElement
        bool PerElement;
        int32_t Step;       // elements
        uint32_t MaxRead;
        uint32_t MaxWidth;
    };
    // WREG3 read at 8 and 16 bits takes the route through W0; at 64 bits,
    // whose value would take W0 to W3, its value is made clear of W3.
    const TInner inners[] = {
        {"%", true, 0, false, 0, 64, 64},     {"%++", true, 0, false, 1, 64, 64},
        {"--%", true, -1, true, -1, 64, 64},  {"%+2", true, 2, false, 0, 64, 64},
        {"%+WREG6", true, 4, false, 0, 64, 64}, {"WREG3", true, 0, false, 0, 64, 64},
        {"%", false, 0, false, 0, 64, 64},    {"%++", false, 0, false, 1, 64, 64},
        {"--%", false, -1, true, -1, 64, 64},
    };
    const TFormRow outers[] = {{"%", 0, false, 0, false}, {"%++", 0, false, 1, false}, {"--%", -1, true, -1, false}};
    for (const uint32_t width : {8u, 16u, 32u, 64u}) {
        const uint32_t bytes = width / 8;
        std::vector<std::string> lines = {"Dim P As Word", "Dim RP As Word", "Dim Q As Word",
                                          "Q = " + std::to_string(Finals), "WREG7 = " + std::to_string(Source)};
        for (uint32_t a = Source; a < Source + 48; a += 2)
            lines.push_back("Ptr16(WREG7++) = " + std::to_string(source_byte(a) | source_byte(a + 1) << 8));
        struct TCase {
            uint32_t Address, Final, InnerFinal;
            uint64_t Value;
            std::string Statement;
        };
        std::vector<TCase> cases;
        for (const uint32_t read : {8u, 16u, 32u, 64u}) {
            for (const TInner& inner : inners) {
                if (read > inner.MaxRead || width > inner.MaxWidth) continue;
                for (const TFormRow& outer : outers) {
                    const uint32_t first = Dest + Slot * static_cast<uint32_t>(cases.size()) + 10;
                    const std::string pointer = std::string(inner.Text) == "WREG3" ? "WREG3"
                                                : inner.Register                  ? "WREG5"
                                                                                  : "RP";
                    std::string in = inner.Text, out = outer.Text;
                    if (in.find('%') != std::string::npos) in.replace(in.find('%'), 1, pointer);
                    out.replace(out.find('%'), 1, "P");
                    lines.push_back("P = " + std::to_string(first));
                    lines.push_back(pointer + " = " + std::to_string(Start));
                    lines.push_back("WREG6 = 4");
                    const std::string statement = "Ptr" + std::to_string(width) + "(" + out + ") = Ptr" +
                                                  std::to_string(read) + "(" + in + ")";
                    lines.push_back(statement);
                    lines.push_back("Ptr16(Q++) = P");
                    lines.push_back("Ptr16(Q++) = " + pointer);
                    const int32_t at = static_cast<int32_t>(Start) +
                                       (inner.PerElement ? inner.Offset * static_cast<int32_t>(read / 8) : inner.Offset);
                    uint64_t value = 0;
                    for (uint32_t i = 0; i < read / 8; ++i)
                        value |= uint64_t{source_byte(static_cast<uint32_t>(at) + i)} << (8 * i);
                    const int32_t offset = outer.PerElement ? outer.Offset * static_cast<int32_t>(bytes) : 0;
                    cases.push_back({static_cast<uint32_t>(static_cast<int32_t>(first) + offset),
                                     static_cast<uint32_t>(static_cast<int32_t>(first) +
                                                           outer.Step * static_cast<int32_t>(bytes)),
                                     static_cast<uint32_t>(static_cast<int32_t>(Start) +
                                                           inner.Step * static_cast<int32_t>(read / 8)),
                                     value & Mask(width), statement});
                }
            }
        }
        const TBasicResult r = Run_Basic(lines, 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (size_t j = 0; j < cases.size(); ++j) {
            const TCase& c = cases[j];
            Expect_Stored(r, c.Address, bytes, c.Value, c.Statement);
            EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(Finals + 4 * j)), c.Final) << c.Statement << ": P";
            EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(Finals + 4 * j + 2)), c.InnerFinal)
                << c.Statement << ": read's pointer";
        }
    }
}

}  // namespace pointer_program
namespace pointer_program {

// Reads through a pointer register that the read itself fills (W0, W0:W1,
// W0 to W3), or whose added register it fills: the value comes from the
// element the form names, and afterwards the pointer register holds where
// the form leaves it and the added register its value, unless the
// destination is that register (then it holds the value read).
constexpr uint32_t OwnSource = 0x1C00, OwnStart = OwnSource + 24;

uint8_t Own_Source_Byte(uint32_t address) { return static_cast<uint8_t>((address - OwnSource) * 29 + 7); }

// The word at an even address.
std::string Own_Source_Word(uint32_t address)
{
    return std::to_string(Own_Source_Byte(address) | Own_Source_Byte(address + 1) << 8);
}

// The pattern of Own_Source_Byte over 64 bytes, written through W7.
std::vector<std::string> Own_Source_Lines()
{
    std::vector<std::string> lines = {"WREG7 = " + std::to_string(OwnSource)};
    for (uint32_t a = OwnSource; a < OwnSource + 64; a += 2)
        lines.push_back("Ptr16(WREG7++) = " + Own_Source_Word(a));
    return lines;
}

uint64_t Own_Source_Value(int32_t at, uint32_t bytes)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < bytes; ++i) v |= uint64_t{Own_Source_Byte(static_cast<uint32_t>(at) + i)} << (8 * i);
    return v;
}

// The pointer forms of a register Wn (%), with Wm (#) added: m is a
// register of W0 to W3 other than n, holding 4.
const TFormRow OwnForms[] = {
    {"%", 0, false, 0, true},   {"%++", 0, false, 1, true}, {"%--", 0, false, -1, true},
    {"--%", -1, true, -1, true}, {"++%", 1, true, 1, true},  {"%+6", 6, false, 0, true},
    {"%+#", 4, false, 0, true},
};

bool Adds_Register(const TFormRow& form) { return std::strchr(form.Text, '#') != nullptr; }

int32_t Added_Register(int32_t n) { return n < 3 ? n + 1 : n - 3; }

std::string Own_Form_Text(const TFormRow& form, int32_t n)
{
    std::string text = form.Text;
    text.replace(text.find('%'), 1, "WREG" + std::to_string(n));
    if (const size_t at = text.find('#'); at != std::string::npos)
        text.replace(at, 1, "WREG" + std::to_string(Added_Register(n)));
    return text;
}

int32_t Own_Element(const TFormRow& form, uint32_t bytes)
{
    return static_cast<int32_t>(OwnStart) +
           (form.PerElement ? form.Offset * static_cast<int32_t>(bytes) : form.Offset);
}

// The element's source, in RAM for Ptr and in a program-memory table for
// CPtr, holds the bytes of Own_Source_Byte; T is the pointers' start, 24
// bytes in.
std::vector<std::string> Own_Read_Source(bool code)
{
    if (!code) {
        std::vector<std::string> lines = Own_Source_Lines();
        lines.push_back("T = " + std::to_string(OwnStart));
        return lines;
    }
    return {"T = Tbl + " + std::to_string(OwnStart - OwnSource)};
}

std::string Own_Code_Table()
{
    std::string line = "Tbl: CData As Word ";
    for (uint32_t a = OwnSource; a < OwnSource + 64; a += 2)
        line += (a == OwnSource ? "" : ", ") + Own_Source_Word(a);
    return line;
}

// One case of a read through registers: Wm set to 4 and Wn to T, the
// statement, then Wn and Wm saved in Ak and Mk.
void Add_Own_Case(std::vector<std::string>& lines, std::vector<std::string>& dims, const std::string& k, int32_t n,
                  const std::string& statement)
{
    const std::string wn = "WREG" + std::to_string(n), wm = "WREG" + std::to_string(Added_Register(n));
    dims.insert(dims.end(), {"Dim A" + k + " As Word", "Dim M" + k + " As Word"});
    lines.insert(lines.end(), {wm + " = 4", wn + " = T", statement, "A" + k + " = " + wn, "M" + k + " = " + wm});
}

// The program: its variables, the source and the cases, and the table for
// CPtr after the end.
std::vector<std::string> Own_Program(const std::vector<std::string>& dims, const std::vector<std::string>& cases,
                                     bool code)
{
    std::vector<std::string> lines = dims;
    const std::vector<std::string> source = Own_Read_Source(code);
    lines.insert(lines.end(), source.begin(), source.end());
    lines.insert(lines.end(), cases.begin(), cases.end());
    if (code) lines.insert(lines.end(), {"End", Own_Code_Table()});
    return lines;
}

// Case k's pointer register and, when the form adds one (added >= 0), its
// added register after the statement.
void Expect_Own_Registers(const TBasicResult& r, size_t k, const std::string& statement, uint16_t pointer,
                          int32_t added)
{
    EXPECT_EQ(r.Word("A" + std::to_string(k)), pointer) << statement << ": pointer register";
    if (added >= 0) {
        EXPECT_EQ(r.Word("M" + std::to_string(k)), added) << statement << ": added register";
    }
}

TEST_F(PointerProgram, ReadsThroughTheirOwnResultRegisters)
{
    struct TDestination {
        const char* Type;
        uint32_t Bits;
    };
    struct TWidthRow {
        uint32_t Width;
        std::vector<TDestination> Destinations;
    };
    const TWidthRow widths[] = {{8, {{"Byte", 8}, {"Word", 16}}},
                                {16, {{"Word", 16}, {"Dword", 32}}},
                                {32, {{"Dword", 32}, {"Float", 32}, {"Word", 16}}},
                                {64, {{"Double", 64}, {"Dword", 32}}}};
    struct TCase {
        std::string Statement, Result;
        uint32_t Bits;
        uint64_t Value;
        int32_t Pointer;    // bytes from T, or the value read when Wins
        bool Wins;
        int32_t Added;      // -1: the form adds no register
    };
    for (const bool code : {false, true}) {
        const std::string function = code ? "CPtr" : "Ptr";
        for (const TWidthRow& row : widths) {
            const auto bytes = static_cast<int32_t>(row.Width / 8);
            std::vector<std::string> lines;
            std::vector<std::string> dims = {"Dim T As Word"};
            std::vector<TCase> cases;
            // `target` names the destination register, or is empty.
            const auto add_case = [&](int32_t n, const TFormRow& form, const std::string& target, const char* type) {
                const std::string k = std::to_string(cases.size());
                if (target.empty()) dims.push_back("Dim R" + k + " As " + type);
                const std::string statement = (target.empty() ? "R" + k : target) + " = " + function +
                                              std::to_string(row.Width) + "(" + Own_Form_Text(form, n) + ")";
                Add_Own_Case(lines, dims, k, n, statement);
                cases.push_back({statement, target.empty() ? "R" + k : "", 0, 0, form.Step * bytes, false,
                                 Adds_Register(form) ? 4 : -1});
                return &cases.back();
            };
            for (int32_t n = 0; n <= 4; ++n) {
                for (const TFormRow& form : OwnForms) {
                    for (const TDestination& d : row.Destinations) {
                        TCase* c = add_case(n, form, "", d.Type);
                        c->Bits = d.Bits;
                        c->Value = Kept(Own_Source_Value(Own_Element(form, static_cast<uint32_t>(bytes)),
                                                         static_cast<uint32_t>(bytes)),
                                        d.Bits);
                    }
                }
            }
            // The destination is the pointer register, or the added one: the
            // value read wins there.
            for (const TFormRow& form : {OwnForms[1], OwnForms[6]}) {
                for (const int32_t n : {0, 1, 3}) {
                    const int32_t target = Adds_Register(form) ? Added_Register(n) : n;
                    TCase* c = add_case(n, form, "WREG" + std::to_string(target), nullptr);
                    const auto value = static_cast<int32_t>(Own_Source_Value(
                        Own_Element(form, static_cast<uint32_t>(bytes)), bytes == 1 ? 1 : 2));
                    if (Adds_Register(form))
                        c->Added = value;
                    else
                        c->Pointer = value, c->Wins = true;
                }
            }
            const TBasicResult r = Run_Basic(Own_Program(dims, lines, code), 4'000'000);
            ASSERT_TRUE(r.Ran()) << r.Report();
            const uint16_t start = r.Word("T");
            for (size_t j = 0; j < cases.size(); ++j) {
                const TCase& c = cases[j];
                if (!c.Result.empty()) {
                    EXPECT_EQ(Result_Of(r, c.Result, c.Bits), c.Value) << c.Statement;
                }
                Expect_Own_Registers(r, j, c.Statement, static_cast<uint16_t>(c.Wins ? c.Pointer : start + c.Pointer),
                                     c.Added);
            }
        }
    }
}

}  // namespace pointer_program

namespace pointer_program {

// The same reads as the value of a store at every width, through a Word
// variable (a Ptr read stores straight through W3 or W4 unless its pointer
// uses that register; otherwise the value is made in W0, or in registers
// clear of the read's pointer, and the variable loaded into a register the
// read leaves free) and through a register pointer (the value made in
// registers clear of both pointers): the bytes stored, the store's pointer,
// and the read's pointer and added registers.
TEST_F(PointerProgram, ReadValuesKeepTheirOwnResultRegisters)
{
    constexpr uint32_t Dest = 0x1000, Slot = 24;
    const TFormRow* forms[] = {&OwnForms[0], &OwnForms[1], &OwnForms[3], &OwnForms[6]};
    struct TOuter {
        const char* Text;
        const char* Pointer;
        int32_t Step;   // elements, before the store when negative
    };
    const TOuter outers[] = {{"P++", "P", 1}, {"--P", "P", -1}, {"WREG9++", "WREG9", 1}};
    struct TCase {
        std::string Statement;
        uint32_t Address;
        uint64_t Value;
        uint16_t Outer;
        int32_t Pointer;   // bytes from T
        int32_t Added;     // -1: the form adds no register
    };
    for (const bool code : {false, true}) {
        const std::string function = code ? "CPtr" : "Ptr";
        for (const uint32_t width : {8u, 16u, 32u, 64u}) {
            for (const uint32_t read : {8u, 16u, 32u, 64u}) {
                const auto bytes = static_cast<int32_t>(width / 8);
                std::vector<std::string> lines;
                std::vector<std::string> dims = {"Dim P As Word", "Dim T As Word"};
                std::vector<TCase> cases;
                for (int32_t n = 0; n <= 4; ++n) {
                    for (const TFormRow* form : forms) {
                        for (const TOuter& outer : outers) {
                            const std::string k = std::to_string(cases.size());
                            dims.push_back("Dim O" + k + " As Word");
                            const auto first =
                                static_cast<int32_t>(Dest + Slot * static_cast<uint32_t>(cases.size()) + 12);
                            lines.push_back(std::string(outer.Pointer) + " = " + std::to_string(first));
                            const std::string statement = "Ptr" + std::to_string(width) + "(" + outer.Text + ") = " +
                                                          function + std::to_string(read) + "(" +
                                                          Own_Form_Text(*form, n) + ")";
                            Add_Own_Case(lines, dims, k, n, statement);
                            lines.push_back("O" + k + " = " + outer.Pointer);
                            const uint64_t value =
                                Own_Source_Value(Own_Element(*form, read / 8), read / 8) & Mask(width);
                            cases.push_back({statement, static_cast<uint32_t>(outer.Step < 0 ? first - bytes : first),
                                             value, static_cast<uint16_t>(first + outer.Step * bytes),
                                             form->Step * static_cast<int32_t>(read / 8), Adds_Register(*form) ? 4 : -1});
                        }
                    }
                }
                const TBasicResult r = Run_Basic(Own_Program(dims, lines, code), 4'000'000);
                ASSERT_TRUE(r.Ran()) << r.Report();
                const uint16_t start = r.Word("T");
                for (size_t j = 0; j < cases.size(); ++j) {
                    const TCase& c = cases[j];
                    Expect_Stored(r, c.Address, static_cast<uint32_t>(bytes), c.Value, c.Statement);
                    EXPECT_EQ(r.Word("O" + std::to_string(j)), c.Outer) << c.Statement << ": store's pointer";
                    Expect_Own_Registers(r, j, c.Statement, static_cast<uint16_t>(start + c.Pointer), c.Added);
                }
            }
        }
    }
}

}  // namespace pointer_program

namespace pointer_program {

// Values of 8, 16 and 32 bits stored at 32 and 64 bits through variable and
// register pointers: a signed value (an element of a signed array at a
// constant, variable or computed index, a signed variable, a signed
// function's result, a signed expression) widened by its sign, an unsigned
// one with zeros, and a prefix applied at the stored width (-BA[1] of 200 is
// -200, as -B is).
class PointerWidening : public OnEachFamily<PointerProgram> {};

TEST_P(PointerWidening, SignedAndUnsignedValuesAtThirtyTwoAndSixtyFourBits)
{
    constexpr int64_t Sb = -100, Sw = -300, Sd = -70000;
    constexpr uint32_t First = 0x1800, Step = 24;
    struct TRow {
        const char* Value;
        int64_t Number;   // the value at 64 bits, kept at the store's width
    };
    const TRow rows[] = {
        {"SWA[B - 199]", Sw}, {"SWA[1]", Sw}, {"SWA[I]", Sw},        {"SBA[B - 199]", Sb},
        {"SBA[1]", Sb},       {"SBA[I]", Sb}, {"SDA[B - 199]", Sd},  {"SDA[1]", Sd},
        {"SDA[I]", Sd},       {"BA[B - 199]", ByteValue},            {"BA[I]", ByteValue},
        {"WA[B - 199]", WordValue},          {"WA[1]", WordValue},   {"DWA[I]", DwordValue},
        {"DWA[B - 199]", DwordValue},         {"-SWA[I]", -Sw},       {"-SWA[B - 199]", -Sw},
        {"-SBA[1]", -Sb},     {"~SBA[I]", ~Sb}, {"-SDA[I]", -Sd},    {"-BA[1]", -int64_t{ByteValue}},
        {"-BA[I]", -int64_t{ByteValue}},     {"~BA[B - 199]", ~int64_t{ByteValue}},
        {"-WA[I]", -int64_t{WordValue}},     {"-DWA[1]", -int64_t{DwordValue}},
        {"~DWA[I]", ~int64_t{DwordValue}},    {"SW", Sw},             {"SBV", Sb},
        {"SD", Sd},           {"-SW", -Sw},   {"-B", -int64_t{ByteValue}},
        {"GetSw(1)", Sw},     {"GetSb(1)", Sb}, {"GetSd(1)", Sd},    {"-GetSw(1)", -Sw},
        {"GetW(1)", WordValue},              {"SWA[I] + 0", Sw},     {"SW + 1", Sw + 1},
    };
    struct TForm {
        const char* Text;   // % stands for the pointer
        const char* Pointer;
        int32_t Offset;     // elements from the pointer's first value
        int32_t Final;      // elements
    };
    // W1 and W3 stand where the value would be made in W0 to W3; FP lies
    // above the near RAM.
    const TForm forms[] = {{"%", "P", 0, 0},
                           {"%++", "P", 0, 1},
                           {"%", "WREG5", 0, 0},
                           {"%++", "WREG1", 0, 1},
                           {"--%", "WREG3", -1, -1},
                           {"%", "FP", 0, 0},
                           {"%++", "FP", 0, 1}};
    struct TCase {
        std::string Statement, Pointer;
        uint32_t Address, Bytes;
        uint64_t Value;
        uint32_t Final;
    };
    std::vector<TCase> cases;
    std::vector<std::string> lines = {
        "Dim B As Byte", "Dim I As Byte", "Dim P As Word", "Dim Q As Word", "Dim SW As SWord", "Dim SBV As SByte",
        "Dim SD As SDword", "Dim FP As Word At $2300", "Dim SWA[3] As SWord", "Dim SBA[3] As SByte", "Dim SDA[3] As SDword", "Dim BA[3] As Byte",
        "Dim WA[3] As Word", "Dim DWA[3] As Dword", "B = 200", "I = 1", "SW = -300", "SBV = -100", "SD = -70000",
        "SWA[1] = -300", "SBA[1] = -100", "SDA[1] = -70000", "BA[1] = 200", "WA[1] = $A5C3", "DWA[1] = $89ABCDEF",
        "Q = 8448", "GoTo Main", "Proc GetSw(A As Byte), SWord", "  Result = SW", "EndProc",
        "Proc GetSb(A As Byte), SByte", "  Result = SBV", "EndProc", "Proc GetSd(A As Byte), SDword",
        "  Result = SD", "EndProc", "Proc GetW(A As Byte), Word", "  Result = WA[A]", "EndProc", "Main:"};
    for (const uint32_t width : {32u, 64u}) {
        const uint32_t bytes = width / 8;
        for (const TRow& row : rows) {
            // Each value through one form in turn, so that every form meets
            // elements, variables and function results.
            const TForm& form = forms[cases.size() % std::size(forms)];
            const uint32_t start = First + Step * static_cast<uint32_t>(cases.size()) + 8;
            std::string text = form.Text;
            text.replace(text.find('%'), 1, form.Pointer);
            const std::string statement = "Ptr" + std::to_string(width) + "(" + text + ") = " + row.Value;
            lines.push_back(std::string(form.Pointer) + " = " + std::to_string(start));
            lines.push_back(statement);
            lines.push_back(std::string("Ptr16(Q++) = ") + form.Pointer);
            cases.push_back({statement, form.Pointer,
                             static_cast<uint32_t>(static_cast<int32_t>(start) + form.Offset * static_cast<int32_t>(bytes)),
                             bytes, static_cast<uint64_t>(row.Number) & Mask(width),
                             static_cast<uint32_t>(static_cast<int32_t>(start) + form.Final * static_cast<int32_t>(bytes))});
        }
    }
    const TBasicResult r = Run_Basic(lines, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t j = 0; j < cases.size(); ++j) {
        const TCase& c = cases[j];
        Expect_Stored(r, c.Address, c.Bytes, c.Value, c.Statement + " (" + c.Pointer + ")");
        EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(0x2100 + 2 * j)), c.Final) << c.Statement << ": pointer";
    }
}

INSTANTIATE_TEST_SUITE_P(Families, PointerWidening, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

}  // namespace pointer_program
