#include "compiler/operations/float_arithmetic.h"

#include <cmath>

namespace {

constexpr double Sum(double l, double r) { return l + r; }
constexpr double Difference(double l, double r) { return l - r; }
constexpr double Product(double l, double r) { return l * r; }
// A divisor 0 is taken as 1, so the dividend itself is loaded.
constexpr double Quotient(double l, double r) { return l / (r == 0 ? 1.0 : r); }
// The remainder as "___modsf3" gives it: the quotient cut toward zero, the
// sign of the dividend.
double Remainder(double l, double r) { return std::fmod(l, r == 0 ? 1.0 : r); }

// The integer-only signatures whose sum or product a dword always holds,
// and the integer member that computes each: a sum at the width that holds
// it (a bit and a word as a dword, as a byte and a word are).
constexpr std::string_view AdditionIntegers = "BBF BTF BWF TTF TWF WWF";
constexpr std::string_view AdditionIntegerTargets = "BBW BTW BWD TTA TWD WWD";
constexpr std::string_view MultiplyIntegerTargets = "BBW BTW BWD TTB TWW WWD";
// With a dword operand the sum or product may need more than 32 bits: both
// operands are converted and added or multiplied as singles, as the
// subtraction does.
#define DWORD_INTEGER_OPERANDS "BDF TDF WDF DBF DTF DWF DDF"

// The mirror members of the commutative units and their twins.
constexpr std::string_view FloatMirrors =
    "FBA FCA FTA FWA FDA CBF TBF TCF WBF WCF WTF DCF FBB FBT FBW FBD FCB FCT FCW FCD FWB FWT FWW FWD FDB FDT "
    "FDW FDD FBF FCF FWF FTF FDF FTB FTT FTW FTD";
constexpr std::string_view MirrorTwins =
    "BFA CFA TFA WFA DFA BCF BTF CTF BWF CWF TWF CDF BFB BFT BFW BFD CFB CFT CFW CFD WFB WFT WFW WFD DFB DFT "
    "DFW DFD BFF CFF WFF TFF DFF TFB TFT TFW TFD";

constexpr TFloatRule AdditionRules[] = {
    {"BFA TFA WFA DFA FFA BFB BFT BFW BFD BFF WFB WFT WFW WFD WFF DFB DFT DFW DFD DFF TFB TFT TFW TFD TFF "
     DWORD_INTEGER_OPERANDS},
    {"FFB FFW FFT FFD FFF", fsExchanged},
    {"BCF", fsRightFirst, fzRightNeutral},
    {"CTF CWF CDF", fsExchanged, fzLeftNeutral},
    {"CFA CFB CFT CFW CFD CFF", fsRightFirst, fzLeftNeutral},
    {"CCF", fsFold},
    {AdditionIntegers, fsInteger, fzNone, AdditionIntegerTargets},
    {FloatMirrors, fsForward, fzNone, MirrorTwins},
};

// Two integer operands are converted and subtracted as singles, as the
// double unit does: a difference below 0 or beyond the width of either
// operand keeps its value (3 - 5 is -2, a bit less a dword is no byte).
constexpr TFloatRule SubtractionRules[] = {
    {"BFA CFA TFA WFA DFA FBA FTA FWA FDA FFA BFB BFT BFW BFD BFF CBF CTF CWF CDF CFB CFT CFW CFD CFF WFB WFT "
     "WFW WFD WFF DFB DFT DFW DFD DFF FBB FBT FBW FBD FWB FWT FWW FWD FDB FDT FDW FDD FBF FWF FTF FDF TFB TFT "
     "TFW TFD TFF FTB FTT FTW FTD BBF BTF BWF BDF TBF TTF TWF TDF WBF WTF WWF WDF DBF DTF DWF DDF"},
    {"TCF WCF", fsRightFirst, fzRightNeutral},
    {"BCF DCF", fsLeftFirst, fzRightNeutral},
    {"FCA FCB FCT FCW FCD FCF", fsFar, fzRightNeutral},
    {"FFB FFW FFT FFD FFF", fsFar},
    {"CCF", fsFold},
};

constexpr TFloatRule MultiplyRules[] = {
    {"CFA TFA WFA DFA BCF BFB BFT BFW BFD BFF CFB CFT CFW CFD WFB WFT WFW WFD WFF DFB DFT DFW DFD DFF TFB TFT "
     "TFW TFD TFF " DWORD_INTEGER_OPERANDS},
    {"BFA", fsLeftFirst},
    {"CTF CWF CDF", fsExchanged},
    {"FFA FFB FFW FFT FFD FFF", fsFar},
    {"CFF", fsRightFirst, fzLeftClears},
    {"CCF", fsFold},
    {AdditionIntegers, fsInteger, fzNone, MultiplyIntegerTargets},
    {FloatMirrors, fsForward, fzNone, MirrorTwins},
};

// Division and remainder: every member the template (the integer-only
// signatures too), but for these.
constexpr TFloatRule DivideRules[] = {
    {Float_Signature_Order},
    {"FFA FFB FFT FFW FFD FFF FCA FCB FCT FCW FCD", fsFar},
    {"FCF", fsFar, fzRightClears},
    {"DFB DFT DFW DFD DCF", fsLeftFirst},
    {"CCF", fsFold},
};

constexpr TFloatRule ModulusRules[] = {
    {Float_Signature_Order},
    {"FCA FFA FCB FCT FCW FCD FCF FFB FFW FFT FFD FFF", fsFar},
    {"DFB DFT DFW DFD", fsLeftFirst},
    {"CCF", fsFold},
};

// What the signed units do otherwise than their twins.
constexpr TFloatRule SignedSubtractionDeviations[] = {
    {"BCF DCF", fsRightFirst, fzRightNeutral},
    {"FFA", fsFar},
};
constexpr TFloatRule SignedMultiplyDeviations[] = {{"BFA"}};
constexpr TFloatRule SignedDivideDeviations[] = {{"DCF"}};

constexpr auto FloatAdditionMembers = Float_Unit_Rows<91>("", AdditionRules);
constexpr auto FloatSubtractionMembers = Float_Unit_Rows<91>("", SubtractionRules);
constexpr auto FloatMultiplyMembers = Float_Unit_Rows<91>("", MultiplyRules);
constexpr auto DivideMembers = Float_Unit_Rows<91>("", DivideRules);
constexpr auto ModulusMembers = Float_Unit_Rows<90>("TFA", ModulusRules);

constexpr auto SignedAdditionMembers = Float_Unit_Rows<88>("TCF TTF FFF", AdditionRules);
constexpr auto SignedSubtractionMembers =
    Float_Unit_Rows<85>("CFF TCF TTF FFF TFT TFF", SubtractionRules, SignedSubtractionDeviations);
constexpr auto SignedMultiplyMembers = Float_Unit_Rows<88>("TCF TTF FFF", MultiplyRules, SignedMultiplyDeviations);
constexpr auto SignedDivideMembers =
    Float_Unit_Rows<85>("CFF TCF TTF FFF TFT TFF", DivideRules, SignedDivideDeviations);
constexpr auto SignedModulusMembers = Float_Unit_Rows<90>("TFA", ModulusRules);

#undef DWORD_INTEGER_OPERANDS

}  // namespace

