// The editor view as a view of the layer forms: the layer selection reaches only elements the
// view may edit, tells the other views, and the Layers... command opens the program's one form.

#include "editorfixture.h"
#include "forms/cxdialog.h"
#include "forms/formrunner.h"
#include "ground/layerforms.h"

namespace {

using editortest::EditorTest;
using editortest::KeepingRunner;

TEST_F(EditorTest, LayerSelectionTakesOnlyEditableElementsAndTellsTheViews) {
    struct Layer {
        int visible;
        int editable;
        bool selected;
    };
    const std::vector<Layer> layers = {{1, 1, true}, {1, 0, false}, {0, 0, false}};
    std::vector<Electrode*> elements;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        model.vLayers[k].iVisible = layers[k].visible;
        model.vLayers[k].iEditable = layers[k].editable;
        elements.push_back(Conductor(0, static_cast<double>(k), 1, static_cast<double>(k)));
        elements.back()->iGndLayer = static_cast<int>(k);
    }
    Electrode* elsewhere = Conductor(0, 5, 1, 5);
    elsewhere->iGndLayer = 5;
    elsewhere->SetSelected(1);
    view.RebuildSelection();
    LayerView& asLayerView = view;
    asLayerView.ClearLayerSelection();
    for (std::size_t k = 0; k < layers.size(); ++k)
        asLayerView.SelectLayerForForm(static_cast<int>(k));
    asLayerView.SelectLayerForForm(0);  // a second time adds nothing
    asLayerView.RepaintForLayers();
    for (std::size_t k = 0; k < layers.size(); ++k)
        EXPECT_EQ(elements[k]->iSelected != 0, layers[k].selected) << "layer " << k;
    EXPECT_EQ(elsewhere->iSelected, 0);
    EXPECT_EQ(model.vSelection, (std::vector<Electrode*>{elements[0]}));
    ASSERT_FALSE(host.broadcasts.empty());
    EXPECT_EQ(host.broadcasts.back(), (editortest::Broadcast{2, 9}));
}

TEST_F(EditorTest, LayersCommandOpensTheOneFormAndAGoneViewIsForgotten) {
    ResetLayerFormState();
    platform::testing::ScopedService<KeepingRunner> runner;
    {
        M139View other(host, window);
        other.AttachGroundSystem(&model);
        other.RunCommand(editorcmd::kLayers);
        ASSERT_TRUE(g_LayersForm.IsOpen());
        view.RunCommand(editorcmd::kLayers);
        EXPECT_EQ(runner->open.size(), 1u);
    }
    // The view that opened the form is gone: closing the form repaints nothing of it.
    const int before = window.invalidated;
    g_LayersForm.Form()->OnOK();
    EXPECT_FALSE(g_LayersForm.IsOpen());
    EXPECT_EQ(window.invalidated, before);
    ResetLayerFormState();
}

}  // namespace
