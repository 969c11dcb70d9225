#include "render/picturepixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/parallelfor.h"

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

void GuardWhite(platform::Image& image) {
    for (std::uint32_t& p : image.pixels)
        p = GuardWhite(RedOf(p), GreenOf(p), BlueOf(p));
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

namespace {

/// Bands of target rows a scaling is cut into for the processors: a few per processor, so that
/// a busy one holds the others up little.
constexpr int kBands = 64;

void AverageBlocksInRows(const platform::Image& src, const platform::IntRect& part, platform::Image& out,
                         int firstRow, int endRow);

/// First source column (or row) of every target column, and the end: target k takes source
/// [first[k], first[k + 1]).
std::vector<int> BlockStarts(int from, int length, int count) {
    std::vector<int> starts(static_cast<std::size_t>(count) + 1);
    for (int k = 0; k <= count; ++k)
        starts[static_cast<std::size_t>(k)] =
            from + static_cast<int>(static_cast<long long>(k) * length / count);
    return starts;
}

/// Shrinking in both directions: the mean of the source block under each target pixel. Per band
/// of source rows the columns are summed down, then added up along the band; a target pixel is
/// the difference of two of those running sums. No branch depends on the pixels or on how many
/// columns a block has, which keeps the loops at the speed of memory.
void AverageBlocks(const platform::Image& src, const platform::IntRect& part, platform::Image& out) {
    // Bands of target rows are independent: the processors share a large picture's rows.
    static ParallelCost cost;
    const int bands = std::min(out.height, kBands);
    ParallelFor(cost, bands, [&](int band) {
        AverageBlocksInRows(src, part, out, out.height * band / bands, out.height * (band + 1) / bands);
    });
}

/// AverageBlocks for the target rows [firstRow, endRow).
void AverageBlocksInRows(const platform::Image& src, const platform::IntRect& part, platform::Image& out,
                         int firstRow, int endRow) {
    const int width = out.width;
    const int partW = part.right - part.left;
    const std::vector<int> rows = BlockStarts(part.top, part.bottom - part.top, out.height);
    const std::vector<int> starts = BlockStarts(0, partW, width);
    std::vector<double> columnShare(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columnShare[static_cast<std::size_t>(x)] =
            1.0 / std::max(starts[static_cast<std::size_t>(x) + 1] - starts[static_cast<std::size_t>(x)], 1);
    // Column sums down the band: red and blue share a 32-bit word (16 bits each hold 256 rows),
    // green has its own; taller bands go in chunks of 256 rows into 64-bit column sums. Then
    // running sums along the band (64 bits).
    constexpr int kChunkRows = 256;
    const std::size_t columns = static_cast<std::size_t>(partW);
    std::vector<std::uint32_t> downRedBlue(columns), downGreen(columns);
    std::vector<std::uint64_t> columnRed, columnGreen, columnBlue;
    std::vector<std::uint64_t> red(columns + 1), green(columns + 1), blue(columns + 1);
    for (int y = firstRow; y < endRow; ++y) {
        const int top = rows[static_cast<std::size_t>(y)];
        const int bottom = std::max(rows[static_cast<std::size_t>(y) + 1], top + 1);
        const bool chunked = bottom - top > kChunkRows;
        if (chunked) {
            columnRed.assign(columns, 0u);
            columnGreen.assign(columns, 0u);
            columnBlue.assign(columns, 0u);
        }
        for (int chunkTop = top; chunkTop < bottom; chunkTop += kChunkRows) {
            const int chunkBottom = std::min(bottom, chunkTop + kChunkRows);
            std::uint32_t* __restrict rb = downRedBlue.data();
            std::uint32_t* __restrict g = downGreen.data();
            const std::uint32_t* first =
                src.pixels.data() + static_cast<std::size_t>(chunkTop) * src.width + part.left;
            for (std::size_t c = 0; c < columns; ++c) {
                rb[c] = first[c] & 0x00FF00FFu;
                g[c] = (first[c] >> 8) & 0xFFu;
            }
            for (int r = chunkTop + 1; r < chunkBottom; ++r) {
                const std::uint32_t* line =
                    src.pixels.data() + static_cast<std::size_t>(r) * src.width + part.left;
                for (std::size_t c = 0; c < columns; ++c) {
                    rb[c] += line[c] & 0x00FF00FFu;
                    g[c] += (line[c] >> 8) & 0xFFu;
                }
            }
            if (chunked)
                for (std::size_t c = 0; c < columns; ++c) {
                    columnRed[c] += rb[c] >> 16;
                    columnGreen[c] += g[c];
                    columnBlue[c] += rb[c] & 0xFFFFu;
                }
        }
        for (std::size_t c = 0; c < columns; ++c) {
            red[c + 1] = red[c] + (chunked ? columnRed[c] : downRedBlue[c] >> 16);
            green[c + 1] = green[c] + (chunked ? columnGreen[c] : downGreen[c]);
            blue[c + 1] = blue[c] + (chunked ? columnBlue[c] : downRedBlue[c] & 0xFFFFu);
        }
        // Means by a multiplication (divisions would cost more than the sums); the small lift
        // keeps an exact mean from truncating one step below itself.
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
        const double rowShare = 1.0 / (bottom - top);
        for (int x = 0; x < width; ++x) {
            const std::size_t c0 = static_cast<std::size_t>(starts[static_cast<std::size_t>(x)]);
            const std::size_t c1 = static_cast<std::size_t>(starts[static_cast<std::size_t>(x) + 1]);
            const double share = rowShare * columnShare[static_cast<std::size_t>(x)];
            dst[x] = Opaque(static_cast<int>(static_cast<double>(red[c1] - red[c0]) * share + 1e-6),
                            static_cast<int>(static_cast<double>(green[c1] - green[c0]) * share + 1e-6),
                            static_cast<int>(static_cast<double>(blue[c1] - blue[c0]) * share + 1e-6));
        }
    }
}

/// Growing in either direction: bilinear between the source pixel centres, edges held.
void InterpolateBilinearInRows(const platform::Image& src, const platform::IntRect& part,
                               platform::Image& out, int firstRow, int endRow) {
    const double stepX = static_cast<double>(part.right - part.left) / out.width;
    const double stepY = static_cast<double>(part.bottom - part.top) / out.height;
    const int lastX = part.right - 1;
    const int lastY = part.bottom - 1;
    std::vector<int> x0(static_cast<std::size_t>(out.width));
    std::vector<int> ax(static_cast<std::size_t>(out.width));  // weight of the right column, of 256
    for (int x = 0; x < out.width; ++x) {
        const double u = std::clamp(part.left + (x + 0.5) * stepX - 0.5, static_cast<double>(part.left),
                                    static_cast<double>(lastX));
        x0[static_cast<std::size_t>(x)] = static_cast<int>(u);
        ax[static_cast<std::size_t>(x)] = static_cast<int>((u - static_cast<int>(u)) * 256);
    }
    for (int y = firstRow; y < endRow; ++y) {
        const double v = std::clamp(part.top + (y + 0.5) * stepY - 0.5, static_cast<double>(part.top),
                                    static_cast<double>(lastY));
        const int r0 = static_cast<int>(v);
        const int r1 = std::min(r0 + 1, lastY);
        const int ay = static_cast<int>((v - r0) * 256);
        const std::uint32_t* top = src.pixels.data() + static_cast<std::size_t>(r0) * src.width;
        const std::uint32_t* bottom = src.pixels.data() + static_cast<std::size_t>(r1) * src.width;
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            const int c0 = x0[static_cast<std::size_t>(x)];
            const int c1 = std::min(c0 + 1, lastX);
            const int wx = ax[static_cast<std::size_t>(x)];
            const auto mix = [&](int shift) {
                const int tl = static_cast<int>((top[c0] >> shift) & 0xFF);
                const int tr = static_cast<int>((top[c1] >> shift) & 0xFF);
                const int bl = static_cast<int>((bottom[c0] >> shift) & 0xFF);
                const int br = static_cast<int>((bottom[c1] >> shift) & 0xFF);
                const int upper = tl * (256 - wx) + tr * wx;
                const int lower = bl * (256 - wx) + br * wx;
                return (upper * (256 - ay) + lower * ay) >> 16;
            };
            dst[x] = Opaque(mix(16), mix(8), mix(0));
        }
    }
}

void InterpolateBilinear(const platform::Image& src, const platform::IntRect& part, platform::Image& out) {
    static ParallelCost cost;
    const int bands = std::min(out.height, kBands);
    ParallelFor(cost, bands, [&](int band) {
        InterpolateBilinearInRows(src, part, out, out.height * band / bands, out.height * (band + 1) / bands);
    });
}

}  // namespace

platform::Image ScalePart(const platform::Image& source, const platform::IntRect& part, int width, int height,
                          platform::StretchMode mode) {
    platform::Image out;
    ScalePartInto(source, part, width, height, mode, out);
    return out;
}

void ScalePartInto(const platform::Image& source, const platform::IntRect& part, int width, int height,
                   platform::StretchMode mode, platform::Image& out) {
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    out.fileBitDepth = 0;
    out.filePaletteSize = 0;
    // Every pixel is written below; resizing keeps the storage of an earlier image of this size or
    // larger, so a zoom step costs no fresh memory.
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const int partW = part.right - part.left;
    const int partH = part.bottom - part.top;
    if (out.IsNull() || source.IsNull() || partW <= 0 || partH <= 0 || part.left < 0 || part.top < 0 ||
        part.right > source.width || part.bottom > source.height) {
        std::fill(out.pixels.begin(), out.pixels.end(), Opaque(0, 0, 0));
        return;
    }
    if (mode == platform::StretchMode::Halftone) {
        if (width <= partW && height <= partH)
            AverageBlocks(source, part, out);
        else
            InterpolateBilinear(source, part, out);
        return;
    }
    const std::vector<int> columns = BlockStarts(part.left, partW, width);
    const std::vector<int> rows = BlockStarts(part.top, partH, height);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* src =
            source.pixels.data() + static_cast<std::size_t>(rows[static_cast<std::size_t>(y)]) * source.width;
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            dst[x] = src[columns[static_cast<std::size_t>(x)]];
    }
}

platform::Image ScaleForScreen(const platform::Image& master, int width, int height,
                               platform::StretchMode mode) {
    return ScalePart(master, {0, 0, master.width, master.height}, width, height, mode);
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
