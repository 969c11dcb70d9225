// The element substitution form of the editor view: eleven conversions applied to the selection
// with the Apply button, each as one undo step; rows of rods into steel post arrays, and symbols of
// a layer replaced by copies of the selection. The form stays open until it is closed or the view
// goes; its values are kept for the whole run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/programsettings.h"
#include "common/soundeffect.h"
#include "common/statustext.h"
#include "editor/elementsubstitution.h"
#include "editor/m139view.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/elementeditstate.h"
#include "elements/elementfactory.h"
#include "elements/elementform.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge43.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/typednumber.h"
#include "ground/groundcommit.h"
#include "ground/installform.h"
#include "ground/m139data.h"
#include "library/clbe.h"
#include "solver/elementtype.h"

namespace {

// Replaces selected elements by other kinds through a modeless form. OnElementSubstitution fills
// the form from g_SubstitutionSettings; Apply and closing read it back with ReadSubstitutionForm,
// and the conversions work from the settings rather than the form. Option 10 goes to
// SubstituteLayerSymbols, option 9 first tries ConvertRodsToPostArrays, and what remains is
// replaced element by element. The settings keep lengths in metres, while the form shows the
// user's units and the rod and post parameters are in feet. m_substitutionForm does not own the
// form; non-null means that it is open.
constexpr char kFormFile[] = "Devices/M139/ELEMENT_SUB.DFE";
constexpr char kNothingSelected[] = "No Elements Have Been Selected...";
constexpr double kInchesPerMetre = 39.37007874015747;
/// Extra length (feet) of a post above the bottom of the rod it replaces.
constexpr double kPostAboveRodFeet = 4.0;
/// Sound effect of a finished operation.
constexpr int kDoneSound = 6;

// Items by position.
enum Edit { kResistivityBox = 0, kDiameterBox = 1, kPostDepthBox = 2, kToleranceBox = 3, kAngleBox = 4 };
// The order differs from that of the edit boxes: tolerance is text 1 but box 3, post depth is text
// 2 and box 2.
enum Text { kDiameterUnit = 0, kToleranceUnit = 1, kPostDepthUnit = 2 };
constexpr int kOptionButtons[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kDeleteCheck = 11;
constexpr int kTypeButton = 12;
constexpr int kSizeButton = 13;
// The settings store the position in this list, not the button number, so button 16 is alignment
// mode 2.
constexpr int kModeButtons[] = {14, 15, 16};
constexpr int kApplyButton = 18;
constexpr int kLayerList = 0;
/// The options that no class answers, shown greyed (they can still be chosen).
constexpr int kUnusedOptions[] = {6, 7};
constexpr std::uint32_t kGreyText = 0x969696;

// The owner is the view that OnElementSubstitution passed when loading the form; the cast relies
// on it being exactly an M139View.
M139View& ViewOf(void* owner) {
    return *static_cast<M139View*>(owner);
}

/// The typed number of an edit box; `kept` (the setting as it was) for a text that is none.
double ReadNumber(const CxDialog& form, int edit, double kept) {
    return forms::EditNumber(form, edit, kept);
}

void WriteNumber(const CxDialog& form, int edit, double value) {
    if (CxEditBox* box = form.EditBox(edit))
        box->SetText(
            common::CFormat(edit == kResistivityBox || edit == kDiameterBox ? "%.2f" : "%.3f", value));
}

/// Factors from metres to the shown diameter and length units.
double DiameterShown() {
    // A diameter of 0.3048 m is shown as 12.00 inches or 304.80 millimeters.
    return g_EnglishUnits == 1 ? kInchesPerMetre : 1000.0;
}
double LengthShown() {
    return g_EnglishUnits == 1 ? kFeetPerMetre : 1.0;
}

void Report(std::size_t substituted) {
    if (substituted == 0)
        KyrMessageBox("No Substitutions");
    else if (substituted == 1)
        KyrMessageBox("One Element Substituted");
    else
        KyrMessageBox(common::CFormat("%d Elements Substituted", static_cast<int>(substituted)));
}

}  // namespace

// A second call while the form is open does nothing, so there is one substitution form per view.
void M139View::OnElementSubstitution() {
    if (m_substitutionForm != nullptr || m_model == nullptr)
        return;
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kFormFile, this);
    if (!form)
        return;
    const SubstitutionSettings& s = g_SubstitutionSettings;
    const bool english = g_EnglishUnits == 1;
    elementform::SetTextBox(*form, kDiameterUnit, english ? "inches" : "millimeters");
    elementform::SetTextBox(*form, kToleranceUnit, english ? "feet" : "meters");
    elementform::SetTextBox(*form, kPostDepthUnit, english ? "feet" : "meters");
    for (int option : kUnusedOptions)
        if (CxButton* b = form->Button(option))
            b->m_textColour = kGreyText;
    form->m_formName = "Element Substitution";
    form->m_caption = "Element Substitution";
    elementform::SetButtonLabel(*form, kTypeButton, s.sCondType);
    elementform::SetButtonLabel(*form, kSizeButton, s.sCondSize);
    // These callbacks capture nothing and find the view through the owner, because the form lives
    // on after this method has returned.
    for (int button : {kTypeButton, kSizeButton})
        elementform::OnClick(*form, button,
                             [](CxDialog*, void* owner) { ViewOf(owner).OnSubstitutionPickConductor(); });
    WriteNumber(*form, kDiameterBox, s.dDiameter * DiameterShown());
    WriteNumber(*form, kResistivityBox, s.dResistivity);
    WriteNumber(*form, kToleranceBox, s.dTolerance * LengthShown());
    WriteNumber(*form, kPostDepthBox, s.dPostDepth * LengthShown());
    WriteNumber(*form, kAngleBox, s.dAngle);
    form->ExpectNumber(kResistivityBox, "Filling resistivity");
    form->ExpectNumber(kDiameterBox, "Diameter");
    form->ExpectNumber(kToleranceBox, "Tolerance");
    form->ExpectNumber(kPostDepthBox, "Post depth");
    form->ExpectNumber(kAngleBox, "Angle");
    elementform::OnClick(*form, kApplyButton, [](CxDialog* f, void* owner) {
        // Values that are not accepted stop here, with the settings and the model unchanged.
        // Otherwise the form is read first, since the conversion looks only at the settings.
        if (!f->AcceptValues())
            return;
        M139View& view = ViewOf(owner);
        view.ReadSubstitutionForm();
        view.ApplyElementSubstitution();
    });
    if (CxListBox* list = form->ListBox(kLayerList)) {
        std::vector<std::string> titles;
        // The titles are listed in the order of vLayers, so the selected position can serve
        // directly as the layer index that SubstituteLayerSymbols compares with iGndLayer.
        for (const GroundLayer& layer : m_model->vLayers)
            titles.push_back(layer.sTitle);
        list->SetItems(titles, s.iLayer);
        list->m_onSelChange = [](CxDialog*, void* owner) { ViewOf(owner).ReadSubstitutionForm(); };
    }
    form->SetRadioSelection(kOptionButtons, s.iOption);
    form->SetRadioSelection(kModeButtons, s.iAlignMode);
    for (int button : kModeButtons)
        elementform::OnClick(*form, button,
                             [](CxDialog*, void* owner) { ViewOf(owner).OnSubstitutionAlignMode(); });
    if (CxButton* b = form->Button(kDeleteCheck))
        b->SetCheck(s.iDeleteSymbols);
    form->m_onDialog = [](CxDialog* f, void* owner, int) { ViewOf(owner).OnSubstitutionClose(*f); };
    // Set before the next call, which returns at once while this pointer is null and would leave
    // the angle box in its initial state.
    m_substitutionForm = form.get();
    OnSubstitutionAlignMode();
    // The form owns itself from here; its closing callback makes the view forget it.
    form.release()->ShowModeless();
}

