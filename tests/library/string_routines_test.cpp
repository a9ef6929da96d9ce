// The string copy, length and comparison routines: the lines the two
// code-memory forms differ by, and every routine run in the simulator against
// a host model, with canaries round its buffers and the registers it does
// not name checked.
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "library_test_support.h"

namespace {

using namespace libtest;

// Code-memory strings laid down as the program's data blocks lay them; the
// last one starts at offset 0xFFFE of page 1, so it crosses into page 2.
const std::map<std::string, std::string> CodeStrings = {
    {"cs__empty", ""}, {"cs__a", "A"}, {"cs__hello", "HELLO"}, {"cs__ab", "AB"}, {"cs__abc", "ABC"},
    {"cs__lower", "abc"}, {"cs__ok", "OK"}, {"cs__oj", "OJ"}, {"cs__sp", "  AB "}, {"cs__spaces", "   "},
    {"cs__tab", "\tA\t"}, {"cs__high", "abc-XYZ 9@[`{\xC1\xE0"},
};
// Kept out of CodeStrings because it is laid down in the upper-64K form alone; Code_Names adds it
// there.
const std::string CrossName = "cs__cross";
const std::string CrossText = "ABCDE";

// Gives the text as decimal bytes with a closing zero: "A" becomes ".byte 65,0" and an empty text
// ".byte 0". Going through unsigned char keeps 0xC1 as 193 instead of a negative number.
std::string Byte_Line(const std::string& text)
{
    std::string line = "    .byte ";
    for (unsigned char c : text)
        line += std::to_string(c) + ",";
    return line + "0\n";
}

// The RAM area of the runs: canaries everywhere, a source and a destination
// inside it.
constexpr uint16_t AreaStart = 0x1800, AreaEnd = 0x1A00;
// The three buffers lie 128 bytes apart, enough for the longest RAM string of 40 characters and
// its terminator. Source starts 16 bytes into the area, so a write just below it still hits a
// checked byte.
constexpr uint16_t Source = 0x1810, Second = 0x1890, Destination = 0x1910;
// No string of the tests holds this value and it is not zero, so a stray character or terminator
// shows up.
constexpr uint8_t Canary = 0xA5;
// The stack grows upwards from here and has 0x800 bytes before it would reach the canaries.
constexpr uint16_t StackStart = 0x1000;

// The parameter is the value of ACCESS_UPPER_64K, so each test runs once for each form. A test
// goes through the same round: Prepare lays out the RAM, Call runs a routine and checks the
// registers, and Expect_Area checks the memory.
class StringRun : public LibraryTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        // The declares and the requests must be in place before Write_Runtime_Library, which
        // writes the library's lines from them.
        DeclareSettings.ACCESS_UPPER_64K = GetParam();
        DeclareSettings.STACK_START_ADDRESS = StackStart;
        Request();
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        // A reserved output that stores each character at out__ptr and
        // changes W1 to W5.
        std::string data = "    .bss\n__osm: .space 2\nout__ptr: .space 2\n    .text\n__reserved__out1:\n"
                           "    mov.w out__ptr,w1\n    mov.b w0,[w1++]\n    mov.w w1,out__ptr\n"
                           "    mov.w #0xbad2,w2\n    mov.w #0xbad3,w3\n    mov.w #0xbad4,w4\n"
                           "    mov.w #0xbad5,w5\n    return\n";
        // The alignment after each text puts the next label back on an even address, whatever the
        // length of the string before it.
        for (const auto& [name, text] : CodeStrings)
            data += name + ":\n" + Byte_Line(text) + "    .align 2\n";
        if (GetParam() == 1)
            data += "    .section cross__page,code,address(0x1FFFE)\n" + CrossName + ":\n" + Byte_Line(CrossText);
        Machine = std::make_unique<sim24::Machine>(Assemble_Library(data));
    }

    // Called from SetUp before the library is written, and virtual so that a derived fixture can
    // ask for other routines. It sets the request bytes directly or goes through the keywords,
    // whose result is checked because an unknown name would leave its routine out.
    virtual void Request()
    {
        for (TLibraryRequestByte b :
             {&TLibraryRequests::load_RAM_to_RAM, &TLibraryRequests::load_RAM_from_code_memory,
              &TLibraryRequests::load_SBlock_to_SBlock, &TLibraryRequests::load_String_to_String,
              &TLibraryRequests::load_String_from_code_memory, &TLibraryRequests::length__code_memory,
              &TLibraryRequests::length_RAM_String, &TLibraryRequests::string_string_comparison_eq,
              &TLibraryRequests::string_string_comparison_ne, &TLibraryRequests::code_code_comparison_eq,
              &TLibraryRequests::code_code_comparison_ne, &TLibraryRequests::code_string_comparison_eq,
              &TLibraryRequests::code_string_comparison_ne, &TLibraryRequests::string_string_comparison,
              &TLibraryRequests::code_string_comparison, &TLibraryRequests::code_code_comparison})
            Request_Library_Byte(b);
        for (const char* keyword : {"LEFTM$", "MID$", "MIDM$", "RIGHT$", "RIGHTM$", "MTOUPPER", "TOUPPER_SELF",
                                    "MTOLOWER", "TOLOWER_SELF"})
            EXPECT_TRUE(Enable_Library_Keyword(keyword)) << keyword;
        for (TLibraryRequestByte b :
             {&TLibraryRequests::Trim__code_memory, &TLibraryRequests::Trim__RAM,
              &TLibraryRequests::RightTrim__code_memory, &TLibraryRequests::RightTrim__RAM,
              &TLibraryRequests::LeftTrim__code_memory, &TLibraryRequests::LeftTrim__RAM,
              &TLibraryRequests::leftstring__RAM_out, &TLibraryRequests::leftstring__code_out,
              &TLibraryRequests::midstring__RAM_out, &TLibraryRequests::midstring__code_out,
              &TLibraryRequests::rightstring__RAM_out, &TLibraryRequests::rightstring__code_out,
              &TLibraryRequests::send__byte__to_string, &TLibraryRequests::reservedout1})
            Request_Library_Byte(b);
    }

    // A different value for each register, such as 0xC003 for W3, so that a register restored from
    // the wrong place is noticed as well as one that is overwritten.
    static uint16_t Marker(int r) { return static_cast<uint16_t>(0xC000 + r); }

    // The table offset and page of a code string.
    std::pair<uint16_t, uint16_t> Code(const std::string& name) const
    {
        // The low 16 bits are the table offset and the rest is the page: 0x1FFFE gives offset
        // 0xFFFE and page 1.
        const auto address = static_cast<uint32_t>(Machine->symbol(name));
        return {static_cast<uint16_t>(address & 0xFFFF), static_cast<uint16_t>(address >> 16)};
    }

    // Fills the area with canaries and puts the RAM strings (with their
    // terminators) at their addresses.
    void Prepare(const std::vector<std::pair<uint16_t, std::string>>& strings)
    {
        // The reset comes first, so anything a test writes to the machine by hand, such as __osm,
        // has to be written after Prepare.
        Machine->reset();
        for (uint16_t a = AreaStart; a < AreaEnd; ++a)
            Machine->write8(a, Canary);
        for (const auto& [address, text] : strings) {
            for (size_t k = 0; k < text.size(); ++k)
                Machine->write8(static_cast<uint16_t>(address + k), static_cast<uint8_t>(text[k]));
            Machine->write8(static_cast<uint16_t>(address + text.size()), 0);
        }
        // Expected mirrors the strings just laid down and is rebuilt each time, because
        // Expect_Area would otherwise look for strings of an earlier run.
        Expected.clear();
        for (const auto& [address, text] : strings)
            for (size_t k = 0; k <= text.size(); ++k)
                Expected[static_cast<uint16_t>(address + k)] = static_cast<uint8_t>(k < text.size() ? text[k] : 0);
    }

    // Calls the routine with the given registers and every other one set to
    // its marker; the registers not in `changes` must keep their markers.
    bool Call(const std::string& label, const std::map<int, uint16_t>& args, const std::set<int>& changes)
    {
        // Registers are loaded anew for each call, so a test may run several routines from the
        // same arguments.
        Machine->set_w(15, StackStart);
        for (int r = 0; r < 15; ++r)
            Machine->set_w(r, args.count(r) ? args.at(r) : Marker(r));
        const sim24::RunResult& result = Machine->call(label, 2000000);
        // A failure is recorded here without ending the test, since this function returns a value;
        // callers stop when they get false. Changed registers are reported too but do not alter
        // the result.
        EXPECT_EQ(result.reason, sim24::Stop::Returned) << label << " " << result.report();
        EXPECT_EQ(Machine->w(15), StackStart) << label;
        for (int r = 0; r < 15; ++r) {
            // An argument register starts with its argument and not its marker, so it is left out
            // of this check even when it is missing from `changes`. A caller who needs it kept
            // must compare it after the call.
            if (!changes.count(r) && !args.count(r)) {
                EXPECT_EQ(Machine->w(r), Marker(r)) << label << " W" << r;
            }
        }
        return result.reason == sim24::Stop::Returned;
    }

    // Every byte of the area holds its canary, the prepared strings, or what
    // `written` puts at its address.
    void Expect_Area(const std::map<uint16_t, uint8_t>& written, const std::string& what)
    {
        for (uint16_t a = AreaStart; a < AreaEnd; ++a) {
            // The later source wins: a canary, then the prepared strings, then `written`. A
            // routine that works in place can therefore name its new bytes over the old text.
            uint8_t want = Canary;
            if (Expected.count(a))
                want = Expected.at(a);
            if (written.count(a))
                want = written.at(a);
            EXPECT_EQ(Machine->read8(a), want) << what << " at 0x" << std::hex << a;
        }
    }

    // Adds no terminator. Callers append a zero where the routine is due to write one, and leave
    // it out to demand that the canary behind the text survives.
    static std::map<uint16_t, uint8_t> Bytes_At(uint16_t address, const std::string& bytes)
    {
        std::map<uint16_t, uint8_t> m;
        for (size_t k = 0; k < bytes.size(); ++k)
            m[static_cast<uint16_t>(address + k)] = static_cast<uint8_t>(bytes[k]);
        return m;
    }

    std::vector<std::string> Code_Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : CodeStrings)
            names.push_back(entry.first);
        if (GetParam() == 1)
            names.push_back(CrossName);
        return names;
    }
    std::string Code_Text(const std::string& name) const
    {
        return name == CrossName ? CrossText : CodeStrings.at(name);
    }

    // Assembled once in SetUp and then reused by the calls of a test, with a reset in Prepare
    // between them.
    std::unique_ptr<sim24::Machine> Machine;
    // What Prepare put into the area, by address, terminators included.
    std::map<uint16_t, uint8_t> Expected;
    // The register arguments that the comparison test hands to its checking lambda.
    std::map<int, uint16_t> Args;
};

