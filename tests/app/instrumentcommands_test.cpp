// The application's DC offset display against an emulated unit: the link checks, the connected
// unit verified to be of the entered model, then the window of that model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/instrumentcommands.h"
#include "instrument/linkglobals.h"
#include "tests/instrument/linkfixture.h"

namespace {

class DcOffsetDisplay : public LinkTest {
protected:
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& message : m_ui->Messages())
            texts.push_back(message.text);
        return texts;
    }
};

TEST_F(DcOffsetDisplay, ShowsTheWindowOfTheEnteredModelOnlyForAUnitOfThatModel) {
    // The display once skipped the check of the connected unit, so a unit of another model was
    // driven through the window of the entered one.
    struct Case {
        const char* name;
        int link;      ///< link type; 0 disabled
        int detected;  ///< g_KyrDetected
        int detectedModel;
        int enteredModel;
        int window;           ///< the model whose window opened, 0 none
        const char* message;  ///< the start of the one message, or "" for none
    };
    const Case cases[] = {
        {"link disabled", 0, 1, 4001, 4001, 0, "KYR communications are disabled!"},
        {"no unit answers", 1, 0, 4001, 4001, 0, "KYR not detected!"},
        {"unit of another model", 1, 1, 3001, 4001, 0,
         "The KYR Unit connected to this computer has a different serial number"},
        {"unit of the entered model", 1, 1, 4001, 4001, 4001, ""},
        {"model outside the table", 1, 1, 0, 5, 0, "Invalid iUserKyrUnitID"},
    };
    StartUnit(4001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui->Clear();
        OpenLink(1);
        iKyrComType = c.link;
        g_KyrDetected = c.detected;
        g_DetectedUnitID = c.detectedModel;
        g_EnteredSerialNumber = 60;
        iUserKyrUnitID = c.enteredModel;
        int window = 0;
        OnDisplayDcOffsets([&window](int model) { window = model; });
        EXPECT_EQ(window, c.window);
        const std::vector<std::string> messages = Messages();
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(messages.empty()) << messages.front();
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        }
    }
}

}  // namespace