void M139View::ReadSubstitutionForm() {
    if (m_substitutionForm == nullptr)
        return;
    CxDialog& form = *m_substitutionForm;
    SubstitutionSettings& s = g_SubstitutionSettings;
    // No selected layer counts as layer 0, and likewise no alignment button counts as mode 0
    // below.
    if (CxListBox* list = form.ListBox(kLayerList))
        s.iLayer = std::max(0, list->GetCurSel());
    s.iOption = form.GetRadioSelection(kOptionButtons);
    s.iDeleteSymbols = elementform::ButtonChecked(form, kDeleteCheck);
    s.dResistivity = ReadNumber(form, kResistivityBox, s.dResistivity);
    s.iAlignMode = std::max(0, form.GetRadioSelection(kModeButtons));
    s.dAngle = ReadNumber(form, kAngleBox, s.dAngle);
    // The fallback is converted to shown units first, because the division applies to it too: with
    // 0.3048 m stored and no number typed, 12 inches go in and 0.3048 m comes back.
    s.dDiameter = ReadNumber(form, kDiameterBox, s.dDiameter * DiameterShown()) / DiameterShown();
    s.dTolerance = ReadNumber(form, kToleranceBox, s.dTolerance * LengthShown()) / LengthShown();
    s.dPostDepth = ReadNumber(form, kPostDepthBox, s.dPostDepth * LengthShown()) / LengthShown();
    // Derived from dAngle, so it has to follow the reading of the angle box. The row search uses
    // only this value, not the degrees.
    s.dAngleRadians = substitution::FoldDirection(s.dAngle * kRadiansPerDegree);
}

