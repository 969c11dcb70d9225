#pragma once

#include <array>
#include <string>

#include "elements/groundlayer.h"

class CxDialog;
class M139Data;

/// What the layer forms need of a view that shows a ground model: the 2-D editor and the 3-D view
/// implement it, so that the forms (below both) repaint and select in them without knowing them.
class LayerView {
public:
    virtual ~LayerView() = default;
    /// Repaints the view after a layer's look or flags changed.
    virtual void RepaintForLayers() = 0;
    /// Empties the view's selection, before the layer selection fills it.
    virtual void ClearLayerSelection() = 0;
    /// Adds the elements of the layer that the view shows and may edit to its selection.
    virtual void SelectLayerForForm(int layer) = 0;
};

/// The modeless layers set-up form, once for the whole program: twelve layers to a page with their
/// number, title, current-layer mark, active, visible and editable flags, colour and line type.
/// Every change reaches the model's layer table at once and the registered views repaint; OK keeps
/// the changes, Cancel puts back the table as it was when the form opened. A view that goes
/// unregisters; the form closes with the model it shows. User-interface thread only.
class LayersForm {
public:
    /// A view's Layers... command: nothing while the form is open; otherwise the view (`is3D` says
    /// which slot it takes; the other slot stays) and its model are remembered and the form opens.
    void OpenFor(M139Data& model, LayerView& view, bool is3D);
    bool IsOpen() const { return m_form != nullptr; }
    /// A view that goes forgets itself here.
    void Unregister(const LayerView& view);
    /// A model that goes: a form showing it closes without touching it, and it is forgotten.
    void ModelClosing(const M139Data& model);
    CxDialog* Form() const { return m_form; }
    M139Data* Model() const { return m_model; }
    /// The first layer of the page the layer selection shows, kept from one opening to the next
    /// as the form's own page is.
    int selectionFirstLayer = 0;

    // The form's callbacks (public for the form's buttons).
    void FillPage();
    void OnCurrentLayer();
    /// Column 0 active, 1 visible, 2 editable: each row's flag from its button.
    void OnFlagColumn(int column);
    /// The same column's header: every row's flag becomes the opposite of the first row's.
    void OnToggleColumn(int column);
    void OnPickColor(int row);
    void OnCycleLineType(int row);
    /// -1 previous page, +1 next page.
    void OnPage(int direction);
    void OnClose(int ok);

private:
    /// The layer of row i of the page, or -1 for a row beyond the last layer.
    int RowLayer(int row) const;
    void SetFlag(int layer, int column, int value);
    void StoreTitles();
    void Repaint();

    M139Data* m_model = nullptr;
    LayerView* m_view2D = nullptr;
    LayerView* m_view3D = nullptr;
    CxDialog* m_form = nullptr;
    int m_savedCurrentLayer = 0;
    std::array<GroundLayer, kGroundLayerCount> m_saved{};
    /// The first layer of the page shown, kept from one opening to the next.
    int m_firstLayer = 0;
};

/// The one layers form of the program.
extern LayersForm g_LayersForm;

/// The modal layer selection: sixteen layers to a page with a check button each; on OK the
/// elements of the checked layers become the selection of the given views. Lives for one run.
class LayerSelection {
public:
    M139Data* pM139Data = nullptr;
    LayerView* pView2D = nullptr;
    LayerView* pView3D = nullptr;
    std::array<int, kGroundLayerCount> bLayerFlags{};

    /// Runs the form; on OK selects in the views that are set.
    void Run();
    void FillPage(CxDialog& form);
    /// The page's buttons into the flags.
    void OnCheck(CxDialog& form);
};

/// For tests: the layer forms' state back to its start-up values (an open form is forgotten).
void ResetLayerFormState();

/// The name a line type shows on its button ("__", "...", ..., "?" for an unknown value).
std::string LineTypeName(int lineType);
