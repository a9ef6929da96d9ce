/*
 * Checks the readers of .qdi device files and the writer of assembler equates against shipped
 * devices, broken fixture files and edited copies of one good fixture. All of them work on
 * globals: Use_Device sets the folder and the device name, the readers fill tables such as
 * DeviceInfo, VariableTable, IsrNames and FuseNames, and the writer adds text to HeaderLines.
 * Results therefore carry over from one read to the next inside a test, unless it resets or clears
 * them. The last tests cover the entry makers for names and equates, the copy of an assembler
 * include file and the word search in a line.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "compiler/optimiser/asm_line_scanner.h"
#include "symbols_state.h"

namespace {

// Both folders end in a slash because file paths are made by plain joining of folder, "P", name
// and ".qdi".
const std::string ShippedDir = std::string(OSTRA_SOURCE_DIR) + "/includes/qdi/";
const std::string FixtureDir = std::string(OSTRA_SOURCE_DIR) + "/tests/qdi_fixtures/";

class DeviceTest : public SymbolsTest {
protected:
    void SetUp() override
    {
        SymbolsTest::SetUp();
        PassNumber = 1;
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests in one process share the name, which works because TearDown removes the
        // folder after each.
        Folder = std::filesystem::temp_directory_path() / ("symbols_qdi_" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(Folder);
        SymbolsTest::TearDown();
    }

    static void Use_Device(const std::string& dir, const std::string& device)
    {
        DeviceFileDir = dir;
        DeviceName = device;
    }

    // Must build the same name as Use_Edited_Fixture writes, or the equates writer would be given
    // another file than the edited one.
    static std::string Device_Path() { return DeviceFileDir + "P" + DeviceName + ".qdi"; }

    // The readers in the order of the compile driver; false at the first
    // that fails.
    static bool Read_Device()
    {
        // The && chain keeps the order and stops at a failure, so the tables of the later readers
        // stay unfilled then.
        return Read_Device_Info() && Declare_Register_Vars() && Read_Device_Registers() && Read_Device_Vectors();
    }

    // Writes the good fixture device with each line for which the edit gives
    // false removed, or replaced by what it leaves in the line, as P<name>.qdi
    // in the test folder, and makes it the device.
    template <typename TEdit>
    void Use_Edited_Fixture(const std::string& name, TEdit edit)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with the device set
        // before.
        TLineList lines;
        ASSERT_TRUE(Load_Lines(FixtureDir + "P24FTEST.qdi", lines));
        // Binary mode keeps the "\r\n" written below as it is on every platform. The stream closes
        // when the helper returns, so the text is complete before a reader opens the file.
        std::ofstream out(Folder / ("P" + name + ".qdi"), std::ios::binary);
        // Each line is a copy that the edit may change. An edit can also insert lines by putting
        // "\n" into the text; those inserted lines end in a bare line feed and are not passed to
        // the edit again.
        for (std::string line : lines)
            if (edit(line))
                out << line << "\r\n";
        Use_Device(Folder.string() + "/", name);
    }

    // For tests that need only the result text and HeaderLines; the bit names are dropped. An
    // empty result means success, otherwise it names the part of the file that failed.
    static std::string Write_Equates()
    {
        TLineList bitNames;
        return Write_Device_Equates(Device_Path(), bitNames);
    }

    // Compares whole lines, so "tq_psv=2" is not found in "tq_psv=20".
    static bool Has_Header_Line(const std::string& line)
    {
        return std::find(HeaderLines.begin(), HeaderLines.end(), line) != HeaderLines.end();
    }

    std::filesystem::path Folder;
};

TEST_F(DeviceTest, EveryShippedDeviceReads)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        SCOPED_TRACE(device);
        // Clears what the device before left behind; without it a name missing from this device
        // could still be found.
        Reset_Symbol_State(1);
        Use_Device(ShippedDir, device);
        ASSERT_TRUE(Read_Device());
        EXPECT_EQ(DeviceInfo.DeviceInfoLoaded, 1);
        EXPECT_GT(IsrNames.size(), 8u);
        EXPECT_FALSE(FuseNames.empty());
        EXPECT_TRUE(DeviceFileLines.empty());
        // WREG0 is not in the list because its true address is 0, which this check could not tell
        // from a failure.
        for (const char* reg : {"WREG1", "WREG15", "SR", "CORCON", "PORTA", "TRISB", "U1STA", "I2C1CON"})
            EXPECT_NE(Get_Operand_Address(reg), 0) << reg;
        PassNumber = 4;
        EXPECT_EQ(Write_Equates(), "");
        EXPECT_EQ(PsvBitPresent, DeviceInfo.TYPE == 69 ? 0 : 1);   // the E family has no PSV bit
        EXPECT_TRUE(MessageLines.empty());
    }
}

// The named settings of the configuration words are those of the device
// facts (when the shared facts are there): every setting of every word with
// its mask, and no other. A file without the section names none.
TEST_F(DeviceTest, ConfigurationSettingsOfTheShippedDevices)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        SCOPED_TRACE(device);
        Reset_Symbol_State(1);
        Use_Device(ShippedDir, device);
        ASSERT_TRUE(Read_Device());
        std::vector<std::string> read;
        for (const TConfigSetting& setting : ConfigSettings) {
            read.push_back(setting.Word + " " + setting.Name + " " + setting.Mask);
            // A setting must belong to a configuration word that the register reader has listed in
            // FuseNames.
            EXPECT_NE(std::find(FuseNames.begin(), FuseNames.end(), setting.Word), FuseNames.end()) << setting.Word;
        }
        EXPECT_GT(read.size(), 50u);
        std::ifstream facts(std::string(OSTRA_SOURCE_DIR) + "/../shared/devices/" + device + ".txt");
        // The facts lie outside the source folder and may be absent; the checks above still hold
        // then, and only the full comparison is passed over.
        if (!facts)
            continue;
        std::vector<std::string> expected;
        bool inSection = false;
        for (std::string line; std::getline(facts, line);) {
            // Any heading other than the wanted one ends the section, so lines of later sections
            // are not taken in.
            if (!line.empty() && line[0] == '[')
                inSection = line == "[config_settings]";
            else if (inSection && !line.empty()) {
                const size_t tab1 = line.find('\t');
                const size_t tab2 = line.find('\t', tab1 + 1);
                // Brings a fact line into the form built above. With tabs at 1 and 4,
                // "W<tab>ab<tab>0Xff" gives "W AB 0xff": tab2 + 3 skips the tab and the first two
                // characters of the mask, and "0x" is put in their place.
                expected.push_back(line.substr(0, tab1) + " " + Upper_Ascii(line.substr(tab1 + 1, tab2 - tab1 - 1)) +
                                   " 0x" + line.substr(tab2 + 3));
            }
        }
        // Compares vectors, so the settings must also come in the order of the facts.
        EXPECT_EQ(read, expected);
    }
    Reset_Symbol_State(1);
    Use_Device(FixtureDir, "24FTEST");
    ASSERT_TRUE(Read_Device());
    EXPECT_TRUE(ConfigSettings.empty());
}

TEST_F(DeviceTest, InformationOfThe24FJ64GA002)
{
    Use_Device(ShippedDir, "24FJ64GA002");
    ASSERT_TRUE(Read_Device_Info());
    // A reference to the global, so the checks after the second read below see the values of the
    // second device.
    const TDeviceInfo& info = DeviceInfo;
    EXPECT_EQ(info.CORE, 24);
    EXPECT_EQ(info.TYPE, 70);
    EXPECT_EQ(info.MaxRepeatCount, 0x3FFF);
    EXPECT_EQ(info.XRAMSTART, 0x800);
    EXPECT_EQ(DeclareSettings.STACK_START_ADDRESS, 0x800);
    EXPECT_EQ(info.RAMAMOUNT, 8192);
    EXPECT_EQ(info.AvailableRam, 8192);
    // The last offset in RAM, not an address: 8192 bytes give 8191, although RAM starts at 0x800.
    EXPECT_EQ(info.RamEnd, 8191);
    EXPECT_EQ(info.YRamSize, 0);
    // -1 stands for no DMA RAM; InformationKeys shows that a start of 0 in the file gives it too.
    EXPECT_EQ(info.DMARAMSTART, -1);
    EXPECT_EQ(info.UART, 2);
    EXPECT_EQ(info.FlashCapable, 1);
    EXPECT_EQ(info.AdcResolution, 10);

    Use_Device(ShippedDir, "33EP512MU810");
    ASSERT_TRUE(Read_Device_Info());
    EXPECT_EQ(info.MaxRepeatCount, 0x7FFF);
    EXPECT_EQ(info.RAMAMOUNT, 0x7FFF);   // 53248 is above the limit
    // Both ends of the Y RAM count, hence the + 1: 0x5000, or 20480 bytes.
    EXPECT_EQ(info.YRamSize, 0xDFFF - 0x9000 + 1);
    EXPECT_EQ(info.DMARAMSTART, 0xD000);
}

TEST_F(DeviceTest, EquatesOfThe24FJ64GA002)
{
    Use_Device(ShippedDir, "24FJ64GA002");
    // The equates need only the device facts read before; the register equates come from the file
    // itself, not from VariableTable.
    ASSERT_TRUE(Read_Device_Info());
    PassNumber = 4;
    TLineList bitNames;
    ASSERT_EQ(Write_Device_Equates(Device_Path(), bitNames), "");
    EXPECT_TRUE(Has_Header_Line(".equ porta, 0x02c2"));
    // Each register checked here with an H name has its high byte one address up: 0x02c2 gives
    // 0x02c3.
    EXPECT_TRUE(Has_Header_Line(".equ portah, 0x02c3"));
    EXPECT_TRUE(Has_Header_Line(".equ wreg0, 0x0000"));
    EXPECT_TRUE(Has_Header_Line("tq_utxen=10"));
    EXPECT_TRUE(Has_Header_Line("tq_psv=2"));
    EXPECT_TRUE(Has_Header_Line(".equ config2, 0xabfc"));
    // Place 0 of the list holds an empty name, so real names start at 1.
    EXPECT_EQ(bitNames[0], "");
    EXPECT_NE(std::find(bitNames.begin(), bitNames.end(), "TQ_UTXEN"), bitNames.end());

    // The status bits of the F family follow the register equates.
    const auto first = std::find(HeaderLines.begin(), HeaderLines.end(), "c=0");
    ASSERT_NE(first, HeaderLines.end());
    // Nine status lines and then the first bit of the device file, which shows that nothing comes
    // between the two groups.
    EXPECT_EQ(TLineList(first, first + 10),
              (TLineList{"c=0", "z=1", "ov=2", "n=3", "ra=4", "dc=8", "ipl0=5", "ipl1=6", "ipl2=7", "tq_u1txif=12"}));
    // Nothing of the default configuration is written here.
    EXPECT_FALSE(Has_Header_Line(".global __config2"));
}

TEST_F(DeviceTest, StatusBitsByFamily)
{
    // Core 33 or type 69 gives the long list of status bits, which ends in "oa=15"; core 24 with
    // type 70 or 72 ends at "ipl2=7".
    const struct {
        const char* Core;
        const char* Type;
        const char* LastStatusLine;
    } cases[] = {{"24", "70", "ipl2=7"}, {"24", "72", "ipl2=7"}, {"33", "70", "oa=15"}, {"24", "69", "oa=15"}};
    for (const auto& c : cases) {
        // The writer adds to HeaderLines, so without this the searches below would find the lines
        // of the case before.
        HeaderLines.clear();
        Use_Edited_Fixture("24FTYPE", [&c](std::string& line) {
            // rfind with position 0 tests the start of the line only, so a key named later in a
            // line is left alone.
            if (line.rfind("CORE=", 0) == 0)
                line = std::string("CORE=") + c.Core;
            if (line.rfind("TYPE=", 0) == 0)
                line = std::string("TYPE=") + c.Type;
            return true;
        });
        ASSERT_TRUE(Read_Device_Info());
        ASSERT_EQ(Write_Equates(), "");
        const auto first = std::find(HeaderLines.begin(), HeaderLines.end(), "c=0");
        const auto last = std::find(HeaderLines.begin(), HeaderLines.end(), c.LastStatusLine);
        ASSERT_NE(last, HeaderLines.end());
        // Counts the lines from "c=0" to the last status line, both included. A right last line
        // with a bit missing or added in between fails here.
        EXPECT_EQ(last - first + 1, std::string(c.LastStatusLine) == "oa=15" ? 16 : 9) << c.Core << c.Type;
    }
}

TEST_F(DeviceTest, BrokenFilesOfTheFixtures)
{
    // The sound fixture comes first: if it did not read, the failures below would prove nothing
    // about the damage in the other files.
    Use_Device(FixtureDir, "24FTEST");
    EXPECT_TRUE(Read_Device());

    // A required key missing.
    Reset_Symbol_State(1);
    Use_Device(FixtureDir, "24FNOKEY");
    EXPECT_FALSE(Read_Device_Info());
    EXPECT_EQ(DeviceInfo.DeviceInfoLoaded, 0);
    EXPECT_FALSE(DeviceFileLines.empty());   // a failed read keeps the file

    // No end marker, or a tab between the end marker and its comment.
    for (const char* device : {"24FNOEND", "24FTABEND"}) {
        Reset_Symbol_State(1);
        Use_Device(FixtureDir, device);
        // The information section still reads; the damage shows only in the register reader and in
        // the equates writer.
        EXPECT_TRUE(Read_Device_Info()) << device;
        EXPECT_FALSE(Read_Device_Registers()) << device;
        EXPECT_EQ(Write_Equates(), " General ") << device;
    }

    // A register line of two words gives the register the address 0.
    Reset_Symbol_State(1);
    Use_Device(FixtureDir, "24FTWOWORD");
    ASSERT_TRUE(Read_Device());
    EXPECT_EQ(Get_Operand_Address("TMR1"), 0);
    EXPECT_EQ(Get_Operand_Address("PR1"), 0x102);
    EXPECT_EQ(Write_Equates(), "");
    // The address 0 is written out as an equate, and the high byte follows from it as 0 + 1, so
    // the short line still declares the register.
    EXPECT_TRUE(Has_Header_Line(".equ tmr1, 0x0000"));
    EXPECT_TRUE(Has_Header_Line(".equ tmr1h, 0x0001"));
}

TEST_F(DeviceTest, FailureTextsOfTheEquatesWriter)
{
    // The texts returned by the writer end in a blank so that this message can be joined straight
    // on.
    const std::string message = "Error in the QDI file for this device";
    // Makes an edit that removes a whole section with both its markers. The flag inside lives in
    // the returned lambda, so each call starts outside a section.
    auto without = [](const char* start, const char* end) {
        return [start, end, inside = false](std::string& line) mutable {
            if (line.find(start) != std::string::npos)
                inside = true;
            // Taken before the end marker clears the flag. In the other order the end marker would
            // stay in the file and a different failure would be tested.
            const bool keep = !inside;
            if (line.find(end) != std::string::npos)
                inside = false;
            return keep;
        };
    };

    Use_Edited_Fixture("24FNOBITS", without("[BITSTART]", "[BITEND]"));
    ASSERT_TRUE(Read_Device_Info());
    EXPECT_EQ(Write_Equates() + message, "BITS Section Error in the QDI file for this device");

    Use_Edited_Fixture("24FNOCFGEND", [](std::string& line) { return line != "[CONFIGEND]"; });
    EXPECT_EQ(Write_Equates(), "CONFIG Section ");

    Use_Edited_Fixture("24FNODEF", without("[DEFCONFIGSTART]", "[DEFCONFIGEND]"));
    EXPECT_EQ(Write_Equates(), "Default CONFIG Section ");
    // Stays set for the rest of the test, so the cases below fail on their bit section alone.
    ConfigGiven = true;   // a program with a CONFIG directive needs no default configuration
    EXPECT_EQ(Write_Equates(), "");

    Use_Edited_Fixture("24FNOBITEND", [](std::string& line) { return line != "[BITEND]"; });
    EXPECT_EQ(Write_Equates(), "BITS Section ");
    // A tab joined to the marker is not the same failure as a missing marker: the result is "
    // General " and not "BITS Section ".
    Use_Edited_Fixture("24FBITTAB", [](std::string& line) {
        if (line == "[BITEND]")
            line = "[BITEND]\t";
        return true;
    });
    EXPECT_EQ(Write_Equates(), " General ");

    // No file of this name was written to the folder. Each reader is called on its own to show
    // that it reports the missing file itself.
    Use_Device(Folder.string() + "/", "NONE");
    EXPECT_EQ(Write_Equates(), "File Not Found ");
    EXPECT_FALSE(Read_Device_Info());
    EXPECT_FALSE(Read_Device_Registers());
    EXPECT_FALSE(Read_Device_Vectors());
}

TEST_F(DeviceTest, BitLines)
{
    Use_Edited_Fixture("24FBITS", [](std::string& line) {
        // Puts in a repeated name, a name that starts with another one, a line with extra blanks
        // and a comment, a line of a tab alone and a line without a name. The old PSV line is
        // removed below, so only the new value can be found.
        if (line == "UTXEN = 10")
            line = "UTXEN = 10\nUTXEN = 11\nUTXENX=3\n  PSV  =  0  ; core\n\t\n=4";
        return line != "PSV = 2";
    });
    ASSERT_TRUE(Read_Device_Info());
    TLineList bitNames;
    ASSERT_EQ(Write_Device_Equates(Device_Path(), bitNames), "");
    EXPECT_EQ(std::count(HeaderLines.begin(), HeaderLines.end(), "tq_utxen=10"), 1);
    EXPECT_FALSE(Has_Header_Line("tq_utxen=11"));
    EXPECT_FALSE(Has_Header_Line("tq_utxenx=3"));
    EXPECT_TRUE(Has_Header_Line("tq_psv=0"));
    // The presence of the bit counts, not its value, which is 0 here.
    EXPECT_EQ(PsvBitPresent, 1);
    // The repeated UTXEN and UTXENX still enter the list under their plain names, though neither
    // got an equate. Only the first UTXEN is followed by its TQ_ name.
    EXPECT_EQ(TLineList(bitNames.begin(), bitNames.begin() + 6),
              (TLineList{"", "UTXEN", "TQ_UTXEN", "UTXEN", "UTXENX", "PSV"}));
}

TEST_F(DeviceTest, InformationKeys)
{
    const struct {
        std::vector<std::string> Lines;   // replace the key's line of the fixture
        bool Reads;
        // Null where only the result of the read matters, as in the cases that must fail.
        int32_t TDeviceInfo::*Field;
        int32_t Value;
    } cases[] = {
        {{"RAMAMOUNT=$10000"}, true, &TDeviceInfo::RamEnd, 0x7FFE},
        {{"RAMAMOUNT=$10000"}, true, &TDeviceInfo::AvailableRam, 0x7FFF},
        {{"RAMAMOUNT=$10000"}, true, &TDeviceInfo::RamInFile, 0x10000},
        {{"YRAMSTART=$1800", "YRAMEND=$1FFF"}, true, &TDeviceInfo::YRamSize, 2048},
        {{"DMARAMSTART=0"}, true, &TDeviceInfo::DMARAMSTART, -1},
        {{"XRAMSTART = $800"}, false, nullptr, 0},
        {{"XRAMSTART= $900"}, true, &TDeviceInfo::XRAMSTART, 0x900},
        {{"xramstart=$800"}, false, nullptr, 0},
        {{"MAXXRAMSTART=$700", "XRAMSTART=$900"}, true, &TDeviceInfo::XRAMSTART, 0x900},
        {{"UART=$FFFFFFFF"}, false, nullptr, 0},
        {{"BLOCK=64"}, true, &TDeviceInfo::BLOCK, 64},
        {{"TYPE=E"}, false, nullptr, 0},
        {{"TYPE=0"}, false, nullptr, 0},
        {{"TYPE=$1FF"}, false, nullptr, 0},
    };
    // RAMAMOUNT=$10000 keeps 65536 in RamInFile, but AvailableRam is held at 0x7FFF and RamEnd is
    // one less. The Y RAM case gives 0x1FFF - 0x1800 + 1 = 2048. A blank is accepted after the "="
    // but not before it, and a key in small letters does not count.
    for (const auto& c : cases) {
        // The last line of a case names the key to replace: "XRAMSTART = $800" gives "XRAMSTART".
        // In the case with MAXXRAMSTART the key is still XRAMSTART, which shows that a longer word
        // ending in the key is not taken for it.
        const std::string key = c.Lines.back().substr(0, c.Lines.back().find_first_of(" ="));
        SCOPED_TRACE(c.Lines.back());
        // The key's own line goes; the case's lines open the section.
        Use_Edited_Fixture("24FKEYS", [&c, &key](std::string& line) {
            if (line == "[INFOSTART]")
                for (const std::string& added : c.Lines)
                    line += "\n" + added;
            // Both sides are upper-cased so that the case with "xramstart" also removes the
            // fixture's own line; otherwise that line would let the read succeed. Every line that
            // starts with the key goes, in any section.
            return Upper_Ascii(line).rfind(Upper_Ascii(key), 0) != 0;
        });
        // Clears the values of the case before, which could otherwise pass for values read now.
        DeviceInfo = TDeviceInfo{};
        EXPECT_EQ(Read_Device_Info(), c.Reads);
        if (c.Field != nullptr) {
            EXPECT_EQ(DeviceInfo.*c.Field, c.Value);
        }
    }

    // A comment above the section that mentions a key is passed over.
    Use_Edited_Fixture("24FCOMMENT", [](std::string& line) {
        if (line == "[INFOSTART]")
            line = "; XRAMSTART= is the first address of general RAM\n" + line;
        return line != "CORE=24";
    });
    ASSERT_TRUE(Read_Device_Info());
    EXPECT_EQ(DeviceInfo.XRAMSTART, 0x800);
    // CORE is not a required key: without its line the read succeeds and the field holds 255.
    EXPECT_EQ(DeviceInfo.CORE, 255);
    EXPECT_EQ(DeviceInfo.MaxRepeatCount, 0x3FFF);
}

TEST_F(DeviceTest, RegisterSectionEntries)
{
    Use_Device(FixtureDir, "24FTEST");
    ASSERT_TRUE(Read_Device_Info());
    ASSERT_TRUE(Declare_Register_Vars());
    ASSERT_TRUE(Read_Device_Registers());

    const int32_t wreg0 = Find_Var_Index("WREG0");
    ASSERT_GE(wreg0, 0);
    // Declare_Register_Vars ran first, so its names stand ahead of the registers from the file.
    EXPECT_LT(Find_Var_Index("DWREG0"), wreg0);
    EXPECT_EQ(VariableTable[static_cast<size_t>(wreg0)].Kind, ekRegister);
    EXPECT_EQ(VariableTable[static_cast<size_t>(wreg0)].TypeCode, tcWord);
    EXPECT_EQ(Get_Operand_Address("WREG0H"), 1);
    EXPECT_TRUE(Find_Sorted_Line(NameTable, "WREG0H") >= 0);
    EXPECT_TRUE(Find_Sorted_Line(NameTable, "__CONFIG1") >= 0);
    // The fuse names are not sorted: CONFIG2 stands before CONFIG1.
    EXPECT_EQ(FuseNames, (TLineList{"CONFIG2", "CONFIG1"}));
    EXPECT_EQ(DeclareSettings.HSDA_PIN.Port, "PORTB");
    EXPECT_EQ(DeclareSettings.HSDA_PIN.Pin, 9);
    EXPECT_EQ(DeclareSettings.HSCL_PIN.Pin, 8);

    for (const auto& [entry, address] : {std::pair{"PORT_A", 0x2C2}, std::pair{"PORT_B", 0x2CA},
                                         std::pair{"TRIS_A", 0x2C0}, std::pair{"TRIS_B", 0x2C8}}) {
        const int32_t index = Find_Var_Index(entry);
        ASSERT_GE(index, 0) << entry;
        EXPECT_EQ(VariableTable[static_cast<size_t>(index)].Address, address);
        // The assembler name of these entries is the address in decimal, so PORT_A with 0x2C2 has
        // the name "706".
        EXPECT_EQ(VariableTable[static_cast<size_t>(index)].AsmName, std::to_string(address));
        EXPECT_EQ(VariableTable[static_cast<size_t>(index)].TypeCode, tcByte);
    }
    // Unlike the register names above, these entries are not put into NameTable.
    EXPECT_EQ(Find_Sorted_Line(NameTable, "PORT_A"), -1);

    // The 69 reserved names close the table.
    ASSERT_GE(VariableTable.size(), 69u);
    EXPECT_EQ(VariableTable[VariableTable.size() - 69].Name, "LOOKUP");
    EXPECT_EQ(VariableTable.back().Name, "SIZEOF");
    EXPECT_EQ(VariableTable.back().Kind, ekRegister);
    EXPECT_EQ(VariableTable.back().TypeCode, tcByte);
}

TEST_F(DeviceTest, RegisterAndI2CLineForms)
{
    Use_Edited_Fixture("24FREGS", [](std::string& line) {
        // Only ".BAD EQU 2" and the second WREG0 line look like registers; neither may have an
        // effect, so WREG0 keeps address 0 and not 0x40.
        if (line == "WREG1 EQU 0x0002")
            line += "\nwreg0 equ 0x0040 ; a second line of a name changes nothing\n;only a comment\n  \n.BAD EQU 2";
        if (line == "_I2C_SDA_PORT = PORTB")
            line = "_i2c_sda_port=portg";
        if (line == "_I2C_SDA_PIN = 9")
            line = "_I2C_SDA_PIN : 14x";
        return true;
    });
    ASSERT_TRUE(Read_Device_Registers());
    EXPECT_EQ(Get_Operand_Address("WREG0"), 0);
    EXPECT_EQ(Get_Operand_Address("WREG1"), 2);
    EXPECT_FALSE(Is_Var_Name("BAD"));
    EXPECT_EQ(DeclareSettings.HSDA_PIN.Port, "PORTG");
    EXPECT_EQ(DeclareSettings.HSDA_PIN.Pin, 14);

    // The I2C lines must come in their order.
    Use_Edited_Fixture("24FI2CORDER", [](std::string& line) {
        // Puts an SCL port line where the SDA port line belongs, which makes the whole register
        // read fail.
        if (line == "_I2C_SDA_PORT = PORTB")
            line = "_I2C_SCL_PORT = PORTB";
        return true;
    });
    EXPECT_FALSE(Read_Device_Registers());
}

TEST_F(DeviceTest, VectorAndFuseLines)
{
    Use_Edited_Fixture("24FVEC", [](std::string& line) {
        // Comment lines, blank lines and the line with "+" must take no vector number: INT0 stays
        // at 8 and the next vector at 9. A place counted for one of them would shift every later
        // vector.
        if (line == "INT0Interrupt   ; 8")
            line = "int0interrupt ; 8\n; a comment line\n\n  \n+ not a vector";
        if (line == "CONFIG2")
            line = "\n  ; comment\n  \nconfig2  ";
        return true;
    });
    ASSERT_TRUE(Read_Device_Vectors());
    ASSERT_GT(IsrNames.size(), 9u);
    EXPECT_EQ(IsrNames[8], "INT0INTERRUPT");
    EXPECT_EQ(IsrNames[9], "IC1INTERRUPT");
    const int32_t index = Find_Sorted_Line(NameTable, "__int0interrupt");
    ASSERT_GE(index, 0);
    // The search can match regardless of case, so the stored spelling is checked on its own.
    EXPECT_EQ(NameTable[static_cast<size_t>(index)], "__int0interrupt");
    ASSERT_TRUE(Read_Device_Registers());
    EXPECT_EQ(FuseNames, (TLineList{"CONFIG2", "CONFIG1"}));
}

TEST_F(DeviceTest, WorkingRegisterNames)
{
    // Marks the shared operand with values that can be recognised afterwards, to show that
    // declaring the names leaves it as it was.
    CurrentOperand.AsmText = "KEEP";
    CurrentOperand.Address = 77;
    CurrentOperand.TypeCode = tcBit;
    ASSERT_TRUE(Declare_Register_Vars());
    EXPECT_EQ(CurrentOperand.AsmText, "KEEP");
    EXPECT_EQ(CurrentOperand.Address, 77);
    EXPECT_EQ(CurrentOperand.TypeCode, tcBit);
    // Agrees with nine DWREG and nine FWREG registers of four names each, 72, and six DBWREG
    // registers of eight names each, 48.
    EXPECT_EQ(VariableTable.size(), 120u);

    const struct {
        const char* Name;
        const char* AsmText;
        int32_t TypeCode;
    } cases[] = {
        {"DWREG0", "WREG0", tcDword},   {"DWREG3HH", "WREG4", tcDword},  {"DWREG8HHH", "WREG9H", tcDword},
        {"FWREG8", "WREG8", tcFloat},    {"FWREG0H", "WREG0H", tcFloat}, {"DBWREG10HHHHHHH", "WREG13H", tcDouble},
        {"DBWREG2HHHH", "WREG4", tcDouble},
    };
    // Each H moves one byte up and a register holds two: DWREG3HH is byte 2, the low half of
    // WREG4, and DBWREG10HHHHHHH is byte 7, the high half of WREG13.
    for (const auto& c : cases) {
        const int32_t index = Find_Var_Index(c.Name);
        ASSERT_GE(index, 0) << c.Name;
        const SymbolTable& entry = VariableTable[static_cast<size_t>(index)];
        EXPECT_EQ(entry.AsmName, c.AsmText) << c.Name;
        EXPECT_EQ(entry.TypeCode, c.TypeCode) << c.Name;
        EXPECT_EQ(entry.Kind, ekAlias);
        EXPECT_EQ(entry.Address, 0);
    }
    // A DBWREG takes four registers and starts at an even one, so 1 is refused; 12 and DWREG9 lie
    // past the last names declared.
    for (const char* missing : {"DBWREG1", "DBWREG12", "DWREG9"})
        EXPECT_FALSE(Is_Var_Name(missing)) << missing;
    const int32_t spelling = Find_Sorted_Line(NameTable, "DBWREG10HHHHHHH");
    ASSERT_GE(spelling, 0);
    EXPECT_EQ(NameTable[static_cast<size_t>(spelling)], "dbWREG10HHHHHHH");
}

TEST_F(DeviceTest, EquateEntryMakers)
{
    Declare_Reserved_Name("Pot");
    Declare_Number_Equate("__STACK_SIZE", -120);
    Declare_Number_Equate("__STACK_SIZE", 5);
    Declare_Alias_Equate(tcBit, "__RSOUT_PORT", "LATB");
    // From here on the makers must add nothing, which the two names below test.
    PassNumber = 3;
    Declare_Number_Equate("__LATE", 1);
    Declare_Reserved_Name("LATE2");
    EXPECT_FALSE(Is_Var_Name("__LATE"));
    EXPECT_FALSE(Is_Var_Name("LATE2"));

    // Five calls in pass 1 and 3 leave three entries from four early ones: the second __STACK_SIZE
    // is dropped, so the first value, -120, stays.
    ASSERT_EQ(VariableTable.size(), 3u);
    EXPECT_EQ(VariableTable[0].Name, "POT");
    EXPECT_EQ(VariableTable[0].AsmName, "Pot");
    EXPECT_EQ(VariableTable[1].AsmName, "-120");
    EXPECT_EQ(VariableTable[1].Address, -120);
    EXPECT_EQ(VariableTable[1].Kind, ekConstant);
    EXPECT_EQ(VariableTable[2].Address, 0);   // LATB is no declared register here
    EXPECT_EQ(VariableTable[2].TypeCode, tcBit);
}

TEST_F(DeviceTest, IncludeCopy)
{
    const std::filesystem::path include = Folder / "reg_ld24.inc";
    {
        // The inner block closes the stream, so all text is in the file before the copy reads it.
        std::ofstream out(include, std::ios::binary);
        out << "; header\r\n .macro Pair a\t \r\n\t; indented comment\r\n\tMov.w \\a, W0\n\n   \n.endm";
    }
    ASSERT_TRUE(Copy_Asm_Include(include.string()));
    // Letters become small, blanks at the end go, and blanks or a tab at the start stay. Comment
    // lines, even indented ones, and blank lines are dropped, and ".list" is added at the end.
    EXPECT_EQ(HeaderLines, (TLineList{" .macro pair a", "\tmov.w \\a, w0", ".endm", ".list"}));

    HeaderLines.clear();
    std::ofstream(Folder / "empty.inc").close();
    ASSERT_TRUE(Copy_Asm_Include((Folder / "empty.inc").string()));
    EXPECT_EQ(HeaderLines, TLineList{".list"});

    HeaderLines.clear();
    // A missing file adds nothing, not even the ".list" that an empty file gives.
    EXPECT_FALSE(Copy_Asm_Include((Folder / "none.inc").string()));
    EXPECT_TRUE(HeaderLines.empty());

    // The shipped include file copies.
    EXPECT_TRUE(Copy_Asm_Include(std::string(OSTRA_SOURCE_DIR) + "/includes/sources/reg_ld24.inc"));
    EXPECT_EQ(HeaderLines.back(), ".list");
}

TEST(FindWordInLineTest, BlankSeparatedWords)
{
    // The result is the place of the word counted from 1, so 0 is free to mean not found. Four
    // blanks before "call" give 5.
    EXPECT_EQ(Find_Word_In_Line("[REGEND]", "[REGEND]"), 1);
    EXPECT_EQ(Find_Word_In_Line("[REGEND]", "  [REGEND] "), 3);
    // Only blanks part words; a tab belongs to the word beside it, so the marker no longer
    // matches.
    EXPECT_EQ(Find_Word_In_Line("[REGEND]", "[REGEND]\t"), 0);
    EXPECT_EQ(Find_Word_In_Line("[REGEND]", "X[REGEND]"), 0);
    EXPECT_EQ(Find_Word_In_Line("call", "    call  x"), 5);
    EXPECT_EQ(Find_Word_In_Line("", "a"), 0);
    EXPECT_EQ(Find_Word_In_Line("a", ""), 0);
}

} // namespace
