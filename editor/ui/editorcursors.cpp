/*
 * Makes the cursor for a view state from an SVG picture and keeps it for the rest of the run.
 * EditorCursor looks in its cache first, then finds the state in kPictures and lets Draw render
 * the picture. The resources must be registered before the first Draw, which opens them by path.
 */
#include "editor/ui/editorcursors.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <map>

// The pictures live in a static library: the linker keeps them only when asked for by name, and
// the name must be declared outside every namespace.
static void LoadCursorPictures() {
    Q_INIT_RESOURCE(cursors);
}

namespace {

struct CursorPicture {
    EditorWindow::Cursor cursor;
    const char* file;
    int hotX;
    int hotY;
};

constexpr int kSize = 32;

// The hot spots are pixels of the 32 x 32 picture, so 16, 16 is its middle. Keep the array size
// equal to the number of rows: a row too few still compiles and leaves a zeroed entry.
constexpr std::array<CursorPicture, 11> kPictures{{
    {EditorWindow::Cursor::Insert, "insert", 16, 16},
    {EditorWindow::Cursor::EndVertices, "end-vertices", 16, 16},
    {EditorWindow::Cursor::SelectRectangle, "select-rectangle", 16, 16},
    {EditorWindow::Cursor::ZoomRectangle, "zoom-rectangle", 13, 13},
    {EditorWindow::Cursor::Pan, "pan", 16, 16},
    {EditorWindow::Cursor::Rotate, "rotate", 16, 16},
    {EditorWindow::Cursor::ModeGroup, "mode-group", 2, 2},
    {EditorWindow::Cursor::ModeType, "mode-type", 2, 2},
    {EditorWindow::Cursor::ModeLayer, "mode-layer", 2, 2},
    {EditorWindow::Cursor::ModeDepth, "mode-depth", 2, 2},
    {EditorWindow::Cursor::ModeSize, "mode-size", 2, 2},
}};

QCursor Draw(const CursorPicture& picture) {
    QSvgRenderer renderer(QStringLiteral(":/editor/cursors/%1.svg").arg(QLatin1String(picture.file)));
    // The cross stands in for a picture that does not load; EditorCursor caches it as well, so
    // loading is not tried again.
    if (!renderer.isValid())
        return QCursor(Qt::CrossCursor);
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined contents until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    return QCursor(pixmap, picture.hotX, picture.hotY);
}

}  // namespace

QCursor EditorCursor(EditorWindow::Cursor cursor) {
    static std::map<EditorWindow::Cursor, QCursor> made;
    if (const auto found = made.find(cursor); found != made.end())
        return found->second;
    for (const CursorPicture& picture : kPictures) {
        if (picture.cursor == cursor) {
            // The cache is empty only until the first picture is made, so the registration runs
            // once.
            if (made.empty())
                LoadCursorPictures();
            return made.emplace(cursor, Draw(picture)).first->second;
        }
    }
    return QCursor(Qt::ArrowCursor);
}
