#pragma once

// Command identifiers of the menus, toolbars, accelerators and the dialog bar, as the case files'
// users and the help texts know them.

namespace cmd {

// Application and frame.
inline constexpr int kNewStudyCase = 32800;
inline constexpr int kOpenExtra = 32802;
inline constexpr int kOpenMultipleSoil = 32801;
inline constexpr int kPackCase = 32887;
inline constexpr int kUnpackCase = 32888;
inline constexpr int kAutoReport = 32795;
inline constexpr int kGeneralOptions = 32831;
inline constexpr int kDevelopmentOptions = 32779;
inline constexpr int kCtCalibration = 32880;
inline constexpr int kTestKitCalibration = 32774;
inline constexpr int kVoltageGainCalibration = 32846;
inline constexpr int kDcOffsetNulling = 32830;
inline constexpr int kResetUsb = 32926;
inline constexpr int kDisplayDcOffsets = 32773;
inline constexpr int kDiagnostics = 32780;
inline constexpr int kMinimumOperatingCurrent = 32829;
inline constexpr int kDebugTerminal = 32939;
inline constexpr int kDisplaySelection = 32849;
/// A new case set up from one of the factory's drawn probe configurations.
inline constexpr int kNewDefaultCase = 33166;

// The Library menu: the data library's forms and the conductor mechanical parameter estimation.
inline constexpr int kConductorLibrary = 33160;
inline constexpr int kCableConfigurations = 33161;
inline constexpr int kCableLibrary = 33162;
inline constexpr int kTowerLibrary = 33163;
inline constexpr int kTowerPicker = 33164;
inline constexpr int kConductorMechanics = 33165;
/// The transfer functions of the data acquisition units.
inline constexpr int kDauLibrary = 33191;

// The check of the unit's USB serial converter, in the developer layout.
inline constexpr int kUsbConverterOpen = 33192;
inline constexpr int kUsbConverterList = 33193;
inline constexpr int kUsbConverterClose = 33194;

// Case document and view.
inline constexpr int kStudyCaseParameters = 32776;
inline constexpr int kProbeSystemGeometry = 32804;
inline constexpr int kCreateNextFile = 32900;
inline constexpr int kDevelopmentCommand = 32944;
inline constexpr int kLabCalibration = 32905;
inline constexpr int kManualCalibrationData = 32848;
inline constexpr int kChangeBackgroundColor = 32940;
inline constexpr int kResults = 32862;
inline constexpr int kProbeParameters = 32861;
inline constexpr int kMeasurementParameters = 32859;
inline constexpr int kAverageSoilResistivity = 32858;
inline constexpr int kEstimationData = 32851;

// The framework's standard commands.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintDirect = 57608;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kRecentFile1 = 57616;
inline constexpr int kCopy = 57634;
/// The 2-D editor's Copy Drawing: the drawing as a picture on the clipboard.
inline constexpr int kCopyDrawing = 32782;
// The 2-D editor's views and zooms.
inline constexpr int kEditorZoomAll = 32868;
inline constexpr int kEditorTopView = 32843;
inline constexpr int kEditorSideViewXZ = 32877;
inline constexpr int kEditorSideViewYZ = 32878;
inline constexpr int kEditorPerspectiveView = 32833;
inline constexpr int kEditorZoomIn = 32869;
inline constexpr int kEditorZoomOut = 32870;
inline constexpr int kEditorZoomRectangle = 32871;
/// The editor's "Open rendered grounding system view window".
inline constexpr int kOpenRenderedView = 32873;

// The 3-D view (menu and toolbar 520); zoom in, zoom out and zoom page share the editor's ids.
inline constexpr int kView3dPrintBitmap = 32794;
inline constexpr int kView3dRecordAvi = 32935;
inline constexpr int kView3dWireFrame = 32867;
inline constexpr int kView3dSmooth = 32864;
inline constexpr int kView3dSurfaceParameters = 32865;
inline constexpr int kView3dLightParameters = 32856;
inline constexpr int kView3dRotateLight = 32863;
inline constexpr int kView3dRotateTilt = 32837;
inline constexpr int kView3dRotateSpin = 32836;
inline constexpr int kView3dMathModel = 32857;
inline constexpr int kView3dTimeDomain = 32860;
inline constexpr int kView3dBusbarDynamics = 32850;
inline constexpr int kView3dSurfaceColors = 32842;
inline constexpr int kView3dSecondFramePass = 32866;

// The lightning menu of the 3-D view: the analysis of the view's case, its reports, the
// shielding-angle method and the striking spheres (the editor's lightning displays are editorcmd's).
inline constexpr int kLightningOptions = 33130;
inline constexpr int kLightningShieldingAngle = 33131;
inline constexpr int kLightningShowShielding = 33132;
inline constexpr int kLightningClearShielding = 33133;
inline constexpr int kLightningRunAnalysis = 33134;
inline constexpr int kLightningStrikeTable = 33135;
inline constexpr int kLightningStrikePlot = 33136;
inline constexpr int kLightningStrikeMarkers = 33137;

// The 2-D editor's plot pages: inserting a plot frame, the page shown, the quantity the frames map,
// and the plot-update pass.
inline constexpr int kInsertPlotFrame = 32823;
inline constexpr int kEditorPage1 = 33101;
inline constexpr int kEditorPage2 = 33102;
inline constexpr int kEditorPage3 = 33103;
inline constexpr int kPlotEarthVoltage = 33111;
inline constexpr int kPlotTouchVoltage = 33112;
inline constexpr int kPlotStepVoltage = 33113;
inline constexpr int kPlotConductorVoltage = 33114;
inline constexpr int kUpdatePlots = 33120;
inline constexpr int kStopPlotUpdate = 33121;
/// The fault current of the case that Update Plots lets flow into the solved system.
inline constexpr int kPlotFaultCurrent = 33122;
/// The safety settings of the ground model that the touch and step limits follow.
inline constexpr int kPlotSafetyCriteria = 33125;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kNewWindow = 57648;
inline constexpr int kArrangeIcons = 57649;
inline constexpr int kCascade = 57650;
inline constexpr int kTile = 57651;
inline constexpr int kTileVertical = 57652;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
inline constexpr int kHelpTopics = 57667;
inline constexpr int kContextHelp = 57669;
inline constexpr int kHelp = 57670;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;

// Dialog bar buttons.
inline constexpr int kMeasure = 1186;
inline constexpr int kPlayBack = 1162;
inline constexpr int kStop = 1243;
inline constexpr int kPause = 1156;

}  // namespace cmd
