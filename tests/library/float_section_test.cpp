// The floating-point section: its order, the request and disable tests of
// its blocks, the routines each block brings in, the library's own entry
// texts, and the real assembler's verdict on them. Routines of the emitter
// table that are not there yet are reported by name, in the order the section
// reaches them.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "compiler/library/float_emitters.h"
#include "library_test_support.h"
#include "platform/process.h"

namespace {

using namespace libtest;
using R = TLibraryRequests;
using D = TLibraryDisables;

class FloatSection : public LibraryTest {
protected:
    // The section alone for these requests and disables: the labels it
    // writes and the routines it reports as not available, each in order.
    void Write(const std::vector<TLibraryRequestByte>& requests, const std::vector<TLibraryDisableByte>& disables = {})
    {
        for (TLibraryRequestByte byte : requests)
            Request_Library_Byte(byte);
        for (TLibraryDisableByte byte : disables)
            LibraryDisables.*byte = 1;
        MessageLines.clear();
        Labels.clear();
        for (const std::string& label : Written_Labels(Write_Float_Routines))
            if (!Emitter_Text_Label(label))
                Labels.push_back(label);
        std::vector<bool> reached(FloatEmitterCount, false);
        for (const std::string& message : MessageLines) {
            const std::string head = "Unable to Create Library: the routine ";
            const size_t end = message.find(" is not available");
            EXPECT_EQ(message.rfind(head, 0), 0u) << message;
            const std::string label = message.substr(head.size(), end - head.size());
            for (size_t i = 0; i < FloatEmitterCount; ++i)
                reached[i] = reached[i] || label == FloatEmitters[i].Label;
        }
        for (size_t i = 0; i < FloatEmitterCount; ++i)
            reached[i] = reached[i] || (!Emitter_Text(FloatEmitters[i]).empty() && Has_Line(Lower(FloatEmitters[i].Label) + ":"));
        Missing.clear();
        for (size_t i = 0; i < FloatEmitterCount; ++i)
            if (reached[i])
                Missing.push_back(FloatEmitters[i].Label);
    }

