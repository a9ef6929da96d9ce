/*
 * Picks the runtime routine and branch for a real comparison by indexing one table with the
 * relation, and writes the routine's call. The jump sense is read when the routine is looked up,
 * so it must be set before that lookup. The branch must be asked for with the same relation.
 */
#include "compiler/compare/real_compare.h"

#include <charconv>
#include <string>

#include "compiler/emit/line_writers.h"

uint8_t ComparisonJumpsWhenFalse = 0;

namespace {

using R = TLibraryRequests;

constexpr TRealRelation Real_Relations[] = {
    {relEQ, ccZ, {"___eqsf2", &R::eqsf2}, {"___eqdf2", &R::eqdf2}, {"___beqsf2", &R::beqsf2}},
    {relNE, ccNZ, {"___eqsf2", &R::eqsf2}, {"___eqdf2", &R::eqdf2}, {}},
    {relGE, ccGE, {"___gesf2", &R::gesf2}, {"___gedf2", &R::gtdf2}, {"___bgesf2", &R::bgesf2}},
    {relLE, ccLE, {"___lesf2", &R::lesf2}, {"___ledf2", &R::eqdf2}, {"___blesf2", &R::blesf2}},
    {relGT, ccGT, {"___gtsf2", &R::gtsf2}, {"___gtdf2", &R::gtdf2}, {"___bgtsf2", &R::bgtsf2}},
    {relLT, ccLT, {"___ltsf2", &R::ltsf2}, {"___ltdf2", &R::eqdf2}, {"___bltsf2", &R::bltsf2}},
};

constexpr bool Table_In_Relation_Order()
{
    for (std::size_t i = 0; i < std::size(Real_Relations); ++i)
        if (Real_Relations[i].Relation != static_cast<TRelation>(i)) return false;
    // The loop alone would pass a table cut short, and a lookup by relLT would then read past its
    // end.
    return std::size(Real_Relations) == 6;
}
static_assert(Table_In_Relation_Order(), "the real comparison table is in relation order");

}  // namespace

TRealRoutine Real_Jump_Routine(bool doublePrecision, TRelation relation)
{
    // Only the routine is inverted, not the branch: relGT in the when-false sense calls ___lesf2
    // but still branches on ccGT, so a NaN, for which LE fails, takes the jump.
    const TRealRelation& row = Real_Relations[ComparisonJumpsWhenFalse != 0 ? Inverse(relation) : relation];
    return doublePrecision ? row.Double : row.Float;
}

TBranchCondition Real_Branch(TRelation relation) { return Real_Relations[relation].Branch; }

TRealRoutine Float_Truth_Routine(TRelation relation) { return Real_Relations[relation].FloatTruth; }

void Call_Real_Routine(const TRealRoutine& routine)
{
    // A routine without a request byte is still called.
    if (routine.Byte != nullptr) Request_Library_Byte(routine.Byte);
    Emit_Call(std::string(routine.Routine));
}

bool Is_Zero_Real_Text(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // std::from_chars rejects a leading plus, and the sign cannot change whether the value is
    // zero.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value,
                                              std::chars_format::general);
    return error != std::errc() || value == 0;
}
