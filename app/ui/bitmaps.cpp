#include "app/ui/bitmaps.h"

#include <map>

#include <QPainter>
#include <QSvgRenderer>

#include "app/commandids.h"
#include "app/frameindicators.h"
#include "editor/editorcommands.h"

// The pictures are compiled into this static library; the linker keeps them only when asked.
static void LoadPictureResources() {
    // The static's initialiser does the registration once, on the first call, however many
    // pictures are asked for.
    static const bool loaded = [] {
        // This Qt macro declares a function at global scope, so it cannot be used inside a
        // namespace; the helper therefore has to stay outside the unnamed one below.
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)loaded;
}

namespace {

struct Picture {
    const char* file;
    int width;
    int height;
};

// Built on the first call and kept until the program ends, so iterators into it stay valid. A new
// entry needs an SVG of the same base name among the resources, as PicturePath builds the path
// from it.
const std::map<int, Picture>& Pictures() {
    static const std::map<int, Picture> pictures = {
        {kLampOff, {"lamp-off", 16, 16}},
        {kLampOn, {"lamp-on", 16, 16}},
        {kLampReady, {"lamp-ready", 16, 16}},
        {kLampPause, {"lamp-pause", 16, 16}},
        {250, {"background", 320, 260}},
        {kLinkNoUnit, {"link-none", 32, 32}},
        {kLinkIdle, {"link-idle", 32, 32}},
        {kLinkMeasuring, {"link-measuring", 32, 32}},
        {kLinkSourceOn, {"link-source-on", 32, 32}},
        {kLinkCalibrationDownload, {"link-calibration", 32, 32}},
        {kLinkCalibrationSourceOn, {"link-calibration-source-on", 32, 32}},
        {269, {"splash", 200, 240}},
        {233, {"about", 200, 130}},
        {642, {"link-website", 120, 32}},
        {641, {"link-support", 120, 32}},
    };
    return pictures;
}

QString PicturePath(const char* file) {
    // Registration has to come before any use of the path, or Qt would not find the file. As an
    // example of the result, "lamp-off" becomes ":/pictures/lamp-off.svg".
    LoadPictureResources();
    return QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(file));
}

// What to try for a command, in order: with both names set, own appears only when the theme lookup
// fails.
struct IconChoice {
    const char* theme;  // nullptr: the program's own picture only
    const char* own;    // nullptr: the theme's icon only
};

