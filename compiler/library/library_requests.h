// The two records that join the code generators to the runtime library
// writer: one request byte per runtime routine or routine part, and one
// disable byte per #DISABLE keyword. A generator that writes a call of a
// routine sets its request byte to 1; #DISABLE keeps a routine out even when
// it is requested, so that the program can supply its own.
//
//   LibraryRequests.delay__ms = 1;            // a generator asks for a routine
//   if (Library_Requested(&TLibraryRequests::delay__ms)) ...
//
// A request byte counts as set only when it is exactly 1; a disable byte
// counts when it is not 0. The fields, the resets and the keyword maps all
// come from the lists in library_request_list.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/library/library_request_list.h"

struct TLibraryRequests {
#define LIBRARY_REQUEST_FIELD(name, kept, keywords) uint8_t name = 0;
    LIBRARY_REQUEST_FIELDS(LIBRARY_REQUEST_FIELD)
#undef LIBRARY_REQUEST_FIELD
};

struct TLibraryDisables {
#define LIBRARY_DISABLE_FIELD(name, kept, keywords, keepsOut) uint8_t name = 0;
    LIBRARY_DISABLE_FIELDS(LIBRARY_DISABLE_FIELD)
#undef LIBRARY_DISABLE_FIELD
};

extern TLibraryRequests LibraryRequests;
extern TLibraryDisables LibraryDisables;

using TLibraryRequestByte = uint8_t TLibraryRequests::*;
using TLibraryDisableByte = uint8_t TLibraryDisables::*;

struct TLibraryRequestField {
    std::string_view Name;
    TLibraryRequestByte Byte;
    bool Kept;                       // left alone by the per-pass reset
    std::string_view EnableKeywords; // blank-separated
};

struct TLibraryDisableField {
    std::string_view Name;
    TLibraryDisableByte Byte;
    bool Kept;
    std::string_view DisableKeywords;
    std::string_view KeepsOut;       // request field names, blank-separated
};

inline constexpr TLibraryRequestField LibraryRequestFields[] = {
#define LIBRARY_REQUEST_FIELD(name, kept, keywords) {#name, &TLibraryRequests::name, kept != 0, keywords},
    LIBRARY_REQUEST_FIELDS(LIBRARY_REQUEST_FIELD)
#undef LIBRARY_REQUEST_FIELD
};

inline constexpr TLibraryDisableField LibraryDisableFields[] = {
#define LIBRARY_DISABLE_FIELD(name, kept, keywords, keepsOut) \
    {#name, &TLibraryDisables::name, kept != 0, keywords, keepsOut},
    LIBRARY_DISABLE_FIELDS(LIBRARY_DISABLE_FIELD)
#undef LIBRARY_DISABLE_FIELD
};

inline constexpr std::size_t LibraryRequestCount = std::size(LibraryRequestFields);
inline constexpr std::size_t LibraryDisableCount = std::size(LibraryDisableFields);

// Calls visit(word) for each blank-separated word of the text (the keyword
// and name lists of the library's tables).
template <typename Visit> void For_Each_Word(std::string_view text, Visit visit)
{
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && text[start] == ' ')
            ++start;
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            visit(text.substr(start, end - start));
        start = end;
    }
}

// Every byte of both records to 0: the state when a compile starts.
void Clear_Library_Records();
// The reset at the start of each pass: every byte to 0 except the kept ones.
void Reset_Library_Records_For_Pass();

// #ENABLE: sets to 1 every request byte that the keyword names. False, with
// nothing set, for a keyword that names none. The keyword is compared exactly
// (the directive passes it upper-cased).
bool Enable_Library_Keyword(std::string_view keyword);
// #DISABLE: sets to 1 every disable byte that the keyword names.
bool Disable_Library_Keyword(std::string_view keyword);

// True when the request byte is exactly 1.
inline bool Library_Requested(TLibraryRequestByte byte) { return LibraryRequests.*byte == 1; }
// True when one of the request bytes is 1 (a table, or a braced list).
template <std::size_t N> bool Any_Requested(const TLibraryRequestByte (&bytes)[N])
{
    for (TLibraryRequestByte byte : bytes)
        if (Library_Requested(byte))
            return true;
    return false;
}
inline void Request_Library_Byte(TLibraryRequestByte byte) { LibraryRequests.*byte = 1; }
inline bool Library_Disabled(TLibraryDisableByte byte) { return LibraryDisables.*byte != 0; }

// True when a set disable byte lists the request byte among those it keeps
// out.
bool Library_Kept_Out(TLibraryRequestByte byte);

// The field name of a request byte ("delay__ms"); empty for a pointer that
// names no field.
std::string_view Library_Request_Name(TLibraryRequestByte byte);
