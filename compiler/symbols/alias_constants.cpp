/*
 * Records what Dim makes of an alias or a constant: a new name for a bit, a byte, a word or the
 * whole of an existing variable, or a name for a value. The entry wrappers at the end refuse
 * system names and pass the rest to a handler, which checks the target, the types and duplicates,
 * then adds one entry per byte or element. Lookups and additions share CurrentOperand: a lookup
 * leaves the target there and staging the next entry overwrites it, so the handlers copy what they
 * still need first. Most successful paths end by compiling the initial value.
 */
#include "compiler/symbols/alias_constants.h"

#include <charconv>
#include <initializer_list>

#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/system_names.h"
#include "compiler/text/text_functions.h"
#include "compiler/symbols/dim_statement.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/scalar_vars.h"
#include "compiler/symbols/variables.h"

namespace {

// Stages an entry in CurrentOperand and adds it (passes 1 and 2, new names
// only).
void Add_Staged_Entry(uint8_t isLocal, int32_t area, const std::string& name, int32_t kind, uint8_t typeCode,
                      const std::string& asmText, int32_t address, uint32_t bitOrLength, uint8_t isSigned,
                      uint8_t isHead, uint8_t byRef)
{
    // These four fields travel in CurrentOperand, the rest as arguments. Whatever a lookup left in
    // the four is lost here, so a caller that adds several entries must work from its own copy of
    // the target.
    CurrentOperand.AsmText = asmText;
    CurrentOperand.TypeCode = typeCode;
    CurrentOperand.Address = address;
    CurrentOperand.BitOrLength = bitOrLength;
    Add_Pass2_Area_Var_Entry(isLocal, area, name, kind, isSigned, isHead, byRef);
}

// Last step of an alias statement. The handlers also come here when the name was a duplicate and
// no entry was added, so that the rest of the statement is still compiled.
void Finish_Alias(const std::string& name, uint8_t noInitialValue)
{
    if (noInitialValue != 1)
        Compile_Dim_Initial_Value(name);
}

// ---- Part aliases ------------------------------------------------------------

// A refusal of a part row: message 71 in the given pass for a target of one
// of the types.
struct TPartRefusal {
    // Handed to Report_Error as its pass. It differs by row and type: BYTE of a bit is reported
    // with pass 3, BYTE of a float constant with pass 2.
    int32_t Pass;
    std::initializer_list<int32_t> Types;
};

enum class TPartForm {
    View,         // Name .. the entries of a wider or equal type over the target's bytes
    ByteSelect,   // one byte of the target
    WordSelect,   // a word of the target: Name (word) and Name + "H" (byte)
};

// One row describes a group of part words that act alike. Names lists every accepted word, and
// SignedNames repeats those among them that make the entries signed.
struct TPartRow {
    std::initializer_list<const char*> Names;
    std::initializer_list<const char*> SignedNames;
    TPartForm Form;
    uint8_t TypeCode;               // View: the entries' type
    // The loop in Make_Part_Entries runs on this count for every form, so ByteSelect rows carry 1
    // and WordSelect rows 2.
    uint32_t Entries;               // View: how many byte entries
    uint32_t FirstByte;             // the target byte that Name stands for
    bool HeadOnNone;                // no entry is a head (QWORD)
    bool AlwaysSigned;              // FLOAT, DOUBLE
    std::initializer_list<TPartRefusal> Refusals;
};

const std::initializer_list<TPartRow>& Part_Rows()
{
    // Copying an initializer_list shares its elements instead of copying them. The rows keep
    // copies of BitInt, so it has to be static as they are.
    static const std::initializer_list<int32_t> BitInt = {tcBit, tcIntConst};
    static const std::initializer_list<TPartRow> Rows = {
        {{"BYTE", "SBYTE"}, {"SBYTE"}, TPartForm::View, tcByte, 1, 0, false, false,
         {{3, BitInt}, {2, {tcFloatConst}}}},
        {{"WORD", "SWORD"}, {"SWORD"}, TPartForm::View, tcWord, 2, 0, false, false,
         {{2, {tcBit, tcIntConst, tcFloatConst}}}},
        {{"DWORD", "SDWORD"}, {"SDWORD"}, TPartForm::View, tcDword, 4, 0, false, false,
         {{2, {tcBit, tcIntConst, tcFloatConst}}}},
        {{"QWORD", "SQWORD"}, {"SQWORD"}, TPartForm::View, tcQword, 8, 0, true, false,
         {{2, {tcBit, tcIntConst, tcFloatConst}}}},
        {{"FLOAT"}, {}, TPartForm::View, tcFloat, 4, 0, false, true, {{2, {tcBit, tcIntConst, tcFloatConst}}}},
        {{"DOUBLE"}, {}, TPartForm::View, tcDouble, 8, 0, false, true, {{2, {tcBit, tcIntConst, tcFloatConst}}}},
        {{"LOWBYTE", "BYTE0", "LOWSBYTE", "SBYTE0"}, {"LOWSBYTE", "SBYTE0"}, TPartForm::ByteSelect, tcByte, 1, 0,
         false, false, {{3, BitInt}}},
        {{"HIGHBYTE", "BYTE1", "HIGHSBYTE", "SBYTE1"}, {"HIGHSBYTE", "SBYTE1"}, TPartForm::ByteSelect, tcByte, 1, 1,
         false, false, {{3, {tcByte, tcBit, tcIntConst}}}},
        {{"BYTE2", "SBYTE2"}, {"SBYTE2"}, TPartForm::ByteSelect, tcByte, 1, 2, false, false, {}},
        {{"BYTE3", "SBYTE3"}, {"SBYTE3"}, TPartForm::ByteSelect, tcByte, 1, 3, false, false, {}},
        {{"BYTE4", "SBYTE4"}, {"SBYTE4"}, TPartForm::ByteSelect, tcByte, 1, 4, false, false, {}},
        {{"BYTE5", "SBYTE5"}, {"SBYTE5"}, TPartForm::ByteSelect, tcByte, 1, 5, false, false, {}},
        {{"BYTE6", "SBYTE6"}, {"SBYTE6"}, TPartForm::ByteSelect, tcByte, 1, 6, false, false, {}},
        {{"BYTE7", "SBYTE7"}, {"SBYTE7"}, TPartForm::ByteSelect, tcByte, 1, 7, false, false, {}},
        {{"LOWWORD", "WORD0", "LOWSWORD", "SWORD0"}, {"LOWSWORD", "SWORD0"}, TPartForm::WordSelect, tcWord, 2, 0,
         false, false, {{3, BitInt}}},
        {{"HIGHWORD", "WORD1", "HIGHSWORD", "SWORD1"}, {"HIGHSWORD", "SWORD1"}, TPartForm::WordSelect, tcWord, 2, 2,
         false, false, {{3, {tcByte, tcWord, tcBit, tcIntConst}}}},
    };
    return Rows;
}

// The comparison is exact, letter case included, so the text must come in upper case as the table
// has it. An empty list, such as the signed names of FLOAT, matches nothing.
bool Has_Name(std::initializer_list<const char*> names, const std::string& text)
{
    for (const char* name : names)
        if (text == name)
            return true;
    return false;
}

// The row lives in a static table, so the pointer stays valid. Null is no error: Dim_Part_Alias
// then takes the text for the name of a constant that holds a bit number.
const TPartRow* Find_Part_Row(const std::string& partText)
{
    for (const TPartRow& row : Part_Rows())
        if (Has_Name(row.Names, partText))
            return &row;
    return nullptr;
}

// "BYTE2" to "BYTE7" and their signed forms need a target that has the byte.
bool Byte_Number_Refused(const std::string& partText, uint8_t type)
{
    // BYTE2 and BYTE3 need a target of four or eight bytes, BYTE4 to BYTE7 one of eight: BYTE5 of
    // a Dword is refused, BYTE3 of it is accepted.
    const bool high32 = Has_Name({"BYTE2", "SBYTE2", "BYTE3", "SBYTE3"}, partText);
    const bool high64 = Has_Name({"BYTE4", "SBYTE4", "BYTE5", "SBYTE5", "BYTE6", "SBYTE6", "BYTE7", "SBYTE7"},
                                 partText);
    if (high32)
        return !Is_In(type, {tcDword, tcQword, tcFloat, tcDouble});
    if (high64)
        return !Is_In(type, {tcQword, tcDouble});
    // Other part words pass here; their limits stand in the Refusals of their rows.
    return false;
}

void Make_Part_Entries(const TPartRow& row, uint8_t isLocal, const std::string& name, const std::string& spelling,
                       const std::string& target, uint8_t isSigned, uint8_t byRef)
{
    // The target is looked up afresh because CurrentOperand must describe it for the two copies
    // below, and the duplicate check has run since the caller's own lookup.
    if (!Lookup_Named_Var(0, target))
        return;
    // Copied before the loop, since each added entry puts its own address into CurrentOperand.
    // Reading the base inside the loop would add the offsets on top of one another.
    const int32_t base = CurrentOperand.Address;
    // A View is always entered in the normal area, while a selected byte or word stays in the area
    // of its target.
    const int32_t area = row.Form == TPartForm::View ? maNormal : CurrentOperand.Area;
    for (uint32_t k = 0; k < row.Entries; ++k) {
        // For HIGHWORD, FirstByte is 2: k = 0 ties the name to byte 2 of the target, and k = 1
        // ties the name's second byte to byte 3.
        const uint32_t byte = row.FirstByte + k;
        const uint8_t type = row.Form == TPartForm::WordSelect && k > 0 ? static_cast<uint8_t>(tcByte) : row.TypeCode;
        const uint8_t isHead = k == 0 && !row.HeadOnNone ? 1 : 0;
        // The caller has already declared the plain name, so only the derived byte names are
        // declared here.
        if (k > 0)
            Add_Declared_Name(Byte_Name(spelling, k));
        Add_Staged_Entry(isLocal, area, Byte_Name(name, k), ekAlias, type, Byte_Name(target, byte),
                         Address_Plus(base, byte), 0, isSigned, isHead, byRef);
    }
}

// Dim Name As Target.CONSTNAME: one bit, numbered by the constant.
void Dim_Named_Bit_Alias(uint8_t isLocal, const std::string& name, const std::string& spelling,
                         const std::string& target, const std::string& partText, uint8_t noInitialValue,
                         uint8_t byRef)
{
    if (!Lookup_Named_Var(1, partText))
        return;
    // For an integer constant the Address field holds its value. A negative one turns into a large
    // unsigned number and so fails the range test below.
    const auto n = static_cast<uint32_t>(CurrentOperand.Address);
    // Saved now because the next lookup replaces CurrentOperand. This is the type of the name
    // after the dot, not that of the target.
    const uint8_t partType = CurrentOperand.TypeCode;
    if (n > 31) {
        Report_Error(3, msgBitOutOfRange, "");
        return;
    }
    // Bit 19 gives byte 2 and bit 3 within it. The bit is reached through the target's own entry
    // for that byte, so the statement ends here if there is none.
    const std::string byteName = Byte_Name(target, n / 8);
    if (!Lookup_Named_Var(1, byteName))
        return;
    if (Is_In(partType, {tcByte, tcWord, tcBit})) {
        Report_Error(3, msgInvalidCast, "");
        return;
    }
    // The alias takes its area, assembler text and address from the byte's entry, which must
    // outlive the duplicate check and the staging.
    const TOperand byteEntry = CurrentOperand;
    if (!Check_Duplicate_Var(name, spelling))
        Add_Staged_Entry(isLocal, byteEntry.Area, name, ekAlias, tcBit, byteEntry.AsmText, byteEntry.Address, n % 8,
                         0, 1, byRef);
    Finish_Alias(name, noInitialValue);
}

// ---- Whole aliases -----------------------------------------------------------

// The String or Byte-array alias: the head and one entry per element.
void Make_Element_Alias(uint8_t isLocal, const std::string& name, const std::string& spelling,
                        const std::string& target, const TOperand& targetEntry)
{
    const bool isString = targetEntry.TypeCode == tcString;
    // A length given in DimArrayLength goes before the target's own length; zero means none was
    // given, and one above MaxDimElements falls back to the target's.
    uint32_t count = DimArrayLength != 0 ? static_cast<uint32_t>(DimArrayLength) : targetEntry.BitOrLength;
    if (count > MaxDimElements)
        count = targetEntry.BitOrLength;
    // The head bears the plain name but refers to the target's element 0, as the first element
    // entry does too.
    Add_Staged_Entry(isLocal, maNormal, name, isString ? ekStringAlias : ekByteArrayAlias, targetEntry.TypeCode,
                     target + "_0", targetEntry.Address, targetEntry.BitOrLength, 0, 1, targetEntry.IsByRef);
    // An alias S of T with three elements gets S_0, S_1 and S_2, standing for T_0, T_1 and T_2 at
    // the target's address plus 0, 1 and 2.
    for (uint32_t i = 0; i < count; ++i) {
        const std::string suffix = "_" + std::to_string(i);
        Add_Declared_Name(spelling + suffix);
        Add_Staged_Entry(isLocal, maNormal, name + suffix, isString ? ekStringAliasElement : ekByteArrayAliasElement,
                         tcByte, target + suffix, Address_Plus(targetEntry.Address, i), 0, 0, 0,
                         targetEntry.IsByRef);
    }
}

// The byte constants of an integer value: Name and, as far as the value
// needs them, Name + "H", + "HH", + "HHH" (bits 8-15, 16-23, 24-31).
void Make_Integer_Constant(uint8_t isLocal, const std::string& name, const std::string& spelling,
                           const std::string& nameText, uint32_t v)
{
    // The plain name keeps the whole value, not just its low byte: the text goes to AsmText and
    // the number to Address, where Dim_Named_Bit_Alias reads it.
    Add_Staged_Entry(isLocal, maNormal, name, ekConstant, tcIntConst, nameText, static_cast<int32_t>(v), 0, 0, 0, 0);
    // There is no three-byte case. 4660 (0x1234) adds one entry, 18; 70000 (0x11170) adds three:
    // 17, 1 and 0.
    const uint32_t bytes = v <= 0xFFu ? 1 : v <= 0xFFFFu ? 2 : 4;
    for (uint32_t k = 1; k < bytes; ++k) {
        const uint32_t part = bytes == 2 ? v >> 8 : (v >> (8 * k)) & 0xFFu;
        Add_Declared_Name(Byte_Name(spelling, k));
        Add_Staged_Entry(isLocal, maNormal, Byte_Name(name, k), ekConstant, tcIntConst, std::to_string(part),
                         static_cast<int32_t>(part), 0, 0, 0, 0);
    }
}

// Further entries of a whole alias by the target's type (word: one, dword
// and float: three, qword and double: seven).
uint32_t Whole_Alias_Further_Entries(uint8_t type)
{
    // The result is the size in bytes less one, as the first byte is covered by the plain name.
    // Types not listed here get no further entries.
    if (type == tcWord)
        return 1;
    if (Is_In(type, {tcDword, tcFloat}))
        return 3;
    if (Is_In(type, {tcQword, tcDouble}))
        return 7;
    return 0;
}

} // namespace

