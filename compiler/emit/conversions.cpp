// One mechanism for every conversion: a row names the source and result
// kinds, whose signedness picks the routine, the two routines with their
// request bytes, and whether the conversion does nothing at all outside
// pass 4.
#include "compiler/emit/conversions.h"

#include <array>
#include <string_view>

#include "compiler/text/globals.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/emit/value_kinds.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/routine_stack_room.h"
#include "compiler/symbols/variables.h"

namespace {

// Says how a row decides between its two routines. The first two choices look up a variable when
// the conversion is emitted; the last two are fixed by the row and ignore the operands.
enum TSignChoice : uint8_t {
    scSource,        // the integer source's signedness
    scDestination,   // the integer destination's signedness
    scSigned,
    scUnsigned,
};

// One conversion as data. A side that Sign can never select is left with an empty routine name and
// a null request, and the compile-time check below accepts those blanks only there. A new
// conversion needs a row here and a public function of the same name.
struct TConversion {
    // The key by which the public function finds its row, so it must match the function's name
    // letter for letter.
    std::string_view Name;
    TValueKind From;
    TValueKind To;              // vkAccumulator: the result stays in W0:W1
    TSignChoice Sign;
    std::string_view SignedRoutine;
    // Selects a member of TLibraryRequests rather than holding an address; Run_Conversion applies
    // it to the global LibraryRequests.
    TLibraryRequestByte SignedRequest;
    std::string_view UnsignedRoutine;
    TLibraryRequestByte UnsignedRequest;
    // True in the rows whose source is a bit, byte or word, false in those that start from a
    // dword, float or double.
    bool OnlyInPass4;           // not even the request byte outside pass 4
};

using R = TLibraryRequests;

// The size must follow the number of rows. With too few rows the rest would be blank, and a blank
// row fails the check below, because its Sign is scSource and it has no routines. The
// real-to-integer rows share 32-bit integer routines whatever the destination's width; the fitting
// to width happens when the result is moved out of W0.
constexpr std::array<TConversion, 38> Conversions{{
    {"Convert_Bit_To_Float", vkBit, vkFloat, scUnsigned, {}, nullptr, "__u08_Float32_", &R::u08_Float32, true},
    {"Convert_Byte_To_Float", vkByte, vkFloat, scSource, "__s08_Float32_", &R::s08_Float32, "__u08_Float32_",
     &R::u08_Float32, true},
    {"Convert_Word_To_Float", vkWord, vkFloat, scSource, "__s16_Float32_", &R::s16_Float32, "__u16_Float32_",
     &R::u16_Float32, true},
    {"Convert_Dword_To_Float", vkDword, vkFloat, scSource, "___floatsisf", &R::floatsisf, "___floatuisf",
     &R::floatuisf, false},
    {"Convert_Signed_Byte_To_Float", vkByte, vkFloat, scSigned, "__s08_Float32_", &R::s08_Float32, {}, nullptr, true},
    {"Convert_Signed_Word_To_Float", vkWord, vkFloat, scSigned, "__s16_Float32_", &R::s16_Float32, {}, nullptr, true},
    {"Convert_Signed_Dword_To_Float", vkDword, vkFloat, scSigned, "___floatsisf", &R::floatsisf, {}, nullptr, false},
    {"Convert_Unsigned_Byte_To_Float", vkByte, vkFloat, scUnsigned, {}, nullptr, "__u08_Float32_", &R::u08_Float32, true},
    {"Convert_Unsigned_Word_To_Float", vkWord, vkFloat, scUnsigned, {}, nullptr, "__u16_Float32_", &R::u16_Float32, true},
    {"Convert_Unsigned_Dword_To_Float", vkDword, vkFloat, scUnsigned, {}, nullptr, "___floatuisf", &R::floatuisf, false},
    {"Convert_Bit_To_Double", vkBit, vkDouble, scUnsigned, {}, nullptr, "__u08_Double_", &R::u08_Double, true},
    {"Convert_Byte_To_Double", vkByte, vkDouble, scSource, "__s08_Double_", &R::s08_Double, "__u08_Double_",
     &R::u08_Double, true},
    {"Convert_Word_To_Double", vkWord, vkDouble, scSource, "__s16_Double_", &R::s16_Double, "__u16_Double_",
     &R::u16_Double, true},
    {"Convert_Dword_To_Double", vkDword, vkDouble, scSource, "___floatsidf", &R::floatsidf, "__u32_Double_",
     &R::u32_Double, false},
    {"Convert_Signed_Byte_To_Double", vkByte, vkDouble, scSigned, "__s08_Double_", &R::s08_Double, {}, nullptr, true},
    {"Convert_Signed_Word_To_Double", vkWord, vkDouble, scSigned, "__s16_Double_", &R::s16_Double, {}, nullptr, true},
    {"Convert_Signed_Dword_To_Double", vkDword, vkDouble, scSigned, "___floatsidf", &R::floatsidf, {}, nullptr,
     false},
    {"Convert_Unsigned_Byte_To_Double", vkByte, vkDouble, scUnsigned, {}, nullptr, "__u08_Double_", &R::u08_Double, true},
    {"Convert_Unsigned_Word_To_Double", vkWord, vkDouble, scUnsigned, {}, nullptr, "__u16_Double_", &R::u16_Double, true},
    {"Convert_Unsigned_Dword_To_Double", vkDword, vkDouble, scUnsigned, {}, nullptr, "__u32_Double_", &R::u32_Double,
     false},
    {"Convert_Float_To_Bit", vkFloat, vkBit, scUnsigned, {}, nullptr, "___fixunssfsi", &R::fixunssfsi, false},
    {"Convert_Float_To_Byte", vkFloat, vkByte, scDestination, "___fixsfsi", &R::fixsfsi, "___fixunssfsi",
     &R::fixunssfsi, false},
    {"Convert_Float_To_Word", vkFloat, vkWord, scDestination, "___fixsfsi", &R::fixsfsi, "___fixunssfsi",
     &R::fixunssfsi, false},
    {"Convert_Float_To_Dword", vkFloat, vkDword, scDestination, "___fixsfsi", &R::fixsfsi, "___fixunssfsi",
     &R::fixunssfsi, false},
    {"Convert_Float_To_Qword", vkFloat, vkQword, scDestination, "___fixsfsi", &R::fixsfsi, "___fixunssfsi",
     &R::fixunssfsi, false},
    {"Convert_Float_To_Signed_Byte", vkFloat, vkByte, scSigned, "___fixsfsi", &R::fixsfsi, {}, nullptr, false},
    {"Convert_Float_To_Signed_Word", vkFloat, vkWord, scSigned, "___fixsfsi", &R::fixsfsi, {}, nullptr, false},
    {"Convert_Float_To_Signed_Dword", vkFloat, vkDword, scSigned, "___fixsfsi", &R::fixsfsi, {}, nullptr, false},
    {"Convert_Float_To_Int32_In_W0", vkFloat, vkAccumulator, scSigned, "___fixsfsi", &R::fixsfsi, {}, nullptr,
     false},
    {"Convert_Double_To_Bit", vkDouble, vkBit, scUnsigned, {}, nullptr, "___fixunsdfsi", &R::fixunsdfsi, false},
    {"Convert_Double_To_Byte", vkDouble, vkByte, scDestination, "___fixdfsi", &R::fixdfsi, "___fixunsdfsi",
     &R::fixunsdfsi, false},
    {"Convert_Double_To_Word", vkDouble, vkWord, scDestination, "___fixdfsi", &R::fixdfsi, "___fixunsdfsi",
     &R::fixunsdfsi, false},
    {"Convert_Double_To_Dword", vkDouble, vkDword, scDestination, "___fixdfsi", &R::fixdfsi, "___fixunsdfsi",
     &R::fixunsdfsi, false},
    {"Convert_Double_To_Signed_Byte", vkDouble, vkByte, scSigned, "___fixdfsi", &R::fixdfsi, {}, nullptr, false},
    {"Convert_Double_To_Signed_Word", vkDouble, vkWord, scSigned, "___fixdfsi", &R::fixdfsi, {}, nullptr, false},
    {"Convert_Double_To_Signed_Dword", vkDouble, vkDword, scSigned, "___fixdfsi", &R::fixdfsi, {}, nullptr, false},
    {"Convert_Float_To_Double", vkFloat, vkDouble, scSigned, "___extendsfdf2", &R::extendsfdf2, {}, nullptr, false},
    {"Convert_Double_To_Float", vkDouble, vkFloat, scSigned, "___truncdfsf2", &R::truncdfsf2, {}, nullptr, false},
}};

// Runs only at compile time, so a public function carries its row number as a constant and does no
// search when called.
consteval size_t Conversion_Row_Of(std::string_view name)
{
    for (size_t i = 0; i < Conversions.size(); ++i) {
        if (Conversions[i].Name == name) return i;
    }
    // Reaching a throw during constant evaluation is a compile error, so a misspelled name stops
    // the build.
    throw "no conversion of this name";
}

consteval bool Conversion_Rows_Are_Sound()
{
    for (const TConversion& c : Conversions) {
        // Each routine the row can choose has its request byte.
        const bool needsSigned = c.Sign != scUnsigned;
        // A row with scSource or scDestination can go either way and so needs both routines; a
        // fixed row needs just its own.
        const bool needsUnsigned = c.Sign != scSigned;
        if (needsSigned && (c.SignedRoutine.empty() || c.SignedRequest == nullptr)) return false;
        if (needsUnsigned && (c.UnsignedRoutine.empty() || c.UnsignedRequest == nullptr)) return false;
        // Exactly one side must be a float or a double, the accumulator counting as an integer;
        // the two conversions between float and double are the exceptions. Byte to word or float
        // to float would be refused.
        if ((c.From == vkFloat || c.From == vkDouble) == (c.To == vkFloat || c.To == vkDouble) &&
            !(c.From == vkFloat && c.To == vkDouble) && !(c.From == vkDouble && c.To == vkFloat))
            return false;
    }
    // The lookup stops at the first match, so a second row with the same name could not be reached
    // by it.
    for (size_t i = 0; i < Conversions.size(); ++i) {
        for (size_t j = i + 1; j < Conversions.size(); ++j) {
            if (Conversions[i].Name == Conversions[j].Name) return false;
        }
    }
    return true;
}
static_assert(Conversion_Rows_Are_Sound());

// Places the operand where the library routine expects it. Wider kinds start at W0 and continue in
// the registers after it.
void Move_Into_W0(TValueKind kind, const TMoveOperands& o)
{
    switch (kind) {
    case vkBit: Move_Bit_To_Byte(o.Source, o.SourceBit, "WREG0"); break;
    case vkByte: Move_Byte_To_Byte(o.Source, "WREG0"); break;
    case vkWord: Move_Word_To_Word(o.Source, "WREG0"); break;
    case vkDword: Move_Dword_To_Dword(o.Source, "WREG0"); break;
    case vkFloat: Move_Float_To_Float(o.Source, "WREG0"); break;
    // Stands for vkDouble, the one remaining kind that a row uses as its source. A row with a new
    // source kind needs a case of its own, or it would be moved as a double.
    default: Move_Double_To_Double(o.Source, "WREG0"); break;
    }
}

// Takes the result from W0 in the width of the destination. An integer result is 32 bits wide, so
// narrower destinations keep its low part: 300.0 converted to a byte gives 300 = 0x012C, of which
// 0x2C = 44 is stored.
void Move_Out_Of_W0(TValueKind kind, const TMoveOperands& o)
{
    switch (kind) {
    // A bit receives bit 0 of the integer, not a test for nonzero: 3.0 sets it and 2.0 clears it.
    case vkBit: Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit); break;
    case vkByte: Move_Byte_To_Byte("WREG0", o.Destination); break;
    case vkWord: Move_Word_To_Word("WREG0", o.Destination); break;
    case vkDword: Move_Dword_To_Dword("WREG0", o.Destination); break;
    // The routine delivers only 32 bits, so the value is widened from a dword here.
    case vkQword: Move_Dword_To_Qword("WREG0", o.Destination); break;
    case vkFloat: Move_Float_To_Float("WREG0", o.Destination); break;
    case vkDouble: Move_Double_To_Double("WREG0", o.Destination); break;
    default: break;   // the accumulator: the result stays in W0:W1
    }
}

