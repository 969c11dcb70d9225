// Services that element classes share: conductor data, snapping, colours and pens, DXF layer,
// report line and attribute copy.

#include <cmath>
#include <iterator>
#include <string>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/lengthunits.h"
#include "common/lookups.h"
#include "common/messagebox.h"
#include "elements/dxf/dxflayername.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "elements/elementhost.h"
#include "elements/groundlayer.h"
#include "elements/materialitem.h"
#include "library/clbe.h"
#include "render/viewtransform.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "solver/segmentationscope.h"

namespace {

/// Frequency of the conductor look-ups, Hz.
constexpr double kDefaultSystemFrequency = 60.0;
/// Conductor radius, metres, of a conductor the data library does not know.
constexpr double kFallbackConductorRadius = 0.01;

/// Makes a dragged point's segment from its anchor exactly axis-parallel when it is nearly so;
/// returns whether it was.
bool Straighten(Point3D& p, const Point3D& anchor, double tolerance) {
    const double dx = std::fabs(p.x - anchor.x);
    const double dy = std::fabs(p.y - anchor.y);
    // The tolerance is a ratio, not a distance. With 0.1, offsets dx = 0.5 and dy = 10 give 1 >
    // 0.5, so x snaps to the anchor; with dx = 2 the point stays. A point lying on its anchor
    // passes neither test and returns false.
    if (dy * tolerance > dx) {
        p.x = anchor.x;
        return true;
    }
    if (dx * tolerance > dy) {
        p.y = anchor.y;
        return true;
    }
    return false;
}

}  // namespace

double Electrode::GetSystemFrequency() const {
    // The solver segmenting the element knows the frequency of its solve; otherwise the case's.
    const M139Slvr* solver = SegmentationScope::Current();
    // The document's solver is asked only when no segmentation is running; with neither, the
    // default frequency applies.
    if (solver == nullptr && pDocument != nullptr)
        solver = pDocument->GetSolver();
    return solver != nullptr ? solver->AnalysisFrequency() : kDefaultSystemFrequency;
}

// Returns 1 with resistance in ohms per metre and diameter in metres. An unknown conductor brings
// up a message box and returns 0, with resistance and diameter left as the caller had them.
// Permeability goes straight to the library call.
int Electrode::GetConductorParameters(double& resistance, double& diameter, double& permeability) {
    double ohmsPerMile = 0.0;
    double gmr = 0.0;
    double inches = 0.0;
    double ampacity = 0.0;
    if (!g_Lbe.GetConductorData(GetSystemFrequency(), sCondName, sCondSize, ohmsPerMile, gmr, inches,
                                ampacity, permeability)) {
        KyrMessageBox("Unable to locate parameters of conductor type " + sCondName + ", size " + sCondSize +
                      "\r\nGround Electrode Name: " + sName);
        return 0;
    }
    resistance = ohmsPerMile / kMetresPerMile;
    // The library gives inches: 0.5 becomes 0.0127 m.
    diameter = inches * kMetresPerInch;
    return 1;
}

double Electrode::ConductorRadiusFromLibrary() const {
    double resistance = 0.0;
    double gmr = 0.0;
    double inches = 0.0;
    double ampacity = 0.0;
    double permeability = 0.0;
    // Looks up at frequency 0, since just the diameter is used here, and falls back to a fixed
    // radius without a message.
    if (!g_Lbe.GetConductorData(0.0, sCondName, sCondSize, resistance, gmr, inches, ampacity, permeability))
        return kFallbackConductorRadius;
    // Half the diameter: 0.5 inch gives a radius of 0.00635 m.
    return inches * 0.5 * kMetresPerInch;
}

// Returns 1 when p has been moved to a found point; in the other cases p stays as it was.
int Electrode::SnapToConductor(const EditorViewState& state, Point3D& p) {
    if (!(state.iLineSnap || state.iVertexSnap) || !pDocument)
        return 0;
    Point3D found = p;
    if (!pDocument->FindNearestElementPoint(state, p, found))
        return 0;
    p = found;
    return 1;
}

// Snaps a dragged point by the modes switched on. With line and ortho snap together, straightening
// goes first and the nearest point is the fallback; with vertex snap and no line snap, the nearest
// point goes first and straightening is the fallback. With ortho and line snap not both on, line
// snap uses the nearest point alone.
int Electrode::SnapDragPoint(const EditorViewState& state, Point3D& p, const Point3D& anchor) {
    Point3D found = p;
    // Captures p by reference, so the search starts from p as it stands at the call.
    auto nearestPoint = [&]() { return pDocument && pDocument->FindNearestElementPoint(state, p, found); };
    const double tolerance = state.dOrthoSnapTolerance;
    if (state.iLineSnap && state.iOrthoSnap) {
        if (Straighten(p, anchor, tolerance)) {
            // The straightened point is kept, and 1 returned, even when this search finds nothing.
            if (pDocument && pDocument->GetPousTisKathetou(state, anchor, p, found))
                p = found;
            return 1;
        }
        if (!nearestPoint())
            return 0;
        p = found;
        return 1;
    }
    if (!state.iLineSnap && !state.iVertexSnap) {
        // Ortho snap alone may move p although 0 is returned, so 0 does not mean an unchanged
        // point.
        if (state.iOrthoSnap)
            Straighten(p, anchor, tolerance);
        return 0;
    }
    if (nearestPoint()) {
        p = found;
        return 1;
    }
    // With ortho snap on, this is reached with vertex snap but no line snap, as the pair of line
    // and ortho has returned above.
    return state.iOrthoSnap && Straighten(p, anchor, tolerance);
}

