// Array indexes: the look-ahead and the reading of each kind of index, their
// errors, and the element-address loaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/arrays/array_operands.h"
#include "compiler/emit/line_writers.h"
#include "tests/symbols/symbols_state.h"

namespace {

// A variable with its byte names at their RAM addresses.
void Add_Placed_Variable(const std::string& name, uint8_t typeCode, int bytes, int32_t address)
{
    // Each further byte gets one more H on its name and the next address: DIDX with 4 bytes at
    // 0x854 becomes DIDX, DIDXH, DIDXHH and DIDXHHH at 0x854 to 0x857, all with the variable's own
    // type code.
    for (int k = 0; k < bytes; ++k) {
        const std::string byteName = name + std::string(static_cast<size_t>(k), 'H');
        Add_Test_Entry(byteName, typeCode, ekScalar, byteName, 0, 0, 0, address + k);
    }
}

// Fixture that holds one variable of each index type, plus the arrays, string and label that an
// index must refuse. Line() has to run before each call under test, because the index routines
// work on the global scanner state it loads.
class ArrayIndex : public SymbolsTest {
protected:
    void SetUp() override
    {
        SymbolsTest::SetUp();
        // The addresses leave room for each variable's bytes, so none overlap: WIDX takes 0x852
        // and 0x853, DIDX 0x854 to 0x857, FIDX 0x858 to 0x85B.
        Add_Placed_Variable("IDX", tcByte, 1, 0x850);
        Add_Placed_Variable("WIDX", tcWord, 2, 0x852);
        Add_Placed_Variable("DIDX", tcDword, 4, 0x854);
        Add_Placed_Variable("FIDX", tcFloat, 4, 0x858);
        // The assembler name and bit number 3 differ from the source name and from 0, so the FLAG
        // case shows that both are taken from the entry.
        Add_Test_Entry("FLAG", tcBit, ekScalar, "_B__VR1", 0, 0, 3, 0x85C);
        Add_Test_Entry("TAB", tcWordArray, ekWordArray);
        Add_Test_Entry("TEXT", tcString, ekString);
        Add_Test_Entry("A", tcByteArray, ekByteArray, "_A");
        // START exists as a label record without a symbol entry of its own, which leads to the
        // unsupported type message.
        Add_Label_Record("START", "Start", 0, 0, 0, 0);
    }

