#pragma once

// The set-up of the buried-conductor tests: the element classes registered, the shipped directive
// table, the staged data library (or a small one written by the test, with conductors of known
// diameters), a test host with a solver, the editor's and the DXF settings at their start values,
// a recording user-interaction service, and a form runner that answers each modal form with the
// next step of the test's script.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/elementeditstate.h"
#include "elements/elementfactory.h"
#include "forms/cxdialog.h"
#include "forms/formrunner.h"
#include "library/clbe.h"
#include "library/conductorformulas.h"
#include "platform/testing/scopedservice.h"
#include "render/viewtransform.h"
#include "solver/m139slvr.h"
#include "tests/common/testsupport.h"
#include "tests/elements/testhost.h"

namespace elementtest {

/// Answers the modal forms in turn with the steps of a script; a form without a step is
/// cancelled. Keeps the names of the forms it was shown.
class ScriptedForms final : public forms::FormRunner {
public:
    using Step = std::function<int(CxDialog&)>;
    int RunModal(CxDialog& form) override {
        shown.push_back(form.m_formName);
        if (steps.empty())
            return 2;
        Step step = std::move(steps.front());
        steps.pop_front();
        return step(form);
    }
    void ShowModeless(std::unique_ptr<CxDialog> /*form*/) override {}

    std::deque<Step> steps;
    std::vector<std::string> shown;
};

class ConductorTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();
        LoadElementDirectives(kElementDirectiveResource);
        RegisterElementClasses();
        m_savedLibrary = g_Lbe.sLibraryDir;
        g_Lbe.sLibraryDir = common::InstallRoot() + "APPS/LBE/";
        g_EnglishUnits = 1;
        g_DefaultBurialDepth = 1.5;
        g_Snapping = 0;
        g_SnapSizeXY = 0.3048;
        g_DeveloperTree = 0;
        ResetDxfSettings();
        m_host.solver = std::make_unique<M139Slvr>();
        m_forms = m_formsScope.emplace().Get();
    }
    void TearDown() override {
        m_formsScope.reset();
        g_Lbe.sLibraryDir = m_savedLibrary;
        g_EnglishUnits = 1;
        g_Snapping = 0;
        g_DeveloperTree = 0;
        ResetDxfSettings();
    }

    /// A new element of the class, made by the factory on the test host.
    template <typename Class>
    std::unique_ptr<Class> Make() {
        std::unique_ptr<Electrode> element = CreateElement(Class::kType, &m_host);
        return std::unique_ptr<Class>(dynamic_cast<Class*>(element.release()));
    }

    /// A data library with one type, "TESTCU", whose sizes have the given diameters (inches).
    void UseTestLibrary(const std::vector<std::pair<std::string, double>>& sizes) {
        std::filesystem::create_directories(m_library.Path() / "APPS/LBE/datalib");
        std::string text = "Type: TESTCU\r\nStart Data ---------------------------------\r\n";
        for (const auto& [size, inches] : sizes)
            text += size + "  0.2639  0.2650  0.4972  " +
                    common::CFormat("%.17g", library::CapacitiveReactanceFromDiameter(inches)) +
                    common::CFormat("  9999.00  211.600  %.4f\r\n", inches) +
                    "     0   19  0.1055  0  0  0.0000  0  3381.9\r\n            9999.0000\r\n";
        commontest::WriteBytes(m_library.File("APPS/LBE/datalib/TESTCU.con"), text);
        g_Lbe.sLibraryDir = m_library.File("APPS/LBE/");
    }

    /// The element's record as WriteData writes it, from "ELECTRODE" to "END".
    std::string RecordText(Electrode& element) {
        const std::string path = m_library.File("record.txt");
        std::FILE* stream = std::fopen(path.c_str(), "wb");
        {
            common::TextFile file(stream, "record.txt");
            EXPECT_EQ(element.WriteData(file), 1);
        }
        std::fclose(stream);
        return commontest::ReadBytes(path);
    }

    /// A plan view (or another projection) with the world origin at pixel (500, 500).
    static ViewTransform View(double pixelsPerMetre, int projection = 1) {
        ViewTransform view;
        view.iProjection = projection;
        view.dScale = pixelsPerMetre;
        view.dOriginX = 500;
        view.dOriginY = 500;
        view.rcClient = {0, 0, 1000, 1000};
        view.SetClipRect();
        return view;
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : m_user->Messages())
            texts.push_back(m.text);
        return texts;
    }

    commontest::RecordedUser m_user;
    TestHost m_host;
    /// The view the test draws, picks and drags in (page 1, every model, snaps off).
    EditorViewState m_view;
    /// The active tool's record of the element it picked and drags.
    ElementEditState m_edit;
    std::optional<platform::testing::ScopedService<ScriptedForms>> m_formsScope;
    ScriptedForms* m_forms = nullptr;
    commontest::TempFolder m_library{"conductor_library"};
    std::string m_savedLibrary;
};

}  // namespace elementtest