platform::Color Electrode::GetDrawColor() const {
    // A highlight index from a damaged file beyond the eight colours is not a highlight.
    if (iHighlight > 0 && iHighlight < static_cast<int>(g_HighlightColors.size()))
        return g_HighlightColors[static_cast<std::size_t>(iHighlight)];
    // Highlight goes before selection, and selection before the layer colour; without a layer the
    // colour is black.
    if (iSelected)
        return platform::Rgb(255, 0, 0);
    const GroundLayer* layer = Layer();
    return layer ? layer->colour : platform::Rgb(0, 0, 0);
}

platform::Pen Electrode::LayerPen(const ViewTransform& view) const {
    const GroundLayer* layer = Layer();
    // An element without a layer is drawn as line type 0, in the view's own pen width.
    const int lineType = layer ? layer->iLineType : 0;
    // Width 0 stays for the dotted and dashed types and for an unknown type, which is drawn solid.
    platform::Pen pen{platform::PenStyle::Solid, 0, GetDrawColor()};
    switch (lineType) {
        case 0:
            pen.width = view.iPenWidth;
            break;
        case 1:
            pen.style = platform::PenStyle::Dot;
            break;
        case 2:
            pen.style = platform::PenStyle::Dash;
            break;
        case 3:
            pen.style = platform::PenStyle::DashDot;
            break;
        case 4:
            pen.width = 2;
            break;
        case 5:
            pen.width = 3;
            break;
        default:
            break;
    }
    return pen;
}

platform::Color Electrode::GetColor() {
    // The search is case-sensitive and the first match wins: "COPPER CLAD STEEL" holds both "COP"
    // and "ST" and gets the copper colour.
    if (sCondName.find("COP") != std::string::npos)
        return platform::Rgb(160, 130, 0);
    if (sCondName.find("AL") != std::string::npos)
        return platform::Rgb(190, 190, 190);
    if (sCondName.find("ST") != std::string::npos)
        return platform::Rgb(120, 120, 190);
    return platform::Rgb(150, 150, 150);
}

int Electrode::WriteDxfLayer(std::string& text) const {
    const GroundLayer* layer = Layer();
    // Group code 8 carries the layer name in DXF, with code and value on lines of their own. The
    // text is replaced, not appended to.
    text = "8\n" + DxfLayerName(layer ? layer->sTitle : std::string(), iGndLayer) + "\n";
    return 1;
}

void Electrode::InvalidateEquiScales() {
    if (!pDocument)
        return;
    for (int i = 0; i < pDocument->GetElementCount(); ++i) {
        Electrode* element = pDocument->GetElementAt(i);
        // Plot scales alone are told to drop their legend; null entries are skipped.
        if (element && element->iType == ElementType::kPlotScale)
            element->InvalidateLegend();
    }
}

std::string Electrode::FormatReportLine() const {
    Point3D minimum;
    Point3D maximum;
    GetExtent(minimum, maximum);
    std::string line =
        common::CFormat("%10s %10s %10.2f %10.2f %10s %10s\n", sCode.c_str(), sGroup.c_str(),
                        0.5 * (minimum.x + maximum.x) * kFeetPerMetre,
                        0.5 * (minimum.y + maximum.y) * kFeetPerMetre, sCondName.c_str(), sCondSize.c_str());
    DebugWrite(line);
    return line;
}

void Electrode::CopyAttributesTo(Electrode& target) {
    // Defaults go in first, so a text that is empty here leaves the target with its default, not
    // with its former value. The numbers below are copied whatever they hold.
    target.SetDefaults();
    auto copyIfSet = [](const std::string& from, std::string& to) {
        if (!from.empty())
            to = from;
    };
    copyIfSet(sGroup, target.sGroup);
    copyIfSet(sName, target.sName);
    copyIfSet(sCondName, target.sCondName);
    copyIfSet(sCondSize, target.sCondSize);
    copyIfSet(sSdaGroup, target.sSdaGroup);
    target.iSelectGroup = iSelectGroup;
    target.iGndLayer = iGndLayer;
    target.dStrikingFactor = dStrikingFactor;
    target.dGroundLevel = dGroundLevel;
}

// Unlike GetConductorParameters, a failed look-up shows no message box: the conductor is noted
// with the solver, if there is one, and 0 returned.
int Electrode::CheckConductorDiameter(double& inches) {
    double resistance = 0.0;
    double gmr = 0.0;
    double ampacity = 0.0;
    double permeability = 0.0;
    if (g_Lbe.GetConductorData(0.0, sCondName, sCondSize, resistance, gmr, inches, ampacity, permeability))
        return 1;
    if (M139Slvr* solver = SegmentingSolver())
        solver->NoteMissingConductor(sCondName + "/" + sCondSize);
    return 0;
}

