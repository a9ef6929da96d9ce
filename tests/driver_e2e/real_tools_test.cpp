// Whole compiles with the target's real tool chain (../shared/toolchain) laid
// into the test installation in place of the stand-ins: Dranik on a program
// for each shipped device gives the listing, the .cof and the .hex, and the
// result file with the code size that the listing gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/files.h"
#include "platform/process.h"
#include "tests/driver_e2e/compiler_install.h"
#include "tests/sim/sim24_real.h"

namespace {

class RealTools : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (!Install.Install_Real_Tools({GetParam()}))
            GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: no compile with the real tools";
    }

    TCompilerInstall Install;
};

// The address of __eof in the listing's symbol table.
std::string Listing_Code_Size(const TLineList& listing)
{
    for (const std::string& line : listing) {
        const size_t at = line.find(".text:");
        if (at != std::string::npos && line.find(" __eof") != std::string::npos)
            return std::to_string(std::stoul(line.substr(at + 6), nullptr, 16));
    }
    return "(none)";
}

TEST_P(RealTools, DranikMakesTheHexFileForTheDevice)
{
    const std::string device = GetParam();
    const std::string program =
        Install.Program("count.bas", "Device " + device + "\r\n"
                                     "Dim Total As Word\r\nDim Incr As Byte\r\nDim Flag As Bit\r\n"
                                     "Main:\r\n"
                                     "Incr = Incr + 1\r\nTotal = Total + Incr\r\nFlag = 1\r\n"
                                     "End\r\n");
    const TProgramRun run = Install.Dranik({program});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr << run.Stdout << Read_Text(Install.Work + "count.mxe");

    for (const char* product : {"count.lst", "count.cof", "count.hex"})
        EXPECT_TRUE(File_Exists(Install.Work + product)) << product;
    const std::string eof = Listing_Code_Size(Read_Lines(Install.Work + "count.lst"));
    ASSERT_NE(eof, "(none)");
    EXPECT_NE(eof, "0");
    // Used and possible in one unit: bytes, 3 in each word of 2 address units.
    const std::string size = std::to_string((std::stoul(eof) + 1) / 2 * 3);
    // What a program can use: from 0x200 (after the reset instruction and
    // the vector tables) to the end of the program memory, or to the
    // configuration words where they take its last words (24FJ64GA002:
    // CONFIG2 at 0xABFC; the others keep them apart).
    const std::map<std::string, std::string> possible = {
        {"24FJ64GA002", std::to_string((0xABFC - 0x200) / 2 * 3)},
        {"33FJ64MC802", std::to_string((0xAC00 - 0x200) / 2 * 3)},
        {"33EP512MU810", std::to_string((0x55800 - 0x200) / 2 * 3)}};
    const TLineList result = Read_Lines(Install.Work + "count.mxe");
    ASSERT_GE(result.size(), 2u);
    EXPECT_EQ(result[0].substr(0, device.size() + size.size() + 2), device + "," + size + ",") << result[0];
    EXPECT_EQ(result[1], "    Program Compiled OK. " + size + " Bytes used from a possible " + possible.at(device))
        << result[1];
    // An Intel hex file that ends with its end record.
    const std::string hex = Read_Text(Install.Work + "count.hex");
    EXPECT_EQ(hex.rfind(":", 0), 0u);
    EXPECT_NE(hex.find(":00000001FF"), std::string::npos);
}

