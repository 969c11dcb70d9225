#pragma once

#include <optional>
#include <string>

#include "platform/api/dc.h"
#include "platform/api/image.h"
#include "render/picturepixels.h"

namespace picture {

/// The picture's rectangle on the screen: centre and half sizes, pixels.
struct ScreenBox {
    double cu = 0.0;
    double cv = 0.0;
    double hu = 0.0;
    double hv = 0.0;
};

/// What the picture element asks for; `aspectRatio` is also written back (width / height of the
/// unturned picture rectangle).
struct PictureSettings {
    std::string path;  ///< UTF-8
    bool keepAspect = true;
    double aspectRatio = 0.0;
    double rotation = 0.0;  ///< radians
    bool smooth = false;
    int stretchMode = 1;  ///< 0 colour on colour, 1 halftone, 2 black on white, 3 white on black
    Effect effect = Effect::None;
    double effectLevel = 50.0;
    double effectContrast = 80.0;
    bool whiteKey = false;
    bool transparentCorners = false;
    bool crop = false;
    double cropLeft = 0.0;  ///< edge fractions measured from the left or the bottom side
    double cropRight = 1.0;
    double cropBottom = 0.0;
    double cropTop = 1.0;
};

/// What the loaded file says of itself, for the properties form.
struct ImageInfo {
    int bitsPerPixel = 0;  ///< the file's own depth
    int width = 0;
    int height = 0;
    int colours = 0;  ///< 2^bits for 8 bits or fewer, else 0
    int pitch = 0;    ///< bytes per row of a bitmap of that depth
    int dib = 1;
    int transparent = 1;
    int indexed = 0;
};

/// Largest picture taken, in pixels: a bigger one would hold hundreds of megabytes.
constexpr long long kMaxPicturePixels = platform::kMostImagePixels;

/// A picture file read for the drawing: refused (with the reason, for one message) when it cannot
/// be read, is damaged or holds more than kMaxPicturePixels pixels. A missing file is refused
/// without a reason: the element then shows its empty rectangle.
struct LoadedPicture {
    std::optional<platform::Image> image;
    std::string refusal;
};
/// Reads the header first (size), then the pixels through the platform's codec.
LoadedPicture LoadPicture(const std::string& path);

/// The image state of one picture element: the loaded picture turned and resampled into a master,
/// a cache of the master at the screen's scale, the colour effect on the cache and the clipped
/// drawing. Everything is rebuilt lazily: the master when a reload is asked for or the turn or the
/// resampling changes, the cache when its scale is cleared or the zoom moves it by 25 % or more.
class PictureImage {
public:
    /// Loads again at the next drawing (a new file, a new element).
    void RequestReload();
    /// The cache is built again at the next drawing (any change of settings).
    void ClearCacheScale() { m_cacheScale = 0.0; }

    /// The whole drawing: master, cache, effect, clipped draw. `box` may change (the picture takes
    /// its image's proportions, or the turned rectangle's size); `boxChanged` then says so and the
    /// element sets its corners from it. False when nothing was drawn.
    bool Draw(platform::Dc& dc, const platform::IntRect& client, PictureSettings& settings, ScreenBox& box,
              bool& boxChanged);

    bool PrepareMaster(PictureSettings& settings, ScreenBox& box, bool& boxChanged);
    bool PrepareCache(const PictureSettings& settings, const ScreenBox& box);
    void ApplyEffect(const PictureSettings& settings);
    bool DrawClipped(platform::Dc& dc, const platform::IntRect& client, const PictureSettings& settings,
                     const ScreenBox& box);

    const ImageInfo& Info() const { return m_info; }
    const ColourHistogram& Histogram() const { return m_histogram; }
    const platform::Image& Master() const { return m_master; }
    const platform::Image& Cache() const { return m_cache; }
    double CacheScale() const { return m_cacheScale; }
    /// The part of the cache the last drawing showed, in cache pixels.
    const platform::IntRect& LastCachePart() const { return m_screenKey.part; }
    /// Size of the master, pixels (0 before a picture is loaded).
    double MasterWidth() const { return m_master.width; }
    double MasterHeight() const { return m_master.height; }
    std::uint32_t Background() const { return m_background; }
    /// Counts the files loaded, so that a form shows a new picture's information once.
    unsigned Loads() const { return m_loads; }

private:
    bool Load(const PictureSettings& settings);

    /// The cache part stretched to the destination's size, drawn one to one: repaints that do
    /// not change the zoom (a pan, an overlapping window, a drag of another element) only copy it.
    struct ScreenKey {
        platform::IntRect part;
        int width = 0;
        int height = 0;
        int mode = -1;
        unsigned cacheVersion = 0;
        bool operator==(const ScreenKey&) const = default;
    };
    const platform::Image& ScreenImage(const ScreenKey& key);

    platform::Image m_master;
    platform::Image m_cache;
    platform::Image m_spare;  ///< storage of the cache before the last, reused by the next
    platform::Image m_screen;
    ScreenKey m_screenKey;
    unsigned m_cacheVersion = 1;
    unsigned m_loads = 0;
    std::uint32_t m_background = Opaque(255, 255, 255);
    bool m_reload = true;
    int m_lastWhiteKey = -1;
    double m_lastRotation = 0.0;
    bool m_lastSmooth = false;
    Effect m_appliedEffect = Effect::None;
    double m_cacheScale = 0.0;
    /// The file last refused, so that its message is shown once and not at every repaint.
    std::string m_refusedPath;
    ImageInfo m_info;
    ColourHistogram m_histogram;
};

/// The device stretch mode of a stored mode (0 to 3).
platform::StretchMode ToStretchMode(int mode);

}  // namespace picture
