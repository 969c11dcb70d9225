#include "platform/impl/glwidget.h"

#include <cmath>

#include <QImage>
#include <QOpenGLContext>
#include <QScreen>
#include <QSurfaceFormat>

#include "platform/impl/qtimageconvert.h"
#include "platform/impl/rendererthreads.h"
#include "platform/impl/renderingmemory.h"

namespace platform {

// The widget's context seen through the platform interface.
class GlWidget::WidgetContext final : public GlContext {
public:
    explicit WidgetContext(GlWidget& widget) : m_widget(widget) {}
    bool MakeCurrent() override {
        m_widget.makeCurrent();
        return m_widget.context() != nullptr && QOpenGLContext::currentContext() == m_widget.context();
    }
    void DoneCurrent() override { m_widget.doneCurrent(); }
    IntSize Size() const override {
        const double ratio = m_widget.devicePixelRatioF();
        return {static_cast<int>(std::lround(m_widget.width() * ratio)),
                static_cast<int>(std::lround(m_widget.height() * ratio))};
    }
    Image ReadPixels() override { return FromQImage(m_widget.grabFramebuffer()); }

private:
    GlWidget& m_widget;
};

GlWidget::GlWidget(QWidget* parent)
    : QOpenGLWidget(parent), m_context(std::make_unique<WidgetContext>(*this)) {
    // Before the widget's context is made: on a machine without a graphics driver the window
    // draws through the same software renderer as the pictures.
    const QSize pixels = screen() != nullptr ? screen()->size() : QSize(1920, 1080);
    BoundRendererThreads(pixels.width(), pixels.height());
    setFormat(RequestedFormat());
}

GlWidget::~GlWidget() = default;

QSurfaceFormat GlWidget::RequestedFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

GlContext& GlWidget::Context() {
    return *m_context;
}

void GlWidget::initializeGL() {
    KeepFreedMemoryForRendering();
    if (m_initialize)
        m_initialize();
}

void GlWidget::resizeGL(int width, int height) {
    if (m_resize) {
        const double ratio = devicePixelRatioF();
        m_resize(static_cast<int>(std::lround(width * ratio)), static_cast<int>(std::lround(height * ratio)));
    }
}

void GlWidget::paintGL() {
    if (m_paint)
        m_paint();
}

}  // namespace platform
