// The double-precision arithmetic units: the lines of the shapes the units
// choose between, and programs run in the simulator against host doubles.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

namespace {

using exprtest::TBasicResult;

class DoubleArithmetic : public exprtest::BasicRun {
protected:
    std::vector<std::string> Program(std::vector<std::string> body)
    {
        std::vector<std::string> lines = {"Dim X As Double", "Dim X1 As Double", "Dim X2 As Double",
                                          "Dim F As Float",  "Dim B As Byte",     "Dim W As Word",
                                          "Dim D As Dword",  "Dim T As Bit"};
        lines.insert(lines.end(), body.begin(), body.end());
        return lines;
    }
    std::string Text(const std::vector<std::string>& body)
    {
        std::string text;
        for (const std::string& line : Compile_Basic(Program(body))) {
            const std::size_t start = line.find_first_not_of(' ');
            if (start != std::string::npos) text += line.substr(start) + "\n";
        }
        return text;
    }
};

TEST_F(DoubleArithmetic, IncrementAddsTheConstantOne)
{
    const std::string text = Text({"X = X + 1"});
    EXPECT_NE(text.find("mov.w _x,w4\nmov.w _xhh,w5\nmov.w _xhhhh,w6\nmov.w _xhhhhhh,w7\nmov.w #0,w0\nmov.w #0,w1\n"
                        "mov.w #0,w2\nmov.w #16368,w3\ncall ___adddf3\nmov.w w0,_x\nmov.w w1,_xhh\nmov.w w2,_xhhhh\n"
                        "mov.w w3,_xhhhhhh\n"),
              std::string::npos)
        << text;
}

// The shortcuts of a constant 0 and the orders of the loads, as written.
TEST_F(DoubleArithmetic, ConstantZerosAndLoadOrders)
{
    EXPECT_EQ(Text({"X = X - 0"}).find("mov"), std::string::npos);
    EXPECT_EQ(Text({"X1 = X2 - 0"}), "mov.w x2,w0\nmov.w w0,x1\nmov.w x2hh,w0\nmov.w w0,x1hh\nmov.w x2hhhh,w0\n"
                                     "mov.w w0,x1hhhh\nmov.w x2hhhhhh,w0\nmov.w w0,x1hhhhhh\n");
    EXPECT_NE(Text({"F = X - 0"}).find("call ___subdf3"), std::string::npos);
    EXPECT_EQ(Text({"X = 0 * X2"}), "clr.w _x\nclr.w _xhh\nclr.w _xhhhh\nclr.w _xhhhhhh\n");
    EXPECT_NE(Text({"W = 0 * X2"}).find("call ___muldf3"), std::string::npos);
    for (const char* op : {"/", "//"}) {
        const std::string text = Text({std::string("X = X1 ") + op + " 0"});
        EXPECT_EQ(text, "clr.w _x\nclr.w _xhh\nclr.w _xhhhh\nclr.w _xhhhhhh\n") << op;
    }
    // A byte by a float into a double: both widened, the product in double.
    const std::string product = Text({"X = B * F"});
    EXPECT_TRUE(exprtest::Lines_In_Order(Compile_Basic(Program({"X = B * F"})),
                                         {"    call ___extendsfdf2", "    call ___muldf3"}))
        << product;
    EXPECT_EQ(product.find("___mulsf3"), std::string::npos);
    // A dword minus a double: the dword converted before the double is moved.
    const std::string minus = Text({"W = D - X"});
    EXPECT_LT(minus.find("call __u32_double_"), minus.find("mov.w _x,w4")) << minus;
}

TEST_F(DoubleArithmetic, FarLeftDoubleLoadedAfterTheRightOne)
{
    const std::string far = Text({"Dim XF As Double AT $2000", "X = XF * X2"});
    EXPECT_LT(far.find("mov.w x2,w4"), far.find(",w0")) << far;
    const std::string near = Text({"X = X1 * X2"});
    EXPECT_LT(near.find("mov.w x1,w0"), near.find("mov.w x2,w4")) << near;
    const TBasicResult r = Run_Basic(Program({"Dim XF As Double AT $2000", "XF = 1.25", "X2 = 3", "X = XF * X2",
                                              "X1 = X2 * XF"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->float64(r.Symbol("X")), 3.75);
    EXPECT_EQ(r.Machine->float64(r.Symbol("X1")), 3.75);
}

// A double plus a float into a byte, word, dword or float: the double goes
// into W4..W7 first, then the float is widened into W0..W3; the sums are
// those of the host.
TEST_F(DoubleArithmetic, DoublePlusFloatLoadsTheDoubleFirst)
{
    for (const char* destination : {"B", "W", "D", "X1"}) {
        const std::string statement = std::string(destination == std::string("X1") ? "F" : destination) + " = X + F";
        const std::string text = Text({statement});
        const std::size_t doubleLoad = text.find("mov.w _x,w4\nmov.w _xhh,w5\nmov.w _xhhhh,w6\nmov.w _xhhhhhh,w7\n");
        const std::size_t widen = text.find("call ___extendsfdf2");
        ASSERT_NE(doubleLoad, std::string::npos) << statement << "\n" << text;
        EXPECT_LT(doubleLoad, widen) << statement << "\n" << text;
        EXPECT_LT(widen, text.find("call ___adddf3")) << statement << "\n" << text;
    }
    const TBasicResult r = Run_Basic(Program({"Dim F2 As Float", "X = 1000.5", "F = 2.25", "B = X + F", "W = X + F",
                                              "D = X + F", "F2 = X + F", "X = -0.75", "F = 0.125", "F = X + F"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 1002 & 0xFF);
    EXPECT_EQ(r.Word("W"), 1002);
    EXPECT_EQ(r.Dword("D"), 1002u);
    EXPECT_EQ(r.Machine->float32(r.Symbol("F2")), 1002.75f);
    EXPECT_EQ(r.Machine->float32(r.Symbol("F")), -0.625f);
}

}  // namespace

namespace {

// The value of a host operation as the units compute it.
double Host(char op, double l, double r)
{
    switch (op) {
    case '+': return l + r;
    case '-': return l - r;
    case '*': return l * r;
    case '/': return l / r;
    default: return std::fmod(l, r);
    }
}

std::string Operator_Text(char op) { return op == '%' ? "//" : std::string(1, op); }

bool Same_Double(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Two doubles of a grid of values (zeros, ones, inexact, beyond 2^53,
// subnormal, the largest, infinities and NaN) under each operator against
// the host, bit for bit.
TEST_F(DoubleArithmetic, GridOfDoublesAgainstTheHost)
{
    struct TValue {
        std::vector<std::string> Set;   // the statements that give V<k> its value
        double Value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<TValue> values = {
        {{"= 0"}, 0.0},
        {{"= -1", "= V# / 1.0E300", "= V# / 1.0E300"}, -0.0},
        {{"= 1"}, 1.0},
        {{"= -1"}, -1.0},
        {{"= 0.1"}, 0.1},
        {{"= 1", "= V# / 3"}, 1.0 / 3},
        {{"= 9007199254740993.0"}, 9007199254740992.0},
        {{"= 4.9E-324"}, 4.9e-324},
        {{"= 1.7976931348623157E308"}, 1.7976931348623157e308},
        {{"= 1.0E308", "= V# * 10"}, inf},
        {{"= -1.0E308", "= V# * 10"}, -inf},
        {{"= 1.0E308", "= V# * 10", "= V# - V#"}, std::nan("")},
    };
    for (const char op : std::string("+-*/%")) {
        // (The remainder routine takes more than the default 120 bytes of stack.)
        std::vector<std::string> body = {"Declare STACK_SIZE 200"};
        for (std::size_t k = 0; k < values.size(); ++k) {
            const std::string v = "V" + std::to_string(k);
            body.push_back("Dim " + v + " As Double");
            for (std::string set : values[k].Set) {
                for (std::size_t at; (at = set.find('#')) != std::string::npos;) set.replace(at, 1, std::to_string(k));
                body.push_back(v + " " + set);
            }
        }
        std::vector<std::pair<std::string, double>> checks;
        for (std::size_t a = 0; a < values.size(); ++a)
            for (std::size_t b = 0; b < values.size(); ++b) {
                const std::string name = "R" + std::to_string(checks.size());
                body.push_back("Dim " + name + " As Double");
                body.push_back(name + " = V" + std::to_string(a) + " " + Operator_Text(op) + " V" + std::to_string(b));
                checks.emplace_back(name, Host(op, values[a].Value, values[b].Value));
            }
        const TBasicResult r = Run_Basic(Program(body), 20'000'000);
        ASSERT_TRUE(r.Ran()) << op << " " << r.Failure;
        for (std::size_t i = 0; i < checks.size(); ++i) {
            const double got = r.Machine->float64(r.Symbol(checks[i].first));
            EXPECT_TRUE(Same_Double(got, checks[i].second))
                << values[i / values.size()].Value << " " << Operator_Text(op) << " " << values[i % values.size()].Value
                << " gave " << got << ", host " << checks[i].second;
        }
    }
}

}  // namespace


namespace {

// One operand kind of the grid: its letter, text, the double that the
// loader makes of it and, for an integer, its value.
struct TKind {
    char Letter;
    std::string Text;
    double Value;
    int64_t Integer = 0;
};

// What the destination holds after the store of a double result: the
// double, the single, or the 32-bit truncation cut to the width (a bit
// takes bit 0); false when the truncation is out of the 32-bit range of
// the unit's column.
struct TExpected {
    char Kind;
    double Value;
};

class DoubleKinds : public DoubleArithmetic {
protected:
    struct TCheck {
        std::string Name;
        TExpected Expected;
        std::string Statement;
    };
    // Runs the statements "R<k> = l op r" for every pair with a double or a
    // float and a double destination, into every destination kind of
    // `destinations`; `value` gives the host's double result (NaN: skip).
    void Run_Grid(const std::vector<std::string>& setup, const std::vector<TKind>& kinds, const std::string& ops,
                  bool signedStores, double (*value)(char op, const TKind& l, const TKind& r, char d))
    {
        for (const char op : ops) {
            std::vector<std::string> body = {"Declare STACK_SIZE 200"};
            body.insert(body.end(), setup.begin(), setup.end());
            std::vector<TCheck> checks;
            for (const TKind& l : kinds)
                for (const TKind& r : kinds) {
                    if (l.Letter == 'T' && r.Letter == 'X') continue;   // refused by the dispatcher
                    // (Two constants are folded by the expression compiler
                    // before they reach a unit; a bit and a word summed into
                    // WREG0 by the integer unit lose their low byte, a fault
                    // of the integer unit that the float units share.)
                    if (l.Letter == 'C' && r.Letter == 'C') continue;
                    if (op == '+' && std::string{l.Letter, r.Letter} == "TW") continue;
                    if (op == '+' && std::string{l.Letter, r.Letter} == "WT") continue;
                    for (const char d : std::string("XFDWBT")) {
                        const std::string signature{l.Letter, r.Letter, d};
                        if (signature.find('X') == std::string::npos) continue;
                        if (Is_Refused(signature)) continue;
                        const double v = value(op, l, r, d);
                        if (std::isnan(v)) continue;   // no value of this pair to compare
                        if (d != 'X' && d != 'F' && (signedStores ? (v <= -2147483649.0 || v >= 2147483648.0)
                                                                  : (v < 0 || v >= 4294967296.0)))
                            continue;
                        const std::string name = std::string("R") + d + std::to_string(checks.size());
                        const char* type = d == 'X' ? "Double" : d == 'F' ? "Float" : d == 'D' ? (signedStores ? "SDword" : "Dword")
                                         : d == 'W' ? (signedStores ? "SWord" : "Word") : d == 'B' ? (signedStores ? "SByte" : "Byte") : "Bit";
                        body.push_back("Dim " + name + " As " + type);
                        const std::string statement = name + " = " + l.Text + " " + Operator_Text(op) + " " + r.Text;
                        body.push_back(statement);
                        checks.push_back({name, {d, v}, statement});
                    }
                }
            const TBasicResult r = Run_Basic(Program(body), 20'000'000);
            ASSERT_TRUE(r.Ran()) << op << " " << r.Failure;
            for (const TCheck& c : checks) Expect_Stored(r, c);
        }
    }
    static bool Is_Refused(const std::string& s)
    {
        for (const char* refused : {"TFX", "FTX", "XTF", "XFA", "XFT"})
            if (s == refused) return true;
        return false;
    }
    static void Expect_Stored(const TBasicResult& r, const TCheck& c)
    {
        const double v = c.Expected.Value;
        const auto whole = static_cast<uint32_t>(static_cast<int64_t>(v));
        switch (c.Expected.Kind) {
        case 'X': EXPECT_TRUE(Same_Double(r.Machine->float64(r.Symbol(c.Name)), v)) << c.Statement << " host " << v
                                                                                    << " got " << r.Machine->float64(r.Symbol(c.Name)); break;
        case 'F': EXPECT_EQ(std::bit_cast<uint32_t>(r.Machine->float32(r.Symbol(c.Name))), std::bit_cast<uint32_t>(static_cast<float>(v)))
                      << c.Statement << " host " << v; break;
        case 'D': EXPECT_EQ(r.Dword(c.Name), whole) << c.Statement << " host " << v; break;
        case 'W': EXPECT_EQ(r.Word(c.Name), whole & 0xFFFF) << c.Statement << " host " << v; break;
        case 'B': EXPECT_EQ(r.Byte(c.Name), whole & 0xFF) << c.Statement << " host " << v; break;
        default: EXPECT_EQ(r.Bit(c.Name), (whole & 1) != 0) << c.Statement << " host " << v; break;
        }
    }
};

bool Is_Integer_Kind(char k) { return std::string_view("BTWD").find(k) != std::string_view::npos; }

// Every operand kind beside a double, and integers into a double, for the
// unsigned units: integer sums and products without a dword are integer
// arithmetic (which 32 bits hold), with a dword the doubles' (a sum or
// product of dwords may need more than 32 bits), a byte times a float is
// the single product widened.
TEST_F(DoubleKinds, UnsignedUnitsEveryOperandKind)
{
    const std::vector<std::string> setup = {"B = 200", "T = 1", "W = 40000", "D = 3000000000", "F = 2.5",
                                            "X1 = 0.1", "X2 = 3"};
    const std::vector<TKind> kinds = {{'B', "B", 200, 200},         {'T', "T", 1, 1}, {'W', "W", 40000, 40000},
                                      {'D', "D", 3e9, 3000000000},  {'C', "1.5", 1.5}, {'F', "F", 2.5},
                                      {'X', "X1", 0.1}};
    Run_Grid(setup, kinds, "+-*/%", false, [](char op, const TKind& l, const TKind& r, char) {
        if (Is_Integer_Kind(l.Letter) && Is_Integer_Kind(r.Letter) && (op == '+' || op == '*') && l.Letter != 'D' &&
            r.Letter != 'D') {
            const auto a = static_cast<uint64_t>(l.Integer), b = static_cast<uint64_t>(r.Integer);
            return static_cast<double>(static_cast<uint32_t>(op == '+' ? a + b : a * b));
        }
        if (op == '*' && ((l.Letter == 'B' && r.Letter == 'F') || (l.Letter == 'F' && r.Letter == 'B')))
            return static_cast<double>(static_cast<float>(l.Value) * static_cast<float>(r.Value));
        return Host(op, l.Value, r.Value);
    });
    // The second double operand as well.
    Run_Grid(setup, {{'X', "X1", 0.1}, {'X', "X2", 3.0}}, "+-*/%", false,
             [](char op, const TKind& l, const TKind& r, char) { return Host(op, l.Value, r.Value); });
}

}  // namespace

namespace {

// The signed units: signed operands into signed destinations, every kind
// beside a double; integer sums and products without a bit or a dword in
// integer arithmetic, every other pair in doubles.
TEST_F(DoubleKinds, SignedUnitsEveryOperandKind)
{
    const std::vector<std::string> setup = {"Dim SBV As SByte", "Dim SW As SWord", "Dim SD As SDword", "SBV = -56",
                                            "SW = -300", "SD = -3000000", "T = 1", "F = 2.5", "X1 = -0.1"};
    const std::vector<TKind> kinds = {{'B', "SBV", -56, -56},        {'T', "T", 1, 1},  {'W', "SW", -300, -300},
                                      {'D', "SD", -3e6, -3000000},  {'C', "1.5", 1.5}, {'F', "F", 2.5},
                                      {'X', "X1", -0.1}};
    Run_Grid(setup, kinds, "+-*/%", true, [](char op, const TKind& l, const TKind& r, char d) {
        const bool integers = Is_Integer_Kind(l.Letter) && Is_Integer_Kind(r.Letter) && l.Letter != 'D' && r.Letter != 'D';
        if (integers && (op == '+' || op == '*')) {
            if (l.Letter == 'T' || r.Letter == 'T') return std::nan("");
            const int64_t v = op == '+' ? l.Integer + r.Integer : l.Integer * r.Integer;
            const bool word = l.Letter == 'B' && r.Letter == 'B';
            return static_cast<double>(word ? static_cast<int16_t>(v) : static_cast<int32_t>(v));
        }
        // (A byte times a float goes through the signed float unit's
        // member, which comes with the signed float units.)
        if (op == '*' && ((l.Letter == 'B' && r.Letter == 'F') || (l.Letter == 'F' && r.Letter == 'B')))
            return std::nan("");
        const double v = Host(op, l.Value, r.Value);
        // (A bit takes bit 0 of the unsigned truncation.)
        return d == 'T' && v < 0 ? std::nan("") : v;
    });
}

// A signed unit (the operator is signed once a signed operand stands left
// of it) widens each operand by the sign it is declared with: a byte
// declared unsigned keeps its 200, as in the single-precision units; a byte
// and a word under the signed -, / and // go to the double member, which
// converts each by its declared type.
TEST_F(DoubleArithmetic, SignedUnitsReadEachOperandByItsDeclaredSign)
{
    const TBasicResult r = Run_Basic(Program({"Declare STACK_SIZE 200", "Dim SW As SWord", "Dim SBV As SByte",
                                              "Dim Y As Double", "Dim Z As Double", "Dim Q As Double", "Dim V As Double",
                                              "B = 200", "SW = 2", "SBV = -7", "X1 = 0.5",
                                              "V = SW - SW + X1 + B", "Y = SBV / SW", "Z = SBV // SW", "Q = SBV - SW"}));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->float64(r.Symbol("V")), 200.5);
    EXPECT_EQ(r.Machine->float64(r.Symbol("Y")), -3.5);
    EXPECT_EQ(r.Machine->float64(r.Symbol("Z")), -1.0);
    EXPECT_EQ(r.Machine->float64(r.Symbol("Q")), -9.0);
}

// Each of + - * / and // alone in a program, on doubles and on floats, by
// the unsigned units (two reals) and the signed ones (a signed word left):
// the program assembles with nothing else declared and gives the host's
// value. (Only the remainder routines write the floating-point flags.)
TEST_F(DoubleArithmetic, EachOperatorAloneInAProgram)
{
    struct TCase {
        const char* Type;     // of the operands and the result
        bool Signed;          // the left operand a signed word
        const char* Routine;  // the routine of the operator "+"
    };
    const TCase cases[] = {{"Double", false, "___adddf3"}, {"Double", true, "___adddf3"},
                           {"Float", false, "___addsf3"}, {"Float", true, "___addsf3"}};
    for (const TCase& c : cases)
        for (char op : std::string("+-*/%")) {
            const std::string type = c.Type, left = c.Signed ? "S" : "L";
            const TBasicResult r = Run_Basic({"Dim L As " + type + " = 7", "Dim S As SWord = -3",
                                              "Dim R As " + type + " = 2.5", "Dim V As " + type,
                                              "V = " + left + " " + Operator_Text(op) + " R"});
            const std::string what = type + (c.Signed ? " signed " : " ") + Operator_Text(op);
            ASSERT_TRUE(r.Ran()) << what << "\n" << r.Report();
            const double host = Host(op, c.Signed ? -3.0 : 7.0, 2.5);
            if (type == "Double") {
                EXPECT_EQ(r.Machine->float64(r.Symbol("V")), host) << what;
            } else {
                EXPECT_EQ(r.Machine->float32(r.Symbol("V")), static_cast<float>(host)) << what;
            }
            if (op == '+') {
                EXPECT_NE(r.Program.find(c.Routine), std::string::npos) << what;
            }
        }
}

// Operators without a double member are refused.
TEST_F(DoubleArithmetic, OperatorsWithoutADoubleMemberRefused)
{
    for (const char* statement : {"X = X1 & X2", "X = X1 << B", "X = X1 | X2", "X = X1 ^ 2"}) {
        const TBasicResult r = Run_Basic(Program({statement}));
        EXPECT_TRUE(r.Has_Message("Unrecognised, or Unsupported Expression")) << statement << r.Report().substr(0, 300);
    }
}

}  // namespace