// ---- Handlers ----------------------------------------------------------------

void Dim_Bit_Alias(uint8_t isLocal, const std::string& name, const std::string& spelling, const std::string& target,
                   const std::string& bitText, uint8_t noInitialValue, uint8_t byRef)
{
    Add_Declared_Name(spelling);
    const uint32_t n = Text_To_Value(bitText);
    // The limit holds for eight-byte targets as well, so a bit number reaches only bytes 0 to 3 of
    // them.
    if (n > 31) {
        Report_Error(3, msgBitOutOfRange, "");
        return;
    }
    if (!Lookup_Named_Var(1, target))
        return;
    // Copied because the duplicate check and the staging come before the last use of the target's
    // data.
    const TOperand targetEntry = CurrentOperand;
    const uint8_t type = targetEntry.TypeCode;
    // Bit 11 of a Word becomes bit 3 of byte 1, so the alias refers to the target's second byte at
    // address plus 1.
    uint32_t byte = n / 8;
    uint32_t bit = n % 8;
    // A bit or a constant has no bits to name. Unlike the range errors, this refusal still goes on
    // to the initial value.
    if (Is_In(type, {tcBit, tcIntConst})) {
        Report_Error(2, msgInvalidCast, "");
        Finish_Alias(name, noInitialValue);
        return;
    }
    if (type == tcByte) {
        if (n > 7) {
            Report_Error(2, msgBitOutOfRange, "");
            return;
        }
        byte = 0;
        bit = n;
    } else if (type == tcWord) {
        if (n > 15) {
            Report_Error(2, msgBitOutOfRange, "");
            return;
        }
    } else if (!Is_In(type, {tcDword, tcFloat, tcQword, tcDouble})) {
        return;
    }
    if (!Check_Duplicate_Var(name, spelling))
        Add_Staged_Entry(isLocal, maNormal, name, ekAlias, tcBit, Byte_Name(targetEntry.AsmText, byte),
                         Address_Plus(targetEntry.Address, byte), bit, 0, 1, byRef);
    Finish_Alias(name, noInitialValue);
}

