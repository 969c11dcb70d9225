#include "forms/testing/formcontract.h"

#include <cstdlib>
#include <sstream>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"

namespace forms::testing {

std::string InstallationRoot() {
    const char* home = std::getenv("KYR_HOME");
    return home != nullptr ? std::string(home) : std::string("share/winkyr");
}

FormContract::FormContract(std::string relativePath) : m_relativePath(std::move(relativePath)) {}

FormContract& FormContract::Has(ItemKind kind, int position, std::string role) {
    m_lastBegin = m_expectations.size();
    m_expectations.push_back({kind, position, std::move(role), std::nullopt, std::nullopt});
    return *this;
}

FormContract& FormContract::HasRange(ItemKind kind, int first, int last, std::string role) {
    m_lastBegin = m_expectations.size();
    for (int p = first; p <= last; ++p)
        m_expectations.push_back({kind, p, role, std::nullopt, std::nullopt});
    return *this;
}

FormContract& FormContract::Group(int group) {
    for (std::size_t i = m_lastBegin; i < m_expectations.size(); ++i)
        m_expectations[i].group = group;
    return *this;
}

FormContract& FormContract::Type(int buttonType) {
    for (std::size_t i = m_lastBegin; i < m_expectations.size(); ++i)
        m_expectations[i].buttonType = buttonType;
    return *this;
}

FormContract& FormContract::HasOkButton() {
    m_needOk = true;
    return *this;
}

FormContract& FormContract::HasCancelButton() {
    m_needCancel = true;
    return *this;
}

std::string FormContract::Path() const {
    return InstallationRoot() + "/" + m_relativePath;
}

std::string FormContract::Check() const {
    CxDialog form;
    form.m_formFilePath = Path();
    // The reader has told the installed user-interaction service why.
    if (!form.LoadForm())
        return "form " + Path() + " does not load\n";
    return CheckForm(form);
}

std::string FormContract::CheckForm(const CxDialog& form) const {
    std::ostringstream out;
    const auto name = [&](const Expectation& e) {
        std::ostringstream s;
        s << m_relativePath << ": " << ItemKindName(e.kind) << " " << e.position;
        if (!e.role.empty())
            s << " (" << e.role << ")";
        return s.str();
    };
    for (const auto& e : m_expectations) {
        const CxObject* item = form.ItemAt(e.kind, e.position);
        if (item == nullptr) {
            out << name(e) << " is missing: the form has " << form.ItemCount(e.kind) << " of that kind\n";
            continue;
        }
        if (!item->IsLoaded())
            out << name(e) << " is not loaded (its record's version does not match)\n";
        if (e.group && item->m_group != *e.group) {
            out << name(e) << " is in group " << item->m_group << ", expected group " << *e.group << "\n";
        }
        if (e.buttonType && e.kind == ItemKind::Button) {
            const int type = static_cast<const CxButton*>(item)->m_buttonType;
            if (type != *e.buttonType)
                out << name(e) << " has button type " << type << ", expected " << *e.buttonType << "\n";
        }
    }
    const auto hasType = [&](int type) {
        for (int p = 0; p < form.ItemCount(ItemKind::Button); ++p) {
            const CxButton* b = form.Button(p);
            if (b != nullptr && b->IsLoaded() && b->m_buttonType == type)
                return true;
        }
        return false;
    };
    if (m_needOk && !hasType(CxButton::kOk))
        out << m_relativePath << ": no OK button (button type 4)\n";
    if (m_needCancel && !hasType(CxButton::kCancel))
        out << m_relativePath << ": no Cancel button (button type 5)\n";
    return out.str();
}

}  // namespace forms::testing
