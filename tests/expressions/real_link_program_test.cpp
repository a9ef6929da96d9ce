// Every #ENABLE keyword alone in a program, on each shipped device, through
// the target's real assembler and linker: the routines that it brings in
// find every system variable and routine that they name, or the keyword is
// refused at its line in the words of the statement that calls those
// routines, where the device lacks the hardware (or the program the display)
// that they drive. The display routines that depend on the graphic LCD are
// linked once more for the KS0108, whose routines the library writes. And
// every named setting of the configuration words links.
#include <future>
#include <map>
#include <set>
#include <string_view>

#include "compiler/commands/config_directive.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/globals.h"
#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_real.h"

using namespace exprtest;

namespace enablelink {

class EnableLinks : public BasicRun {
protected:
    // Every keyword of the directive, sorted.
    static std::vector<std::string> Keywords()
    {
        std::set<std::string> words;
        for (const TLibraryRequestField& field : LibraryRequestFields)
            For_Each_Word(field.EnableKeywords, [&](std::string_view word) { words.emplace(word); });
        return {words.begin(), words.end()};
    }

    // Compiles "#Enable keyword" after the lines before it on each device;
    // a refusal must be the expected one at the directive's line, and every
    // other program must link. Programs that compile alike are linked once;
    // the programs of one device are linked while those of the next compile.
    void Expect_Linked_Or_Refused(const std::vector<std::string>& devices, const std::vector<std::string>& keywords,
                                  const std::vector<std::string>& before, const std::vector<std::string>& after,
                                  const std::map<std::string, std::string>& refusals)
    {
        struct TDeviceLinks {
            std::string Device;
            std::vector<std::string> Keywords;   // of each program
            std::future<std::vector<std::string>> Verdicts;
        };
        std::vector<TDeviceLinks> links;
        for (const std::string& device : devices) {
            Device = device;
            std::vector<std::string> programs;
            std::map<std::string, size_t> programIndex;
            std::vector<std::string> programKeywords;
            for (const std::string& keyword : keywords) {
                std::vector<std::string> lines = before;
                lines.push_back("#Enable " + keyword);
                lines.insert(lines.end(), after.begin(), after.end());
                // The kept request bytes of the last compile in this process
                // would bring their routines into this one.
                Clear_Library_Records();
                const TBasicResult r = Compile_Saved(lines);
                const auto refusal = refusals.find(device + " " + keyword);
                if (refusal != refusals.end()) {
                    ASSERT_EQ(r.ReportLines.size(), 1u) << device << " " << keyword << "\n" << Lines_Text(r.ReportLines);
                    EXPECT_EQ(r.Messages[0], refusal->second) << device << " " << keyword;
                    EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), std::to_string(before.size() + 3))
                        << device << " " << keyword;
                    continue;
                }
                ASSERT_TRUE(r.Messages.empty() && r.Failure.empty())
                    << device << " " << keyword << "\n" << r.Failure << Lines_Text(r.ReportLines);
                const auto [at, added] = programIndex.emplace(r.Program, programs.size());
                if (added) {
                    programs.push_back(r.Program);
                    programKeywords.push_back(keyword);
                } else {
                    programKeywords[at->second] += " " + keyword;
                }
            }
            links.push_back({device, programKeywords,
                             std::async(std::launch::async, sim24::real::link_verdicts, std::move(programs), device)});
        }
        for (TDeviceLinks& link : links) {
            const std::vector<std::string> verdicts = link.Verdicts.get();
            for (size_t i = 0; i < verdicts.size(); ++i)
                EXPECT_EQ(verdicts[i], "") << link.Device << ": #Enable " << link.Keywords[i];
        }
    }
};

