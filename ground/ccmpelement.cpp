#include "ground/ccmpelement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/textfile.h"
#include "common/textpieces.h"
#include "common/tokenizer.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/elementeditstate.h"
#include "elements/elementfactory.h"
#include "geometry/point3d.h"
#include "ground/cmpfileline.h"
#include "render/viewtransform.h"

CCmpElement::CCmpElement() = default;
CCmpElement::~CCmpElement() = default;

int CCmpElement::Read(common::TextFile& file, ElementHost* host) {
    std::string line;
    CmpFileLine words;
    while (file.ReadLine(line)) {
        if (!words.Split(line))
            continue;
        const std::string& key = words.Key();
        if (key == "END_ELEMENT")
            break;
        if (key == "ELECTRODE") {
            // A code without an element class reads nothing: its record's lines are then passed
            // over here, none of them being a keyword of the entry.
            std::unique_ptr<Electrode> electrode = CreateElementByCode(words.Word(1), host);
            if (!electrode)
                continue;
            // A piece with values no element can mean is left out, as a piece that cannot be read.
            if (electrode->ReadData(file) && electrode->RangeFault().empty() &&
                vElectrodes.size() < kMaxCmpElectrodes) {
                electrode->UpdateConductorRadius();
                vElectrodes.push_back(std::move(electrode));
            }
        } else if (key == "DIMENSIONS") {
            dDimX = words.Real(1);
            dDimY = words.Real(2);
            dDimZ = words.Real(3);
        } else if (key == "CLASS") {
            iClass = words.Int(1);
        } else if (key == "MANUF") {
            if (words.Count() >= 2)
                sManufacturer = words.Rest();
        }
    }
    Normalize();
    return vElectrodes.empty() ? 0 : 1;
}

void CCmpElement::Write(common::TextFile& file) {
    sName = common::TrimWhite(sName);
    sManufacturer = common::TrimWhite(sManufacturer);
    file.WriteString("ELEMENT " + OneLineText(sName) + "\n");
    file.WriteString("MANUF " + OneLineText(sManufacturer) + "\n");
    file.WriteString(common::CFormat("CLASS %d\n", iClass));
    file.WriteString(common::CFormat("DIMENSIONS %.4f %.4f %.4f\n", dDimX, dDimY, dDimZ));
    for (auto& electrode : vElectrodes)
        electrode->WriteData(file);
    file.WriteString("END_ELEMENT\n");
}

void CCmpElement::Normalize() {
    if (vElectrodes.empty())
        return;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    Point3D low(kInf, kInf, kInf);
    Point3D high(-kInf, -kInf, -kInf);
    for (const auto& electrode : vElectrodes) {
        // An element without an extent leaves the corners as they are.
        Point3D minimum(kInf, kInf, kInf);
        Point3D maximum(-kInf, -kInf, -kInf);
        electrode->GetExtent(minimum, maximum);
        low.SetMin(low, minimum);
        high.SetMax(high, maximum);
    }
    const auto span = [](double a, double b) { return b >= a && std::isfinite(b - a) ? b - a : 0.0; };
    dDimX = span(low.x, high.x);
    dDimY = span(low.y, high.y);
    dDimZ = span(low.z, high.z);
    const auto middle = [](double a, double b) {
        const double m = (a + b) / 2.0;
        return b >= a && std::isfinite(m) ? m : 0.0;
    };
    const double dx = -middle(low.x, high.x);
    const double dy = -middle(low.y, high.y);
    const EditorViewState noSnaps;  // the component moves as a whole, onto nothing
    for (auto& electrode : vElectrodes) {
        electrode->iSelectGroup = 1;
        ElementEditState wholeElement;  // drag mode 0: the whole element moves
        electrode->BeginDrag(wholeElement, 0.0, 0.0, 0.0);
        electrode->DragTo(wholeElement, noSnaps, dx, dy, 0.0, 0);
    }
}

std::string CCmpElement::DimensionText() const {
    return common::CFormat("DX=%.1f', DY=%.1f', DZ=%.1f'", dDimX * kFeetPerMetre, dDimY * kFeetPerMetre,
                           dDimZ * kFeetPerMetre);
}

void CCmpElement::DrawPreview(platform::Dc& dc, const platform::IntRect& box, int viewMode, int currentLayer,
                              int foundationLayer, double azimuth) {
    const double w = box.right - box.left;
    const double h = box.bottom - box.top;
    // A flat entry (a single rod has no width) is fitted by the extents it has; one without any
    // extent is drawn one pixel a metre.
    const auto fit = [](std::initializer_list<double> ratios) {
        double best = std::numeric_limits<double>::infinity();
        for (double r : ratios)
            if (std::isfinite(r) && r > 0.0)
                best = std::min(best, r);
        return std::isfinite(best) ? best : 1.0;
    };
    ViewTransform view;
    view.iProjection = viewMode + 1;
    view.dPixelFactor = 1.0;
    view.dGlyphFactor = 1.0;
    view.rcClient = box;
    view.SetClipRect();
    view.dOriginX = (box.left + box.right) / 2;
    switch (viewMode) {
        case 0:
            view.dScale = 0.9 * fit({w / dDimX, h / dDimY});
            view.dOriginY = (box.top + box.bottom) / 2;
            break;
        case 1:
            view.dScale = 0.9 * fit({w / dDimX, h / dDimZ});
            view.dOriginY = 0.95 * box.bottom + 0.05 * box.top;
            break;
        case 2:
            view.dScale = 0.9 * fit({w / dDimY, h / dDimZ});
            view.dOriginY = 0.95 * box.bottom + 0.05 * box.top;
            break;
        default:
            view.dScale = 0.8 * fit({h / dDimZ, w / dDimX, w / dDimY});
            view.dOriginY = 0.8 * box.bottom + 0.2 * box.top;
            view.dElevation = 0.5;
            view.dAzimuth = azimuth;
            view.dEyeDistance = 5.0 * std::max({dDimX, dDimY, dDimZ});
            break;
    }
    view.dSinElevation = std::sin(view.dElevation);
    view.dCosElevation = std::cos(view.dElevation);
    view.dSinAzimuth = std::sin(view.dAzimuth);
    view.dCosAzimuth = std::cos(view.dAzimuth);

    // The electrodes take the pens of the layers they will go to.
    std::vector<int> saved;
    saved.reserve(vElectrodes.size());
    for (auto& electrode : vElectrodes) {
        saved.push_back(electrode->iGndLayer);
        if (electrode->iGndLayer == 1)
            electrode->iGndLayer = currentLayer;
        else if (electrode->iGndLayer == 2)
            electrode->iGndLayer = foundationLayer;
    }
    for (auto& electrode : vElectrodes)
        electrode->Draw2D(dc, view);
    for (std::size_t i = 0; i < vElectrodes.size(); ++i)
        vElectrodes[i]->iGndLayer = saved[i];
}