const std::vector<std::string> RamStrings = {"", "A", "AB", "ABC", "HELLO", "  AB ", "   ", "\tA\t",
                                             std::string(40, 'x'), "abc-XYZ 9\x01\xFF"};

TEST_P(StringRun, BlockCopies)
{
    for (uint16_t n : {1, 2, 5, 40}) {
        // The text goes on beyond the longest count, so copying one byte too many would write a
        // "q" or the "t" of "tail" over a canary.
        const std::string source = std::string(40, 'q') + "tail";
        Prepare({{Source, source}});
        if (!Call("__load_RAM_to_RAM", {{0, Source}, {12, Destination}, {2, n}}, {0, 2, 12}))
            return;
        // The destination pointer ends just behind the last byte copied, and the count runs down
        // to zero.
        EXPECT_EQ(Machine->w(12), Destination + n);
        EXPECT_EQ(Machine->w(2), 0);
        Expect_Area(Bytes_At(Destination, source.substr(0, n)), "ram to ram");
    }
    for (const std::string& name : Code_Names()) {
        // The terminator counts as a byte of the block here: for "HELLO" the counts run from 1 to
        // 6, and the sixth must bring the zero along. Smaller counts must stop inside the text.
        const std::string text = Code_Text(name) + std::string(1, '\0');
        const auto [offset, page] = Code(name);
        for (uint16_t n = 1; n <= text.size(); ++n) {
            Prepare({});
            if (!Call("__load_RAM_from_code_memory", {{0, offset}, {1, page}, {12, Destination}, {2, n}},
                      {0, 1, 2, 12}))
                return;
            EXPECT_EQ(Machine->w(12), Destination + n);
            Expect_Area(Bytes_At(Destination, text.substr(0, n)), name);
        }
    }
}

