// Whole programs that the compiler refuses at the line at fault, where it
// used to report "Compiled OK" on an output that the assembler or linker then
// refused, or that did something else than the program says: names that
// meet the assembler's own symbols, a Let without its target, float
// constants beyond the range of their format or with no whole number where
// one is taken, array and String lengths that are no positive count, a
// one-letter variable and a label of that letter; a sign before a name that
// the command cannot apply; and the one report of a statement that
// continues on further lines or of a block head whose condition is refused.
// Beside each, the nearest program that is sound still compiles and runs.
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace refusedtest {

class RefusedPrograms : public BasicRun {
protected:
    // The name that a Dim or Symbol line declares.
    static std::string Declared_Name(const std::string& line)
    {
        const size_t start = line.find(' ') + 1;
        return line.substr(start, line.find_first_of(" [=", start) - start);
    }

    // The program is refused with one report, the message, at its line
    // `line` (counted from the first line given, 1 for the first).
    void Expect_Refused(const std::vector<std::string>& lines, const std::string& message, size_t line)
    {
        // Run_Basic's merged program numbers the first line given 3 (its
        // Device line stands before it).
        const TBasicResult r = Run_Basic(lines);
        EXPECT_FALSE(r.Ran()) << lines[line - 1];
        ASSERT_EQ(r.ReportLines.size(), 1u) << lines[line - 1] << "\n" << Lines_Text(r.ReportLines);
        EXPECT_EQ(r.Messages[0], message) << lines[line - 1];
        EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), std::to_string(line + 2)) << lines[line - 1];
    }
};

