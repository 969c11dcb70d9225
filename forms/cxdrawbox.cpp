/*
 * Draws a box in layers: background, frame edge, stretched picture, meter and, on top, whatever
 * the owner's paint callbacks add. LoadFields reads the rectangle, colour, frame style and fill
 * flag from the design record, while the picture, meter, zoom and callbacks come in through public
 * members. Paint stores the pixel rectangle from which InnerRect is derived, so InnerRect is
 * current only after a Paint. SetMeterValue stores the number and leaves the repaint to its
 * caller.
 */
#include "forms/cxdrawbox.h"

#include <cmath>

#include "forms/cxdialog.h"
#include "forms/dfereader.h"
#include "forms/formdraw.h"
#include "platform/api/dc.h"

bool CxDrawBox::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, false) && r.Colour(m_backColour) && r.Word(m_frameStyle) &&
           r.Word(m_backgroundFilled);
}

bool CxDrawBox::SetMeterValue(double value) {
    // The comparison is with the last stored value, so slow drift is not lost: from 0.5, a value
    // of 0.5008 is refused and 0.5 stays, then 0.5016 is taken.
    if (std::fabs(value - m_meterValue) <= 0.001)
        return false;
    m_meterValue = value;
    return true;
}

platform::IntRect CxDrawBox::InnerRect() const {
    return forms::Inflate(m_pixelRect, -3);
}

bool CxDrawBox::Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) {
    // Stored before the next line, because InnerRect reads m_pixelRect.
    m_pixelRect = rect;
    const platform::IntRect inner = InnerRect();
    std::uint32_t back = m_frameStyle == 4 ? forms::kButtonFaceColour : m_backColour;
    // m_backgroundFilled counts only without double buffering; a buffered box gets its inner area
    // filled below whatever the flag says.
    if (m_backgroundFilled && !m_doubleBuffer)
        forms::FillSolid(dc, rect, back);
    forms::DrawFrameEdge(dc, rect, m_frameStyle);
    // The clip comes after the edge is drawn and keeps the picture, the meter and the callbacks'
    // painting off it.
    dc.SetClipRect(inner);
    // The off-screen buffer of a double-buffered box starts in the background colour.
    if (m_doubleBuffer)
        dc.FillRect(inner, back);
    if (m_backgroundImage != nullptr && !m_backgroundImage->IsNull()) {
        platform::IntRect corners = rect;
        if (m_doubleBuffer && m_zoom) {
            // Zoom scales first and then shifts, in device pixels: with scale 2 and offset -10, x
            // = 100 becomes 190.
            const auto zx = [&](int x) { return static_cast<int>(x * m_zoomScale + m_zoomOffsetX); };
            const auto zy = [&](int y) { return static_cast<int>(y * m_zoomScale + m_zoomOffsetY); };
            corners = {zx(rect.left), zy(rect.top), zx(rect.right), zy(rect.bottom)};
        }
        dc.StretchBlt(forms::Inflate(corners, -1), *m_backgroundImage,
                      {0, 0, m_backgroundImage->width, m_backgroundImage->height},
                      platform::StretchMode::Halftone);
    }
    if (m_meterOn)
        DrawMeter(dc, inner, m_meterValue);
    if (m_form != nullptr && m_owner != nullptr) {
        if (m_onPaint)
            m_onPaint(&dc, m_form, m_owner, inner.left, inner.top, inner.right, inner.bottom);
        if (m_onPaintWithId)
            m_onPaintWithId(&dc, m_form, m_owner, inner.left, inner.top, inner.right, inner.bottom, m_id);
    }
    // Lifts the clip again, or later drawing on this context would stay confined to the box.
    dc.SetClipRect(std::nullopt);
    return true;
}

