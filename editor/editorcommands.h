#pragma once

// The commands of the 2-D editor view: their ids, as the menus, toolbars and accelerators of the
// main frame send them, and how each shows. The frame's window layer adapts them to its own
// command routing.

namespace editorcmd {

// File.
inline constexpr int kNewCase = 32803;
inline constexpr int kImportDxf = 32798;
inline constexpr int kExportDxf = 32797;
inline constexpr int kDxfParameters = 32796;
inline constexpr int kImportBravk = 32799;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintDirect = 57608;
inline constexpr int kPrintPreview = 57609;

// Edit.
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kRevert = 32789;
inline constexpr int kCut = 57635;
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kCopyPaste = 32784;
inline constexpr int kCopyDrawing = 32782;
inline constexpr int kSelectAll = 57642;
inline constexpr int kGroupSelectMode = 32838;
inline constexpr int kTypeSelectMode = 32793;
inline constexpr int kLayerSelectMode = 32792;
inline constexpr int kDepthSelectMode = 33019;
inline constexpr int kSizeSelectMode = 33022;
inline constexpr int kGroundingSystemName = 32787;
inline constexpr int kProperties = 32788;
inline constexpr int kGpsCoordinates = 32808;
inline constexpr int kLayers = 32805;
inline constexpr int kAddVertex = 32771;
inline constexpr int kRemoveVertex = 32834;
inline constexpr int kScaleRotate = 32790;
inline constexpr int kRotate1Clockwise = 32909;
inline constexpr int kRotate1Counterclockwise = 32911;
inline constexpr int kRotate45Clockwise = 32916;
inline constexpr int kRotate45Counterclockwise = 32917;
inline constexpr int kExplode = 32891;
inline constexpr int kSubstitution = 32937;
inline constexpr int kMoveToBack = 32921;
inline constexpr int kMoveToFront = 32923;
inline constexpr int kClearHighlights = 32778;
inline constexpr int kDelete = 32785;
/// Edit Parameters of the selection (the element's own form, or the common form of several), the
/// first entry of the view's right-click menu.
inline constexpr int kEditParameters = 33180;

// View.
inline constexpr int kZoomIn = 32869;
inline constexpr int kZoomOut = 32870;
inline constexpr int kZoomAll = 32868;
inline constexpr int kZoomRectangle = 32871;
inline constexpr int kTopView = 32843;
inline constexpr int kSideViewXZ = 32877;
inline constexpr int kSideViewYZ = 32878;
inline constexpr int kPerspectiveView = 32833;
inline constexpr int kBillOfMaterials = 32847;
inline constexpr int kMathModel = 32857;

// Insert and Soil.
inline constexpr int kInsertElectrode = 32814;
inline constexpr int kInsertAerial = 32809;
inline constexpr int kInsertCivil = 32812;
inline constexpr int kInsertReference = 32826;
inline constexpr int kPlotFrame = 32823;
inline constexpr int kLastInserted = 32819;
/// The insertion form of the plot objects (frames, plot scales, earth current frames, profile
/// lines), on the plot and profile pages.
inline constexpr int kInsertPlotObject = 33190;
inline constexpr int kSoil = 32841;

// Tools: the ground model options and the reports of a solved system.
inline constexpr int kModelOptions = 32806;
inline constexpr int kPointToPointImpedance = 33195;
inline constexpr int kMaxConductorCurrent = 33196;

// Toolbar only.
inline constexpr int kCheckGroundSystem = 32777;
inline constexpr int kUnlink = 33028;
inline constexpr int kLink = 33027;
inline constexpr int kGridSnap = 33032;
inline constexpr int kLineSnap = 33033;
inline constexpr int kVertexSnap = 33034;
inline constexpr int kOrthoSnap = 33035;
inline constexpr int kDimensionLine = 32892;
inline constexpr int kCompositeLibrary = 32896;
inline constexpr int kOpen3dView = 32873;

// The lightning displays: strikes of every crest step or of the last, and clearing the
// shielding-angle surfaces.
inline constexpr int kAllCrestValues = 33138;
inline constexpr int kClearShielding = 33139;
// Stands every turned solid upright again.
inline constexpr int kResetRotations = 33140;

}  // namespace editorcmd

/// How a command of the editor view shows in menus and toolbars.
struct EditorCommandState {
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
    friend bool operator==(const EditorCommandState&, const EditorCommandState&) = default;
};
