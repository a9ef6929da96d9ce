/*
 * Writes the tail of the assembler output from what compilation left in global state: the last
 * marked line, the EData entries and the configuration lines. Write_Closing_Sections runs the
 * parts in a fixed order, with the end directive last. The parts defined here return nothing, so
 * too much EData shows only in MessageLines and ErrorCount, and an unreadable device file only as
 * absent configuration lines.
 */
#include "compiler/driver/closing_sections.h"

#include <string>

#include "compiler/assign/string_literals.h"
#include "compiler/commands/config_directive.h"
#include "compiler/commands/edata_table.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/reports.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/text/text_functions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/optimiser/asm_line_scanner.h"
#include "compiler/symbols/device.h"

void Write_End_Symbols()
{
    Emit_Raw_Line_Alt(".def .ef");
    Emit_Raw_Line_Alt(".val .");
    Emit_Raw_Line_Alt(".scl 101");
    Emit_Raw_Line_Alt(".line " + std::to_string(static_cast<uint32_t>(LastMarkedLine) + 1u));
    Emit_Raw_Line_Alt(".endef");
    Emit_Raw_Line_Alt("__EOF:");
    Emit_Raw_Line_Alt(".def galvex_main_start_");
    Emit_Raw_Line_Alt(".val .");
    Emit_Raw_Line_Alt(".scl -1");
    Emit_Raw_Line_Alt(".endef");
}

void Write_EData_Section()
{
    if (!EDataPresent)
        return;
    Emit_Raw_Line_Alt(".global __eedata");
    Emit_Raw_Line_Alt(".section __eedata.sec, eedata");
    // EData is counted in words and the device's EEPROM size is halved to match: a size of 512
    // holds 256 entries, and 260 entries are reported as 4 Words too many.
    const uint32_t capacity = static_cast<uint32_t>(DeviceInfo.EEPROM) / 2u;
    const uint32_t count = static_cast<uint32_t>(EDataCount);
    if (count > capacity) {
        const uint32_t excess = count - capacity;
        MessageLines.push_back("*** Edata has exceeded eeprom size capacity on this device by " +
                               std::to_string(excess) + (excess > 1 ? " Words ***" : " Word ***"));
        WarningsIssued = false;
        ++ErrorCount;
        return;
    }
    // Eight entries a line, the last line taking the remainder: 20 entries give lines of 8, 8 and
    // 4.
    for (uint32_t first = 0; first < count; first += 8) {
        std::string line = "    .word ";
        for (uint32_t i = first; i < count && i < first + 8; ++i) {
            if (i != first)
                line += ',';
            line += EDataLines[i];
        }
        Emit_Raw_Line(line);
    }
}

void Write_Default_Configuration()
{
    TLineList deviceFile;
    if (!Load_Lines(DeviceFileDir + "P" + DeviceName + ".qdi", deviceFile))
        return;
    // The end mark is looked for before anything is written, so a block that lacks it adds no
    // lines instead of running on to the end of the device file.
    if (Find_Line_Containing(deviceFile, "[DEFCONFIGEND]") < 0)
        return;
    const int32_t start = Find_Line_Containing(deviceFile, "[DEFCONFIGSTART]");
    if (start < 0)
        return;
    for (size_t index = static_cast<size_t>(start) + 1; index < deviceFile.size(); ++index) {
        const std::string line = Get_Line_Upper(deviceFile, static_cast<int32_t>(index));
        if (Find_Word_In_Line("[DEFCONFIGEND]", line) > 0)
            return;
        if (!line.empty() && line[0] != ';')
            Emit_Raw_Line_Alt(line);
    }
}

void Write_Configuration_Words()
{
    // ConfigGiven alone decides: once it is set the device's defaults stay out, even if
    // ConfigLines is empty, and the two sources are never merged.
    if (ConfigGiven) {
        for (const std::string& line : ConfigLines)
            Emit_Raw_Line_Alt(line);
    } else {
        Write_Default_Configuration();
    }
}

void Write_Closing_Sections()
{
    Write_End_Symbols();
    Write_String_Literals();
    Write_EData_Section();
    Write_Configuration_Words();
    // The entry carries its own line end, so the file ends with an empty line.
    Emit_Raw_Line_Alt("    .end\r\n");
}
