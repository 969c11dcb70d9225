#include "ground/bravkimport.h"

#include <algorithm>
#include <cmath>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge06.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "library/clbe.h"
#include "solver/elementtype.h"

namespace {

using common::CFormat;

/// Longest line taken; the format's lines hold at most a few dozen numbers.
constexpr int kMaxLine = 4096;
/// Most spacings a non-uniform mat takes along one axis.
constexpr int kMaxMeshSpacings = 1000;
constexpr double kDefaultPermittivity = 10.0;
constexpr char kTerminated[] = "\r\nFile reading terminated.";

/// One line without its line end; 1 read, 0 end of the file, -1 longer than kMaxLine.
int ReadBoundedLine(common::TextFile& file, std::string& line) {
    if (!file.ReadPiece(line, kMaxLine + 1))
        return 0;
    if (line.ends_with('\n')) {
        line.pop_back();
    } else if (static_cast<int>(line.size()) > kMaxLine) {
        return -1;
    }
    if (line.ends_with('\r'))
        line.pop_back();
    return 1;
}

/// The numbers of a line: their count, or -1 for a line that holds a word or an undefined number.
int Numbers(const std::string& line, double* values) {
    const int count = ParseNumberList(line, values, kBravkNumbersPerLine);
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return -1;
    return count;
}

bool Ask(const std::string& question) {
    return KyrMessageBox(question, platform::MessageButtons::YesNo, platform::MessageIcon::Question) ==
           platform::MessageResult::Yes;
}

int LineTooLong(int line) {
    KyrMessageBox(CFormat("Line too long in BRAVK data file, line %d", line) + kTerminated);
    return 0;
}

std::string Cleaned(std::string text) {
    return RemoveDashesAndStars(text);
}

/// The element type of a code: 8 the bare-foot model, 9 a horizontal conductor, else the code
/// (codes 1 to 7 are the type numbers of the same elements).
int TypeOfCode(int code) {
    return code == 8 ? ElementType::kBareFoot : code == 9 ? ElementType::kHorizontalConductor : code;
}

}  // namespace

int BravkReadParameters(common::TextFile& file, int wanted, int& line, std::vector<double>& values,
                        const char* word) {
    values.clear();
    const auto enough = [&](int linesRead) {
        return wanted >= 1 ? static_cast<int>(values.size()) >= wanted : linesRead >= -wanted;
    };
    std::string text;
    double numbers[kBravkNumbersPerLine];
    for (int linesRead = 0; !enough(linesRead); ++linesRead) {
        ++line;
        const int got = ReadBoundedLine(file, text);
        if (got < 0)
            return LineTooLong(line);
        const int count = got == 1 ? Numbers(text, numbers) : -1;
        if (count <= 0) {
            KyrMessageBox(CFormat("Insufficient number of %s parameters at line %d.", word, line) +
                          kTerminated);
            return 0;
        }
        values.insert(values.end(), numbers, numbers + count);
    }
    return 1;
}

BravkImport::BravkImport(M139Data& model) : m_model(model) {}
BravkImport::~BravkImport() = default;

int BravkImport::ImportFile(const std::string& path) {
    common::TextFile file;
    if (!file.OpenForReading(path)) {
        KyrMessageBox("Could not open BRAVK data file: " + path);
        return 0;
    }
    return ImportBravkFile(file);
}

int BravkImport::ImportBravkFile(common::TextFile& file) {
    m_file = &file;
    m_line = 0;
    Result result;
    const int completed = ReadFile(result);
    m_file = nullptr;
    // What was read before a stop stays: titles and soil as far as they came, and every element
    // completed before it.
    Apply(result);
    return completed;
}

int BravkImport::ReadLine(std::string& line, int number) {
    const int got = ReadBoundedLine(*m_file, line);
    if (got < 0)
        LineTooLong(number);
    return got;
}

int BravkImport::Read(int wanted, const char* word) {
    return BravkReadParameters(*m_file, wanted, m_line, m_values, word);
}

