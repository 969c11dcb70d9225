// The cable library: configuration file, cable data files in both forms, material files, the
// sorter, the two cable forms and the cross-section drawing through a recording context; and the
// cable library the installation ships.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/folders.h"
#include "forms/cxbutton.h"
#include "forms/cxdrawbox.h"
#include "forms/cxpinax.h"
#include "forms/testing/formcontract.h"
#include "library/clbe.h"
#include "library/lbetext.h"
#include "platform/api/services.h"
#include "platform/testing/recordingdc.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/library/libraryforms.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr double kPi = 3.141592653589793;

const char* const kGeometry =
    "! Configurations\r\n"
    "NAME trefoil\r\n"
    "TITLE     Touching   trefoil   \r\n"
    "cable -0.1 -3\r\n"
    "\r\n"
    "Cable 0.1 -3\r\n"
    "! a comment inside\r\n"
    "CABLE 0 -2.8\r\n"
    "END\r\n"
    "NAME DUCT\r\n"
    "TITLE Duct\r\n"
    "JACKET 0 -3 2.5 0.25\r\n"
    "CABLE 0 -3.1\r\n"
    "END\r\n"
    "NAME DUCT2\r\n"
    "CONDUIT 0 -3 2.5 0.25\r\n"
    "CABLE 0 -3.1\r\n"
    "NAME BAD\r\n"
    "CABLE 1 -1\r\n"
    "FOO 1 2\r\n"
    "END\r\n"
    "NAME AERIAL\r\n"
    "TITLE Above ground\r\n"
    "CABLE 0 2\r\n"
    "END\r\n";

const char* const kCables =
    "! Test cables\r\n"
    "CU1 4/0 c 1.0 1.2 100 1.6 lc\r\n"
    "xlpe pe 1500 400\r\n"
    "\r\n"
    "AL1 4/0 A 1.0 1.2 0 1.6 A\r\n"
    "XLPE PE 900 300\r\n"
    "SHORT 4/0 C 1.0 1.2 100 1.6\r\n"
    "XLPE PE 1 2\r\n"
    "BADMAT 4/0 X 1 1 1 1 C\r\n"
    "XLPE PE 1 2\r\n"
    "BADSHIELD 4/0 C 1 1 1 1 Q\r\n"
    "XLPE PE 1 2\r\n"
    "SHORT2 4/0 C 1 1 1 1 C\r\n"
    "XLPE PE 1\r\n"
    "NOINS 4/0 C 1 1 1 1 C\r\n"
    "FOO PE 1 2\r\n"
    "LATE 4/0 C 1 1 1 1 C\r\n"
    "LATE PE 1 2\r\n"
    "LAST 4/0 C 1 1 1 1 C\r\n";

const char* const kInsulation =
    "! insulation: relative permittivity\r\n"
    "MATERIAL XLPE 2.5\r\n"
    "MATERIAL EPR\r\n"
    "END\r\n"
    "MATERIAL LATE 9\r\n";
const char* const kJacket =
    "MATERIAL PE 3.5 2.3\r\n"
    "MATERIAL PVC\r\n"
    "FOO BAR\r\n"
    "MATERIAL NEVER 1 1\r\n";

class CableLibrary : public LibraryFormFixture {
protected:
    void SetUp() override {
        LibraryFormFixture::SetUp();
        WriteData("CABLE.GEO", kGeometry);
        WriteData("test.cnc", kCables);
        WriteData("INSULATN.MTR", kInsulation);
        WriteData("Jacket.mtr", kJacket);
    }
    int Read(const char* type, const char* name) {
        lbe.sCableType = type;
        lbe.sCableName = name;
        m_ui->Clear();
        return lbe.ReadCableData();
    }
};

// ---- Configurations ----

