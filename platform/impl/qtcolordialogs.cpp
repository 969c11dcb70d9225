/*
 * Converts a colour to Qt's form and back around a modal picker.
 */
#include "platform/impl/qtcolordialogs.h"

#include <QApplication>
#include <QColorDialog>

#include "platform/api/uithread.h"
#include "platform/impl/qttext.h"

namespace platform {

std::optional<Color> QtColorDialogs::ChooseColor(Color initial, const std::string& title) {
    std::optional<Color> chosen;
    // The lambda writes to this frame by reference, so it must finish before Run returns.
    m_ui.Run([&] {
        const QColor start(RedOf(initial), GreenOf(initial), BlueOf(initial));
        const QColor picked = QColorDialog::getColor(start, QApplication::activeWindow(), ToQString(title));
        // Cancelling gives an invalid colour, which leaves the result empty.
        if (picked.isValid())
            chosen = Rgb(picked.red(), picked.green(), picked.blue());
    });
    return chosen;
}

}  // namespace platform