TEST_F(EnableLinks, EveryKeywordAloneLinksOrIsRefusedAtItsLine)
{
    if (!sim24::real::available())
        GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: no program is linked";
    const std::vector<std::string> devices = {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"};
    // No device of the three has a data EEPROM; the two smaller ones have two
    // UARTs; the program declares no graphic LCD; the library's Snooze is no
    // instruction of the target.
    std::map<std::string, std::string> refusals;
    for (const std::string& device : devices) {
        for (const char* keyword : {"EREAD", "EWRITE", "ESTR", "ESTR_STR"})
            refusals[device + " " + keyword] = "No Eeprom memory on this microcontroller";
        for (const char* keyword : {"CODE_LCD", "CSTR_LCD"})
            refusals[device + " " + keyword] = "Graphic LCD not Declared";
        refusals[device + " CSTR_UDG"] = "Invalid LCD type for this command. Toshiba T6963 Graphic LCD only";
        refusals[device + " SNOOZE"] = "Snooze is not supported with " + ProductName;
    }
    for (const char* device : {"24FJ64GA002", "33FJ64MC802"}) {
        for (const char* keyword : {"HRSIN3TO", "HRSOUT3"})
            refusals[std::string(device) + " " + keyword] = "No 3rd USART on this microcontroller";
        for (const char* keyword : {"HRSIN4TO", "HRSOUT4"})
            refusals[std::string(device) + " " + keyword] = "No 4th USART on this microcontroller";
    }
    const std::vector<std::string> keywords = Keywords();
    EXPECT_EQ(keywords.size(), 237u);
    Expect_Linked_Or_Refused(devices, keywords, {}, {}, refusals);

    // The display keywords on a KS0108, with the font table that its print
    // routine reads; its enable and register-select pins apart from its
    // data byte (PORTB.0 to 7).
    std::vector<std::string> display;
    for (const std::string& keyword : keywords)
        if (keyword.find("LCD") != std::string::npos || keyword == "PRINT" || keyword == "CSTR_UDG")
            display.push_back(keyword);
    EXPECT_GE(display.size(), 20u);
    Expect_Linked_Or_Refused({"24FJ64GA002"}, display,
                             {"Declare LCD_TYPE KS0108", "Declare LCD_ENPIN PORTA.3", "Declare LCD_RSPIN PORTA.4"},
                             {"Font_Table:"},
                             {{"24FJ64GA002 CSTR_UDG", "Invalid LCD type for this command. Toshiba T6963 Graphic LCD only"}});
}

// Routines that bring each other in: a statement alone, keywords whose
// routines meet in a dispatcher, and every keyword of the device together,
// link on each device.
TEST_F(EnableLinks, RoutinesBroughtInTogetherLink)
{
    if (!sim24::real::available())
        GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: no program is linked";
    // The keywords that each device refuses alone, and the channels that
    // the program supplies itself.
    const std::set<std::string> refusedEverywhere = {"EREAD", "EWRITE", "ESTR", "ESTR_STR", "CODE_LCD",
                                                     "CSTR_LCD", "CSTR_UDG", "SNOOZE"};
    const std::set<std::string> refusedSmaller = {"HRSIN3TO", "HRSOUT3", "HRSIN4TO", "HRSOUT4"};
    const std::vector<std::string> keywords = Keywords();
    for (const std::string device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        Device = device;
        const bool e = device == "33EP512MU810";
        std::vector<std::string> together;
        std::string line;
        for (const std::string& keyword : keywords) {
            if (refusedEverywhere.count(keyword) || (!e && refusedSmaller.count(keyword)) ||
                keyword.rfind("RESERVED", 0) == 0)
                continue;
            line += (line.empty() ? "#Enable " : ", ") + keyword;
            if (line.size() > 150) {
                together.push_back(line);
                line.clear();
            }
        }
        if (!line.empty()) together.push_back(line);
        const std::vector<std::vector<std::string>> programs = {
            {"Cursor 1, 1"},
            {"Dim B As Byte", "Cursor 2, B"},
            {e ? "#Enable OUTBIN, HRSOUT3" : "#Enable OUTBIN, HRSOUT2"},
            {"#Enable OUTDEC, HRSOUT1, RSOUT"},
            together,
        };
        std::vector<std::string> texts;
        for (const std::vector<std::string>& program : programs) {
            Clear_Library_Records();
            const TBasicResult r = Compile_Saved(program);
            ASSERT_TRUE(r.Messages.empty() && r.Failure.empty())
                << device << " " << program[0] << "\n" << r.Failure << Lines_Text(r.ReportLines);
            texts.push_back(r.Program);
        }
        const std::vector<std::string> verdicts = sim24::real::link_verdicts(texts, device);
        for (size_t i = 0; i < verdicts.size(); ++i)
            EXPECT_EQ(verdicts[i], "") << device << ": " << programs[i][0];
    }
}

// The routine or table of a display that the program must supply and does
// not is refused at the directive, as at a statement that calls it.
TEST_F(EnableLinks, DisplayRoutinesThatTheProgramMustSupply)
{
    const struct {
        const char* Lcd;
        const char* Keyword;
        const char* Supplied;
    } cases[] = {
        {"KS0108", "PRINT", "Font_Table"},
        {"T6963", "CODE_LCD", "_glcd__writebyte_"},
        {"SED", "CSTR_LCD", "_glcd__writebyte_"},
        {"T6963", "CSTR_UDG", "__T6963C_hWriteDisplayData"},
    };
    for (const auto& c : cases) {
        const TBasicResult r = Compile_Saved({"Declare LCD_TYPE " + std::string(c.Lcd), "Dim Ww As Word", "Ww = 1",
                                              "#Enable Abs, " + std::string(c.Keyword)});
        ASSERT_EQ(r.ReportLines.size(), 1u) << c.Keyword << "\n" << Lines_Text(r.ReportLines);
        EXPECT_EQ(r.Messages[0], "'" + std::string(c.Supplied) + "' is not written by the library: the program must supply it")
            << c.Keyword;
        EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), "6") << c.Keyword;
    }
}

} // namespace enablelink

namespace configlink {

class ConfigLinks : public BasicRun {};

// Every named setting of every configuration word of the three devices, in
// one CONFIG line per word (the masks ANDed), assembles and links.
TEST_F(ConfigLinks, EveryDocumentedSettingLinks)
{
    if (!sim24::real::available())
        GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: no program is linked";
    for (const std::string device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        Device = device;
        // The first compile reads the device's settings.
        ASSERT_TRUE(Compile_Saved({}).Messages.empty());
        std::map<std::string, std::string> lists;
        for (const TConfigSetting& setting : ConfigSettings)
            lists[setting.Word] += (lists[setting.Word].empty() ? "" : ", ") + setting.Name;
        EXPECT_GE(lists.size(), 2u) << device;
        std::vector<std::string> lines;
        for (const auto& [word, list] : lists)
            lines.push_back("Config " + word + " = " + list);
        const TBasicResult r = Compile_Saved(lines);
        ASSERT_TRUE(r.Messages.empty() && r.Failure.empty()) << device << "\n" << r.Failure << Lines_Text(r.ReportLines);
        EXPECT_EQ(sim24::real::link_verdicts({r.Program}, device)[0], "") << device;
    }
}

} // namespace configlink
