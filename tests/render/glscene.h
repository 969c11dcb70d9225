#pragma once
// An off-screen OSMesa scene for the OpenGL renderer tests: an orthographic window onto the
// world, pixel read-back and the feedback buffer of what a drawing emitted.
#include <GL/gl.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/api/image.h"
#include "platform/impl/osmesacontext.h"

namespace gl_test {

/// Which way the orthographic camera looks.
enum class View { Top, Side };

/// One polygon of the feedback buffer: window x, y, depth z (0..1) of its vertices and the colour of its
/// first vertex.
struct FeedbackPolygon {
    std::vector<double> x, y, z;
    float color[4] = {0, 0, 0, 0};
    double Area() const {
        double twice = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const std::size_t j = (i + 1) % x.size();
            twice += x[i] * y[j] - x[j] * y[i];
        }
        return twice / 2;
    }
};

/// One line segment of the feedback buffer: window x, y and depth z (0..1) of its two ends.
struct FeedbackLine {
    double x[2], y[2], z[2];
};

class GlScene {
public:
    /// size x size pixels showing the square [-half, half]² of the view plane.
    GlScene(int size, double half) : m_size(size), m_half(half) {
        m_context = platform::OsMesaContext::Create(size, size);
        if (m_context)
            m_ready = m_context->MakeCurrent();
    }
    bool Ready() const { return m_ready; }
    platform::OsMesaContext& Context() { return *m_context; }
    int Size() const { return m_size; }
    double PixelsPerMetre() const { return m_size / (2 * m_half); }

    /// Black background, depth test on, the camera of the view, model-view identity after it.
    void Begin(View view) {
        glViewport(0, 0, m_size, m_size);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-m_half, m_half, -m_half, m_half, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Side view: screen up is world z, the camera looks along +y.
        if (view == View::Side)
            glRotated(-90, 1, 0, 0);
    }

    /// Lighting by a white ambient light alone: a lit polygon shows its material's ambient colour
    /// as it is.
    static void AmbientLightOnly() {
        const GLfloat ambient[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glEnable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
    }

    platform::Image Pixels() { return m_context->ReadPixels(); }

    /// World position (view-plane coordinates) of the centre of pixel (px, py), rows top first.
    double WorldX(int px) const { return -m_half + (px + 0.5) * 2 * m_half / m_size; }
    double WorldY(int py) const { return m_half - (py + 0.5) * 2 * m_half / m_size; }
    /// View-plane coordinate of a feedback window coordinate (x or y).
    double FromWindow(double w) const { return -m_half + w * 2 * m_half / m_size; }
    /// Height towards the camera of a feedback depth (the projection spans ±1000 m).
    static double FromDepth(double z) { return 1000 - 2000 * z; }

    /// Polygons the drawing emits, captured in feedback mode with their colours.
    std::vector<FeedbackPolygon> Feedback(const std::function<void()>& draw) {
        return Feedback(draw, nullptr);
    }
    /// Line segments the drawing emits, captured in feedback mode.
    std::vector<FeedbackLine> FeedbackLines(const std::function<void()>& draw) {
        std::vector<FeedbackLine> lines;
        Feedback(draw, &lines);
        return lines;
    }

private:
    std::vector<FeedbackPolygon> Feedback(const std::function<void()>& draw,
                                          std::vector<FeedbackLine>* lines) {
        std::vector<GLfloat> buffer(1 << 22);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        std::vector<FeedbackPolygon> polygons;
        const int stride = 3 + 4;  // x, y, z and RGBA
        for (GLint i = 0; i < used;) {
            const auto token = static_cast<GLint>(buffer[i++]);
            if (token == GL_POLYGON_TOKEN) {
                const auto n = static_cast<GLint>(buffer[i++]);
                FeedbackPolygon polygon;
                for (GLint k = 0; k < n; ++k, i += stride) {
                    polygon.x.push_back(buffer[i]);
                    polygon.y.push_back(buffer[i + 1]);
                    polygon.z.push_back(buffer[i + 2]);
                    if (k == 0)
                        std::copy(&buffer[i + 3], &buffer[i + 7], polygon.color);
                }
                polygons.push_back(std::move(polygon));
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                if (lines != nullptr)
                    lines->push_back({{buffer[i], buffer[i + stride]},
                                      {buffer[i + 1], buffer[i + stride + 1]},
                                      {buffer[i + 2], buffer[i + stride + 2]}});
                i += 2 * stride;
            } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                       token == GL_COPY_PIXEL_TOKEN) {
                i += stride;
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                i += 1;
            } else {
                break;
            }
        }
        return polygons;
    }

    int m_size;
    double m_half;
    std::unique_ptr<platform::OsMesaContext> m_context;
    bool m_ready = false;
};

/// Fraction 0..1 of the red channel of a pixel 0xAARRGGBB.
inline double Red(std::uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) / 255.0;
}

/// Fraction 0..1 of the blue channel of a pixel 0xAARRGGBB.
inline double Blue(std::uint32_t pixel) {
    return (pixel & 0xFF) / 255.0;
}

}  // namespace gl_test
