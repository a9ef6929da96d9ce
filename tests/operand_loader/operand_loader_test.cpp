// The operand loader: the road of one argument, the member it chooses for
// every kind of argument and destination, its refusals and reports, and the
// values it leaves in the simulator.
#include "compiler/commands/macro_table.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/labels.h"
#include "tests/operand_loader/loader_fixture.h"

using namespace oltest;

namespace {

// Checks how Load_Operand turns the text of one argument into code that leaves its value in a
// destination of a given type. Most tests compare its lines with those of the emit routine
// expected for the case, called directly, so they pin the choice of routine and not its
// instructions; the last test runs the lines and compares values. Load() gives the lines and the
// scan position, Errors_Of() the messages of pass 3. SetUp() adds a constant, a string and a label
// to the shared tables after the base set-up, and tests that add macros or procedures remove them
// at their end.
class OperandLoader : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // A constant whose text carries its own minus, so that a sign in the argument meets a
        // second one in the value.
        Add_Entry("NEGF", tcFloatConst, "-1.5", ekConstant);
        Add_Entry("TEXT", tcString, "TEXT", ekString);
        LabelTable label;
        label.Name = "TABLE";
        // Differs from Name in case, so the tests can tell which one reaches the code: "TABLE" is
        // looked up and "Table" is written.
        label.AsmName = "Table";
        LabelList.push_back(label);
        // The label was pushed straight into the list, so the index has to be reset before a
        // lookup can be relied on to find it. Add_Entry() does the same for variables.
        Reset_Label_Index();
    }
    static void Add_Entry(const std::string& name, int32_t type, const std::string& text, int32_t kind)
    {
        SymbolTable entry;
        entry.Name = name;
        entry.AsmName = text;
        entry.TypeCode = type;
        entry.Kind = kind;
        VariableTable.push_back(entry);
        Reset_Var_Index();
    }
    // Loaded is the loader's own return value and does not tell whether an error was reported;
    // ColumnAfter is where the scan stopped.
    struct TResult {
        bool Loaded;
        std::vector<std::string> Lines;
        uint32_t ColumnAfter;
    };
    // Loads the argument text into the destination in pass 4.
    static TResult Load(const std::string& argument, int32_t type, const std::string& destination, uint8_t bit = 0)
    {
        // The loader reads its argument from the scan line, not from a parameter, so this has to
        // come before the call.
        Set_Scan_Line(argument);
        bool loaded = false;
        const std::vector<std::string> lines = Lines_Of([&] { loaded = Load_Operand(type, destination, bit); });
        return {loaded, lines, Column};
    }
    // The messages and the return value are separate results: "(WA" is reported and still returns
    // true. Callers that care about the second pass a pointer, the others leave it null.
    static std::vector<std::string> Errors_Of(const std::string& argument, int32_t type,
                                              const std::string& destination = "TQ0", bool* loaded = nullptr)
    {
        return Errors_In_Pass_3([&] {
            Set_Scan_Line(argument);
            const bool result = Load_Operand(type, destination, 0);
            if (loaded != nullptr) *loaded = result;
        });
    }
};

TEST_F(OperandLoader, TheRoadOfOneArgument)
{
    const TResult r = Load("-BA", tcWord, "TQ0");
    EXPECT_TRUE(r.Loaded);
    // The road in four steps: fetch the byte, widen it to a word, apply the sign, store. Widening
    // comes before the negation, so the result is a full 16-bit negative number.
    EXPECT_EQ(r.Lines, Asm({"mov.b ba,wreg", "ze w0,w0", "neg.w w0,w0", "mov.w w0,tq0"}));
    // The position stands behind the three characters of "-BA".
    EXPECT_EQ(r.ColumnAfter, 3u);
    // The same argument must be accepted in the earlier passes without writing a line.
    for (uint32_t pass = 2; pass <= 3; ++pass) {
        PassNumber = pass;
        EXPECT_TRUE(Load("-BA", tcWord, "TQ0").Lines.empty());
    }
}

// Expected is a call kept for later, since its lines have to be collected in a Lines_Of() of their
// own.
struct TRoute {
    std::string Argument;
    int32_t Type;
    std::string Destination;
    uint8_t Bit;
    std::function<void()> Expected;
};

