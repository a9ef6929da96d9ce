/*
 * Leaves the scan position at ExpressionEndColumn once the operands are counted; a negative end
 * becomes column 0.
 */
#include "compiler/expressions/expression_compiler.h"

#include <algorithm>

#include "compiler/driver/scanner.h"
#include "compiler/expressions/constant_eval.h"

void Compile_Expression(uint8_t, const std::string&, uint8_t)
{
    Count_Operands();
    Column = static_cast<uint32_t>(std::max<int32_t>(ExpressionEndColumn, 0));
}
