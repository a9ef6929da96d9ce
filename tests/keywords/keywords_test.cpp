// The keyword table: every word with its kind and token, the synonyms that
// share a token, words that are not keywords, and the questions asked of it.

#include "compiler/text/keywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The words of each kind, as the language defines them.
// clang-format off
const std::vector<std::string> CommandWords = {
    "FOR", "TO", "NEXT", "STEP", "GOSUB", "RETURN", "EXIT", "GOTO", "HIGH", "SET", "IF", "THEN", "ELSE",
    "ENDIF", "ELSEIF", "SELECT", "CASE", "ENDSELECT", "BOX", "CIRCLE", "LINE", "LINETO", "LCD_X_RES",
    "LCD_Y_RES", "LCD_FONT_WIDTH", "LCD_FONT_HEIGHT", "LCD_RAM_SIZE", "LCD_TEXT_HOME_ADDRESS",
    "LCD_TEXT_PAGES", "LCD_GRAPHIC_PAGES", "ASM", "ASM-", "ENDASM", "BRANCH", "BUTTON", "BRANCHL", "BUSOUT",
    "CALL", "CDATA", "CLS", "CURSOR", "CWRITE", "CERASE", "LDATA", "DECLARE", "DEFINE", "DELAYMS", "PAUSE",
    "DELAYUS", "PAUSEUS", "DELAYCS", "DEVICE", "DIM", "GLOBAL", "EDATA", "END", "EWRITE", "TOSHIBA_COMMAND",
    "TOSHIBA_UDG", "INCLUDE", "INPUT", "LET", "LCDWRITE", "CLEAR", "ON_INTERRUPT", "ON_HARDWARE_INTERRUPT",
    "ON_HARD_INTERRUPT", "ON_SOFTWARE_INTERRUPT", "ON_SOFT_INTERRUPT", "ON_LOW_INTERRUPT", "OUTPUT", "ORG",
    "PLOT", "PRINT", "LCDOUT", "PULSOUT", "PULSEOUT", "PWM", "HPWM", "BREAK", "CONTINUE", "REM", "RSOUT",
    "DEBUG", "RSOUTLN", "SERVO", "S_ASM", "SERIN", "SERIN2", "SEROUT", "SEROUT2", "SHOUT", "SHIFTOUT",
    "SNOOZE", "NAP", "SLEEP", "SOUND", "SOUND2", "STOP", "SWAP", "SYMBOL", "UNPLOT", "WHILE", "WEND", "INC",
    "INCREMENT", "DECREMENT", "REPEAT", "UNTIL", "DO", "LOOP", "ENDM", "EXITM", "CONTEXT", "LOCAL",
    "MACRO_PARAMS", "TOGGLE", "OWRITE", "OWOUT", "DTMFOUT", "FREQOUT", "STR", "STRN", "HSERIAL_CHANGEBAUD",
    "HSERIAL1_CHANGEBAUD", "HSERIAL2_CHANGEBAUD", "HSERIAL3_CHANGEBAUD", "HSERIAL4_CHANGEBAUD", "HRSOUT",
    "HRSOUT1", "HRSOUT2", "HRSOUT3", "HRSOUT4", "HRSOUTLN", "HRSOUT1LN", "HRSOUT2LN", "HRSOUT3LN", "HRSOUT4LN",
    "HSEROUT", "HSEROUT1", "HSEROUT2", "HSEROUT3", "HSEROUT4", "HSEROUTLN", "HSEROUT1LN", "HSEROUT2LN",
    "HSEROUT3LN", "HSEROUT4LN", "HSERIN", "HSERIN1", "HSERIN2", "HSERIN3", "HSERIN4", "OUTRESERVE1",
    "OUTRESERVE2", "OUTRESERVE3", "OUTRESERVE4", "XIN", "XOUT", "DISABLE", "ENABLE", "RESUME", "BSTART",
    "BRESTART", "BSTOP", "BUSACK", "BUSNACK", "HBUSOUT", "HBSTART", "HBRESTART", "HBSTOP", "HBUSACK",
    "HBUSNACK", "WRITE", "I2READ", "USBINIT", "USBSERVICE", "USBPOLL", "USBIN", "USBOUT", "UNSIGNED_DWORDS",
    "GALVEX_START_ADDRESS", "GALVEX24_START_ADDRESS", "OPTIMISER_LEVEL", "DEAD_CODE_REMOVE", "LCD_COMMANDUS",
    "LCD_DATAUS", "ALL_DIGITAL", "PORTB_PULLUPS", "SET_DEFAULTS", "BOOTLOADER", "ICD_REQUIRED", "ICD_REQ",
    "X_RAM_AREA", "Y_RAM_AREA", "JUMP_TO_MAIN", "LIBRARY_CORE", "RSOUT_PIN", "RSIN_PIN", "SERIAL_BAUD",
    "RSOUT_BAUD", "RSOUT_MODE", "RSIN_MODE", "RSOUT_PACE", "RSIN_TIMEOUT", "SERIAL_DATA", "SDA_PIN", "SCL_PIN",
    "HSDA_PIN", "HSCL_PIN", "BUS_DELAYMS", "SLOW_BUS", "HBUS_BITRATE", "HSERIAL_PARITY", "HSERIAL1_PARITY",
    "HSERIAL_CLEAR", "HSERIAL1_CLEAR", "HSERIAL_SPBRG", "HSERIAL1_SPBRG", "HSERIAL_TXSTA", "HSERIAL1_TXSTA",
    "HSERIAL_RCSTA", "HSERIAL1_RCSTA", "HSERIAL_BAUD", "HSERIAL1_BAUD", "HRSOUT_PACE", "HRSOUT1_PACE",
    "HRSOUT_PIN", "HRSOUT1_PIN", "HRSIN_PIN", "HRSIN1_PIN", "HRSOUT2_PIN", "HRSIN2_PIN", "HRSOUT3_PIN",
    "HRSIN3_PIN", "HRSOUT4_PIN", "HRSIN4_PIN", "HSERIAL2_PARITY", "HSERIAL2_CLEAR", "HSERIAL2_SPBRG",
    "HSERIAL2_TXSTA", "HSERIAL2_RCSTA", "HSERIAL2_BAUD", "HRSOUT2_PACE", "HSERIAL3_PARITY", "HSERIAL3_CLEAR",
    "HSERIAL3_SPBRG", "HSERIAL3_BAUD", "HRSOUT3_PACE", "HSERIAL4_PARITY", "HSERIAL4_CLEAR", "HSERIAL4_SPBRG",
    "HSERIAL4_BAUD", "HRSOUT4_PACE", "SERIAL_TERMINATOR", "HSERIAL1_TERMINATOR", "HSERIAL_TERMINATOR",
    "HSERIAL2_TERMINATOR", "HSERIAL3_TERMINATOR", "HSERIAL4_TERMINATOR", "SERIAL_PARITY", "FLOAT_ROUNDING",
    "HIGHLOW_TRIS_REVERSE", "KEYBOARD_DTA_PIN", "KEYBOARD_CLK_PIN", "MOUSE_CLK_PIN", "MOUSE_DTA_PIN",
    "IRIN_PIN", "RC5IN_PIN", "SONYIN_PIN", "RC5IN_EXTENDED", "INTERNAL_BUS", "FLOAT_DISPLAY_TYPE", "BUS_SCL",
    "LCD_DTPIN", "LCD_RSPIN", "LCD_A0PIN", "LCD_CSPIN", "LCD_ENPIN", "LCD_DTPORT", "LCD_DATA0_PIN",
    "LCD_DATA1_PIN", "LCD_DATA2_PIN", "LCD_DATA3_PIN", "LCD_DATA4_PIN", "LCD_DATA5_PIN", "LCD_DATA6_PIN",
    "LCD_DATA7_PIN", "LCD_DATA8_PIN", "LCD_DATA9_PIN", "LCD_DATA10_PIN", "LCD_DATA11_PIN", "LCD_DATA12_PIN",
    "LCD_DATA13_PIN", "LCD_DATA14_PIN", "LCD_DATA15_PIN", "LCD_RWPIN", "LCD_CS1PIN", "LCD_CS2PIN", "LCD_CDPIN",
    "LCD_CEPIN", "LCD_WRPIN", "LCD_RDPIN", "LCD_RSTPIN", "LCD_INTERFACE", "LCD_LINES", "LCD_TYPE",
    "INTERNAL_FONT", "FONT_ADDR", "GLCD_CS_INVERT", "GLCD_FAST_STROBE", "GLCD_STROBE_DELAY", "GLCD_READ_DELAY",
    "KEYPAD_PORT", "SHIFT_DELAYUS", "ADIN_TAD", "ADIN_STIME", "ADIN_DELAY", "ADIN_RES", "BUTTON_DELAY",
    "CCP1_PIN", "OC1_PIN", "CCP2_PIN", "OC2_PIN", "CCP3_PIN", "OC3_PIN", "CCP4_PIN", "OC4_PIN", "CCP5_PIN",
    "OC5_PIN", "BYTE_MATH", "OPTIMISE_BIT_TEST", "SHOW_SYSTEM_VARIABLES", "PULSIN_MAXIMUM", "WATCHDOG", "XTAL",
    "SHOW_EXPRESSION_PARTS", "PLL_REQ", "DEBUG_REQ", "AVAILABLE_RAM", "RESERVE_RAM", "STACK_SIZE",
    "STACK_START_ADDRESS", "STACK_EXPAND", "STACK_TOP", "CORE", "ONBOARD_ADC", "ADC_RESOLUTION", "EEPROM_SIZE",
    "ONBOARD_UART", "ONBOARD_USB", "FLASH_CAPABLE", "SPI_AMOUNT", "SMALL_MICRO_MODEL", "SINGLE_PAGE_MODEL",
    "ACCESS_UPPER_64K", "SEED", "LOADBIT", "SETBIT", "CLEARBIT", "SETPIN", "CLEARPIN", "RESET_BANK",
    "SET_BANK", "PUSH", "POP", "I2COUT", "I2CWRITE", "I2C_BUS_SCL", "I2C_SLOW_BUS", "HIGH_INT_SUB_START",
    "INT_SUB_START", "HIGH_INT_SUB_END", "INT_SUB_END", "LOW_INT_SUB_START", "LOW_INT_SUB_END", "CONFIG",
    "VAR", "BYTE", "WORD", "BIT", "FLOAT", "CREATE_COFF", "REMARKS", "_REMARK_",
};

