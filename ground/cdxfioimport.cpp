// The DXF import: two passes over the drawing with the layer form between them.

#include <algorithm>
#include <cmath>
#include <string>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/electrode.h"
#include "ground/cdxfio.h"
#include "ground/dxfentity.h"
#include "ground/dxfimportelements.h"
#include "ground/dxfimportform.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"

namespace {

using common::CFormat;

}  // namespace

// The constructor and destructor are defined here because m_imported is a unique_ptr to
// DxfImportedElements, which the header only declares; destroying it needs the complete type.
CDXFio::CDXFio() = default;
CDXFio::~CDXFio() = default;

// Looks in m_layerIndex, not in the vector, so the answer is right only while the two agree.
// RunImport sorts and compacts the vector after the scan and must rebuild the index before the
// import pass looks names up.
int CDXFio::FindLayerIndex(const std::string& name) const {
    const auto found = m_layerIndex.find(name);
    return found == m_layerIndex.end() ? -1 : found->second;
}

// The index stored is the size of the vector before the push, which is the position the new name
// gets. For a known name emplace inserts nothing and both containers stay as they are.
void CDXFio::AddLayerName(const std::string& name) {
    if (m_layerIndex.emplace(name, static_cast<int>(vDxfLayerNames.size())).second)
        vDxfLayerNames.push_back(name);
}

namespace {

// Returns 0 so that a parsing method can show the message and fail in one statement.
int UnexpectedSequence(const DxfGroupReader& reader) {
    KyrMessageBox(CFormat("Unexpected Command Sequence in DXF file, line %d\r\n%s, %s", reader.nLines,
                          reader.sCode.c_str(), reader.sValue.c_str()));
    return 0;
}

int UnrecognizedData(const DxfGroupReader& reader) {
    KyrMessageBox(CFormat("Unrecognized Data in DXF file, line %d\r\n%s, %s", reader.nLines,
                          reader.sCode.c_str(), reader.sValue.c_str()));
    return 0;
}

/// A group 0 that may not stand inside a section.
bool EndsStructure(const DxfGroupReader& reader) {
    return reader.Is(0, "SECTION") || reader.Is(0, "EOF");
}

}  // namespace

// Accepts just sections and the closing "EOF" at the top level. Each section reader consumes its
// own "ENDSEC", so the loop goes on with the pair after it. Both passes run through here; iPass
// decides what the ENTITIES section does with what it reads.
int CDXFio::ParseDxf() {
    for (;;) {
        if (!ReadGroupPair())
            return 0;
        if (reader.Is(0, "EOF"))
            return 1;
        if (reader.Is(0, "SECTION")) {
            if (!ReadGroupPair())
                return 0;
            int ok = 0;
            // The pair after "SECTION" must be group 2 with the section's name. A structural group
            // 0 in its place is reported as a wrong sequence, anything else as unrecognized data.
            if (reader.iCode == 2) {
                if (reader.sValue == "HEADER")
                    ok = ReadHeader();
                else if (reader.sValue == "ENTITIES")
                    ok = ReadEntities();
                else
                    ok = SkipSection();
            } else if (reader.Is(0, "SECTION") || reader.Is(0, "ENDSEC") || reader.Is(0, "EOF")) {
                return UnexpectedSequence(reader);
            } else {
                return UnrecognizedData(reader);
            }
            if (!ok)
                return 0;
            continue;
        }
        // An "ENDSEC" here closes no open section, and a group 2 is a section name without its
        // "SECTION" before it.
        if (reader.Is(0, "ENDSEC") || reader.iCode == 2)
            return UnexpectedSequence(reader);
        return UnrecognizedData(reader);
    }
}

