#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "instrument/linkglobals.h"
#include "tests/instrument/linkfixture.h"
#include "tests/instrument/scriptedunit.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::MessageResult;

// The monitor runs at the program's own time base here. Its probe waits 100 ms for each byte and sends
// the next command without clearing what came before, so a reply the emulator sends after that wait
// (a busy machine may hold its thread for tens of milliseconds) is taken as the answer to the next
// command, and every later answer is one command behind; shorter waits make that a matter of load.
class LinkMonitorTest : public LinkTest {
protected:
    static constexpr double kMonitorTimeScale = 1.0;
    /// Where only the stop's bound against the reopen attempts matters (0.2 s against 1 s).
    static constexpr double kStopTimeScale = 0.1;

    /// Waits until the unit has been found and its identity read.
    static bool WaitForIdentity() {
        return WaitUntil([] { return g_KyrDetected == 1 && g_FirmwareVersion.Get() != "Undefined"; });
    }

    void Monitor(int type, int hostBaud, int target, double timeScale = kMonitorTimeScale) {
        OpenLink(type, hostBaud);
        m_com->SetTimeScale(timeScale);
        m_com->SetTargetBaudRate(target);
        ASSERT_EQ(StartLinkMonitor(), 1);
    }
};

TEST_F(LinkMonitorTest, FindsTheUnitReadsItsIdentityAndSwitchesToTheTargetRate) {
    auto& unit = StartUnit(2001, 38400);
    Monitor(1, 38400, 57600);
    EXPECT_EQ(g_ReportCommErrors, 0) << "the monitor switches error reports off";
    ASSERT_TRUE(WaitForIdentity());
    EXPECT_EQ(g_DetectedUnitID, 2001);
    EXPECT_EQ(g_FirmwareVersion.Get(), "VERSION 2.35 B");
    EXPECT_EQ(g_LinkStatusState, 1);
    ASSERT_TRUE(WaitUntil([&] { return std::abs(unit.UnitBaud() - 58254) <= 1; }));
    EXPECT_EQ(StopLinkMonitor(), 1);
    EXPECT_EQ(m_com->CurrentBaudRate(), 57600);
    EXPECT_EQ(m_com->CurrentTimeout(), 2000) << "default time-out restored for the next owner";
    EXPECT_EQ(Reply("ID"), "2001") << "the link is handed over in working order";
}

TEST_F(LinkMonitorTest, HuntsThroughTheTableForASilentRateThenSwitchesToTheTarget) {
    auto& unit = StartUnit(3001, 19200);
    iUserKyrUnitID = 3001;
    Monitor(1, 38400, 38400);
    ASSERT_TRUE(WaitForIdentity()) << "38400, 57600, then 19200 answers";
    EXPECT_EQ(g_DetectedUnitID, 3001);
    EXPECT_EQ(m_com->CurrentBaudRate(), 19200);
    m_com->SetTargetBaudRate(57600);
    ASSERT_TRUE(WaitUntil([&] { return std::abs(unit.UnitBaud() - 58254) <= 1; }))
        << "switched on a later probe";
    EXPECT_EQ(StopLinkMonitor(), 1);
    EXPECT_EQ(m_com->CurrentBaudRate(), 57600);
    EXPECT_EQ(Reply("ID"), "3001");
}

TEST_F(LinkMonitorTest, NoticesALostUnitAndFindsItAgainOverUsb) {
    auto& unit = StartUnit(4001, 38400);
    iUserKyrUnitID = 4001;
    iKyrComType = 2;
    AttachUsbUnit();
    Monitor(2, 38400, 213389);
    ASSERT_TRUE(WaitUntil([] { return g_KyrDetected == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return std::abs(unit.UnitBaud() - 212990) <= 1; })) << "638969 / 3";
    kyremu::UnitFaults silent;
    silent.silent = true;
    unit.SetFaults(silent);
    ASSERT_TRUE(WaitUntil([] { return g_KyrDetected == 0; }));
    EXPECT_EQ(g_DetectedUnitID, 0);
    EXPECT_EQ(g_FirmwareVersion.Get(), "Undefined");
    EXPECT_EQ(g_LinkStatusState, 0);
    unit.SetFaults({});
    ASSERT_TRUE(WaitUntil([] { return g_KyrDetected == 1; })) << "found again while hunting";
    EXPECT_EQ(StopLinkMonitor(), 1);
    // Regression: every failed probe wrote "KYR Command RESET" into the status field, 10 times a
    // second while no unit answered, over whatever else the program had to say there. The link
    // picture shows a lost unit; the text comes only with the link's error reports switched on.
    EXPECT_FALSE(StatusShown("KYR Command RESET"));
}

