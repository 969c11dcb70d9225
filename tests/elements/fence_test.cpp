// The fence post array: where its posts stand, its parameters and older record, the bill of
// materials, the data check and the segments it gives the solver, post by post or, for a long
// fence in equivalent mode, through one buried equivalent conductor per span.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/lengthunits.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/grd_ge04.h"
#include "elements/grd_ge43.h"
#include "elements/materialitem.h"
#include "elements/postpath.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solvermodel.h"
#include "tests/elements/conductorfixture.h"
#include "tests/elements/optionsmodel.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using elementtest::OptionsModel;

// Turns plan coordinates in feet into points in metres at z = 0, the unit that postpath works in.
std::vector<Point3D> Feet(std::initializer_list<std::pair<double, double>> points) {
    std::vector<Point3D> v;
    for (const auto& [x, y] : points)
        v.emplace_back(x * kMetresPerFoot, y * kMetresPerFoot, 0.0);
    return v;
}

// A span's interval count is its length over the spacing, rounded: 55 / 10 = 5.5 gives 6, while
// 5.4 gives 5. A spacing of zero or less, or an infinite length, gives 0, and a tiny spacing is
// held at kMostPostsPerSpan.
TEST(PostPath, IntervalsRoundHalvesAwayAndStayBounded) {
    struct Case {
        const char* name;
        double length;
        double spacing;
        int intervals;
        bool many;
    };
    const Case cases[] = {
        {"5.5 spacings", 55.0, 10.0, 6, true},
        {"5.4 spacings", 54.0, 10.0, 5, false},
        {"exactly 5", 50.0, 10.0, 5, false},
        {"zero spacing", 50.0, 0.0, 0, false},
        {"negative spacing", 50.0, -10.0, 0, false},
        {"infinite length", INFINITY, 10.0, 0, false},
        {"tiny spacing", 1e6, 1e-9, postpath::kMostPostsPerSpan, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(postpath::Intervals(c.length, c.spacing), c.intervals) << c.name;
        // The switch to many posts falls between 5.4 and 5.5 spacings, which later decides whether
        // a fence is modelled by equivalents.
        EXPECT_EQ(postpath::HasManyPosts(c.length, c.spacing), c.many) << c.name;
    }
}

// Posts stand at the start of each span and at its intervals; an open path gets one more at its
// end, a closed path does not. A 3 ft span at 10 ft spacing rounds to no interval and still keeps
// its first post, giving posts at 0, 3, 13 and 23 ft.
TEST(PostPath, OneRuleForPostsAndClosedPaths) {
    struct Case {
        const char* name;
        std::vector<Point3D> path;
        double spacingFeet;
        std::vector<std::pair<double, double>> postsFeet;
    };
    // The case with ends 0.4 m apart is given directly in metres, so its second post at 10 m reads
    // 32.808 ft.
    const Case cases[] = {
        {"open line with end post", Feet({{0, 0}, {20, 0}}), 10, {{0, 0}, {10, 0}, {20, 0}}},
        {"closed square, no end post",
         Feet({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}),
         10,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"ends 0.4 m apart are closed", {{0, 0, 0}, {10, 0, 0}, {0, 0.4, 0}}, 100, {{0, 0}, {32.808, 0}}},
        {"span under half a spacing keeps its post",
         Feet({{0, 0}, {3, 0}, {23, 0}}),
         10,
         {{0, 0}, {3, 0}, {13, 0}, {23, 0}}},
        {"zero spacing: one post per vertex", Feet({{0, 0}, {7, 0}, {7, 5}}), 0, {{0, 0}, {7, 0}, {7, 5}}},
        {"one vertex", Feet({{4, 2}}), 10, {{4, 2}}},
        {"repeated vertex adds nothing",
         Feet({{0, 0}, {10, 0}, {10, 0}, {20, 0}}),
         10,
         {{0, 0}, {10, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<double, double>> got;
        // Rounding to a thousandth of a foot removes conversion noise, so the positions can be
        // compared exactly.
        for (const postpath::Post& p : postpath::Posts(c.path, c.spacingFeet * kMetresPerFoot))
            got.emplace_back(std::round(p.x / kMetresPerFoot * 1000) / 1000,
                             std::round(p.y / kMetresPerFoot * 1000) / 1000);
        EXPECT_THAT(got, ElementsAreArray(c.postsFeet)) << c.name;
    }
}

// Sets up a conductor library with two known sizes and a solver reading the test's own model, so
// each test can predict diameters and change options. Solver tables fill up as fences are
// segmented, so tests that run several cases clear them in between.
class Fence : public elementtest::ConductorTest {
protected:
    void SetUp() override {
        ConductorTest::SetUp();
        UseTestLibrary({{"2INCH", 2.0}, {"3INCH", 3.0}});
        // Tests change m_model.options after this call and do not call ReadFrom again.
        m_host.solver->ReadFrom(&m_model);
    }
    // Takes feet throughout and lays out the parameters as depth, post length, spacing, vertex
    // count and then x, y pairs. Vertices carry no z of their own, because the burial depth fixes
    // it.
    std::unique_ptr<GRD_GE04> MakeFence(double depth, double length, double spacing,
                                        std::vector<std::pair<double, double>> verticesFeet) {
        auto fence = Make<GRD_GE04>();
        fence->sCondName = "TESTCU";
        fence->sCondSize = "2INCH";
        std::vector<double> p = {depth, length, spacing, static_cast<double>(verticesFeet.size())};
        for (const auto& [x, y] : verticesFeet)
            p.insert(p.end(), {x, y});
        fence->vParameters = p;
        fence->nParameters = static_cast<int>(p.size());
        // Geometry comes from the parameters just stored, so this has to follow them.
        fence->ParametersToGeometry();
        // Finds the radius for the library name and size set above; a test that changes the size
        // afterwards relies on Check or Segment to look it up again.
        fence->UpdateConductorRadius();
        return fence;
    }
    M139Slvr& Solver() { return *m_host.solver; }
    OptionsModel m_model;
};

// Starts with a new element's defaults, then takes parameters to geometry and back, including the
// optional last value.
TEST_F(Fence, DefaultsAndParametersRoundTrip) {
    auto fence = Make<GRD_GE04>();
    // Depth 2.5 ft, length 10.5 ft, spacing 10 ft and one vertex at the origin.
    EXPECT_THAT(fence->vParameters, ElementsAre(2.5, 10.5, 10, 1, 0, 0));
    EXPECT_EQ(fence->sCode, "FEN_POS");
    EXPECT_EQ(fence->sCondName, "ALU_PIPE");
    EXPECT_EQ(fence->dEquivDiameter, 1.0);
    EXPECT_DOUBLE_EQ(fence->vVertices.at(0).z, -2.5 * kMetresPerFoot);

    fence = MakeFence(3, 12, 10, {{0, 0}, {30, 40}});
    // The equivalent diameter is stored as its natural logarithm behind the vertices, so ln 0.25
    // must come back as 0.25.
    fence->vParameters.push_back(std::log(0.25));
    fence->ParametersToGeometry();
    EXPECT_DOUBLE_EQ(fence->dEquivDiameter, 0.25);
    // The vertices are 30 ft and 40 ft apart along the axes, a 3-4-5 triangle with a 50 ft path.
    EXPECT_NEAR(fence->dPathLength, 50 * kMetresPerFoot, 1e-12);
    fence->GeometryToParameters();
    // Four leading values, two per vertex and the logarithm make nine.
    ASSERT_EQ(fence->vParameters.size(), 2 * 2 + 5u);
    const double expected[] = {3, 12, 10, 2, 0, 0, 30, 40, std::log(0.25)};
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(fence->vParameters[i], expected[i], 1e-9) << i;
}

TEST_F(Fence, AppendedVertexLiesAtTheBurialDepth) {
    auto fence = MakeFence(3, 12, 10, {{0, 0}});
    // The given height of 17 must be ignored: a fence vertex lies at the burial depth, here 3 ft
    // down.
    fence->AppendVertex(5, 5, 17.0);
    ASSERT_EQ(fence->vVertices.size(), 2u);
    EXPECT_DOUBLE_EQ(fence->vVertices[1].z, -3 * kMetresPerFoot);
    // Mode 1 drags the first vertex, so 2 means that the new second one is picked up at once.
    EXPECT_EQ(fence->iDragMode, 2);
}

// Deepening by 1 ft also lengthens the post by 1 ft: 10 - 2 = 8 ft above ground before, and 11 - 3
// = 8 ft after.
TEST_F(Fence, SetDepthKeepsTheHeightAboveGround) {
    auto fence = MakeFence(2, 10, 10, {{0, 0}, {20, 0}});
    fence->SetDepth(3 * kMetresPerFoot);
    // SetDepth works on the geometry, so the parameters have to be refreshed before they are read.
    fence->GeometryToParameters();
    EXPECT_NEAR(fence->vParameters[GRD_GE04::Param::kLength], 11.0, 1e-9);
    EXPECT_NEAR(fence->vParameters[GRD_GE04::Param::kDepth], 3.0, 1e-9);
    EXPECT_NEAR((fence->GetLength() - fence->GetDepth()) / kMetresPerFoot, 8.0, 1e-9);
}

// The older record holds a start point, a point that gives the direction, the spacing, the number
// of posts and the depth. Five posts at 10 ft leave four intervals, so the fence is 40 ft long.
TEST_F(Fence, OlderRecordGivesAStraightFence) {
    const std::string path = m_library.File("old.dat");
    commontest::WriteBytes(path, "  West fence  \r\nFEN_POS MAIN-GND TESTCU 2INCH\r\n1 2 4 6 10 5 2.5\r\n");
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    auto fence = Make<GRD_GE04>();
    {
        common::TextFile file(stream, "old.dat");
        ASSERT_EQ(fence->ReadOldData(file), 1);
    }
    std::fclose(stream);
    EXPECT_EQ(fence->sName, "West fence");
    EXPECT_EQ(fence->sCondSize, "2INCH");
    ASSERT_EQ(fence->vParameters.size(), 8u);
    // From (1, 2) towards (4, 6) the direction is (3, 4) / 5 = (0.6, 0.8), which puts the end 40
    // ft along it. The post length of 8 ft does not stand in the record.
    const double expected[] = {2.5, 8, 10, 2, 1, 2, 1 + 40 * 0.6, 2 + 40 * 0.8};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(fence->vParameters[i], expected[i], 1e-9) << i;
    EXPECT_NEAR(fence->dPathLength, 40 * kMetresPerFoot, 1e-9);
}

// Quantities come from the same post rule as the model, so a nearly closed path must not be billed
// for an end post. In the 70 ft case the last span is about 27.4 ft long, which rounds to three
// intervals.
TEST_F(Fence, BillCountsThePostsTheModelHas) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> path;
        double feet;  // posts times 10-ft length
    };
    const double gap = 0.4 / kMetresPerFoot;  // 0.4 m: closed for every output
    const Case cases[] = {
        {"open 20 ft", {{0, 0}, {20, 0}}, 30},
        {"ends 0.4 m apart: 2 + 2 + 3 posts", {{0, 0}, {20, 0}, {20, 20}, {0, gap}}, 70},
        {"one vertex", {{5, 5}}, 10},
    };
    for (const Case& c : cases) {
        auto fence = MakeFence(2, 10, 10, c.path);
        std::vector<MaterialItem> items;
        ASSERT_EQ(fence->GetMaterials(items), 1) << c.name;
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].sDescription, "TESTCU/2INCH");
        EXPECT_NEAR(items[0].dQuantity, c.feet, 1e-9) << c.name;
        // Each post is 10 ft long here, so the quantity divided by 10 has to equal the number of
        // posts.
        EXPECT_NEAR(items[0].dQuantity / 10, static_cast<double>(fence->Posts().size()), 1e-9) << c.name;
    }
}

