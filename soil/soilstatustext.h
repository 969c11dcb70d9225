#pragma once

#include <string>

// The soil interpretation's status text, handed from its worker thread to the user-interface
// thread.

/// Stores the text, then raises the changed flag. A text not yet taken is replaced.
void SetSoilStatusText(const std::string& text);
/// For the reader on the user-interface thread: when the flag is raised, copies the latest text,
/// clears the flag and returns true.
bool TakeSoilStatusText(std::string& text);
/// A copy of the current soil status text.
std::string GetSoilStatusText();

/// For tests: an empty text and a lowered flag.
void ResetSoilStatusText();