TEST_F(LinkMonitorTest, AnswerOtherThanOkOnlyPlaysTheWarningSound) {
    auto& unit = StartUnit();
    kyremu::UnitFaults notOk;
    notOk.resetNotOk = true;
    unit.SetFaults(notOk);
    Monitor(1, 38400, 38400);
    ASSERT_TRUE(WaitUntil([&] { return !m_sound->Played().empty(); }));
    EXPECT_EQ(m_sound->Played().front(), 7);
    EXPECT_EQ(g_KyrDetected, 0);
    unit.SetFaults({});
    ASSERT_TRUE(WaitUntil([] { return g_KyrDetected == 1; })) << "a good answer is taken afterwards";
    EXPECT_EQ(StopLinkMonitor(), 1);
}

TEST_F(LinkMonitorTest, StartsOnceAndNotWithoutALink) {
    StartUnit();
    Monitor(1, 38400, 38400);
    EXPECT_EQ(StartLinkMonitor(), 0) << "already running";
    EXPECT_EQ(StopLinkMonitor(), 1);
    iKyrComType = 0;
    g_LinkMonitorStop = 1;
    StartLinkMonitor();
    EXPECT_EQ(g_LinkMonitorStop, 0);
    EXPECT_EQ(g_LinkMonitorRunning, 0) << "no thread without a link";
    iKyrComType = 1;
}

// Regression: when the stop request timed out, callers went on using the channel beside the monitor.
// The channel now refuses exchanges from any thread but the monitor's until the monitor has ended.
TEST_F(LinkMonitorTest, ChannelRefusesOtherThreadsWhileAStopTimesOut) {
    auto& unit = StartUnit();
    iKyrComType = 2;
    AttachUsbUnit();
    // At this time scale the monitor's probe waits 10 ms for each byte, so on a busy machine it may
    // lose and find the unit a few times on its own; the steps below hold whatever it does meanwhile.
    Monitor(2, 38400, 38400, kStopTimeScale);
    ASSERT_TRUE(WaitUntil([] { return g_KyrDetected == 1; }));
    // Unplug the unit. Once the monitor has looked for the device and found none, every probe fails
    // and spends 40 reopen attempts (1 s here) after showing "KYR Command RESET" (with the link's
    // error reports on: the monitor switches them off when it starts).
    g_ReportCommErrors = 1;
    kyremu::UnitFaults silent;
    silent.silent = true;
    unit.SetFaults(silent);
    m_usb->SetDevices({});
    const int listsBefore = m_usb->Calls().lists;
    ASSERT_TRUE(WaitUntil([&] { return m_usb->Calls().lists > listsBefore; })) << "the monitor looks again";
    const auto failedProbes = [&] {
        const auto texts = m_ui->StatusTexts();
        return std::count_if(texts.begin(), texts.end(),
                             [](const auto& s) { return s.text == "KYR Command RESET"; });
    };
    const auto probesBefore = failedProbes();
    ASSERT_TRUE(WaitUntil([&] { return failedProbes() > probesBefore; })) << "a probe fails";
    g_ReportCommErrors = 0;
    // The monitor has just begun its reopen attempts: far longer than the stop's bound (0.2 s here).
    EXPECT_EQ(StopLinkMonitor(), 0) << "monitor still busy after the stop's bound";
    EXPECT_FALSE(m_com->CallerOwnsLink());
    const auto before = m_ui->StatusTexts().size();
    const auto start = Clock::now();
    int ok = 1;
    Reply("RESET", kSendOnce, &ok);
    EXPECT_EQ(ok, 0);
    // An exchange through the unplugged link would show its status and spend its own reopen attempts.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500)) << "refused without touching the link";
    EXPECT_EQ(m_ui->StatusTexts().size(), before);
    EXPECT_EQ(m_com->OpenChannel(), 0) << "nor is the port reopened or closed under the monitor";
    m_com->ClosePort();
    ASSERT_TRUE(WaitUntil([] { return g_LinkMonitorRunning == 0; }));
    EXPECT_EQ(StopLinkMonitor(), 1);
    EXPECT_TRUE(m_com->CallerOwnsLink());
}

