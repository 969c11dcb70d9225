#include <gtest/gtest.h>

#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using platform::testing::RecordingDc;
using solvertest::RecordedUser;
using solvertest::SoilFixture;

/// Plan view: 10 pixels per metre, the world origin at pixel (100, 100).
ViewTransform PlanView() {
    ViewTransform view;
    view.iProjection = 1;
    view.dScale = 10.0;
    view.dOriginX = 100.0;
    view.dOriginY = 100.0;
    return view;
}

class SegmentTest : public ::testing::Test {
protected:
    SoilFixture soil{{{0.0, 100.0, 10.0}}};
};

TEST_F(SegmentTest, GeometryFollowsTheEnds) {
    auto s = soil.Segment({1, 2, -3}, {4, 6, -3}, 0.01);
    EXPECT_DOUBLE_EQ(s->dLength, 5.0);
    EXPECT_DOUBLE_EQ(s->ptDirection.x, 0.6);
    EXPECT_DOUBLE_EQ(s->ptCentre.y, 4.0);
    EXPECT_EQ(s->dRadius, 0.01);
    EXPECT_EQ(s->dConductance, 0.0) << "no resistance per length, no conductance";
    s->dResistancePerLength = 0.1;
    s->UpdateGeometry(1);
    EXPECT_DOUBLE_EQ(s->dConductance, 2.0);

    s->SetVerticalFromCentre();
    EXPECT_DOUBLE_EQ(s->ptEnd1.z, -5.5);
    EXPECT_DOUBLE_EQ(s->ptEnd2.z, -0.5);
    EXPECT_DOUBLE_EQ(s->ptEnd1.x, 2.5);
    EXPECT_DOUBLE_EQ(s->dLength, 5.0);
    EXPECT_DOUBLE_EQ(s->GetDepth(), 5.5);

    auto point = soil.Segment({0, 0, -1}, {0, 0, -1});
    EXPECT_EQ(point->dLength, 0.0) << "coincident ends";
}

TEST_F(SegmentTest, NearerEndPrefersEndTwoOnATie) {
    auto s = soil.Segment({0, 0, -1}, {2, 0, -1});
    s->iNode1 = 7;
    s->iNode2 = 8;
    double d = 0;
    EXPECT_EQ(s->NearerEnd({1, 3, -1}), 2);
    EXPECT_EQ(s->NearestNode({1, 3, -1}, d), 8);
    EXPECT_EQ(s->NearerEnd({0.5, 0, -1}), 1);
    EXPECT_EQ(s->NearestNode({-1, 0, -1}, d), 7);
    EXPECT_DOUBLE_EQ(d, 1.0);
    auto other = soil.Segment({1, 3, -9}, {5, 5, -9});
    EXPECT_DOUBLE_EQ(s->PlanDistanceTo(*other), 3.0) << "from the other's end 1, in plan";
}

TEST_F(SegmentTest, DrawsAnOutlineWithNodeLabelsOrASmallCircle) {
    auto s = soil.Segment({0, 0, -1}, {4, 0, -1});
    s->iNode1 = 5;
    s->iNode2 = 6;
    RecordingDc dc;
    s->Draw2D(dc, PlanView());
    EXPECT_EQ(dc.Forms("Polygon"),
              std::vector<std::string>{"Polygon(100,100,108,104,132,104,140,100,132,96,108,96)"});
    EXPECT_EQ(dc.Forms("SelectPen").front(), "SelectPen(Solid,0,0xC00000)") << "blue conductor segment";
    std::vector<std::string> texts;
    for (const auto& call : dc.Calls())
        if (call.name == "TextOut")
            texts.push_back(call.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "6"}));

    auto tiny = soil.Segment({0, 0, -1}, {1, 0.2, -1});
    tiny->iNode1 = 1;
    tiny->iSelected = 1;
    tiny->iKind = CCondSeg::kContributingSegment;
    RecordingDc small;
    tiny->Draw2D(small, PlanView());
    EXPECT_EQ(small.Forms("Ellipse"), std::vector<std::string>{"Ellipse(101,95,110,104)"});
    EXPECT_TRUE(small.Forms("TextOut").empty()) << "no labels on a circle";
    EXPECT_EQ(small.Forms("SelectPen").front(), "SelectPen(Solid,0,0x80FF80)");
}

TEST_F(SegmentTest, SelectsWithinNinePixelsTogetherWithItsContributingSegments) {
    auto& c0 = soil.solver.ContributingSegments().Append(soil.Segment({0, 0, -1}, {2, 0, -1}));
    auto& c1 = soil.solver.ContributingSegments().Append(soil.Segment({2, 0, -1}, {4, 0, -1}));
    auto& other = soil.solver.ContributingSegments().Append(soil.Segment({9, 0, -1}, {9, 1, -1}));
    auto equivalent = soil.Segment({0, 0, -1}, {4, 0, -1});
    equivalent->iKind = CCondSeg::kEquivalentSegment;
    equivalent->vEquivalenced = {0, 1, 42};
    EXPECT_EQ(equivalent->SelectIfHit({120, 110}, PlanView()), 0) << "10 pixels away";
    EXPECT_EQ(equivalent->iSelected, 0);
    EXPECT_EQ(equivalent->SelectIfHit({120, 109}, PlanView()), 1) << "9 pixels away";
    EXPECT_EQ(equivalent->iSelected + c0.iSelected + c1.iSelected, 3);
    EXPECT_EQ(other.iSelected, 0);
    equivalent->Deselect();
    EXPECT_EQ(equivalent->iSelected + c0.iSelected + c1.iSelected, 0);
}

TEST_F(SegmentTest, ReportListsWhatTheSegmentCarries) {
    RecordedUser user;
    auto s = soil.Segment({0, 0, -1}, {2, 0, -1}, 0.005);
    s->dResistancePerLength = 0.001;
    s->UpdateGeometry(1);
    s->sCondType = "Copper";
    s->sCondSize = "2/0";
    EXPECT_EQ(s->FormatReportText(),
              "Length = 2.00 m\r\nDiameter = 10.00 mm\r\ndResistance = 2.0000 milliOhms\r\n"
              "Conductor Type: Copper\r\nConductor Size: 2/0\r\n");
    s->vEquivalenced = {1, 2};
    s->nContributors = 3;
    s->iNode1 = 4;
    s->iNode2 = 9;
    s->cEarthCurrent = {0.0, 6.0};
    s->cThroughCurrent = {-2.0, 0.0};
    EXPECT_EQ(
        s->FormatReportText(),
        "2 equivalenced segments\r\n3 contributing segments\r\nLength = 2.00 m\r\nDiameter = 10.00 mm\r\n"
        "dResistance = 2.0000 milliOhms\r\nConductor Type: Copper\r\nConductor Size: 2/0\r\n"
        "Connected to Nodes: 4 and 9\r\nEarth Current: 3.000 Amperes/meter\r\nPhase Angle: 90.000 Degrees\r\n"
        "Through Current: 2.000 Amperes\r\nPhase Angle: 180.000 Degrees\r\n");
    s->GetReportText();
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, s->FormatReportText());
}

}  // namespace