// Tools installed as symbolic links look for the device database in the
// folder above the links, bin/bin/, not beside the files they point to:
// without it there the assembler fails, and the result file shows its own
// words; with the database linked there too the program compiles.
TEST(RealToolsLinked, TheAssemblersOwnLinesSayThatTheDeviceDatabaseIsMissing)
{
    if (!sim24::real::available())
        GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: no compile with the real tools";
    TCompilerInstall install;
    const std::string from = sim24::real::toolchain_dir();
    for (const char* tool : {"coff-as", "coff-ld", "coff-bin2hex"}) {
        Delete_File(install.Inst + "bin/bin/bin/" + tool);
        ASSERT_EQ(symlink((from + "bin/" + tool).c_str(), (install.Inst + "bin/bin/bin/" + tool).c_str()), 0);
    }
    Copy_Or_Throw(from + "gld/p24FJ64GA002.gld", install.Inst + "gld/p24FJ64GA002.gld");
    const std::string program = install.Program("prog.bas", "Device 24FJ64GA002\r\nMain:\r\nEnd\r\n");

    TProgramRun run = install.Dranik({program});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Read_Lines(install.Work + "prog.mxe"),
              (TLineList{"Assembler Errors", "coff-as ended with exit code 1, its last lines:",
                         "    Could not open resource file: " + install.Inst + "bin/bin/c30_device.info",
                         "    Unknown processor 24FJ64GA002.", "Hex file not Created"}));

    ASSERT_EQ(symlink((from + "c30_device.info").c_str(), (install.Inst + "bin/bin/c30_device.info").c_str()), 0);
    run = install.Dranik({program});
    EXPECT_EQ(run.ExitCode, 0) << run.Stdout << run.Stderr;
    EXPECT_TRUE(File_Exists(install.Work + "prog.hex"));
}

// A program too big for the program memory of a 64 KB device: the linker's
// own lines, then the size the program needs and the size the device has,
// both in bytes, and no hex file.
TEST(RealToolsTooBig, AProgramBeyondTheProgramMemorySaysHowBigItIsInBytes)
{
    struct TCase {
        std::string Device;
        unsigned long Usable;   // bytes from 0x200 to the configuration words or the end
    };
    for (const TCase& c : {TCase{"24FJ64GA002", (0xABFC - 0x200) / 2 * 3}, TCase{"33FJ64MC802", (0xAC00 - 0x200) / 2 * 3}}) {
        const std::string& device = c.Device;
        SCOPED_TRACE(device);
        TCompilerInstall install;
        if (!install.Install_Real_Tools({device}))
            GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: no compile with the real tools";
        std::string text = "Device " + device + "\r\nDim Ww As Word\r\n";
        for (int i = 0; i < 15000; ++i)
            text += "Ww = Ww + " + std::to_string(i % 7 + 1) + "\r\n";
        const std::string program = install.Program("big.bas", text);
        const TProgramRun run = install.Dranik({program});
        EXPECT_EQ(run.ExitCode, 1);
        const TLineList result = Read_Lines(install.Work + "big.mxe");
        ASSERT_GE(result.size(), 4u);
        EXPECT_EQ(result.front(), "Assembler Errors");
        EXPECT_NE(result[1].find("Could not allocate section .text"), std::string::npos) << result[1];
        const std::string size = Listing_Code_Size(Read_Lines(install.Work + "big.lst"));
        ASSERT_NE(size, "(none)");
        const unsigned long bytes = (std::stoul(size) + 1) / 2 * 3;
        EXPECT_GT(bytes, c.Usable);
        EXPECT_EQ(result[result.size() - 2], "The program needs " + std::to_string(bytes) +
                                                 " bytes of program memory and the " + device + " has " +
                                                 std::to_string(c.Usable));
        EXPECT_EQ(result.back(), "Hex file not Created");
        EXPECT_FALSE(File_Exists(install.Work + "big.hex"));
    }
}

// The hardware bus conditions alone, with no Hbusout or Hbusin to declare
// the flags word BPF that their stop routine clears: the link finds it.
TEST_P(RealTools, HardwareBusConditionsAloneLink)
{
    const std::string program = Install.Program(
        "hbus.bas", "Device " + std::string(GetParam()) +
                        "\r\nHBStart\r\nHBRestart\r\nHBusAck\r\nHBusNack\r\nHBStop\r\nEnd\r\n");
    const TProgramRun run = Install.Dranik({program});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr << run.Stdout << Read_Text(Install.Work + "hbus.mxe");
    EXPECT_TRUE(File_Exists(Install.Work + "hbus.hex"));
}

