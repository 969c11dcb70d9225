/*
 * Keeps one replaceable callback that displays a text report, and falls back to a message box with
 * title and text joined while none is installed.
 */
#include "instrument/calibration/textviewhook.h"

#include <utility>

#include "common/guarded.h"
#include "common/messagebox.h"

namespace {

common::Guarded<TextViewHook> g_hook;

}  // namespace

void InstallTextViewHook(TextViewHook hook) {
    g_hook.Set(std::move(hook));
}

void ShowTextView(const std::string& title, const std::string& text) {
    const TextViewHook hook = g_hook.Get();
    if (hook)
        hook(title, text);
    else
        KyrMessageBox(title + "\r\n\r\n" + text);
}