// The angle can be typed only in the third alignment mode, position 2.
void M139View::OnSubstitutionAlignMode() {
    if (m_substitutionForm == nullptr)
        return;
    if (CxEditBox* angle = m_substitutionForm->EditBox(kAngleBox))
        angle->Enable(m_substitutionForm->GetRadioSelection(kModeButtons) == 2 ? 1 : 0);
}

void M139View::OnSubstitutionPickConductor() {
    if (m_substitutionForm == nullptr)
        return;
    // The button labels carry the result: whatever they show afterwards is copied to the settings,
    // with no separate test for a cancelled choice.
    elementform::PickConductor(*m_substitutionForm, kTypeButton, kSizeButton);
    g_SubstitutionSettings.sCondType = elementform::ButtonLabel(*m_substitutionForm, kTypeButton);
    g_SubstitutionSettings.sCondSize = elementform::ButtonLabel(*m_substitutionForm, kSizeButton);
}

void M139View::OnSubstitutionClose(CxDialog& form) {
    // A form other than the one the view holds is ignored.
    if (m_substitutionForm != &form)
        return;
    // The last values are read while the pointer is still set, as ReadSubstitutionForm does
    // nothing without it.
    ReadSubstitutionForm();
    m_substitutionForm = nullptr;
}

void M139View::ApplyElementSubstitution() {
    if (m_model == nullptr || RefuseWhileBusy())
        return;
    const SubstitutionSettings& s = g_SubstitutionSettings;
    // Handled before the selection and diameter checks, because this option makes its own checks
    // and has its own messages.
    if (s.iOption == 10) {
        SubstituteLayerSymbols();
        return;
    }
    // A result of 0, for example with fewer than two single rods selected, falls through to the
    // element-by-element replacement below.
    if (s.iOption == 9 && ConvertRodsToPostArrays() > 0)
        return;
    if (m_model->vSelection.empty()) {
        KyrMessageBox(kNothingSelected);
        return;
    }
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negative ones.
    if ((s.iOption == 1 || s.iOption == 2) && !(s.dDiameter > 0.0)) {
        KyrMessageBox("Invalid Well Diameter or Trench Width");
        return;
    }
    // Only the G.E.M. of option 1 has a filling.
    if (s.iOption == 1 && !(s.dResistivity > 0.0)) {
        KyrMessageBox("Invaldid Filling Resistivity");
        return;
    }
    GroundCommit commit(*m_model);
    std::vector<Electrode*> substitutes;
    std::vector<Electrode*> listed;
    // The pointers are copied first, so that adding and removing elements in the next loop does
    // not disturb the walk over the model's own list.
    for (Electrode* element : m_model->Elements())
        listed.push_back(element);
    for (Electrode* element : listed) {
        if (!element->iSelected)
            continue;
        // An element without a replacement under the chosen option is left alone and is not
        // counted in the report.
        std::unique_ptr<Electrode> replacement = substitution::Replacement(*element, s);
        if (!replacement)
            continue;
        replacement->SetSelected(1);
        substitutes.push_back(commit.Add(std::move(replacement)));
        StageRemoval(commit, *element);
    }
    // Nothing substituted leaves the selection as it was and records no step.
    if (!substitutes.empty()) {
        ClearSelection();
        PushEdit(commit, "Element Substitution");
        m_model->vSelection = substitutes;
    }
    SetStatusText("");
    PlaySoundEffect(kDoneSound);
    m_window.Invalidate();
    Report(substitutes.size());
}

