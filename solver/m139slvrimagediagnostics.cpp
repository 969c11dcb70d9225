// The image-method diagnostics of the editor: for a test system of one conductor and a node element,
// or of two conductors, the potentials by the real image series against those by complex images.

#include <cmath>
#include <tuple>

#include "common/appdefaults.h"
#include "common/numberformat.h"
#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "solver/ccondseg.h"
#include "solver/conductorcurrentreport.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "solver/programmodes.h"
#include "solver/segmentationscope.h"
#include "solver/segmenttable.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"

namespace {

constexpr int kImageSeriesModel = 2;
constexpr int kComplexImagesModel = 3;

bool IsStraightConductor(int type) {
    return type == 2 || type == 3 || type == 10;
}

}  // namespace

std::vector<std::pair<std::string, int>> M139Slvr::ImageMethodDiagnosticLines() {
    std::vector<std::pair<std::string, int>> lines;
    if (pModel == nullptr)
        return lines;
    const int keptModel = m_soil.iSoilModel;
    if (!SetupSoilModel(-1.0, 1, 0))
        return lines;
    std::vector<SolverElement*> conductors;
    SolverElement* node = nullptr;
    for (int i = 0; i < pModel->GetElementCount(); ++i) {
        SolverElement* element = pModel->ElementAt(i);
        if (element == nullptr)
            continue;
        if (IsStraightConductor(element->GetTypeCode()))
            conductors.push_back(element);
        else if (element->GetTypeCode() == ElementType::kNodeInterface)
            node = element;
    }
    SegmentTable segments;
    SegmentationScope scope(this);
    auto produce = [&segments](SolverElement* element, int index) {
        element->ParametersToGeometry();
        element->Segment(segments, index, index);
    };
    if (conductors.size() == 1 && node != nullptr) {
        produce(conductors[0], 0);
        if (segments.Count() == 1) {
            CCondSeg& s = segments[0];
            s.UpdateGeometry(1);
            m_soil.iSoilModel = kImageSeriesModel;
            const double real = s.PointVdf(node->GetNodePosition());
            m_soil.iSoilModel = kComplexImagesModel;
            const double complex = s.PointVdf(node->GetNodePosition());
            lines = {{"REAL IMAGE METHOD", 0},
                     {"Vdf To Point = " + FormatNumberFixed(real) + " Ohms", 1},
                     {"COMPLEX IMAGE METHOD", 2},
                     {"Vdf To Point = " + FormatNumberFixed(complex) +
                          " Ohms, Error = " + FormatNumberFine((complex - real) * 100.0 / real) + " %",
                      1}};
        }
    } else if (conductors.size() == 2) {
        produce(conductors[0], 0);
        produce(conductors[1], 1);
        if (segments.Count() == 2) {
            CCondSeg& a = segments[0];
            CCondSeg& b = segments[1];
            a.UpdateGeometry(1);
            b.UpdateGeometry(1);
            for (auto [model, title, mode] : {std::tuple{kImageSeriesModel, "REAL IMAGE METHOD", 0},
                                              std::tuple{kComplexImagesModel, "COMPLEX IMAGE METHOD", 2}}) {
                m_soil.iSoilModel = model;
                lines.emplace_back(title, mode);
                lines.emplace_back("dRself = " + FormatNumberFixed(a.SelfVdf()) + ", " +
                                       FormatNumberFixed(b.SelfVdf()) + " Ohms",
                                   1);
                lines.emplace_back("dRmut  = " + FormatNumberFixed(a.MutualVdf(b)) + ", " +
                                       FormatNumberFixed(b.MutualVdf(a)) + " Ohms",
                                   1);
            }
        }
    }
    m_soil.iSoilModel = keptModel;
    return lines;
}

void M139Slvr::DrawImageMethodDiagnostics(platform::Dc& dc) {
    if (g_KyrEditMode != 1)
        return;
    for (const auto& [text, mode] : ImageMethodDiagnosticLines())
        DrawDiagnosticLine(dc, text, mode);
}

void DrawDiagnosticLine(platform::Dc& dc, const std::string& text, int mode) {
    static int line = 0;
    line = mode == 0 ? 1 : line + mode;
    platform::Font font;
    font.face = "Courier";
    font.height = 16;
    font.family = platform::FontFamily::Modern;
    render::ScopedFont scoped(dc, font);
    dc.SetTextColor(platform::Rgb(0, 0, 0));
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.TextOut(30, 100 + 16 * line, text);
}
