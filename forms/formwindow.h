#pragma once

#include <span>
#include <string>

class CxObject;

namespace forms {

/// The window side of a form, given to the model by the widget layer while the window exists.
/// A form without window (owners and tests filling values headless) keeps everything in its items.
class FormWindow {
public:
    virtual ~FormWindow() = default;
    /// Invalidates the item's pixel rectangle when asked, then paints the item at once.
    virtual void RedrawItem(CxObject& item, bool invalidate) = 0;
    /// Invalidates the whole form.
    virtual void InvalidateForm() = 0;
};

/// The child control of a push button, check box or radio button.
class ButtonControl {
public:
    virtual ~ButtonControl() = default;
    virtual int GetCheck() = 0;
    virtual void SetCheck(int checked) = 0;
};

/// The child control of an edit box. Texts are Windows-1252 bytes.
class EditControl {
public:
    virtual ~EditControl() = default;
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

/// The child control of a drop-down list.
class ListControl {
public:
    virtual ~ListControl() = default;
    /// Empties the control and appends the shown entries in order.
    virtual void Fill(std::span<const std::string> shownEntries) = 0;
    virtual int GetCurSel() = 0;
    /// -1 shows no entry.
    virtual void SetCurSel(int index) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace forms
