#pragma once

#include <memory>
#include <string>

#include "platform/api/image.h"

class CxDialog;

namespace forms::ui {

class FormDialog;

/// Drives a form window the way a user would, for tests and scripted checks: clicks buttons,
/// types into edit boxes, picks list entries, clicks and drags on the client area, presses keys,
/// and reads the window's picture back. Works on the offscreen platform.
class FormDriver {
public:
    /// Opens a window for the form without a modal loop (the form stays owned by the caller).
    explicit FormDriver(CxDialog& form);
    /// Drives a window that is already open (found with FindOpenForm).
    explicit FormDriver(FormDialog& window);
    ~FormDriver();
    FormDriver(const FormDriver&) = delete;
    FormDriver& operator=(const FormDriver&) = delete;

    /// The topmost visible form window, or nullptr.
    static FormDialog* FindOpenForm();

    FormDialog& Window() { return *m_window; }
    /// Clicks the button at a position of the form's button list.
    void Click(int buttonPosition);
    /// Replaces the text of the edit box at a position, as typed.
    void Type(int editPosition, const std::string& text);
    /// Types text into the edit box at a position key by key, as the keyboard does: the box takes
    /// the focus, its text is selected (Ctrl+A) and each character arrives as a key press.
    void TypeKeys(int editPosition, const std::string& text);
    /// Picks an entry of the list at a position.
    void Select(int listPosition, int index);
    /// Mouse on the client area: press, move with the button held, release.
    void Press(int x, int y, bool right = false);
    void Drag(int x, int y);
    void Release(int x, int y, bool right = false);
    void Wheel(int x, int y, int delta);
    /// A key (a toolkit key code) to the widget that has the focus, through the form's handling.
    void Key(int qtKey);
    /// Types text into the widget that has the focus (the cell editor of a grid, for instance).
    void TypeIntoFocus(const std::string& text);
    /// Lets queued events run.
    static void ProcessEvents();
    /// The client area as painted now.
    platform::Image Snapshot();

private:
    std::unique_ptr<FormDialog> m_owned;
    FormDialog* m_window = nullptr;
};

}  // namespace forms::ui
