#pragma once

#include <QImage>
#include <QRect>

namespace winkyr_test {

inline constexpr QRgb kWhite = 0xFFFFFFFF;

/// A white 32-bit image to draw on.
inline QImage WhiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

/// Bounding box of the pixels that are not white.
inline QRect PaintedBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

}  // namespace winkyr_test
