#include "compiler/symbols/ram_arrangement.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"

uint32_t RamUsed = 0;
bool YRamVarsPresent = false;
bool DmaRamVarsPresent = false;

namespace {

uint32_t Align_Even(uint32_t cursor) { return cursor + (cursor & 1u); }

// The addresses that a walk leaves free: the stack where it stands apart
// from the variables (empty: nothing is left free).
struct TRamHole {
    uint32_t Start = 0;
    uint32_t End = 0;
};

// One walk of the table for one size class of one area: each taken entry
// (and the run of entries that belongs to it) gets the cursor's addresses.
// With place false the cursor only advances. A variable, a whole array or
// String, or the block of system variables that would reach into the hole
// starts behind it.
class TAreaWalk {
public:
    TAreaWalk(int32_t area, uint32_t cursor, bool place, TRamHole hole = {})
        : Area(area), Cursor(cursor), Place(place), Hole(hole)
    {
    }

    // The system variables: one block of words, in their order.
    void System_Words(const std::vector<size_t>& order)
    {
        Skip_Hole(2 * static_cast<uint32_t>(order.size()));
        for (const size_t i : order) {
            Give(i, Cursor);
            if (i + 1 < VariableTable.size())
                Give(i + 1, Cursor + 1);
            Cursor += 2;
        }
    }

    // Scalars of the types: each takes `bytes` entries, back to back.
    void Scalars(std::initializer_list<int32_t> types, uint32_t bytes)
    {
        for (size_t i = 0; i < VariableTable.size(); ++i) {
            const SymbolTable& entry = VariableTable[i];
            if (!Taken(entry) || entry.Kind != ekScalar || !Is_In(entry.TypeCode, types))
                continue;
            Skip_Hole(bytes);
            for (uint32_t k = 0; k < bytes && i < VariableTable.size(); ++k, ++i)
                Give(i, Cursor + k);
            --i;
            Cursor += bytes;
        }
    }

    // The entries of arrays of one element size: every entry gets the
    // cursor and advances it; after the last further byte name of a head the
    // cursor goes back, so that element 0 starts at the head's address.
    void Arrays(std::initializer_list<int32_t> kinds, std::initializer_list<int32_t> heads,
                std::initializer_list<int32_t> headEnds, uint32_t back)
    {
        for (size_t i = 0; i < VariableTable.size(); ++i) {
            const SymbolTable& entry = VariableTable[i];
            if (!Taken(entry) || !Is_In(entry.Kind, kinds))
                continue;
            if (Is_In(entry.Kind, heads))
                Skip_Hole(Run_Entries(i, kinds, heads) - back);
            Give(i, Cursor);
            ++Cursor;
            if (Is_In(entry.Kind, headEnds))
                Cursor -= back;
        }
    }

    // Byte arrays and strings: every head on an even address, element 0 at
    // the head's address.
    void Byte_Runs(int32_t headKind, int32_t elementKind)
    {
        for (size_t i = 0; i < VariableTable.size(); ++i) {
            const SymbolTable& entry = VariableTable[i];
            if (!Taken(entry) || (entry.Kind != headKind && entry.Kind != elementKind))
                continue;
            if (entry.Kind == headKind) {
                Cursor = Align_Even(Cursor);
                Skip_Hole(Run_Entries(i, {headKind, elementKind}, {headKind}) - 1);
            }
            Give(i, Cursor);
            if (entry.Kind != headKind)
                ++Cursor;
        }
    }

    // The eight size classes in their order; with alignAfterLast the cursor
    // is also aligned after the strings.
    void All_Classes(bool alignAfterLast)
    {
        Scalars({tcWord}, 2);
        Scalars({tcDword, tcFloat}, 4);
        Scalars({tcDouble, tcQword}, 8);
        Scalars({tcByte}, 1);
        Cursor = Align_Even(Cursor);
        Arrays({ekWordArray, ekWordArrayHigh, ekWordElement}, {ekWordArray}, {ekWordArrayHigh}, 2);
        Cursor = Align_Even(Cursor);
        Arrays({ekDwordArray, ekDwordArrayByte1, ekDwordArrayByte2, ekDwordArrayByte3, ekDwordElement, ekFloatArray,
                ekFloatArrayByte1, ekFloatArrayByte2, ekFloatArrayByte3, ekFloatElement},
               {ekDwordArray, ekFloatArray}, {ekDwordArrayByte3, ekFloatArrayByte3}, 4);
        Cursor = Align_Even(Cursor);
        Byte_Runs(ekByteArray, ekByteElement);
        Cursor = Align_Even(Cursor);
        Byte_Runs(ekString, ekStringElement);
        if (alignAfterLast)
            Cursor = Align_Even(Cursor);
    }

    uint32_t Cursor_Now() const { return Cursor; }

private:
    bool Taken(const SymbolTable& entry) const { return entry.Used == 1 && entry.Area == Area; }

