#pragma once

// The set-up of the ground model's tests: the application defaults and the shipped element
// directive table, a recording user, test classes registered under the polyline conductor (11), the
// rectangular mat (1) and the horizontal conductor (2) codes, and a ground model with its solver.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "forms/cxdialog.h"
#include "forms/formrunner.h"
#include "ground/clsa.h"
#include "ground/m139data.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"
#include "tests/common/testsupport.h"
#include "tests/ground/groundtestelements.h"

namespace groundtest {

/// Registers a test class under a type number for the lifetime of the object.
class ScopedClass {
public:
    ScopedClass(int type, ElementMaker maker) : m_type(type), m_previous(RegisterElementClass(type, maker)) {}
    ~ScopedClass() { RegisterElementClass(m_type, m_previous); }
    ScopedClass(const ScopedClass&) = delete;
    ScopedClass& operator=(const ScopedClass&) = delete;

private:
    int m_type;
    ElementMaker m_previous;
};

/// Registers the program's own element classes under every type number for the lifetime of the
/// object, and puts back the classes registered before.
class ScopedRealClasses {
public:
    ScopedRealClasses() {
        for (int type = 0; type < kElementTypeCount; ++type)
            m_previous[static_cast<std::size_t>(type)] = RegisterElementClass(type, nullptr);
        RegisterElementClasses();
    }
    ~ScopedRealClasses() {
        for (int type = 0; type < kElementTypeCount; ++type)
            RegisterElementClass(type, m_previous[static_cast<std::size_t>(type)]);
    }
    ScopedRealClasses(const ScopedRealClasses&) = delete;
    ScopedRealClasses& operator=(const ScopedRealClasses&) = delete;

private:
    std::array<ElementMaker, kElementTypeCount> m_previous{};
};

/// Answers a modal form by a script run on the form.
class ScriptedRunner final : public forms::FormRunner {
public:
    explicit ScriptedRunner(std::function<int(CxDialog&)> script) : m_script(std::move(script)) {}
    int RunModal(CxDialog& form) override { return m_script(form); }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}

private:
    std::function<int(CxDialog&)> m_script;
};

using ScopedRunner = platform::testing::ScopedService<ScriptedRunner>;

template <int Type>
std::unique_ptr<Electrode> MakePolyline(ElementHost* host) {
    return std::make_unique<TestPolyline>(host, Type);
}

/// Seconds since 1970 of the DATE line of files the tests write: 05/05/2019 12:30:15 in UTC.
inline constexpr std::int64_t kFixedTime = 1557059415;

class GroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        InitAppDefaults();
        ResetDxfSettings();
        g_Lsa.SetDefaults();
        g_DeveloperTree = 0;
        LoadElementDirectives(kElementDirectiveResource);
        ASSERT_EQ(ElementDirectiveCount(), 44);
        m_model.AttachSolver(&m_solver);
    }
    void TearDown() override {
        g_DeveloperTree = 0;
        g_Lsa.SetDefaults();
        ResetDxfSettings();
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : m_user->Messages())
            texts.push_back(m.text);
        return texts;
    }

    /// A new polyline test element of the type on the model (not yet in its list).
    std::unique_ptr<TestPolyline> Polyline(int type, std::vector<double> parameters) {
        auto element = CreateElement(type, &m_model);
        auto* polyline = static_cast<TestPolyline*>(element.release());
        polyline->vParameters = std::move(parameters);
        polyline->nParameters = static_cast<int>(polyline->vParameters.size());
        polyline->ParametersToGeometry();
        return std::unique_ptr<TestPolyline>(polyline);
    }

    /// The file the model writes, as its bytes, with the fixed date.
    std::string Write(M139Data& model) {
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&buffer, &size);
        {
            common::TextFile file(out, "memory");
            model.WriteGroundSystemFile(file, kFixedTime);
        }
        std::fclose(out);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }

    /// Writes the bytes to a file of the test's folder and reads it into the model.
    int Read(M139Data& model, const std::string& bytes, const std::string& name = "ground.dat") {
        const std::string path = m_folder.File(name);
        commontest::WriteBytes(path, bytes);
        return model.ReadGroundSystemFile(path);
    }

    commontest::RecordedUser m_user;
    commontest::TempFolder m_folder{"ground"};
    ScopedClass m_mat{1, &MakePolyline<1>};
    ScopedClass m_horizontal{2, &MakePolyline<2>};
    ScopedClass m_polyline{11, &MakePolyline<11>};
    M139Slvr m_solver;
    M139Data m_model;
};

/// Runs a Python script with the interpreter that has ezdxf (the DXF library the tests check
/// against) and returns its output lines, error output included.
inline std::vector<std::string> RunPython(const commontest::TempFolder& folder, const std::string& script,
                                          const std::string& arguments) {
    const std::string path = folder.File("script.py");
    commontest::WriteBytes(path, script);
    const std::string command = std::string(WINKYR_PYTHON) + " " + path + " " + arguments + " 2>&1";
    std::vector<std::string> lines;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {"cannot run " + command};
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
}

/// Text with CR LF line ends made from "\n" lines.
inline std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace groundtest
