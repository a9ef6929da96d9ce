/*
 * Recognises the reserved words of the language and turns each spelling into a token number and a
 * kind. The word table is the one source of truth: while compiling, a sorted index proves that its
 * words are distinct, and a hash table of row numbers is built from it. At run time Lookup_Keyword
 * probes that hash table, returns the token and leaves the kind in the global TokenKind. The
 * predicates at the end are thin layers over it, so most of them change TokenKind too, and a
 * caller that still needs the earlier kind must save it first.
 */
#include "compiler/text/keywords.h"

#include <algorithm>
#include <array>
#include <cstdint>

// The second result of a look-up, kept outside the return value. It describes the word looked up
// last, whoever asked, so it has to be read before another look-up runs. Is_Keyword_Of is the
// exception that puts the former value back.
TTokenKind TokenKind = tkUnknown;

// Row order has no effect on the result, as words are distinct. Spellings may share a token: PAUSE
// and DELAYMS both give tokDELAYMS. Some groups share one although they differ in meaning, such as
// HEX1 to HEX8 with tokHEX or W0 to W15 with tokRES, so code that needs the digit or the register
// must read the word itself. Words are in upper case and compared exactly. DEC2 is missing from
// the output modifiers because that spelling is already the mnemonic with tokDEC2. KeywordCount
// must match the number of rows: too many rows do not compile.
constexpr TKeywordEntry KeywordTable[KeywordCount] = {
    // Statement words
    {"FOR", tokFOR, tkCommand}, {"TO", tokTO, tkCommand}, {"NEXT", tokNEXT, tkCommand},
    {"STEP", tokSTEP, tkCommand}, {"GOSUB", tokGOSUB, tkCommand}, {"RETURN", tokRETURN, tkCommand},
    {"EXIT", tokEXIT, tkCommand}, {"GOTO", tokGOTO, tkCommand}, {"HIGH", tokHIGH, tkCommand},
    {"SET", tokSET, tkCommand}, {"IF", tokIF, tkCommand}, {"THEN", tokTHEN, tkCommand},
    {"ELSE", tokELSE, tkCommand}, {"ENDIF", tokENDIF, tkCommand}, {"ELSEIF", tokELSEIF, tkCommand},
    {"SELECT", tokSELECT, tkCommand}, {"CASE", tokCASE, tkCommand}, {"ENDSELECT", tokENDSELECT, tkCommand},
    {"BOX", tokBOX, tkCommand}, {"CIRCLE", tokCIRCLE, tkCommand}, {"LINE", tokLINE, tkCommand},
    {"LINETO", tokLINETO, tkCommand}, {"LCD_X_RES", tokLCD_X_RES, tkCommand},
    {"LCD_Y_RES", tokLCD_Y_RES, tkCommand}, {"LCD_FONT_WIDTH", tokLCD_FONT_WIDTH, tkCommand},
    {"LCD_FONT_HEIGHT", tokLCD_FONT_HEIGHT, tkCommand}, {"LCD_RAM_SIZE", tokLCD_RAM_SIZE, tkCommand},
    {"LCD_TEXT_HOME_ADDRESS", tokLCD_TEXT_HOME_ADDRESS, tkCommand},
    {"LCD_TEXT_PAGES", tokLCD_TEXT_PAGES, tkCommand}, {"LCD_GRAPHIC_PAGES", tokLCD_GRAPHIC_PAGES, tkCommand},
    {"ASM", tokASM, tkCommand}, {"ASM-", tokASM, tkCommand}, {"ENDASM", tokENDASM, tkCommand},
    {"BRANCH", tokBRANCH, tkCommand}, {"BUTTON", tokBUTTON, tkCommand}, {"BRANCHL", tokBRANCHL, tkCommand},
    {"BUSOUT", tokBUSOUT, tkCommand}, {"CALL", tokCALL, tkCommand}, {"CDATA", tokCDATA, tkCommand},
    {"CLS", tokCLS, tkCommand}, {"CURSOR", tokCURSOR, tkCommand}, {"CWRITE", tokCWRITE, tkCommand},
    {"CERASE", tokCERASE, tkCommand}, {"LDATA", tokLDATA, tkCommand}, {"DECLARE", tokDECLARE, tkCommand},
    {"DEFINE", tokDEFINE, tkCommand}, {"DELAYMS", tokDELAYMS, tkCommand}, {"PAUSE", tokDELAYMS, tkCommand},
    {"DELAYUS", tokDELAYUS, tkCommand}, {"PAUSEUS", tokDELAYUS, tkCommand}, {"DELAYCS", tokDELAYCS, tkCommand},
    {"DEVICE", tokDEVICE, tkCommand}, {"DIM", tokDIM, tkCommand}, {"GLOBAL", tokGLOBAL, tkCommand},
    {"EDATA", tokEDATA, tkCommand}, {"END", tokEND, tkCommand}, {"EWRITE", tokEWRITE, tkCommand},
    {"TOSHIBA_COMMAND", tokTOSHIBA_COMMAND, tkCommand}, {"TOSHIBA_UDG", tokTOSHIBA_UDG, tkCommand},
    {"INCLUDE", tokINCLUDE, tkCommand}, {"INPUT", tokINPUT, tkCommand}, {"LET", tokLET, tkCommand},
    {"LCDWRITE", tokLCDWRITE, tkCommand}, {"CLEAR", tokCLEAR, tkCommand},
    {"ON_INTERRUPT", tokON_INTERRUPT, tkCommand}, {"ON_HARDWARE_INTERRUPT", tokON_INTERRUPT, tkCommand},
    {"ON_HARD_INTERRUPT", tokON_INTERRUPT, tkCommand}, {"ON_SOFTWARE_INTERRUPT", tokON_INTERRUPT, tkCommand},
    {"ON_SOFT_INTERRUPT", tokON_INTERRUPT, tkCommand}, {"ON_LOW_INTERRUPT", tokON_LOW_INTERRUPT, tkCommand},
    {"OUTPUT", tokOUTPUT, tkCommand}, {"ORG", tokORG, tkCommand}, {"PLOT", tokPLOT, tkCommand},
    {"PRINT", tokPRINT, tkCommand}, {"LCDOUT", tokPRINT, tkCommand}, {"PULSOUT", tokPULSOUT, tkCommand},
    {"PULSEOUT", tokPULSOUT, tkCommand}, {"PWM", tokPWM, tkCommand}, {"HPWM", tokHPWM, tkCommand},
    {"BREAK", tokBREAK, tkCommand}, {"CONTINUE", tokCONTINUE, tkCommand}, {"REM", tokREM, tkCommand},
    {"RSOUT", tokRSOUT, tkCommand}, {"DEBUG", tokRSOUT, tkCommand}, {"RSOUTLN", tokRSOUTLN, tkCommand},
    {"SERVO", tokSERVO, tkCommand}, {"S_ASM", tokS_ASM, tkCommand}, {"SERIN", tokSERIN, tkCommand},
    {"SERIN2", tokSERIN, tkCommand}, {"SEROUT", tokSEROUT, tkCommand}, {"SEROUT2", tokSEROUT, tkCommand},
    {"SHOUT", tokSHOUT, tkCommand}, {"SHIFTOUT", tokSHOUT, tkCommand}, {"SNOOZE", tokSNOOZE, tkCommand},
    {"NAP", tokSNOOZE, tkCommand}, {"SLEEP", tokSLEEP, tkCommand}, {"SOUND", tokSOUND, tkCommand},
    {"SOUND2", tokSOUND2, tkCommand}, {"STOP", tokSTOP, tkCommand}, {"SWAP", tokSWAP, tkCommand},
    {"SYMBOL", tokSYMBOL, tkCommand}, {"UNPLOT", tokUNPLOT, tkCommand}, {"WHILE", tokWHILE, tkCommand},
    {"WEND", tokWEND, tkCommand}, {"INC", tokINC, tkCommand}, {"INCREMENT", tokINC, tkCommand},
    {"DECREMENT", tokDECREMENT, tkCommand}, {"REPEAT", tokREPEAT, tkCommand}, {"UNTIL", tokUNTIL, tkCommand},
    {"DO", tokDO, tkCommand}, {"LOOP", tokLOOP, tkCommand}, {"ENDM", tokENDM, tkCommand},
    {"EXITM", tokEXITM, tkCommand}, {"CONTEXT", tokCONTEXT, tkCommand}, {"LOCAL", tokLOCAL, tkCommand},
    {"MACRO_PARAMS", tokMACRO_PARAMS, tkCommand}, {"TOGGLE", tokTOGGLE, tkCommand},
    {"OWRITE", tokOWRITE, tkCommand}, {"OWOUT", tokOWRITE, tkCommand}, {"DTMFOUT", tokDTMFOUT, tkCommand},
    {"FREQOUT", tokFREQOUT, tkCommand}, {"STR", tokSTR, tkCommand}, {"STRN", tokSTRN, tkCommand},
    {"HSERIAL_CHANGEBAUD", tokHSERIAL_CHANGEBAUD, tkCommand},
    {"HSERIAL1_CHANGEBAUD", tokHSERIAL_CHANGEBAUD, tkCommand},
    {"HSERIAL2_CHANGEBAUD", tokHSERIAL2_CHANGEBAUD, tkCommand},
    {"HSERIAL3_CHANGEBAUD", tokHSERIAL3_CHANGEBAUD, tkCommand},
    {"HSERIAL4_CHANGEBAUD", tokHSERIAL4_CHANGEBAUD, tkCommand}, {"HRSOUT", tokHRSOUT, tkCommand},
    {"HRSOUT1", tokHRSOUT, tkCommand}, {"HRSOUT2", tokHRSOUT2, tkCommand}, {"HRSOUT3", tokHRSOUT3, tkCommand},
    {"HRSOUT4", tokHRSOUT4, tkCommand}, {"HRSOUTLN", tokHRSOUTLN, tkCommand},
    {"HRSOUT1LN", tokHRSOUTLN, tkCommand}, {"HRSOUT2LN", tokHRSOUT2LN, tkCommand},
    {"HRSOUT3LN", tokHRSOUT3LN, tkCommand}, {"HRSOUT4LN", tokHRSOUT4LN, tkCommand},
    {"HSEROUT", tokHSEROUT, tkCommand}, {"HSEROUT1", tokHSEROUT, tkCommand},
    {"HSEROUT2", tokHSEROUT2, tkCommand}, {"HSEROUT3", tokHSEROUT3, tkCommand},
    {"HSEROUT4", tokHSEROUT4, tkCommand}, {"HSEROUTLN", tokHSEROUTLN, tkCommand},
    {"HSEROUT1LN", tokHSEROUTLN, tkCommand}, {"HSEROUT2LN", tokHSEROUT2LN, tkCommand},
    {"HSEROUT3LN", tokHSEROUT3LN, tkCommand}, {"HSEROUT4LN", tokHSEROUT4LN, tkCommand},
    {"HSERIN", tokHSERIN, tkCommand}, {"HSERIN1", tokHSERIN, tkCommand}, {"HSERIN2", tokHSERIN2, tkCommand},
    {"HSERIN3", tokHSERIN3, tkCommand}, {"HSERIN4", tokHSERIN4, tkCommand},
    {"OUTRESERVE1", tokOUTRESERVE1, tkCommand}, {"OUTRESERVE2", tokOUTRESERVE2, tkCommand},
    {"OUTRESERVE3", tokOUTRESERVE3, tkCommand}, {"OUTRESERVE4", tokOUTRESERVE4, tkCommand},
    {"XIN", tokXIN, tkCommand}, {"XOUT", tokXOUT, tkCommand}, {"DISABLE", tokDISABLE, tkCommand},
    {"ENABLE", tokENABLE, tkCommand}, {"RESUME", tokRESUME, tkCommand}, {"BSTART", tokBSTART, tkCommand},
    {"BRESTART", tokBRESTART, tkCommand}, {"BSTOP", tokBSTOP, tkCommand}, {"BUSACK", tokBUSACK, tkCommand},
    {"BUSNACK", tokBUSNACK, tkCommand}, {"HBUSOUT", tokHBUSOUT, tkCommand}, {"HBSTART", tokHBSTART, tkCommand},
    {"HBRESTART", tokHBRESTART, tkCommand}, {"HBSTOP", tokHBSTOP, tkCommand},
    {"HBUSACK", tokHBUSACK, tkCommand}, {"HBUSNACK", tokHBUSNACK, tkCommand}, {"WRITE", tokWRITE, tkCommand},
    {"I2READ", tokI2READ, tkCommand}, {"USBINIT", tokUSBINIT, tkCommand},
    {"USBSERVICE", tokUSBSERVICE, tkCommand}, {"USBPOLL", tokUSBSERVICE, tkCommand},
    {"USBIN", tokUSBIN, tkCommand}, {"USBOUT", tokUSBOUT, tkCommand},
    // Declare settings and a few further statement words
    {"UNSIGNED_DWORDS", tokUNSIGNED_DWORDS, tkCommand},
    {"GALVEX_START_ADDRESS", tokGALVEX_START_ADDRESS, tkCommand},
    {"GALVEX24_START_ADDRESS", tokGALVEX_START_ADDRESS, tkCommand},
    {"OPTIMISER_LEVEL", tokOPTIMISER_LEVEL, tkCommand}, {"DEAD_CODE_REMOVE", tokDEAD_CODE_REMOVE, tkCommand},
    {"LCD_COMMANDUS", tokLCD_COMMANDUS, tkCommand}, {"LCD_DATAUS", tokLCD_DATAUS, tkCommand},
    {"ALL_DIGITAL", tokALL_DIGITAL, tkCommand}, {"PORTB_PULLUPS", tokPORTB_PULLUPS, tkCommand},
    {"SET_DEFAULTS", tokSET_DEFAULTS, tkCommand}, {"BOOTLOADER", tokBOOTLOADER, tkCommand},
    {"ICD_REQUIRED", tokICD_REQUIRED, tkCommand}, {"ICD_REQ", tokICD_REQUIRED, tkCommand},
    {"X_RAM_AREA", tokX_RAM_AREA, tkCommand}, {"Y_RAM_AREA", tokY_RAM_AREA, tkCommand},
    {"JUMP_TO_MAIN", tokJUMP_TO_MAIN, tkCommand}, {"LIBRARY_CORE", tokLIBRARY_CORE, tkCommand},
    {"RSOUT_PIN", tokRSOUT_PIN, tkCommand}, {"RSIN_PIN", tokRSIN_PIN, tkCommand},
    {"SERIAL_BAUD", tokSERIAL_BAUD, tkCommand}, {"RSOUT_BAUD", tokRSOUT_BAUD, tkCommand},
    {"RSOUT_MODE", tokRSOUT_MODE, tkCommand}, {"RSIN_MODE", tokRSIN_MODE, tkCommand},
    {"RSOUT_PACE", tokRSOUT_PACE, tkCommand}, {"RSIN_TIMEOUT", tokRSIN_TIMEOUT, tkCommand},
    {"SERIAL_DATA", tokSERIAL_DATA, tkCommand}, {"SDA_PIN", tokSDA_PIN, tkCommand},
    {"SCL_PIN", tokSCL_PIN, tkCommand}, {"HSDA_PIN", tokHSDA_PIN, tkCommand},
    {"HSCL_PIN", tokHSCL_PIN, tkCommand}, {"BUS_DELAYMS", tokBUS_DELAYMS, tkCommand},
    {"SLOW_BUS", tokSLOW_BUS, tkCommand}, {"HBUS_BITRATE", tokHBUS_BITRATE, tkCommand},
    {"HSERIAL_PARITY", tokHSERIAL_PARITY, tkCommand}, {"HSERIAL1_PARITY", tokHSERIAL_PARITY, tkCommand},
    {"HSERIAL_CLEAR", tokHSERIAL_CLEAR, tkCommand}, {"HSERIAL1_CLEAR", tokHSERIAL_CLEAR, tkCommand},
    {"HSERIAL_SPBRG", tokHSERIAL_SPBRG, tkCommand}, {"HSERIAL1_SPBRG", tokHSERIAL_SPBRG, tkCommand},
    {"HSERIAL_TXSTA", tokHSERIAL_TXSTA, tkCommand}, {"HSERIAL1_TXSTA", tokHSERIAL_TXSTA, tkCommand},
    {"HSERIAL_RCSTA", tokHSERIAL_RCSTA, tkCommand}, {"HSERIAL1_RCSTA", tokHSERIAL_RCSTA, tkCommand},
    {"HSERIAL_BAUD", tokHSERIAL_BAUD, tkCommand}, {"HSERIAL1_BAUD", tokHSERIAL_BAUD, tkCommand},
    {"HRSOUT_PACE", tokHRSOUT_PACE, tkCommand}, {"HRSOUT1_PACE", tokHRSOUT_PACE, tkCommand},
    {"HRSOUT_PIN", tokHRSOUT_PIN, tkCommand}, {"HRSOUT1_PIN", tokHRSOUT_PIN, tkCommand},
    {"HRSIN_PIN", tokHRSIN_PIN, tkCommand}, {"HRSIN1_PIN", tokHRSIN_PIN, tkCommand},
    {"HRSOUT2_PIN", tokHRSOUT2_PIN, tkCommand}, {"HRSIN2_PIN", tokHRSIN2_PIN, tkCommand},
    {"HRSOUT3_PIN", tokHRSOUT3_PIN, tkCommand}, {"HRSIN3_PIN", tokHRSIN3_PIN, tkCommand},
    {"HRSOUT4_PIN", tokHRSOUT4_PIN, tkCommand}, {"HRSIN4_PIN", tokHRSIN4_PIN, tkCommand},
    {"HSERIAL2_PARITY", tokHSERIAL2_PARITY, tkCommand}, {"HSERIAL2_CLEAR", tokHSERIAL2_CLEAR, tkCommand},
    {"HSERIAL2_SPBRG", tokHSERIAL2_SPBRG, tkCommand}, {"HSERIAL2_TXSTA", tokHSERIAL2_TXSTA, tkCommand},
    {"HSERIAL2_RCSTA", tokHSERIAL2_RCSTA, tkCommand}, {"HSERIAL2_BAUD", tokHSERIAL2_BAUD, tkCommand},
    {"HRSOUT2_PACE", tokHRSOUT2_PACE, tkCommand}, {"HSERIAL3_PARITY", tokHSERIAL3_PARITY, tkCommand},
    {"HSERIAL3_CLEAR", tokHSERIAL3_CLEAR, tkCommand}, {"HSERIAL3_SPBRG", tokHSERIAL3_SPBRG, tkCommand},
    {"HSERIAL3_BAUD", tokHSERIAL3_BAUD, tkCommand}, {"HRSOUT3_PACE", tokHRSOUT3_PACE, tkCommand},
    {"HSERIAL4_PARITY", tokHSERIAL4_PARITY, tkCommand}, {"HSERIAL4_CLEAR", tokHSERIAL4_CLEAR, tkCommand},
    {"HSERIAL4_SPBRG", tokHSERIAL4_SPBRG, tkCommand}, {"HSERIAL4_BAUD", tokHSERIAL4_BAUD, tkCommand},
    {"HRSOUT4_PACE", tokHRSOUT4_PACE, tkCommand}, {"SERIAL_TERMINATOR", tokSERIAL_TERMINATOR, tkCommand},
    {"HSERIAL1_TERMINATOR", tokHSERIAL1_TERMINATOR, tkCommand},
    {"HSERIAL_TERMINATOR", tokHSERIAL1_TERMINATOR, tkCommand},
    {"HSERIAL2_TERMINATOR", tokHSERIAL2_TERMINATOR, tkCommand},
    {"HSERIAL3_TERMINATOR", tokHSERIAL3_TERMINATOR, tkCommand},
    {"HSERIAL4_TERMINATOR", tokHSERIAL4_TERMINATOR, tkCommand}, {"SERIAL_PARITY", tokSERIAL_PARITY, tkCommand},
    {"FLOAT_ROUNDING", tokFLOAT_ROUNDING, tkCommand},
    {"HIGHLOW_TRIS_REVERSE", tokHIGHLOW_TRIS_REVERSE, tkCommand},
    {"KEYBOARD_DTA_PIN", tokKEYBOARD_DTA_PIN, tkCommand}, {"KEYBOARD_CLK_PIN", tokKEYBOARD_CLK_PIN, tkCommand},
    {"MOUSE_CLK_PIN", tokMOUSE_CLK_PIN, tkCommand}, {"MOUSE_DTA_PIN", tokMOUSE_DTA_PIN, tkCommand},
    {"IRIN_PIN", tokIRIN_PIN, tkCommand}, {"RC5IN_PIN", tokRC5IN_PIN, tkCommand},
    {"SONYIN_PIN", tokSONYIN_PIN, tkCommand}, {"RC5IN_EXTENDED", tokRC5IN_EXTENDED, tkCommand},
    {"INTERNAL_BUS", tokINTERNAL_BUS, tkCommand}, {"FLOAT_DISPLAY_TYPE", tokFLOAT_DISPLAY_TYPE, tkCommand},
    {"BUS_SCL", tokINTERNAL_BUS, tkCommand}, {"LCD_DTPIN", tokLCD_DTPIN, tkCommand},
    {"LCD_RSPIN", tokLCD_RSPIN, tkCommand}, {"LCD_A0PIN", tokLCD_RSPIN, tkCommand},
    {"LCD_CSPIN", tokLCD_RSPIN, tkCommand}, {"LCD_ENPIN", tokLCD_ENPIN, tkCommand},
    {"LCD_DTPORT", tokLCD_DTPORT, tkCommand}, {"LCD_DATA0_PIN", tokLCD_DTPORT, tkCommand},
    {"LCD_DATA1_PIN", tokLCD_DTPORT, tkCommand}, {"LCD_DATA2_PIN", tokLCD_DTPORT, tkCommand},
    {"LCD_DATA3_PIN", tokLCD_DTPORT, tkCommand}, {"LCD_DATA4_PIN", tokLCD_DTPORT, tkCommand},
    {"LCD_DATA5_PIN", tokLCD_DTPORT, tkCommand}, {"LCD_DATA6_PIN", tokLCD_DTPORT, tkCommand},
    {"LCD_DATA7_PIN", tokLCD_DTPORT, tkCommand}, {"LCD_DATA8_PIN", tokLCD_DTPORT, tkCommand},
    {"LCD_DATA9_PIN", tokLCD_DTPORT, tkCommand}, {"LCD_DATA10_PIN", tokLCD_DTPORT, tkCommand},
    {"LCD_DATA11_PIN", tokLCD_DTPORT, tkCommand}, {"LCD_DATA12_PIN", tokLCD_DTPORT, tkCommand},
    {"LCD_DATA13_PIN", tokLCD_DTPORT, tkCommand}, {"LCD_DATA14_PIN", tokLCD_DTPORT, tkCommand},
    {"LCD_DATA15_PIN", tokLCD_DTPORT, tkCommand}, {"LCD_RWPIN", tokLCD_RWPIN, tkCommand},
    {"LCD_CS1PIN", tokLCD_CS1PIN, tkCommand}, {"LCD_CS2PIN", tokLCD_CS2PIN, tkCommand},
    {"LCD_CDPIN", tokLCD_CDPIN, tkCommand}, {"LCD_CEPIN", tokLCD_CEPIN, tkCommand},
    {"LCD_WRPIN", tokLCD_WRPIN, tkCommand}, {"LCD_RDPIN", tokLCD_RDPIN, tkCommand},
    {"LCD_RSTPIN", tokLCD_RSTPIN, tkCommand}, {"LCD_INTERFACE", tokLCD_INTERFACE, tkCommand},
    {"LCD_LINES", tokLCD_LINES, tkCommand}, {"LCD_TYPE", tokLCD_TYPE, tkCommand},
    {"INTERNAL_FONT", tokINTERNAL_FONT, tkCommand}, {"FONT_ADDR", tokFONT_ADDR, tkCommand},
    {"GLCD_CS_INVERT", tokGLCD_CS_INVERT, tkCommand}, {"GLCD_FAST_STROBE", tokGLCD_FAST_STROBE, tkCommand},
    {"GLCD_STROBE_DELAY", tokGLCD_STROBE_DELAY, tkCommand}, {"GLCD_READ_DELAY", tokGLCD_READ_DELAY, tkCommand},
    {"KEYPAD_PORT", tokKEYPAD_PORT, tkCommand}, {"SHIFT_DELAYUS", tokSHIFT_DELAYUS, tkCommand},
    {"ADIN_TAD", tokADIN_TAD, tkCommand}, {"ADIN_STIME", tokADIN_STIME, tkCommand},
    {"ADIN_DELAY", tokADIN_STIME, tkCommand}, {"ADIN_RES", tokADIN_RES, tkCommand},
    {"BUTTON_DELAY", tokBUTTON_DELAY, tkCommand}, {"CCP1_PIN", tokCCP1_PIN, tkCommand},
    {"OC1_PIN", tokCCP1_PIN, tkCommand}, {"CCP2_PIN", tokCCP2_PIN, tkCommand},
    {"OC2_PIN", tokCCP2_PIN, tkCommand}, {"CCP3_PIN", tokCCP3_PIN, tkCommand},
    {"OC3_PIN", tokCCP3_PIN, tkCommand}, {"CCP4_PIN", tokCCP4_PIN, tkCommand},
    {"OC4_PIN", tokCCP4_PIN, tkCommand}, {"CCP5_PIN", tokCCP5_PIN, tkCommand},
    {"OC5_PIN", tokCCP5_PIN, tkCommand}, {"BYTE_MATH", tokBYTE_MATH, tkCommand},
    {"OPTIMISE_BIT_TEST", tokOPTIMISE_BIT_TEST, tkCommand},
    {"SHOW_SYSTEM_VARIABLES", tokSHOW_SYSTEM_VARIABLES, tkCommand},
    {"PULSIN_MAXIMUM", tokPULSIN_MAXIMUM, tkCommand}, {"WATCHDOG", tokWATCHDOG, tkCommand},
    {"XTAL", tokXTAL, tkCommand}, {"SHOW_EXPRESSION_PARTS", tokSHOW_EXPRESSION_PARTS, tkCommand},
    {"PLL_REQ", tokPLL_REQ, tkCommand}, {"DEBUG_REQ", tokDEBUG_REQ, tkCommand},
    {"AVAILABLE_RAM", tokAVAILABLE_RAM, tkCommand}, {"RESERVE_RAM", tokRESERVE_RAM, tkCommand},
    {"STACK_SIZE", tokSTACK_SIZE, tkCommand}, {"STACK_START_ADDRESS", tokSTACK_START_ADDRESS, tkCommand},
    {"STACK_EXPAND", tokSTACK_EXPAND, tkCommand}, {"STACK_TOP", tokSTACK_TOP, tkCommand},
    {"CORE", tokCORE, tkCommand}, {"ONBOARD_ADC", tokONBOARD_ADC, tkCommand},
    {"ADC_RESOLUTION", tokADC_RESOLUTION, tkCommand}, {"EEPROM_SIZE", tokEEPROM_SIZE, tkCommand},
    {"ONBOARD_UART", tokONBOARD_UART, tkCommand}, {"ONBOARD_USB", tokONBOARD_USB, tkCommand},
    {"FLASH_CAPABLE", tokFLASH_CAPABLE, tkCommand}, {"SPI_AMOUNT", tokSPI_AMOUNT, tkCommand},
    {"SMALL_MICRO_MODEL", tokSMALL_MICRO_MODEL, tkCommand},
    {"SINGLE_PAGE_MODEL", tokSINGLE_PAGE_MODEL, tkCommand},
    {"ACCESS_UPPER_64K", tokACCESS_UPPER_64K, tkCommand}, {"SEED", tokSEED, tkCommand},
    {"LOADBIT", tokLOADBIT, tkCommand}, {"SETBIT", tokSETBIT, tkCommand}, {"CLEARBIT", tokCLEARBIT, tkCommand},
    {"SETPIN", tokSETPIN, tkCommand}, {"CLEARPIN", tokCLEARPIN, tkCommand},
    {"RESET_BANK", tokRESET_BANK, tkCommand}, {"SET_BANK", tokSET_BANK, tkCommand},
    {"PUSH", tokPUSH, tkCommand}, {"POP", tokPOP, tkCommand}, {"I2COUT", tokI2COUT, tkCommand},
    {"I2CWRITE", tokI2COUT, tkCommand}, {"I2C_BUS_SCL", tokI2C_BUS_SCL, tkCommand},
    {"I2C_SLOW_BUS", tokI2C_SLOW_BUS, tkCommand}, {"HIGH_INT_SUB_START", tokHIGH_INT_SUB_START, tkCommand},
    {"INT_SUB_START", tokHIGH_INT_SUB_START, tkCommand}, {"HIGH_INT_SUB_END", tokHIGH_INT_SUB_END, tkCommand},
    {"INT_SUB_END", tokHIGH_INT_SUB_END, tkCommand}, {"LOW_INT_SUB_START", tokLOW_INT_SUB_START, tkCommand},
    {"LOW_INT_SUB_END", tokLOW_INT_SUB_END, tkCommand}, {"CONFIG", tokCONFIG, tkCommand},
    // Built-in functions
    {"PTR8", tokPTR8, tkFunction}, {"PTR16", tokPTR16, tkFunction}, {"PTR32", tokPTR32, tkFunction},
    {"PTR64", tokPTR64, tkFunction}, {"CPTR8", tokCPTR8, tkFunction}, {"CPTR16", tokCPTR16, tkFunction},
    {"CPTR32", tokCPTR32, tkFunction}, {"CPTR64", tokCPTR64, tkFunction},
    {"TOUCH_ACTIVE", tokTOUCH_ACTIVE, tkFunction}, {"TOUCH_READ", tokTOUCH_READ, tkFunction},
    {"TOUCH_HOTSPOT", tokTOUCH_HOTSPOT, tkFunction}, {"TOUCH_HOTSPOTTABLE", tokTOUCH_HOTSPOTTABLE, tkFunction},
    {"VAL", tokVAL, tkFunction}, {"CHR$", tokCHRS, tkFunction}, {"STR$", tokCHRS, tkFunction},
    {"MID$", tokMIDS, tkFunction}, {"LEFT$", tokLEFTS, tkFunction}, {"RIGHT$", tokRIGHTS, tkFunction},
    {"LEN", tokLEN, tkFunction}, {"TOUPPER", tokTOUPPER, tkFunction}, {"TOLOWER", tokTOLOWER, tkFunction},
    {"TRIMLEFT", tokTRIMLEFT, tkFunction}, {"TRIMRIGHT", tokTRIMRIGHT, tkFunction},
    {"TRIM", tokTRIM, tkFunction}, {"IRIN", tokIRIN, tkFunction}, {"RC5IN", tokRC5IN, tkFunction},
    {"SONYIN", tokSONYIN, tkFunction}, {"VARPTR", tokVARPTR, tkFunction}, {"ADDRESSOF", tokVARPTR, tkFunction},
    {"PSV_ADDRESSOF", tokPSV_ADDRESSOF, tkFunction}, {"SIZEOF", tokSIZEOF, tkFunction},
    {"GETBIT", tokGETBIT, tkFunction}, {"GETPIN", tokGETPIN, tkFunction}, {"DIG", tokDIG, tkFunction},
    {"HBUSIN", tokHBUSIN, tkFunction}, {"BUSIN", tokBUSIN, tkFunction}, {"I2CIN", tokI2CIN, tkFunction},
    {"I2CREAD", tokI2CIN, tkFunction}, {"SHIN", tokSHIN, tkFunction}, {"SHIFTIN", tokSHIN, tkFunction},
    {"OREAD", tokOREAD, tkFunction}, {"OWIN", tokOREAD, tkFunction}, {"DIV32", tokDIV32, tkFunction},
    {"LREAD", tokLREAD, tkFunction}, {"LREAD8", tokLREAD8, tkFunction}, {"LREAD16", tokLREAD16, tkFunction},
    {"LREAD32", tokLREAD32, tkFunction}, {"LREAD64", tokLREAD64, tkFunction},
    {"LREADF", tokLREADF, tkFunction}, {"HRSIN", tokHRSIN, tkFunction}, {"HRSIN1", tokHRSIN, tkFunction},
    {"HRSIN2", tokHRSIN2, tkFunction}, {"HRSIN3", tokHRSIN3, tkFunction}, {"HRSIN4", tokHRSIN4, tkFunction},
    {"INRESERVE1", tokINRESERVE1, tkFunction}, {"INRESERVE2", tokINRESERVE2, tkFunction},
    {"INRESERVE3", tokINRESERVE3, tkFunction}, {"INRESERVE4", tokINRESERVE4, tkFunction},
    {"RSIN", tokRSIN, tkFunction}, {"DEBUGIN", tokRSIN, tkFunction}, {"COUNTER", tokCOUNTER, tkFunction},
    {"COUNT", tokCOUNTER, tkFunction}, {"CREAD", tokCREAD, tkFunction}, {"CREAD8", tokCREAD8, tkFunction},
    {"CREAD16", tokCREAD16, tkFunction}, {"CREAD32", tokCREAD32, tkFunction},
    {"CREAD64", tokCREAD64, tkFunction}, {"CREADF", tokCREADF, tkFunction}, {"EREAD", tokEREAD, tkFunction},
    {"INKEY", tokINKEY, tkFunction}, {"LCDREAD", tokLCDREAD, tkFunction},
    {"LOOKDOWN", tokLOOKDOWN, tkFunction}, {"LOOKUP", tokLOOKUP, tkFunction},
    {"LOOKDOWNL", tokLOOKDOWNL, tkFunction}, {"LOOKUPL", tokLOOKUPL, tkFunction}, {"LOW", tokLOW, tkFunction},
    {"PIXEL", tokPIXEL, tkFunction}, {"PULSIN", tokPULSIN, tkFunction}, {"PULSEIN", tokPULSIN, tkFunction},
    {"POT", tokPOT, tkFunction}, {"ADIN", tokADIN, tkFunction}, {"ADCIN", tokADIN, tkFunction},
    {"SIN", tokSIN, tkFunction}, {"COS", tokCOS, tkFunction}, {"LOG", tokLOG, tkFunction},
    {"LOG10", tokLOG10, tkFunction}, {"TAN", tokTAN, tkFunction}, {"ATAN", tokATAN, tkFunction},
    {"ATAN2", tokATAN2, tkFunction}, {"ASIN", tokASIN, tkFunction}, {"ACOS", tokACOS, tkFunction},
    {"EXP", tokEXP, tkFunction}, {"POW", tokPOW, tkFunction}, {"ISIN", tokISIN, tkFunction},
    {"ICOS", tokICOS, tkFunction}, {"ISQR", tokISQR, tkFunction}, {"FROUND", tokFROUND, tkFunction},
    {"FNEAREST", tokFNEAREST, tkFunction}, {"MODF", tokMODF, tkFunction}, {"FLOOR", tokFLOOR, tkFunction},
    {"CEIL", tokCEIL, tkFunction}, {"DABS", tokDABS, tkFunction}, {"DNEAREST", tokDNEAREST, tkFunction},
    {"MODD", tokMODD, tkFunction}, {"DROUND", tokDROUND, tkFunction}, {"DSIN", tokDSIN, tkFunction},
    {"DCOS", tokDCOS, tkFunction}, {"DLOG", tokDLOG, tkFunction}, {"DLOG10", tokDLOG10, tkFunction},
    {"DTAN", tokDTAN, tkFunction}, {"DATAN", tokDATAN, tkFunction}, {"DATAN2", tokDATAN2, tkFunction},
    {"DASIN", tokDASIN, tkFunction}, {"DACOS", tokDACOS, tkFunction}, {"DEXP", tokDEXP, tkFunction},
    {"DPOW", tokDPOW, tkFunction}, {"DFLOOR", tokDFLOOR, tkFunction}, {"DCEIL", tokDCEIL, tkFunction},
    {"DSQR", tokDSQR, tkFunction}, {"RANDOM", tokRANDOM, tkFunction}, {"RCIN", tokRCIN, tkFunction},
    {"RCTIME", tokRCIN, tkFunction}, {"NCD", tokNCD, tkFunction}, {"DCD", tokDCD, tkFunction},
    {"SQR", tokSQR, tkFunction}, {"ABS", tokABS, tkFunction}, {"FABS", tokFABS, tkFunction},
    // Assembler mnemonics, condition codes, working registers and reserved operand names
    {"FILL", tokFILL, tkAsmName}, {"ROL", tokROL, tkAsmName}, {"ROR", tokROR, tkAsmName},
    {"DJNZ", tokDJNZ, tkAsmName}, {"IJNZ", tokIJNZ, tkAsmName}, {"DJZ", tokDJZ, tkAsmName},
    {"IJZ", tokIJZ, tkAsmName}, {"DJNC", tokDJNC, tkAsmName}, {"IJNC", tokIJNC, tkAsmName},
    {"DJC", tokDJC, tkAsmName}, {"IJC", tokIJC, tkAsmName}, {"RETLW", tokRETLW, tkAsmName},
    {"NOP", tokNOP, tkAsmName}, {"RCALL", tokRCALL, tkAsmName}, {"BRA", tokBRA, tkAsmName},
    {"BC", tokBC, tkAsmName}, {"BNC", tokBNC, tkAsmName}, {"BZ", tokBZ, tkAsmName}, {"BNZ", tokBNZ, tkAsmName},
    {"BN", tokBN, tkAsmName}, {"BNN", tokBNN, tkAsmName}, {"BOV", tokBOV, tkAsmName},
    {"BNOV", tokBNOV, tkAsmName}, {"CLRWDT", tokCLRWDT, tkAsmName}, {"CP", tokCP, tkAsmName},
    {"CP0", tokCP0, tkAsmName}, {"MOV", tokMOV, tkAsmName}, {"INC2", tokINC2, tkAsmName},
    {"DEC2", tokDEC2, tkAsmName}, {"CPSEQ", tokCPSEQ, tkAsmName}, {"CPSGT", tokCPSGT, tkAsmName},
    {"CPSLT", tokCPSLT, tkAsmName}, {"CPSNE", tokCPSNE, tkAsmName}, {"IOR", tokIOR, tkAsmName},
    {"LNK", tokLNK, tkAsmName}, {"MUL", tokMUL, tkAsmName}, {"NEG", tokNEG, tkAsmName},
    {"SUB", tokSUB, tkAsmName}, {"SUBB", tokSUBB, tkAsmName}, {"SUBR", tokSUBR, tkAsmName},
    {"SUBBR", tokSUBBR, tkAsmName}, {"ZE", tokZE, tkAsmName}, {"SE", tokSE, tkAsmName},
    {"XOR", tokXOR, tkAsmName}, {"ULNK", tokULNK, tkAsmName}, {"CPB", tokCPB, tkAsmName},
    {"NOPR", tokNOPR, tkAsmName}, {"BTST", tokBTST, tkAsmName}, {"BTSTS", tokBTSTS, tkAsmName},
    {"COM", tokCOM, tkAsmName}, {"DISI", tokDISI, tkAsmName}, {"DIV", tokDIV, tkAsmName},
    {"EXCH", tokEXCH, tkAsmName}, {"FBCL", tokFBCL, tkAsmName}, {"FF1L", tokFF1L, tkAsmName},
    {"FF1R", tokFF1R, tkAsmName}, {"CLR", tokCLR, tkAsmName}, {"DAW", tokDAW, tkAsmName},
    {"ADD", tokADD, tkAsmName}, {"ADDC", tokADDC, tkAsmName}, {"ASR", tokASR, tkAsmName},
    {"BCLR", tokBCLR, tkAsmName}, {"BSET", tokBSET, tkAsmName}, {"BSW", tokBSW, tkAsmName},
    {"BTSC", tokBTSC, tkAsmName}, {"BTSS", tokBTSS, tkAsmName}, {"RLC", tokRLC, tkAsmName},
    {"RLNC", tokRLNC, tkAsmName}, {"RRC", tokRRC, tkAsmName}, {"RRNC", tokRRNC, tkAsmName},
    {"SETM", tokSETM, tkAsmName}, {"SL", tokSL, tkAsmName}, {"TBLRDH", tokTBLRDH, tkAsmName},
    {"TBLRDL", tokTBLRDL, tkAsmName}, {"TBLWTH", tokTBLWTH, tkAsmName}, {"TBLWTL", tokTBLWTL, tkAsmName},
    {"PRM_1", tokPRM_1, tkAsmName}, {"PRM_2", tokPRM_2, tkAsmName}, {"PRM_3", tokPRM_3, tkAsmName},
    {"PRM_4", tokPRM_4, tkAsmName}, {"PRM_5", tokPRM_5, tkAsmName}, {"PRM_6", tokPRM_6, tkAsmName},
    {"PRM_7", tokPRM_7, tkAsmName}, {"PRM_8", tokPRM_8, tkAsmName}, {"PRM_9", tokPRM_9, tkAsmName},
    {"PRM_10", tokPRM_10, tkAsmName}, {"PRM_11", tokPRM_11, tkAsmName}, {"PRM_12", tokPRM_12, tkAsmName},
    {"PRM_13", tokPRM_13, tkAsmName}, {"PRM_14", tokPRM_14, tkAsmName}, {"PRM_15", tokPRM_15, tkAsmName},
    {"PRM_COUNT", tokPRM_COUNT, tkAsmName}, {"NUM_WREG", tokNUM_WREG, tkAsmName},
    {"NUM_BYTE", tokNUM_BYTE, tkAsmName}, {"NUM_WORD", tokNUM_WORD, tkAsmName},
    {"NUM_BIT", tokNUM_BIT, tkAsmName}, {"BYTE_WREG", tokBYTE_WREG, tkAsmName},
    {"BYTE_BYTE", tokBYTE_BYTE, tkAsmName}, {"BYTE_WORD", tokBYTE_WORD, tkAsmName},
    {"BYTE_BIT", tokBYTE_BIT, tkAsmName}, {"WORD_WREG", tokWORD_WREG, tkAsmName},
    {"WORD_BYTE", tokWORD_BYTE, tkAsmName}, {"WORD_WORD", tokWORD_WORD, tkAsmName},
    {"WORD_BIT", tokWORD_BIT, tkAsmName}, {"BIT_WREG", tokBIT_WREG, tkAsmName},
    {"BIT_BYTE", tokBIT_BYTE, tkAsmName}, {"BIT_WORD", tokBIT_WORD, tkAsmName},
    {"BIT_BIT", tokBIT_BIT, tkAsmName}, {"WREG_BYTE", tokWREG_BYTE, tkAsmName},
    {"WREG_WORD", tokWREG_WORD, tkAsmName}, {"WREG_BIT", tokWREG_BIT, tkAsmName},
    {"NUM_DWORD", tokNUM_DWORD, tkAsmName}, {"BYTE_DWORD", tokBYTE_DWORD, tkAsmName},
    {"WORD_DWORD", tokWORD_DWORD, tkAsmName}, {"BIT_DWORD", tokBIT_DWORD, tkAsmName},
    {"WREG_DWORD", tokWREG_DWORD, tkAsmName}, {"DWORD_WREG", tokDWORD_WREG, tkAsmName},
    {"DWORD_BYTE", tokDWORD_BYTE, tkAsmName}, {"DWORD_WORD", tokDWORD_WORD, tkAsmName},
    {"DWORD_DWORD", tokDWORD_DWORD, tkAsmName}, {"DWORD_BIT", tokDWORD_BIT, tkAsmName},
    {"NUM_FLOAT", tokNUM_FLOAT, tkAsmName}, {"BYTE_FLOAT", tokBYTE_FLOAT, tkAsmName},
    {"DWORD_FLOAT", tokDWORD_FLOAT, tkAsmName}, {"WORD_FLOAT", tokWORD_FLOAT, tkAsmName},
    {"BIT_FLOAT", tokBIT_FLOAT, tkAsmName}, {"WREG_FLOAT", tokWREG_FLOAT, tkAsmName},
    {"FLOAT_WREG", tokFLOAT_WREG, tkAsmName}, {"FLOAT_BYTE", tokFLOAT_BYTE, tkAsmName},
    {"FLOAT_WORD", tokFLOAT_WORD, tkAsmName}, {"FLOAT_DWORD", tokFLOAT_DWORD, tkAsmName},
    {"FLOAT_FLOAT", tokFLOAT_FLOAT, tkAsmName}, {"FLOAT_BIT", tokFLOAT_BIT, tkAsmName},
    {"NUM_FSR", tokNUM_FSR, tkAsmName}, {"NUM_FSR0", tokNUM_FSR0, tkAsmName},
    {"NUM_FSR1", tokNUM_FSR1, tkAsmName}, {"NUM_FSR2", tokNUM_FSR2, tkAsmName},
    {"LABEL_WORD", tokLABEL_WORD, tkAsmName}, {"RETURN_WREG", tokRETURN_WREG, tkAsmName},
    {"RETURN_BIT", tokRETURN_BIT, tkAsmName}, {"RETURN_BYTE", tokRETURN_BYTE, tkAsmName},
    {"RETURN_WORD", tokRETURN_WORD, tkAsmName}, {"RETURN_DWORD", tokRETURN_DWORD, tkAsmName},
    {"RETURN_FLOAT", tokRETURN_FLOAT, tkAsmName}, {"RES", tokRES, tkAsmName}, {"EQU", tokEQU, tkAsmName},
    {"LT", tokRES, tkAsmName}, {"GT", tokRES, tkAsmName}, {"LE", tokRES, tkAsmName},
    {"NOV", tokRES, tkAsmName}, {"NC", tokRES, tkAsmName}, {"NZ", tokRES, tkAsmName},
    {"NN", tokRES, tkAsmName}, {"GEU", tokRES, tkAsmName}, {"LTU", tokRES, tkAsmName},
    {"GTU", tokRES, tkAsmName}, {"LEU", tokRES, tkAsmName}, {"OA", tokRES, tkAsmName},
    {"SA", tokRES, tkAsmName}, {"SB", tokRES, tkAsmName}, {"W0", tokRES, tkAsmName}, {"W1", tokRES, tkAsmName},
    {"W2", tokRES, tkAsmName}, {"W3", tokRES, tkAsmName}, {"W4", tokRES, tkAsmName}, {"W5", tokRES, tkAsmName},
    {"W6", tokRES, tkAsmName}, {"W7", tokRES, tkAsmName}, {"W8", tokRES, tkAsmName}, {"W9", tokRES, tkAsmName},
    {"W10", tokRES, tkAsmName}, {"W11", tokRES, tkAsmName}, {"W12", tokRES, tkAsmName},
    {"W13", tokRES, tkAsmName}, {"W14", tokRES, tkAsmName}, {"W15", tokRES, tkAsmName},
    {"RETURN_VAR", tokRETURN_VAR, tkAsmName}, {"RETURN_TYPE", tokRETURN_VAR, tkAsmName},
    {"UDATA", tokRES, tkAsmName}, {"ERROR", tokERROR, tkAsmName},
    // Type words
    {"VAR", tokVAR, tkCommand}, {"BYTE", tokBYTE, tkCommand}, {"WORD", tokWORD, tkCommand},
    {"BIT", tokBIT, tkCommand}, {"FLOAT", tokFLOAT, tkCommand}, {"DWORD", tokDWORD, tkType},
    {"QWORD", tokQWORD, tkType}, {"DOUBLE", tokDOUBLE, tkType}, {"STRING", tokSTRING, tkType},
    // Output modifiers
    {"HEX", tokHEX, tkModifier}, {"HEX1", tokHEX, tkModifier}, {"HEX2", tokHEX, tkModifier},
    {"HEX3", tokHEX, tkModifier}, {"HEX4", tokHEX, tkModifier}, {"HEX5", tokHEX, tkModifier},
    {"HEX6", tokHEX, tkModifier}, {"HEX7", tokHEX, tkModifier}, {"HEX8", tokHEX, tkModifier},
    {"DEC", tokDEC, tkModifier}, {"DEC0", tokDEC, tkModifier}, {"DEC1", tokDEC, tkModifier},
    {"DEC3", tokDEC, tkModifier}, {"DEC4", tokDEC, tkModifier}, {"DEC5", tokDEC, tkModifier},
    {"DEC6", tokDEC, tkModifier}, {"DEC7", tokDEC, tkModifier}, {"DEC8", tokDEC, tkModifier},
    {"DEC9", tokDEC, tkModifier}, {"DEC10", tokDEC, tkModifier}, {"BIN", tokBIN, tkModifier},
    {"BIN1", tokBIN, tkModifier}, {"BIN2", tokBIN, tkModifier}, {"BIN3", tokBIN, tkModifier},
    {"BIN4", tokBIN, tkModifier}, {"BIN5", tokBIN, tkModifier}, {"BIN6", tokBIN, tkModifier},
    {"BIN7", tokBIN, tkModifier}, {"BIN8", tokBIN, tkModifier}, {"BIN9", tokBIN, tkModifier},
    {"BIN10", tokBIN, tkModifier}, {"BIN11", tokBIN, tkModifier}, {"BIN12", tokBIN, tkModifier},
    {"BIN13", tokBIN, tkModifier}, {"BIN14", tokBIN, tkModifier}, {"BIN15", tokBIN, tkModifier},
    {"BIN16", tokBIN, tkModifier}, {"REP", tokREP, tkModifier}, {"WAIT", tokWAIT, tkModifier},
    // Fixed-point functions
    {"FIX8_8TOFLOAT", tokFIX8_8TOFLOAT, tkFunction}, {"FLOATTOFIX8_8", tokFLOATTOFIX8_8, tkFunction},
    {"FIX8_8TOINT", tokFIX8_8TOINT, tkFunction}, {"INTTOFIX8_8", tokINTTOFIX8_8, tkFunction},
    {"FIX8_8ADD", tokFIX8_8ADD, tkFunction}, {"FIX8_8SUB", tokFIX8_8SUB, tkFunction},
    {"FIX8_8MUL", tokFIX8_8MUL, tkFunction}, {"FIX8_8DIV", tokFIX8_8DIV, tkFunction},
    {"FIX8_8LESS", tokFIX8_8LESS, tkFunction}, {"FIX8_8GREATER", tokFIX8_8GREATER, tkFunction},
    {"FIX8_8LESSEQUAL", tokFIX8_8LESSEQUAL, tkFunction},
    {"FIX8_8GREATEREQUAL", tokFIX8_8GREATEREQUAL, tkFunction},
    {"FIX16_8TOFLOAT", tokFIX16_8TOFLOAT, tkFunction}, {"FLOATTOFIX16_8", tokFLOATTOFIX16_8, tkFunction},
    {"FIX16_8TOINT", tokFIX16_8TOINT, tkFunction}, {"INTTOFIX16_8", tokINTTOFIX16_8, tkFunction},
    {"FIX16_8ADD", tokFIX16_8ADD, tkFunction}, {"FIX16_8SUB", tokFIX16_8SUB, tkFunction},
    {"FIX16_8MUL", tokFIX16_8MUL, tkFunction}, {"FIX16_8DIV", tokFIX16_8DIV, tkFunction},
    {"FIX16_8LESS", tokFIX16_8LESS, tkFunction}, {"FIX16_8GREATER", tokFIX16_8GREATER, tkFunction},
    {"FIX16_8LESSEQUAL", tokFIX16_8LESSEQUAL, tkFunction},
    {"FIX16_8GREATEREQUAL", tokFIX16_8GREATEREQUAL, tkFunction},
    // File marker and report switches
    {"_TQ_FRF", tok_TQ_FRF, tkType}, {"WARNINGS", tokWARNINGS, tkType}, {"REMINDERS", tokREMINDERS, tkType},
    {"HINTS", tokREMINDERS, tkType},
    // Keyboard and mouse input
    {"KEYBOARD_IN", tokKEYBOARD_IN, tkFunction}, {"MOUSE_IN", tokMOUSE_IN, tkFunction},
    // Listing and remark switches
    {"CREATE_COFF", tokCREATE_COFF, tkCommand}, {"REMARKS", tokREMARKS, tkCommand},
    {"_REMARK_", tok_REMARK_, tkCommand},
    // Version word
    {"GET_GALVEX_VERSION", tokGET_GALVEX_VERSION, tkModifier},
    // Further reserved names
    {"STAMP_SIN", tokSTAMP_SIN, tkAsmName}, {"STAMP_COS", tokSTAMP_COS, tkAsmName},
    {"STAMP_SQR", tokSTAMP_SQR, tkAsmName}, {"AUTO_CONTEXT_SAVE", tokAUTO_CONTEXT_SAVE, tkAsmName},
};