DEFINE_FLOAT_UNIT(Float_addition, FloatAdditionMembers, 91, "___addsf3", &TLibraryRequests::addsf3, frWholeText, &Sum,
                  true, "Integer_addition")
DEFINE_FLOAT_UNIT(Float_subtraction, FloatSubtractionMembers, 91, "___subsf3", &TLibraryRequests::subsf3, frWholeText,
                  &Difference, true, "")
DEFINE_FLOAT_UNIT(Float_multiply, FloatMultiplyMembers, 91, "___mulsf3", &TLibraryRequests::mulsf3, frPrefix, &Product,
                  false, "Integer_multiply")
DEFINE_FLOAT_UNIT(Float_divide, DivideMembers, 91, "___divsf3", &TLibraryRequests::divsf3, frPrefix, &Quotient,
                  true, "")
DEFINE_FLOAT_UNIT(Float_modulus, ModulusMembers, 90, "___modsf3", &TLibraryRequests::fmodrem, frPrefix, &Remainder,
                  true, "", false, "_FP_FLAGS")

DEFINE_FLOAT_UNIT(Signed_float_addition, SignedAdditionMembers, 88, "___addsf3", &TLibraryRequests::addsf3,
                  frWholeText, &Sum, true, "Signed_integer_addition", true)
DEFINE_FLOAT_UNIT(Signed_float_subtraction, SignedSubtractionMembers, 85, "___subsf3", &TLibraryRequests::subsf3,
                  frWholeText, &Difference, true, "", true)
DEFINE_FLOAT_UNIT(Signed_float_multiply, SignedMultiplyMembers, 88, "___mulsf3", &TLibraryRequests::mulsf3,
                  frPrefix, &Product, false, "Signed_integer_multiply", true)
DEFINE_FLOAT_UNIT(Signed_float_divide, SignedDivideMembers, 85, "___divsf3", &TLibraryRequests::divsf3, frPrefix,
                  &Quotient, true, "", true)
DEFINE_FLOAT_UNIT(Signed_float_modulus, SignedModulusMembers, 90, "___modsf3", &TLibraryRequests::fmodrem,
                  frPrefix, &Remainder, true, "", true, "_FP_FLAGS")
