// The text-to-number readers and the Val entries: which blocks are written,
// and every reader run in the simulator against a host model, from a
// reserved input that changes W1 to W5 and from a RAM string, in the plain
// and the input time-out mode, with the registers the readers keep checked.
#include <memory>

#include "library_test_support.h"

namespace number_reader_test {

using namespace libtest;

TEST_F(LibraryTest, ReaderBlocksAndTheirOrder)
{
    LibraryRequests.in__decimal = 1;
    LibraryRequests.in__binary = 1;
    LibraryRequests.valbin__32 = 1;
    std::vector<std::string> labels = Written_Labels(Write_Number_Reader_Routines);
    EXPECT_EQ(labels, (std::vector<std::string>{"__in__binary_", "__in__binary_b", "in__bnl", "__in__decimal_",
                                                "__in__decimal_b", "in__dcl1", "in__bnf", "in__bnfexit", "valbin__32",
                                                "__in__binary_32", "__in__binary_b32", "in__bnl32", "in__bnf32",
                                                "in__bnf32sk1", "in__bnf32exit"}));
    EXPECT_EQ(LibraryRequests.receive__byte, 1);
    // Val of a binary text falls into the reader written directly after it.
    EXPECT_EQ(Routine_Body("valbin__32"),
              (TLineList{"    clr.w w4", "    mov.w #8192,w0", "    mov.w w0,__ism"}));
    // The hex reader line by line.
    Clear_Library_Records();
    LibraryRequests.in__hex = 1;
    Written_Labels(Write_Number_Reader_Routines);
    const std::string receive = "push.d w2|push.d w4|call __receive__byte_|pop.d w4|pop.d w2|";
    std::string hex;
    for (const std::string& line : HeaderLines)
        hex += line.substr(line.find_first_not_of(' ')) + "|";
    EXPECT_EQ(hex, ".global __in__hex_|__in__hex_:|push.w w5|clr.w w2|bclr.b wreg5,#0|__in__hex_b:|" + receive +
                       "add.b #211,w0|cp0.b w0|btsc.w sr,#1|bset.b wreg5,#0|add.b #45,w0|add.b #198,w0|"
                       "bra c,in__hx16a10a|add.b #10,w0|bra nc,__in__hex_b|bra in__hxl1|in__hx16a10a:|"
                       "add.b #58,w0|bclr.b wreg0,#5|add.b #185,w0|bra c,__in__hex_b|add.b #6,w0|bra nc,__in__hex_b|add.b #10,w0|in__hxl1:|"
                       "push.w w0|mov.w w2,w0|sl.w w0,#4,w2|pop.w w0|ior.b wreg2|dec.b wreg4|bra z,in__bnf|" +
                       receive +
                       "add.b #198,w0|bra c,in__hx16a10|add.b #10,w0|bra nc,in__bnf|bra in__hxl1|in__hx16a10:|"
                       "add.b #58,w0|bclr.b wreg0,#5|add.b #185,w0|bra c,in__bnf|add.b #6,w0|bra nc,in__bnf|add.b #10,w0|bra in__hxl1|"
                       "in__bnf:|btsc.w wreg5,#0|neg.w wreg2|in__bnfexit:|pop.w w5|return|");
    Clear_Library_Records();
    LibraryRequests.in__decimal = 1;
    LibraryRequests.in__binary = 1;
    LibraryRequests.valbin__32 = 1;
    Written_Labels(Write_Number_Reader_Routines);

    // No time-out request: no carry lines.
    EXPECT_FALSE(Has_Line("    bset.w sr,#0"));
    EXPECT_FALSE(Has_Line("    bra nc,in__bnfexit"));

    // With the binary readers disabled, Val jumps to the program's own.
    Clear_Library_Records();
    LibraryRequests.valbin__32 = 1;
    LibraryDisables.ASCII_TO_BIN = 1;
    labels = Written_Labels(Write_Number_Reader_Routines);
    EXPECT_EQ(labels, (std::vector<std::string>{"valbin__32"}));
    EXPECT_EQ(Routine_Body("valbin__32").back(), "    goto __in__binary_32");
    EXPECT_EQ(LibraryRequests.in__binary_32, 1);

    // The time-out mode: every receive step tests the carry, the ends set it.
    Clear_Library_Records();
    LibraryRequests.in__hex = 1;
    LibraryRequests.in__hex_32 = 1;
    LibraryRequests.rsin__to = 1;
    Written_Labels(Write_Number_Reader_Routines);
    EXPECT_EQ(std::count(HeaderLines.begin(), HeaderLines.end(), "    bra nc,in__bnfexit"), 2);
    EXPECT_EQ(std::count(HeaderLines.begin(), HeaderLines.end(), "    bra nc,in__bnf32exit"), 2);
    EXPECT_EQ(std::count(HeaderLines.begin(), HeaderLines.end(), "    bset.w sr,#0"), 2);
    const TLineList end = Routine_Body("in__bnf");
    EXPECT_EQ(end, (TLineList{"    btsc.w wreg5,#0", "    neg.w wreg2", "    bset.w sr,#0"}));

    // Every receiver with a time-out switches the mode on by itself.
    for (TLibraryRequestByte b :
         {&TLibraryRequests::serin_timeout, &TLibraryRequests::serin_flow_timeout, &TLibraryRequests::hrsin1__to,
          &TLibraryRequests::hrsin2__to, &TLibraryRequests::hrsin3__to, &TLibraryRequests::hrsin4__to,
          &TLibraryRequests::rsin__to, &TLibraryRequests::reservedin1__to, &TLibraryRequests::reservedin2__to,
          &TLibraryRequests::reservedin3__to, &TLibraryRequests::reservedin4__to}) {
        Clear_Library_Records();
        LibraryRequests.in__decimal = 1;
        LibraryRequests.in__decimal_32 = 1;
        LibraryRequests.*b = 1;
        Written_Labels(Write_Number_Reader_Routines);
        EXPECT_EQ(std::count(HeaderLines.begin(), HeaderLines.end(), "    bra nc,in__bnfexit"), 2);
        EXPECT_EQ(std::count(HeaderLines.begin(), HeaderLines.end(), "    bra nc,in__bnf32exit"), 2);
        EXPECT_EQ(Routine_Body("in__bnf32sk1"), (TLineList{"    bset.w sr,#0"}));
    }
}

// ---- The host model ------------------------------------------------------------------

struct TReaderEntry {
    const char* Label;
    unsigned Base;
    bool Wide;
};

const TReaderEntry ReaderEntries[] = {
    {"__in__binary_", 2, false},   {"__in__hex_", 16, false},   {"__in__decimal_", 10, false},
    {"__in__binary_32", 2, true},  {"__in__hex_32", 16, true},  {"__in__decimal_32", 10, true},
};

int Digit_Of(unsigned base, unsigned char c)
{
    if (c >= '0' && c <= '9' && static_cast<unsigned>(c - '0') < base)
        return c - '0';
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

struct TReadModel {
    bool Ends = true;        // false: the reader would wait for more characters
    uint32_t Value = 0;
    size_t Consumed = 0;
    bool Carry = true;       // in the time-out mode
};

// `available` characters can be read, then the source times out or, when it
// `waits`, the reader waits for more; `terminated`: the text is a RAM string
// whose 0 byte ends the skip loop.
TReadModel Read_Model(const TReaderEntry& e, std::string text, unsigned count, size_t available, bool terminated,
                      bool waits)
{
    if (terminated)
        text += '\0';
    TReadModel m;
    const uint32_t mask = e.Wide ? 0xFFFFFFFFu : 0xFFFFu;
    unsigned left = count == 0 ? 256 : count;
    bool minus = false;
    int digit = -1;
    while (digit < 0) {
        if (m.Consumed == available)
            return {!waits, 0, m.Consumed, false};
        const unsigned char c = static_cast<unsigned char>(text[m.Consumed++]);
        if (terminated && c == 0)
            return m;
        minus = minus || c == '-';
        if (e.Base == 10 && e.Wide && c >= 58)
            return m;
        digit = Digit_Of(e.Base, c);
    }
    for (;;) {
        m.Value = (m.Value * e.Base + static_cast<uint32_t>(digit)) & mask;
        if (--left == 0)
            break;
        if (m.Consumed == available) {
            m.Ends = !waits;
            m.Carry = false;
            return m;
        }
        digit = Digit_Of(e.Base, static_cast<unsigned char>(text[m.Consumed++]));
        if (digit < 0)
            break;
    }
    if (minus)
        m.Value = (0u - m.Value) & mask;
    return m;
}

constexpr uint16_t ReaderStack = 0x1000, ReaderText = 0x1800;

class ReaderRun : public LibraryTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.STACK_START_ADDRESS = ReaderStack;
        for (TLibraryRequestByte b : {&TLibraryRequests::in__binary, &TLibraryRequests::in__hex,
                                      &TLibraryRequests::in__decimal, &TLibraryRequests::in__binary_32,
                                      &TLibraryRequests::in__hex_32, &TLibraryRequests::valdec__32,
                                      &TLibraryRequests::valhex__32, &TLibraryRequests::valbin__32})
            Request_Library_Byte(b);
        // In the time-out mode the source is the timed reserved input: the
        // untimed one counts as always receiving.
        Request_Library_Byte(GetParam() == 1 ? &TLibraryRequests::reservedin1__to : &TLibraryRequests::reservedin1);
        LibraryRequests.rsin__to = static_cast<uint8_t>(GetParam());
        DeclareSettings.RSIN_PIN = {"PORTB", 1};
        Write_Runtime_Library();
        const std::string standIn;
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        // A reserved input that gives the bytes at in__ptr, changes W1 to W5,
        // and times out (carry clear, nothing read) once in__left is 0.
        const std::string data = "    .bss\n__ism: .space 2\nin__ptr: .space 2\nin__left: .space 2\n    .text\n"
                                 "__reserved__in1:\n__reserved__in1__to:\n    mov.w #0xbad2,w2\n    mov.w #0xbad3,w3\n"
                                 "    mov.w #0xbad4,w4\n    mov.w #0xbad5,w5\n    mov.w in__left,w1\n"
                                 "    cp0.w w1\n    bra z,1f\n    dec in__left\n    mov.w in__ptr,w1\n"
                                 "    mov.b [w1++],w0\n    ze w0,w0\n    mov.w w1,in__ptr\n    mov.w #0xbad1,w1\n"
                                 "    bset.w sr,#0\n    return\n1:\n    bclr.w sr,#0\n    return\n" + standIn;
        Machine = std::make_unique<sim24::Machine>(Assemble_Library(data));
    }