    // Loads a statement line with the scan position on the "[" (after the
    // name that stands first).
    void Line(const std::string& text)
    {
        SourceLine = text;
        ScanLine = Upper_Ascii(text);
        LineLength = static_cast<uint32_t>(text.size());
        // Without a "[" the npos result becomes 0xFFFFFFFF, which is above LineLength, so the
        // position falls back to the first space. "B 5 = 1" thus starts at column 1, where the
        // missing bracket is noticed.
        Column = static_cast<uint32_t>(text.find('['));
        if (Column > LineLength)
            Column = static_cast<uint32_t>(text.find(' '));
        LineHasError = false;
        MessageLines.clear();
        // Marker values that no test index produces: a routine that forgets to restore the item or
        // the operand shows up when they are compared afterwards.
        ItemText = "NAME";
        CurrentOperand.AsmText = "name";
        CurrentOperand.TypeCode = tcWordArray;
    }
};

// Runs each line through the look-ahead and then through the real reading, and expects the same
// index description and the same message from both.
TEST_F(ArrayIndex, LookAheadAndReadingDescribeEachKindOfIndex)
{
    struct TCase {
        std::string Line;
        uint8_t Type;
        std::string Name;
        uint8_t Bit;
        uint32_t Count;         // IndexOperandCount after the look-ahead
        std::string Error;      // the message of the error reported, if any
    };
    // An index refused for its type, or missing altogether, falls back to a Word in WREG12. One
    // that was read before the error, as in "B[5 = 1", keeps its own description. DIDX is
    // described as a Word although its entry is a Dword.
    const std::vector<TCase> cases = {
        {"B[5] = 1", tcIntConst, "5", 0, 0, ""},
        {"B[2.7] = 1", tcIntConst, "2", 0, 0, ""},
        {"B[ IDX ] = 1", tcByte, "IDX", 0, 0, ""},
        {"B[WIDX] = 1", tcWord, "WIDX", 0, 0, ""},
        {"B[DIDX] = 1", tcWord, "DIDX", 0, 0, ""},
        {"B[FLAG] = 1", tcBit, "_B__VR1", 3, 0, ""},
        {"B[IDX + 1] = 1", tcVarIndex, "WREG12", 0, 2, ""},
        {"B[1+2+3+4+5+6+7] = 1", tcVarIndex, "WREG12", 0, 7,
         "Cannot have more than 6 part expressions as an array's index"},
        {"B[TAB] = 1", tcWord, "WREG12", 0, 0, "Array variables not supported within array variables"},
        {"B[START] = 1", tcWord, "WREG12", 0, 0, "START is an unsupported variable type/value at this position"},
        {"B[TEXT] = 1", tcWord, "WREG12", 0, 0, "A Quoted character string is not supported at this position"},
        // A float is converted like an expression, not used by its bit pattern.
        {"B[FIDX] = 1", tcVarIndex, "WREG12", 0, 0, ""},
        {"B[] = 1", tcWord, "WREG12", 0, 0, "Item is Missing"},
        {"B 5 = 1", tcWord, "WREG12", 0, 0, "Square opening bracket '[' missing"},
        {"B[5 = 1", tcIntConst, "5", 0, 0, "Square closing bracket ']' missing"},
        {"B[5].1 = 1", tcIntConst, "5", 0, 0, "Invalid Cast for this type of variable"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        // Line() reloads the state for each of the two rounds, so a message from the look-ahead is
        // not counted again for the reading.
        for (int reading = 0; reading < 2; ++reading) {
            Line(c.Line);
            const uint32_t start = Column;
            if (reading == 0) {
                // The look-ahead both returns the operand and leaves it in IndexOperand, and the
                // two must agree. Its scan position must be back at the start even after an error.
                const TIndexOperand peeked = Peek_Array_Index(0, ItemText);
                EXPECT_EQ(peeked.Name, IndexOperand.Name);
                EXPECT_EQ(Column, start);
                EXPECT_EQ(IndexOperandCount, c.Count);
            } else {
                EXPECT_EQ(Read_Array_Index(ItemText, irRead, "WREG12"), c.Name);
            }
            EXPECT_EQ(IndexOperand.TypeCode, c.Type);
            EXPECT_EQ(IndexOperand.Name, c.Name);
            EXPECT_EQ(IndexOperand.BitNumber, c.Bit);
            // The whole list is compared, so an error reported twice fails as well as one that is
            // missing.
            EXPECT_EQ(Messages(), c.Error.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.Error});
            // The reading leaves the scanner and the operand as it found them.
            EXPECT_EQ(ItemText, "NAME");
            EXPECT_EQ(CurrentOperand.AsmText, "name");
            EXPECT_EQ(CurrentOperand.TypeCode, tcWordArray);
        }
    }
}

// With irRead the blank after the "]" is skipped too, so scanning goes on at the "=". With irPeek
// the position stays on the "[".
TEST_F(ArrayIndex, ReadingLeavesTheScanPositionAfterTheBracketUnlessItPeeks)
{
    Line("B[IDX + 1] = 1");
    Read_Array_Index(ItemText, irRead, "WREG12");
    EXPECT_EQ(ScanLine.substr(Column), "= 1");
    Line("B[7] = 1");
    Read_Array_Index(ItemText, irRead, "WREG12");
    EXPECT_EQ(ScanLine.substr(Column), "= 1");
    Line("B[7] = 1");
    Read_Array_Index(ItemText, irPeek, "WREG12");
    EXPECT_EQ(ScanLine.substr(Column), "[7] = 1");
}

TEST_F(ArrayIndex, ProcedureWithoutAnEntryIsReported)
{
    // No entry for GETIT is set up, so the reading gives an empty name instead of the WREG12
    // fallback.
    Line("B[_CPROC_ GETIT(1)] = 1");
    EXPECT_EQ(Read_Array_Index(ItemText, irRead, "WREG12"), "");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unrecognised Procedure name"});
}

// Checks the scaling by element size: a constant index is scaled in the operand (3 becomes 3 * 2
// for words, 12 for dwords, 3 for bytes), a variable one by a shift of one or two bits, or none
// for bytes. A Byte variable is zero-extended first. For an expression or a float the array's
// address goes into w1 before the shift, for a plain Word variable after it.
TEST_F(ArrayIndex, ElementAddressLoadersLeaveTheAddressInW12)
{
    PassNumber = 4;
    struct TCase {
        std::string Line;
        void (*Load)(int32_t);
        TLineList Code;     // the lines after the index's own move, if any
    };
    const std::vector<TCase> cases = {
        {"TAB[3]", Load_Word_Element_Address, {"    mov.w #tab,w1", "    mov.w #(3 * 2),w0", "    add.w w0,w1,w12"}},
        {"DTAB[3]", Load_Dword_Element_Address, {"    mov.w #dtab,w1", "    mov.w #12,w0", "    add.w w0,w1,w12"}},
        {"BUF[3]", Load_Byte_Element_Address, {"    mov.w #buf,w1", "    mov.w #3,w0", "    add.w w0,w1,w12"}},
        {"BUF[IDX]", Load_Byte_Element_Address, {"    ze w0,w0", "    mov.w #buf,w1", "    add.w w0,w1,w12"}},
        // A bit's value, 0 or 1, is the element number: no extension.
        {"BUF[FLAG]", Load_Byte_Element_Address, {"    mov.w #buf,w1", "    add.w w0,w1,w12"}},
        {"TAB[WIDX]", Load_Word_Element_Address, {"    sl.w w0,w0", "    mov.w #tab,w1", "    add.w w0,w1,w12"}},
        {"DTAB[WIDX]", Load_Dword_Element_Address,
         {"    sl.w w0,#2,w0", "    mov.w #dtab,w1", "    add.w w0,w1,w12"}},
        {"TAB[IDX + 1]", Load_Word_Element_Address, {"    mov.w #tab,w1", "    sl.w w0,w0", "    add.w w0,w1,w12"}},
        {"TAB[FIDX]", Load_Word_Element_Address, {"    mov.w #tab,w1", "    sl.w w0,w0", "    add.w w0,w1,w12"}},
        // A one-letter array name takes its assembler form.
        {"A[1]", Load_Byte_Element_Address, {"    mov.w #_a,w1", "    mov.w #1,w0", "    add.w w0,w1,w12"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        Line(c.Line);
        // The loaders take the array's name from ItemText, so the marker set by Line() is replaced
        // by the name in front of the bracket, "TAB" for "TAB[3]".
        ItemText = Upper_Ascii(c.Line.substr(0, c.Line.find('[')));
        const std::string name = ItemText;
        AsmLines.clear();
        c.Load(0);
        // Must stop the case here when too few lines were written, since the iterator arithmetic
        // below would otherwise start before the beginning of AsmLines.
        ASSERT_GE(AsmLines.size(), c.Code.size());
        // Comparing the tail alone would also accept a zero extension just in front of it, so for
        // the bit index the line before the tail is checked. The size check makes sure that this
        // line exists.
        if (c.Line.find("FLAG") != std::string::npos) {
            EXPECT_GT(AsmLines.size(), c.Code.size());
            EXPECT_NE(AsmLines[AsmLines.size() - c.Code.size() - 1], "    ze w0,w0");
        }
        EXPECT_EQ(TLineList(AsmLines.end() - static_cast<long>(c.Code.size()), AsmLines.end()), c.Code);
        // These lines end at the "]", so a loader that has consumed the whole index stands at the
        // end of the line.
        EXPECT_EQ(Column, LineLength);
        EXPECT_EQ(ItemText, name);
        EXPECT_EQ(CurrentOperand.TypeCode, tcWordArray);
        EXPECT_TRUE(MessageLines.empty());
    }
}

} // namespace
