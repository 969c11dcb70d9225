#include "elements/electrode.h"

#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "elements/editorviewstate.h"
#include "elements/elementdirectives.h"
#include "elements/elementeditstate.h"
#include "elements/elementfactory.h"
#include "elements/elementhost.h"
#include "elements/groundlayer.h"
#include "elements/materialitem.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

Electrode::Electrode(ElementHost* host) : pDocument(host), pM139Slvr(host ? host->GetSolver() : nullptr) {}

Electrode::~Electrode() = default;

void Electrode::ApplyDirectiveDefaults(int type, int shapeCode, int pickPriority, bool conductor) {
    iShapeCode = shapeCode;
    iPickPriority = pickPriority;
    iDragMode = 0;
    iType = type;
    sGroup = g_DefaultNodeName;
    bGroundingModel = 1;
    iGndLayer = pDocument ? pDocument->GetCurrentLayer() : 0;
    if (const ElementDirective* row = FindElementDirective(type)) {
        sClassLabel = row->sClassLabel;
        sCode = row->sCode;
        sName = row->sDescription;
        iCategory = row->iCategory;
    }
    if (conductor) {
        sCondName = g_DefaultConductorMaterial;
        sCondSize = g_DefaultConductorSize;
    }
}

void Electrode::ApplyNonConductorDefaults(int type, int shapeCode, int pickPriority, bool grounded) {
    ApplyDirectiveDefaults(type, shapeCode, pickPriority, false);
    sGroup.clear();
    bGroundingModel = grounded ? 1 : 0;
    sCondName = "N/A";
    sCondSize = "N/A";
}

void Electrode::SetParameters(std::vector<double> values) {
    vParameters = std::move(values);
    nParameters = static_cast<int>(vParameters.size());
}

std::unique_ptr<Electrode> Electrode::Substitute(int type, std::vector<double> parameters) {
    std::unique_ptr<Electrode> target = CreateElement(type, pDocument);
    if (!target)
        return nullptr;
    CopyAttributesTo(*target);
    target->SetParameters(std::move(parameters));
    target->ParametersToGeometry();
    return target;
}

const GroundLayer* Electrode::Layer() const {
    if (!pDocument || iGndLayer < 0 || iGndLayer >= kGroundLayerCount)
        return nullptr;
    return pDocument->GetGroundLayer(iGndLayer);
}

std::unique_ptr<Electrode> Electrode::Clone() {
    return nullptr;
}

int Electrode::IsInsideLimits(const ViewTransform*, int check) {
    if (!check)
        return 1;
    Point3D minimum;
    Point3D maximum;
    GetExtent(minimum, maximum);
    return minimum.x >= -kCoordinateLimit && minimum.y >= -kCoordinateLimit &&
           maximum.x <= kCoordinateLimit && maximum.y <= kCoordinateLimit;
}

void Electrode::InsertVertex() {}

int Electrode::RemoveVertex(int) {
    return 0;
}

void Electrode::AppendVertex(double, double, double) {}
void Electrode::BeginDrag(ElementEditState&, double, double, double) {}

int Electrode::DragTo(ElementEditState&, const EditorViewState&, double, double, double, int) {
    return 0;
}

void Electrode::EndDrag(const ElementEditState&, double, double, double) {}

int Electrode::HitTest(int, int, const ViewTransform&, ElementEditState&) {
    return 0;
}

void Electrode::AcceptPick(const ElementEditState& edit) {
    iDragMode = edit.iDragMode;
}

void Electrode::SetSelected(int mark) {
    iSelected = mark;
}

void Electrode::GetScreenRect(platform::IntRect&, const ViewTransform&, int) {}
void Electrode::GetExtent(Point3D&, Point3D&) const {}

void Electrode::CopyTo(Electrode& target) {
    GeometryToParameters();
    target.sGroup = sGroup;
    target.sCondName = sCondName;
    target.sCondSize = sCondSize;
    target.sName = sName;
    target.nParameters = nParameters;
    target.iGndLayer = iGndLayer;
    target.iSelectGroup = iSelectGroup;
    target.sSdaGroup = sSdaGroup;
    target.iLsaType = iLsaType;
    target.iListIndex = iListIndex;
    target.dGroundLevel = dGroundLevel;
    target.dStrikingFactor = dStrikingFactor;
    if (&target != this) {
        target.vAuxData = vAuxData;
        target.vParameters = vParameters;
    }
    target.ParametersToGeometry();
    target.UpdateConductorRadius();
}

