// The case ground file (".001"): the ground model of the measurement site in the keyword grammar of
// the ground-system file, limited to what a case carries.

#include <algorithm>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "instrument/casegroundmodel.h"
#include "instrument/keyline.h"
#include "instrument/kyrdaq.h"

namespace {

void Line(std::string& text, const std::string& line) {
    text += line;
    text += "\r\n";
}

}  // namespace

int KyrDaq::WriteGroundModelFile(const std::string& path) {
    if (pM139Data == nullptr) {
        KyrMessageBox("NULL pM139Data in KyrDaq::WriteGroundModelFile()");
        return 0;
    }
    const CaseGroundModel& model = *pM139Data;
    using common::CFormat;
    std::string text;
    text.reserve(64 * 1024);
    Line(text, g_QexDataFileId);
    Line(text, "DATE " + FormatTimeText(DATE, "%m/%d/%Y %H:%M:%S"));
    Line(text, "FRAME_TITLE " + model.frameTitle);
    for (int i = 0; i < 3; ++i)
        Line(text, CFormat("FRAME_NOTE%d ", i + 1) + model.frameNotes[static_cast<std::size_t>(i)]);
    Line(text, "DRAWING_NUMBER " + model.drawingNumber);
    Line(text, "DRAWING_DATE " + model.drawingDate);
    Line(text, CFormat("GND_LAYER_ACT %d", model.activeLayer));
    for (int k = 0; k < CaseGroundModel::kLayers; ++k) {
        const GroundLayer& layer = model.layers[static_cast<std::size_t>(k)];
        Line(text, CFormat("GRD_LAYER_PARAM %d %d %d %d %d %d", k, layer.visible, layer.editable,
                           layer.colour, layer.lineType, layer.active));
        Line(text, "GRD_LAYER_TITLE " + layer.title);
    }
    for (int i = 0; i < CaseGroundModel::kGeoPoints; ++i)
        Line(text, CFormat("LONLAT %d %.12f %.12f", i, model.lonLat[static_cast<std::size_t>(i)][0],
                           model.lonLat[static_cast<std::size_t>(i)][1]));
    for (const ElementRecord& element : model.elements) {
        Line(text, "ELECTRODE " + element.Code());
        for (const std::string& line : element.Lines())
            Line(text, line);
        Line(text, "END");
    }
    std::string soil = "SOIL_MULTILAYER_MODEL";
    for (const SoilLayerRecord& layer : model.soilLayers)
        soil += CFormat(" %.4f %.4f", layer.resistivity, layer.thickness);
    Line(text, soil);
    const MultilayerSoilControls& c = model.soilControls;
    Line(text, CFormat("MULTILAYER_SOIL_CONTROLS %d %d %.6f %d %d %d %d", c.complexImages, c.kernelSamples,
                       c.kernelRange, c.interpretationOn, c.soilModelLayers, c.sixth, c.complexImageOption));
    if (model.soilLayers.size() == 1)
        Line(text, CFormat("SOIL_MODEL %.4f %.4f %.4f", model.soilLayers[0].resistivity,
                           model.soilLayers[0].resistivity, 100.0));
    else if (model.soilLayers.size() >= 2)
        Line(text, CFormat("SOIL_MODEL %.4f %.4f %.4f", model.soilLayers[0].resistivity,
                           model.soilLayers[1].resistivity, model.soilLayers[0].thickness));
    Line(text, CFormat("EQUIVALENT_MODE %d", model.equivalentMode));
    Line(text, "END");

    if (!common::WriteFileAtomically(path, text)) {
        KyrMessageBox("Failed to create file: " + path);
        return 0;
    }
    return 1;
}

