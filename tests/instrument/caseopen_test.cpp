// A study case as a whole: naming its files, the model list and the auto-calibration results,
// creating, saving, closing and reopening it, and the checks of its name and electrodes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/cformat.h"
#include "common/datetimetext.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge03.h"
#include "ground/m139data.h"
#include "instrument/linkglobals.h"
#include "tests/instrument/casefixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(CaseTest, FileNamesOfACase) {
    iKyrFunction = 0;
    Daq().BuildCaseFileNames("/cases/site.v2/SITE1.DTG");
    EXPECT_EQ(Daq().sCaseBasePath, "/cases/site.v2/SITE1");
    EXPECT_EQ(Daq().sCaseName, "SITE1");
    EXPECT_EQ(Daq().sFileDT, "/cases/site.v2/SITE1.DTG");
    EXPECT_EQ(Daq().sFileAQ, "/cases/site.v2/SITE1.AQG");
    EXPECT_EQ(Daq().sFileCQ, "/cases/site.v2/SITE1.CQG");
    EXPECT_EQ(Daq().sFileCL, "/cases/site.v2/SITE1.CLG");
    EXPECT_EQ(Daq().sFileFC, "/cases/site.v2/SITE1.FCG");
    EXPECT_EQ(Daq().sFilePK, "/cases/site.v2/SITE1.PKG");
    EXPECT_EQ(Daq().sFileNMF, "/cases/site.v2/SITE1.NMF");
    EXPECT_EQ(Daq().sFileDbg, "/cases/site.v2/SITE1.dbg");
    EXPECT_EQ(Daq().sFileGround, "/cases/site.v2/SITE1.001");
    // Story: a case without extension in a folder with a point in its name lost its name, because
    // the extension was looked for in the whole path.
    Daq().BuildCaseFileNames("/home/user/.local/datau/Case7");
    EXPECT_EQ(Daq().sCaseBasePath, "/home/user/.local/datau/Case7");
}

TEST_F(CaseTest, FunctionFromTheExtension) {
    struct Case {
        const char* extension;
        int function;
    };
    for (const Case& c :
         {Case{"DTG", 0}, Case{"dts", 1}, Case{"DTL", 11}, Case{"DTQ", -1}, Case{"DT", -1}, Case{"", -1}}) {
        Daq().sCaseExt = c.extension;
        Daq().SetFunctionFromExtension();
        EXPECT_EQ(iKyrFunction, c.function) << c.extension;
    }
}

TEST_F(CaseTest, CaseWithoutFunctionLetterIsRefused) {
    EXPECT_EQ(Daq().OpenCase(File("case.DT")), 0);
    EXPECT_THAT(Messages(), ElementsAre("Undefined iKyrFunction"));
}

