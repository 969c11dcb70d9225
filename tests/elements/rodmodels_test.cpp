// The rods and joints as the solver, the data check and the bill of materials see them: the rod
// in enhancement material, the chemical rod, the rod array, the connector, the pig tail and the
// meter marker, with worked numbers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elements/grd_con.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge05.h"
#include "elements/grd_ge13.h"
#include "elements/grd_ge30.h"
#include "elements/grd_ge38.h"
#include "elements/grd_pig.h"
#include "elements/materialitem.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/soillayer.h"
#include "tests/elements/conductorfixture.h"
#include "tests/elements/editordrag.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using ::testing::ElementsAre;

// Fixture for the rod and joint tests. The helpers fill the host's soil table and element list,
// which the elements under test look up for themselves, and turn solver warnings and material rows
// into plain strings to compare.
class RodModels : public elementtest::ConductorTest {
protected:
    // The first value of a layer is its thickness in metres and the second its resistivity. The
    // last layer has thickness 0 because nothing bounds it from below, so a uniform soil is one
    // such layer.
    void UniformSoil(double resistivity) { m_host.soilLayers = {{0.0, resistivity}}; }
    // 100 ohm-m down to `topMetres` and 300 ohm-m below it, so the one boundary lies at z =
    // -topMetres.
    void TwoLayers(double topMetres) { m_host.soilLayers = {{topMetres, 100.0}, {0.0, 300.0}}; }
    /// A horizontal conductor of the size along y = `y` (metres), at the connector's depth.
    void ConductorAlong(double y, const std::string& size, double z) {
        // The end points are set in metres, so GeometryToParameters has to run before the
        // conductor is handed over, or its parameters would still describe the default one. The
        // host owns the conductor afterwards, and its place in the list follows the order of the
        // calls.
        auto c = Make<GRD_GE02>();
        c->sCondSize = size;
        c->ptEnd1 = {-5, y, z};
        c->ptEnd2 = {5, y, z};
        c->GeometryToParameters();
        m_host.elements.push_back(std::move(c));
    }
    // Reads the solver's accumulated warning text, so a test that runs several checks has to clear
    // it between them.
    std::string Warnings() const { return SolverState(*m_host.solver).sWarnings; }
    // Flattens each material item to "description | quantity unit | count". An item counted by the
    // piece has quantity 0 and an empty unit, which leaves two blanks before the last bar: "0.000
    // | 1".
    static std::vector<std::string> Rows(Electrode& e) {
        std::vector<MaterialItem> items;
        EXPECT_EQ(e.GetMaterials(items), 1);
        std::vector<std::string> rows;
        for (const MaterialItem& i : items)
            rows.push_back(i.sDescription +
                           common::CFormat(" | %.3f %s | %d", i.dQuantity, i.sUnit.c_str(), i.iCount));
        return rows;
    }
};