// 153 words for 142 tokens: eleven of these are second spellings, such as ADDRESSOF for VARPTR.
// LOW belongs here although HIGH is a command word. The kind matters beyond the look-up itself,
// since the tests below expect function words to answer yes to Is_Function_Word and no to
// Is_Reserved_Word.
const std::vector<std::string> FunctionWords = {
    "PTR8", "PTR16", "PTR32", "PTR64", "CPTR8", "CPTR16", "CPTR32", "CPTR64", "TOUCH_ACTIVE", "TOUCH_READ",
    "TOUCH_HOTSPOT", "TOUCH_HOTSPOTTABLE", "VAL", "CHR$", "STR$", "MID$", "LEFT$", "RIGHT$", "LEN", "TOUPPER",
    "TOLOWER", "TRIMLEFT", "TRIMRIGHT", "TRIM", "IRIN", "RC5IN", "SONYIN", "VARPTR", "ADDRESSOF",
    "PSV_ADDRESSOF", "SIZEOF", "GETBIT", "GETPIN", "DIG", "HBUSIN", "BUSIN", "I2CIN", "I2CREAD", "SHIN",
    "SHIFTIN", "OREAD", "OWIN", "DIV32", "LREAD", "LREAD8", "LREAD16", "LREAD32", "LREAD64", "LREADF", "HRSIN",
    "HRSIN1", "HRSIN2", "HRSIN3", "HRSIN4", "INRESERVE1", "INRESERVE2", "INRESERVE3", "INRESERVE4", "RSIN",
    "DEBUGIN", "COUNTER", "COUNT", "CREAD", "CREAD8", "CREAD16", "CREAD32", "CREAD64", "CREADF", "EREAD",
    "INKEY", "LCDREAD", "LOOKDOWN", "LOOKUP", "LOOKDOWNL", "LOOKUPL", "LOW", "PIXEL", "PULSIN", "PULSEIN",
    "POT", "ADIN", "ADCIN", "SIN", "COS", "LOG", "LOG10", "TAN", "ATAN", "ATAN2", "ASIN", "ACOS", "EXP", "POW",
    "ISIN", "ICOS", "ISQR", "FROUND", "FNEAREST", "MODF", "FLOOR", "CEIL", "DABS", "DNEAREST", "MODD",
    "DROUND", "DSIN", "DCOS", "DLOG", "DLOG10", "DTAN", "DATAN", "DATAN2", "DASIN", "DACOS", "DEXP", "DPOW",
    "DFLOOR", "DCEIL", "DSQR", "RANDOM", "RCIN", "RCTIME", "NCD", "DCD", "SQR", "ABS", "FABS", "FIX8_8TOFLOAT",
    "FLOATTOFIX8_8", "FIX8_8TOINT", "INTTOFIX8_8", "FIX8_8ADD", "FIX8_8SUB", "FIX8_8MUL", "FIX8_8DIV",
    "FIX8_8LESS", "FIX8_8GREATER", "FIX8_8LESSEQUAL", "FIX8_8GREATEREQUAL", "FIX16_8TOFLOAT", "FLOATTOFIX16_8",
    "FIX16_8TOINT", "INTTOFIX16_8", "FIX16_8ADD", "FIX16_8SUB", "FIX16_8MUL", "FIX16_8DIV", "FIX16_8LESS",
    "FIX16_8GREATER", "FIX16_8LESSEQUAL", "FIX16_8GREATEREQUAL", "KEYBOARD_IN", "MOUSE_IN",
};

