// Rows of the integer and bit built-ins.
//
// The model:
// - Dcd n is 2^n (0 where 2^n does not fit the destination's width, 16 or
//   32 bits); Ncd x the number, counted from 1, of the highest set bit of
//   the 16-bit x (0 for 0); Dig(x, n) the decimal digit n (0 the units) of
//   x, of its magnitude when x is negative (a digit beyond the number's is
//   0); ISqr x
//   the whole square root of the unsigned x, after a ~ or - at x's width;
//   x ? n and x @ n as the product row says;
// - GetBit(x, n) is bit n of x; SetBit, ClearBit and LoadBit change bit n
//   of the variable alone (LoadBit to bit 0 of its value);
// - Swap exchanges two variables of one type; Inc and Dec add and
//   subtract 1 and wrap at the type's edges;
// - Rol and Ror rotate the variable one place through the carry: the one
//   given (1, SET, bit 0 of a variable or of an expression; 0 and CLEAR
//   shift a zero in), or without one the carry that the rotate before it
//   left (the bit it shifted out);
// - a shift by a variable of n places keeps the low bits of x * 2^n (left)
//   or x / 2^n cut toward minus infinity for a signed x (right); from the
//   width on, every bit is shifted out.
#include <cmath>
#include <string>
#include <vector>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

uint64_t Bits(int64_t v, TKind k) { return static_cast<uint64_t>(v) & (Info(k).Bytes == 8 ? ~0ull : (1ull << (8 * Info(k).Bytes)) - 1); }

void Check_Variable(TProgram& p, const std::string& v, TKind k, int64_t value, const std::string& label)
{
    p.Check(v, k, Number(Wrap(value, k)), label);
}

}  // namespace

