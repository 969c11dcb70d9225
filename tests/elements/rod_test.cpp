// The single ground rod and the meter position marker: geometry from the parameters, probe
// markers, data check, segmentation, bill of materials and DXF.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/functiontables.h"
#include "elements/elementsubstitution.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge13.h"
#include "elements/materialitem.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "tests/elements/conductorfixture.h"
#include "tests/elements/testelement.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using elementtest::ConductorTest;

class Rods : public ConductorTest {};

TEST_F(Rods, DefaultsAndGeometryFollowTheParameters) {
    auto rod = Make<GRD_GE03>();
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(rod->sCode, "SGR_ROD");
    EXPECT_EQ(rod->sName, "Single Ground Rod");
    EXPECT_EQ(rod->sGroup, "MAIN-GND");
    EXPECT_EQ(rod->sCondName, "COP_CLAD");
    EXPECT_EQ(rod->sCondSize, "3/4");
    // The order is x, y, depth of the top, length and connector type, with the lengths in feet.
    EXPECT_EQ(rod->vParameters, (std::vector<double>{0, 0, 1.5, 10, 1}));

    // The top is at -2 ft and the bottom at -(2 + 8) = -10 ft, which is -3.048 m. The connector
    // type is held as a double and rounded, so 2.6 becomes 3; truncation would give 2.
    rod->vParameters = {10, -20, 2, 8, 2.6};
    rod->ParametersToGeometry();
    EXPECT_NEAR(rod->ptTop.z, -0.6096, 1e-12);
    EXPECT_NEAR(rod->ptBottom.z, -3.048, 1e-12);
    EXPECT_NEAR(rod->ptBottom.x, 3.048, 1e-12);
    EXPECT_EQ(rod->iConnectorType, 3);
    EXPECT_NEAR(rod->GetDepth(), 0.6096, 1e-12);
    EXPECT_NEAR(rod->GetLength(), 2.4384, 1e-12);

    // SetDepth takes metres and shifts both ends. The quarter turn about the origin takes (10,
    // -20) to (20, 10), and the parameters stay stale until GeometryToParameters is called.
    rod->SetDepth(1.0);
    rod->Rotate(0, 0, 0, 1.5707963267948966);
    rod->GeometryToParameters();
    EXPECT_NEAR(rod->vParameters[0], 20, 1e-9) << "turned a quarter counter-clockwise";
    EXPECT_NEAR(rod->vParameters[1], 10, 1e-9);
    EXPECT_NEAR(rod->vParameters[2], 3.28083989501312, 1e-9);
    EXPECT_NEAR(rod->vParameters[3], 8, 1e-9) << "moving the top keeps the length";
    // Compared exactly, because a rod must stay vertical after the turn, without a rounding
    // difference between its ends.
    EXPECT_EQ(rod->ptBottom.x, rod->ptTop.x);
}

// One rod passes through all the cases, so a group that is no probe must also clear the label left
// by the case before. The match is case-sensitive: "probe-1y" gets no marker and keeps the normal
// drawing colour, while MAIN-GND gets colour 0.
TEST_F(Rods, ProbeGroupsGiveLabelledMarkers) {
    auto rod = Make<GRD_GE03>();
    const struct {
        const char* group;
        const char* label;
        platform::Color colour;
        int probe;
    } kCases[] = {
        {"CURR-RET", "CR", platform::Rgb(255, 0, 0), 1}, {"PROBE-2Y", "2Y", platform::Rgb(255, 255, 0), 1},
        {"PROBE-3B", "3B", platform::Rgb(0, 0, 255), 1}, {"MAIN-GND", "", 0, 0},
        {"probe-1y", "", rod->GetDrawColor(), 0},        {"REFERENCE", "", rod->GetDrawColor(), 0},
    };
    for (const auto& k : kCases) {
        rod->sGroup = k.group;
        EXPECT_EQ(rod->UpdateProbeMarker(), k.probe) << k.group;
        EXPECT_EQ(rod->sProbeLabel, k.label) << k.group;
        EXPECT_EQ(rod->iProbeColor, k.colour) << k.group;
    }
}

TEST_F(Rods, CheckAndSegmentFromTheLibrary) {
    UseTestLibrary({{"1/2", 0.5}, {"BIG", 30.0}});
    auto rod = Make<GRD_GE03>();
    rod->sCondName = "TESTCU";
    rod->sCondSize = "1/2";
    // At x = 3 and y = 4 ft, with the top 1 ft down and a length of 2 ft, the segment runs from z
    // = -1 ft to -3 ft.
    rod->vParameters = {3, 4, 1, 2, 1};
    rod->ParametersToGeometry();
    int remove = -1;
    EXPECT_EQ(rod->Check(remove), 1);
    EXPECT_EQ(remove, 0);
    // The segment comes from the parameters, not from a geometry moved since.
    rod->ptTop.x = 99;
    SegmentTable segments;
    ASSERT_EQ(rod->Segment(segments, 1, 7), 1);
    ASSERT_EQ(segments.Count(), 1);
    EXPECT_NEAR(segments[0].ptEnd1.x, 3 * 0.3048, 1e-12);
    EXPECT_NEAR(segments[0].ptEnd1.z, -0.3048, 1e-12);
    EXPECT_NEAR(segments[0].ptEnd2.z, -3 * 0.3048, 1e-12);
    // The library holds diameters in inches, and the segment holds them in metres: 0.5 inch is
    // 0.0127 m.
    EXPECT_NEAR(segments[0].dDiameter, 0.5 * 0.0254, 1e-12);
    EXPECT_EQ(segments[0].iGroup, 1);
    EXPECT_EQ(segments[0].iElementIndex, 7);

    rod->sCondSize = "BIG";  // 2.5 feet across, longer than the rod
    EXPECT_EQ(rod->Check(remove), 1);
    // Removal is not a failure. Check still returns 1, so the solver goes on without this rod,
    // whereas the unknown size below returns 0.
    EXPECT_EQ(remove, 1);
    rod->sCondSize = "NONE";
    EXPECT_EQ(rod->Check(remove), 0);
    EXPECT_EQ(rod->Segment(segments, 1, 7), 0) << "a conductor missing from the library stops the solver";
}

