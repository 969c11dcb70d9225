/*
 * Checks the element directive table, the device table, the parsers that fill them and the factory
 * that makes elements from a type number or a code. Both parsers append to a table shared by the
 * whole program and answer 1 to read on or 0 to stop, so tests of parser rules empty the table
 * first. Complaints reach the user object of the fixture, where Messages() picks them up;
 * expecting an empty list proves that a call stayed silent. Edition and developer settings are
 * globals too, and are put back after use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/keyresourcelines.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "library/devicetable.h"
#include "solver/elementtype.h"
#include "tests/elements/elementfixture.h"

namespace {

using elementtest::ElementTest;
using elementtest::ScopedTestClass;
using elementtest::TestConductor;
using ::testing::ElementsAre;

// Types whose shipped row is switched off. These nine out of 44 rows leave the 35 active ones that
// the tests below count, so the set and that number have to change together.
const std::set<int> kInactiveTypes = {7, 9, 32, 33, 34, 36, 40, 41, 42};

// Walks the whole table by position, then spot-checks single rows and the two look-ups. Position
// and type number must agree, because FindElementDirectiveByCode answers a position that is
// compared with a type number here.
TEST_F(ElementTest, ShippedDirectiveTableStandsInTypeOrder) {
    for (int position = 0; position < ElementDirectiveCount(); ++position) {
        const ElementDirective& row = g_ElementDirectives[position];
        EXPECT_EQ(row.iType, position) << "a row's position is its type number";
        // Labels have two digits, so a zero is put in front below ten: position 7 gives GRD_GE07
        // and position 12 gives GRD_GE12.
        EXPECT_EQ(row.sClassLabel,
                  position < 10 ? "GRD_GE0" + std::to_string(position) : "GRD_GE" + std::to_string(position));
        EXPECT_EQ(row.iActive, kInactiveTypes.count(position) ? 0 : 1) << "type " << position;
    }
    EXPECT_EQ(CountActiveElementDirectives(), 35);

    struct Row {
        int type;
        int category;
        const char* code;
        const char* description;
    };
    // A sample across the categories, with descriptions chosen to contain commas, brackets and
    // full stops that a careless split of the line would break.
    const Row rows[] = {
        {0, kCategoryReference, "NOD_INT", "Node Interface Element"},
        {2, kCategoryElectrode, "HOR_CON", "Horizontal Ground Conductor"},
        {14, kCategoryReport, "EQU_FRM", "Equipotential Plot Frame"},
        {16, kCategoryCivil, "EXT_POL", "Extruded Polygon (Civil Structure)"},
        {22, kCategoryAerial, "STR_SLD", "Shield Conductor"},
        {28, kCategoryReference, "BIT_MAP", "Picture (JPG, BMP, PNG, etc)"},
        {29, kCategoryElectrode, "GEM_HOR", "Horizontal Conductor in G.E.M."},
        {42, kCategoryElectrode, "BAR_FOT", "Bare Foot Model"},
        {43, kCategoryElectrode, "PST_ARY", "Steel Post Array"},
    };
    for (const Row& expected : rows) {
        const ElementDirective* row = FindElementDirective(expected.type);
        // Stops the test on a missing row, since the lines below dereference it.
        ASSERT_NE(row, nullptr) << expected.type;
        EXPECT_EQ(row->iCategory, expected.category) << expected.type;
        EXPECT_EQ(row->sCode, expected.code);
        EXPECT_EQ(row->sDescription, expected.description) << "quoted descriptions keep commas and blanks";
    }
    // Types run from 0 to 43, so 44 is the first number past the table.
    EXPECT_EQ(FindElementDirective(44), nullptr);
    // Types 9 and 42 both carry this code; the search by code can reach only the lower one, and 42
    // has to be looked up by its number.
    EXPECT_EQ(FindElementDirectiveByCode("BAR_FOT"), 9) << "the first of the two rows wins";
    EXPECT_EQ(FindElementDirectiveByCode("hor_con"), -1) << "the look-up is case-sensitive";
}

// The caller owns the cursor: it starts at 0, each call moves it on by reference, and null marks
// the end. After row 6 it stands at 7; the next call passes over inactive row 7, returns row 8 and
// leaves it at 9.
TEST_F(ElementTest, NextActiveDirectiveSkipsInactiveRows) {
    std::vector<int> types;
    int position = 0;
    while (const ElementDirective* row = NextActiveElementDirective(position)) {
        types.push_back(row->iType);
        EXPECT_EQ(position, row->iType + 1) << "the position moves just past the row";
    }
    // Row 43 is active and last, so the cursor ends at 44 and a further call finds nothing more.
    EXPECT_EQ(position, 44);
    ASSERT_EQ(types.size(), 35u);
    // Nine entries reach just far enough to show both early gaps, at 7 and at 9.
    EXPECT_THAT(std::vector<int>(types.begin(), types.begin() + 9), ElementsAre(0, 1, 2, 3, 4, 5, 6, 8, 10));
    EXPECT_EQ(types.back(), 43);
    EXPECT_EQ(NextActiveElementDirective(position), nullptr) << "and again after the end";
}

TEST_F(ElementTest, DirectiveParserRules) {
    // Starts from an empty table so that the first row parsed below is also the front row, which
    // the last expectation relies on.
    g_ElementDirectives.clear();
    // The result is 1 to read on and 0 to stop. A stop without a message is the regular end of the
    // table; a stop with one is a rejected line.
    struct Case {
        const char* name;
        const char* line;
        int developer;
        int result;
        int rowsAdded;
        int active;
        const char* message;
    };
    // Comments, blank lines and unknown keywords are passed over silently. A D row is added in
    // both layouts, but is active only when the developer setting is 1. Flags and the class code
    // are case-sensitive.
    const Case cases[] = {
        {"comment", "! GRD_ELEMENT 1 ELE T A B \"C\"", 0, 1, 0, 0, nullptr},
        {"blank line", "", 0, 1, 0, 0, nullptr},
        {"unknown keyword", "GRD_THING 1 ELE T A B C", 0, 1, 0, 0, nullptr},
        {"end of table", "END", 0, 0, 0, 0, nullptr},
        {"true", "GRD_ELEMENT 1 ELE T A B \"C D\"", 0, 1, 1, 1, nullptr},
        {"developer row, user layout", "GRD_ELEMENT 1 ELE D A B C", 0, 1, 1, 0, nullptr},
        {"developer row, developer layout", "GRD_ELEMENT 1 ELE D A B C", 1, 1, 1, 1, nullptr},
        {"lower-case flag", "GRD_ELEMENT 1 ELE t A B C", 0, 0, 0, 0, "Invalid T/F data in device list:\r\n"},
        {"bad category", "GRD_ELEMENT 1 ele T A B C", 0, 0, 0, 0,
         "Invalid CLASS CODE data in device list:\r\n"},
        {"missing fields", "GRD_ELEMENT 1", 0, 0, 0, 0, "Invalid CLASS CODE data in device list:\r\n"},
    };
    for (const Case& c : cases) {
        // Drops the messages of the preceding case, so the comparison below sees only this one.
        m_user->Clear();
        g_DeveloperTree = c.developer;
        // Rows pile up from case to case, so the growth of the table is compared and not its size.
        const std::size_t before = g_ElementDirectives.size();
        EXPECT_EQ(ParseElementDirectiveLine(c.line), c.result) << c.name;
        ASSERT_EQ(g_ElementDirectives.size() - before, static_cast<std::size_t>(c.rowsAdded)) << c.name;
        if (c.rowsAdded) {
            EXPECT_EQ(g_ElementDirectives.back().iActive, c.active) << c.name;
        }
        // A complaint is the fixed text followed by the offending line unchanged; without one the
        // list has to be empty.
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{std::string(c.message) + c.line}
                      : std::vector<std::string>{};
        EXPECT_EQ(Messages(), expected) << c.name;
    }
    // The setting is global and would otherwise change how later tests parse D rows.
    g_DeveloperTree = 0;
    // The row of the case named "true" was added first; its quotes are gone and the blank inside
    // them is kept.
    EXPECT_EQ(g_ElementDirectives.front().sDescription, "C D");
}

TEST_F(ElementTest, FactoryAnswersNoClassForTypesWithoutOne) {
    // The test conductor stands in for every class of the types it is registered under.
    const auto bareFoot = ScopedTestClass::For<ElementType::kBareFoot>();
    const auto gem = ScopedTestClass::For<ElementType::kGemConductor>();
    // The first seven are rows of the table for which no class is registered; 44, -1 and 1000 lie
    // outside it.
    for (int type : {32, 33, 34, 36, 40, 41, 42, 44, -1, 1000})
        EXPECT_EQ(CreateElement(type, &m_host), nullptr) << type;
    auto plotScale = CreateElement(ElementType::kPlotScale, &m_host);
    ASSERT_NE(plotScale, nullptr);
    EXPECT_EQ(plotScale->sCode, "EQU_SCL");

    struct Case {
        const char* code;
        int type;
    };
    // The factory trims blanks and tabs and ignores case, unlike FindElementDirectiveByCode:
    // "\tBar_Fot" gives type 9. SDA_CON is a code of the table, yet has no class, so it fares like
    // an unknown one.
    for (const Case& c : {Case{"  gem_hor ", 29}, Case{"HOR_CON", 2}, Case{"\tBar_Fot", 9},
                          Case{"SDA_CON", -1}, Case{"NO_SUCH", -1}, Case{"", -1}}) {
        auto element = CreateElementByCode(c.code, &m_host);
        if (c.type < 0) {
            EXPECT_EQ(element, nullptr) << c.code;
        } else {
            ASSERT_NE(element, nullptr) << c.code;
            EXPECT_EQ(element->iType, c.type) << c.code;
        }
    }
    EXPECT_TRUE(Messages().empty()) << "the factory reports nothing; callers say it in their words";
}

// RegisterElementClass hands back the maker it replaces, which lets a caller restore it. Numbers
// outside 0 to 43 are refused, and the null they return looks the same as the null for a type that
// had no class.
TEST(ElementFactory, RegistrationReturnsThePreviousClassAndRefusesOtherNumbers) {
    // Captures nothing, so it converts to a plain function pointer and can be compared with what
    // the registry returns.
    auto maker = [](ElementHost* host) -> std::unique_ptr<Electrode> {
        return std::make_unique<TestConductor>(host, 3);
    };
    EXPECT_EQ(RegisterElementClass(44, maker), nullptr);
    EXPECT_EQ(RegisterElementClass(-1, maker), nullptr);
    EXPECT_EQ(CreateElement(ElementType::kCount, nullptr), nullptr);
    // Keeps the earlier maker, possibly null, and the next line registers it again, so the
    // registry is left as it was found. The last expectation therefore holds whether or not type 3
    // had a class before.
    const ElementMaker before = RegisterElementClass(3, maker);
    EXPECT_EQ(RegisterElementClass(3, before), maker);
    EXPECT_EQ(CreateElement(ElementType::kSingleRod, nullptr) != nullptr, before != nullptr);
}

// Gives each test a freshly loaded shipped device table on top of the element fixture, and resets
// the edition that a test may have changed.
class DeviceTableTest : public ElementTest {
protected:
    void SetUp() override {
        ElementTest::SetUp();
        LoadDeviceTable(kDeviceTableResource);
    }
    void TearDown() override {
        g_EditionCode = 10;
        ElementTest::TearDown();
    }
};

TEST_F(DeviceTableTest, ShippedTableHoldsTheCatalogueFacts) {
    ASSERT_EQ(DeviceCount(), 121);
    constexpr int kKyr = 10;
    constexpr int kBaxi = 3;
    std::set<int> kyrCodes;
    for (const DeviceTableRow& row : DeviceTableRows()) {
        // Flags are indexed by edition number from 1 to 10; the slots at both ends of the array
        // stay 0 in all rows.
        EXPECT_EQ(row.iEditionFlags[0], 0);
        EXPECT_EQ(row.iEditionFlags[11], 0);
        if (row.iEditionFlags[kKyr])
            kyrCodes.insert(row.iDeviceCode);
    }
    // Sixteen codes in all: these three and 101 to 113. A set is compared, so the order of rows
    // does not matter.
    std::set<int> expected = {1, 2, 115};
    for (int code = 101; code <= 113; ++code)
        expected.insert(code);
    EXPECT_EQ(kyrCodes, expected);

    const DeviceTableRow* line = FindDeviceByCode(102);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->sClassName, "Three-Phase Overhead Transmission Line");
    EXPECT_EQ(line->iDeviceType, 1);
    EXPECT_EQ(line->iPhase, 2);
    for (int edition = 1; edition <= 10; ++edition)
        EXPECT_EQ(line->iEditionFlags[edition], 1) << edition;
    const DeviceTableRow* ups = FindDeviceByCode(114);
    ASSERT_NE(ups, nullptr);
    EXPECT_EQ(ups->sClassName, "UPS Source model (UCF,ZTT,UW,Alpha)");
    EXPECT_EQ(ups->iDeviceType, 2);
    EXPECT_EQ(ups->iPhase, 2);
    for (int edition = 1; edition <= 10; ++edition)
        EXPECT_EQ(ups->iEditionFlags[edition], 0) << edition;
    const DeviceTableRow* transformer = FindDeviceByCode(105);
    ASSERT_NE(transformer, nullptr);
    // Edition 3 is the one exception for this device, which shows that the flags are read into the
    // right columns.
    for (int edition = 1; edition <= 10; ++edition)
        EXPECT_EQ(transformer->iEditionFlags[edition], edition == kBaxi ? 0 : 1) << edition;
    // With 121 rows the last position is 120; positions on either side of the range give null.
    EXPECT_EQ(DeviceRowAt(120)->sClassName, "Tri-Level Inverter Animation Model");
    EXPECT_EQ(DeviceRowAt(121), nullptr);
    EXPECT_EQ(DeviceRowAt(-1), nullptr);

    g_EditionCode = kKyr;
    std::vector<int> circuits;
    // Same cursor scheme as for the directives: the position starts at 0 and the call moves it on.
    // Phase 0 in the request sets no limit, as device 102 of phase 2 is among the results.
    int position = 0;
    while (const DeviceTableRow* row = NextDeviceOfType(1, 0, position))
        circuits.push_back(row->iDeviceCode);
    EXPECT_THAT(circuits, ElementsAre(102, 103, 104, 107, 108, 109, 113));
    EXPECT_EQ(CountDevicesOfType(1, 0), 7);
    EXPECT_EQ(CountDevicesOfType(1, 1), 2) << "a single-phase request takes rows of phase 0 and 1 (103, 113)";
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DeviceTableTest, LookUpsAndParserRules) {
    // The sign selects silence: -999 and 999 both find nothing, but only the positive code leaves
    // a message.
    EXPECT_EQ(FindDeviceByCode(-102)->iDeviceCode, 102) << "a negative code searches for its absolute value";
    EXPECT_EQ(FindDeviceByCode(-999), nullptr);
    EXPECT_TRUE(Messages().empty()) << "negative codes search silently";
    EXPECT_EQ(FindDeviceByCode(999), nullptr);
    EXPECT_THAT(Messages(), ElementsAre("Device class info not found for device code 999"));

    // The parser rules need an empty table, and the message from the search above must not mix
    // with theirs.
    ClearDeviceTable();
    m_user->Clear();
    EXPECT_EQ(ParseDeviceTableLine("END2"), 1) << "not the end keyword";
    EXPECT_EQ(ParseDeviceTableLine("----------"), 1);
    EXPECT_EQ(ParseDeviceTableLine("! DEV 1"), 1);
    // Eight edition flags and no name, where a full row has ten flags and a quoted name; the line
    // is refused and quoted in the message.
    const char* const shortRow = "DEV 301 6 0 T T F x F F F F";
    EXPECT_EQ(ParseDeviceTableLine(shortRow), 0);
    EXPECT_THAT(Messages(), ElementsAre(std::string("Invalid data in device list (1)\r\n") + shortRow));
    EXPECT_EQ(ParseDeviceTableLine("END"), 0);
    EXPECT_EQ(CountDevicesOfType(6, 0), 0) << "an empty table counts nothing";

    // Flag 2 is F, flag 3 is the odd letter x and flag 10 is F. The same line is parsed once in
    // each layout, and only flag 3 comes out differently.
    const char* const row = "DEV 301 6 0 T F x T T T T T T F \"Animation\"";
    EXPECT_EQ(ParseDeviceTableLine(row), 1);
    g_DeveloperTree = 1;
    EXPECT_EQ(ParseDeviceTableLine(row), 1);
    g_DeveloperTree = 0;
    ASSERT_EQ(DeviceCount(), 2);
    EXPECT_EQ(DeviceRowAt(0)->iEditionFlags[3], 0) << "outside the developer layout only \"T\" counts";
    EXPECT_EQ(DeviceRowAt(1)->iEditionFlags[3], 1) << "in the developer layout everything but \"F\" counts";
    EXPECT_EQ(DeviceRowAt(1)->iEditionFlags[2], 0);
    EXPECT_EQ(DeviceRowAt(1)->iEditionFlags[10], 0);
    EXPECT_EQ(DeviceRowAt(1)->sClassName, "Animation");
}

// Only a carriage return ends a line; line feeds are dropped wherever they stand. So
// "second\nstill second" arrives as one line, and two carriage returns in a row yield an empty
// one.
TEST_F(ElementTest, ResourceLinesEndAtCarriageReturnsAndStopWhenTheParserSays) {
    // A private installation root with a table resource of its own number.
    commontest::TempFolder root("elements_key");
    std::filesystem::create_directories(root.Path() / "resources");
    // Longer than kKeyResourceLineLength, so the reader has to cut it; the expected line holds
    // exactly that many characters.
    std::string longLine(200, 'x');
    commontest::WriteBytes(root.File("resources/key_9000.txt"),
                           "first\r\nsecond\nstill second\r\r" + longLine + "\r\nstop\r\nnever");
    const char* oldHome = std::getenv("KYR_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = oldHome ? oldHome : "";
    setenv("KYR_HOME", root.Path().c_str(), 1);
    std::vector<std::string> lines;
    // Answering 0 at "stop" ends the reading, so the text after it must not turn up in the list.
    const int found = FeedKeyResourceLines(9000, [&](std::string_view line) {
        lines.emplace_back(line);
        return line == "stop" ? 0 : 1;
    });
    // No file with this number was written, and the answer is 0 instead of 1.
    const int missing = FeedKeyResourceLines(9001, [](std::string_view) { return 1; });
    setenv("KYR_HOME", saved.c_str(), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(missing, 0);
    EXPECT_THAT(lines, ElementsAre("first", "secondstill second", "",
                                   std::string(kKeyResourceLineLength, 'x'), "stop"));
}

}  // namespace
