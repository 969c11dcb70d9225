// Values of a ground file held to what the model can mean: element records beyond the model's
// extent or their class's limits kept as read, lightning lines held to the options' limits, and
// values that once changed silently between reading and writing.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge24.h"
#include "ground/m139data.h"
#include "solver/elementtype.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

constexpr char kHead[] = "QEX_STANDARD_DATA_FILE_V98\n";

/// A record of the type with its default parameters, value `at` replaced by the text `value`
/// (and the other lines given), as a file could carry it.
std::string Record(int type, std::size_t at, const std::string& value, const std::string& lines = "") {
    M139Data host;
    const std::unique_ptr<Electrode> element = CreateElement(type, &host);
    std::string text = "ELECTRODE " + element->sCode + "\nNAME bad\nGROUP MAIN-GND\n" + lines;
    text += common::CFormat("PARAMETERS %d\n", static_cast<int>(element->vParameters.size()));
    for (std::size_t k = 0; k < element->vParameters.size(); ++k)
        text += k == at ? " " + value + "\n" : common::CFormat(" %.5f\n", element->vParameters[k]);
    return text + "END\n";
}

struct KeptCase {
    const char* name;
    std::function<std::string()> record;
    const char* warning;  ///< what the warning says of the value
};

const KeptCase kKept[] = {
    // A connector -1.5 once became -1, and 0 after the next save.
    {"RodConnectorOutsideItsList", [] { return Record(ElementType::kSingleRod, 4, "-1.5"); },
     "has connector type -1.5, not one of 0 to 4"},
    // Two billion rods were read, and the DXF export then wrote for ever.
    {"RodArrayOfTwoBillionRods", [] { return Record(ElementType::kRodArray, 5, "2000000000"); },
     "has 2e+09 rods"},
    {"ConductorEndFarOff", [] { return Record(ElementType::kHorizontalConductor, 2, "1e7"); },
     "reaches x = 3.048e+06 m, beyond the model's +-50000 m"},
    {"MatSpacingBeyondTheExtent", [] { return Record(ElementType::kRectangularMat, 3, "1e300"); },
     "beyond the model's +-50000 m"},
    {"SphereRadiusBeyondTheExtent", [] { return Record(ElementType::kSphere, 0, "1e308"); },
     "beyond the model's +-50000 m"},
    // A probe label high above the ground overflowed its marker's pixels.
    {"GroundLevelFarAbove",
     [] { return Record(ElementType::kSingleRod, 0, "0", "GROUND_LEVEL 4294967295\n"); },
     "has a ground level of 4.29497e+09 m"},
    // A negative spacing came back turned over, then tenfold and a hundredfold.
    {"NonUniformMatSpacingNegative", [] { return Record(ElementType::kNonUniformMat, 10, "-30"); },
     "has a negative spacing of -30 ft along y"},
    {"NonUniformMatOfMoreSpacingsThanItsLimit",
     [] {
         std::string text = "ELECTRODE NGR_MAT\nNAME bad\nPARAMETERS 10006\n 0\n 0\n 1.5\n 10001\n 0\n";
         for (int k = 0; k < 10001; ++k)
             text += " 1\n";
         return text + "END\n";
     },
     "has 10001 spacings along x, more than the 10000 a mat may have"},
    // A chemical rod of no diameter touching the surface gave an infinite touch voltage.
    {"PolygonalChemicalRodOfNoDiameter", [] { return Record(ElementType::kPolygonalChemicalRod, 0, "0"); },
     "has a diameter of 0 m"},
    {"ChemicalRodOfNoDiameter", [] { return Record(ElementType::kChemicalRod, 4, "-2"); },
     "has a diameter of -0.0508 m"},
    // Its wide well became five rods 1e306 m apart, whose lengths the segmentation divided by.
    {"RodInEnhancementMaterialOfAWellBeyondTheExtent",
     [] { return Record(ElementType::kGemRod, 6, "1e308"); }, "has a well diameter of 2.54e+306 m"},
    // A node interface took its position from a reference point at latitude 1e308.
    {"ReferencePointOffTheGlobe", [] { return Record(ElementType::kReferencePoint, 5, "1e308"); },
     "beyond the poles"},
    {"FencePostsTooCloseForTheirSpan",
     [] {
         return std::string(
             "ELECTRODE FEN_POS\nNAME bad\nPARAMETERS 8\n 2.5\n 10.5\n 1e-308\n 2\n 0\n 0\n 100\n 0\n"
             "END\n");
     },
     "more than the 20000 posts a span may have"},
    {"VerticalFrameOfTooManyCells", [] { return Record(ElementType::kVerticalFrame, 7, "1e10"); },
     "has 1e+10 cells"},
};

