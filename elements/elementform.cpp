#include "elements/elementform.h"

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/folders.h"
#include "common/lengthunits.h"
#include "common/mathlib.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/programname.h"
#include "elements/electrode.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/pointsets.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"
#include "forms/typednumber.h"
#include "geometry/point3d.h"
#include "library/clbe.h"
#include "platform/api/colordialogs.h"
#include "platform/api/dc.h"
#include "platform/api/services.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "solver/solvermodel.h"

namespace elementform {

namespace {

constexpr const char* kFormFolder = "Devices/M139/";
/// Share of the sketch box that the polyline fills along its tighter side.
constexpr double kSketchFill = 0.9;
/// A sketch narrower than this in x or y is drawn as if it were this wide.
constexpr double kMinimumSketchExtent = 0.001;

}  // namespace

std::unique_ptr<CxDialog> Load(const std::string& fileName, void* owner, const std::string& helpTopic) {
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = common::InstallRoot() + kFormFolder + fileName;
    form->m_owner = owner;
    form->m_programName = GetProgramName();
    form->m_helpKey = helpTopic;
    if (!form->LoadForm())
        return nullptr;
    return form;
}

double FeetToShown() {
    return g_EnglishUnits ? 1.0 : kMetresPerFoot;
}

const char* LengthUnitWord() {
    return g_EnglishUnits ? "feet" : "meters";
}

void SetEditText(CxDialog& form, int editBox, const std::string& text) {
    if (CxEditBox* box = form.EditBox(editBox))
        box->SetText(text);
}

std::string EditText(CxDialog& form, int editBox) {
    CxEditBox* box = form.EditBox(editBox);
    return box ? box->GetText() : std::string();
}

void SetEditNumber(CxDialog& form, int editBox, const char* format, double value) {
    SetEditText(form, editBox, common::CFormat(format, value));
}

double EditNumber(CxDialog& form, int editBox) {
    return forms::EditNumber(form, editBox);
}

void SetTextBox(CxDialog& form, int textBox, const std::string& text) {
    if (CxTextBox* box = form.TextBox(textBox))
        box->m_text = text;
}

void SetButtonLabel(CxDialog& form, int button, const std::string& label) {
    if (CxButton* item = form.Button(button)) {
        item->m_caption = label;
        item->Redraw(true);
    }
}

std::string ButtonLabel(CxDialog& form, int button) {
    CxButton* item = form.Button(button);
    return item ? item->m_caption : std::string();
}

int ButtonChecked(CxDialog& form, int button) {
    CxButton* item = form.Button(button);
    return item && item->GetCheck() ? 1 : 0;
}

void SetChecked(CxDialog& form, int button, bool on) {
    if (CxButton* item = form.Button(button))
        item->SetCheck(on ? 1 : 0);
}

int ChosenOption(CxDialog& form, int first, int count, int fallback) {
    for (int k = 0; k < count; ++k)
        if (ButtonChecked(form, first + k))
            return k;
    return fallback;
}

void PickConductor(CxDialog& form, int typeButton, int sizeButton) {
    g_Lbe.sCondType = ButtonLabel(form, typeButton);
    g_Lbe.sCondSize = ButtonLabel(form, sizeButton);
    if (g_Lbe.SelectConductor(0) != 1)
        return;
    SetButtonLabel(form, typeButton, g_Lbe.sCondType);
    SetButtonLabel(form, sizeButton, g_Lbe.sCondSize);
}

void PickLayer(CxDialog& form, Electrode& element, int button) {
    std::string title;
    if (element.pDocument && element.pDocument->SelectLayer(element.iGndLayer, title))
        SetButtonLabel(form, button, title);
}

void ShowCommonItems(CxDialog& form, Electrode& element, const CommonItems& items) {
    SetEditText(form, items.nameBox, element.sName);
    SetEditText(form, items.groupBox, element.sGroup);
    SetButtonLabel(form, items.typeButton, element.sCondName);
    SetButtonLabel(form, items.sizeButton, element.sCondSize);
    ShowLayerButton(form, element, items.layerButton);
    const auto pickConductor = [items](CxDialog* f, void*) {
        PickConductor(*f, items.typeButton, items.sizeButton);
    };
    OnClick(form, items.typeButton, pickConductor);
    OnClick(form, items.sizeButton, pickConductor);
}

void ShowLayerButton(CxDialog& form, Electrode& element, int button) {
    SetButtonLabel(form, button, element.GetLayerTitle());
    OnClick(form, button, [&element, button](CxDialog* f, void*) { PickLayer(*f, element, button); });
}

void ShowFarFieldDistance(CxDialog& form, int editBox, M139Slvr* solver) {
    if (solver && solver->AttachedModel())
        SetEditNumber(form, editBox, "%.1f", solver->AttachedModel()->GetOptions().dFarFieldDistance);
}

void TakeFarFieldDistance(CxDialog& form, int editBox, M139Slvr* solver) {
    if (solver && solver->AttachedModel())
        solver->AttachedModel()->GetOptions().dFarFieldDistance = EditNumber(form, editBox);
}

void ShowLatitudeLongitude(CxDialog& form, const LatitudeLongitudeItems& items, double latitude,
                           double longitude, bool editBoxes) {
    const auto show = [&form, editBoxes](int item, const std::string& text) {
        if (editBoxes)
            SetEditText(form, item, text);
        else
            SetTextBox(form, item, text);
    };
    std::string degrees, minutes;
    FormatLatitudeDegMin(latitude, degrees, minutes);
    show(items.latitudeDegrees, degrees);
    show(items.latitudeMinutes, minutes);
    FormatLongitudeDegMin(longitude, degrees, minutes);
    show(items.longitudeDegrees, degrees);
    show(items.longitudeMinutes, minutes);
}

void OfferColourChoice(CxDialog& form, int button, platform::Color& colour, const char* title) {
    const auto show = [button, &colour](CxDialog& f) {
        if (CxButton* b = f.Button(button))
            b->m_backColour = colour;
    };
    show(form);
    OnClick(form, button, [&colour, title, show](CxDialog* dialog, void*) {
        if (auto chosen = platform::GetColorDialogs().ChooseColor(colour, title)) {
            colour = *chosen;
            show(*dialog);
            Repaint(*dialog);
        }
    });
}

void OfferAxisChoice(CxDialog& form, int button, int& axis, int stored) {
    static const char* const kAxisLetters[] = {"X", "Y", "Z"};
    axis = stored >= 0 && stored <= 2 ? stored : 0;
    SetButtonLabel(form, button, kAxisLetters[axis]);
    OnClick(form, button, [&axis, button](CxDialog* dialog, void*) {
        axis = (axis + 1) % 3;
        SetButtonLabel(*dialog, button, kAxisLetters[axis]);
        Repaint(*dialog);
    });
}

void ApplyCommonItems(CxDialog& form, Electrode& element, const CommonItems& items) {
    element.sName = EditText(form, items.nameBox);
    element.sGroup = EditText(form, items.groupBox);
    BlanksToDashes(element.sGroup);
    if (items.typeButton == kNoItem)
        return;
    element.sCondName = ButtonLabel(form, items.typeButton);
    element.sCondSize = ButtonLabel(form, items.sizeButton);
}

void OnClick(CxDialog& form, int button, std::function<void(CxDialog*, void*)> callback) {
    if (CxButton* item = form.Button(button))
        item->m_onClick = std::move(callback);
}

void ShowTouchReferences(CxDialog& form, int listBox, const GroundSolution* solution, int model,
                         int selected) {
    CxListBox* list = form.ListBox(listBox);
    if (!list)
        return;
    std::vector<std::string> names;
    if (solution != nullptr)
        names = model == 0 ? solution->groupNames : solution->terminalNames;
    list->SetItems(names, names.empty() ? -1 : selected);
}

void Repaint(CxDialog& form) {
    if (form.m_window)
        form.m_window->InvalidateForm();
}

PlanSketch::PlanSketch(const std::vector<Point3D>& vertices, int left, int top, int right, int bottom) {
    if (vertices.empty())
        return;
    Point3D low, high;
    PointsExtent(vertices, low, high);
    const double xmin = low.x, xmax = high.x, ymin = low.y, ymax = high.y;
    const double width = std::max(xmax - xmin, kMinimumSketchExtent);
    const double height = std::max(ymax - ymin, kMinimumSketchExtent);
    m_scale = kSketchFill * std::min((right - left) / width, (bottom - top) / height);
    m_offsetX = (left + right - (xmin + xmax) * m_scale) / 2;
    m_offsetY = ((ymin + ymax) * m_scale + top + bottom) / 2;
}

platform::IntPoint PlanSketch::At(double x, double y) const {
    return platform::IntPoint{static_cast<int>(m_scale * x + m_offsetX),
                              static_cast<int>(m_offsetY - m_scale * y)};
}

void DrawPlanSketch(platform::Dc& dc, const std::vector<Point3D>& vertices, int left, int top, int right,
                    int bottom) {
    if (vertices.size() < 2)
        return;
    const PlanSketch sketch(vertices, left, top, right, bottom);
    const platform::Pen previous = dc.SelectPen({platform::PenStyle::Solid, 0, 0});
    const platform::IntPoint first = sketch.At(vertices[0].x, vertices[0].y);
    dc.MoveTo(first.x, first.y);
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const platform::IntPoint next = sketch.At(vertices[i].x, vertices[i].y);
        dc.LineTo(next.x, next.y);
    }
    dc.SelectPen(previous);
}