    static uint16_t Marker(int r) { return static_cast<uint16_t>(0xC000 + r); }

    struct TRead {
        bool Returned = false;
        uint32_t Value = 0;
        size_t Consumed = 0;
        bool Carry = false;
    };

    // Runs the label on the text: from the reserved input (`left` bytes
    // before it times out) or, with `string`, from the RAM string at
    // ReaderText (set up by the Val entries themselves or, for a reader,
    // by __ISM = 8192).
    TRead Run(const std::string& label, bool wide, const std::string& text, unsigned count, bool string,
              uint16_t left = 0xFFFF)
    {
        Machine->reset();
        for (size_t k = 0; k < 400; ++k)
            Machine->write8(static_cast<uint16_t>(ReaderText + k), k < text.size() ? text[k] : '7');
        Machine->write8(static_cast<uint16_t>(ReaderText + text.size()), 0);
        Machine->set_word("__ism", string ? 8192 : GetParam() == 1 ? 655 : 31);
        Machine->set_word("in__ptr", ReaderText);
        Machine->set_word("in__left", left);
        Machine->set_w(15, ReaderStack);
        for (int r = 0; r < 15; ++r)
            Machine->set_w(r, Marker(r));
        Machine->set_w(4, static_cast<uint16_t>(0xC400 | count));
        Machine->set_w(12, string ? ReaderText : 0x4321);
        const sim24::RunResult& result = Machine->call(label, 200000);
        TRead read;
        read.Returned = result.reason == sim24::Stop::Returned;
        if (!read.Returned)
            return read;
        const std::string what = label + " \"" + text + "\" count " + std::to_string(count);
        EXPECT_EQ(Machine->w(15), ReaderStack) << what;
        for (int r : {5, 6, 7, 8, 9, 10, 11, 13, 14})
            EXPECT_EQ(Machine->w(r), Marker(r)) << what << " W" << r;
        if (!wide && label != "__in__decimal_") {
            EXPECT_EQ(Machine->w(3), Marker(3)) << what;
        }
        if (!string) {
            EXPECT_EQ(Machine->w(12), 0x4321) << what;
        }
        read.Value = wide ? Machine->w(2) | static_cast<uint32_t>(Machine->w(3)) << 16 : Machine->w(2);
        read.Consumed = string ? Machine->w(12) - ReaderText : Machine->word("in__ptr") - ReaderText;
        read.Carry = Machine->c();
        return read;
    }