TEST_F(RodModels, GemRodEquivalentDiameterAndParallelRods) {
    // A 3/4-inch rod in a 12-inch well of 2.5 ohm-m in 100 ohm-m soil. The library gives the rod's
    // diameter to 1e-8 m.
    constexpr double kLibrary = 1e-7;
    // The soil has to be in place before Segment runs, because the equivalent diameter depends on
    // the ratio of the filling's resistivity to the soil's.
    UniformSoil(100.0);
    auto gem = Make<GRD_GE30>();
    // Well diameter times (rod diameter / well diameter) raised to (filling / soil resistivity).
    // Here the ratio of diameters is 0.0625 and the exponent 2.5 / 100 = 0.025, which gives about
    // 0.284 m.
    const double deq = 0.3048 * std::pow(0.01905 / 0.3048, 0.025);
    EXPECT_NEAR(GRD_GE30::EquivalentDiameter(0.01905, 0.3048, 2.5, 100.0), deq, 1e-15);
    // Makes sure the numbers above really lead to the case of several parallel rods before the
    // segment count is judged.
    ASSERT_GT(deq, 0.05);
    SegmentTable segments;
    ASSERT_EQ(gem->Segment(segments, 0, 3), 1);
    ASSERT_EQ(segments.Count(), 5) << "above 0.05 m: the rod and four around it";
    // The distance of the outer rods from the axis grows with the equivalent diameter: (1.4717 *
    // 0.2844 + 0.3764) * 0.2844 is about 0.226 m.
    const double a = (1.4717 * deq + 0.3764) * deq;
    const double offsets[5][2] = {{0, 0}, {a, 0}, {-a, 0}, {0, a}, {0, -a}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(segments[i].ptEnd1.x, offsets[i][0], kLibrary) << i;
        EXPECT_NEAR(segments[i].ptEnd1.y, offsets[i][1], kLibrary) << i;
        // The middle rod starts at 1.5 feet. The outer four start deeper by their own offset, at
        // about -0.683 m instead of -0.457 m, yet all five end at 11.5 feet.
        EXPECT_NEAR(segments[i].ptEnd1.z, -1.5 * 0.3048 - (i ? a : 0.0), kLibrary) << i;
        EXPECT_NEAR(segments[i].ptEnd2.z, -11.5 * 0.3048, 1e-12) << i;
        // Each of the five keeps the real rod diameter; the wider well is represented by their
        // spacing, not by their thickness.
        EXPECT_NEAR(segments[i].dDiameter, 0.01905, kLibrary) << i;
    }

    // A narrow well of poorer filling: one rod of the equivalent diameter.
    gem->vParameters[GRD_GE30::Param::kWellDiameter] = 2;
    // With a 2-inch well (0.0508 m) and 50 ohm-m the exponent is 50 / 100 = 0.5, so the equivalent
    // diameter is 0.0508 * sqrt(0.375), about 0.031 m. That is below 0.05 m, hence a single
    // segment.
    gem->vParameters[GRD_GE30::Param::kResistivity] = 50;
    SegmentTable narrow;
    ASSERT_EQ(gem->Segment(narrow, 0, 3), 1);
    ASSERT_EQ(narrow.Count(), 1);
    EXPECT_NEAR(narrow[0].dDiameter, 0.0508 * std::pow(0.01905 / 0.0508, 0.5), kLibrary);

    // Without the material: one segment of the conductor's own diameter.
    gem->SetGemResistivity(0);
    SegmentTable bare;
    ASSERT_EQ(gem->Segment(bare, 0, 3), 1);
    ASSERT_EQ(bare.Count(), 1);
    EXPECT_NEAR(bare[0].dDiameter, 0.01905, kLibrary);
}

