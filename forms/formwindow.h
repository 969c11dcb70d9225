#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/api/dc.h"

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
    /// Ends the window: a modal run returns `result` (1 OK, 2 Cancel), a modeless window closes.
    virtual void EndDialog(int /*result*/) {}
    /// Sizes the window again for the form's design extent, keeping its top-left corner.
    virtual void LayoutWindow() {}
    /// Stops the form timer when one runs.
    virtual void StopTimer() {}
    /// Runs `paint` at once on a device context of the window (cursor lines, live readings).
    /// Puts a bitmap of the whole form on the clipboard (CxDialog::PaintCopy on a client-sized
    /// picture).
    virtual void CopyForm() {}
    virtual void PaintNow(const std::function<void(platform::Dc&)>& /*paint*/) {}
};

/// A child window of an item: moved to the item's pixel rectangle by the item's Draw.
class ChildControl {
public:
    virtual ~ChildControl() = default;
    /// Moves the control and gives it the font the item computed for its size.
    virtual void Place(const platform::IntRect& /*rect*/, const platform::Font& /*font*/) {}
    virtual void SetShown(bool /*shown*/) {}
};

/// The child control of a push button, check box or radio button.
class ButtonControl : public ChildControl {
public:
    virtual int GetCheck() = 0;
    virtual void SetCheck(int checked) = 0;
    virtual void SetCaption(const std::string& /*caption*/) {}
    virtual void SetEnabled(bool /*enabled*/) {}
};

/// The child control of an edit box. Texts are Windows-1252 bytes.
class EditControl : public ChildControl {
public:
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    /// Takes the focus and selects the whole text (the cell editor of a grid).
    virtual void Activate() {}
    /// Text and background colours, 0x00BBGGRR (the background turns red on alarm).
    virtual void SetColours(std::uint32_t /*text*/, std::uint32_t /*back*/) {}
};

/// The child control of a drop-down list.
class ListControl : public ChildControl {
public:
    /// Empties the control and appends the shown entries in order.
    virtual void Fill(std::span<const std::string> shownEntries) = 0;
    virtual int GetCurSel() = 0;
    /// -1 shows no entry.
    virtual void SetCurSel(int index) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

/// The scroll requests of a scroll bar.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom };

/// Where a scroll request moves a scroll position whose range ends at `end`: a line or a page
/// down or up moves it by one step, the thumb to `thumb`, top and bottom to 0 and `end`. The
/// caller clamps the result.
inline int ScrollTarget(ScrollCode code, int current, int thumb, int end) {
    switch (code) {
        case ScrollCode::LineDown:
        case ScrollCode::PageDown:
            return current + 1;
        case ScrollCode::LineUp:
        case ScrollCode::PageUp:
            return current - 1;
        case ScrollCode::ThumbPosition:
        case ScrollCode::ThumbTrack:
            return thumb;
        case ScrollCode::Top:
            return 0;
        case ScrollCode::Bottom:
            return end;
    }
    return current;
}

/// Keys the form handles before its controls do.
enum class FormKey { Enter, Down, Up, Tab, Delete, F5, F6, Other };

/// A scroll bar of a table or grid.
class ScrollBarControl : public ChildControl {
public:
    /// Range min..max, page size and position.
    virtual void SetScroll(int min, int max, int page, int position) = 0;
    /// Thickness in pixels (the system's metric).
    virtual int Thickness() const { return 16; }
};

}  // namespace forms
