// Variables placed behind general RAM with FAR: run in the simulator with
// general RAM ending on an odd byte (a String or byte array last), each name
// defined once in the assembler text and every wider variable on an even
// address.
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace var_placement_program {

class VarPlacementProgram : public BasicRun {};

// Each name of a ".set" line or a data label, with how often it is defined.
std::map<std::string, int> Defined_Names(const std::string& program)
{
    std::map<std::string, int> names;
    std::istringstream in(program);
    std::string line;
    const std::regex setLine("^\\.set ([a-z0-9_]+),"), label("^([a-z0-9_]+): \\.space");
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, setLine) || std::regex_search(line, m, label)) ++names[m[1]];
    return names;
}

TEST_F(VarPlacementProgram, FarVariablesBehindAnOddEndOfGeneralRamStayEven)
{
    // General RAM ends on an odd byte: a String of 4 (5 bytes) or a byte
    // array of 3, each with some plain variables in front.
    const std::vector<std::vector<std::string>> GeneralParts = {
        {"Dim S1 As String * 4", "Dim B1 As Byte", "Dim WV As Word"},
        {"Dim Buf[3] As Byte", "Dim DV As Dword", "Dim B1 As Byte", "Dim B2 As Byte"},
        {"Dim WV As Word", "Dim Flag As Bit", "Dim S1 As String * 2", "Dim Buf[5] As Byte", "Dim FV As Float"},
    };
    const std::vector<std::string> FarPart = {
        "Dim WF As Word Far", "Dim DF As Dword Far", "Dim FF As Float Far", "Dim WAF[3] As Word Far",
        "Dim GotBytes[3] As Byte Far", "Dim BF As Byte Far", "Dim W2F As Word Far"};
    const std::vector<std::string> Body = {
        "WF = 1000", "W2F = 58", "WF = WF - W2F", "DF = 100000", "DF = DF - WF", "FF = 2.5", "FF = FF * 4.0",
        "WAF[2] = 700", "WAF[1] = WAF[2] - WF", "GotBytes[0] = 7", "GotBytes[2] = GotBytes[0] + 5", "BF = 3"};
    for (const std::vector<std::string>& general : GeneralParts) {
        for (const bool farFirst : {false, true}) {
            std::vector<std::string> program = farFirst ? FarPart : general;
            program.insert(program.end(), (farFirst ? general : FarPart).begin(), (farFirst ? general : FarPart).end());
            program.insert(program.end(), Body.begin(), Body.end());
            const std::string context = general[0] + (farFirst ? ", FAR first" : ", FAR last");
            const TBasicResult r = Run_Basic(program);
            ASSERT_TRUE(r.Ran()) << context << "\n" << r.Report();
            EXPECT_EQ(r.Word("WF"), 942u) << context;
            EXPECT_EQ(r.Dword("DF"), 100000u - 942u) << context;
            EXPECT_EQ(r.Dword("FF"), 0x41200000u) << context;   // 10.0
            EXPECT_EQ(r.Word("WAF_1"), 700u - 942u + 65536u) << context;
            EXPECT_EQ(r.Byte("GOTBYTES_2"), 12u) << context;
            for (const auto& [name, count] : Defined_Names(r.Program)) EXPECT_EQ(count, 1) << name << ", " << context;
            for (const char* name : {"WF", "W2F", "DF", "FF", "WAF", "GOTBYTES"})
                EXPECT_EQ(r.Machine->symbol(r.Symbol(name)) & 1, 0) << name << ", " << context;
        }
    }
}

// A variable named like a further byte of a wider variable declared after
// it (CNTH before the Word CNT) is a duplicate: without the report the
// Word lacked its high byte, took the next variable's entry in its place
// and moved a Word to an odd address or defined a byte array twice.
TEST_F(VarPlacementProgram, AByteNameOfALaterVariableThatExistsIsADuplicate)
{
    const std::vector<std::vector<std::string>> Programs = {
        {"Dim CntH As Byte", "Dim Cnt As Word", "Dim GotBytes[3] As Byte"},
        {"Dim CntH As Byte", "Dim Cnt As Word", "Dim Total As Word", "Total = Total - 1"},
        {"Dim SumHH As Byte", "Dim Sum As Dword", "Dim Total As Word"},
        {"Dim RateHHH As Word", "Dim Rate As Float", "Dim Total As Word"},
    };
    for (const std::vector<std::string>& program : Programs) {
        const TBasicResult r = Run_Basic(program);
        const std::string taken = program[0].substr(4, program[0].find(' ', 4) - 4);
        EXPECT_TRUE(r.Has_Message("Duplicate Variable '" + taken + "'")) << program[1] << "\n" << r.Report();
    }
    // Declared the other way round, the byte name was refused already.
    const TBasicResult r = Run_Basic({"Dim Cnt As Word", "Dim CntH As Byte"});
    EXPECT_TRUE(r.Has_Message("Duplicate Variable 'CntH'")) << r.Report();
}

} // namespace var_placement_program
