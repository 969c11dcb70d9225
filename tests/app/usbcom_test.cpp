// The USB converter check: open, list and close against a scripted driver, each step saying what it
// found.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/usbcom.h"
#include "platform/testing/fakeusblink.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/testsupport.h"

namespace {

using platform::testing::FakeUsbLink;
using Texts = std::vector<std::string>;

// Only the description is filled in; the other fields of the device keep their defaults.
FakeUsbLink::Device Converter(std::string description) {
    FakeUsbLink::Device device;
    device.info.description = std::move(description);
    return device;
}

class UsbComTest : public ::testing::Test {
protected:
    // Gives the texts in the order recorded, so comparing the whole list also catches a missing,
    // extra or misplaced message.
    Texts Shown() const {
        Texts texts;
        for (const auto& message : m_ui->Messages())
            texts.push_back(message.text);
        return texts;
    }
    platform::testing::ScopedService<FakeUsbLink> m_usb;
    commontest::RecordedUser m_ui;
};

TEST_F(UsbComTest, OpensTheFirstConverterOnceAndClosesIt) {
    // Two devices, so that the opened index 0 below shows that the first one was picked.
    m_usb->SetDevices({Converter("KYR 3001 SN:040"), Converter("other")});
    CUsbCom com;
    com.Close();
    com.Open();
    // Kept while the device is open, because closing sets the handle back to 0.
    const int handle = com.Handle();
    EXPECT_GT(handle, 0);
    com.Open();
    com.Close();
    com.Close();
    EXPECT_EQ(Shown(), (Texts{"Device is not open...", "Handle is: " + std::to_string(handle),
                              "Already Open...", "Device CLOSED", "Device is not open..."}));
    EXPECT_EQ(com.Handle(), 0);
    // Taken before the reopening below: two Open and three Close calls must have reached the
    // driver as one opening and one close.
    const auto calls = m_usb->Calls();
    EXPECT_EQ(calls.openedIndexes, (std::vector<int>{0}));
    EXPECT_EQ(calls.closes, 1);

    com.Open();
    EXPECT_NE(com.Handle(), handle) << "each opening has its own number";
}

TEST_F(UsbComTest, OpenWithoutAConverterFails) {
    CUsbCom com;
    com.Open();
    EXPECT_EQ(Shown(), (Texts{"Open Failed!"}));
    EXPECT_EQ(com.Handle(), 0);
    // A failed opening leaves nothing to close, so the answer is the same as before any opening.
    com.Close();
    EXPECT_EQ(Shown().back(), "Device is not open...");
}

TEST_F(UsbComTest, ListShowsTheNamesOfAtMostTwoConverters) {
    const std::string longName(70, 'n');
    struct Case {
        const char* name;
        bool listFails;
        std::vector<FakeUsbLink::Device> devices;
        Texts shown;
    };
    // DriverFails still has a converter plugged in, so "Nothing..." stems from the failed listing;
    // an empty list that succeeds shows no message. LongName has 70 characters and is shown cut to
    // 63.
    const Case cases[] = {
        {"DriverFails", true, {Converter("KYR 2001 SN:017")}, {"Nothing..."}},
        {"None", false, {}, {}},
        {"One", false, {Converter("KYR 2001 SN:017")}, {"KYR 2001 SN:017"}},
        {"Three", false, {Converter("A"), Converter("B"), Converter("C")}, {"A", "B"}},
        {"LongName", false, {Converter(longName)}, {std::string(63, 'n')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's recorder; without this, texts of earlier cases would count
        // as this one's.
        m_ui->Clear();
        m_usb->SetListFails(c.listFails);
        m_usb->SetDevices(c.devices);
        CUsbCom com;
        com.ListDevices();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(m_usb->Calls().opens, 0) << "listing opens nothing";
    }
}

}  // namespace
