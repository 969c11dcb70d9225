// The editor's window: what it paints, the mouse reaching the view, picture copies and printing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "editor/groundsystemdrawing.h"
#include "editor/ui/drawingcopy.h"
#include "editor/ui/editorcursors.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge24.h"
#include "elements/grd_ge35.h"
#include "geometry/contourlevels.h"
#include "platform/api/clipboard.h"
#include "tests/common/testsupport.h"
#include "tests/editor/editorfixture.h"
#include "tests/platform/scopeddrawingservices.h"
#include "tests/solver/solvedrod.h"

namespace {

/// Keeps the last picture put on the clipboard.
class PictureClipboard final : public platform::Clipboard {
public:
    void SetText(const std::string&) override {}
    std::optional<std::string> Text() override { return std::nullopt; }
    // The parameter hides the member of the same name, so this-> is needed for the picture to be
    // stored.
    void SetImage(const platform::Image& image) override { this->image = image; }
    std::optional<platform::Image> GetImage() override { return image; }
    // Vector copies arrive as text and are held apart from the bitmap, so a test can tell which
    // kind of copy was made.
    void SetVectorPicture(const std::string& text) override { svg = text; }
    void SetData(const std::string&, const std::vector<std::uint8_t>&) override {}
    std::optional<std::vector<std::uint8_t>> Data(const std::string&) override { return std::nullopt; }

    // Empty until the first SetImage, which lets a test tell "nothing was copied" from a blank
    // picture.
    std::optional<platform::Image> image;
    std::string svg;
};

// Puts a real EditorViewWidget over the fixture's model and solver. Events go to the widget as Qt
// would deliver them, and results are read from the model, the view's projection or the painted
// pixels.
class EditorWindowTest : public editortest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        auto host = std::make_unique<editortest::FakeHost>();
        host->model = &model;
        host->solver = &solver;
        m_host = host.get();
        widget = std::make_unique<EditorViewWidget>(std::move(host));
        widget->resize(800, 600);
        widget->show();
        widget->View().AttachGroundSystem(&model);
        // A 200 m square grid of conductors, 20 m apart.
        for (int i = 0; i <= 10; ++i) {
            // Eleven lines each way at 0, 20, ... 200. At i = 5 both pass through (100, 100),
            // which is therefore a crossing, while (10, 10) is the middle of a cell; the paint
            // test relies on both points.
            Conductor(0, 20 * i, 200, 20 * i);
            Conductor(20 * i, 0, 20 * i, 200);
        }
        // Comes after the conductors so that the view is fitted to the whole grid. Fitting an
        // empty model would leave ScreenOf without a useful scale.
        widget->View().SetViewType(0);
    }
    void TearDown() override {
        // The widget's host points at the fixture's model and solver, so the widget goes before
        // the base class tears them down.
        widget.reset();
        EditorTest::TearDown();
    }

    // `button` is the one that changed and `buttons` are those held after the event: a move passes
    // NoButton with the left one held, a release passes the left one with none held. sendEvent
    // delivers directly, so the widget has handled the event on return.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget.get(), &event);
    }

    // Projects a point at z = 0 with the view's present projection. A resize, refit or zoom makes
    // earlier results stale, so call it again after any of them.
    QPoint ScreenOf(double x, double y) const {
        platform::IntPoint p{};
        widget->View().Screen().ProjectXYZToPoint(x, y, 0.0, p);
        return {p.x, p.y};
    }

    // Declared before the widget, so it is built first and destroyed last, and the drawing
    // services outlast the window that paints with them.
    winkyr_test::ScopedDrawingServices services;
    editortest::FakeHost* m_host = nullptr;
    std::unique_ptr<EditorViewWidget> widget;
};

