#pragma once

#include <initializer_list>

#include "forms/typednumber.h"

class QLineEdit;

// The number fields of the framework-style dialogs (Qt Designer forms with numbered controls):
// the same rule and refusal as the number fields of a form (forms/typednumber.h).
namespace forms::ui {

/// A line edit that must hold a typed number, with the name and range its refusal gives.
struct NumberEdit {
    QLineEdit* edit;
    NumberField field;
};

/// True when every edit holds a number its field takes; otherwise shows the refusal of the first
/// one that does not, puts the focus in it and answers false, so that the dialog stays open with
/// what was typed.
bool TakeNumbers(std::initializer_list<NumberEdit> edits);

/// The typed number of a line edit; `otherwise` when it holds none.
double EditNumber(const QLineEdit* edit, double otherwise = 0.0);

}  // namespace forms::ui
