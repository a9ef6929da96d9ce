// The keyword table of the language: every reserved word with its token code
// and its kind.  The statement dispatcher chooses a statement's generator by
// the token code; the parsers ask whether a name is a keyword, a reserved word,
// a built-in function or an output modifier.
#pragma once

#include <string_view>

// The kind of a keyword.  The values 2, 4 and 5 are not used.
enum TTokenKind : int {
  tkUnknown = -1,  // not in the table
  tkCommand = 0,   // statement words, Declare settings, VAR BYTE WORD BIT FLOAT
  tkFunction = 1,  // built-in functions and input commands usable in expressions
  tkType = 3,      // DWORD QWORD DOUBLE STRING, the file marker, report switches
  tkAsmName = 6,   // assembler mnemonics, condition codes, W0..W15, reserved operands
  tkModifier = 7,  // output modifiers, REP, WAIT, GET_GALVEX_VERSION
};

// Token codes.  Synonyms share one code, named after the first of them in the
// table ("$" written as "S").  Codes are numbered from 0 in the order in which
// the table first yields them; no caller relies on their values or order.
enum TTokenCode : int {
  // Statement words
  tokFOR, tokTO, tokNEXT, tokSTEP, tokGOSUB, tokRETURN, tokEXIT, tokGOTO, tokHIGH, tokSET, tokIF, tokTHEN,
  tokELSE, tokENDIF, tokELSEIF, tokSELECT, tokCASE, tokENDSELECT, tokBOX, tokCIRCLE, tokLINE, tokLINETO,
  tokLCD_X_RES, tokLCD_Y_RES, tokLCD_FONT_WIDTH, tokLCD_FONT_HEIGHT, tokLCD_RAM_SIZE, tokLCD_TEXT_HOME_ADDRESS,
  tokLCD_TEXT_PAGES, tokLCD_GRAPHIC_PAGES, tokASM, tokENDASM, tokBRANCH, tokBUTTON, tokBRANCHL, tokBUSOUT,
  tokCALL, tokCDATA, tokCLS, tokCURSOR, tokCWRITE, tokCERASE, tokLDATA, tokDECLARE, tokDEFINE, tokDELAYMS,
  tokDELAYUS, tokDELAYCS, tokDEVICE, tokDIM, tokGLOBAL, tokEDATA, tokEND, tokEWRITE, tokTOSHIBA_COMMAND,
  tokTOSHIBA_UDG, tokINCLUDE, tokINPUT, tokLET, tokLCDWRITE, tokCLEAR, tokON_INTERRUPT, tokON_LOW_INTERRUPT,
  tokOUTPUT, tokORG, tokPLOT, tokPRINT, tokPULSOUT, tokPWM, tokHPWM, tokBREAK, tokCONTINUE, tokREM, tokRSOUT,
  tokRSOUTLN, tokSERVO, tokS_ASM, tokSERIN, tokSEROUT, tokSHOUT, tokSNOOZE, tokSLEEP, tokSOUND, tokSOUND2,
  tokSTOP, tokSWAP, tokSYMBOL, tokUNPLOT, tokWHILE, tokWEND, tokINC, tokDECREMENT, tokREPEAT, tokUNTIL, tokDO,
  tokLOOP, tokENDM, tokEXITM, tokCONTEXT, tokLOCAL, tokMACRO_PARAMS, tokTOGGLE, tokOWRITE, tokDTMFOUT,
  tokFREQOUT, tokSTR, tokSTRN, tokHSERIAL_CHANGEBAUD, tokHSERIAL2_CHANGEBAUD, tokHSERIAL3_CHANGEBAUD,
  tokHSERIAL4_CHANGEBAUD, tokHRSOUT, tokHRSOUT2, tokHRSOUT3, tokHRSOUT4, tokHRSOUTLN, tokHRSOUT2LN,
  tokHRSOUT3LN, tokHRSOUT4LN, tokHSEROUT, tokHSEROUT2, tokHSEROUT3, tokHSEROUT4, tokHSEROUTLN, tokHSEROUT2LN,
  tokHSEROUT3LN, tokHSEROUT4LN, tokHSERIN, tokHSERIN2, tokHSERIN3, tokHSERIN4, tokOUTRESERVE1, tokOUTRESERVE2,
  tokOUTRESERVE3, tokOUTRESERVE4, tokXIN, tokXOUT, tokDISABLE, tokENABLE, tokRESUME, tokBSTART, tokBRESTART,
  tokBSTOP, tokBUSACK, tokBUSNACK, tokHBUSOUT, tokHBSTART, tokHBRESTART, tokHBSTOP, tokHBUSACK, tokHBUSNACK,
  tokWRITE, tokI2READ, tokUSBINIT, tokUSBSERVICE, tokUSBIN, tokUSBOUT,
  // Declare settings and a few further statement words
  tokUNSIGNED_DWORDS, tokGALVEX_START_ADDRESS, tokOPTIMISER_LEVEL, tokDEAD_CODE_REMOVE, tokLCD_COMMANDUS,
  tokLCD_DATAUS, tokALL_DIGITAL, tokPORTB_PULLUPS, tokSET_DEFAULTS, tokBOOTLOADER, tokICD_REQUIRED,
  tokX_RAM_AREA, tokY_RAM_AREA, tokJUMP_TO_MAIN, tokLIBRARY_CORE, tokRSOUT_PIN, tokRSIN_PIN, tokSERIAL_BAUD,
  tokRSOUT_BAUD, tokRSOUT_MODE, tokRSIN_MODE, tokRSOUT_PACE, tokRSIN_TIMEOUT, tokSERIAL_DATA, tokSDA_PIN,
  tokSCL_PIN, tokHSDA_PIN, tokHSCL_PIN, tokBUS_DELAYMS, tokSLOW_BUS, tokHBUS_BITRATE, tokHSERIAL_PARITY,
  tokHSERIAL_CLEAR, tokHSERIAL_SPBRG, tokHSERIAL_TXSTA, tokHSERIAL_RCSTA, tokHSERIAL_BAUD, tokHRSOUT_PACE,
  tokHRSOUT_PIN, tokHRSIN_PIN, tokHRSOUT2_PIN, tokHRSIN2_PIN, tokHRSOUT3_PIN, tokHRSIN3_PIN, tokHRSOUT4_PIN,
  tokHRSIN4_PIN, tokHSERIAL2_PARITY, tokHSERIAL2_CLEAR, tokHSERIAL2_SPBRG, tokHSERIAL2_TXSTA,
  tokHSERIAL2_RCSTA, tokHSERIAL2_BAUD, tokHRSOUT2_PACE, tokHSERIAL3_PARITY, tokHSERIAL3_CLEAR,
  tokHSERIAL3_SPBRG, tokHSERIAL3_BAUD, tokHRSOUT3_PACE, tokHSERIAL4_PARITY, tokHSERIAL4_CLEAR,
  tokHSERIAL4_SPBRG, tokHSERIAL4_BAUD, tokHRSOUT4_PACE, tokSERIAL_TERMINATOR, tokHSERIAL1_TERMINATOR,
  tokHSERIAL2_TERMINATOR, tokHSERIAL3_TERMINATOR, tokHSERIAL4_TERMINATOR, tokSERIAL_PARITY, tokFLOAT_ROUNDING,
  tokHIGHLOW_TRIS_REVERSE, tokKEYBOARD_DTA_PIN, tokKEYBOARD_CLK_PIN, tokMOUSE_CLK_PIN, tokMOUSE_DTA_PIN,
  tokIRIN_PIN, tokRC5IN_PIN, tokSONYIN_PIN, tokRC5IN_EXTENDED, tokINTERNAL_BUS, tokFLOAT_DISPLAY_TYPE,
  tokLCD_DTPIN, tokLCD_RSPIN, tokLCD_ENPIN, tokLCD_DTPORT, tokLCD_RWPIN, tokLCD_CS1PIN, tokLCD_CS2PIN,
  tokLCD_CDPIN, tokLCD_CEPIN, tokLCD_WRPIN, tokLCD_RDPIN, tokLCD_RSTPIN, tokLCD_INTERFACE, tokLCD_LINES,
  tokLCD_TYPE, tokINTERNAL_FONT, tokFONT_ADDR, tokGLCD_CS_INVERT, tokGLCD_FAST_STROBE, tokGLCD_STROBE_DELAY,
  tokGLCD_READ_DELAY, tokKEYPAD_PORT, tokSHIFT_DELAYUS, tokADIN_TAD, tokADIN_STIME, tokADIN_RES,
  tokBUTTON_DELAY, tokCCP1_PIN, tokCCP2_PIN, tokCCP3_PIN, tokCCP4_PIN, tokCCP5_PIN, tokBYTE_MATH,
  tokOPTIMISE_BIT_TEST, tokSHOW_SYSTEM_VARIABLES, tokPULSIN_MAXIMUM, tokWATCHDOG, tokXTAL,
  tokSHOW_EXPRESSION_PARTS, tokPLL_REQ, tokDEBUG_REQ, tokAVAILABLE_RAM, tokRESERVE_RAM, tokSTACK_SIZE,
  tokSTACK_START_ADDRESS, tokSTACK_EXPAND, tokSTACK_TOP, tokCORE, tokONBOARD_ADC, tokADC_RESOLUTION,
  tokEEPROM_SIZE, tokONBOARD_UART, tokONBOARD_USB, tokFLASH_CAPABLE, tokSPI_AMOUNT, tokSMALL_MICRO_MODEL,
  tokSINGLE_PAGE_MODEL, tokACCESS_UPPER_64K, tokSEED, tokLOADBIT, tokSETBIT, tokCLEARBIT, tokSETPIN,
  tokCLEARPIN, tokRESET_BANK, tokSET_BANK, tokPUSH, tokPOP, tokI2COUT, tokI2C_BUS_SCL, tokI2C_SLOW_BUS,
  tokHIGH_INT_SUB_START, tokHIGH_INT_SUB_END, tokLOW_INT_SUB_START, tokLOW_INT_SUB_END, tokCONFIG,
  // Built-in functions
  tokPTR8, tokPTR16, tokPTR32, tokPTR64, tokCPTR8, tokCPTR16, tokCPTR32, tokCPTR64, tokTOUCH_ACTIVE,
  tokTOUCH_READ, tokTOUCH_HOTSPOT, tokTOUCH_HOTSPOTTABLE, tokVAL, tokCHRS, tokMIDS, tokLEFTS, tokRIGHTS,
  tokLEN, tokTOUPPER, tokTOLOWER, tokTRIMLEFT, tokTRIMRIGHT, tokTRIM, tokIRIN, tokRC5IN, tokSONYIN, tokVARPTR,
  tokPSV_ADDRESSOF, tokSIZEOF, tokGETBIT, tokGETPIN, tokDIG, tokHBUSIN, tokBUSIN, tokI2CIN, tokSHIN, tokOREAD,
  tokDIV32, tokLREAD, tokLREAD8, tokLREAD16, tokLREAD32, tokLREAD64, tokLREADF, tokHRSIN, tokHRSIN2, tokHRSIN3,
  tokHRSIN4, tokINRESERVE1, tokINRESERVE2, tokINRESERVE3, tokINRESERVE4, tokRSIN, tokCOUNTER, tokCREAD,
  tokCREAD8, tokCREAD16, tokCREAD32, tokCREAD64, tokCREADF, tokEREAD, tokINKEY, tokLCDREAD, tokLOOKDOWN,
  tokLOOKUP, tokLOOKDOWNL, tokLOOKUPL, tokLOW, tokPIXEL, tokPULSIN, tokPOT, tokADIN, tokSIN, tokCOS, tokLOG,
  tokLOG10, tokTAN, tokATAN, tokATAN2, tokASIN, tokACOS, tokEXP, tokPOW, tokISIN, tokICOS, tokISQR, tokFROUND,
  tokFNEAREST, tokMODF, tokFLOOR, tokCEIL, tokDABS, tokDNEAREST, tokMODD, tokDROUND, tokDSIN, tokDCOS, tokDLOG,
  tokDLOG10, tokDTAN, tokDATAN, tokDATAN2, tokDASIN, tokDACOS, tokDEXP, tokDPOW, tokDFLOOR, tokDCEIL, tokDSQR,
  tokRANDOM, tokRCIN, tokNCD, tokDCD, tokSQR, tokABS, tokFABS,
  // Assembler mnemonics, condition codes, working registers and reserved operand names
  tokFILL, tokROL, tokROR, tokDJNZ, tokIJNZ, tokDJZ, tokIJZ, tokDJNC, tokIJNC, tokDJC, tokIJC, tokRETLW,
  tokNOP, tokRCALL, tokBRA, tokBC, tokBNC, tokBZ, tokBNZ, tokBN, tokBNN, tokBOV, tokBNOV, tokCLRWDT, tokCP,
  tokCP0, tokMOV, tokINC2, tokDEC2, tokCPSEQ, tokCPSGT, tokCPSLT, tokCPSNE, tokIOR, tokLNK, tokMUL, tokNEG,
  tokSUB, tokSUBB, tokSUBR, tokSUBBR, tokZE, tokSE, tokXOR, tokULNK, tokCPB, tokNOPR, tokBTST, tokBTSTS,
  tokCOM, tokDISI, tokDIV, tokEXCH, tokFBCL, tokFF1L, tokFF1R, tokCLR, tokDAW, tokADD, tokADDC, tokASR,
  tokBCLR, tokBSET, tokBSW, tokBTSC, tokBTSS, tokRLC, tokRLNC, tokRRC, tokRRNC, tokSETM, tokSL, tokTBLRDH,
  tokTBLRDL, tokTBLWTH, tokTBLWTL, tokPRM_1, tokPRM_2, tokPRM_3, tokPRM_4, tokPRM_5, tokPRM_6, tokPRM_7,
  tokPRM_8, tokPRM_9, tokPRM_10, tokPRM_11, tokPRM_12, tokPRM_13, tokPRM_14, tokPRM_15, tokPRM_COUNT,
  tokNUM_WREG, tokNUM_BYTE, tokNUM_WORD, tokNUM_BIT, tokBYTE_WREG, tokBYTE_BYTE, tokBYTE_WORD, tokBYTE_BIT,
  tokWORD_WREG, tokWORD_BYTE, tokWORD_WORD, tokWORD_BIT, tokBIT_WREG, tokBIT_BYTE, tokBIT_WORD, tokBIT_BIT,
  tokWREG_BYTE, tokWREG_WORD, tokWREG_BIT, tokNUM_DWORD, tokBYTE_DWORD, tokWORD_DWORD, tokBIT_DWORD,
  tokWREG_DWORD, tokDWORD_WREG, tokDWORD_BYTE, tokDWORD_WORD, tokDWORD_DWORD, tokDWORD_BIT, tokNUM_FLOAT,
  tokBYTE_FLOAT, tokDWORD_FLOAT, tokWORD_FLOAT, tokBIT_FLOAT, tokWREG_FLOAT, tokFLOAT_WREG, tokFLOAT_BYTE,
  tokFLOAT_WORD, tokFLOAT_DWORD, tokFLOAT_FLOAT, tokFLOAT_BIT, tokNUM_FSR, tokNUM_FSR0, tokNUM_FSR1,
  tokNUM_FSR2, tokLABEL_WORD, tokRETURN_WREG, tokRETURN_BIT, tokRETURN_BYTE, tokRETURN_WORD, tokRETURN_DWORD,
  tokRETURN_FLOAT, tokRES, tokEQU, tokRETURN_VAR, tokERROR,
  // Type words
  tokVAR, tokBYTE, tokWORD, tokBIT, tokFLOAT, tokDWORD, tokQWORD, tokDOUBLE, tokSTRING,
  // Output modifiers
  tokHEX, tokDEC, tokBIN, tokREP, tokWAIT,
  // Fixed-point functions
  tokFIX8_8TOFLOAT, tokFLOATTOFIX8_8, tokFIX8_8TOINT, tokINTTOFIX8_8, tokFIX8_8ADD, tokFIX8_8SUB, tokFIX8_8MUL,
  tokFIX8_8DIV, tokFIX8_8LESS, tokFIX8_8GREATER, tokFIX8_8LESSEQUAL, tokFIX8_8GREATEREQUAL, tokFIX16_8TOFLOAT,
  tokFLOATTOFIX16_8, tokFIX16_8TOINT, tokINTTOFIX16_8, tokFIX16_8ADD, tokFIX16_8SUB, tokFIX16_8MUL,
  tokFIX16_8DIV, tokFIX16_8LESS, tokFIX16_8GREATER, tokFIX16_8LESSEQUAL, tokFIX16_8GREATEREQUAL,
  // File marker and report switches
  tok_TQ_FRF, tokWARNINGS, tokREMINDERS,
  // Keyboard and mouse input
  tokKEYBOARD_IN, tokMOUSE_IN,
  // Listing and remark switches
  tokCREATE_COFF, tokREMARKS, tok_REMARK_,
  // Version word
  tokGET_GALVEX_VERSION,
  // Further reserved names
  tokSTAMP_SIN, tokSTAMP_COS, tokSTAMP_SQR, tokAUTO_CONTEXT_SAVE,
};

constexpr int KeywordTokenCount = tokAUTO_CONTEXT_SAVE + 1;

struct TKeywordEntry {
  std::string_view Word;
  TTokenCode Token;
  TTokenKind Kind;
};

// The table itself, in its fixed order; every word stands in it once.
constexpr int KeywordCount = 770;
extern const TKeywordEntry KeywordTable[KeywordCount];

// The kind of the word of the most recent Lookup_Keyword (tkUnknown included).
extern TTokenKind TokenKind;

// The word's token code, or -1 when the word is not in the table.  The match is
// exact and case-sensitive.  Always sets TokenKind.
int Lookup_Keyword(std::string_view word);

// True for words of kind tkCommand, tkType or tkAsmName: names a program may
// not declare.  Sets TokenKind.
bool Is_Reserved_Word(std::string_view word);

// True for words of kind tkFunction.  Sets TokenKind.
bool Is_Function_Word(std::string_view word);

// True when the word is the table word or another word of its token (a
// synonym): "CHR$" of "STR$".  Leaves TokenKind as it was.
bool Is_Keyword_Of(std::string_view word, std::string_view tableWord);
