/*
 * Builds the assembler text of the library routines by appending lines to the shared HeaderLines,
 * so the order of calls is the order of the output. The small writers produce one instruction,
 * label or plain line; the larger ones expand register saves, constant loads and polynomial steps
 * into several. Emit_Library_Text sits on top: it splits a routine text into lines, fills in the
 * placeholders, and sends each line to a brace form or to one of the small writers. The port
 * mappers stand apart and only translate register names for callers that build operands.
 */
#include "compiler/library/library_lines.h"

#include <charconv>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/port_names.h"
#include "compiler/symbols/operands.h"
#include "platform/lines.h"

// ---- Line writers ------------------------------------------------------------

void Emit_Library_Instruction(const std::string& text) { HeaderLines.push_back("    " + Lower_Ascii(text)); }

// The name comes without its colon. It is lower-cased just as instruction operands are, so a label
// and the branches to it agree whatever case each was written in.
void Emit_Library_Label(const std::string& name) { HeaderLines.push_back(Lower_Ascii(name) + ":"); }

// Written without the indent, for directives such as .global. The text is lower-cased here too, so
// capitals in it do not survive.
void Emit_Library_Line(const std::string& text) { HeaderLines.push_back(Lower_Ascii(text)); }

// ---- One-instruction writers ---------------------------------------------------

namespace {

// "Op operand,WREG" or "Op operand".
void Emit_File_Op(const char* mnemonic, const std::string& operand, int toFile)
{
    // With toFile 0 the result goes to W0 and the file register keeps its value; any other toFile
    // leaves the result in the file register. For example, "Inc.b", "X", 0 gives "inc.b x,wreg".
    Emit_Library_Instruction(std::string(mnemonic) + " " + operand + (toFile == 0 ? ",WREG" : ""));
}

void Emit_W0_Literal(const char* mnemonic, const std::string& k)
{
    // The # is added here, so k is passed bare: "5" gives "add.b #5,w0".
    Emit_Library_Instruction(std::string(mnemonic) + " #" + k + ",W0");
}

// The register names SR: its data address is that of SR. While no SR is
// declared (no device loaded) only the name itself counts.
bool Is_Status_Register(const std::string& reg)
{
    if (Upper_Ascii(reg) == "SR")
        return true;
    // An address of 0 stands for an undeclared SR, so the zero test keeps another name that also
    // answers 0 from being taken for SR.
    const int32_t srAddress = Get_Operand_Address("SR");
    return srAddress != 0 && Get_Operand_Address(reg) == srAddress;
}

// "Op.w SR,#bit" on SR, else "Op.b reg,#bit".
void Emit_Bit_Op(const char* mnemonic, const std::string& reg, const std::string& bit)
{
    // An alias of SR is replaced by the name SR and the word form, so "SR","0" gives "bset.w
    // sr,#0", while "BPF","1" gives "bset.b bpf,#1".
    if (Is_Status_Register(reg))
        Emit_Library_Instruction(std::string(mnemonic) + ".w SR,#" + bit);
    else
        Emit_Library_Instruction(std::string(mnemonic) + ".b " + reg + ",#" + bit);
}

} // namespace

void Emit_Library_Andb(const std::string& operand, int toFile) { Emit_File_Op("And.b", operand, toFile); }
void Emit_Library_Subb(const std::string& operand, int toFile) { Emit_File_Op("Sub.b", operand, toFile); }
void Emit_Library_Incb(const std::string& operand, int toFile) { Emit_File_Op("Inc.b", operand, toFile); }
void Emit_Library_Iorb(const std::string& operand, int toFile) { Emit_File_Op("Ior.b", operand, toFile); }
// With toFile not 0 this moves the register onto itself, which changes no data but sets the zero
// and negative flags for a following branch.
void Emit_Library_Movb(const std::string& operand, int toFile) { Emit_File_Op("Mov.b", operand, toFile); }
void Emit_Library_Clrb(const std::string& operand) { Emit_Library_Instruction("Clr.b " + operand); }
void Emit_Library_Movb_To(const std::string& operand) { Emit_Library_Instruction("Mov.b WREG," + operand); }