TEST_P(StringRun, StringCopiesAndLengths)
{
    for (const std::string& s : RamStrings) {
        Prepare({{Source, s}});
        if (!Call("__load_SBlock_to_SBlock", {{0, Source}, {12, Destination}}, {0, 3, 12}))
            return;
        // This copy stops at the terminator without storing it. For "AB" W12 ends at Destination +
        // 2, where the canary must still stand, while W0 has moved past the zero to Source + 3.
        EXPECT_EQ(Machine->w(12), Destination + s.size()) << s;
        EXPECT_EQ(Machine->w(0), Source + s.size() + 1) << s;
        Expect_Area(Bytes_At(Destination, s), "sblock " + s);

        Prepare({{Source, s}});
        if (!Call("__length_RAM_String_", {{12, Source}}, {0, 12}))
            return;
        EXPECT_EQ(Machine->w(0), s.size());
        // The pointer stops one past the terminator, which the length in W0 does not include.
        EXPECT_EQ(Machine->w(12), Source + s.size() + 1);
        Expect_Area({}, "length " + s);

        // The bound limits the bytes written. With a bound of 3, "HELLO" gives "HEL" and "ABC"
        // gives "ABC", both without a terminator, while "AB" is copied with its zero. A bound of
        // 41 just holds the 40-character string and its zero.
        for (uint16_t bound : {1, 2, 3, 41}) {
            Prepare({{Source, s}});
            if (!Call("__load_String_to_String", {{0, Source}, {1, Destination}, {2, bound}}, {0, 1, 2, 3}))
                return;
            // The terminator too when the string is shorter than the bound.
            const std::string copied = s.size() < bound ? s + std::string(1, '\0') : s.substr(0, bound);
            EXPECT_EQ(Machine->w(1), Destination + copied.size()) << s << " " << bound;
            Expect_Area(Bytes_At(Destination, copied), "bounded " + s);
        }
    }
    for (const std::string& name : Code_Names()) {
        const std::string text = Code_Text(name);
        const auto [offset, page] = Code(name);
        Prepare({});
        if (!Call("__load_String_from_code_memory", {{0, offset}, {1, page}, {12, Destination}}, {0, 1, 2, 3, 12}))
            return;
        // Unlike the copy between RAM blocks above, this one stores the terminator and leaves W12
        // behind it.
        EXPECT_EQ(Machine->w(12), Destination + text.size() + 1) << name;
        Expect_Area(Bytes_At(Destination, text + std::string(1, '\0')), name);

        Prepare({});
        // The string is passed in W12 with its page in W13, not in W0 and W1 as for the copy.
        if (!Call("__length__code_memory", {{12, offset}, {13, page}}, {0, 1, 12, 13}))
            return;
        EXPECT_EQ(Machine->w(0), text.size()) << name;
    }
}

