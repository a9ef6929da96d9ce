#include "compiler/operations/integer_shiftright.h"

#include "compiler/operations/shift_forms.h"

namespace {

using namespace shifts;

constexpr auto Members = Integer_Rows(
    {
        {Bit_Operand_Signatures, Form_Unsupported},
        {"BTD WTD", Form_Right_Bit_Count_Into_Dword},
        {"CCA CCB CCT CCW CCD", Form_Fold},
        {"BBA BBB BBT BBW BWA BWB BWT BWW WBA WBB WBT WBW WWA WWB WWT WWW CBA CBB CBT CBW CWA CWB CWT CWW "
         "BDA CDA WDA BDB BDT BDW CDB CDT CDW WDB WDT WDW",
         Form_Variable},
        {"BCA BCB BCT BCW", Form_Byte_By_Constant},
        {"WCA WCB WCT WCW", Form_Word_By_Constant},
        {"BBD BWD BDD", Form_Right_Byte_Into_Dword},
        {"BCD", Form_Right_BCD},
        {"WCD WDD", Form_Right_Word_Into_Dword},
        {"CBD WBD WWD CWD CDD DBA DWA DDA DBB DBT DBW DBD DWB DWT DWW DWD DDB DDT DDW DDD", Form_Loop},
        {"DCA DCB DCT DCW DCD", Form_Right_Dword_By_Constant},
    },
    sdRight);

} // namespace

DEFINE_INTEGER_UNIT(Integer_shiftright, Members, isFull125)
