#include "tests/ground/groundtestelements.h"

#include "common/textfile.h"

namespace groundtest {

int TestPolyline::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    if (!GetDxfScaleFactor(factor))
        return 0;
    std::string layer;
    WriteDxfLayer(layer);
    file.WriteString(DxfPolyline(layer, vertices, factor));
    return 1;
}

}  // namespace groundtest