int KyrDaq::ReadGroundModelFile(const std::string& path, int showMessages) {
    if (pM139Data == nullptr) {
        KyrMessageBox("NULL pM139Data in KyrDaq::ReadGroundModelFile()");
        return 0;
    }
    common::TextFile file;
    if (!OpenIdentifiedFile(file, path, g_QexDataFileId, showMessages))
        return 0;
    std::string raw;

    // Read into a copy of the model, taken over once the file is read.
    CaseGroundModel model = *pM139Data;
    model.elements.clear();
    bool soilApplied = false;
    int currentLayer = -1;
    while (file.ReadLine(raw)) {
        const KeyLine line(raw);
        if (line.Count() == 0 || line.IsComment())
            continue;
        const std::string& key = line.Key();
        if (key == "END")
            break;
        if (key == "ELECTRODE") {
            ReadElementRecord(file, line.Has(1) ? line.Token(1) : std::string(), model);
        } else if (key == "LONLAT") {
            const int i = line.Int(1);
            if (line.Has(1) && i >= 0 && i < CaseGroundModel::kGeoPoints) {
                line.Read(2, model.lonLat[static_cast<std::size_t>(i)][0]);
                line.Read(3, model.lonLat[static_cast<std::size_t>(i)][1]);
            }
        } else if (key == "FRAME_TITLE") {
            model.frameTitle = line.From(12);
        } else if (key == "FRAME_NOTE1" || key == "FRAME_NOTE2" || key == "FRAME_NOTE3") {
            model.frameNotes[static_cast<std::size_t>(key[10] - '1')] = line.From(12);
        } else if (key == "DRAWING_NUMBER") {
            model.drawingNumber = line.From(15);
        } else if (key == "DRAWING_DATE") {
            model.drawingDate = line.Text().size() > 13 ? line.From(13) : FormatTimeText(DATE, "%B %d, %Y");
        } else if (key == "SOIL_MODEL") {
            ApplySoilModelLine(line, model.soilLayers, soilApplied);
        } else if (key == "SOIL_MULTILAYER_MODEL") {
            ApplyMultilayerSoilLine(line, model.soilLayers, soilApplied);
        } else if (key == "MULTILAYER_SOIL_CONTROLS") {
            // Read in every layout, so that a case keeps its controls when it is opened again.
            MultilayerSoilControls& c = model.soilControls;
            line.Read(1, c.complexImages);
            line.Read(2, c.kernelSamples);
            line.Read(3, c.kernelRange);
            line.Read(4, c.interpretationOn);
            line.Read(5, c.soilModelLayers);
            line.Read(6, c.sixth);
            line.Read(7, c.complexImageOption);
            c.interpretationOn = std::clamp(c.interpretationOn, 0, 1);
            c.soilModelLayers = std::clamp(c.soilModelLayers, 2, 3);
            c.sixth = std::clamp(c.sixth, 1, 4);
        } else if (key == "GND_LAYER_ACT") {
            line.Read(1, model.activeLayer);
        } else if (key == "GRD_LAYER_PARAM") {
            currentLayer = line.Int(1);
            if (line.Has(1) && currentLayer >= 0 && currentLayer < CaseGroundModel::kLayers) {
                GroundLayer& layer = model.layers[static_cast<std::size_t>(currentLayer)];
                layer.visible = line.Has(2) ? line.Int(2) : 1;
                layer.editable = line.Has(3) ? line.Int(3) : 1;
                layer.colour = line.Has(4) ? line.Int(4) : 0;
                layer.lineType = line.Has(5) ? line.Int(5) : 0;
                layer.active = line.Has(6) ? line.Int(6) : 1;
                if (layer.lineType < 0 || layer.lineType > 5)
                    layer.lineType = 0;
            } else {
                currentLayer = -1;
            }
        } else if (key == "GRD_LAYER_TITLE") {
            if (currentLayer >= 0 && currentLayer < CaseGroundModel::kLayers)
                model.layers[static_cast<std::size_t>(currentLayer)].title = line.From(16);
        } else if (key == "EQUIVALENT_MODE") {
            line.Read(1, model.equivalentMode);
        }
    }
    *pM139Data = std::move(model);
    pM139Data->EnsureSingleMeterPosition();
    if (pM139Data->elements.empty())
        CreateProbeElectrodes();
    return 1;
}
