#include "app/ui/view3dcommands.h"

#include "app/commandids.h"
#include "app/pagesetup.h"
#include "app/ui/ckyrapp.h"
#include "editor/editorcommands.h"
#include "ground/layerforms.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"
#include "view3d/m139oglview.h"
#include "view3d/ui/lightdialog.h"
#include "view3d/ui/view3dwidget.h"

View3dCommands::View3dCommands(View3dWidget& view) : QObject(&view), m_view(view) {}

namespace {

CommandState Checked(bool on) {
    return CommandState{true, on, true};
}

}  // namespace

std::optional<CommandState> View3dCommands::QueryCommand(int id) {
    M139OglView& view = m_view.View();
    const GlDrawContext& draw = view.DrawContext();
    switch (id) {
        case cmd::kEditorZoomIn:
        case cmd::kEditorZoomOut:
        case cmd::kEditorZoomAll:
        case cmd::kView3dLightParameters:
        case cmd::kView3dSurfaceColors:
        case cmd::kCopyDrawing:
        case cmd::kView3dPrintBitmap:
        case cmd::kPrint:
        case cmd::kPrintPreview:
            return CommandState{};
        case cmd::kView3dRecordAvi:
            return Checked(view.IsRecording());
        case editorcmd::kLayers:
            // Greyed while the program's one layers form is open.
            return CommandState{!g_LayersForm.IsOpen(), false, false};
        case cmd::kView3dWireFrame:
            return Checked(draw.iWireFrame != 0);
        case cmd::kView3dSmooth:
            return Checked(draw.iSmooth != 0);
        case cmd::kView3dTimeDomain:
            return Checked(draw.iTimeDomain != 0);
        case cmd::kView3dSecondFramePass:
            return Checked(view.IsSecondFramePass());
        case cmd::kView3dRotateLight:
            return Checked(view.IsLightRotating());
        case cmd::kView3dRotateTilt:
            return Checked(view.IsTiltRotating());
        case cmd::kView3dRotateSpin:
            return Checked(view.IsSpinRotating());
        case cmd::kView3dMathModel:
            return Checked(view.ViewState().iModelMode != 0);
        case cmd::kLightningOptions:
        case cmd::kLightningShieldingAngle:
        case cmd::kLightningClearShielding:
        case cmd::kLightningRunAnalysis:
        case cmd::kLightningStrikeTable:
        case cmd::kLightningStrikePlot:
            return CommandState{};
        case cmd::kLightningShowShielding:
            return Checked(view.IsShieldingShown());
        case cmd::kLightningStrikeMarkers:
            return Checked(draw.iStrikeMarkers != 0);
        case cmd::kView3dSurfaceParameters:
            // Its material dialog has no effect on any drawing, so it is not offered.
            return CommandState{false, false, false};
        default:
            return std::nullopt;
    }
}

void View3dCommands::RunCommand(int id) {
    M139OglView& view = m_view.View();
    switch (id) {
        case cmd::kEditorZoomIn:
            view.ZoomIn();
            break;
        case cmd::kEditorZoomOut:
            view.ZoomOut();
            break;
        case cmd::kEditorZoomAll:
            view.ZoomPage();
            break;
        case cmd::kView3dWireFrame:
            view.ToggleWireFrame();
            break;
        case cmd::kView3dSmooth:
            view.ToggleSmooth();
            break;
        case cmd::kView3dTimeDomain:
            view.ToggleTimeDomain();
            break;
        case cmd::kView3dSecondFramePass:
            view.ToggleSecondFramePass();
            break;
        case cmd::kView3dSurfaceColors:
            view.SurfaceColorsForm();
            break;
        case cmd::kView3dRotateLight:
            view.ToggleLightRotation();
            break;
        case cmd::kView3dRotateTilt:
            view.ToggleTiltRotation();
            break;
        case cmd::kView3dRotateSpin:
            view.ToggleSpinRotation();
            break;
        case cmd::kView3dMathModel:
            view.ToggleMathModel();
            break;
        case cmd::kCopyDrawing:
            view.CopyDrawing();
            break;
        case cmd::kView3dPrintBitmap:
            view.PrintToBitmapFile();
            break;
        case cmd::kView3dRecordAvi:
            view.ToggleAviRecording();
            break;
        case cmd::kPrint:
        case cmd::kPrintPreview: {
            const auto page = [&view](platform::Dc& dc, int) {
                view.PrintPage(dc);
                return false;  // one page
            };
            platform::Printing& printing = platform::GetPrinting();
            const std::string job = view.GetTitleText();
            if (id == cmd::kPrintPreview)
                printing.Preview(job, AppPageSetup(), page);
            else
                printing.Print(job, AppPageSetup(), page);
            break;
        }
        case editorcmd::kLayers:
            view.OnLayers();
            break;
        case cmd::kLightningOptions:
            view.EditLightningOptions();
            break;
        case cmd::kLightningShieldingAngle:
            view.ShowShieldingAngle();
            break;
        case cmd::kLightningShowShielding:
            view.ToggleShieldingDisplay();
            break;
        case cmd::kLightningClearShielding:
            view.ClearShielding();
            break;
        case cmd::kLightningRunAnalysis:
            view.RunLightningAnalysis();
            break;
        case cmd::kLightningStrikeTable:
            view.ShowStrikeTable();
            break;
        case cmd::kLightningStrikePlot:
            view.ShowStrikePlot();
            break;
        case cmd::kLightningStrikeMarkers:
            view.ToggleStrikeMarkers();
            break;
        case cmd::kView3dLightParameters: {
            LightDialog dialog(m_view, &m_view);
            dialog.exec();
            break;
        }
        default:
            break;
    }
}
