// The debug terminal: the ring of received lines, and the terminal form against the unit emulator
// (a typed command reaches the unit and its answer shows in the form).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/formrunner.h"
#include "instrument/kyrcom.h"
#include "instrument/terminalring.h"
#include "platform/testing/scopedservice.h"
#include "tests/instrument/linkfixture.h"

namespace {

std::span<const std::byte> Bytes(const std::string& text) {
    return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

TEST(TerminalRing, KeepsPrintableTextLineByLine) {
    struct Case {
        const char* name;
        std::string received;
        std::string shown;
    };
    const Case cases[] = {
        {"a line feed alone shows nothing", std::string("OK\r\n>"), "OK\r\n>\r\n"},
        {"control and high bytes are dropped",
         std::string("A\x01\tB\x85\xff"
                     "C"),
         "ABC\r\n"},
        {"an empty ring is one empty line", std::string(), "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalRing ring;
        ring.Receive(Bytes(c.received));
        EXPECT_EQ(ring.Text(), c.shown);
        EXPECT_EQ(ring.TakeNewData(), !c.received.empty());
        EXPECT_FALSE(ring.TakeNewData()) << "the new-data flag is taken once";
    }
}

TEST(TerminalRing, WrapsAfterThirtyFiveLinesOldestFirst) {
    TerminalRing ring;
    for (int i = 1; i <= 36; ++i)
        ring.Receive(Bytes('L' + std::to_string(i) + (i < 36 ? "\r" : "")));
    std::string expected;
    for (int i = 2; i <= 36; ++i)
        expected += 'L' + std::to_string(i) + "\r\n";
    EXPECT_EQ(ring.Text(), expected) << "the first line received has gone, the newest is last";
    ring.Clear();
    EXPECT_EQ(ring.Text(), "\r\n");
}

/// Runs the terminal form with a script in place of the user.
class ScriptedTerminal final : public forms::FormRunner {
public:
    explicit ScriptedTerminal(std::function<int(CxDialog&)> script) : m_script(std::move(script)) {}
    int RunModal(CxDialog& form) override { return m_script(form); }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}

private:
    std::function<int(CxDialog&)> m_script;
};

class DebugTerminal : public LinkTest {
protected:
    void TearDown() override {
        forms::InstallFormRunner(nullptr);
        LinkTest::TearDown();
    }
};

TEST_F(DebugTerminal, SendsTypedLinesAndShowsWhatTheUnitAnswers) {
    StartUnit(3001);
    KyrCom& com = OpenLink();
    std::string shown;
    bool readerRan = false;
    auto terminal = std::make_unique<platform::testing::ScopedService<ScriptedTerminal>>([&](CxDialog& form) {
        readerRan = WaitUntil([&] { return com.m_terminalReaderRunning == 1; });
        form.EditBox(0)->SetText("STATUS");
        form.Button(3)->m_onClick(&form, nullptr);
        // The answer reaches the ring whoever reads it first: the send's echo wait or the reader.
        WaitUntil([&] { return com.TerminalText().Text().find("SN:") != std::string::npos; });
        form.m_onTimer(&form, nullptr);
        shown = form.EditBox(1)->GetText();
        return 1;
    });
    EXPECT_EQ(com.RunDebugTerminal(), 1);
    EXPECT_TRUE(readerRan);
    EXPECT_NE(shown.find("SN:"), std::string::npos) << shown;
    EXPECT_EQ(com.m_terminalReaderRunning, 0) << "the reader ends with the form";
    EXPECT_EQ(com.CurrentTimeout(), KyrCom::kDefaultTimeoutMs) << "the reader's short time-out is undone";

    terminal.reset();
    terminal =
        std::make_unique<platform::testing::ScopedService<ScriptedTerminal>>([](CxDialog&) { return 2; });
    EXPECT_EQ(com.RunDebugTerminal(), 0) << "Cancel";
    int ok = 0;
    Reply("RESET", kSendOnce, &ok);
    EXPECT_EQ(ok, 1) << "the link works as before after the terminal";
}

}  // namespace
