// The procedure table's accessors and the call scanners of the procedure
// placing.
#include "compiler/symbols/procedure_placing.h"
#include "compiler/symbols/procedure_table.h"
#include "tests/symbols/symbols_state.h"

namespace {

class ProcedureTableTest : public ::testing::Test {
protected:
    void SetUp() override { Reset_Symbol_State(1); }
};

TEST_F(ProcedureTableTest, RecordsAndTheirEmptyAnswers)
{
    EXPECT_EQ(Get_Place_State_At(0), 0);   // an empty table places nothing
    EXPECT_FALSE(Place_Needed_Procedures());
    TProcParam params;
    params.ParamCount = 1;
    params.ParamNames[0] = "PQ_X";
    params.ParamTypes[0] = tcWord;
    params.ParamNames[1] = "NOT COPIED";
    EXPECT_TRUE(Add_Procedure_Record("PQ", "Pq", 0, {"RS"}, {"[1,1]Proc Pq(X As Word)"}, params, TProcReturn()));
    TProcReturn other;
    other.HasResult = 1;
    EXPECT_TRUE(Add_Procedure_Record("PQ", "pq", 0, {}, {}, TProcParam(), other));   // the first stays
    PassNumber = 2;
    EXPECT_TRUE(Add_Procedure_Record("LATE", "Late", 0, {}, {}, TProcParam(), other));
    EXPECT_EQ(ProcedureTable.size(), 1u);
    EXPECT_EQ(Get_Param_List("PQ").ParamNames[1], "");
    EXPECT_EQ(Get_Param_Count("PQ"), 1);
    EXPECT_EQ(Get_Param_Count("NONE"), 0);
    EXPECT_EQ(Get_Result_Type("PQ"), tcWord);   // no result: a word all the same
    EXPECT_EQ(Get_Result_Type("NONE"), tcEmpty);
    EXPECT_EQ(Get_Procedure_Result(5).HasResult, 0);
    EXPECT_EQ(Get_Procedure_Result(5).ResultType, 0);
    EXPECT_FALSE(Set_Param_Length("NONE", 0, 3));
    EXPECT_TRUE(Set_Param_Length("PQ", 0, 3));
    EXPECT_EQ(Get_Param_List("PQ").ParamLengths[0], 3);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Mark_Procedure_Needed_At(0));
    EXPECT_EQ(Get_Place_State_At(0), 2);   // placed stays placed
    EXPECT_FALSE(Mark_Procedure_Needed_At(1));
    ProcBodyLines = {"kept"};
    EXPECT_FALSE(Load_Body_Lines_At(-1));
    EXPECT_EQ(ProcBodyLines, TLineList{"kept"});
    EXPECT_TRUE(Load_Called_Procs_At(0));
    EXPECT_EQ(ProcCalleeNames, TLineList{"RS"});
}

TEST_F(ProcedureTableTest, CallScanners)
{
    struct TCase {
        std::string Line;
        int32_t Calls;
        std::string Marked;
    };
    const TCase cases[] = {
        {"[1,2]Pq(1)", 1, "[1,2] _CPROC_ PQ(1)"},
        {"[1,2]  x = pq (1) + Pq[2]", 2, "[1,2]  x = _CPROC_ PQ (1) + _CPROC_ PQ[2]"},
        {"[1,2]  Print \"Pq(1)\"", 0, "[1,2]  Print \"Pq(1)\""},
        {"[1,2]  PqR(1) : APq(1) : A.Pq(1) : Pq_1(2)", 0, "[1,2]  PqR(1) : APq(1) : A.Pq(1) : Pq_1(2)"},
        {"[1,2]  Gosub Pq", 1, "[1,2]  Gosub _CPROC_ PQ"},
        {"[1,2]  Pq() ' Pq() again", 1, "[1,2]  _CPROC_ PQ() ' Pq() again"},
    };
    for (const TCase& c : cases) {
        const std::string text = c.Line.substr(5);
        std::string upper = text;
        for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        EXPECT_EQ(Find_Procedure_Calls(upper, "PQ"), c.Calls) << c.Line;
        EXPECT_EQ(Mark_Procedure_Calls(c.Line, "PQ", "_CPROC_ PQ"), c.Marked);
    }
    EXPECT_EQ(Find_Call_Markers("A = _CPROC_ PQ(1) + \"_CPROC_ X\" ' _CPROC_ Y", "_CPROC_ "), 1);
    EXPECT_EQ(CallPositions[1], 5);
}

}  // namespace
