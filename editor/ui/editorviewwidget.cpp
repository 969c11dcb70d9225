/*
 * Joins a Qt widget to an M139View: painting, resizing, pointer input and document messages are
 * passed to the view, and the EditorWindow overrides offer it repaints, cursors and the context
 * menu. OnPointer sorts input by action, and ForwardButton then picks the handler by button. The
 * context menu can wait on a single-shot timer that shares its point with the immediate path.
 */
#include "editor/ui/editorviewwidget.h"

#include <QApplication>
#include <QPainter>

#include "common/programsettings.h"
#include "editor/m139view.h"
#include "editor/ui/drawingcopy.h"
#include "editor/ui/editorcursors.h"
#include "platform/impl/qtdc.h"

// The view is built on the host, so m_host must stay declared before m_view: members are
// initialised in that order and destroyed in reverse, which ends the view first.
EditorViewWidget::EditorViewWidget(std::unique_ptr<EditorHost> host, QWidget* parent)
    : ViewWindowWidget(parent), m_host(std::move(host)), m_view(std::make_unique<M139View>(*m_host, *this)) {
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so the view's OnDraw has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    connect(&m_viewTimer, &QTimer::timeout, this, [this] { m_view->OnFlashTimer(); });
    m_contextMenuTimer.setSingleShot(true);
    connect(&m_contextMenuTimer, &QTimer::timeout, this, [this] {
        if (onContextMenu)
            onContextMenu(mapToGlobal(m_contextMenuAt));
    });
}

// Defined here because deleting the view through unique_ptr needs the complete M139View, which the
// header only declares.
EditorViewWidget::~EditorViewWidget() = default;

void EditorViewWidget::OnDocumentMessage(int target, int code) {
    m_view->OnMmUpdateView(target, code);
}

bool EditorViewWidget::CopyDrawing() {
    return editor::CopyDrawing(*m_view, g_ClipboardType, width(), height(), logicalDpiX());
}

void EditorViewWidget::UpdateNow() {
    // repaint() paints before it returns, whereas update() would wait for the event loop.
    repaint();
}

void EditorViewWidget::SetCursor(Cursor cursor) {
    setCursor(EditorCursor(cursor));
}

void EditorViewWidget::ShowContextMenu(int x, int y, bool afterDoubleClickTime) {
    m_contextMenuAt = QPoint(x, y);
    if (afterDoubleClickTime) {
        // Starting a timer that already runs restarts the wait, and the menu then opens at the
        // latest point.
        m_contextMenuTimer.start(QApplication::doubleClickInterval());
        return;
    }
    // A menu still waiting is dropped, otherwise it would open a second time after this one.
    m_contextMenuTimer.stop();
    if (onContextMenu)
        onContextMenu(mapToGlobal(m_contextMenuAt));
}

void EditorViewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::QtDc dc(painter);
    m_view->OnDraw(dc);
}

void EditorViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The projection is not changed: the drawing keeps its place at the top left corner.
    m_view->SetClientSize(width(), height());
}

void EditorViewWidget::OnPointer(const platform::PointerInput& input) {
    const QPoint p = input.position.toPoint();
    switch (input.action) {
        case platform::PointerAction::Press:
            ForwardButton(input,
                          {&M139View::OnLButtonDown, &M139View::OnRButtonDown, &M139View::OnMButtonDown});
            break;
        case platform::PointerAction::Release:
            ForwardButton(input, {&M139View::OnLButtonUp, &M139View::OnRButtonUp, &M139View::OnMButtonUp});
            break;
        case platform::PointerAction::DoubleClick:
            m_contextMenuTimer.stop();
            ForwardButton(input, {&M139View::OnLButtonDblClk, &M139View::OnRButtonDblClk, nullptr});
            break;
        case platform::PointerAction::Move:
            m_view->OnMouseMove(p.x(), p.y(), input.keys);
            break;
        case platform::PointerAction::Wheel:
            // Qt counts 120 per notch, as the zoom factor's wheel units do.
            m_view->OnMouseWheel(p.x(), p.y(), input.wheelDelta, input.keys);
            break;
    }
}

void EditorViewWidget::ForwardButton(const platform::PointerInput& input, const ButtonHandlers& handlers) {
    // The index follows the order of ButtonHandlers: left 0, middle 2. Other buttons get 3, the
    // array's size, and must be turned away before the array is indexed.
    const std::size_t button = input.button == Qt::LeftButton     ? 0
                               : input.button == Qt::RightButton  ? 1
                               : input.button == Qt::MiddleButton ? 2
                                                                  : handlers.size();
    if (button == handlers.size() || handlers[button] == nullptr)
        return;
    const QPoint p = input.position.toPoint();
    (m_view.get()->*handlers[button])(p.x(), p.y(), input.keys);
}
