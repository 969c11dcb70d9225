// Every command this program gives a user for a task, walked in the running program from where the
// user meets it to what its handler shows. Each row names the window whose menus hold the command,
// or the open form whose button leads to it, and the windows and messages its handler shows, in
// order; the user takes each road by the menus and buttons alone. A form that only code can open,
// a command that went missing from its menu, or one greyed while what it needs is there fails its
// row, and so does a command that is not greyed while what it needs is missing. The rows: the plot
// objects, File > Open Extra, the editor's Tools of a solved system, the soil fit's reports, the
// Library menu of every window, the rendered view's permissible-voltage plane and layers, and the
// USB converter check of the developer layout.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

#include "app/commandids.h"
#include "app/ui/caseopen.h"
#include "app/ui/kyrview.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/electrode.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxedittable.h"
#include "forms/cxtextbox.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "ground/layerforms.h"
#include "ground/m139data.h"
#include "platform/testing/fakeusblink.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"
#include "tests/app/apprun.h"
#include "tests/app/mat70groundfile.h"
#include "tests/common/testsupport.h"
#include "tests/soil/soiltestsupport.h"
#include "view3d/ui/view3dwidget.h"

namespace {

/// Where the user meets a command.
enum class Where { Frame, Case, Editor, Rendered, WennerForm };

struct EntryPoint {
    std::string name;
    Where where;
    int command;  ///< the menu command, or the button's position on the form
    /// What the handler shows, in order, each the start of what the user saw: "form NAME", "dialog
    /// TITLE", "message TEXT", "checked" (the item's check mark came on), "pending TYPE" (an element
    /// of that type waits for its placing click).
    std::vector<std::string> shows;
};

std::vector<EntryPoint> EntryPoints() {
    using namespace cmd;
    namespace ed = editorcmd;
    std::vector<EntryPoint> rows = {
        {"Open Extra without a case", Where::Frame, kOpenExtra, {"dialog Open KYR Study Case"}},
        {"USB converter: open", Where::Frame, kUsbConverterOpen, {"message Handle is: "}},
        {"USB converter: list", Where::Frame, kUsbConverterList, {"message KYR 3001 SN:040"}},
        {"USB converter: close", Where::Frame, kUsbConverterClose, {"message Device CLOSED"}},
        {"Open Extra beside a case",
         Where::Case,
         kOpenExtra,
         {"dialog Open KYR Study Case", "message Keep other study case files open?"}},
        {"USB converter beside a case: open", Where::Case, kUsbConverterOpen, {"message Handle is: "}},
        {"USB converter beside a case: close", Where::Case, kUsbConverterClose, {"message Device CLOSED"}},
        {"Open Extra from the editor", Where::Editor, kOpenExtra, {"dialog Open KYR Study Case"}},
        {"Model Options",
         Where::Editor,
         ed::kModelOptions,
         {"message Command Not Available (Development Use Only)"}},
        {"Plot Object", Where::Editor, ed::kInsertPlotObject, {"form GRD_INSERT"}},
        {"Plot Frame", Where::Editor, ed::kPlotFrame, {"pending 14"}},
        {"Point-to-Point Impedance",
         Where::Editor,
         ed::kPointToPointImpedance,
         {"message The point-to-point impedance function is not available with Grounding Model A."}},
        {"Maximum Conductor Current",
         Where::Editor,
         ed::kMaxConductorCurrent,
         {"message Maximum conductor current report is not available with Grounding Model A"}},
        {"Fit Report of the Wenner fit", Where::WennerForm, 33, {"form SOIL_RB"}},
        {"Layer View of the Wenner fit", Where::WennerForm, 34, {"form SOIL_NE"}},
        {"Permissible Voltage Plane", Where::Rendered, kView3dSecondFramePass, {"checked"}},
        {"Layers of the rendered view", Where::Rendered, ed::kLayers, {"form GRD_LAYERS"}},
    };
    const std::pair<int, const char*> library[] = {
        {kConductorLibrary, "lbe_005"}, {kCableConfigurations, "lbe_010"}, {kCableLibrary, "lbe_002"},
        {kTowerLibrary, "lbe_008"},     {kTowerPicker, "lbe_003"},         {kConductorMechanics, "MPE_001"},
        {kDauLibrary, "DAU_LIB"}};
    const std::pair<Where, const char*> windows[] = {{Where::Frame, "Library without a case"},
                                                     {Where::Editor, "Library of the editor"},
                                                     {Where::Rendered, "Library of the rendered view"}};
    for (const auto& [where, title] : windows)
        for (const auto& [id, form] : library)
            rows.push_back(
                {common::CFormat("%s, command %d", title, id), where, id, {std::string("form ") + form}});
    return rows;
}

/// The form window closed as by its Cancel.
void Close(forms::ui::FormDialog& window) {
    static_cast<QDialog&>(window).reject();
}

std::string Text(const CxDialog& form, int position) {
    const CxTextBox* box = form.TextBox(position);
    return box != nullptr ? box->m_text : "";
}

/// True when a window of the frame's work area names the case.
bool CaseWindowShows(CMainFrame& frame, const char* caseName) {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (window->windowTitle().contains(QLatin1String(caseName)))
            return true;
    return false;
}

/// The menu item of a command in the frame's menu bar now, or null.
QAction* MenuItemOf(CMainFrame& frame, int id) {
    frame.UpdateCommandStates();
    return winkyr_test::MenuBarItem(frame, id);
}

void PressAt(EditorViewWidget& editor, double x, double y, QEvent::Type type, Qt::MouseButtons held) {
    platform::IntPoint p{};
    editor.View().Screen().ProjectXYZToPoint(x, y, 0.0, p);
    QMouseEvent event(type, QPointF(p.x, p.y), editor.mapToGlobal(QPointF(p.x, p.y)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&editor, &event);
}

/// True while a menu is open for its picture: the user's next step waits.
bool g_showingMenu = false;

/// The first time a menu is met, it opens under its title and its picture is kept for people to
/// look at.
void ShowMenuOnce(CMainFrame& frame, QAction& item, const std::filesystem::path& folder) {
    static std::set<std::string> shown;
    auto* menu = qobject_cast<QMenu*>(item.parent());
    if (menu == nullptr)
        return;
    const QString window = frame.MdiArea()->activeSubWindow() != nullptr
                               ? frame.MdiArea()->activeSubWindow()->widget()->metaObject()->className()
                               : QStringLiteral("Frame");
    const std::string name =
        ("reach-" + window + "-" + menu->title().remove(QLatin1Char('&')).remove(QLatin1Char('.')) + ".png")
            .toStdString();
    if (!shown.insert(name).second)
        return;
    g_showingMenu = true;
    menu->popup(
        frame.menuBar()->mapToGlobal(frame.menuBar()->actionGeometry(menu->menuAction()).bottomLeft()));
    for (int k = 0; k < 10; ++k)
        forms::ui::FormDriver::ProcessEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString((folder / name).string()));
    menu->close();
    g_showingMenu = false;
}

/// Lets the events run until `done` or the time is up.
bool RunEventsUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        forms::ui::FormDriver::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(WindowScreenshot, EveryEntryPointOfAUserTaskReachesItsHandler) {
    // The rendered view needs the display's OpenGL.
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    std::filesystem::create_directories(*shots);
    const std::vector<EntryPoint> rows = EntryPoints();
    const commontest::TempFolder folder("reachability");
    const std::string groundFile = folder.File("mat70.dat");
    commontest::WriteBytes(groundFile, winkyr_test::Mat70GroundFile(16));

    // What the user saw since the last command, and what each row reached.
    std::vector<std::string> seen;
    std::map<std::string, std::vector<std::string>> reached;
    std::map<std::string, bool> greyedWhileMissing;
    std::vector<std::string> failures;
    // The case the Open Extra dialog chooses; empty: the dialog is cancelled.
    std::string openCase;

    // Plain Qt dialogs (the case browser) are no forms: the user closes them here, or chooses the
    // case to open.
    winkyr_test::UserTimer dialogs([&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr ||
            dynamic_cast<forms::ui::FormDialog*>(dialog) != nullptr ||
            dialog->findChild<QWidget*>(QStringLiteral("ctl1190")) != nullptr)
            return;
        seen.push_back("dialog " + dialog->windowTitle().toStdString());
        auto* browser = qobject_cast<CaseOpen*>(dialog);
        if (browser != nullptr && !openCase.empty()) {
            const auto& cases = browser->Browser().Rows();
            for (std::size_t row = 0; row < cases.size(); ++row)
                if (std::filesystem::path(cases[row].path).stem() == openCase) {
                    browser->SelectRow(static_cast<int>(row));
                    browser->OnOK();
                    return;
                }
            failures.push_back("no case " + openCase + " in the case browser");
        }
        dialog->reject();
    });

