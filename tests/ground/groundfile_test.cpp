// The ground-system file: the writer's lines, the reader's grammar, round trips, the older layout
// and damaged files.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge00.h"
#include "ground/m139data.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

/// The lines of a text from the first line that starts with `from` up to (without) the first line
/// after it that starts with `to`.
std::string Between(const std::string& file, const std::string& from, const std::string& to) {
    // The break put in front lets the file's very first line be found like the others, since a
    // line start is searched for as CR LF plus the prefix.
    const std::string text = "\r\n" + file;
    const std::size_t start = text.find("\r\n" + from);
    // The returned text names the missing prefix, so a comparison that fails shows which line was
    // not written instead of an empty string.
    if (start == std::string::npos)
        return "(no " + from + ")";
    // The search begins after the break that matched `from`, so `to` may be the same prefix as
    // `from` and then finds a later line.
    const std::size_t end = text.find("\r\n" + to, start + 2);
    // The result keeps the CR LF of its last line. For the file "A\r\nB\r\n" with `from` A and
    // `to` B, start is 0 and end is 3, so three characters from index 2 are taken: "A\r\n".
    // Without a closing line the result runs to the end of the text.
    return text.substr(start + 2, (end == std::string::npos ? text.size() : end + 2) - start - 2);
}

// The tests below compare the written file with literal text, so a value changed in Fill has to be
// changed in those expected lines too.
class GroundFile : public GroundTest {
protected:
    /// A model with something in every part: frame texts, options, lightning values, layers,
    /// interface titles, a saved camera, a mat and a conductor, soil layers and a row of each
    /// soil measurement.
    void Fill(M139Data& m) {
        m.sFrameTitle = "Substation A";
        // The second note begins with a blank and the third is empty. They are written as
        // FRAME_NOTE2 followed by two blanks, and FRAME_NOTE3 followed by one, so the reader must
        // neither trim a note nor drop an empty one.
        m.sFrameNotes = {"Grid study", " indented note", ""};
        m.sDrawingNumber = "DWG-7";
        m.sDrawingDate = "May 5, 2019";
        m.options.dFarFieldDistance = 25.5;
        m.options.iEquivalentMode = 1;
        m.dRhoCover = 3000.0;
        // The switch and the ratio share one line of the file, "USER_XR_RATIO 1 12.5000".
        m.iUserXrSwitch = 1;
        m.dUserXrRatio = 12.5;
        // The file counts this option from one: 4 here is written as STRIKING_DISTANCE_OPT 5, and
        // reading has to take the one off again.
        m.lightning.iStrikingDistanceOpt = 4;
        m.lightning.sCrestCode = "EUROPE";
        m.lightning.dIsokerLevel = 40.0;
        m.iCurrentLayer = 3;
        m.vLayers[3].sTitle = "Main grid";
        m.vLayers[3].iLineType = 2;
        m.vLayers[3].iVisible = 0;
        // The colour is written as one decimal number with red in the lowest byte: 10 + 20 * 256 +
        // 30 * 65536 = 1971210.
        m.vLayers[3].colour = platform::Rgb(10, 20, 30);
        // A title emptied on purpose stays empty in the file; the default "Layer #8" does not come
        // back in its place.
        m.vLayers[7].sTitle = "";
        m.vInterfaceDataTitles = {"Fault at bus 1", "Fault at bus 2"};
        m.dGpsLongitude[4] = -1.25;
        m.dGpsLatitude[4] = 0.75;
        m.projections[0].dScale = 12.5;
        m.projections[0].dCentreX = -3.0;
        m.dOglCamera = {2.0, 0.5, -0.5, 30.0, 45.0, 0.0};
        // After the first value comes the number of points, then an x and y for each: 2 + 4 * 2 =
        // 10 values, which is the count on the PARAMETERS line.
        auto mat = Polyline(1, {1.5, 4, 0, 0, 100, 0, 100, 50, 0, 50});
        mat->sName = "Mat under the yard";
        mat->iGndLayer = 3;
        // The model takes ownership here, so the name and layer are set before this line and `mat`
        // must not be used after it.
        m.AppendElement(std::move(mat));
        m.AppendElement(Polyline(2, {2.0, 2, -10, 0, 110, 0}));
        m.iSoilModelType = 2;
        // The reader makes the last generator layer infinitely deep, so the model starts so.
        m.vSoilGenModel = {{2.0, 50.0, 10.0}, {0.0, 500.0, 9.0}};
        // A layer is given here as thickness, resistivity, permittivity, but MULTILAYER_SOIL_LAYER
        // writes resistivity, permittivity, thickness: 120, 12, 3.5 for the first one. The
        // SOIL_MODEL line has room for two resistivities and one thickness, so it holds 120, 40
        // and 3.5 and the third layer is absent from it.
        m.vSoilLayers = {{3.5, 120.0, 12.0}, {7.0, 40.0, 10.0}, {0.0, 300.0, 10.0}};
        // A measurement row is spread over parallel vectors: entry i of each makes row i, and
        // nRows has to match their length. This one becomes "S-R 10 2.5 47.9 1 1" in the file's
        // exponent format.
        m.wenner.vSpacing = {10.0};
        m.wenner.vResistance = {2.5};
        m.wenner.vResistivity = {47.9};
        m.wenner.vProbeLength = {1.0};
        m.wenner.vMark = {1};
        m.wenner.nRows = 1;
        m.schlumberger.vFirstDistance = {5.0};
        m.schlumberger.vSecondDistance = {40.0};
        m.schlumberger.vResistance = {1.25};
        m.schlumberger.vResistivity = {60.0};
        m.schlumberger.vProbeLength = {0.75};
        m.schlumberger.vMark = {0};
        m.schlumberger.nRows = 1;
        // Driven rod rows carry no probe length and are written under L-R, where the other two
        // methods use S-R.
        m.drivenRod.vRodLength = {8.0};
        m.drivenRod.vResistance = {25.0};
        m.drivenRod.vResistivity = {80.0};
        m.drivenRod.vMark = {2};
        m.drivenRod.nRows = 1;
    }
};

