// The EEPROM, code-memory text and flash routines: their lines, and runs in
// the simulator on a fixture device with a data EEPROM (the simulator's
// model of the unlock, the latch, erase and write), in both code-memory
// forms, with canaries round every buffer and the registers kept checked.
#include <map>
#include <memory>
#include <set>

#include "library_test_support.h"

namespace eeprom_test {

using namespace libtest;

const std::string FixtureDir = std::string(OSTRA_SOURCE_DIR) + "/tests/qdi_fixtures/";
constexpr uint32_t EepromStart = 0x7FFE00;
constexpr uint16_t EepromBytes = 512, NvmCon = 0x0760, NvmKey = 0x0766;

bool Load_Eeprom_Device()
{
    DeviceFileDir = FixtureDir;
    DeviceName = "24FEEPROM";
    PassNumber = 1;
    const bool ok = Read_Device_Info() && Declare_Register_Vars() && Read_Device_Registers() && Read_Device_Vectors();
    PassNumber = 4;
    return ok;
}

void Request_All()
{
    for (TLibraryRequestByte b :
         {&TLibraryRequests::eread16, &TLibraryRequests::ewrite16, &TLibraryRequests::eeprom_string__to_RAM_string,
          &TLibraryRequests::code_string__out, &TLibraryRequests::code_string__to_RAM_string,
          &TLibraryRequests::cwrite, &TLibraryRequests::cerase})
        Request_Library_Byte(b);
}

TEST_F(LibraryTest, EepromBlocksAndTheirLines)
{
    ASSERT_TRUE(Load_Eeprom_Device());
    Request_All();
    LibraryRequests.estr = 1;
    std::vector<std::string> labels = Written_Labels(Write_Eeprom_Routines);
    EXPECT_EQ(labels, (std::vector<std::string>{"__eread16_", "__ewrite16_", "__eeprom__erasewrite_",
                                                "__eeprom_string__to_ram_string", "__code_string__out",
                                                "__code_string__to_ram_string", "__cwrite_", "__cerase_"}));
    EXPECT_EQ(std::count(HeaderLines.begin(), HeaderLines.end(), ".global __eeprom__erasewrite_"), 0);
    // The page and offset of 0x7FFE00; an erase, then a write, each through
    // the unlock routine.
    const TLineList eread = Routine_Body("__eread16_");
    EXPECT_EQ(eread[3], "    mov.w #127,w0");
    EXPECT_EQ(eread[5], "    mov.w #65024,w0");
    const TLineList ewrite = Routine_Body("__ewrite16_");
    const auto at = [&](const std::string& line) {
        return std::find(ewrite.begin(), ewrite.end(), line) - ewrite.begin();
    };
    const auto erase = at("    mov.w #0x4044,w0"), write = at("    mov.w #0x4004,w0");
    ASSERT_LT(write, static_cast<long>(ewrite.size()));
    EXPECT_LT(erase, write);
    EXPECT_EQ(ewrite[static_cast<size_t>(erase) + 2], "    rcall __eeprom__erasewrite_");
    EXPECT_EQ(ewrite[static_cast<size_t>(write) + 3], "    rcall __eeprom__erasewrite_");
    EXPECT_EQ(Routine_Body("__eeprom__erasewrite_"),
              (TLineList{"    disi #5", "    mov.w #0x55,w0", "    mov.w w0,nvmkey", "    mov.w #0xaa,w1",
                         "    mov.w w1,nvmkey", "    bset.w nvmcon,#15", "    nop", "    nop",
                         "    btsc.w nvmcon,#15", "    bra $ - 2", "    return"}));
    // The plain form of the code-memory text names no TBLPAG, and without
    // the flow time-out the output loop has no carry test.
    for (const char* routine : {"__code_string__out", "__code_string__to_RAM_string"})
        for (const std::string& line : Routine_Body(routine))
            EXPECT_EQ(line.find("tblpag"), std::string::npos) << routine << ": " << line;
    EXPECT_FALSE(Has_Line("    bra nc,2f"));
    EXPECT_EQ(Routine_Body("__cwrite_"), (TLineList{"    push.d w2", "    pop.d w2", "    return"}));

    Clear_Library_Records();
    LibraryRequests.code_string__out = 1;
    LibraryRequests.serout_flow_timeout = 1;
    DeclareSettings.ACCESS_UPPER_64K = 1;
    Written_Labels(Write_Eeprom_Routines);
    EXPECT_TRUE(Has_Line("    bra nc,2f"));
    EXPECT_TRUE(Has_Line("    mov.w w1,tblpag"));

    // Disabled or only ESTR: nothing written.
    Clear_Library_Records();
    LibraryRequests.estr = 1;
    LibraryRequests.eread16 = 1;
    LibraryDisables.EREAD = 1;
    EXPECT_TRUE(Written_Labels(Write_Eeprom_Routines).empty());
}

const std::map<std::string, std::string> CodeTexts = {
    {"ct__empty", ""}, {"ct__a", "A"}, {"ct__hello", "HELLO"}, {"ct__high", "a\tZ \xE0\x7F"}};
const std::string CrossName = "ct__cross", CrossText = "ABCDE";

constexpr uint16_t Stack = 0x1000, AreaStart = 0x1800, AreaEnd = 0x1900, Destination = 0x1820;
constexpr uint8_t Canary = 0xA5;

class EepromRun : public LibraryTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(Load_Eeprom_Device());
        DeclareSettings.ACCESS_UPPER_64K = GetParam();
        DeclareSettings.STACK_START_ADDRESS = Stack;
        Request_All();
        Request_Library_Byte(&TLibraryRequests::send__byte__to_string);
        Request_Library_Byte(&TLibraryRequests::reservedout1);
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        std::string data = ReservedOutputText;
        for (const auto& [name, text] : CodeTexts) {
            data += name + ":\n    .byte ";
            for (unsigned char c : text)
                data += std::to_string(c) + ",";
            data += "0\n    .align 2\n";
        }
        if (GetParam() == 1)
            data += "    .section cross__page,code,address(0x1FFFE)\n" + CrossName + ":\n    .byte 65,66,67,68,69,0\n";
        sim24::Options options;
        options.eeprom_start = EepromStart;
        options.eeprom_bytes = EepromBytes;
        options.nvmcon_address = NvmCon;
        options.nvmkey_address = NvmKey;
        Machine = std::make_unique<sim24::Machine>(options);
        Machine->load_text(Joined(HeaderLines) + data, "eeprom.s");
    }

    static uint16_t Marker(int r) { return static_cast<uint16_t>(0xC000 + r); }

    void Prepare()
    {
        Machine->reset();
        for (uint16_t a = AreaStart; a < AreaEnd; ++a)
            Machine->write8(a, Canary);
    }

    // Calls the routine with the registers given and markers in the others
    // (TBLPAG at 0x55); the registers not in `changes` must come back, and
    // TBLPAG too.
    void Call(const std::string& label, const std::map<int, uint16_t>& args, const std::set<int>& changes,
              const std::string& what)
    {
        Machine->set_w(15, Stack);
        for (int r = 0; r < 15; ++r)
            Machine->set_w(r, args.count(r) ? args.at(r) : Marker(r));
        // The plain code-memory form reads under the page the start-up code
        // left (0); the EEPROM routines keep any page.
        const bool code = label.find("code") != std::string::npos;
        const uint16_t page = code ? (GetParam() == 1 ? args.at(1) : 0) : 0x55;
        Machine->write16(Machine->tblpag_address(), page);
        const sim24::RunResult& result = Machine->call(label, 2000000);
        ASSERT_EQ(result.reason, sim24::Stop::Returned) << label << " " << what << " " << result.report();
        EXPECT_EQ(Machine->w(15), Stack) << label << " " << what;
        for (int r = 0; r < 15; ++r)
            if (!changes.count(r)) {
                EXPECT_EQ(Machine->w(r), args.count(r) ? args.at(r) : Marker(r)) << label << " " << what << " W" << r;
            }
        if (!code) {
            EXPECT_EQ(Machine->read16(Machine->tblpag_address()), page) << label << " " << what;
        }
    }

    uint16_t Eeprom_Word(uint16_t index) const
    {
        return static_cast<uint16_t>(Machine->program_word(EepromStart + 2u * index));
    }

    void Ewrite(uint16_t index, uint16_t value)
    {
        Call("__ewrite16_", {{0, value}, {6, index}}, {0, 1, 6}, "index " + std::to_string(index));
        EXPECT_EQ(Machine->w(6), index + 1);
    }

    uint16_t Eread(uint16_t index)
    {
        Call("__eread16_", {{6, index}}, {0, 6}, "index " + std::to_string(index));
        EXPECT_EQ(Machine->w(6), index + 1);
        return Machine->w(0);
    }

    std::pair<uint16_t, uint16_t> Code(const std::string& name) const
    {
        const auto address = static_cast<uint32_t>(Machine->symbol(name));
        return {static_cast<uint16_t>(address & 0xFFFF), static_cast<uint16_t>(address >> 16)};
    }

    std::string Area_Text(uint16_t from, uint16_t to) const
    {
        std::string text;
        for (uint16_t a = from; a < to; ++a)
            text += static_cast<char>(Machine->read8(a));
        return text;
    }

    void Expect_Canaries(uint16_t from, uint16_t to, const std::string& what) const
    {
        for (uint16_t a = AreaStart; a < AreaEnd; ++a)
            if (a < from || a >= to) {
                EXPECT_EQ(Machine->read8(a), Canary) << what << " at " << a;
            }
    }

    std::unique_ptr<sim24::Machine> Machine;
};

