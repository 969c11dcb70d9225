// The form's mouse, wheel and key dispatch to its items.
#include <vector>

#include "common/messagebox.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxedittable.h"
#include "forms/cxoglbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"
#include "platform/api/dc.h"

namespace {

// Takes the right and bottom edges as inside: a box from 10 to 20 is hit at x = 20, where Inside
// misses it. Draw boxes are tested with this one, plots and tables with Inside.
bool InsideClosed(const platform::IntRect& r, platform::IntPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool Inside(const platform::IntRect& r, platform::IntPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Asks for boxes from 0 upwards and stops at the first null, so no count is needed. The plots get
// the list whenever they move or draw their cursor.
std::vector<CxTextBox*> TextBoxList(const CxDialog& form) {
    std::vector<CxTextBox*> boxes;
    for (int i = 0; CxTextBox* box = form.TextBox(i); ++i)
        boxes.push_back(box);
    return boxes;
}

// The count is read once before the loop, and a position that yields null is skipped, so f can
// rely on a real item.
template <class F>
void ForEach(const CxDialog& form, forms::ItemKind kind, F&& f) {
    const int count = form.ItemCount(kind);
    for (int i = 0; i < count; ++i) {
        if (CxObject* item = form.ItemAt(kind, i))
            f(*item);
    }
}

// Calls a draw box's mouse callback when the window holds the mouse or the point lies inside.
void BoxCall(CxDialog& form, platform::Dc& dc, int flags, platform::IntPoint p,
             CxDrawBox::MouseCallback CxDrawBox::*callback) {
    // While m_mouseCaptured is set the point is not tested, and every draw box with this callback
    // is called. A drag begun in a box therefore still reports its moves and its release after the
    // pointer has left it.
    ForEach(form, forms::ItemKind::DrawBox, [&](CxObject& item) {
        auto& box = static_cast<CxDrawBox&>(item);
        const auto& fn = box.*callback;
        if (fn && (form.m_mouseCaptured || InsideClosed(box.InnerRect(), p)))
            fn(&dc, &form, form.m_owner, flags, p.x, p.y);
    });
}

}  // namespace

// The capture is set last, so that an ordinary press reaches just the draw boxes under the point,
// while the moves and the release after it reach them all.
void CxDialog::OnLButtonDown(platform::Dc& dc, int flags, platform::IntPoint p) {
    const std::vector<CxTextBox*> boxes = TextBoxList(*this);
    for (CxPlot* plot : m_plots)
        plot->TrackCursor(dc, boxes, &p);
    // This loop starts once all plots have tracked the cursor. A picked point is reported by every
    // plot that has the callback, wherever the press fell; m_onMouseDown needs the point inside
    // the plot.
    for (CxPlot* plot : m_plots) {
        if (plot->m_onPointPicked)
            plot->m_onPointPicked(this, m_owner, plot->PickPoint(p));
        if (plot->m_onMouseDown && Inside(plot->m_pixelRect, p))
            plot->m_onMouseDown(&dc, this, m_owner, flags, p.x, p.y);
    }
    BoxCall(*this, dc, flags, p, &CxDrawBox::m_onLButtonDown);
    for (CxPinax* table : m_tables)
        table->LButtonDown(p);
    for (CxEditTable* grid : m_editTables)
        grid->LButtonDown(p);
    m_mouseCaptured = 1;
}

// The null point marks the release for TrackCursor, where press and move pass the position. The
// capture is dropped after BoxCall, or a box would miss a release outside its edges.
void CxDialog::OnLButtonUp(platform::Dc& dc, int flags, platform::IntPoint p) {
    const std::vector<CxTextBox*> boxes = TextBoxList(*this);
    for (CxPlot* plot : m_plots)
        plot->TrackCursor(dc, boxes, nullptr);
    for (CxPlot* plot : m_plots) {
        if (plot->m_onMouseUp && Inside(plot->m_pixelRect, p))
            plot->m_onMouseUp(&dc, this, m_owner, flags, p.x, p.y);
    }
    BoxCall(*this, dc, flags, p, &CxDrawBox::m_onLButtonUp);
    m_mouseCaptured = 0;
}

void CxDialog::OnMouseMove(platform::Dc& dc, int flags, platform::IntPoint p) {
    // The lowest bit of flags stands for the held left button. Without it the cursor and the table
    // drags rest, but panning and the move callbacks go on.
    const bool left = (flags & 1) != 0;
    if (left) {
        const std::vector<CxTextBox*> boxes = TextBoxList(*this);
        for (CxPlot* plot : m_plots)
            plot->TrackCursor(dc, boxes, &p);
    }
    for (CxPlot* plot : m_plots) {
        if (plot->PanMove(p.x))
            plot->Redraw(false);
        if (plot->m_onMouseMove && Inside(plot->m_pixelRect, p))
            plot->m_onMouseMove(&dc, this, m_owner, flags, p.x, p.y);
    }
    BoxCall(*this, dc, flags, p, &CxDrawBox::m_onMouseMove);
    if (left) {
        for (CxPinax* table : m_tables)
            table->MouseDrag(p);
        for (CxEditTable* grid : m_editTables)
            grid->MouseDrag(p);
    }
}

void CxDialog::OnLButtonDblClk(platform::Dc& dc, int flags, platform::IntPoint p) {
    BoxCall(*this, dc, flags, p, &CxDrawBox::m_onLButtonDblClk);
    for (CxPinax* table : m_tables) {
        if (!Inside(table->m_pixelRect, p))
            continue;
        // Row and column come from the table's current selection, not from p. Both callbacks run,
        // in this order, when both are set.
        if (table->m_onDoubleClick)
            table->m_onDoubleClick(this, m_owner, table->m_selFirstRow, table->m_selFirstColumn);
        if (table->m_onDoubleClick2)
            table->m_onDoubleClick2(this, m_owner);
    }
}

void CxDialog::OnRButtonDown(platform::Dc& dc, int flags, platform::IntPoint p) {
    BoxCall(*this, dc, flags, p, &CxDrawBox::m_onRButtonDown);
    // Only a plot under the point starts to pan; OnMouseMove then carries the pan on and
    // OnRButtonUp ends it.
    for (CxPlot* plot : m_plots) {
        if (Inside(plot->m_pixelRect, p))
            plot->PanStart(p.x);
    }
    m_mouseCaptured = 1;
}

void CxDialog::OnRButtonUp(platform::Dc& dc, int flags, platform::IntPoint p) {
    BoxCall(*this, dc, flags, p, &CxDrawBox::m_onRButtonUp);
    for (CxPinax* table : m_tables) {
        if (Inside(table->m_pixelRect, p)) {
            table->CopyToClipboard();
            KyrMessageBox("Table Copied to Clipboard");
        }
    }
    // Ended for every plot without a test of the point, since a pan may finish outside the plot it
    // began in.
    for (CxPlot* plot : m_plots)
        plot->PanEnd();
    m_mouseCaptured = 0;
}

void CxDialog::OnRButtonDblClk(platform::Dc& dc, int flags, platform::IntPoint p) {
    BoxCall(*this, dc, flags, p, &CxDrawBox::m_onRButtonDblClk);
    for (CxPinax* table : m_tables) {
        if (Inside(table->m_pixelRect, p) && table->m_onRightDoubleClick)
            table->m_onRightDoubleClick(this, m_owner, table->m_selFirstRow, table->m_selFirstColumn);
    }
}

// Nothing is tested against p here: each draw box with a wheel callback, each plot and each OpenGL
// box gets the turn. A callback that cares about the place must test the coordinates itself.
void CxDialog::OnMouseWheel(platform::Dc& dc, int flags, int delta, platform::IntPoint p) {
    for (CxDrawBox* box : m_drawBoxes) {
        if (box->m_onWheel)
            box->m_onWheel(&dc, this, m_owner, flags, delta, p.x, p.y);
    }
    for (CxPlot* plot : m_plots) {
        if (plot->Zoom(delta))
            plot->Redraw(false);
    }
    for (CxOglBox* box : m_oglBoxes)
        box->Wheel(delta);
}

// True tells that a grid used the key. Tab, Enter and the arrows go to the focused grid alone and
// give false without one.
bool CxDialog::PreTranslateKey(platform::Dc& dc, forms::FormKey key, CxEditTable* gridWithFocus) {
    switch (key) {
        case forms::FormKey::Tab:
        case forms::FormKey::Enter:
        case forms::FormKey::Down:
        case forms::FormKey::Up:
            return gridWithFocus != nullptr && gridWithFocus->KeyDown(key);
        case forms::FormKey::Delete:
            // The focus plays no part here: the first grid whose ClearBlock succeeds ends the
            // search, so one press clears at most one grid's block.
            for (CxEditTable* grid : m_editTables) {
                if (grid->ClearBlock())
                    return true;
            }
            return false;
        case forms::FormKey::F5:
        case forms::FormKey::F6: {
            // F5 puts the cursor of all plots at 50 and F6 at 60. The result stays false although
            // the cursors were drawn.
            const double x = key == forms::FormKey::F5 ? 50.0 : 60.0;
            const std::vector<CxTextBox*> boxes = TextBoxList(*this);
            for (CxPlot* plot : m_plots)
                plot->DrawCursor(dc, boxes, x);
            return false;
        }
        default:
            return false;
    }
}
