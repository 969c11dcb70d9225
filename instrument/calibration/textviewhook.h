#pragma once

#include <functional>
#include <string>

// The text report viewer lives in the window layer; the calibration procedures open it through
// this hook, which the shell installs at start-up. Without it the text is shown in a message box.

using TextViewHook = std::function<void(const std::string& title, const std::string& text)>;

void InstallTextViewHook(TextViewHook hook);
/// Shows `text` under `title` modally (call on the UI thread).
void ShowTextView(const std::string& title, const std::string& text);