// Each argument writes exactly what the member that the tables name writes.
void Expect_Routes(const std::vector<TRoute>& routes)
{
    for (const TRoute& r : routes) {
        Set_Scan_Line(r.Argument);
        const std::vector<std::string> lines = Lines_Of([&] { EXPECT_TRUE(Load_Operand(r.Type, r.Destination, r.Bit)); });
        const std::vector<std::string> expected = Lines_Of(r.Expected);
        // Two empty lists would compare equal, so a route whose expected routine writes nothing
        // must fail here.
        EXPECT_FALSE(expected.empty()) << r.Argument << " into " << r.Destination;
        EXPECT_EQ(lines, expected) << r.Argument << " into " << r.Destination;
    }
}

TEST_F(OperandLoader, IntegerConstants)
{
    // Constants reach the routines as decimal text, so $FFFFFFFF becomes "4294967295" and %101
    // becomes "5". Some are cut to a byte first: -300 into a Byte passes "44" (300 - 256), 258
    // into a bit passes "2" and 513 into the accumulator passes "1". Others go on uncut, such as
    // 300 into a Byte or 70000 into a Word. The sign selects the routine and is not part of the
    // text, and a blank may follow it.
    Expect_Routes({
        {"300", tcByte, "BA", 0, [] { Load_Byte_Constant("300", "BA"); }},
        {"-300", tcByte, "BA", 0, [] { Negate_Constant_To_Byte("44", "BA"); }},
        {"~300", tcByte, "BA", 0, [] { Complement_Constant_To_Byte("44", "BA"); }},
        {"- 70000", tcWord, "WA", 0, [] { Negate_Constant_To_Word("70000", "WA"); }},
        {"$FFFFFFFF", tcDword, "DA", 0, [] { Load_Dword_Constant("4294967295", "DA"); }},
        {"~%101", tcDword, "DA", 0, [] { Complement_Constant_To_Dword("5", "DA"); }},
        {"3", tcFloat, "FA", 0, [] { Load_Float_Constant("3", "FA"); }},
        {"-3", tcDouble, "XA", 0, [] { Negate_Constant_To_Double("3", "XA"); }},
        {"258", tcBit, "FLAGS", 4, [] { Load_Bit_Constant("2", "FLAGS", 4); }},
        {"-3", tcBit, "FLAGS", 4, [] { Negate_Constant_To_Bit("3", "FLAGS", 4); }},
        {"513", tcAccumulator, "", 0, [] { Load_Byte_Constant_To_W0("1"); }},
        {"~7", tcAccumulator, "", 0, [] { Complement_Constant_To_Accumulator("7"); }},
    });
    // A complemented constant into a real is the number its complement is,
    // as an assignment takes it.
    Expect_Routes({
        {"~3", tcFloat, "FA", 0, [] { Complement_Constant_To_Float("3", "FA"); }},
        {"~3", tcDouble, "XA", 0, [] { Complement_Constant_To_Double("3", "XA"); }},
    });
    EXPECT_TRUE(Load("5", tcQword, "XA").Lines.empty()) << "a destination type outside the tables";
}

TEST_F(OperandLoader, FloatingPointConstants)
{
    // Unlike integers, these keep the sign in the text: "-2.5" goes to the same routine as "2.5"
    // would. For -NEGF the two minus signs cancel, so "1.5" is loaded. The fraction is still in
    // the text passed on for the integer, bit and accumulator destinations.
    Expect_Routes({
        {"1.5", tcByte, "BA", 0, [] { Load_Byte_Value("1.5", "BA"); }},
        // Below 0, a Word declared without a sign takes 0, as from a Float.
        {"-1.5", tcWord, "WA", 0, [] { Load_Word_Value("0", "WA"); }},
        {"2.5", tcDword, "DA", 0, [] { Load_Dword_Value_High_First("2.5", "DA"); }},
        {"-2.5", tcFloat, "FA", 0, [] { Load_Float_Constant_High_First("-2.5", "FA"); }},
        {"2.5", tcDouble, "XA", 0, [] { Load_Double_Constant_High_First("2.5", "XA"); }},
        {"1.0", tcBit, "FLAGS", 2, [] { Load_Bit_Value("1.0", "FLAGS", 2); }},
        {"7.9", tcAccumulator, "", 0, [] { Load_Byte_Value_To_W0("7.9"); }},
        {"-NEGF", tcFloat, "FA", 0, [] { Load_Float_Constant_High_First("1.5", "FA"); }},
        {"NEGF", tcFloat, "FA", 0, [] { Load_Float_Constant_High_First("-1.5", "FA"); }},
    });
    // The complement is reported in pass 3, but pass 4 still loads the value as if the sign were
    // not there.
    EXPECT_EQ(Errors_Of("~1.5", tcByte, "BA"), std::vector<std::string>{"Cannot complement a double"});
    EXPECT_EQ(Load("~1.5", tcByte, "BA").Lines, Lines_Of([] { Load_Byte_Value("1.5", "BA"); }));
}

