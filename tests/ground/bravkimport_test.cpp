// BRAVK geometry file import: the titles and the soil of the header, one record per element code
// with the values the codes put into the element records, the import's questions, and imports
// stopped part-way that keep what came before the stop.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "ground/bravkimport.h"
#include "ground/m139data.h"
#include "library/clbe.h"
#include "platform/api/userinteraction.h"
#include "solver/elementtype.h"
#include "tests/common/readerfuzz.h"
#include "tests/ground/dxfimportfixture.h"

namespace groundtest {
namespace {

using platform::MessageResult;

/// A conductor file with three sizes of diameters 0.25, 0.5 and 1.0 inches.
std::string ConductorFile(const std::string& type) {
    std::string text = "Type: " + type + "\r\n\r\nStart Data ------------\r\n";
    for (const char* record : {"SMALL   1 1 0.5 0.1 100 10 0.25", "MIDDLE  1 1 0.5 0.1 100 10 0.5",
                               "LARGE   1 1 0.5 0.1 100 10 1.0"})
        text += std::string(record) + "\r\n  0 7 0.1 0 0 0 0 1\r\n  9999\r\n";
    return text;
}

const char kHeader[] =
    "-------------------\n"
    "*** Substation North ***\n"
    "Yard extension\n"
    "unused line\n"
    "100 300 10\n";

class BravkImportTest : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        m_oldLibrary = g_Lbe.sLibraryDir;
        g_Lbe.sLibraryDir = m_folder.File("LBE/");
        std::filesystem::create_directories(m_folder.File("LBE/datalib"));
        for (const char* type : {"COPPER", "COP_CLAD", "ALU_PIPE"})
            commontest::WriteBytes(m_folder.File(std::string("LBE/datalib/") + type + ".con"),
                                   ConductorFile(type));
    }
    void TearDown() override {
        g_Lbe.sLibraryDir = m_oldLibrary;
        GroundTest::TearDown();
    }

    int Import(const std::string& text) {
        const std::string path = m_folder.File("geometry.DT1");
        commontest::WriteBytes(path, Crlf(text));
        return BravkImport(m_model).ImportFile(path);
    }
    const Electrode& At(std::size_t i) const {
        return *std::vector<Electrode*>(m_model.Elements().begin(), m_model.Elements().end()).at(i);
    }

    std::string m_oldLibrary;
    ScopedClass m_classes[8] = {
        {1, &MakeBravk<1>}, {2, &MakeBravk<2>}, {3, &MakeBravk<3>}, {4, &MakeBravk<4>},
        {5, &MakeBravk<5>}, {6, &MakeBravk<6>}, {7, &MakeBravk<7>}, {9, &MakeBravk<9>},
    };

private:
    template <int Type>
    static std::unique_ptr<Electrode> MakeBravk(ElementHost* host) {
        // Defaults long enough to show which entries a record leaves alone.
        return std::make_unique<TestRecordElement>(host, Type, std::vector<double>(Type == 6 ? 7 : 9, -7.0));
    }
};

TEST_F(BravkImportTest, HeaderGivesTitlesAndTwoLayerSoil) {
    std::vector<SoilLayer> three = {{1, 50, 4}, {2, 60, 5}, {0, 70, 6}};
    m_model.SetSoilLayers(three);
    m_model.iSoilModelType = 3;
    ASSERT_EQ(Import(kHeader), 1);
    EXPECT_EQ(m_model.sFrameTitle, "Substation North") << "the line of dashes gave its slot away";
    EXPECT_EQ(m_model.sFrameNotes[0], "Yard extension");
    EXPECT_EQ(m_model.sFrameNotes[1], "") << "line 4 is no title";
    ASSERT_EQ(m_model.vSoilLayers.size(), 2u);
    EXPECT_NEAR(m_model.vSoilLayers[0].dThickness, 3.048, 1e-12);
    EXPECT_EQ(m_model.vSoilLayers[0].dResistivity, 100.0);
    EXPECT_EQ(m_model.vSoilLayers[0].dPermittivity, 4.0) << "kept layers keep their permittivity";
    EXPECT_EQ(m_model.vSoilLayers[1].dThickness, 0.0);
    EXPECT_EQ(m_model.vSoilLayers[1].dResistivity, 300.0);
    EXPECT_EQ(m_model.iSoilModelType, 0);
    EXPECT_TRUE(m_model.Elements().empty());
    EXPECT_TRUE(m_model.vUndoList.empty()) << "nothing imported, no undo step";
    EXPECT_TRUE(Messages().empty());
}