TEST_F(Fence, CheckReportsAndLengthensOnlyAShortPost) {
    // A post shorter than its buried part once stayed so through the check, while the analysis
    // modelled it down to its full burial depth: the bill of materials and the drawn post tops
    // then disagreed with the analysis. The check now lengthens such a post to its buried part;
    // the path itself stays as drawn (the analysis merges close vertices on its own copy).
    struct Case {
        const char* name;
        double depth;
        double length;
        double spacing;
        std::vector<std::pair<double, double>> path;
        int result;
        int remove;
        const char* warning;
        double lengthAfter;
    };
    // Two inches in feet, close enough for the check to treat the vertices as one.
    const double inches2 = 2.0 / 12.0;
    const Case cases[] = {
        {"sound", 3, 10, 10, {{0, 0}, {20, 0}}, 1, 0, "", 10},
        {"post shorter than its buried part", 3, 2, 10, {{0, 0}, {20, 0}}, 1, 0, "", 3},
        {"shallow", 0.4, 10, 10, {{0, 0}, {20, 0}}, 0, 0, "Invalid fence post burial depth: 0.400", 10},
        {"zero spacing", 3, 10, 0, {{0, 0}, {20, 0}}, 0, 0, "Invalid fence post spacing: 0.000", 10},
        {"close first pair merges", 3, 10, 10, {{0, 0}, {inches2, 0}, {20, 0}}, 1, 0, "", 10},
        {"two close vertices leave no span", 3, 10, 10, {{0, 0}, {inches2, 0}}, 1, 1, "", 10},
    };
    for (const Case& c : cases) {
        // Warnings gather in the solver's state, so an earlier case could satisfy the search
        // below.
        SolverState(Solver()).sWarnings.clear();
        auto fence = MakeFence(c.depth, c.length, c.spacing, c.path);
        // Taken before the check, with only the post length replaced, so a change to any other
        // parameter fails the comparison.
        std::vector<double> expected = fence->vParameters;
        expected[GRD_GE04::Param::kLength] = c.lengthAfter;
        // Starts at a value that no case expects, so Check has to write 0 or 1 itself. A fence can
        // pass with result 1 and still ask to be removed, when merging leaves it without a span.
        int remove = -1;
        EXPECT_EQ(fence->Check(remove), c.result) << c.name;
        EXPECT_EQ(remove, c.remove) << c.name;
        EXPECT_EQ(fence->vParameters, expected) << c.name;
        // An empty string is found in any text, so rows without a warning place no condition here.
        EXPECT_THAT(SolverState(Solver()).sWarnings, ::testing::HasSubstr(c.warning)) << c.name;
    }
    auto lengthened = MakeFence(3, 2, 10, {{0, 0}, {20, 0}});
    int remove = 0;
    ASSERT_EQ(lengthened->Check(remove), 1);
    std::vector<MaterialItem> items;
    ASSERT_EQ(lengthened->GetMaterials(items), 1);
    // Posts at 0, 10 and 20 ft, each lengthened from 2 ft to 3 ft, make 9 ft of pipe.
    EXPECT_NEAR(items[0].dQuantity, 3 * 3.0, 1e-9) << "three posts of the 3 ft they are buried";
    EXPECT_NEAR(lengthened->GetLength(), lengthened->GetDepth(), 1e-12) << "post tops at ground level";
    auto fence = MakeFence(3, 10, 10, {{0, 0}, {inches2, 0}, {20, 0}});
    // Merging drops the first of two close vertices, so the path starts 2 inches in; the fence's
    // own vertices are left alone.
    const auto vertices = fence->AnalysisVertices(2.0);
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_NEAR(vertices[0].x, inches2 * kMetresPerFoot, 1e-12) << "the earlier vertex goes";
}

