#include "compiler/optimiser/optimiser_passes.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/emit/branch_writers.h"
#include "compiler/driver/code_sections.h"
#include "compiler/emit/line_writers.h"
#include "compiler/optimiser/asm_line_scanner.h"
#include "compiler/symbols/operands.h"
#include "compiler/text/globals.h"
#include "compiler/text/scanner.h"
#include "platform/lines.h"

// ---- Shared by the rewriting passes ------------------------------------------

bool Is_Skip_Mnemonic(std::string_view mnemonic)
{
    static constexpr std::string_view Skips[] = {"btsc", "btss", "cpseq", "cpsne", "cpsgt", "cpslt"};
    const std::string_view base = mnemonic.substr(0, mnemonic.find('.'));
    // Each begins with "b" or "c" and has four or five letters.
    if (base.size() < 4 || base.size() > 5 || (base[0] != 'b' && base[0] != 'c'))
        return false;
    return std::find(std::begin(Skips), std::end(Skips), base) != std::end(Skips);
}

namespace {

// Walks back from the end of the written lines down to line `stop`: true
// with the answer in `skip` at the first instruction line met, false when
// the lines down to `stop` hold none.
bool Last_Instruction_Is_Skip(const TLineList& written, size_t stop, bool& skip)
{
    for (size_t index = written.size(); index-- > stop;) {
        // Labels, comments, directives and empty lines are not instructions:
        // a skip before them still skips the next instruction. (What ends a
        // label or a field has no case.)
        TAsmCursor cursor{written[index]};
        if (!cursor.Label().empty())
            continue;
        cursor.Column = 0;
        const char first = cursor.Skip_Blanks();
        if (first == '\0' || first == ' ' || first == ';' || first == '.')
            continue;
        // A repeat runs the next instruction again: it must stay one line.
        // Both are told by the first characters of the mnemonic, lower-cased
        // here: a skip's letters before its size suffix are at most five.
        const std::string_view field = cursor.Field();
        std::array<char, 8> head{};
        const size_t length = std::min(field.size(), head.size());
        for (size_t i = 0; i < length; ++i)
            head[i] = field[i] >= 'A' && field[i] <= 'Z' ? static_cast<char>(field[i] - 'A' + 'a') : field[i];
        const std::string_view lowered(head.data(), length);
        const size_t dot = field.find('.');
        const size_t base = dot == std::string_view::npos ? field.size() : dot;
        skip = (base <= 5 && Is_Skip_Mnemonic(lowered.substr(0, base))) || lowered.substr(0, 6) == "repeat";
        return true;
    }
    return false;
}

}  // namespace

bool Follows_Skip(const TLineList& written)
{
    bool skip = false;
    return Last_Instruction_Is_Skip(written, 0, skip) && skip;
}

bool Follows_Skip(const TLineList& written, TSkipTracker& tracker)
{
    if (written.size() < tracker.Seen)
        tracker = TSkipTracker{};
    bool skip = false;
    if (Last_Instruction_Is_Skip(written, tracker.Seen, skip))
        tracker.Answer = skip;
    tracker.Seen = written.size();
    return tracker.Answer;
}

void Put_Back_Asm_Lines(const TLineList& work)
{
    AsmLines.clear();
    AsmLines.reserve(work.size());
    // The program's own literals keep the letters it wrote; every other
    // letter was written in lower case.
    for (const std::string& line : work)
        AsmLines.push_back(Lower_Asm_Code(line));
}

void Put_Back_Asm_Lines(TLineList&& work)
{
    for (std::string& line : work)
        if (Has_Upper_Ascii(line))
            line = Lower_Asm_Code(std::move(line));
    AsmLines.swap(work);
    work.clear();
}

// ---- Call-return folding -----------------------------------------------------