// Each code's numbers land in the element record as the format defines them; the numbers may be
// spread over several lines, and surplus numbers on the last line read are ignored.
TEST_F(BravkImportTest, EachCodeFillsItsElementRecord) {
    const std::string records =
        "-- mat --\n1 1\n10 20 5 6 0.5 1.5 4 3\n"
        "conductor along y\n2 7\n1 2 -1.5\n40 0.25 2 99 99\n"
        "rod\n3\n5 6 -6 10 1\n"
        "fence\n4 2\n0 0 10 0 5 3 2 1\n"
        "rod array\n5 1\n0 0 -6 30 0 4 10 8 0.5\n"
        "uneven mat\n6 1\n0 0 0.5 1.5\n2 1 3 4\n5\n"
        "slant\n9 1\n1 2 3 4 2.5 0.5\n";
    m_user->ScriptAnswer(MessageResult::Yes);  // the rod's code line has no group
    commontest::GermanLocale german;           // the file's decimal points whatever the user's locale
    ASSERT_EQ(Import(kHeader + records + "999\n"), 1);
    ASSERT_EQ(m_model.Elements().size(), 7u);
    const struct {
        int type;
        std::vector<double> parameters;
        std::string name, group, conductor, size;
    } kExpected[] = {
        {1, {10, 20, 5, 6, 1.5, 4, 3, -7, -7}, "mat", "MAIN-GND", "COPPER", "MIDDLE"},
        {2, {1, -18, 1, 22, 1.5, -7, -7, -7, -7}, "conductor along y", "GROUP-7", "COPPER", "SMALL"},
        {3, {5, 6, 1, 10, -7, -7, -7, -7, -7}, "rod", "MAIN-GND", "COP_CLAD", "LARGE"},
        {4, {2, 12, 5, 2, 0, 0, 10, 0}, "fence", "GROUP-2", "ALU_PIPE", "LARGE"},
        {5, {0, 0, 30, 0, 2, 4, 8, 10, -7}, "rod array", "MAIN-GND", "COP_CLAD", "MIDDLE"},
        {6, {0, 0, 1.5, 2, 1, 3, 4, 5}, "uneven mat", "MAIN-GND", "COPPER", "MIDDLE"},
        {2, {1, 2, 3, 4, -2.5, -7, -7, -7, -7}, "slant", "MAIN-GND", "COPPER", "MIDDLE"},
    };
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        const auto& want = kExpected[i];
        const Electrode& e = At(i);
        EXPECT_EQ(e.iType, want.type) << want.name;
        EXPECT_EQ(e.vParameters, want.parameters) << want.name;
        EXPECT_EQ(e.nParameters, static_cast<int>(want.parameters.size())) << want.name;
        EXPECT_EQ(e.sName, want.name);
        EXPECT_EQ(e.sGroup, want.group) << want.name;
        EXPECT_EQ(e.sCondName, want.conductor) << want.name;
        EXPECT_EQ(e.sCondSize, want.size) << want.name;
        EXPECT_EQ(e.iSelected, 1) << want.name;
    }
    EXPECT_EQ(m_model.vSelection.size(), 7u);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Data File Line 14. Group Number Not Found\r\nAssuming group 1.  "
                                       "Continue ?"});

    // The whole import is one undo step.
    ASSERT_EQ(m_model.vUndoList.size(), 1u);
    EXPECT_EQ(m_model.vUndoList.front().sDescription, "Import BRAVK File");
    m_model.Undo();
    EXPECT_TRUE(m_model.Elements().empty());
}

