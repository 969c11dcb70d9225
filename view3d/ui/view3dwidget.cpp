/*
 * Puts an M139OglView into an OpenGL widget and passes it paint, resize, timer, pointer and
 * document events. The initializer decides whether the context can run fixed-function drawing and
 * stores the answer in m_contextReady. Painting, Context() and the release of OpenGL objects all
 * depend on that flag. A check queued by the first show reports an unusable context and closes the
 * window.
 */
#include "view3d/ui/view3dwidget.h"

#include <QOpenGLContext>

#include <cmath>

#include "common/messagebox.h"
#include "render/glrenderer.h"
#include "view3d/m139oglview.h"

namespace {

/// A context the view's fixed-function drawing runs in: not a core profile of OpenGL 3.2 or later.
bool IsCompatibilityContext(const QOpenGLContext* context) {
    if (context == nullptr || !context->isValid())
        return false;
    const QSurfaceFormat format = context->format();
    if (context->isOpenGLES())
        return false;
    // Versions compare as pairs, major number first. A 3.1 context passes whatever its profile, a
    // 3.3 core context fails, and a 4.6 compatibility context passes.
    return format.profile() != QSurfaceFormat::CoreProfile || format.version() < qMakePair(3, 2);
}

}  // namespace

// The view takes the host by reference, so the host has to be constructed before the view and
// outlive it.
View3dWidget::View3dWidget(std::unique_ptr<View3dHost> host, QWidget* parent)
    : ViewWindowWidget(parent),
      m_host(std::move(host)),
      m_view(std::make_unique<M139OglView>(*m_host, *this)) {
    // Without tracking, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    connect(&m_viewTimer, &QTimer::timeout, this, [this] { m_view->OnTimer(); });
    // Readiness is settled before the fonts are built, because building them needs a usable
    // context. The recorded drawing is dropped in either case.
    SetInitializer([this] {
        m_contextReady = IsCompatibilityContext(context());
        m_view->ForgetRecordedDrawing();
        if (m_contextReady)
            m_view->RebuildFonts();
    });
    SetResizer([this](int width, int height) { m_view->SetClientSize(width, height); });
    SetPainter([this] {
        if (!m_contextReady)
            return;
        m_view->Paint();
        // Comes after Paint so that the recorder grabs the finished frame. It returns at once when
        // this view is not recording.
        m_view->RecordFrame();
    });
}

View3dWidget::~View3dWidget() {
    // With a recording running, the toggle takes its stopping branch, so the film is ended while
    // the view still exists.
    if (m_view->IsRecording())
        m_view->ToggleAviRecording();
    m_view->WriteSettings();
    if (m_contextReady && context() != nullptr) {
        // Font lists and recorded drawing belong to the OpenGL context, which must be current
        // while they are deleted. This has to happen in the destructor's body, before the view and
        // the base widget are gone.
        makeCurrent();
        m_view->Renderer().DeleteFontLists();
        m_view->DeleteRecordedDrawing();
        doneCurrent();
    }
}

void View3dWidget::OnDocumentMessage(int target, int code) {
    m_view->OnMmUpdateView(target, code);
}

void View3dWidget::showEvent(QShowEvent* event) {
    platform::GlWidget::showEvent(event);
    // The context is made while the widget is first shown; look once that has settled.
    if (!m_contextChecked)
        QTimer::singleShot(0, this, [this] { CheckContext(); });
}

void View3dWidget::CheckContext() {
    if (m_contextChecked)
        return;
    // Set before the message box opens. Several shows may each have queued a check, and one that
    // runs while the message is up must not report again.
    m_contextChecked = true;
    if (isValid() && m_contextReady)
        return;
    // From here on the painter draws nothing and Context() returns null, even if the initializer
    // had accepted the context.
    m_contextReady = false;
    KyrMessageBox(
        "The 3-D view cannot draw: no OpenGL context with the fixed-function pipeline could be "
        "made for its window. The window is closed.");
    // An installed handler takes over the closing. Otherwise the parent is closed as the window's
    // frame, and the widget closes itself only when it has no parent.
    if (m_onContextFailure) {
        m_onContextFailure();
    } else if (QWidget* frame = parentWidget()) {
        frame->close();
    } else {
        close();
    }
}

void View3dWidget::SetCursor(Cursor cursor) {
    switch (cursor) {
        case Cursor::Select:
            setCursor(Qt::PointingHandCursor);
            break;
        case Cursor::Zoom:
            setCursor(Qt::SizeVerCursor);
            break;
        case Cursor::Rotate:
            setCursor(Qt::SizeAllCursor);
            break;
        case Cursor::Pan:
            setCursor(Qt::ClosedHandCursor);
            break;
        default:
            unsetCursor();
            break;
    }
}

platform::GlContext* View3dWidget::Context() {
    // Callers have to test for null, which they get until the initializer has accepted a context
    // and again after a failed check.
    return m_contextReady ? &GlWidget::Context() : nullptr;
}

QPoint View3dWidget::DevicePoint(const QPointF& point) const {
    const double ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(point.x() * ratio)),
            static_cast<int>(std::lround(point.y() * ratio))};
}

void View3dWidget::OnPointer(const platform::PointerInput& input) {
    const QPoint p = DevicePoint(input.position);
    const bool left = input.button == Qt::LeftButton;
    const bool right = input.button == Qt::RightButton;
    switch (input.action) {
        case platform::PointerAction::Press:
            if (left)
                m_view->OnLButtonDown(p.x(), p.y(), input.keys);
            else if (right)
                m_view->OnRButtonDown(p.x(), p.y(), input.keys);
            break;
        case platform::PointerAction::Release:
            // OnButtonUp is not told which button was released, so with both held the first
            // release already reaches the view. Other buttons are ignored.
            if (left || right)
                m_view->OnButtonUp();
            break;
        case platform::PointerAction::DoubleClick:
            if (left)
                m_view->OnLButtonDblClk(p.x(), p.y(), input.keys);
            break;
        case platform::PointerAction::Move:
            m_view->OnMouseMove(p.x(), p.y(), input.keys);
            break;
        case platform::PointerAction::Wheel:
            // Qt counts 120 per notch, as the zoom's wheel units do.
            m_view->OnMouseWheel(input.wheelDelta, input.keys);
            break;
    }
}
