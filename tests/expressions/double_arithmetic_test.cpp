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
    default: return std::remainder(l, r);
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