TEST_F(CaseTest, ModelListNamesTheGroundFile) {
    Daq().TITLE = "Title";
    Daq().DATE = 1557065000;
    Daq().BuildCaseFileNames(File("SITE1.DTG"));
    ASSERT_EQ(Daq().WriteModelList(Daq().sFileNMF), 1);
    const std::string text = commontest::ReadBytes(Daq().sFileNMF);
    EXPECT_THAT(
        text, HasSubstr(CrLf({"", "MODEL 139", "DEV_TITLE KYR Measured Grounding System", "NUMERIC_ID 1",
                              "FILE_NAME SITE1.001 1", "COORDINATES 0 0 0 0", "CIRCUITS 1",
                              "INTERFACES KYRBUS_N", "PARAMETERS 0.000 0.000 0.000 1", "END_MODEL", "END"})));
    EXPECT_EQ(text.substr(0, 35), "QEX_STANDARD_DATA_FILE_V98\r\nTitle\r\n");
    EXPECT_THAT(text, HasSubstr("\r\n!Program Version: WinKYR 7.5  - May 2019\r\n\r\nMAX_MAJOR_ITER 4\r\n"));

    const std::string id = "QEX_STANDARD_DATA_FILE_V98\r\n";
    struct Case {
        const char* name;
        std::string body;
        std::string ground;  // empty: the read fails
        std::string message = {};
    };
    const std::string sibling = "Ground electrode file %s named in " + File("list.NMF") +
                                " is not a ground file; the case's ground file SITE1.001 is read instead";
    for (const Case& c :
         {Case{"AsWritten", text.substr(id.size()), File("SITE1.001")},
          Case{"OtherExtension", "MODEL 139\r\nFILE_NAME anything.002 1\r\nEND_MODEL\r\n", File("SITE1.002")},
          Case{"OutsideTheModel", "FILE_NAME SITE1.001 1\r\nMODEL 140\r\nFILE_NAME x.003\r\n", ""},
          Case{"ExtensionLeavingTheFolder", "MODEL 139\r\nFILE_NAME x./../../etc/passwd\r\n", ""},
          // The model is saved over the file it was read from: a name of another file of the case
          // would be overwritten, and the case could not open again.
          Case{"TheListItself", "MODEL 139\r\nFILE_NAME SITE1.NMF 1\r\n", File("SITE1.001"),
               common::CFormat(sibling.c_str(), "SITE1.NMF")},
          Case{"TheParameterFile", "MODEL 139\r\nFILE_NAME SITE1.DTG 1\r\n", File("SITE1.001"),
               common::CFormat(sibling.c_str(), "SITE1.DTG")},
          Case{"TwoDigits", "MODEL 139\r\nFILE_NAME SITE1.01 1\r\n", File("SITE1.001"),
               common::CFormat(sibling.c_str(), "SITE1.01")}}) {
        SCOPED_TRACE(c.name);
        m_ui->Clear();
        Daq().sFileGround = "unchanged";
        commontest::WriteBytes(File("list.NMF"), id + c.body);
        EXPECT_EQ(Daq().ReadModelList(File("list.NMF"), 1), c.ground.empty() ? 0 : 1);
        EXPECT_EQ(Daq().sFileGround, c.ground.empty() ? "unchanged" : c.ground);
        if (c.ground.empty()) {
            EXPECT_THAT(Messages(),
                        ElementsAre("Ground electrode file name not found in " + File("list.NMF")));
        } else if (!c.message.empty()) {
            EXPECT_THAT(Messages(), ElementsAre(c.message));
        } else {
            EXPECT_TRUE(Messages().empty());
        }
    }
}

TEST_F(CaseTest, AutoCalibrationResultsLayout) {
    g_CaseSerialNumber = 40;
    ASSERT_EQ(Daq().InitKyrDaq(), 1);
    Daq().NOISE_BW_CODE = 1;
    ASSERT_EQ(Daq().AllocateBuffers(), 1);
    Daq().CAL_FACTOR = {1.5, 2.5, 3.5, 9, 9, 9};
    Daq().mProbeCouplingY[0][1][2] = {7.0, -8.0};
    Daq().mProbeCouplingB[2][2][0] = {0.25, 0.5};
    Daq().BuildCaseFileNames(File("A.DTG"));
    ASSERT_EQ(Daq().WriteAutoCalFile(), 1);
    const std::string bytes = commontest::ReadBytes(File("A.CLG"));
    const int m = Daq().nBins;
    ASSERT_EQ(bytes.size(), 118u + 2u * 9u * static_cast<unsigned>(m) * 16u);
    EXPECT_EQ(bytes.substr(0, 30), "KYR AUTOCAL FILE VERSION 2.00 ");
    auto at = [&bytes](std::size_t offset, auto value) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(at(30, std::int32_t{}), 40);
    EXPECT_EQ(at(34, 0.0), 1.5);
    EXPECT_EQ(at(50, 0.0), 3.5);
    EXPECT_EQ(at(58, 0.0), 10000.0);
    EXPECT_EQ(at(106, std::int32_t{}), m);
    EXPECT_EQ(at(110, 0.0), 4.0);
    const std::size_t y01 = 118 + 16 * static_cast<std::size_t>(m) * 1;  // element (0, 1), row by row
    EXPECT_EQ(at(y01 + 16 * 2, 0.0), 7.0);
    EXPECT_EQ(at(y01 + 16 * 2 + 8, 0.0), -8.0);
    const std::size_t b22 = 118 + 144 * static_cast<std::size_t>(m) + 16 * static_cast<std::size_t>(m) * 8;
    EXPECT_EQ(at(b22 + 8, 0.0), 0.5);
    EXPECT_EQ(at(118, 0.0), 1.0) << "the diagonal starts at 1";
}

