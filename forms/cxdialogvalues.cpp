// The check of the values a form holds at OK: its number fields, then its owner's own check.

#include <string>
#include <utility>

#include "common/messagebox.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"

void CxDialog::ExpectNumber(int position, std::string label, forms::NumberRange range) {
    ExpectNumber(position, forms::NumberField{std::move(label), range});
}

void CxDialog::ExpectNumber(int position, forms::NumberField field) {
    for (NumberBox& box : m_numberBoxes)
        if (box.position == position) {
            box.field = std::move(field);
            return;
        }
    m_numberBoxes.push_back({position, std::move(field)});
}

std::string CxDialog::ValuesRefusal() {
    for (const NumberBox& box : m_numberBoxes) {
        CxEditBox* edit = EditBox(box.position);
        // A box the form shows not cannot be filled in: its text is the owner's, not the user's.
        if (edit == nullptr || !edit->m_visible)
            continue;
        if (std::string refusal = forms::NumberRefusal(box.field, edit->GetText()); !refusal.empty())
            return refusal;
    }
    return m_onCheckValues ? m_onCheckValues(*this) : std::string();
}

bool CxDialog::AcceptValues() {
    CollectValues();
    const std::string refusal = ValuesRefusal();
    if (refusal.empty())
        return true;
    KyrMessageBox(refusal);
    return false;
}
