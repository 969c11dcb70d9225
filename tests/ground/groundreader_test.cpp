// The reader of the ground-system file: its grammar case by case, records it keeps or mends,
// damaged files, the older layout and seeded mutations.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "ground/m139data.h"
#include "solver/elementtype.h"
#include "tests/common/readerfuzz.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

// Writes ground-system files as text, reads them into a model and checks the values, warnings and
// messages that result. One table holds short bodies with a check of the model each leaves,
// another holds damaged endings that must be refused, and the remaining tests build their files
// one by one. Several of them use the fixture's Write as a measure of the whole model: equal bytes
// before and after stand for an unchanged or faithfully reread model. The closing part feeds
// mutated copies of good files to the reader. The current layout is chosen by the identifier line
// below; a file without it goes to the older layout.
constexpr char kHead[] = "QEX_STANDARD_DATA_FILE_V98\n";

// One input with the check of the model it leaves. An ASSERT inside the check returns from the
// check alone, which is enough because the check is the last thing the test runs.
struct GrammarCase {
    const char* name;
    const char* body;  ///< lines after the identifier line
    // Goes into g_DeveloperTree before the reading and decides whether the developer keywords take
    // effect.
    bool developer;
    std::function<void(const M139Data&)> check;
};

// The names become test names, so GoogleTest needs each to be unique and made of letters, digits
// and underscores.
const GrammarCase kGrammar[] = {
    {"KeywordsInAnyCase", "frame_title Upper and lower\nEnd\nFRAME_NOTE1 after the end\n", false,
     [](const M139Data& m) {
         // Keywords match in any case: "frame_title" sets the title, and "End" closes the file
         // before the note is reached.
         EXPECT_EQ(m.sFrameTitle, "Upper and lower");
         EXPECT_EQ(m.sFrameNotes[0], "") << "END ends the file";
     }},
    {"TitleFromItsColumn", "FRAME_TITLE  two blanks   \nDRAWING_NUMBER\nGRD_LAYER_PARAM 4\nGRD_LAYER_TITLE\n",
     false,
     [](const M139Data& m) {
         // The column counts from zero: the keyword fills 0 to 10, the separating blank is 11 and
         // the text starts at 12. With two blanks after the keyword, the second one belongs to the
         // title, while the trailing blanks are trimmed away.
         EXPECT_EQ(m.sFrameTitle, " two blanks") << "column 12 of the trimmed line";
         EXPECT_EQ(m.sDrawingNumber, "") << "a line not longer than its column";
         // The title line applies to the layer named by the GRD_LAYER_PARAM line before it, here
         // 4, and without text it empties that layer's title.
         EXPECT_EQ(m.vLayers[4].sTitle, "");
     }},
    {"LayerWithOnlyItsNumber", "GRD_LAYER_PARAM 6 0 0 255 3 0\nGRD_LAYER_PARAM 6\n", false,
     [](const M139Data& m) {
         // The first line sets every value away from these results; the second holds only the
         // number 6 and brings them back. Values missing from a layer line therefore take fixed
         // defaults and do not keep what an earlier line set.
         const GroundLayer& l = m.vLayers[6];
         EXPECT_EQ(l.iVisible, 1);
         EXPECT_EQ(l.iEditable, 1);
         EXPECT_EQ(l.colour, 0u);
         EXPECT_EQ(l.iLineType, 0);
         EXPECT_EQ(l.iActive, 1);
     }},
    {"LayerOutsideTheTable", "GRD_LAYER_PARAM 2 1 1 0 9 1\nGRD_LAYER_PARAM 300 0 0\nGRD_LAYER_TITLE Lost\n",
     false,
     [](const M139Data& m) {
         EXPECT_EQ(m.vLayers[2].iLineType, 0) << "a line type outside 0..5";
         // After the line for layer 300 a title has no layer to go to. It must land neither on
         // layer 2, the last valid one, nor on 255, the last of the table; both keep their default
         // titles, which count from one.
         EXPECT_EQ(m.vLayers[2].sTitle, "Layer #3");
         EXPECT_EQ(m.vLayers[255].sTitle, "Layer #256");
     }},
    {"MultilayerLinesBeatSoilModel",
     "MULTILAYER_SOIL_LAYER 100 10 2\nMULTILAYER_SOIL_LAYER 200 12 5\nSOIL_MODEL 1 2 3\n", false,
     [](const M139Data& m) {
         // SOIL_MODEL comes last in the file and still does not win: taken, it would have given
         // resistivities 1 and 2. The bottom layer also loses its written thickness of 5.
         ASSERT_EQ(m.vSoilLayers.size(), 2u);
         EXPECT_EQ(m.vSoilLayers[1].dResistivity, 200.0);
         EXPECT_EQ(m.vSoilLayers[1].dPermittivity, 12.0);
         EXPECT_EQ(m.vSoilLayers[1].dThickness, 0.0) << "the bottom layer is infinitely deep";
         EXPECT_EQ(m.HasSoilData(), 1);
     }},
    {"SoilModelAlone", "SOIL_MODEL 80 20 6.5\n", false,
     [](const M139Data& m) {
         // The three numbers are the upper resistivity, the lower resistivity and the upper
         // thickness, so 80 20 6.5 makes two layers.
         ASSERT_EQ(m.vSoilLayers.size(), 2u);
         EXPECT_EQ(m.vSoilLayers[0].dResistivity, 80.0);
         EXPECT_EQ(m.vSoilLayers[0].dThickness, 6.5);
         EXPECT_EQ(m.vSoilLayers[1].dResistivity, 20.0);
     }},
    {"WennerRowTakesTheProbeLengthReadSoFar",
     "WENNER_SOIL_DATA\nPROBE_LENGTH 2.5\nS-R 10 3 60\nPROBE_LENGTH 4\nS-R 20 1 40 3.5 1\nEND\n", false,
     [](const M139Data& m) {
         // The first row gives no probe length and takes 2.5, the value in force when it is read,
         // not the 4 that follows. The second row brings its own 3.5, which leaves the section's
         // value at 4.
         ASSERT_EQ(m.wenner.nRows, 2);
         EXPECT_EQ(m.wenner.vProbeLength[0], 2.5);
         EXPECT_EQ(m.wenner.vProbeLength[1], 3.5);
         EXPECT_EQ(m.wenner.vMark[0], 0);
         EXPECT_EQ(m.wenner.vMark[1], 1);
         EXPECT_EQ(m.wenner.dProbeLength, 4.0);
     }},
    {"UnrecognisedLineEndsTheSection",
     "DRIVEN_ROD_SOIL_DATA\nL-R 8 25 80\nBOGUS 1\nL-R 9 26 81\nFRAME_TITLE after it\nEND\n", false,
     [](const M139Data& m) {
         // The second L-R line comes after the section has ended, so it is not counted as a row
         // and raises no warning of its own. Reading goes on with the main keywords, which is how
         // the title is still found.
         EXPECT_EQ(m.drivenRod.nRows, 1);
         EXPECT_EQ(m.sFrameTitle, "after it");
         ASSERT_EQ(m.GetReadWarnings().size(), 1u);
         EXPECT_NE(m.GetReadWarnings()[0].find("Unrecognized Data in Driven-Rod Data File Segment: BOGUS 1"),
                   std::string::npos);
     }},
    {"DeveloperValuesNeedTheDeveloperLayout",
     "GND_MAX_SEGMENTS 99\nMULTILAYER_SOIL_CONTROLS 5 300 2 1 3 4 0\nFAR_FIELD_DISTANCE 7\n", false,
     [](const M139Data& m) {
         // Without the developer setting the first two lines are passed over and the model keeps
         // 3500 and 8, while FAR_FIELD_DISTANCE is taken all the same.
         EXPECT_EQ(m.options.nMaxSegments, 3500);
         EXPECT_EQ(m.soilControls.nComplexImages, 8);
         EXPECT_EQ(m.options.dFarFieldDistance, 7.0);
     }},
    {"DeveloperValuesClamped",
     "GND_MAX_SEGMENTS 99\nGND_DISCRETIZATION 5\nMULTILAYER_SOIL_CONTROLS 5 300 2 7 9 0 0\n", true,
     [](const M139Data& m) {
         // 99 segments and 5 images pass as written, but a discretization of 5 comes out as 1.
         // Neither 3 nor 1 stands in the MULTILAYER_SOIL_CONTROLS line, so the last three results
         // cannot be raw values put in the wrong field.
         EXPECT_EQ(m.options.nMaxSegments, 99);
         EXPECT_EQ(m.options.iDiscretization, 1);
         EXPECT_EQ(m.soilControls.nComplexImages, 5);
         EXPECT_EQ(m.soilControls.iUseStoredModel, 1);
         EXPECT_EQ(m.soilControls.nInterpretationLayers, 3);
         EXPECT_EQ(m.soilControls.nSyntheticLayers, 1);
     }},
    {"ShortLinesNeverTakeEarlierValues",
     "USER_XR_RATIO 1 7.5\nUSER_XR_RATIO 0\nLONLAT 3 0.25\nSURFACE_COLORS 5\n", false,
     [](const M139Data& m) {
         // The short second line changes the switch from 1 to 0 and nothing else. The same rule
         // leaves the latitude at 0 after a LONLAT line with only an index and a longitude, and
         // the second surface colour at its default after a line with one colour.
         EXPECT_EQ(m.iUserXrSwitch, 0);
         EXPECT_EQ(m.dUserXrRatio, 7.5) << "the missing ratio keeps its value, not a word of another line";
         EXPECT_EQ(m.dGpsLongitude[3], 0.25);
         EXPECT_EQ(m.dGpsLatitude[3], 0.0);
         EXPECT_EQ(m.surfaceColors[0], 5u);
         EXPECT_EQ(m.surfaceColors[1], platform::Rgb(128, 128, 0));
     }},
    {"CurrentLayerAndSoilTypeOutOfRange",
     "GND_LAYER_ACT 12\nGND_LAYER_ACT 256\nSOIL_MODEL_TYPE 4\nSOIL_MODEL_TYPE 9\n", false,
     [](const M139Data& m) {
         // Layer indexes end at 255, so 256 is the first one refused. A refused value leaves the
         // one read before it in place and adds a warning, for the layer and the soil type alike.
         EXPECT_EQ(m.iCurrentLayer, 12);
         EXPECT_EQ(m.iSoilModelType, 4);
         ASSERT_EQ(m.GetReadWarnings().size(), 2u);
         EXPECT_NE(m.GetReadWarnings()[0].find("current layer 256"), std::string::npos);
         EXPECT_NE(m.GetReadWarnings()[1].find("soil model type 9"), std::string::npos);
     }},
    {"LightningValues",
     "STRIKING_DISTANCE_OPT 3\nLIGHTNING_CREST_CODE europe\nB_ISOKER_LEVEL 0\nD_LSA_MIN_STR_CUR 7.25\n",
     false,
     [](const M139Data& m) {
         // Out-of-range choices move to the nearest accepted value, 3 to 2 and level 0 to 1, and
         // the crest code is stored in capitals.
         EXPECT_EQ(m.lightning.iStrikingDistanceOpt, 2);
         EXPECT_EQ(m.lightning.sCrestCode, "EUROPE");
         EXPECT_EQ(m.lightning.iIsokerLevel, 1);
         EXPECT_EQ(m.lightning.dMinStrokeCurrent, 7.25);
     }},
    {"ForeignSectionsSkipped",
     "SECTION_DATA\nFRAME_TITLE inside\nend_section_data\nSDA_PARAMETERS 1 2\nFRAME_NOTE2 outside\n", false,
     [](const M139Data& m) {
         // Everything from SECTION_DATA to its end line is skipped, and the end line matches in
         // lower case too. SDA_PARAMETERS passes over only its own line, so the note after it is
         // read.
         EXPECT_EQ(m.sFrameTitle, "");
         EXPECT_EQ(m.sFrameNotes[1], "outside");
     }},
    {"ProjectionFixesItsScreenValues",
     "PROJECTION_YZ 3 7 5 1 2.5 1 2 3 4 5 6 0.1 0.2 0.3 0.4 0.5 0.6 9 1.5\n", false,
     [](const M139Data& m) {
         // The line holds no 0, so the pen width and the output flag of 0 are set by the reader
         // and not taken from the file. The scale, the centre, the cosine and the glyph factor do
         // come from the line.
         const ViewTransform& v = m.projections[2];
         EXPECT_EQ(v.iProjection, 3);
         EXPECT_EQ(v.iStoredValue, 7);
         EXPECT_EQ(v.iPenWidth, 0);
         EXPECT_EQ(v.iOutputFlag, 0);
         EXPECT_EQ(v.dScale, 2.5);
         EXPECT_EQ(v.dCentreZ, 5.0);
         EXPECT_EQ(v.dCosAzimuth, 0.6);
         EXPECT_EQ(v.dPixelFactor, 1.0);
         EXPECT_EQ(v.dGlyphFactor, 1.5);
     }},
    {"ValuesNotTakenAsWrittenAreWarnedOf",
     "SURFACE_VOLTAGES 300,5 600.000\nGND_LAYER_ACT 2e2\nSOIL_MODEL nan 300 4,5\n"
     "GRD_LAYER_PARAM 3 1 1 1e10\nWENNER_SOIL_DATA\nSOIL_MEAS_FREQ_WENNER nan\nS-R 10 3 60 2.5 1 7\nEND\n"
     "ELECTRODE HOR_CON\nNAME Wire\nGROUND_LEVEL 1e999\nEND\n",
     false,
     [](const M139Data& m) {
         // The comma splits "300,5" into two values, which makes 600.000 the third one, and that
         // one is reported as not taken.
         EXPECT_EQ(m.dSurfaceVoltages[0], 300.0) << "a comma between values separates them";
         EXPECT_EQ(m.dSurfaceVoltages[1], 5.0);
         EXPECT_EQ(m.iCurrentLayer, 200) << "a whole number with an exponent is taken as written";
         ASSERT_EQ(m.vSoilLayers.size(), 2u);
         EXPECT_EQ(m.vSoilLayers[0].dResistivity, 0.0);
         // "4,5" is two values and not 4.5: the thickness becomes 4 and the 5 is left over as a
         // fourth value where three are taken.
         EXPECT_EQ(m.vSoilLayers[0].dThickness, 4.0);
         // 1e10 does not fit a 32-bit whole number and is held at the largest one.
         EXPECT_EQ(m.vLayers[3].colour, 2147483647u);
         EXPECT_EQ(m.wenner.dFrequency, 0.0);
         ASSERT_EQ(m.wenner.nRows, 1);
         EXPECT_EQ(m.wenner.vMark[0], 1);
         // A record without a PARAMETERS part still makes an element, and a bad number in it costs
         // only that number.
         ASSERT_EQ(m.GetElementCount(), 1);
         EXPECT_EQ(m.Elements().front()->dGroundLevel, 0.0);
         const std::vector<std::string> expected = {
             "Line 2: SURFACE_VOLTAGES value 3 \"600.000\" is not taken: the third voltage is the program's "
             "own (inf)",
             "Line 4: SOIL_MODEL value 1 \"nan\" is not a finite number; 0 taken",
             "Line 4: SOIL_MODEL holds 4 values where it takes 3: \"5\" is not taken",
             "Line 5: GRD_LAYER_PARAM value 4 \"1e10\" lies beyond the whole numbers from -2147483648 to "
             "2147483647; 2147483647 taken",
             "Line 7: SOIL_MEAS_FREQ_WENNER value \"nan\" is not a finite number; 0 taken",
             "Line 8: S-R holds 6 values where it takes 5: \"7\" is not taken",
             "Line 12: the HOR_CON element \"Wire\": GROUND_LEVEL value \"1e999\" is not a finite number; 0 "
             "taken",
         };
         EXPECT_EQ(m.GetReadWarnings(), expected);
     }},
    {"GeneratorModel", "SOIL_DATA_GEN_MODEL 100 10 2 300 11 4 7\n", false,
     [](const M139Data& m) {
         // Seven numbers make two layers of three, and the 7 left over starts no third one. The
         // bottom layer's thickness of 4 becomes 0, as with the multilayer lines.
         ASSERT_EQ(m.vSoilGenModel.size(), 2u);
         EXPECT_EQ(m.vSoilGenModel[1].dPermittivity, 11.0);
         EXPECT_EQ(m.vSoilGenModel[1].dThickness, 0.0);
     }},
};

