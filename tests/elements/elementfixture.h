#pragma once

// The set-up of the element tests: the application defaults, the shipped element directive table,
// a recording user-interaction service, the editor's switches at their start values, a test host
// and the test conductor registered under the types the tests make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "elements/editorviewstate.h"
#include "elements/elementdirectives.h"
#include "elements/elementeditstate.h"
#include "solver/elementtype.h"
#include "tests/common/testsupport.h"
#include "tests/elements/testelement.h"
#include "tests/elements/testhost.h"

namespace elementtest {

class ElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();
        LoadElementDirectives(kElementDirectiveResource);
        ASSERT_EQ(ElementDirectiveCount(), 44) << "the shipped directive table is staged for the tests";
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
    ScopedTestClass m_conductor = ScopedTestClass::For<ElementType::kHorizontalConductor>();
    ScopedTestClass m_plotScale = ScopedTestClass::For<ElementType::kPlotScale>();
};

}  // namespace elementtest