// BYTE, WORD, BIT and FLOAT are not here: the table gives them the command kind, so a check for
// tkType alone does not find all the type names. HINTS shares the token of REMINDERS, which leaves
// 7 tokens for 8 words.
const std::vector<std::string> TypeWords = {
    "DWORD", "QWORD", "DOUBLE", "STRING", "_TQ_FRF", "WARNINGS", "REMINDERS", "HINTS",
};

// These words are reserved like commands and types, but they are the one kind left out of the
// spelling list that the last test reads. Of the 184 words, 32 from RES to UDATA share tokRES, and
// RETURN_TYPE shares the token of RETURN_VAR, so 31 + 1 words bring no token of their own and 152
// tokens remain.
const std::vector<std::string> AsmNameWords = {
    "FILL", "ROL", "ROR", "DJNZ", "IJNZ", "DJZ", "IJZ", "DJNC", "IJNC", "DJC", "IJC", "RETLW", "NOP", "RCALL",
    "BRA", "BC", "BNC", "BZ", "BNZ", "BN", "BNN", "BOV", "BNOV", "CLRWDT", "CP", "CP0", "MOV", "INC2", "DEC2",
    "CPSEQ", "CPSGT", "CPSLT", "CPSNE", "IOR", "LNK", "MUL", "NEG", "SUB", "SUBB", "SUBR", "SUBBR", "ZE", "SE",
    "XOR", "ULNK", "CPB", "NOPR", "BTST", "BTSTS", "COM", "DISI", "DIV", "EXCH", "FBCL", "FF1L", "FF1R", "CLR",
    "DAW", "ADD", "ADDC", "ASR", "BCLR", "BSET", "BSW", "BTSC", "BTSS", "RLC", "RLNC", "RRC", "RRNC", "SETM",
    "SL", "TBLRDH", "TBLRDL", "TBLWTH", "TBLWTL", "PRM_1", "PRM_2", "PRM_3", "PRM_4", "PRM_5", "PRM_6",
    "PRM_7", "PRM_8", "PRM_9", "PRM_10", "PRM_11", "PRM_12", "PRM_13", "PRM_14", "PRM_15", "PRM_COUNT",
    "NUM_WREG", "NUM_BYTE", "NUM_WORD", "NUM_BIT", "BYTE_WREG", "BYTE_BYTE", "BYTE_WORD", "BYTE_BIT",
    "WORD_WREG", "WORD_BYTE", "WORD_WORD", "WORD_BIT", "BIT_WREG", "BIT_BYTE", "BIT_WORD", "BIT_BIT",
    "WREG_BYTE", "WREG_WORD", "WREG_BIT", "NUM_DWORD", "BYTE_DWORD", "WORD_DWORD", "BIT_DWORD", "WREG_DWORD",
    "DWORD_WREG", "DWORD_BYTE", "DWORD_WORD", "DWORD_DWORD", "DWORD_BIT", "NUM_FLOAT", "BYTE_FLOAT",
    "DWORD_FLOAT", "WORD_FLOAT", "BIT_FLOAT", "WREG_FLOAT", "FLOAT_WREG", "FLOAT_BYTE", "FLOAT_WORD",
    "FLOAT_DWORD", "FLOAT_FLOAT", "FLOAT_BIT", "NUM_FSR", "NUM_FSR0", "NUM_FSR1", "NUM_FSR2", "LABEL_WORD",
    "RETURN_WREG", "RETURN_BIT", "RETURN_BYTE", "RETURN_WORD", "RETURN_DWORD", "RETURN_FLOAT", "RES", "EQU",
    "LT", "GT", "LE", "NOV", "NC", "NZ", "NN", "GEU", "LTU", "GTU", "LEU", "OA", "SA", "SB", "W0", "W1", "W2",
    "W3", "W4", "W5", "W6", "W7", "W8", "W9", "W10", "W11", "W12", "W13", "W14", "W15", "RETURN_VAR",
    "RETURN_TYPE", "UDATA", "ERROR", "STAMP_SIN", "STAMP_COS", "STAMP_SQR", "AUTO_CONTEXT_SAVE",
};