class GroundGrammar : public GroundTest, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(GroundGrammar, Reads) {
    // Must come after the fixture's SetUp, which sets it to 0, and before the reading. TearDown
    // sets it back, so a developer case does not affect the next one.
    g_DeveloperTree = GetParam().developer ? 1 : 0;
    // A result of 1 covers files read with warnings as well; only the checks tell whether
    // something was left out.
    ASSERT_EQ(Read(m_model, std::string(kHead) + GetParam().body), 1) << ::testing::PrintToString(Messages());
    GetParam().check(m_model);
}

// Names each test after its case instead of its index, so that a failure points to the table
// entry.
INSTANTIATE_TEST_SUITE_P(Cases, GroundGrammar, ::testing::ValuesIn(kGrammar),
                         [](const auto& info) { return std::string(info.param.name); });

class GroundReader : public GroundTest {};

TEST_F(GroundReader, ElementCodeWithoutClassIsKeptAndReadingGoesOn) {
    // Reading used to end at such a record's END line (the rest of the file unread, the result
    // still success); the record is now kept as read and written back in its place.
    const std::string file = std::string(kHead) +
                             "ELECTRODE HOR_CON\nNAME first\nPARAMETERS 6\n 1.5\n 2\n 0\n 0\n 10\n 0\nEND\n"
                             "ELECTRODE AGR_ROD\nNAME a rod\nGROUP MAIN-GND\nPARAMETERS 3\n 1\n 2\n 8\nEND\n"
                             "ELECTRODE PGH_CON\nNAME second\nPARAMETERS 6\n 1.5\n 2\n 0\n 0\n 0\n 10\nEND\n"
                             "FRAME_TITLE after the records\n";
    ASSERT_EQ(Read(m_model, file), 1);
    // The fixture registers test classes for three type numbers only, and AGR_ROD belongs to none
    // of them. Both conductors around it must still become elements.
    ASSERT_EQ(m_model.GetElementCount(), 2);
    EXPECT_EQ(m_model.Elements()[1]->sName, "second");
    EXPECT_EQ(m_model.sFrameTitle, "after the records");
    ASSERT_EQ(m_model.GetReadWarnings().size(), 1u);
    EXPECT_NE(m_model.GetReadWarnings()[0].find("no element class for code \"AGR_ROD\""), std::string::npos);
    ASSERT_EQ(Messages().size(), 1u) << "the warnings are shown together once";

    const std::string written = Write(m_model);
    const std::size_t rod =
        written.find("ELECTRODE AGR_ROD\r\nNAME a rod\r\nGROUP MAIN-GND\r\nPARAMETERS 3\r\n 1\r\n");
    ASSERT_NE(rod, std::string::npos);
    // The two positions show that the kept record is written between its neighbours and not
    // gathered at either end of the file.
    EXPECT_LT(written.find("NAME first"), rod);
    EXPECT_GT(written.find("NAME second"), rod);
}