void Form_Integer_Builtins(TProgram& p)
{
    const TKind k = p.Pick(IntKinds);
    const int bits = Info(k).Bytes * 8;
    const int64_t x = Some_Value(p, k);
    const std::string v = Set_Variable(p, k, x);
    switch (p.Int(0, 9)) {
    case 0: {   // Dcd into a word or a dword
        const TKind d = p.Pick(std::vector<TKind>{TKind::Word, TKind::Dword});
        const int64_t n = p.Int(0, Info(d).Bytes * 8 - 1);
        const std::string r = p.Dim(d, "Qr");
        p.Line(r + " = Dcd " + Set_Variable(p, TKind::Byte, n));
        return Check_Variable(p, r, d, int64_t{1} << n, r + " = Dcd " + Number(n));
    }
    case 1: {   // Ncd of a word
        const int64_t w = Some_Value(p, TKind::Word);
        int64_t n = 0;
        for (int64_t t = w; t; t >>= 1) ++n;
        const std::string r = p.Dim(TKind::Word, "Qr");
        p.Line(r + " = Ncd " + Set_Variable(p, TKind::Word, w));
        return Check_Variable(p, r, TKind::Word, n, r + " = Ncd " + Number(w));
    }
    case 2: {   // Dig of a variable of every integer type or of a word constant
        const TKind u = p.Pick(IntKinds);
        const bool constant = p.Chance(20);
        const int64_t w = constant ? Some_Value(p, TKind::Word) : Some_Value(p, u);
        const bool wide = !constant && Info(u).Bytes == 4;
        const int64_t n = p.Int(0, wide ? 10 : 5);
        uint64_t d = static_cast<uint64_t>(w < 0 ? -w : w);
        for (int64_t t = 0; t < n; ++t) d /= 10;
        const std::string r = p.Dim(TKind::Byte, "Qr");
        p.Line(r + " = Dig(" + (constant ? Number(w) : Set_Variable(p, u, w)) + ", " + Number(n) + ")");
        return Check_Variable(p, r, TKind::Byte, static_cast<int64_t>(d % 10), r + " = Dig(" + Number(w) + ", " + Number(n) + ")");
    }
    case 3: {   // ISqr of a byte, word or dword, a constant, or a dword expression
        const TKind u = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word, TKind::Dword});
        const int64_t w = Some_Value(p, u);
        const int how = static_cast<int>(p.Int(0, 4));   // variable, ~, -, constant, expression
        const uint64_t mask = Info(u).Bytes == 4 ? 0xFFFFFFFFull : Info(u).Bytes == 2 ? 0xFFFFull : 0xFFull;
        const uint64_t arg = how == 1 ? ~static_cast<uint64_t>(w) & mask : how == 2 ? (0 - static_cast<uint64_t>(w)) & mask
                                                                                     : static_cast<uint64_t>(w);
        uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(arg)));
        while (root * root > arg) --root;
        while ((root + 1) * (root + 1) <= arg) ++root;
        std::string text;
        if (how == 3) text = Number(w);
        else if (how == 4) text = Set_Variable(p, u, w) + " + " + Set_Variable(p, TKind::Dword, 0);
        else text = std::string(how == 1 ? "~" : how == 2 ? "-" : "") + Set_Variable(p, u, w);
        const TKind d = p.Pick(std::vector<TKind>{TKind::Word, TKind::Dword});
        const std::string r = p.Dim(d, "Qr");
        p.Line(r + " = ISqr " + text);
        return Check_Variable(p, r, d, static_cast<int64_t>(root), r + " = ISqr " + text + " (" + Number(static_cast<int64_t>(arg)) + ")");
    }
    case 4: {   // GetBit with a constant or a variable bit number
        const int64_t n = p.Int(0, bits - 1);
        const std::string r = p.Dim(TKind::Byte, "Qr");
        p.Line(r + " = GetBit(" + v + ", " + (p.Chance(50) ? Number(n) : Set_Variable(p, TKind::Byte, n)) + ")");
        return Check_Variable(p, r, TKind::Byte, static_cast<int64_t>((Bits(x, k) >> n) & 1), r + " = GetBit(" + v + ", " + Number(n) + ")");
    }
    case 5: {   // SetBit, ClearBit, LoadBit
        const int64_t n = p.Int(0, bits - 1);
        const std::string index = p.Chance(50) ? Number(n) : Set_Variable(p, TKind::Byte, n);
        const int which = static_cast<int>(p.Int(0, 2));
        const int64_t bit = which == 0 ? 1 : which == 1 ? 0 : p.Int(0, 3);
        if (which == 0) p.Line("SetBit " + v + ", " + index);
        else if (which == 1) p.Line("ClearBit " + v + ", " + index);
        else p.Line("LoadBit " + v + ", " + index + ", " + Set_Variable(p, TKind::Byte, bit));
        const uint64_t mask = 1ull << n;
        const uint64_t after = (bit & 1) ? Bits(x, k) | mask : Bits(x, k) & ~mask;
        return Check_Variable(p, v, k, static_cast<int64_t>(after), v + " bit " + Number(n));
    }
    case 6: {   // Swap
        const int64_t y = Some_Value(p, k);
        const std::string w = Set_Variable(p, k, y);
        p.Line("Swap " + v + ", " + w);
        Check_Variable(p, v, k, y, v + " after Swap");
        return Check_Variable(p, w, k, x, w + " after Swap");
    }
    case 7: {   // Inc and Dec at the edges
        const int64_t e = p.Pick(std::vector<int64_t>{Min_Of(k), Max_Of(k), Min_Of(k) + 1, Max_Of(k) - 1, 0, -1});
        const std::string w = Set_Variable(p, k, Wrap(e, k));
        const bool inc = p.Chance(50);
        p.Line((inc ? "Inc " : "Dec ") + w);
        return Check_Variable(p, w, k, Wrap(e, k) + (inc ? 1 : -1), w + (inc ? " after Inc" : " after Dec"));
    }
    case 8: {   // Rol and Ror through a carry given, then maybe once more through the carry left
        const int64_t c = p.Int(0, 1);
        std::string carry;
        switch (p.Int(0, 4)) {
        case 0: carry = Number(c); break;
        case 1: carry = c ? "SET" : "CLEAR"; break;
        case 2: {   // bit 0 of a variable
            const TKind ck = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word, TKind::Dword});
            carry = Set_Variable(p, ck, Wrap(p.Int(0, 1000) * 2 + c, ck));
            break;
        }
        case 3: {
            carry = p.Dim_Bit();
            p.Line(carry + " = " + Number(c));
            break;
        }
        default: carry = Set_Variable(p, TKind::Word, p.Int(0, 100) * 2) + " + " + Number(c); break;
        }
        const bool left = p.Chance(50);
        p.Line((left ? "Rol " : "Ror ") + v + ", " + carry);
        uint64_t u = Bits(x, k);
        // A CLEAR or 0 shifts a zero in, as rotating a clear carry does.
        uint64_t out = left ? (u >> (bits - 1)) & 1 : u & 1;
        u = Bits(static_cast<int64_t>(left ? (u << 1) | static_cast<uint64_t>(c) : (u >> 1) | (static_cast<uint64_t>(c) << (bits - 1))), k);
        std::string label = v + (left ? " after Rol" : " after Ror") + " carry " + Number(c);
        if (p.Chance(50)) {   // the carry that the first rotate left is shifted in
            const bool again = p.Chance(50);
            p.Line((again ? "Rol " : "Ror ") + v);
            u = Bits(static_cast<int64_t>(again ? (u << 1) | out : (u >> 1) | (out << (bits - 1))), k);
            label += again ? " then Rol" : " then Ror";
        }
        return Check_Variable(p, v, k, static_cast<int64_t>(u), label);
    }
    default: {   // a shift by a variable of up to 40 places
        const int64_t n = p.Int(0, 40);
        const bool left = p.Chance(50);
        const std::string r = p.Dim(k, "Qr");
        p.Line(r + " = " + v + (left ? " << " : " >> ") + Set_Variable(p, TKind::Byte, n));
        int64_t value = 0;
        if (left) value = n >= bits ? 0 : static_cast<int64_t>(Bits(x, k) << n);
        else if (Info(k).Signed) value = n >= bits ? (x < 0 ? -1 : 0) : (x >> n);
        else value = n >= bits ? 0 : static_cast<int64_t>(Bits(x, k) >> n);
        return Check_Variable(p, r, k, value, r + " = " + Number(x) + (left ? " << " : " >> ") + Number(n));
    }
    }
}

}  // namespace difftest
