#include "instrument/casegroundmodel.h"

#include <algorithm>

#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/tokenizer.h"
#include "elements/elementdirectives.h"
#include "instrument/keyline.h"

namespace {

constexpr int kMaxTokens = 64;

std::string FirstToken(const std::string& line) {
    std::string tokens[1];
    return TokenizeLine(line, tokens, 1) > 0 ? tokens[0] : std::string();
}

std::vector<std::string> CommonLines(const std::string& name, const std::string& group, int layer,
                                     const std::string& condName, const std::string& condSize,
                                     const std::vector<double>& parameters) {
    std::vector<std::string> lines = {
        "NAME " + name,
        "GROUP " + group,
        "SDA_GROUP ",
        common::CFormat("GND_LAYER %d", layer),
        "SELECT_GROUP 0",
        "COND_NAME " + condName,
        "COND_SIZE " + condSize,
        "GROUND_LEVEL 0.000",
        "LSA_TYPE 0",
        "STRIKING_FACTOR 1.00000",
        common::CFormat("PARAMETERS %d", static_cast<int>(parameters.size())),
    };
    for (double p : parameters)
        lines.push_back(common::CFormat(" %.5f", p));
    return lines;
}

}  // namespace

ElementRecord ElementRecord::Rod(const std::string& name, const std::string& group, double xFeet,
                                 double yFeet, double depthFeet, int layer) {
    return ElementRecord(
        "SGR_ROD", CommonLines(name, group, layer, "COP_CLAD", "3/4", {xFeet, yFeet, 0.0, depthFeet, 1.0}));
}

ElementRecord ElementRecord::MeterPosition(double xFeet, double yFeet, int layer) {
    return ElementRecord("KYR_POS", CommonLines("KYR Position", "", layer, "N/A", "N/A", {xFeet, yFeet}));
}

std::string ElementRecord::Name() const {
    for (const std::string& line : m_lines)
        if (FirstToken(line) == "NAME")
            return line.size() > 5 ? line.substr(5) : std::string();
    return {};
}

std::string ElementRecord::Group() const {
    std::string group;
    for (const std::string& line : m_lines) {
        std::string tokens[2];
        if (TokenizeLine(line, tokens, 2) >= 2 && tokens[0] == "GROUP")
            group = tokens[1];
    }
    return group;
}

void ElementRecord::SetGroup(const std::string& group) {
    for (std::string& line : m_lines) {
        if (FirstToken(line) == "GROUP") {
            line = "GROUP " + group;
            return;
        }
    }
    m_lines.insert(m_lines.begin() + (m_lines.empty() ? 0 : 1), "GROUP " + group);
}

std::vector<double> ElementRecord::Parameters() const {
    std::vector<double> values;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string tokens[kMaxTokens];
        const int n = TokenizeLine(m_lines[i], tokens, kMaxTokens);
        if (n == 0 || tokens[0] != "PARAMETERS")
            continue;
        // Three or more values on the line are the values; fewer are a count of value lines.
        if (n >= 4) {
            for (int t = 1; t < n; ++t)
                values.push_back(common::LeadingDouble(tokens[t]));
            continue;
        }
        const int count = n > 1 ? common::LeadingInt(tokens[1]) : 0;
        for (int k = 0; k < count && i + 1 < m_lines.size(); ++k)
            values.push_back(common::LeadingDouble(m_lines[++i]));
    }
    return values;
}

int ElementRecord::Type() const {
    // The factory looks codes up trimmed and in capitals.
    return FindElementDirectiveByCode(common::AnsiToUpper(common::TrimWhite(m_code)));
}

bool ElementRecord::IsGrounding() const {
    const ElementDirective* row = FindElementDirective(Type());
    return row != nullptr && row->iCategory == kCategoryElectrode;
}

CaseGroundModel::CaseGroundModel() {
    for (int k = 0; k < kLayers; ++k)
        layers[static_cast<std::size_t>(k)].title = common::CFormat("Layer #%d", k + 1);
    soilLayers = {{12.192, 100.0, 10.0}, {0.0, 100.0, 10.0}};
    lonLat[0] = {-1.4660765716752369, 0.5934119456780721};
    lonLat[1] = {-1.466081419812048, 0.5934167938148831};
}

void CaseGroundModel::EnsureSingleMeterPosition() {
    auto isMeter = [](const ElementRecord& e) { return e.Type() == kMeterType; };
    auto count = std::count_if(elements.begin(), elements.end(), isMeter);
    if (count == 0) {
        elements.push_back(ElementRecord::MeterPosition(0, 0, activeLayer));
        return;
    }
    for (auto it = elements.begin(); count > 1;) {
        if (isMeter(*it)) {
            it = elements.erase(it);
            --count;
        } else {
            ++it;
        }
    }
}

const ElementRecord* CaseGroundModel::FindElementByProbeName(int probe) const {
    if (probe < 0 || probe > 5)
        return nullptr;
    const std::string& name = g_ProbeNames[static_cast<std::size_t>(probe + 2)];
    for (const ElementRecord& e : elements)
        if (e.Name() == name)
            return &e;
    return nullptr;
}

void ApplySoilModelLine(const KeyLine& line, std::vector<SoilLayerRecord>& layers, bool& applied) {
    if (applied)
        return;
    layers.resize(2);
    layers[0].resistivity = line.Real(1);
    layers[0].thickness = line.Real(3);
    layers[1].resistivity = line.Real(2);
    layers[1].thickness = 0;
    applied = true;
}

void ApplyMultilayerSoilLine(const KeyLine& line, std::vector<SoilLayerRecord>& layers, bool& applied) {
    const int n = (line.Count() - 1) / 2;
    if (n < 1)
        return;
    layers.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        layers[static_cast<std::size_t>(i)].resistivity = line.Real(2 * i + 1);
        layers[static_cast<std::size_t>(i)].thickness = line.Real(2 * i + 2);
    }
    layers.back().thickness = 0;
    applied = true;
}
