/*
 * Puts text, images, SVG and custom formats on Qt's clipboard and reads most of them back, doing
 * the work through the UI thread. The setters share one path: Batch::Next supplies the mime data,
 * the setter adds its format, and setMimeData installs the result. Setters called in one turn of
 * the event loop therefore pile up as formats of a single copy, while a call in a later turn
 * replaces the content. The lambdas capture locals by reference, which relies on Run finishing
 * before it returns.
 */
#include "platform/impl/qtclipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QTimer>

#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "platform/impl/qtimageconvert.h"
#include "platform/impl/qttext.h"

namespace platform {

namespace {
constexpr const char* kSvgMime = "image/svg+xml";
}

// Collects the formats of one copy operation: the first Set after the event loop has run starts
// a fresh clipboard content, later ones add to it.
class QtClipboard::Batch {
public:
    // The caller must pass the result to setMimeData, which takes ownership. An open batch copies
    // the present formats into a new object, because the clipboard hands out its current one as
    // const.
    QMimeData* Next() {
        auto* data = new QMimeData;
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (m_open && clipboard) {
            if (const QMimeData* current = clipboard->mimeData()) {
                for (const QString& format : current->formats())
                    data->setData(format, current->data(format));
                // The image travels as a variant beside the byte formats, so it is carried over
                // separately.
                if (current->hasImage())
                    data->setImageData(current->imageData());
            }
        }
        if (!m_open) {
            m_open = true;
            // Fires once control is back in the event loop. With m_context as receiver, a timer
            // still pending when the batch is destroyed is dropped and does not touch the dead
            // object.
            QTimer::singleShot(0, &m_context, [this] { m_open = false; });
        }
        return data;
    }

private:
    QObject m_context;
    bool m_open = false;
};

QtClipboard::QtClipboard() : m_batch(std::make_unique<Batch>()) {}
// Defined here because destroying the unique_ptr needs the complete Batch type.
QtClipboard::~QtClipboard() = default;

// Replaces characters outside the plain set one byte at a time, so "My Format" ends in My_Format.
// Names differing only in replaced characters share a type: "a b" and "a/b" both end in a_b.
std::string QtClipboard::MimeTypeOf(const std::string& format) {
    std::string mime = "application/x-winkyr-";
    for (char c : format) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '+';
        mime.push_back(plain ? c : '_');
    }
    return mime;
}

void QtClipboard::SetText(const std::string& text) {
    GetUiThread().Run([&] {
        QMimeData* data = m_batch->Next();
        data->setText(ToQString(text));
        QGuiApplication::clipboard()->setMimeData(data);
    });
}

std::optional<std::string> QtClipboard::Text() {
    std::optional<std::string> out;
    GetUiThread().Run([&] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasText())
            out = FromQString(data->text());
    });
    return out;
}

void QtClipboard::SetImage(const Image& image) {
    GetUiThread().Run([&] {
        const QImage qimage = ToQImage(image);
        // Tested before Next, so a failed conversion neither starts a batch nor changes the
        // clipboard.
        if (qimage.isNull())
            return;
        QMimeData* data = m_batch->Next();
        data->setImageData(qimage);
        QGuiApplication::clipboard()->setMimeData(data);
    });
}

std::optional<Image> QtClipboard::GetImage() {
    std::optional<Image> out;
    GetUiThread().Run([&] {
        const QImage image = QGuiApplication::clipboard()->image();
        if (!image.isNull())
            out = FromQImage(image);
    });
    return out;
}

void QtClipboard::SetVectorPicture(const std::string& svg) {
    GetUiThread().Run([&] {
        QMimeData* data = m_batch->Next();
        // The explicit size keeps embedded zero bytes, and QByteArray makes its own copy of the
        // data.
        data->setData(kSvgMime, QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
        QGuiApplication::clipboard()->setMimeData(data);
    });
}

void QtClipboard::SetData(const std::string& format, const std::vector<std::uint8_t>& bytes) {
    GetUiThread().Run([&] {
        QMimeData* data = m_batch->Next();
        data->setData(
            QString::fromStdString(MimeTypeOf(format)),
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(data);
    });
}

std::optional<std::vector<std::uint8_t>> QtClipboard::Data(const std::string& format) {
    std::optional<std::vector<std::uint8_t>> out;
    GetUiThread().Run([&] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QString mime = QString::fromStdString(MimeTypeOf(format));
        // An absent format gives nullopt, whereas one present without content gives an empty
        // vector.
        if (!data || !data->hasFormat(mime))
            return;
        const QByteArray bytes = data->data(mime);
        out.emplace(bytes.begin(), bytes.end());
    });
    return out;
}

}  // namespace platform
