// The case ground file as the case code uses it: written with the case's date and read back by the
// ground model, the default electrodes passing through whether or not their element classes
// exist, refusals that leave the model as it was, and the test-kit files the installation ships.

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
    /// The model as its file shows it.
    std::string Written(KyrDaq& daq, const std::string& name) {
        EXPECT_EQ(daq.WriteGroundModelFile(File(name)), 1);
        return commontest::ReadBytes(File(name));
    }
};

TEST_F(GroundFile, DefaultElectrodesSurviveARoundTrip) {
    Daq().DATE = 1557059415;  // 5 May 2019 12:30:15 UTC
    Daq().CreateProbeLineElectrodes(10);
    Ground().sFrameTitle = "Substation North";
    Ground().sDrawingDate = "June 1, 2020";  // an empty date would take the case's when read
    Ground().vSoilLayers = {{2, 50, 10}, {5, 80, 10}, {0, 200, 10}};
    const std::string first = Written(Daq(), "r.001");
    EXPECT_THAT(first, HasSubstr("\r\nFRAME_TITLE Substation North\r\n"));
    EXPECT_THAT(first, HasSubstr(CrLf({"ELECTRODE SGR_ROD", "NAME Current Source Electrode", "GROUP MAIN-GND",
                                       "SDA_GROUP ", "GND_LAYER 0", "SELECT_GROUP 0", "COND_NAME COP_CLAD",
                                       "COND_SIZE 3/4", "GROUND_LEVEL 0.000", "LSA_TYPE 0",
                                       "STRIKING_FACTOR 1.00000", "PARAMETERS 5", " -40.00000", " 0.00000",
                                       " 0.00000", " 2.00000", " 1.00000", "END"})));

    auto fresh = MakeDaq();
    fresh->daq.DATE = Daq().DATE;
    ASSERT_EQ(fresh->daq.ReadGroundModelFile(File("r.001"), 1), 1);
    EXPECT_EQ(Written(fresh->daq, "again.001"), first);
    std::vector<std::string> groups;
    for (const CaseElectrode& e : ListCaseElectrodes(fresh->ground))
        groups.push_back(e.group);
    EXPECT_THAT(groups, ElementsAre("MAIN-GND", "PROBE-1B", "PROBE-2B", "PROBE-3B", "REFERENCE", "",
                                    "PROBE-3Y", "PROBE-2Y", "PROBE-1Y", "CURR-RET"));
}

TEST_F(GroundFile, AMeterIsAlwaysKept) {
    ASSERT_EQ(Read("QEX_STANDARD_DATA_FILE_V98\r\nFRAME_TITLE x\r\nEND\r\n"), 1);
    const auto electrodes = Electrodes();
    ASSERT_EQ(electrodes.size(), 1u);
    EXPECT_EQ(electrodes[0].code, "KYR_POS");
}

TEST_F(GroundFile, RefusedFilesLeaveTheModelAsItWas) {
    Daq().CreateProbeElectrodes();
    const std::string before = Written(Daq(), "before.001");
    struct Case {
        const char* name;
        std::string body;
        std::string message;
    };
    const std::string path = File("g.001");
    for (const Case& c : {Case{"Empty", "", "Unexpected end of file: " + path},
                          Case{"ParameterFileId", "KYR_STANDARD_DATA_FILE_V98\r\nEND\r\n",
                               "Invalid File ID: KYR_STANDARD_DATA_FILE_V98, File: " + path}}) {
        SCOPED_TRACE(c.name);
        m_ui->Clear();
        EXPECT_EQ(Read(c.body), 0);
        EXPECT_EQ(Read(c.body, 0), 0);
        EXPECT_THAT(Messages(), ElementsAre(c.message)) << "silent without messages";
        EXPECT_EQ(Written(Daq(), "after.001"), before);
    }
    m_ui->Clear();
    EXPECT_EQ(Daq().ReadGroundModelFile(File("none.001"), 1), 0);
    EXPECT_THAT(Messages(), ElementsAre("File Not Found: " + File("none.001")));
    EXPECT_EQ(Written(Daq(), "after.001"), before);
    EXPECT_EQ(Daq().pProbeElements, &Ground()) << "the probe correction finds its rods in the model";
}

// The test-kit ground files that the new-case form offers read without a damaged record, keep
// their grid, and carry all eight measurement electrodes under their reserved group names.
class ShippedTestKit : public GroundFile, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedTestKit, ReadsWithEveryProbe) {
    ASSERT_EQ(Daq().ReadGroundModelFile(GetFactoryDataDir() + GetParam(), 0), 1);
    EXPECT_TRUE(Messages().empty());
    for (const std::string& warning : Ground().GetReadWarnings())
        EXPECT_THAT(warning, HasSubstr("no element class")) << "only records whose class is still to come";
    std::vector<std::string> groups;
    int meters = 0;
    for (const CaseElectrode& e : Electrodes()) {
        meters += e.code == "KYR_POS";
        ASSERT_GE(e.type, 0) << e.code;
        if (e.grounding)
            groups.push_back(e.group);
    }
    EXPECT_EQ(meters, 1);
    for (const char* probe :
         {"CURR-RET", "PROBE-1Y", "PROBE-2Y", "PROBE-3Y", "PROBE-1B", "PROBE-2B", "PROBE-3B"})
        EXPECT_THAT(groups, ::testing::Contains(probe));
    EXPECT_EQ(CheckElectrodeGroups(&Ground()), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Ground().CopySoilLayers().size(), 1u);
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
