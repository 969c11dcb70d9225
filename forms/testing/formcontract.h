#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/itemkind.h"

class CxDialog;

namespace forms::testing {

/// States what a piece of code relies on in a form file and checks it against the compiled form:
///
///     FormContract contract("dataf/save_as.DFE");
///     contract.Has(ItemKind::EditBox, 0, "new case name")
///         .Has(ItemKind::Button, 2, "folder browser").Type(CxButton::kPush)
///         .HasRange(ItemKind::Button, 3, 14, "function radio buttons").Group(0)
///         .HasOkButton().HasCancelButton();
///     EXPECT_EQ(contract.Check(), "");
///
/// Every item must exist at its position of its kind's list and be loaded; Group and Type refine the
/// last Has or HasRange.
class FormContract {
public:
    /// `relativePath` lies under the installation root (KYR_HOME, else share/winkyr of the build).
    explicit FormContract(std::string relativePath);

    FormContract& Has(ItemKind kind, int position, std::string role = {});
    FormContract& HasRange(ItemKind kind, int first, int last, std::string role = {});
    /// The items of the last Has or HasRange belong to this group.
    FormContract& Group(int group);
    /// The buttons of the last Has or HasRange have this button type (CxButton::Type).
    FormContract& Type(int buttonType);
    /// Some button of the form runs OK handling (type 4), or Cancel handling (type 5).
    FormContract& HasOkButton();
    FormContract& HasCancelButton();

    /// Loads the form through the real reader and returns every broken promise, one per line;
    /// empty when the form keeps the contract.
    std::string Check() const;
    /// The same against a form loaded already.
    std::string CheckForm(const CxDialog& form) const;
    /// The full path of the form file.
    std::string Path() const;

private:
    struct Expectation {
        ItemKind kind;
        int position;
        std::string role;
        std::optional<int> group;
        std::optional<int> buttonType;
    };
    std::string m_relativePath;
    std::vector<Expectation> m_expectations;
    std::size_t m_lastBegin = 0;
    bool m_needOk = false;
    bool m_needCancel = false;
};

/// The installation root the tests stage: KYR_HOME when set.
std::string InstallationRoot();

}  // namespace forms::testing
