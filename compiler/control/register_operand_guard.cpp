#include "compiler/control/register_operand_guard.h"

#include <algorithm>
#include <string_view>

#include "compiler/emit/line_writers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/library/routine_registers.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The register of a word token: "w5" and "wreg5" (or "wreg5h") give 5,
// "wreg" alone (a byte instruction's W0) gives 0; -1 for any other token.
int Guard_Token_Register(std::string_view token)
{
    if (token == "wreg") return 0;
    std::string_view digits;
    if (token.starts_with("wreg"))
        digits = token.substr(4);
    else if (token.starts_with("w"))
        digits = token.substr(1);
    else
        return -1;
    if (digits.ends_with("h") && token.starts_with("wreg")) digits.remove_suffix(1);
    if (digits.empty() || digits.size() > 2) return -1;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n <= 15 ? n : -1;
}

// The registers (bit n for Wn) that a piece of an instruction names.
uint32_t Guard_Named_Registers(std::string_view text)
{
    uint32_t named = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto word = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
        if (!word(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && word(text[end])) ++end;
        const int n = Guard_Token_Register(text.substr(i, end - i));
        if (n >= 0) named |= 1u << n;
        i = end;
    }
    return named;
}

std::string_view Guard_Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// An instruction line taken apart: its mnemonic, the text after it and its
// operands. False for an empty line, a comment, a label or a directive.
struct TGuardLine {
    std::string_view Mnemonic, Rest;
    std::vector<std::string_view> Operands;
};