void CxDrawBox::DrawMeter(platform::Dc& dc, const platform::IntRect& inner, double v) const {
    constexpr std::uint32_t kMeterColour = 0x0000C8;
    constexpr std::uint32_t kGrey = 0x808080;
    const int L = inner.left;
    const int T = inner.top;
    const int R = inner.right;
    const int B = inner.bottom;
    const double m = 0.06 * (R - L);
    // Maps 0..1 to the width less a 6 % margin on each side: for L = 0, R = 100 and v = 0.5, m is
    // 6 and xv is 50. The value is not clamped, so beyond 0..1 the marker runs outside and Paint's
    // clip cuts it.
    const double xv = (L + m) + (R - m - (L + m)) * v;
    const auto brush = [](std::uint32_t c) {
        return platform::Brush{platform::BrushStyle::Solid, c, platform::HatchStyle::Horizontal};
    };
    forms::DcScope scope(dc);
    scope.Pen(forms::kNullPen);
    switch (m_meterStyle) {
        case 0:
            if (v > 0) {
                scope.Brush(brush(kMeterColour));
                // The bar takes the lowest 30 % of the height and starts at L, not at the margin,
                // so a tiny positive value already shows the margin's width.
                dc.Rectangle({L, static_cast<int>(0.3 * T + 0.7 * B), static_cast<int>(xv), B});
            }
            break;
        case 1: {
            const int top = static_cast<int>(0.2 * (B - T) + T);
            scope.Brush(brush(kGrey));
            // The grey bar is a shadow and must be drawn first; the coloured one covers it,
            // shifted 2 pixels left and 3 up.
            dc.Rectangle({static_cast<int>(xv - 3), top, static_cast<int>(xv + 3), B});
            scope.Brush(brush(kMeterColour));
            dc.Rectangle({static_cast<int>(xv - 3) - 2, top - 3, static_cast<int>(xv + 3) - 2, B});
            break;
        }
        case 2: {
            const double d = m / 3;
            // The tip points down to mid-height and the base lies on the top edge, 2 % of the
            // width to each side of the tip.
            platform::IntPoint tri[] = {{static_cast<int>(xv - 2), (T + B) / 2},
                                        {static_cast<int>(xv - d - 2), T},
                                        {static_cast<int>(xv + d - 2), T}};
            scope.Brush(brush(kGrey));
            dc.Polygon(tri);
            for (auto& p : tri)
                p.x += 2;
            scope.Brush(brush(kMeterColour));
            dc.Polygon(tri);
            break;
        }
        case 3: {
            const int px = L + 5;
            const int py = (T + B) / 2;
            const double rr = (R - L) * 0.83 / 1.1;
            const double hh = (B - T) * 0.83 * 0.5;
            double dx = 0;
            double dy = 0;
            const char* note = nullptr;
            // Outside -1..1 the needle stands straight up or down, and a note tells this from a
            // value of exactly 1 or -1.
            if (v > 1) {
                dy = -hh;
                note = "Overflow";
            } else if (v < -1) {
                dy = hh;
                note = "Underflow";
            } else {
                // -1..1 becomes -90..90 degrees, with 0 pointing right. Pixel y grows downwards,
                // hence the minus on dy: v = 0.5 gives 45 degrees, up and to the right.
                const double a = v * 0.5 * M_PI;
                dx = std::cos(a) * rr;
                dy = -std::sin(a) * hh;
            }
            const auto rnd = [](double x) { return static_cast<int>(std::lround(x)); };
            scope.Pen({platform::PenStyle::Solid, 2, 0xC0C0C0});
            dc.MoveTo(px + rnd(0.3 * dx) + 5, py + rnd(0.3 * dy) + 5);
            dc.LineTo(px + rnd(dx) + 5, py + rnd(dy) + 5);
            scope.Pen({platform::PenStyle::Solid, 3, kMeterColour});
            dc.MoveTo(px, py);
            dc.LineTo(px + rnd(dx), py + rnd(dy));
            // The needle's pen would outline the hub, so the null pen returns. The hub comes after
            // the needle to cover its start.
            scope.Pen(forms::kNullPen);
            scope.Brush(brush(kGrey));
            const int r = static_cast<int>(0.1 * rr);
            dc.Ellipse({px - r, py - r, px + r, py + r});
            if (note != nullptr) {
                const int k = (R - L) / 20;
                // Puts the note a quarter of the height above the centre for Overflow and below it
                // for Underflow, the side the needle points to.
                const int o = (note[0] == 'O' ? -1 : 1) * (B - T) / 4;
                scope.Font(forms::ItemFont({}, 2 * k));
                const platform::Color old = dc.SetTextColor(kMeterColour);
                const platform::BackgroundMode oldMode = dc.SetBkMode(platform::BackgroundMode::Transparent);
                const int cx = (R + L) / 2;
                const int cy = (T + B) / 2 + o;
                forms::DrawCellText(dc, {cx - 7 * k, cy - k, cx + k, cy + k}, note, 0);
                dc.SetBkMode(oldMode);
                dc.SetTextColor(old);
            }
            break;
        }
        default:
            break;
    }
}
