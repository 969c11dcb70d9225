#pragma once

#include <string>

class CxDialog;
class CxListBox;

// Small helpers that owners of forms share: lists of phases and of unit prefixes, and the alarm
// look of a text box.

/// Appends the phase names "A", "B", "C", "N", "G", "L1", "L2", "NN" and "GG" to the list.
void FillPhaseList(CxListBox& list);

/// Appends the unit `unit` with each SI prefix, from femto to peta ("fA", "pA", ... "A", "kA", ...
/// "PA"), so that entry k goes with the prefix index k of FormatEngineering.
void FillComboWithPrefixes(CxListBox& list, const std::string& unit);

/// The number of `x` scaled to its power of 1000 (FormatEngineering), with the list's entry of the
/// same prefix selected.
std::string SelectEngineeringPrefix(CxListBox& list, double x);

/// Colours of an alarm text box, as the form engine stores colours (0x00BBGGRR).
inline constexpr unsigned kAlarmBackground = 255;
inline constexpr unsigned kAlarmText = 92;
inline constexpr unsigned kQuietBackground = 92;
inline constexpr unsigned kQuietText = 0;

/// Shows `text` in text box `position` of the form in the alarm colours (state non-zero) or the
/// quiet ones, and redraws it at once; nothing when `state` equals `lastState`, which is updated.
void SetFormTextAlarm(CxDialog& form, int position, int state, int& lastState, const std::string& text);
