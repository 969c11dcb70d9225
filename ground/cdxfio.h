#pragma once

#include <string>

class KYRDoc;
class M139Data;

/// The DXF reader and writer of the ground model; one global instance, g_DxfIo, serves the export
/// and (later) the import. The settings it uses are in elements/dxfsettings.h. User-interface
/// thread only.
class CDXFio {
public:
    /// Writes the model as an ASCII DXF drawing: a layer table of the 256 ground layers and the
    /// entities of every element on a visible layer. 1 after "Groundig Data Exported to DXF file: ";
    /// 0 after a message when the file cannot be created or an element fails (no file is left).
    int ExportDxf(KYRDoc* document, M139Data& model, const std::string& path);
    /// DXF units per metre of the current settings (see ::GetDxfScaleFactor).
    static int GetDxfScaleFactor(double& factor);
    /// "%d\n%s\n" with the group code and the DXF name of the layer; 1.
    static int WriteLayerName(const M139Data& model, int groupCode, int layer, std::string& text);

    KYRDoc* pDocument = nullptr;  ///< the document of the export running, else null
    M139Data* pModel = nullptr;   ///< the model of the export running, else null
};

extern CDXFio g_DxfIo;

/// "Delete Corrupted Elements" of the DXF options dialog; kept for the run only.
extern int bDeleteCorruptedElements;
