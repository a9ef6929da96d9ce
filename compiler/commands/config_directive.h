// CONFIG, the INCLUDE check and the refused interrupt statements: statements
// that declare or check something without writing code where they stand.
#pragma once

#include <string>
#include <vector>

// A named setting of a configuration word, from the device description
// file: the word, the setting's name and the mask that CONFIG ANDs into the
// word (upper case, the mask as "0x" and four hex digits).
struct TConfigSetting {
    std::string Word;
    std::string Name;
    std::string Mask;
};

extern bool ConfigGiven;    // a CONFIG statement was compiled in this pass (cleared at each pass start)
// The words that this pass's CONFIG statements set (cleared at each pass
// start): the assembler takes one definition of each.
extern std::vector<std::string> ConfigWordsGiven;

// The settings of the device's words (empty when its file names none);
// read with the device description at the start of the compile.
extern std::vector<TConfigSetting> ConfigSettings;

// CONFIG name [=] value[, value ...]: one configuration word, kept in pass 4
// in ConfigLines in place of the device's default configuration. A value is
// a number or, on a device whose file names the settings, a setting of that
// word: its mask is given to the assembler as an equate of its name. A word
// set twice, a value missing from the list and a number beyond the 16 bits
// of a word are refused at the line, naming the word.
void Compile_Config();
// INCLUDE "file": reports a file that none of the search folders holds.
void Check_Include();
// ON_INTERRUPT, ON_HARDWARE_INTERRUPT, ON_HARD_INTERRUPT and ON_LOW_INTERRUPT.
void Refuse_On_Interrupt();
void Refuse_On_Low_Interrupt();
