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
#include "platform/impl/qtimageconvert.h"

namespace platform {

namespace {

/// The toolkit's decoding limit for the program's largest picture at 8 bytes a pixel, megabytes.
constexpr int kAllocationLimitMegabytes = static_cast<int>(kMostImagePixels * 8 / (1024 * 1024) + 1);

QString PathOf(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

bool IsTakenFormat(const QByteArray& format) {
    // Only the picture formats the program takes; other readers (SVG, icons, ...) are not offered
    // files that merely claim to be pictures.
    const QByteArray lower = format.toLower();
    return lower == "png" || lower == "bmp" || lower == "jpeg" || lower == "jpg" || lower == "gif";
}

/// The picture in 24-bit colour. Converted here rather than by the toolkit, which splits a large
/// picture among threads of its pool and waits for ever when one cannot start (a process short
/// of address space).
QImage ToRgb888(const Image& image) {
    if (image.IsNull() ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return {};
    QImage out(image.width, image.height, QImage::Format_RGB888);
    if (out.isNull())
        return {};
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* in = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        uchar* row = out.scanLine(y);
        for (int x = 0; x < image.width; ++x) {
            row[3 * x] = static_cast<uchar>(in[x] >> 16);
            row[3 * x + 1] = static_cast<uchar>(in[x] >> 8);
            row[3 * x + 2] = static_cast<uchar>(in[x]);
        }
    }
    return out;
}

}  // namespace

std::optional<IntSize> QtImageCodec::ReadSize(const std::string& path) {
    QImageReader reader(PathOf(path));
    if (!IsTakenFormat(reader.format()))
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return IntSize{size.width(), size.height()};
}

std::optional<Image> QtImageCodec::Load(const std::string& path) {
    QFile file(PathOf(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The toolkit refuses on its own any picture whose decoded pixels take more than its default
    // limit (128 MB in Qt 6.4), far below what the program allows: a 36-megapixel PNG of 16 bits
    // a channel decodes to 8 bytes a pixel. Its limit is raised to the program's own.
    QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!IsTakenFormat(reader.format()))
        return std::nullopt;
    QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;
    Image image = FromQImage(decoded);
    const DeclaredPixelFormat declared = ReadDeclaredPixelFormat(std::span(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    image.fileBitDepth = declared.bitDepth;
    image.filePaletteSize = declared.paletteSize;
    return image;
}

bool QtImageCodec::Save(const Image& image, const std::string& path) {
    const QString name = PathOf(path);
    const QByteArray suffix = QFileInfo(name).suffix().toLower().toLatin1();
    QByteArray format;
    if (suffix == "bmp" || suffix == "png")
        format = suffix;
    else if (suffix == "jpg" || suffix == "jpeg")
        format = "jpg";
    else
        return false;

    // BMP and JPEG keep no alpha, nor does a PNG whose pixels are all opaque: plain 24-bit colour.
    bool opaque = true;
    for (std::uint32_t p : image.pixels)
        opaque = opaque && (p >> 24) == 0xFF;
    const QImage out = format != "png" || opaque ? ToRgb888(image) : ToQImage(image);
    if (out.isNull())
        return false;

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