TEST_P(StringRun, Comparisons)
{
    const std::vector<std::string> texts = {"", "A", "AB", "ABC", "abc", "OK", "OJ", "HELLO", "HELLP", "ABD"};
    // One set for the three kinds of comparison: W4 to W7 carry the addresses and pages, and the
    // routines may also use W0 to W3.
    const std::set<int> changes = {0, 1, 2, 3, 4, 5, 6, 7};
    // Runs the three variants of a comparison on the same Args. The _eq form must give 1 in W0 for
    // equal strings, the _ne form 0, and the plain form answers in the Z flag. The memory check at
    // the end shows that none of them wrote to the area.
    auto check = [&](const std::string& base, const std::string& a, const std::string& b) {
        const bool equal = a == b;
        if (!Call(base + "_eq", Args, changes))
            return false;
        EXPECT_EQ(Machine->w(0), equal ? 1 : 0) << base << " '" << a << "' '" << b << "'";
        if (!Call(base + "_ne", Args, changes))
            return false;
        EXPECT_EQ(Machine->w(0), equal ? 0 : 1) << base << " '" << a << "' '" << b << "'";
        if (!Call(base, Args, changes))
            return false;
        EXPECT_EQ(Machine->z(), equal) << base << " '" << a << "' '" << b << "'";
        Expect_Area({}, base);
        return true;
    };
    // The pairs include strings that differ in the last character (HELLO, HELLP), prefixes (AB,
    // ABC), case (ABC, abc) and the empty string on either side.
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            Prepare({{Source, a}, {Second, b}});
            Args = {{4, Source}, {6, Second}};
            if (!check("__string_string_comparison", a, b))
                return;
        }
    for (const std::string& name : Code_Names()) {
        const auto [offset, page] = Code(name);
        for (const std::string& b : texts) {
            Prepare({{Second, b}});
            // W4 and W5 hold the code string's offset and page, W6 the RAM address. W7 keeps its
            // marker value, as a RAM string has no page.
            Args = {{4, offset}, {5, page}, {6, Second}};
            if (!check("__code_string_comparison", Code_Text(name), b))
                return;
        }
        // Also pairs each string with itself, and in the upper-64K form has the crossing string on
        // either side, so both pages have to be followed separately.
        for (const std::string& other : Code_Names()) {
            const auto [offset2, page2] = Code(other);
            Prepare({});
            Args = {{4, offset}, {5, page}, {6, offset2}, {7, page2}};
            if (!check("__code_code_comparison", Code_Text(name), Code_Text(other)))
                return;
        }
    }
}

