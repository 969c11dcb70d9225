/*
 * Puts the view's picture on the clipboard as SVG text or as an enlarged bitmap. CopyDrawing
 * chooses by the clipboard type; DrawingSvg replays the view's OnDraw, while DrawingBitmap draws
 * through an enlarged projection. Each reports failure by an empty result, which CopyDrawing turns
 * into a message and false, so the clipboard is written only after a picture exists.
 */
#include "editor/ui/drawingcopy.h"

#include <regex>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "editor/m139view.h"
#include "editor/printlayout.h"
#include "platform/api/clipboard.h"
#include "platform/api/services.h"
#include "platform/impl/qtpictures.h"

namespace editor {

std::string DrawingSvg(M139View& view, int width, int height, int pixelsPerInch) {
    std::string svg = platform::PaintSvg(width, height, [&](platform::Dc& dc) { view.OnDraw(dc); });
    // The generator writes its own resolution's millimetres; a pasted picture should be as large as
    // the window was on the screen.
    const double mmPerPixel = 25.4 / (pixelsPerInch > 0 ? pixelsPerInch : 96);
    const std::string size =
        common::CFormat("width=\"%.2fmm\" height=\"%.2fmm\"", width * mmPerPixel, height * mmPerPixel);
    static const std::regex kRootSize(R"(width="[^"]*" height="[^"]*")");
    // Only the first match is replaced, because elements further down can carry width and height
    // too. An empty document stays empty, which CopyDrawing relies on.
    return std::regex_replace(svg, kRootSize, size, std::regex_constants::format_first_only);
}

platform::Image DrawingBitmap(M139View& view, int n) {
    ViewTransform copy = CopyProjection(view.Screen(), n);
    const int width = copy.rcClient.right - copy.rcClient.left;
    const int height = copy.rcClient.bottom - copy.rcClient.top;
    // The size is checked before the image is painted, as it grows with n in both directions.
    if (width <= 0 || height <= 0 || width > platform::kMaxDevicePixels ||
        height > platform::kMaxDevicePixels)
        return {};
    return platform::PaintImage(width, height, platform::Rgb(255, 255, 255),
                                [&](platform::Dc& dc) { view.DrawGroundSystem(dc, copy); });
}

bool CopyDrawing(M139View& view, int clipboardType, int width, int height, int pixelsPerInch) {
    platform::Clipboard& clipboard = platform::GetClipboard();
    if (clipboardType == 0) {
        const std::string svg = DrawingSvg(view, width, height, pixelsPerInch);
        if (svg.empty()) {
            KyrMessageBox("The drawing could not be copied.");
            return false;
        }
        clipboard.SetVectorPicture(svg);
        return true;
    }
    const platform::Image image = DrawingBitmap(view, clipboardType);
    if (image.IsNull()) {
        KyrMessageBox(
            common::CFormat("The drawing could not be copied: a picture %d times the window is too large.\r\n"
                            "Choose a smaller clipboard factor in the Options.",
                            clipboardType));
        return false;
    }
    clipboard.SetImage(image);
    return true;
}

}  // namespace editor
