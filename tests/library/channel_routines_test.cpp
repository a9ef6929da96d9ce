// The output and input channel dispatchers: which cases each holds, in which
// order, and where a character goes in the simulator.
#include "library_test_support.h"

namespace {

using namespace libtest;

class ChannelRoutines : public LibraryTest {
protected:
    // Clears the earlier output and writes the dispatchers again for the requests set by now.
    // Requests are not cleared, so a second call in a test adds to the first.
    static TLineList Written(const std::string& label)
    {
        HeaderLines.clear();
        Write_Channel_Routines();
        return Routine_Body(label);
    }
};

TEST_F(ChannelRoutines, OneUartGivesOneCaseAndTheClosingReturn)
{
    LibraryRequests.send__byte = 1;
    LibraryRequests.hrsout1 = 1;
    // Btsc skips the goto while bit 2 of __osm is clear, so selector 4 reaches __hrsout1 and
    // selector 1 falls to the return. As the channel is entered by a jump, its own return goes
    // straight back to the dispatcher's caller.
    EXPECT_EQ(Written("__send__byte_"), (TLineList{"    btsc.w __osm,#2", "    goto __hrsout1", "    return"}));
    EXPECT_TRUE(Has_Line(".global __send__byte_"));
    EXPECT_FALSE(Has_Line("__receive__byte_:"));
}

// The codes are compared as whole values and must stand before the bit tests: 15, 17 and 19 have
// bit 0 set and would otherwise end in __print.
TEST_F(ChannelRoutines, CodeCasesComeFirstEachWithItsOwnLabel)
{
    LibraryRequests.send__byte = 1;
    for (TLibraryRequestByte b : {&TLibraryRequests::reservedout1, &TLibraryRequests::reservedout2,
                                  &TLibraryRequests::reservedout3, &TLibraryRequests::reservedout4,
                                  &TLibraryRequests::print})
        Request_Library_Byte(b);
    const TLineList body = Written("__send__byte_");
    // Four code cases of five lines each, then the bit test and jump of __print and the closing
    // return, 23 lines in all.
    ASSERT_EQ(body.size(), 4u * 5u + 3u);
    const char* codes[] = {"15", "17", "18", "19"};
    for (size_t k = 0; k < 4; ++k) {
        // The subtraction serves only for its flags; its result goes to the free word at the stack
        // pointer, which does not move. The label 1 can repeat in each case because 1f means the
        // next one below.
        const TLineList expected = {"    mov.w __osm,w1", std::string("    sub.w w1,#") + codes[k] + ",[w15]",
                                    "    bra nz,1f", "    goto __reserved__out" + std::to_string(k + 1), "1:"};
        EXPECT_EQ(TLineList(body.begin() + static_cast<long>(5 * k), body.begin() + static_cast<long>(5 * k + 5)),
                  expected);
    }
    EXPECT_EQ(body[20], "    btsc.w __osm,#0");
    EXPECT_EQ(body[21], "    goto __print");
}

TEST_F(ChannelRoutines, StringCaseAndCarryOfTheFlowControlCase)
{
    LibraryRequests.send__byte = 1;
    LibraryRequests.send__byte__to_string = 1;
    LibraryRequests.serout_flow_timeout = 1;
    TLineList body = Written("__send__byte_");
    // Bit 10 selects the string. The byte is stored through W12, which moves on by one, and the
    // case returns by itself instead of jumping to a channel.
    EXPECT_EQ(body, (TLineList{"    btss.w __osm,#10", "    bra 1f", "    mov.b w0,[w12++]", "    return", "1:",
                               "    btsc.w __osm,#14", "    goto __serout_flow_timeout_", "    return"}));
    // The timed flow case alone brings no carry set; it appears below once the untimed flow case
    // is there as well.
    EXPECT_FALSE(Has_Line("    bset.w sr,#0"));
    LibraryRequests.serout_flow = 1;
    body = Written("__send__byte_");
    const TLineList flow = {"    bset.w sr,#0", "    btsc.w __osm,#13", "    goto __serout_flow_"};
    // The five lines of the string case come first, so the flow case starts at index 5. Its carry
    // is set before the jump, since control does not come back here afterwards.
    EXPECT_EQ(TLineList(body.begin() + 5, body.begin() + 8), flow);
}

TEST_F(ChannelRoutines, InputCasesAndTheStringSource)
{
    LibraryRequests.receive__byte = 1;
    LibraryRequests.serin_flow_timeout = 1;
    LibraryRequests.hrsin2 = 1;
    LibraryRequests.valdec__32 = 1;
    TLineList body = Written("__receive__byte_");
    // Code 7 is compared as a whole before the bit tests, as it has bits 0 to 2 set. The string
    // source at bit 13 reads through W12 and clears the high byte of W0, so the caller gets a
    // plain 0 to 255.
    EXPECT_EQ(body, (TLineList{"    mov.w __ism,w1", "    sub.w w1,#7,[w15]", "    bra nz,1f",
                               "    goto __serin_flow_timeout_", "1:", "    btsc.w __ism,#4", "    goto __hrsin2",
                               "    btss.w __ism,#13", "    bra 1f", "    mov.b [w12++],w0", "    ze w0,w0",
                               "    return", "1:", "    return"}));
    // This request adds a carry set directly before the string test; the body above, with
    // serin_flow_timeout only, has none.
    LibraryRequests.rsin__to = 1;
    body = Written("__receive__byte_");
    const auto carry = std::find(body.begin(), body.end(), "    bset.w sr,#0");
    ASSERT_NE(carry, body.end());
    EXPECT_EQ(*(carry + 1), "    btss.w __ism,#13");
}

// With a receiver with a time-out in the program, the untimed reserved inputs
// and the flow pin's receive are called and the carry set after them; the
// UART's receive sets it itself and keeps its jump. Without one, all jump.
TEST_F(ChannelRoutines, UntimedInputsSetTheCarryBesideATimedOne)
{
    // Run again after each reset below, so that every pass has the same untimed inputs and differs
    // only in the timed one.
    const auto request_untimed = [] {
        LibraryRequests.receive__byte = 1;
        LibraryRequests.reservedin2 = 1;
        LibraryRequests.serin_flow = 1;
        LibraryRequests.hrsin1 = 1;
    };
    const auto has = [](const TLineList& body, const std::string& line) {
        return std::find(body.begin(), body.end(), line) != body.end();
    };
    request_untimed();
    TLineList body = Written("__receive__byte_");
    for (const char* jump : {"    goto __reserved__in2", "    goto __serin_flow_", "    goto __hrsin1"})
        EXPECT_TRUE(has(body, jump)) << jump << Joined(body);
    EXPECT_FALSE(has(body, "    bset.w sr,#0"));
    // Each timed receiver is tried alone, which shows that one of any of these three kinds is
    // enough to change the untimed cases.
    for (TLibraryRequestByte timed : {&TLibraryRequests::reservedin4__to, &TLibraryRequests::hrsin2__to,
                                      &TLibraryRequests::serin_flow_timeout}) {
        Reset_Library_State();
        request_untimed();
        Request_Library_Byte(timed);
        body = Written("__receive__byte_");
        for (const char* routine : {"__reserved__in2", "__serin_flow_"}) {
            // The jump has to become a call here: after a goto the channel would return to the
            // dispatcher's caller and the carry set would never run.
            const auto call = std::find(body.begin(), body.end(), std::string("    call ") + routine);
            ASSERT_NE(call, body.end()) << routine << Joined(body);
            // Keeps the two reads below inside the body.
            ASSERT_LT(call + 2, body.end());
            EXPECT_EQ(*(call + 1), "    bset.w sr,#0") << routine;
            EXPECT_EQ(*(call + 2), "    return") << routine;
        }
        EXPECT_TRUE(has(body, "    goto __hrsin1")) << Joined(body);
    }
}

// A channel request does not bring a dispatcher by itself; send__byte or receive__byte has to be
// set too.
TEST_F(ChannelRoutines, NothingWithoutTheDispatcherRequest)
{
    LibraryRequests.hrsout1 = 1;
    LibraryRequests.rsin = 1;
    HeaderLines.clear();
    Write_Channel_Routines();
    EXPECT_TRUE(HeaderLines.empty());
}

// The dispatcher with stand-in channel routines behind it: each stand-in
// marks W5 with its own number, and the routine written after the
// dispatcher marks it with 0xDEAD.
class ChannelDispatch : public LibraryTest {
protected:
    sim24::Machine Build()
    {
        HeaderLines.clear();
        Write_Channel_Routines();
        std::string text = "    .bss\n__osm: .space 2\n__ism: .space 2\n__str: .space 8\n    .text\n" + Joined(HeaderLines);
        // Has to follow the dispatchers directly, so that running past their end shows up as
        // 0xDEAD in W5.
        text += "next__routine:\n    mov.w #0xdead,w5\n    return\n";
        // The place in this list plus one is the number left in W5, from 1 for __reserved__out1 to
        // 6 for __reserved__in2. The tests compare with these numbers, so new entries belong at
        // the end.
        const char* targets[] = {"__reserved__out1", "__print", "__rsout", "__hrsout1", "__rsin", "__reserved__in2"};
        for (size_t k = 0; k < std::size(targets); ++k)
            text += std::string(targets[k]) + ":\n    mov.w #" + std::to_string(k + 1) + ",w5\n    return\n";
        sim24::Machine machine;
        machine.load_text(text, "channels.s");
        return machine;
    }

