#include "render/rubberband.h"

#include "platform/api/dc.h"
#include "render/markers.h"

void RubberBand::Draw(platform::Dc& dc, const platform::IntPoint* point, int start) {
    const platform::Pen oldPen = dc.SelectPen({platform::PenStyle::Dash, 0, platform::Rgb(128, 0, 0)});
    const platform::RasterOp oldRop = dc.SetRop2(platform::RasterOp::NotXorPen);
    if (start != 0) {
        if (point != nullptr) {
            m_anchor = *point;
            m_corner = *point;
        }
    } else {
        if (m_corner != m_anchor)
            DrawRectOutlinePts(dc, m_anchor, m_corner);
        if (point != nullptr) {
            if (*point != m_anchor)
                DrawRectOutlinePts(dc, m_anchor, *point);
            m_corner = *point;
        }
    }
    dc.SelectPen(oldPen);
    dc.SetRop2(oldRop);
}
