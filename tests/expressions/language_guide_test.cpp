// The language guide (docs/language.md) teaches by its examples: every
// program in a ```basic block compiles, for the device its Device line
// names, without an error; a program with a comment "' -> value" (the
// variable assigned on that line) or "' -> Name = value" also runs in the
// simulator, and each such variable holds its value at the end.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace languageguidetest {

struct TGuideBlock {
    size_t Line = 0;   // the line of the guide where the block's text starts
    std::vector<std::string> Lines;
};

std::vector<TGuideBlock> Guide_Blocks(const std::string& path)
{
    std::ifstream file(path);
    std::vector<TGuideBlock> blocks;
    std::string line;
    bool inside = false;
    for (size_t number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inside && line == "```basic") {
            inside = true;
            blocks.push_back({number + 1, {}});
        } else if (inside && line.rfind("```", 0) == 0) {
            inside = false;
        } else if (inside) {
            blocks.back().Lines.push_back(line);
        }
    }
    EXPECT_FALSE(inside) << path << ": a block is not closed";
    return blocks;
}

// A value that a block promises: the variable, the value as written and the
// line of the guide that promises it.
struct TPromise {
    std::string Name;
    std::string Value;
    size_t Line = 0;
};

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The promises of a block's lines, and the type of each variable its Dim
// lines declare (lower-case name -> lower-case type).
std::vector<TPromise> Promises(const TGuideBlock& block, std::map<std::string, std::string>& types)
{
    std::vector<TPromise> promises;
    for (size_t i = 0; i < block.Lines.size(); ++i) {
        const std::string& line = block.Lines[i];
        std::istringstream words(line);
        std::string first, name, as, type;
        words >> first >> name >> as >> type;
        if (TBasicResult::Lower(first) == "dim" && TBasicResult::Lower(as) == "as")
            types[TBasicResult::Lower(name)] = TBasicResult::Lower(type);
        const size_t mark = line.find("' -> ");
        if (mark == std::string::npos) continue;
        std::string promise = Trimmed(line.substr(mark + 5));
        TPromise p;
        p.Line = block.Line + i;
        const size_t equals = promise.find('=');
        if (equals != std::string::npos) {
            p.Name = Trimmed(promise.substr(0, equals));
            p.Value = Trimmed(promise.substr(equals + 1));
        } else {
            p.Name = Trimmed(line.substr(0, line.find('=')));
            p.Value = promise;
        }
        promises.push_back(p);
    }
    return promises;
}

// The value of a variable of the type as text (a Float's with 4 decimals).
std::string Value_Text(const TBasicResult& r, const std::string& name, const std::string& type)
{
    if (type == "byte") return std::to_string(r.Byte(name));
    if (type == "sbyte") return std::to_string(static_cast<int8_t>(r.Byte(name)));
    if (type == "word") return std::to_string(r.Word(name));
    if (type == "sword") return std::to_string(static_cast<int16_t>(r.Word(name)));
    if (type == "dword") return std::to_string(r.Dword(name));
    if (type == "sdword") return std::to_string(static_cast<int32_t>(r.Dword(name)));
    return "(no reader for the type '" + type + "')";
}

class LanguageGuide : public BasicRun {};

TEST_F(LanguageGuide, EveryCodeBlockCompiles)
{
    const std::string path = std::string(OSTRA_SOURCE_DIR) + "/docs/language.md";
    const std::vector<TGuideBlock> blocks = Guide_Blocks(path);
    // A guide that lost its examples (or a reader that finds none) fails too.
    ASSERT_GE(blocks.size(), 5u) << path;
    for (const TGuideBlock& block : blocks) {
        SCOPED_TRACE(path + ":" + std::to_string(block.Line));
        // The compile adds the Device line: the block's own names the device.
        std::vector<std::string> lines;
        std::string device;
        for (const std::string& line : block.Lines) {
            std::istringstream words(line);
            std::string first, name;
            words >> first >> name;
            if (device.empty() && TBasicResult::Lower(first) == "device")
                device = name;
            else
                lines.push_back(line);
        }
        ASSERT_FALSE(device.empty()) << "the block has no Device line";
        Device = device;
        std::map<std::string, std::string> types;
        const std::vector<TPromise> promises = Promises(block, types);
        const TBasicResult r = promises.empty() ? Compile_Saved(lines) : Run_Basic(lines);
        EXPECT_TRUE(r.Failure.empty()) << r.Failure;
        for (const std::string& report : r.ReportLines)
            EXPECT_EQ(report.rfind("Error", 0), std::string::npos) << report;
        if (!r.Ran()) continue;
        for (const TPromise& p : promises) {
            const std::string type = types[TBasicResult::Lower(p.Name)];
            EXPECT_EQ(Value_Text(r, p.Name, type), p.Value)
                << path << ":" << p.Line << ": " << p.Name << " (" << type << ")";
        }
    }
}

}  // namespace languageguidetest
