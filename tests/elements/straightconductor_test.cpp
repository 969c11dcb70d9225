// The horizontal conductor, the horizontal conductor in G.E.M. and the slant conductor: their
// shared two-point geometry and what each does of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/textfile.h"
#include "elements/elementsubstitution.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge10.h"
#include "elements/grd_ge29.h"
#include "elements/materialitem.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "solver/soillayer.h"
#include "tests/elements/conductorfixture.h"
#include "tests/elements/editordrag.h"
#include "tests/elements/testelement.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using elementtest::ConductorTest;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pointwise;

class StraightConductors : public ConductorTest {
protected:
    std::unique_ptr<GRD_GE02> Conductor(double x1, double y1, double x2, double y2, double z = -0.4572) {
        auto c = Make<GRD_GE02>();
        c->ptEnd1 = {x1, y1, z};
        c->ptEnd2 = {x2, y2, z};
        c->GeometryToParameters();
        return c;
    }
    /// Adds a horizontal conductor to the host's element list and returns it.
    GRD_GE02* AddToModel(double x1, double y1, double x2, double y2, double z = -0.4572) {
        m_host.elements.push_back(Conductor(x1, y1, x2, y2, z));
        return static_cast<GRD_GE02*>(m_host.elements.back().get());
    }
    std::string Dxf(Electrode& element) {
        const std::string path = m_library.File("out.dxf");
        std::FILE* stream = std::fopen(path.c_str(), "wb");
        {
            common::TextFile file(stream, "out.dxf");
            m_dxfResult = element.WriteDXF(file);
        }
        std::fclose(stream);
        return commontest::ReadBytes(path);
    }
    int m_dxfResult = 0;
};

TEST_F(StraightConductors, DefaultsOfEachClass) {
    // 40 feet along each axis at the default depth of 1.5 feet.
    auto horizontal = Make<GRD_GE02>();
    auto gem = Make<GRD_GE29>();
    auto slant = Make<GRD_GE10>();
    EXPECT_EQ(horizontal->vParameters, (std::vector<double>{0, 0, 40, 40, 1.5}));
    EXPECT_EQ(gem->vParameters, (std::vector<double>{0, 0, 40, 40, 1.5, 1, 2.5, 12}));
    EXPECT_EQ(slant->vParameters, (std::vector<double>{0, 0, -1.5, 40, 40, -1.5}));
    for (StraightConductor* c :
         {static_cast<StraightConductor*>(horizontal.get()), static_cast<StraightConductor*>(gem.get()),
          static_cast<StraightConductor*>(slant.get())}) {
        EXPECT_NEAR(c->ptEnd1.z, -0.4572, 1e-12) << c->sCode;
        EXPECT_NEAR(c->ptEnd2.x, 12.192, 1e-12) << c->sCode;
        EXPECT_NEAR(c->ptEnd2.y, 12.192, 1e-12) << c->sCode;
        EXPECT_EQ(c->sGroup, "MAIN-GND");
        EXPECT_EQ(c->sCondName, "COPPER");
        EXPECT_EQ(c->iPickPriority, 2);
    }
    EXPECT_EQ(horizontal->sName, "Horizontal Ground Conductor");
    EXPECT_EQ(gem->sName, "G.E.M.") << "not the directive's description";
    EXPECT_EQ(slant->sCode, "SLN_CON");
    EXPECT_EQ(horizontal->dPickFraction, -1.0);
}