// The bytes of an Intel hex file by address (data and extended linear
// address records).
std::map<uint32_t, uint8_t> Hex_Bytes(const std::string& hex)
{
    std::map<uint32_t, uint8_t> bytes;
    uint32_t base = 0;
    size_t start = 0;
    while ((start = hex.find(':', start)) != std::string::npos) {
        const auto byte = [&](size_t k) { return static_cast<uint32_t>(std::stoul(hex.substr(start + 1 + 2 * k, 2), nullptr, 16)); };
        const uint32_t count = byte(0);
        const uint32_t address = byte(1) << 8 | byte(2);
        const uint32_t type = byte(3);
        if (type == 4)
            base = (byte(4) << 8 | byte(5)) << 16;
        else if (type == 0)
            for (uint32_t k = 0; k < count; ++k)
                bytes[base + address + k] = static_cast<uint8_t>(byte(4 + k));
        ++start;
    }
    return bytes;
}

// Named settings of the configuration words, from the device's own list,
// and numbers written as the language writes them, reach the hex file: each
// word is the AND of their masks, at the word's address.
TEST_P(RealTools, ConfigurationWordsOfNamedSettings)
{
    const std::string device = GetParam();
    struct TWord {
        const char* Line;
        uint32_t Address;
        uint16_t Value;
    };
    const std::vector<TWord> words =
        device == "24FJ64GA002"
            ? std::vector<TWord>{{"Config CONFIG2 = POSCMOD_HS, Fnosc_PriPll", 0xABFC, 0xFFFE & 0xFBFF},
                                 {"Config CONFIG1 = FWDTEN_OFF, JTAGEN_OFF, $7FFF", 0xABFE, 0x7F7F & 0x3FFF}}
            : std::vector<TWord>{{"Config FOSCSEL = FNOSC_PRIPLL, IESO_OFF", 0xF80006, 0xFFFB & 0xFF7F},
                                 {"Config FOSC = POSCMD_HS, FCKSM_CSECMD, %1111111111111111", 0xF80008, 0xFFFE & 0xFF7F}};
    std::string text = "Device " + device + "\r\n";
    for (const TWord& word : words)
        text += std::string(word.Line) + "\r\n";
    const std::string program = Install.Program("config.bas", text + "End\r\n");
    const TProgramRun run = Install.Dranik({program});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr << run.Stdout << Read_Text(Install.Work + "config.mxe");
    const std::map<uint32_t, uint8_t> bytes = Hex_Bytes(Read_Text(Install.Work + "config.hex"));
    for (const TWord& word : words) {
        // Two hex bytes per address unit: the low byte, then the high one.
        const auto low = bytes.find(word.Address * 2);
        const auto high = bytes.find(word.Address * 2 + 1);
        ASSERT_TRUE(low != bytes.end() && high != bytes.end()) << word.Line;
        EXPECT_EQ(low->second | high->second << 8, word.Value) << word.Line;
    }
}

// The vector names of a device, in vector order from 0: the [ISRSTART]
// section of its description file in the installation.
std::vector<std::string> Vector_Names(const TCompilerInstall& install, const std::string& device)
{
    std::vector<std::string> names;
    bool inside = false;
    for (const std::string& line : Read_Lines(install.Inst + "includes/qdi/P" + device + ".qdi")) {
        const std::string word = line.substr(0, line.find_first_of(" \t;"));
        if (word == "[ISRSTART]") inside = true;
        else if (word == "[ISREND]") break;
        else if (inside && !word.empty()) names.push_back(word);
    }
    return names;
}

// The addresses of the symbols of a linked .cof, by name (coff-objdump -t).
std::map<std::string, uint32_t> Symbol_Addresses(const std::string& cof)
{
    const TProcessResult run = Run_Process({sim24::real::toolchain_dir() + "bin/coff-objdump", "-t", cof});
    std::map<std::string, uint32_t> addresses;
    for (const std::string& line : Output_Lines(run)) {
        // "[ 12](sec  1)(fl 0x00)(ty   0)(scl   2) (nx 0) 0x00000234 __T1Interrupt"
        const size_t at = line.rfind(" 0x");
        if (line.rfind("[", 0) != 0 || at == std::string::npos) continue;
        const size_t name = line.find(' ', at + 1);
        if (name == std::string::npos) continue;
        addresses[line.substr(name + 1)] = static_cast<uint32_t>(std::stoul(line.substr(at + 1, name - at - 1), nullptr, 16));
    }
    return addresses;
}

