// The signed twins of the double units: every byte, word and dword operand
// widened by the sign it is declared with, every byte, word, dword and
// accumulator destination truncated as a signed number.
#include "compiler/operations/double_arithmetic.h"

namespace {

// The members of the signed addition and multiplication units.
constexpr std::string_view Members109 =
    "BXA CXA TXA WXA DXA FXA XBA XCA XTA XWA XDA XXA BBX BCX BTX BWX BDX BFX BXB BXT BXW BXD BXF BXX CBX CTX "
    "CWX CDX CFX CXB CXT CXW CXD CXF CXX WXB WXT WXW WXD WXX WXF DXB DXT DXW DXD DXF DXX DFX TBX TWX TDX WBX "
    "WCX WTX WWX WDX WFX DBX DCX DTX DWX DDX XBB XBT XBW XBD XBF XCB XCT XCW XCD XCF XWB XWT XWW XWD XWF XDB "
    "XDT XDW XDD XDF XBX XCX XWX XTX XDX XXB XXW XXT XXD XXF FXB FXW FXT FXD FBX FCX FWX FDX TXB TXT TXW TXD "
    "TXX XTB XTT XTW XTD";

// The members of the signed subtraction and division units.
constexpr std::string_view Members99 =
    "BXA CXA WXA DXA FXA XBA XCA XTA XWA XDA XXA BBX BCX BTX BDX BFX BXB BXT BXW BXD BXF BXX CBX CTX CWX CDX "
    "CXB CXT CXW CXD WXB WXT WXW WXD WXF WFX WXX DXB DXT DXW DXD DXF DFX DXX TBX TWX TDX WBX WCX WTX WWX WDX "
    "DBX DCX DTX DWX DDX XBB XBT XBW XBD XBF XCB XCT XCW XCD XCF XWB XWT XWW XWD XWF XDB XDT XDW XDD XDF XBX "
    "XCX XWX XTX XDX XXB XXW XXT XXD XXF FXB FXW FXT FXD FBX FCX FWX FDX XTB XTT XTW XTD";

// The members of the signed remainder unit.
constexpr std::string_view Members114 =
    "BXA CXA WXA DXA FXA XBA XCA XTA XWA XDA XXA BBX BCX BTX BDX BFX BXB BXT BXW BXD BXF BXX CBX CCX CTX CWX "
    "CDX CFX CXB CXT CXW CXD CXF CXX WXB WXT WXW WXD WXF WFX WXX DXB DXT DXW DXD DXF DFX DXX TBX TCX TTX TWX "
    "TDX WBX WCX WTX WWX WDX DBX DCX DTX DWX DDX XBB XBT XBW XBD XBF XCB XCT XCW XCD XCF XWB XWT XWW XWD XWF "
    "XDB XDT XDW XDD XDF XFB XFW XFD XFF XBX XCX XWX XTX XDX XFX XXB XXW XXT XXD XXF XXX FXB FXW FXT FXD FXF "
    "FXX FBX FCX FWX FDX FFX XTB XTT XTW XTD";

constexpr std::string_view SignedDoubleMirrors =
    "XBA XCA XTA XWA XDA CBX TBX WBX WCX WTX DCX XBB XBT XBW XBD XBF XCB XCT XCW XCD XCF XWB XWT XWW XWD XWF "
    "XDB XDT XDW XDD XDF XBX XCX XWX XTX XDX FBX FCX FWX FDX XTB XTT XTW XTD";

// The integer-only signatures whose sum or product a dword always holds
// (with a dword operand both are converted to doubles first).
constexpr std::string_view SignedDoubleIntegerOperands = "BBX BTX TWX BWX WWX";
constexpr std::string_view IntegerTargets = "BBW BTW TWW BWD WWD";
// A sum at the width that holds it: a bit and a word as a dword.
constexpr std::string_view SignedDoubleSumTargets = "BBW BTW TWD BWD WWD";

constexpr auto SignedDoubleAdditionMembers = Double_Rows<109>(Members109, {
    {"XXB XXW XXT XXD XXF FXB FXW FXT FXD", fsExchanged},
    {"BCX", fsRightFirst, fzRightNeutral, frWholeText},
    {"CTX CWX CDX", fsExchanged, fzLeftNeutral, frWholeText},
    {"CFX CXA CXB CXT CXW CXD CXF CXX", fsRightFirst, fzLeftNeutral, frWholeText},
    {SignedDoubleIntegerOperands, fsInteger, fzNone, frPrefix, SignedDoubleSumTargets},
    {SignedDoubleMirrors, fsForward},
});

constexpr auto SignedDoubleSubtractionMembers = Double_Rows<99>(Members99, {
    {"DXB DXT DXW DXD DXF", fsLeftFirst},
    {"XCX FCX", fsRightFirst, fzRightNeutral},
});

constexpr auto SignedDoubleMultiplyMembers = Double_Rows<109>(Members109, {
    {"CTX CWX CDX CFX", fsExchanged},
    {"CXX CXF", fsRightFirst, fzLeftClears},
    {"XXB XXW XXT XXD XXF FXB FXW FXT FXD", fsFar},
    {SignedDoubleIntegerOperands, fsInteger, fzNone, frPrefix, IntegerTargets},
    {SignedDoubleMirrors, fsForward},
});

constexpr auto SignedDoubleDivisionMembers = Double_Rows<99>(Members99, {
    {"DXB DXT DXW DXD DXF", fsLeftFirst},
    {"XCX FCX", fsRightFirst, fzRightClears},
});

constexpr auto RemainderMembers = Double_Rows<114>(Members114, {
    {"DXB DXT DXW DXD DXF", fsLeftFirst},
    {"XCX FCX", fsRightFirst, fzRightClears},
    {"CCX", fsFold},
});

}  // namespace

// (The signed units fold no two constants but the remainder's; the others'
// CCX is the unsigned member's.)
DEFINE_DOUBLE_UNIT(Signed_double_addition, SignedDoubleAdditionMembers, 109, "___adddf3", &TLibraryRequests::adddf3, nullptr,
                   "Signed_integer_addition", true)
DEFINE_DOUBLE_UNIT(Signed_double_subtraction, SignedDoubleSubtractionMembers, 99, "___subdf3", &TLibraryRequests::subdf3,
                   nullptr, "Signed_integer_subtraction", true)
DEFINE_DOUBLE_UNIT(Signed_double_multiply, SignedDoubleMultiplyMembers, 109, "___muldf3", &TLibraryRequests::muldf3, nullptr,
                   "Signed_integer_multiply", true)
DEFINE_DOUBLE_UNIT(Signed_double_divide, SignedDoubleDivisionMembers, 99, "___divdf3", &TLibraryRequests::divdf3, nullptr,
                   "Signed_integer_divide", true)
DEFINE_DOUBLE_UNIT(Signed_double_modulus, RemainderMembers, 114, "___moddf3", &TLibraryRequests::dmodrem, &Double_Remainder,
                   "Signed_integer_modulus", true, true)
