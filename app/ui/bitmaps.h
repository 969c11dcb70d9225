#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

/// The picture of a bitmap resource of the frame and its dialogs, drawn at `size`: the lamps
/// (237-240), the background (250), the link states (258-267), the start dialog's (269) and the
/// About box's (233) pictures and the About box's links (641, 642). A null pixmap for other
/// numbers.
QPixmap ResourceBitmap(int resource, QSize size);
/// The natural size of a bitmap resource.
QSize ResourceBitmapSize(int resource);

/// The toolbar and menu picture of a command: the desktop theme's icon where one fits, else the
/// program's own. A null icon for commands without a picture.
QIcon CommandIcon(int id);

/// Uses the Adwaita icon theme where the desktop has set none (plain X sessions, the off-screen
/// platform), so that toolbar pictures look the same everywhere.
void ChooseIconTheme();