// ---- Trims, substrings and case conversion -------------------------------------------

std::string Left_Model(const std::string& s, uint16_t n)
{
    // A count beyond the end takes the whole string.
    return s.substr(0, std::min<size_t>(n, s.size()));
}
std::string Mid_Model(const std::string& s, uint16_t start, uint16_t n)
{
    // Positions count from 1, and 0 is taken as 1. For "HELLO", start 2 and count 3 give "ELL";
    // start 6 is past the end and gives an empty text, which the test below catches before substr
    // could throw.
    const size_t first = start == 0 ? 0 : start - 1u;
    return first >= s.size() ? "" : s.substr(first, n);
}
std::string Right_Model(const std::string& s, uint16_t n)
{
    // The comparison comes first because size - n would wrap round for a count longer than the
    // string.
    return n >= s.size() ? s : s.substr(s.size() - n);
}
std::string Trim_Model(const std::string& s, bool left, bool right)
{
    // Removes spaces but not tabs, so "\tA\t" stays as it is. The bounds keep the two ends from
    // crossing: for "   " the left loop moves `from` to 3 and the right loop then has nothing to
    // do.
    size_t from = 0, to = s.size();
    while (left && from < to && s[from] == ' ')
        ++from;
    while (right && to > from && s[to - 1] == ' ')
        --to;
    return s.substr(from, to - from);
}
std::string Case_Model(std::string s, bool upper)
{
    for (char& c : s) {
        // Only the ASCII letters change: 97 & 223 = 65 and 65 | 32 = 97. The neighbours @ [ ` {
        // and the bytes 0xC1 and 0xE0 in the test strings must pass unaltered, hence the range
        // checks on an unsigned value.
        const auto u = static_cast<unsigned char>(c);
        if (upper && u >= 'a' && u <= 'z')
            c = static_cast<char>(u & 223);
        if (!upper && u >= 'A' && u <= 'Z')
            c = static_cast<char>(u | 32);
    }
    return s;
}