void Dim_Part_Alias(uint8_t isLocal, const std::string& name, const std::string& spelling, const std::string& target,
                    const std::string& partText, uint8_t noInitialValue, uint8_t byRef)
{
    // Tested before the name is declared, so a name that is already a label leaves no trace from
    // this statement.
    if (Is_Label(name))
        return;
    Add_Declared_Name(spelling);
    // Only the type is needed here, for the refusals; Make_Part_Entries does its own lookup for
    // the address and area.
    Lookup_Named_Var(0, target);
    const uint8_t type = CurrentOperand.TypeCode;
    // This test has to come before the table's, because the rows for BYTE2 to BYTE7 have no
    // refusals of their own.
    if (Byte_Number_Refused(partText, type)) {
        Report_Error(3, msgInvalidCast, "");
        return;
    }
    const TPartRow* row = Find_Part_Row(partText);
    if (row == nullptr) {
        Dim_Named_Bit_Alias(isLocal, name, spelling, target, partText, noInitialValue, byRef);
        return;
    }
    for (const TPartRefusal& refusal : row->Refusals) {
        if (Is_In(type, refusal.Types)) {
            Report_Error(refusal.Pass, msgInvalidCast, "");
            return;
        }
    }
    if (!Check_Duplicate_Var(name, spelling)) {
        // The sign follows the part word and not the target: WORD of a signed variable gives an
        // unsigned alias, SWORD a signed one. FLOAT and DOUBLE are signed without a signed word.
        const uint8_t isSigned = row->AlwaysSigned || Has_Name(row->SignedNames, partText) ? 1 : 0;
        Make_Part_Entries(*row, isLocal, name, spelling, target, isSigned, byRef);
    }
    Finish_Alias(name, noInitialValue);
}