namespace {

/// Length and direction from the four coordinates, "%.4f".
void ShowPlanLengthAndAngle(CxDialog& form, const LengthAndAngleItems& items) {
    const int first = items.firstBox;
    const double dx = EditNumber(form, first + 2) - EditNumber(form, first);
    const double dy = EditNumber(form, first + 3) - EditNumber(form, first + 1);
    SetEditNumber(form, items.lengthBox, "%.4f", std::hypot(dx, dy));
    SetEditNumber(form, items.lengthBox + 1, "%.4f", std::atan2(dy, dx) * kDegreesPerRadian);
}

/// The first end (`firstEnd`) from the second, or the second from the first, with the length and
/// direction; rounded to the grid step while grid snapping is on; "%.3f".
void PlaceEndFromLengthAndAngle(CxDialog& form, const LengthAndAngleItems& items, bool firstEnd) {
    const double length = EditNumber(form, items.lengthBox);
    const double angle = EditNumber(form, items.lengthBox + 1) * kRadiansPerDegree;
    const int from = firstEnd ? items.firstBox + 2 : items.firstBox;
    const int to = firstEnd ? items.firstBox : items.firstBox + 2;
    const double sign = firstEnd ? -1.0 : 1.0;
    double x = EditNumber(form, from) + sign * std::cos(angle) * length;
    double y = EditNumber(form, from + 1) + sign * std::sin(angle) * length;
    if (g_Snapping) {
        const double step = g_SnapSizeXY * (g_EnglishUnits ? kFeetPerMetre : 1.0);
        RoundToStep(x, step);
        RoundToStep(y, step);
    }
    SetEditNumber(form, to, "%.3f", x);
    SetEditNumber(form, to + 1, "%.3f", y);
}

}  // namespace