// DEC2 is missing on purpose from the run DEC0 to DEC10: that spelling is an assembler name with
// its own token, and a word can have only one kind. The 9 HEX, 11 DEC and 17 BIN spellings yield
// one token each, so with REP, WAIT and GET_GALVEX_VERSION the 40 words come to 6 tokens. The
// token alone therefore does not tell HEX2 from HEX4.
const std::vector<std::string> ModifierWords = {
    "HEX", "HEX1", "HEX2", "HEX3", "HEX4", "HEX5", "HEX6", "HEX7", "HEX8", "DEC", "DEC0", "DEC1", "DEC3",
    "DEC4", "DEC5", "DEC6", "DEC7", "DEC8", "DEC9", "DEC10", "BIN", "BIN1", "BIN2", "BIN3", "BIN4", "BIN5",
    "BIN6", "BIN7", "BIN8", "BIN9", "BIN10", "BIN11", "BIN12", "BIN13", "BIN14", "BIN15", "BIN16", "REP",
    "WAIT", "GET_GALVEX_VERSION",
};

// clang-format on

struct TSharedToken {
  // May head only one group; the synonym test fails when a token appears in a second one.
  TTokenCode Token;
  // Must be the complete set of spellings for the token, because it is compared for equality with
  // what the table yields. A new synonym in the table has to be added here too.
  std::vector<std::string> Words;
};

