#pragma once

#include <string>

// The data check's texts about ground mats, for the solver's collected warnings. `mat` names the
// kind ("ground mat", "non-uniform ground mat"), `axis` is 'X' or 'Y' (or 'x', 'y'); lengths in
// feet.

/// A mesh count below 1 along one axis.
std::string MatMeshCountFault(char axis, int count, double centreX, double centreY);
/// A mesh spacing below three conductor diameters along one axis.
std::string MatMeshSizeFault(const char* mat, char axis, double spacing, double centreX, double centreY);