namespace {

// A call or return line and what it becomes when a return follows it.
struct TCallFold {
    std::string_view Field;
    std::string_view Folded;   // followed by the call's target; empty for a return
};

constexpr TCallFold Call_Folds[] = {
    {"call", "    goto "},
    {"nop;__use___call", "nop;__use___goto "},
    {"nop;[call__]", "nop;[goto__] "},
    {"return", ""},
};

bool Is_Source_Marker_Line(const std::string& lowered)
{
    return lowered.find("mkr$") != std::string::npos || lowered.find(".ln") != std::string::npos;
}

// The folded line of a call or return line (loaded, its first field read).
std::string Folded_Line(const TCallFold& fold)
{
    if (fold.Folded.empty())
        return "    return";
    Skip_Asm_Blanks();
    return std::string(fold.Folded) + Read_Asm_Rest();
}

}  // namespace

bool Optimise_Call_Return()
{
    // The lines that stay as they are move into the work list, each with the
    // AsmLines place it came from, so that an error can move them back; the
    // list never grows past AsmLines (a fold makes fewer lines), so that
    // adding to it cannot fail. The lines are left as Put_Back_Asm_Lines
    // leaves them: lowered where they hold capitals (lowering a lowered line
    // again changes nothing).
    constexpr size_t Made = static_cast<size_t>(-1);
    TLineList work;
    std::vector<size_t> sources;
    const auto keep = [&](size_t index) {
        work.push_back(std::move(AsmLines[index]));
        sources.push_back(index);
    };
    const auto add = [&](std::string&& line) {
        work.push_back(std::move(line));
        sources.push_back(Made);
    };
    const auto restore = [&] {
        for (size_t i = 0; i < work.size(); ++i)
            if (sources[i] != Made)
                AsmLines[sources[i]] = std::move(work[i]);
    };
    TSkipTracker skipTracker;
    try {
        work.reserve(AsmLines.size());
        sources.reserve(AsmLines.size());
        std::string lowered;
        for (size_t index = 0; index < AsmLines.size(); ++index) {
            // Quoted texts (the .file line's path) keep their letters.
            const bool upper = Has_Upper_Ascii(AsmLines[index]);
            if (upper)
                lowered = Lower_Asm_Code(AsmLines[index]);
            const std::string& line = upper ? lowered : AsmLines[index];
            // Each field looked for begins with "c", "n", "r" or ";".
            TAsmCursor cursor{line};
            const char first = cursor.Skip_Blanks();
            const bool looked = first == 'c' || first == 'n' || first == 'r' || first == ';';
            const std::string_view field = looked ? cursor.Field() : std::string_view();
            if (field == ";[s_asm]") {
                // Inline assembler goes through as the program wrote it.
                add(";[s_asm]");
                bool closed = false;
                while (!closed && ++index < AsmLines.size()) {
                    closed = TAsmCursor{AsmLines[index]}.Field() == ";[e_asm]";
                    if (Has_Upper_Ascii(AsmLines[index]))
                        add(Lower_Asm_Code(AsmLines[index]));
                    else
                        keep(index);
                }
                if (!closed) {
                    restore();
                    return false;
                }
                continue;
            }
            const TCallFold* fold = nullptr;
            for (const TCallFold& candidate : Call_Folds)
                if (candidate.Field == field)
                    fold = &candidate;
            if (fold == nullptr) {
                if (upper)
                    add(std::move(lowered));
                else
                    keep(index);
                continue;
            }
            size_t next = index + 1;
            const bool markerBetween = next < AsmLines.size() && Is_Source_Marker_Line(Lower_Ascii(AsmLines[next]));
            if (markerBetween)
                ++next;
            if (next >= AsmLines.size()) {
                restore();
                return false;
            }
            // After a skip the call or return is the one instruction skipped:
            // folding would let the skip land in the code after the pair.
            if (!Equals_Lowered(TAsmCursor{AsmLines[next]}.Field(), "return") || Follows_Skip(work, skipTracker)) {
                if (upper)
                    add(std::move(lowered));
                else
                    keep(index);
                continue;
            }
            if (markerBetween)
                add(Lower_Ascii(AsmLines[index + 1]));
            Load_Asm_Line(line);
            Read_Asm_Field();
            std::string folded = Folded_Line(*fold);
            if (Has_Upper_Ascii(folded))
                folded = Lower_Asm_Code(std::move(folded));
            add(std::move(folded));
            index = next;
        }
    } catch (const std::exception&) {
        restore();
        return false;
    }
    AsmLines.swap(work);
    return true;
}