int BravkImport::ReadFile(Result& result) {
    // Titles: a line of fewer than two characters after cleaning gives its slot to the next line.
    std::array<std::string, 3> titles;
    std::size_t slot = 0;
    std::string line;
    for (int n = 0; n < 3; ++n) {
        const int got = ReadLine(line, n + 1);
        if (got <= 0)
            return got == 0;
        titles[slot] = Cleaned(line);
        if (titles[slot].size() >= 2 && slot < 2)
            ++slot;
    }
    result.titles = titles;

    // Line 4 is not used; line 5 is the soil: rho1, rho2 (ohm-metres) and the top layer's depth.
    for (int n = 0; n < 2; ++n) {
        const int got = ReadLine(line, n + 4);
        if (got <= 0)
            return got == 0;
    }
    double numbers[kBravkNumbersPerLine];
    if (Numbers(line, numbers) >= 3) {
        std::vector<SoilLayer> layers = m_model.CopySoilLayers();
        layers.resize(2, SoilLayer{0.0, 0.0, kDefaultPermittivity});
        layers[0].dThickness = numbers[2] * kMetresPerFoot;
        layers[0].dResistivity = numbers[0];
        layers[1].dThickness = 0.0;
        layers[1].dResistivity = numbers[1];
        result.soil = std::move(layers);
    } else if (!Ask("Soil Parameters Not Found\r\nData File Line: " + line + "\r\n\r\nContinue ?")) {
        return 0;
    }
    m_line = 5;

    // Element records: a description line, a code line, then the code's parameter lines.
    std::string description;
    int got = ReadLine(description, m_line + 1);
    while (got > 0) {
        std::string codeLine;
        got = ReadLine(codeLine, m_line + 2);
        if (got <= 0)
            return got == 0;
        const int codeLineNumber = m_line + 2;
        const int count = Numbers(codeLine, numbers);
        if (count <= 0) {
            m_line += 2;
            got = ReadLine(description, m_line + 1);
            continue;
        }
        const int code = static_cast<int>(std::clamp(numbers[0], -1e9, 1e9));
        if (code == 999)
            return 1;
        if (code < 1 || code > 9) {
            KyrMessageBox(CFormat("Data File Line %d. Invalid Grounding Element Code: %d\r\n%s",
                                  codeLineNumber, code, codeLine.c_str()) +
                          "\r\nFile Reading Terminated.");
            return 0;
        }
        int group = 1;
        if (count == 1) {
            if (!Ask(CFormat("Data File Line %d. Group Number Not Found", codeLineNumber) +
                     "\r\nAssuming group 1.  Continue ?"))
                return 0;
        } else {
            group = static_cast<int>(std::clamp(numbers[1], -1e9, 1e9));
        }

        const int type = TypeOfCode(code);
        std::unique_ptr<Electrode> element = CreateElement(type, &m_model);
        if (!element) {
            KyrMessageBox("Internal Error in ImportBravkFile. (Null Element Pointer)File Reading Terminated");
            return 0;
        }
        m_line = codeLineNumber;
        int built = 0;
        switch (code) {
            case 1:
                built = BravkUniformGroundMat(*element);
                break;
            case 2:
                built = BravkHorizontalConductor(*element);
                break;
            case 3:
                built = BravkGroundRod(*element);
                break;
            case 4:
                built = BravkFence(*element);
                break;
            case 5:
                built = BravkGroundRodArray(*element);
                break;
            case 6:
                built = BravkNonUniformGroundMat(*element);
                break;
            case 7:
                built = BravkPlanarElectrode(*element);
                break;
            case 8:
                built = BravkBareFootModel(*element);
                break;
            default:
                built = BravkSlantConductor(*element);
                break;
        }
        if (!built)
            return 0;
        element->nParameters = static_cast<int>(element->vParameters.size());

        const ElementDirective* directive = FindElementDirective(type);
        if (directive != nullptr && directive->iActive) {
            element->sGroup = group == 1 ? std::string("MAIN-GND") : CFormat("GROUP-%d", group);
            element->iSelected = 1;
            element->sName = Cleaned(description);
            element->ParametersToGeometry();
            if (const std::string fault = element->RangeFault(); fault.empty()) {
                result.elements.push_back(std::move(element));
            } else if (!Ask(CFormat("Data File Line %d. The %s \"%s\" %s and is not imported.",
                                    codeLineNumber, element->sCode.c_str(), element->sName.c_str(),
                                    fault.c_str()) +
                            "\r\nContinue ?")) {
                return 0;
            }
        } else {
            const std::string name = directive != nullptr ? directive->sDescription : std::string();
            if (!Ask(name + " is not presently supported" + "\r\nContinue ?"))
                return 0;
        }
        got = ReadLine(description, m_line + 1);
    }
    return got == 0;
}

