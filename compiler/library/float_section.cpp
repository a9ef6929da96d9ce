// The floating-point section of the library: the single-precision routines,
// then the double ones, as one table of blocks in their fixed order. Each
// block has a request byte, a disable byte (or none), the request bytes it
// sets before it writes, and what it writes: an entry text of the library's
// own, a routine of the floating-point emitters, or the entry followed by the
// routine it runs into. Every byte a block sets belongs to a later block, so
// one pass over the table writes every routine a written routine calls.
#include <algorithm>
#include <string>
#include <vector>

#include "compiler/library/float_emitters.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/library_writer.h"

namespace {

using R = TLibraryRequests;
using Disables = TLibraryDisables;

// An entry text of the library's own: its lines as the line writers take
// them, and a last line written only when Tail_When says so (a jump to the
// routine it would otherwise run into, when something else may stand
// between).
struct TFloatEntry {
    const char* Text;
    const char* Tail = nullptr;
    bool (*Tail_When)() = nullptr;
};

// ---- The entry texts -----------------------------------------------------------

constexpr TFloatEntry Fix8Mult{"fix8__mult:\nReturn"};
constexpr TFloatEntry Fix8Div{"fix8__div:\nReturn"};
constexpr TFloatEntry AcosF{".global __acosf\n__acosf:\nMov.w #3,W2\nBra __asinacosf"};
constexpr TFloatEntry AsinF{".global __asinf\n__asinf:\nClr.w W2"};
constexpr TFloatEntry TanF{R"(__tanf:
Push.d W6
Push.d W0
Rcall __cosf
Mov.d W0,W6
Pop.d W0
Rcall __sinf
Mov.d W6,W2
Rcall ___divsf3
Pop.d W6
Return)"};
// An entry whose core a disable byte keeps out jumps to the program's own
// routine of that name instead of running into whatever follows.
constexpr TFloatEntry CosF{".global __cosf\n__cosf:\nSetm.w W2", "Bra __sincosf",
                           [] { return Library_Requested(&R::sinf) || Library_Disabled(&Disables::FLOAT_COSIN); }};
constexpr TFloatEntry SinF{".global __sinf\n__sinf:\nClr.w W2", "Bra __sincosf",
                           [] { return Library_Disabled(&Disables::FLOAT_COSIN); }};
// Halves away from zero: the value is chopped, and the whole number next
// further from zero is taken when the part cut off (exact, whatever the
// scale) is at least 0.5. Adding 0.5 before chopping would round the sum
// first (0.49999997 would give 1.0, 8388609.0 would give 8388610.0).
constexpr TFloatEntry FloatRounding{R"(.global _float__rounding_
_float__rounding_:
Push.d W0
Clr.w W2
Rcall __fchop
Bra Z,1f
Pop.d W2
Push.d W0
Btg.w W3,#15
Rcall ___addsf3
Bclr.w W1,#15
Mov.w #0x3F00,W2
Cp.w W1,W2
Pop.d W0
Bra LTU,2f
Mov.w #0x0000,W2
Mov.w #0x3F80,W3
Btsc.w W1,#15
Bset.w W3,#15
Bra ___addsf3
1:
Sub.w W15,#4,W15
2:
Return)"};
constexpr TFloatEntry FloorF{R"(.global __floorf
__floorf:
Clr.w W2
Rcall __fchop
Bra Z,1f
Mov.w #0x0000,W2
Mov.w #0x3F80,W3
Btsc.w W1,#15
Rcall ___subsf3
1:
Return)"};
constexpr TFloatEntry CeilF{R"(.global __ceilf
__ceilf:
Clr.w W2
Rcall __fchop
Bra Z,1f
Mov.w #0x0000,W2
Mov.w #0x3F80,W3
Btss.w W1,#15
Rcall ___addsf3
1:
Return)"};
// The nearest whole number, ties to even, the sign kept: below 2^23 the
// magnitude plus 2^23 is rounded by the addition and 2^23 taken off again
// (exact); a larger magnitude is whole already, and a NaN comes back quieted.
constexpr TFloatEntry NearestF{R"(.global __nearestf
__nearestf:
Mov.w #0x7FFF,W2
And.w W1,W2,W2
Mov.w #0x4B00,W3
Cp.w W2,W3
Bra GEU,2f
Push.w W1
Mov.w W2,W1
Mov.w #0x0000,W2
Rcall ___addsf3
Mov.w #0x0000,W2
Mov.w #0x4B00,W3
Rcall ___subsf3
Pop.w W2
Btsc.w W2,#15
Bset.w W1,#15
Return
2:
Mov.w #0x7F80,W3
Cp.w W2,W3
Bra GTU,3f
Bra NZ,4f
Cp0.w W0
Bra Z,4f
3:
Bset.w W1,#6
4:
Return)"};
// The six truth-value comparisons.
constexpr TFloatEntry BneSf2{"___bnesf2:\nMov.w #0,W4\nRcall __fcompare\nBra NZ $ + 4\nRetlw.w #0,W0\nRetlw.w #1,W0"};
constexpr TFloatEntry BeqSf2{"___beqsf2:\nMov.w #1,W4\nRcall __fcompare\nBra Z $ + 4\nRetlw.w #0,W0\nRetlw.w #1,W0"};
constexpr TFloatEntry BgeSf2{"___bgesf2:\nMov.w #-1,W4\nRcall __fcompare\nBra GE $ + 4\nRetlw.w #0,W0\nRetlw.w #1,W0"};
constexpr TFloatEntry BleSf2{"___blesf2:\nMov.w #1,W4\nRcall __fcompare\nBra LE $ + 4\nRetlw.w #0,W0\nRetlw.w #1,W0"};
constexpr TFloatEntry BgtSf2{"___bgtsf2:\nMov.w #-1,W4\nRcall __fcompare\nBra GT $ + 4\nRetlw.w #0,W0\nRetlw.w #1,W0"};
constexpr TFloatEntry BltSf2{"___bltsf2:\nMov.w #1,W4\nRcall __fcompare\nBra LT $ + 4\nRetlw.w #0,W0\nRetlw.w #1,W0"};
// The six ordering comparisons: each branches to the compare core when a
// later one of the six is requested, else runs into it.
constexpr TFloatEntry NeSf2{".global ___nesf2\n___nesf2:\nMov.w #0,W4", "Bra __fcompare",
                            [] { return Any_Requested({&R::eqsf2, &R::gesf2, &R::lesf2, &R::gtsf2, &R::ltsf2}); }};
constexpr TFloatEntry EqSf2{".global ___eqsf2\n___eqsf2:\nMov.w #1,W4", "Bra __fcompare",
                            [] { return Any_Requested({&R::gesf2, &R::lesf2, &R::gtsf2, &R::ltsf2}); }};
constexpr TFloatEntry GeSf2{".global ___gesf2\n___gesf2:\nMov.w #-1,W4", "Bra __fcompare",
                            [] { return Any_Requested({&R::lesf2, &R::gtsf2, &R::ltsf2}); }};
constexpr TFloatEntry LeSf2{".global ___lesf2\n___lesf2:\nMov.w #1,W4", "Bra __fcompare",
                            [] { return Any_Requested({&R::gtsf2, &R::ltsf2}); }};
constexpr TFloatEntry GtSf2{".global ___gtsf2\n___gtsf2:\nMov.w #-1,W4", "Bra __fcompare",
                            [] { return Library_Requested(&R::ltsf2); }};
constexpr TFloatEntry LtSf2{".global ___ltsf2\n___ltsf2:\nMov.w #1,W4"};
// The remainder of "//": the quotient cut toward zero (mode 0), the sign
// of the dividend, as the integer remainder has them.
constexpr TFloatEntry ModSf3{".global ___modsf3\n___modsf3:\nClr.w W4"};
constexpr TFloatEntry FloatUiSf{R"(.global ___floatuisf
___floatuisf:
Mov.d W0,W4
Sub.w W0,#0,[W15]
Subb.w W1,#0,[W15]
Bra LT,1f
Rcall ___floatsisf
Return
1:
Mov.d W4,W2
And.w W2,#1,W0
Mov.w #0,W1
Lsr.w W3,W3
Rrc.w W2,W2
Ior.w W0,W2,W0
Ior.w W1,W3,W1
Rcall ___floatsisf
Mov.d W0,W2)",
                                "Bra ___addsf3",
                                [] { return Library_Requested(&R::subsf3) || Library_Disabled(&Disables::FLOAT_ADD); }};
