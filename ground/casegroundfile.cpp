#include "ground/casegroundfile.h"

#include <limits>

#include "common/appdefaults.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/textpieces.h"
#include "elements/electrode.h"
#include "ground/groundfilereader.h"
#include "ground/m139data.h"

namespace {

using common::CFormat;

}  // namespace

int M139Data::WriteCaseGroundFile(common::TextFile& file, std::int64_t caseDate) {
    auto line = [&file](const std::string& text) {
        file.WriteString(text);
        file.WriteString("\n");
    };
    line(g_QexDataFileId);
    line("DATE " + FormatTimeText(caseDate, "%m/%d/%Y %H:%M:%S"));
    line("FRAME_TITLE " + OneLineText(sFrameTitle));
    for (int i = 0; i < 3; ++i)
        line(CFormat("FRAME_NOTE%d ", i + 1) + OneLineText(sFrameNotes[static_cast<std::size_t>(i)]));
    line("DRAWING_NUMBER " + OneLineText(sDrawingNumber));
    line("DRAWING_DATE " + OneLineText(sDrawingDate));
    line(CFormat("GND_LAYER_ACT %d", iCurrentLayer));
    for (int k = 0; k < kGroundLayerCount; ++k) {
        const GroundLayer& layer = vLayers[static_cast<std::size_t>(k)];
        line(CFormat("GRD_LAYER_PARAM %d %d %d %d %d %d", k, layer.iVisible, layer.iEditable,
                     static_cast<int>(layer.colour), layer.iLineType, layer.iActive));
        line("GRD_LAYER_TITLE " + OneLineText(layer.sTitle));
    }
    for (int i = 0; i < kGeoPointCount; ++i)
        line(CFormat("LONLAT %d %.12f %.12f", i, dGpsLongitude[static_cast<std::size_t>(i)],
                     dGpsLatitude[static_cast<std::size_t>(i)]));
    WriteElementRecords(file);
    auto lock = LockSoilData();
    std::string soil = "SOIL_MULTILAYER_MODEL";
    for (const SoilLayer& layer : vSoilLayers)
        soil += CFormat(" %.4f %.4f", layer.dResistivity, layer.dThickness);
    line(soil);
    line(FormatSoilControlsLine());
    if (!vSoilLayers.empty())
        line(FormatSoilModelLine());
    line(CFormat("EQUIVALENT_MODE %d", options.iEquivalentMode));
    line("END");
    return 1;
}

int WriteCaseGroundFile(M139Data& model, const std::string& path, std::int64_t caseDate) {
    common::AtomicFile out;
    if (!out.Open(path)) {
        KyrMessageBox("Failed to create file: " + path);
        return 0;
    }
    {
        common::TextFile file(out.Stream(), path);
        model.WriteCaseGroundFile(file, caseDate);
    }
    if (!out.Commit()) {
        KyrMessageBox("Failed to create file: " + path + "\r\n" + out.ErrorText());
        return 0;
    }
    return 1;
}

int M139Data::ReadCaseGroundFile(const std::string& path, int showMessages, std::int64_t caseDate) {
    common::TextFile file;
    if (!file.OpenForReading(path)) {
        if (showMessages)
            KyrMessageBox("File Not Found: " + path);
        return 0;
    }
    std::string first;
    if (!file.ReadLine(first)) {
        if (showMessages)
            KyrMessageBox("Unexpected end of file: " + path);
        return 0;
    }
    if (first != g_QexDataFileId) {
        if (showMessages)
            KyrMessageBox("Invalid File ID: " + first + ", File: " + path);
        return 0;
    }
    vReadWarnings.clear();
    GroundFileReader reader(*this, file, caseDate);
    if (!reader.Read())
        return 0;
    reader.Commit();
    vReadWarnings = reader.Warnings();
    EnsureSingleMeterPosition();
    if (showMessages)
        ShowReadWarnings(path);
    return 1;
}

int ReadCaseGroundFile(M139Data& model, const std::string& path, int showMessages, std::int64_t caseDate) {
    return model.ReadCaseGroundFile(path, showMessages, caseDate);
}
