// The voltage profile line: its drawing and numbering, picking, dragging, the removal of a line
// without length, its record, its form and plot form, and the profiles of a solved rod against an
// independent boundary-element reference.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/numberformat.h"
#include "common/programsettings.h"
#include "elements/elementeditstate.h"
#include "elements/grd_path.h"
#include "elements/plotgridslot.h"
#include "elements/solutionresult.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "tests/elements/conductorfixture.h"
#include "tests/solver/solvedrod.h"
#include "tests/solver/standinsolution.h"
#include "tests/solver/thinwirebem.h"

namespace {

using elementtest::ConductorTest;
using platform::testing::RecordingDc;
using ::testing::ElementsAre;

class ProfileLine : public ConductorTest {
protected:
    std::unique_ptr<GRD_Path> Line(const Point3D& a, const Point3D& b) {
        auto path = Make<GRD_Path>();
        path->SetCorners(a, b);
        return path;
    }
    // Returns the first call of that name, or nullptr when there is none. The pointer leads into
    // the context's own list, so it must be used while the context exists.
    static const RecordingDc::Call* Find(const RecordingDc& dc, const std::string& name) {
        for (const auto& call : dc.Calls())
            if (call.name == name)
                return &call;
        return nullptr;
    }
    static std::vector<std::string> Texts(const RecordingDc& dc) {
        std::vector<std::string> texts;
        for (const auto& call : dc.Calls())
            if (call.name == "TextOut")
                texts.push_back(call.text);
        return texts;
    }
    // Queues what the user does in the next form. A step has to be queued before the call that
    // opens its form, and nested forms take the steps in the order they open.
    void Then(elementtest::ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
};

TEST_F(ProfileLine, DefaultsOnTheProfilePage) {
    auto path = Make<GRD_Path>();
    EXPECT_EQ(path->iType, 15);
    EXPECT_EQ(path->sCode, "VPR_LIN");
    EXPECT_EQ(path->sName, "Voltage Profile Line");
    EXPECT_EQ(path->iPageId, 3);
    EXPECT_EQ(path->iShapeCode, 2);
    EXPECT_EQ(path->iPickPriority, 1);
    // Corners and step distance are stored in feet: 100 gives 30.48 m and 3 gives 0.9144 m. The
    // tenth value is the report mode.
    EXPECT_THAT(path->vParameters, ElementsAre(-100, -100, 100, 100, 0, 3, 0, 0, 0, 1));
    EXPECT_NEAR(path->ptCorner2.x, 30.48, 1e-12);
    EXPECT_NEAR(path->dStepDistance, 0.9144, 1e-12);
    EXPECT_EQ(path->GetEquipotentialReportMode(), kProfileEarthVoltage);
    EXPECT_EQ(path->dCursorFraction, -1.0);
    EditorViewState page3;
    page3.iCurrentPage = 3;
    EXPECT_EQ(path->IsVisible(m_view, 1, 0), 0) << "not on page 1";
    EXPECT_EQ(path->IsVisible(page3, 1, 0), 1);
    EXPECT_EQ(path->IsEditable(page3, 1, 0), 1);
    std::string description;
    path->GetDescription(description);
    EXPECT_EQ(description, "Voltage Profile Line.  From (-100.0',-100.0') To (100.0',100.0').");
}

TEST_F(ProfileLine, DrawsItsNumberInACircleAndAnArrowHeadAtEnd2) {
    auto path = Line(Point3D(-10, 0, 0), Point3D(10, 0, 0));
    const ViewTransform view = View(20.0);  // end 1 at pixel (300, 500), end 2 at (700, 500)
    g_PathNumber = 1;
    RecordingDc dc;
    path->Draw2D(dc, view);
    EXPECT_EQ(path->iPathNumber, 1);
    EXPECT_EQ(g_PathNumber, 2);
    const auto* thick = Find(dc, "SelectPen");
    ASSERT_NE(thick, nullptr);
    EXPECT_EQ(thick->args[1], 3) << "the thick line";
    const auto* circle = Find(dc, "Ellipse");
    ASSERT_NE(circle, nullptr);
    // The middle (500, 500) less the radius 8 gives 492. The right and lower edges are 509 because
    // GDI leaves those edges out of the shape.
    EXPECT_EQ(circle->args, (std::vector<long long>{492, 492, 509, 509}));
    EXPECT_EQ(Texts(dc), std::vector<std::string>{"1"});
    EXPECT_EQ(dc.Forms("TextOut").front(), "TextOut(496,492,\"1\")") << "centred on the middle";
    const auto* head = Find(dc, "Polygon");
    ASSERT_NE(head, nullptr);
    // The tip is at end 2 and the base 16 pixels behind it, 8 pixels to either side of the line.
    EXPECT_EQ(head->args, (std::vector<long long>{700, 500, 684, 508, 684, 492}));

    // A line of 16 pixels or less has no arrow head.
    auto shortLine = Line(Point3D(0, 0, 0), Point3D(0.7, 0, 0));
    // 0.7 m at 20 pixels a metre is 14 pixels. The line still takes the next number, 2.
    RecordingDc small;
    shortLine->Draw2D(small, view);
    EXPECT_EQ(Find(small, "Polygon"), nullptr);
    EXPECT_EQ(shortLine->iPathNumber, 2);
}

TEST_F(ProfileLine, PicksItsEndsFirstThenTheLineWithinEightPixels) {
    auto path = Line(Point3D(-10, 0, 0), Point3D(10, 0, 0));
    const ViewTransform view = View(20.0);
    struct Case {
        int x, y, hit, handle;
    };
    // End 1 is at (300, 500) and end 2 at (700, 500). (306, 507) is 9.2 pixels from end 1 yet
    // picks it, so the ends are tested with a square of 8 pixels each way, edge included as (708,
    // 492) shows. Handle 0 means the line as a whole, and a miss leaves the handle at -1.
    for (const Case& c : {Case{306, 507, 1, 1}, Case{708, 492, 1, 2}, Case{500, 507, 1, 0},
                          Case{500, 509, 0, -1}, Case{709, 500, 0, -1}}) {
        ElementEditState edit;
        edit.iDragMode = -1;
        EXPECT_EQ(path->HitTest(c.x, c.y, view, edit), c.hit) << c.x << ", " << c.y;
        EXPECT_EQ(edit.iDragMode, c.handle) << c.x << ", " << c.y;
    }
    platform::IntRect rect;
    path->GetScreenRect(rect, view, 0);
    EXPECT_EQ(rect, (platform::IntRect{288, 488, 712, 512}));
}

TEST_F(ProfileLine, DragsMoveItsEndsAndLeaveItsProfileBehind) {
    auto path = Line(Point3D(-10, 0, -0.5), Point3D(10, 0, -0.5));
    // An empty profile is enough, as the test asks whether one is shown and not what it holds.
    path->ProfileSlot()->Publish(std::make_shared<const PathProfile>());
    ElementEditState edit;
    edit.iDragMode = 2;
    path->BeginDrag(edit, 10, 0, -0.5);
    // A non-zero count stands for a plot update in progress. The drag is then ignored as a whole:
    // the end stays where it was and so does the profile.
    g_PlotUpdateCount = 1;
    path->DragTo(edit, m_view, 12, 1, -0.5, 0);
    g_PlotUpdateCount = 0;
    EXPECT_EQ(path->ptCorner2.x, 10.0) << "no drag while the plots are being updated";
    ASSERT_TRUE(path->ProfileShown());
    path->DragTo(edit, m_view, 12, 1, -0.5, 0);
    EXPECT_EQ(path->ptCorner2.x, 12.0);
    EXPECT_EQ(path->ptCorner2.z, -0.5);
    EXPECT_EQ(path->ptCorner1.x, -10.0);
    EXPECT_FALSE(path->ProfileShown()) << "the profile belongs to the line before the drag";
    // Handle 0 moves both ends by the cursor's travel, here (1, 2) from the new start point (0,
    // 0): end 1 goes from x = -10 to -9 and end 2 from y = 1 to 3.
    edit.iDragMode = 0;
    path->BeginDrag(edit, 0, 0, -0.5);
    path->DragTo(edit, m_view, 1, 2, -0.5, 0);
    EXPECT_EQ(path->ptCorner1.x, -9.0);
    EXPECT_EQ(path->ptCorner2.y, 3.0);
}

// A click on a line without a move ends in the grid snap of its ends; the snap moved the line off
// its computed profile and left the profile shown. Whatever moves the ends drops the profile, and a
// snap that moves nothing keeps it.
TEST_F(ProfileLine, TheGridSnapOfItsEndsLeavesItsProfileBehind) {
    const int snapping = g_Snapping;
    g_Snapping = 1;
    ElementEditState edit;
    auto onGrid = Line(Point3D(-10, 0, 0), Point3D(10, 0, 0));
    onGrid->ProfileSlot()->Publish(std::make_shared<const PathProfile>());
    onGrid->EndDrag(edit, 1, 1, 1);
    EXPECT_TRUE(onGrid->ProfileShown()) << "ends already on the grid";
    auto offGrid = Line(Point3D(-10.3, 0, 0), Point3D(10, 0.2, 0));
    offGrid->ProfileSlot()->Publish(std::make_shared<const PathProfile>());
    // The snap obeys the same guard as the drag, so this first EndDrag changes nothing. The second
    // one takes -10.3 to -10 and 0.2 to 0.
    g_PlotUpdateCount = 1;
    offGrid->EndDrag(edit, 1, 1, 1);
    g_PlotUpdateCount = 0;
    EXPECT_EQ(offGrid->ptCorner1.x, -10.3) << "no snap while the plots are being updated";
    offGrid->EndDrag(edit, 1, 1, 1);
    g_Snapping = snapping;
    EXPECT_EQ(offGrid->ptCorner1.x, -10.0);
    EXPECT_EQ(offGrid->ptCorner2.y, 0.0);
    EXPECT_FALSE(offGrid->ProfileShown()) << "the profile belongs to the line before the snap";
}

TEST_F(ProfileLine, ALineWithoutLengthIsRemovedByTheCheck) {
    // The shortest length kept lies between 0.03 and 0.032 m. The flag starts at -1 so that an
    // answer of 0 is seen to have been written.
    for (const auto& [length, remove] : {std::pair{0.03, 1}, std::pair{0.032, 0}}) {
        auto path = Line(Point3D(1, 1, 0), Point3D(1 + length, 1, 0));
        int flag = -1;
        EXPECT_EQ(path->Check(flag), 1);
        EXPECT_EQ(flag, remove) << length;
    }
}

TEST_F(ProfileLine, RecordsKeepTheReportModeAndOlderRecordsReadWithTheFirstMode) {
    auto path = Line(Point3D(1.5, -2, -0.5), Point3D(7, 3.25, -0.75));
    path->vParameters[GRD_Path::Param::kReportMode] = kProfileStepVoltage;
    path->vParameters[GRD_Path::Param::kStepDistance] = 2.0;
    path->ParametersToGeometry();
    const std::string text = RecordText(*path);
    // ReadData starts behind the ELECTRODE line, so the header is checked here and then cut off
    // before the text is written to the file.
    const std::string first = "ELECTRODE VPR_LIN\r\n";
    ASSERT_EQ(text.substr(0, first.size()), first);
    const std::string path1 = m_library.File("back.txt");
    commontest::WriteBytes(path1, text.substr(first.size()));
    auto back = Make<GRD_Path>();
    {
        common::TextFile file;
        ASSERT_TRUE(file.OpenForReading(path1));
        ASSERT_EQ(back->ReadData(file), 1);
    }
    EXPECT_EQ(back->GetEquipotentialReportMode(), kProfileStepVoltage);
    EXPECT_NEAR(back->dStepDistance, 0.6096, 1e-12);
    EXPECT_NEAR(back->ptCorner1.z, -0.5, 1e-6) << "feet in the record, to its precision";
    EXPECT_NEAR(back->ptCorner2.y, 3.25, 1e-6);

    // A record of nine values, as written before lines had a report mode.
    const std::string older = m_library.File("older.txt");
    // The nine values are in feet: corners (1, 2) and (3, 4), with the depths as -1 at the end.
    // The tenth, the report mode, is absent, and the earth voltage mode is expected in its place.
    commontest::WriteBytes(
        older, "NAME Profile\r\nPARAMETERS 9\r\n1\r\n2\r\n3\r\n4\r\n0\r\n3\r\n0\r\n-1\r\n-1\r\nEND\r\n");
    auto old = Make<GRD_Path>();
    common::TextFile file;
    ASSERT_TRUE(file.OpenForReading(older));
    ASSERT_EQ(old->ReadData(file), 1);
    EXPECT_EQ(old->GetEquipotentialReportMode(), kProfileEarthVoltage);
    EXPECT_NEAR(old->ptCorner2.x, 3 * 0.3048, 1e-12);
    EXPECT_NEAR(old->ptCorner2.z, -0.3048, 1e-12);
}

TEST_F(ProfileLine, ComputationsRefuseModesTheyDoNotTakeAndShortLines) {
    auto path = Line(Point3D(0, 0, 0), Point3D(10, 0, 0));
    m_host.solution = solvertest::StandInSolution();  // solved, with no group to refer to
    path->iReportMode = 0;
    EXPECT_EQ(path->UpdatePathVoltage(), 0);
    EXPECT_EQ(path->UpdatePathConductor(), 0);
    // Through current belongs to the conductor computation and touch voltage to the other one, so
    // each mode is handed to the method that refuses it.
    path->iReportMode = kProfileThroughCurrent;
    EXPECT_EQ(path->UpdatePathVoltage(), 0);
    path->iReportMode = kProfileTouchVoltage;
    EXPECT_EQ(path->UpdatePathConductor(), 0);
    EXPECT_THAT(Messages(),
                ElementsAre("Invalid Equipotential Report Mode in GRD_Path::UpdatePathVoltage()",
                            "Invalid Equipotential Report Mode in GRD_Path::UpdatePathConductor()",
                            "Invalid Equipotential Report Mode in GRD_Path::UpdatePathVoltage()",
                            "Invalid Equipotential Report Mode in GRD_Path::UpdatePathConductor()"));
    // A line of 0.01 m or less gives no profile, and says nothing.
    auto dot = Line(Point3D(0, 0, 0), Point3D(0.01, 0, 0));
    EXPECT_EQ(dot->UpdatePathVoltage(), 0);
    EXPECT_FALSE(dot->ProfileShown());
    EXPECT_EQ(Messages().size(), 4u);
    // The touch mode set above needs a reference voltage. With no group in the solution the
    // profile is computed against 0 V, so the call succeeds and leaves a warning.
    EXPECT_EQ(path->UpdatePathVoltage(), 1) << "against 0 V when the solution holds no reference";
    EXPECT_EQ(Messages().back(), "WARNING: Ref Voltage Not Available...");
}

TEST_F(ProfileLine, ALineBesideAConductorIsNotAlignedAndSaysItsDrawnNumber) {
    // A solution of a straight conductor of two segments 0.5 m deep from x = 0 to x = 10.
    auto solution = std::make_shared<GroundSolution>();
    for (int k = 0; k < 2; ++k) {
        auto s = std::make_unique<CCondSeg>(nullptr, nullptr);
        s->ptEnd1 = Point3D(5.0 * k, 0, -0.5);
        s->ptEnd2 = Point3D(5.0 * (k + 1), 0, -0.5);
        s->UpdateGeometry(0);
        solution->segments.Append(std::move(s));
    }
    solution->revision = solvertest::StandInSolution()->revision;
    m_host.solution = solution;
    // This line is here to take number 1 when it is drawn. The other one then becomes number 2,
    // which the message has to name.
    auto first = Line(Point3D(0, 5, -0.5), Point3D(10, 5, -0.5));
    // It runs parallel to the conductor at the same depth but 0.3 m to the side, which is already
    // too far to count as lying along it.
    auto beside = Line(Point3D(0, 0.3, -0.5), Point3D(10, 0.3, -0.5));
    beside->iReportMode = kProfileConductorVoltage;
    g_PathNumber = 1;
    RecordingDc dc;
    first->Draw2D(dc, View(20.0));
    beside->Draw2D(dc, View(20.0));
    EXPECT_EQ(beside->UpdatePathConductor(), 0);
    EXPECT_THAT(Messages(), ElementsAre("Plot Path Element #2 is not aligned with any ground conductors."));
    EXPECT_FALSE(beside->ProfileShown());
}

TEST_F(ProfileLine, NumbersRunFromOneInEveryDrawing) {
    std::vector<std::unique_ptr<GRD_Path>> lines;
    for (int k = 0; k < 3; ++k)
        lines.push_back(Line(Point3D(0, k, 0), Point3D(10, k, 0)));
    for (int drawing = 0; drawing < 2; ++drawing) {
        // Without the reset the second drawing would go on with 4, 5 and 6.
        g_PathNumber = 1;  // as the editor's drawing does
        RecordingDc dc;
        for (auto& line : lines)
            line->Draw2D(dc, View(20.0));
        EXPECT_EQ(Texts(dc), (std::vector<std::string>{"1", "2", "3"})) << "drawing " << drawing;
        EXPECT_EQ(lines[2]->iPathNumber, 3);
    }
}

/// The rod of the solver tests (3 m at the origin in 100 ohm-m, 1000 V) and the same rod computed
/// by the independent boundary-element reference.
class RodProfiles : public ProfileLine {
protected:
    // The reference solves the same rod on its own, and its currents at 1000 V are kept so that
    // Earth can be asked at many points without solving again.
    void SetUp() override {
        ProfileLine::SetUp();
        m_host.solution = rod.Solution();
        reference.AddWire(Point3D(0, 0, 0), Point3D(0, 0, -3.0), 0.008);
        currents = reference.Currents(1000.0);
    }
    double Earth(const Point3D& p) const { return reference.PotentialAt(p, currents); }
    // Computes a profile without publishing it: the request is built from the line and the
    // solution, then handed to ComputeVoltageProfile. Tests that need the line to show the result
    // publish a copy themselves. The mode stays set on the line afterwards.
    std::optional<PathProfile> Profile(GRD_Path& path, int mode) {
        path.iReportMode = mode;
        std::string failure, warning;
        const auto solution = m_host.solution;
        const auto request = path.ProfileRequest(*solution, &failure, &warning);
        EXPECT_TRUE(request) << failure;
        EXPECT_EQ(warning, "");
        // EXPECT_TRUE does not stop the function, so a missing request has to be caught here
        // before it is dereferenced.
        return request ? ComputeVoltageProfile(*solution, *request, nullptr, &failure, false) : std::nullopt;
    }