// Without equivalent mode, one aerial segment for the fence fabric comes first in the solver's
// table and the posts follow at 1, 2 and 3. Nothing goes to the contributing segments.
TEST_F(Fence, SegmentsPostByPost) {
    auto fence = MakeFence(3, 10, 10, {{0, 0}, {20, 0}});
    SegmentTable unused;
    // Group 4 and element index 9 are arbitrary but different, so a mix-up would show in the posts
    // below. Results are read from the solver and not from the table passed in.
    ASSERT_EQ(fence->Segment(unused, 4, 9), 1);
    ASSERT_EQ(Solver().ConductorSegments().Count(), 1 + 3);
    EXPECT_EQ(Solver().ContributingSegments().Count(), 0);
    const CCondSeg& fabric = *Solver().ConductorSegments().At(0);
    EXPECT_EQ(fabric.iPlacement, CCondSeg::kAerial);
    EXPECT_EQ(fabric.iKind, CCondSeg::kConductorSegment);
    EXPECT_DOUBLE_EQ(fabric.dDiameter, 0.01);
    EXPECT_DOUBLE_EQ(fabric.ptEnd1.z, 0.0);
    for (int i = 1; i <= 3; ++i) {
        const CCondSeg& post = *Solver().ConductorSegments().At(i);
        EXPECT_EQ(post.iPlacement, CCondSeg::kBuried) << i;
        // The size 2INCH is 2 inches in the test library, which is 2 times 0.0254 m.
        EXPECT_NEAR(post.dDiameter, 2 * 0.0254, 1e-6) << i;
        EXPECT_NEAR(post.ptEnd1.x, (i - 1) * 10 * kMetresPerFoot, 1e-9) << i;
        // The buried part alone is modelled, from ground level down to the burial depth, not the
        // full 10 ft post.
        EXPECT_DOUBLE_EQ(post.ptEnd1.z, 0.0);
        EXPECT_NEAR(post.ptEnd2.z, -3 * kMetresPerFoot, 1e-12);
        EXPECT_EQ(post.iGroup, 4);
        EXPECT_EQ(post.iElementIndex, 9);
    }
}