// This record holds the three values it announces, but the second is a vertex count of 9 and only
// one number follows it. It is thus complete as text and refused by its class.
TEST_F(GroundReader, RecordThatDoesNotFitItsClassIsKept) {
    const std::string file =
        std::string(kHead) + "ELECTRODE PGH_CON\nNAME broken\nPARAMETERS 3\n 1.5\n 9\n 0\nEND\n";
    ASSERT_EQ(Read(m_model, file), 1);
    EXPECT_EQ(m_model.GetElementCount(), 0);
    ASSERT_EQ(m_model.vKeptRecords.size(), 1u);
    // All seven lines are kept, from ELECTRODE to END.
    EXPECT_EQ(m_model.vKeptRecords[0].vLines.size(), 7u);
    // A kept record counts as ground data even when no element was made.
    EXPECT_EQ(m_model.HasGroundData(), 1);
}

TEST_F(GroundReader, RecordsThatDoNotHoldWhatTheyAnnounceAreKeptAsRead) {
    // The value lines of a record end at its END line: a record cut by the end of the file or ended
    // early is kept as read with a warning, never read as zeros or with the next record's numbers,
    // and goes back to the file as it was read; a cut one gains its END, so that it cannot take in
    // the sections written after it.
    const std::string next = "ELECTRODE PGH_CON\nNAME next\nPARAMETERS 6\n 1.5\n 2\n 0\n 0\n 10\n 0\nEND\n";
    const struct {
        const char* name;
        std::string record;  ///< the damaged record as the file holds it
        std::string after;   ///< what follows it in the file
    } kCases[] = {
        {"cut inside the values", "ELECTRODE PGH_CON\nNAME cut\nPARAMETERS 6\n 1.5\n 2\n", ""},
        {"short, the next record follows", "ELECTRODE PGH_CON\nNAME short\nPARAMETERS 6\n 1.5\n 2\nEND\n",
         next},
    };
    for (const auto& c : kCases) {
        // Declared before the model that is given its address, so that it is destroyed after it.
        M139Slvr solver;
        M139Data model;
        model.AttachSolver(&solver);
        // The recording user is shared by the cases, unlike the model, so earlier messages have to
        // be dropped here.
        m_user->Clear();
        ASSERT_EQ(Read(model, kHead + c.record + c.after), 1) << c.name;
        ASSERT_EQ(model.GetReadWarnings().size(), 1u) << c.name;
        EXPECT_NE(model.GetReadWarnings()[0].find("it is kept as read"), std::string::npos) << c.name;
        ASSERT_EQ(model.vKeptRecords.size(), 1u) << c.name;
        EXPECT_EQ(model.GetElementCount(), c.after.empty() ? 0 : 1) << c.name;
        if (!c.after.empty()) {
            const auto* line = static_cast<const TestPolyline*>(model.Elements()[0]);
            EXPECT_EQ(line->sName, "next") << c.name;
            ASSERT_EQ(line->vertices.size(), 2u) << c.name;
            // The file gives 10 feet and the geometry is in metres, so the vertex lies at 3.048. A
            // record that had taken in the cut one's numbers would miss this point.
            EXPECT_NEAR(line->vertices[1].x, 10 * 0.3048, 1e-12) << c.name;
        }
        const std::string written = Write(model);
        // Only the record that lacks its END gets one added in the expected text; the one ended
        // early must come back byte for byte apart from its line ends.
        const bool cut = !c.record.ends_with("END\n");
        const std::string kept = Crlf(c.record + (cut ? "END\n" : ""));
        const std::size_t at = written.find(kept);
        ASSERT_NE(at, std::string::npos) << c.name << ": the record goes back as read";
        // Looks at the five characters right behind the record. This relies on other lines
        // standing between the record and the END that closes the written file.
        EXPECT_NE(written.substr(at + kept.size(), 5), "END\r\n") << c.name << ": with one END";

        M139Slvr againSolver;
        M139Data again;
        again.AttachSolver(&againSolver);
        ASSERT_EQ(Read(again, written, "again.dat"), 1) << c.name;
        EXPECT_EQ(again.vKeptRecords.size(), 1u) << c.name;
        EXPECT_FALSE(again.GetReadWarnings().empty()) << c.name << ": read again, it warns again";
        // In the cut case the loop has nothing to visit, and any element that did turn up would
        // have to be "next".
        for (const Electrode* e : again.Elements())
            EXPECT_EQ(e->sName, "next") << c.name;
        // Writing what was reread must give the same bytes, which also shows that the added END is
        // not added a second time.
        EXPECT_EQ(Write(again), written) << c.name << ": nothing after the record is taken into it";
    }
}

