#pragma once

#include <string>
#include <vector>

/// The paths of the soil-resistivity cases opened together for a combined analysis, in the order
/// chosen; the open-multiple command sets them and the playback worker reads them.
void SetOpenCasePaths(std::vector<std::string> paths);
std::vector<std::string> GetOpenCasePaths();

/// How many cases the last open command opened: one, or the soil-resistivity cases chosen together,
/// which for two or more are played back combined.
struct OpenCaseCount {
    int count = 1;
    /// 1 while several soil cases are being opened at once.
    int combinedSoil = 0;
};
extern OpenCaseCount g_OpenCases;

/// The cases chosen with "Open Multiple Soil Resistivity Cases": their paths, their number and, for
/// two or more, the combined playback.
void ChooseOpenCases(std::vector<std::string> paths);