    // The forms the roads go through; any other form is looked at and cancelled.
    std::set<std::string> driving;
    const auto atForm = [&](forms::ui::FormDialog& window) {
        CxDialog& form = window.Form();
        const std::string name = form.m_formName;
        if (!driving.insert(name).second)
            return;
        seen.push_back("form " + name);
        forms::ui::FormDriver driver(window);
        if (name == "REM_GFLT") {
            driver.Type(0, "1908");  // the fault current, amperes
            driver.Click(0);
        } else if (name == "SOIL_Main") {
            driver.Click(1);  // the Wenner method
            driver.Click(7);  // opens its form; back here when it closes
            Close(window);
        } else if (name == "SOIL_Wenner") {
            for (const EntryPoint& row : rows)
                if (row.where == Where::WennerForm)
                    greyedWhileMissing[row.name] = form.Button(row.command)->m_enabled == 0;
            // A traverse over 100 ohm-m on 400 ohm-m below 2 m typed in: spacings in feet, 12 inch
            // probes, the resistances and the apparent resistivities 2 pi a R.
            driver.Type(0, "0.5");
            driver.Type(1, "12");
            const std::vector<double> feet{2, 3, 5, 7, 10, 15, 20, 30, 50, 70, 100};
            std::vector<double> metres;
            for (double f : feet)
                metres.push_back(f * 0.3048);
            const std::vector<double> ohms = soiltest::TaggWennerResistances(100.0, 400.0, 2.0, metres);
            CxEditTable& table = *form.EditTable(0);
            for (std::size_t i = 0; i < ohms.size(); ++i) {
                const int r = static_cast<int>(i);
                table.SetCell(r, 0, common::CFormat("%.0f", feet[i]));
                table.SetCell(r, 1, "12");
                table.SetCell(r, 2, common::CFormat("%.6f", ohms[i]));
                table.SetCell(r, 3, common::CFormat("%.6f", 2.0 * std::numbers::pi * metres[i] * ohms[i]));
            }
            driver.Click(15);  // compute
            const bool fitted = RunEventsUntil(
                [&] {
                    return Text(form, 2) == "Computations Completed" && form.Button(33)->m_enabled == 1 &&
                           std::ranges::find(seen, "form SOIL_RA2") != seen.end();
                },
                std::chrono::seconds(120));
            if (!fitted) {
                std::string saw;
                for (const std::string& what : seen)
                    saw += "\n  " + what;
                failures.push_back("the Wenner fit did not complete: " + Text(form, 2) + saw);
            }
            for (const EntryPoint& row : rows)
                if (row.where == Where::WennerForm) {
                    seen.clear();
                    driver.Click(row.command);
                    reached[row.name] = seen;
                }
            Close(window);
        } else {
            Close(window);
        }
        driving.erase(name);
    };

