// The reader of the older ground-system layout and the reading entry points.

#include <memory>
#include <string>
#include <vector>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "ground/m139data.h"

namespace {

using common::CFormat;

/// The words of an older-layout line; absent words leave their fields as they were.
class OldWords {
public:
    explicit OldWords(const std::string& line) { m_count = TokenizeLine(line, m_words, kMax); }
    bool Has(int i) const { return i >= 0 && i < m_count; }
    void ReadInt(int i, int& value) const {
        if (Has(i))
            value = common::LeadingInt(m_words[i]);
    }
    /// The soil part's whole numbers (a resistivity of 120.7 reads 120).
    void ReadWhole(int i, double& value) const {
        if (Has(i))
            value = common::LeadingInt(m_words[i]);
    }
    double Real(int i) const { return Has(i) ? common::LeadingDouble(m_words[i]) : 0.0; }

private:
    static constexpr int kMax = 16;
    std::string m_words[kMax];
    int m_count = 0;
};

}  // namespace

/// One reading of the older layout into a copy of the model's values and new elements.
class OldGroundFileReader {
public:
    OldGroundFileReader(M139Data& model, common::TextFile& file)
        : m_model(model), m_file(file), m_data(model.CopyModelData()) {}

    int Read() {
        std::string line;
        for (int i = 0; i < 3; ++i)
            m_file.ReadLine(line);
        int status = 1;
        while (ReadElementRecord(status)) {
        }
        if (status == 0)
            return 0;
        ReadSoilData();
        return 1;
    }

    void Commit() {
        m_model.TakeOverFile(m_data, m_elements, m_kept);
        m_model.bModified = 0;
        m_model.bElementsRead = m_elements.empty() ? 0 : 1;
        m_model.bSoilRead = 1;
    }

    std::vector<std::string> warnings;

private:
    bool ReadElementRecord(int& status) {
        const long start = m_file.GetPosition();
        std::string name;
        std::string codeLine;
        if (!m_file.ReadLine(name) || !m_file.ReadLine(codeLine)) {
            KyrMessageBox(
                CFormat("Unexpected end of file while reading file %s", m_file.GetFileName().c_str()));
            status = 0;
            return false;
        }
        status = 1;
        std::string words[1];
        const std::string code =
            TokenizeLine(common::TrimWhite(codeLine), words, 1) > 0 ? common::AnsiToUpper(words[0]) : "";
        std::unique_ptr<Electrode> element = CreateElementByCode(code, &m_model);
        if (!element) {
            if (!m_elements.empty() || !code.empty())
                warnings.push_back("The element records end at \"" + common::TrimWhite(name) + "\", code \"" +
                                   code + "\", which names no element class");
            return false;
        }
        m_file.Seek(start);
        if (!element->ReadOldData(m_file)) {
            warnings.push_back("The element record \"" + common::TrimWhite(name) + "\" could not be read");
            return false;
        }
        // Values no element can mean stay out of the model, kept as the record the reader took
        // from them, so that saving the model writes them back.
        if (const std::string fault = element->RangeFault(); !fault.empty()) {
            warnings.push_back("The " + code + " element \"" + common::TrimWhite(name) + "\" " + fault +
                               "; the record is kept as read");
            m_kept.push_back(KeptRecord(*element));
            return true;
        }
        element->UpdateConductorRadius();
        element->iListIndex = static_cast<int>(m_elements.size());
        m_elements.push_back(std::move(element));
        return true;
    }

    /// The record of the current layout that carries what the reader took from an older record.
    KeptElementRecord KeptRecord(const Electrode& element) const {
        KeptElementRecord record;
        record.iPosition = static_cast<int>(m_elements.size());
        record.vLines = {"ELECTRODE " + element.sCode,
                         "NAME " + element.sName,
                         "GROUP " + element.sGroup,
                         "COND_NAME " + element.sCondName,
                         "COND_SIZE " + element.sCondSize,
                         CFormat("PARAMETERS %d", static_cast<int>(element.vParameters.size()))};
        // Every digit a double holds, so that the values read back as they were read.
        for (double value : element.vParameters)
            record.vLines.push_back(CFormat(" %.17g", value));
        record.vLines.push_back("END");
        return record;
    }

