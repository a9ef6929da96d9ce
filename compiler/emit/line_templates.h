// Instruction templates of the writer tables: lines separated by '\n', with
// named fields in braces ("{s}" the size suffix, "{p}" a pointer operand,
// "{d}" a destination, ...) filled in before each line goes out through
// Emit_Instruction.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

using TTemplateField = std::pair<std::string_view, std::string_view>;   // {"s", ".w"}

// The template with every "{name}" of the list replaced; a brace that names
// no field stays as it is.
std::string Fill_Template(std::string_view pattern, std::initializer_list<TTemplateField> fields);
// Fill_Template, then one Emit_Instruction per line.
void Emit_Template(std::string_view pattern, std::initializer_list<TTemplateField> fields);