namespace {

// The rows sorted by word, made while compiling, to show that no word is
// listed twice: a look-up then gives the same answer as a pass over the table.
constexpr std::array<std::uint16_t, KeywordCount> KeywordIndex = [] {
  // The braces zero the array first, since a constant expression may not read elements that have
  // no value yet. The elements are row numbers and not copies of the rows, so the table itself
  // stays in its written order while the index is sorted.
  std::array<std::uint16_t, KeywordCount> index{};
  // Starts as the identity, 0, 1, 2 and so on, so that each row number is present exactly once;
  // sorting then only permutes them. The 16-bit element holds row numbers up to 65535.
  for (int row = 0; row < KeywordCount; ++row) index[row] = static_cast<std::uint16_t>(row);
  // Orders row numbers by the text they refer to, character by character, with a shorter word
  // ahead of a longer one that begins with it: DEC, DEC0, DEC1, DEC10, DEC2, DEC3. Equal words
  // have no order between them but do end up side by side, which is what the check below depends
  // on. Calling std::sort inside a constant expression needs C++20.
  std::sort(index.begin(), index.end(), [](std::uint16_t a, std::uint16_t b) {
    return KeywordTable[a].Word < KeywordTable[b].Word;
  });
  return index;
}();

// Compares each word with its neighbour in sorted order. One pass is enough because equal words
// are adjacent there; over the unsorted table, each pair of rows would have to be compared. It
// reads through KeywordIndex, so a change to the sort order there must still bring equal words
// together.
constexpr bool Words_Are_Distinct() {
  // Starts at 1 because each step looks back at i - 1. A table with one row has no pair to compare
  // and counts as distinct.
  for (int i = 1; i < KeywordCount; ++i)
    if (KeywordTable[KeywordIndex[i - 1]].Word == KeywordTable[KeywordIndex[i]].Word) return false;
  return true;
}
// Stops the build when a spelling is entered again, even with the same token and kind. Adding DEC2
// as an output modifier would fail here, for instance, because the mnemonic row has that word.
// Without this check both rows would get a slot, the look-up would return whichever was placed
// first, and the later row could not be reached.
static_assert(Words_Are_Distinct(), "a word stands in the keyword table twice");

}  // namespace

