// The item parser of data tables: reads a comma-separated list of constant
// items (numbers, constant names, constant expressions, quoted strings,
// labels) from the scan position to the end of the statement and turns each
// into the text of one value of an assembler data directive.
//
// Minimal form: the data-table directives complete this unit (SizeOf_Table
// items and the CDATA, LDATA and EDATA statements).
#pragma once

#include <cstdint>

#include "compiler/text/line_list.h"

// Appends one text per item to the list and returns the number of items, 0
// when the table was refused. listFlag 1 (a table statement): an "As" cast
// may lead, and the table width in bits ("8", "16", "32" or "64") is put in
// front as the list's first entry. listFlag 0 (the initial values of an
// array): elementType, the array's type code, fixes the element kind and a
// cast is refused; elementSigned tells that the array's elements are
// signed. An integer item that does not fit an item of the kind is warned.
// A comma that ends a program line continues the list on the next line.
int32_t Parse_Data_Table(TLineList& list, uint8_t listFlag, int32_t elementType, uint8_t elementSigned = 0);

// The type of the items of the table that Parse_Data_Table read last: the
// cast's (a Q1_15 item is a word), else by the table width (tcByte, tcWord,
// tcDword, tcDouble); -1 after a refused table.
extern int32_t DataTableItemType;