void Emit_Library_Andb_Literal(const std::string& k) { Emit_W0_Literal("And.b", k); }
void Emit_Library_Addb_Literal(const std::string& k) { Emit_W0_Literal("Add.b", k); }
void Emit_Library_Movb_Literal(const std::string& k) { Emit_W0_Literal("Mov.b", k); }
void Emit_Library_Iorb_Literal(const std::string& k) { Emit_W0_Literal("Ior.b", k); }

void Emit_Library_Subb_Literal(const std::string& k)
{
    // Only leading decimal digits are read. Text that does not start with one leaves the value at
    // 0, so k has to be a plain number and not a symbol.
    uint32_t value = 0;
    std::from_chars(k.data(), k.data() + k.size(), value);
    // The two's complement of the low byte; a k of 0 adds nothing.
    const uint32_t m = (256u - (value & 0xFFu)) & 0xFFu;
    Emit_W0_Literal("Add.b", std::to_string(m));
}

// Both choices are a single one-cycle instruction, so the timing does not depend on the watchdog
// setting, and there is always an instruction for a preceding Repeat to act on.
void Emit_Library_Clrwdt_Or_Nop() { Emit_Library_Instruction(DeclareSettings.WATCHDOG == 1 ? "Clrwdt" : "Nop"); }

// Writes nothing when the watchdog is off, so it must not follow a Repeat or a skip test: those
// would then act on whatever instruction comes next. Emit_Library_Clrwdt_Or_Nop serves there.
void Emit_Library_Clrwdt()
{
    if (DeclareSettings.WATCHDOG == 1)
        Emit_Library_Instruction("Clrwdt");
}

// The skip tests, Btss when the bit is set and Btsc when it is clear, act on the very next
// instruction written, so nothing may be emitted between the test and the instruction it guards.
void Emit_Library_Btss(const std::string& reg, const std::string& bit) { Emit_Bit_Op("Btss", reg, bit); }
void Emit_Library_Btsc(const std::string& reg, const std::string& bit) { Emit_Bit_Op("Btsc", reg, bit); }
void Emit_Library_Bset(const std::string& reg, const std::string& bit) { Emit_Bit_Op("Bset", reg, bit); }
void Emit_Library_Bclr(const std::string& reg, const std::string& bit) { Emit_Bit_Op("Bclr", reg, bit); }
// The word form takes bit numbers up to 15. The register name is used as given, without the check
// for SR.
void Emit_Library_Btssw(const std::string& reg, const std::string& bit)
{
    Emit_Library_Instruction("Btss.w " + reg + ",#" + bit);
}
void Emit_Library_Btscw(const std::string& reg, const std::string& bit)
{
    Emit_Library_Instruction("Btsc.w " + reg + ",#" + bit);
}
// Carry is bit 0 of SR.
void Emit_Library_Set_Carry() { Emit_Library_Instruction("Bset.w SR,#0"); }

// Rcall and Bra are relative and reach about 32K instruction words either way. Call and Goto take
// two instruction words and reach all of program memory, so they suit targets that may be placed
// far away.
void Emit_Library_Rcall(const std::string& label) { Emit_Library_Instruction("Rcall " + label); }
void Emit_Library_Call(const std::string& label) { Emit_Library_Instruction("Call " + label); }
void Emit_Library_Goto(const std::string& label) { Emit_Library_Instruction("Goto " + label); }
void Emit_Library_Bra(const std::string& target) { Emit_Library_Instruction("Bra " + target); }
void Emit_Library_Bra_Z(const std::string& target) { Emit_Library_Instruction("Bra Z," + target); }
void Emit_Library_Bra_NZ(const std::string& target) { Emit_Library_Instruction("Bra NZ," + target); }
void Emit_Library_Bra_C(const std::string& target) { Emit_Library_Instruction("Bra C," + target); }
void Emit_Library_Bra_NC(const std::string& target) { Emit_Library_Instruction("Bra NC," + target); }
void Emit_Library_Sleep() { Emit_Library_Instruction("Sleep "); }

// ---- Port-register mappers -------------------------------------------------------

namespace {

// A port register name of the library's pin code: the names of the symbol
// tables without port K.
bool Is_Library_Port_Name(const std::string& name)
{
    if (!Is_Port_Register_Name(name))
        return false;
    // The port letter follows LAT at index 3, and PORT or TRIS at index 4.
    const std::size_t prefixLength = name[0] == 'L' ? 3 : 4;
    return name[prefixLength] != 'K';
}

} // namespace

