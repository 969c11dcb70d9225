#pragma once

#include <cstdint>
#include <vector>

/// Encodes a 24-bit bottom-up frame (rows of blue, green, red) as a baseline JPEG picture, top row
/// first, with libjpeg. quality 1 to 100. False when the encoder fails.
bool EncodeJpegFrame(const std::uint8_t* bottomUpBgr, int width, int height, int quality,
                     std::vector<std::uint8_t>& jpeg);
