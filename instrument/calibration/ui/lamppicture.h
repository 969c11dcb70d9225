#pragma once

#include <QPixmap>
#include <QString>

/// The lamps of the instrument windows: `word` on dark green (state 0) or bright green (state 1),
/// e.g. "Update" for a window that shows when new data came, "Charged" for the capacitors.
QPixmap LampPicture(const QString& word, int state);
