/*
 * Exercises a picture element lying in one plane of the world: how its stored parameters become
 * geometry, and how it is drawn, picked, dragged, cropped, scaled and found on disk. The fixture
 * saves a small image in a temporary folder, stores the corners in feet and lets
 * ParametersToGeometry turn them into metres. Tests then draw into a recording device context and
 * compare the recorded calls, or play the mouse through BeginDrag, DragTo and EndDrag. The handle
 * being dragged is held in an edit state apart from the picture, so it has to be set there before
 * BeginDrag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>

#include "elements/grd_ge28.h"
#include "platform/api/services.h"
#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"
#include "tests/elements/elementfixture.h"
#include "tests/platform/scopeddrawingservices.h"
#include "tests/render/picturefiles.h"

namespace elementtest {
namespace {

using P = GRD_GE28::Param;

class PictureTest : public ElementTest {
protected:
    /// A plan view of `pixelsPerMetre` with the world origin at pixel (500, 500).
    static ViewTransform View(double pixelsPerMetre, int projection = 1) {
        ViewTransform view;
        view.iProjection = projection;
        view.dScale = pixelsPerMetre;
        view.dOriginX = 500;
        view.dOriginY = 500;
        view.rcClient = {0, 0, 1000, 1000};
        view.SetClipRect();
        return view;
    }
    std::string SavePicture(const std::string& name, int width, int height) {
        const std::string path = m_folder.File(name);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. If
        // saving fails, the test is marked as failed but the path is still returned.
        EXPECT_TRUE(platform::GetImageCodec().Save(picturetest::Gradient(width, height), path));
        return path;
    }
    /// A picture from A to B (metres) of a 20 x 10 image, drawn once so that its image is loaded.
    void Place(double au, double av, double bu, double bv, int keepAspect = 1) {
        m_picture.sName = SavePicture("plan.png", 20, 10);
        // Parameters are stored in feet while the tests count in metres, so 20 m becomes 20 /
        // 0.3048 = 65.6. ParametersToGeometry has to run afterwards, as drawing and dragging are
        // checked on the points it sets.
        m_picture.vParameters[P::kAU] = au / 0.3048;
        m_picture.vParameters[P::kAV] = av / 0.3048;
        m_picture.vParameters[P::kBU] = bu / 0.3048;
        m_picture.vParameters[P::kBV] = bv / 0.3048;
        m_picture.vParameters[P::kKeepAspect] = keepAspect;
        m_picture.ParametersToGeometry();
        m_picture.Image().RequestReload();
    }
    // Plays one whole mouse drag: press, a single move, release. The handle goes into the edit
    // state first, because BeginDrag is given only that state and the cursor position.
    void Drag(int handle, double fromU, double fromV, double toU, double toV) {
        m_edit.iDragMode = handle;
        m_picture.BeginDrag(m_edit, fromU, fromV, 0);
        m_picture.DragTo(m_edit, m_view, toU, toV, 0, 0);
        m_picture.EndDrag(m_edit, 1, 1, 1);
    }

    winkyr_test::ScopedDrawingServices m_services;
    commontest::TempFolder m_folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    GRD_GE28 m_picture{&m_host};
    platform::testing::RecordingDc m_dc;
};

TEST_F(PictureTest, ANewPictureStoresItsDefaultsAndFindsNoConductor) {
    GRD_GE28 picture(&m_host);  // made after the directive table is loaded
    picture.GeometryToParameters();
    EXPECT_EQ(picture.sClassLabel, "GRD_GE28");
    EXPECT_EQ(picture.sCode, "BIT_MAP");
    EXPECT_EQ(picture.iShapeCode, 2);
    EXPECT_EQ(picture.nParameters, 25);
    EXPECT_EQ(picture.vParameters[P::kEffectContrast], 80) << "the constructor's contrast";
    EXPECT_EQ(picture.vParameters[P::kSmooth], 0) << "nearest pixel at first";
    EXPECT_EQ(picture.vParameters[P::kStretchMode], 1);
    EXPECT_EQ(picture.vParameters[P::kViewType], 1);
    EXPECT_TRUE(picture.sCondName.empty());
}

TEST_F(PictureTest, AKeptAspectFitsTheRectangleAtTheFirstDrawingAndCornersKeepIt) {
    Place(0, 0, 20, 20);
    m_picture.Draw2D(m_dc, View(10));
    // The 20 x 20 m rectangle does not match the 20 x 10 image, so the first drawing has to
    // reshape it to a ratio of 2. The single StretchBlt shows that the image itself was drawn.
    EXPECT_NEAR(std::fabs(m_picture.ptB.x - m_picture.ptA.x) / std::fabs(m_picture.ptB.y - m_picture.ptA.y),
                2.0, 1e-9);
    EXPECT_EQ(m_dc.Forms("StretchBlt").size(), 1u);
    struct Corner {
        int handle;
        double u, v;
    };
    // Each drag starts from the rectangle the previous one left. The cursor moves 1.3 m across and
    // 0.7 m down, which is not a ratio of 2, so a corner that simply followed it would break the
    // proportion.
    for (const Corner& c : {Corner{GRD_GE28::kCornerB, 37, 3}, Corner{GRD_GE28::kCornerA, -8, 19},
                            Corner{GRD_GE28::kCornerAUBV, -3, -9}, Corner{GRD_GE28::kCornerBUAV, 44, 30}}) {
        m_edit.iDragMode = c.handle;
        m_picture.BeginDrag(m_edit, c.u, c.v, 0);
        m_picture.DragTo(m_edit, m_view, c.u + 1.3, c.v - 0.7, 0, 0);
        const double w = std::fabs(m_picture.ptB.x - m_picture.ptA.x);
        const double h = std::fabs(m_picture.ptB.y - m_picture.ptA.y);
        EXPECT_NEAR(w / h, 2.0, 1e-9) << "handle " << c.handle;
    }
}

TEST_F(PictureTest, WithoutTheAspectACornerFollowsTheCursorFreely) {
    Place(0, 0, 20, 20, 0);
    m_picture.Draw2D(m_dc, View(10));
    Drag(GRD_GE28::kCornerB, 20, 20, 33, 7);
    EXPECT_DOUBLE_EQ(m_picture.ptB.x, 33);
    EXPECT_DOUBLE_EQ(m_picture.ptB.y, 7);
    EXPECT_NEAR(m_picture.vParameters[P::kBU], 33 / 0.3048, 1e-9);
}

struct CropDrag {
    const char* name;
    int handle;
    double to;  ///< cursor u or v, metres, on a 10 x 10 m picture from the origin
    double left, right, bottom, top;
};
// gtest finds this overload through the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const CropDrag& c, std::ostream* os) {
    *os << c.name;
}

// Edges start at 0.2 (left, bottom) and 0.8 (right, top).
const CropDrag kCropDrags[] = {
    {"LeftInside", GRD_GE28::kCropLeftEdge, 5, 0.5, 0.8, 0.2, 0.8},
    {"LeftPastTheRight", GRD_GE28::kCropLeftEdge, 9.5, 0.8, 0.8, 0.2, 0.8},
    {"LeftPastTheSide", GRD_GE28::kCropLeftEdge, -3, 0.0, 0.8, 0.2, 0.8},
    {"RightPastTheLeft", GRD_GE28::kCropRightEdge, 0.5, 0.2, 0.2, 0.2, 0.8},
    {"RightPastTheSide", GRD_GE28::kCropRightEdge, 14, 0.2, 1.0, 0.2, 0.8},
    {"BottomPastTheTop", GRD_GE28::kCropBottomEdge, 9, 0.2, 0.8, 0.8, 0.8},
    {"TopPastTheBottom", GRD_GE28::kCropTopEdge, 1, 0.2, 0.8, 0.2, 0.2},
};

class CropHandles : public PictureTest, public ::testing::WithParamInterface<CropDrag> {};

TEST_P(CropHandles, NeverCross) {
    const CropDrag& c = GetParam();
    Place(0, 0, 10, 10, 0);
    m_picture.dCropLeft = m_picture.dCropBottom = 0.2;
    m_picture.dCropRight = m_picture.dCropTop = 0.8;
    // Grabbed on the edge itself, then dragged to the cursor.
    const bool across = c.handle == GRD_GE28::kCropLeftEdge || c.handle == GRD_GE28::kCropRightEdge;
    // On the 10 m picture the fractions 0.2 and 0.8 lie at 2 m and 8 m. Dragged to 5 m, the left
    // edge gets 5 / 10 = 0.5; dragged to 9.5 m, it stops at the right edge's 0.8.
    const double edge = c.handle == GRD_GE28::kCropLeftEdge || c.handle == GRD_GE28::kCropBottomEdge ? 2 : 8;
    if (across)
        Drag(c.handle, edge, 5, c.to, 5);
    else
        Drag(c.handle, 5, edge, 5, c.to);
    EXPECT_NEAR(m_picture.dCropLeft, c.left, 1e-12);
    EXPECT_NEAR(m_picture.dCropRight, c.right, 1e-12);
    EXPECT_NEAR(m_picture.dCropBottom, c.bottom, 1e-12);
    EXPECT_NEAR(m_picture.dCropTop, c.top, 1e-12);
    // What is stored is the part cut off from the right side, so an edge at 0.8 gives 20 and one
    // dragged to 0.2 gives 80.
    EXPECT_NEAR(m_picture.vParameters[P::kCropRight], (1 - c.right) * 100, 1e-9) << "stored as a percentage";
}

INSTANTIATE_TEST_SUITE_P(Picture, CropHandles, ::testing::ValuesIn(kCropDrags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureTest, ScalingToTheReferenceDoublesTheRectangleAboutItsCentre) {
    Place(0, 0, 20, 10);
    m_picture.ptC = Point3D(5, 5, 0);
    m_picture.ptD = Point3D(10, 5, 0);
    // The segment from C to D measures 5 m and is declared to be 10 m, so the factor is 2. About
    // the centre (10, 5) the half sizes 10 and 5 become 20 and 10, giving A = (-10, -5) and B =
    // (30, 15).
    m_picture.dReferenceLength = 10;
    ASSERT_EQ(m_picture.ScaleToReference(), 1);
    EXPECT_NEAR(m_picture.ptA.x, -10, 1e-12);
    EXPECT_NEAR(m_picture.ptA.y, -5, 1e-12);
    EXPECT_NEAR(m_picture.ptB.x, 30, 1e-12);
    EXPECT_NEAR(m_picture.ptB.y, 15, 1e-12);
    // C and D keep their places in the picture: a quarter and a half across, half way up.
    EXPECT_NEAR(m_picture.ptC.x, 0, 1e-12);
    EXPECT_NEAR(m_picture.ptC.y, 5, 1e-12);
    EXPECT_NEAR(m_picture.ptD.x, 10, 1e-12);
    EXPECT_NEAR(m_picture.dMeasuredLength, 10, 1e-12);

    m_picture.bKeepAspect = 0;  // then only along the segment's direction
    // Now 10 m is to be 5 m, a factor of 0.5 that acts on x alone because the segment lies along
    // x. The 40 m width shrinks about x = 10 to 20 m, from 0 to 20.
    m_picture.dReferenceLength = 5;
    ASSERT_EQ(m_picture.ScaleToReference(), 1);
    EXPECT_NEAR(m_picture.ptA.x, 0, 1e-12);
    EXPECT_NEAR(m_picture.ptB.x, 20, 1e-12);
    EXPECT_NEAR(m_picture.ptA.y, -5, 1e-12);
    EXPECT_TRUE(Messages().empty());

    // A segment of no length gives no usable factor, so the call has to report it and return 0.
    m_picture.ptD = m_picture.ptC;
    EXPECT_EQ(m_picture.ScaleToReference(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid reference segment length"}));
    EXPECT_NEAR(m_picture.ptB.x, 20, 1e-12) << "nothing changes";
}

TEST_F(PictureTest, ASmallPictureIsGrabbedOnlyAtItsCornersOrInside) {
    Place(0, 0, 10, 10, 0);
    m_picture.ptC = Point3D(2.5, 5, 0);  // on the picture, away from corners and crop handles
    struct Scale {
        double pixelsPerMetre;
        int handleAtC;
    };
    // At 2 px/m the picture is 20 x 20 pixels (40 < 64); at 20 px/m, 200 x 200.
    for (const Scale& s : {Scale{2, GRD_GE28::kWhole}, Scale{20, GRD_GE28::kReferenceC}}) {
        const ViewTransform view = View(s.pixelsPerMetre);
        platform::IntPoint c, b;
        view.ProjectPlanarToPoint(2.5, 5, c);
        view.ProjectPlanarToPoint(10, 10, b);
        ElementEditState edit;
        ASSERT_EQ(m_picture.HitTest(c.x, c.y, view, edit), 1);
        EXPECT_EQ(edit.iDragMode, s.handleAtC) << s.pixelsPerMetre;
        // Pixel y grows downwards, so this point is one pixel outside the corner on both axes and
        // still picks it; 30 pixels away is a miss.
        ASSERT_EQ(m_picture.HitTest(b.x + 1, b.y - 1, view, edit), 1);
        EXPECT_EQ(edit.iDragMode, GRD_GE28::kCornerB) << s.pixelsPerMetre;
        EXPECT_EQ(m_picture.HitTest(b.x + 30, b.y, view, edit), 0);
    }
    ElementEditState edit;
    EXPECT_EQ(m_picture.HitTest(500, 500, View(20, 2), edit), 0) << "a plan picture is not in a side view";
}

TEST_F(PictureTest, ASideViewPlacesThePictureInItsOwnPlane) {
    struct Placement {
        int viewMode;
        int viewType;
        double u, v;
    };
    for (const Placement& p :
         {Placement{1, 1, 3, 7}, Placement{2, 2, 3, -2}, Placement{3, 3, 7, -2}, Placement{4, 1, 3, 7}}) {
        // The view mode decides which two of x, y and z become the picture's own coordinates: (x,
        // y) for 1 and 4, (x, z) for 2, (y, z) for 3. All four points start at the cursor, so the
        // picture has no size until corner A is dragged away.
        m_picture.PlaceAt(3, 7, -2, p.viewMode);
        EXPECT_EQ(m_picture.iViewType, p.viewType);
        EXPECT_EQ(m_picture.iDragMode, GRD_GE28::kCornerA);
        for (const Point3D* q : {&m_picture.ptA, &m_picture.ptB, &m_picture.ptC, &m_picture.ptD}) {
            EXPECT_EQ(q->x, p.u) << p.viewMode;
            EXPECT_EQ(q->y, p.v) << p.viewMode;
        }
    }
    // The drag that follows moves corner A with the cursor's (y, z) in the Y-Z view.
    m_picture.PlaceAt(3, 7, -2, 3);
    m_edit.iDragMode = m_picture.iDragMode;
    m_picture.BeginDrag(m_edit, 3, 7, -2);
    m_picture.DragTo(m_edit, m_view, 0, 9, -5, 0);
    EXPECT_EQ(m_picture.ptA.x, 9);
    EXPECT_EQ(m_picture.ptA.y, -5);
}

TEST_F(PictureTest, AMovedCaseFindsItsPictureBesideItsFiles) {
    const std::string beside = SavePicture("site plan.png", 20, 10);
    m_host.caseBasePath = m_folder.File("case.07");
    // The last part of this path, after the backslash, is looked for in the folder of
    // caseBasePath. When there is no such file, as with the second name below, the stored name
    // stays as it was.
    m_picture.sName = "C:\\Surveys\\2019\\site plan.png";  // where the case was made
    m_picture.ParametersToGeometry();
    EXPECT_EQ(m_picture.sName, beside);

    m_picture.sName = "/nowhere/else.png";  // no such file beside the case either
    m_picture.ParametersToGeometry();
    EXPECT_EQ(m_picture.sName, "/nowhere/else.png");
}

TEST_F(PictureTest, AMissingPictureDrawsTheGreyRectangleOnlyInItsOwnView) {
    Place(0, 0, 10, 5, 0);
    m_picture.sName = m_folder.File("gone.png");
    m_picture.Draw2D(m_dc, View(10));
    // At 10 pixels a metre the picture covers x 500 to 600 and y 450 to 500. The recorded
    // rectangle reaches 3 pixels further at the left and top and 4 at the right and bottom.
    EXPECT_EQ(m_dc.Forms("Rectangle"), (std::vector<std::string>{"Rectangle(497,447,604,504)"}));
    EXPECT_EQ(m_dc.Forms("SelectBrush").front(), "SelectBrush(Solid,0xC0C0C0)");
    EXPECT_TRUE(m_dc.Forms("StretchBlt").empty());
    EXPECT_TRUE(Messages().empty());
    m_dc.Clear();
    m_picture.Draw2D(m_dc, View(10, 2));
    m_picture.Draw2D(m_dc, View(10, 4));
    EXPECT_TRUE(m_dc.Calls().empty()) << "nothing in the side and perspective views";
}

TEST_F(PictureTest, ASelectedPictureShowsItsReferenceSegmentAndCropBox) {
    Place(0, 0, 20, 10);
    m_picture.ptC = Point3D(5, 5, 0);
    m_picture.ptD = Point3D(10, 5, 0);
    m_picture.iSelected = 1;
    m_picture.Draw2D(m_dc, View(10));
    const auto pens = m_dc.Forms("SelectPen");
    EXPECT_NE(std::find(pens.begin(), pens.end(), "SelectPen(Dot,0,0x000080)"), pens.end());
    EXPECT_EQ(m_dc.Forms("StretchBlt").size(), 1u);
    // C to D, 50 pixels along the middle of the picture.
    const auto lines = m_dc.Forms("LineTo");
    // D at (10, 5) m projects to (500 + 100, 500 - 50), and C to (550, 450).
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LineTo(600,450)"), lines.end());
}

}  // namespace
}  // namespace elementtest
