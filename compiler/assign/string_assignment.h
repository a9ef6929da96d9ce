// The assignments that build a string or fill an array in place through the
// write pointer W12: S = item + item + ... for a String variable, and
// Arr = item, item, ... for a whole Byte, Word, Dword or Float array.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/assign/string_literals.h"

// The String assignment; the scan position stands after the destination's
// name. False when "=" is missing or a procedure item failed.
bool Compile_String_Assignment(const std::string& destination, uint32_t length);

// Appends `count` bytes from [W0++] to [W12++]: one Repeat, or a counted
// loop when the count is above what a Repeat takes; nothing for 0.
void Emit_Byte_Copy(uint32_t count);

// The same into the room of a String: a count that may pass its last byte
// is copied by the bounded routine, which stops there.
void Emit_Byte_Copy_Within(uint32_t count, TStringRoom* room);

// Appends the string at the source's address up to and including its 0, at
// most `limit` bytes (a counted loop over W2, labels 1 and 2). The branch
// back is written as `branchBack` ("Bra NZ,1b", or the form without comma).
// With a bound, the copy also stops at its last byte.
void Emit_Copy_To_Terminator(const std::string& source, uint32_t limit, const char* branchBack = "Bra NZ,1b",
                             const TStringRoom* bound = nullptr);

// The Str copy form after its word: reads the source's name (a Byte array or
// a String), then, when a backslash follows and a count is allowed, a
// constant count. False after the error (22, 26, 15 or 27) that ends it.
struct TStrCopySource {
    std::string AsmText;
    uint32_t Length = 0;
    bool HasCount = false;
    uint32_t Count = 0;
};
bool Read_Str_Copy_Source(TStrCopySource& source, bool countAllowed);