// A long span is replaced by one buried conductor, and its posts move to the contributing
// segments. At 55 ft there are six intervals and so seven posts set aside; at 54 ft the span is
// modelled post by post even with the option on.
TEST_F(Fence, EquivalentModeTakesOnlyLongFences) {
    m_model.options.iEquivalentMode = 1;
    struct Case {
        const char* name;
        double length;
        int equivalentSpans;
        int setAside;
    };
    const Case cases[] = {{"5.5 spacings", 55, 1, 7}, {"5.4 spacings", 54, 0, 0}};
    for (const Case& c : cases) {
        // Both tables keep what the preceding case added, which would spoil the counts.
        Solver().ConductorSegments().Clear();
        Solver().ContributingSegments().Clear();
        auto fence = MakeFence(3, 10, 10, {{0, 0}, {c.length, 0}});
        SegmentTable unused;
        ASSERT_EQ(fence->Segment(unused, 0, 0), 1) << c.name;
        EXPECT_EQ(Solver().ContributingSegments().Count(), c.setAside) << c.name;
        // The short fence has no equivalent segment to look at.
        if (c.equivalentSpans == 0)
            continue;
        ASSERT_EQ(Solver().ConductorSegments().Count(), 1) << c.name;
        const CCondSeg& eq = *Solver().ConductorSegments().At(0);
        EXPECT_EQ(eq.iKind, CCondSeg::kEquivalentSegment);
        EXPECT_EQ(eq.iPlacement, CCondSeg::kBuried);
        EXPECT_EQ(eq.sCondType, "Equivalent");
        EXPECT_DOUBLE_EQ(eq.dDiameter, 1.0);
        // The equivalent conductor lies at a fixed depth of its own.
        EXPECT_DOUBLE_EQ(eq.ptEnd1.z, -GRD_GE04::kEquivalentDepth) << "whatever the burial depth";
        // These are positions in the contributing table, one for each post the equivalent
        // replaces.
        EXPECT_THAT(eq.vEquivalenced, ElementsAre(0, 1, 2, 3, 4, 5, 6));
    }
}

