// The string comparisons: equal and not equal between a String variable, a
// quoted literal (in code memory), a code label and a constant (a single
// character). Jump members "cmpeq_<left>_<right>" and "cmpne_..." take
// (left, right, label) and jump when the relation holds; truth-value
// members "bool_cmpeq_..." and "bool_cmpne_..." take (left, right) and leave
// 1 or 0 in W0. All but the comparisons with a constant load the two string
// addresses into W4 and W6 and call a runtime routine; a pair with the
// String or label on the right forwards to the mirrored member.
#pragma once

#include "compiler/expressions/generator_registry.h"

// The 32 members, registered by their names.
extern const TGeneratorFamily String_Comparison_Family;