TEST_F(OperandLoader, VariablesWithoutASign)
{
    std::vector<TRoute> routes;
    // These five sources are crossed with the six destinations below, and the pair of value kinds
    // alone names the expected move.
    const std::vector<std::pair<std::string, TValueKind>> sources = {
        {"BA", vkByte}, {"WA", vkWord}, {"DA", vkDword}, {"FA", vkFloat}, {"XA", vkDouble}};
    const std::vector<std::tuple<int32_t, std::string, TValueKind>> destinations = {
        {tcByte, "BB", vkByte},   {tcWord, "WB", vkWord},     {tcDword, "DB", vkDword},
        {tcFloat, "FB", vkFloat}, {tcDouble, "XB", vkDouble}, {tcBit, "FLAGS", vkBit}};
    for (const auto& [source, from] : sources) {
        for (const auto& [type, destination, to] : destinations) {
            // The lambda runs in Expect_Routes(), after both loops have ended, so it holds copies
            // of the names and kinds. The bit number 5 matters for the bit destination, FLAGS.5.
            routes.push_back({source, type, destination, 5, [source, from, destination, to] {
                                  Run_Typed_Move(from, to, {source, 0, destination, 5});
                              }});
        }
        routes.push_back({"FLAGS.6", tcWord, "WB", 0, [] { Move_Bit_To_Word("FLAGS", 6, "WB"); }});
    }
    routes.push_back({"FLAGS.6", tcBit, "FLAGS", 1, [] { Move_Bit_To_Bit("FLAGS", 6, "FLAGS", 1); }});
    // The accumulator has no name to pass, so the destination is empty. The expected routine
    // depends on the source: integers and bits are fetched into W0, a Float is converted there,
    // and a Double goes through the conversion to a Word with WREG0 as its destination.
    routes.push_back({"BA", tcAccumulator, "", 0, [] { Move_Byte_To_Byte("BA", "WREG0"); }});
    routes.push_back({"WA", tcAccumulator, "", 0, [] { Load_Byte_Operand_To_W0("WA"); }});
    routes.push_back({"DA", tcAccumulator, "", 0, [] { Load_Dword_Low_Byte_To_W0("DA"); }});
    routes.push_back({"FA", tcAccumulator, "", 0, [] { Convert_Float_To_Int32_In_W0("FA"); }});
    routes.push_back({"XA", tcAccumulator, "", 0, [] { Convert_Double_To_Word("XA", "WREG0"); }});
    routes.push_back({"FLAGS.2", tcAccumulator, "", 0, [] { Load_Bit_To_W0("FLAGS", 2); }});
    // Brackets of either kind around a single variable, with or without blanks inside, give the
    // plain move and no expression code.
    routes.push_back({"(WA)", tcWord, "WB", 0, [] { Move_Word_To_Word("WA", "WB"); }});
    routes.push_back({"[ WA ]", tcDword, "DB", 0, [] { Move_Word_To_Dword("WA", "DB"); }});
    Expect_Routes(routes);
}

