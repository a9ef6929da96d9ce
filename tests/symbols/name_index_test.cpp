#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/symbols/name_index.h"

namespace {

struct TNamedRecord {
    std::string Name;
};

// The answer the index stands in for: the first record of that name.
int32_t Walk_Find(const std::vector<TNamedRecord>& table, const std::string& name)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].Name == name)
            return static_cast<int32_t>(i);
    return -1;
}

// Names that meet in the hash slots and in the filter of lengths and outer
// letters: the same length and ends, names longer than eight letters that
// differ only in their last ones, the empty name, repeats.
std::string Name_For(size_t i)
{
    switch (i % 5) {
    case 0: return "V" + std::to_string(i) + "X";
    case 1: return "PROC_LONG_NAME_" + std::to_string(i);
    case 2: return std::string(i % 3, 'A');
    case 3: return "_" + std::string(1, static_cast<char>('A' + i % 26));
    default: return "T" + std::to_string(i / 10);
    }
}

TEST(NameIndexTest, AnswersAsAWalkWhileTheTableGrowsAndIsReplaced)
{
    std::vector<TNamedRecord> table;
    TNameIndex<TNamedRecord> index;
    std::vector<std::string> probes = {"", "V0X", "V1X", "ZZZ", "PROC_LONG_NAME_", "PROC_LONG_NAME_99999", "_Q"};
    // Look-ups between the additions: the index takes in the new records as
    // they come, across each growth of its slots.
    for (size_t i = 0; i < 3000; ++i) {
        table.push_back({Name_For(i)});
        probes.push_back(Name_For(i * 7 + 3));
        if (i % 97 == 0 || i < 70) {
            for (const std::string& probe : probes) {
                ASSERT_EQ(index.Find(table, probe), Walk_Find(table, probe)) << i << " " << probe;
                // The test of length and outer letters turns no name away
                // that a record has.
                const auto front = static_cast<unsigned char>(probe.empty() ? '\0' : probe.front());
                const auto back = static_cast<unsigned char>(probe.empty() ? '\0' : probe.back());
                if (Walk_Find(table, probe) >= 0) {
                    ASSERT_TRUE(index.May_Hold(probe.size(), front, back)) << i << " " << probe;
                }
            }
        }
    }
    for (const std::string& probe : probes)
        ASSERT_EQ(index.Find(table, probe), Walk_Find(table, probe)) << probe;
    EXPECT_EQ(index.Find_Earlier(table, "V5X", "V0X"), 0);
    EXPECT_EQ(index.Find_Earlier(table, "ZZZ", "V5X"), Walk_Find(table, "V5X"));
    EXPECT_EQ(index.Find_Earlier(table, "ZZZ", "ZZY"), -1);

    // A table cleared and filled anew, with other names at the first place.
    table.clear();
    table.push_back({"NEW"});
    table.push_back({"V0X"});
    EXPECT_EQ(index.Find(table, "V0X"), 1);
    EXPECT_EQ(index.Find(table, "PROC_LONG_NAME_1"), -1);
    EXPECT_EQ(index.Find(table, "NEW"), 0);
}

} // namespace

namespace {

// A table whose first record is renamed in place, to a name of the same
// length that differs in one letter: the index sees the other name and
// answers as the walk. The letter stands at each place that the in-place
// compare reads apart (the ends, the middle of a short name, the overlap
// of the last eight letters).
TEST(NameIndexTest, SeesAFirstNameChangedInOneLetter)
{
    const std::vector<std::string> names = {"A",        "AB",        "ABC",        "ABCDE",          "ABCDEFG",
                                            "ABCDEFGH", "ABCDEFGHIJ", "ABCDEFGHIJKL", "ABCDEFGHIJKLMNOP",
                                            "ABCDEFGHIJKLMNOPQ"};
    for (const std::string& name : names) {
        for (size_t place = 0; place < name.size(); ++place) {
            std::string renamed = name;
            renamed[place] = 'z';
            std::vector<TNamedRecord> table = {{name}, {"MIDDLE"}, {"LAST"}};
            TNameIndex<TNamedRecord> index;
            ASSERT_EQ(index.Find(table, name), 0) << name;
            table[0].Name = renamed;
            EXPECT_EQ(index.Find(table, renamed), Walk_Find(table, renamed)) << name << " " << place;
            EXPECT_EQ(index.Find(table, name), Walk_Find(table, name)) << name << " " << place;
        }
    }
}

} // namespace
