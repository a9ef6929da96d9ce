#include "compiler/operations/float_arithmetic.h"

namespace {

constexpr double Sum(double l, double r) { return l + r; }
constexpr double Difference(double l, double r) { return l - r; }
constexpr double Product(double l, double r) { return l * r; }

// The integer-only signatures and the integer member that computes each.
constexpr std::string_view AdditionIntegers = "BBF BTF BWF BDF TTF TWF TDF WWF WDF DBF DTF DWF DDF";
constexpr std::string_view AdditionIntegerTargets = "BBW BTW BWD BDD TTA TWW TDD WWD WDD DBD DTD DWD DDD";
constexpr std::string_view MultiplyIntegerTargets = "BBW BTW BWD BDD TTB TWW TDD WWD WDD DBD DTD DWD DDD";

// The mirror members of the commutative units and their twins.
constexpr std::string_view Mirrors =
    "FBA FCA FTA FWA FDA CBF TBF TCF WBF WCF WTF DCF FBB FBT FBW FBD FCB FCT FCW FCD FWB FWT FWW FWD FDB FDT "
    "FDW FDD FBF FCF FWF FTF FDF FTB FTT FTW FTD";
constexpr std::string_view MirrorTwins =
    "BFA CFA TFA WFA DFA BCF BTF CTF BWF CWF TWF CDF BFB BFT BFW BFD CFB CFT CFW CFD WFB WFT WFW WFD DFB DFT "
    "DFW DFD BFF CFF WFF TFF DFF TFB TFT TFW TFD";

constexpr auto AdditionMembers = Float_Rows({
    {"BFA TFA WFA DFA FFA BFB BFT BFW BFD BFF WFB WFT WFW WFD WFF DFB DFT DFW DFD DFF TFB TFT TFW TFD TFF"},
    {"FFB FFW FFT FFD FFF", fsExchanged},
    {"BCF", fsRightFirst, fzRightNeutral},
    {"CTF CWF CDF", fsExchanged, fzLeftNeutral},
    {"CFA CFB CFT CFW CFD CFF", fsRightFirst, fzLeftNeutral},
    {"CCF", fsFold},
    {AdditionIntegers, fsInteger, fzNone, AdditionIntegerTargets},
    {Mirrors, fsForward, fzNone, MirrorTwins},
});

constexpr auto SubtractionMembers = Float_Rows({
    {"BFA CFA TFA WFA DFA FBA FTA FWA FDA FFA BFB BFT BFW BFD BFF CBF CTF CWF CDF CFB CFT CFW CFD CFF WFB WFT "
     "WFW WFD WFF DFB DFT DFW DFD DFF FBB FBT FBW FBD FWB FWT FWW FWD FDB FDT FDW FDD FBF FWF FTF FDF TFB TFT "
     "TFW TFD TFF FTB FTT FTW FTD"},
    {"TCF WCF", fsRightFirst, fzRightNeutral},
    {"BCF DCF", fsLeftFirst, fzRightNeutral},
    {"FCA FCB FCT FCW FCD FCF", fsFar, fzRightNeutral},
    {"FFB FFW FFT FFD FFF", fsFar},
    {"CCF", fsFold},
    {"BBF BTF BWF BDF TBF TTF TWF TDF WBF WTF WWF WDF DBF DTF DWF DDF", fsInteger, fzNone,
     "BBW BTW BWD BDD TBB TTB TWW TDB WBW WTW WWW WDW DBD DTD DWD DDD"},
});

constexpr auto MultiplyMembers = Float_Rows({
    {"CFA TFA WFA DFA BCF BFB BFT BFW BFD BFF CFB CFT CFW CFD WFB WFT WFW WFD WFF DFB DFT DFW DFD DFF TFB TFT "
     "TFW TFD TFF"},
    {"BFA", fsLeftFirst},
    {"CTF CWF CDF", fsExchanged},
    {"FFA FFB FFW FFT FFD FFF", fsFar},
    {"CFF", fsRightFirst, fzLeftClears},
    {"CCF", fsFold},
    {AdditionIntegers, fsInteger, fzNone, MultiplyIntegerTargets},
    {Mirrors, fsForward, fzNone, MirrorTwins},
});

}  // namespace

DEFINE_FLOAT_UNIT(Float_addition, AdditionMembers, 91, "___addsf3", &TLibraryRequests::addsf3, frWholeText, &Sum,
                  true, "Integer_addition")
DEFINE_FLOAT_UNIT(Float_subtraction, SubtractionMembers, 91, "___subsf3", &TLibraryRequests::subsf3, frWholeText,
                  &Difference, true, "Integer_subtraction")
DEFINE_FLOAT_UNIT(Float_multiply, MultiplyMembers, 91, "___mulsf3", &TLibraryRequests::mulsf3, frPrefix, &Product,
                  false, "Integer_multiply")