// The questions and messages of the import; a No, or an error, stops it there.
TEST_F(BravkImportTest, QuestionsAndRefusals) {
    const struct {
        const char* name;
        std::string records;
        std::vector<MessageResult> answers;
        int result;
        std::vector<int> types;  ///< of the elements imported
        std::string message;     ///< the last message shown, empty for none
    } kCases[] = {
        {"999 ends the import", "a\n2 1\n0 0 -1 10 0.5 1\nb\n999\nc\n2 1\n0 0 -1 10 0.5 1\n", {}, 1, {2}, ""},
        {"code line without numbers is skipped", "a\nnone\nb\n3 1\n0 0 -1 2 0.5\n", {}, 1, {3}, ""},
        {"invalid code",
         "a\n2 1\n0 0 -1 10 0.5 1\nb\n12 1\n",
         {},
         0,
         {2},
         "Data File Line 10. Invalid Grounding Element Code: 12\r\n12 1\r\nFile Reading Terminated."},
        {"group refused",
         "a\n3\n",
         {MessageResult::No},
         0,
         {},
         "Data File Line 7. Group Number Not Found\r\nAssuming group 1.  Continue ?"},
        {"too few numbers",
         "a\n2 1\n0 0 -1\n10 0.5\n",
         {},
         0,
         {},
         "Insufficient number of Horizontal Conductor parameters at line 10.\r\nFile reading terminated."},
        {"parameter line with a word",
         "a\n3 1\n1 2 3 4\nfive\n",
         {},
         0,
         {},
         "Insufficient number of Ground Rod parameters at line 9.\r\nFile reading terminated."},
        {"planar electrode not supported",
         "a\n7 1\n1 2 3 4 5 6\nb\n3 1\n0 0 -1 2 0.5\n",
         {},
         1,
         {3},
         "Planar Ground Electrode is not presently supported\r\nContinue ?"},
        {"bare foot refused",
         "a\n8 1\n1 2\n",
         {MessageResult::No},
         0,
         {},
         "Bare Foot Model is not presently supported\r\nContinue ?"},
        {"direction assumed x",
         "a\n2 1\n0 0 -1 10 0.5 3\n",
         {},
         1,
         {2},
         "Invalid Direction Code for Horizontal Condctor (Reading Past Line 8).\r\nAssuming X Directed "
         "conductor.\r\nContinue ?"},
        {"rod array above ground",
         "a\n5 1\n0 0 6 10 0 2 10 4 0.5\n",
         {},
         1,
         {5},
         "Invalid Ground Rod Array Burial Depth - Assuming 1.5 feet"},
        {"short uneven mat",
         "a\n6 1\n0 0 0.5 1.5\n2 1\n5\n",
         {},
         1,
         {6},
         "Insufficient Mesh Size Data for Nonuniform Ground Mat (File Line 10).\r\n.\r\nContinue ?"},
        {"uneven mat with a huge count",
         "a\n6 1\n0 0 0.5 1.5\n2e9 1\n5\n",
         {MessageResult::No},
         0,
         {},
         "Insufficient Mesh Size Data for Nonuniform Ground Mat (File Line 10).\r\n.\r\nContinue ?"},
        {"fence of one point",
         "a\n4 1\n3 3 3 3 5 3 2 1\n",
         {},
         0,
         {},
         "Invalid Fence Data (Reading Past Line 8).\r\nThe two fence points coincide.\r\nFile reading "
         "terminated."},
        {"no class for the code",
         "a\n2 1\n0 0 -1 10 0.5 1\nb\n1 1\n",
         {},
         0,
         {2},
         "Internal Error in ImportBravkFile. (Null Element Pointer)File Reading Terminated"},
        {"line too long",
         "a\n3 1\n" + std::string(5000, '1') + "\n",
         {},
         0,
         {},
         "Line too long in BRAVK data file, line 8\r\nFile reading terminated."},
    };
    std::vector<double> shortMat;
    for (const auto& c : kCases) {
        m_model.DeleteAllElements();
        m_model.vSelection.clear();
        m_model.vUndoList.clear();
        m_model.sFrameTitle = "kept";
        m_model.vSoilLayers = {{1, 50, 10}, {0, 60, 10}};
        m_user->Clear();
        for (MessageResult answer : c.answers)
            m_user->ScriptAnswer(answer);
        ScopedClass noMat(1, std::string(c.name) == "no class for the code" ? nullptr : &MakeRecord<1>);
        EXPECT_EQ(Import(kHeader + c.records), c.result) << c.name;
        std::vector<int> types;
        for (const Electrode* e : m_model.Elements())
            types.push_back(e->iType);
        EXPECT_EQ(types, c.types) << c.name;
        const auto messages = Messages();
        EXPECT_EQ(messages.empty() ? "" : messages.back(), c.message) << c.name;
        // The header is whole in every case: its titles and soil stand whatever happens after it.
        EXPECT_EQ(m_model.sFrameTitle, "Substation North") << c.name;
        EXPECT_EQ(m_model.vSoilLayers[0].dResistivity, 100.0) << c.name;
        EXPECT_EQ(m_model.vUndoList.size(), c.types.empty() ? 0u : 1u) << c.name;
        if (std::string(c.name) == "short uneven mat" && !m_model.Elements().empty())
            shortMat = At(0).vParameters;
    }
    EXPECT_EQ(shortMat, (std::vector<double>{0, 0, 1.5, 2, 1, -7, -7, 0}))
        << "a short spacing list keeps the defaults and adds zeros";
}

