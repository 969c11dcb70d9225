#pragma once

#include <QPixmap>

class QString;

/// A lamp of the instrument windows: `word` on dark green (state 0) or bright green (state 1), as
/// the update lamp ("Update") and the capacitor lamp ("Charged") show it.
QPixmap LampPicture(const QString& word, int state);