void ShowLengthAndAngle(CxDialog& form, const LengthAndAngleItems& items) {
    ShowPlanLengthAndAngle(form, items);
    OnClick(form, items.lengthButton, [items](CxDialog* f, void*) { ShowPlanLengthAndAngle(*f, items); });
    OnClick(form, items.firstEndButton,
            [items](CxDialog* f, void*) { PlaceEndFromLengthAndAngle(*f, items, true); });
    OnClick(form, items.secondEndButton,
            [items](CxDialog* f, void*) { PlaceEndFromLengthAndAngle(*f, items, false); });
}

bool EditVertexValues(const char* file, int row, std::span<double> values) {
    auto vertexForm = Load(file, nullptr, std::string());
    if (!vertexForm)
        return false;
    const int count = static_cast<int>(values.size());
    for (int i = 0; i < count; ++i)
        SetEditNumber(*vertexForm, i, "%.3f", values[static_cast<std::size_t>(i)]);
    if (vertexForm->DoModal() != 1)
        return false;
    const char* const columns[] = {"X", "Y", "Z"};
    for (int i = 0; i < count; ++i)
        if (!NumberOrRefuse(*vertexForm, i, common::CFormat("Vertex %d, %s", row + 1, columns[i])))
            return false;
    for (int i = 0; i < count; ++i)
        values[static_cast<std::size_t>(i)] = EditNumber(*vertexForm, i);
    return true;
}

bool EditVertexRow(std::vector<Point3D>& rows, int row) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return false;
    Point3D& vertex = rows[static_cast<std::size_t>(row)];
    double values[] = {vertex.x, vertex.y, vertex.z};
    if (!EditVertexValues("GRD_COORD3.DFE", row, values))
        return false;
    vertex = Point3D(values[0], values[1], values[2]);
    return true;
}

void OfferFillingChoice(CxDialog& form, const FillingItems& items, bool filled) {
    SetChecked(form, items.checkBox, filled);
    OnClick(form, items.checkBox, [items](CxDialog* f, void*) { ShowFillingItems(*f, items); });
}

void ShowFillingItems(CxDialog& form, const FillingItems& items) {
    const int on = ButtonChecked(form, items.checkBox);
    for (int box : items.boxes)
        if (CxEditBox* item = form.EditBox(box))
            item->Enable(on);
    form.ShowGroup(items.group, on);
    Repaint(form);
}

void Refuse(const std::string& text) {
    KyrMessageBox(text);
}

}  // namespace elementform