// The synonyms: every token that more than one word yields.
const std::vector<TSharedToken> SharedTokens = {
    {tokASM, {"ASM", "ASM-"}},
    {tokDELAYMS, {"DELAYMS", "PAUSE"}},
    {tokDELAYUS, {"DELAYUS", "PAUSEUS"}},
    {tokON_INTERRUPT,
     {"ON_INTERRUPT", "ON_HARDWARE_INTERRUPT", "ON_HARD_INTERRUPT", "ON_SOFTWARE_INTERRUPT", "ON_SOFT_INTERRUPT"}},
    {tokPRINT, {"PRINT", "LCDOUT"}},
    {tokPULSOUT, {"PULSOUT", "PULSEOUT"}},
    {tokRSOUT, {"RSOUT", "DEBUG"}},
    {tokSERIN, {"SERIN", "SERIN2"}},
    {tokSEROUT, {"SEROUT", "SEROUT2"}},
    {tokSHOUT, {"SHOUT", "SHIFTOUT"}},
    {tokSNOOZE, {"SNOOZE", "NAP"}},
    {tokINC, {"INC", "INCREMENT"}},
    {tokOWRITE, {"OWRITE", "OWOUT"}},
    {tokHSERIAL_CHANGEBAUD, {"HSERIAL_CHANGEBAUD", "HSERIAL1_CHANGEBAUD"}},
    {tokHRSOUT, {"HRSOUT", "HRSOUT1"}},
    {tokHRSOUTLN, {"HRSOUTLN", "HRSOUT1LN"}},
    {tokHSEROUT, {"HSEROUT", "HSEROUT1"}},
    {tokHSEROUTLN, {"HSEROUTLN", "HSEROUT1LN"}},
    {tokHSERIN, {"HSERIN", "HSERIN1"}},
    {tokUSBSERVICE, {"USBSERVICE", "USBPOLL"}},
    {tokGALVEX_START_ADDRESS, {"GALVEX_START_ADDRESS", "GALVEX24_START_ADDRESS"}},
    {tokICD_REQUIRED, {"ICD_REQUIRED", "ICD_REQ"}},
    {tokHSERIAL1_TERMINATOR, {"HSERIAL1_TERMINATOR", "HSERIAL_TERMINATOR"}},
    {tokINTERNAL_BUS, {"INTERNAL_BUS", "BUS_SCL"}},
    {tokLCD_RSPIN, {"LCD_RSPIN", "LCD_A0PIN", "LCD_CSPIN"}},
    {tokADIN_STIME, {"ADIN_STIME", "ADIN_DELAY"}},
    {tokI2COUT, {"I2COUT", "I2CWRITE"}},
    {tokHIGH_INT_SUB_START, {"HIGH_INT_SUB_START", "INT_SUB_START"}},
    {tokHIGH_INT_SUB_END, {"HIGH_INT_SUB_END", "INT_SUB_END"}},
    {tokCHRS, {"CHR$", "STR$"}},
    {tokVARPTR, {"VARPTR", "ADDRESSOF"}},
    {tokI2CIN, {"I2CIN", "I2CREAD"}},
    {tokSHIN, {"SHIN", "SHIFTIN"}},
    {tokOREAD, {"OREAD", "OWIN"}},
    {tokHRSIN, {"HRSIN", "HRSIN1"}},
    {tokRSIN, {"RSIN", "DEBUGIN"}},
    {tokCOUNTER, {"COUNTER", "COUNT"}},
    {tokPULSIN, {"PULSIN", "PULSEIN"}},
    {tokADIN, {"ADIN", "ADCIN"}},
    {tokRCIN, {"RCIN", "RCTIME"}},
    {tokRETURN_VAR, {"RETURN_VAR", "RETURN_TYPE"}},
    {tokLCD_DTPORT,
     {"LCD_DTPORT", "LCD_DATA0_PIN", "LCD_DATA1_PIN", "LCD_DATA2_PIN", "LCD_DATA3_PIN", "LCD_DATA4_PIN",
      "LCD_DATA5_PIN", "LCD_DATA6_PIN", "LCD_DATA7_PIN", "LCD_DATA8_PIN", "LCD_DATA9_PIN", "LCD_DATA10_PIN",
      "LCD_DATA11_PIN", "LCD_DATA12_PIN", "LCD_DATA13_PIN", "LCD_DATA14_PIN", "LCD_DATA15_PIN"}},
    {tokHSERIAL_PARITY, {"HSERIAL_PARITY", "HSERIAL1_PARITY"}},
    {tokHSERIAL_CLEAR, {"HSERIAL_CLEAR", "HSERIAL1_CLEAR"}},
    {tokHSERIAL_SPBRG, {"HSERIAL_SPBRG", "HSERIAL1_SPBRG"}},
    {tokHSERIAL_TXSTA, {"HSERIAL_TXSTA", "HSERIAL1_TXSTA"}},
    {tokHSERIAL_RCSTA, {"HSERIAL_RCSTA", "HSERIAL1_RCSTA"}},
    {tokHSERIAL_BAUD, {"HSERIAL_BAUD", "HSERIAL1_BAUD"}},
    {tokHRSOUT_PACE, {"HRSOUT_PACE", "HRSOUT1_PACE"}},
    {tokHRSOUT_PIN, {"HRSOUT_PIN", "HRSOUT1_PIN"}},
    {tokHRSIN_PIN, {"HRSIN_PIN", "HRSIN1_PIN"}},
    {tokCCP1_PIN, {"CCP1_PIN", "OC1_PIN"}},
    {tokCCP2_PIN, {"CCP2_PIN", "OC2_PIN"}},
    {tokCCP3_PIN, {"CCP3_PIN", "OC3_PIN"}},
    {tokCCP4_PIN, {"CCP4_PIN", "OC4_PIN"}},
    {tokCCP5_PIN, {"CCP5_PIN", "OC5_PIN"}},
    {tokRES,
     {"RES", "LT", "GT", "LE", "NOV", "NC", "NZ", "NN", "GEU", "LTU", "GTU", "LEU", "OA",  "SA",  "SB",  "W0",
      "W1",  "W2", "W3", "W4", "W5",  "W6", "W7", "W8", "W9",  "W10", "W11", "W12", "W13", "W14", "W15", "UDATA"}},
    {tokREMINDERS, {"REMINDERS", "HINTS"}},
    {tokHEX, {"HEX", "HEX1", "HEX2", "HEX3", "HEX4", "HEX5", "HEX6", "HEX7", "HEX8"}},
    {tokDEC, {"DEC", "DEC0", "DEC1", "DEC3", "DEC4", "DEC5", "DEC6", "DEC7", "DEC8", "DEC9", "DEC10"}},
    {tokBIN,
     {"BIN", "BIN1", "BIN2", "BIN3", "BIN4", "BIN5", "BIN6", "BIN7", "BIN8", "BIN9", "BIN10", "BIN11", "BIN12", "BIN13",
      "BIN14", "BIN15", "BIN16"}},
};

// The answer of a plain pass over the table, to hold the indexed look-up to.
int Linear_Lookup(std::string_view word, TTokenKind& kind) {
  // The comparison is exact, so case and blanks count, and the first entry that matches wins. It
  // leaves the global TokenKind alone, which lets a caller compare both answers side by side.
  for (const TKeywordEntry& entry : KeywordTable) {
    if (entry.Word == word) {
      kind = entry.Kind;
      return entry.Token;
    }
  }
  // A miss sets the kind as well, so the caller's variable holds a defined value on both ways out.
  // The -1 lies outside the token range, which starts at 0.
  kind = tkUnknown;
  return -1;
}

// Lookup_Keyword hands back the token as its result and the kind through TokenKind, which lives
// outside this fixture and so outlasts a single test.
class keywords : public ::testing::Test {
 protected:
  // Without the reset, a kind left by the previous test could satisfy a check in the next one.
  void SetUp() override { TokenKind = tkUnknown; }
};

// Ties one word list to the kind its words must have and to the two totals expected of it. Word
// and token totals differ by the number of extra spellings within the kind.
struct TKindList {
  TTokenKind Kind;
  // Points at one of the constant lists above and does not own it; the lists live as long as the
  // program.
  const std::vector<std::string>* Words;
  size_t WordCount;
  // Distinct tokens, not words: two spellings of one token count once here.
  size_t TokenCount;
};