void Dim_Alias(uint8_t isLocal, const std::string& name, const std::string& spelling, const std::string& target,
               uint8_t noInitialValue)
{
    // Taken before anything else can replace CurrentOperand. A target that is not a variable, such
    // as a label, gives 0.
    const uint8_t byRef = Lookup_Named_Var(0, target) ? CurrentOperand.IsByRef : 0;
    Add_Declared_Name(spelling);
    Peek_Item();
    // A copy, because reading on changes ItemText and the word is tested again further down.
    const std::string word = ItemText;
    bool make = true;
    if (word == "AT" || word == "DMA" || word == "YRAM" || word == "SYSTEM" || word == "NO_LIST") {
        Read_Item();
        Report_Error(1, msgUnsupportedExtension, "");
        return;
    }
    // SHARED is consumed, and an existing variable of that name then merely stops the new entry,
    // without going through Check_Duplicate_Var.
    if (word == "SHARED") {
        Read_Item();
        make = !Is_Var_Name(name);
    } else {
        make = !Check_Duplicate_Var(name, spelling);
    }
    if (Is_Label(name))
        return;
    // In pass 1 the labels placed before the statement are known.
    if (Is_Declared_Label(target) || (PassNumber == 1 && Is_Label(target))) {
        // A label has no address yet, so the alias carries the label's name and address 0. The
        // return skips the initial value.
        if (make)
            Add_Staged_Entry(isLocal, maNormal, name, ekAlias, tcLabel, target, 0, 0, 0, 1, byRef);
        return;
    }
    if (!Lookup_Named_Var(1, target))
        return;
    const TOperand targetEntry = CurrentOperand;
    const uint8_t type = targetEntry.TypeCode;
    if (type == tcWordArray || type == tcDwordArray || type == tcFloatArray) {
        Report_Error(1, msgOwnText, type == tcWordArray    ? "Cannot alias a Word Array"
                           : type == tcDwordArray ? "Cannot alias a Dword Array"
                                                  : "Cannot alias a Float Array");
        return;
    }
    if (type == tcString || type == tcByteArray) {
        // Every name that exists already is skipped, also after SHARED.
        if (make || word == "SHARED")
            Make_Element_Alias(isLocal, name, spelling, target, targetEntry);
    } else if (make && type == tcIntConst) {
        // An alias of an integer constant becomes a constant in its own right: the value is read
        // again from the target's text and split into byte entries as for a new constant.
        const uint32_t v = Text_To_Value(targetEntry.AsmText);
        Make_Integer_Constant(isLocal, name, spelling, targetEntry.AsmText, v);
    } else if (make) {
        // The whole alias is the target under another name, with its sign:
        // an alias of an SWord compares and widens as the SWord does.
        const uint8_t isSigned = targetEntry.IsSigned == 1 ? 1 : 0;
        Add_Staged_Entry(isLocal, maNormal, name, ekAlias, type, targetEntry.AsmText, targetEntry.Address,
                         targetEntry.BitOrLength, isSigned, 1, byRef);
        // An alias of a Dword adds three entries for its bytes 1 to 3. They keep the target's type
        // instead of becoming bytes, and only the plain name is a head.
        const uint32_t further = Whole_Alias_Further_Entries(type);
        for (uint32_t k = 1; k <= further; ++k) {
            Add_Declared_Name(Byte_Name(spelling, k));
            Add_Staged_Entry(isLocal, maNormal, Byte_Name(name, k), ekAlias, type,
                             Byte_Name(targetEntry.AsmText, k), Address_Plus(targetEntry.Address, k),
                             targetEntry.BitOrLength, isSigned, 0, byRef);
        }
    }
    Finish_Alias(name, noInitialValue);
}

