// An index from the exact name of a record to the first record of that name
// in an ordered table of records with a Name field. It follows the table by
// itself: records appended since the last look-up are indexed before the
// next one, and a table that was cleared or replaced (fewer records, or other
// names at the first or last indexed place) is indexed anew.
//
// The index keeps each distinct name once, as it was when indexed, with the
// place of its first record, in an open-addressed hash table (a power of two
// of slots, at most half of them taken, probed one after the other). A set
// of bits, one for each name's length and outer letters, turns most names
// that no record has away before they are hashed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
        return Earlier_Indexed(first, second);
    }

    // Find_Earlier of two pairs of names against one state of the table.
    std::pair<int32_t, int32_t> Find_Earlier_Two(const std::vector<TRecord>& table, std::string_view first,
                                                 std::string_view second, std::string_view third,
                                                 std::string_view fourth)
    {
        Follow(table);
        return {Earlier_Indexed(first, second), Earlier_Indexed(third, fourth)};
    }

    // Brings the index up to the table, as every look-up does first.
    void Follow_Table(const std::vector<TRecord>& table) { Follow(table); }

    // Whether a name of that length and first and last letter may be in the
    // table as it was last followed: false only where Find gives -1 for
    // every such name, with no name formed or hashed.
    bool May_Hold(size_t size, unsigned char front, unsigned char back) const
    {
        const size_t bit = Present_Bit(size, front, back);
        return !Slots.empty() && (Present[bit / 64] >> (bit % 64) & 1) != 0;
    }

    void Reset()
    {
        Slots.clear();
        Names.clear();
        Firsts.clear();
        for (uint64_t& bits : Present)
            bits = 0;
        Count = 0;
        FirstName.clear();
        LastName.clear();
    }