TEST_F(GroundReader, IdentifierLineIsExact) {
    // A lower-case identifier is no new-layout file: the older layout reads it instead.
    ASSERT_EQ(Read(m_model, "qex_standard_data_file_v98\nFRAME_TITLE x\n"), 0)
        << "three header lines, then the end of the file inside the first record";
    EXPECT_EQ(Messages().front(), "Unexpected end of file while reading file ground.dat");
    // The first message gives the cause with the bare file name, and the last one closes the
    // failed reading with the whole path.
    EXPECT_EQ(Messages().back(), "Error reading grounding system data file: " + m_folder.File("ground.dat"));
}

TEST_F(GroundReader, MissingFileLeavesTheModelAlone) {
    m_model.AppendElement(Polyline(2, {1.5, 2, 0, 0, 1, 1}));
    EXPECT_EQ(m_model.ReadGroundSystemFile(m_folder.File("none.dat")), 0);
    // The element was added before the call, so a reader that cleared the model before opening the
    // file would leave 0 here.
    EXPECT_EQ(m_model.GetElementCount(), 1);
    EXPECT_EQ(Messages().front(), "Grounding system data file not found: " + m_folder.File("none.dat"));
}

TEST_F(GroundReader, EntryPointWithoutHostRecord) {
    EXPECT_EQ(m_model.ReadGroundSystemData(), 0);
    // Compared before the write call below, so that the list holds the messages of the reading
    // alone.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Grounding system data file name not defined"});
    EXPECT_EQ(m_model.WriteGroundSystemData(), 0);
}