int Electrode::CheckRemovalForDiameter(int& remove, const std::function<bool(double inches)>& tooSmall) {
    // Cleared before the look-up, so an element whose conductor is unknown is not marked for
    // removal. The return value tells whether the test could be made, not its outcome.
    remove = 0;
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return 0;
    remove = tooSmall(inches) ? 1 : 0;
    return 1;
}

void Electrode::ReportCheckFault(const std::string& text) {
    M139Slvr* solver = SegmentingSolver();
    if (!solver)
        return;
    solver->ReportWarning(text);
}

void Electrode::ReportCheckNote(const std::string& text) {
    if (M139Slvr* solver = SegmentingSolver())
        solver->ReportCheckNote(text);
}

bool Electrode::IsShorterThanDiameters(double length, double inches, double diameters) {
    // Both sides are in feet. For 3 m, 0.5 inch and 300 diameters, 9.84 is less than 300 * 0.5 /
    // 12 = 12.5, so the answer is true.
    return length * kFeetPerMetre < diameters * inches / 12.0;
}

int Electrode::HandOverPieces(std::vector<std::unique_ptr<Electrode>>& made,
                              std::vector<std::unique_ptr<Electrode>>& pieces) {
    // Ownership moves to the caller's list, after the pieces already there; the emptied pointers
    // are then cleared from the source.
    pieces.insert(pieces.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    made.clear();
    return 1;
}

int Electrode::ExplodeIntoPieces(std::vector<std::unique_ptr<Electrode>>& pieces, int type, std::size_t count,
                                 const std::function<std::vector<double>(std::size_t k)>& parameters) const {
    // Pieces gather here first, so a failure halfway leaves the caller's list untouched. A count
    // of 0 succeeds and adds nothing.
    std::vector<std::unique_ptr<Electrode>> made;
    for (std::size_t k = 0; k < count; ++k) {
        auto piece = MakeConductorPiece(type, parameters(k));
        if (!piece)
            return 0;
        made.push_back(std::move(piece));
    }
    return HandOverPieces(made, pieces);
}

// The parameters are not checked here, so the caller must pass a set that the type accepts.
// Returns null when the factory makes no element.
std::unique_ptr<Electrode> Electrode::MakeConductorPiece(int type, std::vector<double> parameters) const {
    std::unique_ptr<Electrode> piece = CreateElement(type, pDocument);
    if (!piece)
        return nullptr;
    piece->vParameters = std::move(parameters);
    // The count is kept in step with the vector before the geometry is derived from it.
    piece->nParameters = static_cast<int>(piece->vParameters.size());
    piece->sCondName = sCondName;
    piece->sCondSize = sCondSize;
    piece->sGroup = sGroup;
    piece->iGndLayer = iGndLayer;
    piece->ParametersToGeometry();
    // Called after the conductor name and size have been copied and the geometry set.
    piece->UpdateConductorRadius();
    return piece;
}

// The length comes in feet whichever units are in use: 100 feet is listed as 30.48 meters when
// English units are off.
MaterialItem Electrode::ConductorLengthItem(double feet) const {
    MaterialItem item;
    item.sDescription = sCondName + "/" + sCondSize;
    if (g_EnglishUnits) {
        item.dQuantity = feet;
        item.sUnit = "feet";
    } else {
        item.dQuantity = feet * kMetresPerFoot;
        item.sUnit = "meters";
    }
    return item;
}

MaterialItem Electrode::AerialLengthItem(double feet) const {
    MaterialItem item = ConductorLengthItem(feet);
    item.sDescription += " (aerial)";
    return item;
}

std::string Electrode::GetLayerTitle() const {
    // Layers count from 0 but are shown from 1, so without a document layer 0 reads "Layer #1".
    return pDocument ? pDocument->GetLayerTitle(iGndLayer) : common::CFormat("Layer #%d", iGndLayer + 1);
}

int Electrode::BeginDxfEntity(double& factor, std::string& layer) const {
    // Without a scale factor the entity is given up before the layer text is touched.
    if (!GetDxfScaleFactor(factor))
        return 0;
    return WriteDxfLayer(layer);
}

// The flag decides which check runs first, and so which failure shows when both would fail: with
// it set, the message about the dimensions comes up before the scale factor is asked for. Both
// must pass before the layer text is written.
int Electrode::BeginDxfEntity(const char* className, bool dimensionsFirst, double& factor,
                              std::string& layer) const {
    const auto dimensionsValid = [className]() {
        if (iDxfDimensions == 0 || iDxfDimensions == 1)
            return true;
        KyrMessageBox(common::CFormat("Invalid iDxfDimensions in %s::WriteDXF()", className));
        return false;
    };
    if (dimensionsFirst && !dimensionsValid())
        return 0;
    if (!GetDxfScaleFactor(factor))
        return 0;
    if (!dimensionsFirst && !dimensionsValid())
        return 0;
    return WriteDxfLayer(layer);
}
