#pragma once

#include <functional>
#include <string>

namespace forms {

/// The manual launcher every form window gets as its help callback (help page, help key). The
/// program installs it at start-up; until then Help in a form does nothing.
using HelpLauncher = std::function<void(int page, const std::string& key)>;
void SetHelpLauncher(HelpLauncher launcher);
HelpLauncher GetHelpLauncher();

}  // namespace forms