// A group 9 names a header variable and the groups after it carry its values, so the name is
// remembered from one pair to the next.
int CDXFio::ReadHeader() {
    std::string variable;
    for (;;) {
        if (!ReadGroupPair())
            return 0;
        if (reader.Is(0, "ENDSEC"))
            return 1;
        if (reader.iCode == 0)
            return UnexpectedSequence(reader);
        if (reader.iCode == 9) {
            variable = reader.sValue;
            continue;
        }
        // Groups 10, 20 and 30 become axes 0, 1 and 2. Group 40 gives axis 3 and is refused, which
        // keeps the index inside the three-element arrays.
        const int axis = reader.iCode / 10 - 1;
        const bool coordinate = reader.iCode % 10 == 0 && axis >= 0 && axis < 3;
        const double value = common::LeadingDouble(reader.sValue);
        // A group that fits none of these cases clears the name, so later values are ignored until
        // the next group 9.
        if (variable == "$EXTMIN" && coordinate)
            dExtMin[static_cast<std::size_t>(axis)] = value;
        else if (variable == "$EXTMAX" && coordinate)
            dExtMax[static_cast<std::size_t>(axis)] = value;
        else if (variable == "$DIMSCALE" && reader.iCode == 40)
            dDimScale = value;
        else
            variable.clear();
    }
}

int CDXFio::SkipSection() {
    for (;;) {
        if (!ReadGroupPair())
            return 0;
        if (reader.Is(0, "ENDSEC"))
            return 1;
        if (EndsStructure(reader))
            return UnexpectedSequence(reader);
    }
}

// The current pair is the entity's own group 0, so a pair is read before the test. On success the
// next group 0 is left in the reader for ReadEntities to look at.
int CDXFio::PassOverEntity() {
    do {
        if (!ReadGroupPair())
            return 0;
    } while (reader.iCode != 0);
    return 1;
}

// The loop works on the pair already in the reader and reads a new one only to pass over a
// non-zero group. An extra read after an entity would lose the group 0 that starts the next one.
int CDXFio::ReadEntities() {
    // Computed in the scan pass and kept for the import pass. The extents must have been read by
    // now: with a HEADER after the entities they are still 0 and nothing is moved.
    if (iPass == 0) {
        // A drawing far from the origin compared with its size is moved so that its middle lands
        // at the origin (the model's coordinates are limited to +-50000 m).
        const double cx = 0.5 * (dExtMin[0] + dExtMax[0]);
        const double cy = 0.5 * (dExtMin[1] + dExtMax[1]);
        const double size = (dExtMax[0] - dExtMin[0]) + (dExtMax[1] - dExtMin[1]);
        dCentringOffset = {0.0, 0.0};
        // With extents 1000 to 1010 in x and 2000 to 2010 in y, the mean distance is (1005 + 2005)
        // / 2 = 1505 and the limit 10 * 20 / 4 = 50, so the drawing is moved. With 0 to 100 in
        // both, 50 is below 500 and it stays. The offset is in metres, hence dScale.
        if ((std::fabs(cx) + std::fabs(cy)) / 2.0 > 10.0 * size / 4.0 && std::isfinite(dScale * cx) &&
            std::isfinite(dScale * cy))
            dCentringOffset = {dScale * cx, dScale * cy};
    }
    if (!ReadGroupPair())
        return 0;
    for (;;) {
        if (reader.iCode != 0) {
            if (!ReadGroupPair())
                return 0;
            continue;
        }
        if (reader.Is(0, "ENDSEC"))
            return 1;
        if (EndsStructure(reader))
            return UnexpectedSequence(reader);
        const auto type = DxfEntityTypeByName(reader.sValue);
        if (!type) {
            if (!PassOverEntity())
                return 0;
            continue;
        }
        DxfEntity entity(*type);
        if (!ReadDxfEntity(reader, entity))
            return 0;
        TakeEntity(entity);
    }
}