// Returns the number of rods replaced, not of arrays built: two rows of three and four rods give
// 7. Zero means that nothing changed and the caller may try something else.
int M139View::ConvertRodsToPostArrays() {
    if (m_model == nullptr)
        return 0;
    const SubstitutionSettings& s = g_SubstitutionSettings;
    std::vector<Electrode*> rods;
    for (Electrode* element : m_model->vSelection)
        if (element->iType == ElementType::kSingleRod)
            rods.push_back(element);
    // A row has two ends, so a single rod cannot make an array.
    if (rods.size() < 2)
        return 0;
    // Rod tops in feet, as the rods store them.
    std::vector<Point3D> tops;
    for (Electrode* rod : rods) {
        // Brings the parameters up to date with the geometry before they are read, here and again
        // for the depth and length further down.
        rod->GeometryToParameters();
        // The height is set to 0, so rods are grouped by their position in plan alone. Entries of
        // tops and rods correspond by index.
        tops.emplace_back(rod->vParameters[GRD_GE03::Param::kX], rod->vParameters[GRD_GE03::Param::kY], 0.0);
    }
    GroundCommit commit(*m_model);
    std::vector<Electrode*> arrays;
    int converted = 0;
    for (const std::vector<std::size_t>& row :
         substitution::RodRows(tops, s.dTolerance * kFeetPerMetre, s.iAlignMode, s.dAngleRadians)) {
        // The first rod stands for its whole row: its conductor, layer, group and bottom depth go
        // into the array, and the other rods give only their positions.
        Electrode& first = *rods[row.front()];
        double inches = 0.0;
        int strandsA = 0, strandsB = 0;
        if (!g_Lbe.GetConductorStranding(first.sCondName, first.sCondSize, inches, strandsA, strandsB)) {
            KyrMessageBox(common::CFormat(
                "Conductor %s/%s of the rod at x=%.3f', y=%.3f' is not in the library: "
                "its row stays as it is.",
                first.sCondName.c_str(), first.sCondSize.c_str(), tops[row.front()].x, tops[row.front()].y));
            // Only this row is skipped. None of its rods has been staged for removal yet, so they
            // all stay.
            continue;
        }
        std::vector<Point3D> rowTops;
        for (std::size_t k : row)
            rowTops.push_back(tops[k]);
        const substitution::RowPath path = substitution::RowEnds(rowTops, s.iAlignMode, s.dAngleRadians);
        const auto& p = first.vParameters;
        // A rod whose top lies at 1.5 ft and which is 10 ft long has its bottom at 11.5 ft; with
        // the extra 4 ft the fifth parameter below becomes 15.5.
        const double bottom = p[GRD_GE03::Param::kDepth] + p[GRD_GE03::Param::kLength];
        std::unique_ptr<Electrode> array = CreateElement(ElementType::kPostArray, m_model);
        if (!array)
            continue;
        array->iGndLayer = first.iGndLayer;
        array->sGroup = first.sGroup;
        // The meaning of each value lies in its position, and the last four are the plan
        // coordinates of the row's two ends.
        array->vParameters = {2,
                              inches,
                              bottom,
                              path.spacing,
                              bottom + kPostAboveRodFeet,
                              s.dPostDepth * kFeetPerMetre,
                              0.0,
                              path.first.x,
                              path.first.y,
                              path.second.x,
                              path.second.y};
        array->nParameters = static_cast<int>(array->vParameters.size());
        // The array takes the conductor chosen in the form; the rod's own conductor only supplied
        // the inches above.
        array->sCondName = s.sCondType;
        array->sCondSize = s.sCondSize;
        // Builds the geometry from the parameters, so it has to come after the list and its count
        // are complete.
        array->ParametersToGeometry();
        array->UpdateConductorRadius();
        array->SetSelected(1);
        converted += static_cast<int>(row.size());
        // The rods are removed only once their array exists, so a row that failed above keeps its
        // rods.
        for (std::size_t k : row)
            StageRemoval(commit, *rods[k]);
        arrays.push_back(commit.Add(std::move(array)));
    }
    // The commit is abandoned without a step and the selection stays as it was.
    if (arrays.empty())
        return 0;
    // The rods go and the arrays come in one step: one Undo brings the rods back.
    ClearSelection();
    PushEdit(commit, "Insert Post Array");
    m_model->vSelection = arrays;
    m_window.Invalidate();
    return converted;
}