TEST_F(Fence, ClosedFenceLinksItsClosingSpanToTheFirstPost) {
    m_model.options.iEquivalentMode = 1;
    // A 20 ft square at 5 ft spacing: 16 intervals, four per side, no end post.
    auto fence = MakeFence(3, 10, 5, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
    SegmentTable unused;
    ASSERT_EQ(fence->Segment(unused, 0, 0), 1);
    ASSERT_EQ(Solver().ConductorSegments().Count(), 4);
    ASSERT_EQ(Solver().ContributingSegments().Count(), 16);
    // Neighbouring spans share their corner post: the first span ends with post 4 and the second
    // begins with it. The fourth starts at 12 and, as there is no post 16, closes on post 0.
    EXPECT_THAT(Solver().ConductorSegments().At(0)->vEquivalenced, ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(Solver().ConductorSegments().At(1)->vEquivalenced, ElementsAre(4, 5, 6, 7, 8));
    EXPECT_THAT(Solver().ConductorSegments().At(3)->vEquivalenced, ElementsAre(12, 13, 14, 15, 0));
}

// The size is changed after the fence is built to one the library lacks. Both calls must then fail
// on their own, and segmentation must fail before it adds even the fabric segment.
TEST_F(Fence, MissingConductorStopsCheckAndSegmentation) {
    auto fence = MakeFence(3, 10, 10, {{0, 0}, {20, 0}});
    fence->sCondSize = "9INCH";
    int remove = 0;
    EXPECT_EQ(fence->Check(remove), 0);
    SegmentTable unused;
    EXPECT_EQ(fence->Segment(unused, 0, 0), 0);
    EXPECT_EQ(Solver().ConductorSegments().Count(), 0);
}

/// Counts the entities of a kind ("CIRCLE") in DXF text.
int Entities(const std::string& dxf, const std::string& kind) {
    int n = 0;
    // In DXF an entity begins with group code 0 and its name on the next line. Matching both line
    // ends keeps LINE from being counted inside POLYLINE.
    for (std::size_t at = dxf.find("0\r\n" + kind + "\r\n"); at != std::string::npos;
         at = dxf.find("0\r\n" + kind + "\r\n", at + 1))
        ++n;
    return n;
}

// Plan drawings use the chosen symbol, one circle or a cross of two lines per post, so three posts
// give six lines. In 3-D the symbol setting is not used, and each post gets two circles and a
// line.
TEST_F(Fence, DrawingExportPutsThePostsWhereTheModelHasThem) {
    struct Case {
        const char* name;
        int dimensions;
        int symbol;
        std::vector<std::pair<double, double>> path;
        int circles;
        int lines;
    };
    const Case cases[] = {
        {"open, circles", 0, 2, {{0, 0}, {20, 0}}, 3, 0},
        {"open, crosses", 0, 1, {{0, 0}, {20, 0}}, 0, 6},
        {"closed square: no second post at the corner it closes on",
         0,
         2,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         4,
         0},
        {"no symbol", 0, 0, {{0, 0}, {20, 0}}, 0, 0},
        {"3-D: foot and top circle and a post line each", 1, 0, {{0, 0}, {20, 0}}, 6, 3},
        {"3-D with one vertex", 1, 0, {{5, 5}}, 2, 1},
    };
    for (const Case& c : cases) {
        // The export reads these globals, so they are set for each case before it writes.
        iDxfDimensions = c.dimensions;
        iDxfFenceSymbol = c.symbol;
        dDxfSymbolSize = 1.0;
        auto fence = MakeFence(2.5, 10.5, 10, c.path);
        const std::string path = m_library.File("fence.dxf");
        std::FILE* stream = std::fopen(path.c_str(), "wb");
        {
            // The writer's scope ends before the stream is closed and the file is read back.
            common::TextFile file(stream, "fence.dxf");
            EXPECT_EQ(fence->WriteDXF(file), 1) << c.name;
        }
        std::fclose(stream);
        const std::string dxf = commontest::ReadBytes(path);
        EXPECT_EQ(Entities(dxf, "CIRCLE"), c.circles) << c.name;
        EXPECT_EQ(Entities(dxf, "LINE"), c.lines) << c.name;
        // One polyline in plan and two in 3-D.
        EXPECT_EQ(Entities(dxf, "POLYLINE"), c.dimensions + 1) << c.name;
        if (c.dimensions == 1) {
            // Codes 30 and 31 are the z of a line's start and end, in metres: the foot lies at
            // -2.5 ft = -0.7620 and the top at 10.5 - 2.5 = 8 ft = 2.4384.
            EXPECT_NE(dxf.find("30\r\n-0.7620\r\n11\r\n"), std::string::npos)
                << c.name << ": the post's foot";
            EXPECT_NE(dxf.find("31\r\n2.4384\r\n"), std::string::npos) << c.name << ": the post's top";
        }
    }
}

TEST_F(Fence, DragsMoveInPlanAndKeepThePathLength) {
    auto fence = MakeFence(2.5, 10.5, 10, {{0, 0}, {50, 0}});
    struct Step {
        const char* name;
        int dragMode;
        Point3D to;
        double firstX;
        double pathFeet;
    };
    // Grabbed at the first vertex (0, 0, -0.762).
    const Step steps[] = {
        {"whole fence in a side view", 0, {1 * kMetresPerFoot, 0, 3}, 1, 50},
        {"first vertex", 1, {-9 * kMetresPerFoot, 0, -3}, -9, 60},
    };
    // Both steps act on the same fence. The first moves it by 1 ft, to 1 and 51 ft; the second
    // pulls the first vertex to -9 ft, so the path grows to 60 ft.
    for (const Step& s : steps) {
        m_edit.iDragMode = s.dragMode;
        // The grab point follows the first vertex as it stands now, because the move is the
        // difference between grab and target.
        fence->BeginDrag(m_edit, fence->vVertices[0].x, 0, -2.5 * kMetresPerFoot);
        fence->DragTo(m_edit, m_view, s.to.x, s.to.y, s.to.z, 0);
        // The targets also differ in z, and that part of the movement must have no effect.
        EXPECT_NEAR(fence->vVertices[0].x / kMetresPerFoot, s.firstX, 1e-9) << s.name;
        for (const Point3D& v : fence->vVertices)
            EXPECT_NEAR(v.z, -2.5 * kMetresPerFoot, 1e-12) << s.name << ": the fence stays at its depth";
        EXPECT_NEAR(fence->dPathLength / kMetresPerFoot, s.pathFeet, 1e-9) << s.name;
    }
}

/// The posts of elements, in feet rounded to a thousandth, sorted.
std::vector<std::pair<double, double>> PostsFeet(const std::vector<const PostArrayElement*>& arrays) {
    std::vector<std::pair<double, double>> posts;
    for (const PostArrayElement* array : arrays)
        for (const postpath::Post& p : array->Posts())
            posts.emplace_back(std::round(p.x / kMetresPerFoot * 1000) / 1000,
                               std::round(p.y / kMetresPerFoot * 1000) / 1000);
    // Sorted, so that the order of pieces and their direction play no part in the comparison.
    // Duplicates are kept on purpose, to reveal a corner post that two pieces both have.
    std::sort(posts.begin(), posts.end());
    return posts;
}

// Neighbouring pieces meet at a corner where the fence has a single post. The bend of 40 ft and 30
// ft has 4 + 3 + 1 = 8 posts, and its two pieces together must have the same eight.
TEST_F(Fence, ExplodedPiecesHaveTheFencesPostsOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> path;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"bend", {{0, 0}, {40, 0}, {40, 30}}, 2},
        {"closed square", {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}, 4},
        {"a span of one spacing between longer ones", {{0, 0}, {30, 0}, {40, 0}, {40, 25}}, 3},
    };
    for (const Case& c : cases) {
        auto fence = MakeFence(2.5, 10.5, 10, c.path);
        fence->sGroup = "EAST";
        std::vector<std::unique_ptr<Electrode>> pieces;
        ASSERT_EQ(fence->Explode(&pieces), 1) << c.name;
        ASSERT_EQ(pieces.size(), c.pieces) << c.name;
        std::vector<const PostArrayElement*> parts;
        for (const auto& piece : pieces) {
            EXPECT_EQ(piece->iType, ElementType::kFencePosts) << c.name;
            EXPECT_EQ(piece->sGroup, "EAST") << c.name;
            EXPECT_THAT(std::vector<double>(piece->vParameters.begin(), piece->vParameters.begin() + 3),
                        ::testing::Pointwise(::testing::DoubleNear(1e-9), std::vector<double>{2.5, 10.5, 10}))
                << c.name;
            // Explode returns base pointers; the type was compared just above, and fences are post
            // arrays.
            parts.push_back(static_cast<const PostArrayElement*>(piece.get()));
        }
        EXPECT_EQ(PostsFeet(parts), PostsFeet({fence.get()})) << c.name;
    }
    // A single vertex has no span, so the explosion fails and adds nothing to the list.
    auto lone = MakeFence(2.5, 10.5, 10, {{0, 0}});
    std::vector<std::unique_ptr<Electrode>> none;
    EXPECT_EQ(lone->Explode(&none), 0) << "nothing to explode: the fence stays";
    EXPECT_TRUE(none.empty());
}

}  // namespace