namespace {

// The rows by a hash of their words, made while compiling: open-addressed
// slots, a power of two of them, at least four for each row, probed one after
// the other. A look-up finds the row of the word, the only one, as the
// sorted rows give it.
constexpr std::size_t KeywordSlotCount = [] {
  // Doubling from 1 gives the smallest power of two that is not below four times the row count.
  // With 600 rows, for example, the limit is 2400, and the count goes 1024, 2048, 4096 and stops.
  // A power of two lets the code wrap a slot number with a bit mask in place of a division. The
  // spare room keeps probe runs short and guarantees empty slots, which the probe loops need in
  // order to end.
  std::size_t count = 1;
  while (count < 4 * static_cast<std::size_t>(KeywordCount)) count *= 2;
  return count;
}();

// The 32-bit FNV-1a hash with one extra mixing step. It is constexpr because the same function has
// to serve both sides: it places the rows while compiling and finds them at run time. If the two
// ever computed different values, words in the table would be reported as unknown. Traced for the
// single letter A: the start value 0x811C9DC5 becomes 0x811C9D84 after the exclusive or with 0x41,
// 0xC40BF6CC after the multiplication, and 0xC40A7EDB after the final fold.
constexpr std::uint32_t Keyword_Hash(std::string_view word) {
  // The standard FNV start value for 32 bits. The type is unsigned so that the multiplication
  // below wraps modulo 2 to the power 32, which is well defined; signed overflow would not be, and
  // would be rejected in a constant expression.
  std::uint32_t hash = 2166136261u;
  for (const char c : word) {
    // Plain char may be signed, and a character above 127 would then widen to a negative number
    // and flip the upper 24 bits as well. Going through unsigned char changes only the low eight
    // bits, whatever the platform.
    hash ^= static_cast<unsigned char>(c);
    // The FNV prime for 32 bits. Multiplying after the exclusive or spreads each character into
    // higher bits and makes the order of characters count, so that words such as ROL and LOR do
    // not collide merely by having the same letters.
    hash *= 16777619u;
  }
  // The slot mask keeps only the low bits, while a multiplication carries differences upwards and
  // never down. Folding the upper bits onto the lower ones lets them take part in choosing the
  // slot as well.
  return hash ^ (hash >> 15);
}

// Maps a slot to a row number of KeywordTable, with -1 for an empty slot. Being constexpr, it is
// complete before any code runs: there is no set-up call to make and no initialisation order to
// respect. Rows are only added while it is built and nothing is removed later, so an empty slot
// reliably marks the end of a probe run. The 16-bit signed element limits the table to row numbers
// up to 32767.
constexpr std::array<std::int16_t, KeywordSlotCount> KeywordSlots = [] {
  std::array<std::int16_t, KeywordSlotCount> slots{};
  // The array starts with zeros, and 0 is a valid row number, that of FOR. The slots therefore
  // have to be marked empty before the first row is placed, or the probe below would find all of
  // them taken and never stop.
  for (std::int16_t& slot : slots) slot = -1;
  // Places rows in table order. When two words want the same slot, the earlier row keeps it and
  // the later one moves on; this affects the number of probes but not which row a look-up finds.
  for (int row = 0; row < KeywordCount; ++row) {
    // The mask equals the remainder of a division by the slot count, because that count is a power
    // of two. With 4096 slots, the hash 0xC40A7EDB from the example above gives 0xEDB, slot 3803.
    // If it is taken, the next lines try 3804, 3805 and so on, and go from 4095 back to 0. The
    // search ends because at most a quarter of the slots are ever filled.
    std::size_t slot = Keyword_Hash(KeywordTable[row].Word) & (KeywordSlotCount - 1);
    while (slots[slot] >= 0) slot = (slot + 1) & (KeywordSlotCount - 1);
    // Stores the row number and not the hash or the word, so a look-up must still compare the text
    // of the row it reaches. The cast is needed because row is an int.
    slots[slot] = static_cast<std::int16_t>(row);
  }
  return slots;
}();

}  // namespace