TEST_F(EditorWindowTest, PaintsTheGroundAndTheConductors) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        widget->resize(size);
        // Lets the pending resize reach the widget before the view is fitted again; the fit and
        // the points from ScreenOf must belong to the new size.
        QApplication::processEvents();
        widget->View().SetViewType(0);
        const QImage picture = widget->grab().toImage();
        // Pictures are written only when the environment variable names a folder; the checks below
        // do not depend on it.
        if (const char* folder = std::getenv("WINKYR_SCREENSHOT_DIR"))
            picture.save(QString("%1/editor-%2.png").arg(folder).arg(size.width()));
        const QPoint inside = ScreenOf(10, 10);
        // rgb() carries the alpha in its top byte, so the mask leaves red, green and blue. The
        // expected ground is 255, 235, 225.
        EXPECT_EQ(picture.pixelColor(inside).rgb() & 0xFFFFFF, 0xFFEBE1u)
            << "ground colour between conductors";
        const QPoint onConductor = ScreenOf(100, 100);
        // Lightness is the mean of the largest and smallest channel, from 0 to 255. The ground
        // gives (255 + 225) / 2 = 240, so a value under 80 can't be bare ground.
        EXPECT_LT(picture.pixelColor(onConductor).lightness(), 80) << "a conductor line";
    }
}

TEST_F(EditorWindowTest, PaintsTheEarthVoltageMapOfAPolygonalFrame) {
    const solvertest::SolvedRod rod(40, 40);
    const auto s = rod.Solution();
    model.SetSolution(s);

    auto* frame = static_cast<GRD_GE24*>(model.AppendElement(CreateElement(GRD_GE24::kType, &model)));
    // The bounding box is 10 to 80 both ways, but the edge from (50, 80) to (10, 70) cuts off its
    // upper left corner. The last check of this test looks in that corner.
    frame->vVertices = {{10, 10, 0}, {80, 10, 0}, {80, 60, 0}, {50, 80, 0}, {10, 70, 0}};
    frame->iResolution = 120;
    frame->iArea = 1;
    frame->iEqpotScale = kLogarithmicContours;
    frame->dTextSize = 0.6;
    frame->GeometryToParameters();
    std::string failure;
    // The grid is requested, computed and published here in the test itself, so it is ready before
    // the first paint. Each step reports its reason in `failure`, which the assertions print.
    const auto request = frame->GridRequest(*s, kEarthVoltage, &failure);
    ASSERT_TRUE(request) << failure;
    auto grid = ComputeVoltageGrid(*s, *request, nullptr, &failure);
    ASSERT_TRUE(grid) << failure;
    // The grid is moved out of the optional into a shared read-only object, so `grid` must not be
    // read after this.
    frame->GridSlot()->Publish(std::make_shared<const VoltageGrid>(std::move(*grid)));
    auto* scale = static_cast<GRD_GE35*>(model.AppendElement(CreateElement(GRD_GE35::kType, &model)));
    scale->SetCorners(Point3D(15, 40, 0), Point3D(75, 40, 0));
    scale->dTextHeight = 3.0;
    ASSERT_TRUE(widget->View().SetCurrentPage(2));
    // The plotted quantity has to be the one the grid was requested for.
    ASSERT_TRUE(widget->View().SetPlotQuantity(kEarthVoltage));
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        widget->resize(size);
        QApplication::processEvents();
        widget->View().SetViewType(0);
        const QImage picture = widget->grab().toImage();
        if (const char* folder = std::getenv("WINKYR_SCREENSHOT_DIR"))
            picture.save(QString("%1/editor-map-%2.png").arg(folder).arg(size.width()));
        // Coloured contour pixels: saturated, neither the ground nor the grey outline.
        auto coloured = [&](double x0, double y0, double x1, double y1) {
            // Screen y grows downwards, so (x0, y1) is the upper left corner and (x1, y0) the
            // lower right. With the y values the other way round the inner loop would not run and
            // the count would be 0.
            const QPoint a = ScreenOf(x0, y1), b = ScreenOf(x1, y0);
            int count = 0;
            for (int x = a.x(); x <= b.x(); ++x)
                for (int y = a.y(); y <= b.y(); ++y)
                    if (picture.pixelColor(x, y).hsvSaturation() > 200)
                        ++count;
            return count;
        };
        EXPECT_GT(coloured(20, 20, 60, 60), 100) << "contours round the rod";
        // At x = 11 to 14 the slanted edge lies at y = 70.25 to 71, so this patch from y = 76 to
        // 79 is outside the polygon yet inside its bounding box.
        EXPECT_EQ(coloured(11, 76, 14, 79), 0) << "nothing in the bounding box outside the polygon";
    }
}

