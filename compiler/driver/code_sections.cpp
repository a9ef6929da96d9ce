#include "compiler/driver/code_sections.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "compiler/optimiser/asm_line_scanner.h"
#include "compiler/optimiser/optimiser_passes.h"
#include "compiler/text/globals.h"
#include "platform/lines.h"

namespace {

// The parts of the last split (1: none), and the AsmLines index of each
// part's section line after the last Index_Code_Parts.
uint32_t CodePartCount = 1;
std::vector<uint32_t> PartStarts;

constexpr std::string_view PartLabelPrefix = "_lblpart__";
constexpr std::string_view PartEndLabelPrefix = "_lblpartend__";

// The character classes of the "C" locale, which the compiler never leaves.
constexpr bool Is_Ascii_Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool Is_Ascii_Digit(char c) { return c >= '0' && c <= '9'; }
bool Is_Name_Start(char c) { return Is_Ascii_Letter(c) || c == '_' || c == '.'; }
// The characters of a name, by their code.
constexpr std::array<bool, 256> Name_Chars = [] {
    std::array<bool, 256> chars{};
    for (size_t code = 0; code < chars.size(); ++code) {
        const char c = static_cast<char>(code);
        chars[code] = Is_Ascii_Letter(c) || Is_Ascii_Digit(c) || c == '_' || c == '.' || c == '$';
    }
    return chars;
}();
bool Is_Name_Char(char c) { return Name_Chars[static_cast<unsigned char>(c)]; }

// The statement of a line without its comment and the labels in front of it.
std::string_view Statement_Of(std::string_view line)
{
    std::string_view text = Trimmed_View(line);
    for (size_t i = Find_Either_Character(text, '"', ';'); i != std::string_view::npos;) {
        if (text[i] == ';') {
            text = Trimmed_View(text.substr(0, i));
            break;
        }
        // A semicolon inside a quoted text begins no comment.
        const size_t close = text.find('"', i + 1);
        if (close == std::string_view::npos)
            break;
        i = Find_Either_Character(text, '"', ';', close + 1);
    }
    for (;;) {
        size_t end = 0;
        while (end < text.size() && Is_Name_Char(text[end]))
            ++end;
        if (end == 0 || end >= text.size() || text[end] != ':')
            return text;
        text = Trimmed_View(text.substr(end + 1));
    }
}

std::string_view First_Word(std::string_view statement)
{
    size_t end = 0;
    while (end < statement.size() && static_cast<unsigned char>(statement[end]) > ' ' && statement[end] != ',')
        ++end;
    return statement.substr(0, end);
}

bool Is_Register(std::string_view name)
{
    if (name == "wreg")
        return true;
    if (name.size() < 2 || name.size() > 3 || name[0] != 'w')
        return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Is_Condition(std::string_view name)
{
    static const char* const conditions[] = {"c",  "nc", "z",  "nz",  "n",   "nn",  "ov",  "nov",
                                              "ge", "lt", "gt", "le", "geu", "ltu", "gtu", "leu"};
    return std::any_of(std::begin(conditions), std::end(conditions), [&name](const char* c) { return name == c; });
}

enum class TLineKind { Other, Instruction, Directive };

// The kind of a statement and its first word in lower case (in `lowered`
// when the statement wrote it with capitals).
TLineKind Kind_Of(std::string_view statement, std::string_view& word, std::string& lowered)
{
    word = Lowered_Asm_View(First_Word(statement), lowered);
    if (word.empty())
        return TLineKind::Other;
    if (word[0] == '.')
        return TLineKind::Directive;
    if (statement.find('=') != std::string_view::npos)
        return TLineKind::Other;
    return TLineKind::Instruction;
}

bool Is_Skip_Or_Repeat(std::string_view mnemonic)
{
    return Is_Skip_Mnemonic(mnemonic) || mnemonic.substr(0, mnemonic.find('.')) == "repeat";
}

// A computed branch ("bra w0"), which the table of its targets follows.
bool Is_Computed_Branch(std::string_view word, std::string_view statement)
{
    if (word != "bra")
        return false;
    return Is_Register(Lower_Ascii(Trimmed_View(statement.substr(3))));
}

} // namespace

std::string Code_Part_Name(uint32_t part) { return part <= 1 ? ".text" : ".text_" + std::to_string(part); }
std::string Code_Part_Start_Label(uint32_t part) { return std::string(PartLabelPrefix) + std::to_string(part); }
std::string Code_Part_End_Label(uint32_t part) { return std::string(PartEndLabelPrefix) + std::to_string(part); }

namespace {

// The names that equates give a value (lower case): views of the names.
using TEquateSet = std::unordered_set<std::string_view>;

// The references of a line's statement, of the kind and first word that
// Kind_Of gave it.
uint32_t Statement_References(std::string_view statement, std::string_view word, TLineKind kind,
                              const TEquateSet& equates)
{
    static std::string lowered;   // the operands when they hold capitals
    if (kind == TLineKind::Other)
        return 0;
    if (kind == TLineKind::Directive && word != ".pword" && word != ".word" && word != ".long" &&
        word != ".byte" && word != ".pbyte")
        return 0;
    uint32_t count = 0;
    const std::string_view operands = Lowered_Asm_View(statement.substr(word.size()), lowered);
    bool firstOperand = true;
    for (size_t i = 0; i < operands.size();) {
        const char c = operands[i];
        if (c == '"') {
            const size_t close = operands.find('"', i + 1);
            i = close == std::string_view::npos ? operands.size() : close + 1;
        } else if (c == '\'') {
            i += 2;
        } else if (c == ',') {
            firstOperand = false;
            ++i;
        } else if (Is_Ascii_Digit(c)) {
            // A number, or a local label ("1b", "1f"), which the linker fills
            // in like any label.
            size_t end = i;
            while (end < operands.size() && Is_Name_Char(operands[end]))
                ++end;
            const char last = operands[end - 1];
            if ((last == 'b' || last == 'f') && operands.compare(i, 2, "0x") != 0)
                ++count;
            i = end;
        } else if (Is_Name_Start(c)) {
            size_t end = i;
            while (end < operands.size() && Is_Name_Char(operands[end]))
                ++end;
            const std::string_view name = operands.substr(i, end - i);
            const bool function = end < operands.size() && operands[end] == '(';
            const bool condition = firstOperand && word == "bra" && Is_Condition(name);
            if (!function && !condition && !Is_Register(name) &&
                equates.find(name) == equates.end())
                ++count;
            i = end;
        } else {
            ++i;
        }
    }
    return count;
}

} // namespace

uint32_t Line_References(const std::string& line, const std::vector<std::string>& equates)
{
    const std::string_view statement = Statement_Of(line);
    std::string_view word;
    std::string lowered;
    const TLineKind kind = Kind_Of(statement, word, lowered);
    return Statement_References(statement, word, kind, TEquateSet(equates.begin(), equates.end()));
}

namespace {

// A line as the split reads it: its statement, the statement's first word in
// lower case and its kind, as Kind_Of gives them.
struct TSplitLine {
    std::string_view Statement;
    std::string_view Word;
    TLineKind Kind = TLineKind::Other;
};

} // namespace

uint32_t Split_Code_Sections()
{
    CodePartCount = 1;
    PartStarts.clear();
    // The names that equates give a value: the assembler puts in their
    // value, no reference.
    std::vector<std::string> equates;
    std::vector<TSplitLine> lineReads;     // of each line, read once
    lineReads.reserve(AsmLines.size());
    std::deque<std::string> loweredWords;  // the first words written with capitals, lowered
    std::string lowered;
    for (const std::string& line : AsmLines) {
        TSplitLine& read = lineReads.emplace_back();
        read.Statement = Statement_Of(line);
        const std::string_view statement = read.Statement;
        const std::string_view first = First_Word(statement);
        std::string_view word = Lowered_Asm_View(first, lowered);
        if (word.data() != first.data())
            word = loweredWords.emplace_back(word);
        read.Word = word;
        if (word.empty())
            continue;
        if (word[0] == '.') {
            read.Kind = TLineKind::Directive;
            if (word == ".equ" || word == ".set") {
                std::string_view rest = Trimmed_View(statement.substr(word.size()));
                equates.push_back(Lower_Ascii(First_Word(rest)));
            }
        } else if (const size_t equals = statement.find('='); equals != std::string_view::npos) {
            equates.push_back(Lower_Ascii(Trimmed_View(statement.substr(0, equals))));
        } else {
            read.Kind = TLineKind::Instruction;
        }
    }
    const TEquateSet equateSet(equates.begin(), equates.end());

    // Where each part begins: the statement marker before which the counts
    // of the part so far reach neither limit.
    std::unordered_map<std::string, uint32_t> macroReferences;
    std::vector<size_t> splits;
    uint32_t references = 0;
    uint32_t statements = 0;
    size_t candidate = 0;                // the last marker where a part may begin (0: none yet)
    uint32_t referencesAtCandidate = 0;
    uint32_t statementsAtCandidate = 0;
    bool afterSkip = false;              // the last instruction skips or repeats the next
    bool inTable = false;                // the lines follow a computed branch
    bool inAsm = false;
    std::string macro;                   // the macro whose definition the lines are in
    for (size_t index = 0; index < AsmLines.size(); ++index) {
        const std::string& line = AsmLines[index];
        const std::string_view trimmed = Trimmed_View(line);
        const bool comment = !trimmed.empty() && trimmed.front() == ';';
        if (comment && trimmed.find("mkr$") != std::string_view::npos) {
            if (!inAsm && macro.empty() && !afterSkip && !inTable) {
                candidate = index;
                referencesAtCandidate = references;
                statementsAtCandidate = statements;
            }
            ++statements;
        }
        const std::string_view statement = lineReads[index].Statement;
        const std::string_view word = lineReads[index].Word;
        const TLineKind kind = lineReads[index].Kind;
        if (comment && trimmed.starts_with(";[s_asm]"))
            inAsm = true;
        else if (comment && trimmed.starts_with(";[e_asm]"))
            inAsm = false;
        const bool directive = kind == TLineKind::Directive;
        uint32_t count = 0;
        if (directive && word == ".macro") {
            macro = Lower_Ascii(First_Word(Trimmed_View(statement.substr(word.size()))));
            macroReferences[macro] = 0;
        } else if (directive && (word == ".endm" || word == ".endmacro")) {
            macro.clear();
        } else if (!macro.empty()) {
            macroReferences[macro] += Statement_References(statement, word, kind, equateSet);
        } else if (kind == TLineKind::Instruction) {
            const auto invocation =
                macroReferences.empty() ? macroReferences.end() : macroReferences.find(std::string(word));
            count = invocation != macroReferences.end() ? invocation->second
                                                        : Statement_References(statement, word, kind, equateSet);
            afterSkip = Is_Skip_Or_Repeat(word);
            const bool tableEntry = inTable && word == "bra";
            inTable = tableEntry || Is_Computed_Branch(word, statement);
        } else {
            count = Statement_References(statement, word, kind, equateSet);
        }
        references += count;
        if ((references > MostPartReferences || statements > MostPartStatements) && candidate != 0) {
            splits.push_back(candidate);
            references -= referencesAtCandidate;
            statements -= statementsAtCandidate;
            candidate = 0;
        }
    }
    if (splits.empty())
        return 1;

    TLineList work;
    work.reserve(AsmLines.size() + 4 * splits.size());
    uint32_t part = 1;
    size_t next = 0;
    for (size_t index = 0; index < AsmLines.size(); ++index) {
        if (next < splits.size() && splits[next] == index) {
            // The part before ends in a goto to the next one, wherever the
            // linker places them.
            work.push_back("    goto " + Code_Part_Start_Label(part + 1));
            work.push_back(Code_Part_End_Label(part) + ":");
            ++part;
            ++next;
            work.push_back(".section " + Code_Part_Name(part) + ",code");
            work.push_back(Code_Part_Start_Label(part) + ":");
        }
        // A return to the code section goes on in the part.
        if (part > 1 && Equals_Lowered(Statement_Of(AsmLines[index]), ".text"))
            work.push_back(".section " + Code_Part_Name(part) + ",code");
        else
            work.push_back(std::move(AsmLines[index]));
    }
    AsmLines.swap(work);
    CodePartCount = part;
    return part;
}

bool Index_Code_Parts(const TLineList& lines)
{
    PartStarts.clear();
    if (CodePartCount <= 1)
        return false;
    // A part's section line is followed by its start label.
    for (size_t index = 0; index + 1 < lines.size(); ++index) {
        const std::string& line = lines[index];
        if (line.rfind(".section .text_", 0) == 0 && lines[index + 1].rfind(PartLabelPrefix, 0) == 0)
            PartStarts.push_back(static_cast<uint32_t>(index));
    }
    return !PartStarts.empty();
}

bool In_Different_Code_Parts(uint32_t i, uint32_t j)
{
    const auto part = [](uint32_t line) {
        return std::upper_bound(PartStarts.begin(), PartStarts.end(), line) - PartStarts.begin();
    };
    return part(i) != part(j);
}
