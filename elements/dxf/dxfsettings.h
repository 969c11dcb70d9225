#pragma once

#include <string>
#include <vector>

struct Point3D;

// The DXF settings of the drawing export and import, process-wide and kept in the configuration
// file (DXF_DIMENSIONS, DXF_UNITS, DXF_SCALE_FACTOR, DXF_OFFSETS, DXF_SYMBOL_SIZE,
// DXF_FENCE_SYMBOL), and the pieces of entity text every element's WriteDXF is made of. Used on the
// user-interface thread only.

/// 0: 2-D drawing (no z groups), 1: 3-D drawing (z groups 30 and 31 written).
extern int iDxfDimensions;
/// Drawing unit: 0 metres, 1 feet, 2 inches, 3 user-defined (dDxfScaleFactor units per metre).
extern int iDxfUnits;
/// DXF units per metre while iDxfUnits is 3.
extern double dDxfScaleFactor;
/// x, y, z offsets in DXF units, added to every exported coordinate.
extern double dDxfOffsets[3];
/// Size of the symbols some elements draw (rods, posts), DXF units.
extern double dDxfSymbolSize;
/// Fence posts along fence lines: 0 none (plain line), 1 crosses, 2 circles.
extern int iDxfFenceSymbol;

/// Puts every setting back to its start value (all 0).
void ResetDxfSettings();

/// DXF units per metre of the current units: 1, 3.28083989501312, 39.37007874015748 or
/// dDxfScaleFactor. 0 with "Invalid iDxfDimensions in CDXFio::GetDxfScaleFactor()" (factor
/// untouched) when iDxfDimensions is neither 0 nor 1; 0 with "Invalid iDxfUnits in
/// CDXFio::GetDxfScaleFactor()" and a factor of 1 when iDxfUnits is outside 0 to 3.
int GetDxfScaleFactor(double& factor);

/// A coordinate of axis 0 (x), 1 (y) or 2 (z) in drawing units: metres × factor + the axis offset.
double DxfCoordinate(double metres, int axis, double factor);

/// The coordinate groups of a point: "1<d>\n%.4f\n" for x (10 + d), y (20 + d) and, in a 3-D drawing
/// only, z (30 + d), each as metres × factor + the axis offset; d is 0 for a first point, 1 for a
/// second one.
std::string DxfPointGroups(const Point3D& p, double factor, int second = 0);

/// A LINE entity from a to b; `layerGroup` is the element's layer group text.
std::string DxfLineEntity(const std::string& layerGroup, const Point3D& a, const Point3D& b, double factor);

/// A POLYLINE entity through the points, with its VERTEX entities and SEQEND. `layerGroup` is the
/// element's layer group text (Electrode::WriteDxfLayer). In a 3-D drawing the polyline carries the
/// 3-D polyline flag (70 = 8) and each vertex the 3-D vertex flag (70 = 32), so that readers take
/// the vertices' z values; a 2-D polyline has no flags and no z groups on its vertices.
std::string DxfPolyline(const std::string& layerGroup, const std::vector<Point3D>& points, double factor);
