#pragma once

#include <optional>
#include <string>

class CxDialog;
class M139Data;
struct SafetySettings;

/// The Safety Criteria form: the model's safety settings (surface layer, shock duration, body
/// weight, native-soil choices), lengths in the units shown, with the tolerable touch and step
/// voltages they give shown as the user types. OK takes them as one undo step of the model
/// ("Safety Criteria"); the frames' Vperm and Margin, the profile's limit line and the 3-D
/// permissible plane follow at their next painting. 1 when the settings changed; 0 after Cancel,
/// when nothing changed or when the form cannot be loaded.
int EditSafetyCriteria(M139Data& model);

/// The settings the form holds, starting from `stored` (what the form does not show stays);
/// nothing while a number field holds no number.
std::optional<SafetySettings> SafetySettingsOfForm(CxDialog& form, const SafetySettings& stored);