std::string Map_Port_To_Lat(const std::string& name)
{
    // Answers an empty string for a TRIS name, for port K and for anything that is no port
    // register. A caller has to test for that before it builds an operand from the result.
    return Is_Library_Port_Name(name) && Is_Port_Or_Lat_Name(name) ? Lat_Name_Of(name) : std::string();
}

std::string Map_Port_To_Tris(const std::string& name)
{
    // Unlike the other two mappers, this hands an unknown name back unchanged. Keypad_Register
    // depends on that: it takes a result equal to its input as a sign that the port was not
    // mapped.
    return Is_Library_Port_Name(name) ? Tris_Name_Of(name) : name;
}

std::string Map_Port_To_Port(const std::string& name)
{
    // Accepts TRIS and LAT names as well as PORT names; an unknown name gives an empty string.
    return Is_Library_Port_Name(name) ? Port_Name_Of(name) : std::string();
}

// ---- Entry saves, exits and constant loads ------------------------------------------

namespace {

// One entry of a register list: the register and whether it is the low
// register of a pair.
struct TSavedRegister {
    int Register;
    bool Pair;
};

std::string Register_Name(int reg) { return "w" + std::to_string(reg); }

// The blank-separated words of a form's operands.
std::vector<std::string_view> Split_Words(std::string_view text)
{
    // The words are views into the caller's text, which must outlive them. Runs of blanks yield no
    // empty words, and only the blank separates, not a tab.
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// "w12" -> 12; -1 for anything else.
int Register_Number(std::string_view name)
{
    if (name.size() < 2 || (name[0] != 'w' && name[0] != 'W'))
        return -1;
    int number = -1;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // The whole name must be used up and the number must be a real register: "w1x" fails the end
    // test and "w16" the range test.
    return error == std::errc() && end == name.data() + name.size() && number >= 0 && number <= 15 ? number : -1;
}

// The entries of a register list; false when an item is not a register or
// a range of whole pairs.
bool Read_Register_List(std::string_view text, std::vector<TSavedRegister>& list)
{
    list.clear();
    for (const std::string_view item : Split_Words(text)) {
        const std::size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            const int reg = Register_Number(item);
            if (reg < 0)
                return false;
            list.push_back({reg, false});
            continue;
        }
        const int first = Register_Number(item.substr(0, dash));
        const int last = Register_Number(item.substr(dash + 1));
        // A range has to start on an even register and end on a higher odd one, because the
        // double-word moves need even registers. "w8-w11" becomes the pairs w8 and w10; "w9-w12"
        // is refused.
        if (first < 0 || last <= first || first % 2 != 0 || last % 2 != 1)
            return false;
        for (int reg = first; reg < last; reg += 2)
            list.push_back({reg, true});
    }
    return !list.empty();
}

// "push.d w8", or in the move spelling "mov.d w8,[w15++]" (pop: "pop.d w8",
// "mov.d [--w15],w8").
void Emit_Stack_Move(bool push, const TSavedRegister& entry, bool moveSpelling)
{
    // The stack grows upward and w15 points at the next free word, so a push in the move spelling
    // stores and then increments, while a pop decrements first.
    const std::string size = entry.Pair ? ".d " : ".w ";
    const std::string reg = Register_Name(entry.Register);
    if (!moveSpelling)
        Emit_Library_Instruction((push ? "push" : "pop") + size + reg);
    else
        Emit_Library_Instruction("mov" + size + (push ? reg + ",[w15++]" : "[--w15]," + reg));
}

void Emit_Saves(const std::vector<TSavedRegister>& list, bool moveSpelling = false)
{
    for (const TSavedRegister& entry : list)
        Emit_Stack_Move(true, entry, moveSpelling);
}

void Emit_Restores(const std::vector<TSavedRegister>& list, bool moveSpelling = false)
{
    // Walks the list backwards, since the last register pushed is the first to come off. The same
    // list text can therefore serve both the entry and the exit of a routine.
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry)
        Emit_Stack_Move(false, *entry, moveSpelling);
}