// Returns the token of a word, or -1 if the table does not have it, and sets TokenKind in both
// cases. The match is exact: the table is in upper case, so the caller has to pass the word in
// upper case and without surrounding blanks, and "for" would be unknown where "FOR" is found.
// PAUSE gives tokDELAYMS with tkCommand, SIN gives tokSIN with tkFunction. The view is read only
// during the call and not kept, so it may point into a temporary string.
int Lookup_Keyword(std::string_view word) {
  // Has to be the same hash and the same mask as in the building of KeywordSlots, since the search
  // must begin where the placing of the row began.
  std::size_t slot = Keyword_Hash(word) & (KeywordSlotCount - 1);
  // Follows the same path as the placing did, one slot at a time with wrap-around. An empty slot
  // proves the word absent: had it been in the table, it would have been placed there at the
  // latest. A program's own identifiers usually end here after few steps. The loop needs no
  // counter, as the table is never full.
  for (; KeywordSlots[slot] >= 0; slot = (slot + 1) & (KeywordSlotCount - 1)) {
    const TKeywordEntry& entry = KeywordTable[KeywordSlots[slot]];
    // Different words can share a slot, or stand in each other's probe run, so reaching a filled
    // slot proves nothing until the text agrees. On a mismatch the search goes on to the next slot
    // and does not give up. The first match is final because words are distinct.
    if (entry.Word == word) {
      // Written before the return so that both results belong to the same row. Two spellings with
      // one token still have a kind each, taken from their own rows.
      TokenKind = entry.Kind;
      return entry.Token;
    }
  }
  // Resets the kind on a miss. Without this, an unknown word would appear to have the kind of the
  // word looked up before it, and Is_Reserved_Word and Is_Function_Word, which look at nothing but
  // TokenKind, would give wrong answers.
  TokenKind = tkUnknown;
  // Callers tell a miss from a hit by the sign, as Is_Keyword_Of does with its test for token >=
  // 0.
  return -1;
}