// Counts of the program's own mats that no list of values can hold: the uniform mat's meshes are
// refused, the non-uniform mat asks and, when the answer is to go on, keeps the counts its
// spacing list was made for.
TEST_F(BravkImportTest, MatCountsBeyondTheirBoundsWithTheRealClasses) {
    ScopedRealClasses real;
    const struct {
        const char* name;
        std::string records;
        int result;
        std::string message;  ///< the last message shown
    } kCases[] = {
        {"uniform mat of 2e9 meshes", "a\n1 1\n0 0 5 5 0.5 1.5 2e9 3\n", 0,
         "Invalid Number of Meshes for Uniform Ground Mat (Reading Past Line 8).\r\nFile reading "
         "terminated."},
        {"uniform mat of -1 meshes", "a\n1 1\n0 0 5 5 0.5 1.5 4 -1\n", 0,
         "Invalid Number of Meshes for Uniform Ground Mat (Reading Past Line 8).\r\nFile reading "
         "terminated."},
        {"uneven mat of 1e8 spacings", "a\n6 1\n0 0 0.5 1.5\n1e8 1\n5\n", 1,
         "Insufficient Mesh Size Data for Nonuniform Ground Mat (File Line 10).\r\n.\r\nContinue ?"},
        {"uneven mat of -3 spacings", "a\n6 1\n0 0 0.5 1.5\n-3 1\n5\n", 1,
         "Insufficient Mesh Size Data for Nonuniform Ground Mat (File Line 10).\r\n.\r\nContinue ?"},
        {"uneven mat of 2.7 spacings", "a\n6 1\n0 0 0.5 1.5\n2.7 1\n5 6 7\n", 1, ""},
    };
    for (const auto& c : kCases) {
        m_model.DeleteAllElements();
        m_user->Clear();
        EXPECT_EQ(Import(kHeader + c.records), c.result) << c.name;
        const auto messages = Messages();
        EXPECT_EQ(messages.empty() ? "" : messages.back(), c.message) << c.name;
        for (const Electrode* e : m_model.Elements()) {
            ASSERT_EQ(e->iType, ElementType::kNonUniformMat) << c.name;
            const auto& p = e->vParameters;
            ASSERT_GE(p.size(), 5u) << c.name;
            EXPECT_GE(p[3], 0.0) << c.name;
            EXPECT_GE(p[4], 0.0) << c.name;
            EXPECT_LE(5 + p[3] + p[4], static_cast<double>(p.size()))
                << c.name << ": the counts fit the list";
        }
    }
}

// An import stopped part-way keeps the titles and the soil as far as they were read, and every
// element completed before the stop, as one undo step.
TEST_F(BravkImportTest, StoppedImportKeepsWhatCameBefore) {
    const std::string kMatAndConductor =
        "mat\n1 1\n10 20 5 6 0.5 1.5 4 3\nconductor\n2 7\n1 2 -1.5 40 0.25 2\n";
    const struct {
        const char* name;
        std::string text;
        MessageResult answer;
        std::string title;
        double topResistivity;
        std::vector<std::string> names;  ///< of the elements imported
        std::string message;             ///< the one that stopped the import
    } kCases[] = {
        {"file cut in the middle of a record",
         kHeader + kMatAndConductor + "rod\n3 1\n5 6 -6",
         MessageResult::Yes,
         "Substation North",
         100.0,
         {"mat", "conductor"},
         "Insufficient number of Ground Rod parameters at line 15.\r\nFile reading terminated."},
        {"refused element",
         kHeader + kMatAndConductor + "foot\n8 1\n1 2\nrod\n3 1\n5 6 -6 10 1\n",
         MessageResult::No,
         "Substation North",
         100.0,
         {"mat", "conductor"},
         "Bare Foot Model is not presently supported\r\nContinue ?"},
        {"soil refused",
         "North\nSouth\nEast\nunused\nno soil\n" + kMatAndConductor,
         MessageResult::No,
         "North",
         50.0,
         {},
         "Soil Parameters Not Found\r\nData File Line: no soil\r\n\r\nContinue ?"},
    };
    for (const auto& c : kCases) {
        m_model.DeleteAllElements();
        m_model.vSelection.clear();
        m_model.vUndoList.clear();
        m_model.sFrameTitle = "kept";
        m_model.vSoilLayers = {{1, 50, 10}, {0, 60, 10}};
        m_user->Clear();
        m_user->ScriptAnswer(c.answer);
        EXPECT_EQ(Import(c.text), 0) << c.name;
        EXPECT_EQ(Messages().back(), c.message) << c.name;
        EXPECT_EQ(m_model.sFrameTitle, c.title) << c.name;
        EXPECT_EQ(m_model.vSoilLayers[0].dResistivity, c.topResistivity) << c.name;
        std::vector<std::string> names;
        for (const Electrode* e : m_model.Elements()) {
            names.push_back(e->sName);
            EXPECT_EQ(e->iSelected, 1) << c.name;
        }
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(m_model.vSelection.size(), c.names.size()) << c.name;
        if (c.names.empty())
            continue;
        EXPECT_EQ(At(1).sGroup, "GROUP-7") << c.name;
        EXPECT_EQ(At(1).vParameters[1], -18.0) << c.name << ": the conductor runs along y";
        ASSERT_EQ(m_model.vUndoList.size(), 1u) << c.name;
        m_model.Undo();
        EXPECT_TRUE(m_model.Elements().empty()) << c.name;
    }
}