bool Takes_Signed_Routine(const TConversion& c, const TMoveOperands& o)
{
    switch (c.Sign) {
    case scSource: return Is_Signed_Var(o.Source);
    case scDestination: return Is_Signed_Var(o.Destination);
    case scSigned: return true;
    default: return false;
    }
}

// Emits one conversion: request the routine, load W0, call, store the result. For a signed word
// variable going to a float this is a word move into W0, a call of __s16_Float32_ and a float move
// out.
void Run_Conversion(const TConversion& c, const TMoveOperands& o)
{
    // Decided once and used for both the request and the call, so that the routine called is the
    // one that was requested.
    const bool sign = Takes_Signed_Routine(c, o);
    // These rows stop here outside pass 4: the routine is reported for counting, but its request
    // byte is not set and no move or call is attempted.
    if (c.OnlyInPass4 && PassNumber != 4) {
        Count_Routine_Of_Pass4(sign ? c.SignedRequest : c.UnsignedRequest);
        return;
    }
    // For the other rows this is reached in each pass, so their request is already recorded before
    // pass 4.
    LibraryRequests.*(sign ? c.SignedRequest : c.UnsignedRequest) = 1;
    // W0 carries both the argument and the result, so the load, the call and the store must follow
    // one another with nothing between them that changes W0 or the registers after it.
    Move_Into_W0(c.From, o);
    Emit_Call(std::string(sign ? c.SignedRoutine : c.UnsignedRoutine));
    Move_Out_Of_W0(c.To, o);
}

}  // namespace

