#include "render/shieldingsurface.h"

#include <GL/gl.h>

namespace render {

namespace {

void Vertex(const Point3D& p) {
    glVertex3d(p.x, p.y, p.z);
}

void Normal(const std::array<Point3D, 3>& t) {
    const Point3D n = TriangleNormal(t[0], t[1], t[2]);
    glNormal3d(n.x, n.y, n.z);
}

}  // namespace

void DrawShieldTriangles(const std::vector<std::array<Point3D, 3>>& triangles, bool cone) {
    if (triangles.empty())
        return;
    if (cone) {
        glBegin(GL_TRIANGLE_FAN);
        glNormal3d(0.0, 0.0, 1.0);
        Vertex(triangles.front()[0]);
        Normal(triangles.back());
        Vertex(triangles.front()[1]);
        for (const auto& t : triangles) {
            Normal(t);
            Vertex(t[2]);
        }
        glEnd();
        return;
    }
    glBegin(GL_TRIANGLES);
    for (const auto& t : triangles) {
        Normal(t);
        for (const Point3D& p : t)
            Vertex(p);
    }
    glEnd();
}

}  // namespace render