    void Expect(const TReaderEntry& e, const std::string& label, const std::string& text, unsigned count, bool string,
                uint16_t left = 0xFFFF)
    {
        const bool timeout = GetParam() == 1;
        const size_t available = string ? SIZE_MAX : timeout ? std::min<size_t>(left, text.size()) : text.size();
        const TReadModel model = Read_Model(e, text, count, available, string, !string && !timeout);
        if (!model.Ends)
            return;   // a source without a time-out would wait for a digit
        const TRead read = Run(label, e.Wide, text, count, string, static_cast<uint16_t>(std::min<size_t>(left, text.size())));
        const std::string what = label + " \"" + text + "\" count " + std::to_string(count) + " left " +
                                 std::to_string(left) + (string ? " string" : "");
        ASSERT_TRUE(read.Returned) << what;
        EXPECT_EQ(read.Value, model.Value) << what;
        EXPECT_EQ(read.Consumed, model.Consumed) << what;
        if (timeout) {
            EXPECT_EQ(read.Carry, model.Carry) << what;
        }
    }

    std::unique_ptr<sim24::Machine> Machine;
};

const char* const ReaderTexts[] = {
    "-12 ", "12-3 ", "x-y5 ", "12345 ", "70000 ", "0x1F ", "1f ", "AB ", "1012 ", "abc12 ", "0 ", "1 ", "9 ",
    "10 ", "65535 ", "65536 ", "4294967295 ", "4294967296 ", "-2147483648 ", "-32768 ", "-128 ", "FFFFFFFF ",
    "11111111111111111111111111111111 ", "10000000000000000000000000000000 ", "--7 ", " - 9 ", "", "!", "xyz",
    "A", "\t12\t", "beef ", "dEaD ", "`@[{:/Gg\xC1\xE1\xBA""7 ", "fF0gA ",
};

