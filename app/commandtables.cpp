#include "app/commandtables.h"

#include <map>

#include "app/commandids.h"
#include "app/toolbarids.h"
#include "editor/editorcommands.h"

namespace {

using namespace cmd;

const MenuPopup kLibraryMenu = {"&Library",
                                {{"Conductor Library...", kConductorLibrary},
                                 {"Cable Configurations...", kCableConfigurations},
                                 {"Cables...", kCableLibrary},
                                 {"", 0},
                                 {"Tower Library...", kTowerLibrary},
                                 {"Find Tower...", kTowerPicker},
                                 {"", 0},
                                 {"Conductor Mechanical Parameters...", kConductorMechanics},
                                 {"", 0},
                                 {"DAU Transfer Functions...", kDauLibrary}}};

const MenuPopup kWindowMenu = {"&Window",
                               {{"&New Window", kNewWindow},
                                {"&Cascade", kCascade},
                                {"&Tile", kTile},
                                {"&Arrange Icons", kArrangeIcons}}};

const MenuPopup kHelpMenu = {"&Help", {{"&Help Topics", kHelpTopics}, {"", 0}, {"&About KYR...", kAbout}}};

/// A document's File menu: its own items, then printing, the recent files and Exit.
MenuPopup DocumentFileMenu(std::vector<MenuItem> items) {
    items.insert(items.end(), {{"&Print...", kPrint, "Ctrl+P"},
                               {"Print Pre&view", kPrintPreview},
                               {"P&rint Setup...", kPrintSetup},
                               {"", 0},
                               {"Recent File", kRecentFile1},
                               {"", 0},
                               {"E&xit", kExit}});
    return {"&File", std::move(items)};
}

const std::vector<MenuPopup> kFrameMenu = {
    {"&File",
     {{"&New Study Case", kNewStudyCase},
      {"New Study Case from &Default Configuration...", kNewDefaultCase},
      {"&Open Study Case", kFileOpen, "Ctrl+O"},
      {"Open Extra...", kOpenExtra},
      {"Open Multiple Soil Resistivity Cases", kOpenMultipleSoil},
      {"Pack Study Case Files", kPackCase},
      {"Unpack Study Case Files", kUnpackCase},
      {"AutoReport", kAutoReport},
      {"", 0},
      {"General O&ptions", kGeneralOptions},
      {"Development Options", kDevelopmentOptions},
      {"CT Calibration", kCtCalibration},
      {"", 0},
      {"Test Kit Calibration", kTestKitCalibration},
      {"Voltage Gain Calibration", kVoltageGainCalibration},
      {"Automatic DC Offset Nulling", kDcOffsetNulling},
      {"Reset USB", kResetUsb},
      {"Open USB Converter", kUsbConverterOpen},
      {"List USB Devices", kUsbConverterList},
      {"Close USB Converter", kUsbConverterClose},
      {"", 0},
      {"P&rint Setup...", kPrintSetup},
      {"", 0},
      {"Recent File", kRecentFile1},
      {"", 0},
      {"E&xit", kExit}}},
    {"&View", {{"&Toolbar", kViewToolbar}, {"&Status Bar", kViewStatusBar}}},
    kLibraryMenu,
    kHelpMenu,
};

const std::vector<MenuPopup> kView3dMenu = {
    {"&File",
     {{"&Close", kFileClose},
      {"&Save", kFileSave, "Ctrl+S"},
      {"Save &As...", kFileSaveAs},
      {"", 0},
      {"&Print...", kPrint, "Ctrl+P"},
      {"Print Pre&view", kPrintPreview},
      {"P&rint Setup...", kPrintSetup},
      {"Print to a Bitmap File", kView3dPrintBitmap},
      {"", 0},
      {"Record to AVI", kView3dRecordAvi},
      {"", 0},
      {"E&xit", kExit}}},
    {"&Edit", {{"Copy Drawing", kCopyDrawing}}},
    {"&View",
     {{"&Toolbar", kViewToolbar},
      {"&Status Bar", kViewStatusBar},
      {"", 0},
      {"Wire Frame Plot Sufcace", kView3dWireFrame},
      {"Smooth Surface Rendering", kView3dSmooth},
      {"Surface Colors...", kView3dSurfaceColors},
      {"Permissible Voltage Plane", kView3dSecondFramePass},
      {"Surface Parameters", kView3dSurfaceParameters},
      {"Light Source Parameters", kView3dLightParameters},
      {"", 0},
      {"Rotate Light", kView3dRotateLight},
      {"Rotate About Horizontal Axis", kView3dRotateTilt},
      {"Rotate About Vertical Axis", kView3dRotateSpin},
      {"", 0},
      {"View Math Model", kView3dMathModel},
      {"Layers...", editorcmd::kLayers},
      {"Time Domain Plot", kView3dTimeDomain},
      {"Busbar Dynamics", kView3dBusbarDynamics}}},
    {"&Lightning",
     {{"Analysis Options...", kLightningOptions},
      {"Run Analysis", kLightningRunAnalysis},
      {"Strike Table...", kLightningStrikeTable},
      {"Strike Plot...", kLightningStrikePlot},
      {"Strike Markers", kLightningStrikeMarkers},
      {"", 0},
      {"Shielding Angle...", kLightningShieldingAngle},
      {"Show Shielding", kLightningShowShielding},
      {"Clear Shielding", kLightningClearShielding}}},
    kLibraryMenu,
    kWindowMenu,
    kHelpMenu,
};

const std::vector<MenuPopup> kCaseMenu = {
    DocumentFileMenu({{"&New Study Case", kNewStudyCase},
                      {"&Open Study Case", kFileOpen, "Ctrl+O"},
                      {"Open Extra...", kOpenExtra},
                      {"&Close", kFileClose},
                      {"&Save", kFileSave, "Ctrl+S"},
                      {"Save &As...", kFileSaveAs},
                      {"Create Next File", kCreateNextFile},
                      {"", 0},
                      {"General Options", kGeneralOptions},
                      {"Development Options", kDevelopmentOptions},
                      {"Development Command", kDevelopmentCommand},
                      {"Null DC Offset", kDcOffsetNulling},
                      {"CT Calibration", kCtCalibration},
                      {"Test Kit Calibration", kTestKitCalibration},
                      {"Lab Calibration", kLabCalibration},
                      {"Reset USB", kResetUsb},
                      {"Open USB Converter", kUsbConverterOpen},
                      {"List USB Devices", kUsbConverterList},
                      {"Close USB Converter", kUsbConverterClose},
                      {"", 0}}),
    {"&Edit",
     {{"Study Case Parameters", kStudyCaseParameters},
      {"Probe && System Geometry ", kProbeSystemGeometry},
      {"Minimum Operating Current", kMinimumOperatingCurrent},
      {"", 0},
      {"Cu&t", kCut, "Ctrl+X"},
      {"&Copy", kCopy, "Ctrl+C"},
      {"&Paste", kPaste, "Ctrl+V"}}},
    {"&View",
     {{"&Toolbar", kViewToolbar},
      {"&Status Bar", kViewStatusBar},
      {"", 0},
      {"Display Selection", kDisplaySelection},
      {"Manual Calibration Data", kManualCalibrationData},
      {"Change Background Color", kChangeBackgroundColor},
      {"", 0},
      {"Results", kResults},
      {"Probe Parameters", kProbeParameters},
      {"Measurement Parameters", kMeasurementParameters},
      {"Average Soil Resistivity", kAverageSoilResistivity},
      {"", 0},
      {"Save Estimation Data", kEstimationData},
      {"Debug Terminal", kDebugTerminal}}},
    kLibraryMenu,
    kWindowMenu,
    kHelpMenu,
};

namespace ed = editorcmd;

const std::vector<MenuPopup> kEditorMenu = {
    DocumentFileMenu({{"&New Case", ed::kNewCase, "Ctrl+N"},
                      {"&Open...", kFileOpen, "Ctrl+O"},
                      {"Open Extra...", kOpenExtra},
                      {"&Close", kFileClose},
                      {"&Save", kFileSave, "Ctrl+S"},
                      {"Save &As...", kFileSaveAs},
                      {"", 0},
                      {"Import DXF file", ed::kImportDxf},
                      {"Export DXF file", ed::kExportDxf},
                      {"DXF parameters", ed::kDxfParameters},
                      {"Import BRAVK file", ed::kImportBravk},
                      {"", 0},
                      {"General Options", kGeneralOptions},
                      {"Development Options", kDevelopmentOptions},
                      {"Reset USB", kResetUsb},
                      {"", 0}}),
    {"&Edit",
     {{"&Undo", ed::kUndo, "Ctrl+Z"},
      {"Redo", ed::kRedo, "Ctrl+Y"},
      {"&Revert", ed::kRevert},
      {"", 0},
      {"Cu&t", ed::kCut, "Ctrl+X"},
      {"&Copy", ed::kCopy, "Ctrl+C"},
      {"&Paste", ed::kPaste, "Ctrl+V"},
      {"Copy and Paste", ed::kCopyPaste, "F3"},
      {"Copy Drawing", ed::kCopyDrawing},
      {"", 0},
      {"Select All", ed::kSelectAll},
      {"Group Select  Mode", ed::kGroupSelectMode},
      {"Type Select Mode", ed::kTypeSelectMode},
      {"Layer Select Mode", ed::kLayerSelectMode},
      {"", 0},
      {"Grounding System Name...", ed::kGroundingSystemName},
      {"Properties", ed::kProperties},
      {"GPS Coordinates", ed::kGpsCoordinates},
      {"Layers...", ed::kLayers},
      {"", 0},
      {"Add Vertex", ed::kAddVertex},
      {"Remove Vertex", ed::kRemoveVertex},
      {"Scale && Rotate", ed::kScaleRotate},
      {"Rotate 1 degree Clockwise", ed::kRotate1Clockwise, "F5"},
      {"Rotate 1 degree Counterclockwise", ed::kRotate1Counterclockwise, "F6"},
      {"Rotate 45 degrees Clockwise", ed::kRotate45Clockwise, "F7"},
      {"Rotate 45 degrees Counterclockwise", ed::kRotate45Counterclockwise, "F8"},
      {"Explode", ed::kExplode},
      {"Element Substitution...", ed::kSubstitution},
      {"", 0},
      {"Move to Back", ed::kMoveToBack},
      {"Move to Front", ed::kMoveToFront},
      {"", 0},
      {"Clear Highlights", ed::kClearHighlights}}},
    {"&View",
     {{"&Toolbar", kViewToolbar},
      {"&Status Bar", kViewStatusBar},
      {"", 0},
      {"Zoom In", ed::kZoomIn},
      {"Zoom Out", ed::kZoomOut},
      {"Zoom All", ed::kZoomAll},
      {"Zoom Rectangle", ed::kZoomRectangle},
      {"", 0},
      {"Top View", ed::kTopView},
      {"X-Z Side View", ed::kSideViewXZ},
      {"Y-Z Side View", ed::kSideViewYZ},
      {"Perspective View", ed::kPerspectiveView},
      {"", 0},
      {"View Bill of Materials", ed::kBillOfMaterials},
      {"Math Model", ed::kMathModel},
      {"Reset Rotations", ed::kResetRotations},
      {"", 0},
      {"All Crest Values", ed::kAllCrestValues},
      {"Clear Shielding", ed::kClearShielding},
      {"", 0},
      {"&Drawing Page", kEditorPage1},
      {"P&lot Page", kEditorPage2},
      {"Pro&file Page", kEditorPage3},
      {"", 0},
      {"&Earth Voltage", kPlotEarthVoltage},
      {"To&uch Voltage", kPlotTouchVoltage},
      {"St&ep Voltage", kPlotStepVoltage},
      {"Co&nductor Voltage", kPlotConductorVoltage},
      {"", 0},
      {"Fault Current...", kPlotFaultCurrent},
      {"Safety Criteria...", kPlotSafetyCriteria},
      {"Update Plots", kUpdatePlots, "F9"},
      {"Stop Plot Update", kStopPlotUpdate}}},
    {"Insert...",
     {{"Electrode", ed::kInsertElectrode},
      {"Aerial", ed::kInsertAerial},
      {"Civil", ed::kInsertCivil},
      {"Reference", ed::kInsertReference},
      {"Plot Frame", ed::kPlotFrame},
      {"Plot Object...", ed::kInsertPlotObject},
      {"", 0},
      {"Last Inserted Element", ed::kLastInserted}}},
    {"Soil...", {}, ed::kSoil},
    {"&Tools",
     {{"Model Options...", ed::kModelOptions},
      {"", 0},
      {"Point-to-Point Impedance...", ed::kPointToPointImpedance},
      {"Maximum Conductor Current...", ed::kMaxConductorCurrent}}},
    kLibraryMenu,
    kWindowMenu,
    {"&Help", {{"&Help Topics", kHelpTopics}, {"", 0}, {"&About QEX...", kAbout}}},
};

const std::vector<MenuPopup> kNoMenu;

const std::vector<MenuItem> kEditorContextMenu = {
    {"Edit Parameters...", ed::kEditParameters},
    {"", 0},
    {"Cu&t", ed::kCut, "Ctrl+X"},
    {"&Copy", ed::kCopy, "Ctrl+C"},
    {"&Paste", ed::kPaste, "Ctrl+V"},
    {"&Delete", ed::kDelete, "Del"},
    {"", 0},
    {"&Undo", ed::kUndo, "Ctrl+Z"},
    {"Redo", ed::kRedo, "Ctrl+Y"},
    {"", 0},
    {"Select All", ed::kSelectAll},
    {"Zoom All", ed::kZoomAll},
};

const std::vector<ToolbarSpec> kToolbars = {
    {kToolbarFrame,
     {kNewStudyCase, kFileOpen, kOpenMultipleSoil, kPackCase, kUnpackCase, kAutoReport, kGeneralOptions,
      kMinimumOperatingCurrent, kDisplayDcOffsets, kDcOffsetNulling, kTestKitCalibration,
      kVoltageGainCalibration, kDiagnostics, kAbout, kContextHelp},
     45,
     30},
    {kToolbarCase,
     {kFileClose, kCreateNextFile, kFileSave, kPrint, 0, kStudyCaseParameters, kGeneralOptions, 0,
      kDisplaySelection, kChangeBackgroundColor, kTile, kCopy, 0, kProbeSystemGeometry, kAbout, kContextHelp},
     45,
     30},
    {kToolbarMultiCase,
     {kFileClose, kCreateNextFile, kPrint, kGeneralOptions, kDisplaySelection, kTile, kCopy, kAbout,
      kContextHelp},
     45,
     30},
    {kToolbarEditor,
     {kFileSave, kCreateNextFile,
      kUndo,     kStudyCaseParameters,
      32808,     0,
      32871,     32868,
      32833,     32878,
      32805,     kCopy,
      0,         32891,
      33028,     32771,
      0,         33035,
      33034,     0,
      32814,     32812,
      32777,     0,
      32792,     32793,
      33019},
     40,
     25},
    {kToolbarEditorSecond,
     {kHelp,  kFileClose, kRedo, kGeneralOptions, kTile, 0,    32869, 32870, 32843, 32877, 32873,
      kPaste, 0,          32790, 33027,           32834, 0,    33032, 33033, 0,     32809, 32896,
      32826,  0,          32838, 33022,           0,     32892},
     40,
     25},
    {kToolbarEditorPlot,
     {kEditorPage1, kEditorPage2, kEditorPage3, 0, kPlotEarthVoltage, kPlotTouchVoltage, kPlotStepVoltage,
      kPlotConductorVoltage, 0, kUpdatePlots, kStopPlotUpdate, 0, kPlotSafetyCriteria},
     40,
     25},
    {kToolbarView3d,
     {kFileSave, 32782, kPrint, kGeneralOptions, kTileVertical, 32869, 32870, 32868, 32856, 32864, 32867,
      32836, 32837, 32863},
     40,
     28},
};

constexpr Accelerator kAccelerators[] = {
    {"Ctrl+C", kCopy},     {"Ctrl+Ins", kCopy},   {"Ctrl+X", kCut},      {"Shift+Del", kCut},
    {"Ctrl+V", kPaste},    {"Shift+Ins", kPaste}, {"Ctrl+Z", kUndo},     {"Alt+Backspace", kUndo},
    {"Ctrl+Y", kRedo},     {"Ctrl+N", kFileNew},  {"Ctrl+O", kFileOpen}, {"Ctrl+P", kPrint},
    {"Ctrl+S", kFileSave}, {"F3", 32784},         {"Del", 32785},        {"F5", 32909},
    {"F7", 32916},         {"F6", 32911},         {"F8", 32917},         {"F9", kUpdatePlots},
};

// The command strings: the status-bar prompt, a line feed, then the tooltip.
const std::map<int, const char*>& Strings() {
    static const std::map<int, const char*> strings = {
        {kNewStudyCase, "Define a new study case\nNew Study Case"},
        {kNewDefaultCase,
         "Define a new study case from one of the factory's probe configurations\nNew Study Case from "
         "Default Configuration"},
        {kConductorLibrary,
         "Add, edit and delete the conductor types and sizes of the data library\nConductor "
         "Library"},
        {kCableConfigurations, "View the cable configurations of the data library\nCable Configurations"},
        {kCableLibrary, "View and sort the cables of the data library\nCables"},
        {kTowerLibrary, "View, edit and delete the towers of the data library\nTower Library"},
        {kTowerPicker, "Find a tower of the data library by its structure and conductors\nFind Tower"},
        {kConductorMechanics,
         "Estimate the axial stiffness and unstretched length of a conductor from measured sags and "
         "tensions\nConductor Mechanical Parameters"},
        {kDauLibrary,
         "View the frequency responses of the data acquisition units and instrument transformers\nDAU "
         "Transfer Functions"},
        {kUsbConverterOpen, "Open the first USB serial converter (development use only)\nOpen USB Converter"},
        {kUsbConverterList,
         "List the attached USB serial converters (development use only)\nList USB Devices"},
        {kUsbConverterClose, "Close the USB serial converter (development use only)\nClose USB Converter"},
        {kFileOpen, "Open an existing study case file\nOpen a study case file"},
        {kOpenMultipleSoil, "Open Multiple Soil Resistivity Cases\nOpen Multiple Soil Resistivity Cases"},
        {kOpenExtra, "Open an existing study case without closing any already opened cases\nOpen Extra"},
        {kPackCase, "Pack study case files into a single compact file\nPack Study Case Files"},
        {kUnpackCase, "Generate study case files from a packed study case file\nUnpack Study Case Files"},
        {kAutoReport, "Open all cases in current directory and create report file"},
        {kGeneralOptions, "View or modify option settings\nOptions"},
        {kMinimumOperatingCurrent, "Inspect/Edit minimum operating current\nMinimum Operating Current"},
        {kDisplayDcOffsets,
         "Display channel DC offsets (for factory calibration use only)\nDisplay DC offsets"},
        {kDcOffsetNulling, "Automatic DC Offset Nulling\nAutomatic DC Offset Nulling"},
        {kTestKitCalibration,
         "Test Kit Calibration (Requires Testing&Calibration Unit)\nTest Kit Calibration (Requires "
         "Testing&Calibration Unit)"},
        {kVoltageGainCalibration,
         "Voltage Gain Calibration\nVoltage Gain Calibration (Requires Signal Source)"},
        {kDiagnostics, "Open Diagnostics Dialog\nDiagnostics"},
        {kDevelopmentOptions, "Development Use Only\nDevelopment Use Only"},
        {kCtCalibration, "Perform External CT calibration\nExternal CT Calibration"},
        {kLabCalibration, "Lab Calibration"},
        {kResetUsb, "Reset USB Port"},
        {kDebugTerminal, "Open Debug Terminal Window"},
        {kStudyCaseParameters, "Edit study case parameters\nCase perameters"},
        {kProbeSystemGeometry, "Edit geometry of probes and system under test\nEdit Geometry"},
        {kCreateNextFile, "Create Next File..."},
        {kManualCalibrationData, "View manual calibration data"},
        {kDisplaySelection,
         "Select display options (plotted channels, plotted quantity, & zooming)\nDisplay Selector"},
        {kChangeBackgroundColor, "Change Background Color"},
        {kResults, "View Results\nView Results"},
        {kProbeParameters, "View probe parameters\nView probe parameters"},
        {kMeasurementParameters, "View Measurement Parameters\nView Measurement Parameters"},
        {kAverageSoilResistivity, "View minimum average soil resistivity\nAverage Soil Resistivity\n"},
        {kFileNew, "Create a new document\nNew"},
        {kFileClose, "Close the active study case\nClose"},
        {kFileSave, "Save the active case\nSave"},
        {kFileSaveAs, "Save the active document with a new name\nSave As"},
        {kPrintSetup, "Change the printer and printing options\nPrint Setup"},
        {kPrint, "Print the active document\nPrint"},
        {kPrintPreview, "Display full pages\nPrint Preview"},
        {kCopy, "Copy the selection and put it on the Clipboard\nCopy"},
        {kNewWindow, "Open another window for the active document\nNew Window"},
        {kTile, "Arrange windows as non-overlapping tiles\nTile Windows"},
        {kTileVertical, "Arrange windows side by side as non-overlapping tiles\nTile Windows Vertically"},
        {kAbout, "Display program information, version number and copyright\nAbout"},
        {kHelpTopics, "List Help topics\nHelp Topics"},
        {kContextHelp, "Display help for clicked on buttons, menus and windows\nHelp"},
        {kHelp, "Display help for this form\nHelp"},
        // The 3-D view.
        {kCopyDrawing, "Copy entire drawing to clipboard for pasting into other applications\nCopy Drawing"},
        {kView3dPrintBitmap, "Print displayed image into a file of BMP format (scname.bmp)"},
        {kView3dRecordAvi, "Record to AVI movie file\nRecord to AVI movie file"},
        {kView3dWireFrame, "Wireframe equipotential surface rendering mode\nWireframe Rendering Mode"},
        {kView3dSmooth, "Smooth equipotential surfaces\nSmooth equipotential surfaces"},
        {kView3dSurfaceParameters, "Edit material surface parameters\nEdit material surface parameters"},
        {kView3dLightParameters, "Edit light and rendering parameters\nLight Parameters"},
        {kView3dRotateLight, "Continuous light source rotation\nContinuous light source rotation"},
        {kView3dRotateTilt,
         "Continuous rotation about horizontal axis\nContinuous rotation about horizontal axis"},
        {kView3dRotateSpin,
         "Continuous rotation about vertical axis\nContinuous rotation about vertical axis"},
        {kView3dMathModel, "View elements that are part of the mathematical model only\nView Math Model"},
        {kView3dSurfaceColors, "Edit the colours and voltages of the plotted surfaces\nSurface Colors"},
        {kView3dSecondFramePass,
         "Show the plane of the permissible voltage over each plot frame's surface\nPermissible Voltage "
         "Plane"},
        {kLightningOptions,
         "Striking-distance model, crest-current data set and grid of the lightning analysis\nLightning "
         "Options"},
        {kLightningRunAnalysis,
         "Run the rolling-sphere lightning analysis of the case\nRun Lightning Analysis"},
        {kLightningStrikeTable, "Exposed areas and expected strikes per crest current\nStrike Table"},
        {kLightningStrikePlot, "Plot of the exposed areas and expected strikes\nStrike Plot"},
        {kLightningStrikeMarkers, "Show the striking spheres of the elements\nStrike Markers"},
        {kLightningShieldingAngle,
         "Shielding angles and protection zones of masts and shield wires\nShielding Angle"},
        {kLightningShowShielding, "Show the protection zones of the shielding angle method\nShow Shielding"},
        {kLightningClearShielding,
         "Remove the protection zones of the shielding angle method\nClear Shielding"},
        {ed::kAllCrestValues,
         "Show the strikes of every crest current, or of the last only\nAll Crest Values"},
        {ed::kClearShielding, "Remove the protection zones of the shielding angle method\nClear Shielding"},
        {ed::kResetRotations, "Stand every turned solid upright again\nReset Rotations"},
        {kEditorPage1, "Show the drawing of the grounding system\nDrawing Page"},
        {kEditorPage2, "Show the plot frames and their voltage maps\nPlot Page"},
        {kEditorPage3, "Show the voltage profile lines\nProfile Page"},
        {kPlotEarthVoltage, "Map the earth surface potential in the plot frames\nEarth Voltage"},
        {kPlotTouchVoltage, "Map the touch voltage in the plot frames\nTouch Voltage"},
        {kPlotStepVoltage, "Map the step voltage in the plot frames\nStep Voltage"},
        {kPlotConductorVoltage,
         "Map the voltage of the nearest conductor in the plot frames\nConductor Voltage"},
        {kPlotFaultCurrent, "The fault current that flows into the grounding system\nFault Current"},
        {kPlotSafetyCriteria,
         "The surface layer, body weight and shock duration the touch and step limits follow\nSafety "
         "Criteria"},
        {kUpdatePlots,
         "Solve the grounding system when needed and compute the plots of the page shown\nUpdate Plots"},
        {kStopPlotUpdate, "Stop the solution or the plot update that runs\nStop Plot Update"},
        // The framework's prompts of the commands the tables use without a string of their own.
        {kExit, "Quit the application; prompts to save documents\nExit"},
        {kRecentFile1, "Open this document"},
        {kViewToolbar, "Show or hide the toolbar\nToggle ToolBar"},
        {kViewStatusBar, "Show or hide the status bar\nToggle StatusBar"},
        {kCascade, "Arrange windows so they overlap\nCascade Windows"},
        {kArrangeIcons, "Arrange icons at the bottom of the window\nArrange Icons"},
        {kCut, "Cut the selection and put it on the Clipboard\nCut"},
        {kPaste, "Insert Clipboard contents\nPaste"},
        // The 2-D editor.
        // One prompt for the editor's and the 3-D view's steps, which differ in size.
        {ed::kZoomIn, "Zoom in: 1.25 times larger in the 2-D view, one step nearer in the 3-D view\nZoom In"},
        {ed::kZoomOut,
         "Zoom out: 0.75 times the size in the 2-D view, one step farther in the 3-D view\nZoom Out"},
        {ed::kZoomAll, "Zoom to show entire drawing\nZoom Page"},
        {ed::kExplode, "Convert selected mats, polys, and rod arrays to single conductors\nExplode"},
        {ed::kSubstitution,
         "Convert selected elements to user specified type\nConvert selected elements to user specified "
         "type"},
        {ed::kDelete, "Delete Selected Electrodes"},
        {ed::kEditParameters,
         "Edit the parameters of the selected elements (one element's own form, or the form they "
         "share)\nEdit Parameters"},
        {ed::kImportBravk, "Import BRAVK Grounding System Geometry  file (name.DT1)\nImport BRAVK file"},
        {ed::kZoomRectangle, "Zoom to the rectangle drawn next with the mouse\nZoom Rectangle"},
        {ed::kTopView, "Show the grounding system from above\nTop View"},
        {ed::kSideViewXZ, "Show the grounding system from the side, along the Y axis\nX-Z Side View"},
        {ed::kSideViewYZ, "Show the grounding system from the side, along the X axis\nY-Z Side View"},
        {ed::kPerspectiveView, "Show the grounding system in perspective\nPerspective View"},
        {ed::kUndo, "Undo the last action\nUndo"},
        {ed::kRedo, "Redo the previously undone action\nRedo"},
        {ed::kCopyPaste, "Copy the selected electrodes and paste them at once\nCopy and Paste"},
        {ed::kSelectAll, "Select every editable element\nSelect All"},
        {ed::kGroupSelectMode, "A click selects every element of the same group\nGroup Select Mode"},
        {ed::kTypeSelectMode, "A click selects every element of the same type\nType Select Mode"},
        {ed::kLayerSelectMode, "A click selects every element of the same layer\nLayer Select Mode"},
        {ed::kSizeSelectMode, "A click selects every element of the same conductor size\nSize Select Mode"},
        {ed::kGpsCoordinates, "GPS coordinates of the reference points\nGPS Coordinates"},
        {ed::kLayers, "Edit the layers of the grounding system\nLayers"},
        {ed::kAddVertex, "Add a vertex next to the selected vertex\nAdd Vertex"},
        {ed::kRemoveVertex, "Remove the selected vertex\nRemove Vertex"},
        {ed::kScaleRotate, "Scale, rotate and move the selected elements\nScale & Rotate"},
        {ed::kInsertElectrode, "Insert an electrode\nElectrode"},
        {ed::kInsertAerial, "Insert an aerial element\nAerial"},
        {ed::kInsertCivil, "Insert a civil element\nCivil"},
        {ed::kInsertReference, "Insert a reference element\nReference"},
        {ed::kPlotFrame,
         "Draw a rectangular plot frame from corner to corner on the plot page, or a voltage profile line "
         "on the profile page\nPlot Frame"},
        {ed::kInsertPlotObject,
         "Insert a plot frame, plot scale, earth current frame or voltage profile line\nPlot Object"},
        {ed::kModelOptions, "Choose the ground model and the analysis options of the solver\nModel Options"},
        {ed::kPointToPointImpedance,
         "Impedance between two terminals of the solved grounding system\nPoint-to-Point Impedance"},
        {ed::kMaxConductorCurrent,
         "Largest conductor and earth currents of each group of the solved grounding system\nMaximum "
         "Conductor Current"},
        {ed::kCheckGroundSystem, "Check Ground System\nCheck Ground System"},
        {ed::kUnlink, "Unlink selected elements\nUnlink selected elements"},
        {ed::kLink, "Link selected elements\nLink selected elements"},
        {ed::kDepthSelectMode, "Select Depth Mode\nSelect Depth Mode"},
        {ed::kGridSnap, "Snap to Grid\nSnap to Grid"},
        {ed::kLineSnap, "Snap to closest line\nSnap to closest line"},
        {ed::kVertexSnap, "Snap to closest vertex or intersection\nSnap to closest vertex or intersection"},
        {ed::kOrthoSnap, "Orthogonal Snap\nOrthogonal Snap"},
        {ed::kDimensionLine, "Insert a Dimension Line\nInsert a Dimension Line"},
        {ed::kCompositeLibrary, "Composite Element Library\nComposite Element Library"},
        {ed::kOpen3dView, "Open OGL Ground System Window\nOpen OGL Ground System Window"},
    };
    return strings;
}

}  // namespace

