/*
 * Turns one float or double operation into emitted lines, with the table of the precision naming
 * the writer for each operand kind. A caller splits its member's signature into three operands,
 * may try the constant 0 shortcut, and otherwise has both operands loaded, the routine called and
 * the result stored. WREG0 carries the left operand (the right one in the exchanged shape) into
 * the routine and the result out of it, so much of the code here is about the order in which the
 * register groups are filled.
 */
#include "compiler/operations/real_frame.h"

#include <utility>

#include "compiler/emit/line_writers.h"
#include "compiler/emit/push_pop.h"
#include "compiler/operations/integer_frame.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

namespace {

const std::string RealFrameW0 = "WREG0";

}  // namespace

// The results hold references into operands.Texts, so `operands` must outlive them. The signature
// needs at least three letters: left, right and destination.
TRealOperands Real_Operands(std::string_view signature, const TGeneratorOperands& operands)
{
    const auto bit = [&](std::size_t k) { return static_cast<uint8_t>(operands.Bits[k]); };
    return {{signature[0], operands.Texts[0], bit(0)},
            {signature[1], operands.Texts[1], bit(1)},
            {signature[2], operands.Texts[2], bit(2)}};
}

// Each bit number moves with its text, so a bit operand still names the same bit after the
// exchange. The destination at index 2 stays.
TGeneratorOperands Real_Exchanged(const TGeneratorOperands& operands)
{
    TGeneratorOperands exchanged = operands;
    std::swap(exchanged.Texts[0], exchanged.Texts[1]);
    std::swap(exchanged.Bits[0], exchanged.Bits[1]);
    return exchanged;
}

bool Real_Converted_As_Signed(bool signedUnit, const std::string& text)
{
    return signedUnit && (Is_Register(text) || Is_Indirect(text) || Is_Signed_Var(text));
}

double Real_Constant_Value(TFloatReader reader, const std::string& text)
{
    return reader == frWholeText ? Float_Whole_Text_Value(text) : Float_Prefix_Value(text);
}

void Real_Load_Operand(const TRealPrecision& precision, bool signedLoad, const TRealOperand& operand,
                       const std::string& reg)
{
    const std::string& text = operand.Text;
    const int column = signedLoad ? 1 : 0;
    switch (operand.Kind) {
    case 'B': precision.ByteLoad[column](text, reg); break;
    case 'W': precision.WordLoad[column](text, reg); break;
    case 'D': precision.DwordLoad[column](text, reg); break;
    case 'T': precision.BitLoad(text, operand.Bit, reg); break;
    case 'C': precision.ConstantLoad(text, reg); break;
    default:
        // Without a FloatLoad an 'F' operand already has the table's own precision and is simply
        // moved.
        if (operand.Kind == 'F' && precision.FloatLoad != nullptr)
            precision.FloatLoad(text, reg);
        else
            precision.Move(text, reg);
        break;
    }
}

void Real_Store_Result(const TRealPrecision& precision, bool signedStore, const std::string& source,
                       const TRealOperand& destination)
{
    const std::string& text = destination.Text;
    // A dword declared without a sign takes the unsigned conversion,
    // whatever the operands' signs: 3.0E9 fits it, not a signed dword.
    const bool unsignedDword = destination.Kind == 'D' && Is_Declared_Unsigned_Var(text);
    const int column = signedStore && !unsignedDword ? 1 : 0;
    switch (destination.Kind) {
    // The accumulator store gets the sign itself and not the column, as it has no destination text
    // that could be declared unsigned.
    case 'A': precision.AccumulatorStore(signedStore, source); break;
    case 'B': precision.ByteStore[column](source, text); break;
    case 'W': precision.WordStore[column](source, text); break;
    case 'D': precision.DwordStore[column](source, text); break;
    case 'T': precision.BitStore(source, text, destination.Bit); break;
    default:
        if (destination.Kind == 'F' && precision.FloatStore != nullptr)
            precision.FloatStore(source, text);
        else
            precision.Move(source, text);
        break;
    }
}

namespace {

// One operand written alone into the destination (a neutral 0 dropped).
void Real_Operand_Alone(const TRealPrecision& precision, bool loadSigned, bool storeSigned,
                        const TRealOperand& operand, const TRealOperand& destination)
{
    // A destination of the own precision is filled by the loader, which converts any operand kind.
    // Any other destination goes through the store, which takes operand.Text as a value already in
    // this precision.
    if (destination.Kind == precision.Own)
        Real_Load_Operand(precision, loadSigned, operand, destination.Text);
    else
        Real_Store_Result(precision, storeSigned, operand.Text, destination);
}

}  // namespace