class KeptRecords : public GroundTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptRecords, AreKeptAsReadWithTheirWarningAndWrittenBack) {
    ScopedRealClasses real;
    const std::string record = GetParam().record();
    const std::string good = Record(ElementType::kHorizontalConductor, 0, "1");
    ASSERT_EQ(Read(m_model, kHead + record + good + "END\n"), 1);
    ASSERT_EQ(m_model.GetElementCount(), 1) << "the record after it is read";
    ASSERT_EQ(m_model.vKeptRecords.size(), 1u);
    EXPECT_EQ(m_model.vKeptRecords[0].iPosition, 0);
    ASSERT_EQ(m_model.GetReadWarnings().size(), 1u);
    const std::string& warning = m_model.GetReadWarnings()[0];
    EXPECT_NE(warning.find("Line 2: the "), std::string::npos) << warning;
    EXPECT_NE(warning.find(GetParam().warning), std::string::npos) << warning;
    EXPECT_NE(warning.find("the record is kept as read"), std::string::npos) << warning;

    const std::string written = Write(m_model);
    EXPECT_NE(written.find(Crlf(record)), std::string::npos) << "the record goes back as it was read";
    M139Slvr solver;
    M139Data again;
    again.AttachSolver(&solver);
    ASSERT_EQ(Read(again, written, "again.dat"), 1);
    EXPECT_EQ(again.vKeptRecords.size(), 1u) << "and is refused again";
}

INSTANTIATE_TEST_SUITE_P(Values, KeptRecords, ::testing::ValuesIn(kKept),
                         [](const auto& info) { return std::string(info.param.name); });

class ValueRanges : public GroundTest {};

TEST_F(ValueRanges, OlderLayoutRecordBeyondTheLimitsIsKeptInTheCurrentLayout) {
    // The older layout has no kept records of its own: such a record joins the file in the
    // current layout when the model is saved, with the values as read.
    ScopedRealClasses real;
    const std::string file =
        "h\nh\nh\nrod\nSGR_ROD MAIN-GND COP_CLAD 3/4 0 0 1.5 10 -1.5\n"
        "wire\nHOR_CON MAIN-GND COPPER 4/0 0 0 10 0 1.5\nnot a record\nNOTHING here\nignored\nSOIL 1\n"
        "RHO 100 RHO2 100 H 3\n";
    ASSERT_EQ(Read(m_model, file), 1);
    ASSERT_EQ(m_model.GetElementCount(), 1);
    EXPECT_EQ(m_model.Elements()[0]->sName, "wire");
    ASSERT_EQ(m_model.vKeptRecords.size(), 1u);
    const std::vector<std::string>& warnings = m_model.GetReadWarnings();
    EXPECT_NE(
        std::find(
            warnings.begin(), warnings.end(),
            "The SGR_ROD element \"rod\" has connector type -1.5, not one of 0 to 4; the record is kept "
            "as read"),
        warnings.end());

    const std::string written = Write(m_model);
    EXPECT_NE(written.find("ELECTRODE SGR_ROD\r\nNAME rod\r\nGROUP MAIN-GND\r\nCOND_NAME COP_CLAD\r\n"),
              std::string::npos)
        << written;
    EXPECT_LT(written.find("ELECTRODE SGR_ROD"), written.find("NAME wire"));
    EXPECT_NE(written.find("\r\n -1.5\r\n"), std::string::npos);
}

