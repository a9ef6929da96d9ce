#include "compiler/operations/integer_shiftleft.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Members = Integer_Rows(
    {
        {Bit_Operand_Signatures, Form_Unsupported},
        {"CCA CCB CCT CCW CCD", Form_Fold},
        {"BBA BBB BBT BBW BWA BWB BWT BWW WBA WBB WBT WBW WWA WWB WWT WWW CBA CBB CBT CBW CWA CWB CWT CWW "
         "BDA CDA WDA DDA BDB BDT BDW CDB CDT CDW WDB WDT WDW DDB DDT DDW",
         Form_Variable},
        {"BCA BCB BCT BCW", Form_Byte_By_Constant},
        {"WCA WCB WCT WCW", Form_Word_By_Constant},
        {"BCD WCD DCD", Form_Left_Dword_By_Constant},
        {"BBD BTD BWD CBD WBD WTD WWD DBD CWD CDD BDD WDD DWD DDD", Form_Loop},
        // A dword value into a word or less: its low word.
        {"DBA DCA DWA DBB DBT DBW DWB DWT DWW DCB DCT DCW", {}, "WBA WCA WWA WBB WBT WBW WWB WWT WWW WCB WCT WCW"},
    },
    sdLeft);

} // namespace

DEFINE_INTEGER_UNIT(Integer_shiftleft, Members, isFull125)
