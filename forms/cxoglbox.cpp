/*
 * Draws the frame and background of an OpenGL box and turns mouse and wheel motion into its
 * rotation and translation fields. Paint places the box's own window or fills the area with the
 * clear colour, then calls the owner's callback. MouseMove and Wheel change the fields and ask for
 * a redraw.
 */
#include "forms/cxoglbox.h"

#include "forms/dfereader.h"
#include "forms/formdraw.h"
#include "forms/formwindow.h"
#include "platform/api/dc.h"

bool CxOglBox::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, false) && r.Word(m_frameStyle) && r.Colour(m_clearColour);
}

void CxOglBox::ClearColour(float rgb[3]) const {
    // Red is the lowest byte: 0x0000FF gives 1, 0, 0.
    rgb[0] = static_cast<float>(m_clearColour & 0xFF) / 255.0f;
    rgb[1] = static_cast<float>((m_clearColour >> 8) & 0xFF) / 255.0f;
    rgb[2] = static_cast<float>((m_clearColour >> 16) & 0xFF) / 255.0f;
}

bool CxOglBox::Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) {
    m_pixelRect = rect;
    if (m_control != nullptr && !t.renderToDevice)
        m_control->Place(forms::Inflate(rect, -2), {});
    else
        dc.FillRect(forms::Inflate(rect, -2), m_clearColour);
    forms::DrawFrameEdge(dc, rect, m_frameStyle);
    if (m_onDraw && m_form != nullptr)
        m_onDraw(m_form, m_owner);
    return true;
}

void CxOglBox::MouseMove(int flags, int x, int y) {
    if (m_lastMouse.x >= 0 || m_lastMouse.y >= 0) {
        const int dx = x - m_lastMouse.x;
        const int dy = y - m_lastMouse.y;
        const auto wrap = [](double& a) {
            // The angle restarts at 0 and does not keep the excess: 360.5 becomes 0, not 0.5.
            if (a > 360 || a < -360)
                a = 0;
        };
        if (flags & 1) {
            m_angleX += dy * 0.5;
            m_angleY += dx * 0.5;
            wrap(m_angleX);
            wrap(m_angleY);
        } else if (flags & 2) {
            m_translateX += dx * 0.05;
            m_translateY -= dy * 0.05;
        } else if (flags & 16) {
            m_translateZ -= dy * 0.1;
        }
    }
    // Stored without a button held too, so that a drag starts from the current position and does
    // not jump.
    m_lastMouse = {x, y};
    Redraw(false);
}

void CxOglBox::Wheel(int delta) {
    // A delta of 120 at the default step of 0.2 moves the scene by 120 * 0.2 / 1200 = 0.02.
    m_translateZ += delta * m_wheelStep / 1200.0;
    Redraw(false);
}