// ---- Branch relaxation -------------------------------------------------------

namespace {

constexpr const char* Jump_Marker_Word = "nop;__use__tgoto";

// The largest distance in words that a relative branch is trusted to reach
// with a shorter form, and the one up to which a relative branch is written
// at all (the branch reaches 32767 words forwards and 32768 backwards; the
// rest is a margin for the sizes that the count takes as they can be).
constexpr int64_t Near_Branch_Words = 32000;
constexpr int64_t Relative_Branch_Words = 32700;

// How a skip is written in one form of the replacement.
enum class TSkipSize { BySize, Plain };

// The skip instruction (with the address load of a far register), without a
// line break at its end.
std::string Skip_Lines(const std::string& mnemonic, const std::string& reg, uint32_t bit, TSkipSize size,
                       bool upperWorkRegister)
{
    const std::string bitText = std::to_string(bit);
    const uint32_t address = static_cast<uint32_t>(Get_Operand_Address(Upper_Ascii(reg)));
    if (Is_Far_Address(address)) {
        // The bit is tested in the word that holds it: a byte at an odd
        // address is the high byte of the word before it, so its bit n is
        // the word's bit n + 8 (a word test at an odd address would trap).
        const uint32_t byteAddress = address + bit / 8;
        const int64_t offset = static_cast<int64_t>(byteAddress & ~1u) - static_cast<int64_t>(address);
        const std::string name = offset == 0 ? reg : reg + (offset < 0 ? "-" : "+") + std::to_string(offset < 0 ? -offset : offset);
        const std::string wordBit = std::to_string(bit % 8 + 8 * (byteAddress & 1u));
        return "    mov.w #" + name + (upperWorkRegister ? ",W0" : ",w0") + "\r\n    " + mnemonic + ".w [w0],#" + wordBit;
    }
    const std::string suffix = size == TSkipSize::Plain ? "" : bit < 8 ? ".b" : ".w";
    return "    " + mnemonic + suffix + " " + reg + ",#" + bitText;
}

// The jump-on-bit marker in the loaded line, after its first field.
struct TJumpMarker {
    uint8_t Sense = 0;
    std::string Register;
    uint32_t Bit = 0;
    std::string Label;
};

TJumpMarker Read_Jump_Marker()
{
    TJumpMarker marker;
    marker.Sense = Skip_Asm_Blanks() == '1' ? 1 : 0;
    Column += 2;
    marker.Register = Read_Asm_Field();
    ++Column;
    for (const char c : Read_Asm_Field()) {
        if (c < '0' || c > '9' || marker.Bit > 15)
            break;
        marker.Bit = marker.Bit * 10 + static_cast<uint32_t>(c - '0');
    }
    ++Column;
    marker.Label = Read_Asm_Field();
    return marker;
}

// Whether the line (in any case) is a jump-on-bit marker.
// (Its word holds an underscore, which has no case.)
bool Is_Jump_Marker(std::string_view line)
{
    return line.find('_') != std::string_view::npos && Equals_Lowered(TAsmCursor{line}.Field(), Jump_Marker_Word);
}

// A lone skip passes over one instruction, of one word or two; the one
// counted line after the marker at `line` must be such an instruction, not an
// empty line, another marker (which becomes two or three instructions) or an
// entry of several lines.
bool Lone_Skip_Fits(size_t line)
{
    for (size_t index = line + 1; index < AsmLines.size(); ++index) {
        const std::string& text = AsmLines[index];
        if (!Is_Counted_Asm_Line(text))
            continue;
        if (Find_Line_Break(text) != std::string::npos || Is_Jump_Marker(text))
            return false;
        Load_Asm_Line(text);
        const char first = Skip_Asm_Blanks();
        return first != '\0' && first != ' ';
    }
    return false;
}

}  // namespace