// ---- The older layout ----

TEST_F(GroundReader, OlderLayoutElementsAndSoil) {
    // After three header lines each element takes a name line and a record line. The code is
    // matched in any case, as "hor_con" shows, and NOTHING adds no element. The soil part gives
    // label and value pairs, then the Wenner rows as number, spacing and resistance, and last a
    // line with probe length and diameter.
    const std::string file =
        "Old header 1\nOld header 2\nOld header 3\n"
        "A conductor\nHOR_CON MAIN-GND COPPER 4/0 1.5 2 0 0 10 0\n"
        "second conductor\nhor_con MAIN-GND COPPER 2/0 2.0 2 5 5 15 5\n"
        "not a record\nNOTHING here\nignored\n"
        "SOIL 2\n"
        "RHO 120.7 RHO2 40 H 6\n"
        "WENNER 2\n1 10 2.5\n2 20 1.25\n1.5 0.75\n";
    ASSERT_EQ(Read(m_model, file), 1) << ::testing::PrintToString(Messages());
    ASSERT_EQ(m_model.GetElementCount(), 2);
    EXPECT_EQ(m_model.Elements()[1]->sCondSize, "2/0");
    EXPECT_EQ(m_model.Elements()[1]->iListIndex, 1);
    EXPECT_EQ(m_model.iSoilModelType, 2);
    ASSERT_EQ(m_model.vSoilLayers.size(), 2u);
    EXPECT_EQ(m_model.vSoilLayers[0].dResistivity, 120.0) << "whole numbers in the older layout";
    EXPECT_EQ(m_model.vSoilLayers[0].dThickness, 6.0);
    EXPECT_EQ(m_model.vSoilLayers[1].dResistivity, 40.0);
    EXPECT_EQ(m_model.wenner.nRows, 2);
    EXPECT_EQ(m_model.wenner.vResistance[1], 1.25);
    EXPECT_EQ(m_model.wenner.vResistivity.size(), 2u) << "every row list keeps the row count";
    EXPECT_EQ(m_model.wenner.dProbeLength, 1.5);
    EXPECT_EQ(m_model.wenner.dProbeDiameter, 0.75);
}

