#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "editor/editorhost.h"
#include "platform/impl/viewwindowwidget.h"

class M139View;

/// The window of a 2-D editor view: forwards the mouse, the wheel and the flash timer to its
/// M139View and paints it. The document reaches the view through the EditorHost it owns.
class EditorViewWidget final : public platform::ViewWindowWidget<QWidget, EditorWindow> {
    Q_OBJECT
public:
    explicit EditorViewWidget(std::unique_ptr<EditorHost> host, QWidget* parent = nullptr);
    ~EditorViewWidget() override;

    M139View& View() { return *m_view; }
    /// The document message (target, code) for this view.
    void OnDocumentMessage(int target, int code);
    /// Copy Drawing with the Options' clipboard setting.
    bool CopyDrawing();

    // EditorWindow
    void UpdateNow() override;
    void SetCursor(Cursor cursor) override;
    void ShowContextMenu(int x, int y, bool afterDoubleClickTime) override;

    /// Shows the view's right-click menu at a point of the screen; set by the frame that routes the
    /// view's commands.
    std::function<void(QPoint globalPosition)> onContextMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnPointer(const platform::PointerInput& input) override;

private:
    /// The view's handlers of the left, right and middle button; null where it has none.
    using ButtonHandlers = std::array<void (M139View::*)(int x, int y, int keys), 3>;
    /// Calls the handler of the input's button with the point and the keys held.
    void ForwardButton(const platform::PointerInput& input, const ButtonHandlers& handlers);

    std::unique_ptr<EditorHost> m_host;
    std::unique_ptr<M139View> m_view;
    /// A right-click menu that waits for the double-click time; a double click stops it.
    QTimer m_contextMenuTimer;
    QPoint m_contextMenuAt;
};