// A label or a procedure named like a register, a Declare's equate, a
// compiler system variable that the program uses, a status bit or a symbol of
// the program's frame would define that symbol a second time. A system
// variable is declared on first use: one that the program never uses leaves
// its name free.
TEST_F(RefusedPrograms, LabelsAndProceduresNamedLikeTheCompilersSymbols)
{
    // TQ7 is the temporary of the product, BPF the flags of the bus
    // condition, PRTA1 and TQ1H words of the Button routine that #Enable
    // brings in.
    const char* const names[] = {"PORTB", "TRISB", "LATB", "SR", "SPLIM", "WREG0", "__XTAL", "TQ7", "BPF",
                                 "Prta1", "Tq1H", "OV", "__eof", "__Reset", "galvex_main_start_", "__MathError",
                                 "_StackSize", "__SYSCOM_HBUSHELPERS_REQ_"};
    for (const std::string name : names) {
        // A register or status flag of the device is named as such.
        const bool reg = name == "PORTB" || name == "TRISB" || name == "LATB" || name == "SR" || name == "SPLIM" ||
                         name == "WREG0";
        const std::string clash = "Duplicate label and variable name found '" + name + "' " +
                                  (reg         ? ": the 24FJ64GA002 has a register of this name; choose another name"
                                   : name == "OV" ? ": the 24FJ64GA002 has a status flag of this name; choose another name"
                                                  : "");
        // The Declare and the commands that declare __XTAL, the system
        // variables and the request constant come after the label: pass 3
        // finds them.
        Expect_Refused({"Dim Ww As Word", name + ":", "Ww = Ww * 3 + Ww", "HBStart", "Declare Xtal 8", "Goto " + name,
                        "#Enable Button"},
                       clash, 2);
        Expect_Refused({"Dim Ww As Word", "Proc " + name + "()", "Ww = Ww * 3 + Ww", "EndProc", name + "()", "HBStop",
                        "Declare Xtal 8", "#Enable Button"},
                       clash, 2);
    }
    // The same names of system variables in a program that uses none of
    // them: labels and a procedure that run.
    const TBasicResult unused = Run_Basic({"Dim Ww As Word", "Proc Cstr_Ct()", "Ww = Ww + 4", "EndProc", "Gen3:",
                                           "Ww = Ww + 1", "Cstr_Ct()", "If Ww < 11 Then Goto Gen3", "Tq7:", "Bpf:",
                                           "Gpr:", "Prta1:", "Pinm1:", "Tq1H:", "Krm_Var2:", "Krl_Var0HH:",
                                           "Tq__Rnd:", "_Fp_Flags:", "__Osm:"});
    ASSERT_TRUE(unused.Ran()) << unused.Report();
    EXPECT_EQ(unused.Word("Ww"), 15);
    // One-letter labels meet the status bits C, Z and N.
    for (const std::string name : {"C", "Z", "N"})
        Expect_Refused({"Dim Ww As Word", name + ":", "Ww = Ww + 1"},
                       "Duplicate label and variable name found '" + name + "' ", 2);
    // Names beside them are free.
    const TBasicResult r = Run_Basic({"Dim Ww As Word", "Proc PortBx()", "Ww = Ww + 2", "EndProc", "Tq8x:",
                                      "Ww = Ww + 1", "PortBx()", "If Ww < 9 Then Goto Tq8x", "Wreg:", "Q:"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Ww"), 9);
}

// WREG names working register 0 in every operand: a variable of that name
// is refused as W0 is; a constant or an alias of that name is no variable.
// A frame symbol cannot be a variable, a constant or an alias either, and a
// system variable's name cannot be a constant, an alias or a data table.
TEST_F(RefusedPrograms, VariablesConstantsAndAliasesNamedLikeTheCompilersSymbols)
{
    const std::string wreg = "'WREG' is a Protected Keyword used by the compiler or assembler, and cannot be used at "
                             "this position";
    for (const std::string dim : {"Dim WREG As Byte", "Dim WREG As Word", "Dim WREG As Dword", "Dim WREG As Float",
                                  "Dim WREG As Double", "Dim WREG As Bit", "Dim WREG[2] As Byte",
                                  "Dim WREG As String * 3"})
        Expect_Refused({"Dim Ww As Word", dim, "Ww = 1"}, wreg, 2);
    for (const std::string dim : {"Dim __EOF As Byte", "Dim __Reset As Word", "Dim _stacksize[2] As Word",
                                  "Dim __MathError As 5", "Symbol Galvex_Code_Start_ = Ww", "Dim __EOF As Ww.LowByte"}) {
        Expect_Refused({"Dim Ww As Word", dim, "Ww = 1"}, "Duplicate Variable '" + Declared_Name(dim) + "' ", 2);
    }
    for (const std::string dim : {"Dim TQ7 As 5", "Symbol BPF = 5", "Dim GPR As Ww", "Symbol TQ0 = PORTB.1",
                                  "Dim KRM_VAR1 As Ww.HighByte", "Dim TQ4 As 2.5"}) {
        Expect_Refused({"Dim Ww As Word", dim, "Ww = 1"},
                       Declared_Name(dim) +
                           " is a compiler system variable and must be declared as an unsigned word variable",
                       2);
    }
    Expect_Refused({"Dim Ww As Word", "Dim TQ7 As Code = 1, 2", "Ww = 1"}, "Duplicate Variable 'TQ7' ", 2);
    const TBasicResult r = Run_Basic({"Dim Ww As Word", "Dim WREG As 5", "Symbol Wr = Ww", "Wr = WREG + 1"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Ww"), 6);
}

// Names that the compiler declares for itself while it compiles (the
// crystal's equate of a Declare, the request constants of the library's
// routines) or that the library text defines (its routine labels): a Dim,
// a Symbol or a label of that name was taken silently, and the compiler's
// own entry, or the assembler's symbol, was then the program's. Before and
// after the line that makes the compiler's name, each is refused at its
// line.
TEST_F(RefusedPrograms, NamesThatTheCompilerDeclaresWhileItCompiles)
{
    const struct {
        std::string Declaration, Maker, Message;
    } cases[] = {
        {"Dim __XTAL As Byte", "Declare Xtal 8", "Duplicate Variable '__XTAL' "},
        {"Symbol __Xtal = 5", "Declare Xtal 8", "Duplicate Variable '__Xtal' "},
        {"Dim __XTAL[3] As Word", "Declare Xtal 8", "Duplicate Variable '__XTAL' "},
        {"Dim Xq As __XTAL", "Declare Xtal 8", "Variable type declaration missing or incorrect"},
        {"Dim __SYSCOM_ALCD_CLS_REQ_ As Byte", "Cls", "Duplicate Variable '__SYSCOM_ALCD_CLS_REQ_' "},
        {"Dim __print As Word", "Cls", "Duplicate Variable '__print' "},
        {"Symbol __Print = 3", "Cls", "Duplicate Variable '__Print' "},
        {"__print:", "Cls", "Duplicate label and variable name found '__print' "},
    };
    for (const auto& c : cases) {
        Expect_Refused({"Dim Ww As Word", c.Declaration, "Ww = 1", c.Maker}, c.Message, 2);
        Expect_Refused({"Dim Ww As Word", c.Maker, c.Declaration, "Ww = 1"}, c.Message, 3);
    }
    // Without the line that makes it the name is the program's; names beside
    // them are free, and the equate reads as the crystal's frequency.
    const TBasicResult r = Run_Basic({"Dim Ww As Word", "Dim __XTAL As Byte", "Dim __Printx As Byte",
                                      "Dim Fq As Dword", "__XTAL = 3", "__Printx = 4", "Ww = __XTAL + __Printx"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Ww"), 7);
    const TBasicResult x = Run_Basic({"Declare Xtal 8", "Dim Fq As Dword", "Dim Print_ As Byte", "Fq = __XTAL", "Cls"});
    ASSERT_TRUE(x.Ran()) << x.Report();
    EXPECT_EQ(x.Dword("Fq"), 8000000u);
}

// Let without a target: the value would go into W0 or nowhere.
TEST_F(RefusedPrograms, LetWithoutItsTarget)
{
    Expect_Refused({"Dim B As Byte", "Dim Ww As Word", "Let = B + Ww"}, "Item is Missing", 3);
    Expect_Refused({"Dim B As Byte", "Let"}, "Item is Missing", 2);
    const TBasicResult r = Run_Basic({"Dim B As Byte", "Dim Ww As Word", "B = 3", "Let Ww = B + 4"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Ww"), 7);
}

// A float constant beyond the range of the format it is written into (the
// single's 3.4E38 for a Float, the double's 1.8E308 for a Double) compiled
// as 0; it is reported at its line wherever it stands.
TEST_F(RefusedPrograms, FloatConstantsBeyondTheirFormat)
{
    const std::string bad = "Incorrect floating point value. Possibly too many digits";
    const std::vector<std::string> head = {"Dim F As Float", "Dim D As Double", "Dim B As Byte"};
    const char* const statements[] = {
        "F = 1e39", "F = -1E39", "D = 1e309", "D = -2.5E308", "F = F * 1e39", "D = D + 1e309",
        "If F > 1e39 Then B = 1", "If D < 1e309 Then B = 1", "Dim G As Float = 1E39", "Dim E As Double = 1e309",
        "Symbol Big = 1e39 : F = Big", "Dim Big As 1e39 : F = Big", "Dim Huge As 1e309 : D = Huge",
        "Dim Tab1 As Code = As Float 1.5, 1e39", "Dim Tab1 As Code = As Double 1.5, 1e309",
        "Dim Fa[2] As Float = 1.0, 1e39", "F = Fabs(1e39)",
    };
    for (const char* statement : statements) {
        std::vector<std::string> lines = head;
        lines.push_back(statement);
        Expect_Refused(lines, bad, lines.size());
    }
    // The largest values of each format, and a single's overflow that a
    // Double holds.
    const TBasicResult r = Run_Basic({"Dim F As Float", "Dim D As Double", "F = 3.4E38", "D = 1e39",
                                      "Dim Tab1 As Code = As Double 1e39, 1.7E308"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->float32(r.Symbol("F")), 3.4e38f);
    EXPECT_EQ(r.Machine->float64(r.Symbol("D")), 1e39);
}

// A float constant beyond the single's range where a whole number is taken
// of it (an integer destination, an integer sum, comparison, loop bound,
// index, Case, argument or printed character) has none: it compiled as 0
// (or as the digits before its "E"); it is reported at its line. So is a
// number beyond the double's range in a constant expression, which is
// folded in extended precision (and Print stopped the compiler on it).
// Double places take the single's overflow, and the fold computes it.
TEST_F(RefusedPrograms, FloatConstantsThatHaveNoWholeNumber)
{
    const std::string bad = "Incorrect floating point value. Possibly too many digits";
    const std::vector<std::string> head = {"Dim B As Byte", "Dim W As Word", "Dim L As Dword", "Dim Sw As SWord",
                                           "Dim Bt As Bit", "Dim Ba[4] As Byte", "Dim D As Double",
                                           "Proc Pw(X As Word)", "W = X", "EndProc", "Proc Pd(X As Double)",
                                           "D = X", "EndProc"};
    // Each refused at its first line.
    const std::vector<std::vector<std::string>> statements = {
        {"B = 1e39"}, {"W = 1e309"}, {"L = -1E39"}, {"Bt = 1e39"}, {"Sw = -3.5E38"}, {"W = W + 1e39"},
        {"B = B * 1e309"}, {"Ba[1e39] = 1"}, {"W = Ba[W] + 1e39"}, {"If W < 1e39 Then B = 1"},
        {"If Sw > -1e39 Then", "B = 1", "EndIf"}, {"While W <> 1e39", "Wend"}, {"For W = 0 To 1e39", "Next"},
        {"For W = 1e39 To 1", "Next"}, {"For W = 0 To 9 Step 1e39", "Next"},
        {"For D = 0 To 9 Step 1e309", "Next"}, {"Select W", "Case 1e39", "B = 1", "EndSelect"},
        {"Select W", "Case 1 To 1e39", "B = 1", "EndSelect"}, {"Print 1e39"}, {"Print 1e309"},
        {"Print At 1, 1, 1e309"}, {"DelayMs 1e39"}, {"Pw(1e39)"}, {"Pd(1e309)"}, {"W = 1e309 - 1e309"},
        {"D = 1e309 / 10"},
    };
    for (const std::vector<std::string>& statement : statements) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), statement.begin(), statement.end());
        const size_t first = statement[0].starts_with("Select") ? 2 : 1;
        Expect_Refused(lines, bad, head.size() + first);
    }
    std::vector<std::string> sound = head;
    for (const char* line : {"Dim E As Double", "D = 1e39", "D = D + 1e39", "B = 0", "If D > 1e38 Then B = B + 1",
                             "Select D", "Case 2e39", "B = B + 2", "EndSelect", "Pd(2e39)", "E = D",
                             "W = 1e39 / 1e37", "L = 3.4E38 / 1E30", "For D = 0 To 1e39 Step 5e38", "B = B + 4",
                             "Next"})
        sound.push_back(line);
    const TBasicResult r = Run_Basic(sound);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->float64(r.Symbol("E")), 2e39);
    EXPECT_EQ(r.Byte("B"), 3 + 4 * 3);
    EXPECT_EQ(r.Word("W"), 100u);
    EXPECT_EQ(r.Dword("L"), 340000000u);
}

// A String is no array, and a whole alias of a String or Byte array takes
// from 1 to the target's length of elements: the length in brackets was
// dropped (Dim Ar[5] As String * 3 made one String) or the alias took the
// whole target ([0], [-1]) or bytes behind it.
TEST_F(RefusedPrograms, BracketLengthsThatNoDeclarationTakes)
{
    const std::vector<std::string> head = {"Dim S1 As String * 4", "Dim Ww As Word"};
    const std::pair<const char*, const char*> cases[] = {
        {"Dim Ar[5] As String * 3", "String arrays not supported in this version of the compiler"},
        {"Dim Sx[0] As S1", "Too few elements in Array 'Sx' declaration. Minimum value is 1"},
        {"Dim Sx[-1] As S1", "Too few elements in Array 'Sx' declaration. Minimum value is 1"},
        {"Dim Sx[6] As S1", "Too many elements in Array 'Sx' declaration. Maximum value is 5"},
        {"Dim Sx[2] As Ww", "Variable type declaration missing or incorrect"},
    };
    for (const auto& [line, message] : cases)
        Expect_Refused({head[0], head[1], line, "Ww = 1"}, message, 3);
    const TBasicResult r = Run_Basic({head[0], head[1], "Dim Sx[2] As S1", "S1 = \"abcd\"", "Sx[1] = \"Z\"",
                                      "Ww = S1[1]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Ww"), 'Z');
}

// An At address that names nothing is reported, not taken as address 0 (the
// working register W0); a variable's name, with or without an offset, places
// the new one on it.
TEST_F(RefusedPrograms, AtAddressesThatNameNothing)
{
    for (const char* line : {"Dim Xw As Word At Nothere", "Dim Xa[2] As Word At Nothere",
                             "Dim Xs As String * 3 At Nothere", "Dim Xb As Byte At Nothere + 2"})
        Expect_Refused({line, "Dim Ww As Word", "Ww = 1"}, "Item ' NOTHERE ' not found", 1);
    const TBasicResult r = Run_Basic({"Dim Ww As Word", "Dim Hi As Byte At Ww + 1", "Dim Lo As Byte At Ww",
                                      "Dim Wz As Word At Yy", "Dim Yy As Word", "Ww = $1234", "Yy = 77"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("Hi"), 0x12);
    EXPECT_EQ(r.Byte("Lo"), 0x34);
    EXPECT_EQ(r.Word("Wz"), 77);
}

// A one-letter variable and a label of that letter (the variable's key is
// "_" and the letter, so the label's own look-up never met it).
TEST_F(RefusedPrograms, OneLetterVariableAndLabel)
{
    Expect_Refused({"Dim V As Byte", "V:", "V = V + 1"}, "Duplicate label and variable name found 'V' ", 2);
    Expect_Refused({"Dim Q As Word", "Proc Pq()", "Dim K As Byte", "K:", "K = 1", "EndProc", "Pq()"},
                   "Duplicate label and variable name found 'Pq_K' ", 4);
    const TBasicResult r = Run_Basic({"Dim V As Byte", "W:", "V = V + 1", "If V < 3 Then Goto W"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("V"), 3);
}

// An error ends its statement with the lines that continue it: they are not
// compiled as statements of their own, which reported a second, false error.
TEST_F(RefusedPrograms, AnErrorEndsTheContinuedStatement)
{
    const struct {
        std::vector<std::string> Program;
        const char* Message;
        size_t Line;
    } cases[] = {
        {{"W = 1 + _", "  2"}, "Item ' W ' not found", 1},
        {{"HRSOut Zz, _", "  65, _", "  66"}, "Item ' ZZ ' not found", 1},
        {{"Print Zz, _", "  \"abc\""}, "Item ' ZZ ' not found", 1},
        {{"HRSOut Zz, _", "  65"}, "Item ' ZZ ' not found", 1},
        {{"HRSOut Zz, _' a comment", "  65"}, "Item ' ZZ ' not found", 1},
        {{"HRSOut 64, Zz, _", "  65"}, "Item ' ZZ ' not found", 1},
        {{"Dim A As Word", "If Zz = 1 Or _", "  A = 2 Then A = 3"}, "Item ' ZZ ' not found", 2},
        {{"HRSOut 64, _", "  Zz, _", "  65"}, "Item ' ZZ ' not found", 2},
    };
    for (const auto& c : cases) Expect_Refused(c.Program, c.Message, c.Line);
    // An underscore that continues nothing leaves the next line a statement:
    // inside quotes, in a name, and before a blank.
    for (const char* line : {"HRSOut Zz, \"x _\"", "HRSOut Zz, Zz_", "HRSOut Zz, _ ' a comment"}) {
        const TBasicResult r = Run_Basic({line, "HRSOut Yy"});
        ASSERT_EQ(r.ReportLines.size(), 2u) << line << "\n" << Lines_Text(r.ReportLines);
        EXPECT_EQ(Report_Line_Number(r.ReportLines[1]), "4") << line;
    }
    // A program without an error continues its statements as always.
    const TBasicResult r = Run_Basic({"Dim A As Word", "Dim B As Word", "A = 1 + _", "  2 + _", "  3", "B = A"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("B"), 6);
}

// A block head whose condition (or selector) is refused still opens its
// block: its ElseIf, Else, Case and closing lines are not reported again.
TEST_F(RefusedPrograms, ARefusedConditionStillOpensItsBlock)
{
    const std::string notFound = "Item ' ZZ ' not found";
    const struct {
        std::vector<std::string> Program;
        std::string Message;
        size_t Line;
    } cases[] = {
        {{"Dim Sx As String * 8", "Dim A As Word", "If Sx > 65 Then", "A = 1", "EndIf"},
         "Unknown or Unsupported Comparison", 3},
        {{"Dim A As Word", "If Zz > 65 Then", "A = 1", "EndIf", "A = 2"}, notFound, 2},
        {{"Dim A As Word", "If Zz > 65 Then", "A = 1", "Else", "A = 2", "EndIf"}, notFound, 2},
        {{"Dim A As Word", "If A = 1 Then", "A = 1", "ElseIf Zz > 65 Then", "A = 3", "Else", "A = 2", "EndIf"},
         notFound, 4},
        {{"Dim A As Word", "If A = 1 Then", "A = 1", "ElseIf Zz > 65 Then A = 3", "A = 4", "EndIf"}, notFound, 4},
        {{"Dim A As Word", "While A < 3", "If Zz > 65 Then", "A = 1", "Else", "If A = 2 Then", "A = 3", "EndIf",
          "EndIf", "Wend"},
         notFound, 3},
        {{"Dim A As Word", "While Zz > 65", "A = 1", "Wend"}, notFound, 2},
        {{"Dim A As Word", "Select Zz", "Case 1", "A = 1", "Case Else", "A = 2", "EndSelect", "A = 3"}, notFound, 2},
        {{"Dim Sx As String * 8", "Dim A As Word", "Select Sx + 1", "Case 1", "A = 1", "EndSelect"},
         "Unrecognised, or Unsupported Expression for this combination of variable types", 3},
    };
    for (const auto& c : cases) Expect_Refused(c.Program, c.Message, c.Line);
    // A block that is not closed is still reported, at its head.
    for (const auto& [program, missing] :
         {std::pair<std::vector<std::string>, std::string>{{"Dim A As Word", "If Zz > 65 Then", "A = 1"},
                                                           "If without corresponding EndIf "},
          {{"Dim A As Word", "Select Zz", "Case 1"}, "Select without corresponding EndSelect "}}) {
        const TBasicResult r = Run_Basic(program);
        ASSERT_EQ(r.ReportLines.size(), 2u) << Lines_Text(r.ReportLines);
        EXPECT_EQ(r.Messages[1], missing);
        EXPECT_EQ(Report_Line_Number(r.ReportLines[1]), "4");
    }
}

// A Symbol whose value continues on further lines is passed over whole by
// the passes that do not declare it; what follows a colon on its last line
// is compiled.
TEST_F(RefusedPrograms, ASymbolContinuedOnFurtherLines)
{
    const TBasicResult r = Run_Basic({"Dim A As Word", "Dim B As Word", "Symbol K = 1 + _", "  2",
                                      "Symbol L = K + _' four", "  4 : A = 7", "B = K + L"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("A"), 7);
    EXPECT_EQ(r.Word("B"), 10);
}

// A For whose head is refused, a refused Case line, an ElseIf without its
// Then or condition, a While whose statements lack their colon and a macro
// definition that is refused still open their block: the closing word is
// not reported as misplaced, the block's lines are compiled (a Break in a
// refused loop leaves it), and so are the lines after the block (an unknown
// name there is reported at its line). A Case item is reported at its
// Select's line.
TEST_F(RefusedPrograms, ARefusedHeadItemOrDefinitionStillOpensItsBlock)
{
    const std::string inline14 =
        "'PRINT' is a Protected Keyword used by the compiler or assembler, and cannot be used at this position";
    const struct {
        std::vector<std::string> Program;   // the block; "Av = Rr" follows it
        std::string Message;
        size_t Line;
    } cases[] = {
        {{"For Sx = 0 To 3", "Av = 1", "Next"}, "SX is an unsupported variable type/value at this position", 1},
        {{"For Av = Bv To 3", "Av = 1", "Next Av"},
         "Bit type variables are not valid in For-Next. Use a Repeat-Until loop instead", 1},
        {{"For Av = 0 To 3 Step", "Av = 1", "Next"}, "Item is Missing", 1},
        {{"For Av = 0 To 3 Step Sx", "Av = 1", "Next"}, "SX is an unsupported variable type/value at this position", 1},
        {{"For Av = To 3", "Av = 1", "Next"}, "Item is Missing", 1},
        {{"For Av = 0 To Step 2", "Av = 1", "Next"}, "Item is Missing", 1},
        {{"For Av = Print To 3", "Av = 1", "Next"}, inline14, 1},
        {{"For Av = 0 3", "Av = 1", "Next"}, "To directive missing", 1},
        {{"For Sx = 0 To 3 : Av = 1 : Next"}, "SX is an unsupported variable type/value at this position", 1},
        {{"While Av < 3", "For Zz = 0 To 3", "Break", "Next", "Av = Av + 1", "Wend"}, "Item ' ZZ ' not found", 2},
        // A Case value is reported at its Case line.
        {{"Select Av", "Case ~Fv", "Av = 1", "Case 2", "Av = 2", "EndSelect"},
         "Floating point not supported with complement ", 2},
        {{"Select Av", "Case Abs Bv", "Av = 1", "EndSelect"}, "Cannot use an Inline Command at this position ", 2},
        {{"Lq:", "Select Av", "Case -Lq", "Av = 1", "EndSelect"},
         "Cannot precede a label name with a sign or complement ", 3},
        {{"Select Av", "Case", "Av = 1", "Case Else", "Av = 2", "EndSelect"}, "Item is Missing ", 2},
        {{"Select Av", "Case 1 : Av = 1", "Case 2", "Av = 2", "EndSelect"}, "Colon not allowed after Case", 2},
        {{"Select Av", "Case 1", "Case Else : Av = 2", "EndSelect"}, "Colon not allowed after Case Else", 3},
        {{"Select Print", "Case 1", "Av = 1", "EndSelect"}, inline14, 1},
        {{"If Av = 1 Then", "Av = 3", "ElseIf Av = 2", "Av = 1", "Else", "Av = 4", "EndIf"},
         "Then directive missing from ElseIf command", 3},
        {{"If Av = 1 Then", "Av = 3", "ElseIf", "Av = 1", "EndIf"}, "General Syntax Error", 3},
        {{"While Av < 3 Av = 1", "Av = 2", "Wend"}, "Colon Required between commands", 1},
        {{"While Av < 3 Av = 1 : Wend"}, "Colon Required between commands", 1},
        {{"Mm Macro P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11", "Av = 1", "Endm"},
         "Macro parameter limit of 10 Exceeded", 1},
        {{"Cv Macro P1", "Av = 1", "Endm"}, "Duplicate Macro and Variable name found 'CV'", 1},
        {{"Mm Macro P1 \\ Word Q", "Av = 1", "Endm"}, "Unrecognised, Illegal or Unresolvable character found 'Q '", 1},
        {{"W0 Macro P1", "Av = 1", "Endm"},
         "'W0' is a Protected Keyword used by the compiler or assembler, and cannot be used at this position", 1},
    };
    const std::vector<std::string> head = {"Dim Av As Word", "Dim Bv As Bit", "Dim Cv As Word", "Dim Fv As Float",
                                           "Dim Sx As String * 8"};
    for (const auto& c : cases) {
        std::vector<std::string> program = head;
        program.insert(program.end(), c.Program.begin(), c.Program.end());
        program.push_back("Av = Rr");
        const std::string shown = c.Program[c.Line - 1];
        const TBasicResult r = Run_Basic(program);
        ASSERT_EQ(r.Messages, (std::vector<std::string>{c.Message, "Item ' RR ' not found"}))
            << shown << "\n" << Lines_Text(r.ReportLines);
        // Run_Basic numbers the first line given 3 (its Device line stands before it).
        EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), std::to_string(head.size() + c.Line + 2)) << shown;
        EXPECT_EQ(Report_Line_Number(r.ReportLines[1]), std::to_string(program.size() + 2)) << shown;
    }
}

// An operand that is left out is reported as missing ("Item is Missing"),
// whichever command reads it; a value missing after an operator is still a
// value expected.
TEST_F(RefusedPrograms, AMissingOperandIsReportedAsMissing)
{
    const char* const statements[] = {
        "High", "Low", "Input", "Output", "Toggle", "SetPin", "ClearPin", "Inc", "Dec", "Rol", "Ror",
        "PulsOut", "SetBit", "ClearBit", "LoadBit", "LoadBit Wv, , 1", "Branch", "Branch , [L0]", "BranchL",
        "Wv = GetBit(, 1)", "Wv = IntToFix8_8()", "Wv = Dig , 1", "DelayMs", "Swap Wv,", "ClearBit Wv,",
        "Print At 1,",
    };
    for (const std::string statement : statements)
        Expect_Refused({"Dim Wv As Word", "L0:", statement}, "Item is Missing", 3);
    Expect_Refused({"Dim Wv As Word", "Wv = 3 +"}, "Value Expected", 2);
}

// A message names an operand as the statement writes it, never by a symbol
// of the compiler's own: the byte that holds a bit, a procedure's local
// variable or label, a procedure's result or its call marker, the spelling
// of a one-letter name, the value of a named constant. The bit number of
// SetBit and ClearBit is no floating-point constant, and none of the bit
// commands takes a label for it.
TEST_F(RefusedPrograms, MessagesNameTheOperandsAsTheProgramWritesThem)
{
    const std::string unsupported = " is an unsupported variable type/value at this position";
    const struct {
        std::string Statement;
        std::string Message;
    } cases[] = {
        {"SetBit Flag, 0", "FLAG" + unsupported},
        {"Wv = IntToFix8_8(~Flag)", "FLAG" + unsupported},
        {"Wv = IntToFix8_8(S)", "S" + unsupported},
        {"SetBit Wv, S", "S" + unsupported},
        {"SetBit Wv, 1.5", "1.5" + unsupported},
        {"ClearBit Wv, Kf", "KF" + unsupported},
        {"SetBit Wv, L0", "L0" + unsupported},
        {"LoadBit Wv, L0, 1", "L0" + unsupported},
        {"LoadBit Wv, 1, L0", "L0" + unsupported},
        {"Wv = GetBit(Wv, L0)", "L0" + unsupported},
        {"Swap Wv, Kf", "KF" + unsupported},
        {"Wv = LookUp G, [1, 2]", "G" + unsupported},
        {"G[Fv] = 1", "G" + unsupported},
        {"Wv = Psr() + 1", "PSR" + unsupported},
        {"For Wv = Psr() To 3 : Next", "PSR" + unsupported},
        {"Wv = 1 Psr()", "Unrecognised, Illegal or Unresolvable characters found 'PSR() '"},
        {"S = Str$(Dec Psr())", "PSR" + unsupported},
        {"G[1] = Psr()", "PSR" + unsupported},
        {"Gosub Psr()", "Label 'PSR' not found"},
        {"Wv = CRead S", "S" + unsupported},
        {"Rol LDv", "LDV" + unsupported},
        {"Fv = LSx", "LSX" + unsupported},
        {"G[1] = LSx", "LSX" + unsupported},
        {"Wv = Abs LLab", "LLAB" + unsupported},
        {"Flag = LSx", "FLAG" + unsupported},
        {"Wv = LookUp LLab, [1, 2]", "LLAB" + unsupported},
        {"Wv = LookUpL 1, [LAr]", "LAR" + unsupported},
        {"LAr[LK] = 1", "Index 7 is outside the array LAR"},
    };
    const std::vector<std::string> head = {
        "Dim Wv As Word", "Dim Fv As Float",     "Dim Flag As Bit",    "Dim G[3] As Float",
        "Dim S As String * 4", "Symbol Kf = 1.5", "Goto L0",          "Proc Psr(), String * 8",
        "Result = \"ab\"",  "EndProc",           "Proc Pq()",          "Dim LSx As String * 8",
        "Dim LAr[3] As Byte", "Dim LDv As Double", "Symbol LK = 7",    "LLab:"};
    for (const auto& c : cases) {
        std::vector<std::string> program = head;
        program.push_back(c.Statement);
        program.insert(program.end(), {"EndProc", "L0:", "Pq()"});
        Expect_Refused(program, c.Message, head.size() + 1);
    }
    // Beside them: a float constant is a bit number of LoadBit and GetBit
    // (its whole number), an integer one of SetBit.
    const TBasicResult r = Run_Basic({"Dim Wv As Word", "Dim Bv As Byte", "Wv = 0", "SetBit Wv, 3",
                                      "LoadBit Wv, 1.5, 1", "Bv = GetBit(Wv, 3.0)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Wv"), 10);
    EXPECT_EQ(r.Byte("Bv"), 1);
}

// "$", "%", "#" and the other characters that the scanner reads into a name
// are no characters of an assembler symbol, and no symbol begins with a
// digit: a name or label that holds one is refused at its line, named as
// written, in every form that declares one. The language's own functions
// whose names hold "$" keep working.
TEST_F(RefusedPrograms, NamesThatNoAssemblerSymbolCanHold)
{
    const struct {
        std::vector<std::string> Program;
        const char* Name;
        const char* Character;
        size_t Line;
    } cases[] = {
        {{"Dim A$ As String * 8", "A$ = \"x\""}, "A$", "$", 1},
        {{"Dim A%b As Word", "A%b = 1"}, "A%b", "%", 1},
        {{"Dim W$v As Word", "W$v = 2"}, "W$v", "$", 1},
        {{"Dim Ww As Word", "Dim T#1[2] As Byte"}, "T#1", "#", 2},
        {{"Dim Tb~ As Code = 1, 2"}, "Tb~", "~", 1},
        {{"Dim Ww As Word", "AB#:", "Ww = 1", "Goto AB#"}, "AB#", "#", 2},
        {{"Dim Ww As Word", "AB$:", "Ww = 1", "Goto AB$"}, "AB$", "$", 2},
        {{"Dim Ww As Word", "A#:", "Ww = 1", "Goto A#"}, "A#", "#", 2},
        {{"Symbol S$ = 1"}, "S$", "$", 1},
        {{"Dim Ww As Word", "Proc P$x(Aa As Byte)", "Ww = Aa", "EndProc", "P$x(1)"}, "P$x", "$", 2},
        {{"Dim Ww As Word", "Proc Px(A$ As Byte)", "Ww = A$", "EndProc", "Px(1)"}, "A$", "$", 2},
        {{"Dim Ww As Word", "Proc Px()", "Lb%:", "Ww = 1", "EndProc", "Px()"}, "Lb%", "%", 3},
        {{"Dim Ww As Word", "E$ EData 1, 2"}, "E$", "$", 2},
    };
    for (const auto& c : cases)
        Expect_Refused(c.Program, std::string("Illegal character '") + c.Character + "' in name '" + c.Name + "'",
                       c.Line);
    Expect_Refused({"Dim Ww As Word", "Dim 1Ab As Word"}, "Name '1Ab' cannot start with a numeric value", 2);
    // A macro of such a name: its own report stands first, at its line.
    const TBasicResult macro = Run_Basic({"Dim Ww As Word", "M$ Macro", "Ww = 1", "Endm", "M$"});
    ASSERT_FALSE(macro.ReportLines.empty());
    EXPECT_EQ(macro.Messages[0], "Illegal character '$' in name 'M$'");
    EXPECT_EQ(Report_Line_Number(macro.ReportLines[0]), "4");

    const TBasicResult r = Run_Basic({"Dim Sx As String * 8", "Dim Ww As Word", "Dim Dd As Word", "Ww = 305",
                                      "Sx = Str$(Dec Ww)", "Sx = Left$(Sx, 2)", "Dd = Val(Sx, Dec)", "Sx = Mid$(\"ab7\", 3, 1)",
                                      "Ww = Val(Sx, Dec)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Dd"), 30);
    EXPECT_EQ(r.Word("Ww"), 7);
}

// A "-" or "~" before a name that a command reads as its own item and has
// no way to apply (what it sends, what receives a value, an index) is
// refused at its line instead of being passed over; a sign before a number
// stays the number's.
TEST_F(RefusedPrograms, ASignThatTheCommandCannotApply)
{
    const std::string message = "Cannot precede this item with a sign or complement at this position";
    for (const std::string statement : {"SHOut PORTB.0, PORTB.1, MsbFirst, [-Bv]", "OWrite PORTB.2, 1, [~Bv]",
                                        "SHIn PORTB.0, PORTB.1, MsbPre, [-Bv]", "HSerIn [~Bv]",
                                        "Wv = LookUp -Bv, [7, 2]", "High -Wv", "Input ~Bv", "Wv = Dig(-Wv, 1)",
                                        "Wv = GetPin(-Bv)", "HSerIn -Wv, Gone, [Bv]", "HRSIn {-Wv, Gone}, Bv",
                                        "Wv = HRSIn, {~Wv, Gone}", "Inc -Wv", "Set -Wv", "Clear ~Bv"})
        Expect_Refused({"Dim Bv As Byte", "Dim Wv As Word", statement}, message, 3);
    const TBasicResult r = Run_Basic({"Dim Wv As Word", "SHOut PORTB.0, PORTB.1, MsbFirst, [-5]",
                                      "OWrite PORTB.2, 1, [~5]", "Wv = LookUp 1, [7, 2]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Wv"), 2);
}

// A closing word that no block takes is reported at its line, and the
// compile goes on: an error on a later line and a label declared twice are
// reported by the same compile (they showed only after the stray word was
// mended and the program compiled again).
TEST_F(RefusedPrograms, AStrayClosingWordLeavesTheLaterErrorsReported)
{
    const TBasicResult r = Compile_Saved({"Dim Ww As Word", "Ww = 1", "Next", "Ww = Zq", "Twice:", "Wend : Ww = 2",
                                          "Twice:", "PokeCode"});
    std::vector<std::string> got;
    for (size_t i = 0; i < r.ReportLines.size(); ++i) got.push_back(Report_Line_Number(r.ReportLines[i]) + ": " + r.Messages[i]);
    EXPECT_EQ(got, (std::vector<std::string>{
                       "5: Misplaced or Incorrect 'NEXT'. Also check its corresponding FOR Command",
                       "6: Item ' ZQ ' not found",
                       "8: Misplaced or Incorrect 'WEND'. Also check its corresponding WHILE Command",
                       "10: PokeCode command not supported, use Cwrite instead",
                       "9: Duplicate Label Name Found ' Twice'"}))
        << Lines_Text(r.ReportLines);
    EXPECT_FALSE(r.Failure.empty());   // no assembler file
}

// A constant step that is 0 in the loop variable's kind (a fraction on an
// integer variable) never moves it: the For line is refused, once, and its
// Next with it. A fraction steps a real variable.
TEST_F(RefusedPrograms, AStepThatNeverMovesTheLoopVariable)
{
    const std::string never = "A Step of 0 never moves the loop variable";
    const std::vector<std::string> head = {"Dim Fw As Word", "Dim Fb As Byte", "Dim Fd As SDword", "Dim Ff As Float",
                                           "Dim Fx As Double", "Symbol Kzero = 0"};
    const char* const loops[] = {"For Fw = 0 To 2 Step 0",    "For Fw = 0 To 2 Step 0.5", "For Fb = 2 To 0 Step -0",
                                 "For Fd = 0 To 9 Step Kzero", "For Ff = 0 To 2 Step 0.0", "For Fx = 0 To 2 Step 0",
                                 "For Fb = 0 To 2 Step -0.9"};
    for (const char* loop : loops) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), {loop, "Fw = Fw + 1", "Next"});
        Expect_Refused(lines, never, head.size() + 1);
    }
    const TBasicResult r = Run_Basic({"Dim Ff As Float", "Dim N As Word", "For Ff = 0 To 2 Step 0.5", "N = N + 1",
                                      "Next", "Dim Fw As Word", "For Fw = 0 To 4 Step 2.5", "N = N + 10", "Next"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("N"), 5u + 30u);
}

// Inside a procedure a local declared twice, or named like one of the
// procedure's parameters or its result, is refused at the second
// declaration, whatever its kind; a local named like a global variable is the
// procedure's own variable and leaves the global as it was.
TEST_F(RefusedPrograms, LocalsDeclaredTwiceOrNamedLikeAParameter)
{
    const struct {
        std::vector<std::string> Lines;
        std::string Name;
        size_t Line;
    } cases[] = {
        {{"Proc Pq(Aa As Word)", "Dim Lc As Byte", "Dim Lc As Word", "Ww = Aa", "EndProc", "Pq(3)"}, "Lc", 4},
        {{"Proc Pq()", "Dim Lc As Float", "Ww = 1", "Dim LC As Float", "EndProc", "Pq()"}, "LC", 5},
        {{"Proc Pq()", "Dim Lc As String * 4", "Dim Lc[2] As Word", "Ww = 1", "EndProc", "Pq()"}, "Lc", 4},
        {{"Proc Pq()", "Dim Lc As Bit : Dim Lc As Dword", "Ww = 1", "EndProc", "Pq()"}, "Lc", 3},
        {{"Proc Pq()", "Dim Lc As Word = 2", "Dim Lc As Word = 3", "Ww = Lc", "EndProc", "Pq()"}, "Lc", 4},
        {{"Proc Pq(Aa As Word)", "Dim Aa As Byte", "Ww = Aa", "EndProc", "Pq(3)"}, "Aa", 3},
        {{"Proc Pq(ByRef Aa As Word)", "Dim Aa As Word", "Ww = 1", "EndProc", "Pq(Ww)"}, "Aa", 3},
        {{"Proc Pq(Aa As String * 4)", "Dim Aa As Word", "Ww = 1", "EndProc", "Pq(\"ab\")"}, "Aa", 3},
        {{"Proc Pq(Aa As Bit)", "Dim Aa[2] As Byte", "Ww = 1", "EndProc", "Pq(1)"}, "Aa", 3},
        {{"Proc Pq(Aa As Word), Word", "Dim Result As Word", "Result = Aa", "EndProc", "Ww = Pq(1)"}, "Result", 3},
        {{"proc Pq(aa as word)", "dim aa as byte", "Ww = 1", "endproc", "Pq(1)"}, "aa", 3},
        // A procedure called only from another procedure.
        {{"Proc Pq()", "Dim Lc As Word", "Dim Lc As Word", "Ww = 1", "EndProc", "Proc Rr()", "Pq()", "EndProc", "Rr()"},
         "Lc", 4},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = {"Dim Ww As Word"};
        lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
        Expect_Refused(lines, "Duplicate Variable '" + c.Name + "' ", c.Line);
    }
    // Each procedure's locals are its own: two procedures declare the same
    // names, and a local named like a global leaves the global alone.
    const TBasicResult r =
        Run_Basic({"Dim Ww As Word", "Dim Lc As Word", "Dim Aa As Word", "Proc Pq(Aa As Word)", "Dim Lc As Word",
                   "Dim Ww As Byte", "Lc = Aa * 2", "Ww = Lc + 1", "Rr(Ww)", "EndProc", "Proc Rr(Bb As Word)",
                   "Dim Lc As Byte", "Lc = Bb + 1", "Aa = Lc", "EndProc", "Ww = 9", "Lc = 5", "Pq(3)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Ww"), 9u);
    EXPECT_EQ(r.Word("Lc"), 5u);
    EXPECT_EQ(r.Word("Aa"), 8u);
}

}  // namespace refusedtest
