// An index from the exact name of a record to the first record of that name
// in an ordered table of records with a Name field. It follows the table by
// itself: records appended since the last look-up are indexed before the
// next one, and a table that was cleared or replaced (fewer records, or other
// names at the first or last indexed place) is indexed anew.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

template <typename TRecord>
class TNameIndex {
public:
    // The index of the first record named name, or -1: the answer of a walk
    // from index 0 that compares whole names.
    int32_t Find(const std::vector<TRecord>& table, const std::string& name)
    {
        Follow(table);
        const auto found = FirstOf.find(name);
        return found == FirstOf.end() ? -1 : found->second;
    }

    void Reset()
    {
        FirstOf.clear();
        Count = 0;
        FirstName.clear();
        LastName.clear();
    }

private:
    void Follow(const std::vector<TRecord>& table)
    {
        if (Count > 0 &&
            (table.size() < Count || table[0].Name != FirstName || table[Count - 1].Name != LastName))
            Reset();
        if (table.size() == Count)
            return;
        for (size_t i = Count; i < table.size(); ++i)
            FirstOf.emplace(table[i].Name, static_cast<int32_t>(i));
        Count = table.size();
        FirstName = table[0].Name;
        LastName = table[Count - 1].Name;
    }

    std::unordered_map<std::string, int32_t> FirstOf;
    size_t Count = 0;           // records of the table in the index
    std::string FirstName;      // name of record 0 when it was indexed
    std::string LastName;       // name of record Count - 1 when it was indexed
};
