#include "compiler/emit/argument_move.h"

#include "compiler/text/reports.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/size_moves.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

namespace {

using TMove = void (*)(const std::string&, const std::string&);

// The pairs whose move has a signed form; their sign is applied to the
// destination after the move. Every other pair takes the sign directly.
struct TSignedMove {
    TValueKind From;
    TValueKind To;
    TMove Move;
};

constexpr TSignedMove SignedMoves[] = {
    {vkByte, vkWord, Move_Signed_Byte_To_Word},
    {vkByte, vkDword, Move_Signed_Byte_To_Dword},
    {vkByte, vkFloat, Convert_Signed_Byte_To_Float},
    {vkByte, vkDouble, Convert_Signed_Byte_To_Double},
    {vkWord, vkDword, Move_Signed_Word_To_Dword},
    {vkWord, vkFloat, Convert_Signed_Word_To_Float},
    {vkWord, vkDouble, Convert_Signed_Word_To_Double},
    {vkDword, vkFloat, Convert_Signed_Dword_To_Float},
    {vkDword, vkDouble, Convert_Signed_Dword_To_Double},
    {vkFloat, vkByte, Convert_Float_To_Signed_Byte},
    {vkFloat, vkWord, Convert_Float_To_Signed_Word},
    {vkFloat, vkDword, Convert_Float_To_Signed_Dword},
    {vkDouble, vkByte, Convert_Double_To_Signed_Byte},
    {vkDouble, vkWord, Convert_Double_To_Signed_Word},
    {vkDouble, vkDword, Convert_Double_To_Signed_Dword},
};

const TSignedMove* Signed_Move_Of(TValueKind from, TValueKind to)
{
    for (const TSignedMove& row : SignedMoves)
        if (row.From == from && row.To == to) return &row;
    return nullptr;
}

bool Is_Moved_Kind(TValueKind kind)
{
    return kind == vkByte || kind == vkWord || kind == vkDword || kind == vkFloat || kind == vkDouble ||
           kind == vkBit;
}

}  // namespace

bool Move_Typed(int32_t sourceType, uint8_t sourceSigned, const std::string& sourceText, int32_t sourceBit,
                int32_t destinationType, uint8_t destinationSigned, const std::string& destinationText,
                int32_t destinationBit, char sign)
{
    Lookup_Operand(1, destinationText);
    const TValueKind from = Value_Kind_Of_Type(sourceType);
    if (!Is_Moved_Kind(from)) {
        Report_Error_Pass3_Text(msgUnsupportedType, sourceText);
        return false;
    }
    const TValueKind to = Value_Kind_Of_Type(destinationType);
    if (!Is_Moved_Kind(to)) {
        Report_Error_Pass3_Text(msgUnsupportedType, destinationText);
        return false;
    }
    if (sign != '-' && sign != '~') sign = '\0';
    const TMoveOperands operands{sourceText, static_cast<uint8_t>(sourceBit), destinationText,
                                 static_cast<uint8_t>(destinationBit)};
    const TSignedMove* signedMove = Signed_Move_Of(from, to);
    if (signedMove == nullptr && sign != '\0') {
        Run_Sign_Generator(sign, from, to, operands);
        return true;
    }
    // A conversion into a float or double follows the sign of the integer
    // source, a conversion out of one the sign of the integer destination (a
    // Float or Double operand carries a signed flag of its own, which says
    // nothing of the integer beside it); a widening follows either side.
    const bool real = from == vkFloat || from == vkDouble || to == vkFloat || to == vkDouble;
    const bool signedPair = !real                                  ? sourceSigned == 1 || destinationSigned == 1
                            : to == vkFloat || to == vkDouble      ? sourceSigned == 1
                                                                   : destinationSigned == 1;
    if (signedMove != nullptr && signedPair)
        signedMove->Move(sourceText, destinationText);
    else
        Run_Typed_Move(from, to, operands);
    Apply_Sign_In_Place(sign, to, destinationText, operands.DestinationBit);
    return true;
}