void Emit_Exit(const std::vector<TSavedRegister>& list, bool unlink, bool moveSpelling = false)
{
    // The registers are popped before ulnk, which resets w15 from w14 and would discard them. A
    // routine with a frame therefore has to make its saves after its lnk.
    Emit_Restores(list, moveSpelling);
    if (unlink)
        Emit_Library_Instruction("ulnk");
    Emit_Library_Instruction("return");
}

std::vector<TSavedRegister> Register_List(std::string_view registers)
{
    // An empty text gives an empty list, so Emit_Library_Exit with no registers writes just the
    // optional ulnk and the return.
    std::vector<TSavedRegister> list;
    Read_Register_List(registers, list);
    return list;
}

// "[w14]" or "[w14+8]": the base register and the offset; false for anything
// else.
bool Read_Memory_Operand(std::string_view text, int& baseRegister, int& offset)
{
    if (text.size() < 4 || text.front() != '[' || text.back() != ']')
        return false;
    text = text.substr(1, text.size() - 2);
    const std::size_t plus = text.find('+');
    // Without a plus sign the position is npos and substr takes the whole text, so "[w14]" reads
    // as register 14 with offset 0.
    baseRegister = Register_Number(text.substr(0, plus));
    offset = 0;
    if (plus != std::string_view::npos) {
        const std::string_view digits = text.substr(plus + 1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), offset);
        // The limit of 1000 leaves room for the 6 that Emit_Library_Frame_Move adds for its fourth
        // word, which keeps the address within the signed offset field of the mov.
        if (error != std::errc() || end != digits.data() + digits.size() || offset < 0 || offset > 1000)
            return false;
    }
    return baseRegister >= 0;
}

void Emit_Constant_Word(unsigned word, int reg)
{
    static const char digits[] = "0123456789abcdef";
    // The word must already be cut to 16 bits. Higher bits would not show in the four digits, but
    // they would defeat the tests for 0 and 0xffff.
    if (word == 0)
        Emit_Library_Instruction("clr.w " + Register_Name(reg));
    else if (word == 0xffff)
        Emit_Library_Instruction("setm.w " + Register_Name(reg));
    else
        Emit_Library_Instruction(std::string("mov.w #0x") + digits[(word >> 12) & 15] + digits[(word >> 8) & 15] +
                                 digits[(word >> 4) & 15] + digits[word & 15] + "," + Register_Name(reg));
}

} // namespace

void Emit_Library_Saves(std::string_view registers) { Emit_Saves(Register_List(registers)); }

void Emit_Library_Restores(std::string_view registers) { Emit_Restores(Register_List(registers)); }

void Emit_Library_Exit(std::string_view registers, bool unlink) { Emit_Exit(Register_List(registers), unlink); }

void Emit_Library_Constant(uint64_t value, int words, int firstRegister)
{
    // Loads the low word first into rising registers. The value 0x3ff0000000000000 in four words
    // at w4 gives "mul.uu w4,#0,w4", which clears w4 and w5 together, then "clr.w w6" and "mov.w
    // #0x3ff0,w7".
    for (int i = 0; i < words; ++i) {
        const unsigned word = static_cast<unsigned>(value >> (16 * i)) & 0xffffu;
        // The last word gets a made-up neighbour of 1, so that it never starts a cleared pair
        // reaching past the constant, and no shift by 64 occurs.
        const unsigned next = i + 1 < words ? static_cast<unsigned>(value >> (16 * (i + 1))) & 0xffffu : 1u;
        if (words == 4 && (firstRegister + i) % 2 == 0 && word == 0 && next == 0) {
            Emit_Library_Instruction("mul.uu " + Register_Name(firstRegister + i) + ",#0," +
                                     Register_Name(firstRegister + i));
            // The multiply has already cleared the next register too.
            ++i;
        } else
            Emit_Constant_Word(word, firstRegister + i);
    }
}

void Emit_Library_Frame_Move(bool load, int baseRegister, int offset, int firstRegister)
{
    // Moves four words one at a time: offset 8 and first register 4 load [w14+8] to [w14+14] into
    // w4 to w7. For a load the base register should not be among the targets, since it is read
    // again for each word.
    for (int i = 0; i < 4; ++i) {
        const int at = offset + 2 * i;
        const std::string address =
            "[" + Register_Name(baseRegister) + (at == 0 ? "" : "+" + std::to_string(at)) + "]";
        const std::string reg = Register_Name(firstRegister + i);
        Emit_Library_Instruction("mov.w " + (load ? address + "," + reg : reg + "," + address));
    }
}