namespace {

// Reuses the fence fixture's library, model and solver for the steel post array, whose parameters
// are in a different order.
class PostArray : public Fence {
protected:
    std::unique_ptr<GRD_GE43> MakeArray(double diameterInches, double spacing,
                                        std::vector<std::pair<double, double>> path) {
        auto array = Make<GRD_GE43>();
        array->sCondName = "TESTCU";
        array->sCondSize = "2INCH";
        // Vertex count, post diameter in inches, burial depth, spacing, post length, depth of the
        // connecting conductor and the logarithm of the equivalent diameter, where 0 means a
        // diameter of 1.
        std::vector<double> p = {static_cast<double>(path.size()), diameterInches, 3, spacing, 8, 2, 0};
        for (const auto& [x, y] : path)
            p.insert(p.end(), {x, y});
        array->vParameters = p;
        array->nParameters = static_cast<int>(p.size());
        array->ParametersToGeometry();
        array->UpdateConductorRadius();
        return array;
    }
};

// The library conductor TESTCU is the connecting wire here; the posts take their diameter from the
// parameters, and their size name is derived from it, 3 times 25.4 = 76.2 cut to 76mm.
TEST_F(PostArray, PostsAreSteelPipesNamedByTheirMillimetres) {
    auto array = MakeArray(3, 10, {{0, 0}, {20, 0}});
    EXPECT_EQ(array->PostSize(), "76mm") << "76.2 mm without decimals";
    SegmentTable unused;
    ASSERT_EQ(array->Segment(unused, 0, 0), 1);
    // The connecting conductor comes first, then posts at 0, 10 and 20 ft.
    ASSERT_EQ(Solver().ConductorSegments().Count(), 1 + 3);
    const CCondSeg& connector = *Solver().ConductorSegments().At(0);
    EXPECT_EQ(connector.iPlacement, CCondSeg::kAerial);
    EXPECT_NEAR(connector.ptEnd1.z, -2 * kMetresPerFoot, 1e-12) << "at the connecting conductor's depth";
    const CCondSeg& post = *Solver().ConductorSegments().At(1);
    EXPECT_EQ(post.sCondType, "STEEP_PIPE");
    EXPECT_EQ(post.sCondSize, "76mm");
    EXPECT_DOUBLE_EQ(post.dResistancePerLength, GRD_GE43::kPostResistance);
    EXPECT_NEAR(post.dDiameter, 3 * 0.0254, 1e-12);
}

// The search shortens a long path to 200 spacings while it runs: at 20 ft that is 4000 ft, so 5000
// ft is cut and 1000 ft is not. The path has to be whole again afterwards.
TEST_F(PostArray, EquivalentSearchModelsAtMostTwoHundredSpacings) {
    m_model.options.iEquivalentMode = 1;
    // The host's answer to the search, so the value expected below is known in advance.
    m_host.equivalentRadius = 0.125;
    struct Case {
        const char* name;
        double lengthFeet;
        double modelledFeet;
    };
    const Case cases[] = {{"5000 ft at 20 ft", 5000, 4000}, {"1000 ft at 20 ft", 1000, 1000}};
    for (const Case& c : cases) {
        // Starts each case without cached results, so a hit below comes from this search.
        Solver().ClearEquivalentRadiusCache();
        auto array = MakeArray(3, 20, {{0, 0}, {c.lengthFeet, 0}});
        ASSERT_EQ(array->UpdateEquivalentDiameter(), 1) << c.name;
        EXPECT_DOUBLE_EQ(array->dEquivDiameter, 0.125) << c.name;
        EXPECT_NEAR(array->vParameters[GRD_GE43::Param::kLogEquivalentDiameter], std::log(0.125), 1e-12);
        // Two places after the first vertex value is the x of the second vertex, the far end of
        // the path.
        EXPECT_NEAR(array->vParameters[GRD_GE43::Param::kVertices + 2], c.lengthFeet, 1e-9)
            << "path restored";
        double cached = 0.0;
        // The modelled length is part of the cache key, so finding an entry for 4000 ft shows
        // which length was really used.
        EXPECT_EQ(Solver().LookupEquivalentRadius(&cached, array->dPostDiameter, array->dPostSpacing,
                                                  array->dBurialDepth, c.modelledFeet * kMetresPerFoot),
                  1)
            << c.name;
        EXPECT_EQ(array->bConnectPosts, 1);
    }
}

// Depth, length, spacing and path carry over, but not the conductor: TESTCU is the array's
// connecting wire, and the fence keeps its own default pipe. A single vertex gives no fence.
TEST_F(PostArray, BecomesAFenceAlongTheSamePath) {
    auto array = MakeArray(3, 20, {{0, 0}, {40, 0}, {40, 30}});
    auto fence = array->SubstituteFencePosts();
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(fence->iType, ElementType::kFencePosts);
    EXPECT_EQ(fence->sCondName, "ALU_PIPE");
    EXPECT_THAT(fence->vParameters,
                ::testing::Pointwise(::testing::DoubleNear(1e-9),
                                     std::vector<double>{3, 8, 20, 3, 0, 0, 40, 0, 40, 30}));
    auto lone = MakeArray(3, 20, {{0, 0}});
    EXPECT_EQ(lone->SubstituteFencePosts(), nullptr);
}

}  // namespace