TEST_F(StraightConductors, ClickGrabsAnEndOrTheWholeConductor) {
    const ViewTransform view = View(10);  // 10 pixels per metre: the conductor is 100 pixels long
    auto c = Conductor(0, 0, 10, 0);
    struct Case {
        const char* name;
        int x, y;
        int hit, mode;
        double fraction;
    };
    const Case cases[] = {
        {"5 pixels from the second end", 605, 503, 1, 2, 1.0},
        {"on the first end", 500, 500, 1, 1, 0.0},
        {"3 pixels off the middle, far from both ends", 550, 503, 1, 0, 0.5},
        {"9 pixels off the line", 550, 509, 0, 0, -1.0},
    };
    for (const Case& k : cases) {
        ElementEditState edit;
        EXPECT_EQ(c->HitTest(k.x, k.y, view, edit), k.hit) << k.name;
        EXPECT_EQ(edit.iDragMode, k.mode) << k.name;
        EXPECT_NEAR(edit.dPickFraction, k.fraction, 1e-9) << k.name;
        EXPECT_EQ(c->dPickFraction, -1.0) << k.name << ": the pick is the tool's until accepted";
        c->AcceptPick(edit);
        EXPECT_NEAR(c->dPickFraction, k.fraction, 1e-9) << k.name << ": accepted for the pick marks";
        EXPECT_EQ(c->iDragMode, k.mode) << k.name;
        c->dPickFraction = -1.0;
    }
    // The G.E.M. conductor grabs its ends alike.
    auto gem = Make<GRD_GE29>();
    gem->ptEnd1 = {0, 0, -0.5};
    gem->ptEnd2 = {10, 0, -0.5};
    EXPECT_EQ(gem->HitTest(605, 503, view, m_edit), 1);
    EXPECT_EQ(m_edit.iDragMode, 2);
}

TEST_F(StraightConductors, PlacementAndDragsWithGridRounding) {
    auto c = Make<GRD_GE02>();
    c->PlaceAt(3.1, 4.2, -9, 1);
    EXPECT_EQ(c->iDragMode, 1);
    EXPECT_EQ(c->ptEnd2.x, 3.1);
    EXPECT_NEAR(c->ptEnd2.z, -0.4572, 1e-12) << "the plan view leaves the depth";
    m_edit.iDragMode = 2;
    c->BeginDrag(m_edit, 3.1, 4.2, 0);
    EXPECT_EQ(c->DragTo(m_edit, m_view, 10.1, 4.3, 0, 0), 1) << "no snap: the caller rounds to the grid";
    EXPECT_EQ(c->ptEnd2.x, 10.1);
    g_Snapping = 1;
    c->EndDrag(m_edit, 0.5, 0.5, 0);
    EXPECT_EQ(c->ptEnd2.x, 10.0);
    EXPECT_EQ(c->ptEnd2.y, 4.5);
    EXPECT_EQ(c->ptEnd1.x, 3.1) << "the first end did not move in this drag";

    // The slant conductor drags with depth and tells its new length.
    auto slant = Make<GRD_GE10>();
    slant->ptEnd1 = {0, 0, -1};
    slant->ptEnd2 = {0, 0, -1};
    m_edit.iDragMode = 2;
    slant->BeginDrag(m_edit, 0, 0, -1);
    slant->DragTo(m_edit, m_view, 3, 4, -1, 0);
    EXPECT_EQ(slant->ptEnd2.z, -1);
    EXPECT_NEAR(slant->Length(), 5.0, 1e-12);
}

// An end drag from any view: the level conductors keep their depth, the slant conductor follows
// the cursor's height; an end that snapped to a point is left by the grid, a moved one rounded.
TEST_F(StraightConductors, EndDragsSnapsAndGridRounding) {
    struct Case {
        const char* name;
        bool slant;
        elementtest::EditorDrag drag;
        bool vertexSnap;
        int answer;
        Point3D first, second;  ///< after the grid rounding (0.5 m in plan)
    };
    const Point3D near(12.2, 0.1, -0.5);
    const Case cases[] = {
        {"side-view end drag, level conductor",
         false,
         2,
         {10, 0, -0.5},
         {12.1, 0, -3},
         false,
         1,
         {0, 0, -0.5},
         {12.0, 0, -0.5}},
        {"side-view end drag, slant conductor",
         true,
         2,
         {10, 0, -0.5},
         {12.1, 0, -3},
         false,
         1,
         {0, 0, -0.5},
         {12.0, 0, -3}},
        {"first end drag",
         false,
         1,
         {0, 0, -0.5},
         {-1.1, 2.4, -0.5},
         false,
         1,
         {-1.0, 2.5, -0.5},
         {10, 0, -0.5}},
        {"end snapped to a point", false, {2, {10, 0, -0.5}, {12.1, 0, -0.5}}, true, 0, {0, 0, -0.5}, near},
        {"whole move",
         false,
         0,
         {5, 0, -0.5},
         {6.1, 1.1, -0.5},
         true,
         0,
         {1.0, 1.0, -0.5},
         {11.0, 1.0, -0.5}},
    };
    g_Snapping = 1;
    m_host.snapPoints = {near};
    for (const Case& c : cases) {
        std::unique_ptr<StraightConductor> conductor;
        if (c.slant)
            conductor = Make<GRD_GE10>();
        else
            conductor = Make<GRD_GE02>();
        conductor->ptEnd1 = {0, 0, -0.5};
        conductor->ptEnd2 = {10, 0, -0.5};
        m_view.iVertexSnap = c.vertexSnap;
        EXPECT_EQ(elementtest::DragAndRound(*conductor, m_view, c.drag, {0.5, 0.5, 0}), c.answer) << c.name;
        for (const auto& [end, expected] :
             {std::pair{conductor->ptEnd1, c.first}, {conductor->ptEnd2, c.second}})
            EXPECT_NEAR(end.Distance(expected), 0, 1e-12)
                << c.name << ": " << end.x << ", " << end.y << ", " << end.z;
    }
}