TEST_F(ValueRanges, OlderLayoutSoilModelTypeOutsideItsListIsNotTaken) {
    // Type 11 was taken and written back.
    ASSERT_EQ(Read(m_model, "h\nh\nh\nname\nNO_CLASS x\nskipped\nSOIL 11\nRHO 100 RHO2 50 H 3\nWENNER 0\n"),
              1);
    EXPECT_EQ(m_model.iSoilModelType, 0);
    const std::vector<std::string>& warnings = m_model.GetReadWarnings();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "The soil model type 11 is not one of 0 to 5; type 0 kept"),
              warnings.end());
}

TEST_F(ValueRanges, ABlankLineAmongTheValuesHoldsNone) {
    // It was read as 0: the values after it shifted, and the last was left out of the record.
    const std::string file =
        std::string(kHead) +
        "ELECTRODE PGH_CON\nNAME gap\nPARAMETERS 6\n 1.5\n 2\n\n 0\n 0\n \n 10\n 5\nEND\n";
    ASSERT_EQ(Read(m_model, file), 1);
    ASSERT_EQ(m_model.GetElementCount(), 1);
    EXPECT_EQ(m_model.Elements()[0]->vParameters, (std::vector<double>{1.5, 2, 0, 0, 10, 5}));
    EXPECT_TRUE(m_model.GetReadWarnings().empty());
}

TEST_F(ValueRanges, ValuesBelowTheFixedDecimalsReadBackAsThemselves) {
    // A polygonal frame's stored number 1e-308 was written 0.00000 and read back as its fallback
    // 0.25; such values are written with their own digits now.
    ScopedRealClasses real;
    auto made = CreateElement(ElementType::kPolylinePlotFrame, &m_model);
    auto& frame = static_cast<GRD_GE24&>(*made);
    frame.vParameters[frame.TailIndex(GRD_GE24::Tail::kStored + 5)] = 1e-308;
    frame.vParameters[frame.TailIndex(GRD_GE24::Tail::kStored + 6)] = 4e-6;
    frame.ParametersToGeometry();
    m_model.AppendElement(std::move(made));
    const std::string written = Write(m_model);
    EXPECT_NE(written.find(" 1.00000e-308\r\n"), std::string::npos);
    EXPECT_NE(written.find(" 4.00000e-06\r\n"), std::string::npos);
    EXPECT_NE(written.find(" 0.00000\r\n"), std::string::npos) << "a zero keeps its fixed decimals";

    M139Slvr solver;
    M139Data again;
    again.AttachSolver(&solver);
    ASSERT_EQ(Read(again, written, "again.dat"), 1);
    ASSERT_EQ(again.GetElementCount(), 1);
    const auto& read = static_cast<const GRD_GE24&>(*again.Elements()[0]);
    EXPECT_EQ(read.vParameters[read.TailIndex(GRD_GE24::Tail::kStored + 5)], 1e-308);
    EXPECT_EQ(read.vParameters[read.TailIndex(GRD_GE24::Tail::kStored + 6)], 4e-6);
    EXPECT_EQ(Write(again), written);
}

TEST_F(ValueRanges, AStoredProjectionAtAScaleNoViewTakesIsNotTaken) {
    // A scale of 1e-308 reached the editor's scale bar; a scale of 0 is a view never fitted.
    const std::string file = std::string(kHead) +
                             "PROJECTION_XY 1 20 0 0 1e-308 400 300 5 6 0 100 0.5 0.7 0 0 1 1 1 1\n"
                             "PROJECTION_XZ 2 20 0 0 0 400 300 5 6 0 100 0.5 0.7 0 0 1 1 1 1\n"
                             "PROJECTION_YZ 3 20 0 0 12.5 400 300 5 6 0 100 0.5 0.7 0 0 1 1 1 1\nEND\n";
    ASSERT_EQ(Read(m_model, file), 1);
    EXPECT_EQ(m_model.projections[0].dScale, 0.0);
    EXPECT_EQ(m_model.projections[0].dOriginX, 0.0) << "the projection stays as it was";
    EXPECT_EQ(m_model.projections[1].dOriginX, 400.0);
    EXPECT_EQ(m_model.projections[2].dScale, 12.5);
    ASSERT_EQ(m_model.GetReadWarnings().size(), 1u);
    EXPECT_EQ(
        m_model.GetReadWarnings()[0],
        "Line 2: PROJECTION_XY scale 1e-308 is not within the editor's 0.01 to 1500 pixels a metre; the "
        "projection is not taken");
}

