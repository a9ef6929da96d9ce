// The built-in function dispatcher: the keyword is read whatever it is; a
// function with a generator is compiled into the destination, one without is
// reported as not available yet; the operand type codes and the signed flag
// are as the caller left them.
#include "compiler/commands/builtin_functions.h"
#include "compiler/control/jump_tables.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/text/globals.h"
#include "tests/operand_loader/loader_fixture.h"

using namespace oltest;

namespace {

class BuiltinDispatch : public LoaderTest {};

TEST_F(BuiltinDispatch, KeywordsReachTheirGeneratorAndTheCallersStateStays)
{
    const struct {
        const char* Line;
        const char* Keyword;
        bool Function;
        std::vector<std::string> Errors;
        bool TableWritten;
    } cases[] = {
        {"LookUp WA, [1, 2]", "LOOKUP", true, {}, true},
        {"LookDownL WA, <> [1, 2]", "LOOKDOWNL", true, {}, true},
        {"Pixel(WA) + 1", "PIXEL", true, {"Graphic LCD not Declared"}, false},
        {"WA + 1", "WA", false, {}, false},
    };
    for (const auto& c : cases) {
        Set_Scan_Line(c.Line);
        LookupTableLines.clear();
        JumpLabelCounter = 1;
        CurrentOperand.TypeCode = 77;
        IndexOperand.TypeCode = 66;
        SignedOperationFlag = 1;
        bool result = false;
        const std::vector<std::string> errors =
            Errors_In_Pass_3([&] { result = Dispatch_Builtin_Function(c.Keyword, 0, tcWord, "WB", 0); });
        EXPECT_EQ(result, c.Function) << c.Line;
        EXPECT_EQ(errors, c.Errors) << c.Line;
        EXPECT_EQ(!LookupTableLines.empty(), c.TableWritten) << c.Line;
        EXPECT_EQ(CurrentOperand.TypeCode, 77) << c.Line;
        EXPECT_EQ(IndexOperand.TypeCode, 66) << c.Line;
        EXPECT_EQ(SignedOperationFlag, 1) << c.Line;
        EXPECT_NE(ScanLine.substr(0, Column).find(c.Keyword), std::string::npos) << "the keyword is read: " << c.Line;
    }
}

}  // namespace
