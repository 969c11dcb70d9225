/*
 * Checks the form that shows the estimation states, first its layout file and then the texts
 * ShowEstimationData puts in it. CapturingRunner stands in for the modal display and copies the
 * text boxes out, so the test can compare them after the form has closed.
 */
#include <memory>

#include "analysisfixture.h"
#include "common/appglobals.h"
#include "common/folders.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/scopedservice.h"

namespace {

/// Keeps the texts of the text boxes of every form run modally, and answers OK.
class CapturingRunner final : public forms::FormRunner {
public:
    explicit CapturingRunner(std::vector<std::string>* texts) : m_texts(texts) {}
    int RunModal(CxDialog& form) override {
        // Boxes are read by rising index up to the first null, so a gap in the numbering would end
        // the list early.
        for (int k = 0; CxTextBox* box = form.TextBox(k); ++k)
            m_texts->push_back(box->m_text);
        return 1;
    }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}

private:
    std::vector<std::string>* m_texts;
};

TEST(EstimationForm, Contract) {
    forms::testing::FormContract c("dataf/EST_DATA.DFE");
    c.HasRange(forms::ItemKind::TextBox, 0, 9, "model label, rho, states and mismatch").HasOkButton();
    EXPECT_EQ(c.Check(), "");
}

TEST_F(AnalysisFixture, EstimationDataFormShowsTheStatesOfTheModel) {
    g_DeveloperTree = 0;
    anal.ShowEstimationData();
    EXPECT_EQ(Messages(), std::vector<std::string>{"This Command is for Development Use Only."});

    // Without this the first refusal would still be in the list compared below.
    recorder->Clear();
    g_DeveloperTree = 1;
    anal.iGrEstModel = 15;
    anal.ShowEstimationData();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid iGrEstModel"});

    std::vector<std::string> texts;
    {
        platform::testing::ScopedService<CapturingRunner> runner(&texts);
        // The form is read from the installation's data folder; the setting is global and is
        // emptied again after the block.
        common::SetFactoryDataDir(forms::testing::InstallationRoot() + "/dataf/");
        anal.iGrEstModel = 3;
        anal.KyrModel_InitKyrEstimationModel();
        anal.dGrMismatch = 0.125;
        anal.ShowEstimationData();
    }
    common::SetFactoryDataDir("");
    g_DeveloperTree = 0;
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], "C1");
    EXPECT_EQ(texts[1], "Rho = 200.0000 Ohm-Meters");
    // State 1 is the starting root over rho, 1.896265 / 200.
    EXPECT_EQ(texts[2], "a0 = 0.00948132");
    EXPECT_EQ(texts[5], "b1 = 0.00000000");
    EXPECT_EQ(texts[7], "x = 1.00000000");
    EXPECT_EQ(texts[8], "y = 200.00000000");
    EXPECT_EQ(texts[9], "0.12500000");
}

}  // namespace