TEST_F(EditorWindowTest, MouseDragIsOneMoveStepAndTheWheelZooms) {
    // The point lies on the conductor along y = 0, so the press has something to take hold of.
    const QPoint p = ScreenOf(100, 0);
    Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        Send(QEvent::MouseMove, p + QPoint(0, 10 * step), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, p + QPoint(0, 40), Qt::LeftButton, Qt::NoButton);
    // The press, four moves of 10 pixels and the release must add up to one undo step, not one for
    // each move.
    ASSERT_EQ(model.vUndoList.size(), 1u);
    EXPECT_EQ(model.vUndoList.back().sDescription, "Move");

    const double scale = widget->View().Screen().dScale;
    // An angle delta of 120 is one notch of an ordinary wheel, and one notch forward multiplies
    // the scale by 1.12.
    QWheelEvent wheel(QPointF(300, 200), widget->mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &wheel);
    EXPECT_NEAR(widget->View().Screen().dScale, scale * 1.12, 1e-9);
}

TEST_F(EditorWindowTest, CopiesAreTheWindowsPictureAtTheirResolution) {
    platform::testing::ScopedService<PictureClipboard> clipboard;
    ASSERT_TRUE(editor::CopyDrawing(widget->View(), 3, 800, 600, 96));
    ASSERT_TRUE(clipboard->image.has_value());
    // Enlargement 3 gives 3 * 802 + 2 = 2408 pixels across and 3 * 602 + 2 = 1808 down, so the
    // extra pixels are part of the expected size.
    EXPECT_EQ(clipboard->image->width, 3 * (800 + 2) + 2);
    EXPECT_EQ(clipboard->image->height, 3 * (600 + 2) + 2);
    const double scale = widget->View().Screen().dScale;
    // With 0 in place of the enlargement the copy arrives as vector text. Its height is 600 / 96 *
    // 25.4 = 158.75 mm.
    ASSERT_TRUE(editor::CopyDrawing(widget->View(), 0, 800, 600, 96));
    // 800 pixels at 96 per inch are 211.67 mm.
    EXPECT_NE(clipboard->svg.find("width=\"211.67mm\" height=\"158.75mm\""), std::string::npos);
    EXPECT_DOUBLE_EQ(widget->View().Screen().dScale, scale) << "a copy leaves the window's projection";
}

TEST_F(EditorWindowTest, PrintsAPageToPdf) {
    commontest::TempFolder folder("editorprint");
    const std::string path = folder.File("page.pdf");
    ASSERT_TRUE(widget->View().PrintToPdf(path));
    // A PDF file starts with these four bytes; the check covers the kind of file, not what is
    // drawn on the page.
    EXPECT_EQ(commontest::ReadBytes(path).substr(0, 4), "%PDF");
}

TEST(EditorCursors, EveryStateHasItsOwnPicture) {
    // Cursors and pixmaps need a GUI application, and this test has no fixture to bring one up.
    winkyr_test::TestApplication();
    using C = EditorWindow::Cursor;
    for (const C cursor : {C::Insert, C::EndVertices, C::SelectRectangle, C::ZoomRectangle, C::Pan, C::Rotate,
                           C::ModeGroup, C::ModeType, C::ModeLayer, C::ModeDepth, C::ModeSize}) {
        const QCursor made = EditorCursor(cursor);
        // A cursor made from a picture reports BitmapCursor, while a standard shape would have no
        // pixmap to count below.
        ASSERT_EQ(made.shape(), Qt::BitmapCursor) << static_cast<int>(cursor);
        const QImage picture = made.pixmap().toImage();
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        // Counts the pixels that are not fully transparent. A missing picture has height 0 and an
        // empty one no visible pixels, so both give 0 and fail.
        EXPECT_GT(drawn, 40) << static_cast<int>(cursor) << ": the picture was found and drawn";
    }
    EXPECT_EQ(EditorCursor(C::Arrow).shape(), Qt::ArrowCursor);
}

}  // namespace