    static std::string Lower(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    // A label that the text of a built emitter defines.
    static bool Emitter_Text_Label(const std::string& label)
    {
        for (const TFloatEmitter& emitter : FloatEmitters)
            if (Emitter_Text(emitter).find("\n" + label + ":\n") != std::string::npos)
                return true;
        return false;
    }

    // A built emitter's text: its fixed text, or the lines its function
    // writes.
    static std::string Emitter_Text(const TFloatEmitter& emitter)
    {
        if (emitter.Text)
            return emitter.Text;
        if (!emitter.Emit)
            return {};
        const std::vector<std::string> saved = HeaderLines;
        HeaderLines.clear();
        emitter.Emit();
        std::string text = "\n";
        for (const std::string& line : HeaderLines)
            text += line + "\n";
        HeaderLines = saved;
        return text;
    }

    std::vector<std::string> Labels;    // the library's own entries
    // The emitters reached, in the order of their table (which the section
    // follows): those built by their entry label, the others by the report
    // that they are not available.
    std::vector<std::string> Missing;
};

using TNames = std::vector<std::string>;

TEST_F(FloatSection, NothingRequestedWritesNothing)
{
    Write({});
    EXPECT_TRUE(HeaderLines.empty());
    EXPECT_TRUE(Missing.empty());
    EXPECT_EQ(ErrorCount, 0u);
}

struct TOrderCase {
    const char* Name;
    std::vector<TLibraryRequestByte> Requests;
    std::vector<TLibraryDisableByte> Disables;
    TNames Labels;    // the library's own entries
    TNames Missing;   // the emitters reached, not built yet
};

TEST_F(FloatSection, OrderAndDependencies)
{
    const std::vector<TOrderCase> cases = {
        {"one float addition", {&R::addsf3}, {}, {},
         {"___addsf3", "__funpack2", "__funpack", "__fpack", "__fPropagateNaN"}},
        {"one float subtraction", {&R::subsf3}, {}, {},
         {"___subsf3", "___addsf3", "__funpack2", "__funpack", "__fpack", "__fPropagateNaN"}},
        {"sine of a float", {&R::sinf}, {}, {"__sinf", "___ltsf2", "___modsf3"},
         {"__sincosf", "__fcompare", "__fmodrem", "___subsf3", "___addsf3", "___mulsf3", "___fixsfsi",
          "___floatsisf", "__funpack2", "__funpack", "__fpack", "__fPropagateNaN"}},
        {"signed dword to double", {&R::floatsidf}, {}, {}, {"___floatsidf", "___floatdidf", "___floatundidf", "__dpack"}},
        {"byte to double", {&R::u08_Double}, {}, {"__u08_double_", "__u16_double_", "__u32_double_"},
         {"___floatundidf", "__dpack"}},
        {"tangent of a double kept out: its callees stay", {&R::tanl}, {&D::DOUBLE_TAN},
         {"__fmodl", "___moddf3", "___subdf3"},
         {"__dmodrem", "___divdf3", "___muldf3", "___adddf3", "___fixdfsi", "___floatsidf", "___floatdidf",
          "___floatundidf", "___gtdf2", "___eqdf2", "__dcompare", "__dunpack2", "__dunpack", "__dpack", "__dtype",
          "__dPropagateNaN"}},
        {"tangent of a float kept out brings nothing", {&R::tanf}, {&D::FLOAT_TAN}, {}, {}},
        {"disabled addition: subtraction still there, its callees not", {&R::subsf3}, {&D::FLOAT_ADD}, {}, {"___subsf3"}},
        {"unsigned dword to float", {&R::floatuisf}, {}, {"___floatuisf"},
         {"___addsf3", "___floatsisf", "__funpack2", "__funpack", "__fpack", "__fPropagateNaN"}},
        // The remainder core packs through __fpack and log10 multiplies: both
        // are requested directly, not only through the blocks #DISABLE may drop.
        {"float remainder, addition kept out", {&R::fmodrem}, {&D::FLOAT_ADD}, {"___modsf3"},
         {"__fmodrem", "__funpack2", "__funpack", "__fpack", "__fPropagateNaN"}},
        {"float log10, log kept out", {&R::log10f}, {&D::FLOAT_LOG}, {},
         {"__log10f", "___mulsf3", "__funpack2", "__funpack", "__fpack", "__fPropagateNaN"}},
        {"fixed-point stubs", {&R::fix8__mult, &R::fix8__div}, {}, {"fix8__mult", "fix8__div"}, {}},
        {"power of floats", {&R::powf}, {}, {"___eqsf2", "___gtsf2", "___ltsf2"},
         {"__powf", "__logf", "__expf", "__fcompare", "___subsf3", "___addsf3", "___divsf3", "___mulsf3", "___fixsfsi",
          "___floatsisf", "__frexpf", "__fchop", "__ldexpf", "__funpack2", "__funpack", "__fpack", "__fPropagateNaN"}},
        {"arccosine of a float", {&R::acosf}, {}, {"__acosf", "__asinf", "___gtsf2", "___ltsf2"},
         {"__asinacosf", "__sqrtf", "__fcompare", "___subsf3", "___addsf3", "___divsf3", "___mulsf3", "__funpack2",
          "__funpack", "__fpack", "__fPropagateNaN"}},
    };
    for (const TOrderCase& c : cases) {
        Reset_Library_State();
        Write(c.Requests, c.Disables);
        EXPECT_EQ(Labels, c.Labels) << c.Name;
        EXPECT_EQ(Missing, c.Missing) << c.Name;
    }
}

// The double power alone: every routine it calls down the line, each once,
// in the section's order (the library's own subtraction entry among them).
TEST_F(FloatSection, DoublePowerBringsItsCalleesInOrder)
{
    Write({&R::powl});
    EXPECT_TRUE(MessageLines.empty());
    TNames routines;
    for (const std::string& line : HeaderLines) {
        if (line.empty() || line.back() != ':' || line[0] != '_')
            continue;
        const std::string label = line.substr(0, line.size() - 1);
        bool entry = label == "___subdf3";
        for (const TFloatEmitter& emitter : FloatEmitters)
            entry = entry || Lower(emitter.Label) == label;
        if (entry)
            routines.push_back(label);
    }
    EXPECT_EQ(routines, (TNames{"__powl", "__expl", "__logl", "___divdf3", "___muldf3", "___subdf3", "___adddf3",
                                "___fixdfsi", "___floatsidf", "___floatdidf", "___floatundidf", "___gtdf2", "___eqdf2",
                                "__dcompare", "__dchop", "__frexpl", "__ldexpl", "__dunpack2", "__dunpack", "__dpack",
                                "__dtype", "__dpropagatenan"}));
}

TEST_F(FloatSection, OrderingComparisonsBranchUnlessLast)
{
    Write({&R::lesf2, &R::ltsf2});
    EXPECT_EQ(Routine_Body("___lesf2"), (TLineList{"    mov.w #1,w4", "    bra __fcompare"}));
    EXPECT_EQ(Routine_Body("___ltsf2"), (TLineList{"    mov.w #1,w4"}));
    EXPECT_EQ(Missing.front(), "__fcompare");   // ___ltsf2 runs into it
    EXPECT_TRUE(Has_Line(".global ___ltsf2"));
    // The test looks at the request, not at the disable byte.
    Reset_Library_State();
    Write({&R::nesf2, &R::gtsf2}, {&D::FLOAT_GT});
    EXPECT_EQ(Routine_Body("___nesf2"), (TLineList{"    mov.w #0,w4", "    bra __fcompare"}));
    EXPECT_FALSE(Has_Line("___gtsf2:"));
}

TEST_F(FloatSection, TruthComparisonIsExact)
{
    Write({&R::bltsf2});
    EXPECT_EQ(Joined(HeaderLines, 0, 6), "___bltsf2:\n    mov.w #1,w4\n    rcall __fcompare\n    bra lt $ + 4\n"
                                   "    retlw.w #0,w0\n    retlw.w #1,w0\n");
}

struct TFallCase {
    const char* Name;
    std::vector<TLibraryRequestByte> Requests;
    std::vector<TLibraryDisableByte> Disables;
    const char* Label;
    TLineList Body;
};

// Entries that run into the text written after them, or jump when something
// else stands between.
TEST_F(FloatSection, EntriesRunIntoTheirCoreOrJump)
{
    const std::vector<TFallCase> cases = {
        {"cos alone", {&R::cosf}, {}, "__cosf", {"    setm.w w2"}},
        {"cos with sin", {&R::cosf, &R::sinf}, {}, "__cosf", {"    setm.w w2", "    bra __sincosf"}},
        {"sin with cos", {&R::cosf, &R::sinf}, {}, "__sinf", {"    clr.w w2"}},
        {"double sin alone", {&R::sinl}, {}, "__sinl", {"    mov.w #1,w4"}},
        {"double sin with cos", {&R::sinl, &R::cosl}, {}, "__sinl", {"    mov.w #1,w4", "    bra __sincosfl"}},
        {"double acos alone", {&R::acosl}, {}, "__acosl", {"    mov.w #3,w4"}},
        {"double acos with asin", {&R::acosl, &R::asinl}, {}, "__acosl", {"    mov.w #3,w4", "    bra __asinacosfl"}},
        {"byte to double", {&R::u08_Double}, {}, "__u08_double_", {"    ze w0,w0"}},
        {"byte to double, word kept out", {&R::u08_Double}, {&D::WORD_TO_DOUBLE}, "__u08_double_",
         {"    ze w0,w0", "    goto __u16_double_"}},
        {"dword to double, qword kept out", {&R::u32_Double}, {&D::QWORD_TO_DOUBLE}, "__u32_double_",
         {"    mul.uu w2,#0,w2", "    goto ___floatundidf"}},
        {"signed byte to double, word kept out", {&R::s08_Double}, {&D::SWORD_TO_DOUBLE}, "__s08_double_",
         {"    se w0,w0", "    bra __s16_double_"}},
        {"signed word to float alone", {&R::s16_Float32}, {}, "__s16_float32_", {"    asr.w w0,#15,w1"}},
        {"signed word to float before an unsigned one", {&R::s16_Float32, &R::u16_Float32}, {}, "__s16_float32_",
         {"    asr.w w0,#15,w1", "    bra ___floatsisf"}},
        {"signed byte to float", {&R::s08_Float32}, {}, "__s08_float32_", {"    se w0,w0"}},
        {"unsigned dword to float with a subtraction", {&R::floatuisf, &R::subsf3}, {}, "___floatuisf", {}},
        {"remainder entry", {&R::fmodrem}, {}, "___modsf3", {"    clr.w w4"}},
        // A core kept out by #DISABLE is the program's own: the entry jumps to it.
        {"sin, sine core kept out", {&R::sinf}, {&D::FLOAT_COSIN}, "__sinf", {"    clr.w w2", "    bra __sincosf"}},
        {"cos, sine core kept out", {&R::cosf}, {&D::FLOAT_COSIN}, "__cosf", {"    setm.w w2", "    bra __sincosf"}},
        {"unsigned dword to float, addition kept out", {&R::floatuisf}, {&D::FLOAT_ADD}, "___floatuisf", {}},
        {"double subtraction, addition kept out", {&R::subdf3}, {&D::DOUBLE_ADD}, "___subdf3",
         {"    btg.w w7,#15", "    bra ___adddf3"}},
        {"double subtraction", {&R::subdf3}, {}, "___subdf3", {"    btg.w w7,#15"}},
        {"float subtraction", {&R::subsf3}, {}, "___subsf3", {"    btg.w w3,#15"}},
        {"float subtraction, addition kept out", {&R::subsf3}, {&D::FLOAT_ADD}, "___subsf3",
         {"    btg.w w3,#15", "    bra ___addsf3"}},
    };
    for (const TFallCase& c : cases) {
        Reset_Library_State();
        Write(c.Requests, c.Disables);
        const TLineList body = Routine_Body(c.Label);
        if (c.Body.empty()) {
            // Only the last line matters here.
            ASSERT_FALSE(body.empty()) << c.Name;
            EXPECT_EQ(body.back(), "    bra ___addsf3") << c.Name;
        } else {
            EXPECT_EQ(body, c.Body) << c.Name;
        }
    }
    Reset_Library_State();
    Write({&R::floatuisf});
    EXPECT_EQ(Routine_Body("___floatuisf").back(), "    mov.d w0,w2");
}

TEST_F(FloatSection, DisableBeforeOrAfterTheSets)
{
    // Up to the arcsine core a disabled block sets nothing; from tanl on it
    // still requests its callees.
    Write({&R::asinl}, {&D::DOUBLE_ASIN});
    EXPECT_EQ(LibraryRequests.asinacosfl, 0);
    Reset_Library_State();
    Write({&R::expl}, {&D::DOUBLE_EXP});
    EXPECT_EQ(LibraryRequests.ldexpl, 1);
    EXPECT_EQ(LibraryRequests.dunpack2, 1);
    EXPECT_EQ(std::count(Missing.begin(), Missing.end(), "__expl"), 0);
    Reset_Library_State();
    Write({&R::logf}, {&D::FLOAT_LOG});
    EXPECT_EQ(LibraryRequests.frexpf, 0);
    EXPECT_TRUE(Missing.empty());
}

TEST_F(FloatSection, LibraryEntriesAsTheyAreWritten)
{
    Write({&R::floorf, &R::log10l, &R::fmodl});
    EXPECT_TRUE(Has_Line(".global __floorf"));
    EXPECT_EQ(Routine_Body("__floorf"),
              (TLineList{"    clr.w w2", "    rcall __fchop", "    bra z,1f", "    mov.w #0x0000,w2", "    mov.w #0x3f80,w3",
                         "    btsc.w w1,#15", "    rcall ___subsf3", "1:", "    return"}));
    EXPECT_EQ(Routine_Body("__log10l"),
              (TLineList{"    rcall __logl", "    mov.w #0x3fdb,w7", "    mov.w #0xcb7b,w6", "    mov.w #0x1526,w5",
                         "    mov.w #0xe50e,w4", "    bra ___muldf3"}));
    EXPECT_EQ(Routine_Body("__fmodl"),
              (TLineList{"    clr.w [w15++]", "    rcall __dmodrem", "    dec2.w w15,w15", "    return"}));
}

// ---- The real assembler --------------------------------------------------------

std::string Real_Assembler()
{
    const std::filesystem::path tool =
        std::filesystem::path(OSTRA_SOURCE_DIR) / ".." / "shared" / "toolchain" / "bin" / "coff-as";
    std::error_code error;
    return std::filesystem::exists(tool, error) ? tool.string() : std::string();
}

// Every entry the library writes itself, together, as the assembler takes
// them, with the double functions and every routine they call (routines
// not built yet stay external).
TEST_F(FloatSection, EntriesAssemble)
{
    const std::string as = Real_Assembler();
    if (as.empty())
        GTEST_SKIP() << "no tool chain beside the project: the real assembler was not run";
    Write({&R::fix8__mult, &R::fix8__div, &R::acosf, &R::asinacosf, &R::tanf, &R::float__rounding, &R::nearestf,
           &R::bnesf2, &R::beqsf2, &R::bgesf2, &R::blesf2, &R::bgtsf2, &R::bltsf2, &R::nesf2, &R::eqsf2, &R::gesf2,
           &R::lesf2, &R::gtsf2, &R::ltsf2, &R::fmodrem, &R::floatuisf, &R::s08_Float32, &R::u08_Float32, &R::sinl,
           &R::cosl, &R::acosl, &R::asinl, &R::log10l, &R::double__rounding, &R::nearestl, &R::dmodrem,
           &R::s08_Double, &R::u08_Double, &R::tanl, &R::atan2l, &R::powl},
          {&D::WORD_TO_DOUBLE, &D::U32_DOUBLE, &D::QWORD_TO_DOUBLE, &D::SWORD_TO_DOUBLE, &D::SDWORD_TO_DOUBLE});
    ASSERT_GT(HeaderLines.size(), 100u);
    char pattern[] = "/tmp/fltsectionXXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    const std::filesystem::path folder(dir);
    {
        std::ofstream out(folder / "a.s");
        out << "    .text\n" << Joined(HeaderLines);
    }
    TRunOptions options;
    options.WorkDir = folder.string();
    options.TimeLimitMs = 60000;
    const TProcessResult result = Run_Process({as, "-p24FJ64GA002", "a.s", "-o", "a.o"}, options);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(result.Started) << result.ErrorText;
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
}

} // namespace
