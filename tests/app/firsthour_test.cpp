// The manual's first hour, as a user goes it, against the unit emulator: the program started with
// serial number 40, the link set to the emulator's terminal under File > General Options, a New
// Study Case of the Ground Impedance function, its grounding system drawn in the ground model
// editor (Insert > Electrode, Rectangular Ground Mat, a drag across the KYR Position), Measure on
// the measurement bar, the reports answered with OK, then the plots and the final report, and
// PlayBack three times. The road used to end at Measure with "The Grounding System Model is
// Missing" (which the manual did not say), then at eight probe guidelines the default probes broke,
// then at a source current below the program's least operating current.

#include <gtest/gtest.h>

#include <complex>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "analysis/kyranal.h"
#include "app/commandids.h"
#include "app/kyrdoc.h"
#include "app/ui/cchildframe.h"
#include "app/ui/dialogbar.h"
#include "app/ui/kyrview.h"
#include "app/ui/options.h"
#include "common/codepage.h"
#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/grd_ge01.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxlistbox.h"
#include "forms/cxpinax.h"
#include "forms/ui/formdriver.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibration/cscope.h"
#include "instrument/calibration/ui/displayselector.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "tests/app/apprun.h"
#include "tests/app/editorgestures.h"
#include "tests/app/formsteps.h"
#include "tools/kyr-unit-emulator/unitemulator.h"

namespace {

using winkyr_test::ChooseInsertRow;
using winkyr_test::OkButton;
using winkyr_test::OwnDataHome;
using winkyr_test::RunAsUser;
using winkyr_test::ScopedEnv;

KYRDoc* ActiveDocument(CMainFrame& frame) {
    QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
    auto* child = window != nullptr ? qobject_cast<CChildFrame*>(window) : nullptr;
    return child != nullptr ? &child->Document() : nullptr;
}

TEST(FirstHour, TheManualsFirstHourMeasuresAGroundingSystemAgainstTheEmulator) {
    ScopedEnv data("XDG_DATA_HOME", OwnDataHome());
    kyremu::UnitOptions unit;
    unit.model = 3001;
    unit.serialNumber = 40;
    unit.scenario = kyremu::DefaultScenario(3001);
    const std::unique_ptr<kyremu::UnitEmulator> emulator = kyremu::UnitEmulator::Start(unit);
    ASSERT_NE(emulator, nullptr);
    const auto shots = winkyr_test::ScreenshotFolder();
    const auto shoot = [&](const char* name) {
        if (!shots)
            return;
        std::filesystem::create_directories(*shots);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((*shots / name).string()));
    };

    // General Options: the serial link, on the emulator's terminal.
    bool linkSet = false;
    winkyr_test::TestApplication();
    winkyr_test::UserTimer optionsUser([&] {
        auto* options = qobject_cast<Options*>(QApplication::activeModalWidget());
        if (options == nullptr || !options->isVisible() || linkSet)
            return;
        options->findChild<QRadioButton*>(QStringLiteral("ctl1357"))->click();
        options->findChild<QComboBox*>(QStringLiteral("ctl1165"))
            ->setEditText(QString::fromStdString(emulator->Path()));
        shoot("firsthour-options.png");
        linkSet = true;
        options->findChild<QPushButton*>(QStringLiteral("ctl1"))->click();
    });