struct LightningCase {
    const char* name;
    const char* line;
    std::function<void(const LightningParameters&)> check;
    const char* warning;  ///< empty: none
};

const LightningCase kLightning[] = {
    {"ModelStoredPlusOne", "STRIKING_DISTANCE_OPT 7",
     [](const auto& p) { EXPECT_EQ(p.iStrikingDistanceOpt, 6); }, ""},
    // It overflowed the reader when 1 was taken from it.
    {"ModelAtTheBottomOfTheIntRange", "STRIKING_DISTANCE_OPT -2147483648",
     [](const auto& p) { EXPECT_EQ(p.iStrikingDistanceOpt, 1); },
     "STRIKING_DISTANCE_OPT -2147483648 is not one of 1 to 7; the value is not taken"},
    {"ModelBeyondTheList", "STRIKING_DISTANCE_OPT 8",
     [](const auto& p) { EXPECT_EQ(p.iStrikingDistanceOpt, 1); },
     "STRIKING_DISTANCE_OPT 8 is not one of 1 to 7"},
    {"OlderIsokeraunicSwitch", "B_ISOKER_LEVEL 1", [](const auto& p) { EXPECT_EQ(p.iIsokerLevel, 0); }, ""},
    // So did 1 minus it.
    {"OlderIsokeraunicSwitchAtTheIntRange", "B_ISOKER_LEVEL -2147483648",
     [](const auto& p) { EXPECT_EQ(p.iIsokerLevel, 0); }, "B_ISOKER_LEVEL -2147483648 is not one of 0 to 1"},
    // Two billion crest steps ran the analysis for ever.
    {"CrestStepsHeldToTheOptionsLimit", "N_CREST_STEPS 2000000000",
     [](const auto& p) { EXPECT_EQ(p.nCrestSteps, 100); },
     "N_CREST_STEPS 2000000000 is held to 100, the options allowing 2 to 100"},
    {"GridStepBelowTheOptionsLimit", "D_LSA_DISCR_SIZE 0.001",
     [](const auto& p) { EXPECT_EQ(p.dDiscrSize, 0.1); }, "D_LSA_DISCR_SIZE 0.001 is held to 0.1"},
    {"SmallestCurrentAboveTheOptionsLimit", "D_LSA_MIN_STR_CUR 1e308",
     [](const auto& p) { EXPECT_EQ(p.dMinStrokeCurrent, 100.0); }, "D_LSA_MIN_STR_CUR 1e+308 is held to 100"},
    {"IsokeraunicLevelWithinItsLimits", "D_ISOKER_LEVEL 1000",
     [](const auto& p) { EXPECT_EQ(p.dIsokerLevel, 1000.0); }, ""},
    {"FactorSwitchNotASwitch", "STRIKING_FACTOR_K 2", [](const auto& p) { EXPECT_EQ(p.iStrikingFactorK, 0); },
     "STRIKING_FACTOR_K 2 is not one of 0 to 1"},
};

class LightningLines : public GroundTest, public ::testing::WithParamInterface<LightningCase> {};

TEST_P(LightningLines, AreHeldToTheOptionsLimits) {
    ASSERT_EQ(Read(m_model, std::string(kHead) + GetParam().line + "\nEND\n"), 1);
    GetParam().check(m_model.lightning);
    const std::vector<std::string>& warnings = m_model.GetReadWarnings();
    if (*GetParam().warning == '\0') {
        EXPECT_TRUE(warnings.empty());
    } else {
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(std::string("Line 2: ") + GetParam().warning), std::string::npos)
            << warnings[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, LightningLines, ::testing::ValuesIn(kLightning),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace groundtest