void Dim_Constant(uint8_t isLocal, char prefix, const std::string& name, const std::string& spelling,
                  const std::string& valueText)
{
    (void)prefix;   // the evaluator has applied a leading sign already
    // CurrentOperand must still be as the evaluation of the value left it, since its type alone
    // tells a float from an integer. It is read before the calls below can change it.
    const bool isFloat = CurrentOperand.TypeCode == tcFloatConst;
    // Constants are entered in passes 1 and 2 only; from pass 3 on the statement has nothing to
    // add.
    if (PassNumber >= 3)
        return;
    if (Check_Duplicate_Var(name, spelling) || Is_Label(name))
        return;
    Add_Declared_Name(spelling);
    if (isFloat) {
        int64_t whole = 0;
        // Parsing starts after the minus and stops at the point: "-2.75" gives 2, stored as -2 in
        // Address, while the full text stays in AsmText. Text without leading digits, such as
        // ".5", leaves 0.
        const size_t sign = !valueText.empty() && valueText[0] == '-' ? 1 : 0;
        std::from_chars(valueText.data() + sign, valueText.data() + valueText.size(), whole);
        Add_Staged_Entry(isLocal, maNormal, name, ekConstant, tcFloatConst, valueText,
                         static_cast<int32_t>(sign == 1 ? -whole : whole), 0, 0, 0, 0);
        // Fills FloatLiteralParts, from which the loop takes bytes 1 to 3 as integer constants.
        // Byte 0 gets no entry of its own, as the plain name stands for the whole float.
        Convert_Float_Literal(valueText);
        for (uint32_t k = 1; k < 4; ++k) {
            const int32_t part = FloatLiteralParts.ByteValue[k];
            Add_Declared_Name(Byte_Name(spelling, k));
            Add_Staged_Entry(isLocal, maNormal, Byte_Name(name, k), ekConstant, tcIntConst, std::to_string(part), part,
                             0, 0, 0, 0);
        }
        return;
    }
    // Parsed in 64 bits so that unsigned values up to 4294967295 fit as well as negative ones,
    // then cut to 32: -1 becomes 0xFFFFFFFF and gets three further entries of 255. Text that is no
    // number leaves 0.
    int64_t value = 0;
    std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    Make_Integer_Constant(isLocal, name, spelling, valueText, static_cast<uint32_t>(value));
}