TEST_P(ReaderRun, EveryReaderAgainstTheModel)
{
    for (const TReaderEntry& e : ReaderEntries)
        for (const char* text : ReaderTexts)
            for (unsigned count : {1u, 2u, 0u, 5u, 32u}) {
                Expect(e, e.Label, text, count, false);
                if (e.Wide)
                    Expect(e, e.Label, text, count, true);
                if (HasFailure())
                    return;
            }
}

// A count of 0 reads up to 256 digits; the 257th is left unread.
TEST_P(ReaderRun, CountZeroTakes256Digits)
{
    const std::string ones(300, '1');
    for (const TReaderEntry& e : ReaderEntries) {
        Expect(e, e.Label, ones, 0, false);
        const TRead read = Run(e.Label, e.Wide, ones, 0, false);
        EXPECT_EQ(read.Consumed, 256u) << e.Label;
    }
}

// Val reads the RAM string at W12 from the first character, stops at its
// terminator ("" with "876" behind its 0 gives 0) and leaves __ISM at the
// string channel for its caller to restore.
TEST_P(ReaderRun, ValOfRamStrings)
{
    const struct {
        const char* Label;
        TReaderEntry Entry;
    } vals[] = {{"valdec__32", ReaderEntries[5]}, {"valhex__32", ReaderEntries[4]}, {"valbin__32", ReaderEntries[3]}};
    for (const auto& val : vals)
        for (const char* text : ReaderTexts) {
            Expect(val.Entry, val.Label, text, 0, true);
            EXPECT_EQ(Machine->word("__ism"), 8192) << val.Label;
        }
    // The bytes behind the terminator are never read.
    for (const auto& val : vals) {
        Machine->reset();
        Machine->write8(ReaderText, 0);
        for (uint16_t k = 1; k <= 3; ++k)
            Machine->write8(static_cast<uint16_t>(ReaderText + k), static_cast<uint8_t>('0' + 9 - k));
        Machine->set_w(15, ReaderStack);
        Machine->set_w(12, ReaderText);
        Machine->set_w(2, 0x1111);
        Machine->set_w(3, 0x2222);
        ASSERT_EQ(Machine->call(val.Label, 100000).reason, sim24::Stop::Returned) << val.Label;
        EXPECT_EQ(Machine->w(2), 0) << val.Label;
        EXPECT_EQ(Machine->w(3), 0) << val.Label;
        EXPECT_EQ(Machine->w(12), ReaderText + 1) << val.Label;
    }
}

// In the time-out mode a source that times out at the k-th character ends
// the read at once: the digits so far, not negated, carry clear.
TEST_P(ReaderRun, TimeOutAtTheKthCharacter)
{
    if (GetParam() == 0)
        GTEST_SKIP() << "the time-out lines are written in the input time-out mode only";
    for (const TReaderEntry& e : ReaderEntries)
        for (const char* text : {"-12345 ", "x-1011 ", "AB-C "})
            for (uint16_t left = 0; left <= std::string(text).size(); ++left) {
                Expect(e, e.Label, text, 0, false, left);
                if (HasFailure())
                    return;
            }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReaderRun, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Plain") : std::string("InputTimeout");
                         });

}  // namespace number_reader_test
