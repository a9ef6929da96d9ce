// The comparison helpers: "t__st" compares the unsigned words W1 and W2 and
// tests the outcome against the relation mask in W3 (bit 0 first greater,
// bit 1 equal, bit 2 first less); the entry points in front of it load the
// mask of one relation. Result: W0's low byte 1 and Z clear when the relation
// holds, else 0 and Z set.
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

struct TCompareEntry {
    TLibraryRequestByte Byte;
    TLibraryRequestByte RequestedBy;   // a routine after the helpers that calls this entry
    const char* Label;
    const char* Mask;
};

// In the order they are written; each runs into the next one written, the
// last into "t__st".
constexpr TCompareEntry CompareEntries[] = {
    {&TLibraryRequests::t__e, nullptr, "t__e", "2"},
    {&TLibraryRequests::t__ge, nullptr, "t__ge", "3"},
    {&TLibraryRequests::t__gt, &TLibraryRequests::mi__n, "t__gt", "1"},
    {&TLibraryRequests::t__le, nullptr, "t__le", "6"},
    {&TLibraryRequests::t__lt, &TLibraryRequests::ma__x, "t__lt", "4"},
    {&TLibraryRequests::t__ne, nullptr, "t__ne", "5"},
};

bool Entry_Will_Be_Written(const TCompareEntry& entry)
{
    return Library_Requested(entry.Byte) || (entry.RequestedBy && Library_Requested(entry.RequestedBy));
}

void Write_Compare_Result_Routine()
{
    Emit_Library_Line(".global t__st");
    Emit_Library_Label("t__st");
    Emit_Library_Movb("WREG2H", 0);
    Emit_Library_Subb("WREG1H", 0);
    Emit_Library_Bra_NZ("1f");
    Emit_Library_Movb("WREG2", 0);
    Emit_Library_Subb("WREG1", 0);
    Emit_Library_Label("1");
    Emit_Library_Movb_Literal("4");
    Emit_Library_Btsc("SR", "0");
    Emit_Library_Movb_Literal("1");
    Emit_Library_Btsc("SR", "1");
    Emit_Library_Movb_Literal("2");
    Emit_Library_Andb("WREG3", 0);
    Emit_Library_Btss("SR", "1");
    Emit_Library_Movb_Literal("1");
    Emit_Library_Instruction("Return");
}

} // namespace

void Write_Comparison_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    if (requests.t__eb == 1) {
        requests.t__ew = 1;
        Emit_Library_Label("t__eb");
        Emit_Library_Clrb("WREG2H");
    }
    if (requests.t__ew == 1) {
        requests.t__e = 1;
        Emit_Library_Label("t__ew");
        Emit_Library_Clrb("WREG1H");
    }
    const std::size_t count = std::size(CompareEntries);
    for (std::size_t i = 0; i < count; ++i) {
        const TCompareEntry& entry = CompareEntries[i];
        if (entry.RequestedBy && Library_Requested(entry.RequestedBy))
            Request_Library_Byte(entry.Byte);
        if (!Library_Requested(entry.Byte))
            continue;
        requests.t__st = 1;
        Emit_Library_Label(entry.Label);
        Emit_Library_Instruction(std::string("Mov.w #") + entry.Mask + ",W3");
        bool laterWritten = false;
        for (std::size_t j = i + 1; j < count; ++j)
            laterWritten = laterWritten || Entry_Will_Be_Written(CompareEntries[j]);
        if (laterWritten)
            Emit_Library_Bra("t__st");
    }
    if (requests.t__st == 1)
        Write_Compare_Result_Routine();
}
