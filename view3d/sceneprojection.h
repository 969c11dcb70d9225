#pragma once

#include "geometry/point3d.h"
#include "render/scene3d.h"

/// The camera of a frame as plain arithmetic: where a point of the model lands in the window, as
/// OpenGL would put it with the model-view and projection of the same setup.
class SceneProjection {
public:
    explicit SceneProjection(const Scene3DSetup& setup);
    /// Window pixel (x right, y down from the top) of a model point; false when the point lies
    /// behind the near plane.
    bool ToWindow(const Point3D& point, double& x, double& y) const;
    /// The most pixels a metre covers anywhere in a scene that lies within `reach` of the centre:
    /// its size at the depth of the nearest point such a scene may have, rounded up to a quarter
    /// power of two so that most zoom steps leave it as it was. 0 when that point may lie at or
    /// behind the near plane.
    double LargestPixelsPerMetre(double reach) const;

private:
    Scene3DSetup m_setup;
    double m_cosTilt, m_sinTilt, m_cosSpin, m_sinSpin;
    double m_focus;  // 1 / tan(field of view / 2)
    double m_aspect;
};