TEST_F(OperandLoader, VariablesWithASign)
{
    // A sign on a variable selects one routine that both applies it and converts, with no separate
    // step after a plain move. The double into the accumulator uses the Word routine with WREG0 as
    // its destination.
    Expect_Routes({
        {"-BA", tcDword, "DB", 0, [] { Negate_Byte_To_Dword("BA", "DB"); }},
        {"~WA", tcByte, "BB", 0, [] { Complement_Word_To_Byte("WA", "BB"); }},
        {"~DA", tcFloat, "FB", 0, [] { Complement_Dword_To_Float("DA", "FB"); }},
        {"-WA", tcDouble, "XB", 0, [] { Negate_Word_To_Double("WA", "XB"); }},
        {"-FA", tcWord, "WB", 0, [] { Negate_Float_To_Word("FA", "WB"); }},
        {"-XA", tcFloat, "FB", 0, [] { Negate_Double_To_Float("XA", "FB"); }},
        {"-XA", tcAccumulator, "", 0, [] { Negate_Double_To_Word("XA", "WREG0"); }},
        {"-FA", tcAccumulator, "", 0, [] { Negate_Float_To_Accumulator("FA"); }},
        {"~FLAGS.3", tcFloat, "FB", 0, [] { Complement_Bit_To_Float("FLAGS", 3, "FB"); }},
        {"-FLAGS.3", tcBit, "FLAGS", 7, [] { Negate_Bit_To_Bit("FLAGS", 3, "FLAGS", 7); }},
        {"~FLAGS.3", tcAccumulator, "", 0, [] { Complement_Bit_To_Accumulator("FLAGS", 3); }},
        {"~BA", tcBit, "FLAGS", 2, [] { Complement_Byte_To_Bit("BA", "FLAGS", 2); }},
        // An integer or bit complemented into a real, as an assignment takes it.
        {"~BA", tcFloat, "FB", 0, [] { Complement_Byte_To_Float("BA", "FB"); }},
        {"~WA", tcDouble, "XB", 0, [] { Complement_Word_To_Double("WA", "XB"); }},
        {"~DA", tcDouble, "XB", 0, [] { Complement_Dword_To_Double("DA", "XB"); }},
        {"~FLAGS.3", tcDouble, "XB", 0, [] { Complement_Bit_To_Double("FLAGS", 3, "XB"); }},
    });
    struct TRefusal {
        std::string Argument;
        int32_t Type;
        std::string Error;
    };
    // Complementing a real variable is refused outright, unlike the constant ~1.5, which is
    // reported and then loaded.
    for (const TRefusal& r : std::vector<TRefusal>{
             {"~FA", tcWord, "FA is an unsupported variable type/value at this position"},
             {"~XA", tcAccumulator, "XA is an unsupported variable type/value at this position"},
         }) {
        // Starts as true, so the false checked below must come from the call.
        bool loaded = true;
        EXPECT_EQ(Errors_Of(r.Argument, r.Type, "TQ0", &loaded), std::vector<std::string>{r.Error}) << r.Argument;
        EXPECT_FALSE(loaded) << r.Argument;
        // In pass 4 the refusal must also leave no half-written code behind.
        EXPECT_TRUE(Load(r.Argument, r.Type, "TQ0").Lines.empty()) << r.Argument;
    }
}

TEST_F(OperandLoader, CodeLabels)
{
    Expect_Routes({
        {"TABLE", tcWord, "WA", 0, [] { Load_Code_Address_To_Word("Table", "WA"); }},
        {"TABLE", tcByte, "BA", 0, [] { Load_Code_Address_To_Byte("Table", "BA"); }},
        {"-TABLE", tcDword, "DA", 0, [] {
             // A label has no signed routine of its own: its address is loaded first and the sign
             // is then applied in place, with DA as both source and destination.
             Load_Code_Address_To_Dword("Table", "DA");
             Negate_Dword_To_Dword("DA", "DA");
         }},
        {"~TABLE", tcAccumulator, "", 0, [] {
             // The same two steps for the accumulator: the address goes into W0, then W0 is
             // complemented.
             Emit_Movlw("Table");
             Complement_Accumulator();
         }},
    });
    bool loaded = true;
    EXPECT_EQ(Errors_Of("TABLE", tcBit, "FLAGS", &loaded),
              std::vector<std::string>{"TABLE is an unsupported variable type/value at this position"});
    EXPECT_FALSE(loaded);
    // Into a Float the message is the same as for a bit, but the call returns true. The flag was
    // left false by the bit case, so this true is written by this call.
    EXPECT_EQ(Errors_Of("TABLE", tcFloat, "FA", &loaded),
              std::vector<std::string>{"TABLE is an unsupported variable type/value at this position"});
    EXPECT_TRUE(loaded);
}