void Electrode::UpdateConductorRadius() {}

double Electrode::DistanceToPoint(const Point3D&, Point3D&, int) {
    return kInfinity;
}

double Electrode::DistanceToSegment(const Point3D&, const Point3D&, Point3D&) {
    return kInfinity;
}

double Electrode::SolidDistanceToSegment(const Point3D&, const Point3D&, Point3D&, Point3D&) {
    return kInfinity;
}

double Electrode::IntersectSegment(const Point3D&, const Point3D&, Point3D&) {
    return kInfinity;
}

double Electrode::IntersectElement(Electrode&, Point3D&) {
    return kInfinity;
}

double Electrode::GetInterfaceValue() {
    return kInfinity;
}

void Electrode::ApplyCommonValueA(double) {}

double Electrode::GetCommonValueA() {
    return kInfinity;
}

int Electrode::GetVertices(std::vector<Point3D>&, int) {
    return 0;
}

void Electrode::RefreshAfterCommonEdit(int) {}

int Electrode::CombinePolygons(std::vector<Electrode*>&) {
    return 0;
}

int Electrode::SplitAtIntersections(int, const std::vector<Point3D>&, double, double, double,
                                    std::vector<std::unique_ptr<Electrode>>&) {
    return 0;
}

std::unique_ptr<Electrode> Electrode::TrimAtPick(int&) {
    return nullptr;
}

int Electrode::ExtendEndsToCrossings() {
    return 0;
}

int Electrode::IntersectLineX(const Point3D&, const Point3D&, std::vector<Point3D>&) {
    return 0;
}

int Electrode::IntersectLineY(const Point3D&, const Point3D&, std::vector<Point3D>&) {
    return 0;
}

void Electrode::Draw2D(platform::Dc&, const ViewTransform&) {}
void Electrode::Draw3D(GlDrawContext&) {}
void Electrode::Draw3DSurface(GlDrawContext&) {}
void Electrode::Draw2DSolid(platform::Dc&, const ViewTransform&) {}

int Electrode::GetMaterials(std::vector<MaterialItem>& items) {
    items.clear();
    return 0;
}

int Electrode::GetConductorList(std::vector<ConductorListItem>&) {
    return 0;
}

int Electrode::WriteDXF(common::TextFile&) {
    return 1;
}

void Electrode::GetDescription(std::string& text) {
    text = common::CFormat("%s, Cond: %s, Size: %s, Group: %s", sName.c_str(), sCondName.c_str(),
                           sCondSize.c_str(), sGroup.c_str());
}

std::string Electrode::DescribeWithLength(double metres) const {
    const double length = g_EnglishUnits ? metres * kFeetPerMetre : metres;
    return common::CFormat("%s, %s/%s, Group %s (%.3f %s)", sName.c_str(), sCondName.c_str(),
                           sCondSize.c_str(), sGroup.c_str(), length, g_EnglishUnits ? "feet" : "meters");
}

int Electrode::Properties() {
    KyrMessageBox("Properties Dialog for this object has not been implemented");
    return 0;
}

int Electrode::ShowPlotValueAt(platform::IntPoint, const ViewTransform&) {
    return 0;
}

void Electrode::SetDepth(double) {}

double Electrode::GetDepth() const {
    return kInfinity;
}

double Electrode::GetConductorDiameter() const {
    return -kInfinity;
}

void Electrode::SetLength(double) {}

double Electrode::GetLength() {
    return kInfinity;
}

double Electrode::GetGemResistivity() {
    return kInfinity;
}

double Electrode::GetDiameterOrWidth() {
    return kInfinity;
}

void Electrode::GetCommonString(std::string& text, int) {
    text.clear();
}

void Electrode::ApplyCommonString(const std::string&, int) {}

void Electrode::GetCommonKeyword(std::string& text) {
    text.clear();
}

