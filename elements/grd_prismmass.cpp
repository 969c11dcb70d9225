// The mass properties of the extruded polygon from a grid of cells over its plan box: the
// centroid of the cells inside, the moments of inertia and the two side areas.

#include <algorithm>
#include <cmath>

#include "elements/grd_prism.h"
#include "elements/pointsets.h"
#include "geometry/segmentgeometry.h"

void GRD_Prism::ComputeMassProperties() {
    mass = MassProperties();
    bCentroidValid = true;
    if (vVertices.empty())
        return;
    Point3D low, high;
    PointsExtent(vVertices, low, high);
    const double xmin = low.x, xmax = high.x, ymin = low.y, ymax = high.y;
    const double dx = xmax - xmin;
    const double dy = ymax - ymin;
    const double s = 0.1 * std::max(dx, dy);
    if (s <= 0)
        return;
    const int cols = static_cast<int>(dx / s + 1);
    const int rows = static_cast<int>(dy / s + 1);
    const double cx = dx / cols;
    const double cy = dy / rows;
    const double h = dHeight;
    mass.sideAreaX = (xmax - (xmin + cx / 2)) * h;
    mass.sideAreaY = (ymax - (ymin + cy / 2)) * h;
    std::vector<Point3D> inside;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            const Point3D centre(xmin + (i + 0.5) * cx, ymin + (j + 0.5) * cy, 0);
            if (PointInPolygon(vVertices, centre))
                inside.push_back(centre);
        }
    // Without a cell inside there is no centroid and no moment to show.
    if (inside.empty())
        return;
    const double N = static_cast<double>(inside.size());
    Point3D sum;
    for (const Point3D& c : inside)
        sum += c;
    const Point3D centroid(sum.x / N, sum.y / N, vVertices[0].z + h / 2);
    double sx = 0, sy = 0;
    for (const Point3D& c : inside) {
        sx += (c.x - centroid.x) * (c.x - centroid.x);
        sy += (c.y - centroid.y) * (c.y - centroid.y);
    }
    const double iy0 = (N / 12 * cy * cy + sx) * dMass / N;
    const double ix0 = (N / 12 * cx * cx + sy) * dMass / N;
    mass.izz = ix0 + iy0;
    mass.ixx = ix0 + dMass * h * h / 12;
    mass.iyy = iy0 + dMass * h * h / 12;
    mass.centroid = centroid - ptCentre;
    mass.hasCentroid = true;
}