// Regression: a stop of the monitor gives up after its bound while the monitor is still in an
// exchange with a silent unit; the channel's owner then freed it, and the monitor's next call read
// freed memory (seen as a heap-use-after-free in CallerOwnsLink under a loaded test run). A channel
// being freed now waits for the monitor to let it go.
TEST_F(LinkMonitorTest, AChannelFreedWhileTheMonitorIsInAnExchangeOutlivesIt) {
    auto& unit = StartUnit();
    Monitor(1, 38400, 38400);
    ASSERT_TRUE(WaitUntil([] { return g_KyrDetected == 1; }));
    kyremu::UnitFaults silent;
    silent.silent = true;
    unit.SetFaults(silent);
    ASSERT_TRUE(WaitUntil([] { return g_KyrDetected == 0; })) << "a probe goes unanswered";
    // As an owner does whose stop timed out: the flag is set, the monitor is still at work.
    g_LinkMonitorStop = 1;
    g_KyrCom = nullptr;
    m_com.reset();
    EXPECT_EQ(g_LinkMonitorRunning, 0) << "the monitor let go of the channel before it was freed";
    EXPECT_EQ(StopLinkMonitor(), 1);
}

// Regression: on a busy machine the monitor's probe gave up on a reply before it came; the reply
// then stood ahead of the identity's own, "ID" read the probe's "OK" and the unit was taken for a
// model 2001 while it was a 3001. A late reply is now skipped by its echo, the identity waits longer
// than a probe, and an identity that goes unanswered stays unknown instead of 2001.
TEST_F(LinkTest, ALateReplyIsNotTakenForTheIdentity) {
    auto& unit = StartUnit(3001);
    OpenLink();
    m_com->SetTimeScale(1.0);
    kyremu::UnitFaults slow;
    slow.replyDelay = std::chrono::milliseconds(250);
    unit.SetFaults(slow);
    m_com->SetTimeout(100);
    int ok = 1;
    Reply("RESET", kSendOnce, &ok);
    ASSERT_EQ(ok, 0) << "the probe's reply comes after its time-out";
    EXPECT_EQ(m_com->QueryUnitIdentity(), 1);
    EXPECT_EQ(g_DetectedUnitID, 3001);
    EXPECT_EQ(g_FirmwareVersion.Get(), "VERSION 2.35 B");
    unit.SetFaults({});
    EXPECT_EQ(Reply("RESET"), "OK") << "later exchanges are answered in step";

    kyremu::UnitFaults silent;
    silent.silent = true;
    unit.SetFaults(silent);
    EXPECT_EQ(m_com->QueryUnitIdentity(), 0);
    EXPECT_EQ(g_DetectedUnitID, 0) << "an unanswered identity is no model";
}

// The monitor against a unit whose every reply comes later than the probe waits: it may lose and
// find the unit again and again, but whatever model it names is the unit's, and once the replies
// come in time it names it.
TEST_F(LinkMonitorTest, SlowRepliesNeverNameAnotherModel) {
    auto& unit = StartUnit(3001, 38400);
    iUserKyrUnitID = 3001;
    kyremu::UnitFaults slow;
    slow.replyDelay = std::chrono::milliseconds(150);
    unit.SetFaults(slow);
    Monitor(1, 38400, 38400);
    std::vector<int> named;
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end) {
        if (const int id = g_DetectedUnitID; id != 0 && (named.empty() || named.back() != id))
            named.push_back(id);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    unit.SetFaults({});
    ASSERT_TRUE(WaitUntil([] { return g_KyrDetected == 1 && g_DetectedUnitID == 3001; }));
    EXPECT_EQ(StopLinkMonitor(), 1);
    for (const int id : named)
        EXPECT_EQ(id, 3001) << "a model named while the replies were slow";
}