    // The entries of the run that starts with the head at `head`: the head
    // and the entries of the kinds that follow it up to the next head.
    uint32_t Run_Entries(size_t head, std::initializer_list<int32_t> kinds, std::initializer_list<int32_t> heads) const
    {
        size_t end = head + 1;
        while (end < VariableTable.size() && Taken(VariableTable[end]) && Is_In(VariableTable[end].Kind, kinds) &&
               !Is_In(VariableTable[end].Kind, heads))
            ++end;
        return static_cast<uint32_t>(end - head);
    }

    void Skip_Hole(uint32_t bytes)
    {
        if (Hole.End > Hole.Start && Cursor < Hole.End && Cursor + bytes > Hole.Start)
            Cursor = Hole.End;
    }

    void Give(size_t index, uint32_t address)
    {
        if (Place)
            Set_Var_Address_At(static_cast<int32_t>(index), static_cast<int32_t>(address));
    }

    int32_t Area;
    uint32_t Cursor;
    bool Place;
    TRamHole Hole;
};

uint32_t Count_Area_Bytes(bool used, int32_t start, int32_t area)
{
    if (!used)
        return 0;
    TAreaWalk walk(area, Align_Even(static_cast<uint32_t>(start)), false);
    walk.All_Classes(true);
    return walk.Cursor_Now() - static_cast<uint32_t>(start);
}

// The overflow errors reach the result from the arrangement after pass 2,
// and from the one after pass 3 (a system variable or a larger stack that
// first appears in pass 3); the arrangement after pass 1 stays silent.
int32_t Report_Pass() { return PassNumber == 1 ? 2 : static_cast<int32_t>(PassNumber); }

// An overflow error as one message at the last line of the program that the
// pass read (not at the end marker of the program file, which names line 1).
void Report_Arrangement_Error(const std::string& text)
{
    const uint32_t line = SourceLineNumber;
    const std::string file = FileName;
    SourceLineNumber = LastStatementLineNumber;
    FileName = LastStatementFileName;
    Report_Error(Report_Pass(), msgOwnText, text);
    SourceLineNumber = line;
    FileName = file;
}

// Aliases of the kinds take the address of the entry their assembler name
// names, where there is one.
void Place_Aliases(std::initializer_list<int32_t> kinds)
{
    for (size_t i = 0; i < VariableTable.size(); ++i) {
        if (!Is_In(VariableTable[i].Kind, kinds))
            continue;
        const int32_t target = Find_Var_Index(VariableTable[i].AsmName);
        if (target >= 0)
            Set_Var_Address_At(static_cast<int32_t>(i), Get_Var_Address_At(target));
    }
}

} // namespace

uint32_t Count_Dma_Bytes() { return Count_Area_Bytes(DmaRamVarsPresent, DeviceInfo.DMARAMSTART, maDmaRam); }

uint32_t Count_Y_Bytes() { return Count_Area_Bytes(YRamVarsPresent, DeviceInfo.YRAMSTART, maYRam); }

bool PsvPageLeftSet = false;

// Where the stack's Declare stood in the pass (the line and file that its
// refusals name).
uint32_t StackStartLineNumber = 0;
std::string StackStartFileName;

std::string Stack_Start_Above_Text(uint32_t highest)
{
    return "Cannot have a stack start address above " + std::to_string(highest) + " for a stack of " +
           std::to_string(DeclareSettings.STACK_SIZE) + " bytes: the RAM ends at " +
           std::to_string(static_cast<uint32_t>(DeviceInfo.XRAMSTART) + static_cast<uint32_t>(DeviceInfo.AvailableRam) - 1u);
}

namespace {

// The stack placed by its Declare reaches beyond the RAM, or into the Y or
// DMA variables: reported at the Declare.
void Report_Stack_Place(const std::string& text)
{
    const uint32_t line = SourceLineNumber;
    const std::string file = FileName;
    SourceLineNumber = StackStartLineNumber;
    FileName = StackStartFileName;
    Report_Error(Report_Pass(), msgOwnText, text);
    SourceLineNumber = line;
    FileName = file;
}

// True (with the report) when the stack from `start` meets the block of
// variables of an area.
bool Stack_Meets_Area(uint32_t start, uint32_t end, uint32_t areaStart, uint32_t bytes, const char* area)
{
    if (bytes == 0 || end <= areaStart || start >= areaStart + bytes)
        return false;
    Report_Stack_Place("Cannot have a stack start address of " + std::to_string(start) + " for a stack of " +
                       std::to_string(end - start) + " bytes: the variables placed in " + area + " lie from " +
                       std::to_string(areaStart) + " to " + std::to_string(areaStart + bytes - 1));
    return true;
}

} // namespace