// Several commands may share one icon, but a command id can have only one entry: std::map ignores
// a repeated key in its list, so a second entry for an id would have no effect.
const std::map<int, IconChoice>& Icons() {
    using namespace cmd;
    // Every toolbar button takes its picture from the icon theme the program installs (names
    // ending in "-symbolic" have no full-colour picture there); the program's own picture stands
    // in where a desktop's theme lacks the name.
    static const std::map<int, IconChoice> icons = {
        // Without a case.
        {kNewStudyCase, {"document-new", nullptr}},
        {kFileNew, {"document-new", nullptr}},
        {kFileOpen, {"document-open", nullptr}},
        {kOpenMultipleSoil, {"folder-open", "open-multiple"}},
        {kPackCase, {"package-x-generic", nullptr}},
        {kUnpackCase, {"folder-download", "unpack"}},
        {kAutoReport, {"x-office-spreadsheet", "report"}},
        {kGeneralOptions, {"preferences-system", nullptr}},
        {kMinimumOperatingCurrent, {"uninterruptible-power-supply", "minimum-current"}},
        {kDisplayDcOffsets, {"applications-science", "dc-offsets"}},
        {kDcOffsetNulling, {"edit-clear-all", "dc-nulling"}},
        {kTestKitCalibration, {"applications-engineering", "test-kit"}},
        {kVoltageGainCalibration, {"multimedia-volume-control", "voltage-gain"}},
        {kDiagnostics, {"applications-utilities", "diagnostics"}},
        {kAbout, {"help-about", nullptr}},
        {kContextHelp, {"help-faq", "context-help"}},
        {kHelpTopics, {"help-contents", nullptr}},
        {kHelp, {"help-contents", nullptr}},
        // The case view.
        {kFileClose, {"window-close", nullptr}},
        {kCreateNextFile, {"tab-new", "next-file"}},
        {kFileSave, {"document-save", nullptr}},
        {kFileSaveAs, {"document-save-as", nullptr}},
        {kPrint, {"document-print", nullptr}},
        {kPrintPreview, {"document-print-preview", nullptr}},
        {kPrintSetup, {"document-page-setup", nullptr}},
        {kStudyCaseParameters, {"document-properties", nullptr}},
        {kDisplaySelection, {"video-display", "display-selector"}},
        {kChangeBackgroundColor, {"preferences-desktop-wallpaper", "background-colour"}},
        {kTile, {"preferences-system-windows", "tile-windows"}},
        {kTileVertical, {"view-dual-symbolic", "tile-windows"}},
        {kCopy, {"edit-copy", nullptr}},
        {kCut, {"edit-cut", nullptr}},
        {kPaste, {"edit-paste", nullptr}},
        {kProbeSystemGeometry, {"x-office-drawing", "probe-geometry"}},
        {kExit, {"application-exit", nullptr}},
        {kMeasure, {"media-record", nullptr}},
        {kPlayBack, {"media-playback-start", nullptr}},
        {kStop, {"media-playback-stop", nullptr}},
        {kPause, {"media-playback-pause", nullptr}},
        // The 2-D editor.
        {editorcmd::kUndo, {"edit-undo", nullptr}},
        {editorcmd::kRedo, {"edit-redo", nullptr}},
        {editorcmd::kSelectAll, {"edit-select-all", nullptr}},
        {editorcmd::kGpsCoordinates, {"find-location-symbolic", nullptr}},
        {editorcmd::kZoomIn, {"zoom-in", nullptr}},
        {editorcmd::kZoomOut, {"zoom-out", nullptr}},
        {editorcmd::kZoomAll, {"zoom-fit-best", nullptr}},
        {editorcmd::kZoomRectangle, {"view-fullscreen", nullptr}},
        {editorcmd::kTopView, {"go-down", nullptr}},
        {editorcmd::kSideViewXZ, {"go-next", nullptr}},
        {editorcmd::kSideViewYZ, {"go-previous", nullptr}},
        {editorcmd::kPerspectiveView, {"camera-photo", nullptr}},
        {editorcmd::kLayers, {"emblem-documents", nullptr}},
        {editorcmd::kExplode, {"view-app-grid-symbolic", nullptr}},
        {editorcmd::kLink, {"insert-link", nullptr}},
        {editorcmd::kUnlink, {"edit-clear", nullptr}},
        {editorcmd::kAddVertex, {"list-add", nullptr}},
        {editorcmd::kRemoveVertex, {"list-remove", nullptr}},
        {editorcmd::kScaleRotate, {"object-rotate-right", nullptr}},
        {editorcmd::kRotate1Clockwise, {"object-rotate-right", nullptr}},
        {editorcmd::kRotate1Counterclockwise, {"object-rotate-left", nullptr}},
        {editorcmd::kMoveToBack, {"go-bottom", nullptr}},
        {editorcmd::kMoveToFront, {"go-top", nullptr}},
        {editorcmd::kClearHighlights, {"edit-clear", nullptr}},
        {editorcmd::kGridSnap, {"input-dialpad", nullptr}},
        {editorcmd::kLineSnap, {"format-justify-fill", nullptr}},
        {editorcmd::kVertexSnap, {"object-select-symbolic", nullptr}},
        {editorcmd::kOrthoSnap, {"format-justify-left", nullptr}},
        {editorcmd::kInsertElectrode, {"insert-object", nullptr}},
        {editorcmd::kInsertAerial, {"network-wireless", nullptr}},
        {editorcmd::kInsertCivil, {"user-home", nullptr}},
        {editorcmd::kInsertReference, {"mark-location", nullptr}},
        {editorcmd::kCheckGroundSystem, {"tools-check-spelling", nullptr}},
        {editorcmd::kGroupSelectMode, {"system-users", nullptr}},
        {editorcmd::kTypeSelectMode, {"text-x-generic", nullptr}},
        {editorcmd::kLayerSelectMode, {"view-paged-symbolic", nullptr}},
        {editorcmd::kDepthSelectMode, {"go-bottom", nullptr}},
        {editorcmd::kSizeSelectMode, {"zoom-original", nullptr}},
        {editorcmd::kDimensionLine, {"view-continuous-symbolic", nullptr}},
        {editorcmd::kCompositeLibrary, {"accessories-dictionary", nullptr}},
        {editorcmd::kOpen3dView, {"applications-graphics", nullptr}},
        {editorcmd::kEditParameters, {"document-properties", nullptr}},
        {editorcmd::kDelete, {"edit-delete", nullptr}},
        // The editor's pages and plotted quantities.
        {kEditorPage1, {"x-office-drawing-template", nullptr}},
        {kEditorPage2, {"x-office-presentation", nullptr}},
        {kEditorPage3, {"x-office-spreadsheet-template", nullptr}},
        {kPlotEarthVoltage, {"emblem-web", nullptr}},
        {kPlotTouchVoltage, {"input-touchpad", nullptr}},
        {kPlotStepVoltage, {"go-jump", nullptr}},
        {kPlotConductorVoltage, {"network-wired", nullptr}},
        {kUpdatePlots, {"system-run", nullptr}},
        {kStopPlotUpdate, {"process-stop", nullptr}},
        {kPlotSafetyCriteria, {"dialog-warning", nullptr}},
        // The 3-D view.
        {kCopyDrawing, {"image-x-generic", nullptr}},
        {kView3dLightParameters, {"display-brightness-symbolic", nullptr}},
        {kView3dSmooth, {"emblem-photos", nullptr}},
        {kView3dWireFrame, {"view-grid-symbolic", nullptr}},
        {kView3dRotateSpin, {"object-rotate-left", nullptr}},
        {kView3dRotateTilt, {"object-flip-vertical", nullptr}},
        {kView3dRotateLight, {"view-refresh", nullptr}},
    };
    return icons;
}

}  // namespace