TEST_F(CaseTest, ReservedAndExistingCaseNames) {
    for (const char* name : {"tckit_groundimpedance", "TCKIT_LINEIMPEDANCE", ""}) {
        m_ui->Clear();
        Daq().sCaseName = name;
        Daq().BuildCaseFileNames(File(name));
        EXPECT_EQ(Daq().CheckCaseFileName(), 1) << name;
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_THAT(Messages()[0], HasSubstr(" is reserved\r\n\r\nPlease Select a different file name"));
    }
    Daq().BuildCaseFileNames(File("Free"));
    EXPECT_EQ(Daq().CheckCaseFileName(), 0);
    commontest::WriteBytes(Daq().sFileAQ, "x");
    m_ui->Clear();
    m_ui->ScriptAnswer(platform::MessageResult::No);
    EXPECT_EQ(Daq().CheckCaseFileName(), 1);
    EXPECT_EQ(Daq().CheckCaseFileName(), 0) << "Yes overwrites";
    EXPECT_THAT(Messages(), ElementsAre("Case Free already exists\r\nOverwrite ?",
                                        "Case Free already exists\r\nOverwrite ?"));
}

TEST_F(CaseTest, OldNumericElectrodeGroups) {
    auto rods = [this](int count) {
        ClearCaseElectrodes(Ground());
        for (int g = 1; g <= count; ++g)
            AddProbeRod(Ground(), "R", std::to_string(g), g, 0, 2);
        AddMeterPosition(Ground(), 0, 0);
    };
    rods(7);
    EXPECT_EQ(CheckElectrodeGroups(&Ground()), 0);
    EXPECT_THAT(Messages()[0], HasSubstr("incomplete set of KYR electrodes"));
    m_ui->Clear();
    rods(8);
    EXPECT_EQ(CheckElectrodeGroups(&Ground()), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_THAT(Messages()[0],
                HasSubstr("\r\n Group 1  -->  Group MAIN-GND\r\n Group 2  -->  Group CURR-RET"));
    EXPECT_EQ(Electrodes()[7].group, "PROBE-3B");
    EXPECT_EQ(CheckElectrodeGroups(&Ground()), 1) << "reserved names now";
}

TEST_F(CaseTest, DefaultElectrodes) {
    Daq().CreateProbeLineElectrodes(10);
    auto electrodes = Electrodes();
    ASSERT_EQ(electrodes.size(), 10u);
    EXPECT_EQ(electrodes[0].name, "Current Source Electrode");
    EXPECT_NEAR(electrodes[0].parameters[0] * 0.3048, -12.192, 1e-12);
    EXPECT_NEAR(electrodes[5].parameters[1] * 0.3048, 0.762, 1e-12) << "the meter";
    EXPECT_EQ(electrodes[5].code, "KYR_POS");
    EXPECT_EQ(Daq().GetProbeRodSpread(), 10) << "80 ft x 0.125";
    Daq().CreateProbeElectrodes();
    electrodes = Electrodes();
    std::vector<std::string> groups;
    for (const auto& e : electrodes)
        groups.push_back(e.group);
    EXPECT_THAT(groups, ElementsAre("", "PROBE-3B", "PROBE-2B", "PROBE-1B", "PROBE-3Y", "PROBE-2Y",
                                    "PROBE-1Y", "CURR-RET"));
    EXPECT_EQ(electrodes[6].name, "Yellow Voltage Probe 1Y");
    EXPECT_EQ(electrodes[1].parameters, (std::vector<double>{100, 0, 0, 2, 1})) << "3B, the nearest";
    EXPECT_EQ(electrodes[6].parameters, (std::vector<double>{250, 0, 0, 2, 1}));
    EXPECT_EQ(electrodes[7].parameters, (std::vector<double>{800, 0, 0, 2, 1})) << "the current return";
    // With the rod class present the record becomes a probe rod: top at the surface, 2 ft long,
    // and its fifth value is the connector at the top, not a size.
    const ElementMaker kept = RegisterElementClass(
        GRD_GE03::kType,
        [](ElementHost* host) -> std::unique_ptr<Electrode> { return std::make_unique<GRD_GE03>(host); });
    Daq().CreateProbeElectrodes();
    RegisterElementClass(GRD_GE03::kType, kept);
    ASSERT_EQ(Ground().Elements().size(), 7u);
    const auto* rod = dynamic_cast<const GRD_GE03*>(Ground().Elements()[5]);
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(rod->sGroup, "PROBE-1Y");
    EXPECT_NEAR(rod->ptTop.x, 250 * 0.3048, 1e-12);
    EXPECT_EQ(rod->ptTop.z, 0.0);
    EXPECT_NEAR(rod->ptBottom.z, -0.6096, 1e-12);
    EXPECT_EQ(rod->iConnectorType, GRD_GE03::kDefaultConnectorType);
    EXPECT_EQ(rod->sCondName, "COP_CLAD");
    EXPECT_EQ(rod->sCondSize, "3/4");
}

// A case created through its forms, saved, closed and opened again in a new document comes back
// with every field equal.
TEST_F(CaseTest, CreatedSavedClosedAndReopened) {
    g_EnteredSerialNumber = 40;
    CaseHooks hooks;
    hooks.newCaseForm = [](KyrDaq& daq) {
        iKyrFunction = 0;
        daq.sCaseName = "Yard";
        daq.CreateProbeLineElectrodes(20);
        return 1;
    };
    hooks.measurementSetupForm = [](KyrDaq& daq) {
        daq.NITER_MEAS = 6;
        daq.NOISE_BW_CODE = 2;
        daq.TITLE = "Switchyard grid";
        return 1;
    };
    InstallCaseHooks(hooks);
    ASSERT_EQ(Daq().NewCase(), 1);
    EXPECT_EQ(Daq().sFileDT, File("Yard.DTG"));
    EXPECT_EQ(iCaseKyrUnitID, 3001);
    EXPECT_EQ(Daq().viewCount, 4) << "function defaults";

    // The document saves after editing: the view records and the ground model change.
    Daq().views[1].zoom = 3.5;
    Ground().vSoilLayers = {{1.5, 90, 10}, {0, 300, 10}};
    Ground().sFrameTitle = "Yard";
    Ground().dGpsLongitude[0] = -1.5;  // within the 12 decimals the file keeps
    Ground().dGpsLatitude[1] = 0.25;
    Daq().DATE = Daq().DATE - Daq().DATE % 60;
    AnalysisFileValues analysis = m_daq->analysis.FileValues();
    analysis.sccHighSide = 12500;
    m_daq->analysis.SetFileValues(analysis);
    ASSERT_EQ(Daq().WriteFileDT(Daq().sFileDT), 1);
    ASSERT_EQ(Daq().WriteGroundModelFile(Daq().sFileGround), 1);
    EXPECT_TRUE(Messages().empty());

    auto reopened = MakeDaq();
    iKyrFunction = 5;
    ASSERT_EQ(reopened->daq.OpenCase(Daq().sFileDT), 1);
    EXPECT_EQ(iKyrFunction, 0);
    CaseSetup expected = Daq();
    expected.hasModelFiles = 1;
    EXPECT_TRUE(static_cast<const CaseSetup&>(reopened->daq) == expected);
    EXPECT_EQ(reopened->analysis.FileValues(), m_daq->analysis.FileValues());
    EXPECT_EQ(reopened->soil.FileValues(), m_daq->soil.FileValues());
    // A drawing without a date takes the case's date when it is read.
    EXPECT_EQ(reopened->ground.sDrawingDate, FormatTimeText(Daq().DATE, "%B %d, %Y"));
    Ground().sDrawingDate = reopened->ground.sDrawingDate;
    ASSERT_EQ(Daq().WriteGroundModelFile(File("mine.001")), 1);
    ASSERT_EQ(reopened->daq.WriteGroundModelFile(File("theirs.001")), 1);
    EXPECT_EQ(commontest::ReadBytes(File("theirs.001")), commontest::ReadBytes(File("mine.001")));
    EXPECT_EQ(reopened->daq.sCaseName, "Yard");
    EXPECT_EQ(reopened->daq.bStoredCase, 1);
    EXPECT_EQ(reopened->daq.bNewCase, 0);
    for (const std::string& message : Messages())
        EXPECT_THAT(message, HasSubstr("no element class for code"))
            << "only the rods and meter kept as read";
}

TEST_F(CaseTest, NewCaseCancelledWritesNothing) {
    CaseHooks hooks;
    hooks.newCaseForm = [](KyrDaq& daq) {
        daq.sCaseName = "Never";
        return 1;
    };
    hooks.measurementSetupForm = [](KyrDaq&) { return 0; };
    InstallCaseHooks(hooks);
    EXPECT_EQ(Daq().NewCase(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

TEST_F(CaseTest, NewCaseFromAPreparedFileKeepsItsSetUp) {
    // The default case dialog stands in for the new-case form and reads a prepared parameter
    // file: the function defaults must not overwrite the set-up that file brought.
    g_EnteredSerialNumber = 40;
    CaseHooks hooks;
    hooks.newCaseForm = [](KyrDaq&) { return 0; };
    hooks.measurementSetupForm = [](KyrDaq&) { return 1; };
    InstallCaseHooks(hooks);
    const auto prepared = [](KyrDaq& daq) {
        iKyrFunction = 0;
        daq.sCaseName = "Prepared";
        daq.viewCount = 1;
        daq.BAD_DATA_CRIT = 1;
        return 1;
    };
    ASSERT_EQ(Daq().NewCase(prepared), 1);
    EXPECT_EQ(Daq().sFileDT, File("Prepared.DTG"));
    EXPECT_EQ(Daq().viewCount, 1);
    EXPECT_EQ(Daq().BAD_DATA_CRIT, 1);
    EXPECT_TRUE(std::filesystem::exists(File("Prepared.DTG")));
}

TEST_F(CaseTest, CaseWithoutModelFilesKeepsOneMeter) {
    commontest::WriteBytes(File("Old.DTG"), "KYR_STANDARD_DATA_FILE_V98\r\nTITLE Old\r\nEND\r\n");
    commontest::WriteBytes(File("Old.NMF"), "garbage");
    AddProbeRod(Ground(), "R", "PROBE-1Y", 0, 0, 2);
    ASSERT_EQ(Daq().OpenCase(File("Old.DTG")), 1);
    ASSERT_EQ(Electrodes().size(), 1u) << "the parameter file's read emptied the model; a meter was added";
    EXPECT_EQ(Electrodes()[0].code, "KYR_POS");
}

TEST_F(CaseTest, ModelListNamingItselfStillOpensTheCase) {
    iKyrFunction = 0;
    Daq().BuildCaseFileNames(File("Site.DTG"));
    Daq().CreateProbeLineElectrodes(4);
    const std::size_t written = Electrodes().size();
    ASSERT_EQ(Daq().WriteFileDT(Daq().sFileDT), 1);
    ASSERT_EQ(Daq().WriteGroundModelFile(Daq().sFileGround), 1);
    const std::string list =
        "QEX_STANDARD_DATA_FILE_V98\r\nT\r\nMODEL 139\r\nFILE_NAME Site.NMF 1\r\nEND\r\n";
    commontest::WriteBytes(File("Site.NMF"), list);
    ASSERT_EQ(Daq().OpenCase(File("Site.DTG")), 1);
    EXPECT_EQ(Daq().sFileGround, File("Site.001"));
    EXPECT_EQ(Electrodes().size(), written) << "the case's ground file was read";
    ASSERT_EQ(Daq().WriteGroundModelFile(Daq().sFileGround), 1);
    EXPECT_EQ(commontest::ReadBytes(File("Site.NMF")), list);
}

TEST_F(CaseTest, PoleGroundIsForDevelopersOnly) {
    commontest::WriteBytes(File("Pole.DTD"), "KYR_STANDARD_DATA_FILE_V98\r\nEND\r\n");
    EXPECT_EQ(Daq().OpenCase(File("Pole.DTD")), 0);
    EXPECT_THAT(Messages(), ElementsAre("The pole ground impedance function is presently under testing."
                                        "\r\nExpected Release Time: December 2006."
                                        "\r\nPlease select another KYR function."));
}

}  // namespace