// An Ewrite of a dword to address k writes words k and k + 1 (lowest part
// first), the words an Eread of k reads back; a word with bits to set is
// erased first, and the words beside them stay.
TEST_P(EepromRun, EwriteThenEreadOfADword)
{
    Prepare();
    for (uint16_t k : {0, 1, 100, 254}) {
        for (uint32_t value : {0x89ABCDEFu, 0x00FF00FFu, 0xFF00FF00u, 0u, 0xFFFFFFFFu}) {
            const uint16_t before = k > 0 ? Eeprom_Word(static_cast<uint16_t>(k - 1)) : 0;
            const uint16_t after = Eeprom_Word(static_cast<uint16_t>(k + 2));
            Ewrite(k, static_cast<uint16_t>(value));
            Ewrite(static_cast<uint16_t>(k + 1), static_cast<uint16_t>(value >> 16));
            EXPECT_EQ(Eeprom_Word(k), static_cast<uint16_t>(value)) << k;
            EXPECT_EQ(Eeprom_Word(static_cast<uint16_t>(k + 1)), value >> 16) << k;
            const uint32_t read = Eread(k) | static_cast<uint32_t>(Eread(static_cast<uint16_t>(k + 1))) << 16;
            EXPECT_EQ(read, value) << k;
            if (k > 0) {
                EXPECT_EQ(Eeprom_Word(static_cast<uint16_t>(k - 1)), before) << k;
            }
            EXPECT_EQ(Eeprom_Word(static_cast<uint16_t>(k + 2)), after) << k;
            if (HasFailure())
                return;
        }
    }
}

