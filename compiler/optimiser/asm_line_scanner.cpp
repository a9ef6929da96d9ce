#include "compiler/optimiser/asm_line_scanner.h"

int32_t Find_Word_In_Line(const std::string& word, const std::string& line)
{
    if (word.empty())
        return 0;
    size_t position = 0;
    while (position < line.size()) {
        while (position < line.size() && line[position] == ' ')
            ++position;
        const size_t start = position;
        while (position < line.size() && line[position] != ' ')
            ++position;
        if (position > start && line.compare(start, position - start, word) == 0)
            return static_cast<int32_t>(start + 1);
    }
    return 0;
}