bool Has_Jump_Markers()
{
    for (const std::string& line : AsmLines)
        if (Is_Jump_Marker(line))
            return true;
    return false;
}

std::string Make_Branch_Sequence(int32_t distance, uint8_t sense, const std::string& reg, uint32_t bit,
                                 const std::string& label)
{
    const int64_t size = distance < 0 ? -static_cast<int64_t>(distance) : distance;
    // The skip that jumps over the next instruction when the bit equals the
    // sense, and the one that jumps over the branch when it differs.
    const char* skipWhenEqual = sense == 1 ? "btss" : "btsc";
    const char* skipUnlessEqual = sense == 1 ? "btsc" : "btss";
    if (distance == 2)
        return Skip_Lines(skipWhenEqual, reg, bit, TSkipSize::BySize, sense == 1);
    if (size <= Near_Branch_Words) {
        if (reg == "sr" || reg == "status") {
            const std::string flagBranch = Status_Flag_Branch(sense, static_cast<uint8_t>(bit));
            if (!flagBranch.empty())
                return "    " + flagBranch + label;
        }
        return Skip_Lines(skipUnlessEqual, reg, bit, TSkipSize::BySize, false) + "\r\n    bra " + label;
    }
    return Skip_Lines(skipUnlessEqual, reg, bit, TSkipSize::Plain, false) +
           (size <= Relative_Branch_Words ? "\r\n    bra " : "\r\n    goto ") + label;
}

