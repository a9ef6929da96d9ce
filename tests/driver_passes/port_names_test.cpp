/*
 * Tries the port name functions on the full grid of prefixes, letters and byte forms, then on
 * unknown names, for which they report an error and fall back to port B.
 */
#include "pass_harness.h"

#include "compiler/text/port_names.h"

namespace {

class PortNamesTest : public PassTest {};

// Every prefix, letter and byte form: exactly the ports A to H, J and K are
// port register names, and each maps to its own port.
TEST_F(PortNamesTest, AllSixtyNamesAndNoOthers)
{
    PassNumber = 2;
    int accepted = 0;
    for (const std::string prefix : {"PORT", "LAT", "TRIS"}) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            for (const std::string high : {"", "H"}) {
                // An H right after the prefix is the port letter: PORTH is the word of port H, and
                // PORTHH is its high byte.
                const std::string name = prefix + letter + high;
                const bool port = std::string("ABCDEFGHJK").find(letter) != std::string::npos;
                EXPECT_EQ(Is_Port_Register_Name(name), port) << name;
                EXPECT_EQ(Is_Port_Or_Lat_Name(name), port && prefix != "TRIS") << name;
                if (!port)
                    continue;
                ++accepted;
                EXPECT_EQ(Lat_Name_Of(name), "LAT" + std::string(1, letter) + high);
                EXPECT_EQ(Port_Name_Of(name), "PORT" + std::string(1, letter) + high);
                EXPECT_EQ(Tris_Name_Of(name), "TRIS" + std::string(1, letter) + high);
                EXPECT_EQ(Port_Word_Name_Of(name), "PORT" + std::string(1, letter));
            }
        }
    }
    // Ten letters, three prefixes and two byte forms give 10 * 3 * 2 = 60.
    EXPECT_EQ(accepted, 60);
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(PortNamesTest, UnknownNamesFallBackToPortBEvenForHighBytes)
{
    PassNumber = 3;
    EXPECT_EQ(Lat_Name_Of("PORTIH"), "LATB");
    LineHasError = false;
    // Names match by exact case, so "Portb" is unknown and TRISB is the fallback, not a
    // conversion.
    EXPECT_EQ(Tris_Name_Of("Portb"), "TRISB");
    LineHasError = false;
    EXPECT_EQ(Port_Name_Of(""), "PORTB");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Unknown Port", "Unknown Port", "Unknown Port"}));
}

} // namespace
