#pragma once

#include <string>

/// The editor's "Soil..." command: shows the factory form "SOIL_USER.DFE" modally with the case
/// name and title of the view's document in its first two text items. Nothing is shown when the
/// form cannot be loaded. Returns the form's result (1 OK, 2 Cancel), 0 when it was not shown.
int ShowSoilUserForm(const std::string& caseName, const std::string& caseTitle);
