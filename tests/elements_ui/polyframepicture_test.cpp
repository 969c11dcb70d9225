// The polygonal plot frame's map as a picture: its contour lines stay inside the polygon. The map's
// grid covers the polygon's bounding box, and the points just outside the outline carry values so
// that the contours reach the outline; the contour pieces in that band were drawn outside the
// polygon, up to most of a grid spacing beyond it.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/appdefaults.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge24.h"
#include "platform/impl/qtdc.h"
#include "render/viewtransform.h"
#include "solver/voltagegrid.h"
#include "tests/elements/testhost.h"
#include "tests/platform/qtapplication.h"
#include "tests/solver/solvedrod.h"

namespace {

constexpr int kSize = 600;

/// What the frame draws besides its map: the paper, the outline and the maximum's mark.
bool IsMapPixel(QRgb pixel) {
    const QRgb rgb = pixel & 0xFFFFFF;
    return rgb != 0xFFFFFF && rgb != 0xC0C0C0 && rgb != 0xFF9600;
}

TEST(PolygonFramePicture, NoContourIsDrawnOutsideTheOutline) {
    winkyr_test::TestApplication();
    InitAppDefaults();
    LoadElementDirectives(kElementDirectiveResource);
    RegisterElementClasses();
    elementtest::TestHost host;
    // A rod on the long edge of a triangle over the box -10..10 m: its upper left half lies
    // outside, and a coarse grid (a spacing of 1.4 m, 28 pixels) leaves a wide band beyond the
    // outline.
    solvertest::SolvedRod rod(2.0, -2.0);
    GRD_GE24 frame(&host);
    frame.vVertices = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}};
    frame.GeometryToParameters();
    frame.ParametersToGeometry();
    frame.iResolution = 15;
    frame.iLabels = 0;
    frame.dTextSize = 0.05;  // a pixel high: no heading and no legend beside the map
    frame.iLevelCount = 20;
    const auto solution = rod.Solution();
    std::string failure;
    const auto request = frame.GridRequest(*solution, kEarthVoltage, &failure);
    ASSERT_TRUE(request) << failure;
    auto grid = ComputeVoltageGrid(*solution, *request, nullptr, &failure);
    ASSERT_TRUE(grid) << failure;
    frame.GridSlot()->Publish(std::make_shared<const VoltageGrid>(std::move(*grid)));

    ViewTransform view;
    view.iProjection = 1;
    view.dScale = 20.0;
    view.dOriginX = kSize / 2;
    view.dOriginY = kSize / 2;
    view.rcClient = {0, 0, kSize, kSize};
    view.SetClipRect();
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        platform::QtDc dc(painter);
        frame.Draw2D(dc, view);
    }
    if (const char* keep = std::getenv("WINKYR_SCREENSHOT_DIR"))
        image.save(QString::fromStdString(std::string(keep) + "/polygon-frame-map.png"));

    QPolygon outline;
    for (const Point3D& vertex : frame.vVertices) {
        platform::IntPoint p{};
        view.ProjectToPoint(vertex, p);
        outline << QPoint(p.x, p.y);
    }
    // A pixel on the outline's edge counts as inside: the clip region takes the pixels the
    // polygon's edges pass through.
    auto nearInside = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (outline.containsPoint(QPoint(x + dx, y + dy), Qt::WindingFill))
                    return true;
        return false;
    };
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (!IsMapPixel(image.pixel(x, y)))
                continue;
            if (nearInside(x, y))
                ++inside;
            else if (++outside <= 5)
                ADD_FAILURE() << "a map pixel outside the outline at " << x << ", " << y;
        }
    EXPECT_GT(inside, 500) << "the contours are drawn inside";
    EXPECT_EQ(outside, 0);
}

}  // namespace