TEST_F(CableLibrary, ConfigurationsAreListedAndLoadedWhateverTheirCase) {
    ASSERT_EQ(lbe.ReadCableConfigurationNames(), 1);
    EXPECT_THAT(lbe.vLibraryNames, ElementsAre("AERIAL", "BAD", "DUCT", "DUCT2", "trefoil"))
        << "as written, sorted";
    lbe.sCableConfigName = "TREFOIL";
    ASSERT_EQ(lbe.LoadCableConfiguration(), 1);
    EXPECT_EQ(lbe.sCableConfigLoaded, "TREFOIL");
    EXPECT_EQ(lbe.sCableConfigTitle, "Touching   trefoil") << "blanks inside stay";
    ASSERT_EQ(lbe.nConfigCables, 3) << "CABLE in any case";
    EXPECT_EQ(lbe.dConfigCableX[1], 0.1);
    EXPECT_EQ(lbe.dConfigCableY[2], -2.8);
    EXPECT_EQ(lbe.dConduitRadius, 0.0);

    struct Conduit {
        double x, y, r, t;
        bool operator==(const Conduit&) const = default;
    };
    std::vector<Conduit> conduits;
    for (const char* name : {"duct", "DUCT2"}) {
        lbe.sCableConfigName = name;
        ASSERT_EQ(lbe.LoadCableConfiguration(), 1) << name << ": a following NAME ends the configuration too";
        conduits.push_back({lbe.dConduitX, lbe.dConduitY, lbe.dConduitRadius, lbe.dConduitWall});
        EXPECT_EQ(lbe.sCableConfigTitle, "Duct") << "a configuration without TITLE keeps the last one";
    }
    EXPECT_EQ(conduits[0], conduits[1]) << "JACKET and CONDUIT give the same conduit";
    EXPECT_EQ(conduits[0], (Conduit{0, -3, 2.5, 0.25}));
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(CableLibrary, ConfigurationFailures) {
    lbe.sCableConfigName = "BAD";
    EXPECT_EQ(lbe.LoadCableConfiguration(), 0);
    EXPECT_THAT(MessageTexts(), ElementsAre("Invalid Keyword in cable configuration data file: FOO"));
    EXPECT_EQ(lbe.sCableConfigLoaded, "BAD") << "a drawing does not retry a body that failed";

    lbe.sCableConfigName = "NOWHERE";
    EXPECT_EQ(lbe.LoadCableConfiguration(), 0);
    EXPECT_EQ(MessageTexts().size(), 1u) << "an unknown name gives no message";
    EXPECT_EQ(lbe.sCableConfigLoaded, "BAD");

    std::string many = "NAME MANY\r\n";
    for (int i = 0; i < 33; ++i)
        many += "CABLE " + std::to_string(i) + " -3\r\n";
    WriteData("CABLE.GEO", many);
    lbe.sCableConfigName = "MANY";
    EXPECT_EQ(lbe.LoadCableConfiguration(), 0);
    EXPECT_EQ(lbe.nConfigCables, 32);
    EXPECT_EQ(lbe.sCableConfigLoaded, "MANY");
    EXPECT_EQ(MessageTexts().back(), "dimension MAX_TWR_COND exceeded in CLbe::ReadCableConfigurationData");

    std::filesystem::remove(DataDir() + "CABLE.GEO");
    EXPECT_EQ(lbe.ReadCableConfigurationNames(), 0);
    EXPECT_EQ(MessageTexts().back(), "Could not open " + m_root + "/APPS/LBE/DATALIB/CABLE.GEO");
}

// ---- Cables ----

TEST_F(CableLibrary, CableReadDerivesResistancesAndShield) {
    ASSERT_EQ(Read("TEST", "CU1"), 1);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(lbe.sCondSize, "4/0");
    EXPECT_EQ(lbe.sCondType, "COPPER") << "codes in any case";
    EXPECT_EQ(lbe.sShieldMaterial, "LEAD-COPPER");
    EXPECT_EQ(lbe.dShieldConductivity, 5.8e6);
    EXPECT_EQ(lbe.sInsulationMaterial, "XLPE");
    EXPECT_EQ(lbe.dInsulationParameter, 2.5);
    EXPECT_EQ(lbe.dJacketParameters[0], 3.5);
    EXPECT_EQ(lbe.dJacketParameters[1], 2.3);
    EXPECT_EQ(lbe.dCableWeight, 1500.0);
    EXPECT_EQ(lbe.dCondAmpacity, 400.0);
    // Ohms per mile of a solid round wire: 1609.344 / (pi r^2 sigma), r = 0.5 inch.
    const double r = 0.5 * 0.0254;
    EXPECT_NEAR(lbe.dCondResistance, 1609.344 / (kPi * r * r * 5.8e7), 1e-12);
    EXPECT_NEAR(lbe.dCondResistance, 0.0548, 5e-5) << "about 0.0548 for copper";
    EXPECT_NEAR(lbe.dShieldResistance, 1609.344 / (100 * 5.0671e-7 * 5.8e6), 1e-12);
    EXPECT_NEAR(lbe.dShieldOuterDiam, std::sqrt(100 * 0.0007853866 * 4 / kPi + 1.2 * 1.2), 1e-12);

    ASSERT_EQ(Read("test", "AL1"), 1) << "the type file in any case";
    EXPECT_NEAR(lbe.dCondResistance, 0.0890, 5e-5) << "about 0.0890 for aluminium";
    EXPECT_EQ(lbe.dShieldOuterDiam, 1.2) << "a shield of 0 kcmil has the inner diameter";
    EXPECT_TRUE(std::isinf(lbe.dShieldResistance)) << "and no finite resistance";
}

TEST_F(CableLibrary, DamagedRecordsAreReported) {
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"SHORT", "Incomplete data for cable size: SHORT"},
        {"BADMAT", "Invalid phase conductor material for BADMAT : X"},
        {"BADSHIELD", "Invalid shield type for BADSHIELD : Q"},
        {"SHORT2", "Incomplete data for cable size: SHORT2"},
        {"NOINS", "Insulation material not found: FOO"},
        {"LATE", "Insulation material not found: LATE"},  // listed after END
        {"LAST", "Unexpected end of file while reading cable data: LAST"},
        {"NONE", "data for cable size not found: NONE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read("TEST", c.name), 0) << c.name;
        EXPECT_THAT(MessageTexts(), ElementsAre(c.message)) << c.name;
    }
    EXPECT_EQ(Read("NOTYPE", "X"), 0);
    EXPECT_THAT(MessageTexts(),
                ElementsAre("Cable data file not found: " + m_root + "/APPS/LBE/DATALIB/NOTYPE.CNC"));
}