    solvertest::SolvedRod rod;
    solvertest::ThinWireBem reference{100.0, 100.0, 0.0, 0.05};
    std::vector<double> currents;
};

TEST_F(RodProfiles, EarthTouchAndStepVoltagesMatchTheBoundaryElementReference) {
    auto path = Line(Point3D(0.5, 0, 0), Point3D(20.5, 0, 0));
    const auto earth = Profile(*path, kProfileEarthVoltage);
    const auto touch = Profile(*path, kProfileTouchVoltage);
    const auto step = Profile(*path, kProfileStepVoltage);
    ASSERT_TRUE(earth && touch && step);
    EXPECT_EQ(earth->sProfileTitle, "Earth Voltage");
    EXPECT_EQ(touch->sProfileTitle, "Touch Voltage");
    EXPECT_EQ(step->sProfileTitle, "Step Voltage");
    ASSERT_EQ(earth->nProfilePoints(), kProfilePoints);
    EXPECT_NEAR(earth->dPathLength, 20.0, 1e-12);
    const double d = 0.9144;  // the default step distance, 3 feet
    for (int i = 0; i < kProfilePoints; i += 9) {
        // The points are evenly spaced with both ends included, hence the division by
        // kProfilePoints - 1. Every ninth point is compared.
        const double x = 0.5 + 20.0 * i / (kProfilePoints - 1);
        const Point3D p(x, 0, 0);
        EXPECT_NEAR(earth->vProfilePositions[i], x - 0.5, 1e-12);
        const double v = Earth(p);
        EXPECT_NEAR(earth->vProfileValues[i], v, 0.02 * v) << "earth at x = " << x;
        // Touch voltage is the rod's 1000 V less the earth voltage. The two tolerance terms add up
        // to 0.02 * 1000 = 20 V whatever v is.
        EXPECT_NEAR(touch->vProfileValues[i], 1000.0 - v, 0.02 * (1000.0 - v) + 0.02 * v)
            << "touch at x = " << x;
        // The largest difference to the eight points a step away: towards the rod near it, away
        // from it beyond the step distance.
        double largest = 0.0;
        // Eight directions 45 degrees apart on a circle of the step distance. The largest
        // difference counts, whichever sign it has.
        for (int k = 0; k < 8; ++k) {
            const double a = k * std::numbers::pi / 4;
            largest =
                std::max(largest, std::fabs(v - Earth(p + Point3D(d * std::cos(a), d * std::sin(a), 0))));
        }
        EXPECT_NEAR(step->vProfileValues[i], largest, 0.03 * largest) << "step at x = " << x;
    }
    // Far from the rod: the point source of its whole current, rho I / (2 pi r).
    double total = 0.0;
    for (double c : currents)
        total += c;
    // The line starts 0.5 m from the rod and is 20 m long, so the last point is 20.5 m away. There
    // the rod's 3 m length hardly matters and its whole current acts as if from one point.
    EXPECT_NEAR(earth->vProfileValues.back(), 100.0 * total / (2 * std::numbers::pi * 20.5),
                0.03 * earth->vProfileValues.back());
}

TEST_F(RodProfiles, TheCursorReadsTheNearestValueAlongTheLine) {
    auto path = Line(Point3D(0.5, 0, 0), Point3D(20.5, 0, 0));
    const ViewTransform view = View(20.0);  // x = 10.5 at pixel 710
    EXPECT_EQ(path->ShowPlotValueAt({710, 500}, view), 0) << "no profile yet";
    auto profile = Profile(*path, kProfileEarthVoltage);
    ASSERT_TRUE(profile);
    path->ProfileSlot()->Publish(std::make_shared<const PathProfile>(*profile));
    EXPECT_EQ(path->ShowPlotValueAt({710, 506}, view), 1);
    double value = 0.0;
    // Pixel 710 is x = 10.5, which is 10 m from end 1 at 0.5. The reading gives that distance in
    // feet, 10 / 0.3048 = 32.81.
    ASSERT_TRUE(profile->ValueNearest(10.0, value));
    ASSERT_FALSE(m_user->StatusTexts().empty());
    const std::string reading = "Earth Voltage = " + FormatValueWithUnit(value, "V") + " at 32.81 feet";
    EXPECT_EQ(m_user->StatusTexts().back().text, reading);
    EXPECT_EQ(path->ShowPlotValueAt({710, 509}, view), 0) << "9 pixels off the line";
    // The model solved again: the profile of the old solution says that it is out of date.
    m_host.solution = rod.Solution();
    // Solving again gives the host a newer solution while the line keeps its profile. The value is
    // still read, with the note added.
    EXPECT_EQ(path->ShowPlotValueAt({710, 506}, view), 1);
    EXPECT_EQ(m_user->StatusTexts().back().text, reading + "   " + kOutOfDateNote);
}

TEST_F(RodProfiles, ThePlotOfAProfileOfAnOlderSolutionSaysSoInItsTitle) {
    auto path = Line(Point3D(0.5, 0, 0), Point3D(20.5, 0, 0));
    auto profile = Profile(*path, kProfileTouchVoltage);
    ASSERT_TRUE(profile);
    path->ProfileSlot()->Publish(std::make_shared<const PathProfile>(*profile));
    std::vector<std::string> titles;
    // Queues the step that notes the title, then opens the plot. It runs twice over the same
    // published profile, and the host's solution is what changes in between.
    const auto plot = [&] {
        Then([&](CxDialog& form) {
            titles.push_back(form.Plot(0)->m_title);
            return 1;
        });
        path->ShowProfilePlot();
    };
    plot();
    m_host.solution = rod.Solution();  // the model solved again
    plot();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Touch Voltage");
    EXPECT_EQ(titles[1], std::string("Touch Voltage - ") + kOutOfDateNote);
}

TEST_F(RodProfiles, TheFormStoresTheModeAndReferenceAndPlotsTheProfile) {
    auto path = Line(Point3D(0.5, 0, 0), Point3D(20.5, 0, 0));
    auto profile = Profile(*path, kProfileTouchVoltage);
    ASSERT_TRUE(profile);
    profile->dProfileLimit = 400.0;
    path->ProfileSlot()->Publish(std::make_shared<const PathProfile>(*profile));
    // Profile left the touch mode on the line. Setting it back to earth voltage makes the form
    // open with a mode other than that of the profile shown.
    path->vParameters[GRD_Path::Param::kReportMode] = kProfileEarthVoltage;
    path->ParametersToGeometry();
    // The touch reference lists the ground groups of the case's solution.
    const auto named = std::make_shared<GroundSolution>();
    named->groups = 2;
    named->groupNames = {"MAIN-GND", "FENCE"};
    // With a different revision the profile would count as out of date, and the plot's title would
    // carry the note instead of the plain "Touch Voltage" expected below.
    named->revision = m_host.solution->revision;  // the solution the profile shown came from
    m_host.solution = named;
    g_EnglishUnits = 0;
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "(meters)");
        EXPECT_EQ(form.TextBox(1)->m_text, "Step Distance (meters)");
        EXPECT_EQ(form.EditBox(0)->GetText(), "0.500");
        EXPECT_EQ(form.EditBox(3)->GetText(), "20.500");
        EXPECT_EQ(form.EditBox(6)->GetText(), "0.914");
        EXPECT_EQ(form.Button(2)->m_checked, 1) << "earth voltage";
        form.Button(2)->SetCheck(0);
        form.Button(4)->SetCheck(1);  // step voltage
        form.ListBox(0)->SetCurSel(1);
        // The plot form opens while this one is still open, so the second step runs inside this
        // call. The new mode has not been stored yet, and the plot shows the published touch
        // profile.
        form.Button(8)->m_onClick(&form, form.m_owner);  // the plot of the profile shown
        return 1;
    });
    Then([](CxDialog& form) {
        const CxPlot* plot = form.Plot(0);
        EXPECT_EQ(plot->m_title, "Touch Voltage");
        EXPECT_EQ(plot->m_xTitle, "Distance from End 1");
        EXPECT_EQ(plot->m_xUnit, "meters");
        EXPECT_EQ(plot->m_y1Title, "Touch Voltage");
        EXPECT_EQ(plot->m_y1Unit, "V");
        // The limit is a second curve, a level line at 400 V that ends at 20 m, the length of the
        // path.
        EXPECT_EQ(plot->m_curveCount, 2) << "the profile and its limit";
        EXPECT_EQ(plot->m_curves[0].pointCount, kProfilePoints);
        EXPECT_DOUBLE_EQ(plot->m_curves[1].y[0], 400.0);
        EXPECT_NEAR(plot->m_curves[1].x[1], 20.0, 1e-9);
        return 1;
    });
    EXPECT_EQ(path->Properties(), 1);
    EXPECT_THAT(m_forms->shown, ElementsAre("GRD_Path", "GRD_PathProfile"));
    EXPECT_EQ(path->GetEquipotentialReportMode(), kProfileStepVoltage);
    EXPECT_EQ(path->iGroupIndex, 1);
    EXPECT_EQ(path->vParameters[GRD_Path::Param::kGroup], 1);
    EXPECT_FALSE(path->ProfileShown()) << "a new mode makes the profile stale";

    // Without a profile the plot says how to get one.
    EXPECT_EQ(path->ShowProfilePlot(), 0);
    EXPECT_EQ(Messages().back(),
              "No profile has been computed for this line: choose Update Plots on the profile page.");
}

}  // namespace