// The subtraction runs into the addition written after it; when #DISABLE
// keeps that out, it jumps to the program's own.
constexpr TFloatEntry SubSf3Tail{"", "Bra ___addsf3", [] { return Library_Disabled(&Disables::FLOAT_ADD); }};
constexpr TFloatEntry S08Float{".global __s08_Float32_\n__s08_Float32_:\nSe W0,W0"};
constexpr TFloatEntry S16Float{".global __s16_Float32_\n__s16_Float32_:\nAsr.w W0,#15,W1", "Bra ___floatsisf",
                               [] { return Any_Requested({&R::u08_Float32, &R::u16_Float32}); }};
constexpr TFloatEntry U08Float{".global __u08_Float32_\n__u08_Float32_:\nZe W0,W0"};
constexpr TFloatEntry U16Float{".global __u16_Float32_\n__u16_Float32_:\nClr.w W1"};

constexpr TFloatEntry SinL{".global __sinl\n__sinl:\nmov.w #1,W4", "bra __sincosfl",
                           [] { return Library_Requested(&R::cosl); }};
constexpr TFloatEntry CosL{".global __cosl\n__cosl:\nclr.w W4"};
constexpr TFloatEntry AcosL{".global __acosl\n__acosl:\nmov.w #3,W4", "bra __asinacosfl",
                            [] { return Library_Requested(&R::asinl); }};