// A source of the runs: a RAM string at Source, or a code string.
struct TRunSource {
    // Selects the arguments: true passes the label's offset and page in W4 and W5, false passes
    // Source in W4 after Text has been laid down there.
    bool Code;
    std::string Name;   // the code string's label
    std::string Text;
};

// Reuses the machine, the canaries and the register checks of StringRun, and adds a common list of
// RAM and code sources so that one model judges both kinds of routine.
class StringFunctionRun : public StringRun {
protected:
    std::vector<TRunSource> Sources() const
    {
        std::vector<TRunSource> sources;
        for (const std::string& s : RamStrings)
            sources.push_back({false, "", s});
        for (const std::string& name : Code_Names())
            sources.push_back({true, name, Code_Text(name)});
        return sources;
    }

    // Prepares the area (a RAM source at Source) and gives W4 (and W5).
    std::map<int, uint16_t> Source_Args(const TRunSource& source)
    {
        // A code string needs nothing in RAM, so the area is then filled with canaries alone. Some
        // callers use this function just for this preparation and drop its result.
        Prepare(source.Code ? std::vector<std::pair<uint16_t, std::string>>{}
                            : std::vector<std::pair<uint16_t, std::string>>{{Source, source.Text}});
        if (!source.Code)
            return {{4, Source}};
        const auto [offset, page] = Code(source.Name);
        return {{4, offset}, {5, page}};
    }

    // Runs a substring routine stored and sent both ways; `model` is the
    // text it must take.
    void Expect_Substring(const std::string& stored, const std::string& sent, const TRunSource& source,
                          std::map<int, uint16_t> args, const std::string& model)
    {
        const std::string what = stored + " '" + source.Text + "' W0=" + std::to_string(args[0]) +
                                 " W1=" + std::to_string(args.count(1) ? args[1] : 0);
        // insert keeps entries that are already there, so the count in W0 and the start in W1 stay
        // as the caller gave them and the source's registers are added.
        std::map<int, uint16_t> base = Source_Args(source);
        args.insert(base.begin(), base.end());
        // An empty name means that there is no storing routine to run, as for the left part of a
        // RAM string.
        if (!stored.empty()) {
            Source_Args(source);
            args[12] = Destination;
            if (!Call(stored, args, {0, 1, 2, 3, 4, 12}))
                return;
            // W12 ends behind the last character, and no terminator is written: the byte at that
            // place must still be a canary.
            EXPECT_EQ(Machine->w(12), Destination + model.size()) << what;
            Expect_Area(Bytes_At(Destination, model), what);
        }
        // Through the RAM-string channel, then through the reserved output.
        Source_Args(source);
        // Has to follow Source_Args, which resets the machine. The value in __osm picks the
        // channel: 1024 stores through W12, 15 further down goes to the reserved output.
        Machine->write16(static_cast<uint16_t>(Machine->symbol("__osm")), 1024);
        args[12] = Destination;
        if (!Call(sent, args, {0, 1, 2, 3, 4, 12}))
            return;
        EXPECT_EQ(Machine->w(12), Destination + model.size()) << what << " sent";
        Expect_Area(Bytes_At(Destination, model), what + " sent");
        Source_Args(source);
        Machine->write16(static_cast<uint16_t>(Machine->symbol("__osm")), 15);
        // The reserved output writes to Second, which is free because the only RAM string lies at
        // Source.
        Machine->write16(static_cast<uint16_t>(Machine->symbol("out__ptr")), Second);
        args[12] = 0x4321;
        // For a RAM source, W5 is neither an argument nor in the set, so it must come back with
        // its marker although the reserved output overwrites it.
        if (!Call(sent, args, {0, 1, 2, 3, 4}))
            return;
        // W12 is an argument and so escapes the check in Call. It is compared here because nothing
        // is stored through it on this channel.
        EXPECT_EQ(Machine->w(12), 0x4321) << what;
        EXPECT_EQ(Machine->read16(static_cast<uint16_t>(Machine->symbol("out__ptr"))), Second + model.size())
            << what << " reserved";
        Expect_Area(Bytes_At(Second, model), what + " reserved");
    }
};

