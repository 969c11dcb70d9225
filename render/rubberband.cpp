#include "render/rubberband.h"

#include "platform/api/dc.h"
#include "render/markers.h"

platform::IntPoint g_RubberBandAnchor{};
platform::IntPoint g_RubberBandCorner{};

void DrawRubberBand(platform::Dc& dc, const platform::IntPoint* point, int start) {
    const platform::Pen oldPen = dc.SelectPen({platform::PenStyle::Dash, 0, platform::Rgb(128, 0, 0)});
    const platform::RasterOp oldRop = dc.SetRop2(platform::RasterOp::NotXorPen);
    if (start != 0) {
        if (point != nullptr) {
            g_RubberBandAnchor = *point;
            g_RubberBandCorner = *point;
        }
    } else {
        if (g_RubberBandCorner != g_RubberBandAnchor)
            DrawRectOutlinePts(dc, g_RubberBandAnchor, g_RubberBandCorner);
        if (point != nullptr) {
            if (*point != g_RubberBandAnchor)
                DrawRectOutlinePts(dc, g_RubberBandAnchor, *point);
            g_RubberBandCorner = *point;
        }
    }
    dc.SelectPen(oldPen);
    dc.SetRop2(oldRop);
}