TEST_F(BravkImportTest, SoilQuestionAndMissingFile) {
    m_user->ScriptAnswer(MessageResult::Yes);
    ASSERT_EQ(Import("a\nb\nc\nd\nno soil here\nrod\n3 1\n0 0 -1 2 0.5\n"), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Soil Parameters Not Found\r\nData File Line: no soil here\r\n\r\nContinue ?"});
    EXPECT_EQ(m_model.vSoilLayers[0].dResistivity, 100.0) << "the soil is left alone";
    EXPECT_EQ(m_model.Elements().size(), 1u);

    m_user->Clear();
    m_user->ScriptAnswer(MessageResult::No);
    EXPECT_EQ(Import("a\nb\nc\nd\nno soil here\nrod\n3 1\n0 0 -1 2 0.5\n"), 0);
    EXPECT_EQ(m_model.Elements().size(), 1u);

    m_user->Clear();
    EXPECT_EQ(BravkImport(m_model).ImportFile(m_folder.File("missing.DT1")), 0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Could not open BRAVK data file: " + m_folder.File("missing.DT1")});
}

TEST_F(BravkImportTest, SurvivesDamage) {
    const std::string good = Crlf(std::string(kHeader) +
                                  "mat\n1 1\n10 20 5 6 0.5 1.5 4 3\nconductor\n2 7\n1 2 -1.5 40 0.25 2\n"
                                  "rod\n3 1\n5 6 -6 10 1\nfence\n4 2\n0 0 10 0 5 3 2 1\n"
                                  "array\n5 1\n0 0 -6 30 0 4 10 8 0.5\nmat\n6 1\n0 0 0.5 1.5\n2 1 3 4\n5\n"
                                  "slant\n9 1\n1 2 3 4 2.5 0.5\n999\n");
    const std::string path = m_folder.File("fuzz.DT1");
    // The stand-in classes show what each record fills in; the program's own classes decode it.
    // Questions are answered Yes, so that what a damaged file builds is kept.
    std::optional<ScopedRealClasses> real;
    for (const char* classes : {"stand-in classes", "real classes"}) {
        if (std::string(classes) == "real classes")
            real.emplace();
        readerfuzz::Run({.name = std::string("BRAVK import, ") + classes, .format = readerfuzz::Format::Text},
                        readerfuzz::TextBytes(good), [&](const readerfuzz::Bytes& bytes) {
                            m_user->Clear();
                            commontest::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
                            M139Data model;
                            model.sFrameTitle = "kept";
                            BravkImport(model).ImportFile(path);
                            // Whether read to the end or stopped, what came in is one selected step.
                            EXPECT_LE(model.vUndoList.size(), 1u);
                            EXPECT_EQ(model.vSelection.size(), model.Elements().size());
                            for (const Electrode* e : model.Elements()) {
                                EXPECT_LE(e->vParameters.size(), 2000u);
                                for (double v : e->vParameters)
                                    EXPECT_TRUE(std::isfinite(v));
                            }
                        });
    }
}

}  // namespace
}  // namespace groundtest