TEST_F(StraightConductors, ScreenRectangleAroundTheEnds) {
    const ViewTransform view = View(10);
    const struct {
        std::unique_ptr<StraightConductor> conductor;
        int margin, enlargedMargin;
    } cases[] = {{Make<GRD_GE02>(), 2, 7}, {Make<GRD_GE29>(), 2, 7}, {Make<GRD_GE10>(), 2, 12}};
    for (const auto& c : cases) {
        c.conductor->ptEnd1 = {10, 4, -0.5};
        c.conductor->ptEnd2 = {-2, -3, -0.5};
        for (int enlarge : {0, 1}) {
            platform::IntRect rect;
            c.conductor->GetScreenRect(rect, view, enlarge);
            const int m = enlarge ? c.enlargedMargin : c.margin;
            EXPECT_EQ(rect.left, 480 - m) << c.conductor->sName << enlarge;
            EXPECT_EQ(rect.right, 600 + m) << c.conductor->sName << enlarge;
            EXPECT_EQ(std::min(rect.top, rect.bottom), 460 - m) << c.conductor->sName << enlarge;
            EXPECT_EQ(std::max(rect.top, rect.bottom), 530 + m) << c.conductor->sName << enlarge;
        }
    }
}

TEST_F(StraightConductors, Transformations) {
    auto c = Conductor(12, 10, 14, 10, -0.5);
    c->Scale(10, 10, 0, 2, 2, 2);
    EXPECT_NEAR(c->ptEnd1.x, 14, 1e-12);
    EXPECT_NEAR(c->ptEnd2.x, 18, 1e-12);
    EXPECT_NEAR(c->GetDepth(), 1.0, 1e-12) << "the depth scales about 0 as well";
    c->Rotate(10, 10, 0, std::acos(-1.0) / 2);
    EXPECT_NEAR(c->ptEnd1.x, 10, 1e-12);
    EXPECT_NEAR(c->ptEnd1.y, 14, 1e-12);
    c->Transform(0, 0, 0, 1);
    EXPECT_NEAR(c->ptEnd1.x, -10, 1e-12);
    c->Transform(0, 5, 0, 2);
    EXPECT_NEAR(c->ptEnd1.y, -4, 1e-12);
    c->Transform(0, 5, 0, 3);
    EXPECT_NEAR(c->ptEnd1.y, -4, 1e-12) << "other modes leave it";
}

TEST_F(StraightConductors, AxisAlignmentAndJoiningEnds) {
    // Ends at x 10.0 and 10.5 m, y 0 and 30 m: parallel to y on the grid line of its middle, 10.25
    // rounded to the 0.3048 m step.
    auto c = Conductor(10.0, 0, 10.5, 30);
    c->AlignToAxis();
    EXPECT_NEAR(c->ptEnd1.x, 10.3632, 1e-9);
    EXPECT_NEAR(c->ptEnd2.x, 10.3632, 1e-9);

    // Along x between two conductors along y that lie within four grid steps of its ends.
    auto joined = Conductor(0.0, 0.0, 10.0, 0.0);
    auto left = Conductor(0.5, -2, 0.5, 2);
    auto right = Conductor(9.2, -2, 9.2, 2);
    auto far = Conductor(13, -2, 13, 2);
    auto skew = Conductor(1, -2, 2, 2);
    joined->JoinEndsToCrossConductors({left.get(), right.get(), far.get(), skew.get(), joined.get()});
    EXPECT_EQ(joined->ptEnd1.x, 0.5);
    EXPECT_EQ(joined->ptEnd2.x, 9.2);
    EXPECT_EQ(joined->ptEnd1.y, 0.0);
}

