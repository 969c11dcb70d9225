#pragma once

#include <string>
#include <vector>

struct GndSegNode;

namespace common {
class TextFile;
}

// The segmentation node's record in the solver's segmentation section of a ground-system file
// (M139Slvr::WriteSegmentationSection, ReadSegmentationSection).

/// The node record: "GND_SEG_NODE", the position, tags, kind and count, one line per segment index.
std::string FormatGndSegNode(const GndSegNode& node);
/// Reads the lines after a "GND_SEG_NODE" line and appends the node; 1 or 0.
int ReadGndSegNode(common::TextFile& file, std::vector<GndSegNode>& nodes);
