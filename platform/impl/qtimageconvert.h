#pragma once

#include "platform/api/image.h"

class QImage;

namespace platform {

/// The picture as a Qt image (32-bit ARGB, same pixel values); a null image when `image` is empty or
/// has fewer pixels than its size needs.
QImage ToQImage(const Image& image);

/// A Qt image of any format as a picture (0xAARRGGBB, top row first); no declared file format.
Image FromQImage(const QImage& image);

}  // namespace platform
