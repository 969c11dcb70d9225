#pragma once

#include <optional>

#include "forms/cxobject.h"
#include "forms/formtransform.h"

namespace forms {

/// The start of drawing an item that owns a child control (edit box, list). An invisible item
/// hides and disables its control and is done (true); an item that cannot be drawn (unloaded, no
/// context or transform, or on screen without its control) fails (false). Otherwise the control
/// is shown with the item's enabled state and nothing is returned: drawing goes on.
template <class Control>
std::optional<bool> ShowItemControl(const CxObject& item, Control* control, const platform::Dc* dc,
                                    const FormTransform* t) {
    if (!item.m_visible) {
        if (control != nullptr) {
            control->SetEnabled(false);
            control->SetShown(false);
        }
        return true;
    }
    if (!item.m_loaded || dc == nullptr || t == nullptr)
        return false;
    if (control == nullptr && !t->renderToDevice)
        return false;
    if (control != nullptr) {
        control->SetShown(true);
        control->SetEnabled(item.m_enabled != 0);
    }
    return std::nullopt;
}

}  // namespace forms