void Electrode::ApplyCommonKeyword(const std::string&) {}
void Electrode::SetGemResistivity(double) {}
void Electrode::SetDiameterOrWidth(double) {}
void Electrode::SetCorners(const Point3D&, const Point3D&) {}
void Electrode::SetColor(platform::Color) {}
void Electrode::SetPercentParameter(double) {}

double Electrode::GetPercentParameter() {
    return kInfinity;
}

void Electrode::ApplyCommonOption(int) {}

int Electrode::GetCommonOption() {
    return -1;
}

int Electrode::IsVisible(const EditorViewState& state, int, int) {
    if (iPageId > 1)
        return iPageId == state.iCurrentPage;
    if (!IsActiveInMode(state.iModelMode))
        return 0;
    const GroundLayer* layer = Layer();
    return !layer || layer->iVisible;
}

int Electrode::IsEditable(const EditorViewState& state, int, int) {
    if (!IsActiveInMode(state.iModelMode))
        return 0;
    if (iPageId != 0 && iPageId != state.iCurrentPage)
        return 0;
    const GroundLayer* layer = Layer();
    return !layer || (layer->iVisible && layer->iEditable);
}

int Electrode::IsLayerLocked() {
    const GroundLayer* layer = Layer();
    return layer && (!layer->iVisible || !layer->iEditable);
}

int Electrode::IsLayerInactive() {
    const GroundLayer* layer = Layer();
    return layer && !layer->iActive;
}

int Electrode::IsPlanView(int viewMode) {
    return viewMode == 1 || viewMode == 4;
}

int Electrode::GetLayerActiveFlag() {
    const GroundLayer* layer = Layer();
    return layer ? layer->iActive : 1;
}

int Electrode::IsMostlyVertical() {
    return 0;
}

int Electrode::IsActiveInMode(int modelMode) {
    if (modelMode == 1)
        return bGroundingModel;
    if (modelMode == 2)
        return bStructuralModel;
    return 1;
}

int Electrode::HasSolidModel() {
    return 0;
}

int Electrode::GetPointList(std::vector<Point3D>&) {
    return 0;
}

double Electrode::GetCommonValueB() {
    return kInfinity;
}

void Electrode::ApplyCommonValueB(double) {}

double Electrode::GetCommonValueC() {
    return 1.0;
}

void Electrode::ApplyCommonValueC(double) {}

double Electrode::GetVolume() {
    return 0.0;
}

int Electrode::ReduceDetail(double) {
    return 0;
}

int Electrode::GetCylinderMode() {
    return 0;
}

void Electrode::SetEquivalentRadius(double) {}

int Electrode::HasManyPosts() {
    return 0;
}

void Electrode::Scale(double, double, double, double, double, double) {}
void Electrode::Rotate(double, double, double, double) {}
void Electrode::Transform(double, double, double, int) {}
void Electrode::AlignToAxis() {}
void Electrode::JoinEndsToCrossConductors(const std::vector<Electrode*>&) {}
void Electrode::ResetSurfaceModel() {}

int Electrode::Explode(std::vector<std::unique_ptr<Electrode>>*) {
    return 0;
}

int Electrode::ConvertShortLineToCircle() {
    return 0;
}

int Electrode::UpdateEquivalentDiameter() {
    return 1;
}

int Electrode::Check(int& remove) {
    remove = 0;
    return 1;
}

int Electrode::Segment(SegmentTable&, int, int) {
    return 1;
}

int Electrode::IsCivilSolid() {
    return 0;
}

int Electrode::ReleaseEndPointRotation(double) {
    return 0;
}

int Electrode::SetNonuniformTorsion(double) {
    return 0;
}

int Electrode::GetLsaGeometry(std::vector<std::unique_ptr<LsaShieldItem>>&) {
    return 0;
}

Point3D Electrode::GetNodePosition() const {
    return {};
}

std::string Electrode::GetBusName() const {
    return {};
}

void Electrode::InvalidateLegend() {}

int Electrode::HasConsistentParameters(int defaultCount) {
    return static_cast<int>(vParameters.size()) >= defaultCount;
}
