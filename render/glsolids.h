#pragma once

#include <vector>

#include "geometry/point3d.h"

struct GLUtesselator;

// Solids drawn from polygons and polylines in the current context and material, in the
// coordinates of the current model-view matrix. They use no renderer state.

/// The six faces of a box of half sizes a, b, d about the origin, each with its outward normal.
void DrawBoxFaces(double a, double b, double d);
/// Vertical hexagonal prism of circumradius r about the vertical through p1's plan position, from
/// height p1.z to p2.z (p2's plan position is not used). Corner normals: shades like a round post.
void DrawHexPrism(const Point3D& p1, const Point3D& p2, double r);
/// Flat quad with the normal (a − b) x (b − c), normalised (zero for a degenerate quad).
void DrawQuadFacet(const Point3D quad[4]);
/// Flat quad with the given normal at every vertex (lit the same whichever way its corners run).
void DrawFlatQuad(const Point3D quad[4], const Point3D& normal);
/// Hexagonal bar of circumradius r from p1 to p2 in any direction; nothing for coincident points.
void DrawHexBar(const Point3D& p1, const Point3D& p2, double r);
/// Box of DrawBox turned by its own axes X, Y, Z (world vectors), centred at c.
void DrawOrientedBox(const Point3D& c, const Point3D& X, const Point3D& Y, const Point3D& Z, double sx,
                     double sy, double sz);
/// Prism of a cross-section (given in y and z, at most 16 vertices used) from p1 to p2, with
/// tessellated caps; nothing when p1 and p2 coincide.
void DrawPolygonPrism(const Point3D& p1, const Point3D& p2, const std::vector<Point3D>& polygon,
                      GLUtesselator* tess);
/// Prism of a cross-section (at most 16 vertices) standing on origin, extruded upwards by h.
void DrawVerticalPrism(const Point3D& origin, double h, const std::vector<Point3D>& polygon,
                       GLUtesselator* tess);
/// A solid between two rings of the same vertex count, any count (a tilted prism): one quad per
/// edge from the previous vertex to the current (the first edge from the last vertex), with the
/// edge's normal from `sideNormals` (edges whose normal is zero are left out); the top cap in
/// reverse order with the normal `up`, the base cap in order with -`up`, both tessellated.
void DrawRingSolid(const std::vector<Point3D>& base, const std::vector<Point3D>& top,
                   const std::vector<Point3D>& sideNormals, const Point3D& up, GLUtesselator* tess);
/// The profile polyline moved, without turning, along the closed path (its last point repeats the first).
void DrawSweptSheet(const std::vector<Point3D>& profile, const std::vector<Point3D>& path);

/// One tessellated polygon of one contour; each vertex's coordinates are its tessellator data, so
/// the tessellator's vertex callback must take a pointer to three doubles. The caller sets the normal.
void TessellatePolygon(GLUtesselator* tess, const double (*vertices)[3], int count);
/// A tessellator whose begin, vertex and end callbacks are glBegin, glVertex3dv and glEnd, with
/// the given error callback (may be null). Release it with gluDeleteTess.
GLUtesselator* NewDrawTessellator(void (*errorCallback)(unsigned int errorCode));
