#include "compiler/text/text_functions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/scanner.h"
#include "platform/files.h"
#include "platform/lines.h"

std::string LoadErrorText;
uint32_t TextScanPos = 0;

bool Load_Program_File()
{
    if (!File_Exists(ProgramFileName)) {
        LoadErrorText = "    BASIC File Cannot be Found!";
        return false;
    }
    // The merged file is read line by line, never whole, and lines without
    // text (every blank line of the program) are not kept: the procedure
    // placing drops them before the first pass anyway.
    ProgramLines.clear();
    const bool read = For_Each_File_Line(ProgramFileName, [](std::string_view line) {
        if (!Is_Blank_Program_Line(line))
            ProgramLines.emplace_back(line);
    });
    if (!read) {
        const int cause = errno;
        TLineList().swap(ProgramLines);
        LoadErrorText = "    BASIC File " + ProgramFileName + " Cannot be Read: " + std::strerror(cause);
        return false;
    }
    // The merged program is consumed by the compile.
    Make_Writable(ProgramFileName);
    Delete_File(ProgramFileName);
    ProgramFileName = Change_File_Ext(ProgramFileName, ".bas");
    LineCount = static_cast<uint32_t>(ProgramLines.size());
    return true;
}

std::string Get_Temp_Folder()
{
    const char* value = std::getenv("TMPDIR");
    std::string folder = (value != nullptr && value[0] != '\0') ? value : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

int32_t Find_Line_Containing(const TLineList& list, const std::string& text)
{
    if (text.empty())
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].find(text) != std::string::npos)
            return static_cast<int32_t>(i);
    return -1;
}

std::string Get_Line_Before_Comment(const TLineList& list, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return {};
    const std::string& line = list[static_cast<size_t>(index)];
    return line.substr(0, line.find_first_of(";'"));
}

std::string Get_Line_Upper(const TLineList& list, int32_t index)
{
    return Upper_Ascii(Get_Line_Before_Comment(list, index));
}

std::string Strip_Blanks(const std::string& text)
{
    std::string result;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            result += c;
    return Trim_Text(result);
}

// Blanks of the text scanner: every code up to the blank and above "~".
static bool Is_Text_Blank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u > '~';
}

char Skip_Text_Blanks(const std::string& text)
{
    if (TextScanPos >= text.size())
        return '\0';
    size_t position = TextScanPos;
    while (position < text.size() && Is_Text_Blank(text[position]))
        ++position;
    if (position < text.size()) {
        TextScanPos = static_cast<uint32_t>(position);
        return text[position];
    }
    TextScanPos = static_cast<uint32_t>(text.size() - 1);
    return ' ';
}

std::string Read_Text_Word(const std::string& text)
{
    Skip_Text_Blanks(text);
    std::string word;
    while (TextScanPos < text.size()) {
        const char c = text[TextScanPos];
        if (c == ';' || !Is_Word_Char(static_cast<unsigned char>(c)))
            break;
        word += c;
        ++TextScanPos;
    }
    return word;
}

// The key's line is the first line that holds the key directly followed by
// "=" and whose first word, without its comment, is the key itself: a longer
// key that ends in the key, or a comment that mentions it, is passed over.
int32_t Read_Key_Value(const TLineList& list, const std::string& key)
{
    const std::string key_text = key + "=";
    for (size_t index = 0; index < list.size(); ++index) {
        if (list[index].find(key_text) == std::string::npos)
            continue;
        const std::string line = Get_Line_Upper(list, static_cast<int32_t>(index));
        TextScanPos = 0;
        if (Read_Text_Word(line) != key)
            continue;
        if (Skip_Text_Blanks(line) == '=')
            ++TextScanPos;
        else
            Read_Text_Word(line);
        const std::string value = Read_Text_Word(line);
        if (value.empty())
            return 0;
        return static_cast<int32_t>(Text_To_Value(value));
    }
    return -1;
}

void Add_Declared_Name(const std::string& name)
{
    Add_Sorted_Line(NameTable, name);
}
