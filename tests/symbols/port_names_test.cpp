#include "compiler/text/port_names.h"
#include "symbols_state.h"

namespace {

class PortNamesTest : public SymbolsTest {};

TEST_F(PortNamesTest, MappingsKeepTheByteOrTakeTheWord)
{
    const struct {
        const char* Name;
        const char* Lat;
        const char* Port;
        const char* Tris;
        const char* LatWord;
    } cases[] = {
        {"PORTBH", "LATBH", "PORTBH", "TRISBH", "LATB"},
        {"TRISC", "LATC", "PORTC", "TRISC", "LATC"},
        {"LATKH", "LATKH", "PORTKH", "TRISKH", "LATK"},
        {"PORTA", "LATA", "PORTA", "TRISA", "LATA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lat_Name_Of(c.Name), c.Lat);
        EXPECT_EQ(Port_Name_Of(c.Name), c.Port);
        EXPECT_EQ(Tris_Name_Of(c.Name), c.Tris);
        EXPECT_EQ(Lat_Word_Name_Of(c.Name), c.LatWord);
        EXPECT_EQ(Tris_Word_Name_Of(c.Name), std::string("TRIS") + c.LatWord[3]);
        EXPECT_EQ(Port_Word_Name_Of(c.Name), std::string("PORT") + c.LatWord[3]);
        EXPECT_TRUE(Is_Port_Register_Name(c.Name));
    }
    EXPECT_TRUE(MessageLines.empty());
    EXPECT_TRUE(Is_Port_Or_Lat_Name("LATKH"));
    EXPECT_FALSE(Is_Port_Or_Lat_Name("TRISC"));
}

TEST_F(PortNamesTest, OtherNamesReportUnknownPortInPassThree)
{
    for (const char* name : {"PORTI", "LATIH", "TRISI", "portb", "PORTBHH", "PORT", "X"}) {
        EXPECT_FALSE(Is_Port_Register_Name(name)) << name;
        EXPECT_FALSE(Is_Port_Or_Lat_Name(name)) << name;
    }
    PassNumber = 2;
    EXPECT_EQ(Tris_Name_Of("PORTI"), "TRISB");
    EXPECT_TRUE(MessageLines.empty());
    PassNumber = 3;
    EXPECT_EQ(Lat_Name_Of("PORTIH"), "LATB");
    EXPECT_EQ(Port_Word_Name_Of("X"), "PORTB");   // the line already has its error
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unknown Port"});
}

} // namespace
