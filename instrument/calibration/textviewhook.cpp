#include "instrument/calibration/textviewhook.h"

#include <mutex>

#include "common/messagebox.h"

namespace {

std::mutex g_mutex;
TextViewHook g_hook;

}  // namespace

void InstallTextViewHook(TextViewHook hook) {
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}

void ShowTextView(const std::string& title, const std::string& text) {
    TextViewHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    if (hook)
        hook(title, text);
    else
        KyrMessageBox(title + "\r\n\r\n" + text);
}
