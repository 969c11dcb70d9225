// The case ground file: its layout, a round trip of the whole model (element records pass through
// unchanged), the reader's rules, and the test-kit files the installation ships.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "tests/instrument/casefixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class GroundFile : public CaseTest {
protected:
    int Read(const std::string& body, int messages = 1) {
        commontest::WriteBytes(File("g.001"), body);
        return Daq().ReadGroundModelFile(File("g.001"), messages);
    }
    static std::string Id() { return "QEX_STANDARD_DATA_FILE_V98\r\n"; }
};

TEST_F(GroundFile, HeadAndTailOfTheLayout) {
    Ground().elements = {ElementRecord::MeterPosition(1.5, -2, 0)};
    Ground().soilLayers = {{3, 150, 10}, {0, 40, 10}};
    ASSERT_EQ(Daq().WriteGroundModelFile(File("w.001")), 1);
    const std::string text = commontest::ReadBytes(File("w.001"));
    EXPECT_EQ(text.substr(0, 28), "QEX_STANDARD_DATA_FILE_V98\r\n");
    EXPECT_THAT(
        text,
        HasSubstr("\r\nGND_LAYER_ACT 0\r\nGRD_LAYER_PARAM 0 1 1 0 0 1\r\nGRD_LAYER_TITLE Layer #1\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nGRD_LAYER_PARAM 255 1 1 0 0 1\r\nGRD_LAYER_TITLE Layer #256\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nLONLAT 0 -1.466076571675 0.593411945678\r\n"));
    EXPECT_THAT(text, HasSubstr(CrLf({"ELECTRODE KYR_POS", "NAME KYR Position", "GROUP ", "SDA_GROUP ",
                                      "GND_LAYER 0", "SELECT_GROUP 0", "COND_NAME N/A", "COND_SIZE N/A",
                                      "GROUND_LEVEL 0.000", "LSA_TYPE 0", "STRIKING_FACTOR 1.00000",
                                      "PARAMETERS 2", " 1.50000", " -2.00000", "END"})));
    const std::string tail = CrLf({"SOIL_MULTILAYER_MODEL 150.0000 3.0000 40.0000 0.0000",
                                   "MULTILAYER_SOIL_CONTROLS 8 200 3.000000 0 2 2 1",
                                   "SOIL_MODEL 150.0000 40.0000 3.0000", "EQUIVALENT_MODE 0", "END"});
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(GroundFile, WholeModelSurvivesARoundTrip) {
    CaseGroundModel& g = Ground();
    g.frameTitle = "Substation North";
    g.frameNotes = {"Note one", " leading blank", ""};
    g.drawingNumber = "DWG-7";
    g.drawingDate = "June 1, 2020";
    g.activeLayer = 3;
    g.layers[3] = {"Probes", 2, 0, 1, 0, 255};
    g.layers[200].title = "";
    // Coordinates are written with 12 decimals: values that need no more survive exactly.
    g.lonLat = {};
    g.lonLat[0] = {-1.466076571675, 0.593411945678};
    g.lonLat[4] = {-1.25, 0.5};
    g.soilLayers = {{2, 50, 10}, {5, 80, 10}, {0, 200, 10}};
    g.soilControls = {6, 400, 2.5, 1, 3, 4, 1};
    g.equivalentMode = 2;
    // An element this stand-in does not know is kept line for line, comments and odd spacing too.
    g.elements = {ElementRecord("XYZ_NEW", {"NAME Some future element", "  ODD_KEY  1,2,3", "! kept comment",
                                            "PARAMETERS 3 1 2 3"}),
                  ElementRecord::Rod("Probe", "PROBE-1Y", 60, 0, 2, 3),
                  ElementRecord::MeterPosition(1, 2, 3)};
    ASSERT_EQ(Daq().WriteGroundModelFile(File("r.001")), 1);

    g_DeveloperTree = 0;  // the soil controls must survive a reopen in the user's layout too
    auto fresh = MakeDaq();
    ASSERT_EQ(fresh->daq.ReadGroundModelFile(File("r.001"), 1), 1);
    EXPECT_TRUE(fresh->ground == g);
    EXPECT_EQ(fresh->ground.elements, g.elements);
    ASSERT_EQ(fresh->daq.WriteGroundModelFile(File("again.001")), 1);
    EXPECT_EQ(commontest::ReadBytes(File("again.001")), commontest::ReadBytes(File("r.001")));
}

TEST_F(GroundFile, ReaderRules) {
    Daq().DATE = 1557065000;  // 5 May 2019
    ASSERT_EQ(Read(Id() + "drawing_date\r\nGRD_LAYER_PARAM 5 0\r\nGRD_LAYER_PARAM 6 1 1 7 9 0\r\n"
                          "GRD_LAYER_PARAM 300 0 0 0 0 0\r\nGRD_LAYER_TITLE Lost\r\nLONLAT 9 1 1\r\n"
                          "FRAME_TITLE  Two blanks\r\nFRAME_NOTE2\r\n"),
              1);
    EXPECT_EQ(Ground().drawingDate, "May 05, 2019");
    EXPECT_EQ(Ground().layers[5], (GroundLayer{"Layer #6", 0, 1, 0, 1, 0}));
    EXPECT_EQ(Ground().layers[6].lineType, 0) << "line type 9 reads as 0";
    EXPECT_EQ(Ground().layers[6].colour, 7);
    EXPECT_EQ(Ground().layers[255].title, "Layer #256");
    EXPECT_EQ(Ground().frameTitle, " Two blanks");
    EXPECT_EQ(Ground().frameNotes[1], "");
    ASSERT_EQ(Ground().elements.size(), 1u) << "one meter position is always kept";
    EXPECT_EQ(Ground().elements[0].Type(), CaseGroundModel::kMeterType);
}

TEST_F(GroundFile, TitleBeforeAnyLayerLineIsIgnored) {
    ASSERT_EQ(Read(Id() + "GRD_LAYER_TITLE Orphan\r\n"), 1);
    for (const GroundLayer& layer : Ground().layers)
        EXPECT_NE(layer.title, "Orphan");
}

TEST_F(GroundFile, SurplusMetersAreDroppedFromTheFront) {
    std::string body = Id();
    for (double x : {1.0, 2.0, 3.0, 4.0})
        body += "ELECTRODE KYR_POS\r\nPARAMETERS 2\r\n " + std::to_string(x) + "\r\n 0\r\nEND\r\n";
    ASSERT_EQ(Read(body), 1);
    ASSERT_EQ(Ground().elements.size(), 1u);
    EXPECT_DOUBLE_EQ(Ground().elements[0].Parameters()[0], 4.0);
}

TEST_F(GroundFile, RefusedFilesLeaveTheModelAsItWas) {
    Ground().elements = {ElementRecord::Rod("Kept", "PROBE-1Y", 1, 2, 3, 0)};
    const CaseGroundModel before = Ground();
    struct Case {
        const char* name;
        std::string body;
        std::string message;
    };
    const std::string path = File("g.001");
    for (const Case& c : {Case{"Empty", "", "Unexpected end of file: " + path},
                          Case{"ParameterFileId", "KYR_STANDARD_DATA_FILE_V98\r\nEND\r\n",
                               "Invalid File ID: KYR_STANDARD_DATA_FILE_V98, File: " + path},
                          Case{"LowerCaseId", "qex_standard_data_file_v98\r\n",
                               "Invalid File ID: qex_standard_data_file_v98, File: " + path}}) {
        SCOPED_TRACE(c.name);
        m_ui->Clear();
        EXPECT_EQ(Read(c.body), 0);
        EXPECT_THAT(Messages(), ElementsAre(c.message));
        EXPECT_EQ(Read(c.body, 0), 0);
        EXPECT_THAT(Messages(), ElementsAre(c.message)) << "silent without messages";
        EXPECT_TRUE(Ground() == before);
    }
    m_ui->Clear();
    EXPECT_EQ(Daq().ReadGroundModelFile(File("none.001"), 1), 0);
    EXPECT_THAT(Messages(), ElementsAre("File Not Found: " + File("none.001")));
    EXPECT_TRUE(Ground() == before);
}

TEST_F(GroundFile, ElementRecordFields) {
    const ElementRecord rod(
        "SGR_ROD", {"NAME    Three blanks", "GROUP 3", "PARAMETERS 1.5 2.5", " 7.25", "PARAMETERS 3 4 5"});
    EXPECT_EQ(rod.Name(), "   Three blanks");
    EXPECT_EQ(rod.Group(), "3");
    EXPECT_EQ(rod.Parameters(), (std::vector<double>{7.25, 3, 4, 5}))
        << "a count then lines, or values on the line";
    EXPECT_TRUE(rod.IsGrounding());
    EXPECT_FALSE(ElementRecord::MeterPosition(0, 0, 0).IsGrounding());
    EXPECT_EQ(ElementRecord("bar_fot", {}).Type(), 9) << "a code is looked up in capitals, first row first";
}

// The test-kit ground files that the new-case form offers read without complaint, keep their grid,
// and carry all eight measurement electrodes under their reserved group names.
class ShippedTestKit : public GroundFile, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedTestKit, ReadsWithEveryProbe) {
    ASSERT_EQ(Daq().ReadGroundModelFile(GetFactoryDataDir() + GetParam(), 1), 1);
    EXPECT_TRUE(Messages().empty());
    std::vector<std::string> groups;
    int meters = 0;
    for (const ElementRecord& e : Ground().elements) {
        meters += e.Type() == CaseGroundModel::kMeterType;
        ASSERT_GE(e.Type(), 0) << e.Code();
        if (e.IsGrounding())
            groups.push_back(e.Group());
    }
    EXPECT_EQ(meters, 1);
    for (const char* probe :
         {"CURR-RET", "PROBE-1Y", "PROBE-2Y", "PROBE-3Y", "PROBE-1B", "PROBE-2B", "PROBE-3B"})
        EXPECT_THAT(groups, ::testing::Contains(probe));
    EXPECT_EQ(CheckElectrodeGroups(&Ground()), 1);
    EXPECT_EQ(Ground().soilLayers.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kits, ShippedTestKit,
                         ::testing::Values("TCKit_GroundImpedance.001", "TCKit_SoilResistivity.001",
                                           "TCKit_TowerGround.001", "TCKit_Continuity.001",
                                           "TCKit_LineImpedance.001"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(6, name.size() - 10);
                         });

}  // namespace