// ---- Entry wrappers ----------------------------------------------------------

namespace {

// An alias or a constant cannot take the name of a compiler system variable:
// the library routines that use the variable name it themselves, and would
// find the alias's target or nothing at all.
bool Refused_System_Name(const std::string& name)
{
    // Called ahead of the handlers, so a refused name is neither declared nor entered. True means
    // the report has been made and the caller has nothing left to do.
    if (!Is_System_Var_Name(name))
        return false;
    Report_Not_Word_System_Var(name, 1);
    return true;
}

} // namespace

// The two zeros ask for the initial value to be compiled and mark the alias as not by reference.
void Dim_Bit_Alias_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling,
                         const std::string& target, const std::string& bitText)
{
    if (!Refused_System_Name(name))
        Dim_Bit_Alias(isLocal, name, spelling, target, bitText, 0, 0);
}

void Dim_Part_Alias_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling,
                          const std::string& target, const std::string& partText)
{
    if (!Refused_System_Name(name))
        Dim_Part_Alias(isLocal, name, spelling, target, partText, 0, 0);
}

// No by-reference flag is passed on, since Dim_Alias takes it from the target.
void Dim_Alias_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling, const std::string& target)
{
    if (!Refused_System_Name(name))
        Dim_Alias(isLocal, name, spelling, target, 0);
}

void Dim_Constant_Entry(uint8_t isLocal, char prefix, const std::string& name, const std::string& spelling,
                        const std::string& valueText)
{
    if (!Refused_System_Name(name))
        Dim_Constant(isLocal, prefix, name, spelling, valueText);
}
