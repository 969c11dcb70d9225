#include "ground/cdxfio.h"

#include <exception>
#include <string>

#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "elements/dxf/dxflayername.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/electrode.h"
#include "ground/m139data.h"

CDXFio g_DxfIo;
int bDeleteCorruptedElements = 0;

void ResetDxfIoState() {
    g_DxfIo.pDocument = nullptr;
    g_DxfIo.pModel = nullptr;
    bDeleteCorruptedElements = 0;
}

namespace {

/// Elements on hidden layers are not exported; a layer number outside 0 to 255 counts as visible.
bool OnVisibleLayer(const M139Data& model, const Electrode& element) {
    const GroundLayer* layer = model.GetGroundLayer(element.iGndLayer);
    return layer == nullptr || layer->iVisible != 0;
}

std::string LayerTable(const M139Data& model) {
    // The table's count is the number of entries that follow, one per ground layer.
    std::string text =
        common::CFormat("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n%d\n", kGroundLayerCount);
    for (int n = 0; n < kGroundLayerCount; ++n) {
        std::string name;
        CDXFio::WriteLayerName(model, 2, n, name);
        text += "0\nLAYER\n" + name + "70\n0\n" + common::CFormat("62\n%d\n", n % 8 + 1) + "6\nCONTINUOUS\n";
    }
    text += "0\nENDTAB\n0\nENDSEC\n";
    return text;
}

}  // namespace

int CDXFio::GetDxfScaleFactor(double& factor) {
    return ::GetDxfScaleFactor(factor);
}

int CDXFio::WriteLayerName(const M139Data& model, int groupCode, int layer, std::string& text) {
    const GroundLayer* record = model.GetGroundLayer(layer);
    text = common::CFormat("%d\n", groupCode) + DxfLayerName(record != nullptr ? record->sTitle : "", layer) +
           "\n";
    return 1;
}

int CDXFio::ExportDxf(KYRDoc* document, M139Data& model, const std::string& path) {
    common::AtomicFile out;
    if (!out.Open(path)) {
        KyrMessageBox("Cannot Create DXF File: " + path);
        return 0;
    }
    pDocument = document;
    pModel = &model;
    int ok = 1;
    try {
        common::TextFile file(out.Stream(), path);
        file.WriteString(LayerTable(model));
        file.WriteString("0\nSECTION\n2\nENTITIES\n");
        for (Electrode* element : model.Elements()) {
            if (OnVisibleLayer(model, *element) && !element->WriteDXF(file)) {
                ok = 0;
                break;
            }
        }
        if (ok)
            file.WriteString("0\nENDSEC\n0\nEOF\n");
    } catch (const std::exception& error) {
        // An element too large for the memory (a damaged count read from a file) ends the export
        // here, where the temporary can still be removed.
        pDocument = nullptr;
        pModel = nullptr;
        out.Discard();
        KyrMessageBox("Cannot Create DXF File: " + path + "\r\n" + error.what());
        return 0;
    }
    pDocument = nullptr;
    pModel = nullptr;
    if (!ok) {
        // The element has given its own message; no partial drawing is left behind.
        out.Discard();
        return 0;
    }
    if (!out.Commit()) {
        KyrMessageBox("Cannot Create DXF File: " + path + "\r\n" + out.ErrorText());
        return 0;
    }
    KyrMessageBox("Groundig Data Exported to DXF file: " + path);
    return 1;
}