// The enhanced rod needs a soil resistivity to work out its equivalent diameter. With no layers it
// returns 0, adds no segment and reports exactly one message.
TEST_F(RodModels, GemRodWithoutSoilLayersIsRefusedWithAMessage) {
    auto gem = Make<GRD_GE30>();
    SegmentTable segments;
    EXPECT_EQ(gem->Segment(segments, 0, 0), 0);
    EXPECT_EQ(segments.Count(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_THAT(Messages()[0], ::testing::HasSubstr("no soil layers"));
}

TEST_F(RodModels, RodsSplitAtTheTopSoilLayer) {
    // A 1 m top layer; a rod from 0.5 m to 3.5 m depth (feet in the parameters).
    TwoLayers(1.0);
    auto gem = Make<GRD_GE30>();
    // The fifth value, 0, switches the filling off, so any second segment comes from the soil
    // boundary and not from parallel rods. Depth and length are divided by 0.3048 because the
    // parameters are in feet.
    gem->vParameters = {0, 0, 0.5 / 0.3048, 3.0 / 0.3048, 0, 2.5, 12, 1};
    gem->ParametersToGeometry();
    SegmentTable segments;
    ASSERT_EQ(gem->Segment(segments, 0, 0), 1);
    // The pieces run from 0.5 to 1.0 m and from 1.0 to 3.5 m. They share the point on the
    // boundary, so no length is lost and neither piece lies in two layers.
    ASSERT_EQ(segments.Count(), 2);
    EXPECT_NEAR(segments[0].ptEnd1.z, -0.5, 1e-12);
    EXPECT_NEAR(segments[0].ptEnd2.z, -1.0, 1e-12);
    EXPECT_NEAR(segments[1].ptEnd1.z, -1.0, 1e-12);
    EXPECT_NEAR(segments[1].ptEnd2.z, -3.5, 1e-12);
}

// The default rod is 2 inches across and 20 feet long with its top at 1.5 feet, so its bottom is
// at 21.5 feet. No soil is set for the first part: unlike the enhanced rod, this one can be
// divided without any layers.
TEST_F(RodModels, ChemicalRodCage) {
    auto rod = Make<GRD_GE38>();
    SegmentTable segments;
    ASSERT_EQ(rod->Segment(segments, 0, 0), 1);
    ASSERT_EQ(segments.Count(), 13) << "the axis, eight verticals, four bars";
    // A quarter of the length is 5 feet, which takes the axis from the bottom at 21.5 feet down to
    // 26.5 feet.
    EXPECT_NEAR(segments[0].ptEnd2.z, -26.5 * 0.3048, 1e-12) << "the axis a quarter beyond the bottom";
    // Cage radius: the rod's diameter plus a quarter of its length, 0.0508 + 1.524 = 1.5748 m.
    const double c = 2 * 0.0254 + 0.25 * 20 * 0.3048;
    EXPECT_NEAR(segments[1].ptEnd1.x, c, 1e-12);
    // The verticals start a quarter of the length below the rod's top, at 1.5 + 5 = 6.5 feet.
    EXPECT_NEAR(segments[1].ptEnd1.z, -6.5 * 0.3048, 1e-12);
    // The last bar ends on a diagonal of the cage, so its y is the radius divided by the square
    // root of 2.
    EXPECT_NEAR(segments[12].ptEnd2.y, -c / std::sqrt(2.0), 1e-12);
    for (int i = 9; i < 13; ++i)
        EXPECT_NEAR(segments[i].ptEnd1.z, -21.5 * 0.3048, 1e-12) << "bars at the bottom";
    EXPECT_NEAR(segments[0].dDiameter, 2 * 0.0254, 1e-15);

    // A top layer ending between the cage's top and the bottom cuts the axis and each vertical.
    TwoLayers(3.0);
    SegmentTable layered;
    ASSERT_EQ(rod->Segment(layered, 0, 0), 1);
    // The boundary at 3 m is about 9.8 feet down. It cuts the axis once and each of the eight
    // verticals once, while the four bars lie level at 21.5 feet and stay whole: 13 + 1 + 8 = 22.
    EXPECT_EQ(layered.Count(), 13 + 1 + 8);
}

// Each limit is tried just inside and just outside. A result of 0 reports a fault with a warning;
// a result of 1 with remove set to 1 lets the analysis go on without the element, and silently.
TEST_F(RodModels, DataChecksAtTheirLimits) {
    struct Case {
        const char* name;
        // The element is built inside the loop, after the warnings are cleared, so nothing said
        // while one case is built can be taken for another's.
        std::function<std::unique_ptr<Electrode>()> make;
        int result;
        int remove;
        const char* warning;
    };
    const auto gemWell = [this](double inches) {
        auto gem = Make<GRD_GE30>();
        // One parameter of a default rod is changed and then carried into the geometry, so that
        // Check finds both in agreement.
        gem->vParameters[GRD_GE30::Param::kWellDiameter] = inches;
        gem->ParametersToGeometry();
        return std::unique_ptr<Electrode>(std::move(gem));
    };
    const auto chemical = [this](std::size_t index, double value) {
        auto rod = Make<GRD_GE38>();
        rod->vParameters[index] = value;
        rod->ParametersToGeometry();
        return std::unique_ptr<Electrode>(std::move(rod));
    };
    // The default rods are 3/4 inch thick, so three diameters are 2.25 inches or 0.1875 feet. A
    // spacing of 0.188 feet therefore passes, and 0.187 marks the array for removal.
    const auto array = [this](double spacing) {
        auto rods = Make<GRD_GE05>();
        rods->vParameters[GRD_GE05::Param::kSpacing] = spacing;
        rods->ParametersToGeometry();
        return std::unique_ptr<Electrode>(std::move(rods));
    };
    using G = GRD_GE38::Param;
    const Case cases[] = {
        {"well of 36 inches", [&] { return gemWell(36); }, 1, 0, ""},
        {"well of 36.01 inches", [&] { return gemWell(36.01); }, 0, 0,
         "\r\nGround well diameter width too large"},
        {"well of 0.9 inch", [&] { return gemWell(0.9); }, 0, 0,
         "\r\nGround well diameter too small\r\nMinimum allowable diameter is 1.000 inches"},
        {"chemical rod 24 inches across", [&] { return chemical(G::kDiameter, 24); }, 1, 0, ""},
        {"chemical rod 24.1 inches across", [&] { return chemical(G::kDiameter, 24.1); }, 0, 0,
         "\r\nChemical ground rod diameter width too large"},
        {"chemical rod 0.3 foot long", [&] { return chemical(G::kLength, 0.3); }, 1, 0, ""},
        {"chemical rod 0.29 foot long", [&] { return chemical(G::kLength, 0.29); }, 1, 1, ""},
        {"rods 3 diameters apart", [&] { return array(0.188); }, 1, 0, ""},
        {"rods closer than 3 diameters", [&] { return array(0.187); }, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SolverState(*m_host.solver).sWarnings.clear();
        auto element = c.make();
        // Starts at a value that is neither answer, so the comparison below also shows that Check
        // writes the flag in every case.
        int remove = -1;
        EXPECT_EQ(element->Check(remove), c.result) << c.name;
        EXPECT_EQ(remove, c.remove) << c.name;
        EXPECT_THAT(Warnings(), ::testing::StartsWith(c.warning)) << c.name;
        // Every string starts with an empty one, so the prefix match above proves nothing for a
        // case without a warning; those need the exact comparison.
        if (!*c.warning)
            EXPECT_EQ(Warnings(), "") << c.name;
    }
}

// Rods are listed by length with count 0, the chemical rod by the piece with its length in the
// description, and the filling by volume.
TEST_F(RodModels, BillOfMaterialsRows) {
    g_EnglishUnits = 1;
    auto array = Make<GRD_GE05>();
    // Five rods of 10 feet are added up in one row of 50 feet.
    EXPECT_THAT(Rows(*array), ElementsAre("COP_CLAD/3/4 | 50.000 feet | 0"));
    auto chemical = Make<GRD_GE38>();
    EXPECT_THAT(Rows(*chemical), ElementsAre("Chemical Ground Rod (20.00 feet) | 0.000  | 1"));
    auto gem = Make<GRD_GE30>();
    // The filling's volume is that of the whole well: a 12-inch well has a radius of 0.5 foot, so
    // 10 * pi * 0.25 is about 7.854 cubic feet. The rod's own volume is not taken off.
    EXPECT_THAT(Rows(*gem), ElementsAre("COP_CLAD/3/4 | 10.000 feet | 0",
                                        common::CFormat("G.E.M. | %.3f cubic feet | 0", 10 * M_PI * 0.25)));
    g_EnglishUnits = 0;
    // The same rod in the other unit system: 20 feet are 6.096 m, shown with two decimals.
    EXPECT_THAT(Rows(*chemical), ElementsAre("Chemical Ground Rod (6.10 meters) | 0.000  | 1"));
}

TEST_F(RodModels, ConnectorsNameTheSizesTheyJoin) {
    // The conductors are laid at the connector's own depth, so the distance to each is simply its
    // y.
    const double z = -1.5 * 0.3048;
    auto connector = Make<GRD_Con>();
    connector->vParameters[GRD_Con::Param::kKind] = 1;
    EXPECT_THAT(Rows(*connector), ElementsAre("Compression Connector | 0.000  | 1"))
        << "nothing within 0.5 m";
    // The limit is exclusive: a conductor at exactly 0.5 m leaves the row without sizes.
    ConductorAlong(0.5, "1/0", z);
    EXPECT_THAT(Rows(*connector), ElementsAre("Compression Connector | 0.000  | 1")) << "0.5 m is not joined";
    // With a single conductor in reach its size stands on both sides of the joint.
    ConductorAlong(0.2, "4/0", z);
    EXPECT_THAT(Rows(*connector), ElementsAre("Compression Connector (4/0 to 4/0) | 0.000  | 1"));
    // The 2/0 conductor comes first in the text although it was added later and lies farther away
    // than the 4/0 one.
    ConductorAlong(-0.3, "2/0", z);
    EXPECT_THAT(Rows(*connector), ElementsAre("Compression Connector (2/0 to 4/0) | 0.000  | 1"));
    // The named kind prints the element's own name and leaves out the sizes, even with conductors
    // in reach.
    connector->vParameters[GRD_Con::Param::kKind] = GRD_Con::kNamedKind;
    connector->sName = "CROSS-1";
    EXPECT_THAT(Rows(*connector), ElementsAre("CROSS-1 | 0.000  | 1"));

    // The pig tail: its lead and its connector, joined to the 2/0 conductor 0.3 m away.
    m_host.elements.erase(m_host.elements.begin(), m_host.elements.begin() + 2);
    auto pig = Make<GRD_Pig>();
    EXPECT_THAT(Rows(*pig),
                ElementsAre("COPPER/4/0 | 6.000 feet | 0", "Exothermic Connector (2/0 to 4/0) | 0.000  | 1"));
    pig->vParameters[GRD_Pig::Param::kKind] = 2;
    pig->sName = "Bond to fence";
    EXPECT_THAT(Rows(*pig), ElementsAre("COPPER/4/0 | 6.000 feet | 0", "Bond to fence | 0.000  | 1"));

    // A rod top with a connector element within 0.15 m leaves the joint to that element.
    auto rod = Make<GRD_GE03>();
    // The rod's top is put right on the 2/0 conductor, so the rod lists a connector of its own as
    // its second row.
    rod->ptTop = {0, -0.3, z};
    rod->ptBottom = {0, -0.3, z - 3};
    EXPECT_THAT(Rows(*rod)[1], "Exothermic Connector (2/0 to 3/4) | 0.000  | 1");
    // Only 0.1 m from the rod's top. The rod then drops its connector row, so the same joint is
    // not counted twice.
    auto beside = Make<GRD_Con>();
    beside->ptPosition = {0.1, -0.3, z};
    m_host.elements.push_back(std::move(beside));
    EXPECT_EQ(Rows(*rod).size(), 1u);
}

// Exploding yields independent single rods. The rest follows one array through a drag, a collapse
// onto one point and a recovery, so the order of the steps matters.
TEST_F(RodModels, RodArrayRowAndExplosion) {
    auto array = Make<GRD_GE05>();
    // With no list to fill, the call only answers whether the array can be exploded.
    ASSERT_EQ(array->Explode(nullptr), 1);
    std::vector<std::unique_ptr<Electrode>> rods;
    ASSERT_EQ(array->Explode(&rods), 1);
    ASSERT_EQ(rods.size(), 5u);
    for (std::size_t i = 0; i < rods.size(); ++i) {
        auto* rod = dynamic_cast<GRD_GE03*>(rods[i].get());
        ASSERT_NE(rod, nullptr);
        // The default row starts at x = 10 feet with 10 feet between rods, giving 10, 20, 30, 40
        // and 50 feet at a constant y.
        EXPECT_NEAR(rod->vParameters[0], 10 + 10.0 * i, 1e-9);
        EXPECT_NEAR(rod->vParameters[1], 10, 1e-9);
        EXPECT_EQ(rod->iConnectorType, 1);
        EXPECT_EQ(rod->sName, "Single Ground Rod");
    }

    // Dragging the last handle changes the spacing and keeps the number of rods; both handles on
    // one plan point keep the row's direction.
    m_edit.iDragMode = 2;
    array->BeginDrag(m_edit, array->ptLast.x, array->ptLast.y, 0);
    array->DragTo(m_edit, m_view, array->ptFirst.x + 0.3048 * 20, array->ptFirst.y + 0.3048 * 20, 0, 0);
    array->GeometryToParameters();
    // Five rods have four gaps, so the spacing is the distance between the handles divided by 4:
    // hypot(20, 20) / 4 is about 7.07 feet.
    EXPECT_NEAR(array->vParameters[GRD_GE05::Param::kSpacing], std::hypot(20, 20) / 4, 1e-9);
    EXPECT_EQ(array->vParameters[GRD_GE05::Param::kRods], 5);
    // The same drag goes on until the last handle lies over the first, which makes the spacing 0.
    array->DragTo(m_edit, m_view, array->ptFirst.x, array->ptFirst.y, 0, 0);
    array->GeometryToParameters();
    array->ParametersToGeometry();
    EXPECT_EQ(array->vParameters[GRD_GE05::Param::kSpacing], 0);
    // The direction point now coincides with the first rod, so the parameters alone no longer tell
    // which way the row runs.
    EXPECT_NEAR(array->vParameters[GRD_GE05::Param::kDirectionX], array->vParameters[0], 1e-9);
    array->vParameters[GRD_GE05::Param::kSpacing] = 10;
    array->ParametersToGeometry();
    // Equal steps in x and y show that the array remembered the diagonal of the earlier drag when
    // the spacing became positive again.
    EXPECT_NEAR(array->ptLast.x - array->ptFirst.x, array->ptLast.y - array->ptFirst.y, 1e-9)
        << "the diagonal direction is kept";
    // Normalising the zero distance between the handles would divide 0 by 0 and spread NaN through
    // the geometry.
    EXPECT_FALSE(std::isnan(array->ptLast.x));

    // A record of fewer than two rods does not fit the class.
    array->vParameters[GRD_GE05::Param::kRods] = 1;
    EXPECT_EQ(array->HasConsistentParameters(8), 0);
}

// A rod array placed and dragged from a side view: the handles move in plan and keep the rods'
// top and bottom heights, a whole move takes the cursor's height along; the grid rounds both.
TEST_F(RodModels, RodArrayDragsKeepTheHeightsOfAMovedHandle) {
    auto array = Make<GRD_GE05>();
    array->ptFirst = {0, 0, -0.5};
    array->ptLast = {8, 0, -3.5};
    // Placing puts both handles on the cursor's plan point. The cursor's height of -9 is ignored:
    // the first handle stays at -0.5, the last at -3.5.
    array->PlaceAt(1.2, 2.2, -9, 1);
    EXPECT_EQ(array->iDragMode, 1);
    EXPECT_NEAR(array->ptFirst.Distance({1.2, 2.2, -0.5}), 0, 1e-12);
    EXPECT_NEAR(array->ptLast.Distance({1.2, 2.2, -3.5}), 0, 1e-12);
    // Switched on only after the placement, whose coordinates are expected unrounded.
    g_Snapping = 1;
    struct Step {
        const char* name;
        elementtest::EditorDrag drag;
        Point3D first, last;  ///< after the grid rounding (1 m)
    };
    // The steps build on one another. In the last one the cursor moves by (0.2, 1, 1), so the
    // first handle goes from (1, -3, -0.5) to (1.2, -2, 0.5) and is rounded to (1, -2, 0.5).
    const Step steps[] = {
        {"last rod from a side view", {2, {1.2, 2.2, -3.5}, {9.3, 2.2, -7}}, {1, 2, -0.5}, {9, 2, -3.5}},
        {"first rod", {1, {1, 2, -0.5}, {0.6, -2.7, 0}}, {1, -3, -0.5}, {9, 2, -3.5}},
        {"whole row", {0, {5, 0, -2}, {5.2, 1, -1}}, {1, -2, 0.5}, {9, 3, -2.5}},
    };
    for (const Step& s : steps) {
        // The grid step of 0 in z leaves heights unrounded, so -0.5 and -3.5 survive. The result 0
        // says that nothing snapped onto a conductor.
        EXPECT_EQ(elementtest::DragAndRound(*array, m_view, s.drag, {1, 1, 0}), 0) << s.name;
        EXPECT_NEAR(array->ptFirst.Distance(s.first), 0, 1e-12) << s.name;
        EXPECT_NEAR(array->ptLast.Distance(s.last), 0, 1e-12) << s.name;
    }
    // The handles end 8 m and 5 m apart in x and y: hypot(8, 5) is about 9.434 m, a quarter of it
    // 2.358 m, or about 7.74 feet.
    array->GeometryToParameters();
    EXPECT_NEAR(array->vParameters[GRD_GE05::Param::kSpacing], std::hypot(8, 5) / 4 / 0.3048, 1e-9)
        << "the spacing follows the handles";
}

// A rod or a joint dragged whole snaps onto a conductor point near it (the rod's top, with the
// bottom under it) and is then left by the grid; one that did not snap is rounded, a rod keeping
// its length.
TEST_F(RodModels, RodsAndJointsSnapWholeOntoAConductor) {
    g_Snapping = 1;
    m_view.iVertexSnap = 1;
    // Deliberately off the 1 m grid, so rounding after a snap would show: (4.2, 2.3) would turn
    // into (4, 2).
    const Point3D snapPoint(4.2, 2.3, -0.5);
    const elementtest::EditorDrag drag{0, {0, 0, -0.5}, {4.1, 2.2, -0.5}};
    for (const bool nearPoint : {true, false}) {
        // In the second pass the only snap point is far out of reach, so the grid decides.
        m_host.snapPoints = {nearPoint ? snapPoint : Point3D(100, 100, 0)};
        // Without a snap the cursor's (4.1, 2.2, -0.5) becomes (4, 2, -1), the half being rounded
        // away from zero. The bottom is expected 3 m below the top in both passes.
        const Point3D top = nearPoint ? snapPoint : Point3D(4, 2, -1);
        const char* name = nearPoint ? "snapped" : "rounded";
        auto rod = Make<GRD_GE03>();
        rod->ptTop = {0, 0, -0.5};
        rod->ptBottom = {0, 0, -3.5};
        EXPECT_EQ(elementtest::DragAndRound(*rod, m_view, drag, {1, 1, 1}), nearPoint ? 1 : 0) << name;
        EXPECT_NEAR(rod->ptTop.Distance(top), 0, 1e-12) << name;
        EXPECT_NEAR(rod->ptBottom.Distance(top - Point3D(0, 0, 3)), 0, 1e-12) << name;
        auto joint = Make<GRD_Con>();
        joint->ptPosition = {0, 0, -0.5};
        EXPECT_EQ(elementtest::DragAndRound(*joint, m_view, drag, {1, 1, 1}), nearPoint ? 1 : 0) << name;
        EXPECT_NEAR(joint->ptPosition.Distance(top), 0, 1e-12) << name;
    }
    // Turned about a point, the rod stays vertical.
    auto rod = Make<GRD_GE03>();
    rod->ptTop = {1, 0, -0.5};
    rod->ptBottom = {1, 0, -3.5};
    rod->Rotate(0, 0, 0, 0.3);
    // Compared exactly, because any difference in plan between the two ends would tilt the rod.
    EXPECT_EQ(rod->ptBottom.x, rod->ptTop.x);
    EXPECT_EQ(rod->ptBottom.y, rod->ptTop.y);
    EXPECT_NEAR(rod->ptTop.x, std::cos(0.3), 1e-12);
}

// The joints are picked inside their symbol's box, edges included: the connector's square about
// the joint, the pig tail's box rising up and to the right; the screen rectangle is what they draw.
TEST_F(RodModels, JointsArePickedInsideTheirSymbolBox) {
    // Ten pixels per metre with the origin at pixel (500, 500) and y growing downwards. Pixel
    // factor and symbol scale are both 1, so the symbol sizes below are plain pixels.
    ViewTransform view = View(10);
    view.dPixelFactor = 1.0;
    const double symbolScale = g_SymbolScale;
    g_SymbolScale = 1.0;
    auto connector = Make<GRD_Con>();
    auto pig = Make<GRD_Pig>();
    for (Electrode* joint : {static_cast<Electrode*>(connector.get()), static_cast<Electrode*>(pig.get())})
        static_cast<PointElement*>(joint)->ptPosition = {2, 3, -0.5};  // pixel (520, 470)
    // The connector is hit up to 10 pixels either way. The pig tail is hit from -6 to 24 across
    // and from -24 to 6 down, with each edge tried on both sides.
    const struct {
        Electrode* joint;
        int dx, dy, hit;
    } picks[] = {
        {connector.get(), 10, 10, 1}, {connector.get(), -10, -10, 1}, {connector.get(), 11, 0, 0},
        {connector.get(), 0, -11, 0}, {pig.get(), 24, -24, 1},        {pig.get(), -6, 6, 1},
        {pig.get(), 25, 0, 0},        {pig.get(), 0, 7, 0},           {pig.get(), -7, 0, 0},
        {pig.get(), 0, -25, 0},
    };
    for (const auto& p : picks) {
        ElementEditState edit;
        EXPECT_EQ(p.joint->HitTest(520 + p.dx, 470 + p.dy, view, edit), p.hit)
            << p.joint->sCode << " " << p.dx << ", " << p.dy;
    }
    // The connector's rectangle equals its pick box, while the pig tail's runs from -5 to 23
    // across and from -23 to 5 down, one pixel inside its pick box on each side.
    const struct {
        Electrode* joint;
        platform::IntRect rect;
    } rects[] = {{connector.get(), {510, 460, 530, 480}}, {pig.get(), {515, 447, 543, 475}}};
    for (const auto& r : rects) {
        platform::IntRect rect{};
        r.joint->GetScreenRect(rect, view, 0);
        EXPECT_EQ(rect.left, r.rect.left) << r.joint->sCode;
        EXPECT_EQ(rect.top, r.rect.top) << r.joint->sCode;
        EXPECT_EQ(rect.right, r.rect.right) << r.joint->sCode;
        EXPECT_EQ(rect.bottom, r.rect.bottom) << r.joint->sCode;
    }
    // The scale is a global and would otherwise carry over into later tests. The checks above do
    // not leave the function when they fail, so this line is still reached.
    g_SymbolScale = symbolScale;
}

// A rod of exactly 11 feet is still drawn with two rings; anything just above gets a third. Each
// case has its own recorder, so the counts do not add up.
TEST_F(RodModels, SingleRodRingsByLength) {
    const struct {
        double feet;
        std::size_t ellipses;
    } cases[] = {{11.0, 2}, {11.01, 3}};
    for (const auto& c : cases) {
        auto rod = Make<GRD_GE03>();
        rod->vParameters[GRD_GE03::Param::kLength] = c.feet;
        rod->ParametersToGeometry();
        platform::testing::RecordingDc dc;
        rod->Draw2D(dc, View(20));
        EXPECT_EQ(dc.Forms("Ellipse").size(), c.ellipses) << c.feet << " feet";
    }
}

TEST_F(RodModels, SeveralMeterMarkersTheLastSetsTheOrigin) {
    for (const double x : {10.0, 20.0}) {
        auto marker = Make<GRD_GE13>();
        marker->vParameters = {x, 0};
        marker->ParametersToGeometry();
        m_host.elements.push_back(std::move(marker));
    }
    SegmentTable segments;
    // Each marker writes the measurement origin as it is divided, so the last in the list wins: 20
    // feet or 6.096 m. This has to come before the checks, which compare a marker with that
    // outcome.
    for (auto& e : m_host.elements)
        ASSERT_EQ(e->Segment(segments, -1, 0), 1);
    EXPECT_NEAR(SolverState(*m_host.solver).dInstPosX, 20 * 0.3048, 1e-12);
    int remove = 0;
    // The first marker answers 0 without adding a note. Only the check of the last one writes the
    // note, so it appears once however many markers there are.
    EXPECT_EQ(m_host.elements[0]->Check(remove), 0) << "the marker that does not count is marked";
    EXPECT_EQ(SolverState(*m_host.solver).sCheckNotes, "");
    EXPECT_EQ(m_host.elements[1]->Check(remove), 1);
    EXPECT_EQ(SolverState(*m_host.solver).sCheckNotes,
              "\r\nThe model has 2 meter position markers: the last one sets the measurement origin\r\n");
    EXPECT_EQ(Warnings(), "") << "a note, which lets the analysis go on";
}

TEST_F(RodModels, SubstitutionsBetweenTheRods) {
    auto gem = Make<GRD_GE30>();
    // Position, depth and length come first and the last value is the connector type. The three
    // values between them describe the filling and are dropped in the substitute, so the 3 moves
    // to fifth place.
    gem->vParameters = {4, 5, 2, 8, 1, 2.5, 12, 3};
    gem->ParametersToGeometry();
    auto chemical = Make<GRD_GE38>();
    chemical->vParameters = {4, 5, 2, 8, 2, 2};
    chemical->ParametersToGeometry();
    // The substitutes are made while this table is filled, before the enhanced rod is changed
    // further down. They are new objects, and the source rods stay usable.
    const struct {
        const char* name;
        std::unique_ptr<Electrode> result;
        std::vector<double> parameters;
    } cases[] = {
        {"G.E.M. rod back to a single rod", gem->SubstituteBuriedConductor(), {4, 5, 2, 8, 3}},
        {"chemical rod back to a single rod", chemical->SubstituteBuriedConductor(), {4, 5, 2, 8, 2}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.result, nullptr) << c.name;
        EXPECT_EQ(c.result->iType, GRD_GE03::kType) << c.name;
        EXPECT_THAT(c.result->vParameters, ::testing::Pointwise(::testing::DoubleNear(1e-9), c.parameters))
            << c.name;
    }

    // Edit Parameters: a well diameter of 0 takes the material away and keeps the diameter.
    gem->SetDiameterOrWidth(0.0);
    gem->GeometryToParameters();
    EXPECT_EQ(gem->vParameters[GRD_GE30::Param::kFilled], 0);
    EXPECT_NEAR(gem->vParameters[GRD_GE30::Param::kWellDiameter], 12, 1e-9);
    // With the filling away the rod reports infinity, neither the 0 just set nor the 12 inches
    // still kept in its parameters.
    EXPECT_EQ(gem->GetDiameterOrWidth(), std::numeric_limits<double>::infinity());
    const auto shield = chemical->SubstituteShieldConductor();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->iType, 22) << "a shield conductor along the rod's axis";
}

}  // namespace