// The totals have to agree with the sums tested below: 385 + 153 + 8 + 184 + 40 = 770 words and
// 322 + 142 + 7 + 152 + 6 = 629 tokens. A new synonym raises only the word total of its kind, a
// word with a new token raises both.
const TKindList KindLists[] = {
    {tkCommand, &CommandWords, 385, 322}, {tkFunction, &FunctionWords, 153, 142}, {tkType, &TypeWords, 8, 7},
    {tkAsmName, &AsmNameWords, 184, 152}, {tkModifier, &ModifierWords, 40, 6},
};

}  // namespace

// Goes from the lists to the table first, looking up each listed word, and then from the table
// back to the lists. The second direction is needed because a table word that no list mentions
// would never be looked up in the first.
TEST_F(keywords, EveryWordHasItsKindAndTheCountsPerKind) {
  std::set<std::string> all;
  std::set<int> allTokens;
  for (const TKindList& list : KindLists) {
    // The two size checks name no word, so the trace is what tells which kind failed.
    SCOPED_TRACE(list.Kind);
    EXPECT_EQ(list.Words->size(), list.WordCount);
    std::set<int> tokens;
    for (const std::string& word : *list.Words) {
      // None of the lists has the kind tkUnknown, so a look-up that left the kind unset would fail
      // here instead of passing on the value from the word before.
      TokenKind = tkUnknown;
      int token = Lookup_Keyword(word);
      EXPECT_GE(token, 0) << word;
      // Tokens are expected in 0 to KeywordTokenCount - 1. Together with the 629 distinct tokens
      // counted below, this means that the numbers 0 to 628 are all in use, without a gap.
      EXPECT_LT(token, KeywordTokenCount) << word;
      EXPECT_EQ(TokenKind, list.Kind) << word;
      tokens.insert(token);
      allTokens.insert(token);
      // The set spans all five lists, so this also catches a word that was put under two kinds.
      EXPECT_TRUE(all.insert(word).second) << word << " listed twice";
    }
    EXPECT_EQ(tokens.size(), list.TokenCount);
  }
  EXPECT_EQ(all.size(), 770u);
  // The token totals of the kinds also add up to 629. If a token were shared between two kinds, it
  // would count in both of their totals but only once here, and the two figures would no longer
  // agree.
  EXPECT_EQ(allTokens.size(), 629u);
  EXPECT_EQ(KeywordTokenCount, 629);
  // The table holds exactly these words, each once.
  ASSERT_EQ(KeywordCount, 770);
  // A set swallows repeated entries, so the comparison of the two sets cannot reveal a word
  // entered twice. That is why the entry count is checked beside it.
  std::set<std::string> tableWords;
  for (const TKeywordEntry& entry : KeywordTable) tableWords.insert(std::string(entry.Word));
  EXPECT_EQ(tableWords, all);
}

// Groups the table's words by the token they yield, then checks each group against SharedTokens.
// What that list does not mention must be a group of one, so a synonym added by accident fails as
// surely as one that got lost.
TEST_F(keywords, SynonymsShareOneTokenAndEveryOtherWordHasItsOwn) {
  std::map<int, std::set<std::string>> wordsOfToken;
  // The token comes from the look-up and not from the entry itself, so the groups show what a
  // caller really gets. A table word that was not found would land under -1.
  for (const TKeywordEntry& entry : KeywordTable)
    wordsOfToken[Lookup_Keyword(entry.Word)].insert(std::string(entry.Word));

  std::set<int> shared;
  for (const TSharedToken& group : SharedTokens) {
    for (const std::string& word : group.Words) EXPECT_EQ(Lookup_Keyword(word), group.Token) << word;
    // Equality works both ways: for tokASM the group must be exactly ASM and ASM-. A token that no
    // word yields gets an empty set from the map here and fails the comparison.
    EXPECT_EQ(wordsOfToken[group.Token], std::set<std::string>(group.Words.begin(), group.Words.end()));
    // Notes the token as dealt with for the loop below and at the same time rejects a second group
    // for it.
    EXPECT_TRUE(shared.insert(group.Token).second);
  }
  for (const auto& [token, words] : wordsOfToken) {
    if (!shared.count(token)) {
      EXPECT_EQ(words.size(), 1u) << *words.begin() << " shares its token";
    }
  }
  // The figures fit together: 629 - 61 = 568 tokens have a single word, which leaves 770 - 568 =
  // 202 words in the groups, 141 more than there are groups.
  EXPECT_EQ(shared.size(), 61u);
}