TEST_F(OperandLoader, RefusalsOfTheArgument)
{
    // The name in the table is what makes MYMAC a macro for the loader.
    MacroTable[0] = "MYMAC";
    struct TCase {
        std::string Argument;
        std::string Error;
        bool Loaded;
    };
    // The messages name the item without its sign or parenthesis, as "(-MYMAC)" shows, and in the
    // spelling of the source: "Text", although the entry is called TEXT.
    for (const TCase& c : std::vector<TCase>{
             {"MYMAC", "Cannot use macro call MYMAC at this position", false},
             {"(-MYMAC)", "Cannot use macro call MYMAC at this position", false},
             {"\"AB\"", "Quoted character strings not supported at this Position", false},
             {"Text", "Text is an unsupported variable type/value at this position", false},
             {"(WA", "Closing parenthasis missing", true},
             {"HIGH", "Incorrect use of command HIGH", false},
         }) {
        // Starts as the opposite of the expected value, so a call that leaves it untouched fails
        // the check.
        bool loaded = !c.Loaded;
        EXPECT_EQ(Errors_Of(c.Argument, tcWord, "WB", &loaded), std::vector<std::string>{c.Error}) << c.Argument;
        EXPECT_EQ(loaded, c.Loaded) << c.Argument;
    }
    // No item at all: refused (by the operand count, or as a missing item).
    bool loaded = true;
    EXPECT_EQ(Errors_Of("", tcWord, "WB", &loaded).size(), 1u);
    EXPECT_FALSE(loaded);
    // An open parenthesis without its close still loads the content.
    EXPECT_EQ(Load("(WA", tcWord, "WB").Lines, Lines_Of([] { Move_Word_To_Word("WA", "WB"); }));
    // The macro table is shared, so MYMAC must not stay behind for later tests.
    MacroTable[0].clear();
}

TEST_F(OperandLoader, ExpressionsKeepTheirSign)
{
    // The comma ends the expression, which is how a command with several arguments finds the next
    // one. The lines are not compared here, only the result and the stop.
    const TResult r = Load("-WA + WB, 5", tcWord, "TQ0");
    EXPECT_TRUE(r.Loaded);
    EXPECT_EQ(ScanLine.substr(r.ColumnAfter, 1), ",") << "the scan position stands after the expression";
}

TEST_F(OperandLoader, FunctionsOfTheLanguage)
{
    PassNumber = 4;
    // The warning is looked for in MessageLines, so warnings are switched on and older messages
    // dropped; otherwise the count of 1 below would not belong to this load.
    WarningsEnabled = true;
    MessageLines.clear();
    // A function used as an argument is loaded and also draws a warning, so true here does not
    // mean that nothing was reported.
    EXPECT_TRUE(Load("ABS(WA)", tcWord, "WB").Loaded);
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("Command ABS used at this Position may overwrite the original command's System "
                                   "variables. Use with caution"),
              std::string::npos);
    // A function may also refuse for a reason of its own, and that message must come through
    // alone.
    EXPECT_EQ(Errors_Of("PIXEL(WA)", tcWord, "WB"), std::vector<std::string>{"Graphic LCD not Declared"});
}

TEST_F(OperandLoader, ProcedureResults)
{
    // Three procedures for three outcomes: GETW leaves a Word in WB, NONE keeps the default result
    // fields and counts as having no result, and GETS returns a string, which cannot be loaded
    // into a Word.
    ProcTable get;
    get.Name = "GETW";
    get.Result.HasResult = 1;
    get.Result.ResultOperand = "WB";
    get.Result.ResultType = tcWord;
    ProcTable none;
    none.Name = "NONE";
    ProcTable text;
    text.Name = "GETS";
    text.Result.HasResult = 1;
    text.Result.ResultOperand = "TEXT";
    text.Result.ResultType = tcString;
    ProcedureTable = {get, none, text};

    // Gives the call a label of the procedure's name; the loader and the expected Emit_Call()
    // below both work with this record.
    Add_Label_Record("GETW", "GetW", 0, 0, 0, 0);
    const TResult r = Load("-_CPROC_ GETW()", tcDword, "DA");
    EXPECT_TRUE(r.Loaded);
    // The call comes first, then the result variable WB is treated like any other source. The
    // minus before _CPROC_ is therefore applied to the result, as it is widened from Word to
    // Dword.
    EXPECT_EQ(r.Lines, Lines_Of([] {
                  Emit_Call("GETW");
                  Negate_Word_To_Dword("WB", "DA");
              }));
    // The whole text "-_CPROC_ GETW()" has 15 characters, so the parentheses have been read too.
    EXPECT_EQ(r.ColumnAfter, 15u);
    EXPECT_EQ(Errors_Of("_CPROC_ NOSUCH()", tcWord), std::vector<std::string>{"Unrecognised Procedure name"});
    EXPECT_EQ(Errors_Of("_CPROC_ NONE()", tcWord), std::vector<std::string>{"Procedure NONE has no return value"});
    // The number of messages is checked here, not the wording.
    EXPECT_EQ(Errors_Of("_CPROC_ GETS()", tcWord).size(), 1u);
    ProcedureTable.clear();
}

