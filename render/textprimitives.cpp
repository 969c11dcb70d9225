#include "render/textprimitives.h"

#include <algorithm>

#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/textnear.h"
#include "render/viewtransform.h"

using render::Trunc;

namespace {

void WriteInFont(platform::Dc& dc, const platform::Font& font, platform::Color color, int x, int y, int align,
                 bool measure, std::string_view text) {
    render::ScopedFont selected(dc, font);
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextColor(color);
    if (measure) {
        const platform::IntSize ext = dc.GetTextExtent(text);
        y -= ext.cy / 2;
        if (align == -1) {
            x -= ext.cx;
        } else if (align == 0) {
            x -= ext.cx / 2;
        }
    }
    dc.TextOut(x, y, text);
}

}  // namespace

void DrawTextAligned(platform::Dc& dc, int x, int y, int h, platform::Color color, int align,
                     std::string_view text) {
    WriteInFont(dc, render::FaceFont("Arial", platform::FontFamily::Swiss, std::max(16, h), 700), color, x, y,
                align, true, text);
}

void DrawTextCentred(platform::Dc& dc, int x, int y, int h, platform::Color color, std::string_view text) {
    WriteInFont(dc, render::FaceFont("Arial", platform::FontFamily::Swiss, h, 400), color, x, y, 0, true,
                text);
}

void DrawTextSerif(platform::Dc& dc, int x, int y, int h, platform::Color color, std::string_view text) {
    WriteInFont(dc, render::FaceFont("Times", platform::FontFamily::Roman, std::max(16, h), 400), color, x, y,
                1, false, text);
}

void DrawTextAt(platform::Dc& dc, const ViewTransform& view, double x, double y, std::string_view text) {
    if (!render::NearClip(view, x, y))
        return;
    dc.TextOut(Trunc(x), Trunc(y), text);
}

void DrawBundleSymbol(platform::Dc& dc, double x, double y, double c, double r, int n,
                      std::string_view text) {
    switch (n) {
        case 2:
            DrawCircleAt(dc, x - c, y, r);
            DrawCircleAt(dc, x + c, y, r);
            break;
        case 3:
            DrawCircleAt(dc, x - c, y - 0.5774 * c, r);
            DrawCircleAt(dc, x + c, y - 0.5774 * c, r);
            DrawCircleAt(dc, x, y + 1.1547 * c, r);
            break;
        case 4:
            DrawCircleAt(dc, x, y - 1.4142 * c, r);
            DrawCircleAt(dc, x, y + 1.4142 * c, r);
            DrawCircleAt(dc, x + 1.4142 * c, y, r);
            DrawCircleAt(dc, x - 1.4142 * c, y, r);
            break;
        default:
            DrawCircleAt(dc, x, y, r);
            break;
    }
    dc.TextOut(Trunc(x + 2 * r), Trunc(y + 2 * r), text);
}
