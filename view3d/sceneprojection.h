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

private:
    Scene3DSetup m_setup;
    double m_cosTilt, m_sinTilt, m_cosSpin, m_sinSpin;
    double m_focus;  // 1 / tan(field of view / 2)
    double m_aspect;
};
