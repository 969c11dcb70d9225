#pragma once

#include "platform/api/image.h"

namespace platform {

/// Pictures through Qt's image readers and writers (JPG, PNG, BMP, GIF for reading), with the
/// file's declared bit depth and palette size read from its own header. Paths are UTF-8 (the
/// file system's own names), not Windows-1252 texts.
class QtImageCodec final : public ImageCodec {
public:
    std::optional<Image> Load(const std::string& path) override;
    std::optional<IntSize> ReadSize(const std::string& path) override;
    /// Writes through a temporary file renamed into place.
    bool Save(const Image& image, const std::string& path) override;
};

}  // namespace platform
