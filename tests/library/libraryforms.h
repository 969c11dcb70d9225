#pragma once

// Library forms under test: the staged form files copied into the fixture's installation root, and
// a form runner that answers each modal run with the next step of the test's script.

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/cxdialog.h"
#include "forms/formrunner.h"
#include "library/clbe.h"
#include "platform/testing/scopedservice.h"
#include "tests/library/libraryfixture.h"

/// Runs each modal form through the next scripted step (the step's result is the form's: 1 OK,
/// 2 Cancel); a form with no step left is cancelled. Records the names of the forms run.
struct ScriptedRunner : forms::FormRunner {
    std::deque<std::function<int(CxDialog&)>> steps;
    std::vector<std::string> shown;
    int RunModal(CxDialog& form) override {
        shown.push_back(form.m_formName);
        if (steps.empty())
            return 2;
        auto step = std::move(steps.front());
        steps.pop_front();
        return step(form);
    }
    void ShowModeless(std::unique_ptr<CxDialog> /*form*/) override {}
};

class LibraryFormFixture : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        namespace fs = std::filesystem;
        for (const char* folder : {"APPS/LBE", "APPS/DORE"}) {
            fs::create_directories(m_root + "/" + folder);
            for (const auto& entry : fs::directory_iterator(m_oldHome + "/" + folder))
                if (entry.path().extension() == ".DFE")
                    fs::copy_file(entry.path(),
                                  m_root + "/" + folder + "/" + entry.path().filename().string());
        }
        DataDir();
        lbe.sLibraryDir = m_root + "/APPS/LBE/";
        lbe.sTowerLibraryFile = DataDir() + "tower.twr";
        lbe.sInstTowerLibraryFile = DataDir() + "inst_tower.twr";
    }
    void TearDown() override {
        ResetLibraryFormState();
        LibraryFixture::TearDown();
    }
    /// Adds a step to the script.
    void Then(std::function<int(CxDialog&)> step) { m_runner->steps.push_back(std::move(step)); }

    CLbe lbe;
    platform::testing::ScopedService<ScriptedRunner> m_runner;
};
