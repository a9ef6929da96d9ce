// The Declare keys as data: one row per key with its alias, how its value is
// read, where it is stored, what it checks, which equates and requests it
// makes and whether it is once-only. Run_Declare_Key (declare_settings.cpp)
// runs every row through the same steps; the few irregular keys name a hook
// that the steps call at fixed points.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "compiler/text/message_numbers.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/symbols/device.h"

enum class TDeclareReader : uint8_t {
    None,          // nothing is read; no end-of-statement check
    Switch,        // ON TRUE 1 / OFF FALSE 0
    Number,        // an integer constant expression
    Float,         // a floating-point constant expression
    Pin,           // PORTx.n (or a name declared as a pin)
    Port,          // a port register, stored in its PORT form
    Words,         // one word of the row's list
    WordsOrNumber, // a word of the list, else a number
    Item,          // one item, read and not used
};

enum class TPinForm : uint8_t { Lat, Port };

// Once-only keys repeat with a warning in pass 2 or 3 and are then not read;
// Overrides keys warn (number 69) and take the new value.
enum class TOnce : uint8_t { No, Pass2, Pass3, Overrides };

enum class TEquateKind : uint8_t { None, Number, Port, Pin };

enum class TCheckAction : uint8_t { Ends, GoesOn, Corrects };

// The points of the frame at which a row's hook runs; a hook that returns
// false ends the statement there.
enum class THookStage : uint8_t { BeforeOnce, BeforeRead, AfterRead, AfterStore, AfterEquates };

struct TDeclareValue {
    int32_t Number = 0;
    long double Float = 0;
    std::string Text;      // a port name or a terminator
    TPinSetting Pin;
    bool Keep = false;     // the setting keeps its value (a word outside the list)
};

struct TDeclareWord {
    std::string_view Word;
    int32_t Number = 0;
    std::string_view Text = {};
};

// A check fails for the value (compared unsigned unless the guard says
// signed) and the row's limit.
using TDeclareGuard = bool (*)(uint32_t value, int64_t limit);

struct TDeclareCheck {
    TDeclareGuard Fails = nullptr;
    int64_t Limit = 0;
    uint8_t Pass = 3;             // 1 or 3: an error in that pass; 4: a reminder
    int32_t Number = msgOwnText;  // message number; msgOwnText goes with Text
    std::string_view Text = {};
    TCheckAction Action = TCheckAction::Ends;
    int32_t Corrected = 0;        // the value a Corrects check stores
};

struct TDeclareEquate {
    TEquateKind Kind = TEquateKind::None;
    std::string_view Name = {};
};

using TDeclareField = std::variant<std::monostate, uint8_t TDeclareSettings::*, int32_t TDeclareSettings::*,
                                   uint32_t TDeclareSettings::*, double TDeclareSettings::*,
                                   std::string TDeclareSettings::*, TPinSetting TDeclareSettings::*,
                                   uint8_t TDeviceInfo::*, int32_t TDeviceInfo::*, bool*>;

struct TDeclareKey;
using TDeclareHook = bool (*)(const TDeclareKey& key, THookStage stage, TDeclareValue& value);

using TGivenMark = bool TDeclareGiven::*;

struct TDeclareKey {
    std::string_view Name;
    TDeclareReader Reader = TDeclareReader::None;
    TOnce Once = TOnce::No;
    TGivenMark Given = nullptr;
    TDeclareField Field = {};
    std::string_view Alias = {};
    TPinForm Form = TPinForm::Port;
    std::array<TDeclareEquate, 4> Equates = {};
    std::array<TDeclareCheck, 3> Checks = {};
    bool StoreFirst = false;       // stored before the checks, so a check that ends leaves it stored
    bool EndCheck = true;          // the end-of-statement check closes the statement
    std::span<const TDeclareWord> Words = {};
    std::string_view UnknownWord = {};   // error for a word outside Words; empty: the setting is kept
    std::string_view Request = {};       // requested in every pass (effective in pass 2)
    std::string_view Refusal = {};       // error after the value is read; "{}" is the compiler's name
    bool RefusalIsReminder = false;
    int32_t Uart = 0;                    // 1 to 4: the baud rate of that UART is computed
    TDeclareHook Hook = nullptr;

    // ---- Row builders --------------------------------------------------------
    constexpr TDeclareKey Also(std::string_view alias) const { TDeclareKey k = *this; k.Alias = alias; return k; }
    constexpr TDeclareKey Lat() const { TDeclareKey k = *this; k.Form = TPinForm::Lat; return k; }
    constexpr TDeclareKey Equate(std::string_view name, TEquateKind kind = TEquateKind::Number) const
    {
        TDeclareKey k = *this;
        for (TDeclareEquate& e : k.Equates)
            if (e.Kind == TEquateKind::None) {
                e = {kind, name};
                break;
            }
        return k;
    }
    constexpr TDeclareKey Port_Equate(std::string_view name) const { return Equate(name, TEquateKind::Port); }
    constexpr TDeclareKey Pin_Equates(std::string_view port, std::string_view pin) const
    {
        return Equate(port, TEquateKind::Port).Equate(pin, TEquateKind::Pin);
    }
    constexpr TDeclareKey Check(TDeclareCheck check) const
    {
        TDeclareKey k = *this;
        for (TDeclareCheck& c : k.Checks)
            if (c.Fails == nullptr) {
                c = check;
                break;
            }
        return k;
    }
    constexpr TDeclareKey Stored_First() const { TDeclareKey k = *this; k.StoreFirst = true; return k; }
    constexpr TDeclareKey No_End_Check() const { TDeclareKey k = *this; k.EndCheck = false; return k; }
    constexpr TDeclareKey With_Words(std::span<const TDeclareWord> words, std::string_view unknown = {}) const
    {
        TDeclareKey k = *this;
        k.Words = words;
        k.UnknownWord = unknown;
        return k;
    }
    constexpr TDeclareKey Requests(std::string_view name) const { TDeclareKey k = *this; k.Request = name; return k; }
    constexpr TDeclareKey Refused(std::string_view text, bool reminder = false) const
    {
        TDeclareKey k = *this;
        k.Refusal = text;
        k.RefusalIsReminder = reminder;
        return k;
    }
    constexpr TDeclareKey Baud_Of(int32_t uart) const { TDeclareKey k = *this; k.Uart = uart; return k; }
    constexpr TDeclareKey With_Hook(TDeclareHook hook) const { TDeclareKey k = *this; k.Hook = hook; return k; }
};

// The 185 keys.
std::span<const TDeclareKey> Declare_Keys();
// The row whose name or alias is the key; nullptr when none.
const TDeclareKey* Find_Declare_Key(std::string_view key);

// ---- Frame services for the hooks -------------------------------------------
// The value that the row's field holds now (nothing for a row without one).
void Load_Declare_Value(const TDeclareKey& key, TDeclareValue& value);
// The repeat text of the statement being compiled.
extern std::string DeclareRepeatText;
// A check's message in its pass (error, or reminder for pass 4).
void Report_Declare_Check(const TDeclareCheck& check, const std::string& suffix = {});
