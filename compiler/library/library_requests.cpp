/*
 * Holds the two global records and finds their bytes by keyword or by member pointer. The keyword
 * calls look a word up in a map built from the field lists and set bytes to 1; they clear nothing,
 * which is left to the full clear and the per-pass reset. Library_Kept_Out joins the records: a
 * request byte becomes an index, and the index gives the disable bytes to test. The maps hold
 * member pointers, not byte values, so they stay valid across resets.
 */
#include "compiler/library/library_requests.h"

#include <string>
#include <unordered_map>
#include <vector>

TLibraryRequests LibraryRequests;
TLibraryDisables LibraryDisables;

// Each field is a uint8_t, so the struct has no padding and its size equals its number of fields.
static_assert(sizeof(TLibraryRequests) == LibraryRequestCount, "one byte per request field");
static_assert(sizeof(TLibraryDisables) == LibraryDisableCount, "one byte per disable field");

namespace {

// A word listed by several fields collects all their bytes: if fields 3 and 7 both list it, its
// vector holds both and one directive sets both. The keys are views into the constexpr tables'
// text, which lives as long as the program.
template <typename TField, typename TByte, typename KeywordsOf>
std::unordered_map<std::string_view, std::vector<TByte>> Build_Keyword_Map(const TField* fields, std::size_t count,
                                                                           KeywordsOf keywordsOf)
{
    std::unordered_map<std::string_view, std::vector<TByte>> map;
    for (std::size_t i = 0; i < count; ++i)
        For_Each_Word(keywordsOf(fields[i]), [&](std::string_view word) { map[word].push_back(fields[i].Byte); });
    return map;
}

const std::unordered_map<std::string_view, std::vector<TLibraryRequestByte>>& Enable_Map()
{
    static const auto map = Build_Keyword_Map<TLibraryRequestField, TLibraryRequestByte>(
        LibraryRequestFields, LibraryRequestCount, [](const TLibraryRequestField& f) { return f.EnableKeywords; });
    return map;
}

const std::unordered_map<std::string_view, std::vector<TLibraryDisableByte>>& Disable_Map()
{
    static const auto map = Build_Keyword_Map<TLibraryDisableField, TLibraryDisableByte>(
        LibraryDisableFields, LibraryDisableCount, [](const TLibraryDisableField& f) { return f.DisableKeywords; });
    return map;
}

// For each request field (by its index in LibraryRequestFields), the disable
// bytes that keep its routine out.
const std::vector<std::vector<TLibraryDisableByte>>& Keepers_By_Request()
{
    static const auto keepers = [] {
        std::unordered_map<std::string_view, std::size_t> indexOf;
        for (std::size_t i = 0; i < LibraryRequestCount; ++i)
            indexOf[LibraryRequestFields[i].Name] = i;
        std::vector<std::vector<TLibraryDisableByte>> result(LibraryRequestCount);
        for (const TLibraryDisableField& field : LibraryDisableFields)
            For_Each_Word(field.KeepsOut, [&](std::string_view name) {
                // A name that matches no request field is skipped without an error.
                auto it = indexOf.find(name);
                if (it != indexOf.end())
                    result[it->second].push_back(field.Byte);
            });
        return result;
    }();
    return keepers;
}

std::size_t Request_Index(TLibraryRequestByte byte)
{
    // Member pointers have equality but no ordering or standard hash, hence the linear search.
    for (std::size_t i = 0; i < LibraryRequestCount; ++i)
        if (LibraryRequestFields[i].Byte == byte)
            return i;
    // The count is one past the last index and means not found; callers test for it before
    // indexing.
    return LibraryRequestCount;
}

} // namespace

void Clear_Library_Records()
{
    LibraryRequests = TLibraryRequests{};
    LibraryDisables = TLibraryDisables{};
}

void Reset_Library_Records_For_Pass()
{
    for (const TLibraryRequestField& field : LibraryRequestFields)
        if (!field.Kept)
            LibraryRequests.*field.Byte = 0;
    for (const TLibraryDisableField& field : LibraryDisableFields)
        if (!field.Kept)
            LibraryDisables.*field.Byte = 0;
}

namespace {

// Sets to 1 every byte of the record that the keyword names in the map.
template <typename TMap, typename TRecord> bool Set_Keyword_Bytes(const TMap& map, TRecord& record, std::string_view keyword)
{
    // Uses find, since operator[] would insert unknown keywords and cannot be called on a const
    // map.
    auto it = map.find(keyword);
    if (it == map.end())
        return false;
    for (auto byte : it->second)
        record.*byte = 1;
    return true;
}

} // namespace

bool Enable_Library_Keyword(std::string_view keyword) { return Set_Keyword_Bytes(Enable_Map(), LibraryRequests, keyword); }

bool Disable_Library_Keyword(std::string_view keyword)
{
    return Set_Keyword_Bytes(Disable_Map(), LibraryDisables, keyword);
}

bool Library_Kept_Out(TLibraryRequestByte byte)
{
    const std::size_t index = Request_Index(byte);
    // A pointer that matches no field has no keepers, so it counts as not kept out.
    if (index == LibraryRequestCount)
        return false;
    for (TLibraryDisableByte keeper : Keepers_By_Request()[index])
        if (LibraryDisables.*keeper != 0)
            return true;
    return false;
}

std::string_view Library_Request_Name(TLibraryRequestByte byte)
{
    const std::size_t index = Request_Index(byte);
    return index == LibraryRequestCount ? std::string_view{} : LibraryRequestFields[index].Name;
}
