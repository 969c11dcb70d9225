#pragma once

#include <string_view>

class CxDialog;

/// Loads the form file `name` of the factory data folder (found whatever the case of its name)
/// into `form`, captioned with the program name and owned by `owner`. False when it cannot be
/// loaded; the form has then told the user why.
bool LoadFactoryForm(CxDialog& form, std::string_view name, void* owner);
