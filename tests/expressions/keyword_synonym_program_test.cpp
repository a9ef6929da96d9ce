// Every word of a token works as the token does: a statement written with a
// synonym ("CHR$" for "STR$", "PAUSE" for "DELAYMS", "HSERIAL1_SPBRG" for
// "HSERIAL_SPBRG") compiles to the same program as with the token's first
// word, and Chr$ builds the same texts as Str$ in the simulator.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class KeywordSynonyms : public BasicRun {
protected:
    // The error and warning lines (not the reminders, which name an older
    // spelling), then the assembler file without its comment lines (the
    // statement markers quote the source), of a program holding the line.
    std::vector<std::string> Compiled(const std::string& line)
    {
        const TBasicResult r = Compile_Saved({"Dim B As Byte", "Dim W As Word", "Dim S As String * 20",
                                              "Dim AR[20] As Byte", line, "End", "Isr:", "Return"});
        std::vector<std::string> lines;
        for (const std::string& report : r.ReportLines)
            if (!report.starts_with("Reminder")) lines.push_back("message: " + report);
        for (const std::string& l : r.Asm)
            if (!l.starts_with(";")) lines.push_back(l);
        return lines;
    }
    // The first line where two compiles differ, or "".
    static std::string First_Difference(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            const std::string x = i < a.size() ? a[i] : "(end)";
            const std::string y = i < b.size() ? b[i] : "(end)";
            if (x != y) return "line " + std::to_string(i) + ": " + x + " | " + y;
        }
        return "";
    }
};

