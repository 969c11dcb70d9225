/*
 * Loads a picture file and paints it clipped into a rectangle on a device context, keeping the
 * costly intermediate results between repaints. Pixels pass from the decoded file to a turned
 * master, then to a cache near screen scale, where the colour effect is applied, and last to an
 * image of exactly the visible size. Draw runs these stages in order, and a stage relies on the
 * members left by the one before it. A version counter on the cache tells the last stage when its
 * scaled copy is stale. Settings and box are in-out: the aspect ratio and the half sizes can be
 * rewritten on the way.
 */
#include "render/picturestate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/codepage.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "platform/api/userinteraction.h"
#include "render/pixelrounding.h"

namespace picture {

namespace {

/// The key colour of the corners of a turned picture whose white key is off: a grey no scanned
/// plan is likely to hold exactly.
constexpr std::uint32_t kCornerKey = Opaque(225, 226, 227);

/// Shown after the repaint that met the file, never inside it, and once per file.
void TellRefusal(const std::string& text) {
    // The lambda captures its own copy of the text, because the LoadedPicture that owns the string
    // is gone once Load returns.
    platform::GetUiThread().Post([text] {
        platform::GetUserInteraction().ShowMessage(text, "Picture", platform::MessageButtons::Ok,
                                                   platform::MessageIcon::Warning);
    });
}

// An unknown depth (0) counts as 32 bits. The pitch rounds a row up to whole 4-byte words: 5
// pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16 bytes.
ImageInfo InfoOf(const platform::Image& image) {
    ImageInfo info;
    info.bitsPerPixel = image.fileBitDepth > 0 ? image.fileBitDepth : 32;
    info.width = image.width;
    info.height = image.height;
    info.indexed = info.bitsPerPixel <= 8 ? 1 : 0;
    info.colours = info.indexed ? 1 << info.bitsPerPixel : 0;
    info.pitch = (image.width * info.bitsPerPixel + 31) / 32 * 4;
    return info;
}

}  // namespace

// Mode 1 and every value outside 0 to 3 end up as halftone, so a bad stored number still gives a
// usable mode.
platform::StretchMode ToStretchMode(int mode) {
    switch (mode) {
        case 0:
            return platform::StretchMode::ColorOnColor;
        case 2:
            return platform::StretchMode::BlackOnWhite;
        case 3:
            return platform::StretchMode::WhiteOnBlack;
        default:
            return platform::StretchMode::Halftone;
    }
}

LoadedPicture LoadPicture(const std::string& path) {
    LoadedPicture result;
    std::error_code error;
    // The error_code overload reports trouble through its argument instead of throwing. Both
    // members stay empty here, which Load takes as a failure without a message.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return result;
    const std::string shown = common::Utf8ToCp1252(path);
    platform::ImageCodec& codec = platform::GetImageCodec();
    const std::optional<platform::IntSize> size = codec.ReadSize(path);
    if (!size || size->cx <= 0 || size->cy <= 0) {
        result.refusal =
            "The picture \"" + shown + "\" cannot be read: it is not a picture or it is damaged.";
        return result;
    }
    // One factor is widened before the multiplication: 50000 x 50000 is 2.5 thousand million, too
    // much for a 32-bit int. The test stands before Load so that an oversized picture is never
    // decoded.
    if (static_cast<long long>(size->cx) * size->cy > kMaxPicturePixels) {
        result.refusal = "The picture \"" + shown + "\" has " + std::to_string(size->cx) + " x " +
                         std::to_string(size->cy) +
                         " pixels, more than the 100 megapixels a picture may have.";
        return result;
    }
    result.image = codec.Load(path);
    if (!result.image || result.image->IsNull()) {
        // An image without pixels is turned into no image at all, so callers need to test the
        // optional alone.
        result.image.reset();
        result.refusal =
            "The picture \"" + shown + "\" cannot be read: it is not a picture or it is damaged.";
    }
    return result;
}

// Forgetting the refused path lets the message appear again if the same file fails once more after
// an explicit reload.
void PictureImage::RequestReload() {
    m_reload = true;
    m_refusedPath.clear();
}

// Leaves the unturned 24-bit picture in m_master; PrepareMaster then replaces it with the turned
// one. On failure m_info and m_histogram keep their previous contents.
bool PictureImage::Load(const PictureSettings& settings) {
    LoadedPicture loaded = LoadPicture(settings.path);
    if (!loaded.image) {
        // Not tried again until the file or the settings change; the reason is told once.
        m_reload = false;
        if (!loaded.refusal.empty() && m_refusedPath != settings.path)
            TellRefusal(loaded.refusal);
        m_refusedPath = settings.path;
        return false;
    }
    m_refusedPath.clear();
    ++m_loads;
    m_info = InfoOf(*loaded.image);
    m_master = ToColour24(*loaded.image);
    // Counted before the turn, so the background-coloured corners do not enter the histogram.
    m_histogram = CountHistogram(m_master);
    return true;
}

// Brings m_master up to date with rotation, smoothing and key colour. It starts from the file each
// time it rebuilds, since resampling an already turned master would add loss upon loss.
bool PictureImage::PrepareMaster(PictureSettings& s, ScreenBox& box, bool& boxChanged) {
    m_background = !s.whiteKey && s.transparentCorners ? kCornerKey : Opaque(255, 255, 255);
    const int whiteKey = s.whiteKey ? 1 : 0;
    // With transparent corners the white key decides the background colour. The corners of a
    // turned master hold the old colour as pixels, so they would no longer match the key when
    // drawn.
    if (s.transparentCorners && whiteKey != m_lastWhiteKey && s.rotation != 0.0)
        m_reload = true;
    m_lastWhiteKey = whiteKey;
    if (m_lastRotation == s.rotation && m_lastSmooth == s.smooth && !m_reload)
        return !m_master.IsNull();

    // Cleared before the load, so a failure leaves nothing of the previous picture to draw, and a
    // success finds scale 0, which makes PrepareCache rebuild.
    m_cacheScale = 0.0;
    m_appliedEffect = Effect::None;
    m_master = {};
    m_cache = {};
    if (!Load(s))
        return false;
    const double w = m_master.width;
    const double h = m_master.height;
    if (w < 3 || h < 3) {
        m_master = {};
        return false;
    }

    double& ratio = s.aspectRatio;
    if (s.keepAspect) {
        ratio = w / h;
        // The box shrinks in one direction to fit the image and never grows. With ratio 2, half
        // sizes 100 x 30 become 60 x 30, and 50 x 30 become 50 x 25.
        if (m_reload && s.rotation == 0.0) {
            if (box.hu > ratio * box.hv)
                box.hu = ratio * box.hv;
            else if (ratio * box.hv > box.hu)
                box.hv = box.hu / ratio;
            boxChanged = true;
        }
    } else if (m_lastRotation == 0.0) {
        ratio = box.hv > 0.0 ? box.hu / box.hv : w / h;
    } else if (ratio == 0.0) {
        ratio = w / h;
    }

    if (s.rotation != m_lastRotation && !m_reload) {
        // Back to the unturned half sizes, then out to the turned rectangle of the new angle.
        const double c = std::fabs(std::cos(m_lastRotation));
        const double sn = std::fabs(std::sin(m_lastRotation));
        // Inverts hu = u0 c + h0 sn and hv = u0 sn + h0 c with u0 = ratio h0, using the larger
        // side. At 90 degrees and ratio 2, a box of 50 x 100 gives h0 = 100 / 2 = 50 and u0 = 100.
        const double h0 = box.hu > box.hv ? box.hu / (ratio * c + sn) : box.hv / (ratio * sn + c);
        const double u0 = ratio * h0;
        m_lastRotation = s.rotation;
        boxChanged = true;
        if (s.rotation == 0.0) {
            // The loaded picture is the master as it is, kept off the white key like a resampled one.
            box.hu = u0;
            box.hv = h0;
            m_reload = false;
            m_lastSmooth = s.smooth;
            GuardWhite(m_master);
            return true;
        }
        const double c1 = std::fabs(std::cos(s.rotation));
        const double s1 = std::fabs(std::sin(s.rotation));
        box.hu = u0 * c1 + h0 * s1;
        box.hv = u0 * s1 + h0 * c1;
    }

    m_reload = false;
    Resampling how;
    how.rotation = s.rotation;
    how.smooth = s.smooth;
    how.background = m_background;
    if (!s.keepAspect && ratio > 0.0) {
        // Compares the image's proportions with the wanted ones and thins out one axis, so neither
        // is enlarged. A 400 x 200 image with ratio 1 gives q = 2 and a 200 x 200 master; 200 x
        // 200 with ratio 2 gives q = 0.5 and 200 x 100.
        const double q = w / (h * ratio);
        if (q < 1.0)
            how.stretchY = 1.0 / q;
        else
            how.stretchX = q;
    }
    m_master = TurnAndResample(m_master, how);
    m_lastRotation = s.rotation;
    m_lastSmooth = s.smooth;
    return !m_master.IsNull();
}

bool PictureImage::PrepareCache(const PictureSettings& s, const ScreenBox& box) {
    if (m_master.IsNull())
        return false;
    // The box measures 2 (hu + hv), so the factor 2.5 makes the cache a quarter finer than the
    // screen. A 2000 x 1000 master in half sizes 400 x 200 gives k = 0.5 where the screen scale is
    // 0.4. Above 0.7 the full master is used.
    double k = (box.hv + box.hu) * 2.5 / (m_master.height + m_master.width);
    if (k > 0.7)
        k = 1.0;
    // An effect is applied to the cache in place: another one needs the master's pixels again.
    const bool otherEffect = m_appliedEffect != Effect::None && m_appliedEffect != s.effect;
    // A cache of scale 0.5 serves while k stays between 0.375 and 0.625.
    if (m_cacheScale > 0.0 && std::fabs(k / m_cacheScale - 1.0) < 0.25 && !otherEffect && !m_cache.IsNull())
        return true;
    m_appliedEffect = Effect::None;
    m_cacheScale = k;
    const int width = static_cast<int>(m_master.width * k + 0.5);
    const int height = static_cast<int>(m_master.height * k + 0.5);
    if (width < 2 || height < 2) {
        m_cache = {};
        return false;
    }
    if (k > 0.99) {
        // A copy, because the effect later overwrites the cache and the master must keep its
        // original colours.
        m_spare = m_master;
    } else {
        ScalePartInto(m_master, {0, 0, m_master.width, m_master.height}, width, height,
                      ToStretchMode(s.stretchMode), m_spare);
    }
    std::swap(m_cache, m_spare);
    ++m_cacheVersion;
    return true;
}

// Expects PrepareCache to have run first, as that rebuilds a cache already holding another effect.
// A changed level or contrast with the same effect goes unnoticed here unless ClearCacheScale was
// called before the drawing.
void PictureImage::ApplyEffect(const PictureSettings& s) {
    if (s.effect == m_appliedEffect)
        return;
    m_appliedEffect = s.effect;
    picture::ApplyEffect(m_cache, s.effect, s.effectLevel, s.effectContrast, m_background);
    ++m_cacheVersion;
}

// The returned reference is to m_screen and is overwritten by the next call with a different key.
const platform::Image& PictureImage::ScreenImage(const ScreenKey& key) {
    if (!(key == m_screenKey) || m_screen.IsNull()) {
        ScalePartInto(m_cache, key.part, key.width, key.height, static_cast<platform::StretchMode>(key.mode),
                      m_screen);
        m_screenKey = key;
    }
    return m_screen;
}

bool PictureImage::DrawClipped(platform::Dc& dc, const platform::IntRect& client, const PictureSettings& s,
                               const ScreenBox& box) {
    if (m_cache.IsNull())
        return false;
    int clipLeft = client.left;
    int clipRight = client.right;
    int clipTop = client.top;
    int clipBottom = client.bottom;
    int x0 = render::PlusHalf(box.cu - box.hu);
    const int x1 = render::PlusHalf(box.cu + box.hu);
    int y0 = render::PlusHalf(box.cv - box.hv);
    const int y1 = render::PlusHalf(box.cv + box.hv);
    if (s.crop) {
        // Horizontal fractions run from the left edge, vertical ones up from the bottom while
        // screen y grows downward. With y1 = 500 and hv = 100, cropTop 0.75 puts the clip at 500 -
        // 150 = 350.
        clipLeft = std::max(clipLeft, render::Trunc(x0 + 2 * box.hu * s.cropLeft));
        clipRight = std::min(clipRight, render::Trunc(x0 + 2 * box.hu * s.cropRight));
        clipBottom = std::min(clipBottom, render::Trunc(y1 - 2 * box.hv * s.cropBottom));
        clipTop = std::max(clipTop, render::Trunc(y1 - 2 * box.hv * s.cropTop));
    }
    if (x1 < clipLeft || x0 > clipRight || y1 < clipTop || y0 > clipBottom)
        return false;

    const double cacheW = m_cache.width;
    const double cacheH = m_cache.height;
    int xs = 0;
    int ys = 0;
    if (clipLeft >= x0) {
        // Turns the hidden screen pixels into cache pixels. With a box from 100 to 500 (hu = 200),
        // a clip at 200 and a 500-pixel cache, xs = 100 x 0.5 / 200 x 500 = 125. It must be
        // computed before x0 moves to the clip edge.
        xs = render::PlusHalf((clipLeft - x0) * 0.5 / box.hu * cacheW);
        x0 = clipLeft;
    }
    if (clipTop >= y0) {
        ys = render::PlusHalf((clipTop - y0) * 0.5 / box.hv * cacheH);
        y0 = clipTop;
    }
    double sw = cacheW;
    double sh = cacheH;
    if (x1 > clipRight)
        sw -= cacheW * (x1 - clipRight) * 0.5 / box.hu;
    if (y1 > clipBottom)
        sh -= cacheH * (y1 - clipBottom) * 0.5 / box.hv;
    // sw is the right edge of the visible part, still measured from the cache's left side, so xs
    // comes off here to give a width.
    const int sourceW = render::PlusHalf(sw) - xs;
    const int sourceH = render::PlusHalf(sh) - ys;
    const int destW = std::min(x1, clipRight) - x0;
    const int destH = std::min(y1, clipBottom) - y0;
    if (sourceW <= 2 || sourceH <= 2 || destW <= 2 || destH <= 2)
        return false;

    const platform::IntRect dest{x0, y0, x0 + destW, y0 + destH};
    const bool keyed =
        (s.transparentCorners && s.rotation != 0.0) || (s.whiteKey && s.effect != Effect::None);
    // A keyed picture is scaled by nearest pixels: a mean of key and picture colours would fringe
    // the cut-out corners.
    const platform::StretchMode mode =
        keyed ? platform::StretchMode::ColorOnColor : ToStretchMode(s.stretchMode);
    const platform::Image& shown = ScreenImage(
        {{xs, ys, xs + sourceW, ys + sourceH}, destW, destH, static_cast<int>(mode), m_cacheVersion});
    const platform::IntRect whole{0, 0, destW, destH};
    if (keyed) {
        const std::uint32_t c = ColourOf(m_background);
        dc.TransparentBlt(dest, shown, whole,
                          platform::Rgb(static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF),
                                        static_cast<int>(c & 0xFF)));
    } else {
        dc.StretchBlt(dest, shown, whole, ToStretchMode(s.stretchMode));
    }
    return true;
}

bool PictureImage::Draw(platform::Dc& dc, const platform::IntRect& client, PictureSettings& settings,
                        ScreenBox& box, bool& boxChanged) {
    boxChanged = false;
    // Tested before PrepareMaster, so a tiny box neither loads the file nor uses up a pending
    // reload.
    if (box.hu < 3 || box.hv < 3)
        return false;
    if (!PrepareMaster(settings, box, boxChanged) || !PrepareCache(settings, box))
        return false;
    ApplyEffect(settings);
    return DrawClipped(dc, client, settings, box);
}

}  // namespace picture
