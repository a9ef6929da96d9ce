// The #IFSYM and #IFNSYM directives.
// Minimal form: the directives complete this unit.
#pragma once

#include <cstdint>

extern int32_t IfSymDepth;   // open #IFSYM and #IFNSYM blocks
