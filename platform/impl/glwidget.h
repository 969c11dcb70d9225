#pragma once

#include <functional>
#include <memory>

#include <QOpenGLWidget>

#include "platform/api/glcontext.h"

namespace platform {

/// A window's OpenGL view: a QOpenGLWidget asking for a double-buffered compatibility-profile
/// context with 24-bit depth and 8-bit stencil, so that OpenGL 1.x code runs in it. The drawing
/// comes from the three callbacks (or from a subclass); Context() serves code that needs to make
/// the context current, know its size or read the picture back.
class GlWidget : public QOpenGLWidget {
public:
    explicit GlWidget(QWidget* parent = nullptr);
    ~GlWidget() override;

    /// The surface format the widget asks for.
    static QSurfaceFormat RequestedFormat();

    void SetInitializer(std::function<void()> initialize) { m_initialize = std::move(initialize); }
    /// Called with the size in device pixels.
    void SetResizer(std::function<void(int, int)> resize) { m_resize = std::move(resize); }
    void SetPainter(std::function<void()> paint) { m_paint = std::move(paint); }

    GlContext& Context();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    class WidgetContext;
    std::unique_ptr<WidgetContext> m_context;
    std::function<void()> m_initialize;
    std::function<void(int, int)> m_resize;
    std::function<void()> m_paint;
};

}  // namespace platform