TEST_F(GroundReader, OlderLayoutTypeOneEndsAfterTheLayers) {
    // A value that the file would replace with 4 if the reader went on into the WENNER lines. Its
    // survival shows that soil type 1 stops the reading after the layers.
    m_model.wenner.dProbeLength = 9.0;
    const std::string file =
        "h\nh\nh\nname\nNO_CLASS x\nskipped\nSOIL 1\nR 50 R 60 H 3\nWENNER 1\n1 2 3\n4 5\n";
    ASSERT_EQ(Read(m_model, file), 1);
    EXPECT_EQ(m_model.iSoilModelType, 1);
    // The labels here are R and R where the test above has RHO and RHO2, so the values are found
    // by position. The second layer is stored for type 1 as well.
    EXPECT_EQ(m_model.vSoilLayers[1].dResistivity, 60.0);
    EXPECT_EQ(m_model.wenner.dProbeLength, 9.0);
    EXPECT_EQ(m_model.wenner.nRows, 0);
}

TEST_F(GroundReader, OlderLayoutHeaderOnly) {
    EXPECT_EQ(Read(m_model, "h\nh\nh\n"), 0);
    EXPECT_EQ(Messages().front(), "Unexpected end of file while reading file ground.dat");
}

// ---- Damaged files ----

struct DamageCase {
    const char* name;
    const char* tail;  ///< appended to a good file after its soil part (the file's END follows)
    // Only needs to occur somewhere in the first message, so an entry may give just its beginning.
    const char* message;
};

// Most entries start with a well-formed list of counts, each keyword followed by its count and
// then that many values, and break one thing after it. For example, one terminal refers to group 5
// while there are no groups, and one node lists segment 7 while there are no segments. The
// positions tried, -2.147483648e+09 and 1e300, lie beyond the 50000 m limit that the messages
// name.
const DamageCase kDamage[] = {
    {"SegmentationCutShort", "GROUND_SEGMENTATION_OBJECTS\nnNetNodes\n", "Invalid Data in file ground.dat"},
    {"SegmentationKeywordWrong", "GROUND_SEGMENTATION_OBJECTS\nnNetNode\n0\n", "Invalid Data in file"},
    {"SegmentationUnknownRecord",
     "GROUND_SEGMENTATION_OBJECTS\nnNetNodes\n0\nnAerNodes\n0\nnGndNodes\n0\nsGrpSymbolicName\n0\n"
     "vGndTerminalNames\n0\niFirstSegOfGroup\n0\niTermToGroup\n0\niGroupToTerm\n0\niInnerToGroup\n0\n"
     "iTermToNode\n0\niIgnoredLayers\n0\nCOND_SEG_BOX\n",
     "Invalid segmentation data in ground.dat\r\nData: COND_SEG_BOX"},
    {"SegmentationTooManyEquations",
     "GROUND_SEGMENTATION_OBJECTS\nnNetNodes\n0\nnAerNodes\n0\nnGndNodes\n40000\nsGrpSymbolicName\n0\n"
     "vGndTerminalNames\n0\niFirstSegOfGroup\n0\niTermToGroup\n0\niGroupToTerm\n0\niInnerToGroup\n0\n"
     "iTermToNode\n0\niIgnoredLayers\n0\nEND\n",
     "Invalid segmentation data in ground.dat\r\nData: nGndNodes 40000"},
    {"SegmentationTerminalOutOfRange",
     "GROUND_SEGMENTATION_OBJECTS\nnNetNodes\n0\nnAerNodes\n0\nnGndNodes\n0\nsGrpSymbolicName\n0\n"
     "vGndTerminalNames\n1\nT\niFirstSegOfGroup\n0\niTermToGroup\n1\n5\niGroupToTerm\n0\niInnerToGroup\n0\n"
     "iTermToNode\n1\n-1\niIgnoredLayers\n0\nEND\n",
     "Invalid segmentation data in ground.dat\r\nData: iTermToGroup 5, iTermToNode -1 of terminal 0"},
    {"SegmentationNodeSegmentOutOfRange",
     "GROUND_SEGMENTATION_OBJECTS\nnNetNodes\n1\nnAerNodes\n0\nnGndNodes\n0\nsGrpSymbolicName\n0\n"
     "vGndTerminalNames\n0\niFirstSegOfGroup\n0\niTermToGroup\n0\niGroupToTerm\n0\niInnerToGroup\n0\n"
     "iTermToNode\n0\niIgnoredLayers\n0\nGND_SEG_NODE\n0 0 0 -1 -1 1 1\n7\nEND\n",
     "Invalid segmentation data in ground.dat\r\nData: segment 7 of node 0"},
    {"SegmentEndBeyondTheModel",
     "GROUND_SEGMENTATION_OBJECTS\nnNetNodes\n0\nnAerNodes\n0\nnGndNodes\n1\nsGrpSymbolicName\n1\nMAIN-GND\n"
     "vGndTerminalNames\n0\niFirstSegOfGroup\n0\niTermToGroup\n0\niGroupToTerm\n0\niInnerToGroup\n0\n"
     "iTermToNode\n0\niIgnoredLayers\n0\nCOND_SEG_CYL\n0 1 0 1 0 0 0 0 0 0 0\n"
     "1.170000e-02 1.000000e+01 1.600000e-04 1.600000e-03 0.000000e+00\n0.000000e+00 0.000000e+00 "
     "-5.000000e-01\n"
     "1.000000e+01 0.000000e+00 -2.147483648e+09\n5.000000e+00 0.000000e+00 "
     "-5.000000e-01\nCOPPER\n4/0\nEND\n",
     "Invalid segmentation data in ground.dat\r\nData: segment 0 reaches z = -2.14748e+09 m, beyond the "
     "model's +-50000 m"},
    {"SegmentationNodeBeyondTheModel",
     "GROUND_SEGMENTATION_OBJECTS\nnNetNodes\n0\nnAerNodes\n0\nnGndNodes\n0\nsGrpSymbolicName\n0\n"
     "vGndTerminalNames\n0\niFirstSegOfGroup\n0\niTermToGroup\n0\niGroupToTerm\n0\niInnerToGroup\n0\n"
     "iTermToNode\n0\niIgnoredLayers\n0\nGND_SEG_NODE\n0 1e300 0 -1 -1 1 0\nEND\n",
     "Invalid segmentation data in ground.dat\r\nData: node 0 lies at 1e+300 m, beyond the model's +-50000 "
     "m"},
    {"SolutionWithoutSegmentation", "GROUND_SOLUTION_DATA_A\n 1 2 3\n",
     "Invalid ground solution data in file"},
};