// Identity replies: "ID" counts from 1001 on, "STATUS" gives 14 characters from "VERSION" found in
// any case.
struct IdentityCase {
    const char* name;
    const char* id;
    const char* status;
    int unitId;
    const char* firmware;
};

const IdentityCase kIdentityCases[] = {
    {"ModelAndVersion", "4001", "KYR READY VERSION 3.10 2009 OK", 4001, "VERSION 3.10 2"},
    {"IdNotANumber", "KYR", "VERSION 1", 2001, "VERSION 1"},
    {"IdBelow1001", "999", "NOTHING", 2001, "Undefined"},
    {"LowerCaseVersion", "3001", "fw version 1.2.3 build 7", 3001, "version 1.2.3 "},
};

class UnitIdentity : public LinkTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(UnitIdentity, ReadsModelAndFirmware) {
    const IdentityCase& c = GetParam();
    ScriptedUnit unit([&](const std::string& line) {
        return line + "\r\n" + (line == "ID" ? c.id : line == "STATUS" ? c.status : "") + "\r\n> ";
    });
    ASSERT_TRUE(unit.Ok());
    m_ports->AddPort("COM3", unit.Path());
    OpenLink();
    m_com->QueryUnitIdentity();
    EXPECT_EQ(g_DetectedUnitID, c.unitId);
    EXPECT_EQ(g_FirmwareVersion.Get(), c.firmware);
}

INSTANTIATE_TEST_SUITE_P(Replies, UnitIdentity, ::testing::ValuesIn(kIdentityCases),
                         [](const auto& info) { return std::string(info.param.name); });

const char* const kOtherModelMessage =
    "The KYR Unit connected to this computer has a different serial number\r\n"
    "than the one entered upon program execution.\r\n"
    "Please restart the program and enter the correct serial number\r\n\r\n"
    "Model ID for entered serial number : 2001\r\n"
    "Detected model ID of attached unit : 3001\r\n";

const char* const kSerialQuestion =
    "User specified serial number (017) does not match serial number of KYR (040)\r\nContinue?";

struct VerifyCase {
    const char* name;
    int linkType;
    int detected;
    const char* usbDescription;  // "" for no device
    MessageResult answer;
    int result;
    std::vector<std::string> messages;
};

const std::vector<VerifyCase>& VerifyCases() {
    static const std::vector<VerifyCase> cases = {
        {"IdentityUnknown", 1, 0, "", MessageResult::Ok, 1, {}},
        {"SameModel", 1, 2001, "", MessageResult::Ok, 1, {}},
        {"OtherModel", 1, 3001, "", MessageResult::Ok, 0, {kOtherModelMessage}},
        {"SerialLinkIgnoresUsbSerial", 1, 2001, "KYR SN:40", MessageResult::Ok, 1, {}},
        {"UsbSameSerial", 2, 2001, "KYR 2001 SN:017", MessageResult::Ok, 1, {}},
        {"UsbOtherSerialDeclined", 2, 2001, "KYR SN:40", MessageResult::No, 0, {kSerialQuestion}},
        {"UsbOtherSerialAccepted", 2, 2001, "KYR SN:40", MessageResult::Yes, 1, {kSerialQuestion}},
        {"UsbOtherSerialAndModel",
         2,
         3001,
         "KYR SN:40",
         MessageResult::Yes,
         0,
         {kSerialQuestion, kOtherModelMessage}},
    };
    return cases;
}

class VerifyUnit : public LinkTest, public ::testing::WithParamInterface<VerifyCase> {};

