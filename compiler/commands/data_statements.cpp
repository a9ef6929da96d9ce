/*
 * Turns the values of a table statement into assembler data rows or into entries kept for the
 * EEPROM. Both statements take their list from Parse_Data_Table, which puts the item width in
 * front of the values. Code tables are parsed on each call but written only after pass 2, while
 * EEPROM values are appended to a shared array of fixed capacity.
 */
#include "compiler/commands/data_statements.h"

#include <charconv>
#include <string>

#include "compiler/commands/data_table_items.h"
#include "compiler/commands/edata_table.h"
#include "compiler/emit/line_writers.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/labels.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The data directive of a row and the entries it holds, by table width.
struct TRowForm {
    int32_t Width;
    const char* Directive;
    size_t PerRow;
};

// A 64-bit item arrives as four 16-bit words, so its rows use .word and PerRow counts words, not
// items.
constexpr TRowForm RowForms[] = {
    {8, ".byte ", 6},
    {16, ".word ", 6},
    {32, ".long ", 3},
    {64, ".word ", 3},
};

const TRowForm& Row_Form(const std::string& widthText)
{
    // Stays 8 when the text holds no number, since from_chars then leaves it unchanged.
    int32_t width = 8;
    std::from_chars(widthText.data(), widthText.data() + widthText.size(), width);
    for (const TRowForm& form : RowForms)
        if (form.Width == width) return form;
    return RowForms[0];
}

}  // namespace

void Compile_CData()
{
    TLineList entries;
    if (PassNumber < 2) {
        // The items' type, for the reads of the label that the table
        // follows, is known before the code that reads it is compiled.
        if (Parse_Data_Table(entries, 1, -1) > 0) Note_Table_Item_Type(LastDeclaredLabel, DataTableItemType);
        return;
    }
    const int32_t count = Parse_Data_Table(entries, 1, -1);
    if (count <= 0 || PassNumber == 2)
        return;
    const TRowForm& form = Row_Form(entries[0]);
    Emit_Raw_Line_Alt(";[CDATA_START]");
    std::string row;
    // Entry 0 is the width, so value k stands at k + 1.
    for (size_t k = 0; k < static_cast<size_t>(count) && k + 1 < entries.size(); ++k) {
        if (k % form.PerRow == 0)
            row = form.Directive;
        row += entries[k + 1] + ",";
        // A row closes when full or at the last value: 8 byte values give rows of 6 and 2.
        if ((k + 1) % form.PerRow == 0 || k + 1 == static_cast<size_t>(count)) {
            row.pop_back();
            Emit_Instruction(row);
        }
    }
    Emit_Raw_Line_Alt(";[CDATA_END]");
}

void Compile_EData()
{
    if (PassNumber < 2)
        return;
    if (DeviceInfo.EEPROM == 0) {
        Report_Error(3, msgNotOnDevice, "Eeprom");
        return;
    }
    EDataPresent = true;
    TLineList entries;
    const int32_t count = Parse_Data_Table(entries, 1, -1);
    if (count <= 0)
        return;
    // Starts at 1 to keep the width text out of the EEPROM values.
    for (size_t k = 1; k <= static_cast<size_t>(count) && k < entries.size(); ++k) {
        if (EDataCount >= EDataCapacity) {
            Report_Error(2, msgOwnText, "Too many Edata items");
            break;
        }
        EDataLines[EDataCount++] = entries[k];
    }
    Check_Statement_Rest();
}