TEST_F(CableLibrary, MaterialLookUps) {
    struct Case {
        bool jacket;
        const char* name;
        int result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {false, "EPR", 1, {}},
        {true, "PE", 1, {}},
        {true, "PVC", 0, {"Missing parameters for Jacket material PVC"}},
        {true, "NEVER", 0, {"Invalid data in jacket data file: FOO BAR", "Jacket material not found: NEVER"}},
    };
    for (const Case& c : cases) {
        m_ui->Clear();
        if (c.jacket)
            lbe.sJacketMaterial = c.name;
        else
            lbe.sInsulationMaterial = c.name;
        EXPECT_EQ(c.jacket ? lbe.ReadJacketData() : lbe.ReadInsulationData(), c.result) << c.name;
        EXPECT_EQ(MessageTexts(), c.messages) << c.name;
    }
    std::filesystem::remove(DataDir() + "Jacket.mtr");
    EXPECT_EQ(lbe.ReadJacketData(), 0);
    EXPECT_EQ(MessageTexts().back(),
              "Jacket parameter data file not found: " + m_root + "/APPS/LBE/DATALIB/JACKET.MTR");
}

TEST_F(CableLibrary, KeywordRecordsKeepValuesOfEarlierRecords) {
    WriteData(
        "KEY.CNC",
        "! keyword form\r\nNAME K1\r\nSIZE 4/0\r\nDESCRIPTION ignored\r\nCOND_MAT C\r\nCOND_DIAM 1.0\r\n"
        "SHIELD_IDIAM 1.2\r\nSHIELD_AREA 50\r\nJACKET_ODIAM 1.5\r\nSHIELD_MAT A\r\nINSULATION_MAT XLPE\r\n"
        "JACKET_MAT PE\r\nWEIGHT 1000\r\nAMPACITY 300\r\nEND\r\n"
        "name K2\r\nSIZE 2/0\r\nCOND_MAT a\r\nCOND_DIAM 0.5\r\nEND\r\n");
    lbe.sCableType = "KEY";
    lbe.sCableName = "K2";
    ASSERT_EQ(lbe.GetCableDataByName(), 1);
    EXPECT_THAT(MessageTexts(), ElementsAre("Invalid cable conductor material for K2 : a"))
        << "codes are capitals";
    EXPECT_EQ(lbe.sCableName, "K2");
    EXPECT_EQ(lbe.sCondSize, "2/0");
    EXPECT_EQ(lbe.sCondType, "COPPER") << "kept from K1";
    EXPECT_EQ(lbe.dShieldArea, 50.0) << "kept from K1";
    EXPECT_EQ(lbe.sShieldMaterial, "ALUMINUM");
    const double r = 0.25 * 0.0254;
    EXPECT_NEAR(lbe.dCondResistance, 1609.344 / (kPi * r * r * 5.8e7), 1e-12);
    EXPECT_NEAR(lbe.dShieldResistance, 1609.344 / (50 * 5.0671e-7 * 3.57e7), 1e-12);

    lbe.sCableName = "K3";
    EXPECT_EQ(lbe.GetCableDataByName(), 0);
    EXPECT_EQ(MessageTexts().back(), "data for cable size not found: K3");
    EXPECT_EQ(lbe.sCableName, "K3");
}

