#include "compiler/operations/float_integer_operations.h"

// The fields of a unit that calls no routine of its own, its rows built
// from its column of the member table.
#define INTEGER_INTO_FLOAT(Unit, Count, IntegerUnit, Column, Signed, MessageText, SignWidens, ConstantsWiden) \
    namespace Unit##_rows {                                                                             \
    constexpr auto Members = Integer_Float_Rows<Count>(Column);                                         \
    }                                                                                                   \
    DEFINE_FLOAT_UNIT(Unit, Unit##_rows::Members, Count, "", nullptr, frPrefix, nullptr, false, IntegerUnit, Signed, \
                      "", MessageText, SignWidens, ConstantsWiden)

// The member table, a column per unit over the signatures
//   BBF BCF BTF BWF BDF CBF CCF CTF CWF CDF TBF TCF TTF TWF TDF WBF WCF WTF WWF WDF DBF DCF DTF DWF DDF
// each entry the integer member whose result is converted, the mirror twin
// forwarded to, the message "eNN" or "---" for no member. The float
// receives what a Dword destination would: a left shift computes a dword
// (a bit as the count stays with the word member, which refuses it), and a
// word member runs as its dword twin, for the bitwise units, when an operand
// is signed (the first flag; the result converted as signed) and when a
// constant holds in no word (the second flag).
INTEGER_INTO_FLOAT(Float_and, 21, "Integer_and",
    "--- --- BTW BWW BDD --- --- CTW CWW CDD BTF CTF TTW TWW TDD BWF CWF TWF WWW WDD BDF CDF TDF WDF DDD", false,
    "", true, true)
INTEGER_INTO_FLOAT(Float_or, 25, "Integer_or",
    "BBW BCW BTW BWW BDD BCF CCD CTW CWW CDD BTF CTF TTW TWW TDD BWF CWF TWF WWW WDD BDF CDF TDF WDF DDD", false,
    "", true, true)
INTEGER_INTO_FLOAT(Float_xor, 25, "Integer_xor",
    "BBW BCW BTW BWW BDD BCF CCD CTW CWW CDD BTF CTF TTW TWW TDD BWF CWF TWF WWW WDD BDF CDF TDF WDF DDD", false,
    "", true, true)
INTEGER_INTO_FLOAT(Float_dig, 25, "Integer_dig",
    "BBW BCW BTW BWW e48 CBW CCD CTW CWW e48 TBW TCW TTW TWW e48 WBW WCW WTW WWW e48 e48 e48 e48 e48 e48", false,
    "", false, false)
INTEGER_INTO_FLOAT(Float_reverse, 25, "Integer_reversebits",
    "BBW BCW BTW BWW BDW CBW CCD CTW CWW CDD e09 e09 e09 e09 e09 WBW WCW WTW WWW WDD DBD DCD DTD DWD DDD", false,
    "REVERSE", false, true)
INTEGER_INTO_FLOAT(Float_shiftleft, 25, "Integer_shiftleft",
    "BBD BCD BTW BWD BDD CBD CCD CTW CWD CDD e55 e55 e55 e55 e55 WBD WCD WTW WWD WDD DBD DCD DTD DWD DDD", false,
    "", false, false)
INTEGER_INTO_FLOAT(Float_shiftright, 25, "Integer_shiftright",
    "BBW BCW BTW BWW BDW CBW CCD CTW CWW CDD e56 e56 e56 e56 e56 WBW WCW WTW WWW WDD DBD DCD DTD DWD DDD", false,
    "", false, true)
INTEGER_INTO_FLOAT(Signed_float_shiftleft, 25, "Signed_integer_shiftleft",
    "BBD BCD BTW BWD BDD CBD CCD CTW CWD CDD e55 e55 e55 e55 e55 WBD WCD WTW WWD WDD DBD DCD DTD DWD DDD", true,
    "", false, false)
INTEGER_INTO_FLOAT(Signed_float_shiftright, 25, "Signed_integer_shiftright",
    "BBW BCW BTW BWW BDW CBW CCD CTW CWW CDD e56 e56 e56 e56 e56 WBW WCW WTW WWW WDD DBD DCD DTD DWD DDD", true,
    "", false, true)

#undef INTEGER_INTO_FLOAT
