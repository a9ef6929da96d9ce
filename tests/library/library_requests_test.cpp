// The request and disable records: their size, the per-pass reset with its
// kept bytes, and the keyword maps of #ENABLE and #DISABLE.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "compiler/library/library_requests.h"

namespace {

// The tests change the global records LibraryRequests and LibraryDisables and then walk the tables
// LibraryRequestFields and LibraryDisableFields, whose entries pair a name with a pointer to a
// byte member. Walking a whole table shows both that the expected bytes changed and that the
// others did not. Expected bytes are listed by name, so the checks rely on names being unique.
class LibraryRecords : public ::testing::Test {
  protected:
    // The records are global, so they are cleared before and after each test; otherwise bytes set
    // by one test could alter the result of another.
    void SetUp() override { Clear_Library_Records(); }
    void TearDown() override { Clear_Library_Records(); }
};

TEST_F(LibraryRecords, HoldOneByteForEachRoutineAndKeyword)
{
    // 372, the 19 bounded twins of the routines that copy into a String,
    // Val's read of a text that ends at its byte array's last byte, and the
    // byte items of the long look-up tables' read.
    EXPECT_EQ(LibraryRequestCount, 372u + 19u + 1u + 1u);
    // The twins are counted by their name suffix, which ties the 19 in the total above to actual
    // table entries.
    std::size_t twins = 0;
    for (const TLibraryRequestField& f : LibraryRequestFields)
        twins += f.Name.ends_with("_bounded") ? 1 : 0;
    EXPECT_EQ(twins, 19u);
    EXPECT_EQ(LibraryDisableCount, 182u);
    // insert reports false in second for a name already present, so a duplicate fails and is named
    // in the message.
    std::set<std::string_view> names;
    for (const TLibraryRequestField& f : LibraryRequestFields)
        EXPECT_TRUE(names.insert(f.Name).second) << f.Name;
}

TEST_F(LibraryRecords, PassResetKeepsExactlyTheKeptBytes)
{
    const std::set<std::string_view> keptRequests = {
        "rc5in",  "sonyin", "busnack", "glcd__code_write", "asinacosf", "acosf",   "fPropagateNaN",
        "funpack", "funpack2", "fpack", "fchop",           "ldexpf",    "frexpf",  "fcompare",
        "dunpack", "dunpack2", "dpack", "dchop",           "ldexpl"};
    // Every byte in both records is set to 1 first, so a 0 after the reset can only come from the
    // reset itself.
    for (const TLibraryRequestField& f : LibraryRequestFields)
        LibraryRequests.*f.Byte = 1;
    for (const TLibraryDisableField& f : LibraryDisableFields)
        LibraryDisables.*f.Byte = 1;
    Reset_Library_Records_For_Pass();
    for (const TLibraryRequestField& f : LibraryRequestFields)
        EXPECT_EQ(LibraryRequests.*f.Byte, keptRequests.count(f.Name) ? 1 : 0) << f.Name;
    // USB_ALL is the one disable byte that must survive the pass reset.
    for (const TLibraryDisableField& f : LibraryDisableFields)
        EXPECT_EQ(LibraryDisables.*f.Byte, f.Name == "USB_ALL" ? 1 : 0) << f.Name;
    EXPECT_EQ(LibraryDisables.USB_ALL, 1);
    // The full clear, unlike the pass reset, must wipe the kept bytes as well.
    Clear_Library_Records();
    EXPECT_EQ(LibraryRequests.sonyin, 0);
    EXPECT_EQ(LibraryDisables.USB_ALL, 0);
}

// Each keyword sets exactly the bytes listed; every other byte stays 0.
TEST_F(LibraryRecords, KeywordsSetExactlyTheirBytes)
{
    // Enable selects both the function called and the record in which Bytes are expected.
    struct Case {
        bool Enable;
        std::string_view Keyword;
        std::set<std::string_view> Bytes;
    };
    // A keyword need not match a field name and may set several bytes: SHIN sets only shiftin__8,
    // while OWRESET sets OWRESET and OWRESET_2.
    const Case cases[] = {
        {true, "MAX", {"ma__x"}},
        {true, "HBUSOUT", {"hbusout__with_no_start", "hbusx__wait_for_idle", "hbus_init"}},
        {true, "TOUPPER_SELF", {"toupper__RAM", "toupper__self_RAM"}},
        {true, "HRSINTO1", {"hrsin1__to"}},
        {true, "SHIN", {"shiftin__8"}},
        {true, "DWORD_UNSIGNED_MODULUS", {"unsigned__divide32"}},
        {true, "LEFTM$", {"leftstring__code_memory"}},
        {true, "DOUBLE_LE", {"eqdf2"}},
        {false, "GLCD_ALL",
         {"GLCD_PLOT", "GLCD_PIXEL", "GLCD_WRITE", "GLCD_READ", "GLCD_READTEXT", "GLCD_CLS", "GLCD_CURSOR",
          "GLCD_CIRCLE", "GLCD_BOX", "GLCD_LINE", "GLCD_LINETO", "GLCD_LOW_LEVEL", "PRINT"}},
        {false, "HBUS_ALL", {"HBUSOUT", "HBUSIN", "HBUS_ALL"}},
        {false, "USB_LIBRARY", {"USBIN", "USBOUT", "USBPOLL", "USB_ALL"}},
        {false, "OWRESET", {"OWRESET", "OWRESET_2"}},
        {false, "DOUBLE_TO_DWORD", {"DWORD_TO_DOUBLE"}},
        {false, "PULSEOUT", {"PULSOUT"}},
    };
    for (const Case& c : cases) {
        // Without this, bytes set by earlier rows would show up as unexpected ones in the current
        // row.
        Clear_Library_Records();
        EXPECT_TRUE(c.Enable ? Enable_Library_Keyword(c.Keyword) : Disable_Library_Keyword(c.Keyword)) << c.Keyword;
        // Both tables are checked for every row, so an enable keyword that touched a disable byte,
        // or the reverse, would fail.
        for (const TLibraryRequestField& f : LibraryRequestFields)
            EXPECT_EQ(LibraryRequests.*f.Byte, c.Enable && c.Bytes.count(f.Name) ? 1 : 0) << c.Keyword << " " << f.Name;
        for (const TLibraryDisableField& f : LibraryDisableFields)
            EXPECT_EQ(LibraryDisables.*f.Byte, !c.Enable && c.Bytes.count(f.Name) ? 1 : 0)
                << c.Keyword << " " << f.Name;
    }
}

TEST_F(LibraryRecords, UnknownKeywordsSetNothing)
{
    EXPECT_FALSE(Enable_Library_Keyword("NOSUCHROUTINE"));
    EXPECT_FALSE(Enable_Library_Keyword("max"));  // compared exactly: the directive upper-cases
    EXPECT_FALSE(Enable_Library_Keyword(""));
    EXPECT_FALSE(Disable_Library_Keyword("FLOAT_NOTHING"));
    for (const TLibraryRequestField& f : LibraryRequestFields)
        EXPECT_EQ(LibraryRequests.*f.Byte, 0) << f.Name;
}

TEST_F(LibraryRecords, KeepOutFollowsTheDisableBytes)
{
    // A routine is identified by a pointer to its request byte, not by its name.
    const TLibraryRequestByte lineTo = &TLibraryRequests::Glcd__LineTo;
    EXPECT_FALSE(Library_Kept_Out(lineTo));
    LibraryDisables.GLCD_LINE = 1;
    EXPECT_TRUE(Library_Kept_Out(lineTo));
    // Either byte alone keeps the routine out, so GLCD_LINE goes back to 0 before GLCD_LINETO is
    // tried.
    LibraryDisables.GLCD_LINE = 0;
    LibraryDisables.GLCD_LINETO = 2;  // any value but 0 counts
    EXPECT_TRUE(Library_Kept_Out(lineTo));
    EXPECT_FALSE(Library_Kept_Out(&TLibraryRequests::delay__ms));
    // Every name in the keep-out lists is a request field.
    std::set<std::string_view> names;
    for (const TLibraryRequestField& f : LibraryRequestFields)
        names.insert(f.Name);
    for (const TLibraryDisableField& f : LibraryDisableFields) {
        // KeepsOut is a list of names separated by single blanks. For "a b" the first turn takes
        // "a" and leaves "b"; the second finds no blank, takes all of "b" and leaves an empty
        // view, which ends the loop.
        std::string_view rest = f.KeepsOut;
        while (!rest.empty()) {
            const auto blank = rest.find(' ');
            const std::string_view name = rest.substr(0, blank);
            EXPECT_TRUE(names.count(name)) << f.Name << ": " << name;
            rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
        }
    }
}

TEST_F(LibraryRecords, RequestedMeansExactlyOne)
{
    // A 2 does not count as a request, whereas a disable byte of 2 does keep a routine out.
    // Requesting the byte must then make it count despite the old value.
    LibraryRequests.delay__ms = 2;
    EXPECT_FALSE(Library_Requested(&TLibraryRequests::delay__ms));
    Request_Library_Byte(&TLibraryRequests::delay__ms);
    EXPECT_TRUE(Library_Requested(&TLibraryRequests::delay__ms));
    EXPECT_EQ(Library_Request_Name(&TLibraryRequests::delay__ms), "delay__ms");
}

}  // namespace