QSize ResourceBitmapSize(int resource) {
    const auto it = Pictures().find(resource);
    // An unknown number gives an invalid size of -1 by -1, which ResourceBitmap treats as empty if
    // it is passed on.
    return it == Pictures().end() ? QSize() : QSize(it->second.width, it->second.height);
}

// Draws the SVG directly at the requested size, so enlarging does not blur it. The table's size is
// not consulted and the proportions follow the request: a 16 by 16 lamp asked for at 32 by 16
// comes out twice as wide.
QPixmap ResourceBitmap(int resource, QSize size) {
    const auto it = Pictures().find(resource);
    if (it == Pictures().end() || size.isEmpty())
        return {};
    QSvgRenderer renderer(PicturePath(it->second.file));
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined, so the areas the SVG leaves unpainted need this to
    // let the background show through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QIcon CommandIcon(int id) {
    const auto it = Icons().find(id);
    if (it == Icons().end())
        return {};
    const IconChoice& choice = it->second;
    // Stays null when the table gives no picture, so such a command has no icon if the theme
    // lookup fails too.
    const QIcon own = choice.own != nullptr ? QIcon(PicturePath(choice.own)) : QIcon();
    if (choice.theme == nullptr)
        return own;
    // Qt returns own when no theme supplies the name: kUnpackCase then shows "unpack", while
    // kPackCase has only its theme icon to rely on.
    return QIcon::fromTheme(QLatin1String(choice.theme), own);
}

void ChooseIconTheme() {
    // Platforms without a desktop theme (off screen) search only the program's resources: the
    // system's icon folders are added, so that every platform finds the same pictures.
    QStringList paths = QIcon::themeSearchPaths();
    // Skipping empty parts matters for a value such as "/a::/b", which gives two folders; an empty
    // part would otherwise become "/icons" at the root.
    QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // These are the defaults the XDG base directory specification sets for an unset or empty
    // variable.
    if (dataDirs.isEmpty())
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    for (const QString& dir : dataDirs) {
        const QString icons = dir + QStringLiteral("/icons");
        // Appending leaves the folders Qt already had ahead of the added ones, and the check keeps
        // a folder from being listed twice.
        if (!paths.contains(icons))
            paths.append(icons);
    }
    QIcon::setThemeSearchPaths(paths);
    const QString theme = QIcon::themeName();
    // hicolor is the common base that other themes fall back on, not a full set of action icons,
    // so it is treated like no theme; a desktop's own theme is kept.
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Set even when the user's theme is kept, so that a name it lacks is looked up in Adwaita
    // before CommandIcon resorts to the program's own picture.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}