TEST_F(GroundFile, HeaderAndOptionLinesInTheirFormats) {
    Fill(m_model);
    const std::string text = Write(m_model);
    // Blanks at the line ends of this literal count, as after FRAME_NOTE3 and
    // TITLE_BOX_IMAGE_PATH; an editor that strips them makes the test fail.
    EXPECT_EQ(Between(text, "QEX", "GRD_LAYER_PARAM"), Crlf(R"(QEX_STANDARD_DATA_FILE_V98
DATE 05/05/2019 12:30:15
PROGRAM_VERSION WinKYR 7.5  - May 2019
GROUND_RESISTANCE_EQUATIONS 2
EQUIVALENT_MODE 1
GND_CONDUCTOR_IMPEDANCE 2
GND_CHOLESKY_DEC_SETTING 0
DISTRIBUTED_EARTH_CURRENT 0
GND_DISCRETIZATION 1
GND_SPARSITY 1
GND_MIN_SEGMENTS 25
GND_MAX_SEGMENTS 3500
GND_DISCR_MIN_LENGTH 1.0000
GND_DISCR_MAX_LENGTH 100.0000
GND_DISCR_FACTOR 1.6180
FAR_FIELD_DISTANCE 25.5000
ENABLE_SURFACE_COLORS 1
SURFACE_COLORS 8421376 32896 128
SURFACE_VOLTAGES 300.000 600.000 inf
FRAME_TITLE Substation A
FRAME_NOTE1 Grid study
FRAME_NOTE2  indented note
FRAME_NOTE3 
DRAWING_NUMBER DWG-7
DRAWING_DATE May 5, 2019
TITLE_BOX_IMAGE_PATH 
USE_TITLE_BOX_IMAGE 0 5.0000
SAFETY_CRITERIA 0
TV_NATIVE_SOIL 0
SV_NATIVE_SOIL 0
COR_FACTOR_DATA 3
RHO_COVER 3000.0000
DEPTH_COVER 0.1000
BODY_WEIGHT 50.0000
RBODY_RANK 5.0000
VFIBR_PROB 0.5000
SHOCK_DURATION 0.2500
USER_XR_RATIO 1 12.5000
STRIKING_DISTANCE_OPT 5
STRIKING_FACTOR_K 0
LIGHTNING_CREST_CODE EUROPE
N_CREST_STEPS 20
I_EQU_CUR_DIST 0
I_ISOKER_LEVEL 0
D_ISOKER_LEVEL 40.0000
D_LSA_DISCR_SIZE 15.0000
D_LSA_SKY_STEP_PER 15.0000
D_LSA_MIN_STR_CUR 5.0000
GND_LAYER_ACT 3
)"));
}

TEST_F(GroundFile, LayerReferenceAndViewLines) {
    Fill(m_model);
    const std::string text = Write(m_model);
    // The blank after the layer number keeps "3 " from matching layers 30 to 39. Layer 4 was left
    // alone by Fill and shows the default title, whose number is one above the index.
    EXPECT_EQ(Between(text, "GRD_LAYER_PARAM 3 ", "GRD_LAYER_PARAM 5 "),
              Crlf(R"(GRD_LAYER_PARAM 3 0 1 1971210 2 1
GRD_LAYER_TITLE Main grid
GRD_LAYER_PARAM 4 1 1 32896 0 1
GRD_LAYER_TITLE Layer #5
)"));
    EXPECT_EQ(Between(text, "GRD_LAYER_PARAM 7 ", "GRD_LAYER_PARAM 8 "),
              Crlf("GRD_LAYER_PARAM 7 1 1 8421504 0 1\nGRD_LAYER_TITLE \n"));
    EXPECT_EQ(Between(text, "GRD_LAYER_PARAM 255 ", "LONLAT 1 "), Crlf(R"(GRD_LAYER_PARAM 255 1 1 0 0 1
GRD_LAYER_TITLE Layer #256
INTERFACE_DATA_TITLE Fault at bus 1
INTERFACE_DATA_TITLE Fault at bus 2
LONLAT 0 -1.466076571675 0.593411945678
)"));
    // A break on both sides makes this match a whole line, so extra digits or further values would
    // fail it.
    EXPECT_NE(text.find("\r\nLONLAT 4 -1.250000000000 0.750000000000\r\n"), std::string::npos);
    EXPECT_EQ(
        Between(text, "PROJECTION_XY", "ELECTRODE"),
        Crlf(
            R"(PROJECTION_XY 1 20 0 0 1.25000e+01 0.00000e+00 0.00000e+00 -3.00000e+00 0.00000e+00 0.00000e+00 1.00000e+02 5.00000e-01 5.00000e-01 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 1.00000e+00 1.00000e+00
PROJECTION_XZ 1 20 0 0 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 1.00000e+02 5.00000e-01 5.00000e-01 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 1.00000e+00 1.00000e+00
PROJECTION_YZ 1 20 0 0 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 1.00000e+02 5.00000e-01 5.00000e-01 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 1.00000e+00 1.00000e+00
PROJECTION_PR 1 20 0 0 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 1.00000e+02 5.00000e-01 5.00000e-01 0.00000e+00 0.00000e+00 0.00000e+00 0.00000e+00 1.00000e+00 1.00000e+00
PROJECTION_OGL 2.000000e+00 5.000000e-01 -5.000000e-01 3.000000e+01 4.500000e+01 0.000000e+00
)"));
}

TEST_F(GroundFile, ElementRecordsAndSoilPartOfEachMethod) {
    Fill(m_model);
    const std::string text = Write(m_model);
    EXPECT_EQ(Between(text, "ELECTRODE RGR_MAT", "ELECTRODE HOR_CON"), Crlf(R"(ELECTRODE RGR_MAT
NAME Mat under the yard
GROUP MAIN-GND
SDA_GROUP 
GND_LAYER 3
SELECT_GROUP 0
COND_NAME COPPER
COND_SIZE 4/0
GROUND_LEVEL 0.000
LSA_TYPE 0
STRIKING_FACTOR 1.00000
PARAMETERS 10
 1.50000
 4.00000
 0.00000
 0.00000
 100.00000
 0.00000
 100.00000
 50.00000
 0.00000
 50.00000
END
)"));
    // The text is taken to the end of the file, so anything written after the soil part fails
    // here. The last two END lines close the driven rod section and the file.
    EXPECT_EQ(text.substr(text.find("SOIL_MODEL_TYPE")), Crlf(R"(SOIL_MODEL_TYPE 2
MULTILAYER_SOIL_LAYER 1.200000000000000e+02 1.200000000000000e+01 3.500000000000000e+00
MULTILAYER_SOIL_LAYER 4.000000000000000e+01 1.000000000000000e+01 7.000000000000000e+00
MULTILAYER_SOIL_LAYER 3.000000000000000e+02 1.000000000000000e+01 0.000000000000000e+00
SOIL_DATA_GEN_MODEL 50.0000 10.0000 2.0000 500.0000 9.0000 0.0000
MULTILAYER_SOIL_CONTROLS 8 200 3.000000 0 2 2 1
SOIL_MODEL 120.0000 40.0000 3.5000
SOIL_PERMITTIVITY 10.0000
SOIL_COMMON_ALG_CTRL 0 2 0.010000
SOIL_COMMON_STATE_LIMITS 1.500000 0.500000 1.500000 0.500000
WENNER_SOIL_DATA
SOIL_IND_VOLT_WENNER 0
SOIL_LEAD_SEP_WENNER 20.000
SOIL_MEAS_FREQ_WENNER 72.000
PROBE_LENGTH 1.000
PROBE_DIAMETER 0.500
S-R 1.00000000e+01 2.50000000e+00 4.79000000e+01 1.00000000e+00 1
END
SCHLUMBERGER_SOIL_DATA
SOIL_IND_VOLT_SCHLUMBERGER 0
SOIL_LEAD_SEP_SCHLUMBERGER 20.000
SOIL_MEAS_FREQ_SCHLUMBERGER 90.000
SCHLUMBERGER_PROBE_LENGTH 1.000
SCHLUMBERGER_PROBE_DIAMETER 0.500
S-R 5.00000000e+00 4.00000000e+01 1.25000000e+00 6.00000000e+01 7.50000000e-01 0
END
DRIVEN_ROD_SOIL_DATA
SOIL_IND_VOLT_DRIVEN 0
SOIL_LEAD_SEP_DRIVEN 20.000
SOIL_MEAS_FREQ_DRIVEN 72.000
X_COORDINATES 0.000 62.000 100.000
Y_COORDINATES 0.000 0.000 0.000
ROD_LENGTHS 1.000 1.000 1.000
DIAMETERS 0.625 0.625 0.625
L-R 8.00000000e+00 2.50000000e+01 8.00000000e+01 2
END
END
)")) << "an unsegmented solver adds no section before the file's END";
}

TEST_F(GroundFile, SoilModelLineByLayerCount) {
    // One layer: its resistivity twice and 100; no layer: neither SOIL_MODEL nor SOIL_PERMITTIVITY,
    // since there is no layer to take a permittivity from.
    m_model.vSoilLayers = {{0.0, 150.0, 10.0}};
    std::string text = Write(m_model);
    EXPECT_NE(text.find("\r\nSOIL_MODEL 150.0000 150.0000 100.0000\r\n"), std::string::npos);
    m_model.vSoilLayers.clear();
    text = Write(m_model);
    // The blank after the name matters: the SOIL_MODEL_TYPE line is still written and would match
    // without it.
    EXPECT_EQ(text.find("SOIL_MODEL "), std::string::npos);
    EXPECT_EQ(text.find("SOIL_PERMITTIVITY"), std::string::npos);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GroundFile, WritesReadsAndWritesTheSameBytes) {
    Fill(m_model);
    // Fill leaves this setting at 0, so a 1 after reading can only have come from the file.
    m_model.options.iCholeskySetting = 1;  // a file's choice of factorisation comes back
    const std::string first = Write(m_model);

    M139Data copy;
    M139Slvr solver;
    copy.AttachSolver(&solver);
    ASSERT_EQ(Read(copy, first), 1) << ::testing::PrintToString(Messages());
    // Equal bytes show that the reader restored what the writer puts out, but an error that both
    // make alike would cancel out. The field checks below compare with the known values instead.
    EXPECT_EQ(Write(copy), first);
    EXPECT_TRUE(copy.GetReadWarnings().empty()) << ::testing::PrintToString(copy.GetReadWarnings());

    EXPECT_EQ(copy.options.iCholeskySetting, 1);
    EXPECT_EQ(copy.sFrameNotes[1], " indented note");
    EXPECT_EQ(copy.GetElementCount(), 2);
    EXPECT_EQ(copy.Elements()[0]->sName, "Mat under the yard");
    EXPECT_EQ(copy.Elements()[1]->iListIndex, 1);
    // Three layers can come only from the MULTILAYER_SOIL_LAYER lines, since SOIL_MODEL describes
    // two.
    EXPECT_EQ(copy.vSoilLayers.size(), 3u);
    EXPECT_EQ(copy.wenner, m_model.wenner);
    EXPECT_EQ(copy.schlumberger, m_model.schlumberger);
    EXPECT_EQ(copy.drivenRod, m_model.drivenRod);
    EXPECT_EQ(copy.lightning, m_model.lightning);
    EXPECT_EQ(copy.iCurrentLayer, 3);
    EXPECT_EQ(copy.vLayers[3].sTitle, "Main grid");
    EXPECT_EQ(copy.vLayers[3].colour, platform::Rgb(10, 20, 30));
    EXPECT_EQ(copy.dOglCamera[3], 30.0);
    EXPECT_EQ(copy.HasGroundData(), 1);
    EXPECT_EQ(copy.HasSoilData(), 1);
    EXPECT_EQ(copy.sFileProgramVersion, "WinKYR 7.5  - May 2019");
}

TEST_F(GroundFile, NodeInterfacesSaveAndReopenWithTheirBuses) {
    // The node class next to the test classes of the other types.
    struct NodeClass {
        // Registering returns the maker that was in place for this type. It is kept so that the
        // destructor can put it back, also when an ASSERT leaves the test early; otherwise later
        // tests in the process would get this class.
        ElementMaker previous = RegisterElementClass(
            GRD_GE00::kType,
            [](ElementHost* host) -> std::unique_ptr<Electrode> { return std::make_unique<GRD_GE00>(host); });
        ~NodeClass() { RegisterElementClass(GRD_GE00::kType, previous); }
    } nodeClass;
    Fill(m_model);
    const struct {
        const char* bus;
        double x, y;
    } nodes[] = {{"KYR1", 3.0, 4.0}, {"BUS 009", -1.5, 0.25}};
    for (const auto& n : nodes) {
        // The cast is unchecked: it relies on type 0 being the class registered above. release()
        // gives up the base pointer so that the new one is the sole owner.
        auto node = std::unique_ptr<GRD_GE00>(static_cast<GRD_GE00*>(CreateElement(0, &m_model).release()));
        node->sBusName = n.bus;
        node->ptNode = Point3D(n.x, n.y, -0.5);
        node->sGroup = "YARD";
        m_model.AppendElement(std::move(node));
    }
    const std::string first = Write(m_model);

    M139Data copy;
    M139Slvr solver;
    copy.AttachSolver(&solver);
    ASSERT_EQ(Read(copy, first), 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Write(copy), first);
    ASSERT_EQ(copy.GetElementCount(), 4);
    for (std::size_t i = 0; i < std::size(nodes); ++i) {
        // Fill's two elements come first, so the nodes start at index 2. The cast gives null if a
        // record was reopened as another class.
        const auto* node = dynamic_cast<const GRD_GE00*>(copy.Elements()[2 + i]);
        ASSERT_NE(node, nullptr) << i;
        EXPECT_EQ(node->sBusName, nodes[i].bus);
        EXPECT_EQ(node->sGroup, "YARD");
        EXPECT_NEAR(node->ptNode.x, nodes[i].x, 1e-6);
        EXPECT_NEAR(node->ptNode.y, nodes[i].y, 1e-6);
    }
}

TEST_F(GroundFile, NumbersIgnoreTheUsersLocale) {
    Fill(m_model);
    const std::string plain = Write(m_model);
    commontest::GermanLocale german;
    if (!german.Active())
        GTEST_SKIP() << "no German locale on this machine";
    // With a decimal comma a number such as 25.5000 would be written as 25,5000 and the texts
    // would differ.
    EXPECT_EQ(Write(m_model), plain);
    M139Data copy;
    M139Slvr solver;
    copy.AttachSolver(&solver);
    ASSERT_EQ(Read(copy, plain), 1);
    // A reader that followed the locale would stop at the point and take 25 here, and 3 for the
    // thickness below.
    EXPECT_EQ(copy.options.dFarFieldDistance, 25.5);
    EXPECT_EQ(copy.vSoilLayers[0].dThickness, 3.5);
}

TEST_F(GroundFile, EachCaseReadsAndWritesItsOwnLightningParameters) {
    Fill(m_model);
    const std::string first = Write(m_model);
    M139Data other;
    M139Slvr solver;
    other.AttachSolver(&solver);
    other.lightning.sCrestCode = "NORTH";
    other.lightning.nCrestSteps = 7;
    // This text is written before the read replaces the parameters of `other`, so it still shows
    // NORTH and 7.
    const std::string otherText = Write(other);
    ASSERT_EQ(Read(other, first), 1);
    EXPECT_EQ(other.lightning, m_model.lightning);
    EXPECT_EQ(Write(m_model), first) << "reading a file into another case leaves this one's parameters";
    for (const char* line : {"LIGHTNING_CREST_CODE NORTH", "N_CREST_STEPS 7"})
        EXPECT_NE(otherText.find(line), std::string::npos) << line;
    EXPECT_NE(first.find("STRIKING_DISTANCE_OPT 5"), std::string::npos);
}

}  // namespace
}  // namespace groundtest