void BravkImport::Apply(Result& result) {
    m_model.DeselectAll();
    if (result.titles) {
        m_model.sFrameTitle = (*result.titles)[0];
        m_model.sFrameNotes[0] = (*result.titles)[1];
        m_model.sFrameNotes[1] = (*result.titles)[2];
    }
    if (result.soil) {
        auto lock = m_model.LockSoilData();
        m_model.vSoilLayers = std::move(*result.soil);
        m_model.iSoilModelType = 0;
    }
    // The imported elements come in selected, as one step that Undo takes back.
    GroundCommit commit(m_model);
    for (auto& element : result.elements)
        m_model.vSelection.push_back(commit.Add(std::move(element)));
    commit.Push("Import BRAVK File");
}

void BravkImport::SetConductor(Electrode& element, const char* type, double diameter) const {
    element.sCondName = type;
    element.sCondSize = g_Lbe.FindConductorSizeByDiameter(type, diameter);
}

int BravkImport::BravkUniformGroundMat(Electrode& element) {
    if (!Read(8, "Uniform Ground Mat"))
        return 0;
    const auto& f = m_values;
    // The mat's own bound on its meshes: a damaged count would ask for billions of conductors.
    const auto meshes = [](double count) { return count >= 0.0 && count <= GRD_GE01::kMaxMeshes; };
    if (!meshes(f[6]) || !meshes(f[7])) {
        KyrMessageBox(
            CFormat("Invalid Number of Meshes for Uniform Ground Mat (Reading Past Line %d).", m_line) +
            kTerminated);
        return 0;
    }
    using Mat = GRD_GE01::Param;
    auto& p = element.vParameters;
    p.resize(std::max<std::size_t>(p.size(), Mat::kMeshesY + 1));
    p[Mat::kCentreX] = f[0];
    p[Mat::kCentreY] = f[1];
    p[Mat::kSpacingX] = f[2];
    p[Mat::kSpacingY] = f[3];
    p[Mat::kDepth] = f[5];
    p[Mat::kMeshesX] = f[6];
    p[Mat::kMeshesY] = f[7];
    SetConductor(element, "COPPER", f[4]);
    return 1;
}

int BravkImport::BravkHorizontalConductor(Electrode& element) {
    if (!Read(6, "Horizontal Conductor"))
        return 0;
    const auto& f = m_values;
    const double half = f[3] / 2.0;
    const int direction = static_cast<int>(std::clamp(f[5], -1e9, 1e9));
    bool alongY = direction == 2;
    if (direction != 1 && direction != 2) {
        if (!Ask(CFormat("Invalid Direction Code for Horizontal Condctor (Reading Past Line %d).", m_line) +
                 "\r\nAssuming X Directed conductor.\r\nContinue ?"))
            return 0;
        alongY = false;
    }
    using Conductor = GRD_GE02::Param;
    auto& p = element.vParameters;
    p.resize(std::max<std::size_t>(p.size(), Conductor::kCount));
    p[Conductor::kX1] = alongY ? f[0] : f[0] - half;
    p[Conductor::kY1] = alongY ? f[1] - half : f[1];
    p[Conductor::kX2] = alongY ? f[0] : f[0] + half;
    p[Conductor::kY2] = alongY ? f[1] + half : f[1];
    p[Conductor::kDepth] = -f[2];
    SetConductor(element, "COPPER", f[4]);
    return 1;
}

int BravkImport::BravkGroundRod(Electrode& element) {
    if (!Read(5, "Ground Rod"))
        return 0;
    const auto& f = m_values;
    using Rod = GRD_GE03::Param;
    auto& p = element.vParameters;
    p.resize(std::max<std::size_t>(p.size(), Rod::kLength + 1));
    p[Rod::kX] = f[0];
    p[Rod::kY] = f[1];
    p[Rod::kDepth] = -f[2] - f[3] / 2.0;
    p[Rod::kLength] = f[3];
    SetConductor(element, "COP_CLAD", f[4]);
    return 1;
}

int BravkImport::BravkFence(Electrode& element) {
    if (!Read(8, "Fence"))
        return 0;
    const auto& f = m_values;
    const double dx = f[2] - f[0];
    const double dy = f[3] - f[1];
    const double length = std::hypot(dx, dy);
    // The posts run along the line from the first point towards the second: without a line there
    // is no direction to place them in.
    if (!(length > 0.0) || !std::isfinite(length)) {
        KyrMessageBox(
            CFormat("Invalid Fence Data (Reading Past Line %d).\r\nThe two fence points coincide.", m_line) +
            kTerminated);
        return 0;
    }
    const double posts = std::clamp(std::trunc(f[5]), -1e9, 1e9);
    const double run = (posts - 1.0) * f[4];
    element.vParameters = {
        f[6], 12.0, f[4], 2.0, f[0], f[1], f[0] + run * dx / length, f[1] + run * dy / length};
    SetConductor(element, "ALU_PIPE", f[7]);
    return 1;
}

