#include "platform/impl/qtimagecodec.h"

#include <cstring>
#include <span>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "platform/impl/imageheader.h"

namespace platform {

std::optional<Image> QtImageCodec::Load(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;
    decoded = decoded.convertToFormat(QImage::Format_ARGB32);

    Image image;
    image.width = decoded.width();
    image.height = decoded.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * image.width, decoded.constScanLine(y),
                    static_cast<std::size_t>(image.width) * 4);
    const DeclaredPixelFormat declared = ReadDeclaredPixelFormat(std::span(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    image.fileBitDepth = declared.bitDepth;
    image.filePaletteSize = declared.paletteSize;
    return image;
}

bool QtImageCodec::Save(const Image& image, const std::string& path) {
    if (image.IsNull() ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return false;
    const QString name = QString::fromStdString(path);
    const QByteArray suffix = QFileInfo(name).suffix().toLower().toLatin1();
    QByteArray format;
    if (suffix == "bmp" || suffix == "png")
        format = suffix;
    else if (suffix == "jpg" || suffix == "jpeg")
        format = "jpg";
    else
        return false;

    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                    static_cast<std::size_t>(image.width) * 4);
    // BMP and JPEG keep no alpha, nor does a PNG whose pixels are all opaque: plain 24-bit colour.
    bool opaque = true;
    for (std::uint32_t p : image.pixels)
        opaque = opaque && (p >> 24) == 0xFF;
    if (format != "png" || opaque)
        out = out.convertToFormat(QImage::Format_RGB888);

    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    if (format == "jpg")
        writer.setQuality(90);
    if (!writer.write(out)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace platform