bool Guard_Split_Line(std::string_view line, TGuardLine& split)
{
    line = Guard_Trimmed(line);
    const std::size_t comment = line.find(';');
    if (comment != std::string_view::npos) line = Guard_Trimmed(line.substr(0, comment));
    if (line.empty() || line.back() == ':' || line.front() == '.') return false;
    const std::size_t space = line.find(' ');
    split.Mnemonic = line.substr(0, space);
    split.Rest = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    for (std::string_view r = split.Rest; !r.empty();) {
        const std::size_t comma = r.find(',');
        split.Operands.push_back(Guard_Trimmed(r.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        r = r.substr(comma + 1);
    }
    return true;
}

// What one instruction line reads and writes of W0 to W15. Reads are
// counted generously (every register the line names, but the destination
// of a move or a three-operand instruction), so that the guard errs on the
// side of a copy.
struct TGuardAccess {
    uint32_t Reads = 0, Writes = 0;
};

TGuardAccess Guard_Line_Access(std::string_view line)
{
    TGuardAccess access;
    TGuardLine split;
    if (!Guard_Split_Line(line, split)) return access;
    const std::string_view mnemonic = split.Mnemonic;
    const std::string_view rest = split.Rest;
    const std::vector<std::string_view>& operands = split.Operands;
    access.Reads = Guard_Named_Registers(rest);
    const auto starts = [&](std::string_view head) { return mnemonic.starts_with(head); };
    if (starts("call") || starts("rcall")) {
        // A runtime routine changes the registers of its row; any other
        // routine may use W0 to W7.
        access.Writes = operands.empty() ? 0xFFu : Routine_Written_Registers(operands.front());
        return access;
    }
    if (starts("bra") || starts("goto") || starts("cp") || starts("btsc") || starts("btss") || starts("btst") ||
        starts("nop") || starts("push") || starts("return") || starts("repeat") || starts("tst"))
        return access;
    if (starts("div")) {
        access.Writes = 0x3u;
        return access;
    }
    if (operands.empty()) return access;
    const std::string_view last = operands.back();
    const int lastRegister = Guard_Token_Register(last);
    if (starts("bset") || starts("bclr") || starts("btg") || starts("bsw")) {
        const int n = Guard_Token_Register(operands.front());
        if (n >= 0) access.Writes = 1u << n;
        return access;
    }
    if (starts("exch")) {
        access.Writes = access.Reads;
        return access;
    }
    if (starts("mul")) {
        // The product goes into a register pair: the one named last, or W2:W3.
        access.Writes = lastRegister >= 0 && operands.size() > 1 ? 3u << lastRegister : 0xCu;
        return access;
    }
    if (lastRegister < 0) return access;   // into memory
    const bool pair = mnemonic.ends_with(".d");
    access.Writes = (pair ? 3u : 1u) << lastRegister;
    // A move or a three-operand instruction does not read its destination.
    if ((starts("mov") && operands.size() == 2) || operands.size() == 3) {
        const uint32_t others = [&] {
            uint32_t named = 0;
            for (std::size_t k = 0; k + 1 < operands.size(); ++k) named |= Guard_Named_Registers(operands[k]);
            return named;
        }();
        access.Reads = others;
    }
    return access;
}

// The registers that a line surely reads: those its source operands name (a
// pair for a ".d" instruction) and those of an address it writes through. A
// plain register as the destination is not read, but by a bit instruction;
// "clr", "setm" and "pop" only write their register, and a compare, a test,
// a push, a divide or an exchange reads all it names. Where the access above
// errs on the side of a copy, this errs on the side of a loss.
uint32_t Guard_Exact_Reads(std::string_view line)
{
    TGuardLine split;
    if (!Guard_Split_Line(line, split)) return 0;
    const std::vector<std::string_view>& operands = split.Operands;
    const auto starts = [&](std::string_view head) { return split.Mnemonic.starts_with(head); };
    const bool writeOnly = starts("clr") || starts("setm") || starts("pop");
    if (operands.size() == 1 && writeOnly && Guard_Token_Register(operands.front()) >= 0) return 0;
    if (operands.size() < 2 || starts("cp") || starts("bt") || starts("tst") || starts("push") || starts("div") ||
        starts("exch") || starts("bset") || starts("bclr") || starts("bsw"))
        return Guard_Named_Registers(split.Rest);
    const bool pair = split.Mnemonic.ends_with(".d");
    uint32_t reads = 0;
    for (std::size_t k = 0; k + 1 < operands.size(); ++k) {
        const int n = Guard_Token_Register(operands[k]);
        reads |= n >= 0 && pair ? 3u << n : Guard_Named_Registers(operands[k]);
    }
    if (Guard_Token_Register(operands.back()) < 0) reads |= Guard_Named_Registers(operands.back());
    return reads;
}

// The working register (0 to 7) of an operand of a kind the guard keeps; -1
// for none. The members load W0 to W3, the double members W4 to W7 too, and
// the runtime routines they call may use all eight.
int Guard_Operand_Register(const TGuardedOperand& operand)
{
    if (operand.Kind != 'B' && operand.Kind != 'W' && operand.Kind != 'D' && operand.Kind != 'T') return -1;
    const std::string shortName = Get_Short_Register_Name(operand.Text);
    if (shortName.empty()) return -1;
    const int n = Guard_Token_Register("w" + shortName.substr(1));
    return n >= 0 && n <= 7 ? n : -1;
}

uint32_t Guard_Registers_Of(const TGuardedOperand& operand)
{
    const int n = Guard_Operand_Register(operand);
    if (n < 0) return 0;
    return (operand.Kind == 'D' ? 3u : 1u) << n;
}

// The statement's first line in AsmLines while a TRegisterGuardStatement
// is open.
bool GuardStatementOpen = false;
std::size_t GuardStatementMark = 0;

}  // namespace

TRegisterGuardStatement::TRegisterGuardStatement() : Outermost(!GuardStatementOpen)
{
    if (!Outermost) return;
    GuardStatementOpen = true;
    GuardStatementMark = AsmLines.size();
}

TRegisterGuardStatement::~TRegisterGuardStatement()
{
    if (Outermost) GuardStatementOpen = false;
}

bool Lines_Lose_Register(const std::vector<std::string>& lines, uint32_t registers)
{
    uint32_t read = 0, lost = 0;
    for (const std::string& line : lines) {
        const uint32_t reads = Guard_Exact_Reads(line);
        if ((reads & lost) != 0) return true;
        read |= reads & registers;
        lost |= Guard_Line_Access(line).Writes & registers & ~read;
    }
    return false;
}

std::size_t StatementFirstLine = 0;

bool Register_Lost_Between(std::size_t first, std::size_t last, uint32_t registers)
{
    last = std::min(last, AsmLines.size());
    uint32_t read = 0;
    for (std::size_t i = first; i < last; ++i) {
        read |= Guard_Exact_Reads(AsmLines[i]) & registers;
        if ((Guard_Line_Access(AsmLines[i]).Writes & registers & ~read) != 0) return true;
    }
    return false;
}

bool Lines_Write_Register(const std::vector<std::string>& lines, uint32_t registers)
{
    for (const std::string& line : lines)
        if ((Guard_Line_Access(line).Writes & registers) != 0) return true;
    return false;
}

void Report_Register_Overwritten(const std::string& registerText)
{
    Report_Error_Pass4_Text(msgOwnText, "Working register " + registerText +
                                   " is overwritten by this statement before it is read. Copy it into a "
                                   "variable first");
}

bool Lines_Read_Overwritten_Register(const std::vector<std::string>& lines, uint32_t registers)
{
    uint32_t overwritten = 0;
    for (const std::string& line : lines) {
        const TGuardAccess access = Guard_Line_Access(line);
        if (access.Reads & overwritten & registers) return true;
        overwritten |= access.Writes;
    }
    return false;
}

void Write_With_Register_Operands_Kept(const std::vector<TGuardedOperand>& operands, const std::function<void()>& write)
{
    uint32_t registers = 0;
    for (const TGuardedOperand& o : operands) registers |= Guard_Registers_Of(o);
    if (registers == 0) {
        write();
        return;
    }
    if (GuardStatementOpen && GuardStatementMark <= AsmLines.size()) {
        uint32_t lost = 0;
        for (std::size_t k = GuardStatementMark; k < AsmLines.size(); ++k) lost |= Guard_Line_Access(AsmLines[k]).Writes;
        for (const TGuardedOperand& o : operands) {
            if ((Guard_Registers_Of(o) & lost) == 0) continue;
            Report_Register_Overwritten(o.Text);
            write();
            return;
        }
    }
    // The temporaries are declared in every pass, so that RAM holds them
    // whichever way pass 4 goes.
    const int32_t depth = VarStackDepth;
    std::vector<std::string> temporaries;
    for (const TGuardedOperand& o : operands)
        temporaries.push_back(Guard_Registers_Of(o) == 0 ? std::string()
                                                         : Declare_Var_Stack_Var(o.Kind == 'B'   ? tcByte
                                                                                 : o.Kind == 'D' ? tcDword
                                                                                                 : tcWord));
    const std::size_t mark = AsmLines.size();
    write();
    const std::vector<std::string> written(AsmLines.begin() + static_cast<std::ptrdiff_t>(mark), AsmLines.end());
    if (Lines_Read_Overwritten_Register(written, registers)) {
        AsmLines.resize(mark);
        // A register is copied as a word or dword, so that no copy passes
        // through W0 before W0 itself is copied.
        std::vector<std::string> saved;
        for (std::size_t k = 0; k < operands.size(); ++k) {
            saved.push_back(operands[k].Text);
            if (temporaries[k].empty()) continue;
            if (operands[k].Kind == 'D')
                Move_Dword_To_Dword(operands[k].Text, temporaries[k]);
            else
                Move_Word_To_Word(operands[k].Text, temporaries[k]);
            operands[k].Text = temporaries[k];
        }
        write();
        for (std::size_t k = 0; k < operands.size(); ++k) operands[k].Text = saved[k];
    }
    VarStackDepth = depth;
}

namespace {

constexpr uint32_t StringPointerRegister = 1u << 12;

bool Line_Changes_String_Pointer(std::string_view line)
{
    TGuardLine split;
    if (!Guard_Split_Line(line, split)) return false;
    if ((Guard_Line_Access(line).Writes & StringPointerRegister) != 0) return true;
    for (const std::string_view step : {"w12++", "w12--", "++w12", "--w12"})
        if (split.Rest.find(step) != std::string_view::npos) return true;
    const bool call = split.Mnemonic.starts_with("call") || split.Mnemonic.starts_with("rcall");
    return call && !split.Operands.empty() && Is_Label(std::string(split.Operands.front()));
}

}  // namespace

namespace {

// The registers (bit n for Wn) pushed at the mark, in order, and popped after
// the lines written since, in the reverse order.
void Keep_Around_Lines_Since(std::size_t mark, uint32_t registers)
{
    std::size_t at = mark;
    for (int n = 0; n < 16; ++n) {
        if ((registers & (1u << n)) == 0) continue;
        Emit_Instruction("Push.w W" + std::to_string(n));
        std::rotate(AsmLines.begin() + static_cast<std::ptrdiff_t>(at++), AsmLines.end() - 1, AsmLines.end());
    }
    for (int n = 15; n >= 0; --n)
        if ((registers & (1u << n)) != 0) Emit_Instruction("Pop.w W" + std::to_string(n));
}

}  // namespace

void Keep_String_Pointer_Since(std::size_t mark)
{
    if (PassNumber != 4 || mark > AsmLines.size()) return;
    bool changed = false;
    for (std::size_t k = mark; k < AsmLines.size() && !changed; ++k) changed = Line_Changes_String_Pointer(AsmLines[k]);
    if (changed) Keep_Around_Lines_Since(mark, StringPointerRegister);
}

void Keep_Registers_Until(std::size_t mark, uint32_t registers, const std::function<bool(const std::string&)>& stop)
{
    if (PassNumber != 4 || mark > AsmLines.size() || registers == 0) return;
    uint32_t written = 0;
    for (std::size_t k = mark; k < AsmLines.size(); ++k) {
        if (stop(AsmLines[k])) {
            if ((written & registers) == 0) return;
            // The lines from the stop on are put back after the pop.
            const TLineList rest(AsmLines.begin() + static_cast<std::ptrdiff_t>(k), AsmLines.end());
            AsmLines.resize(k);
            Keep_Around_Lines_Since(mark, written & registers);
            AsmLines.insert(AsmLines.end(), rest.begin(), rest.end());
            return;
        }
        written |= Guard_Line_Access(AsmLines[k]).Writes;
    }
}

bool Load_Kept_Arguments(const std::vector<std::string>& destinations, bool commaFirst,
                         const std::function<bool(std::size_t)>& load)
{
    uint32_t loaded = 0;   // the working registers loaded so far (bit n for Wn)
    for (std::size_t k = 0; k < destinations.size(); ++k) {
        if ((k > 0 || commaFirst) && !Expect_Comma()) return false;
        const std::size_t mark = AsmLines.size();
        if (!load(k)) return false;
        Keep_Registers_Since(mark, loaded);
        if (destinations[k].rfind("WREG", 0) == 0) loaded |= 1u << std::stoi(destinations[k].substr(4));
    }
    return true;
}

void Keep_Registers_Since(std::size_t mark, uint32_t registers)
{
    if (PassNumber != 4 || mark > AsmLines.size() || registers == 0) return;
    uint32_t written = 0;
    for (std::size_t k = mark; k < AsmLines.size(); ++k) written |= Guard_Line_Access(AsmLines[k]).Writes;
    if ((written & registers) != 0) Keep_Around_Lines_Since(mark, written & registers);
}