// Each coefficient c turns the running value r into r * x + c. The value lives in w0 upward and is
// not loaded here, so the leading coefficient must be there beforehand and the list starts with
// the next one. With c1 and c2 the result is (r * x + c1) * x + c2. x is fetched anew for each
// step, so it must lie where both called routines leave it intact.
void Emit_Library_Horner_Steps(int words, const std::string& x, const std::vector<uint64_t>& coefficients)
{
    const bool wide = words == 4;
    for (const uint64_t coefficient : coefficients) {
        int baseRegister = 0;
        int offset = 0;
        if (wide && Read_Memory_Operand(x, baseRegister, offset))
            Emit_Library_Frame_Move(true, baseRegister, offset, 4);
        else if (wide) {
            // A four-word x in registers takes two pair moves: for w8, w8 and w9 go to w4 and w5,
            // then w10 and w11 go to w6 and w7.
            Emit_Library_Instruction("mov.d " + x + ",w4");
            Emit_Library_Instruction("mov.d " + Register_Name(Register_Number(x) + 2) + ",w6");
        } else
            Emit_Library_Instruction("mov.d " + x + ",w2");
        Emit_Library_Rcall(wide ? "___muldf3" : "___mulsf3");
        Emit_Library_Constant(coefficient, words, wide ? 4 : 2);
        Emit_Library_Rcall(wide ? "___adddf3" : "___addsf3");
    }
}

// ---- Routine texts ---------------------------------------------------------------

