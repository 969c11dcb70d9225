#pragma once

// Stand-in until the ground model lands: the part of M139Data that the case files and the probe
// set-up of a case use. Element records are kept as the text of their keyword lines, exactly as
// read, and written back unchanged, so a case ground file passes through without losing data; the
// few fields the case code needs (name, group, type, parameters) are read from those lines.

#include <array>
#include <string>
#include <string_view>
#include <vector>

class KeyLine;

/// One element record: the code of its "ELECTRODE" line and the lines up to (without) its "END".
class ElementRecord {
public:
    ElementRecord() = default;
    ElementRecord(std::string code, std::vector<std::string> lines)
        : m_code(std::move(code)), m_lines(std::move(lines)) {}

    /// A single ground rod (code SGR_ROD) standing from the surface down `depthFeet`, at x, y feet,
    /// written as the element record writer writes it.
    static ElementRecord Rod(const std::string& name, const std::string& group, double xFeet, double yFeet,
                             double depthFeet, int layer);
    /// A meter-position marker (code KYR_POS) at x, y feet.
    static ElementRecord MeterPosition(double xFeet, double yFeet, int layer);

    const std::string& Code() const { return m_code; }
    const std::vector<std::string>& Lines() const { return m_lines; }

    /// NAME: the line from its sixth character on (empty without one).
    std::string Name() const;
    /// GROUP: its second token (empty without one).
    std::string Group() const;
    void SetGroup(const std::string& group);
    /// The PARAMETERS values, in either of the record's two forms (one line, or a count and lines).
    std::vector<double> Parameters() const;
    /// Element type number of the code in the element directive table (-1 for a code it lacks).
    int Type() const;
    /// True for the buried grounding electrodes (category ELE), which take part in the grounding model.
    bool IsGrounding() const;

    bool operator==(const ElementRecord&) const = default;

private:
    std::string m_code;
    std::vector<std::string> m_lines;
};

/// A layer of the layer table. Stored order of the five integers: line type, active, visible,
/// editable, colour (p1..p5).
struct GroundLayer {
    std::string title;
    int lineType = 0;  ///< 0..5
    int active = 1;
    int visible = 1;
    int editable = 1;
    int colour = 0;
    bool operator==(const GroundLayer&) const = default;
};

/// One soil layer: thickness (m, 0 for the bottom layer), resistivity (ohm-m), relative permittivity.
struct SoilLayerRecord {
    double thickness = 0;
    double resistivity = 100.0;
    double permittivity = 10.0;
    bool operator==(const SoilLayerRecord&) const = default;
};

/// Multilayer soil controls in file order.
struct MultilayerSoilControls {
    int complexImages = 8;
    int kernelSamples = 200;
    double kernelRange = 3.0;
    int interpretationOn = 0;
    int soilModelLayers = 2;
    int sixth = 2;
    int complexImageOption = 1;
    bool operator==(const MultilayerSoilControls&) const = default;
};

/// SOIL_MODEL rho1 rho2 h: two layers, taken only while no soil line was applied in this read.
void ApplySoilModelLine(const KeyLine& line, std::vector<SoilLayerRecord>& layers, bool& applied);
/// SOIL_MULTILAYER_MODEL rho h rho h ...: one layer per complete pair, the last one infinite; a line
/// without a complete pair changes nothing.
void ApplyMultilayerSoilLine(const KeyLine& line, std::vector<SoilLayerRecord>& layers, bool& applied);

class CaseGroundModel {
public:
    static constexpr int kLayers = 256;
    static constexpr int kGeoPoints = 9;
    static constexpr int kMeterType = 13;

    CaseGroundModel();

    std::vector<ElementRecord> elements;
    std::vector<SoilLayerRecord> soilLayers;
    std::string frameTitle;
    std::array<std::string, 3> frameNotes;
    std::string drawingNumber;
    std::string drawingDate;
    int activeLayer = 0;
    std::array<GroundLayer, kLayers> layers;
    std::array<std::array<double, 2>, kGeoPoints> lonLat{};
    MultilayerSoilControls soilControls;
    int equivalentMode = 0;
    /// Marks that ask for a new ground solution.
    std::array<int, 2> solutionChanged{};

    /// Keeps exactly one meter-position marker: surplus ones are removed from the front of the
    /// list (the last stays); with none, one at the origin is appended.
    void EnsureSingleMeterPosition();
    /// The first element whose NAME equals the probe's reserved name (probe 0 = "PROBE-1Y" ..
    /// 5 = "PROBE-3B"), nullptr when none.
    const ElementRecord* FindElementByProbeName(int probe) const;

    bool operator==(const CaseGroundModel&) const = default;
};
