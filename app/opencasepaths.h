#pragma once

#include <string>
#include <vector>

/// The soil-resistivity cases chosen by "Open Multiple Soil Resistivity Cases", in list order; the
/// soil interpretation combines them. Kept until the next choice.
extern std::vector<std::string> g_OpenCasePaths;
