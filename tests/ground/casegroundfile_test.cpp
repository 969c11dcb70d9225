// The case ground file (".001"): its lines, a round trip and the reader's subset of keywords.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ground/casegroundfile.h"
#include "ground/m139data.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

// Writes a ground model to a ".001" file and reads it back through the fixture's temporary folder,
// comparing exact bytes as well as model fields. A fixed time is passed in, so the date lines can
// be predicted to the second. The tests go from a full round trip, through keywords the reader
// leaves alone and records it keeps as text, to refused files and real shipped ones. Reader and
// writer both return 1 for success, and the reader returns 0 for a refusal.
class CaseGroundFile : public GroundTest {};

TEST_F(CaseGroundFile, WritesItsLinesAndReadsThemBack) {
    m_model.sFrameTitle = "Site";
    // The writer swaps the first two values of a layer: {2.0, 80.0, 10.0} becomes "80.0000 2.0000"
    // on the multilayer line, and the third value does not appear there. The SOIL_MODEL line
    // repeats the start of the same list, 80 and 30 with the depth value 2.
    m_model.vSoilLayers = {{2.0, 80.0, 10.0}, {5.0, 30.0, 10.0}, {0.0, 200.0, 10.0}};
    m_model.options.iEquivalentMode = 1;
    m_model.AppendElement(Polyline(2, {1.5, 2, 0, 0, 10, 0}));
    const std::string path = m_folder.File("case.001");
    ASSERT_EQ(WriteCaseGroundFile(m_model, path, kFixedTime), 1);
    const std::string bytes = commontest::ReadBytes(path);
    // Just the header is compared exactly here, up to the first layer record; the layer records
    // themselves are not pinned.
    EXPECT_EQ(bytes.substr(0, bytes.find("GND_LAYER_ACT")),
              Crlf("QEX_STANDARD_DATA_FILE_V98\nDATE 05/05/2019 12:30:15\nFRAME_TITLE Site\nFRAME_NOTE1 \n"
                   "FRAME_NOTE2 \nFRAME_NOTE3 \nDRAWING_NUMBER \nDRAWING_DATE \n"));
    EXPECT_TRUE(
        bytes.ends_with(Crlf("SOIL_MULTILAYER_MODEL 80.0000 2.0000 30.0000 5.0000 200.0000 0.0000\n"
                             "MULTILAYER_SOIL_CONTROLS 8 200 3.000000 0 2 2 1\n"
                             "SOIL_MODEL 80.0000 30.0000 2.0000\nEQUIVALENT_MODE 1\nEND\n")));

    // The solver is declared before the copy that points to it, so it is destroyed after the copy.
    M139Slvr solver;
    M139Data copy;
    copy.AttachSolver(&solver);
    ASSERT_EQ(ReadCaseGroundFile(copy, path, 1, kFixedTime), 1);
    EXPECT_EQ(copy.vSoilLayers.size(), 3u) << "the multilayer line wins over SOIL_MODEL";
    EXPECT_EQ(copy.GetElementCount(), 1);
    EXPECT_EQ(copy.sDrawingDate, "May 05, 2019") << "a drawing date line without a date takes the case's";
    EXPECT_EQ(copy.options.iEquivalentMode, 1);

    // Regression: a case without a date yet gave the drawing the date of 1 January 1970, which
    // the next save then wrote into the file.
    ASSERT_EQ(ReadCaseGroundFile(copy, path, 1, 0), 1);
    EXPECT_EQ(copy.sDrawingDate, "");
    // Time 0 stands for a case without a date, so the drawing date has to stay blank through the
    // save as well.
    ASSERT_EQ(WriteCaseGroundFile(copy, path, 0), 1);
    EXPECT_NE(commontest::ReadBytes(path).find("DRAWING_DATE \r\n"), std::string::npos);
}