TEST_F(StraightConductors, DataCheckLeavesAShortConductorOutWithoutAWarning) {
    // A 4/0 conductor (0.528 inch) of 0.1 foot is shorter than three diameters (0.132 foot): the
    // check asks to leave it out and the element stays as it is. It once raised a warning instead,
    // which ended every segmentation of a model holding such a stub.
    UseTestLibrary({{"4/0", 0.528}});
    auto stub = Conductor(0, 0, 0.1 * 0.3048, 0);
    stub->sCondName = "TESTCU";
    stub->sName = "Stub";
    const std::vector<double> before = stub->vParameters;
    int remove = 7;
    EXPECT_EQ(stub->Check(remove), 1);
    EXPECT_EQ(remove, 1);
    EXPECT_EQ(stub->vParameters, before);
    EXPECT_EQ(SolverState(*m_host.solver).bWarnings, 0);
    EXPECT_EQ(SolverState(*m_host.solver).sWarnings, "");
    SegmentTable segments;
    EXPECT_EQ(stub->Segment(segments, 0, 3), 1);
    EXPECT_EQ(segments.Count(), 0);

    auto good = Conductor(0, 0, 10, 0);
    good->sCondName = "TESTCU";
    EXPECT_EQ(good->Check(remove), 1);
    EXPECT_EQ(good->Segment(segments, 2, 5), 1);
    ASSERT_EQ(segments.Count(), 1);
    EXPECT_NEAR(segments[0].dDiameter, 0.528 * 0.0254, 1e-12);
    EXPECT_EQ(segments[0].iGroup, 2);
    EXPECT_EQ(segments[0].iElementIndex, 5);
    EXPECT_NEAR(segments[0].dLength, 10, 1e-12);

    // An unknown conductor joins the solver's list once and gets no message box.
    auto unknown = Conductor(0, 0, 10, 0);
    unknown->sCondName = "NOSUCH";
    EXPECT_EQ(unknown->Check(remove), 0);
    EXPECT_EQ(unknown->Check(remove), 0);
    EXPECT_THAT(SolverState(*m_host.solver).vMissingConductors, ElementsAre("NOSUCH/4/0"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StraightConductors, SlantConductorCheckAndDepth) {
    auto slant = Make<GRD_GE10>();
    slant->ptEnd1 = {0, 0, -0.5};
    slant->ptEnd2 = {0, 3, -2.0};
    slant->SetDepth(1.0);
    EXPECT_NEAR(slant->ptEnd1.z, -1.0, 1e-12);
    EXPECT_NEAR(slant->ptEnd2.z, -2.5, 1e-12);
    EXPECT_NEAR(slant->GetDepth(), 1.0, 1e-12);
    slant->ptEnd1 = {0, 0, -0.5};
    slant->ptEnd2 = {0, 3, -2.0};
    std::vector<ConductorListItem> list;
    slant->GetConductorList(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sKind, "Slant Ground Conductor");
    EXPECT_NEAR(list[0].dDepth, 0.5 * 3.28083989501312, 1e-9) << "the shallower end";
    EXPECT_NEAR(list[0].dLength, std::hypot(3.0, 1.5) * 3.28083989501312, 1e-9);

    // 0.04 foot is shorter than one diameter of 0.528 inch (0.044 foot).
    UseTestLibrary({{"4/0", 0.528}});
    slant->sCondName = "TESTCU";
    slant->ptEnd2 = {0.04 * 0.3048, 0, -0.5};
    int remove = 0;
    EXPECT_EQ(slant->Check(remove), 1);
    EXPECT_EQ(remove, 1) << "left out of the analysis";
    g_DeveloperTree = 1;
    EXPECT_EQ(slant->Check(remove), 1);
    EXPECT_EQ(remove, 0) << "the developer layout keeps any length";
}

TEST_F(StraightConductors, VerticalSlantConductorSeenFromTheTop) {
    auto slant = Make<GRD_GE10>();
    slant->ptEnd1 = {1, 1, -0.5};
    slant->ptEnd2 = {1, 1, -3};
    slant->iSelected = 1;
    platform::testing::RecordingDc dc;
    slant->Draw2D(dc, View(10));
    EXPECT_THAT(dc.Forms("Ellipse"), ElementsAre("Ellipse(504,484,517,497)")) << "a circle of radius 6";
    EXPECT_TRUE(dc.Forms("LineTo").empty());
    EXPECT_EQ(slant->HitTest(513, 488, View(10), m_edit), 1);
    EXPECT_EQ(m_edit.iDragMode, 1) << "the first end answers first";
}

TEST_F(StraightConductors, DrawingOfTheHorizontalConductor) {
    m_host.layers[0].colour = platform::Rgb(0, 0, 255);
    auto c = Conductor(0, 0, 10, 0);
    platform::testing::RecordingDc dc;
    c->Draw2D(dc, View(10));
    EXPECT_EQ(dc.Text(),
              "SelectPen(Solid,0,0xFF0000)\nMoveTo(500,500)\nLineTo(600,500)\nSelectPen(Solid,0,0x000000)\n");

    // Selected, with a pick in the middle: squares at the ends, the pick marked.
    c->iSelected = 1;
    c->dPickFraction = 0.5;
    dc.Clear();
    c->Draw2D(dc, View(10));
    EXPECT_EQ(dc.Forms("SelectPen").front(), "SelectPen(Solid,0,0x0000FF)") << "red while selected";
    EXPECT_EQ(dc.Forms("Rectangle").size(), 2u);
    EXPECT_EQ(dc.Forms("LineTo").size(), 1u + 2 + 2) << "the line, the cross and the x of the pick";

    // A conductor of no length is a small circle.
    auto point = Conductor(1, 1, 1, 1);
    dc.Clear();
    point->Draw2D(dc, View(10));
    EXPECT_THAT(dc.Forms("Ellipse"), ElementsAre("Ellipse(506,486,515,495)"));
}

TEST_F(StraightConductors, DxfLines) {
    auto c = Conductor(1, 2, 3, 4, -0.5);
    iDxfUnits = 1;
    dDxfOffsets[0] = 100;
    EXPECT_EQ(
        Dxf(*c),
        "0\r\nLINE\r\n8\r\nLAYER_1\r\n10\r\n103.2808\r\n20\r\n6.5617\r\n11\r\n109.8425\r\n21\r\n13.1234\r\n");
    EXPECT_EQ(m_dxfResult, 1);
    iDxfDimensions = 1;
    EXPECT_THAT(Dxf(*c), HasSubstr("30\r\n-1.6404\r\n11\r\n"));
    iDxfDimensions = 2;
    EXPECT_EQ(Dxf(*c), "");
    EXPECT_EQ(m_dxfResult, 0);
    EXPECT_THAT(Messages(), ElementsAre("Invalid iDxfDimensions in CDXFio::GetDxfScaleFactor()"));
}

TEST_F(StraightConductors, TrimExtendAndSplitAgainstTheModel) {
    // A conductor from (0,0) to (10,0) crossed by conductors at x = 2, 5 and 8.
    for (double x : {2.0, 5.0, 8.0})
        AddToModel(x, -1, x, 1);
    auto c = Conductor(0, 0, 10, 0);
    c->dPickFraction = 0.6;
    int counter = 0;
    std::unique_ptr<Electrode> rest = c->TrimAtPick(counter);
    EXPECT_EQ(counter, 1);
    EXPECT_NEAR(c->ptEnd2.x, 5, 1e-9) << "kept up to the crossing before the pick";
    ASSERT_NE(rest, nullptr);
    auto* piece = static_cast<GRD_GE02*>(rest.get());
    EXPECT_NEAR(piece->ptEnd1.x, 8, 1e-9);
    EXPECT_NEAR(piece->ptEnd2.x, 10, 1e-9);
    EXPECT_EQ(c->dPickFraction, -1.0);

    // Extending moves each end outward onto the nearest conductor at or beyond it.
    m_host.elements.clear();
    for (double x : {-3.0, -1.0, 12.0})
        AddToModel(x, -1, x, 1);
    auto extended = Conductor(0, 0, 10, 0);
    EXPECT_EQ(extended->ExtendEndsToCrossings(), 1);
    EXPECT_NEAR(extended->ptEnd1.x, -1, 1e-9);
    EXPECT_NEAR(extended->ptEnd2.x, 12, 1e-9);

    // A polygon from x = 2 to 8: side 0 keeps the pieces outside, moved 0.5 m back from the cuts.
    const std::vector<Point3D> square = {{2, -5, 0}, {8, -5, 0}, {8, 5, 0}, {2, 5, 0}};
    std::vector<std::unique_ptr<Electrode>> pieces;
    EXPECT_EQ(Conductor(0, 0, 10, 0)->SplitAtIntersections(0, square, 0, 0, 0.5, pieces), 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(static_cast<GRD_GE02*>(pieces[0].get())->ptEnd2.x, 1.5, 1e-9);
    EXPECT_NEAR(static_cast<GRD_GE02*>(pieces[1].get())->ptEnd1.x, 8.5, 1e-9);
    pieces.clear();
    EXPECT_EQ(Conductor(3, 0, 7, 0)->SplitAtIntersections(0, square, 0, 0, 0.5, pieces), 1)
        << "wholly inside";
    EXPECT_EQ(Conductor(3, 0, 7, 0)->SplitAtIntersections(1, square, 0, 0, 0.5, pieces), 0);
    EXPECT_TRUE(pieces.empty());
}

TEST_F(StraightConductors, SubstitutionsCarryTheEnds) {
    auto c = Make<GRD_GE02>();
    c->sName = "Run 4";
    std::unique_ptr<Electrode> gem = c->SubstituteGemElement(0.3048, 50);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->iType, 29);
    EXPECT_EQ(gem->sName, "Run 4");
    EXPECT_NEAR(gem->vParameters[7], 12.0, 1e-12) << "trench width in inches";
    EXPECT_EQ(gem->vParameters[6], 50);
    EXPECT_EQ(gem->vParameters[5], 1);
    EXPECT_NEAR(gem->vParameters[2], 40, 1e-12);
    EXPECT_EQ(SubstituteElement(*Make<GRD_GE29>(), 1, {0.3, 50}), nullptr)
        << "a G.E.M. conductor is not substituted";
    EXPECT_EQ(SubstituteElement(*Make<GRD_GE29>(), 3, {}), nullptr);

    // The program's own class, and a stand-in class that shows the parameters as written.
    std::unique_ptr<Electrode> real = c->SubstituteShieldConductor();
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->iType, ElementType::kShieldConductor);
    const auto shield = elementtest::ScopedTestClass::For<ElementType::kShieldConductor>();
    std::unique_ptr<Electrode> line = c->SubstituteShieldConductor();
    ASSERT_NE(line, nullptr);
    EXPECT_THAT(line->vParameters,
                Pointwise(DoubleNear(1e-9), std::vector<double>{2, 0, 0, -1.5, 40, 40, -1.5}));
    const auto polyline = elementtest::ScopedTestClass::For<ElementType::kPolygonalLine>();
    auto slant = Make<GRD_GE10>();
    slant->ptEnd2.z = -5 * 0.3048;
    std::unique_ptr<Electrode> drawn = slant->SubstitutePolygonalLine();
    ASSERT_NE(drawn, nullptr);
    EXPECT_THAT(drawn->vParameters, Pointwise(DoubleNear(1e-9), std::vector<double>{1, 1, 1, -1, -1, -2, 2, 0,
                                                                                    0, -1.5, 40, 40, -5}));
}

struct GemCase {
    const char* name;
    std::vector<SoilLayer> soil;
    double expected;
};

TEST_F(StraightConductors, GemDiameterFromTheSoilAtTheConductor) {
    // A conductor of 0.0134 m in a 0.3048 m trench filled with 2.5 ohm-metres.
    UseTestLibrary({{"4/0", 0.0134 / 0.0254}});
    const double d = 0.0134;
    const double w = 0.3048;
    const GemCase cases[] = {
        {"uniform soil of 100 ohm-metres", {{0, 100, 10}}, 0.2819},
        {"below a top layer 0.3 m thick, the second layer's 400 ohm-metres",
         {{0.3, 100, 10}, {0, 400, 10}},
         w * std::pow(d / w, 2.5 / 400)},
        {"within a top layer 2 m thick", {{2, 100, 10}, {0, 400, 10}}, 0.2819},
    };
    for (const GemCase& k : cases) {
        m_host.soilLayers = k.soil;
        auto gem = Make<GRD_GE29>();
        gem->sCondName = "TESTCU";
        SegmentTable segments;
        ASSERT_EQ(gem->Segment(segments, 0, 0), 1) << k.name;
        ASSERT_EQ(segments.Count(), 1) << k.name;
        EXPECT_NEAR(segments[0].dDiameter, k.expected, 5e-5) << k.name;
    }
    auto off = Make<GRD_GE29>();
    off->sCondName = "TESTCU";
    off->SetGemResistivity(0);
    SegmentTable segments;
    off->Segment(segments, 0, 0);
    EXPECT_NEAR(segments[0].dDiameter, d, 1e-12) << "without filling the conductor's own diameter";
}

TEST_F(StraightConductors, GemSwitchWidthAndCheck) {
    auto gem = Make<GRD_GE29>();
    gem->SetGemResistivity(0);
    EXPECT_EQ(gem->vParameters[5], 0);
    EXPECT_EQ(gem->GetGemResistivity(), std::numeric_limits<double>::infinity());
    gem->SetDiameterOrWidth(0.3);
    EXPECT_EQ(gem->vParameters[5], 1);
    EXPECT_EQ(gem->GetGemResistivity(), 2.5) << "the previous resistivity";
    EXPECT_EQ(gem->GetDiameterOrWidth(), 0.3);

    UseTestLibrary({{"4/0", 0.528}});
    struct Case {
        const char* name;
        double width, resistivity;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {"40 inches at 1.5 feet deep", 40, 2.5, 0, "Maximum allowable trench width is 32.40 inches"},
        {"half an inch", 0.5, 2.5, 0, "Minimum allowable trench width is 1.000 inches"},
        {"negative resistivity", 12, -1, 0, "Negative resistivity not allowed."},
        {"a foot", 12, 2.5, 1, ""},
    };
    for (const Case& k : cases) {
        auto g = Make<GRD_GE29>();
        g->sCondName = "TESTCU";
        g->vParameters[6] = k.resistivity;
        g->vParameters[7] = k.width;
        g->ParametersToGeometry();
        SolverState(*m_host.solver).sWarnings.clear();
        int remove = 0;
        EXPECT_EQ(g->Check(remove), k.result) << k.name;
        EXPECT_THAT(SolverState(*m_host.solver).sWarnings, HasSubstr(k.text)) << k.name;
    }
}

TEST_F(StraightConductors, BillsOfMaterials) {
    auto gem = Make<GRD_GE29>();
    gem->ptEnd2 = {100 * 0.3048, 0, gem->ptEnd1.z};
    std::vector<MaterialItem> items;
    EXPECT_EQ(gem->GetMaterials(items), 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].sDescription, "COPPER/4/0");
    EXPECT_NEAR(items[0].dQuantity, 100, 1e-9);
    EXPECT_EQ(items[0].sUnit, "feet");
    EXPECT_EQ(items[1].sDescription, "G.E.M.");
    EXPECT_NEAR(items[1].dQuantity, 100, 1e-9) << "100 feet of a one-foot-square trench";
    EXPECT_EQ(items[1].sUnit, "cubic feet");
    g_EnglishUnits = 0;
    gem->GetMaterials(items);
    EXPECT_NEAR(items[0].dQuantity, 30.48, 1e-9);
    EXPECT_EQ(items[0].sUnit, "meters");
    EXPECT_NEAR(items[1].dQuantity, 2.8316846592, 1e-9);
    EXPECT_EQ(items[1].sUnit, "cubic meters");

    auto slant = Make<GRD_GE10>();
    slant->ptEnd1 = {0, 0, -1};
    slant->ptEnd2 = {0, 3, -5};
    slant->GetMaterials(items);
    EXPECT_NEAR(items[0].dQuantity, 5, 1e-9) << "the 3-D length";
    std::string text;
    slant->GetDescription(text);
    EXPECT_EQ(text, "Slant Ground Conductor, COPPER/4/0, Group MAIN-GND (5.000 meters)");
}

}  // namespace
