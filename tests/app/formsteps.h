#pragma once

// What a window test's user does on the program's forms, and where such a test keeps its data.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"

namespace winkyr_test {

/// A data folder of the running test's own (emptied first), so that tests run side by side do not
/// share kyr.cfg or their cases.
inline std::string OwnDataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const auto folder = std::filesystem::path(data != nullptr ? data : "/tmp").parent_path() / "own" /
                        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    return folder.string();
}

/// The name of the .DFE file a form window shows, as the window's tests tell their forms apart.
inline std::string FormFileName(forms::ui::FormDialog& window) {
    return std::filesystem::path(window.Form().m_formFilePath).filename().string();
}

/// The position of the form's OK button in its button list, or -1.
inline int OkButton(CxDialog& form) {
    for (int i = 0; form.Button(i) != nullptr; ++i)
        if (form.Button(i)->m_buttonType == CxButton::kOk)
            return i;
    return -1;
}

}  // namespace winkyr_test