// Spot checks on neighbours that are easy to mix up: I2CREAD is a function but I2READ a command
// with its own token, DEC2 is an assembler name between decimal modifiers, and SERIAL_TERMINATOR
// stays apart from HSERIAL_TERMINATOR, which yields the HSERIAL1 token.
TEST_F(keywords, NamedTokensAndKinds) {
  struct TCase {
    const char* Word;
    // An int, as the look-up result is compared as one and must have room for -1.
    int Token;
    TTokenKind Kind;
  };
  const TCase cases[] = {
      {"FOR", tokFOR, tkCommand},
      {"PAUSE", tokDELAYMS, tkCommand},
      {"DELAYMS", tokDELAYMS, tkCommand},
      {"LCDOUT", tokPRINT, tkCommand},
      {"I2CWRITE", tokI2COUT, tkCommand},
      {"I2CREAD", tokI2CIN, tkFunction},
      {"I2READ", tokI2READ, tkCommand},
      {"DEC2", tokDEC2, tkAsmName},
      {"DEC3", tokDEC, tkModifier},
      {"DEC10", tokDEC, tkModifier},
      {"HEX8", tokHEX, tkModifier},
      {"BIN16", tokBIN, tkModifier},
      {"REP", tokREP, tkModifier},
      {"WAIT", tokWAIT, tkModifier},
      {"GET_GALVEX_VERSION", tokGET_GALVEX_VERSION, tkModifier},
      {"LOW", tokLOW, tkFunction},
      {"HIGH", tokHIGH, tkCommand},
      {"W7", tokRES, tkAsmName},
      {"UDATA", tokRES, tkAsmName},
      {"EQU", tokEQU, tkAsmName},
      {"BYTE", tokBYTE, tkCommand},
      {"DWORD", tokDWORD, tkType},
      {"HINTS", tokREMINDERS, tkType},
      {"_TQ_FRF", tok_TQ_FRF, tkType},
      {"_REMARK_", tok_REMARK_, tkCommand},
      {"S_ASM", tokS_ASM, tkCommand},
      {"STR", tokSTR, tkCommand},
      {"HSERIAL_TERMINATOR", tokHSERIAL1_TERMINATOR, tkCommand},
      {"SERIAL_TERMINATOR", tokSERIAL_TERMINATOR, tkCommand},
      {"GALVEX24_START_ADDRESS", tokGALVEX_START_ADDRESS, tkCommand},
      {"ON_SOFT_INTERRUPT", tokON_INTERRUPT, tkCommand},
      {"ON_LOW_INTERRUPT", tokON_LOW_INTERRUPT, tkCommand},
      {"DECREMENT", tokDECREMENT, tkCommand},
      {"PSV_ADDRESSOF", tokPSV_ADDRESSOF, tkFunction},
      {"LCD_DTPIN", tokLCD_DTPIN, tkCommand},
      {"LCD_CS1PIN", tokLCD_CS1PIN, tkCommand},
      {"KEYBOARD_IN", tokKEYBOARD_IN, tkFunction},
      {"AUTO_CONTEXT_SAVE", tokAUTO_CONTEXT_SAVE, tkAsmName},
      // The six words with a character other than a letter, a digit or "_".
      {"CHR$", tokCHRS, tkFunction},
      {"STR$", tokCHRS, tkFunction},
      {"MID$", tokMIDS, tkFunction},
      {"LEFT$", tokLEFTS, tkFunction},
      {"RIGHT$", tokRIGHTS, tkFunction},
      {"ASM-", tokASM, tkCommand},
  };
  for (const TCase& c : cases) {
    // Many cases in a row have the same kind, so without the reset a look-up that forgot to set it
    // would pass on the kind of the case before.
    TokenKind = tkUnknown;
    EXPECT_EQ(Lookup_Keyword(c.Word), c.Token) << c.Word;
    EXPECT_EQ(TokenKind, c.Kind) << c.Word;
  }
}

