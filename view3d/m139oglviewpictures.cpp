// The 3-D view's pictures outside its window: copies to the clipboard, bitmap files and prints,
// each drawn again in an off-screen context of its own size.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "platform/api/clipboard.h"
#include "platform/api/dc.h"
#include "platform/api/glcontext.h"
#include "platform/api/services.h"
#include "platform/api/waitcursor.h"
#include "render/glrenderer.h"
#include "render/scene3d.h"
#include "view3d/bitmapfile.h"
#include "view3d/m139oglview.h"
#include "view3d/printbands.h"

namespace {

// Upper limit for the rows of the off-screen context in PrintPage; a lower picture gets a context
// of its own height.
constexpr int kBandRows = 128;

/// What drawing in a second context changes in the view, put back when the picture is done:
/// the client size, the background, the recorded element pass (its list lives in the window's
/// context) and the font flags.
class PictureScope {
public:
    // Construct it before the view is changed for a picture: the old values are copied here, and
    // the references are kept for writing them back.
    PictureScope(int& width, int& height, double& background, unsigned& list, std::uint64_t& key,
                 GlRenderer& renderer)
        : m_width(width),
          m_height(height),
          m_background(background),
          m_list(list),
          m_key(key),
          m_renderer(renderer),
          m_saved{
              width, height, background, list, key, renderer.iBitmapFontBuilt, renderer.iOutlineFontBuilt} {
        // Zero means nothing is recorded, so DrawElements records anew in the picture's context
        // instead of replaying a list number that is valid only in the window's.
        m_list = 0;
    }
    // Runs on every way out of the drawing method. The list number made for the picture is simply
    // overwritten, as it belongs to the picture's context. The materials are forgotten last
    // because the renderer's memory of them describes that context, not the window's.
    ~PictureScope() {
        m_width = m_saved.width;
        m_height = m_saved.height;
        m_background = m_saved.background;
        m_list = m_saved.list;
        m_key = m_saved.key;
        m_renderer.iBitmapFontBuilt = m_saved.bitmapFont;
        m_renderer.iOutlineFontBuilt = m_saved.outlineFont;
        m_renderer.Materials().Forget();
    }
    PictureScope(const PictureScope&) = delete;
    PictureScope& operator=(const PictureScope&) = delete;

private:
    // The constructor fills this by position, so the order of the fields must match its braces;
    // two swapped int fields would still compile.
    struct Saved {
        int width;
        int height;
        double background;
        unsigned list;
        std::uint64_t key;
        int bitmapFont;
        int outlineFont;
    };
    int& m_width;
    int& m_height;
    double& m_background;
    unsigned& m_list;
    std::uint64_t& m_key;
    GlRenderer& m_renderer;
    Saved m_saved;
};

}  // namespace

// Call between SetUpScene and FinishScene. The set-up is left to the callers because PrintPage has
// to move the viewport after it and before these passes.
void M139OglView::DrawPicturePasses(bool withText) {
    DrawElements();
    DrawPlotFrames();
    DrawSurfaces();
    if (withText)
        DrawDataRangeText();
}

platform::Image M139OglView::RenderPicture(int width, int height, bool withText, bool white) {
    // Until the context is current nothing of the view has been changed, so a failure here needs
    // no restoring.
    auto context = platform::GetGlContextFactory().CreateOffscreen(width, height);
    if (context == nullptr || !context->MakeCurrent())
        return {};
    PictureScope scope(m_width, m_height, m_settings.dBackGround, m_elementList, m_elementKey, *m_renderer);
    m_width = width;
    m_height = height;
    if (white)
        m_settings.dBackGround = 1.0;
    // The window's font lists do not exist in this context: build them here as well.
    const bool bitmap = m_settings.bUseText[0] != 0;
    const bool outline = m_settings.bUseText[1] != 0;
    const int fonts = m_renderer->BuildFontListsForSecondContext(bitmap, outline);
    // Each flag needs both the user's choice and a successful build; after a failed build both are
    // 0, so no text relies on lists that are missing here.
    m_renderer->iBitmapFontBuilt = bitmap && fonts;
    m_renderer->iOutlineFontBuilt = outline && fonts;
    // The new context starts with its own material state; remembered values from the window's
    // would make the renderer skip settings it still needs.
    m_renderer->Materials().Forget();
    SetUpScene();
    DrawPicturePasses(withText);
    FinishScene();
    // The pixels must be read while the context is still current.
    platform::Image image = context->ReadPixels();
    context->DoneCurrent();
    return image;
}

platform::IntSize M139OglView::CopySize(int choice) const {
    // Choices other than 0 and 1 give the factor 4. A client area of 801 x 600 with choice 1
    // becomes 1602 x 1200, and the width is then padded to 1604.
    const int k = choice == 0 ? 1 : choice == 1 ? 2 : 4;
    return {PaddedBitmapWidth(k * m_width), k * m_height};
}