    // One row of the table: the command chosen from its window's menu bar, or greyed.
    const auto choose = [&](CMainFrame& frame, const EntryPoint& row) {
        seen.clear();
        QAction* item = MenuItemOf(frame, row.command);
        if (item == nullptr || !item->isEnabled()) {
            failures.push_back(row.name + (item == nullptr ? ": not in the menus" : ": greyed"));
            return;
        }
        ShowMenuOnce(frame, *item, *shots);
        const bool wasChecked = item->isChecked();
        item->trigger();
        if (row.shows.front() == "checked" && MenuItemOf(frame, row.command)->isChecked() && !wasChecked)
            seen.push_back("checked");
        if (auto* editor = frame.findChild<EditorViewWidget*>();
            editor != nullptr && row.where == Where::Editor)
            if (const Electrode* pending = editor->View().PendingInsertElement())
                seen.push_back("pending " + std::to_string(pending->iType));
        // The layers form stays open beside the views.
        if (g_LayersForm.IsOpen()) {
            seen.push_back("form " + g_LayersForm.Form()->m_formName);
            if (auto* open = forms::ui::FormDriver::FindOpenForm())
                Close(*open);
        }
        reached[row.name] = seen;
    };
    const auto chooseAll = [&](CMainFrame& frame, Where where) {
        for (const EntryPoint& row : rows)
            if (row.where == where && row.command != editorcmd::kPointToPointImpedance &&
                row.command != editorcmd::kMaxConductorCurrent && row.command != editorcmd::kPlotFrame &&
                row.command != editorcmd::kInsertPlotObject)
                choose(frame, row);
    };
    const auto rowOf = [&](int command, Where where) -> const EntryPoint& {
        for (const EntryPoint& row : rows)
            if (row.command == command && row.where == where)
                return row;
        return rows.front();
    };
    const auto usbGreyed = [&](CMainFrame& frame, const char* where) {
        bool greyed = true;
        for (int id : {cmd::kUsbConverterOpen, cmd::kUsbConverterList, cmd::kUsbConverterClose}) {
            QAction* item = MenuItemOf(frame, id);
            greyed = greyed && item != nullptr && !item->isEnabled();
        }
        greyedWhileMissing[std::string("USB converter outside the developer layout, ") + where] = greyed;
    };