// Puts a copy of the whole selection at the centre of each symbol cluster in the chosen layer. The
// caller has already made sure that there is a model.
void M139View::SubstituteLayerSymbols() {
    const SubstitutionSettings& s = g_SubstitutionSettings;
    // A copy, not a reference: ClearSelection empties the model's list before the templates are
    // cloned.
    std::vector<Electrode*> templates = m_model->vSelection;
    if (templates.empty()) {
        KyrMessageBox("No Elements Selected");
        return;
    }
    std::vector<Electrode*> symbols;
    // Selected elements are left out, so a template lying in the same layer is not taken for a
    // symbol and deleted.
    for (Electrode* element : m_model->Elements())
        if (!element->iSelected && element->iGndLayer == s.iLayer)
            symbols.push_back(element);
    if (symbols.empty()) {
        KyrMessageBox("No Elements Found in Selected Layer");
        return;
    }
    const auto box = [](const Electrode& e) {
        Point3D low, high;
        e.GetExtent(low, high);
        return substitution::PlanBox{low.x, high.x, low.y, high.y};
    };
    std::vector<substitution::PlanBox> boxes;
    for (Electrode* symbol : symbols)
        boxes.push_back(box(*symbol));
    // Works on boxes rather than elements, so a symbol drawn from several neighbouring elements
    // can yield one centre. The distance passed is twice the snap size: 1.0 for a snap size of
    // 0.5.
    const std::vector<Point3D> centres = substitution::ClusterCentres(boxes, 2.0 * g_SnapSizeXY);
    // Starts from a real box, since a box of zeros would pull the point (0, 0) into the union.
    substitution::PlanBox all = box(*templates.front());
    for (Electrode* t : templates) {
        const substitution::PlanBox b = box(*t);
        all = {std::min(all.xMin, b.xMin), std::max(all.xMax, b.xMax), std::min(all.yMin, b.yMin),
               std::max(all.yMax, b.yMax)};
    }
    // The templates are grabbed at the centre of their common box: boxes from x = 0 to 4 and from
    // 6 to 10 give x = 5, and a cluster centred at x = 20 then moves each copy by 15.
    const Point3D origin((all.xMin + all.xMax) / 2, (all.yMin + all.yMax) / 2, 0.0);
    ClearSelection();
    if (s.iDeleteSymbols) {
        // Its own step, so that a second Undo brings the symbols back.
        GroundCommit removal(*m_model);
        for (Electrode* symbol : symbols)
            StageRemoval(removal, *symbol);
        PushEdit(removal, "Delete Symbols");
    }
    GroundCommit commit(*m_model);
    std::vector<Electrode*> copies;
    for (const Point3D& centre : centres) {
        // Each centre gets the full set, so three centres and two templates make six copies, less
        // those that Clone does not deliver.
        for (Electrode* t : templates) {
            std::unique_ptr<Electrode> copy = t->Clone();
            if (!copy)
                continue;
            ElementEditState edit;
            copy->BeginDrag(edit, origin.x, origin.y, origin.z);
            // The same shift applies to each template, which keeps their arrangement. No EndDrag
            // with grid steps follows, unlike in the placing of composite elements.
            copy->DragTo(edit, EditorViewState{}, centre.x, centre.y, centre.z, 0);
            // The copy joins the layer of the symbols it stands for, whatever layer its template
            // is in.
            copy->iGndLayer = s.iLayer;
            copy->SetSelected(1);
            copies.push_back(commit.Add(std::move(copy)));
        }
    }
    PushEdit(commit, "Layer Substitution");
    m_model->vSelection = copies;
    SetStatusText("");
    PlaySoundEffect(kDoneSound);
    m_window.Invalidate();
}
