// The fence's drawing export: the fence line and its posts where every other output puts them.

#include <string>

#include "common/cformat.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/grd_ge04.h"

namespace {

/// A post symbol of the plan drawing: a cross of two lines or a circle, `half` its half size in
/// drawing units (the symbol setting says which; other settings draw none).
std::string PostSymbol(const std::string& layer, const Point3D& post, double factor, double half) {
    const double x = DxfCoordinate(post.x, 0, factor);
    const double y = DxfCoordinate(post.y, 1, factor);
    const auto line = [&](double x1, double y1, double x2, double y2) {
        return "0\nLINE\n" + layer +
               common::CFormat("10\n%.4f\n20\n%.4f\n11\n%.4f\n21\n%.4f\n", x1, y1, x2, y2);
    };
    switch (iDxfFenceSymbol) {
        case 1:
            return line(x - half, y - half, x + half, y + half) +
                   line(x + half, y - half, x - half, y + half);
        case 2:
            return "0\nCIRCLE\n" + layer + common::CFormat("10\n%.4f\n20\n%.4f\n40\n%.4f\n", x, y, half);
        default:
            return {};
    }
}

}  // namespace

int GRD_GE04::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity("GRD_GE04", false, factor, layer))
        return 0;
    const std::vector<postpath::Post> posts = Posts();
    std::string text;
    if (iDxfDimensions == 0) {
        text = DxfPolyline(layer, vVertices, factor);
        for (const postpath::Post& post : posts)
            text += PostSymbol(layer, Point3D(post.x, post.y, 0.0), factor, factor * 0.5 * dDxfSymbolSize);
    } else {
        // The fence line at ground level and at the post tops; each post from its foot to its top.
        const double top = dPostLength - dBurialDepth;
        for (double z : {0.0, top}) {
            std::vector<Point3D> line = vVertices;
            for (Point3D& v : line)
                v.z = z;
            text += DxfPolyline(layer, line, factor);
        }
        const std::string radius = common::CFormat("40\n%.4f\n", factor * dRadius);
        for (const postpath::Post& post : posts) {
            const Point3D foot(post.x, post.y, -dBurialDepth);
            const Point3D head(post.x, post.y, top);
            text += "0\nCIRCLE\n" + layer + DxfPointGroups(foot, factor) + radius;
            text += "0\nCIRCLE\n" + layer + DxfPointGroups(head, factor) + radius;
            text += DxfLineEntity(layer, foot, head, factor);
        }
    }
    file.WriteString(text);
    return 1;
}
