#pragma once

#include <memory>

#include "platform/api/clipboard.h"

class QObject;

namespace platform {

/// The system clipboard through QClipboard. Texts are Windows-1252 bytes converted to Unicode;
/// vector pictures go as "image/svg+xml"; a named binary format as the type
/// "application/x-winkyr-<name>". Formats set one after another before the event loop runs again
/// (one copy operation) stay on the clipboard together; a later copy replaces them all. Calls run
/// on the UI thread.
class QtClipboard final : public Clipboard {
public:
    QtClipboard();
    ~QtClipboard() override;

    void SetText(const std::string& text) override;
    std::optional<std::string> Text() override;
    void SetImage(const Image& image) override;
    std::optional<Image> GetImage() override;
    void SetVectorPicture(const std::string& svg) override;
    void SetData(const std::string& format, const std::vector<std::uint8_t>& data) override;
    std::optional<std::vector<std::uint8_t>> Data(const std::string& format) override;

    /// The MIME type that carries the named binary format.
    static std::string MimeTypeOf(const std::string& format);

private:
    class Batch;
    std::unique_ptr<Batch> m_batch;
};

}  // namespace platform
