/*
 * Fills triangles pixel by pixel on the CPU, blending the corner colours with edge-function
 * weights. GouraudBounds yields a rectangle that can serve as the `area` of RenderGouraud, and
 * both skip the same triangles because both ask Valid. Triangles are painted in the order given
 * and overwrite what is there, so a later one wins where two overlap.
 */
#include "platform/impl/gouraudimage.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The sign test comes first because the cast would turn a negative index into a huge unsigned one.
bool Valid(const std::array<int, 3>& t, std::size_t n) {
    return std::all_of(t.begin(), t.end(), [n](int i) { return i >= 0 && static_cast<std::size_t>(i) < n; });
}

}  // namespace

QRect GouraudBounds(std::span<const TriVertex> vertices, std::span<const std::array<int, 3>> triangles) {
    QRect bounds;
    for (const auto& t : triangles) {
        if (!Valid(t, vertices.size()))
            continue;
        // A corner counts as a whole pixel, so corners at x 0 and 10 give a width of 11 and the
        // last one still falls inside the image.
        for (int i : t)
            bounds |= QRect(vertices[i].x, vertices[i].y, 1, 1);
    }
    return bounds;
}

QImage RenderGouraud(std::span<const TriVertex> vertices, std::span<const std::array<int, 3>> triangles,
                     const QRect& area, double scale) {
    // An empty area still gives a 1 by 1 transparent image; a width of 11 at scale 1.5 rounds up
    // from 16.5 to 17.
    const int width = std::max(1, static_cast<int>(std::ceil(area.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(area.height() * scale)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    for (const auto& t : triangles) {
        if (!Valid(t, vertices.size()))
            continue;
        const TriVertex& v0 = vertices[t[0]];
        const TriVertex& v1 = vertices[t[1]];
        const TriVertex& v2 = vertices[t[2]];
        // Edge functions in double are exact for integer device coordinates at scale 1.
        const double area2 = static_cast<double>(v1.x - v0.x) * (v2.y - v0.y) -
                             static_cast<double>(v2.x - v0.x) * (v1.y - v0.y);
        // Corners on one line enclose nothing, and the weights would add up to a zero divisor
        // below.
        if (area2 == 0)
            continue;
        // Flips the weights of triangles wound the other way, so that inside means non-negative
        // for both windings.
        const double sign = area2 < 0 ? -1.0 : 1.0;
        auto edge = [](const TriVertex& a, const TriVertex& b, double x, double y) {
            return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        };
        // Image rows and columns that can hold the triangle.
        const int left =
            std::max(0, static_cast<int>(std::floor((std::min({v0.x, v1.x, v2.x}) - area.left()) * scale)));
        // Clamping to the image keeps the writes through `line` in bounds when a triangle reaches
        // beyond `area`.
        const int right = std::min(
            width - 1, static_cast<int>(std::ceil((std::max({v0.x, v1.x, v2.x}) - area.left()) * scale)));
        const int top =
            std::max(0, static_cast<int>(std::floor((std::min({v0.y, v1.y, v2.y}) - area.top()) * scale)));
        const int bottom = std::min(
            height - 1, static_cast<int>(std::ceil((std::max({v0.y, v1.y, v2.y}) - area.top()) * scale)));
        for (int j = top; j <= bottom; ++j) {
            const double y = area.top() + j / scale;
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
            for (int i = left; i <= right; ++i) {
                const double x = area.left() + i / scale;
                const double w0 = sign * edge(v1, v2, x, y);
                const double w1 = sign * edge(v2, v0, x, y);
                const double w2 = sign * edge(v0, v1, x, y);
                // Zero counts as inside, so pixels on an edge or corner are painted.
                if (w0 < 0 || w1 < 0 || w2 < 0)
                    continue;
                // Corners (0,0), (4,0), (0,4) sampled at (1,1) give weights 8, 4, 4 and a total of
                // 16; reds of 255, 0, 0 mix to 127.5, rounded to 128.
                const double total = w0 + w1 + w2;
                auto mix = [&](int c0, int c1, int c2) {
                    return std::clamp(static_cast<int>(std::lround((w0 * c0 + w1 * c1 + w2 * c2) / total)), 0,
                                      255);
                };
                line[i] = qRgb(mix(RedOf(v0.color), RedOf(v1.color), RedOf(v2.color)),
                               mix(GreenOf(v0.color), GreenOf(v1.color), GreenOf(v2.color)),
                               mix(BlueOf(v0.color), BlueOf(v1.color), BlueOf(v2.color)));
            }
        }
    }
    return image;
}

}  // namespace platform