namespace {

// "0x3ff0000000000000" or a decimal number, of at most the words given.
bool Read_Constant(std::string_view digits, int words, uint64_t& value)
{
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    // from_chars does not accept the 0x prefix in base 16, so it is stepped over.
    const char* first = digits.data() + (hex ? 2 : 0);
    const char* last = digits.data() + digits.size();
    value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The digits are the raw bits to load; no conversion to floating point takes place. A
    // single-precision 1.0 is thus written 0x3f800000, not 1.
    return error == std::errc() && end == last && (words == 4 || value <= 0xffffffffu);
}

// "{horner64 [w14] C1 C2 ...}", "{horner64 w8 C1 ...}", "{horner32 w12 C1 ...}".
bool Emit_Horner_Form(int words, std::string_view operands)
{
    const std::vector<std::string_view> items = Split_Words(operands);
    if (items.size() < 2)
        return false;
    int baseRegister = 0;
    int offset = 0;
    const int reg = Register_Number(items[0]);
    const bool frame = Read_Memory_Operand(items[0], baseRegister, offset);
    // A 64-bit x in registers covers four of them, so it can start at w12 at the latest. A frame
    // operand is accepted for the 64-bit form only.
    if (words == 4 ? !(frame || (reg >= 0 && reg % 2 == 0 && reg <= 12)) : !(reg >= 0 && reg % 2 == 0))
        return false;
    // All coefficients are parsed before anything is written, so a refused form leaves no partial
    // output behind.
    std::vector<uint64_t> coefficients(items.size() - 1);
    for (std::size_t i = 1; i < items.size(); ++i)
        if (!Read_Constant(items[i], words, coefficients[i - 1]))
            return false;
    Emit_Library_Horner_Steps(words, std::string(items[0]), coefficients);
    return true;
}

// "{mov64 [w14+8],w4}" (a load) or "{mov64 w0,[w14]}" (a store).
bool Emit_Frame_Move_Form(std::string_view operands)
{
    const std::size_t comma = operands.find(',');
    if (comma == std::string_view::npos)
        return false;
    const std::string_view source = operands.substr(0, comma);
    const std::string_view destination = operands.substr(comma + 1);
    // The bracketed side decides the direction. The operands are not trimmed, so a blank after the
    // comma makes the form fail.
    const bool load = !source.empty() && source.front() == '[';
    int baseRegister = 0;
    int offset = 0;
    const int reg = Register_Number(load ? destination : source);
    if (reg < 0 || reg > 12 || !Read_Memory_Operand(load ? source : destination, baseRegister, offset))
        return false;
    Emit_Library_Frame_Move(load, baseRegister, offset, reg);
    return true;
}

// A "{save ...}" style line of a routine text: writes it and answers true,
// or answers false when the line is no such form (it is then written as an
// instruction, which the assembler refuses).
bool Emit_Text_Form(const std::string& line)
{
    if (line.size() < 3 || line.front() != '{' || line.back() != '}')
        return false;
    const std::string_view body = std::string_view(line).substr(1, line.size() - 2);
    const std::size_t space = body.find(' ');
    if (space == std::string_view::npos)
        return false;
    std::string_view form = body.substr(0, space);
    const std::string_view operands = body.substr(space + 1);
    if (form == "mov64")
        return Emit_Frame_Move_Form(operands);
    if (form == "horner32" || form == "horner64")
        return Emit_Horner_Form(form == "horner32" ? 2 : 4, operands);
    if (form == "load32" || form == "load64") {
        const std::vector<std::string_view> items = Split_Words(operands);
        const int reg = items.size() == 2 ? Register_Number(items[0]) : -1;
        uint64_t value = 0;
        const int words = form == "load32" ? 2 : 4;
        // The constant has to end at w15 or below: a 64-bit load may start no higher than w12, a
        // 32-bit one no higher than w14.
        if (reg < 0 || !Read_Constant(items[1], words, value) || reg + words > 16)
            return false;
        Emit_Library_Constant(value, words, reg);
        return true;
    }
    // The forms left all take a register list. For example, "{leave w8-w11}" writes "pop.d w10",
    // "pop.d w8", "ulnk" and "return", and "{exit w8-w11}" the same without the ulnk.
    std::vector<TSavedRegister> list;
    if (!Read_Register_List(operands, list))
        return false;
    constexpr std::string_view moveSuffix = "-mov";
    const bool moveSpelling = form.size() > moveSuffix.size() && form.ends_with(moveSuffix);
    // "save-mov" becomes "save" with the move spelling, so the names below need no second set.
    if (moveSpelling)
        form.remove_suffix(moveSuffix.size());
    if (form == "save")
        Emit_Saves(list, moveSpelling);
    else if (form == "restore")
        Emit_Restores(list, moveSpelling);
    else if (form == "exit" || form == "leave")
        Emit_Exit(list, form == "leave", moveSpelling);
    else
        return false;
    return true;
}

std::string Substitute(std::string line, const TLibrarySubstitutions& substitutions)
{
    // The search resumes behind each inserted value, so a value holding its own placeholder does
    // not loop. Later names do search text inserted by earlier ones, which makes the order of the
    // substitutions matter.
    for (const auto& [name, value] : substitutions) {
        const std::string placeholder = "{" + std::string(name) + "}";
        for (std::size_t at = line.find(placeholder); at != std::string::npos;
             at = line.find(placeholder, at + value.size()))
            line.replace(at, placeholder.size(), value);
    }
    return line;
}

} // namespace

void Emit_Library_Text(std::string_view text, const TLibrarySubstitutions& substitutions)
{
    std::size_t start = 0;
    // The test allows start to equal the size, which handles an empty last line; after it start is
    // one past the size and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Substitution follows the split into lines. A placeholder with an empty value can leave
        // its line blank, and the line is then dropped; this is how optional instructions such as
        // {settle} vanish.
        const std::string line = Trim_Text(Substitute(std::string(text.substr(start, end - start)), substitutions));
        start = end + 1;
        if (line.empty())
            continue;
        // The order of the tests matters. A leading bar comes first and exempts its line from all
        // the other readings; a brace form that is refused falls through to the last branch. A
        // label may hold no blank, so "1:" is a label, while a label with an instruction behind it
        // is written as an instruction.
        if (line[0] == '|')
            Emit_Library_Line(line.substr(1));
        else if (line == "{idle}")
            Emit_Library_Clrwdt_Or_Nop();
        else if (Emit_Text_Form(line))
            continue;
        else if (line[0] == '.' || line[0] == ';')
            Emit_Library_Line(line);
        else if (line.back() == ':' && line.find(' ') == std::string::npos)
            Emit_Library_Label(line.substr(0, line.size() - 1));
        else
            Emit_Library_Instruction(line);
    }
}
