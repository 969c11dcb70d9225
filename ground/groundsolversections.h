#pragma once

#include <string>
#include <vector>

class M139Slvr;
class SolverModel;
struct GndSegNode;

namespace common {
class TextFile;
}

// The solver's two sections of the ground-system file: the segmentation (counts, group and
// terminal tables, segment and node records) and the solution of the ground model (its group or
// terminal matrices). They are written at the end of the file and read back only by the program
// release that wrote them.

/// The segmentation section, when the solver is segmented; 1.
int WriteGroundSegmentationData(const M139Slvr& solver, common::TextFile& file);
/// The solution section of the solver's ground model, when segmented and solved; 1, or 0 with
/// "Invalid Ground Model in M139Slvr::WriteGroundSolutionData" for a model outside A to D.
int WriteGroundSolutionData(const M139Slvr& solver, common::TextFile& file);

/// Reads the lines after a GROUND_SEGMENTATION_OBJECTS line into the solver (its segmentation is
/// cleared first); 1, or 0 after a message. Counts that the records read cannot back are refused.
int ReadGroundSegmentationData(M139Slvr& solver, SolverModel* model, common::TextFile& file);
/// Reads the lines after a GROUND_SOLUTION_DATA_A, _B or _D line ('A', 'B', 'D'); 1, or 0 (after a
/// message for a damaged section) with the solver's solved flag cleared.
int ReadGroundSolutionData(M139Slvr& solver, common::TextFile& file, char section);

/// The node record: "GND_SEG_NODE", the position, tags, kind and count, one line per segment index.
std::string FormatGndSegNode(const GndSegNode& node);
/// Reads the lines after a "GND_SEG_NODE" line and appends the node; 1 or 0.
int ReadGndSegNode(common::TextFile& file, std::vector<GndSegNode>& nodes);

/// The analysis frequency of the solver's settings, hertz (the stamp of ground model D sections).
double SolverAnalysisFrequency(const M139Slvr& solver);