// Tells whether a word is a given table word or another spelling of it, by comparing tokens.
// Is_Keyword_Of("PAUSE", "DELAYMS") is true because both rows carry tokDELAYMS. Unlike the other
// look-ups here, it leaves TokenKind as it found it, so it can be asked in the middle of handling
// a word whose kind is still needed.
bool Is_Keyword_Of(std::string_view word, std::string_view tableWord) {
  // The quick way out for identical text, with no look-up and no change to TokenKind. It also
  // means that two equal words count as the same even when neither is in the table.
  if (word == tableWord) return true;
  // Taken before the first look-up, because both look-ups below overwrite the global.
  const TTokenKind kind = TokenKind;
  const int token = Lookup_Keyword(word);
  // The test for token >= 0 comes first for a reason: two unknown words both give -1 and would
  // otherwise be taken for spellings of one keyword. It also saves the second look-up when the
  // first one missed. If only tableWord is unknown, its -1 cannot equal a token that passed the
  // test. Rows that share a token as a group compare as equal too: W0 and LT, both tokRES, give
  // true.
  const bool same = token >= 0 && token == Lookup_Keyword(tableWord);
  // Puts back the caller's kind whether or not the words matched.
  TokenKind = kind;
  return same;
}
// True for words of the kinds command, type and assembler name: DIM, DWORD and MOV, for example.
// Built-in functions such as SIN, output modifiers such as HEX and unknown words give false, so
// false does not mean that the word is absent from the table. A row's kind decides this, so giving
// a word another kind in the table can change the answer. TokenKind holds the kind of this word
// afterwards.
bool Is_Reserved_Word(std::string_view word) {
  // The token is not needed here; the call is made for its effect on TokenKind, which the next
  // line tests.
  Lookup_Keyword(word);
  // BYTE, WORD, BIT and FLOAT are entered as commands while DWORD, QWORD, DOUBLE and STRING are
  // entered as types, so both kinds must be accepted to cover the type words. A new kind added to
  // the enumeration counts as not reserved until it is listed here.
  return TokenKind == tkCommand || TokenKind == tkType || TokenKind == tkAsmName;
}

// True for built-in functions, among them the fixed-point ones and alternative spellings such as
// ADCIN for ADIN. No word passes both this test and Is_Reserved_Word, because a word has one row
// and a row has one kind. Like that test, it overwrites TokenKind.
bool Is_Function_Word(std::string_view word) {
  Lookup_Keyword(word);
  // STR$ passes and STR does not: the first is a function row with tokCHRS, the second a command
  // row with tokSTR. A miss has already set tkUnknown and so gives false.
  return TokenKind == tkFunction;
}
