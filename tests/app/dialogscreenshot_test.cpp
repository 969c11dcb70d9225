// Under a real X display: each case dialog shown on the screen and its picture kept for people to
// look at (the screenshot runs of CTest at two screen sizes).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "analysis/kyranal.h"
#include "app/kyrdoc.h"
#include "app/ui/caseopen.h"
#include "app/ui/casetitle.h"
#include "app/ui/cautoreportdlg.h"
#include "app/ui/ccasepackunpack.h"
#include "app/ui/cdevelopmentopt.h"
#include "app/ui/default.h"
#include "app/ui/openmult.h"
#include "app/ui/options.h"
#include "common/appdefaults.h"
#include "common/folders.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "ground/m139data.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "tests/app/apprun.h"
#include "tests/app/casetesthelpers.h"
#include "tests/app/nowindows.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

// Each block below fills one dialog, initialises it and passes it to shoot; the scopes keep a
// dialog and the objects it refers to from reaching the next one.
TEST(WindowScreenshot, CaseDialogsFitTheScreen) {
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path folder = *shots;
    std::filesystem::create_directories(folder);
    InitAppDefaults();
    LoadElementDirectives(kElementDirectiveResource);
    RegisterElementClasses();
    commontest::RecordedUser user;
    // The two case files have different endings, so a dialog with a single pattern can be told
    // from one listing several kinds.
    commontest::TempFolder cases{"dialogshots"};
    std::filesystem::create_directory(cases.Path() / "site A");
    commontest::WriteBytes(
        cases.File("SUB12.DTG"),
        "KYR_STANDARD_DATA_FILE_V98\r\nTITLE Substation 12, east grid\r\nUNIT_ID 4001\r\n"
        "DATE 03/04/2021 10:20:30\r\nNSAM_POWER_OF_2 11\r\nNITER_MEAS 10\r\nNITER_CAL 5\r\nEND\r\n");
    commontest::WriteBytes(cases.File("SOIL1.DTS"),
                           "KYR_STANDARD_DATA_FILE_V98\r\nTITLE Wenner survey\r\nEND\r\n");
    SetUserDataDir(cases.Path().string());
    // The available geometry leaves out space the desktop reserves, such as panels, so the limit
    // is what a window can really use.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    // The dialog is shown before it is measured, because the window frame counts in frameGeometry
    // and is only known once the window is on screen; processing events lets the resize take
    // effect first. The size checks are EXPECTs, so a dialog that is too large still gets its
    // picture and the remaining ones still run.
    auto shoot = [&](QDialog& dialog, const char* name) {
        dialog.show();
        dialog.adjustSize();
        QApplication::processEvents();
        const QRect frame = dialog.frameGeometry();
        EXPECT_LE(frame.width(), screen.width()) << name;
        EXPECT_LE(frame.height(), screen.height()) << name;
        dialog.grab().save(QString::fromStdString((folder / (std::string(name) + ".png")).string()));
        dialog.hide();
    };
    // Generic because it is used for two dialog classes, which need only offer the same three
    // members. Each pattern is the prefix plus a function's letter: ".DT" and G give ".DTG", the
    // ending of SUB12.DTG. It has to run before OnInitDialog, like the other member assignments
    // here.
    auto functions = [](auto& dialog, const std::string& prefix) {
        dialog.m_nFunctions = g_FunctionCount;
        for (int i = 0; i < g_FunctionCount; ++i) {
            dialog.m_sFunctionNames[i] = g_FunctionNames[i];
            dialog.m_sPatterns[i] = prefix + g_FunctionLetters[i];
        }
    };
    {
        CaseOpen dialog;
        functions(dialog, ".DT");
        dialog.m_sFolder = cases.Path().string();
        ASSERT_TRUE(dialog.OnInitDialog());
        shoot(dialog, "caseopen");
    }
    {
        CCasePackUnpack dialog;
        functions(dialog, ".DT");
        dialog.m_sFolder = cases.Path().string();
        ASSERT_TRUE(dialog.OnInitDialog());
        shoot(dialog, "casepack");
    }
    {
        OpenMult dialog;
        dialog.m_sFolder = cases.Path().string();
        // Of the two files written above, only SOIL1.DTS has this ending.
        dialog.m_sPattern = ".DTS";
        dialog.OnInitDialog();
        shoot(dialog, "openmult");
    }
    {
        CaseTitle dialog;
        dialog.mainTitle = "Substation 12";
        dialog.OnInitDialog();
        shoot(dialog, "casetitle");
    }
    {
        CAutoReportDlg dialog;
        dialog.OnInitDialog();
        shoot(dialog, "autoreport");
    }
    {
        // The serial port as a user types it for the unit emulator.
        KyrCom link;
        // Options takes no link in its constructor, so the port is offered through the global. It
        // points at a local object and must be cleared before this block ends, or it would dangle.
        g_KyrCom = &link;
        link.SetConfiguredPortName("/dev/pts/12");
        Options dialog;
        dialog.OnInitDialog();
        shoot(dialog, "options");
        g_KyrCom = nullptr;
    }
    {
        // The dialog is constructed from these three objects, so they are declared first and thus
        // destroyed after it.
        KyrDaq daq;
        KyrAnal analysis;
        M139Data model;
        CDevelopmentOpt dialog(daq, analysis, model);
        dialog.OnInitDialog();
        shoot(dialog, "developmentoptions");
    }
    {
        // Three configurations of ground impedance; the fourth frame stays empty.
        commontest::TempFolder factory{"dialogshots_factory"};
        // The factory folder is a process-wide setting, so it is pointed at the temporary folder
        // before the document and dialog are created and reset once the picture is taken.
        common::SetFactoryDataDir(factory.Path().string() + "/");
        commontest::WriteBytes(factory.File("GR_STD1.PRM"), winkyr_test::ProbeLineParameterFile(10, 0));
        commontest::WriteBytes(factory.File("GR_STD2.PRM"), winkyr_test::ProbeLineParameterFile(20, 5));
        commontest::WriteBytes(factory.File("GR_STD3.PRM"), winkyr_test::ProbeLineParameterFile(50, -20));
        NoWindows host;
        KYRDoc document(host);
        document.pKyrDaq->sCaseName = "SUB12";
        // The function is a global too, chosen before the dialog is built.
        iKyrFunction = 0;
        Default dialog(*document.pKyrDaq);
        dialog.OnInitDialog();
        // Clicked after initialisation and before the picture, so the image shows the dialog as it
        // looks once a frame has been clicked.
        dialog.OnClickFrame(1);
        shoot(dialog, "defaultcase");
        common::SetFactoryDataDir("");
    }
    SetUserDataDir("");
}

}  // namespace