constexpr TFloatEntry AsinL{".global __asinl\n__asinl:\nmov.w #0,W4\nbra __asinacosfl"};
constexpr TFloatEntry Log10L{R"(.global __log10l
__log10l:
Rcall __logl
mov.w #0x3FDB,W7
mov.w #0xCB7B,W6
mov.w #0x1526,W5
mov.w #0xE50E,W4
bra ___muldf3)"};
// As _float__rounding_: chopped, then one further from zero when the part
// cut off is at least 0.5.
constexpr TFloatEntry DoubleRounding{R"(.global _double__rounding_
_double__rounding_:
Push.d W0
Push.d W2
Clr.w W4
Rcall __dchop
Bra Z,1f
Pop.d W6
Pop.d W4
Push.d W0
Push.d W2
Btg.w W7,#15
Rcall ___adddf3
Bclr.w W3,#15
Mov.w #0x3FE0,W4
Cp.w W3,W4
Pop.d W2
Pop.d W0
Bra LTU,2f
Mul.UU W4,#0,W4
Mov.w #0x0000,W6
Mov.w #0x3FF0,W7
Btsc.w W3,#15
Bset.w W7,#15
Bra ___adddf3
1:
Sub.w W15,#8,W15
2:
Return)"};
// As __nearestf, with 2^52.
constexpr TFloatEntry NearestL{R"(.global __nearestl
__nearestl:
Mov.w #0x7FFF,W4
And.w W3,W4,W4
Mov.w #0x4330,W5
Cp.w W4,W5
Bra GEU,2f
Push.w W3
Mov.w W4,W3
Mul.UU W4,#0,W4
Mov.w #0x0000,W6
Mov.w #0x4330,W7
Rcall ___adddf3
Mul.UU W4,#0,W4
Mov.w #0x0000,W6
Mov.w #0x4330,W7
Rcall ___subdf3
Pop.w W4
Btsc.w W4,#15
Bset.w W3,#15
Return
2:
Mov.w #0x7FF0,W5
Cp.w W4,W5
Bra GTU,3f
Bra NZ,4f
Ior.w W0,W1,W5
Ior.w W5,W2,W5
Bra Z,4f
3:
Bset.w W3,#3
4:
Return)"};
constexpr TFloatEntry CeilL{R"(.global __ceill
__ceill:
clr.w W4
Rcall __dchop
bra Z,__ceill_exit
mov.w #0x3FF0,W7
mov.w #0x0000,W6
mul.uu W4,#0,W4
btss.w W3,#15
Rcall ___adddf3
__ceill_exit:
Return)"};
constexpr TFloatEntry FloorL{R"(.global __floorl
__floorl:
Clr.w W4
Rcall __dchop
Bra Z,__floorl_exit
Mov.w #0x3FF0,W7
Mov.w #0x0000,W6
Mul.UU W4,#0,W4
Btsc.w W3,#15
Rcall ___subdf3
__floorl_exit:
Return)"};
constexpr TFloatEntry FmodL{".global __fmodl\n__fmodl:\nClr.w [W15++]\nRcall __dmodrem\nDec2.w W15,W15\nReturn"};
constexpr TFloatEntry ModDf3{".global ___moddf3\n___moddf3:\nClr.w [W15++]\nRcall __dmodrem\nDec2.w W15,W15\nReturn"};
constexpr TFloatEntry SubDf3{".global ___subdf3\n___subdf3:\nBtg.w W7,#15", "Bra ___adddf3",
                             [] { return Library_Disabled(&Disables::DOUBLE_ADD); }};
// The small-integer chain to double: each runs into the next one, which its
// block requests, and jumps to it only when a disable byte keeps it from
// following.
constexpr TFloatEntry S08Double{".global __s08_Double_\n__s08_Double_:\nSe W0,W0", "Bra __s16_Double_",
                                [] { return Library_Disabled(&Disables::SWORD_TO_DOUBLE); }};
constexpr TFloatEntry S16Double{".global __s16_Double_\n__s16_Double_:\nAsr.w W0,#15,W1", "Bra ___floatsidf",
                                [] { return Library_Disabled(&Disables::SDWORD_TO_DOUBLE); }};
constexpr TFloatEntry U08Double{".global __u08_Double_\n__u08_Double_:\nZe W0,W0", "Goto __u16_Double_",
                                [] { return Library_Disabled(&Disables::WORD_TO_DOUBLE); }};
constexpr TFloatEntry U16Double{".global __u16_Double_\n__u16_Double_:\nClr.w W1", "Goto __u32_Double_",
                                [] { return Library_Disabled(&Disables::U32_DOUBLE); }};
constexpr TFloatEntry U32Double{".global __u32_Double_\n__u32_Double_:\nmul.UU W2,#0,W2", "Goto ___floatundidf",
                                [] { return Library_Disabled(&Disables::QWORD_TO_DOUBLE); }};

// ---- The blocks ------------------------------------------------------------------

constexpr std::size_t NoRoutine = FloatEmitterCount;
constexpr std::size_t MostSets = 14;

struct TFloatBlock {
    TLibraryRequestByte Request;
    TLibraryDisableByte Disable;      // nullptr: none
    bool SetsBeforeDisableTest;       // the double blocks from tanl on
    TLibraryRequestByte Sets[MostSets];
    const TFloatEntry* Entry;         // written first
    std::size_t Routine;              // row of FloatEmitters, or NoRoutine
    const TFloatEntry* After = nullptr;  // written after the routine
};

constexpr std::size_t E(std::string_view name) { return Float_Emitter_Index(name); }

