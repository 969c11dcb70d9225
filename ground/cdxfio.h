#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "elements/groundlayer.h"
#include "ground/dxfgroupreader.h"

class KYRDoc;
class M139Data;
struct DxfEntity;
struct DxfImportedElements;

namespace common {
class TextFile;
}

/// The DXF reader and writer of the ground model; one global instance, g_DxfIo, serves the export
/// and the import. The settings it uses are in elements/dxf/dxfsettings.h. User-interface thread only.
class CDXFio {
public:
    CDXFio();
    ~CDXFio();
    CDXFio(const CDXFio&) = delete;
    CDXFio& operator=(const CDXFio&) = delete;

    /// Writes the model as an ASCII DXF drawing: a layer table of the 256 ground layers and the
    /// entities of every element on a visible layer. 1 after "Groundig Data Exported to DXF file: ";
    /// 0 after a message when the file cannot be created or an element fails (no file is left).
    int ExportDxf(KYRDoc* document, M139Data& model, const std::string& path);
    /// DXF units per metre of the current settings (see ::GetDxfScaleFactor).
    static int GetDxfScaleFactor(double& factor);
    /// "%d\n%s\n" with the group code and the DXF name of the layer; 1.
    static int WriteLayerName(const M139Data& model, int groupCode, int layer, std::string& text);

    // ---- Import ----

    /// Imports a DXF drawing in two passes: the first finds the layers of the entities it reads,
    /// the layer form (DxfImportForm) lets the user choose which to import and which hold buried
    /// conductors, the second makes the elements, each DXF layer going to the ground layer of its
    /// name. The import is whole or nothing: 1 when the elements were added and the ground layers
    /// titled; 0 after a message (damaged file, invalid settings) or on Cancel, the model unchanged.
    int ImportDxf(KYRDoc* document, M139Data& model, const std::string& path);
    /// Reads the next group pair into `reader`; 0 at the end of the file or a damaged group, after
    /// its message.
    int ReadGroupPair() { return reader.ReadGroupPair(); }
    /// One pass over the file by sections: 1 when it reached "EOF"; 0 after a message.
    int ParseDxf();
    /// Index of the name in vDxfLayerNames (exact comparison), -1 when absent.
    int FindLayerIndex(const std::string& name) const;
    /// Appends the name to vDxfLayerNames unless it is there.
    void AddLayerName(const std::string& name);

    KYRDoc* pDocument = nullptr;  ///< the document of the export or import running, else null
    M139Data* pModel = nullptr;   ///< the model of the export or import running, else null

    DxfGroupReader reader;  ///< the current group pair and the count of lines read
    double dScale = 1.0;    ///< metres per DXF unit
    /// "$EXTMIN" and "$EXTMAX" of the HEADER section; 0 at the start of every import.
    std::array<double, 3> dExtMin{};
    std::array<double, 3> dExtMax{};
    double dDimScale = 1.0;  ///< "$DIMSCALE" (1 at the start of every import; used nowhere)
    int iPass = 0;           ///< 0 the scan pass, 1 the import pass
    /// The DXF layers of the entities found in the scan pass, sorted; entities are looked up by them.
    std::vector<std::string> vDxfLayerNames;
    /// The name each layer is imported under: its DXF name until the layer form edits it.
    std::vector<std::string> vDxfLayerTitles;
    std::vector<int> vDxfLayerMap;            ///< ground layer (0 to 255) of each layer, -1 none
    std::vector<int> vDxfSkipLayer;           ///< 1: the layer is not imported
    std::vector<int> vDxfConductorLayer;      ///< 1: the layer's entities become buried conductors
    int bDxfShowEntities = 0;                 ///< show each imported entity's values; kept between imports
    std::array<double, 2> dCentringOffset{};  ///< x and y subtracted from imported coordinates, metres
    double dDxfBurialDepth = 0.4572;          ///< depth of conductor entities at or above ground, metres

private:
    int ReadHeader();
    /// Skips a section up to its "ENDSEC".
    int SkipSection();
    int ReadEntities();
    /// Passes over the groups of an entity the import does not read, up to the next group 0.
    int PassOverEntity();
    void TakeEntity(const DxfEntity& entity);
    /// Ground layers for the DXF layers kept, titled in `titles`; returns the number of layers
    /// that found no free ground layer.
    int MapLayers(std::array<std::string, kGroundLayerCount>& titles);
    /// The two passes and the layer form; 1 when the import pass was read whole.
    int RunImport(common::TextFile& file);

    std::unordered_map<std::string, int> m_layerIndex;
    std::unique_ptr<DxfImportedElements> m_imported;
};

extern CDXFio g_DxfIo;

/// "Delete Corrupted Elements" of the DXF options dialog; kept for the run only.
extern int bDeleteCorruptedElements;

/// For tests: the DXF state above back to its start-up values (no export running, flag 0).
void ResetDxfIoState();
