#pragma once

// The set-up of the DXF import tests: record elements for every type the import makes, a form
// runner that answers the layer form with the test's choices, and drawings written by ezdxf.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "elements/dxf/dxfsettings.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "ground/cdxfio.h"
#include "ground/m139data.h"
#include "platform/testing/scopedservice.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {

/// The layer form's answers: layers (by their DXF names) to skip, to import as conductor layers and
/// to import under another name; Cancel when `ok` is false.
struct LayerChoices {
    bool ok = true;
    std::set<std::string> skip{};
    std::set<std::string> conductors{};
    std::map<std::string, std::string> renames{};
    bool showEntities = false;
};

/// Answers the DXF import's layer form page by page as a user would: sets each shown row's flags and
/// name, then turns to the next page through the form's own button.
class LayerFormRunner final : public forms::FormRunner {
public:
    explicit LayerFormRunner(const LayerChoices& choices) : m_choices(choices) {}

    int RunModal(CxDialog& form) override {
        ++runs;
        if (!m_choices.ok)
            return 2;
        for (int page = 0; page < 1000; ++page) {
            pages.push_back(form.TextBox(0)->m_text);
            for (int row = 0; row < 12; ++row) {
                CxEditBox* name = form.EditBox(row);
                if (!name->m_enabled)
                    continue;
                const std::string dxfName = name->GetText();
                form.Button(2 + 2 * row)->SetCheck(m_choices.skip.contains(dxfName));
                form.Button(3 + 2 * row)->SetCheck(m_choices.conductors.contains(dxfName));
                if (const auto renamed = m_choices.renames.find(dxfName); renamed != m_choices.renames.end())
                    name->SetText(renamed->second);
            }
            // Clicking one flag stores the flags of the whole page.
            form.Button(2)->m_onClick(&form, form.m_owner);
            form.Button(3)->m_onClick(&form, form.m_owner);
            const std::string before = form.TextBox(0)->m_text;
            form.Button(29)->m_onClick(&form, form.m_owner);
            if (form.TextBox(0)->m_text == before)
                break;
        }
        form.Button(31)->SetCheck(m_choices.showEntities);
        return 1;
    }
    void ShowModeless(std::unique_ptr<CxDialog> /*form*/) override {}

    int runs = 0;
    std::vector<std::string> pages;  ///< the page line of every page shown

private:
    LayerChoices m_choices;
};

template <int Type>
std::unique_ptr<Electrode> MakeRecord(ElementHost* host);

class DxfImportTest : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        g_DxfIo.bDxfShowEntities = 0;
    }
    void TearDown() override {
        forms::InstallFormRunner(nullptr);
        GroundTest::TearDown();
    }

    /// Writes a drawing with ezdxf: `body` runs with `doc` and `msp` (the model space) of a new
    /// drawing of the DXF version and may print reference values; returns the printed lines.
    std::vector<std::string> Draw(const std::string& path, const std::string& version,
                                  const std::string& body) {
        const std::string script =
            "import sys, math, ezdxf\n"
            "from ezdxf.math import bulge_to_arc\n"
            "doc = ezdxf.new(sys.argv[2])\n"
            "msp = doc.modelspace()\n" +
            body + "\ndoc.saveas(sys.argv[1])\nprint('SAVED')\n";
        auto lines = RunPython(m_folder, script, path + " " + version);
        EXPECT_FALSE(lines.empty() || lines.back() != "SAVED") << ::testing::PrintToString(lines);
        if (!lines.empty())
            lines.pop_back();
        return lines;
    }

    /// Imports the file with the layer form answered by `choices`.
    int Import(const std::string& path, const LayerChoices& choices = {}) {
        m_runner = m_runnerScope.emplace(choices).Get();
        return g_DxfIo.ImportDxf(nullptr, m_model, path);
    }

    /// Imports a drawing given as its group pairs ("code\nvalue\n" lines).
    int ImportText(const std::string& text, const LayerChoices& choices = {}) {
        const std::string path = m_folder.File("drawing.dxf");
        commontest::WriteBytes(path, text);
        return Import(path, choices);
    }

    TestRecordElement* Element(std::size_t i) const {
        return i < m_model.Elements().size() ? dynamic_cast<TestRecordElement*>(m_model.Elements()[i])
                                             : nullptr;
    }
    std::vector<int> Types() const {
        std::vector<int> types;
        for (const Electrode* e : m_model.Elements())
            types.push_back(e->iType);
        return types;
    }

    ScopedClass m_classes[8] = {
        {2, &MakeRecord<2>},   {3, &MakeRecord<3>},   {10, &MakeRecord<10>}, {11, &MakeRecord<11>},
        {12, &MakeRecord<12>}, {17, &MakeRecord<17>}, {20, &MakeRecord<20>}, {26, &MakeRecord<26>},
    };
    std::optional<platform::testing::ScopedService<LayerFormRunner>> m_runnerScope;
    LayerFormRunner* m_runner = nullptr;
};

/// The default parameters of each type, as the element classes give them.
inline std::vector<double> RecordDefaults(int type) {
    switch (type) {
        case 2:
            return {0, 0, 10, 0, 1.5};
        case 3:
            return {0, 0, 1.5, 10, 1};
        case 10:
            return {0, 0, -1.5, 10, 0, -1.5};
        case 11:
            return {1, 1.5, 0, 0, 0, 1000, 1};
        case 12:
            return {10, 0, 0, 1.5};
        case 17:
            return {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 12582912};
        case 20:
            return {30, 0, 0, 0, 30, 16711680, 30, 0, 0, 0, 0, 0, 1, 0, 2, 100, 0, 0};
        case 26:
            return {1, 1, 1, -1, -1, -2, 1, 0, 0, 0};
        default:
            return {};
    }
}

template <int Type>
std::unique_ptr<Electrode> MakeRecord(ElementHost* host) {
    return std::make_unique<TestRecordElement>(host, Type, RecordDefaults(Type));
}

/// Group pairs of a drawing: a HEADER with the extents when given, then ENTITIES.
inline std::string Drawing(const std::string& entities, const std::string& header = "") {
    std::string text;
    if (!header.empty())
        text += "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
    return text + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

}  // namespace groundtest