class GroundDamage : public GroundTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(GroundDamage, RefusedAndTheModelKept) {
    M139Data source;
    source.AppendElement(Polyline(2, {1.5, 2, 0, 0, 1, 1}));
    source.sFrameTitle = "from the file";
    std::string file = Write(source);
    // The last END is the one that closes the file; an earlier one belongs to the element record.
    // The tail gets CR LF ends to match the written file around it.
    file.insert(file.rfind("END\r\n"), Crlf(GetParam().tail));

    m_model.sFrameTitle = "before";
    // The title differs from the one in the file and the model has no element, so anything taken
    // over before the failure would show in the comparison.
    const std::string before = Write(m_model);
    EXPECT_EQ(Read(m_model, file), 0);
    EXPECT_EQ(Write(m_model), before) << "the model is unchanged by a file that fails";
    EXPECT_EQ(m_solver.IsSegmented(), 0);
    // At least two messages are needed, because the first gives the cause and the last the closing
    // line with the path.
    ASSERT_GE(Messages().size(), 2u);
    EXPECT_NE(Messages()[0].find(GetParam().message), std::string::npos) << Messages()[0];
    EXPECT_EQ(Messages().back(), "Error reading grounding system data file: " + m_folder.File("ground.dat"));
}

INSTANTIATE_TEST_SUITE_P(Files, GroundDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroundReader, SectionsOfAnotherReleaseEndTheReading) {
    const std::string file =
        std::string(kHead) +
        "PROGRAM_VERSION WinKYR 7.4 - 2018\nFRAME_TITLE kept\nGROUND_SEGMENTATION_OBJECTS\n"
        "garbage\nFRAME_NOTE1 not read\nEND\n";
    // The result is 1, since a segmentation section under another program version is not taken as
    // damage. Reading stops there with a warning: the title before it is kept, "garbage" is never
    // examined and the note after it is lost.
    ASSERT_EQ(Read(m_model, file), 1);
    EXPECT_EQ(m_model.sFrameTitle, "kept");
    EXPECT_EQ(m_model.sFrameNotes[0], "");
    EXPECT_EQ(m_model.sFileProgramVersion, "WinKYR 7.4 - 2018");
    ASSERT_EQ(m_model.GetReadWarnings().size(), 1u);
    EXPECT_NE(m_model.GetReadWarnings()[0].find("another program version"), std::string::npos);
}

// ---- Seeded mutations ----

/// An older-layout file of the elements: three header lines, each element as its name line and
/// one line of code, group, conductor, size and values, then a one-layer soil.
std::string OlderLayoutFile(const std::vector<const Electrode*>& elements) {
    std::string text = "Older layout\nheader\nlines\n";
    for (const Electrode* e : elements) {
        text += e->sName + "\n" + e->sCode + " G " + e->sCondName + " " + e->sCondSize;
        // The values follow on the same line, separated by blanks, with no count in front of them
        // as the current layout has.
        for (double value : e->vParameters)
            text += common::CFormat(" %.5f", value);
        text += "\n";
    }
    // Soil type 1 ends the reading after its layers, so the text needs no Wenner part.
    return text + "SOIL 1\nRHO 100 RHO2 100 H 3\n";
}

// A rectangular mat whose mesh count no memory could draw is never taken in, in either layout:
// the current layout keeps its record as read, the older one refuses it.
TEST_F(GroundReader, MatCountsBeyondTheClassLimitAreNotTakenIn) {
    // Replaces the fixture's polyline class for the mat, since the limit on the counts belongs to
    // the program's own class. The test classes come back when the object goes out of scope.
    ScopedRealClasses real;
    // The sixth of the eight values is the huge count. The list for the current layout below must
    // hold the same numbers, one to a line.
    const std::string values = "0 0 1 1 1.5 100000000 1 0";
    std::string current = std::string(kHead) + "ELECTRODE RGR_MAT\nNAME mat\nGROUP G\nPARAMETERS 8\n";
    for (const char* value : {"0", "0", "1", "1", "1.5", "100000000", "1", "0"})
        current += std::string(value) + "\n";
    // The first END closes the record and the second the file.
    current += "END\nEND\n";
    const std::string older = "h\nh\nh\nmat\nRGR_MAT G COPPER 4/0 " + values + "\n";
    // One of the strings is const and the other is not, so without the cast the two pointer types
    // would differ and the loop's list would not compile.
    for (const std::string* file : {static_cast<const std::string*>(&current), &older}) {
        auto model = std::make_unique<M139Data>();
        model->AttachSolver(&m_solver);
        // The result is not checked, because one layout keeps the record and the other refuses it.
        // What both share is checked below: no element and at least one warning.
        Read(*model, *file);
        EXPECT_EQ(model->GetElementCount(), 0) << *file;
        EXPECT_FALSE(model->GetReadWarnings().empty()) << *file;
    }
}