TEST_P(StringFunctionRun, Substrings)
{
    for (const TRunSource& source : Sources()) {
        const auto len = static_cast<uint16_t>(source.Text.size());
        const std::string kind = source.Code ? "code" : "RAM";
        // Counts from nothing up to one more than the length. The cast gives the list a single
        // element type; repeated values for short strings do no harm.
        for (uint16_t n : {0, 1, 2, 3, static_cast<int>(len), len + 1}) {
            Expect_Substring(source.Code ? "__leftstring__code_memory" : "", "__leftstring__" + kind + "_out",
                             source, {{0, n}}, Left_Model(source.Text, n));
            Expect_Substring(source.Code ? "__rightstring__code_memory" : "__rightstring__RAM",
                             "__rightstring__" + kind + "_out", source, {{0, n}}, Right_Model(source.Text, n));
            // Takes in 0, which counts as 1, and two starts past the end, where the result must be
            // empty.
            for (uint16_t start : {0, 1, 2, static_cast<int>(len), len + 1, len + 2})
                Expect_Substring(source.Code ? "__midstring__code_memory" : "__midstring__RAM",
                                 "__midstring__" + kind + "_out", source, {{0, n}, {1, start}},
                                 Mid_Model(source.Text, start, n));
            // Expect_Substring returns nothing, so its failures are picked up here, before
            // thousands of further runs repeat them.
            if (HasFailure())
                return;
        }
    }
}

TEST_P(StringFunctionRun, TrimsAndCases)
{
    // Left and Right are handed to Trim_Model, and the name is joined with the source's suffix to
    // make the routine's label.
    const struct {
        const char* Name;
        bool Left, Right;
    } trims[] = {{"LeftTrim", true, false}, {"RightTrim", false, true}, {"Trim", true, true}};
    for (const TRunSource& source : Sources()) {
        const std::string suffix = source.Code ? "__code_memory" : "__RAM";
        for (const auto& t : trims) {
            // The trims set the table page once: a string across a page
            // boundary is not theirs.
            if (source.Name == CrossName)
                break;
            std::map<int, uint16_t> args = Source_Args(source);
            args[12] = Destination;
            const std::string label = std::string("__") + t.Name + suffix;
            if (!Call(label, args, {0, 1, 4, 12}))
                return;
            // W12 at the terminator, where a further item goes.
            const std::string model = Trim_Model(source.Text, t.Left, t.Right);
            EXPECT_EQ(Machine->w(12), Destination + model.size()) << label << " '" << source.Text << "'";
            // The trailing spaces copied are cleared in place: zeros up to the
            // copy's terminator.
            const size_t copied = t.Right ? Trim_Model(source.Text, t.Left, false).size() : model.size();
            // `copied` is the length before the right trim. RightTrim of "  AB " copies 5
            // characters and keeps 4, so 5 + 1 - 4 = 2 zeros follow the text. LeftTrim keeps the 3
            // it copied and has the terminator alone.
            Expect_Area(Bytes_At(Destination, model + std::string(copied + 1 - model.size(), '\0')),
                        label + " '" + source.Text + "'");
        }
        // The crossing string takes part here, unlike in the trims, so the case routines must
        // follow it into the next page.
        for (bool upper : {true, false}) {
            std::map<int, uint16_t> args = Source_Args(source);
            args[12] = Destination;
            const std::string label = std::string(upper ? "__toupper" : "__tolower") + suffix;
            if (!Call(label, args, {0, 1, 3, 4, 12}))
                return;
            const std::string model = Case_Model(source.Text, upper);
            EXPECT_EQ(Machine->w(12), Destination + model.size()) << label;
            // These copies do store a terminator, and W12 is left pointing at it.
            Expect_Area(Bytes_At(Destination, model + std::string(1, '\0')), label + " '" + source.Text + "'");
            if (source.Code)
                continue;
            // Lays the original text down again, since the in-place routine needs it unconverted.
            Source_Args(source);
            if (!Call(std::string(upper ? "__toupper" : "__tolower") + "__self_RAM", {{12, Source}}, {0, 1, 3, 4, 12}))
                return;
            EXPECT_EQ(Machine->w(12), Source + model.size());
            // The converted text replaces the original at Source, and its terminator is still
            // expected from Prepare.
            Expect_Area(Bytes_At(Source, model), label + " self");
        }
        if (HasFailure())
            return;
    }
}