constexpr TFloatBlock FloatBlocks[] = {
    {&R::fix8__mult, nullptr, false, {}, &Fix8Mult, NoRoutine},
    {&R::fix8__div, nullptr, false, {}, &Fix8Div, NoRoutine},
    {&R::powf, &Disables::FLOAT_POW, false,
     {&R::frexpf, &R::fchop, &R::funpack2, &R::ldexpf, &R::addsf3, &R::subsf3, &R::mulsf3, &R::divsf3, &R::floatsisf,
      &R::fixsfsi, &R::logf, &R::expf, &R::ltsf2, &R::eqsf2},
     nullptr, E("powf")},
    {&R::log10f, &Disables::FLOAT_LOG10, false, {&R::logf, &R::mulsf3}, nullptr, E("log10f")},
    {&R::logf, &Disables::FLOAT_LOG, false,
     {&R::frexpf, &R::funpack, &R::addsf3, &R::subsf3, &R::mulsf3, &R::divsf3, &R::floatsisf, &R::gtsf2},
     nullptr, E("logf")},
    {&R::acosf, &Disables::FLOAT_ACOS, false, {&R::asinacosf}, &AcosF, NoRoutine},
    {&R::asinacosf, &Disables::FLOAT_ASIN, false,
     {&R::funpack, &R::addsf3, &R::subsf3, &R::mulsf3, &R::divsf3, &R::sqrtf, &R::gtsf2, &R::ltsf2},
     &AsinF, E("asinacosf")},
    {&R::atan2f, &Disables::FLOAT_ATAN2, false, {&R::funpack2, &R::atanf, &R::subsf3, &R::divsf3}, nullptr, E("atan2f")},
    {&R::atanf, &Disables::FLOAT_ATAN, false,
     {&R::funpack, &R::addsf3, &R::subsf3, &R::mulsf3, &R::divsf3, &R::ltsf2, &R::lesf2}, nullptr, E("atanf")},
    {&R::tanf, &Disables::FLOAT_TAN, false, {&R::cosf, &R::sinf, &R::divsf3}, &TanF, NoRoutine},
    {&R::cosf, &Disables::FLOAT_COS, false, {&R::sincosf}, &CosF, NoRoutine},
    {&R::sinf, &Disables::FLOAT_SIN, false, {&R::sincosf}, &SinF, NoRoutine},
    {&R::sincosf, &Disables::FLOAT_COSIN, false,
     {&R::funpack, &R::fixsfsi, &R::floatsisf, &R::subsf3, &R::addsf3, &R::mulsf3, &R::ltsf2, &R::fmodrem},
     nullptr, E("sincosf")},
    {&R::sqrtf, &Disables::FLOAT_SQR, false, {&R::funpack, &R::fpack}, nullptr, E("sqrtf")},
    {&R::expf, &Disables::FLOAT_EXP, false,
     {&R::funpack, &R::ldexpf, &R::addsf3, &R::subsf3, &R::mulsf3, &R::divsf3, &R::floatsisf, &R::fixsfsi,
      &R::ltsf2, &R::gtsf2},
     nullptr, E("expf")},
    {&R::float__rounding, &Disables::FLOAT_ROUND, false, {&R::fchop, &R::addsf3}, &FloatRounding, NoRoutine},
    {&R::floorf, &Disables::FLOAT_FLOOR, false, {&R::subsf3, &R::fchop}, &FloorF, NoRoutine},
    {&R::ceilf, &Disables::FLOAT_CEIL, false, {&R::addsf3, &R::fchop}, &CeilF, NoRoutine},
    {&R::nearestf, &Disables::FLOAT_NEAREST, false, {&R::subsf3, &R::addsf3}, &NearestF, NoRoutine},
    {&R::bnesf2, nullptr, false, {&R::fcompare}, &BneSf2, NoRoutine},
    {&R::beqsf2, nullptr, false, {&R::fcompare}, &BeqSf2, NoRoutine},
    {&R::bgesf2, nullptr, false, {&R::fcompare}, &BgeSf2, NoRoutine},
    {&R::blesf2, nullptr, false, {&R::fcompare}, &BleSf2, NoRoutine},
    {&R::bgtsf2, nullptr, false, {&R::fcompare}, &BgtSf2, NoRoutine},
    {&R::bltsf2, nullptr, false, {&R::fcompare}, &BltSf2, NoRoutine},
    {&R::nesf2, &Disables::FLOAT_NE, false, {&R::fcompare}, &NeSf2, NoRoutine},
    {&R::eqsf2, &Disables::FLOAT_EQ, false, {&R::fcompare}, &EqSf2, NoRoutine},
    {&R::gesf2, &Disables::FLOAT_GE, false, {&R::fcompare}, &GeSf2, NoRoutine},
    {&R::lesf2, &Disables::FLOAT_LE, false, {&R::fcompare}, &LeSf2, NoRoutine},
    {&R::gtsf2, &Disables::FLOAT_GT, false, {&R::fcompare}, &GtSf2, NoRoutine},
    {&R::ltsf2, &Disables::FLOAT_LT, false, {&R::fcompare}, &LtSf2, NoRoutine},
    {&R::fcompare, nullptr, false, {&R::funpack2}, nullptr, E("fcompare")},
    {&R::fmodrem, &Disables::FLOAT_MODREM, false, {&R::addsf3, &R::fPropagateNaN, &R::funpack2, &R::fpack}, &ModSf3, E("fmodrem")},
    {&R::modff, &Disables::FLOAT_REMAINDER, false, {&R::subsf3, &R::fchop}, nullptr, E("modff")},
    {&R::floatuisf, &Disables::FLOAT_TO_DWORD, false, {&R::floatsisf, &R::addsf3}, &FloatUiSf, NoRoutine},
    {&R::subsf3, &Disables::FLOAT_SUB, false, {&R::addsf3}, nullptr, E("subsf3"), &SubSf3Tail},
    {&R::addsf3, &Disables::FLOAT_ADD, false, {&R::fPropagateNaN, &R::funpack2, &R::fpack}, nullptr, E("addsf3")},
    {&R::divsf3, &Disables::FLOAT_DIVIDE, false, {&R::fPropagateNaN, &R::funpack2, &R::fpack}, nullptr, E("divsf3")},
    {&R::mulsf3, &Disables::FLOAT_MULTIPLY, false, {&R::fPropagateNaN, &R::fpack, &R::funpack2}, nullptr, E("mulsf3")},
    {&R::fixsfsi, &Disables::FLOAT_TO_SDWORD, false, {&R::funpack}, nullptr, E("fixsfsi")},
    {&R::fixunssfsi, &Disables::DWORD_TO_FLOAT, false, {&R::funpack}, nullptr, E("fixunssfsi")},
    {&R::s08_Float32, &Disables::BYTE_TO_FLOAT, false, {&R::floatsisf, &R::s16_Float32}, &S08Float, NoRoutine},
    {&R::s16_Float32, &Disables::WORD_TO_FLOAT, false, {&R::floatsisf}, &S16Float, NoRoutine},
    {&R::u08_Float32, &Disables::BYTE_TO_FLOAT, false, {&R::floatsisf, &R::u16_Float32}, &U08Float, NoRoutine},
    {&R::u16_Float32, &Disables::WORD_TO_FLOAT, false, {&R::floatsisf}, &U16Float, NoRoutine},
    {&R::floatsisf, nullptr, false, {&R::fpack}, nullptr, E("floatsisf")},
    {&R::truncdfsf2, nullptr, false, {&R::fpack, &R::dunpack}, nullptr, E("truncdfsf2")},
    {&R::extendsfdf2, nullptr, false, {&R::funpack}, nullptr, E("extendsfdf2")},
    {&R::frexpf, nullptr, false, {&R::funpack}, nullptr, E("frexpf")},
    {&R::fchop, nullptr, false, {&R::funpack, &R::fpack}, nullptr, E("fchop")},
    {&R::ldexpf, nullptr, false, {&R::funpack}, nullptr, E("ldexpf")},
    {&R::funpack2, nullptr, false, {&R::funpack}, nullptr, E("funpack2")},
    {&R::funpack, nullptr, false, {}, nullptr, E("funpack")},
    {&R::fpack, nullptr, false, {}, nullptr, E("fpack")},
    {&R::fPropagateNaN, nullptr, false, {}, nullptr, E("fPropagateNaN")},
    // Double precision.
    {&R::sinl, &Disables::DOUBLE_SIN, false, {&R::sincosfl}, &SinL, NoRoutine},
    {&R::cosl, &Disables::DOUBLE_COS, false, {&R::sincosfl}, &CosL, NoRoutine},
    {&R::sincosfl, nullptr, false,
     {&R::dtype, &R::muldf3, &R::adddf3, &R::subdf3, &R::eqdf2, &R::fixdfsi, &R::floatsidf, &R::fmodl},
     nullptr, E("sincosfl")},
    {&R::acosl, &Disables::DOUBLE_ACOS, false, {&R::asinacosfl}, &AcosL, NoRoutine},
    {&R::asinl, &Disables::DOUBLE_ASIN, false, {&R::asinacosfl}, &AsinL, NoRoutine},
    {&R::asinacosfl, nullptr, false,
     {&R::dtype, &R::sqrtl, &R::muldf3, &R::adddf3, &R::subdf3, &R::divdf3, &R::eqdf2, &R::gtdf2},
     nullptr, E("asinacosfl")},
    {&R::tanl, &Disables::DOUBLE_TAN, true,
     {&R::dtype, &R::dunpack2, &R::muldf3, &R::adddf3, &R::subdf3, &R::divdf3, &R::fmodl, &R::gtdf2, &R::eqdf2,
      &R::fixdfsi, &R::floatsidf},
     nullptr, E("tanl")},
    {&R::atan2l, &Disables::DOUBLE_ATAN2, true, {&R::dtype, &R::dunpack2, &R::divdf3, &R::adddf3, &R::atanl}, nullptr,
     E("atan2l")},
    {&R::atanl, &Disables::DOUBLE_ATAN, true,
     {&R::dtype, &R::dunpack2, &R::muldf3, &R::adddf3, &R::subdf3, &R::divdf3, &R::gtdf2, &R::eqdf2},
     nullptr, E("atanl")},
    {&R::powl, &Disables::DOUBLE_POW, true,
     {&R::dchop, &R::dtype, &R::dunpack2, &R::muldf3, &R::adddf3, &R::subdf3, &R::divdf3, &R::expl, &R::logl,
      &R::ldexpl, &R::frexpl, &R::eqdf2, &R::fixdfsi, &R::floatsidf},
     nullptr, E("powl")},
    {&R::expl, &Disables::DOUBLE_EXP, true,
     {&R::dtype, &R::dunpack2, &R::muldf3, &R::adddf3, &R::subdf3, &R::divdf3, &R::ldexpl, &R::eqdf2, &R::gtdf2,
      &R::fixdfsi, &R::floatsidf},
     nullptr, E("expl")},
    {&R::log10l, &Disables::DOUBLE_LOG10, true, {&R::logl, &R::muldf3}, &Log10L, NoRoutine},
    {&R::logl, &Disables::DOUBLE_LOG, true,
     {&R::dtype, &R::dunpack2, &R::muldf3, &R::adddf3, &R::subdf3, &R::divdf3, &R::frexpl, &R::gtdf2, &R::floatsidf},
     nullptr, E("logl")},
    {&R::sqrtl, &Disables::DOUBLE_SQR, true, {&R::dpack, &R::dunpack, &R::dunpack2}, nullptr, E("sqrtl")},
    {&R::double__rounding, &Disables::DOUBLE_ROUND, true, {&R::dchop, &R::adddf3}, &DoubleRounding, NoRoutine},
    {&R::nearestl, &Disables::DOUBLE_NEAREST, true, {&R::subdf3, &R::adddf3}, &NearestL, NoRoutine},
    {&R::ceill, &Disables::DOUBLE_CEIL, true, {&R::adddf3, &R::dchop}, &CeilL, NoRoutine},
    {&R::floorl, &Disables::DOUBLE_FLOOR, true, {&R::subdf3, &R::dchop}, &FloorL, NoRoutine},
    {&R::fmodl, &Disables::DOUBLE_REMAINDER, true, {&R::dmodrem}, &FmodL, NoRoutine},
    {&R::moddf, &Disables::DOUBLE_MODD, true, {&R::subdf3, &R::dchop}, nullptr, E("moddf")},
    {&R::dmodrem, &Disables::DOUBLE_MODREM, true, {&R::adddf3}, &ModDf3, E("dmodrem")},
    {&R::divdf3, &Disables::DOUBLE_DIVIDE, true, {&R::dunpack2, &R::dpack}, nullptr, E("divdf3")},
    {&R::muldf3, &Disables::DOUBLE_MULTIPLY, true, {&R::dunpack2, &R::dpack}, nullptr, E("muldf3")},
    {&R::subdf3, &Disables::DOUBLE_SUB, true, {&R::adddf3}, &SubDf3, NoRoutine},
    {&R::adddf3, &Disables::DOUBLE_ADD, true, {&R::dunpack2, &R::dpack}, nullptr, E("adddf3")},
    {&R::fixdfsi, &Disables::DOUBLE_TO_SDWORD, true, {&R::dunpack}, nullptr, E("fixdfsi")},
    {&R::fixunsdfsi, &Disables::DWORD_TO_DOUBLE, true, {&R::dunpack}, nullptr, E("fixunsdfsi")},
    {&R::s08_Double, &Disables::SBYTE_TO_DOUBLE, true, {&R::floatsidf, &R::s16_Double}, &S08Double, NoRoutine},
    {&R::s16_Double, &Disables::SWORD_TO_DOUBLE, true, {&R::floatsidf}, &S16Double, NoRoutine},
    {&R::floatsidf, &Disables::SDWORD_TO_DOUBLE, true, {&R::dpack, &R::floatdidf}, nullptr, E("floatsidf")},
    {&R::floatdidf, &Disables::SQWORD_TO_DOUBLE, true, {&R::floatundidf}, nullptr, E("floatdidf")},
    {&R::u08_Double, &Disables::BYTE_TO_DOUBLE, true, {&R::u16_Double}, &U08Double, NoRoutine},
    {&R::u16_Double, &Disables::WORD_TO_DOUBLE, true, {&R::u32_Double}, &U16Double, NoRoutine},
    {&R::u32_Double, &Disables::U32_DOUBLE, true, {&R::floatundidf}, &U32Double, NoRoutine},
    {&R::floatundidf, &Disables::QWORD_TO_DOUBLE, true, {&R::dpack}, nullptr, E("floatundidf")},
    {&R::nedf2, &Disables::DOUBLE_NE, true, {&R::dcompare}, nullptr, E("nedf2")},
    {&R::gtdf2, &Disables::DOUBLE_GT, true, {&R::dcompare}, nullptr, E("gtdf2")},
    {&R::eqdf2, &Disables::DOUBLE_LT, true, {&R::dcompare}, nullptr, E("eqdf2")},
    {&R::dcompare, nullptr, true, {&R::dtype}, nullptr, E("dcompare")},
    {&R::dchop, nullptr, true, {&R::dunpack, &R::dpack}, nullptr, E("dchop")},
    {&R::frexpl, nullptr, true, {&R::dunpack, &R::dunpack2}, nullptr, E("frexpl")},
    {&R::ldexpl, nullptr, true, {&R::dunpack}, nullptr, E("ldexpl")},
    {&R::dunpack2, nullptr, true, {&R::dunpack, &R::dPropagateNaN}, nullptr, E("dunpack2")},
    {&R::dunpack, nullptr, true, {}, nullptr, E("dunpack")},
    {&R::dpack, nullptr, true, {}, nullptr, E("dpack")},
    {&R::dtype, nullptr, true, {}, nullptr, E("dtype")},
    {&R::dPropagateNaN, nullptr, true, {}, nullptr, E("dPropagateNaN")},
};