int BravkImport::BravkGroundRodArray(Electrode& element) {
    if (!Read(9, "Ground Rod Array"))
        return 0;
    const auto& f = m_values;
    double depth = -f[2] - f[7] / 2.0;
    if (depth < 0.0) {
        KyrMessageBox("Invalid Ground Rod Array Burial Depth - Assuming 1.5 feet");
        depth = 1.5;
    }
    auto& p = element.vParameters;
    p.resize(std::max<std::size_t>(p.size(), 8));
    p[0] = f[0];
    p[1] = f[1];
    p[2] = f[3];
    p[3] = f[4];
    p[4] = depth;
    p[5] = f[5];
    p[6] = f[7];
    p[7] = f[6];
    SetConductor(element, "COP_CLAD", f[8]);
    return 1;
}

int BravkImport::BravkNonUniformGroundMat(Electrode& element) {
    if (!Read(-3, "Non-Uniform Ground Mat"))
        return 0;
    const auto& f = m_values;
    if (f.size() < 6) {
        return Ask(CFormat("Insufficient Data for Nonuniform Ground Mat (Reading Past Line %d).", m_line) +
                   "\r\n.\r\nContinue ?")
                   ? 1
                   : 0;
    }
    // Counts beyond what three lines can hold are refused below like any short list; they are
    // held to a sane size so that a damaged count cannot ask for a huge parameter list.
    const auto count = [](double value) {
        return static_cast<std::size_t>(std::clamp(std::trunc(value), 0.0, double{kMaxMeshSpacings}));
    };
    const std::size_t nx = count(f[4]);
    const std::size_t ny = count(f[5]);
    using Mat = GRD_GE06::Param;
    auto& p = element.vParameters;
    p.resize(Mat::kSpacings + nx + ny, 0.0);
    p[Mat::kCentreX] = f[0];
    p[Mat::kCentreY] = f[1];
    p[Mat::kDepth] = f[3];
    // The counts the list was sized with, so that a list kept after the question below still
    // holds every spacing its counts announce.
    p[Mat::kCountX] = static_cast<double>(nx);
    p[Mat::kCountY] = static_cast<double>(ny);
    SetConductor(element, "COPPER", f[2]);
    const bool countsValid =
        f[4] >= 0.0 && f[5] >= 0.0 && f[4] < kMaxMeshSpacings + 1 && f[5] < kMaxMeshSpacings + 1;
    if (!countsValid || f.size() < 6 + nx + ny) {
        return Ask(CFormat("Insufficient Mesh Size Data for Nonuniform Ground Mat (File Line %d).", m_line) +
                   "\r\n.\r\nContinue ?")
                   ? 1
                   : 0;
    }
    std::copy(f.begin() + 6, f.begin() + 6 + static_cast<std::ptrdiff_t>(nx + ny),
              p.begin() + Mat::kSpacings);
    return 1;
}

int BravkImport::BravkPlanarElectrode(Electrode& element) {
    if (!Read(6, "Planar Electrode"))
        return 0;
    auto& p = element.vParameters;
    p.resize(std::max<std::size_t>(p.size(), 6));
    std::copy(m_values.begin(), m_values.begin() + 6, p.begin());
    return 1;
}

int BravkImport::BravkBareFootModel(Electrode& element) {
    if (!Read(2, "Bare Foot Model"))
        return 0;
    auto& p = element.vParameters;
    p.resize(std::max<std::size_t>(p.size(), 2));
    p[0] = m_values[0];
    p[1] = m_values[1];
    return 1;
}

int BravkImport::BravkSlantConductor(Electrode& element) {
    if (!Read(6, "Slant Horizontal Conductor"))
        return 0;
    const auto& f = m_values;
    using Conductor = GRD_GE02::Param;
    auto& p = element.vParameters;
    p.resize(std::max<std::size_t>(p.size(), Conductor::kCount));
    p[Conductor::kX1] = f[0];
    p[Conductor::kY1] = f[1];
    p[Conductor::kX2] = f[2];
    p[Conductor::kY2] = f[3];
    p[Conductor::kDepth] = -f[4];
    SetConductor(element, "COPPER", f[5]);
    return 1;
}