// The EEPROM text (a character per word) is copied up to its zero word,
// the destination's last byte (W4) or the EEPROM's end, whichever comes
// first; W12 is left behind the last character.
TEST_P(EepromRun, EepromStringIntoRamString)
{
    Prepare();
    const std::string text = "Hello!";
    for (size_t k = 0; k < text.size(); ++k)
        Ewrite(static_cast<uint16_t>(10 + k), static_cast<uint8_t>(text[k]));
    Ewrite(static_cast<uint16_t>(10 + text.size()), 0);
    Ewrite(30, 0);
    Ewrite(254, 'X');
    Ewrite(255, 'Y');
    const struct {
        uint16_t Index;
        uint16_t Room;   // bytes before the destination's last byte
        std::string Copied;
    } cases[] = {{10, 40, "Hello!"}, {10, 6, "Hello!"}, {10, 5, "Hello"}, {10, 1, "H"}, {10, 0, ""},
                 {13, 40, "lo!"},    {30, 40, ""},      {254, 40, "XY"}};
    for (const auto& c : cases) {
        Prepare();
        const std::string what = "index " + std::to_string(c.Index) + " room " + std::to_string(c.Room);
        Call("__eeprom_string__to_RAM_string", {{0, c.Index}, {4, static_cast<uint16_t>(Destination + c.Room)},
                                                {12, Destination}},
             {0, 1, 12}, what);
        const uint16_t end = static_cast<uint16_t>(Destination + c.Copied.size());
        EXPECT_EQ(Machine->w(12), end) << what;
        EXPECT_EQ(Area_Text(Destination, end), c.Copied) << what;
        Expect_Canaries(Destination, end, what);
    }
}

