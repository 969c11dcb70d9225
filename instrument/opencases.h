#pragma once

#include <string>
#include <vector>

/// The paths of the soil-resistivity cases opened together for a combined analysis, in the order
/// chosen; the open-multiple command sets them and the playback worker reads them.
void SetOpenCasePaths(std::vector<std::string> paths);
std::vector<std::string> GetOpenCasePaths();

/// The cases chosen with "Open Multiple Soil Resistivity Cases": their paths, their number
/// (`g_OpenCaseCount`) and, for two or more, the combined playback (`g_MultiSoilOpen`).
void ChooseOpenCases(std::vector<std::string> paths);
