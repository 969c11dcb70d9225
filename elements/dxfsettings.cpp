#include "elements/dxfsettings.h"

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

constexpr double kInchesPerMetre = 1.0 / kMetresPerInch;

}  // namespace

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

std::string DxfLineEntity(const std::string& layer, const Point3D& a, const Point3D& b, double factor) {
    std::string text = "0\nLINE\n" + layer;
    text +=
        common::CFormat("10\n%.4f\n20\n%.4f\n", DxfCoordinate(a.x, 0, factor), DxfCoordinate(a.y, 1, factor));
    if (iDxfDimensions == 1)
        text += common::CFormat("30\n%.4f\n", DxfCoordinate(a.z, 2, factor));
    text +=
        common::CFormat("11\n%.4f\n21\n%.4f\n", DxfCoordinate(b.x, 0, factor), DxfCoordinate(b.y, 1, factor));
    if (iDxfDimensions == 1)
        text += common::CFormat("31\n%.4f\n", DxfCoordinate(b.z, 2, factor));
    return text;
}
