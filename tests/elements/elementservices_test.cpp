/*
 * Checks what an electrode offers the rest of the program: snapping of dragged points, colours and
 * pens, attribute copies, conductor look-ups, report and DXF text, and segments for the solver.
 * The elements are test conductors that draw on the fixture's m_host, so a test first sets the
 * host's snap points, layers, elements or solver and then calls the element. Conductors made with
 * a null host show what remains without a ground model. The look-up test also points the global
 * library g_Lbe at a folder of its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "elements/dxf/dxflayername.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "library/clbe.h"
#include "library/conductorformulas.h"
#include "render/viewtransform.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/segmenttable.h"
#include "tests/elements/elementfixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using elementtest::ElementTest;
using elementtest::MakeTestConductor;
using elementtest::TestConductor;
using platform::Rgb;
using ::testing::ElementsAre;

TEST_F(ElementTest, SnapRulesOfADraggedEnd) {
    // The anchor is the conductor's other end at (10, 0). The host snaps to its snap points within
    // 0.3048 m; the orthogonal tolerance is 0.017453 (one degree).
    const Point3D anchor(10, 0, 0);
    struct Case {
        const char* name;
        // Switches for the three kinds of snap: 1 is on and 0 is off.
        int line, vertex, ortho;
        Point3D snapPoint;
        Point3D dragged;
        Point3D result;
        // The expected return value. It does not simply say whether the point moved: straightening
        // with the orthogonal snap alone moves the point and still returns 0.
        int snapped;
    };
    // Lies beyond the snap distance of every dragged point, so it stands for having nothing near.
    const Point3D far(500, 500, 0);
    // The orthogonal test compares the smaller offset from the anchor with the larger. For (20,
    // 0.17) it is 0.17 / 10 = 0.017, below 0.017453, so y becomes the anchor's 0; for (20, 0.18)
    // it is 0.018 and the point stays. With the line snap also on, (10.1, 20) is straightened to x
    // = 10 and then caught by the line point at 10.05. With vertex and orthogonal snap, a near
    // point takes precedence, so (20, 0.2) is kept although it is off the axis.
    const Case cases[] = {
        {"all snaps off", 0, 0, 0, far, {20, 0.1, 0}, {20, 0.1, 0}, 0},
        {"orthogonal only, nearly horizontal", 0, 0, 1, far, {20, 0.1, 0}, {20, 0, 0}, 0},
        {"orthogonal only, just within one degree", 0, 0, 1, far, {20, 0.17, 0}, {20, 0, 0}, 0},
        {"orthogonal only, just beyond one degree", 0, 0, 1, far, {20, 0.18, 0}, {20, 0.18, 0}, 0},
        {"orthogonal only, nearly vertical", 0, 0, 1, far, {10.1, -20, 0}, {10, -20, 0}, 0},
        {"line and orthogonal, straightened onto a line",
         1,
         0,
         1,
         {10.05, 20, 0},
         {10.1, 20, 0},
         {10.05, 20, 0},
         1},
        {"line and orthogonal, straightened, no line near", 1, 0, 1, far, {20, 0.1, 0}, {20, 0, 0}, 1},
        {"line and orthogonal, skew, point near", 1, 0, 1, {15.1, 5.1, 0}, {15, 5, 0}, {15.1, 5.1, 0}, 1},
        {"line and orthogonal, skew, nothing near", 1, 0, 1, far, {15, 5, 0}, {15, 5, 0}, 0},
        {"vertex only, point near", 0, 1, 0, {15.1, 5, 0}, {15, 5, 0}, {15.1, 5, 0}, 1},
        {"vertex only, nothing near", 0, 1, 0, far, {20, 0.1, 0}, {20, 0.1, 0}, 0},
        {"line only, nothing near", 1, 0, 0, far, {20, 0.1, 0}, {20, 0.1, 0}, 0},
        {"vertex and orthogonal, nothing near, straightened", 0, 1, 1, far, {20, 0.1, 0}, {20, 0, 0}, 1},
        {"vertex and orthogonal, nothing near, skew", 0, 1, 1, far, {15, 5, 0}, {15, 5, 0}, 0},
        {"vertex and orthogonal, point near wins", 0, 1, 1, {20, 0.2, 0}, {20, 0.1, 0}, {20, 0.2, 0}, 1},
    };
    auto element = MakeTestConductor(&m_host);
    for (const Case& c : cases) {
        m_view.iLineSnap = c.line;
        m_view.iVertexSnap = c.vertex;
        m_view.iOrthoSnap = c.ortho;
        m_host.snapPoints = {c.snapPoint};
        // A copy, because SnapDragPoint moves the point it is given.
        Point3D p = c.dragged;
        EXPECT_EQ(element->SnapDragPoint(m_view, p, anchor), c.snapped) << c.name;
        EXPECT_EQ(p.x, c.result.x) << c.name;
        EXPECT_EQ(p.y, c.result.y) << c.name;
    }

    // Without a ground model nothing snaps to points, but the axis alignment still applies.
    auto loose = MakeTestConductor(nullptr);
    m_view.iLineSnap = m_view.iVertexSnap = m_view.iOrthoSnap = 1;
    Point3D p(20, 0.1, 0);
    // Returns 1 although no point was found, because the straightening took place with line or
    // vertex snap on, as in the table above.
    EXPECT_EQ(loose->SnapDragPoint(m_view, p, anchor), 1);
    EXPECT_EQ(p.y, 0.0);
}

TEST_F(ElementTest, SnapToConductorNeedsLineOrVertexSnap) {
    auto element = MakeTestConductor(&m_host);
    // Only 0.1 m from the first test point, well inside the snap distance, so a result of 0 must
    // come from the switches and not from the distance.
    m_host.snapPoints = {{1.1, 1, 0}};
    Point3D p(1, 1, 0);
    EXPECT_EQ(element->SnapToConductor(m_view, p), 0) << "both off";
    EXPECT_EQ(p.x, 1.0);
    m_view.iOrthoSnap = 1;
    EXPECT_EQ(element->SnapToConductor(m_view, p), 0)
        << "the orthogonal snap does not move points onto elements";
    m_view.iVertexSnap = 1;
    EXPECT_EQ(element->SnapToConductor(m_view, p), 1);
    EXPECT_EQ(p.x, 1.1);
    // About 2.8 m from the snap point: the call must return 0 and leave the coordinates as they
    // were.
    Point3D away(3, 3, 0);
    EXPECT_EQ(element->SnapToConductor(m_view, away), 0);
    EXPECT_EQ(away.x, 3.0);
}

TEST_F(ElementTest, DrawColourAndLayerPen) {
    m_host.layers[6].colour = Rgb(1, 2, 3);
    m_host.layers[6].iLineType = 2;
    auto element = MakeTestConductor(&m_host);
    element->iGndLayer = 6;
    struct Case {
        const char* name;
        int highlight;
        int selected;
        int layer;
        platform::Color colour;
    };
    // The order of precedence is highlight, then selection, then the layer's colour. A highlight
    // of 9 has no entry in the colour table and must fall through to the layer instead of being
    // used as an index. Layer -1 has no colour to look up and gives black.
    const Case cases[] = {
        {"highlight wins over selection", 3, 1, 6, g_HighlightColors[3]},
        {"selected", 0, 1, 6, Rgb(255, 0, 0)},
        {"layer colour", 0, 0, 6, Rgb(1, 2, 3)},
        {"no layer is black", 0, 0, -1, Rgb(0, 0, 0)},
        {"a highlight beyond the colours is none", 9, 0, 6, Rgb(1, 2, 3)},
    };
    for (const Case& c : cases) {
        element->iHighlight = c.highlight;
        element->iSelected = c.selected;
        element->iGndLayer = c.layer;
        EXPECT_EQ(element->GetDrawColor(), c.colour) << c.name;
    }

    ViewTransform view;
    view.iPenWidth = 4;
    struct PenCase {
        int lineType;
        platform::PenStyle style;
        int width;
    };
    // Expected pens for a view pen width of 4. Types 1 to 3 choose a pattern and come with width
    // 0; the others are solid and differ only in width.
    const PenCase pens[] = {
        {0, platform::PenStyle::Solid, 4}, {1, platform::PenStyle::Dot, 0},
        {2, platform::PenStyle::Dash, 0},  {3, platform::PenStyle::DashDot, 0},
        {4, platform::PenStyle::Solid, 2}, {5, platform::PenStyle::Solid, 3},
        {6, platform::PenStyle::Solid, 0},
    };
    // The cases above leave a highlight of 9 behind. It is cleared here so that the pen's colour
    // can only come from layer 6.
    element->iHighlight = 0;
    element->iSelected = 0;
    element->iGndLayer = 6;
    for (const PenCase& c : pens) {
        // Changed in the host alone: the element must look its layer up again for each pen instead
        // of keeping an earlier line type.
        m_host.layers[6].iLineType = c.lineType;
        const platform::Pen pen = element->LayerPen(view);
        EXPECT_EQ(pen.style, c.style) << "line type " << c.lineType;
        EXPECT_EQ(pen.width, c.width) << "line type " << c.lineType;
        EXPECT_EQ(pen.color, Rgb(1, 2, 3));
    }
}

TEST_F(ElementTest, ThreeDimensionalColourByConductorMaterial) {
    auto element = MakeTestConductor(&m_host);
    struct Case {
        const char* conductor;
        platform::Color colour;
    };
    // COPPERCLAD_STEEL takes the copper colour although STEEL is in its name too. The match is
    // case-sensitive and knows no short forms, so "aluminum" and "CU" both get the neutral grey.
    for (const Case& c : {Case{"COPPER", Rgb(160, 130, 0)}, Case{"ALUMINUM", Rgb(190, 190, 190)},
                          Case{"CU", Rgb(150, 150, 150)}, Case{"COPPERCLAD_STEEL", Rgb(160, 130, 0)},
                          Case{"STEEL", Rgb(120, 120, 190)}, Case{"aluminum", Rgb(150, 150, 150)}}) {
        element->sCondName = c.conductor;
        EXPECT_EQ(element->GetColor(), c.colour) << c.conductor;
    }
}

TEST_F(ElementTest, AttributeCopyForSubstitutions) {
    auto source = MakeTestConductor(&m_host);
    source->sName = "Old";
    source->sGroup = "G7";
    source->sCondName = "";
    source->sCondSize = "2/0";
    source->sSdaGroup = "";
    source->iSelectGroup = 2;
    source->iGndLayer = 5;
    source->dStrikingFactor = 0.5;
    source->dGroundLevel = 1.0;
    // The type, the auxiliary texts and the list index are given values unlike the defaults, so
    // that copying them by mistake would show.
    source->iLsaType = 2;
    source->vAuxData = {"aux"};
    source->iListIndex = 8;
    auto target = MakeTestConductor(&m_host);
    // Target values are changed beforehand to prove the reset: 99.0 must return to 0.0 and CHANGED
    // to the default structural group before the source's attributes are applied.
    target->vParameters[0] = 99.0;
    target->sSdaGroup = "CHANGED";

    source->CopyAttributesTo(*target);
    EXPECT_EQ(target->sName, "Old");
    EXPECT_EQ(target->sGroup, "G7");
    EXPECT_EQ(target->sCondName, "COPPER") << "an empty source value leaves the default";
    EXPECT_EQ(target->sCondSize, "2/0");
    EXPECT_EQ(target->sSdaGroup, "SDA-DEFAULT") << "the target's own default structural group";
    EXPECT_EQ(target->iSelectGroup, 2);
    EXPECT_EQ(target->iGndLayer, 5);
    EXPECT_EQ(target->dStrikingFactor, 0.5);
    EXPECT_EQ(target->dGroundLevel, 1.0);
    EXPECT_EQ(target->iLsaType, 0) << "not copied";
    EXPECT_TRUE(target->vAuxData.empty()) << "not copied";
    EXPECT_EQ(target->iListIndex, 0) << "not copied";
    EXPECT_EQ(target->vParameters[0], 0.0) << "the target starts from its defaults";
}

TEST_F(ElementTest, ConductorDataFromTheLibrary) {
    commontest::TempFolder root("elements_lbe");
    std::filesystem::create_directories(root.Path() / "APPS/LBE/datalib");
    // The library derives the diameter from the capacitive reactance column.
    commontest::WriteBytes(root.File("APPS/LBE/datalib/TESTCU.con"),
                           "Type: TESTCU\r\n"
                           "Start Data ---------------------------------\r\n"
                           "4/0     0.2639  0.2650  0.4972  " +
                               common::CFormat("%.17g", library::CapacitiveReactanceFromDiameter(0.528)) +
                               "  9999.00  211.600  0.5280\r\n"
                               "     0   19  0.1055  0  0  0.0000  0  3381.9\r\n"
                               "            9999.0000\r\n");
    const std::string savedFolder = g_Lbe.sLibraryDir;
    // The library looks for TESTCU.con in datalib below this folder, so the path must match the
    // folders created above.
    g_Lbe.sLibraryDir = root.File("APPS/LBE/");

    auto element = MakeTestConductor(&m_host);
    element->sCondName = "TESTCU";
    element->sCondSize = "4/0";
    double resistance = 0.0;
    double diameter = 0.0;
    double permeability = 0.0;
    ASSERT_EQ(element->GetConductorParameters(resistance, diameter, permeability), 1);
    // 0.528 in times 0.0254 m is 0.0134112 m.
    EXPECT_NEAR(diameter, 0.0134112, 1e-12) << "0.528 in";
    double ohmsPerMile = 0, gmr = 0, inches = 0, ampacity = 0, mu = 0;
    // Asks the library directly for the same conductor at 60 Hz, to have reference values in its
    // own units.
    ASSERT_EQ(g_Lbe.GetConductorData(60.0, "TESTCU", "4/0", ohmsPerMile, gmr, inches, ampacity, mu), 1);
    EXPECT_DOUBLE_EQ(resistance, ohmsPerMile / 1609.344) << "ohms per mile to ohms per metre at 60 Hz";
    EXPECT_EQ(permeability, mu);
    element->UpdateConductorRadius();
    // Half of the diameter found above: 0.0134112 / 2.
    EXPECT_NEAR(element->radius, 0.0067056, 1e-12);
    EXPECT_TRUE(Messages().empty());

    // Only the type changes. The size 4/0 stays and appears in the message together with the
    // element's name.
    element->sCondName = "NOSUCH";
    element->sName = "Ring";
    EXPECT_EQ(element->GetConductorParameters(resistance, diameter, permeability), 0);
    const std::string expected =
        "Unable to locate parameters of conductor type NOSUCH, size 4/0\r\nGround Electrode Name: Ring";
    EXPECT_THAT(Messages(), ElementsAre(expected));
    element->UpdateConductorRadius();
    EXPECT_EQ(element->radius, 0.01) << "the radius of an unknown conductor";
    g_Lbe.sLibraryDir = savedFolder;

    // The analysis frequency is the solver's: its host record's, else the case analysis's base
    // frequency, 60 Hz without either.
    EXPECT_EQ(element->GetSystemFrequency(), 60.0);
    SolverHostRecord host{0, "Station"};
    host.dFrequency = 50.0;
    m_host.solver = std::make_unique<M139Slvr>();
    // The 50 Hz record exists but is not linked to the solver yet, so the fallback of 60 Hz still
    // applies.
    EXPECT_EQ(element->GetSystemFrequency(), 60.0);
    // Regression: the case's base frequency was ignored and the look-ups always used 60 Hz.
    SolverState(*m_host.solver).hooks.AnalysisBaseFrequency = [] { return 50.0; };
    EXPECT_EQ(element->GetSystemFrequency(), 50.0);
    SolverState(*m_host.solver).hooks.AnalysisBaseFrequency = [] { return 0.0; };
    EXPECT_EQ(element->GetSystemFrequency(), 60.0) << "no base frequency known";
    // 40 differs from both the hook's 0 and the fallback of 60, so only the host record can supply
    // it.
    host.dFrequency = 40.0;
    SolverState(*m_host.solver).pHost = &host;
    EXPECT_EQ(element->GetSystemFrequency(), 40.0) << "the host record wins";
}

TEST_F(ElementTest, ReportLineAndDxfLayer) {
    auto element = MakeTestConductor(&m_host);
    EXPECT_EQ(element->FormatReportLine(),
              "   HOR_CON   MAIN-GND       5.00       0.00     COPPER        4/0\n");

    // Titles are trimmed and put in upper case, and characters other than letters and digits
    // become underscores: "Layer #2" gives LAYER__2, with one for the blank and one for the sign.
    // Long titles end after 30 characters. A layer without a title is named by its index plus one,
    // so index 2 gives LAYER_3 and -1 gives LAYER_0. The 8 on the first line is the DXF group code
    // for a layer name.
    m_host.layers[0].sTitle = " Main grid ";
    m_host.layers[1].sTitle = "Layer #2";
    m_host.layers[3].sTitle = "Tierra \xE9 40 characters long title ........";
    struct Case {
        int layer;
        const char* text;
    };
    for (const Case& c : {Case{0, "8\nMAIN_GRID\n"}, Case{1, "8\nLAYER__2\n"}, Case{2, "8\nLAYER_3\n"},
                          Case{3, "8\nTIERRA___40_CHARACTERS_LONG_TI\n"}, Case{-1, "8\nLAYER_0\n"}}) {
        element->iGndLayer = c.layer;
        std::string text;
        EXPECT_EQ(element->WriteDxfLayer(text), 1);
        EXPECT_EQ(text, c.text) << c.layer;
    }
    // A title wins over the index, even when it is a single letter.
    EXPECT_EQ(DxfLayerName("x", 0), "X");
}

TEST_F(ElementTest, OnlyPlotScalesRecomputeTheirLegend) {
    // The second argument sets the kind of element. Those made with 35 must each be told once and
    // the one made with 2 not at all. The frame that makes the call is not in the host's list
    // itself.
    m_host.elements.push_back(MakeTestConductor(&m_host, 35));
    m_host.elements.push_back(MakeTestConductor(&m_host, 2));
    m_host.elements.push_back(MakeTestConductor(&m_host, 35));
    auto frame = MakeTestConductor(&m_host);
    frame->InvalidateEquiScales();
    std::vector<int> counts;
    for (const auto& element : m_host.elements)
        counts.push_back(static_cast<TestConductor&>(*element).legendInvalidations);
    EXPECT_THAT(counts, ElementsAre(1, 0, 1));
}

TEST_F(ElementTest, SegmentsForTheSolver) {
    m_host.solver = std::make_unique<M139Slvr>();
    auto element = MakeTestConductor(&m_host);
    // Half of the diameter expected in the segment below, 0.01.
    element->radius = 0.005;
    SegmentTable segments;
    // The whole conductor becomes a single segment. The arguments 3 and 7 come back as its group
    // and element index.
    ASSERT_EQ(element->Segment(segments, 3, 7), 1);
    ASSERT_EQ(segments.Count(), 1);
    const CCondSeg* segment = segments.At(0);
    EXPECT_EQ(segment->pOwner, element.get());
    EXPECT_EQ(segment->pSolver, m_host.solver.get());
    EXPECT_EQ(segment->iGroup, 3);
    EXPECT_EQ(segment->iElementIndex, 7);
    EXPECT_EQ(segment->iPlacement, 1);
    EXPECT_EQ(segment->iKind, 0);
    EXPECT_EQ(segment->sCondType, "COPPER");
    EXPECT_EQ(segment->sCondSize, "4/0");
    EXPECT_EQ(segment->dDiameter, 0.01);
    EXPECT_EQ(segment->dResistancePerLength, 1e-4);
    // The default conductor runs 10 ft at a depth of 1.5 ft. That gives a length of 3.048 m, a
    // resistance of 3.048 times 1e-4 ohms, and a centre at x = 1.524 and z = -0.4572.
    EXPECT_NEAR(segment->dLength, 3.048, 1e-12);
    EXPECT_NEAR(segment->dResistance, 3.048e-4, 1e-15);
    EXPECT_NEAR(segment->ptCentre.x, 1.524, 1e-12);
    EXPECT_NEAR(segment->ptCentre.z, -0.4572, 1e-12);

    std::vector<int> a;
    std::vector<int> b;
    const Point3D top(0, 0, 0);
    const Point3D bottom(0, 0, -3);
    // The three calls differ only in the kind, the number before the two lists. Kinds 0 and 2 go
    // to the solver's conductor segments and kind 1 to its contributing segments. The pointers
    // returned are the tables' own entries and not copies.
    CCondSeg* plain = element->AddPostArraySegment(1, 1, top, bottom, 0.05, 1e-3, 1.0, 2, 0, a, b);
    CCondSeg* contributing = element->AddPostArraySegment(1, 1, top, bottom, 0.05, 1e-3, 1.0, 2, 1, a, b);
    CCondSeg* equivalent = element->AddPostArraySegment(1, 1, top, bottom, 0.05, 1e-3, 1.0, 2, 2, a, b);
    ASSERT_EQ(m_host.solver->ConductorSegments().Count(), 2);
    EXPECT_EQ(m_host.solver->ConductorSegments().At(0), plain);
    EXPECT_EQ(m_host.solver->ConductorSegments().At(1), equivalent);
    ASSERT_EQ(m_host.solver->ContributingSegments().Count(), 1);
    EXPECT_EQ(m_host.solver->ContributingSegments().At(0), contributing);
    EXPECT_THAT(a, ElementsAre(0));
    EXPECT_THAT(b, ElementsAre(0));
    EXPECT_EQ(plain->iKind, 0);
    EXPECT_EQ(contributing->iKind, 1);
    EXPECT_EQ(equivalent->iKind, 2);
    EXPECT_EQ(equivalent->sCondType, "Equivalent");
    EXPECT_EQ(equivalent->sCondSize, "EQ_3.0") << "|ln 0.05| = 2.996";
    EXPECT_EQ(contributing->sCondType, "COPPER");

    // One contributing segment exists, so index 0 is the only valid one. Index 1 is past the end,
    // -1 is below the start, and a null segment must be ignored without harm.
    element->LinkEquivalentSegment(equivalent, 0);
    element->LinkEquivalentSegment(equivalent, 1);
    element->LinkEquivalentSegment(equivalent, -1);
    element->LinkEquivalentSegment(nullptr, 0);
    EXPECT_THAT(equivalent->vEquivalenced, ElementsAre(0)) << "only contributing segments that exist";

    auto loose = MakeTestConductor(nullptr);
    // Without a host there is no solver to take the segment, so the call returns null.
    EXPECT_EQ(loose->AddPostArraySegment(1, 1, top, bottom, 0.05, 1e-3, 1.0, 2, 0, a, b), nullptr);
}

}  // namespace
