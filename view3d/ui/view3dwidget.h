#pragma once

#include <QTimer>

#include <functional>
#include <memory>

#include "platform/impl/glwidget.h"
#include "platform/impl/viewwindowwidget.h"
#include "view3d/view3dhost.h"

class M139OglView;

/// The window of a 3-D view: an OpenGL widget (a compatibility-profile context) that paints its
/// M139OglView and forwards the mouse, the wheel and the rotation timer to it. The document
/// reaches the view through the View3dHost the widget owns. A window whose context cannot be made
/// says so and closes; closing writes the view's settings file.
class View3dWidget final : public platform::ViewWindowWidget<platform::GlWidget, View3dWindow> {
    Q_OBJECT
public:
    explicit View3dWidget(std::unique_ptr<View3dHost> host, QWidget* parent = nullptr);
    ~View3dWidget() override;

    M139OglView& View() { return *m_view; }
    /// The document message (target, code) for this view.
    void OnDocumentMessage(int target, int code);
    /// True once the context was made and is one the view can draw with.
    bool HasContext() const { return m_contextReady; }
    /// Called instead of closing the frame when the context fails (tests).
    void SetContextFailureHandler(std::function<void()> handler) { m_onContextFailure = std::move(handler); }
    /// Once, after the window was first shown: without a usable context, says so and closes the
    /// frame.
    void CheckContext();

    // View3dWindow
    void SetCursor(Cursor cursor) override;
    platform::GlContext* Context() override;

protected:
    void showEvent(QShowEvent* event) override;
    void OnPointer(const platform::PointerInput& input) override;

private:
    QPoint DevicePoint(const QPointF& point) const;

    std::unique_ptr<View3dHost> m_host;
    std::unique_ptr<M139OglView> m_view;
    bool m_contextReady = false;
    bool m_contextChecked = false;
    std::function<void()> m_onContextFailure;
};