// ---- Values in the simulator ------------------------------------------------------

TEST_F(OperandLoader, ValuesOfSignedAndUnsignedArguments)
{
    struct TCase {
        std::string Argument;
        int32_t Type;
        std::string Destination;
        uint32_t Expected;
    };
    // Worked from the presets below. BA is 0x85, so -BA is 0x10000 - 0x85 = 0xFF7B and ~BA is
    // 0xFF7A. SBA is 0xFB, taken as -5, so its negation is 5; without sign extension it would be
    // 0xFF05. -WA into a Dword widens with zeros first and gives 0xFFFFEDCC, while -DA into a Word
    // keeps the low half, 0xA988. A set bit counts as 1, so -FLAGS.3 is 0xFF in a Byte. A fraction
    // is dropped: 2.7 gives 2.
    const std::vector<TCase> cases = {
        {"BA", tcWord, "TQ0", 0x0085},    {"-BA", tcWord, "TQ0", 0xFF7B},   {"~BA", tcWord, "TQ0", 0xFF7A},
        {"-SBA", tcWord, "TQ0", 0x0005},  {"-WA", tcWord, "TQ0", 0xEDCC},   {"~WA", tcWord, "TQ0", 0xEDCB},
        {"-DA", tcWord, "TQ0", 0xA988},   {"-300", tcWord, "TQ0", 0xFED4},  {"~5", tcByte, "BB", 0xFA},
        {"-FLAGS.3", tcByte, "BB", 0xFF}, {"FLAGS.3", tcDword, "DB", 1},    {"-WA", tcDword, "DB", 0xFFFFEDCC},
        {"(- 7)", tcDword, "DB", 0xFFFFFFF9}, {"WA", tcByte, "BB", 0x34},    {"-BA", tcAccumulator, "WREG0", 0x7B},
        {"-1.5", tcWord, "TQ0", 0},       {"2.7", tcByte, "BB", 2},
    };
    for (const TCase& c : cases) {
        Set_Scan_Line(c.Argument);
        const std::vector<std::string> lines = Lines_Of([&] { EXPECT_TRUE(Load_Operand(c.Type, c.Destination, 0)); });
        // Each case runs in a machine of its own with fresh presets, so a value stored by one case
        // cannot reach the next.
        sim24::Machine m = Run_Lines(lines, [](sim24::Machine& sim) {
            sim.set_byte("ba", 0x85);
            sim.set_byte("sba", 0xFB);
            sim.set_word("wa", 0x1234);
            sim.set_dword("da", 0x12345678);
            sim.set_byte("flags", 0x08);
        });
        uint32_t value = 0;
        // The accumulator case is known by its destination name and not by its type. Only the low
        // byte of W0 is compared, so -BA counts as 0x7B whatever the upper byte holds. Types other
        // than Byte and Word are read as a Dword, so a case of another type needs a branch of its
        // own.
        if (c.Destination == "WREG0")
            value = m.w(0) & 0xFF;
        else if (c.Type == tcByte)
            value = m.byte(Lower_Asm_Text(c.Destination));
        else if (c.Type == tcWord)
            value = m.word(Lower_Asm_Text(c.Destination));
        else
            value = m.dword(Lower_Asm_Text(c.Destination));
        EXPECT_EQ(value, c.Expected) << c.Argument << " into " << c.Destination << "\n" << Join(lines);
    }
}

}  // namespace
