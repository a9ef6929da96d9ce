/*
 * Tests whether a name is already taken, by exact, case-sensitive comparison against two separate
 * lists. One test expands a compact table into a hash set on its first call and afterwards only
 * looks names up; the other walks a short fixed list. Neither consults the other, so a caller that
 * must refuse both kinds has to ask both.
 */
#include "compiler/text/system_names.h"

#include <string_view>
#include <unordered_set>

namespace {

// A base name and how many letters H may follow it (each count from 0 up to
// MaxH is a reserved name of its own: NAME, NAMEH, NAMEHH ...).
struct TReservedBase {
    std::string_view Base;
    int MaxH;
};

// A row covers only its base plus trailing H letters, so TQ10 needs its own row beside TQ1.
constexpr TReservedBase ReservedBases[] = {
    {"TQ0", 7}, {"TQ1", 7}, {"TQ2", 7}, {"TQ3", 7}, {"TQ4", 7},
    {"TQ7", 7}, {"TQ8", 7}, {"TQ9", 7}, {"TQ10", 7},
    {"TQ5", 3}, {"TQ6", 3}, {"TQ11", 3}, {"TQ12", 3},
    {"KRM_VAR0", 3}, {"KRM_VAR1", 3}, {"KRM_VAR2", 3}, {"KRM_VAR3", 3},
    {"KRM_VAR4", 3}, {"KRM_VAR5", 3}, {"KRM_VAR6", 3},
    {"KRL_VAR0", 3}, {"KRL_VAR1", 3}, {"KRL_VAR2", 3}, {"KRL_VAR3", 3},
    {"KRL_VAR4", 3}, {"KRL_VAR5", 3}, {"KRL_VAR6", 3},
    {"GEN3", 1}, {"BPF", 1}, {"TQ__RND", 1},
    {"GEN4", 0}, {"GPR", 0}, {"__OSM", 0}, {"__OSE", 0}, {"__ISM", 0}, {"__ISE", 0},
    {"PRTA1", 0}, {"PINM1", 0}, {"PRTA2", 0}, {"PINM2", 0},
    {"_FP_FLAGS", 0}, {"CSTR_CT", 0}, {"__IPL_DEPTH", 0}, {"__IPL_SAVE", 0},
    {"_GLCD_XPOS", 0}, {"_GLCD_YPOS", 0}, {"_GLCD_FONT", 0}, {"_GLCD_FLAG", 0},
    {"_GLCD_XPOS_START_", 0}, {"_GLCD_YPOS_START_", 0}, {"_GLCD_XPOS_END_", 0},
    {"_GLCD_YPOS_END_", 0}, {"_GLCD_INK_", 0}, {"_GLCD_PAPER_", 0},
};

const std::unordered_set<std::string>& Reserved_Names()
{
    // Built once, on the first call; later calls share the same set.
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> set;
        // The bound is inclusive: {"GEN3", 1} gives GEN3 and GEN3H, and a MaxH of 0 still reserves
        // the bare base.
        for (const TReservedBase& entry : ReservedBases)
            for (int h = 0; h <= entry.MaxH; ++h)
                set.insert(std::string(entry.Base) + std::string(static_cast<size_t>(h), 'H'));
        return set;
    }();
    return names;
}

} // namespace

bool Is_System_Var_Name(const std::string& name)
{
    return Reserved_Names().count(name) != 0;
}

bool Is_Compiler_Frame_Name(const std::string& name)
{
    static constexpr std::string_view FrameNames[] = {"__RESET",           "__EOF",
                                                      "__MATHERROR",       "GALVEX_CODE_START_",
                                                      "GALVEX_MAIN_START_", "_STACKSIZE"};
    for (const std::string_view frame : FrameNames)
        if (frame == name)
            return true;
    return false;
}
