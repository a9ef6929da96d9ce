#include "tests/expressions/basic_run.h"

#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/variables.h"

namespace exprtest {

namespace {

std::vector<std::string> With_Device(const std::vector<std::string>& lines)
{
    std::vector<std::string> all = {"Device 24FJ64GA002"};
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

// Every name of the variable table as a symbol of the simulator (register
// names, device registers, variables with their byte names, temporaries).
sim24::Options Symbols_Of_Variable_Table()
{
    sim24::Options options;
    for (const SymbolTable& entry : VariableTable) {
        if (entry.Name.empty() || entry.Address < 0 || entry.Address > 0xFFFF) continue;
        if (entry.TypeCode == tcIntConst || entry.TypeCode == tcFloatConst || entry.TypeCode == tcLabel) continue;
        options.symbols.emplace_back(TBasicResult::Lower(entry.Name), entry.Address);
    }
    return options;
}

} // namespace

std::string TBasicResult::Symbol(const std::string& name) const
{
    for (const TVariable& v : Variables)
        if (v.Name == name) return Lower(v.AsmText);
    return Lower(name);
}

bool TBasicResult::Bit(const std::string& name) const
{
    for (const TVariable& v : Variables)
        if (v.Name == name && v.Bit >= 0) return (Machine->byte(Lower(v.AsmText)) >> v.Bit) & 1;
    ADD_FAILURE() << "no bit variable " << name;
    return false;
}

uint32_t BasicRun::Run_Driver_Passes()
{
    Set_Compile_Defaults();
    PassNumber = 1;
    Reset_Pass_State();
    DeclareSettings.XTAL = 4.0;
    ErrorCount = 0;
    EXPECT_TRUE(Read_Test_Device());
    RamUsed = 0;
    for (uint32_t pass = 1; pass <= 4; ++pass) {
        const bool completed = pass == 1 ? Compile_Lines("", "") : Run_Pass(pass);
        if (!completed) {
            Report_Misplaced_Block_End();
            Collect_Extra_Errors();
            return pass;
        }
        if (pass < 4) {
            Arrange_Variables();
            if (ErrorCount > 0) return pass;
        }
    }
    Collect_Extra_Errors();
    return 4;
}

TLineList BasicRun::Compile_Basic(const std::vector<std::string>& lines)
{
    PassTest::SetUp();
    Load(Merged_Program(With_Device(lines)));
    Run_Driver_Passes();
    return Code_Lines();
}

TBasicResult BasicRun::Run_Basic(const std::vector<std::string>& lines, uint64_t maxSteps)
{
    TBasicResult result;
    PassTest::SetUp();
    Load(Merged_Program(With_Device(lines)));
    const uint32_t passes = Run_Driver_Passes();
    result.Messages = Messages();
    result.Asm = AsmLines;
    if (passes != 4 || ErrorCount > 0) {
        result.Failure = "the compile stopped after pass " + std::to_string(passes);
        return result;
    }
    for (const std::string& line : lines) {
        // "Dim NAME As ..." declares NAME.
        const size_t dim = line.find("Dim ");
        if (dim != 0) continue;
        const size_t end = line.find(' ', 4);
        std::string name = line.substr(4, end == std::string::npos ? std::string::npos : end - 4);
        for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        Lookup_Operand(0, name);
        result.Variables.push_back({name, CurrentOperand.AsmText,
                                    CurrentOperand.TypeCode == tcBit ? static_cast<int>(CurrentOperand.BitOrLength) : -1});
    }
    result.Program = "    .text\n__reset:\n";
    for (const std::string& line : AsmLines) result.Program += line + "\n";
    result.Program += "__end_of_program:\n    bra __end_of_program\n";
    result.Machine = std::make_shared<sim24::Machine>(Symbols_Of_Variable_Table());
    try {
        result.Machine->load_text(result.Program, "program.s");
    } catch (const sim24::AsmError& e) {
        result.Failure = e.what();
        return result;
    }
    result.Machine->run(maxSteps);
    if (result.Machine->result().reason != sim24::Stop::EndLoop) result.Failure = result.Machine->result().report();
    return result;
}

}  // namespace exprtest