const std::vector<MenuPopup>& MenuOf(int resource) {
    if (resource == kMenuFrame)
        return kFrameMenu;
    if (resource == kMenuCase)
        return kCaseMenu;
    if (resource == kMenuEditor)
        return kEditorMenu;
    if (resource == kMenuView3d)
        return kView3dMenu;
    return kNoMenu;
}

const std::vector<MenuItem>& EditorContextMenu() {
    return kEditorContextMenu;
}

const ToolbarSpec* ToolbarOf(int resource) {
    for (const ToolbarSpec& toolbar : kToolbars) {
        if (toolbar.resource == resource)
            return &toolbar;
    }
    return nullptr;
}

std::span<const Accelerator> FrameAccelerators() {
    return kAccelerators;
}

std::optional<CommandStrings> CommandStringsOf(int id) {
    const auto it = Strings().find(id);
    if (it == Strings().end())
        return std::nullopt;
    const std::string text = it->second;
    const auto feed = text.find('\n');
    if (feed == std::string::npos)
        return CommandStrings{text, {}};
    std::string tooltip = text.substr(feed + 1);
    if (const auto end = tooltip.find('\n'); end != std::string::npos)
        tooltip.resize(end);
    return CommandStrings{text.substr(0, feed), tooltip};
}

ToolbarChoice ToolbarsForViewKind(int viewKind) {
    switch (viewKind) {
        case 2:
            return {kToolbarEditor, kToolbarEditorSecond, kToolbarEditorPlot};
        case 3:
            return {kToolbarView3d, 0};
        default:
            return {kToolbarCase, 0};
    }
}

int CommandRadioGroup(int id) {
    switch (id) {
        case kEditorPage1:
        case kEditorPage2:
        case kEditorPage3:
            return 1;
        case kPlotEarthVoltage:
        case kPlotTouchVoltage:
        case kPlotStepVoltage:
        case kPlotConductorVoltage:
            return 2;
        default:
            return 0;
    }
}

int CaseViewToolbar(int openCaseCount) {
    return openCaseCount < 2 ? kToolbarCase : kToolbarMultiCase;
}