TEST_P(VerifyUnit, ChecksSerialNumberAndModel) {
    const VerifyCase& c = GetParam();
    if (*c.usbDescription)
        m_usb->SetDevices({[&] {
            platform::testing::FakeUsbLink::Device d;
            d.info.description = c.usbDescription;
            return d;
        }()});
    iKyrComType = c.linkType;
    KyrCom com;
    g_KyrCom = &com;
    com.HalveBurstSize();
    g_DetectedUnitID = c.detected;
    m_ui->ScriptAnswer(c.answer);
    EXPECT_EQ(VerifyConnectedUnit(), c.result);
    std::vector<std::string> texts;
    for (const auto& m : m_ui->Messages())
        texts.push_back(m.text);
    EXPECT_EQ(texts, c.messages);
    EXPECT_EQ(com.BurstSize(), 32) << "the upload burst is reset first";
    g_KyrCom = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Units, VerifyUnit, ::testing::ValuesIn(VerifyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit with another serial number than the one entered, found through the monitor over USB.
TEST_F(LinkMonitorTest, UnitWithAnotherSerialNumberIsQuestionedAndRefused) {
    auto& unit = StartUnit(2001, 38400, 17);
    kyremu::UnitFaults other;
    other.otherSerialNumber = 40;
    unit.SetFaults(other);
    iKyrComType = 2;
    AttachUsbUnit();
    Monitor(2, 38400, 38400);
    ASSERT_TRUE(WaitForIdentity());
    ASSERT_EQ(StopLinkMonitor(), 1);
    m_ui->ScriptAnswer(MessageResult::Yes);
    EXPECT_EQ(VerifyConnectedUnit(), 0);
    EXPECT_TRUE(MessageShown(kSerialQuestion));
    EXPECT_TRUE(MessageShown(kOtherModelMessage));
}

// A unit that does not answer is reported with where it was looked for, so that a wrong port or
// a unit listening at an unusual rate can be told from a unit that is off.
// The status bar hunted baud rates on a serial port that did not exist, without saying so: the
// monitor names the missing port on the connection line instead, keeps its rate, and "KYR not
// detected!" says that the port is not there.
TEST_F(LinkMonitorTest, AMissingSerialPortIsNamedAndNoRatesAreHunted) {
    std::mutex mutex;
    std::vector<int> lines;
    InstallLinkHooks({[&](int trying) {
                          std::lock_guard lock(mutex);
                          lines.push_back(trying);
                      },
                      {}});
    iUserKyrUnitID = 3001;
    iKyrComType = 1;
    m_com = std::make_unique<KyrCom>();
    g_KyrCom = m_com.get();
    m_com->SetTimeScale(kStopTimeScale);
    m_com->SetCurrentBaudRate(38400);
    m_com->SetTargetBaudRate(38400);
    m_com->SetConfiguredPortName("/dev/ttyUSB-not-there");
    ASSERT_EQ(StartLinkMonitor(), 1);
    const auto missingShown = [&] {
        std::lock_guard lock(mutex);
        return std::count(lines.begin(), lines.end(), KyrCom::kPortMissing) >= 3;
    };
    EXPECT_TRUE(WaitUntil(missingShown));
    EXPECT_EQ(StopLinkMonitor(), 1);
    EXPECT_EQ(m_com->CurrentBaudRate(), 38400) << "no rate is tried on a port that is not there";
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](int trying) { return trying > 0; }), 0);
    }
    EXPECT_EQ(KyrNotDetectedText(),
              "KYR not detected!\r\nSerial port /dev/ttyUSB-not-there does not exist.\r\n"
              "The port is set in File > General Options.");
}

TEST_F(LinkMonitorTest, NotDetectedSaysWhereAndAtWhichRatesTheUnitWasLookedFor) {
    struct Case {
        int linkType;
        const char* port;
        const char* text;
    } const cases[] = {
        {1, "/dev/pts/5",
         "KYR not detected!\r\nNo answer on serial port /dev/pts/5 at 19200, 38400 and 57600 baud.\r\n"
         "The port is set in File > General Options."},
        {2, "/dev/pts/5",
         "KYR not detected!\r\nNo answer on the USB port at 38400, 57600, 104858 and 131072 baud."},
        {0, "/dev/pts/5", "KYR not detected!"},
    };
    iUserKyrUnitID = 3001;
    m_com = std::make_unique<KyrCom>();
    g_KyrCom = m_com.get();
    for (const Case& c : cases) {
        iKyrComType = c.linkType;
        m_com->SetConfiguredPortName(c.port);
        EXPECT_EQ(KyrNotDetectedText(), c.text) << "link type " << c.linkType;
    }
}

}  // namespace
