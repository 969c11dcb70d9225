#pragma once

#include <cstdint>

#include "forms/cxobject.h"

namespace forms {
class ChildControl;
}

/// OpenGL window (kind 15). The view and light parameters are the owner's; the window layer renders.
class CxOglBox : public CxObject {
public:
    CxOglBox() : CxObject(forms::ItemKind::OpenGlBox) {}

    /// Red, green, blue of the clear colour, each 0..1.
    void ClearColour(float rgb[3]) const;

    /// Frame drawn 2 pixels outside the OpenGL window.
    int m_frameStyle = 3;
    std::uint32_t m_clearColour = 0;
    double m_translateX = 0.0;
    double m_translateY = 0.0;
    double m_translateZ = -2.0;
    /// Rotations about the x and the y axis, degrees.
    double m_angleX = 0.0;
    double m_angleY = 0.0;
    double m_wheelStep = 0.2;
    double m_lightDistance = 20.0;
    /// Degrees.
    double m_lightAngle = 30.0;
    double m_ambient = 1.0;
    double m_diffuse = 1.0;
    double m_specular = 1.0;
    FormCallback m_onDraw;
    /// The box's own window while the form window exists.
    forms::ChildControl* m_control = nullptr;
    /// Mouse motion over the box's window (flags bit 0 left, 1 right, 4 middle): turns the scene with
    /// the left button, moves it sideways with the right one and in depth with the middle one.
    void MouseMove(int flags, int x, int y);
    /// The form's wheel moves the scene in depth by delta x wheel step / 1200.
    void Wheel(int delta);
    platform::IntPoint m_lastMouse{-1, -1};

protected:
    bool Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) override;
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
