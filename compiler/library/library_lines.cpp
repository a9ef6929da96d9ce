#include "compiler/library/library_lines.h"

#include <charconv>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/port_names.h"
#include "compiler/symbols/operands.h"
#include "platform/lines.h"

// ---- Line writers ------------------------------------------------------------

void Emit_Library_Instruction(const std::string& text) { HeaderLines.push_back("    " + Lower_Ascii(text)); }

void Emit_Library_Label(const std::string& name) { HeaderLines.push_back(Lower_Ascii(name) + ":"); }

void Emit_Library_Line(const std::string& text) { HeaderLines.push_back(Lower_Ascii(text)); }

// ---- One-instruction writers ---------------------------------------------------

namespace {

// "Op operand,WREG" or "Op operand".
void Emit_File_Op(const char* mnemonic, const std::string& operand, int toFile)
{
    Emit_Library_Instruction(std::string(mnemonic) + " " + operand + (toFile == 0 ? ",WREG" : ""));
}

void Emit_W0_Literal(const char* mnemonic, const std::string& k)
{
    Emit_Library_Instruction(std::string(mnemonic) + " #" + k + ",W0");
}

// The register names SR: its data address is that of SR. While no SR is
// declared (no device loaded) only the name itself counts.
bool Is_Status_Register(const std::string& reg)
{
    if (Upper_Ascii(reg) == "SR")
        return true;
    const int32_t srAddress = Get_Operand_Address("SR");
    return srAddress != 0 && Get_Operand_Address(reg) == srAddress;
}

// "Op.w SR,#bit" on SR, else "Op.b reg,#bit".
void Emit_Bit_Op(const char* mnemonic, const std::string& reg, const std::string& bit)
{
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
void Emit_Library_Movb(const std::string& operand, int toFile) { Emit_File_Op("Mov.b", operand, toFile); }
void Emit_Library_Clrb(const std::string& operand) { Emit_Library_Instruction("Clr.b " + operand); }
void Emit_Library_Movb_To(const std::string& operand) { Emit_Library_Instruction("Mov.b WREG," + operand); }

void Emit_Library_Andb_Literal(const std::string& k) { Emit_W0_Literal("And.b", k); }
void Emit_Library_Addb_Literal(const std::string& k) { Emit_W0_Literal("Add.b", k); }
void Emit_Library_Movb_Literal(const std::string& k) { Emit_W0_Literal("Mov.b", k); }
void Emit_Library_Iorb_Literal(const std::string& k) { Emit_W0_Literal("Ior.b", k); }

void Emit_Library_Subb_Literal(const std::string& k)
{
    uint32_t value = 0;
    std::from_chars(k.data(), k.data() + k.size(), value);
    // The two's complement of the low byte; a k of 0 adds nothing.
    const uint32_t m = (256u - (value & 0xFFu)) & 0xFFu;
    Emit_W0_Literal("Add.b", std::to_string(m));
}

void Emit_Library_Clrwdt_Or_Nop() { Emit_Library_Instruction(DeclareSettings.WATCHDOG == 1 ? "Clrwdt" : "Nop"); }

void Emit_Library_Clrwdt()
{
    if (DeclareSettings.WATCHDOG == 1)
        Emit_Library_Instruction("Clrwdt");
}

void Emit_Library_Btss(const std::string& reg, const std::string& bit) { Emit_Bit_Op("Btss", reg, bit); }
void Emit_Library_Btsc(const std::string& reg, const std::string& bit) { Emit_Bit_Op("Btsc", reg, bit); }
void Emit_Library_Bset(const std::string& reg, const std::string& bit) { Emit_Bit_Op("Bset", reg, bit); }
void Emit_Library_Bclr(const std::string& reg, const std::string& bit) { Emit_Bit_Op("Bclr", reg, bit); }
void Emit_Library_Btssw(const std::string& reg, const std::string& bit)
{
    Emit_Library_Instruction("Btss.w " + reg + ",#" + bit);
}
void Emit_Library_Btscw(const std::string& reg, const std::string& bit)
{
    Emit_Library_Instruction("Btsc.w " + reg + ",#" + bit);
}
void Emit_Library_Set_Carry() { Emit_Library_Instruction("Bset.w SR,#0"); }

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
    const std::size_t prefixLength = name[0] == 'L' ? 3 : 4;
    return name[prefixLength] != 'K';
}

} // namespace

std::string Map_Port_To_Lat(const std::string& name)
{
    return Is_Library_Port_Name(name) && Is_Port_Or_Lat_Name(name) ? Lat_Name_Of(name) : std::string();
}

std::string Map_Port_To_Tris(const std::string& name)
{
    return Is_Library_Port_Name(name) ? Tris_Name_Of(name) : name;
}

std::string Map_Port_To_Port(const std::string& name)
{
    return Is_Library_Port_Name(name) ? Port_Name_Of(name) : std::string();
}

// ---- Routine texts ---------------------------------------------------------------

namespace {

std::string Substitute(std::string line, const TLibrarySubstitutions& substitutions)
{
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
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = Trim_Text(Substitute(std::string(text.substr(start, end - start)), substitutions));
        start = end + 1;
        if (line.empty())
            continue;
        if (line[0] == '|')
            Emit_Library_Line(line.substr(1));
        else if (line == "{idle}")
            Emit_Library_Clrwdt_Or_Nop();
        else if (line[0] == '.' || line[0] == ';')
            Emit_Library_Line(line);
        else if (line.back() == ':' && line.find(' ') == std::string::npos)
            Emit_Library_Label(line.substr(0, line.size() - 1));
        else
            Emit_Library_Instruction(line);
    }
}
