#pragma once

#include <memory>

class CxDialog;

/// Loads a form file of the installation folder (the relative path found without regard to case)
/// with the owner data and the program name in its footer; nullptr when it cannot be loaded (the
/// form engine has said why).
std::unique_ptr<CxDialog> LoadInstallationForm(const char* relativePath, void* owner);