private:
    static size_t Present_Bit(size_t size, unsigned char front, unsigned char back)
    {
        return size == 0 ? 0 : (size * 131 + front * 31 + back) & 255;
    }

    static size_t Present_Bit(std::string_view name)
    {
        if (name.empty())
            return 0;
        return Present_Bit(name.size(), static_cast<unsigned char>(name.front()),
                           static_cast<unsigned char>(name.back()));
    }

    bool May_Be_Present(std::string_view name) const
    {
        const size_t bit = Present_Bit(name);
        return (Present[bit / 64] >> (bit % 64) & 1) != 0;
    }

    // The letters from at to the end, fewer than eight and at least one of
    // them, as one number: two loads of four that may overlap, or the first,
    // middle and last letter of a shorter rest.
    static uint64_t Tail_Of(const char* text, size_t size)
    {
        if (size >= 4) {
            uint32_t front = 0;
            uint32_t back = 0;
            std::memcpy(&front, text, 4);
            std::memcpy(&back, text + size - 4, 4);
            return front | static_cast<uint64_t>(back) << 32;
        }
        const auto letter = [text](size_t k) { return static_cast<uint64_t>(static_cast<unsigned char>(text[k])); };
        return letter(0) | letter(size / 2) << 8 | letter(size - 1) << 16;
    }

    // Eight letters at a time, each step mixed by a multiply; the last step
    // takes the rest of fewer than eight, mixed with the length.
    static uint64_t Hash_Of(std::string_view name)
    {
        uint64_t hash = name.size() * 0x9e3779b97f4a7c15ULL;
        size_t at = 0;
        for (; at + 8 <= name.size(); at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, name.data() + at, 8);
            hash = (hash ^ word) * 0xff51afd7ed558ccdULL;
            hash ^= hash >> 32;
        }
        const uint64_t tail = at < name.size() ? Tail_Of(name.data() + at, name.size() - at) : 0;
        hash = (hash ^ tail) * 0xc4ceb9fe1a85ec53ULL;
        return hash ^ (hash >> 29);
    }

    // Two names of the same letters, compared in place: eight letters at a
    // time with the last eight (or fewer, as Tail_Of takes them) overlapping.
    static bool Same_Letters(std::string_view one, std::string_view other)
    {
        const size_t size = one.size();
        if (size != other.size())
            return false;
        if (size < 8)
            return size == 0 || Tail_Of(one.data(), size) == Tail_Of(other.data(), size);
        for (size_t at = 0; at + 8 <= size; at += 8)
            if (std::memcmp(one.data() + at, other.data() + at, 8) != 0)
                return false;
        return std::memcmp(one.data() + size - 8, other.data() + size - 8, 8) == 0;
    }

    // The slot of the name, or the empty slot where it would go.
    size_t Slot_Of(std::string_view name, uint64_t hash) const
    {
        const size_t mask = Slots.size() - 1;
        size_t slot = static_cast<size_t>(hash) & mask;
        for (;;) {
            const TSlot& taken = Slots[slot];
            if (taken.Entry < 0)
                return slot;
            if (taken.Hash == hash && Same_Letters(Names[static_cast<size_t>(taken.Entry)], name))
                return slot;
            slot = (slot + 1) & mask;
        }
    }

    int32_t Find_Indexed(std::string_view name) const
    {
        if (Slots.empty() || !May_Be_Present(name))
            return -1;
        const int32_t entry = Slots[Slot_Of(name, Hash_Of(name))].Entry;
        return entry < 0 ? -1 : Firsts[static_cast<size_t>(entry)];
    }

    int32_t Earlier_Indexed(std::string_view first, std::string_view second) const
    {
        const int32_t one = Find_Indexed(first);
        const int32_t other = Find_Indexed(second);
        if (one < 0)
            return other;
        if (other < 0)
            return one;
        return one < other ? one : other;
    }

    void Grow()
    {
        const size_t size = Slots.empty() ? 64 : Slots.size() * 2;
        std::vector<TSlot> old(size);
        old.swap(Slots);
        const size_t mask = size - 1;
        for (const TSlot& taken : old) {
            if (taken.Entry < 0)
                continue;
            size_t slot = static_cast<size_t>(taken.Hash) & mask;
            while (Slots[slot].Entry >= 0)
                slot = (slot + 1) & mask;
            Slots[slot] = taken;
        }
    }

    // The record's name unless an earlier record has it.
    void Add(const std::string& name, int32_t index)
    {
        if ((Names.size() + 1) * 2 > Slots.size())
            Grow();
        const uint64_t hash = Hash_Of(name);
        const size_t slot = Slot_Of(name, hash);
        if (Slots[slot].Entry >= 0)
            return;
        Slots[slot] = TSlot{hash, static_cast<int32_t>(Names.size())};
        Names.push_back(name);
        Firsts.push_back(index);
        const size_t bit = Present_Bit(name);
        Present[bit / 64] |= uint64_t{1} << (bit % 64);
    }

    // The table as it was at the last look-up: the usual case, tested in
    // place before the look at what changed.
    void Follow(const std::vector<TRecord>& table)
    {
        if (Count > 0 && table.size() == Count && Same_Letters(table[0].Name, FirstName) &&
            Same_Letters(table[Count - 1].Name, LastName))
            return;
        Follow_Changes(table);
    }

    void Follow_Changes(const std::vector<TRecord>& table)
    {
        if (Count > 0 &&
            (table.size() < Count || table[0].Name != FirstName || table[Count - 1].Name != LastName))
            Reset();
        if (table.size() == Count)
            return;
        for (size_t i = Count; i < table.size(); ++i)
            Add(table[i].Name, static_cast<int32_t>(i));
        Count = table.size();
        FirstName = table[0].Name;
        LastName = table[Count - 1].Name;
    }

    struct TSlot {
        uint64_t Hash = 0;    // of the name
        int32_t Entry = -1;   // its place in Names, or -1 for a free slot
    };
    std::vector<TSlot> Slots;
    std::vector<std::string> Names;  // each distinct name, as indexed
    std::vector<int32_t> Firsts;     // the first record of each of Names
    uint64_t Present[4] = {};        // the Present_Bit of each of Names
    size_t Count = 0;           // records of the table in the index
    std::string FirstName;      // name of record 0 when it was indexed
    std::string LastName;       // name of record Count - 1 when it was indexed
};