// Defines a public function whose own name, turned into text, selects the row. The two zeros are
// bit numbers, which the moves ignore for kinds other than vkBit.
#define CONVERT_FROM_VALUE(Name)                                                      \
    void Name(const std::string& source, const std::string& destination)             \
    {                                                                                 \
        Run_Conversion(Conversions[Conversion_Row_Of(#Name)], {source, 0, destination, 0});      \
    }
// The bit number goes in as the source's bit and is read when the operand is moved into W0.
#define CONVERT_FROM_BIT(Name)                                                                  \
    void Name(const std::string& source, uint8_t bit, const std::string& destination)          \
    {                                                                                           \
        Run_Conversion(Conversions[Conversion_Row_Of(#Name)], {source, bit, destination, 0});              \
    }
// Here the bit number belongs to the destination and is used when the result leaves W0.
#define CONVERT_TO_BIT(Name)                                                                    \
    void Name(const std::string& source, const std::string& destination, uint8_t bit)          \
    {                                                                                           \
        Run_Conversion(Conversions[Conversion_Row_Of(#Name)], {source, 0, destination, bit});              \
    }

// The macro has to fit the row: a row with a bit on one side needs the form that takes a bit
// number, since CONVERT_FROM_VALUE would compile as well but would silently use bit 0.
CONVERT_FROM_BIT(Convert_Bit_To_Float)
CONVERT_FROM_VALUE(Convert_Byte_To_Float)
CONVERT_FROM_VALUE(Convert_Word_To_Float)
CONVERT_FROM_VALUE(Convert_Dword_To_Float)
CONVERT_FROM_VALUE(Convert_Signed_Byte_To_Float)
CONVERT_FROM_VALUE(Convert_Signed_Word_To_Float)
CONVERT_FROM_VALUE(Convert_Signed_Dword_To_Float)
CONVERT_FROM_VALUE(Convert_Unsigned_Byte_To_Float)
CONVERT_FROM_VALUE(Convert_Unsigned_Word_To_Float)
CONVERT_FROM_VALUE(Convert_Unsigned_Dword_To_Float)
CONVERT_FROM_BIT(Convert_Bit_To_Double)
CONVERT_FROM_VALUE(Convert_Byte_To_Double)
CONVERT_FROM_VALUE(Convert_Word_To_Double)
CONVERT_FROM_VALUE(Convert_Dword_To_Double)
CONVERT_FROM_VALUE(Convert_Signed_Byte_To_Double)
CONVERT_FROM_VALUE(Convert_Signed_Word_To_Double)
CONVERT_FROM_VALUE(Convert_Signed_Dword_To_Double)
CONVERT_FROM_VALUE(Convert_Unsigned_Byte_To_Double)
CONVERT_FROM_VALUE(Convert_Unsigned_Word_To_Double)
CONVERT_FROM_VALUE(Convert_Unsigned_Dword_To_Double)
CONVERT_TO_BIT(Convert_Float_To_Bit)
CONVERT_FROM_VALUE(Convert_Float_To_Byte)
CONVERT_FROM_VALUE(Convert_Float_To_Word)
CONVERT_FROM_VALUE(Convert_Float_To_Dword)
CONVERT_FROM_VALUE(Convert_Float_To_Qword)
CONVERT_FROM_VALUE(Convert_Float_To_Signed_Byte)
CONVERT_FROM_VALUE(Convert_Float_To_Signed_Word)
CONVERT_FROM_VALUE(Convert_Float_To_Signed_Dword)
CONVERT_TO_BIT(Convert_Double_To_Bit)
CONVERT_FROM_VALUE(Convert_Double_To_Byte)
CONVERT_FROM_VALUE(Convert_Double_To_Word)
CONVERT_FROM_VALUE(Convert_Double_To_Dword)
CONVERT_FROM_VALUE(Convert_Double_To_Signed_Byte)
CONVERT_FROM_VALUE(Convert_Double_To_Signed_Word)
CONVERT_FROM_VALUE(Convert_Double_To_Signed_Dword)
CONVERT_FROM_VALUE(Convert_Float_To_Double)
CONVERT_FROM_VALUE(Convert_Double_To_Float)

void Convert_Integer_To_Real(TValueKind from, TValueKind to, bool signedValue, const std::string& source,
                             const std::string& destination)
{
    // Finds the row by kinds instead of by name and runs the first that fits, so table order
    // counts. With a byte, a float and signedValue true it is Convert_Signed_Byte_To_Float. If no
    // row fits, nothing is emitted.
    for (const TConversion& c : Conversions) {
        if (c.From != from || c.To != to || (c.Sign == scSigned) != signedValue || c.Sign == scDestination) continue;
        Run_Conversion(c, {source, 0, destination, 0});
        return;
    }
}

#undef CONVERT_FROM_VALUE
#undef CONVERT_FROM_BIT
#undef CONVERT_TO_BIT

// Written out by hand because it has no destination parameter. The result is a signed 32-bit
// integer with its low word in W0: -3.7 leaves 65533 in W0 and 65535 in W1.
void Convert_Float_To_Int32_In_W0(const std::string& source)
{
    // "WREG0" only fills the destination field; the row's target is the accumulator and its sign
    // is fixed, so the field is not read.
    Run_Conversion(Conversions[Conversion_Row_Of("Convert_Float_To_Int32_In_W0")], {source, 0, "WREG0", 0});
}
