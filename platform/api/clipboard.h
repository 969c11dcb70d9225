#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/image.h"

namespace platform {

/// The clipboard: texts (Windows-1252), bitmaps, vector pictures (SVG) and named binary formats
/// such as the element transfer format.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual std::optional<std::string> Text() = 0;
    virtual void SetImage(const Image& image) = 0;
    virtual std::optional<Image> GetImage() = 0;
    /// A vector picture as an SVG document.
    virtual void SetVectorPicture(const std::string& svg) = 0;
    virtual void SetData(const std::string& format, const std::vector<std::uint8_t>& data) = 0;
    virtual std::optional<std::vector<std::uint8_t>> Data(const std::string& format) = 0;
};

}  // namespace platform
