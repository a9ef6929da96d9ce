// The language guide (docs/language.md) teaches by its examples: every
// program in a ```basic block compiles, for the device its Device line
// names, without an error.
#include <fstream>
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
        const TBasicResult r = Compile_Saved(lines);
        EXPECT_TRUE(r.Failure.empty()) << r.Failure;
        for (const std::string& report : r.ReportLines)
            EXPECT_EQ(report.rfind("Error", 0), std::string::npos) << report;
    }
}

}  // namespace languageguidetest
