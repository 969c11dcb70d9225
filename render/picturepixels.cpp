#include "render/picturepixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace picture {

namespace {

int RedOf(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
int GreenOf(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
int BlueOf(std::uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

platform::Image Blank(int width, int height) {
    platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Opaque(0, 0, 0));
    return image;
}

/// A picture pixel never keeps a channel of 255, so pure white stays free for the colour key.
std::uint32_t GuardWhite(int red, int green, int blue) {
    return Opaque(std::min(red, 254), std::min(green, 254), std::min(blue, 254));
}

/// A changed pixel that landed on the background colour is moved one step off it.
std::uint32_t AvoidBackground(std::uint32_t pixel, std::uint32_t background) {
    if (ColourOf(pixel) != ColourOf(background))
        return pixel;
    const auto off = [](int c) { return c > 0 ? c - 1 : c + 1; };
    return Opaque(off(RedOf(pixel)), off(GreenOf(pixel)), off(BlueOf(pixel)));
}

int Clamp255(int value) {
    return std::clamp(value, 0, 255);
}

}  // namespace

platform::Image ToColour24(const platform::Image& source) {
    platform::Image out;
    out.width = source.width;
    out.height = source.height;
    out.fileBitDepth = source.fileBitDepth;
    out.filePaletteSize = source.filePaletteSize;
    out.pixels.resize(source.pixels.size());
    std::transform(source.pixels.begin(), source.pixels.end(), out.pixels.begin(),
                   [](std::uint32_t p) { return p | 0xFF000000u; });
    return out;
}

ColourHistogram CountHistogram(const platform::Image& image) {
    ColourHistogram h;
    for (std::uint32_t p : image.pixels) {
        h.red[static_cast<std::size_t>(RedOf(p))] += 1.0;
        h.green[static_cast<std::size_t>(GreenOf(p))] += 1.0;
        h.blue[static_cast<std::size_t>(BlueOf(p))] += 1.0;
    }
    double tallest = 0.0;
    for (const auto* bins : {&h.red, &h.green, &h.blue})
        tallest = std::max(tallest, *std::max_element(bins->begin(), bins->end()));
    if (tallest > 0.0)
        for (auto* bins : {&h.red, &h.green, &h.blue})
            for (double& b : *bins)
                b /= tallest;
    return h;
}

platform::Image TurnAndResample(const platform::Image& source, const Resampling& how) {
    const int ws = source.width;
    const int hs = source.height;
    const double m = ws / how.stretchX;
    const double n = hs / how.stretchY;
    const double cosT = std::cos(how.rotation);
    const double sinT = std::sin(how.rotation);
    const double c = std::fabs(cosT);
    const double s = std::fabs(sinT);
    const int width = static_cast<int>(m * c + n * s + 0.5);
    const int height = static_cast<int>(m * s + n * c + 0.5);
    platform::Image out = Blank(std::max(width, 0), std::max(height, 0));
    if (out.IsNull() || source.IsNull())
        return out;

    // Each new pixel's centre maps back into the source through the turn: with dx to the right and
    // dy upwards from the new image's centre, su = (dx cos - dy sin) fx + Ws/2 and sv = Hs/2 - (dx
    // sin + dy cos) fy, in source coordinates where pixel k covers [k, k + 1). Along a row both
    // move by a constant step. Centres, not corners, keep a quarter turn from losing an edge row.
    const double stepU = cosT * how.stretchX;
    const double stepV = -sinT * how.stretchY;
    for (int i = 0; i < height; ++i) {
        const double dy = height / 2.0 - (i + 0.5);
        const double dx0 = 0.5 - width / 2.0;
        double su = (dx0 * cosT - dy * sinT) * how.stretchX + ws / 2.0;
        double sv = hs / 2.0 - (dx0 * sinT + dy * cosT) * how.stretchY;
        std::uint32_t* row =
            out.pixels.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
        for (int j = 0; j < width; ++j, su += stepU, sv += stepV) {
            if (!how.smooth) {
                if (su < 0.0 || sv < 0.0 || su >= ws || sv >= hs) {
                    row[j] = how.background;
                    continue;
                }
                const std::uint32_t p =
                    source.pixels[static_cast<std::size_t>(sv) * static_cast<std::size_t>(ws) +
                                  static_cast<std::size_t>(su)];
                row[j] = GuardWhite(RedOf(p), GreenOf(p), BlueOf(p));
                continue;
            }
            // Bilinear between the four pixel centres around the point.
            const double x = su - 0.5;
            const double y = sv - 0.5;
            const double fx = std::floor(x);
            const double fy = std::floor(y);
            const int x0 = static_cast<int>(fx);
            const int y0 = static_cast<int>(fy);
            if (x0 < -1 || y0 < -1 || x0 >= ws || y0 >= hs) {
                row[j] = how.background;
                continue;
            }
            const double ax = x - fx;
            const double ay = y - fy;
            const double weights[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
            const int xs[4] = {x0, x0 + 1, x0, x0 + 1};
            const int ys[4] = {y0, y0, y0 + 1, y0 + 1};
            double red = 0.0, green = 0.0, blue = 0.0, outside = 0.0;
            for (int k = 0; k < 4; ++k) {
                if (xs[k] < 0 || ys[k] < 0 || xs[k] >= ws || ys[k] >= hs) {
                    outside += weights[k];
                    continue;
                }
                const std::uint32_t p = source.pixels[static_cast<std::size_t>(ys[k]) * ws + xs[k]];
                red += weights[k] * RedOf(p);
                green += weights[k] * GreenOf(p);
                blue += weights[k] * BlueOf(p);
            }
            if (outside >= 0.999) {
                row[j] = how.background;
                continue;
            }
            // The small lift keeps a sum of equal values from truncating one step below them.
            const double share = 1.0 / (1.0 - outside);
            row[j] = GuardWhite(static_cast<int>(red * share + 1e-6), static_cast<int>(green * share + 1e-6),
                                static_cast<int>(blue * share + 1e-6));
        }
    }
    return out;
}

platform::Image ScaleForScreen(const platform::Image& master, int width, int height,
                               platform::StretchMode mode) {
    platform::Image out = Blank(std::max(width, 0), std::max(height, 0));
    if (out.IsNull() || master.IsNull())
        return out;
    // Source column and row ranges of every target column and row.
    std::vector<int> x0(static_cast<std::size_t>(width) + 1);
    std::vector<int> y0(static_cast<std::size_t>(height) + 1);
    for (int x = 0; x <= width; ++x)
        x0[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * master.width / width);
    for (int y = 0; y <= height; ++y)
        y0[static_cast<std::size_t>(y)] =
            static_cast<int>(static_cast<long long>(y) * master.height / height);

    if (mode != platform::StretchMode::Halftone) {
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* src =
                master.pixels.data() +
                static_cast<std::size_t>(std::min(y0[y], master.height - 1)) * master.width;
            std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                dst[x] = src[std::min(x0[static_cast<std::size_t>(x)], master.width - 1)];
        }
        return out;
    }
    // Halftone: the mean of the source block under each target pixel, summed column block by
    // column block along each band of source rows.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const int top = y0[static_cast<std::size_t>(y)];
        const int bottom = std::max(top + 1, y0[static_cast<std::size_t>(y) + 1]);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int r = top; r < bottom && r < master.height; ++r) {
            const std::uint32_t* src = master.pixels.data() + static_cast<std::size_t>(r) * master.width;
            for (int x = 0; x < width; ++x) {
                const int left = x0[static_cast<std::size_t>(x)];
                const int right = std::max(left + 1, x0[static_cast<std::size_t>(x) + 1]);
                std::uint32_t* s = &sums[static_cast<std::size_t>(x) * 3];
                for (int c = left; c < right && c < master.width; ++c) {
                    const std::uint32_t p = src[c];
                    s[0] += (p >> 16) & 0xFF;
                    s[1] += (p >> 8) & 0xFF;
                    s[2] += p & 0xFF;
                }
            }
        }
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int left = x0[static_cast<std::size_t>(x)];
            const int columns =
                std::min(std::max(left + 1, x0[static_cast<std::size_t>(x) + 1]), master.width) - left;
            const int rows = std::min(bottom, master.height) - top;
            const std::uint32_t count = static_cast<std::uint32_t>(std::max(columns * rows, 1));
            const std::uint32_t* s = &sums[static_cast<std::size_t>(x) * 3];
            dst[x] = Opaque(static_cast<int>(s[0] / count), static_cast<int>(s[1] / count),
                            static_cast<int>(s[2] / count));
        }
    }
    return out;
}

