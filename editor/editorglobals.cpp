/*
 * Holds the state that all editor views share and puts it, with the transform settings and the
 * bill-of-materials state, back to start-up values.
 */
#include "editor/editorglobals.h"

#include "editor/billofmaterials.h"
#include "editor/transformsettings.h"

SharedEditorViewState g_EditorViews;
TransformSettings g_TransformSettings;

void ResetTransformSettings() {
    g_TransformSettings = TransformSettings{};
}

void ResetEditorViewGlobals() {
    g_EditorViews = SharedEditorViewState{};
    ResetTransformSettings();
    ResetBillOfMaterialsState();
}
