#include <gtest/gtest.h>

#include "instrument/linkglobals.h"
#include "tests/instrument/linkfixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::testing::FakeUsbLink;

FakeUsbLink::Device UsbDevice(const std::string& description) {
    FakeUsbLink::Device d;
    d.info.description = description;
    return d;
}

// The unit is the first USB device whose description holds "KYR" in any case; the number after
// "SN:" is its serial number. A list without such a device leaves no device chosen, so that the
// link never opens another maker's instrument.
struct FindCase {
    const char* name;
    std::vector<std::string> descriptions;
    bool listFails;
    int index;
    int serial;
};

const FindCase kFindCases[] = {
    {"NoDevices", {}, false, -1, 0},
    {"OtherDevicesOnly", {"FT232R USB UART", "Arduino Uno"}, false, -1, 0},
    {"LowerCaseNameAndSerial", {"FT232R USB UART", "kyr 2001 sn:17"}, false, 1, 17},
    {"NameWithoutSerial", {"KYR Instrument"}, false, 0, 0},
    {"FirstMatchWins", {"KYR SN:5", "KYR SN:7"}, false, 0, 5},
    {"ListFails", {"KYR SN:5"}, true, -1, 0},
};

class FindUsbDevice : public LinkTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindUsbDevice, ChoosesOnlyAKyrUnit) {
    const FindCase& c = GetParam();
    std::vector<FakeUsbLink::Device> devices;
    for (const auto& d : c.descriptions)
        devices.push_back(UsbDevice(d));
    m_usb->SetDevices(devices);
    m_usb->SetListFails(c.listFails);
    iKyrComType = 2;
    KyrCom com;
    com.SetTimeScale(kTimeScale);
    EXPECT_EQ(com.FindUsbDevice(), c.serial);
    EXPECT_EQ(com.UsbDeviceIndex(), c.index);
    const int opened = com.OpenChannel();
    EXPECT_EQ(opened, c.index >= 0 ? 1 : 0);
    if (c.index < 0) {
        EXPECT_TRUE(StatusShown("KYR not detected on a USB port"));
        EXPECT_TRUE(Spoken("KYR not detected on a USB port")) << "USB open failures are spoken too";
        EXPECT_EQ(m_usb->Calls().opens, 0) << "no device other than the unit is opened";
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceLists, FindUsbDevice, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Regression: a failed exchange on a serial link used to spend 40 reopen attempts (10 s) on the USB
// device, whatever the link. It now reopens the serial port it uses, and leaves USB alone.
TEST_F(LinkTest, FailedSerialExchangeReopensTheSerialPortNotUsb) {
    auto& unit = StartUnit();
    kyremu::UnitFaults silent;
    silent.silent = true;
    unit.SetFaults(silent);
    m_usb->SetDevices({UsbDevice("KYR 2001 SN:017")});
    OpenLink();
    const int opensBefore = m_ports->OpenCount();
    const auto start = Clock::now();
    int ok = 1;
    Reply("RESET", kSendOnce, &ok);
    EXPECT_EQ(ok, 0);
    // One wait for the echo (0.5 s here), far below the 40 USB reopen attempts (2.5 s here).
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_TRUE(StatusShown("KYR Command RESET"));
    EXPECT_EQ(m_ports->OpenCount(), opensBefore + 1);
    EXPECT_EQ(m_usb->Calls().opens, 0);
    unit.SetFaults({});
    EXPECT_EQ(Reply("RESET"), "OK") << "the reopened port works";
}

TEST_F(LinkTest, CommandWithRetriesGivesUpAfterThreeAttempts) {
    auto& unit = StartUnit();
    kyremu::UnitFaults silent;
    silent.silent = true;
    unit.SetFaults(silent);
    OpenLink();
    const int opensBefore = m_ports->OpenCount();
    int ok = 1;
    Reply("SAMPLES 2048", kSendWithRetries, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(m_ports->OpenCount(), opensBefore + 3) << "each attempt followed by a reopen";
    EXPECT_TRUE(StatusShown("Comm Error - Command SAMPLES 2048"));
    EXPECT_EQ(m_com->LastErrorText(), "Comm Error - Command SAMPLES 2048");
    EXPECT_EQ(m_sound->Played(), std::vector<int>{6});
}

TEST_F(LinkTest, FailedUsbExchangeReopensTheDevice) {
    auto& unit = StartUnit();
    iKyrComType = 2;
    AttachUsbUnit();
    OpenLink(2);
    ASSERT_TRUE(m_com->IsOpen());
    kyremu::UnitFaults silent;
    silent.silent = true;
    unit.SetFaults(silent);
    const int opensBefore = m_usb->Calls().opens;
    int ok = 1;
    Reply("RESET", kSendOnce, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(m_usb->Calls().opens, opensBefore + 1);
    EXPECT_TRUE(StatusShown("Port Reset in 0.00 seconds"));
    unit.SetFaults({});
    EXPECT_EQ(Reply("RESET"), "OK");
}

struct ResetCase {
    const char* name;
    bool deviceOpen;
    bool resetFails;
    bool cycleFails;
    int showMessages;
    int result;
    const char* message;  // "" for none
    bool openAfter;
};

const ResetCase kResetCases[] = {
    {"NoDeviceOpen", false, false, false, 1, 0, "USB Reset & Cycle Failed!", false},
    {"ResetWorks", true, false, false, 1, 1, "USB Port Reset", true},
    {"ResetWorksQuietly", true, false, false, 0, 1, "", true},
    {"CycleAfterFailedReset", true, true, false, 1, 1, "USB Port Cycled", false},
    {"BothFail", true, true, true, 0, 0, "USB Reset & Cycle Failed!", true},
};

class ResetUsb : public LinkTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetUsb, ResetsOrCyclesThePort) {
    const ResetCase& c = GetParam();
    iKyrComType = 2;
    m_usb->SetDevices(c.deviceOpen ? std::vector{UsbDevice("KYR SN:17")}
                                   : std::vector<FakeUsbLink::Device>{});
    m_usb->SetResetFails(c.resetFails);
    m_usb->SetCycleFails(c.cycleFails);
    OpenLink(2);
    EXPECT_EQ(m_com->ResetUsbPort(c.showMessages), c.result);
    const auto messages = m_ui->Messages();
    if (*c.message) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].caption, "KYR");
    } else {
        EXPECT_TRUE(messages.empty());
    }
    EXPECT_EQ(m_com->IsOpen(), c.openAfter);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ResetUsb, ::testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, TimeoutOfZeroOrLessMeansTheDefault) {
    StartUnit();
    OpenLink();
    EXPECT_EQ(m_com->SetTimeout(100), 2000);
    EXPECT_EQ(m_com->SetTimeout(0), 100);
    EXPECT_EQ(m_com->CurrentTimeout(), 2000);
    m_com->SetTimeout(1500);
    EXPECT_EQ(m_com->SetTimeout(-5), 1500);
    EXPECT_EQ(m_com->CurrentTimeout(), 2000);
}