TEST_F(GroundReader, MutatedFilesAreReadOrRefusedWhole) {
    // Damaged copies of written files: every reading ends with 1, or with 0 and the model as it
    // was, within the time and memory bounds of the mutation runner. Questions are answered Yes
    // (the recording user's default), so that a reader goes on where a user could let it.
    const std::string path = m_folder.File("mutated.dat");
    M139Slvr solver;
    // Held by pointer so that the function below can put a fresh model in its place after each
    // file that was read.
    auto model = std::make_unique<M139Data>();
    model->AttachSolver(&solver);
    model->sFrameTitle = "untouched";
    // Taken once and compared after every refused input, so each model used later has to start
    // with the same title.
    const std::string before = Write(*model);
    // `roundTrip`: the file written of what was read must read back to itself. Not for the older
    // layout, written back in the current one several times its size, beyond the memory bound.
    const auto mutate = [&](const std::string& name, const std::string& good, unsigned firstSeed,
                            bool roundTrip) {
        // The function passed here runs for each mutated input. A failed ASSERT in it leaves only
        // that call.
        readerfuzz::Run({.name = name, .format = readerfuzz::Format::Text, .firstSeed = firstSeed},
                        readerfuzz::TextBytes(good), [&](const readerfuzz::Bytes& bytes) {
                            commontest::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
                            const int result = model->ReadGroundSystemFile(path);
                            ASSERT_TRUE(result == 0 || result == 1);
                            if (result == 0) {
                                ASSERT_EQ(Write(*model), before);
                            } else {
                                // What was read writes back, and what the program writes reads
                                // back to the same file; a file read whole replaces the model:
                                // start the next input afresh.
                                const std::string written = Write(*model);
                                if (roundTrip) {
                                    model = std::make_unique<M139Data>();
                                    model->AttachSolver(&solver);
                                    commontest::WriteBytes(path, written);
                                    ASSERT_EQ(model->ReadGroundSystemFile(path), 1) << written;
                                    // Compares the second writing with the first. The mutated
                                    // input itself is no measure, since the reader may have mended
                                    // it.
                                    ASSERT_EQ(Write(*model), written);
                                }
                                model = std::make_unique<M139Data>();
                                model->AttachSolver(&solver);
                                // Must repeat the title set at the start, or the next refused
                                // input would differ from the stored text.
                                model->sFrameTitle = "untouched";
                            }
                            // Otherwise the messages would pile up over all inputs.
                            m_user->Clear();
                        });
    };

    // A mat outline of four vertices and a conductor of three, written with the test classes, make
    // a small first seed.
    M139Data source;
    source.AppendElement(Polyline(1, {1.5, 4, 0, 0, 100, 0, 100, 50, 0, 50}));
    source.AppendElement(Polyline(11, {2.0, 3, 0, 0, 10, 0, 10, 10}));
    source.wenner.vSpacing = {10.0, 20.0};
    source.wenner.vResistance = {2.5, 1.0};
    source.wenner.vResistivity = {47.9, 38.0};
    source.wenner.vProbeLength = {1.0, 1.0};
    source.wenner.vMark = {0, 1};
    // Has to match the length of the five row lists filled above, because the count is a field of
    // its own.
    source.wenner.nRows = 2;
    mutate("ground-system file", Write(source), 18001, true);

    // The program's own classes, one element of each with its defaults, in both layouts: their
    // counts (meshes, spacings, rods, vertices), codes, sizes and coordinates come from the file.
    // The written file carries the lightning lines too.
    ScopedRealClasses real;
    M139Data classes;
    std::vector<const Electrode*> elements;
    // Holds plain pointers to elements that the model owns from the end of each loop step, so the
    // model must live as long as they are used.
    std::vector<const Electrode*> olderElements;
    for (int type = 0; type < kElementTypeCount; ++type) {
        // Yields null for a type number without a class, and such a number is passed over.
        std::unique_ptr<Electrode> element = CreateElement(type, &classes);
        if (!element)
            continue;
        element->sName = "E" + std::to_string(type);
        elements.push_back(element.get());
        // The older layout has no fence post line of the current parameters, and no node
        // interface writes a record.
        if (type != ElementType::kFencePosts && type != ElementType::kNodeInterface)
            olderElements.push_back(element.get());
        // Comes last in the step, because the move leaves `element` empty.
        classes.AppendElement(std::move(element));
    }
    const std::string current = Write(classes);
    const std::string older = OlderLayoutFile(olderElements);
    for (const std::string* good : {&current, &older}) {
        // The seeds themselves are read whole, every element with its class.
        M139Data read;
        read.AttachSolver(&solver);
        commontest::WriteBytes(path, *good);
        ASSERT_EQ(read.ReadGroundSystemFile(path), 1) << *good;
        // A kept record would still count as a successful reading, so this makes sure that each
        // class accepts its own record and that the mutations start from real elements.
        EXPECT_TRUE(read.vKeptRecords.empty()) << *good;
        EXPECT_GT(read.GetElementCount(), 30) << *good;
    }
    // Drops what the two seed readings left, as the mutation runs clear the messages only after an
    // input.
    m_user->Clear();
    mutate("ground-system file of the program's classes", current, 19001, true);
    mutate("older-layout ground-system file", older, 20001, false);
}

}  // namespace
}  // namespace groundtest
