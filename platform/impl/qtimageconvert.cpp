/*
 * Copies pictures between the program's packed 32-bit pixels and QImage. Both directions go
 * through Format_ARGB32, whose pixels have the same layout, so whole rows can be copied as bytes.
 */
#include "platform/impl/qtimageconvert.h"

#include <cstring>

#include <QImage>

namespace platform {

QImage ToQImage(const Image& image) {
    // The product is formed in size_t, as width times height could overflow an int.
    if (image.IsNull() ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return {};
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                    static_cast<std::size_t>(image.width) * 4);
    return out;
}

Image FromQImage(const QImage& source) {
    Image image;
    if (source.isNull())
        return image;
    // Palette, grey and premultiplied sources become plain ARGB here, which the row copy below
    // relies on.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    image.width = argb.width();
    image.height = argb.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * image.width, argb.constScanLine(y),
                    static_cast<std::size_t>(image.width) * 4);
    return image;
}

}  // namespace platform