constexpr std::size_t FloatBlockCount = std::size(FloatBlocks);

// One forward pass writes everything only when every byte a block sets
// belongs to a block further down, every routine named in the table exists,
// and each emitter is called from one block.
constexpr bool Sets_Lie_Later()
{
    for (std::size_t i = 0; i < FloatBlockCount; ++i)
        for (TLibraryRequestByte byte : FloatBlocks[i].Sets) {
            if (byte == nullptr)
                continue;
            bool later = false;
            for (std::size_t j = i + 1; j < FloatBlockCount; ++j)
                later = later || FloatBlocks[j].Request == byte;
            if (!later)
                return false;
        }
    return true;
}

constexpr bool Emitters_Called_Once_In_Order()
{
    std::size_t next = 0;
    for (const TFloatBlock& block : FloatBlocks)
        if (block.Routine != NoRoutine) {
            if (block.Routine != next)
                return false;
            ++next;
        }
    return next == FloatEmitterCount;
}

static_assert(FloatBlockCount == 102);
static_assert(Sets_Lie_Later(), "a block sets a request byte of an earlier block");
static_assert(Emitters_Called_Once_In_Order(), "the blocks call the emitters out of their order");

// ---- Stack use -------------------------------------------------------------------

// What one call of a block's entries uses.
//
// Bytes: the deepest stack that it takes: the return address of the call, the
// routine's own pushes and frame, and those of every routine it calls along
// its deepest chain (the path a call of the entry takes, so a row is not the
// sum of the rows of the blocks it requests). A row of 0 is a helper with a
// record convention of its own, called only by the routines that request it,
// whose rows count it.
//
// Written: the working registers (bit n for Wn) that it may change, those of
// the routines it calls included; every other register comes back as it
// went in. A helper's row names them all.
//
// The library's tests run every entry but the helpers in the simulator
// against its row.
struct TFloatUseRow {
    TLibraryRequestByte Request;
    uint16_t Bytes;
    uint16_t Written;
};

