#include "elements/dxf/dxfsettings.h"

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "geometry/point3d.h"

int iDxfDimensions = 0;
int iDxfUnits = 0;
double dDxfScaleFactor = 0.0;
double dDxfOffsets[3] = {0.0, 0.0, 0.0};
double dDxfSymbolSize = 0.0;
int iDxfFenceSymbol = 0;

namespace {

constexpr double kInchesPerMetre = 39.37007874015748;
/// POLYLINE flag of a 3-D polyline, and VERTEX flag of its vertices.
constexpr int k3dPolylineFlag = 8;
constexpr int k3dVertexFlag = 32;

}  // namespace

void ResetDxfSettings() {
    iDxfDimensions = 0;
    iDxfUnits = 0;
    dDxfScaleFactor = 0.0;
    dDxfOffsets[0] = dDxfOffsets[1] = dDxfOffsets[2] = 0.0;
    dDxfSymbolSize = 0.0;
    iDxfFenceSymbol = 0;
}

int GetDxfScaleFactor(double& factor) {
    if (iDxfDimensions != 0 && iDxfDimensions != 1) {
        KyrMessageBox("Invalid iDxfDimensions in CDXFio::GetDxfScaleFactor()");
        return 0;
    }
    switch (iDxfUnits) {
        case 0:
            factor = 1.0;
            return 1;
        case 1:
            factor = kFeetPerMetre;
            return 1;
        case 2:
            factor = kInchesPerMetre;
            return 1;
        case 3:
            factor = dDxfScaleFactor;
            return 1;
        default:
            factor = 1.0;
            KyrMessageBox("Invalid iDxfUnits in CDXFio::GetDxfScaleFactor()");
            return 0;
    }
}

double DxfCoordinate(double metres, int axis, double factor) {
    return metres * factor + dDxfOffsets[axis];
}

std::string DxfPointGroups(const Point3D& p, double factor, int second) {
    const int d = second ? 1 : 0;
    std::string text = common::CFormat("%d\n%.4f\n%d\n%.4f\n", 10 + d, DxfCoordinate(p.x, 0, factor), 20 + d,
                                       DxfCoordinate(p.y, 1, factor));
    if (iDxfDimensions == 1)
        text += common::CFormat("%d\n%.4f\n", 30 + d, DxfCoordinate(p.z, 2, factor));
    return text;
}

std::string DxfLineEntity(const std::string& layerGroup, const Point3D& a, const Point3D& b, double factor) {
    return "0\nLINE\n" + layerGroup + DxfPointGroups(a, factor, 0) + DxfPointGroups(b, factor, 1);
}

std::string DxfPolyline(const std::string& layerGroup, const std::vector<Point3D>& points, double factor) {
    const bool solid = iDxfDimensions == 1;
    std::string text = "0\nPOLYLINE\n" + layerGroup + "66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n";
    if (solid)
        text += common::CFormat("70\n%d\n", k3dPolylineFlag);
    for (const Point3D& p : points) {
        text += "0\nVERTEX\n" + layerGroup + DxfPointGroups(p, factor);
        if (solid)
            text += common::CFormat("70\n%d\n", k3dVertexFlag);
    }
    text += "0\nSEQEND\n";
    return text;
}
