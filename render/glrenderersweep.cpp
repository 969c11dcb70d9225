// Rotation matrix and swept tube of GlRenderer.
#include <GL/gl.h>

#include <cmath>

#include "render/glrenderer.h"

// Rotates points about an axis and sweeps a cross-section along a path as a tube. SetAxisRotation
// stores the matrix in RotationRows, which the Rotate methods read, so it must run first, with an
// axis of unit length and an angle in radians. DrawSweptTube does this anew for each path point,
// then joins the rotated sections with one quad strip per side.
void GlRenderer::SetAxisRotation(const Point3D& a, double t) {
    const double c = std::cos(t), s = std::sin(t), k = 1.0 - c;
    RotationRows[0] = {a.x * a.x * k + c, a.x * a.y * k - a.z * s, a.x * a.z * k + a.y * s};
    RotationRows[1] = {a.y * a.x * k + a.z * s, a.y * a.y * k + c, a.y * a.z * k - a.x * s};
    RotationRows[2] = {a.z * a.x * k - a.y * s, a.z * a.y * k + a.x * s, a.z * a.z * k + c};
}

void GlRenderer::RotatePoint(Point3D& p) const {
    // The new point is complete before p is assigned, so all three products use the old
    // coordinates.
    p = Point3D(RotationRows[0].Dot(p), RotationRows[1].Dot(p), RotationRows[2].Dot(p));
}

void GlRenderer::RotatePoints(std::vector<Point3D>& points) const {
    for (Point3D& p : points)
        RotatePoint(p);
}

void GlRenderer::RotatePointsTo(const std::vector<Point3D>& source, std::vector<Point3D>& destination) const {
    destination = source;
    RotatePoints(destination);
}

void GlRenderer::DrawSweptTube(const std::vector<Point3D>& path, const std::vector<Point3D>& section,
                               const std::vector<double>& angles) {
    const std::size_t N = path.size(), M = section.size();
    if (N < 2 || M == 0)
        return;
    std::vector<std::vector<Point3D>> sections(N);
    Point3D axis(0, 0, 1);
    for (std::size_t k = 0; k < N; ++k) {
        // The last point has no step ahead and keeps the axis of the step before it. A step
        // shorter than 1e-4 gives no usable direction, so its section stays unrotated.
        if (k + 1 < N) {
            axis = path[k + 1] - path[k];
            if (VectorNormalize(axis) < 1e-4) {
                sections[k] = section;
                continue;
            }
        }
        SetAxisRotation(axis, k < angles.size() ? angles[k] : 0.0);
        RotatePointsTo(section, sections[k]);
    }
    for (std::size_t j = 0; j < M; ++j) {
        // Side j joins section point j to the one before it, and side 0 wraps round to the last,
        // which closes the tube.
        const std::size_t before = j == 0 ? M - 1 : j - 1;
        glBegin(GL_QUAD_STRIP);
        for (std::size_t i = 0; i + 1 < N; ++i) {
            Point3D n = (sections[i][j] - sections[i][before]).Cross(path[i + 1] - path[i]);
            // A very short step or side yields no reliable normal; its pair is left out and the
            // strip runs on to the next one.
            if (n.Length() < 1e-4)
                continue;
            VectorNormalize(n);
            glNormal3d(n.x, n.y, n.z);
            const Point3D a = path[i] + sections[i][before], b = path[i] + sections[i][j];
            glVertex3d(a.x, a.y, a.z);
            glVertex3d(b.x, b.y, b.z);
        }
        // The end pair has no step ahead to form a normal, so it uses the last one set.
        const Point3D a = path[N - 1] + sections[N - 1][before], b = path[N - 1] + sections[N - 1][j];
        glVertex3d(a.x, a.y, a.z);
        glVertex3d(b.x, b.y, b.z);
        glEnd();
    }
}