    void ReadSoilData() {
        std::string line;
        if (!m_file.ReadLine(line) || !m_file.ReadLine(line))
            return;
        int type = m_data.iSoilModelType;
        OldWords(line).ReadInt(1, type);
        if (type >= 0 && type <= kLastSoilModelType)
            m_data.iSoilModelType = type;
        else
            warnings.push_back(CFormat("The soil model type %d is not one of 0 to %d; type %d kept", type,
                                       kLastSoilModelType, m_data.iSoilModelType));
        if (!m_file.ReadLine(line))
            return;
        const OldWords layers(line);
        std::vector<SoilLayer>& soil = m_data.vSoilLayers;
        soil.resize(2);
        layers.ReadWhole(5, soil[0].dThickness);
        layers.ReadWhole(1, soil[0].dResistivity);
        layers.ReadWhole(3, soil[1].dResistivity);
        if (m_data.iSoilModelType == 1 || !m_file.ReadLine(line))
            return;
        int rows = 0;
        OldWords(line).ReadInt(1, rows);
        if (rows <= 0)
            return;
        WennerSoilData& w = m_data.wenner;
        std::vector<double> spacing;
        std::vector<double> resistance;
        // The rows present, never more: a damaged count does not size the lists.
        for (int i = 0; i < rows && m_file.ReadLine(line); ++i) {
            const OldWords row(line);
            spacing.push_back(row.Real(1));
            resistance.push_back(row.Real(2));
        }
        const std::size_t n = spacing.size();
        w.vSpacing = std::move(spacing);
        w.vResistance = std::move(resistance);
        // Every row list keeps the row count's length; values the layout lacks read as 0.
        w.vResistivity.resize(n, 0.0);
        w.vProbeLength.resize(n, w.dProbeLength);
        w.vMark.resize(n, 0);
        w.nRows = static_cast<int>(n);
        if (m_file.ReadLine(line)) {
            const OldWords probe(line);
            if (probe.Has(0))
                w.dProbeLength = probe.Real(0);
            if (probe.Has(1))
                w.dProbeDiameter = probe.Real(1);
        }
    }

    M139Data& m_model;
    common::TextFile& m_file;
    GroundModelData m_data;
    std::vector<std::unique_ptr<Electrode>> m_elements;
    std::vector<KeptElementRecord> m_kept;
};

int M139Data::ReadOldGroundSystemData(const std::string& path) {
    common::TextFile file;
    if (!file.OpenForReading(path)) {
        KyrMessageBox("Grounding system data file not found: " + path);
        return 0;
    }
    OldGroundFileReader reader(*this, file);
    if (!reader.Read())
        return 0;
    reader.Commit();
    vReadWarnings = std::move(reader.warnings);
    vReadWarnings.insert(vReadWarnings.begin(), "The file has no identifier line: read as the older layout");
    return 1;
}

int M139Data::ReadGroundSystemFile(const std::string& path) {
    vReadWarnings.clear();
    int result = ReadNewGroundSystemData(path);
    if (result == 0)
        result = ReadOldGroundSystemData(path);
    if (result != 1) {
        KyrMessageBox("Error reading grounding system data file: " + path);
        return 0;
    }
    if (bUpdateLibrary)
        UpdateLibraryData();
    ShowReadWarnings(path);
    return 1;
}

int M139Data::ReadGroundSystemData() {
    if (pHostDevice == nullptr) {
        KyrMessageBox(kNoGroundDataFileText);
        return 0;
    }
    // No host-device record exists in this program, so there is no name to read from.
    return 0;
}

void M139Data::ShowReadWarnings(const std::string& path) const {
    if (vReadWarnings.empty())
        return;
    std::string text = "Grounding system data file " + path + ":";
    for (const std::string& warning : vReadWarnings)
        text += "\r\n" + warning;
    KyrMessageBox(text);
}