TEST_F(CaseGroundFile, ReadsOnlyItsKeywordsAndKeepsUnknownRecords) {
    const std::string path = m_folder.File("case.001");
    // The END inside the electrode record closes just that record: the DRAWING_DATE after it must
    // still be read. FAR_FIELD_DISTANCE is passed over in upper and lower case alike, so the
    // option keeps its 10.0.
    commontest::WriteBytes(path,
                           "QEX_STANDARD_DATA_FILE_V98\nFAR_FIELD_DISTANCE 99\nfar_field_distance 98\n"
                           "ELECTRODE AGR_ROD\nNAME rod\nPARAMETERS 3\n 1\n 2\n 8\nEND\n"
                           "DRAWING_DATE June 1, 2020\nEND\n");
    ASSERT_EQ(ReadCaseGroundFile(m_model, path, 1, kFixedTime), 1);
    EXPECT_EQ(m_model.options.dFarFieldDistance, 10.0);
    EXPECT_EQ(m_model.sDrawingDate, "June 1, 2020");
    ASSERT_EQ(m_model.vKeptRecords.size(), 1u);
    const std::string out = m_folder.File("again.001");
    ASSERT_EQ(WriteCaseGroundFile(m_model, out, kFixedTime), 1);
    // The input has bare line feeds and the output carriage returns too, so "unchanged" refers to
    // the text of the lines, not to their endings.
    EXPECT_NE(commontest::ReadBytes(out).find(
                  "ELECTRODE AGR_ROD\r\nNAME rod\r\nPARAMETERS 3\r\n 1\r\n 2\r\n 8\r\nEND\r\n"),
              std::string::npos)
        << "a record without a class passes through unchanged";
}

TEST_F(CaseGroundFile, RefusedFiles) {
    const std::string path = m_folder.File("bad.001");
    commontest::WriteBytes(path, "NOT_A_GROUND_FILE\n");
    EXPECT_EQ(ReadCaseGroundFile(m_model, path, 1, kFixedTime), 0);
    commontest::WriteBytes(m_folder.File("empty.001"), "");
    EXPECT_EQ(ReadCaseGroundFile(m_model, m_folder.File("empty.001"), 1, kFixedTime), 0);
    // With 0 as the third argument an absent file is refused silently, which is why the list below
    // holds two messages for three refusals.
    EXPECT_EQ(ReadCaseGroundFile(m_model, m_folder.File("none.001"), 0, kFixedTime), 0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Invalid File ID: NOT_A_GROUND_FILE, File: " + path,
                                        "Unexpected end of file: " + m_folder.File("empty.001")}));
}

TEST_F(CaseGroundFile, ShippedTestKitFilesPassThrough) {
    // The test-kit ground files the installation ships: read, written, read and written again, the
    // two written files are the same bytes and every element record survives.
    const std::string sources = std::getenv("WINKYR_SOURCE_DIR") ? std::getenv("WINKYR_SOURCE_DIR") : "";
    for (const char* name : {"TCKit_Continuity", "TCKit_GroundImpedance", "TCKit_LineImpedance",
                             "TCKit_SoilResistivity", "TCKit_TowerGround"}) {
        SCOPED_TRACE(name);
        const std::string shipped = sources + "/data/dataf/" + name + ".001";
        M139Data first;
        ASSERT_EQ(ReadCaseGroundFile(first, shipped, 1, kFixedTime), 1);
        const std::string once = m_folder.File("once.001");
        ASSERT_EQ(WriteCaseGroundFile(first, once, kFixedTime), 1);
        M139Data second;
        ASSERT_EQ(ReadCaseGroundFile(second, once, 1, kFixedTime), 1);
        const std::string twice = m_folder.File("twice.001");
        ASSERT_EQ(WriteCaseGroundFile(second, twice, kFixedTime), 1);
        // The shipped file is not compared byte for byte, since a first save may lay its lines out
        // differently. What must hold is that a second save changes nothing more.
        EXPECT_EQ(commontest::ReadBytes(once), commontest::ReadBytes(twice));
        const std::string text = commontest::ReadBytes(shipped);
        std::size_t records = 0;
        for (std::size_t at = text.find("ELECTRODE"); at != std::string::npos;
             at = text.find("ELECTRODE", at + 1))
            ++records;
        // A record ends up either as an element or as kept text, so the two counts together must
        // equal the occurrences of ELECTRODE in the shipped file. The count is a plain text search
        // and would also take in the word inside a name or title.
        EXPECT_EQ(second.vKeptRecords.size() + static_cast<std::size_t>(second.GetElementCount()), records);
    }
}

}  // namespace
}  // namespace groundtest