namespace {

// An open path of four vertices has three spans. With 5 + 3 + 5 intervals and one end post there
// are 14 posts, and the three pieces together must have each of them once.
TEST_F(PostArray, ExplodesIntoOneArrayPerSpanWithTheSameData) {
    auto array = MakeArray(3, 20, {{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    std::vector<std::unique_ptr<Electrode>> pieces;
    ASSERT_EQ(array->Explode(&pieces), 1);
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<const PostArrayElement*> parts;
    for (const auto& piece : pieces) {
        // The cast gives access to the steel array's own fields; its pieces are of the same class.
        const auto& steel = static_cast<const GRD_GE43&>(*piece);
        EXPECT_EQ(steel.sCondName, "TESTCU");
        EXPECT_NEAR(steel.dPostDiameter, 3 * 0.0254, 1e-12);
        // The depth of the connecting conductor has to survive too, not only the post data.
        EXPECT_NEAR(steel.dEquivDepth, 2 * kMetresPerFoot, 1e-12);
        parts.push_back(&steel);
    }
    EXPECT_EQ(PostsFeet(parts), PostsFeet({array.get()}));
}

}  // namespace

namespace {

// Each row holds an element already made, so the substitutions run while the table is built, and
// the loop only compares type and parameters.
TEST_F(PostArray, SubstitutionsAlongThePath) {
    auto fence = MakeFence(2.5, 10.5, 10, {{0, 0}, {40, 0}, {40, 30}});
    auto steel = MakeArray(3, 20, {{0, 0}, {40, 0}});
    struct Case {
        const char* name;
        std::unique_ptr<Electrode> made;
        int type;
        std::vector<double> parameters;
    };
    // The steel array made from the fence takes its 2 inch diameter from the fence's 2INCH pipe
    // and gets a connecting conductor at 1.5 ft. Fence lines come out at ground level, steel ones
    // at z = -3 ft.
    Case cases[] = {
        {"fence into a buried conductor",
         fence->SubstituteBuriedConductor(),
         ElementType::kPolylineConductor,
         {3, 1.5, 0, 0, 40, 0, 40, 30}},
        {"fence into a steel post array",
         fence->SubstitutePostArray("COPPER", "4/0"),
         ElementType::kPostArray,
         {3, 2, 2.5, 10, 10.5, 1.5, 0, 0, 0, 40, 0, 40, 30}},
        {"steel posts into a shield conductor",
         steel->SubstituteShieldConductor(),
         ElementType::kShieldConductor,
         {2, 0, 0, -3, 40, 0, -3}},
        {"steel posts into an overhead conductor",
         steel->SubstituteOverheadConductor(),
         ElementType::kOverheadConductor,
         {2, 0, 0, -3, 40, 0, -3, 0, 0}},
        // Element Substitution's option 5 once answered "No Substitutions" for both post arrays.
        {"fence into a polygonal line at ground level",
         fence->SubstitutePolygonalLine(),
         ElementType::kPolygonalLine,
         {1, 1, 1, -1, -1, -2, 3, 0, 0, 0, 40, 0, 0, 40, 30, 0}},
        {"steel posts into a polygonal line at their burial depth",
         steel->SubstitutePolygonalLine(),
         ElementType::kPolygonalLine,
         {1, 1, 1, -1, -1, -2, 2, 0, 0, -3, 40, 0, -3}},
        {"steel posts of one vertex into a polygonal line",
         MakeArray(3, 20, {{5, 6}})->SubstitutePolygonalLine(),
         ElementType::kPolygonalLine,
         {1, 1, 1, -1, -1, -2, 1, 5, 6, -3}},
    };
    for (Case& c : cases) {
        ASSERT_NE(c.made, nullptr) << c.name;
        EXPECT_EQ(c.made->iType, c.type) << c.name;
        EXPECT_THAT(c.made->vParameters, ::testing::Pointwise(::testing::DoubleNear(1e-9), c.parameters))
            << c.name;
    }
    EXPECT_EQ(cases[1].made->sCondSize, "4/0") << "the connecting conductor asked for";
    // A fence of one vertex yields neither a conductor nor a line, whereas the steel array of one
    // vertex above does give a line with a single point.
    auto lone = MakeFence(2.5, 10.5, 10, {{0, 0}});
    EXPECT_EQ(lone->SubstituteBuriedConductor(), nullptr);
    EXPECT_EQ(lone->SubstitutePolygonalLine(), nullptr);
    auto unknown = MakeFence(2.5, 10.5, 10, {{0, 0}, {10, 0}});
    // This size is not in the test library, so no diameter can be found for the steel posts.
    unknown->sCondSize = "9INCH";
    EXPECT_EQ(unknown->SubstitutePostArray("COPPER", "4/0"), nullptr) << "no post diameter, no array";
}

}  // namespace