// The scan pass takes just the layer name, so the form offers only layers that hold readable
// entities. The import pass needs vDxfLayerMap, vDxfConductorLayer and m_imported to be ready.
void CDXFio::TakeEntity(const DxfEntity& entity) {
    if (iPass == 0) {
        AddLayerName(entity.sLayer);
        return;
    }
    const int index = FindLayerIndex(entity.sLayer);
    // Layers the user left out are no longer in the index, so their entities end here. A negative
    // ground layer below means that MapLayers found no room.
    if (index < 0)
        return;
    const int groundLayer = vDxfLayerMap[static_cast<std::size_t>(index)];
    if (groundLayer < 0)
        return;
    if (bDxfShowEntities)
        KyrMessageBox(DescribeDxfEntity(entity));
    DxfImportContext context;
    context.host = pModel;
    context.scale = dScale;
    context.offsetX = dCentringOffset[0];
    context.offsetY = dCentringOffset[1];
    context.burialDepth = dDxfBurialDepth;
    context.groundLayer = groundLayer;
    context.conductorLayer = vDxfConductorLayer[static_cast<std::size_t>(index)] != 0;
    MakeDxfElements(entity, context, *m_imported);
}

// `titles` comes in with the model's titles and goes out with those of the mapped layers changed.
int CDXFio::MapLayers(std::array<std::string, kGroundLayerCount>& titles) {
    const auto isDefault = [](const std::string& title, int layer) {
        return title.empty() || title == CFormat("Layer #%d", layer + 1);
    };
    // New layers go after the last ground layer with a title of its own. If only layers 0 and 3
    // are titled, next is 4 and the gaps at 1 and 2 are not filled.
    int next = 0;
    for (int n = kGroundLayerCount - 1; n >= 0; --n) {
        if (!isDefault(titles[static_cast<std::size_t>(n)], n)) {
            next = n + 1;
            break;
        }
    }
    int notMapped = 0;
    vDxfLayerMap.assign(vDxfLayerNames.size(), -1);
    for (std::size_t i = 0; i < vDxfLayerNames.size(); ++i) {
        const std::string& title = vDxfLayerTitles[i];
        // A title already in use is shared: with "Fence" at 3 and next 4, "Fence" maps to 3 and
        // "Walls" to 4. As next grows, two DXF layers given one title on the form also meet in one
        // ground layer.
        const auto named = std::find(titles.begin(), titles.begin() + next, title);
        int layer = -1;
        if (named != titles.begin() + next)
            layer = static_cast<int>(named - titles.begin());
        else if (next < kGroundLayerCount)
            layer = next++;
        if (layer < 0) {
            ++notMapped;
            continue;
        }
        vDxfLayerMap[i] = layer;
        titles[static_cast<std::size_t>(layer)] = title;
    }
    return notMapped;
}