// 0 and 1 are the two values SetUp puts into ACCESS_UPPER_64K. The lambda gives the runs readable
// names, which must differ from each other within the suite.
INSTANTIATE_TEST_SUITE_P(Forms, StringFunctionRun, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Plain") : std::string("Upper64K");
                         });

INSTANTIATE_TEST_SUITE_P(Forms, StringRun, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Plain") : std::string("Upper64K");
                         });

// The lines of the forms: the plain form names no TBLPAG.
TEST_F(LibraryTest, PlainFormNamesNoTablePage)
{
    for (TLibraryRequestByte b :
         {&TLibraryRequests::load_RAM_from_code_memory, &TLibraryRequests::load_String_from_code_memory,
          &TLibraryRequests::length__code_memory, &TLibraryRequests::code_code_comparison_eq,
          &TLibraryRequests::code_string_comparison, &TLibraryRequests::code_code_comparison})
        Request_Library_Byte(b);
    for (const char* keyword : {"LEFTM$", "MIDM$", "RIGHTM$", "MTOUPPER", "MTOLOWER"})
        EXPECT_TRUE(Enable_Library_Keyword(keyword));
    // Set directly in the request record, as these routines are not covered by the keywords above.
    LibraryRequests.Trim__code_memory = 1;
    LibraryRequests.RightTrim__code_memory = 1;
    LibraryRequests.leftstring__code_out = 1;
    LibraryRequests.midstring__code_out = 1;
    LibraryRequests.rightstring__code_out = 1;
    HeaderLines.clear();
    // The two writers are called on their own, so HeaderLines holds their routines and no start-up
    // code, which does name TBLPAG.
    Write_String_Copy_Routines();
    Write_String_Function_Routines();
    // Guards the loop below, which would also pass on an empty list.
    EXPECT_TRUE(Has_Line("__lefttrim__code_memory:"));
    for (const std::string& line : HeaderLines)
        EXPECT_EQ(line.find("tblpag"), std::string::npos) << line;
    // The zero byte leaves the loop before it is counted. The last branch relies on the flag from
    // inc.w, so it goes round again unless the 16-bit count wraps to 0.
    EXPECT_EQ(Routine_Body("__length__code_memory"),
              (TLineList{"    mov.w #0,w0", "1:", "    tblrdl.b [w12++],w1", "    cp0.b w1", "    bra z,2f",
                         "    inc.w w0,w0", "    bra nz,1b", "2:", "    return"}));
    // The same routines written again for the other form: W7, the page of the second string as the
    // comparison test passes it, must now reach TBLPAG.
    DeclareSettings.ACCESS_UPPER_64K = 1;
    HeaderLines.clear();
    Write_String_Copy_Routines();
    EXPECT_EQ(Routine_Body("__code_code_comparison")[0], "    mov.w #0,w2");
    EXPECT_TRUE(Has_Line("    mov.w w7,tblpag"));
}

}  // namespace
