/*
 * Fills named fields into an instruction pattern in one left-to-right scan, then cuts the result
 * at its newlines and passes each piece to Emit_Instruction.
 */
#include "compiler/emit/line_templates.h"

#include "compiler/emit/line_writers.h"

std::string Fill_Template(std::string_view pattern, std::initializer_list<TTemplateField> fields)
{
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t at = 0;
    while (at < pattern.size()) {
        if (pattern[at] == '{') {
            size_t close = pattern.find('}', at);
            if (close != std::string_view::npos) {
                std::string_view name = pattern.substr(at + 1, close - at - 1);
                const TTemplateField* hit = nullptr;
                for (const TTemplateField& f : fields) {
                    // The search does not stop at a hit, so the last of two fields with one name
                    // wins.
                    if (f.first == name) hit = &f;
                }
                if (hit != nullptr) {
                    out += hit->second;
                    // Scanning resumes after the closing brace, so braces inside an inserted value
                    // are not expanded.
                    at = close + 1;
                    continue;
                }
            }
        }
        out += pattern[at++];
    }
    return out;
}

void Emit_Template(std::string_view pattern, std::initializer_list<TTemplateField> fields)
{
    std::string text = Fill_Template(pattern, fields);
    size_t start = 0;
    // A text without a newline, even an empty one, still gives one Emit_Instruction call.
    while (true) {
        size_t end = text.find('\n', start);
        Emit_Instruction(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}
