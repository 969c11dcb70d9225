/*
 * Exercises a flat rectangular electrode given by a centre and three sizes in feet, where the size
 * that is zero tells the plane it lies in. The tests follow that plane through drawing, picking,
 * dragging, turning and depth, then through the conductor check, the segmentation that refuses the
 * element and the modal properties form. ParametersToGeometry and GeometryToParameters carry
 * values between the stored feet and the corners in metres. Form tests queue their steps before
 * calling Properties; each step plays one showing of the form, and its return value is the button
 * pressed, 1 for OK and 2 for Cancel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "elements/grd_ge07.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingdc.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/programmodes.h"
#include "solver/segmenttable.h"
#include "tests/elements/conductorfixture.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/wireelement.h"

namespace elementtest {
namespace {

constexpr double kPi = std::numbers::pi;
using P = GRD_GE07::Param;

class PlanarElectrode : public ConductorTest {
protected:
    /// A plate centred at (x, y, z) feet with the three sizes (one of them 0).
    std::unique_ptr<GRD_GE07> Plate(double sx, double sy, double sz, double x = 0, double y = 0,
                                    double z = -5) {
        // The assignment replaces the whole list, so the order of the six values matters. Plane
        // and corners do not follow until ParametersToGeometry has run.
        auto plate = Make<GRD_GE07>();
        plate->vParameters = {x, y, z, sx, sy, sz};
        plate->ParametersToGeometry();
        return plate;
    }
    void Then(ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
    // Counts the lines of one drawing in a fresh recorder: 4 for a plate seen face on, 1 for a
    // plate seen edge on.
    static int LinesDrawn(GRD_GE07& plate, const ViewTransform& view) {
        platform::testing::RecordingDc dc;
        plate.Draw2D(dc, view);
        return static_cast<int>(dc.Forms("LineTo").size());
    }
};

TEST_F(PlanarElectrode, PlaneFollowsTheZeroSizeAndSetsTheDrawing) {
    const struct {
        const char* name;
        double sx, sy, sz;
        int plane;
        int linesInTop, linesInXZ, linesInYZ;
    } cases[] = {
        {"horizontal", 20, 20, 0, GRD_GE07::kHorizontal, 4, 1, 1},
        {"x-z", 20, 0, 10, GRD_GE07::kPlaneXZ, 1, 4, 1},
        {"y-z", 0, 20, 10, GRD_GE07::kPlaneYZ, 1, 1, 4},
    };
    for (const auto& c : cases) {
        auto plate = Plate(c.sx, c.sy, c.sz);
        EXPECT_EQ(plate->iPlane, c.plane) << c.name;
        EXPECT_EQ(LinesDrawn(*plate, View(10, 1)), c.linesInTop) << c.name;
        EXPECT_EQ(LinesDrawn(*plate, View(10, 2)), c.linesInXZ) << c.name;
        EXPECT_EQ(LinesDrawn(*plate, View(10, 3)), c.linesInYZ) << c.name;
        EXPECT_EQ(LinesDrawn(*plate, View(10, 4)), 4) << c.name;
        Point3D lo, hi;
        plate->GetExtent(lo, hi);
        EXPECT_NEAR(hi.x - lo.x, c.sx * 0.3048, 1e-12) << c.name;
        EXPECT_NEAR(hi.z - lo.z, c.sz * 0.3048, 1e-12) << c.name;
    }
    // All three sizes set: the plane stays what it was.
    auto plate = Plate(0, 20, 10);
    // With no zero among the sizes nothing tells the plane, so the y-z plane set by the first call
    // is kept.
    plate->vParameters = {0, 0, -5, 5, 20, 10};
    plate->ParametersToGeometry();
    EXPECT_EQ(plate->iPlane, GRD_GE07::kPlaneYZ);
}

TEST_F(PlanarElectrode, OnlyExactQuarterTurnsRotateAndTurnTheVerticalPlane) {
    // A turn within a milliradian of a quarter is taken as a quarter, while pi/2 + 0.002 leaves
    // the plate where it was. A half turn moves the centre from x = 3.048 to -3.048 but keeps the
    // x-z plane, so turned is false there.
    const struct {
        const char* name;
        double angle;
        bool turned;
        Point3D centre;  ///< metres, of a 20 ft x-z plate centred at (10 ft, 0, -5 ft)
    } cases[] = {
        {"90", kPi / 2, true, {0, 3.048, -1.524}},
        {"45", kPi / 4, false, {3.048, 0, -1.524}},
        {"a milliradian past a quarter", kPi / 2 + 0.001, true, {0, 3.048, -1.524}},
        {"a milliradian short", kPi / 2 - 0.001, true, {0, 3.048, -1.524}},
        {"two past", kPi / 2 + 0.002, false, {3.048, 0, -1.524}},
        {"-90 is 270", -kPi / 2, true, {0, -3.048, -1.524}},
        {"180", kPi, false, {-3.048, 0, -1.524}},
    };
    for (const auto& c : cases) {
        auto plate = Plate(20, 0, 10, 10);
        plate->Rotate(0, 0, 0, c.angle);
        EXPECT_EQ(plate->iPlane, c.turned ? GRD_GE07::kPlaneYZ : GRD_GE07::kPlaneXZ) << c.name;
        Point3D nearest;
        // A distance of 0 means that the expected centre lies on the plate. Turning by the raw
        // angle, 0.001 too far, would put the plate about 3 mm away (3.048 x 0.001), so the angle
        // has to be snapped to the exact quarter to stay within 1e-9.
        EXPECT_NEAR(plate->DistanceToPoint(c.centre, nearest, 0), 0, 1e-9) << c.name;
        // The stored sizes and the drawing agree with the plane.
        plate->GeometryToParameters();
        EXPECT_NEAR(plate->vParameters[P::kSizeX], c.turned ? 0 : 20, 1e-9) << c.name;
        EXPECT_NEAR(plate->vParameters[P::kSizeY], c.turned ? 20 : 0, 1e-9) << c.name;
        EXPECT_EQ(LinesDrawn(*plate, View(10, c.turned ? 3 : 2)), 4) << c.name;
    }
}

TEST_F(PlanarElectrode, DraggingACornerKeepsThePlate) {
    auto plate = Plate(20, 20, 0);
    m_edit.iDragMode = 1;
    plate->BeginDrag(m_edit, 0, 0, 0);
    plate->DragTo(m_edit, m_view, -5, -4, -3, 0);
    EXPECT_EQ(plate->ptCorner1.Distance(Point3D(-5, -4, -3)), 0);
    // Corner 1 is the one dragged, but z of corner 2 follows from -1.524 to -3 so that the plate
    // stays horizontal. Its x stays at half of 20 ft, 3.048 m.
    EXPECT_DOUBLE_EQ(plate->ptCorner2.z, -3);
    EXPECT_DOUBLE_EQ(plate->ptCorner2.x, 3.048);
}

TEST_F(PlanarElectrode, PicksACornerOrTheFaceSeenFaceOn) {
    auto plate = Plate(20, 20, 0);  // +-3.048 m: +-30 pixels at 10 pixels a metre
    const ViewTransform top = View(10, 1);
    // Pixel y grows downwards, so the first corner lies at (500 - 30, 500 + 30). The second case
    // is two pixels off its corner at (530, 470) and still has to pick it; part 0 with a hit is
    // the plate as a whole.
    const struct {
        const char* name;
        int x, y;
        int hit, part;
    } cases[] = {
        {"first corner", 470, 530, 1, 1},
        {"second corner", 532, 468, 1, 2},
        {"inside", 510, 505, 1, 0},
        {"outside", 545, 500, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plate->HitTest(c.x, c.y, top, m_edit), c.hit) << c.name;
        EXPECT_EQ(m_edit.iDragMode, c.part) << c.name;
    }
}

TEST_F(PlanarElectrode, OnlyAHorizontalPlateHasADepth) {
    auto flat = Plate(20, 20, 0);
    flat->SetDepth(2);
    EXPECT_DOUBLE_EQ(flat->GetDepth(), 2);
    EXPECT_DOUBLE_EQ(flat->ptCorner2.z, -2);
    auto upright = Plate(20, 0, 10);
    const Point3D before = upright->ptCorner1;
    // An upright plate spans a range of depths, so setting one changes nothing and reading it
    // gives infinity.
    upright->SetDepth(2);
    EXPECT_EQ(upright->ptCorner1.Distance(before), 0);
    EXPECT_EQ(upright->GetDepth(), std::numeric_limits<double>::infinity());
}

TEST_F(PlanarElectrode, CheckListsAMissingConductor) {
    UseTestLibrary({{"1/0", 0.3249}});
    auto plate = Plate(20, 20, 0);
    // Starts at -1 so that the 0 expected below shows that Check has written it.
    int remove = -1;
    EXPECT_EQ(plate->Check(remove), 0);
    EXPECT_EQ(remove, 0);
    EXPECT_EQ(SolverState(*m_host.solver).vMissingConductors, std::vector<std::string>{"COP_CLAD/3/4"});
    plate->sCondName = "TESTCU";
    plate->sCondSize = "1/0";
    EXPECT_EQ(plate->Check(remove), 1);
}

TEST_F(PlanarElectrode, SegmentationRefusesThePlate) {
    auto plate = Plate(20, 20, 0);
    SegmentTable segments;
    EXPECT_EQ(plate->Segment(segments, 0, 0), 0);
    EXPECT_EQ(segments.Count(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"planar electrode not supported"});
}

TEST_F(PlanarElectrode, ARodBesideAPlateIsNotSolved) {
    // The plate was once left out with a warning and the rod's resistance reported as the
    // system's, which a user could take for a result that includes the plate. The segmentation
    // now stops at the plate: there is no solution without a model of it.
    solvertest::WireSystem system{{{0.0, 100.0, 10.0}}};
    system.model.options.iDiscretization = 0;
    system.model.options.dDiscrMaxLength = 0.5;
    system.Add("rod", "MAIN-GND", solvertest::Rod(0, 0, 0, 3.0), 0.016);
    auto plate = Plate(20, 20, 0, 20, 0, -2);
    // The plate joins the model by hand instead of through Add, so it is given this system's
    // solver here.
    plate->pM139Slvr = &system.solver;
    system.model.elements.push_back(plate.get());
    // One element that refuses fails the whole segmentation, even though the rod was added before
    // it.
    EXPECT_EQ(system.solver.GroundSegmentation(1), 0);
    EXPECT_EQ(system.solver.IsSegmented(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"planar electrode not supported"});
}

TEST(PlanarElectrodeForm, KeepsItsContract) {
    forms::testing::FormContract c("Devices/M139/GRD_GE07.DFE");
    c.HasRange(forms::ItemKind::EditBox, 0, 6, "name, centre, two sizes, group")
        .HasRange(forms::ItemKind::TextBox, 0, 3, "size names, unit labels")
        .Has(forms::ItemKind::Button, 2, "y-z plane")
        .Type(CxButton::kRadioFirst)
        .HasRange(forms::ItemKind::Button, 3, 4, "x-z and horizontal planes")
        .Type(CxButton::kRadio)
        .Has(forms::ItemKind::Button, 5, "layer")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(c.Check(), "");
}

TEST_F(PlanarElectrode, FormEditsTheSizesOfTheChosenPlane) {
    auto plate = Plate(0, 20, 10);
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "Dy");
        EXPECT_EQ(form.TextBox(1)->m_text, "Dz");
        EXPECT_EQ(form.EditBox(4)->GetText(), "20.000");
        // Choosing the x-z plane renames the boxes.
        form.SetRadioSelection({2, 3, 4}, 1);
        form.Button(3)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.TextBox(0)->m_text, "Dx");
        form.SetRadioSelection({2, 3, 4}, 0);
        form.Button(2)->m_onClick(&form, form.m_owner);
        form.EditBox(4)->SetText("12");
        form.EditBox(5)->SetText("8");
        return 1;
    });
    EXPECT_EQ(plate->Properties(), 1);
    // The form edits the two sizes within the plane; the third is stored as 0, which is what marks
    // the plane. The feet typed in are stored unchanged.
    EXPECT_EQ(plate->vParameters, (std::vector<double>{0, 0, -5, 0, 12, 8}));
    EXPECT_EQ(plate->iPlane, GRD_GE07::kPlaneYZ);
}

TEST_F(PlanarElectrode, FormInMetresStoresFeet) {
    g_EnglishUnits = 0;
    auto plate = Plate(20, 20, 0);
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(2)->m_text, "Center Coordinates (meters)");
        EXPECT_EQ(form.EditBox(3)->GetText(), "-1.524");
        EXPECT_EQ(form.EditBox(4)->GetText(), "6.096");
        form.EditBox(4)->SetText("3.048");
        return 1;
    });
    EXPECT_EQ(plate->Properties(), 1);
    // 3.048 m is 10 ft. The z coordinate returns from its text of three decimals as -5 because -5
    // ft is exactly -1.524 m.
    EXPECT_NEAR(plate->vParameters[P::kSizeX], 10, 1e-9);
    EXPECT_NEAR(plate->vParameters[P::kZ], -5, 1e-9);
}

TEST_F(PlanarElectrode, FormRefusalsThenCancelLeaveThePlate) {
    auto plate = Plate(20, 20, 0);
    const std::vector<double> before = plate->vParameters;
    // A refused OK shows the form again with what was typed, so these four steps belong to a
    // single Properties call. The first three end in OK and bring one message each; the fourth
    // cancels, and the stored values have to be the old ones.
    Then([](CxDialog& form) {
        form.EditBox(3)->SetText("0");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(3)->GetText(), "0.000") << "the values entered come back";
        form.EditBox(3)->SetText("-2");
        form.EditBox(5)->SetText("-1");
        return 1;
    });
    Then([](CxDialog& form) {
        form.EditBox(5)->SetText("wide");
        return 1;
    });
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(5)->GetText(), "wide");
        return 2;
    });
    EXPECT_EQ(plate->Properties(), 0);
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[0], "ERROR: Z-coordinate of center must be negative.");
    EXPECT_EQ(Messages()[1], "ERROR: Width and Length must be positive.");
    // Text that is not a number is reported with the name of its box, which is Dy for the second
    // size of a horizontal plate.
    EXPECT_NE(Messages()[2].find("Dy"), std::string::npos) << Messages()[2];
    EXPECT_EQ(plate->vParameters, before);
}

}  // namespace
}  // namespace elementtest
