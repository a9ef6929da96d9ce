// The Declare directive through the passes: every key of the table with a
// good value and repeated, the checks with their messages and passes, and the
// settings and equates of the cases that matter.
#include "pass_harness.h"

#include <set>

#include "compiler/commands/declare_keys.h"
#include "compiler/commands/uart_baud.h"
#include "compiler/driver/lcd_layout.h"
#include "compiler/symbols/operands.h"

namespace {

class DeclareTest : public PassTest {
protected:
    // The passes over the program; the messages they reported.
    std::vector<std::string> Compile(const std::vector<std::string>& lines, uint32_t expectedPasses = 4,
                                     const std::string& device = "24FJ64GA002")
    {
        SetUp();
        DeviceName = device;
        Load(Merged_Program(lines));
        EXPECT_EQ(Run_Passes(), expectedPasses) << lines.back();
        return Messages();
    }

    // The text of an equate entry ("" when there is none).
    static std::string Equate(const std::string& name)
    {
        return Lookup_Named_Var(0, name) ? CurrentOperand.AsmText : std::string();
    }
};

// A value that every check of the row accepts.
std::string Good_Value(const TDeclareKey& key)
{
    // (The device keys within what the 24FJ64GA002 has; the software serial
    // rates within what XTAL 4 makes.)
    static const std::pair<std::string_view, std::string_view> Overrides[] = {
        {"ADIN_RES", "12"},        {"CORE", "33"},         {"STACK_SIZE", "60"},
        {"STACK_START_ADDRESS", "4096"}, {"BOOTLOADER", "OFF"}, {"OPTIMISER_LEVEL", "3"},
        {"EEPROM_SIZE", "0"},      {"ONBOARD_USB", "OFF"}, {"SPI_AMOUNT", "2"},
        {"SERIAL_BAUD", "9600"},   {"RSOUT_BAUD", "9600"},
    };
    for (const auto& [name, value] : Overrides)
        if (key.Name == name)
            return std::string(value);
    switch (key.Reader) {
    case TDeclareReader::None: return "";
    case TDeclareReader::Switch: return "ON";
    case TDeclareReader::Number: return "4";
    case TDeclareReader::Float: return "20";
    case TDeclareReader::Pin: return "PORTB.6";
    case TDeclareReader::Port: return "PORTB";
    case TDeclareReader::Words: return key.Words.empty() ? "X" : std::string(key.Words[0].Word);
    case TDeclareReader::WordsOrNumber: return "16_FOSC";
    case TDeclareReader::Item: return "X";
    }
    return "";
}

// The number equate that the good value gives.
std::string Expected_Number(const TDeclareKey& key)
{
    if (key.Name == "STACK_SIZE")
        return "120";   // words declared, bytes kept
    if (key.Name == "ONBOARD_UART")
        return "2";     // the device's own UARTs
    if (key.Name == "ONBOARD_USB")
        return "0";
    switch (key.Reader) {
    case TDeclareReader::Switch: return "1";
    case TDeclareReader::Words: return std::to_string(key.Words[0].Number);
    case TDeclareReader::WordsOrNumber: return "15";
    default: return Good_Value(key);
    }
}

// The keys that are always refused, and the keys whose value is refused
// with a reminder only.
bool Is_Refused(std::string_view name)
{
    for (std::string_view refused : {"RESERVE_RAM", "PLL_REQ", "ALL_DIGITAL", "GLCD_EXTERNAL_PRINT"})
        if (name == refused)
            return true;
    return false;
}

TEST_F(DeclareTest, TheTableHas185KeysWith206Names)
{
    std::set<std::string_view> names;
    size_t count = 0;
    for (const TDeclareKey& key : Declare_Keys()) {
        ++count;
        EXPECT_TRUE(names.insert(key.Name).second) << key.Name;
        if (!key.Alias.empty()) {
            EXPECT_TRUE(names.insert(key.Alias).second) << key.Alias;
        }
        EXPECT_EQ(Find_Declare_Key(key.Name), &key);
        // A once-only key has its mark; the others have none.
        EXPECT_EQ(key.Once != TOnce::No, key.Given != nullptr) << key.Name;
    }
    EXPECT_EQ(count, 185u);
    EXPECT_EQ(names.size(), 206u);   // UART 1 and the start address answer to their synonyms too
    EXPECT_EQ(Find_Declare_Key(""), nullptr);
}

TEST_F(DeclareTest, EveryRowStoresItsGoodValueAndWarnsOnItsRepeat)
{
    for (const TDeclareKey& key : Declare_Keys()) {
        const std::string name(key.Name);
        const std::string line = "Declare " + name + " " + Good_Value(key);
        if (Is_Refused(key.Name)) {
            // Refused in pass 3 (the compile stops there).
            EXPECT_EQ(Compile({line}, 3).size(), 1u) << line;
            continue;
        }
        std::vector<std::string> messages = Compile({line});
        // Two keys compile with a reminder only.
        const size_t reminders = key.RefusalIsReminder ? 1 : 0;
        EXPECT_EQ(messages.size(), reminders) << line;
        if (key.Given != nullptr) {
            EXPECT_TRUE(DeclareGiven.*key.Given) << line;
        }
        // The field holds the value.
        if (!std::holds_alternative<std::monostate>(key.Field)) {
            TDeclareValue stored;
            Load_Declare_Value(key, stored);
            switch (key.Reader) {
            case TDeclareReader::Pin:
                EXPECT_EQ(stored.Pin.Port, key.Form == TPinForm::Lat ? "LATB" : "PORTB") << line;
                EXPECT_EQ(stored.Pin.Pin, 6) << line;
                break;
            case TDeclareReader::Port:
                EXPECT_EQ(stored.Text, "PORTB") << line;
                break;
            case TDeclareReader::Float:
                EXPECT_EQ(stored.Float, 20) << line;
                break;
            case TDeclareReader::Words:
                if (key.Words[0].Text.empty()) {
                    EXPECT_EQ(std::to_string(stored.Number), Expected_Number(key)) << line;
                } else {
                    EXPECT_EQ(stored.Text, key.Words[0].Text) << line;
                }
                break;
            default:
                EXPECT_EQ(std::to_string(stored.Number), Expected_Number(key)) << line;
                break;
            }
        }
        // The equates of the row, declared in pass 1.
        for (const TDeclareEquate& equate : key.Equates) {
            const std::string text = Equate(std::string(equate.Name));
            switch (equate.Kind) {
            case TEquateKind::None: break;
            case TEquateKind::Number:
                EXPECT_EQ(text, Expected_Number(key)) << line << ": " << equate.Name;
                break;
            case TEquateKind::Port:
                EXPECT_EQ(text.substr(0, 3) == "LAT" || text.substr(0, 4) == "PORT", true) << line << ": " << text;
                break;
            case TEquateKind::Pin:
                EXPECT_EQ(text, "6") << line << ": " << equate.Name;
                break;
            }
        }
        if (key.Reader == TDeclareReader::Pin && key.Equates[0].Kind == TEquateKind::Port) {
            EXPECT_EQ(Equate(std::string(key.Equates[0].Name)),
                      key.Form == TPinForm::Lat ? "LATB" : "PORTB") << line;
        }

        // Repeated: the warning in the row's pass, or warning 69 where the
        // last statement wins; keys that are not once-only say nothing.
        const std::string alias = key.Alias.empty() ? name : std::string(key.Alias);
        messages = Compile({line, "Declare " + alias + " " + Good_Value(key)},
                           key.Name == "SHOW_SYSTEM_VARIABLES" ? 3 : 4);
        const std::string repeat =
            "Declare '" + alias + "' Has already been used in the program. This declaration will be ignored";
        if (reminders != 0) {
            EXPECT_EQ(messages.size(), 2u) << line;
            continue;
        }
        switch (key.Once) {
        case TOnce::No:
            // Once SHOW_SYSTEM_VARIABLES is on, a later statement's value is
            // not read and is left over.
            EXPECT_EQ(messages, key.Name == "SHOW_SYSTEM_VARIABLES"
                                    ? std::vector<std::string>{"Unrecognised, Illegal or Unresolvable character found 'ON '"}
                                    : std::vector<std::string>{})
                << line;
            break;
        case TOnce::Overrides:
            EXPECT_EQ(messages, std::vector<std::string>{"This Declare will overide previous Declares of the same type"})
                << line;
            break;
        case TOnce::Pass2:
        case TOnce::Pass3:
            EXPECT_EQ(messages, std::vector<std::string>{repeat}) << line;
            break;
        }
    }
}

TEST_F(DeclareTest, RepeatWarningsComeInTheRowsPass)
{
    // The four stack keys warn in pass 2, the others in pass 3: with an
    // error in pass 3 on a later line the pass-2 warning is still there.
    for (const auto& [key, pass] : std::vector<std::pair<std::string, uint32_t>>{
             {"STACK_EXPAND ON", 2}, {"LCD_LINES 2", 3}, {"CCP1_PIN PORTB.2", 3}}) {
        SetUp();
        Load(Merged_Program({"Declare " + key, "Declare " + key}));
        Set_Compile_Defaults();
        ASSERT_TRUE(Read_Test_Device());
        for (uint32_t p = 1; p <= 3; ++p) {
            MessageLines.clear();
            Run_Pass(p);
            EXPECT_EQ(MessageLines.size(), p == pass ? 1u : 0u) << key << " pass " << p;
        }
    }
    // CCP1_PIN and OC1_PIN are one setting.
    EXPECT_EQ(Compile({"Declare CCP1_PIN PORTB.2", "Declare OC1_PIN = PORTB.3"}),
              std::vector<std::string>{
                  "Declare 'OC1_PIN' Has already been used in the program. This declaration will be ignored"});
    EXPECT_EQ(DeclareSettings.CCP1_PIN.Pin, 2);
    EXPECT_EQ(Equate("__OC1_PORT"), "PORTB");
    EXPECT_EQ(Equate("__CCP1_PIN"), "2");
}

TEST_F(DeclareTest, BadValuesGiveTheirMessagesAndStoreWhatTheRowSays)
{
    // The stack start must be even: pass 1, and the corrected value is kept.
    SetUp();
    Load(Merged_Program({"Declare STACK_START_ADDRESS = 2049"}));
    EXPECT_EQ(Run_Passes(), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Stack start address must be on an even RAM boundary"});
    EXPECT_EQ(DeclareSettings.STACK_START_ADDRESS, 2050);
    EXPECT_EQ(Equate("__STACK_START_ADDRESS"), "2050");
    EXPECT_EQ(Compile({"Declare STACK_START_ADDRESS 2000"}, 1),
              std::vector<std::string>{"Cannot have a stack start address below 2048"});
    EXPECT_EQ(DeclareSettings.STACK_START_ADDRESS, 2048);

    EXPECT_EQ(Compile({"Declare LCD_INTERFACE 6"}, 3), std::vector<std::string>{"Invalid LCD interface type"});
    EXPECT_EQ(DeclareSettings.LCD_INTERFACE, 4);
    EXPECT_EQ(Equate("__LCD_INTERFACE"), "");
    EXPECT_EQ(Compile({"Declare SERIAL_DATA 10"}, 3),
              std::vector<std::string>{"Invalid amount of Serial Data bits (4 - 9) only"});
    EXPECT_EQ(Equate("__SERIAL_DATA"), "10");

    EXPECT_EQ(Compile({"Declare RSOUT_PIN PORTB.16"}, 1),
              std::vector<std::string>{"Bit number out of range for this type of variable"});
    EXPECT_EQ(Compile({"Dim Bv As Byte", "Declare RSOUT_PIN Bv"}, 1),
              std::vector<std::string>{"Not a valid Port/Bit combination"});
    EXPECT_EQ(Compile({"Declare NO_SUCH_KEY 1"}, 3), std::vector<std::string>{"Unrecognised Declare."});
    EXPECT_EQ(Compile({"Declare"}, 3), std::vector<std::string>{"Unrecognised Declare."});
    EXPECT_EQ(Compile({"Declare XTAL 20 7"}, 3),
              std::vector<std::string>{"Unrecognised, Illegal or Unresolvable character found '7 '"});

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Declare RSOUT_BAUD 0", "RSOUT BAUD value cannot be less than 1"},
        {"Declare SERIAL_PARITY NONE", "Unknown Parity type"},
        {"Declare SERIAL_TERMINATOR LF", "Unrecognised terminators. CRLF or LFCR or CR required"},
        {"Declare LCD_TYPE 1",
         "Invalid or Unrecognised LCD Display Type. The type is a word: ALPHANUMERIC, KS0108, TOSHIBA, SED or COLOUR"},
        {"Declare LCD_LINES 3", "Invalid number of Lines. 1, 2 or 4 only"},
        {"Declare LCD_COMMANDUS 70000", "Maximum value for LCD_CommandUs is 65535"},
        {"Declare PULSIN_MAXIMUM 0", "Pulsin maximum count cannot be 0"},
        {"Declare PULSIN_MAXIMUM -1", "Pulsin maximum count ranges from 1 to 65535"},
        {"Declare ADIN_RES 11", "Adin_Res can only choose between 10 or 12 for 24-bit devices"},
        {"Declare MAX_MACRO_PARAMS 31", "Maximum permitted amount of Macro parameters is 30"},
        {"Declare LCD_X_RES 0", "Minimum permitted is 1"},
        {"Declare FONT_ADDR 8", "Invalid Slave Address for Font eeprom"},
        {"Declare RESERVE_RAM 100", "RAM can only be reserved on 18F devices"},
        {"Declare ALL_DIGITAL = TRUE",
         "All_Digital is not supported with Galvex24 due to the complex nature of the pin configurations"},
        {"Define X 1", "#define is not supported by the 24-bit assembler"},
        {"Declare GLCD_EXTERNAL_PRINT X", "Incompatible LCD type for Extenal Print subroutine"},
        {"Declare KEYPAD_PORT TRISB", "Not a valid Port declaration"},
    };
    for (const auto& [line, message] : cases)
        EXPECT_EQ(Compile({line}, 3), std::vector<std::string>{message}) << line;
    EXPECT_EQ(DeclareSettings.MAX_MACRO_PARAMS, 10);   // compile defaults are restored by a new compile...
    Compile({"Declare MAX_MACRO_PARAMS 31"}, 3);
    EXPECT_EQ(DeclareSettings.MAX_MACRO_PARAMS, 31);   // ...and the value out of range stays stored
    EXPECT_EQ(Compile({"Declare ADIN_RES 11"}, 3).size(), 1u);
    EXPECT_EQ(DeclareSettings.ADIN_RES, 11);           // stored before the check
    EXPECT_EQ(Equate("__ADIN_RES"), "");

    // Corrections with a reminder in pass 4.
    EXPECT_EQ(Compile({"Declare BUTTON_DELAY 0"}),
              std::vector<std::string>{"Global_ButtonDelay value only ranges from 1 to 65535ms"});
    EXPECT_EQ(DeclareSettings.BUTTON_DELAY, 1);
    Compile({"Declare BUTTON_DELAY 70000"});
    EXPECT_EQ(DeclareSettings.BUTTON_DELAY, 65535);
    EXPECT_EQ(Compile({"Declare CORE 30"}), std::vector<std::string>{"Unknown Core. Defaulting to 24F"});
    EXPECT_EQ(DeviceInfo.CORE, 24);
}

TEST_F(DeclareTest, SettingsAndEquatesOfTheCases)
{
    EXPECT_EQ(Compile({"Declare STACK_SIZE 60"}), std::vector<std::string>{});
    EXPECT_EQ(DeclareSettings.STACK_SIZE, 120u);
    EXPECT_EQ(Equate("__STACK_SIZE"), "120");
    EXPECT_EQ(Compile({"Declare STACK_SIZE 10"}, 1), std::vector<std::string>{"Cannot have a stack less than 20 words"});
    EXPECT_EQ(DeclareSettings.STACK_SIZE, 40u);

    // (The 28-pin devices have no port C.)
    Compile({"Declare KEYBOARD_CLK_PIN PORTC.6", "Declare KEYBOARD_DTA_PIN = LATC.5"}, 4, "33EP512MU810");
    EXPECT_EQ(DeclareSettings.KEYBOARD_CLK_PIN.Port, "LATC");
    EXPECT_EQ(DeclareSettings.KEYBOARD_CLK_PIN.Pin, 6);
    EXPECT_EQ(Equate("__KEYBOARD_CLKPORT"), "LATC");
    EXPECT_EQ(Equate("__KEYBOARD_CLKPIN"), "6");
    EXPECT_EQ(DeclareSettings.KEYBOARD_DTA_PIN.Port, "PORTC");
    EXPECT_EQ(DeclareSettings.KEYBOARD_DTA_PIN.Pin, 5);

    Compile({"Declare SERIAL_PARITY EVEN", "Declare HSERIAL_PARITY = EVEN", "Declare HSERIAL2_PARITY ODD"});
    EXPECT_EQ(DeclareSettings.SERIAL_PARITY, 0);
    EXPECT_EQ(DeclareSettings.HSERIAL1_PARITY, 1);
    EXPECT_EQ(DeclareSettings.HSERIAL2_PARITY, 0);
    EXPECT_TRUE(DeclareGiven.HSERIAL2_PARITY);
    // Mended: an unknown parity word is refused on every UART, as on UART 1
    // (UARTs 2 to 4 kept the value silently and wrote their parity routine
    // with odd parity).
    for (const char* key : {"HSERIAL_PARITY", "HSERIAL2_PARITY", "HSERIAL3_PARITY", "HSERIAL4_PARITY"})
        EXPECT_EQ(Compile({std::string("Declare ") + key + " EVN"}, 3), std::vector<std::string>{"Unknown Parity type"})
            << key;

    // XTAL: the equate in Hz comes in pass 2.
    SetUp();
    Load(Merged_Program({"Declare XTAL = 20"}));
    Set_Compile_Defaults();
    ASSERT_TRUE(Read_Test_Device());
    Run_Pass(1);
    EXPECT_EQ(Equate("__XTAL"), "");
    Run_Pass(2);
    EXPECT_EQ(Equate("__XTAL"), "20000000");
    EXPECT_DOUBLE_EQ(DeclareSettings.XTAL, 20.0);

    // The hardware-serial baud rate fills the UART's record.
    Compile({"Declare XTAL 32", "Declare HSERIAL1_BAUD 115200", "Declare HSERIAL2_BAUD 9600"});
    EXPECT_EQ(UartBaud[0].Brg, 34);
    EXPECT_EQ(UartBaud[0].Mode, 0x8808);
    EXPECT_EQ(UartBaud[1].Brg, 416);   // divide-by-4: 9592 baud against 9615 with divide-by-16
    EXPECT_EQ(UartBaud[1].Mode, 0x8808);
    Compile({"Declare XTAL 8", "Declare HSERIAL3_BAUD 9600"});
    EXPECT_EQ(UartBaud[2].Brg, 25);    // equal errors keep divide-by-16
    EXPECT_EQ(UartBaud[2].Mode, 0x8800);

    EXPECT_EQ(Compile({"Declare ADIN_TAD 16_FOSC", "Declare LCD_DTPORT PORTD", "Declare LCD_DTPIN PORTB.8"}, 4,
                      "33EP512MU810"),
              std::vector<std::string>{});
    EXPECT_EQ(DeclareSettings.ADIN_TAD, 15);
    EXPECT_EQ(Equate("__LCD_DTPORT"), "PORTD");
    EXPECT_EQ(DeclareSettings.LCD_DTPIN.Port, "PORTB");
    EXPECT_EQ(Equate("__LCD_DTPIN"), "8");

    // Device keys, switches, terminators.
    Compile({"Declare ICD_REQUIRED OFF", "Declare WARNINGS OFF", "Declare SERIAL_TERMINATOR CRLF : Declare CORE 33",
             "Declare ACCESS_UPPER_64K ON"});
    EXPECT_EQ(DeclareSettings.DEBUG_REQUIRED, 1);
    EXPECT_EQ(DeclareSettings.SERIAL_TERMINATOR, "CRLF");
    EXPECT_EQ(DeviceInfo.CORE, 33);
    EXPECT_EQ(DeclareSettings.ACCESS_UPPER_64K, 1);   // 66048 bytes of code memory
}

TEST_F(DeclareTest, ToshibaLayoutAndAFontWidthOfZero)
{
    Compile({"Declare LCD_TYPE TOSHIBA", "Declare LCD_X_RES 240", "Declare LCD_Y_RES 128", "Declare LCD_FONT_WIDTH 8",
             "Declare LCD_TEXT_PAGES 3", "Declare LCD_GRAPHIC_PAGES 1", "Declare LCD_RAM_SIZE 8192"});
    EXPECT_EQ(DeclareSettings.LCD_TYPE, 2);
    EXPECT_EQ(Equate("__LCD_TEXT_AREA"), "91");
    EXPECT_EQ(Equate("__LCD_GRAPHIC_HOME_ADDRESS"), "1456");
    EXPECT_EQ(Equate("__LCD_GRAPHIC_AREA"), "30");
    EXPECT_EQ(Equate("__LCD_END_OF_GRAPHIC_RAM"), "5296");
    EXPECT_EQ(Equate("__LCD_CGRAM_OFFSET"), "3");
    EXPECT_EQ(Equate("__LCD_CGRAM_HOME_ADDRESS"), "6144");

    // Before the resolution: no layout.
    Compile({"Declare LCD_RAM_SIZE 8192", "Declare LCD_X_RES 240", "Declare LCD_Y_RES 128", "Declare LCD_FONT_WIDTH 8"});
    EXPECT_EQ(Equate("__LCD_TEXT_AREA"), "");

    // A Toshiba X resolution above 256 is corrected; a KS0108 keeps it.
    EXPECT_EQ(Compile({"Declare LCD_TYPE T6963", "Declare LCD_X_RES 300"}, 3),
              std::vector<std::string>{"Maximum permitted X resolution for Toshiba LCD is 256"});
    EXPECT_EQ(DeclareSettings.LCD_X_RES, 256u);
    EXPECT_EQ(Compile({"Declare LCD_TYPE KS0108", "Declare LCD_X_RES 300"}), std::vector<std::string>{});
    EXPECT_EQ(DeclareSettings.LCD_X_RES, 300u);

    // A width of 0 is stored and reaches the layout in passes 1 and 2: the
    // layout counts no columns instead of dividing by zero.
    EXPECT_EQ(Compile({"Declare LCD_X_RES 240", "Declare LCD_Y_RES 64", "Declare LCD_FONT_WIDTH 0",
                       "Declare LCD_RAM_SIZE 8192"},
                      3),
              std::vector<std::string>{"Minimum permitted is 1"});
    EXPECT_EQ(DeclareSettings.LCD_FONT_WIDTH, 0u);
    EXPECT_EQ(Equate("__LCD_TEXT_AREA"), "1");
    EXPECT_EQ(LcdGraphicArea, 0u);
}

TEST_F(DeclareTest, RequestsAndTheIntSubWords)
{
    Compile({"Declare LCD_DATA3_PIN PORTA.3", "Declare HSERIAL2_CLEAR OFF", "Int_Sub_Start",
             "Declare HIGH_INT_SUB_END", "Declare GLCD_FAST_STROBE ON", "Declare BOOTLOADER HIGH"});
    EXPECT_TRUE(DeclareSettings.LcdDataPinsGiven);
    EXPECT_EQ(DeclareSettings.LCD_DATA3_PIN.Port, "LATA");
    for (const char* request : {"__SYSCOM_LCD_DATA_BITS_REQ", "__SYSCOM_LCD_DATA3_PIN_REQ",
                                "__SYSCOM_HSERIAL2_CLEAR_REQ_"})
        EXPECT_EQ(Equate(request), "1") << request;
    EXPECT_TRUE(Lookup_Named_Var(0, "BPF"));
    EXPECT_EQ(DeclareSettings.HSERIAL2_CLEAR, 0);
}

// A Declare's number (an equate's value) or a constant's value stays in the
// operand state after its statement: no variable declared after it starts
// from there. The new entries take placeholders from their own count (the
// arrangement gives them their addresses), so 2147483647 overflows nothing.
TEST_F(DeclareTest, NoVariableStartsFromTheValueThatADeclareLeft)
{
    const std::vector<std::string> declarations = {"Dim V As Byte",   "Dim W As Dword",    "Dim F As Double",
                                                   "Dim B As Bit",    "Dim A[2] As Word",  "Dim S As String * 2",
                                                   "Dim K As 5"};
    std::vector<std::string> leaders = {"Symbol BIG = 2147483647", "Dim BIG As 2147483647",
                                        "Dim AT1 As Byte At 2147483647", "Dim AT2 As Dword At 2147483646"};
    for (const TDeclareKey& key : Declare_Keys())
        if (key.Reader == TDeclareReader::Number && !Is_Refused(key.Name))
            leaders.push_back("Declare " + std::string(key.Name) + " 2147483647");
    for (const std::string& leader : leaders) {
        std::vector<std::string> lines = {leader};
        lines.insert(lines.end(), declarations.begin(), declarations.end());
        SetUp();
        Load(Merged_Program(lines));
        Run_Passes();
        for (const char* name : {"_V", "_WHHH", "_FHHHHHHH", "_B__VR1", "_A_1H", "_S_2"}) {
            const int32_t index = Find_Var_Index(name);
            ASSERT_GE(index, 0) << leader << ": " << name;
            const int32_t address = VariableTable[static_cast<size_t>(index)].Address;
            EXPECT_TRUE(address >= 0 && address < 64) << leader << ": " << name << " at " << address;
        }
        // The bytes of an AT variable at the top of the 32 bits wrap.
        if (leader.starts_with("Dim AT2")) {
            ASSERT_GE(Find_Var_Index("AT2HHH"), 0);
            EXPECT_EQ(VariableTable[static_cast<size_t>(Find_Var_Index("AT2HHH"))].Address, INT32_MIN + 1);
        }
    }
}

} // namespace