int CDXFio::RunImport(common::TextFile& file) {
    // Scan pass: the layers of the entities the import reads.
    vDxfLayerNames.clear();
    m_layerIndex.clear();
    iPass = 0;
    reader.Attach(&file);
    if (!ParseDxf())
        return 0;

    // Sorting makes the positions in m_layerIndex stale; they are rebuilt after the form.
    std::sort(vDxfLayerNames.begin(), vDxfLayerNames.end());
    vDxfLayerTitles = vDxfLayerNames;
    vDxfSkipLayer.assign(vDxfLayerNames.size(), 0);
    vDxfConductorLayer.assign(vDxfLayerNames.size(), 0);
    if (DxfImportForm(this).Run() != 1)
        return 0;

    // The layers kept; entities keep being looked up by their DXF names, whatever name the form
    // gave the layer.
    std::size_t kept = 0;
    // Compacts the four parallel vectors in place; kept never passes i, so no unread entry is
    // overwritten. With skip flags 0, 1, 0 the third layer moves to slot 1 and the size becomes 2.
    for (std::size_t i = 0; i < vDxfLayerNames.size(); ++i) {
        if (vDxfSkipLayer[i])
            continue;
        vDxfLayerNames[kept] = vDxfLayerNames[i];
        vDxfLayerTitles[kept] = vDxfLayerTitles[i];
        vDxfSkipLayer[kept] = 0;
        vDxfConductorLayer[kept] = vDxfConductorLayer[i];
        ++kept;
    }
    vDxfLayerNames.resize(kept);
    vDxfLayerTitles.resize(kept);
    vDxfSkipLayer.resize(kept);
    vDxfConductorLayer.resize(kept);
    m_layerIndex.clear();
    for (std::size_t i = 0; i < kept; ++i)
        m_layerIndex.emplace(vDxfLayerNames[i], static_cast<int>(i));

    // MapLayers works on a copy of the titles, so a failure in the import pass leaves the model's
    // own titles alone.
    std::array<std::string, kGroundLayerCount> titles;
    for (int n = 0; n < kGroundLayerCount; ++n)
        titles[static_cast<std::size_t>(n)] = pModel->vLayers[static_cast<std::size_t>(n)].sTitle;
    const int notMapped = MapLayers(titles);

    // Import pass into a list of its own: the model receives the elements only when the whole
    // drawing was read.
    file.Seek(0);
    reader.Attach(&file);
    iPass = 1;
    m_imported = std::make_unique<DxfImportedElements>();
    if (!ParseDxf())
        return 0;

    // From here on the model changes; nothing after this point returns 0.
    for (std::size_t i = 0; i < vDxfLayerMap.size(); ++i)
        if (vDxfLayerMap[i] >= 0)
            pModel->vLayers[static_cast<std::size_t>(vDxfLayerMap[i])].sTitle =
                titles[static_cast<std::size_t>(vDxfLayerMap[i])];
    GroundCommit commit(*pModel);
    for (auto& element : m_imported->elements)
        commit.Add(std::move(element));
    commit.Push("Import DXF File");
    // These messages report what was left out of an import that still counts as successful.
    if (notMapped > 0)
        KyrMessageBox(CFormat("%d layers were not imported", notMapped));
    if (m_imported->nWithoutClass > 0)
        KyrMessageBox(CFormat("%d DXF entities were not imported: their element types are not available",
                              m_imported->nWithoutClass));
    if (m_imported->nOutside > 0)
        KyrMessageBox(
            CFormat("%d DXF entities were not imported: their coordinates are undefined or lie "
                    "outside the limits of the model",
                    m_imported->nOutside));
    if (m_imported->nTooManyPoints > 0)
        KyrMessageBox(CFormat("%d DXF entities were not imported: their arcs would make more than %d points",
                              m_imported->nTooManyPoints, static_cast<int>(kMaxDxfVertices)));
    return 1;
}

int CDXFio::ImportDxf(KYRDoc* document, M139Data& model, const std::string& path) {
    common::TextFile file;
    if (!file.OpenForReading(path)) {
        KyrMessageBox("Cannot open DXF File " + path);
        return 0;
    }
    double factor = 1.0;
    if (!GetDxfScaleFactor(factor))
        return 0;
    // The negated comparison refuses NaN as well as zero and negative factors, before the division
    // below. A factor of 1000 units per metre gives a dScale of 0.001.
    if (!(factor > 0.0) || !std::isfinite(factor)) {
        KyrMessageBox("Invalid dDxfScaleFactor in CDXFio::ImportDxf()");
        return 0;
    }
    dScale = 1.0 / factor;
    // Each drawing starts from its own header: a file without extents is not moved by the extents
    // of the one read before.
    dExtMin = {};
    dExtMax = {};
    dDimScale = 1.0;
    dCentringOffset = {};
    pDocument = document;
    pModel = &model;
    // Every outcome of RunImport passes through the clean-up below. The reader must let go of
    // `file`, a local object, and the document and model pointers are valid for this run only.
    const int ok = RunImport(file);
    m_imported.reset();
    reader.Attach(nullptr);
    pDocument = nullptr;
    pModel = nullptr;
    return ok;
}
