#include "compiler/symbols/data_tables.h"

#include "compiler/text/system_names.h"

#include <charconv>

#include "compiler/commands/data_table_items.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/text_functions.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

namespace {

// The directive of a data row for the table width in bits; a double is
// written as four words.
const char* Row_Prefix(int32_t width)
{
    switch (width) {
    case 16:
    case 64: return "    .word ";
    case 32: return "    .long ";
    default: return "    .byte ";
    }
}

constexpr size_t ItemsPerRow = 12;

} // namespace

void Compile_Data_Table(const std::string& name, const std::string& spelling, int32_t psvFlag)
{
    TLineList lines;
    Add_Declared_Name(spelling);
    if (name.size() == 2 && name[0] == '_') {
        Report_Error(2, msgOwnText, "Code name must be more than 1 character in length");
        return;
    }
    // A table named like a compiler system variable would be a second symbol
    // of that name as soon as a command declares the variable.
    if (!Check_Duplicate_Name_Pass3(name) && Is_System_Var_Name(name))
        Report_Error(3, msgOwnText, "Duplicate Variable '" + name + "' ");
    if (Next_Char() != '=') {
        Report_Error(2, msgOwnText, "Expected Equals character");
        return;
    }
    ++Column;
    if (PassNumber == 2 && Is_Label(name)) Add_Duplicate_Label_Line(name);
    TLineList items;
    const int32_t count = Parse_Data_Table(items, 1, -1);
    if (count <= 0 || items.empty())
        return;
    Note_Table_Item_Type(name, DataTableItemType);
    if (PassNumber != 2)
        return;
    lines.push_back(".align 2");
    lines.push_back(".global " + name);
    lines.push_back(name + ":");
    int32_t width = 8;
    std::from_chars(items[0].data(), items[0].data() + items[0].size(), width);
    std::string row;
    for (size_t i = 1; i < items.size(); ++i) {
        const size_t inRow = (i - 1) % ItemsPerRow;
        row += (inRow == 0 ? std::string(Row_Prefix(width)) : std::string(",")) + items[i];
        if (inRow + 1 == ItemsPerRow || i + 1 == items.size()) {
            lines.push_back(row);
            row.clear();
        }
    }
    Add_Data_Table_Label(name, spelling, psvFlag, InProcedure == 1 ? 1 : 0, count, std::move(lines), 0);
}