TEST_F(LinkTest, PortChangeSwitchesToTheConfiguredPort) {
    auto first = kyremu::UnitEmulator::Start({});
    kyremu::UnitOptions other;
    other.model = 3001;
    other.serialNumber = 40;
    auto second = kyremu::UnitEmulator::Start(other);
    ASSERT_TRUE(first && second);
    m_ports->AddPort("COM3", first->Path());
    m_ports->AddPort("COM4", second->Path());
    OpenLink();
    EXPECT_EQ(Reply("ID"), "2001");
    m_com->SetConfiguredPortName("COM4");
    m_com->CheckPortChange();
    EXPECT_EQ(m_com->OpenPortName(), "COM4");
    EXPECT_EQ(Reply("ID"), "3001");
    m_com.reset();
}

TEST_F(LinkTest, PortScanListsPortsThatOpenAndOpeningReportsAMissingPort) {
    StartUnit();
    m_ports->AddPort("COM7", "/nonexistent/tty");
    OpenLink();
    m_com->ScanSerialPorts();
    EXPECT_EQ(m_com->PortList(), std::vector<std::string>{"COM3"});
    m_com->SetConfiguredPortName("COM7");
    m_com->CheckPortChange();
    EXPECT_FALSE(m_com->IsOpen());
    EXPECT_TRUE(StatusShown("Can not open serial port: COM7"));
}

TEST_F(LinkTest, InvalidLinkTypeIsAnsweredWithAMessageBox) {
    OpenLink(1);
    iKyrComType = 7;
    EXPECT_EQ(m_com->OpenChannel(), 0);
    EXPECT_EQ(m_com->KyrPurgeRxPort(), 0);
    EXPECT_EQ(m_com->SetBaudRate(), 0);
    EXPECT_TRUE(MessageShown("Invalid iKyrComType in KyrCom::OpenChannel()"));
    EXPECT_TRUE(MessageShown("Invalid iKyrComType in KyrCom::KyrPurgeRxPort()"));
    EXPECT_TRUE(MessageShown("Invalid iKyrComType in KyrCom::SetBaudRate()"));
    iKyrComType = 1;
}

TEST_F(LinkTest, ErrorsAreSilentWhileReportingIsOff) {
    StartUnit();
    OpenLink(1);
    g_ReportCommErrors = 0;
    m_com->SetConfiguredPortName("COM8");
    m_com->CheckPortChange();
    std::vector<std::int16_t> words(8);
    EXPECT_EQ(m_com->RequestDataPacket("DOWNLOAD 1", words), 0);
    EXPECT_TRUE(m_ui->StatusTexts().empty());
    EXPECT_EQ(m_com->LastErrorText(), "");
}

}  // namespace