bool Real_Zero_Shortcut(const TRealPrecision& precision, TFloatZero zero, TFloatReader reader,
                        const bool aloneSigned[2], bool storeSigned, const TRealOperand& left,
                        const TRealOperand& right, const TRealOperand& destination)
{
    const bool leftSide = zero == fzLeftNeutral || zero == fzLeftClears;
    // fzNone is tested first, so that a text that is no constant is never read as one. With
    // fzRightNeutral, x + 0.0 goes on to write x alone, while x + 0.5 returns false and leaves the
    // work to the caller.
    if (zero == fzNone || Real_Constant_Value(reader, leftSide ? left.Text : right.Text) != 0) return false;
    switch (zero) {
    case fzRightNeutral: Real_Operand_Alone(precision, aloneSigned[0], storeSigned, left, destination); break;
    case fzLeftNeutral: Real_Operand_Alone(precision, aloneSigned[1], storeSigned, right, destination); break;
    default: precision.Zero(zero == fzLeftClears, destination); break;
    }
    return true;
}

void Real_Routine_Call(const TRealPrecision& precision, TFloatShape shape, const bool loadSigned[2],
                       bool storeSigned, std::string_view routine, const TRealOperand& left,
                       const TRealOperand& right, const TRealOperand& destination)
{
    // The far shape is settled by the left operand's address: a far left is loaded last, any other
    // first.
    if (shape == fsFar)
        shape = Is_Far_Address(static_cast<uint32_t>(Get_Operand_Address(left.Text))) ? fsRightFirst : fsLeftFirst;
    const std::string second = precision.Second;
    // The operand for WREG0 and the one for the second group, in the order
    // of the loads.
    const bool exchanged = shape == fsExchanged;
    const TRealOperand& intoW0 = exchanged ? right : left;
    const TRealOperand& intoSecond = exchanged ? left : right;
    // loadSigned is indexed by left and right, not by register, so the exchanged shape swaps the
    // indices together with the operands.
    const bool w0Signed = loadSigned[exchanged ? 1 : 0];
    const bool secondSigned = loadSigned[exchanged ? 0 : 1];
    bool w0First = shape == fsLeftFirst;
    const bool unsignedDword = precision.UnsignedDwordFirst && intoW0.Kind == 'D' && !w0Signed;
    const bool convertedThroughW0 = std::string_view("BTWD").find(intoSecond.Kind) != std::string_view::npos;
    // An unsigned dword and a constant: the dword is converted first and nothing needs the stack.
    // With a byte as the other operand the order stays, since converting the byte would overwrite
    // the dword's result in W0.
    if (unsignedDword && !convertedThroughW0) w0First = true;
    if (w0First) {
        Real_Load_Operand(precision, w0Signed, intoW0, RealFrameW0);
        Real_Load_Operand(precision, secondSigned, intoSecond, second);
    } else {
        Real_Load_Operand(precision, secondSigned, intoSecond, second);
        const bool kept = unsignedDword && convertedThroughW0;
        // The dword's conversion would destroy the second group, which is already loaded, so the
        // push and the pop must enclose exactly that load.
        if (kept) Emit_Push_Float(second);
        Real_Load_Operand(precision, w0Signed, intoW0, RealFrameW0);
        if (kept) Emit_Pop_Float(second);
    }
    Emit_Call(std::string(routine));
    Real_Store_Result(precision, storeSigned, RealFrameW0, destination);
}

void Real_Narrow_Then_Widen(const TRealPrecision& precision, bool signedLoad, std::string_view narrowUnit,
                            std::string_view target, const TGeneratorOperands& operands,
                            const std::string& destination)
{
    TGeneratorOperands narrow = operands;
    // Only the copy's destination is redirected. "Integer_addition" with target "BBW" calls
    // "Integer_addition_BBW", which leaves a word in WREG0, and the letter 'W' then picks the word
    // loader.
    narrow.Texts[2] = RealFrameW0;
    Call_Generator(std::string(narrowUnit) + "_" + std::string(target), narrow);
    const char kind = std::string_view("WD").find(target[2]) != std::string_view::npos ? target[2] : 'B';
    Real_Load_Operand(precision, signedLoad, {kind, RealFrameW0, 0}, destination);
}