void FadeToWhite(platform::Image& image, double level, std::uint32_t background) {
    const double t = level * 2.55;
    const double keep = 1.0 - t / 255.0;
    for (std::uint32_t& p : image.pixels) {
        if (ColourOf(p) == ColourOf(background))
            continue;
        const auto fade = [&](int c) { return Clamp255(static_cast<int>(c * keep + t)); };
        p = AvoidBackground(Opaque(fade(RedOf(p)), fade(GreenOf(p)), fade(BlueOf(p))), background);
    }
}

void Tint(platform::Image& image, Effect tint, double level, double contrast, std::uint32_t background) {
    const int t = Clamp255(static_cast<int>(level * 0.025 * 255));
    const int f = Clamp255(t / 4);
    // A contrast below about 2.09 would make d 0; the brightness then saturates at once instead.
    const int d = std::max(static_cast<int>(contrast * 0.2295 * contrast), 1);
    for (std::uint32_t& p : image.pixels) {
        if (ColourOf(p) == ColourOf(background))
            continue;
        const int sum = RedOf(p) + GreenOf(p) + BlueOf(p);
        const int w = std::min(sum * sum / d, 255);
        const int tinted = std::max(w, t);
        const int other = std::max(w, f);
        std::uint32_t q = 0;
        switch (tint) {
            case Effect::RedTint:
                q = Opaque(tinted, other, other);
                break;
            case Effect::GreenTint:
                q = Opaque(other, tinted, other);
                break;
            default:
                q = Opaque(other, other, tinted);
                break;
        }
        p = AvoidBackground(q, background);
    }
}

void ApplyEffect(platform::Image& image, Effect effect, double level, double contrast,
                 std::uint32_t background) {
    switch (effect) {
        case Effect::None:
            return;
        case Effect::FadeToWhite:
            FadeToWhite(image, level, background);
            return;
        case Effect::RedTint:
        case Effect::GreenTint:
        case Effect::BlueTint:
            Tint(image, effect, level, contrast, background);
            return;
    }
}

}  // namespace picture