    std::set<std::string> formsSeen, filling;
    std::vector<std::string> failures;
    KYRDoc* document = nullptr;
    int step = 0, wait = 0;
    bool measureStarted = false;
    bool modifiedAtTheEnd = true;  // after the playbacks
    // What each playback chose: the estimation model and the ground impedance at the base frequency.
    std::vector<std::pair<int, std::complex<double>>> playbacks;
    // The unit and span of the phase plots' axes, the reduced then the raw phase.
    std::vector<std::pair<std::string, double>> phaseAxes;
    int runResult = -1;
    const auto session = RunAsUser(
        QStringLiteral("40"),
        [&](CMainFrame& frame) {
            if (wait > 0) {
                --wait;
                return false;
            }
            const auto fail = [&](const std::string& what) {
                failures.push_back(what);
                return true;
            };
            auto* editor = frame.findChild<EditorViewWidget*>();
            // The user picks a plot quantity from the display selector's first list.
            const auto pickQuantity = [](const char* name) {
                auto* list = g_DisplaySelector != nullptr
                                 ? g_DisplaySelector->findChild<QComboBox*>(QStringLiteral("ctl1061"))
                                 : nullptr;
                const int index = list != nullptr ? list->findText(QString::fromLatin1(name)) : -1;
                if (index < 0)
                    return false;
                list->setCurrentIndex(index);
                emit list->activated(index);
                return true;
            };
            wait = 5;  // each step paints before the next
            switch (step++) {
                case 0:
                    // The emulator answers at once; the program's clock runs ten times faster, so
                    // that the measurement's waits do not make the test long.
                    if (g_KyrCom == nullptr)
                        return fail("no link");
                    g_KyrCom->SetTimeScale(0.1);
                    g_KyrCom->SetTimeoutScale(1.0);
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kGeneralOptions) &&
                           fail("File > General Options");
                case 1:
                    if (!g_KyrDetected) {
                        --step;  // the link picture turns green once the unit answers
                        return false;
                    }
                    shoot("firsthour-linked.png");
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase) &&
                           fail("File > New Study Case");
                case 2:
                    document = ActiveDocument(frame);
                    if (document == nullptr)
                        return fail("no case window after New Study Case");
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kProbeSystemGeometry) &&
                           fail("Edit > Probe & System Geometry");
                case 3:
                    if (editor == nullptr)
                        return fail("no ground model editor");
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
                        sub->showMaximized();
                    wait = 20;
                    return false;
                case 4:
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kInsertElectrode) &&
                           fail("Insert > Electrode");
                case 5:
                    if (editor->View().PendingInsertElement() == nullptr)
                        return fail("the mat waits for its drag");
                    winkyr_test::ClickAt(*editor, -10, -10, Point3D(10, 10, 0));
                    return false;
                case 6:
                    shoot("firsthour-grounding-system.png");
                    measureStarted = true;
                    frame.Bar()->Button(cmd::kMeasure)->click();
                    return false;
                case 7:
                    if (g_bBusy) {
                        --step;
                        return false;
                    }
                    runResult = document->pKyrDaq->iRunResult;
                    wait = 20;
                    return false;
                case 8:
                case 10:
                case 12:
                    frame.Bar()->Button(cmd::kPlayBack)->click();
                    return false;
                case 9:
                case 11:
                case 13: {
                    if (g_bBusy) {
                        --step;
                        return false;
                    }
                    const KyrAnal& a = *document->pKyrAnal;
                    const int base = a.dFreqStep > 0 ? static_cast<int>(a.dBaseFreq / a.dFreqStep + 0.5) : 0;
                    playbacks.push_back({a.iGrEstModel, base < static_cast<int>(a.pGroundModelZ.size())
                                                            ? a.pGroundModelZ[static_cast<std::size_t>(base)]
                                                            : std::complex<double>()});
                    return false;
                }
                case 14: {
                    // The phase plots of the measured case, through the display selector.
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(editor != nullptr ? editor->parentWidget()
                                                                                   : nullptr))
                        sub->showNormal();
                    for (QMdiSubWindow* sub : frame.MdiArea()->subWindowList())
                        if (sub->findChild<KYRView*>() != nullptr) {
                            frame.MdiArea()->setActiveSubWindow(sub);
                            sub->showMaximized();
                        }
                    // What the display selector changes below is the user's own.
                    modifiedAtTheEnd = document->IsModified();
                    return false;
                }
                case 15:
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kDisplaySelection) &&
                           fail("View > Display Selection");
                case 16:
                    return !pickQuantity("Reduced Phase") &&
                           fail("no quantity Reduced Phase in the display selector");
                case 17:
                case 18: {
                    auto* view = g_DisplaySelector != nullptr
                                     ? dynamic_cast<KYRView*>(g_DisplaySelector->View())
                                     : nullptr;
                    if (view == nullptr)
                        return fail("the display selector shows no case view");
                    view->repaint();
                    const CScope& scope = view->Scope();
                    phaseAxes.push_back({scope.sYUnit, scope.dYMax - scope.dYMin});
                    const bool reduced = phaseAxes.size() == 1;
                    shoot(reduced ? "firsthour-reduced-phase.png" : "firsthour-raw-phase.png");
                    return reduced && !pickQuantity("Raw Phase") &&
                           fail("no quantity Raw Phase in the display selector");
                }
                default:
                    CloseDisplaySelector();
                    // The final report stays open beside the case window.
                    if (forms::ui::FormDialog* report = forms::ui::FormDriver::FindOpenForm())
                        formsSeen.insert(
                            std::filesystem::path(report->Form().m_formFilePath).filename().string());
                    if (document->pKyrDaq->nReducedBins <= 0)
                        failures.push_back("the case's plots have no reduced data");
                    shoot("firsthour-measured.png");
                    return true;
            }
        },
        [&](forms::ui::FormDialog& window) {
            CxDialog& form = window.Form();
            const std::string file = std::filesystem::path(form.m_formFilePath).filename().string();
            // A click that opens another window lets the user's next look run meanwhile.
            if (!filling.insert(file).second)
                return;
            formsSeen.insert(file);
            forms::ui::FormDriver driver(window);
            if (file == "NewKyrCase.DFE") {
                driver.Type(0, "FIRST");
                driver.Select(0, 0);  // Ground Impedance
            } else if (file == "GRD_INSERT.DFE") {
                if (!ChooseInsertRow(driver, form, "Rectangular Ground Mat"))
                    failures.push_back("no row Rectangular Ground Mat in the insertion form");
            } else if (measureStarted) {
                shoot(("firsthour-" + file + ".png").c_str());
            }
            const int ok = OkButton(form);
            if (ok >= 0)
                driver.Click(ok);
            else
                window.Form().OnOK();
            filling.erase(file);
        });

    std::string messages;
    for (const QString& text : session.messages)
        messages += "[" + text.toStdString() + "]\n";
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    EXPECT_TRUE(linkSet);
    for (const char* refusal : {"The Grounding System Model is Missing", "Probe arrangement violate",
                                "Injected Current is too low", "KYR not detected", "KYR link lost"})
        EXPECT_EQ(messages.find(refusal), std::string::npos) << refusal << " in\n" << messages;
    EXPECT_EQ(runResult, 1) << messages;
    EXPECT_TRUE(formsSeen.count("GR_REP_1A.DFE")) << "the final report of the ground impedance";
    // Three playbacks of the stored case chose estimation models 5, 3 and 2 and moved the phase in
    // its fifth digit: the same data give the same model and the same figures each time.
    ASSERT_EQ(playbacks.size(), 3u);
    for (const auto& [model, z] : playbacks) {
        EXPECT_EQ(model, playbacks.front().first);
        EXPECT_NEAR(std::abs(z - playbacks.front().second), 0.0, 1e-12 * std::abs(playbacks.front().second));
    }
    EXPECT_FALSE(modifiedAtTheEnd) << "the playbacks changed nothing the user made";
    // The phases of pure resistances are zero but for rounding: their axes used to span -0.004 to
    // -0.008 pDeg and drew the rounding as deep spikes; they span at least what a phase carries.
    ASSERT_EQ(phaseAxes.size(), 2u);
    for (const auto& [unit, span] : phaseAxes) {
        EXPECT_EQ(unit, "Deg");
        EXPECT_GE(span, 1e-3);
    }
}

}  // namespace