// Pins the set of characters that table words are made of. Code that cuts words out of source text
// by letters, digits and underscores has to treat these six specially, and a seventh would make
// this test fail.
TEST_F(keywords, OnlySixWordsHoldOtherCharacters) {
  std::set<std::string> others;
  for (const TKeywordEntry& entry : KeywordTable) {
    for (char ch : entry.Word) {
      // Lower-case letters count as other characters too, so the test also shows that the table is
      // all upper case.
      bool wordChar = (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
      if (!wordChar) others.insert(std::string(entry.Word));
    }
  }
  EXPECT_EQ(others, (std::set<std::string>{"CHR$", "STR$", "MID$", "LEFT$", "RIGHT$", "ASM-"}));
  // Their stems are other words or none at all.
  EXPECT_EQ(Lookup_Keyword("CHR"), -1);
  // The "$" is part of the word, so a caller that drops it gets a miss and not the function.
  EXPECT_EQ(Lookup_Keyword("MID"), -1);
  // Here the stem is a word as well, and it yields the same token as the form with the hyphen.
  EXPECT_EQ(Lookup_Keyword("ASM"), tokASM);
}

// Near misses of several sorts: wrong case, blanks or a tab at either end, words cut short or made
// longer, and numbers just past a family, such as W16 after W15, HEX9 after HEX8 and DEC11 after
// DEC10. The last one is a byte beyond ASCII, which is negative where char is signed and so must
// not go unconverted into an index.
TEST_F(keywords, WordsThatAreNotInTheTable) {
  const char* words[] = {"for",     "For", "fOR",   "",       "FOR ",   " FOR",  "FOR\t", "FO",   "FORX",
                         "WREG7",   "W16", "SBYTE", "SWORD",  "SDWORD", "DEC11", "HEX9",  "BIN0", "PROC",
                         "ENDPROC", "ISR", "MACRO", "EDATA ", "asm-",   "CHR $", "\xC4"};
  for (const char* word : words) {
    // Starts from a known kind, so the check below proves that a miss really sets tkUnknown and
    // does not merely leave the kind as it was.
    TokenKind = tkCommand;
    EXPECT_EQ(Lookup_Keyword(word), -1) << "[" << word << "]";
    EXPECT_EQ(TokenKind, tkUnknown) << "[" << word << "]";
  }
  // An unknown word right after a known one leaves the kind unknown.
  EXPECT_EQ(Lookup_Keyword("LOW"), tokLOW);
  EXPECT_EQ(TokenKind, tkFunction);
  // LOWX begins with a whole keyword, so a comparison that stopped at the end of the table word
  // would wrongly accept it.
  EXPECT_EQ(Lookup_Keyword("LOWX"), -1);
  EXPECT_EQ(TokenKind, tkUnknown);
}

// The look-up must take a word from a plain character array as well as from a std::string.
TEST_F(keywords, WordInACharacterBuffer) {
  char buffer[350];
  // The filler makes the bytes behind the word count. strcpy writes the five letters and a
  // terminating zero, and the other 344 bytes stay X, so a look-up that took the length from the
  // array or ran past the zero would not find GOSUB.
  std::memset(buffer, 'X', sizeof buffer);
  std::strcpy(buffer, "GOSUB");
  EXPECT_EQ(Lookup_Keyword(buffer), tokGOSUB);
  EXPECT_EQ(Lookup_Keyword(std::string("HRSOUT1LN")), tokHRSOUTLN);
}

// Both questions also set TokenKind to the kind of the word asked about, so a caller that still
// needs the kind of an earlier word must save it before asking. The two answers are not opposites:
// modifiers and unknown words get no to both.
TEST_F(keywords, ReservedAndFunctionQuestions) {
  struct TCase {
    const char* Word;
    // Exact spelling counts here as well: HIGH is reserved, "high" is not.
    bool Reserved;
    bool Function;
    TTokenKind Kind;
  };
  const TCase cases[] = {
      {"HIGH", true, false, tkCommand},   {"BYTE", true, false, tkCommand},
      {"DWORD", true, false, tkType},     {"HINTS", true, false, tkType},
      {"W7", true, false, tkAsmName},     {"DEC2", true, false, tkAsmName},
      {"LOW", false, true, tkFunction},   {"STR$", false, true, tkFunction},
      {"DEC3", false, false, tkModifier}, {"GET_GALVEX_VERSION", false, false, tkModifier},
      {"SBYTE", false, false, tkUnknown}, {"high", false, false, tkUnknown},
      {"", false, false, tkUnknown},
  };
  for (const TCase& c : cases) {
    // The kind is put back before each question, since otherwise the second check could pass on
    // what Is_Reserved_Word had left behind.
    TokenKind = tkModifier;
    EXPECT_EQ(Is_Reserved_Word(c.Word), c.Reserved) << c.Word;
    EXPECT_EQ(TokenKind, c.Kind) << c.Word;
    TokenKind = tkModifier;
    EXPECT_EQ(Is_Function_Word(c.Word), c.Function) << c.Word;
    EXPECT_EQ(TokenKind, c.Kind) << c.Word;
  }
  // Over the whole table: reserved exactly for commands, types and assembler names.
  for (const TKeywordEntry& entry : KeywordTable) {
    // Function words and modifiers are the kinds left over. A kind added to the table later would
    // count as not reserved here until it is named in this line.
    bool reserved = entry.Kind == tkCommand || entry.Kind == tkType || entry.Kind == tkAsmName;
    EXPECT_EQ(Is_Reserved_Word(entry.Word), reserved) << entry.Word;
    EXPECT_EQ(Is_Function_Word(entry.Word), entry.Kind == tkFunction) << entry.Word;
  }
}

// Holds Lookup_Keyword to the plain pass on the table's own words and on variants that differ from
// them by little, where a faulty index would most likely go wrong. The expected answer is worked
// out for each probe because some variants are keywords themselves: BIN1 with a "0" behind it is
// BIN10.
TEST_F(keywords, IndexedLookupAnswersAsAPassOverTheTable) {
  std::vector<std::string> probes;
  for (const TKeywordEntry& entry : KeywordTable) {
    std::string word(entry.Word);
    probes.push_back(word);
    // Starts at length 0, so the empty word is among the probes, and stops short of the whole
    // word, which is already in. FOR gives "", "F" and "FO".
    for (size_t length = 0; length < word.size(); ++length) probes.push_back(word.substr(0, length));
    // Drops the first character, so FOR gives "OR". substr would throw for an empty word, so the
    // table must not hold one.
    probes.push_back(word.substr(1));
    probes.push_back(word + "0");
    probes.push_back(word + "_");
    probes.push_back(word + " ");
    std::string lower = word;
    // Converts A to Z by hand, so the result does not depend on the locale; digits, "_", "$" and
    // "-" stay as they are.
    for (char& ch : lower)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    probes.push_back(lower);
  }
  for (const std::string& probe : probes) {
    // Needs no start value, because Linear_Lookup sets it on a hit and on a miss.
    TTokenKind expectedKind;
    int expected = Linear_Lookup(probe, expectedKind);
    // ASSERT ends the test at the first difference, as one fault in the index could otherwise
    // report a great many probes. The brackets make a trailing blank or an empty probe visible.
    ASSERT_EQ(Lookup_Keyword(probe), expected) << "[" << probe << "]";
    ASSERT_EQ(TokenKind, expectedKind) << "[" << probe << "]";
  }
}

// Compares the generated text file with the table, so it needs a file built from the same table;
// after a change to the words an old file fails here. With the 184 assembler names left out, 770 -
// 184 = 586 lines are expected.
TEST_F(keywords, SpellingListHoldsTheLanguageWordsInTableOrder) {
  const std::string path = std::string(OSTRA_DIST_DIR) + "/includes/sources/keywords24.txt";
  // Binary mode keeps the "\r\n" line ends as they are in the file; text mode on Windows would
  // turn them into "\n" and the comparison would fail.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing: build the keywords24 target";
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function named text and not a string.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string expected;
  for (const TKeywordEntry& entry : KeywordTable)
    if (entry.Kind != tkAsmName) expected += std::string(entry.Word) + "\r\n";
  // Covers the order of the words and the line ends too, including the one behind the last word.
  EXPECT_EQ(text, expected);
  // The line ends on both sides make this a search for a whole line, so MOV inside a longer word
  // would not count.
  EXPECT_EQ(text.find("\r\nMOV\r\n"), std::string::npos);
  // The counterpart to the search above: it shows that a word which should be in the list is found
  // with this pattern, so the miss for MOV is not due to different line ends.
  EXPECT_NE(text.find("\r\nHRSOUT\r\n"), std::string::npos);
}