TEST_F(CableLibrary, SortingMovesCommentsUpAndKeepsEachRecordOnce) {
    WriteData("SORT.CNC",
              "! header\r\nBB 1 C 0.9 1 1 1 C\r\nXLPE PE 1 2\r\n\r\n! between\r\nAA 1 C 1.5 1 1 1 C\r\n"
              "XLPE PE 3 4\r\nCC 1 C 0.3 1 1 1 C\r\nXLPE PE 5 6\r\n");
    lbe.sCableType = "sort";
    g_CableSortMode = 1;
    lbe.SortCableFile();
    EXPECT_EQ(
        ReadData("SORT.CNC"),
        "! header\r\n! between\r\nCC 1 C 0.3 1 1 1 C\r\nXLPE PE 5 6\r\nBB 1 C 0.9 1 1 1 C\r\nXLPE PE 1 2\r\n"
        "AA 1 C 1.5 1 1 1 C\r\nXLPE PE 3 4\r\n");
    g_CableSortMode = 0;
    lbe.SortCableFile();
    EXPECT_EQ(
        ReadData("SORT.CNC"),
        "! header\r\n! between\r\nAA 1 C 1.5 1 1 1 C\r\nXLPE PE 3 4\r\nBB 1 C 0.9 1 1 1 C\r\nXLPE PE 1 2\r\n"
        "CC 1 C 0.3 1 1 1 C\r\nXLPE PE 5 6\r\n");
    EXPECT_TRUE(MessageTexts().empty());
    lbe.sCableType = "none";
    lbe.SortCableFile();
    EXPECT_THAT(MessageTexts(),
                ElementsAre("Cable Data File Not Found: " + m_root + "/APPS/LBE/datalib/NONE.cnc"));
}

// ---- Forms ----

TEST_F(CableLibrary, CablePickerReadsTheFirstCableWithoutASelectedRow) {
    WriteData(
        "TWO.cnc",
        "CU1 4/0 C 1.0 1.2 100 1.6 C\r\nXLPE PE 1500 400\r\nCU0 1/0 C 0.4 0.6 10 1 C\r\nXLPE PE 1 2\r\n");
    lbe.sCableType = "TWO";
    std::vector<std::string> heads, firstRow, sorted;
    Then([&](CxDialog& form) {
        CxPinax& cables = *form.Table(1);
        heads = cables.m_columnHeads;
        for (int c = 0; c < cables.m_columns; ++c)
            firstRow.push_back(cables.GetCell(0, c));
        form.Button(2)->m_onClick(&form, form.m_owner);  // sort by diameter
        for (int r = 0; r < cables.m_rows; ++r)
            sorted.push_back(cables.GetCell(r, 0));
        cables.SelectRow(-1);
        return 1;
    });
    ASSERT_EQ(lbe.SelectCable(), 1);
    EXPECT_THAT(lbe.vLibraryNames, ElementsAre("TEST", "TWO"));
    EXPECT_THAT(heads, ElementsAre("Name", "C-Size", "C-Mat", "C-Dia", "S-Dia", "S_Area", "J-Dia", "S-Mat",
                                   "I-Mat", "J-Mat", "Weight", "Ampac."));
    EXPECT_THAT(firstRow, ElementsAre("CU1", " 4/0 ", " C ", " 1.0 ", " 1.2 ", " 100 ", " 1.6 ", " C ",
                                      " XLPE ", " PE ", " 1500 ", " 400 "));
    EXPECT_THAT(sorted, ElementsAre("CU0", "CU1"));
    EXPECT_EQ(lbe.sCableName, "CU0") << "the first size of the table";
    EXPECT_EQ(lbe.sCondSize, "1/0") << "and it was read";

    Then([](CxDialog&) { return 2; });
    EXPECT_EQ(lbe.SelectCable(), 0);
}