// A code-memory text sent through the RAM-string channel and through a
// reserved output that changes W1 to W5; W0 is left behind the zero byte.
TEST_P(EepromRun, CodeStringOut)
{
    std::map<std::string, std::string> texts = CodeTexts;
    if (GetParam() == 1)
        texts[CrossName] = CrossText;
    for (const auto& [name, text] : texts)
        for (bool reserved : {false, true}) {
            Prepare();
            Machine->set_word("__osm", reserved ? 15 : 1024);
            Machine->set_word("out__ptr", Destination);
            const auto [offset, page] = Code(name);
            std::map<int, uint16_t> args = {{0, offset}, {12, reserved ? uint16_t{0x4321} : Destination}};
            if (GetParam() == 1)
                args[1] = page;
            Call("__code_string__out", args, {0, 1, 2, 3, 12}, name);
            const uint16_t end = reserved ? Machine->word("out__ptr") : Machine->w(12);
            EXPECT_EQ(Area_Text(Destination, end), text) << name;
            Expect_Canaries(Destination, end, name);
            EXPECT_EQ(Machine->w(0), static_cast<uint16_t>(offset + text.size() + 1)) << name;
            if (reserved) {
                EXPECT_EQ(Machine->w(12), 0x4321) << name;
            }
        }
}

// A code-memory text copied into a RAM string up to its zero byte or the
// destination's last byte (W4); W2 and W3 kept, W12 behind the last byte.
TEST_P(EepromRun, CodeStringIntoRamString)
{
    std::map<std::string, std::string> texts = CodeTexts;
    if (GetParam() == 1)
        texts[CrossName] = CrossText;
    for (const auto& [name, text] : texts)
        for (uint16_t room : {uint16_t{0}, uint16_t{1}, static_cast<uint16_t>(text.size()),
                              static_cast<uint16_t>(text.size() + 1), uint16_t{60}}) {
            Prepare();
            const auto [offset, page] = Code(name);
            std::map<int, uint16_t> args = {
                {0, offset}, {4, static_cast<uint16_t>(Destination + room)}, {12, Destination}};
            if (GetParam() == 1)
                args[1] = page;
            const std::string what = name + " room " + std::to_string(room);
            Call("__code_string__to_RAM_string", args, {0, 1, 12}, what);
            const std::string copied = text.substr(0, std::min<size_t>(room, text.size()));
            const uint16_t end = static_cast<uint16_t>(Destination + copied.size());
            EXPECT_EQ(Machine->w(12), end) << what;
            EXPECT_EQ(Area_Text(Destination, end), copied) << what;
            Expect_Canaries(Destination, end, what);
        }
}

TEST_P(EepromRun, FlashPlaceholders)
{
    Prepare();
    Call("__cwrite_", {}, {}, "");
    Call("__cerase_", {}, {}, "");
}

// With the flow time-out, a character that the output could not send ends
// the text at once with the carry clear; a whole text ends with it set.
TEST_P(EepromRun, CodeStringOutStopsAtATimeOut)
{
    Reset_Library_State();
    ASSERT_TRUE(Load_Eeprom_Device());
    DeclareSettings.ACCESS_UPPER_64K = GetParam();
    DeclareSettings.STACK_START_ADDRESS = Stack;
    for (TLibraryRequestByte b : {&TLibraryRequests::code_string__out, &TLibraryRequests::serout_flow_timeout,
                                  &TLibraryRequests::reservedout1})
        Request_Library_Byte(b);
    Write_Runtime_Library();
    ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
    const std::string data = SerialSystemVarsText +
                             "    .bss\n__osm: .space 2\nout__ptr: .space 2\nout__left: .space 2\n    .text\n"
                             "__reserved__out1:\n    mov.w out__ptr,w1\n"
                             "    mov.b w0,[w1++]\n    mov.w w1,out__ptr\n    mov.w #0xbad4,w4\n    mov.w #0xbad5,w5\n"
                             "    dec out__left\n    bset.w sr,#0\n    btsc.w sr,#1\n    bclr.w sr,#0\n    return\n"
                             "ct__hello:\n    .byte 72,69,76,76,79,0\n";
    Machine = std::make_unique<sim24::Machine>(Assemble_Library(data));
    const std::string text = "HELLO";
    for (uint16_t left = 1; left <= text.size() + 1; ++left) {
        Prepare();
        Machine->set_word("__osm", 15);
        Machine->set_word("out__ptr", Destination);
        Machine->set_word("out__left", left);
        const auto [offset, page] = Code("ct__hello");
        std::map<int, uint16_t> args = {{0, offset}};
        if (GetParam() == 1)
            args[1] = page;
        Call("__code_string__out", args, {0, 1, 2, 3}, "left " + std::to_string(left));
        const std::string sent = Area_Text(Destination, Machine->word("out__ptr"));
        EXPECT_EQ(sent, text.substr(0, left)) << left;
        EXPECT_EQ(Machine->c(), left > text.size()) << left;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, EepromRun, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Plain") : std::string("Upper64K");
                         });

}  // namespace eeprom_test
