#pragma once

#include <string>

struct Point3D;

// The DXF settings that the DXF export and import and every element's DXF output share. The
// configuration file sets them at start-up and the DXF options dialog changes them; user-interface
// thread only.

/// 0: 2-D drawing (no z groups), 1: 3-D drawing (z groups written).
extern int iDxfDimensions;
/// Drawing unit: 0 metres, 1 feet, 2 inches, 3 user-defined (dDxfScaleFactor).
extern int iDxfUnits;
/// Drawing units per metre when iDxfUnits is 3.
extern double dDxfScaleFactor;
/// x, y and z offsets in drawing units, added to every exported coordinate.
extern double dDxfOffsets[3];
/// Size of the symbols that some elements draw.
extern double dDxfSymbolSize;
/// Symbol of fence posts along fence lines: 0 none, 1 crosses, 2 circles.
extern int iDxfFenceSymbol;

/// Drawing units per metre of the unit setting. 0 with "Invalid iDxfDimensions in
/// CDXFio::GetDxfScaleFactor()" when iDxfDimensions is neither 0 nor 1 (factor untouched), or 0
/// with "Invalid iDxfUnits in CDXFio::GetDxfScaleFactor()" and a factor of 1 for an unknown unit.
int GetDxfScaleFactor(double& factor);

/// A coordinate of axis 0 (x), 1 (y) or 2 (z) in drawing units: metres × factor + the axis offset.
double DxfCoordinate(double metres, int axis, double factor);

/// One LINE entity from a to b on the layer group `layer` (see Electrode::WriteDxfLayer); z groups
/// only in 3-D drawings.
std::string DxfLineEntity(const std::string& layer, const Point3D& a, const Point3D& b, double factor);
