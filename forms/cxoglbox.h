#pragma once

#include <cstdint>

#include "forms/cxobject.h"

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

protected:
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