bool Relax_Branches()
{
    try {
        // Each marker's replacement, by the distances of the lines as they
        // are; the lines change only once all are made, which cannot fail,
        // so that AsmLines stays whole on an error. No replacement is a
        // marker again, so one sweep replaces them all.
        std::vector<std::pair<size_t, std::string>> replacements;
        bool indexed = false;
        for (size_t index = 0; index < AsmLines.size(); ++index) {
            if (!Is_Jump_Marker(AsmLines[index]))
                continue;
            // The index gives the markers their distances.
            if (!indexed) {
                Build_Label_Index(AsmLines);
                indexed = true;
            }
            Load_Asm_Line(Lower_Ascii(AsmLines[index]));
            Read_Asm_Field();
            const TJumpMarker marker = Read_Jump_Marker();
            // A lone skip where the label stands two counted lines ahead;
            // any other form by how many words the label lies away.
            int32_t distance = Label_Distance(static_cast<uint32_t>(index), marker.Label);
            if (distance != 2 || !Lone_Skip_Fits(index) ||
                !One_Instruction_To_Label(static_cast<uint32_t>(index), marker.Label)) {
                distance = Label_Word_Distance(static_cast<uint32_t>(index), marker.Label);
                if (distance == 2)
                    distance = 3;
            }
            replacements.emplace_back(
                index, Make_Branch_Sequence(distance, marker.Sense, marker.Register, marker.Bit, marker.Label));
        }
        for (auto& [index, replacement] : replacements)
            AsmLines[index] = std::move(replacement);
        for (std::string& line : AsmLines)
            if (Has_Upper_Ascii(line))
                line = Lower_Asm_Code(std::move(line));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// ---- Far branches ------------------------------------------------------------

namespace {

// Each branch condition and the one that branches when it does not.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> Inverse_Conditions{{
    {"c", "nc"},   {"nc", "c"},   {"z", "nz"},   {"nz", "z"},   {"n", "nn"},   {"nn", "n"},
    {"ov", "nov"}, {"nov", "ov"}, {"ge", "lt"},  {"lt", "ge"},  {"gt", "le"},  {"le", "gt"},
    {"geu", "ltu"}, {"ltu", "geu"}, {"gtu", "leu"}, {"leu", "gtu"},
}};

// A relative branch in the line: its condition (empty for none) and its
// label; false for any other line, and for a branch through a register, to
// a local label ("1f") or to an address ("$ - 2").
bool Read_Relative_Branch(std::string_view line, std::string& condition, std::string& label)
{
    TAsmCursor cursor{line};
    if (!Equals_Lowered(cursor.Field(), "bra"))
        return false;
    std::string_view rest;
    if (cursor.Skip_Blanks() != '\0')
        rest = line.substr(cursor.Column);
    const size_t comma = rest.find(',');
    condition = comma == std::string_view::npos ? std::string()
                                                : Lower_Ascii(Trimmed_View(rest.substr(0, comma)));
    label.assign(Trimmed_View(comma == std::string_view::npos ? rest : rest.substr(comma + 1)));
    // A working register has two or three characters.
    if (label.empty() || (label.size() <= 3 && Is_Work_Register(Lower_Ascii(label))) ||
        label.find_first_of(" \t$+-();") != std::string::npos)
        return false;
    return label[0] < '0' || label[0] > '9';
}

const std::string_view* Inverse_Condition(const std::string& condition)
{
    for (const auto& pair : Inverse_Conditions)
        if (pair.first == condition)
            return &pair.second;
    return nullptr;
}

// Whether the loaded line is a computed branch (through a register), which
// a table of one-word branches follows.
bool Is_Computed_Branch(const std::string& line)
{
    Load_Asm_Line(line);
    if (Lower_Ascii(Read_Asm_Field()) != "bra")
        return false;
    return Is_Work_Register(Lower_Ascii(Trim_Text(Read_Asm_Rest())));
}

// The reach of a relative branch: its offset in words from the next
// instruction.
constexpr int64_t Longest_Forward_Words = 32767;
constexpr int64_t Longest_Backward_Words = 32768;

// The labels of the stubs of far table entries: the prefix and a number.
constexpr std::string_view Far_Stub_Prefix = "_lblfar__";
uint32_t FarStubCounter = 0;

// One line to an entry, so that each branch has its own place: the lines of
// AsmLines into `lines`, each entry of one line moved, those of several
// lines split (their places in `entries`, their line counts in `sizes`);
// Join_Asm_Entries moves them back. The new lines are made before anything
// is moved, and moving cannot fail, so that AsmLines stays whole on an
// error.
void Split_Asm_Entries(TLineList& lines, std::vector<size_t>& entries, std::vector<size_t>& sizes)
{
    std::vector<TLineList> pieces;   // the lines of each entry of several lines
    size_t count = AsmLines.size();
    for (size_t index = 0; index < AsmLines.size(); ++index)
        if (Find_Line_Break(AsmLines[index]) != std::string::npos) {
            entries.push_back(index);
            pieces.push_back(Split_Text_Lines(AsmLines[index]));
            sizes.push_back(pieces.back().size());
            count += pieces.back().size() - 1;
        }
    lines.clear();
    lines.reserve(count);
    size_t piece = 0;
    for (size_t index = 0; index < AsmLines.size(); ++index) {
        if (piece < entries.size() && entries[piece] == index)
            for (std::string& line : pieces[piece++])
                lines.push_back(std::move(line));
        else
            lines.push_back(std::move(AsmLines[index]));
    }
}

void Join_Asm_Entries(TLineList& lines, const std::vector<size_t>& entries, const std::vector<size_t>& sizes)
{
    size_t at = 0;
    size_t piece = 0;
    for (size_t index = 0; index < AsmLines.size(); ++index) {
        if (piece < entries.size() && entries[piece] == index)
            at += sizes[piece++];
        else
            AsmLines[index] = std::move(lines[at++]);
    }
}

// One sweep over AsmLines (indexed), writing the lines with each far branch
// lengthened into `work`; true when a branch was lengthened. Without a list
// to write, it only tells whether a sweep would lengthen one.
bool Lengthen_Sweep(TLineList* work)
{
    // A branch into another code part is far wherever the linker places
    // the parts.
    const bool parts = Index_Code_Parts(AsmLines);
    bool lengthened = false;
    TSkipTracker skipTracker;
    bool inTable = false;          // the lines follow a computed branch
    TLineList stubs;               // the far entries' stubs of that table
    bool userText = false;         // inline assembler or a macro body
    for (size_t index = 0; index < AsmLines.size(); ++index) {
        const std::string& line = AsmLines[index];
        // Each field looked for begins with ";", "." or "b".
        TAsmCursor cursor{line};
        const char first = cursor.Skip_Blanks();
        const bool looked = first == ';' || first == '.' || first == 'b' || first == 'B';
        const std::string_view field = looked ? cursor.Field() : std::string_view();
        if (Equals_Lowered(field, ";[s_asm]") || Equals_Lowered(field, ".macro"))
            userText = true;
        else if (Equals_Lowered(field, ";[e_asm]") || Equals_Lowered(field, ".endm") ||
                 Equals_Lowered(field, ".endmacro"))
            userText = false;
        // Only a "bra" line is a branch of either kind.
        const bool bra = Equals_Lowered(field, "bra");
        std::string condition;
        std::string label;
        int64_t offset = 0;
        bool branch = false;
        if (bra)
            branch = Read_Relative_Branch(line, condition, label);
        // A branch to a label is no branch through a register.
        const bool registerBranch = bra && !branch && !userText && Is_Computed_Branch(line);
        // A table entry that branches to its stub is near by its making.
        const bool tableEntry = inTable && branch && condition.empty();
        if (tableEntry && label.rfind(Far_Stub_Prefix, 0) == 0)
            branch = false;
        if (!tableEntry && !stubs.empty() && work != nullptr) {
            // Nothing runs into the stubs: the table's last entry is
            // a branch.
            work->insert(work->end(), stubs.begin(), stubs.end());
            stubs.clear();
        }
        inTable = tableEntry || registerBranch;
        const bool far = !userText && branch &&
                         Label_Word_Offset(static_cast<uint32_t>(index), label, offset) &&
                         (offset > Longest_Forward_Words || offset < -Longest_Backward_Words ||
                          (parts && In_Different_Code_Parts(static_cast<uint32_t>(index), Label_Line(label))));
        const std::string_view* inverse = far ? Inverse_Condition(condition) : nullptr;
        if (!far || (!condition.empty() && inverse == nullptr)) {
            if (work != nullptr)
                work->push_back(line);
            continue;
        }
        lengthened = true;
        if (work == nullptr)
            return true;
        if (tableEntry) {
            // An entry stays one word: it branches to a goto after the
            // table.
            const std::string stub = std::string(Far_Stub_Prefix) + std::to_string(++FarStubCounter);
            work->push_back("    bra " + stub);
            stubs.push_back(stub + ":");
            stubs.push_back("    goto " + label);
        } else if (condition.empty()) {
            work->push_back("    goto " + label);
        } else {
            // Over the goto when the condition fails; after a skip the
            // skipped branch must stay one word, so it leads round.
            if (Follows_Skip(*work, skipTracker)) {
                work->push_back("    bra $+4");
                work->push_back("    bra $+8");
            }
            work->push_back("    bra " + std::string(*inverse) + ",$+6");
            work->push_back("    goto " + label);
        }
    }
    if (work != nullptr)
        work->insert(work->end(), stubs.begin(), stubs.end());
    return lengthened;
}

}  // namespace

bool Lengthen_Far_Branches()
{
    TLineList work;
    try {
        // The index of the lines counts their words: a text too short for a
        // far branch gets its entries back as they were.
        std::vector<size_t> entries;
        std::vector<size_t> sizes;
        Split_Asm_Entries(work, entries, sizes);
        bool indexed = false;
        try {
            Build_Label_Index(work);
            indexed = Indexed_Code_Words() > Longest_Forward_Words;
        } catch (const std::exception&) {
            Join_Asm_Entries(work, entries, sizes);
            throw;
        }
        if (!indexed) {
            Join_Asm_Entries(work, entries, sizes);
            return true;
        }
        AsmLines.swap(work);
        FarStubCounter = 0;
        for (;;) {
            // A sweep that lengthens nothing gives the lines as they are.
            if (!Lengthen_Sweep(nullptr))
                break;
            work.clear();
            work.reserve(AsmLines.size());
            Lengthen_Sweep(&work);
            AsmLines.swap(work);
            work.clear();
            Build_Label_Index(AsmLines);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