bool M139OglView::CopyDrawing() {
    platform::WaitCursorScope wait;
    const int choice = m_host.AskBitmapSize();
    // Only a negative answer cancels; 0 is the single-size copy.
    if (choice < 0)
        return false;
    const platform::IntSize size = CopySize(choice);
    const platform::Image image = RenderPicture(size.cx, size.cy, true, false);
    if (image.IsNull()) {
        KyrMessageBox("Error : Clipboard Transfer Failed...");
        return false;
    }
    platform::GetClipboard().SetImage(image);
    return true;
}

bool M139OglView::WriteBitmapFile(const std::string& path, bool report) {
    platform::WaitCursorScope wait;
    // Rendered at the padded width, so that no column of the file stays black.
    const platform::Image image = RenderPicture(PaddedBitmapWidth(m_width), m_height, true, false);
    if (image.IsNull()) {
        if (report)
            KyrMessageBox("Error : Bitmap File Transfer Failed...");
        return false;
    }
    // The leading :: is needed, since this member has the same name and hides the free function
    // that writes the file.
    if (!::WriteBitmapFile(path, image)) {
        if (report)
            KyrMessageBox("Cannot Create Channel File: " + path);
        return false;
    }
    if (report)
        KyrMessageBox("Bitmap File Created: " + path);
    return true;
}

bool M139OglView::PrintToBitmapFile() {
    const std::string base = m_host.CaseBasePath();
    const std::string path = base.empty() ? m_host.AskBitmapFilePath() : base + ".BMP";
    // Reached with an empty path only when the case has no base path and the file question gave
    // none.
    if (path.empty())
        return false;
    return WriteBitmapFile(path, true);
}

bool M139OglView::PrintPage(platform::Dc& dc) {
    const platform::DeviceCaps caps = dc.GetDeviceCaps();
    const PrintPlacement place = FitPictureToPage(m_width, m_height, caps.horzRes, caps.vertRes);
    // Three bytes a pixel: 4000 x 3000 gives 36.00 Mbytes. Multiplying by 3e-6 first keeps the
    // product in floating point, so a large page cannot overflow an int.
    SetStatusText(common::CFormat("Bitmap Size: %d x %d (%.2f Mbytes)", place.width, place.height,
                                  place.width * 3e-6 * place.height));
    const bool preview = dc.IsPrintPreview();
    if (preview) {
        const platform::Image image = RenderPicture(m_width, m_height, true, true);
        if (image.IsNull()) {
            KyrMessageBox("Print Preview Error (no off-screen OpenGL context)");
            return false;
        }
        // The page is whitened only once the picture exists, so a failed preview leaves it
        // untouched.
        dc.FillRect({0, 0, caps.horzRes, caps.vertRes}, platform::Rgb(255, 255, 255));
        dc.StretchBlt({place.left, place.top, place.left + place.width, place.top + place.height}, image,
                      {0, 0, image.width, image.height}, platform::StretchMode::ColorOnColor);
        return true;
    }
    // A picture without rows asks for no context and ends in the error message below.
    const int bandRows = std::min(place.height, kBandRows);
    auto context =
        bandRows > 0 ? platform::GetGlContextFactory().CreateOffscreen(place.width, bandRows) : nullptr;
    if (context == nullptr || !context->MakeCurrent()) {
        KyrMessageBox("Print Error (no off-screen OpenGL context)");
        return false;
    }
    // One scope spans all bands, so the element pass recorded for the first band can be replayed
    // for the following ones in the same context.
    PictureScope scope(m_width, m_height, m_settings.dBackGround, m_elementList, m_elementKey, *m_renderer);
    m_width = place.width;
    // The full picture height, not the band's, so that every band is set up with the same camera
    // and the strips join.
    m_height = place.height;
    m_settings.dBackGround = 1.0;
    // The bands are drawn without the data range text, so bitmap fonts are not built for them.
    m_renderer->iBitmapFontBuilt = 0;
    m_renderer->iOutlineFontBuilt =
        m_settings.bUseText[1] != 0 && m_renderer->BuildFontListsForSecondContext(false, true);
    dc.FillRect({0, 0, caps.horzRes, caps.vertRes}, platform::Rgb(255, 255, 255));
    m_renderer->Materials().Forget();
    for (const PrintBand& band : PrintBands(place.height, bandRows)) {
        SetUpScene();
        // Has to follow SetUpScene, which works with the size of the whole picture, and precede
        // the passes, so that only this band's rows land in the context.
        SetSceneBandViewport(place.width, place.height, band.firstRow);
        DrawPicturePasses(false);
        FinishScene();
        const platform::Image image = context->ReadPixels();
        // The band fills the context's lowest rows; the image holds them last.
        const int top = place.top + band.offsetFromTop;
        // A band of 56 rows in a context of 128 is taken from image rows 72 to 128. Source and
        // target have the same size, so nothing is scaled.
        dc.StretchBlt({place.left, top, place.left + place.width, top + band.rows}, image,
                      {0, bandRows - band.rows, place.width, bandRows}, platform::StretchMode::ColorOnColor);
    }
    context->DoneCurrent();
    return true;
}
