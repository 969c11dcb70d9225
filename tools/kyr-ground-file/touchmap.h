#pragma once

#include <string>

class GroundSolution;
struct VoltageGrid;

/// Writes the touch-voltage map of `touch` to the PNG `out`: the contours and legend as a plot
/// frame draws them, over axes in metres of the file's frame, with the buried conductors in plan
/// and the largest touch and step voltages marked and named. False when the file is not written.
bool DrawTouchMap(int argc, char** argv, const GroundSolution& solution, const VoltageGrid& touch,
                  const VoltageGrid& step, const std::string& out);
