/*
 * Runs a paint callback on a QtDc over an SVG generator or an in-memory image and returns the
 * finished result.
 */
#include "platform/impl/qtpictures.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/impl/qtdc.h"
#include "platform/impl/qtimageconvert.h"

namespace platform {

std::string PaintSvg(int width, int height, const std::function<void(Dc&)>& paint) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    {
        // Leaving the block destroys the QtDc before its painter; the painter's end completes the
        // SVG text, so the buffer is read only afterwards.
        QPainter painter(&svg);
        QtDc dc(painter);
        paint(dc);
    }
    return buffer.data().toStdString();
}

Image PaintImage(int width, int height, Color background, const std::function<void(Dc&)>& paint) {
    if (width <= 0 || height <= 0)
        return {};
    // RGB32 has no transparency, so the returned pixels are opaque.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(QColor(RedOf(background), GreenOf(background), BlueOf(background)));
    {
        QPainter painter(&image);
        QtDc dc(painter);
        paint(dc);
    }
    return FromQImage(image);
}

}  // namespace platform
