/*
 * Runs forms through the toolkit's own runner and user-interface thread service. In the modal case
 * a worker thread waits for the result while this thread shows the form and plays the user; in the
 * modeless case the call returns at once and the form then owns itself. Both tests install the two
 * services before opening the form and reach its window through FormDriver.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "forms/ui/qtformrunner.h"
#include "platform/api/uithread.h"
#include "platform/impl/qtuithread.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms_ui/formwindowfixture.h"

// Forms run by the form runner from other threads and without an owner: these tests start threads.
namespace {

using forms::ui::FormDriver;
using formuitest::FormWindow;

TEST_F(FormWindow, ModalFormOpenedFromAWorkerThread) {
    platform::testing::ScopedService<platform::QtUiThread> uiThread;
    platform::testing::ScopedService<forms::ui::QtFormRunner> runner;
    std::atomic<int> result{0};
    std::atomic<int> done{0};
    // The test drives the window from the user-interface thread once it is open.
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        forms::ui::FormDialog* open = FormDriver::FindOpenForm();
        if (open == nullptr)
            return;
        // Stopped before the clicks, so that a further timeout cannot drive the form a second
        // time.
        driver.stop();
        FormDriver d(*open);
        d.Type(0, "42.5");
        d.Click(1);  // the check box
        d.Click(4);  // OK
    });
    driver.start();
    std::thread worker([&] {
        result = m_form->DoModal();
        // Set after the result, so whoever sees done as 1 can already read it.
        done = 1;
    });
    const bool finished =
        platform::GetUiThread().WaitFor([&] { return done.load() != 0; }, std::chrono::seconds(20));
    // Joined before the assertion, because leaving the test with a joinable thread would end the
    // whole program.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(m_form->EditBox(0)->GetText(), "42.5") << "values collected on OK";
    EXPECT_EQ(m_form->Button(1)->m_checked, 1);
}

TEST_F(FormWindow, ModelessFormDeletesItselfWhenCancelled) {
    struct WatchedForm : CxDialog {
        int* deleted = nullptr;
        ~WatchedForm() override { *deleted = 1; }
    };
    int deleted = 0;
    auto* form = new WatchedForm;
    form->deleted = &deleted;
    form->m_formFilePath = (formuitest::TempFolder() / "SAMPLE_ALL.DFE").string();
    ASSERT_TRUE(form->LoadForm());
    platform::testing::ScopedService<platform::QtUiThread> uiThread;
    platform::testing::ScopedService<forms::ui::QtFormRunner> runner;
    form->ShowModeless();
    forms::ui::FormDialog* open = FormDriver::FindOpenForm();
    ASSERT_NE(open, nullptr) << "returns at once with the window open";
    EXPECT_EQ(&open->Form(), form);
    FormDriver(*open).Click(5);  // Cancel
    // The toolkit puts deletion off until such events are delivered; sending them now makes the
    // flag readable on the next line.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(deleted, 1) << "the owner must not delete it again";
    EXPECT_EQ(FormDriver::FindOpenForm(), nullptr);
}

}  // namespace