    static uint16_t Dispatch(sim24::Machine& machine, const std::string& routine, const std::string& selector,
                             uint16_t value)
    {
        machine.reset();
        machine.set_w(15, 0x1000);   // the stack above the variables
        machine.set_word(selector, value);
        machine.set_w(0, 'A');
        machine.set_w(5, 0);
        // Set for every call, so the loaded text must define __str even where no string case is
        // tested.
        machine.set_w(12, static_cast<uint16_t>(machine.symbol("__str")));
        const sim24::RunResult& result = machine.call(routine, 1000);
        EXPECT_EQ(result.reason, sim24::Stop::Returned) << selector << "=" << value << " " << result.report();
        return machine.w(5);
    }
};

TEST_F(ChannelDispatch, SelectorsReachTheirChannels)
{
    LibraryRequests.send__byte = 1;
    LibraryRequests.reservedout1 = 1;
    LibraryRequests.print = 1;
    LibraryRequests.rsout = 1;
    LibraryRequests.hrsout1 = 1;
    LibraryRequests.send__byte__to_string = 1;
    sim24::Machine machine = Build();
    EXPECT_EQ(Dispatch(machine, "__send__byte_", "__osm", 15), 1);   // the code, not bit 0
    EXPECT_EQ(Dispatch(machine, "__send__byte_", "__osm", 1), 2);
    EXPECT_EQ(Dispatch(machine, "__send__byte_", "__osm", 2), 3);
    EXPECT_EQ(Dispatch(machine, "__send__byte_", "__osm", 4), 4);
    EXPECT_EQ(Dispatch(machine, "__send__byte_", "__osm", 1024), 0);
    // These two checks look at what the string call left behind, so it has to be the last
    // dispatch: each one resets the machine first.
    EXPECT_EQ(machine.string("__str"), "A");
    EXPECT_EQ(machine.w(12), machine.symbol("__str") + 1);
}

// A selector whose channel has no case returns to the caller: the dispatcher
// ends with a return instead of running on into the next routine.
TEST_F(ChannelDispatch, UnknownSelectorReturnsWithoutRunningOn)
{
    LibraryRequests.send__byte = 1;
    LibraryRequests.hrsout1 = 1;
    LibraryRequests.receive__byte = 1;
    LibraryRequests.rsin = 1;
    LibraryRequests.reservedin2 = 1;
    sim24::Machine machine = Build();
    // None of these values has bit 2 set, the only one that this output dispatcher tests.
    for (uint16_t selector : {0, 8, 0x8000})
        EXPECT_EQ(Dispatch(machine, "__send__byte_", "__osm", selector), 0) << selector;
    // Code 47 has bit 0 set as well, so a result of 5 instead of 6 would mean that the bit test of
    // __rsin came first.
    EXPECT_EQ(Dispatch(machine, "__receive__byte_", "__ism", 47), 6);
    EXPECT_EQ(Dispatch(machine, "__receive__byte_", "__ism", 1), 5);
    for (uint16_t selector : {0, 2, 4096})
        EXPECT_EQ(Dispatch(machine, "__receive__byte_", "__ism", selector), 0) << selector;
}

// Every reserved input code reaches its own routine, the codes above 31
// included (they are compared through the stack, the short literal form takes
// 0 to 31 only), and the stack is left as it was.
TEST_F(ChannelDispatch, ReservedInputCodesOfAnySize)
{
    LibraryRequests.receive__byte = 1;
    // Requests, labels and codes are matched by position: entry k of each list belongs to the
    // routine that marks W5 with k + 1.
    const TLibraryRequestByte bytes[] = {&TLibraryRequests::reservedin1,     &TLibraryRequests::reservedin2,
                                         &TLibraryRequests::reservedin3,     &TLibraryRequests::reservedin4,
                                         &TLibraryRequests::reservedin1__to, &TLibraryRequests::reservedin2__to,
                                         &TLibraryRequests::reservedin3__to, &TLibraryRequests::reservedin4__to};
    for (TLibraryRequestByte b : bytes)
        Request_Library_Byte(b);
    HeaderLines.clear();
    Write_Channel_Routines();
    std::string text = "    .bss\n__ism: .space 2\n__str: .space 2\n    .text\n" + Joined(HeaderLines);
    const char* labels[] = {"__reserved__in1",     "__reserved__in2",     "__reserved__in3",     "__reserved__in4",
                            "__reserved__in1__to", "__reserved__in2__to", "__reserved__in3__to", "__reserved__in4__to"};
    for (size_t k = 0; k < 8; ++k)
        text += std::string(labels[k]) + ":\n    mov.w #" + std::to_string(k + 1) + ",w5\n    return\n";
    sim24::Machine machine;
    machine.load_text(text, "reserved.s");
    // Code 31 is the last to fit the short literal; the other seven go through the stack.
    const uint16_t codes[] = {31, 47, 79, 143, 655, 1679, 3727, 7823};
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(Dispatch(machine, "__receive__byte_", "__ism", codes[k]), k + 1) << codes[k];
        EXPECT_EQ(machine.w(15), 0x1000);
    }
    // One above the code 47 and no code itself: the comparison must be for equality.
    EXPECT_EQ(Dispatch(machine, "__receive__byte_", "__ism", 48), 0);
    EXPECT_TRUE(Has_Line("    sub.w w1,#31,[w15]"));
    // In the long form the selector is pushed, the code loaded into W1, and the subtraction takes
    // the selector off the stack again. That brings W15 back to its value on both outcomes, as the
    // check above requires.
    EXPECT_TRUE(Has_Line("    push __ism"));
    EXPECT_TRUE(Has_Line("    mov.w #7823,w1"));
    EXPECT_TRUE(Has_Line("    sub.w w1,[--w15],w1"));
}

}  // namespace
