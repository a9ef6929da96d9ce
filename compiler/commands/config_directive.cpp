#include "compiler/commands/config_directive.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/symbols/variables.h"
#include "platform/files.h"
#include "platform/lines.h"

bool ConfigGiven = false;
std::vector<std::string> ConfigWordsGiven;
std::vector<TConfigSetting> ConfigSettings;

namespace {

// The setting of the word named by the item, or nullptr.
const TConfigSetting* Find_Config_Setting(const std::string& word, const std::string& item)
{
    for (const TConfigSetting& setting : ConfigSettings)
        if (setting.Word == word && setting.Name == item)
            return &setting;
    return nullptr;
}

// A value of the word's list: a number (one written with "$" or "%" in the
// assembler's hexadecimal form), a setting that the device file names for
// the word, whose equate is added to equates, or a name that the program
// declared (a constant, written as an equate of its own). False, after the
// report, for a name that is none of these.
bool Add_Config_Value(const std::string& word, std::string& equates)
{
    if (ItemText.empty()) {
        Report_Error_Pass3_Text(msgOwnText, "Value missing from Config Word " + word);
        return false;
    }
    const bool number = ItemText[0] == '$' || ItemText[0] == '%' || (ItemText[0] >= '0' && ItemText[0] <= '9');
    if (number && (Integer_Text_Exceeds_32_Bits(ItemText) || Text_To_Value(ItemText) > 0xFFFF)) {
        Report_Error_Pass3_Text(msgOwnText, ItemOriginalCase + " does not fit in the 16 bits of Config Word " + word);
        return false;
    }
    if (ItemText[0] == '$' || ItemText[0] == '%') {
        char digits[8] = {};
        const auto written = std::to_chars(digits, digits + sizeof digits, Text_To_Value(ItemText), 16);
        ItemText = "0x" + std::string(digits, written.ptr);
        return true;
    }
    if (ConfigSettings.empty() || Is_Literal_Start(static_cast<unsigned char>(ItemText[0])))
        return true;
    const TConfigSetting* setting = Find_Config_Setting(word, ItemText);
    if (setting == nullptr && Is_Var_Name(ItemText))
        return true;
    if (setting == nullptr) {
        Report_Error_Pass3_Text(msgOwnText, ItemOriginalCase + " is an unknown setting of Config Word " + word);
        return false;
    }
    equates += ".equ " + setting->Name + ", " + setting->Mask + "\r\n";
    return true;
}

bool Is_Fuse_Name(const std::string& name)
{
    for (const std::string& fuse : FuseNames)
        if (Upper_Ascii(fuse) == name)
            return true;
    return false;
}

// The places an Include's file is looked for, in their order.
std::vector<std::string> Include_Candidates(std::string name)
{
    // As the loader reads it: "\\" separates folders as "/" does.
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string home = User_Home_Dir();
    const std::string candidates[] = {
        Extract_File_Path(ProgramFileName) + name,
        ExeDir + name,
        IncludesDir + name,
        IncludesDir + "sources/" + name,
        IncludesDir + "defs/" + name,
        home.empty() ? std::string() : home + "/WYB/Includes/" + name,
        home.empty() ? std::string() : home + "/wyb/library/" + name,
        name,
    };
    return {std::begin(candidates), std::end(candidates)};
}

bool Include_File_Found(const std::string& name)
{
    for (const std::string& path : Include_Candidates(name))
        if (!path.empty() && !Find_File_Ignoring_Case(path).empty())
            return true;
    return false;
}

// Why a name the Include finds no file of is none, where one of its places
// holds something else of that name (a folder, a device or pipe, or an
// unreadable folder); "" when none does.
std::string Include_Not_A_File_Reason(const std::string& name)
{
    for (const std::string& path : Include_Candidates(name)) {
        const std::string reason = Not_A_File_Reason(path);
        if (!reason.empty())
            return reason;
    }
    return std::string();
}

} // namespace

void Compile_Config()
{
    ConfigGiven = true;
    Read_Item();
    const std::string name = ItemText;
    if (!Is_Fuse_Name(name)) {
        Report_Error_Pass3_Text(msgOwnText, name + " is an unknown Config Word name");
        return;
    }
    for (const std::string& given : ConfigWordsGiven) {
        if (given == name) {
            Report_Error_Pass3_Text(msgOwnText, "Config Word " + name + " is already set by an earlier Config line");
            return;
        }
    }
    ConfigWordsGiven.push_back(name);
    if (Next_Char() == '=')
        ++Column;
    std::string text = ".section __" + name + ".sec, code\r\n.global __" + name + "\r\n__" + name + ": .pword ";
    std::string equates;
    SeparatorCount = 0;
    while (true) {
        Read_Item();
        if (!Add_Config_Value(name, equates))
            return;
        text += ItemText + "&";
        const char next = Next_Char();
        if (!Next_List_Item() || Is_Statement_End(static_cast<unsigned char>(next)) || Column >= LineLength)
            break;
    }
    text.back() = ' ';
    if (PassNumber == 4)
        ConfigLines.push_back(Trim_Text(equates + text));
    Check_Statement_Rest();
}

// The loader merges the file of an Include that begins its line only: one
// after a label or after other statements on the line would be dropped.
static bool Include_Begins_Its_Line()
{
    // The scan stands behind the word INCLUDE, or on the blanks after it.
    uint32_t word = std::min(Column, LineLength);
    while (word > 0 && (Scan_Char_At(word - 1) == ' ' || Scan_Char_At(word - 1) == '\t'))
        --word;
    word = word >= CommandWord.size() ? word - static_cast<uint32_t>(CommandWord.size()) : 0;
    for (uint32_t at = 0; at < word; ++at) {
        const char c = Scan_Char_At(at);
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

void Check_Include()
{
    const bool beginsLine = Include_Begins_Its_Line();
    ItemText.clear();
    Next_Char();
    const uint32_t start = Column;
    Read_Short_Quoted_String();
    // The reader gives a single character as its code: the name is that character.
    const std::string name = QuotedStringLength == 1 ? std::string(1, Source_Char_At(start + 1)) : ItemText;
    if (!beginsLine)
        Report_Error_Pass3_Text(msgOwnText, "Include \"" + name +
                                                "\" must begin its line: no file is merged after a label or a colon");
    else if (QuotedStringLength == 0)
        Report_Error_Pass3_Text(msgOwnText, "Include has no file name between its quotes");
    else if (!Include_File_Found(name)) {
        const std::string reason = Include_Not_A_File_Reason(name);
        Report_Error_Pass3_Text(msgOwnText, "Include file " + name + (reason.empty() ? " Cannot be found" : " " + reason));
    }
}

void Refuse_On_Interrupt()
{
    Report_Error_Pass1_Text(msgOwnText, CommandWord + " is not supported with " + ProductName +
                                   ". Use the standard interrupt mechanism");
}

void Refuse_On_Low_Interrupt() { Report_Error_Pass1_Text(msgOwnText, "Low Priority Interrupts only supported on 18F devices"); }
