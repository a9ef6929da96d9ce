#include "compiler/operations/double_arithmetic.h"

namespace {

// The members of the units without a bit left of a double (subtraction,
// division, remainder).
constexpr std::string_view Members115 =
    "BXA CXA WXA DXA FXA XBA XCA XTA XWA XDA XXA BBX BCX BTX BWX BDX BFX BXB BXT BXW BXD BXF BXX CBX CCX CTX "
    "CWX CDX CFX CXB CXT CXW CXD CXF CXX WXB WXT WXW WXD WXF WFX WXX DXB DXT DXW DXD DXF DFX DXX TBX TCX TTX "
    "TWX TDX WBX WCX WTX WWX WDX DBX DCX DTX DWX DDX XBB XBT XBW XBD XBF XCB XCT XCW XCD XCF XWB XWT XWW XWD "
    "XWF XDB XDT XDW XDD XDF XFB XFW XFD XFF XBX XCX XWX XTX XDX XFX XXB XXW XXT XXD XXF XXX FXB FXW FXT FXD "
    "FXF FXX FBX FCX FWX FDX FFX XTB XTT XTW XTD";

// The mirror members of the commutative units (their twins have the
// operands exchanged).
constexpr std::string_view DoubleMirrors =
    "XBA XCA XTA XWA XDA CBX TBX TCX WBX WCX WTX DCX XBB XBT XBW XBD XBF XCB XCT XCW XCD XCF XWB XWT XWW XWD "
    "XWF XDB XDT XDW XDD XDF XBX XCX XWX XTX XDX FBX FCX FWX FDX XTB XTT XTW XTD";

// The integer-only signatures whose sum or product a dword always holds;
// with a dword operand both operands are converted to doubles first (a sum
// or product of two dwords may need more than 32 bits).
constexpr std::string_view DoubleIntegerOperands = "BBX BTX BWX TTX TWX WWX";

constexpr auto DoubleAdditionMembers = Double_Rows<121>(Double_Signature_Order, {
    {"XXB XXW XXT XXD XXX XXF FXB FXW FXT FXD FXF FXX FFX XFB XFW XFD XFF", fsExchanged},
    {"BCX", fsRightFirst, fzRightNeutral, frWholeText},
    {"CTX CWX CDX", fsExchanged, fzLeftNeutral, frWholeText},
    {"CFX CXA CXB CXT CXW CXD CXF", fsRightFirst, fzLeftNeutral, frWholeText},
    {"CXX", fsRightFirst, fzLeftNeutral, frPrefix},
    {"CCX", fsFold},
    // (A sum at the width that holds it: a bit and a word as a dword.)
    {DoubleIntegerOperands, fsInteger, fzNone, frPrefix, "BBW BTW BWD TTA TWD WWD"},
    {DoubleMirrors, fsForward},
    {"XFX", fsForward},
});

constexpr auto DoubleSubtractionMembers = Double_Rows<115>(Members115, {
    {"DXB DXT DXW DXD DXF", fsLeftFirst},
    {"XCX FCX", fsRightFirst, fzRightNeutral},
    {"CCX", fsFold},
});

constexpr auto DoubleMultiplyMembers = Double_Rows<121>(Double_Signature_Order, {
    {"CTX CWX CDX CFX DFX XFB XFW XFD XFF", fsExchanged},
    {"XXB XXW XXT XXD XXF XXX FXB FXW FXT FXD FXF FXX", fsFar},
    {"CXX CXF", fsRightFirst, fzLeftClears},
    {"CCX", fsFold},
    {DoubleIntegerOperands, fsInteger, fzNone, frPrefix, "BBW BTW BWD TTB TWW WWD"},
    {DoubleMirrors, fsForward},
});

// Division and remainder: a constant divisor 0 of a double or float
// dividend gives 0.
constexpr auto DoubleDivisionMembers = Double_Rows<115>(Members115, {
    {"DXB DXT DXW DXD DXF", fsLeftFirst},
    {"XCX FCX", fsRightFirst, fzRightClears},
    {"CCX", fsFold},
});

}  // namespace

DEFINE_DOUBLE_UNIT(Double_addition, DoubleAdditionMembers, 121, "___adddf3", &TLibraryRequests::adddf3, &Double_Sum,
                   "Integer_addition")
DEFINE_DOUBLE_UNIT(Double_subtraction, DoubleSubtractionMembers, 115, "___subdf3", &TLibraryRequests::subdf3, &Double_Difference,
                   "Integer_subtraction")
DEFINE_DOUBLE_UNIT(Double_multiply, DoubleMultiplyMembers, 121, "___muldf3", &TLibraryRequests::muldf3, &Double_Product,
                   "Integer_multiply")
DEFINE_DOUBLE_UNIT(Double_divide, DoubleDivisionMembers, 115, "___divdf3", &TLibraryRequests::divdf3, &Double_Quotient,
                   "Integer_divide")
DEFINE_DOUBLE_UNIT(Double_modulus, DoubleDivisionMembers, 115, "___moddf3", &TLibraryRequests::dmodrem, &Double_Remainder,
                   "Integer_modulus", false, true)