using KeywordSynonymRun = OnEachFamily<KeywordSynonyms>;
INSTANTIATE_TEST_SUITE_P(Cores, KeywordSynonymRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

// The statement with "%" for the word: compiled with the token's first word
// and with its synonym, the programs are the same.
TEST_F(KeywordSynonyms, ASynonymCompilesAsTheTokensWord)
{
    struct TPair {
        const char* Word;
        const char* Synonym;
        const char* Statement;
    };
    const TPair pairs[] = {
        {"DELAYMS", "PAUSE", "% 10"},
        {"DELAYUS", "PAUSEUS", "% 10"},
        {"PRINT", "LCDOUT", "% \"A\""},
        {"PULSOUT", "PULSEOUT", "% PORTB.1, 100"},
        {"RSOUT", "DEBUG", "% \"A\""},
        {"SERIN", "SERIN2", "% PORTB.1, 84, [B]"},
        {"SEROUT", "SEROUT2", "% PORTB.1, 84, [\"A\"]"},
        {"SHOUT", "SHIFTOUT", "% PORTB.1, PORTB.2, 0, [B]"},
        {"INC", "INCREMENT", "% W"},
        {"OWRITE", "OWOUT", "% PORTB.1, 1, [B]"},
        {"HSERIAL_CHANGEBAUD", "HSERIAL1_CHANGEBAUD", "% 9600"},
        {"HRSOUT", "HRSOUT1", "% \"A\""},
        {"HRSOUTLN", "HRSOUT1LN", "% \"A\""},
        {"HSEROUT", "HSEROUT1", "% [\"A\"]"},
        {"HSEROUTLN", "HSEROUT1LN", "% [\"A\"]"},
        {"HSERIN", "HSERIN1", "% [B]"},
        {"I2COUT", "I2CWRITE", "% PORTB.8, PORTB.9, $A0, [B]"},
        {"VARPTR", "ADDRESSOF", "W = %(B)"},
        {"I2CIN", "I2CREAD", "% PORTB.8, PORTB.9, $A0, [B]"},
        {"SHIN", "SHIFTIN", "% PORTB.1, PORTB.2, 0, [B]"},
        {"OREAD", "OWIN", "% PORTB.1, 1, [B]"},
        {"HRSIN", "HRSIN1", "B = %"},
        {"RSIN", "DEBUGIN", "B = %"},
        {"COUNTER", "COUNT", "W = % PORTB.1, 100"},
        {"PULSIN", "PULSEIN", "W = % PORTB.1, 1"},
        {"ADIN", "ADCIN", "W = % 0"},
        {"RCIN", "RCTIME", "W = % PORTB.1, 1"},
        {"STR$", "CHR$", "S = %(Dec B)"},
        {"STR$", "CHR$", "S = \"x\" + %(Hex W) + \"y\""},
        {"STR$", "CHR$", "Str AR = %(Dec B)"},
        {"STR$", "CHR$", "Print %(Dec B)"},   // refused alike
        {"GALVEX_START_ADDRESS", "GALVEX24_START_ADDRESS", "Declare % 0"},
        {"ICD_REQUIRED", "ICD_REQ", "Declare % On"},
        {"HSERIAL_PARITY", "HSERIAL1_PARITY", "Declare % EVEN"},
        {"HSERIAL_CLEAR", "HSERIAL1_CLEAR", "Declare % On"},
        {"HSERIAL_SPBRG", "HSERIAL1_SPBRG", "Declare % 25"},
        {"HSERIAL_TXSTA", "HSERIAL1_TXSTA", "Declare % 0"},
        {"HSERIAL_RCSTA", "HSERIAL1_RCSTA", "Declare % 0"},
        {"HSERIAL_BAUD", "HSERIAL1_BAUD", "Declare % 19200"},
        {"HRSOUT_PACE", "HRSOUT1_PACE", "Declare % 10"},
        {"HRSOUT_PIN", "HRSOUT1_PIN", "Declare % PORTB.3"},
        {"HRSIN_PIN", "HRSIN1_PIN", "Declare % PORTB.4"},
        {"ADIN_STIME", "ADIN_DELAY", "Declare % 10"},
        {"CCP1_PIN", "OC1_PIN", "Declare % PORTB.6"},
        {"HIGH_INT_SUB_START", "INT_SUB_START", "%"},
    };
    const auto with = [](std::string statement, const std::string& word) {
        statement.replace(statement.find('%'), 1, word);
        return statement;
    };
    for (const TPair& p : pairs) {
        const std::vector<std::string> word = Compiled(with(p.Statement, p.Word));
        EXPECT_EQ(First_Difference(word, Compiled(with(p.Statement, p.Synonym))), "") << with(p.Statement, p.Synonym);
        if (std::string(p.Statement).starts_with("Declare")) {
            ASSERT_FALSE(word.empty());
            EXPECT_FALSE(word[0].starts_with("message:")) << with(p.Statement, p.Word) << ": " << word[0];
        }
    }
}

// Chr$ builds a string as Str$ does: alone, among literals, with each
// modifier, into a String and into a byte array.
TEST_P(KeywordSynonymRun, ChrBuildsTheTextsOfStr)
{
    struct TCase {
        std::string Source;   // with "%" for the word
        std::string Expected;
    };
    const std::vector<TCase> cases = {
        {"%(Dec B)", "65"},          {"%(Hex W)", "BEEF"},      {"%(Bin B)", "1000001"},
        {"\"x\" + %(Dec W) + \"y\"", "x48879y"}, {"%(Dec3 B)", "065"}, {"%(SDec SW)", "-12"},
    };
    std::vector<std::string> program = {"Dim B As Byte", "Dim W As Word", "Dim SW As SWord",
                                        "B = 65", "W = $BEEF", "SW = -12"};
    for (size_t k = 0; k < cases.size(); ++k)
        for (const char* word : {"Str$", "Chr$"}) {
            const std::string name = std::string(word[0] == 'S' ? "SS" : "SC") + std::to_string(k);
            std::string source = cases[k].Source;
            source.replace(source.find('%'), 1, word);
            program.insert(program.begin(), "Dim " + name + " As String * 20");
            program.push_back(name + " = " + source);
        }
    program.insert(program.begin(), "Dim AC[20] As Byte");
    program.push_back("Str AC = Chr$(Dec W)");
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(r.Text("SS" + std::to_string(k)), cases[k].Expected) << "Str$: " << cases[k].Source;
        EXPECT_EQ(r.Text("SC" + std::to_string(k)), cases[k].Expected) << "Chr$: " << cases[k].Source;
    }
    EXPECT_EQ(r.Text("AC"), "48879");
}

}  // namespace