TEST_F(CableLibrary, ConfigurationPickerCancelRestoresTheRequestedName) {
    lbe.sCableConfigName = "DUCT";
    ASSERT_EQ(lbe.LoadCableConfiguration(), 1);
    int selected = -1;
    Then([&](CxDialog& form) {
        selected = form.Table(0)->GetSelection();
        form.Table(0)->SelectRow(4);  // trefoil
        form.Table(0)->m_onSelect(&form, form.m_owner);
        return 2;
    });
    EXPECT_EQ(lbe.SelectCableConfiguration(), 0);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(lbe.sCableConfigName, "DUCT");
    EXPECT_EQ(lbe.sCableConfigLoaded, "TREFOIL") << "the clicked configuration stays loaded";
    platform::testing::RecordingDc dc;
    lbe.DrawCableConfiguration(dc, 0, 0, 400, 400);
    EXPECT_EQ(lbe.sCableConfigLoaded, "DUCT") << "the next drawing loads the requested one again";
}

// ---- Drawing ----

// Pixel y of the horizontal ground line: the line drawn from the inner frame's left edge.
int GroundLineY(const platform::testing::RecordingDc& dc, int xa) {
    const auto& calls = dc.Calls();
    for (std::size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].name == "MoveTo" && calls[i].args[0] == xa && calls[i + 1].name == "LineTo" &&
            calls[i + 1].args[1] == calls[i].args[1])
            return static_cast<int>(calls[i].args[1]);
    return -1;
}

TEST_F(CableLibrary, DrawingScalesItsTextAndKeepsTheGroundInside) {
    lbe.dJacketOuterDiam = 1.6;
    lbe.dCondDiameter = 1.0;
    lbe.sCableConfigName = "AERIAL";
    platform::testing::RecordingDc dc;
    lbe.DrawCableConfiguration(dc, 0, 0, 400, 400);
    EXPECT_THAT(dc.Forms("SelectFont"), ::testing::Contains(HasSubstr(",18,"))) << "k = 1 below 500 pixels";
    const int ground = GroundLineY(dc, 40);
    EXPECT_NEAR(ground, 360, 1) << "a cable above the ground puts the ground line at the frame's bottom";
    EXPECT_THAT(dc.Forms("TextOut"), ::testing::Contains(HasSubstr("\"Above ground\"")));
    EXPECT_EQ(dc.Forms("Polygon").size(), 2u) << "one cable: no width dimension at this size";

    platform::testing::RecordingDc big;
    lbe.DrawCableConfiguration(big, 0, 0, 4000, 1000);
    EXPECT_THAT(big.Forms("SelectFont"), ::testing::Contains(HasSubstr(",36,"))) << "k = 2 at 1000 pixels";
    EXPECT_EQ(big.Forms("Polygon").size(), 4u) << "wide enough for the width dimension";

    lbe.sCableConfigName = "DUCT";
    platform::testing::RecordingDc duct;
    lbe.DrawCableConfiguration(duct, 0, 0, 400, 400);
    EXPECT_EQ(duct.Forms("Ellipse").size(), 4u) << "conduit wall and bore, one cable's jacket and conductor";
    const auto calls = duct.Forms();
    const auto title = std::find(calls.begin(), calls.end(), "TextOut(1,382,\"Duct\")");
    ASSERT_NE(title, calls.end()) << "title at (left + k, bottom - 18 k)";
    EXPECT_EQ(*std::find_if(std::make_reverse_iterator(title), calls.rend(),
                            [](const std::string& f) { return f.rfind("SetTextColor", 0) == 0; }),
              "SetTextColor(0x0000C8)");

    platform::testing::RecordingDc none;
    lbe.sCableConfigName.clear();
    lbe.DrawCableConfiguration(none, 0, 0, 400, 400);
    EXPECT_TRUE(none.Calls().empty());
}

