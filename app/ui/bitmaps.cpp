#include "app/ui/bitmaps.h"

#include <map>

#include <QPainter>
#include <QSvgRenderer>

#include "app/commandids.h"
#include "app/frameindicators.h"
#include "editor/editorcommands.h"

// The pictures are compiled into this static library; the linker keeps them only when asked.
static void LoadPictureResources() {
    static const bool loaded = [] {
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
    LoadPictureResources();
    return QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(file));
}

struct IconChoice {
    const char* theme;  // nullptr: the program's own picture only
    const char* own;    // nullptr: the theme's icon only
};

const std::map<int, IconChoice>& Icons() {
    using namespace cmd;
    static const std::map<int, IconChoice> icons = {
        {kNewStudyCase, {"document-new", nullptr}},
        {kFileNew, {"document-new", nullptr}},
        {kFileOpen, {"document-open", nullptr}},
        {kOpenMultipleSoil, {nullptr, "open-multiple"}},
        {kPackCase, {"package-x-generic", nullptr}},
        {kUnpackCase, {nullptr, "unpack"}},
        {kAutoReport, {nullptr, "report"}},
        {kGeneralOptions, {"preferences-system", nullptr}},
        {kMinimumOperatingCurrent, {nullptr, "minimum-current"}},
        {kDisplayDcOffsets, {nullptr, "dc-offsets"}},
        {kDcOffsetNulling, {nullptr, "dc-nulling"}},
        {kTestKitCalibration, {nullptr, "test-kit"}},
        {kVoltageGainCalibration, {nullptr, "voltage-gain"}},
        {kDiagnostics, {nullptr, "diagnostics"}},
        {kAbout, {"help-about", nullptr}},
        {kContextHelp, {nullptr, "context-help"}},
        {kHelpTopics, {"help-contents", nullptr}},
        {kFileClose, {"window-close", nullptr}},
        {kCreateNextFile, {nullptr, "next-file"}},
        {kFileSave, {"document-save", nullptr}},
        {kFileSaveAs, {"document-save-as", nullptr}},
        {kPrint, {"document-print", nullptr}},
        {kPrintPreview, {"document-print-preview", nullptr}},
        {kPrintSetup, {"document-page-setup", nullptr}},
        {kStudyCaseParameters, {"document-properties", nullptr}},
        {kDisplaySelection, {nullptr, "display-selector"}},
        {kChangeBackgroundColor, {nullptr, "background-colour"}},
        {kTile, {nullptr, "tile-windows"}},
        {kTileVertical, {nullptr, "tile-windows"}},
        {kCopy, {"edit-copy", nullptr}},
        {kCut, {"edit-cut", nullptr}},
        {kPaste, {"edit-paste", nullptr}},
        {kProbeSystemGeometry, {nullptr, "probe-geometry"}},
        {kExit, {"application-exit", nullptr}},
        {kMeasure, {"media-record", nullptr}},
        {kPlayBack, {"media-playback-start", nullptr}},
        {kStop, {"media-playback-stop", nullptr}},
        {kPause, {"media-playback-pause", nullptr}},
        // The 2-D editor.
        {editorcmd::kUndo, {"edit-undo", nullptr}},
        {editorcmd::kRedo, {"edit-redo", nullptr}},
        {editorcmd::kSelectAll, {"edit-select-all", nullptr}},
        {editorcmd::kZoomIn, {"zoom-in", nullptr}},
        {editorcmd::kZoomOut, {"zoom-out", nullptr}},
        {editorcmd::kZoomAll, {"zoom-fit-best", nullptr}},
        {editorcmd::kAddVertex, {"list-add", nullptr}},
        {editorcmd::kRemoveVertex, {"list-remove", nullptr}},
        {editorcmd::kLink, {"insert-link", nullptr}},
        {editorcmd::kRotate1Clockwise, {"object-rotate-right", nullptr}},
        {editorcmd::kRotate1Counterclockwise, {"object-rotate-left", nullptr}},
        {editorcmd::kMoveToBack, {"go-bottom", nullptr}},
        {editorcmd::kMoveToFront, {"go-top", nullptr}},
        {editorcmd::kClearHighlights, {"edit-clear", nullptr}},
        {kHelp, {"help-browser", nullptr}},
    };
    return icons;
}

}  // namespace

QSize ResourceBitmapSize(int resource) {
    const auto it = Pictures().find(resource);
    return it == Pictures().end() ? QSize() : QSize(it->second.width, it->second.height);
}

QPixmap ResourceBitmap(int resource, QSize size) {
    const auto it = Pictures().find(resource);
    if (it == Pictures().end() || size.isEmpty())
        return {};
    QSvgRenderer renderer(PicturePath(it->second.file));
    QPixmap pixmap(size);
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
    const QIcon own = choice.own != nullptr ? QIcon(PicturePath(choice.own)) : QIcon();
    if (choice.theme == nullptr)
        return own;
    return QIcon::fromTheme(QLatin1String(choice.theme), own);
}

void ChooseIconTheme() {
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}