constexpr uint16_t WNone = 0x0000, W0to3 = 0x000F, W0to5 = 0x003F, W0to7 = 0x00FF, W4_5 = 0x0030;
constexpr uint16_t W01_4 = 0x0013, W01_45 = 0x0033, W01_4to7 = 0x00F3, W01_3to7 = 0x00FB, WAll = 0x7FFF;

constexpr TFloatUseRow FloatRoutineUse[] = {
    {&R::fix8__mult, 4, WNone}, {&R::fix8__div, 4, WNone}, {&R::powf, 78, W0to7}, {&R::log10f, 52, W0to7},
    {&R::logf, 48, W0to7}, {&R::acosf, 48, W0to7}, {&R::asinacosf, 48, W0to7}, {&R::atan2f, 68, W0to5},
    {&R::atanf, 48, W0to7}, {&R::tanf, 60, W0to5}, {&R::cosf, 48, W0to5}, {&R::sinf, 48, W0to5},
    {&R::sincosf, 48, W0to5}, {&R::sqrtf, 18, W0to5}, {&R::expf, 44, W0to7}, {&R::float__rounding, 36, W0to7},
    {&R::floorf, 32, W0to7}, {&R::ceilf, 32, W0to7}, {&R::nearestf, 34, W0to5}, {&R::bnesf2, 26, W01_4to7},
    {&R::beqsf2, 26, W01_4to7}, {&R::bgesf2, 26, W01_4to7}, {&R::blesf2, 26, W01_4to7}, {&R::bgtsf2, 26, W01_4to7},
    {&R::bltsf2, 26, W01_4to7}, {&R::nesf2, 22, W01_4to7}, {&R::eqsf2, 22, W01_4to7}, {&R::gesf2, 22, W01_4to7},
    {&R::lesf2, 22, W01_4to7}, {&R::gtsf2, 22, W01_4to7}, {&R::ltsf2, 22, W01_4to7}, {&R::fcompare, 22, W01_4to7},
    {&R::fmodrem, 28, W0to5}, {&R::modff, 28, W0to7}, {&R::floatuisf, 28, W0to5}, {&R::subsf3, 28, W0to5},
    {&R::addsf3, 28, W0to5}, {&R::divsf3, 28, W0to5}, {&R::mulsf3, 28, W0to5}, {&R::fixsfsi, 12, W01_45},
    {&R::fixunssfsi, 12, W01_45}, {&R::s08_Float32, 20, W01_4}, {&R::s16_Float32, 20, W01_4},
    {&R::u08_Float32, 20, W01_4}, {&R::u16_Float32, 20, W01_4}, {&R::floatsisf, 20, W01_4},
    {&R::truncdfsf2, 50, W0to3}, {&R::extendsfdf2, 16, W0to3}, {&R::frexpf, 8, W01_4to7}, {&R::fchop, 16, W0to7},
    {&R::ldexpf, 8, W01_3to7}, {&R::funpack2, 0, WAll}, {&R::funpack, 0, WAll}, {&R::fpack, 0, WAll},
    {&R::fPropagateNaN, 0, WAll}, {&R::sinl, 98, W0to7}, {&R::cosl, 98, W0to7}, {&R::sincosfl, 98, W0to7},
    {&R::acosl, 100, W0to7}, {&R::asinl, 100, W0to7}, {&R::asinacosfl, 100, W0to7}, {&R::tanl, 98, W0to7},
    {&R::atan2l, 118, W0to7}, {&R::atanl, 100, W0to7}, {&R::powl, 148, W0to7}, {&R::expl, 100, W0to7},
    {&R::log10l, 104, W0to7}, {&R::logl, 100, W0to7}, {&R::sqrtl, 42, W0to7}, {&R::double__rounding, 78, W0to7},
    {&R::nearestl, 72, W0to7}, {&R::ceill, 70, W0to7}, {&R::floorl, 70, W0to7}, {&R::fmodl, 72, W0to7},
    {&R::moddf, 66, W0to7}, {&R::dmodrem, 72, W0to7}, {&R::divdf3, 66, W0to7}, {&R::muldf3, 66, W0to7},
    {&R::subdf3, 66, W0to7}, {&R::adddf3, 66, W0to7}, {&R::fixdfsi, 50, W0to3}, {&R::fixunsdfsi, 50, W0to3},
    {&R::s08_Double, 34, W0to3}, {&R::s16_Double, 34, W0to3}, {&R::floatsidf, 34, W0to3}, {&R::floatdidf, 34, W0to3},
    {&R::u08_Double, 20, W0to3}, {&R::u16_Double, 20, W0to3}, {&R::u32_Double, 20, W0to3},
    {&R::floatundidf, 20, W0to3}, {&R::nedf2, 38, W0to7}, {&R::gtdf2, 38, W0to7}, {&R::eqdf2, 38, W0to7},
    {&R::dcompare, 32, W0to7}, {&R::dchop, 42, W0to7}, {&R::frexpl, 42, W0to7}, {&R::ldexpl, 42, W0to7},
    {&R::dunpack2, 0, WAll}, {&R::dunpack, 0, WAll}, {&R::dpack, 0, WAll}, {&R::dtype, 8, W4_5},
    {&R::dPropagateNaN, 0, WAll},
};

