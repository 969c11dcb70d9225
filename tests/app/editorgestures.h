#pragma once

// What a window test does in the editor as a user would (mouse presses, drags and releases at plan
// points, the row of the insertion form) and reads off its elements (the texts an element draws).

#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/electrode.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/ui/formdriver.h"
#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"

namespace winkyr_test {

inline void Mouse(QWidget& view, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

/// Where a plan point of the editor shows on its widget.
inline QPoint ScreenPoint(EditorViewWidget& editor, double x, double y) {
    platform::IntPoint p{};
    editor.View().Screen().ProjectXYZToPoint(x, y, 0.0, p);
    return {p.x, p.y};
}

/// A click of the left button at a plan point of the editor, or a press there, a drag and a
/// release at a second point.
inline void ClickAt(EditorViewWidget& editor, double x, double y, std::optional<Point3D> to = std::nullopt) {
    const QPoint from = ScreenPoint(editor, x, y);
    Mouse(editor, QEvent::MouseButtonPress, from, Qt::LeftButton);
    if (to) {
        const QPoint end = ScreenPoint(editor, to->x, to->y);
        for (int k = 1; k <= 5; ++k)
            Mouse(editor, QEvent::MouseMove, from + (end - from) * k / 5, Qt::LeftButton);
        Mouse(editor, QEvent::MouseButtonRelease, end, Qt::NoButton);
    } else {
        Mouse(editor, QEvent::MouseButtonRelease, from, Qt::NoButton);
    }
}

/// A double click of the left button at a plan point of the editor.
inline void DoubleClickAt(EditorViewWidget& editor, double x, double y) {
    const QPoint at = ScreenPoint(editor, x, y);
    Mouse(editor, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(editor, QEvent::MouseButtonRelease, at, Qt::NoButton);
    Mouse(editor, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Mouse(editor, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

/// Clicks the row of the insertion form's table that names `description`.
inline bool ChooseInsertRow(forms::ui::FormDriver& driver, CxDialog& form, const std::string& description) {
    driver.Snapshot();  // lays the table out
    CxPinax* table = form.Table(0);
    if (table == nullptr || table->m_columnEdges.empty())
        return false;
    for (int row = 0; row < table->m_rows; ++row)
        if (table->GetCell(row, 0) == description) {
            const int x = table->m_columnEdges[0] + 20;
            const int y = static_cast<int>(table->m_firstDataY + (row + 0.5) * table->m_rowPixelHeight);
            driver.Press(x, y);
            driver.Release(x, y);
            return table->GetSelection() == row;
        }
    return false;
}

/// The texts an element writes when it draws into the view's projection, in their order.
inline std::vector<std::string> DrawnTexts(Electrode& element, const ViewTransform& view) {
    platform::testing::RecordingDc dc;
    element.Draw2D(dc, view);
    std::vector<std::string> texts;
    for (const auto& call : dc.Calls())
        if (call.name == "TextOut")
            texts.push_back(call.text);
    return texts;
}

}  // namespace winkyr_test