// GetMaterials refills the list on each call: the second one again gives two items and not four.
TEST_F(Rods, BillOfMaterialsNamesTheJoint) {
    auto rod = Make<GRD_GE03>();
    std::vector<MaterialItem> items;
    ASSERT_EQ(rod->GetMaterials(items), 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].sDescription, "COP_CLAD/3/4");
    EXPECT_NEAR(items[0].dQuantity, 10, 1e-9);
    EXPECT_EQ(items[0].sUnit, "feet");
    EXPECT_EQ(items[1].sDescription, "Exothermic Connector");
    EXPECT_EQ(items[1].iCount, 1);

    auto conductor = Make<GRD_GE02>();
    conductor->sCondSize = "4/0";
    // The conductor starts exactly at the top of the default rod, which stands at x = 0, y = 0.
    // With that neighbour in the host's list, the connector can name both sizes it joins.
    conductor->ptEnd1 = {0, 0, rod->ptTop.z};
    conductor->ptEnd2 = {10, 0, rod->ptTop.z};
    m_host.elements.push_back(std::move(conductor));
    ASSERT_EQ(rod->GetMaterials(items), 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].sDescription, "Exothermic Connector (3/4 to 4/0)");

    // Type 0 means no connector, so the rod's length is the one item left.
    rod->vParameters[4] = 0;
    rod->ParametersToGeometry();
    ASSERT_EQ(rod->GetMaterials(items), 1);
    EXPECT_EQ(items.size(), 1u) << "no connector";
}

TEST_F(Rods, MeterPositionMarkerSetsTheSolversOrigin) {
    auto marker = Make<GRD_GE13>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->sCode, "KYR_POS");
    EXPECT_EQ(marker->sName, "KYR Position");
    EXPECT_EQ(marker->sGroup, "");
    EXPECT_EQ(marker->bGroundingModel, 0);
    marker->vParameters = {10, -20};
    marker->ParametersToGeometry();
    marker->BeginDrag(m_edit, 0, 0, 0);
    marker->DragTo(m_edit, m_view, 1, 1, -2, 0);  // a side-view drag can give it a z
    // The order matters. GeometryToParameters first keeps the dragged x and y; the two parameters
    // have no room for a z, so ParametersToGeometry then sets it back to 0. Without the first call
    // the move itself would be lost.
    marker->GeometryToParameters();
    marker->ParametersToGeometry();
    EXPECT_EQ(marker->ptPosition.z, 0) << "back on the ground plane";
    SegmentTable segments;
    // The marker adds no segment. Segment instead writes its position, in metres, into the
    // solver's state: 10 ft + 1 m = 4.048 m for x.
    ASSERT_EQ(marker->Segment(segments, -1, 0), 1);
    EXPECT_EQ(segments.Count(), 0);
    EXPECT_NEAR(SolverState(*m_host.solver).dInstPosX, 3.048 + 1, 1e-12);
    EXPECT_NEAR(SolverState(*m_host.solver).dInstPosY, -6.096 + 1, 1e-12);
}

}  // namespace

namespace {

TEST_F(Rods, SubstitutionsRunAlongTheRodAxis) {
    auto rod = Make<GRD_GE03>();
    rod->sName = "Rod 7";
    rod->vParameters = {4, 5, 2, 8, 3};
    rod->ParametersToGeometry();
    std::unique_ptr<Electrode> real = rod->SubstituteOverheadConductor();
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->iType, ElementType::kOverheadConductor) << "the program's own class";
    // Types 6 and 7 with no parameters must give null, not an element.
    EXPECT_EQ(SubstituteElement(*rod, 6, {}), nullptr);
    EXPECT_EQ(SubstituteElement(*rod, 7, {}), nullptr);
    // Kept in a named variable so that the test class lasts until the end of the test; as a
    // temporary it would be destroyed at once.
    const auto overhead = elementtest::ScopedTestClass::For<ElementType::kOverheadConductor>();
    std::unique_ptr<Electrode> line = rod->SubstituteOverheadConductor();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->sName, "Rod 7");
    // Positions are in feet with z upwards, so the ends at (4, 5) lie at -2 and -(2 + 8) = -10.
    const std::vector<double> expected{2, 4, 5, -2, 4, 5, -10, 0, 0};
    // The sizes must agree first, because the loop indexes both vectors.
    ASSERT_EQ(line->vParameters.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(line->vParameters[i], expected[i], 1e-9) << "parameter " << i;
    const auto gem = elementtest::ScopedTestClass::For<ElementType::kGemRod>();
    // The well diameter is passed in metres and stored in inches, so 0.1524 becomes 6. The second
    // argument, 20, is stored unchanged.
    std::unique_ptr<Electrode> well = rod->SubstituteGemElement(0.0254 * 6, 20);
    ASSERT_NE(well, nullptr);
    EXPECT_NEAR(well->vParameters[5], 20, 1e-12);
    EXPECT_NEAR(well->vParameters[6], 6, 1e-12) << "well diameter in inches";
    EXPECT_NEAR(well->vParameters[7], 3, 1e-12) << "connector type carried";
}

}  // namespace