// A handler of every vector of the device links, and each lands in its own
// slot of the interrupt vector table: the slot of vector n is the program
// word at 0x4 + 2n, and it holds the address of the handler's label. A
// program of more than 16K instruction words links and converts to hex on
// the 33EP512MU810 too, whose program memory the linker gives whole.
TEST_P(RealTools, EveryVectorsHandlerLandsInItsSlotOfTheVectorTable)
{
    const std::string device = GetParam();
    const std::vector<std::string> names = Vector_Names(Install, device);
    ASSERT_GT(names.size(), 100u) << device;
    std::string text = "Device " + device + "\r\nDim T As Word\r\nGoTo Main\r\n";
    // Vector 0 takes no handler of the program's own.
    for (size_t v = 1; v < names.size(); ++v)
        text += "Isr " + std::to_string(v) + "\r\nT = T + " + std::to_string(v + 1) + "\r\nEndIsr\r\n";
    text += "Main:\r\nT = 2\r\nEnd\r\n";
    const std::string program = Install.Program("vectors.bas", text);
    const TProgramRun run = Install.Dranik({program});
    ASSERT_EQ(run.ExitCode, 0) << run.Stdout << Read_Text(Install.Work + "vectors.mxe");
    const std::map<uint32_t, uint8_t> bytes = Hex_Bytes(Read_Text(Install.Work + "vectors.hex"));
    const std::map<std::string, uint32_t> symbols = Symbol_Addresses(Install.Work + "vectors.cof");
    for (size_t v = 1; v < names.size(); ++v) {
        const auto handler = symbols.find("__" + names[v]);
        ASSERT_NE(handler, symbols.end()) << names[v];
        // Four hex bytes per program word: low, high, upper, phantom.
        const uint32_t slot = (0x4 + 2 * static_cast<uint32_t>(v)) * 2;
        uint32_t entry = 0;
        for (uint32_t k = 0; k < 3; ++k) {
            const auto b = bytes.find(slot + k);
            ASSERT_NE(b, bytes.end()) << names[v];
            entry |= static_cast<uint32_t>(b->second) << (8 * k);
        }
        EXPECT_EQ(entry, handler->second) << "vector " << v << " " << names[v];
    }
}

TEST(RealToolsLarge, AProgramBeyondSixteenThousandWordsMakesItsHexFile)
{
    const std::string device = "33EP512MU810";
    TCompilerInstall install;
    if (!install.Install_Real_Tools({device}))
        GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: no compile with the real tools";
    std::string text = "Device " + device + "\r\nDim Ww As Word\r\n";
    for (int i = 0; i < 11000; ++i)
        text += "Ww = Ww + " + std::to_string(i % 7 + 1) + "\r\n";
    const std::string program = install.Program("large.bas", text);
    const TProgramRun run = install.Dranik({program});
    ASSERT_EQ(run.ExitCode, 0) << run.Stdout << Read_Text(install.Work + "large.mxe");
    const std::string size = Listing_Code_Size(Read_Lines(install.Work + "large.lst"));
    ASSERT_NE(size, "(none)");
    EXPECT_GT(std::stoul(size) / 2, 16384u) << "instruction words";
    const std::map<uint32_t, uint8_t> bytes = Hex_Bytes(Read_Text(install.Work + "large.hex"));
    ASSERT_FALSE(bytes.empty());
    EXPECT_GT(bytes.rbegin()->first / 2, 0x8000u) << "the hex file reaches beyond 16K words";
}

INSTANTIATE_TEST_SUITE_P(ShippedDevices, RealTools, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string("P") + info.param; });

}  // namespace
