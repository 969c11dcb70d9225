#include "editor/ui/editorviewwidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "common/programsettings.h"
#include "editor/m139view.h"
#include "editor/ui/drawingcopy.h"
#include "editor/ui/editorcursors.h"
#include "platform/impl/qtdc.h"

namespace {

int KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MouseKeys::kLeftButton;
    if (buttons & Qt::RightButton)
        keys |= MouseKeys::kRightButton;
    if (buttons & Qt::MiddleButton)
        keys |= MouseKeys::kMiddleButton;
    if (modifiers & Qt::ShiftModifier)
        keys |= MouseKeys::kShift;
    if (modifiers & Qt::ControlModifier)
        keys |= MouseKeys::kControl;
    return keys;
}

}  // namespace

EditorViewWidget::EditorViewWidget(std::unique_ptr<EditorHost> host, QWidget* parent)
    : QWidget(parent), m_host(std::move(host)), m_view(std::make_unique<M139View>(*m_host, *this)) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] { m_view->OnFlashTimer(); });
    m_contextMenuTimer.setSingleShot(true);
    connect(&m_contextMenuTimer, &QTimer::timeout, this, [this] {
        if (onContextMenu)
            onContextMenu(mapToGlobal(m_contextMenuAt));
    });
}

EditorViewWidget::~EditorViewWidget() = default;

void EditorViewWidget::OnDocumentMessage(int target, int code) {
    m_view->OnMmUpdateView(target, code);
}

bool EditorViewWidget::CopyDrawing() {
    return editor::CopyDrawing(*m_view, g_ClipboardType, width(), height(), logicalDpiX());
}

void EditorViewWidget::Invalidate() {
    update();
}

void EditorViewWidget::UpdateNow() {
    repaint();
}

void EditorViewWidget::SetCursor(Cursor cursor) {
    setCursor(EditorCursor(cursor));
}

void EditorViewWidget::Capture(bool on) {
    if (on)
        grabMouse();
    else
        releaseMouse();
}

void EditorViewWidget::StartTimer(int milliseconds) {
    m_flashTimer.start(milliseconds);
}

void EditorViewWidget::StopTimer() {
    m_flashTimer.stop();
}

void EditorViewWidget::SetFrameTitle(const std::string& title) {
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(QString::fromStdString(title));
    setWindowTitle(QString::fromStdString(title));
}

void EditorViewWidget::ShowContextMenu(int x, int y, bool afterDoubleClickTime) {
    m_contextMenuAt = QPoint(x, y);
    if (afterDoubleClickTime) {
        m_contextMenuTimer.start(QApplication::doubleClickInterval());
        return;
    }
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

void EditorViewWidget::mousePressEvent(QMouseEvent* event) {
    ForwardButton(*event, {&M139View::OnLButtonDown, &M139View::OnRButtonDown, &M139View::OnMButtonDown});
}

void EditorViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    ForwardButton(*event, {&M139View::OnLButtonUp, &M139View::OnRButtonUp, &M139View::OnMButtonUp});
}

void EditorViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    m_contextMenuTimer.stop();
    ForwardButton(*event, {&M139View::OnLButtonDblClk, &M139View::OnRButtonDblClk, nullptr});
}

void EditorViewWidget::ForwardButton(const QMouseEvent& event, const ButtonHandlers& handlers) {
    const std::size_t button = event.button() == Qt::LeftButton     ? 0
                               : event.button() == Qt::RightButton  ? 1
                               : event.button() == Qt::MiddleButton ? 2
                                                                    : handlers.size();
    if (button == handlers.size() || handlers[button] == nullptr)
        return;
    const QPoint p = event.position().toPoint();
    (m_view.get()->*handlers[button])(p.x(), p.y(), KeysOf(event.buttons(), event.modifiers()));
}

void EditorViewWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_view->OnMouseMove(p.x(), p.y(), KeysOf(event->buttons(), event->modifiers()));
}

void EditorViewWidget::wheelEvent(QWheelEvent* event) {
    const QPoint p = event->position().toPoint();
    // Qt counts 120 per notch, as the zoom factor's wheel units do.
    m_view->OnMouseWheel(p.x(), p.y(), event->angleDelta().y(), KeysOf(event->buttons(), event->modifiers()));
    event->accept();
}
