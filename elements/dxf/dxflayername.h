#pragma once

#include <string>

/// The DXF name of a ground layer: the stored title trimmed and upper-cased ("LAYER_%d" with
/// layer + 1 when empty), every byte other than 0-9 and A-Z turned into '_', at most 30 bytes.
std::string DxfLayerName(const std::string& title, int layer);
