#include "view3d/sceneprojection.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

}  // namespace

SceneProjection::SceneProjection(const Scene3DSetup& setup)
    : m_setup(setup),
      m_cosTilt(std::cos(setup.tilt * kRadiansPerDegree)),
      m_sinTilt(std::sin(setup.tilt * kRadiansPerDegree)),
      m_cosSpin(std::cos(setup.spin * kRadiansPerDegree)),
      m_sinSpin(std::sin(setup.spin * kRadiansPerDegree)),
      m_focus(1.0 / std::tan(0.5 * setup.fieldOfView * kRadiansPerDegree)),
      m_aspect(static_cast<double>(setup.width) / std::max(1, setup.height)) {}

bool SceneProjection::ToWindow(const Point3D& point, double& x, double& y) const {
    // Model-view: move the centre to the origin, turn about z, then about x, then shift.
    const double px = point.x - m_setup.centre.x;
    const double py = point.y - m_setup.centre.y;
    const double pz = point.z - m_setup.centre.z;
    const double sx = m_cosSpin * px - m_sinSpin * py;
    const double sy = m_sinSpin * px + m_cosSpin * py;
    const double ty = m_cosTilt * sy - m_sinTilt * pz;
    const double tz = m_sinTilt * sy + m_cosTilt * pz;
    const double ex = sx + m_setup.panX;
    const double ey = ty + m_setup.panY;
    const double ez = tz + m_setup.distance;
    const double depth = -ez;  // the camera looks along -z
    if (depth < 0.05 * m_setup.radius)
        return false;
    const double ndcX = m_focus / m_aspect * ex / depth;
    const double ndcY = m_focus * ey / depth;
    x = 0.5 * (ndcX + 1.0) * m_setup.width;
    y = 0.5 * (1.0 - ndcY) * m_setup.height;
    return true;
}

double SceneProjection::LargestPixelsPerMetre(double reach) const {
    // The camera looks at the centre from -distance along its axis; a pan only moves it sideways,
    // which brings no point nearer than the centre's depth less the reach.
    const double nearest = -m_setup.distance - reach;
    if (nearest <= 0.05 * m_setup.radius)
        return 0.0;
    const double pixels = m_focus * 0.5 * m_setup.height / nearest;
    return std::exp2(std::ceil(4.0 * std::log2(pixels)) / 4.0);
}