constexpr bool Stack_Rows_Follow_The_Blocks()
{
    if (std::size(FloatRoutineUse) != FloatBlockCount)
        return false;
    for (std::size_t i = 0; i < FloatBlockCount; ++i)
        if (FloatRoutineUse[i].Request != FloatBlocks[i].Request)
            return false;
    return true;
}

static_assert(Stack_Rows_Follow_The_Blocks(), "the use table has a row per block, in the blocks' order");

void Write_Float_Entry(const TFloatEntry& entry)
{
    Emit_Library_Text(entry.Text);
    if (entry.Tail && entry.Tail_When())
        Emit_Library_Instruction(entry.Tail);
}

void Write_Float_Emitter(const TFloatEmitter& emitter);

void Write_Float_Block(const TFloatBlock& block)
{
    if (!Library_Requested(block.Request))
        return;
    const bool disabled = block.Disable && Library_Disabled(block.Disable);
    if (disabled && !block.SetsBeforeDisableTest)
        return;
    for (TLibraryRequestByte byte : block.Sets)
        if (byte)
            Request_Library_Byte(byte);
    if (disabled)
        return;
    if (block.Entry)
        Write_Float_Entry(*block.Entry);
    if (block.Routine == NoRoutine)
        return;
    Write_Float_Emitter(FloatEmitters[block.Routine]);
    if (block.After)
        Write_Float_Entry(*block.After);
}

