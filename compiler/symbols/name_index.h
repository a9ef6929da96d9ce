// An index from the exact name of a record to the first record of that name
// in an ordered table of records with a Name field. It follows the table by
// itself: records appended since the last look-up are indexed before the
// next one, and a table that was cleared or replaced (fewer records, or other
// names at the first or last indexed place) is indexed anew.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The hash of the index: it takes a std::string_view as well, so that a
// look-up needs no std::string of the name. A hash of its own also keeps the
// map hashing at every size (the standard hash of std::string walks a small
// map's nodes one by one instead).
struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

template <typename TRecord>
class TNameIndex {
public:
    // The index of the first record named name, or -1: the answer of a walk
    // from index 0 that compares whole names.
    int32_t Find(const std::vector<TRecord>& table, std::string_view name)
    {
        Follow(table);
        return Find_Indexed(name);
    }

    // The earlier of the first records named first and second (-1 when
    // neither is there): two look-ups against one state of the table.
    int32_t Find_Earlier(const std::vector<TRecord>& table, std::string_view first, std::string_view second)
    {
        Follow(table);
        const int32_t one = Find_Indexed(first);
        const int32_t other = Find_Indexed(second);
        if (one < 0)
            return other;
        if (other < 0)
            return one;
        return one < other ? one : other;
    }

    void Reset()
    {
        FirstOf.clear();
        Count = 0;
        FirstName.clear();
        LastName.clear();
    }

private:
    int32_t Find_Indexed(std::string_view name) const
    {
        const auto found = FirstOf.find(name);
        return found == FirstOf.end() ? -1 : found->second;
    }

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

    std::unordered_map<std::string, int32_t, TNameHash, std::equal_to<>> FirstOf;
    size_t Count = 0;           // records of the table in the index
    std::string FirstName;      // name of record 0 when it was indexed
    std::string LastName;       // name of record Count - 1 when it was indexed
};