    std::unique_ptr<winkyr_test::ScopedCaseForms> caseForms;
    std::unique_ptr<platform::testing::ScopedService<platform::testing::FakeUsbLink>> usb;
    const auto developerLayout = [&](bool on) {
        g_DeveloperTree = on ? 1 : 0;
        usb.reset();
        if (on) {
            usb = std::make_unique<platform::testing::ScopedService<platform::testing::FakeUsbLink>>();
            platform::testing::FakeUsbLink::Device converter;
            converter.info.description = "KYR 3001 SN:040";
            (*usb)->SetDevices({converter});
        }
    };

    int phase = 0, wait = 0;
    const winkyr_test::Session session = winkyr_test::RunAsUser(
        QStringLiteral("12"),
        [&](CMainFrame& frame) {
            if (g_showingMenu)
                return false;
            if (wait > 0) {
                --wait;
                return false;
            }
            wait = 3;
            auto* editor = frame.findChild<EditorViewWidget*>();
            switch (phase++) {
                case 0:
                    usbGreyed(frame, "without a case");
                    developerLayout(true);
                    chooseAll(frame, Where::Frame);
                    developerLayout(false);
                    return false;
                case 1:
                    // Case A is stored and closed; case B stays open.
                    caseForms = std::make_unique<winkyr_test::ScopedCaseForms>("REACH-A");
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase) &&
                           !failures.emplace_back("File > New Study Case").empty();
                case 2:
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kFileClose) &&
                           !failures.emplace_back("File > Close").empty();
                case 3:
                    caseForms.reset();  // its hooks go before the next ones come
                    caseForms = std::make_unique<winkyr_test::ScopedCaseForms>("REACH-B");
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kNewStudyCase) &&
                           !failures.emplace_back("File > New Study Case").empty();
                case 4:
                    usbGreyed(frame, "beside a case");
                    openCase = "REACH-A";
                    developerLayout(true);
                    chooseAll(frame, Where::Case);
                    developerLayout(false);
                    openCase.clear();
                    return false;
                case 5:
                    if (!CaseWindowShows(frame, "REACH-A") || !CaseWindowShows(frame, "REACH-B"))
                        failures.push_back("Open Extra kept the open case beside the one it opened");
                    return !winkyr_test::ChooseMenuItem(frame, cmd::kProbeSystemGeometry) &&
                           !failures.emplace_back("Edit > Probe & System Geometry").empty();
                case 6: {
                    if (editor == nullptr || editor->View().Model() == nullptr)
                        return !failures.emplace_back("no editor opened").empty();
                    // The site's ground file, as the case's own would be read.
                    if (!editor->View().Model()->ReadGroundSystemFile(groundFile))
                        return !failures.emplace_back("the ground file was not read").empty();
                    chooseAll(frame, Where::Editor);
                    for (int id : {editorcmd::kPointToPointImpedance, editorcmd::kMaxConductorCurrent,
                                   editorcmd::kInsertPlotObject}) {
                        QAction* item = MenuItemOf(frame, id);
                        greyedWhileMissing[rowOf(id, Where::Editor).name] =
                            item != nullptr && !item->isEnabled();
                    }
                    // The plot objects on the plot page.
                    if (!winkyr_test::ChooseMenuItem(frame, cmd::kEditorPage2))
                        return !failures.emplace_back("View > Plot Page").empty();
                    choose(frame, rowOf(editorcmd::kInsertPlotObject, Where::Editor));
                    choose(frame, rowOf(editorcmd::kPlotFrame, Where::Editor));
                    PressAt(*editor, -40, -40, QEvent::MouseButtonPress, Qt::LeftButton);
                    PressAt(*editor, 40, 40, QEvent::MouseMove, Qt::LeftButton);
                    PressAt(*editor, 40, 40, QEvent::MouseButtonRelease, Qt::NoButton);
                    return (!winkyr_test::ChooseMenuItem(frame, cmd::kPlotTouchVoltage) ||
                            !winkyr_test::ChooseMenuItem(frame, cmd::kPlotFaultCurrent) ||
                            !winkyr_test::ChooseMenuItem(frame, cmd::kUpdatePlots)) &&
                           !failures.emplace_back("Touch Voltage, Fault Current, Update Plots").empty();
                }
                case 7:
                    if (editor->View().PlotUpdateRunning()) {
                        --phase;  // the solution takes as long as it takes
                        return false;
                    }
                    // The reports of the solved system.
                    choose(frame, rowOf(editorcmd::kPointToPointImpedance, Where::Editor));
                    choose(frame, rowOf(editorcmd::kMaxConductorCurrent, Where::Editor));
                    return false;
                case 8:
                    // The soil fit by Soil..., the main soil form and the Wenner form.
                    return !winkyr_test::ChooseMenuItem(frame, editorcmd::kSoil, "Soil...") &&
                           !failures.emplace_back("Soil...").empty();
                case 9:
                    return !winkyr_test::PressToolbarButton(frame, frame.SecondToolBar(),
                                                            cmd::kOpenRenderedView) &&
                           !failures.emplace_back("Open rendered grounding system view window").empty();
                case 10:
                    if (frame.findChild<View3dWidget*>() == nullptr)
                        return !failures.emplace_back("no rendered view opened").empty();
                    chooseAll(frame, Where::Rendered);
                    return false;
                case 11:
                    // The permissible-voltage plane over the touch surface.
                    QGuiApplication::primaryScreen()->grabWindow(0).save(
                        QString::fromStdString((*shots / "reach-rendered-plane.png").string()));
                    return false;
                default:
                    return true;
            }
        },
        atForm, [&](const QString& text) { seen.push_back("message " + text.toStdString()); });
    developerLayout(false);

    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    for (const EntryPoint& row : rows) {
        SCOPED_TRACE(row.name);
        const auto it = reached.find(row.name);
        ASSERT_NE(it, reached.end()) << "the road to it was not taken";
        const std::vector<std::string>& saw = it->second;
        ASSERT_GE(saw.size(), row.shows.size()) << (saw.empty() ? "nothing" : saw.front());
        for (std::size_t k = 0; k < row.shows.size(); ++k)
            EXPECT_EQ(saw[k].rfind(row.shows[k], 0), 0u) << "saw " << saw[k];
    }
    for (const auto& [what, greyed] : greyedWhileMissing)
        EXPECT_TRUE(greyed) << what << ": greyed until what it needs is there";
    EXPECT_EQ(greyedWhileMissing.size(), 7u)
        << "USB twice, the three solution and plot-page commands, the fit's two";
    EXPECT_EQ(session.exitCode, 0);
}

}  // namespace
