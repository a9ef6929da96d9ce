/*
 * Finds a generator by its name at run time and calls it. The map behind this is filled from the
 * built-in families on first use; registering adds a member or replaces the one of that name, and
 * Call_Generator reports an unknown name in pass 3 and returns false.
 */
#include "compiler/expressions/generator_registry.h"

#include <unordered_map>

#include "compiler/text/reports.h"

namespace {

struct TNameHash {
    using is_transparent = void;
    // Hashing a view lets Find_Generator search without building a std::string.
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

using TRegistry = std::unordered_map<std::string, TGeneratorMember, TNameHash, std::equal_to<>>;

void Register_Built_Ins(TRegistry& registry)
{
    for (const TGeneratorFamily* family : Built_In_Generator_Families())
        for (const TGeneratorMember& member : family->Members)
            registry.insert_or_assign(std::string(member.Name), member);
}

TRegistry& Registry()
{
    static TRegistry registry = [] {
        TRegistry built;
        Register_Built_Ins(built);
        return built;
    }();
    return registry;
}

}  // namespace

void Register_Generator(const TGeneratorMember& member)
{
    Registry().insert_or_assign(std::string(member.Name), member);
}

void Register_Generator_Family(const TGeneratorFamily& family)
{
    for (const TGeneratorMember& member : family.Members)
        Register_Generator(member);
}

const TGeneratorMember* Find_Generator(std::string_view name)
{
    // The pointer returned survives later registrations, since the map's elements do not move, but
    // not a reset or a clear.
    const TRegistry& registry = Registry();
    const auto found = registry.find(name);
    return found == registry.end() ? nullptr : &found->second;
}

void Reset_Generator_Registry()
{
    Registry().clear();
    Register_Built_Ins(Registry());
}

// Removes the built-ins as well; the first-use filling does not run again, so
// Reset_Generator_Registry is needed to bring them back.
void Clear_Generator_Registry() { Registry().clear(); }

bool Call_Generator(std::string_view name, const TGeneratorOperands& operands)
{
    const TGeneratorMember* member = Find_Generator(name);
    if (member == nullptr) {
        Report_Error_Pass3_Text(msgOwnText, "'" + std::string(name) + "' is not available yet");
        return false;
    }
    member->Call(member->Name, operands);
    return true;
}

bool Call_Generator(std::string_view name, const std::string& left, const std::string& right,
                    const std::string& destination)
{
    TGeneratorOperands operands;
    operands.Texts = {left, right, destination};
    return Call_Generator(name, operands);
}
