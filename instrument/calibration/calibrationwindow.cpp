#include "instrument/calibration/calibrationwindow.h"

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/programname.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkhooks.h"
#include "instrument/unitcommand.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

namespace {

// Long enough for a worker's own retries on a unit that stopped answering.
constexpr auto kWorkerJoinLimit = std::chrono::seconds(30);

}  // namespace

CalibrationWindow::CalibrationWindow() : pCalDaq(std::make_unique<KyrDaq>()) {}

CalibrationWindow::~CalibrationWindow() {
    JoinWorker();
}

bool CalibrationWindow::LoadCalibrationForm(const char* file,
                                            std::initializer_list<std::pair<int, FormCallback>> clicks) {
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = GetFactoryDataDir() + file;
    form->m_owner = this;
    form->m_programName = GetProgramName();
    form->m_caption = "Calibration";
    if (!form->LoadForm())
        return false;
    for (const auto& [position, click] : clicks)
        if (CxButton* button = form->Button(position))
            button->m_onClick = click;
    pForm = std::move(form);
    return true;
}

void CalibrationWindow::ShowModal() {
    pForm->DoModal();
    JoinWorker();
}

void CalibrationWindow::OnForm(const std::function<void(CxDialog&)>& fn) {
    if (!pForm)
        return;
    platform::GetUiThread().Run([&] { fn(*pForm); });
}

void CalibrationWindow::SetItemText(int item, const std::string& text) {
    OnForm([&](CxDialog& form) {
        if (CxTextBox* box = form.TextBox(item))
            box->SetTextAndRedraw(text);
    });
}

std::string CalibrationWindow::Report() const {
    std::lock_guard lock(m_reportMutex);
    return m_report;
}

void CalibrationWindow::AppendReportText(const std::string& text) {
    std::lock_guard lock(m_reportMutex);
    m_report += text;
}

void CalibrationWindow::ClearReportText() {
    std::lock_guard lock(m_reportMutex);
    m_report.clear();
}

int CalibrationWindow::TakeStopRequest(int statusItem) {
    if (!hStopEvent.exchange(0))
        return 0;
    SetItemText(statusItem, "Calibration Interrupted...");
    NotifySoundEffect(0);
    LinkWait(1000);
    return 1;
}

bool CalibrationWindow::StartWorker(std::function<void()> body) {
    if (bRunning) {
        KyrMessageBox("Calibration Process Already Running...");
        return false;
    }
    if (m_worker.joinable())
        m_worker.join();  // the previous run has ended: bRunning is clear
    hStopEvent = 0;
    bRunning = 1;
    m_worker = std::thread([this, body = std::move(body)] {
        OnForm([](CxDialog& form) { form.m_busy = 1; });
        body();
        OnForm([](CxDialog& form) { form.m_busy = 0; });
        WorkerEnded();
        // Last: whoever waits for the worker may use the form and the KyrDaq from here on.
        bRunning = 0;
    });
    return true;
}

bool CalibrationWindow::WaitForWorker(std::chrono::milliseconds limit) {
    return platform::GetUiThread().WaitFor([this] { return bRunning == 0; }, limit);
}

void CalibrationWindow::JoinWorker() {
    if (!m_worker.joinable())
        return;
    if (!WaitForWorker(kWorkerJoinLimit)) {
        hStopEvent = 1;
        g_bStopRequested = 1;
        KyrMessageBox("Terminating Thread...");
    }
    m_worker.join();
}