void Write_Float_Emitter(const TFloatEmitter& emitter)
{
    if (emitter.Emit)
        emitter.Emit();
    else if (emitter.Text)
        Emit_Library_Text(emitter.Text);
    else
        Report_Library_Failure(std::string("Unable to Create Library: the routine ") + emitter.Label +
                               " is not available");
}

} // namespace

void Write_Float_Routines()
{
    for (const TFloatBlock& block : FloatBlocks)
        Write_Float_Block(block);
}

uint32_t Float_Routines_Stack_Need(const TLibraryRequests* also)
{
    uint32_t deepest = 0;
    for (std::size_t i = 0; i < FloatBlockCount; ++i)
        if (Library_Requested(FloatBlocks[i].Request) || (also != nullptr && also->*FloatBlocks[i].Request == 1))
            deepest = std::max<uint32_t>(deepest, FloatRoutineUse[i].Bytes);
    return deepest;
}

std::vector<TFloatRoutineStack> Float_Routine_Stack_Table()
{
    std::vector<TFloatRoutineStack> rows;
    for (std::size_t i = 0; i < FloatBlockCount; ++i) {
        const TFloatBlock& block = FloatBlocks[i];
        TFloatRoutineStack row{block.Request, FloatRoutineUse[i].Bytes, {}, FloatRoutineUse[i].Written};
        if (block.Entry != nullptr) {
            const std::string_view text = block.Entry->Text;
            // The entry's label: the line of the first ":".
            const std::size_t colon = text.find(':');
            const std::size_t line = text.rfind('\n', colon);
            const std::size_t from = line == std::string_view::npos ? 0 : line + 1;
            row.Labels.emplace_back(text.substr(from, colon - from));
        }
        if (block.Routine != NoRoutine)
            row.Labels.emplace_back(FloatEmitters[block.Routine].Label);
        rows.push_back(row);
    }
    return rows;
}
