/*
 * Checks typed numbers in the order the edits are listed, stopping at the first refusal so that
 * one message appears at a time.
 */
#include "forms/ui/numberedits.h"

#include <string>

#include <QLineEdit>

#include "common/messagebox.h"
#include "platform/impl/qttext.h"

namespace forms::ui {

bool TakeNumbers(std::initializer_list<NumberEdit> edits) {
    for (const NumberEdit& number : edits) {
        const std::string refusal = NumberRefusal(number.field, platform::FromQString(number.edit->text()));
        if (refusal.empty())
            continue;
        KyrMessageBox(refusal);
        number.edit->setFocus();
        number.edit->selectAll();
        return false;
    }
    return true;
}

// No range is applied here, and an unreadable text looks the same as a typed `otherwise`.
double EditNumber(const QLineEdit* edit, double otherwise) {
    return TypedNumber(platform::FromQString(edit->text())).value_or(otherwise);
}

}  // namespace forms::ui