bool Arrange_Variables()
{
    const TDeclareSettings& settings = DeclareSettings;
    const auto xramStart = static_cast<uint32_t>(DeviceInfo.XRAMSTART);
    const bool stackAtTop = settings.STACK_AT_TOP == 1;
    // The stack stands where its start address puts it (at the start of
    // RAM unless declared elsewhere), and the variables are placed around
    // it; a stack at the top whose address is not declared follows them.
    const bool stackPlaced = !stackAtTop || DeclareGiven.STACK_START_ADDRESS;
    const auto stackStart = static_cast<uint32_t>(settings.STACK_START_ADDRESS);
    TRamHole hole;
    if (stackPlaced)
        hole = {stackStart, Align_Even(stackStart + settings.STACK_SIZE)};

    uint32_t dmaBytes = 0;
    uint32_t dmaStart = 0;
    if (DmaRamVarsPresent) {
        const auto amount = static_cast<uint32_t>(DeviceInfo.DMAAMOUNT);
        const uint32_t top = static_cast<uint32_t>(DeviceInfo.DMARAMSTART) + amount - 1;
        dmaBytes = Count_Dma_Bytes();
        if (dmaBytes > amount)
            Report_Arrangement_Error("Too many variables placed in DMA RAM. " + std::to_string(amount) +
                             " of DMA RAM available, " + std::to_string(dmaBytes) + " Variables Used");
        dmaStart = top + 1 - dmaBytes;
        DeviceInfo.YRAMEND = static_cast<int32_t>(dmaStart - 1);
        TAreaWalk(maDmaRam, dmaStart, true).All_Classes(false);
    }

    uint32_t yBytes = 0;
    uint32_t yStart = 0;
    if (YRamVarsPresent) {
        yBytes = Count_Y_Bytes();
        // The room left below the DMA variables, which take the top of Y RAM.
        const int64_t room = static_cast<int64_t>(DeviceInfo.YRAMEND) - DeviceInfo.YRAMSTART + 1;
        const uint32_t available = room > 0 ? static_cast<uint32_t>(room) : 0;
        if (yBytes > available)
            Report_Arrangement_Error("Too many variables placed in Y RAM. " + std::to_string(available) +
                             " of Y RAM available, " + std::to_string(yBytes) + " Variables Used");
        yStart = static_cast<uint32_t>(DeviceInfo.YRAMEND) + 1 - yBytes;
        TAreaWalk(maYRam, yStart, true).All_Classes(false);
    }

    // The system variables first, then general RAM, then the FAR variables
    // behind it, from an even address: general RAM may end on the odd byte
    // of a String or byte array.
    TAreaWalk general(maNormal, Align_Even(xramStart), true, hole);
    general.System_Words(System_Word_Order());
    general.All_Classes(false);
    TAreaWalk far(maFar, Align_Even(general.Cursor_Now()), true, hole);
    far.All_Classes(false);
    uint32_t normal = far.Cursor_Now();

    if (!stackPlaced) {
        normal = Align_Even(normal);
        DeclareSettings.STACK_START_ADDRESS = static_cast<int32_t>(normal);
    }
    const uint32_t stackBottom = static_cast<uint32_t>(DeclareSettings.STACK_START_ADDRESS);
    const uint32_t stackEnd = stackBottom + settings.STACK_SIZE;
    // The stack counts apart where the variables do not reach past it.
    RamUsed = (normal - xramStart) + yBytes + dmaBytes + (normal <= stackBottom ? settings.STACK_SIZE : 0);
    if (RamUsed > static_cast<uint32_t>(DeviceInfo.AvailableRam)) {
        Report_Arrangement_Error("Not enough RAM for all variables and the stack. " + std::to_string(RamUsed) + " Variables, " +
                         std::to_string(settings.STACK_SIZE) + " Stack");
        return false;
    }
    if (stackPlaced) {
        const uint32_t ramEnd = xramStart + static_cast<uint32_t>(DeviceInfo.AvailableRam);
        if (stackEnd > ramEnd) {
            Report_Stack_Place(Stack_Start_Above_Text(settings.STACK_SIZE > ramEnd - xramStart
                                                          ? xramStart
                                                          : (ramEnd - settings.STACK_SIZE) & ~1u));
            return false;
        }
        if (Stack_Meets_Area(stackBottom, stackEnd, dmaStart, dmaBytes, "DMA RAM") ||
            Stack_Meets_Area(stackBottom, stackEnd, yStart, yBytes, "Y RAM"))
            return false;
    }
    // DSRPAG left on program memory would read every variable above 0x8000
    // from there.
    const uint32_t ramTop = std::max(normal, stackEnd);
    if (PsvPageLeftSet && DeviceInfo.TYPE != 'F' && DeviceInfo.TYPE != 'H' &&
        (ramTop > 0x8000 || yBytes > 0 || dmaBytes > 0)) {
        Report_Error(Report_Pass(), 0,
                     "Not enough RAM below address 0x8000 for all variables and the stack, where a PSV address "
                     "leaves DSRPAG on program memory. " + std::to_string(RamUsed) + " Variables, " +
                         std::to_string(settings.STACK_SIZE) + " Stack");
        return false;
    }
    Place_Aliases({ekStringAlias, ekStringAliasElement, ekByteArrayAlias, ekByteArrayAliasElement});
    Place_Aliases({ekAlias});
    return true;
}