TEST(CableLibraryForms, KeepTheirContracts) {
    using forms::ItemKind;
    forms::testing::FormContract configurations("APPS/LBE/lbe_010.DFE");
    configurations.Has(ItemKind::Table, 0, "configuration names")
        .Has(ItemKind::DrawBox, 0, "cross-section")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(configurations.Check(), "");
    forms::testing::FormContract cables("APPS/LBE/lbe_002.DFE");
    cables.Has(ItemKind::Table, 0, "cable types")
        .Has(ItemKind::Table, 1, "cables of the type")
        .HasRange(ItemKind::Button, 1, 2, "sort by name, by diameter")
        .Type(CxButton::kPush)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(cables.Check(), "");
}

// ---- The shipped cable library ----

TEST(ShippedCableLibrary, EveryCableAndConfigurationReads) {
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;
    CLbe lbe;
    lbe.sLibraryDir = common::InstallRoot() + "APPS/LBE/";
    ASSERT_EQ(lbe.ListLibraryFiles(".cnc"), 1);
    EXPECT_THAT(lbe.vLibraryNames, ElementsAre("EPR25", "PILC15", "XLPE15"));
    int cables = 0;
    for (const std::string& type : std::vector<std::string>(lbe.vLibraryNames)) {
        std::vector<std::string> lines;
        ASSERT_TRUE(library::ReadTextLines(lbe.sLibraryDir + "datalib/" + type + ".CNC", lines));
        for (const std::string& line : lines) {
            const auto tokens = library::SplitLine(line, 32);
            if (library::IsBlankOrComment(line) || tokens.size() != 8)
                continue;
            lbe.sCableType = type;
            lbe.sCableName = tokens[0];
            ASSERT_EQ(lbe.ReadCableData(), 1) << type << " " << tokens[0];
            ++cables;
            const double r = lbe.dCondDiameter * 0.0127;
            EXPECT_NEAR(lbe.dCondResistance, 1609.344 / (kPi * r * r * lbe.dCondConductivity), 1e-12);
            EXPECT_LT(lbe.dCondDiameter, lbe.dShieldInnerDiam) << tokens[0];
            EXPECT_LT(lbe.dShieldInnerDiam, lbe.dShieldOuterDiam) << tokens[0];
            EXPECT_LT(lbe.dShieldOuterDiam, lbe.dJacketOuterDiam) << tokens[0];
            EXPECT_GT(lbe.dCondAmpacity, 100.0) << tokens[0];
            EXPECT_GT(lbe.dInsulationParameter, 1.0) << tokens[0] << ": a relative permittivity";
        }
    }
    EXPECT_GE(cables, 15);

    ASSERT_EQ(lbe.ReadCableConfigurationNames(), 1);
    EXPECT_THAT(lbe.vLibraryNames, ElementsAre("DUCT", "FLAT", "TREFOIL", "TWO-CIRCUITS"));
    lbe.sCableType = "XLPE15";
    lbe.sCableName = "500KCM_15KV";
    ASSERT_EQ(lbe.ReadCableData(), 1);
    const double cableRadius = lbe.dJacketOuterDiam / 24.0;
    for (const std::string& name : std::vector<std::string>(lbe.vLibraryNames)) {
        lbe.sCableConfigName = name;
        ASSERT_EQ(lbe.LoadCableConfiguration(), 1) << name;
        for (int i = 0; i < lbe.nConfigCables; ++i) {
            EXPECT_LT(lbe.dConfigCableY[i], 0.0) << name << ": buried";
            if (lbe.dConduitRadius > 0.0) {
                EXPECT_LE(
                    std::hypot(lbe.dConfigCableX[i] - lbe.dConduitX, lbe.dConfigCableY[i] - lbe.dConduitY) +
                        cableRadius,
                    lbe.dConduitRadius / 12.0 + 1e-4)
                    << name << ": inside its conduit";
            }
        }
    }
    lbe.sCableConfigName = "TREFOIL";
    ASSERT_EQ(lbe.LoadCableConfiguration(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::hypot(lbe.dConfigCableX[i] - lbe.dConfigCableX[(i + 1) % 3],
                               lbe.dConfigCableY[i] - lbe.dConfigCableY[(i + 1) % 3]),
                    2.0 * cableRadius, 2e-4)
            << "the three cables touch";
    EXPECT_TRUE(ui->Messages().empty());
}

}  // namespace
