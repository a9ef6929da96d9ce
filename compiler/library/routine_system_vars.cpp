/*
 * Turns the set of requested runtime routines into declarations of the system variables their text
 * names. A constant table pairs a request byte and an LCD condition with a list of names; one pass
 * over it tests each row against the current requests, the disables and the LCD_TYPE setting, and
 * declares the names of the rows that pass. The selectors of the output and input channels follow,
 * whatever the rows gave. The requests and settings are only read here, so they must be final
 * before the call.
 */
#include "compiler/library/routine_system_vars.h"

#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/system_vars.h"

namespace {

using TVarsReq = TLibraryRequests;

// The LCD type under which the writer writes the text that names the
// variables of a row.
enum class TRoutineLcd : uint8_t { Any, Alphanumeric, Ks0108 };

// One condition and the names it brings in. Rows are independent of each other: a routine may have
// several, and the same name may stand in many.
struct TRoutineVars {
    // Says which request byte to look at, not its value, so the table can be constant while the
    // request itself is read at each call.
    TLibraryRequestByte Routine;
    TRoutineLcd Lcd;
    // Views a string literal, so the row owns nothing; the order of the words is the order of
    // declaration.
    std::string_view Names;   // blank-separated
};

constexpr std::string_view PinVars = "PRTA1 PINM1";
// Holds GPR besides the two pins. The i2c rows spell out their own list with BPF in front, so a
// change here does not reach them.
constexpr std::string_view TwoPinVars = "GPR PRTA1 PINM1 PRTA2 PINM2";
constexpr std::string_view GlcdVars = "BPF _GLCD_XPOS _GLCD_YPOS";
// Repeats the three names of GlcdVars before the start and end positions; a name added there has
// to be added here too.
constexpr std::string_view GlcdSpanVars =
    "BPF _GLCD_XPOS _GLCD_YPOS _GLCD_XPOS_START_ _GLCD_YPOS_START_ _GLCD_XPOS_END_ _GLCD_YPOS_END_";
constexpr std::string_view FloatVars = "_FP_FLAGS";

// Scanned from top to bottom with no stop at the first match, so row order decides which new
// variable is declared first. The two print rows exclude each other by LCD type: with LCD_TYPE 1
// the first is passed over and the second gives BPF, _GLCD_XPOS and _GLCD_YPOS.
constexpr TRoutineVars RoutineVars[] = {
    // A pin in PRTA1/PINM1 (and PRTA2/PINM2 for a clock or second line).
    {&TVarsReq::button, TRoutineLcd::Any, "PRTA1 PINM1 TQ0 TQ1"},
    {&TVarsReq::counter, TRoutineLcd::Any, PinVars},
    {&TVarsReq::dtmfout, TRoutineLcd::Any, PinVars},
    {&TVarsReq::freqout1, TRoutineLcd::Any, PinVars},
    {&TVarsReq::oread, TRoutineLcd::Any, PinVars},
    {&TVarsReq::owrite, TRoutineLcd::Any, PinVars},
    {&TVarsReq::owreset1, TRoutineLcd::Any, PinVars},
    {&TVarsReq::owreset2, TRoutineLcd::Any, PinVars},
    {&TVarsReq::pot, TRoutineLcd::Any, PinVars},
    {&TVarsReq::pulsein, TRoutineLcd::Any, PinVars},
    {&TVarsReq::pulseout, TRoutineLcd::Any, PinVars},
    {&TVarsReq::pwm, TRoutineLcd::Any, PinVars},
    {&TVarsReq::rcin, TRoutineLcd::Any, PinVars},
    {&TVarsReq::sonyin, TRoutineLcd::Any, PinVars},
    // Sound calls the random generator on every step.
    {&TVarsReq::sound, TRoutineLcd::Any, "PRTA1 PINM1 TQ__RND"},
    {&TVarsReq::rand_16, TRoutineLcd::Any, "TQ__RND"},
    {&TVarsReq::hrsin1__to, TRoutineLcd::Any, "PRTA1"},
    {&TVarsReq::hrsin2__to, TRoutineLcd::Any, "PRTA1"},
    {&TVarsReq::hrsin3__to, TRoutineLcd::Any, "PRTA1"},
    {&TVarsReq::hrsin4__to, TRoutineLcd::Any, "PRTA1"},
    {&TVarsReq::shiftin__8, TRoutineLcd::Any, TwoPinVars},
    {&TVarsReq::shiftout__8, TRoutineLcd::Any, TwoPinVars},
    // Buses: the flags in BPF, the count and mode in GPR.
    {&TVarsReq::busin__with_stop, TRoutineLcd::Any, "BPF GPR"},
    {&TVarsReq::busin__no_stop_ack, TRoutineLcd::Any, "BPF GPR"},
    {&TVarsReq::busout__with_stop, TRoutineLcd::Any, "BPF GPR"},
    {&TVarsReq::busout__with_no_start, TRoutineLcd::Any, "BPF GPR"},
    {&TVarsReq::i2cin__with_stop, TRoutineLcd::Any, "BPF GPR PRTA1 PINM1 PRTA2 PINM2"},
    {&TVarsReq::i2cout__with_stop, TRoutineLcd::Any, "BPF GPR PRTA1 PINM1 PRTA2 PINM2"},
    {&TVarsReq::i2cout__with_no_start, TRoutineLcd::Any, "BPF GPR PRTA1 PINM1 PRTA2 PINM2"},
    {&TVarsReq::hbusin__no_stop_ack, TRoutineLcd::Any, "BPF TQ4"},
    {&TVarsReq::hbusout__with_no_start, TRoutineLcd::Any, "BPF TQ4"},
    {&TVarsReq::hbusx__wait_for_idle, TRoutineLcd::Any, "BPF"},
    // Text through the output and input channels.
    {&TVarsReq::rsout, TRoutineLcd::Any, "__OSM"},
    {&TVarsReq::valdec__32, TRoutineLcd::Any, "__ISM"},
    {&TVarsReq::valhex__32, TRoutineLcd::Any, "__ISM"},
    {&TVarsReq::valbin__32, TRoutineLcd::Any, "__ISM"},
    {&TVarsReq::out__float, TRoutineLcd::Any, "TQ0"},
    {&TVarsReq::gen__cls, TRoutineLcd::Any, "BPF __OSM"},
    {&TVarsReq::lcd__const_cursor, TRoutineLcd::Any, "__OSM"},
    {&TVarsReq::print, TRoutineLcd::Alphanumeric, "BPF __OSM"},
    {&TVarsReq::print, TRoutineLcd::Ks0108, GlcdVars},
    // The KS0108 driver is written for any display; the drawing routines
    // only for a KS0108.
    {&TVarsReq::KS0108_hCheckPage, TRoutineLcd::Any, GlcdVars},
    {&TVarsReq::glcd__cls, TRoutineLcd::Ks0108, GlcdVars},
    {&TVarsReq::glcd__cursor, TRoutineLcd::Ks0108, GlcdVars},
    {&TVarsReq::Glcd__Circle, TRoutineLcd::Ks0108, GlcdVars},
    {&TVarsReq::glcd__plot, TRoutineLcd::Ks0108, GlcdVars},
    {&TVarsReq::glcd__readpixel, TRoutineLcd::Ks0108, GlcdVars},
    {&TVarsReq::Glcd__WriteByte, TRoutineLcd::Ks0108, GlcdVars},
    {&TVarsReq::Glcd__ReadByte, TRoutineLcd::Ks0108, GlcdVars},
    {&TVarsReq::glcd__square, TRoutineLcd::Ks0108, GlcdSpanVars},
    {&TVarsReq::Glcd__Line, TRoutineLcd::Ks0108, GlcdSpanVars},
    {&TVarsReq::Glcd__LineTo, TRoutineLcd::Ks0108, GlcdSpanVars},
    // The float and double functions whose errors set the flags.
    {&TVarsReq::acosf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::asinacosf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::atanf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::atan2f, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::cosf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::sinf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::sincosf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::tanf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::expf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::logf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::log10f, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::powf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::sqrtf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::fmodrem, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::ldexpf, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::acosl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::asinl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::atanl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::atan2l, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::cosl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::sinl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::sincosfl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::tanl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::expl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::logl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::log10l, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::powl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::sqrtl, TRoutineLcd::Any, FloatVars},
    {&TVarsReq::dmodrem, TRoutineLcd::Any, FloatVars},
};

// Tests a row's condition against LCD_TYPE, 0 for Alphanumeric and 1 for Ks0108. With any other
// type both of these fail, and only the rows marked Any remain.
bool Lcd_Matches(TRoutineLcd lcd)
{
    switch (lcd) {
    case TRoutineLcd::Alphanumeric: return DeclareSettings.LCD_TYPE == 0;
    case TRoutineLcd::Ks0108: return DeclareSettings.LCD_TYPE == 1;
    case TRoutineLcd::Any: break;
    }
    return true;
}

} // namespace

void Declare_Requested_Routine_Vars()
{
    for (const TRoutineVars& row : RoutineVars) {
        // All three tests must pass, or the whole row is skipped. A skipped row does not bar its
        // names: TQ__RND is still declared for rand_16 when the sound row is passed over.
        if (!Library_Requested(row.Routine) || Library_Kept_Out(row.Routine) || !Lcd_Matches(row.Lcd))
            continue;
        // Makes one declaration per word: the button row gives PRTA1, PINM1, TQ0 and TQ1, in that
        // order.
        For_Each_Word(row.Names, [](std::string_view name) { Declare_System_Var(std::string(name)); });
    }
    // A channel's routine is reached through its dispatcher, which any
    // other routine may bring in: the dispatcher's selector goes with it.
    if (Output_Channel_Requested())
        Declare_System_Var("__OSM");
    // Tested apart from the output side, not as its alternative, since a program may use both
    // channels and then needs both selectors. Rows such as rsout or valdec__32 may have declared
    // the same names already.
    if (Input_Channel_Requested())
        Declare_System_Var("__ISM");
}
