// The string constants that the program uses as data: each quoted literal is
// given a label "str__lb" + number in code memory, and the bytes behind all
// labels are written once, after the final pass, as data lines of
// CodeDataLines that the library writer places in the assembler file. Also
// the three writers through which string code appends a RAM string or a
// code-memory string to the string being built at W12.
#pragma once

#include <string>

#include "compiler/library/library_requests.h"

extern bool StringLiteralsUsed;   // a string constant was registered in the current pass

// Registers a literal under "str__lb" + StringLiteralCounter and advances the
// counter (every pass); in the final pass its label and value line are kept.
// A caller forms the label itself just before the call. The text is the
// literal as the scanner left it: its characters when length > 1, else the
// decimal code of its one character ("0" for the empty literal). Always true.
bool Register_String_Literal(const std::string& text, uint32_t length);

// The label that the next registration will give.
std::string Next_String_Literal_Label();

// After the final pass: the data of the registered string constants, as
// lines of CodeDataLines, equal literals sharing one block.
void Write_String_Literals();

// ---- Copies into a String of a given length ----------------------------------
// The room of the String that an assignment builds at W12: the bytes that
// surely fit before its last byte, which stays for the terminator, and that
// last byte's address. A copy that may write more than the sure bytes is
// given the last byte's address in W6 and stops there (the routines of such
// copies are the "_bounded" twins of the plain ones); a copy into a String
// long enough is written as without a room.
struct TStringRoom {
    uint32_t Sure = 0;
    std::string Last;
    // The String being built once an item has been appended to it: a later
    // item that reads it would read what the items before wrote, and is
    // refused (empty: none is).
    std::string Busy;
};
// The size of a copy whose text has no known limit.
constexpr uint32_t UnknownStringSize = 0xFFFFFFFFu;

// The room of a String of `length` bytes (its characters and terminator)
// whose text starts at W12.
TStringRoom String_Room(const std::string& destination, uint32_t length);
// True when a copy of at most `most` bytes may pass the room's last byte and
// must be bounded; false without a room. The copy takes the bytes it may
// write from the sure ones (a bounded copy takes them all).
bool Copy_Needs_Bound(TStringRoom* room, uint32_t most);
// Loads W6 with the room's last byte's address, for a bounded copy.
void Load_String_Bound(const TStringRoom& room);
// Calls a copy routine: without a bound the plain routine, with one its
// twin (the name with "_bounded" behind) after loading W6; each requested.
void Call_Copy_Routine(TLibraryRequestByte plain, TLibraryRequestByte bounded, const std::string& routine,
                       const TStringRoom* bound);

// Appends the text at [source] to W12, at most the count in the register
// `count` and up to the source's 0, which is not copied (W3 is scratch).
// A count that may be 0 is tested first; with a bound (loaded here into
// W6) the copy also stops at the room's last byte.
void Emit_Text_Copy(const std::string& source, const std::string& count, bool countMayBeZero,
                    const TStringRoom* bound);
// True when the source named is the String being built, read again by a
// later item: reported (the message asks for a temporary String).
bool Refuse_Busy_String(const TStringRoom* room, const std::string& source);

// Appends the RAM string at the address of a named string or byte array (or
// at the address already in W0) to the string at W12, without its 0. With a
// room, `most` is the longest text the source may hold.
void Emit_Load_String_Block(const std::string& source, TStringRoom* room = nullptr,
                            uint32_t most = UnknownStringSize);
void Emit_Load_String_Block_From_W0(TStringRoom* room = nullptr, uint32_t most = UnknownStringSize);
// Appends a code-memory string (a literal's or a data table's label, or the
// address already in W0, page in W1) to the string at W12, with its 0.
void Emit_Load_String_From_Code(const std::string& label, TStringRoom* room = nullptr);
void Emit_Load_String_From_Code_At_W0(TStringRoom* room = nullptr);
