// The default case dialog: four drawn probe configurations read from the factory's parameter
// files, and a new case set up from the chosen one.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>

#include "app/kyrdoc.h"
#include "app/probeconfiguration.h"
#include "app/ui/default.h"
#include "app/ui/probeconfigurationframe.h"
#include "common/appdefaults.h"
#include "common/folders.h"
#include "common/functiontables.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "ground/m139data.h"
#include "instrument/caseelectrodes.h"
#include "instrument/kyrdaq.h"
#include "platform/testing/recordingfiledialogs.h"
#include "platform/testing/scopedservice.h"
#include "tests/app/casetesthelpers.h"
#include "tests/app/nowindows.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

using commontest::TempFolder;
using commontest::WriteBytes;

// Counts by electrode code, so other electrodes of the case, such as those of the meter, do not
// add to the number unless they carry this code.
int CountProbeRods(const M139Data& model) {
    int rods = 0;
    for (const CaseElectrode& e : ListCaseElectrodes(model))
        rods += e.code == "SGR_ROD" ? 1 : 0;
    return rods;
}

/// A factory folder with configurations 1 and 2 of ground impedance (probe lines of 10 and 20 ft
/// spacing), no configuration 3 and a damaged configuration 4.
class DefaultCaseTest : public ::testing::Test {
protected:
    // The application object comes first because Qt widgets cannot be created without one. The
    // directives, element classes and folders are ready before a test builds its dialog.
    void SetUp() override {
        winkyr_test::TestApplication();
        InitAppDefaults();
        LoadElementDirectives(kElementDirectiveResource);
        RegisterElementClasses();
        iKyrFunction = 0;
        BuildPlotQuantityNames();
        // The trailing slash matters: file names are appended directly to this folder, as the
        // LI_STD4.PRM check shows. The user folder below is given without one and reads back with
        // it.
        common::SetFactoryDataDir(m_factory.Path().string() + "/");
        SetUserDataDir(m_cases.Path().string());
        // File numbers start at 1 while the dialog's indices start at 0, so GR_STD1.PRM is
        // configuration 0. The arguments are the probe spacing and the meter's distance from the
        // line, both in feet.
        WriteBytes(m_factory.File("GR_STD1.PRM"), winkyr_test::ProbeLineParameterFile(10, 0));
        WriteBytes(m_factory.File("GR_STD2.PRM"), winkyr_test::ProbeLineParameterFile(20, 5));
        WriteBytes(m_factory.File("GR_STD4.PRM"), "not a parameter file\r\n");
        // The name that refused, cancelled and browsed dialogs must leave unchanged.
        m_doc.pKyrDaq->sCaseName = "default";
    }
    // Folders and function are globals that outlast the fixture. Without the reset, later tests
    // would look into temporary folders that are gone.
    void TearDown() override {
        common::SetFactoryDataDir("");
        SetUserDataDir("");
        iKyrFunction = 0;
        BuildPlotQuantityNames();
    }

    // Stands before m_doc because the document is constructed with a reference to it; members are
    // destroyed in reverse order, so the host also outlives the document.
    NoWindows m_host;
    TempFolder m_factory{"defaultcase_factory"};
    TempFolder m_cases{"defaultcase_cases"};
    KYRDoc m_doc{m_host};
    commontest::RecordedUser m_ui;
};

// Configuration n has the frame "ctl" followed by 1064 + n, so ctl1065 is index 1. A frame counts
// as drawn only if its file exists and can be read, which leaves indices 0 and 1.
TEST_F(DefaultCaseTest, DrawsTheReadableConfigurationsAndSelectsOnlyThose) {
    EXPECT_EQ(Default::ConfigurationPath(0, 0), m_factory.File("GR_STD1.PRM"));
    EXPECT_EQ(Default::ConfigurationPath(11, 3), GetFactoryDataDir() + "LI_STD4.PRM");

    Default dialog(*m_doc.pKyrDaq);
    // Called by hand, as the dialog is never run here; the checks that follow look at the fields
    // and frames it fills.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle().toStdString(),
              "Select Case Name, Function, Directory, and Probe Configuration");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1024")->text().toStdString(), "default");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1023")->text().toStdString(), GetUserDataDir());
    auto* functions = dialog.findChild<QComboBox*>("ctl1098");
    ASSERT_EQ(functions->count(), g_FunctionCount);
    EXPECT_EQ(functions->currentIndex(), 0);
    EXPECT_TRUE(dialog.IsDrawn(0));
    EXPECT_TRUE(dialog.IsDrawn(1));
    EXPECT_FALSE(dialog.IsDrawn(2));
    EXPECT_FALSE(dialog.IsDrawn(3));
    EXPECT_EQ(dialog.Selected(), 0);
    EXPECT_TRUE(dialog.findChild<ProbeConfigurationFrame*>("ctl1064")->IsSelected());
    EXPECT_EQ(dialog.MissingConfigurationsText(), "") << "two configurations are installed";

    dialog.OnClickFrame(1);
    EXPECT_EQ(dialog.Selected(), 1);
    EXPECT_TRUE(dialog.findChild<ProbeConfigurationFrame*>("ctl1065")->IsSelected());
    EXPECT_FALSE(dialog.findChild<ProbeConfigurationFrame*>("ctl1064")->IsSelected());
    // Frames whose file is missing or damaged cannot be selected.
    dialog.OnClickFrame(2);
    dialog.OnClickFrame(3);
    EXPECT_EQ(dialog.Selected(), 1);

    // Another function has none of these files and starts again at the first configuration.
    functions->setCurrentIndex(1);
    // The tests set the combo box and then call the handler themselves, so that the frames are
    // read again for the new function.
    dialog.OnSelChangeFunction(1);
    // Index 0 is reported although its frame is not drawn, so Selected alone does not tell that a
    // configuration can be used. OK has to refuse this state, which the "no parameter file" row of
    // the next test covers.
    EXPECT_EQ(dialog.Selected(), 0);
    for (int n = 0; n < Default::kConfigurations; ++n)
        EXPECT_FALSE(dialog.IsDrawn(n)) << n;
    // Four empty frames alone would look like a fault of the drawing: the dialog says why.
    const std::string missing = dialog.MissingConfigurationsText();
    EXPECT_NE(missing.find("No probe configuration parameter files are installed"), std::string::npos)
        << missing;
    // The message names the first expected file of the chosen function, not of the function the
    // case still has.
    EXPECT_NE(missing.find(g_StandardNames[1] + "1.PRM"), std::string::npos) << missing;
    // Reading the configurations for their drawings never touches the case.
    EXPECT_EQ(iKyrFunction, 0);
    EXPECT_TRUE(HasNoElectrodes(*m_doc.pM139Data));
}

TEST_F(DefaultCaseTest, OkReadsTheChosenConfigurationIntoTheCaseAfterItsChecks) {
    Default dialog(*m_doc.pKyrDaq);
    dialog.OnInitDialog();
    auto* name = dialog.findChild<QLineEdit*>("ctl1024");
    auto* folder = dialog.findChild<QLineEdit*>("ctl1023");
    auto* functions = dialog.findChild<QComboBox*>("ctl1098");
    const std::string siteFolder = m_cases.File("site");

    // One set of inputs with a single thing wrong and the message OK must give for it. The label
    // appears only in failure output.
    struct Refusal {
        const char* what;
        int function;
        std::string name;
        std::string folder;
        std::string message;
    };
    // Function -1 empties the combo box. A name of two blanks counts as no name, and the last row
    // picks a function whose files are not installed.
    const Refusal refusals[] = {
        {"no function", -1, "Site1", siteFolder, "Undefined Function"},
        {"empty name", 0, "  ", siteFolder, "Undefined Case Name"},
        {"bad name", 0, "Site*1", siteFolder, "Inadmissible character in case name: ( * )"},
        {"no folder", 0, "Site1", "", "Directory is not specified..."},
        {"no parameter file", 1, "Site1", siteFolder, "Undefined Default Parameters"},
    };
    for (const Refusal& r : refusals) {
        // One dialog serves each row, so every input is set anew and nothing wrong remains from
        // the row before.
        functions->setCurrentIndex(r.function);
        dialog.OnSelChangeFunction(r.function);
        name->setText(QString::fromStdString(r.name));
        folder->setText(QString::fromStdString(r.folder));
        dialog.accept();
        // The result stays at its initial 0 because a refused OK does not close the dialog.
        // QDialog::Rejected is 0 too, so this tells only that it was not accepted.
        EXPECT_EQ(dialog.result(), 0) << r.what;
        ASSERT_FALSE(m_ui->Messages().empty()) << r.what;
        // Messages pile up over the rows, so the newest one belongs to this row.
        EXPECT_EQ(m_ui->Messages().back().text, r.message) << r.what;
        // A refused OK leaves the case, the function and the folder as they were.
        EXPECT_EQ(m_doc.pKyrDaq->sCaseName, "default") << r.what;
        EXPECT_EQ(iKyrFunction, 0) << r.what;
        EXPECT_EQ(GetUserDataDir(), m_cases.Path().string() + "/") << r.what;
        EXPECT_TRUE(HasNoElectrodes(*m_doc.pM139Data)) << r.what;
    }

    functions->setCurrentIndex(0);
    dialog.OnSelChangeFunction(0);
    // The frame is clicked after the function change because that change sets the selection back
    // to index 0; the other way round, OK would read the 10 ft line.
    dialog.OnClickFrame(1);
    name->setText("Site1");
    folder->setText(QString::fromStdString(siteFolder));
    // Taken just before the good OK, to show that it adds no message to those of the refusals.
    const std::size_t messages = m_ui->Messages().size();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_ui->Messages().size(), messages);
    EXPECT_EQ(m_doc.pKyrDaq->sCaseName, "Site1");
    EXPECT_EQ(GetUserDataDir(), siteFolder + "/");
    // Configuration 2 is the 20 ft line: seven rods and the meter 5 ft off the line.
    EXPECT_EQ(CountProbeRods(*m_doc.pM139Data), 7);
    const ProbeConfiguration shape = DescribeProbeConfiguration(*m_doc.pM139Data);
    // Together with the offset of 5 this tells configuration 2 from configuration 1, which has a
    // spacing of 10 and an offset of 0.
    EXPECT_NEAR(shape.probeSpacing, 20.0, 1e-9);
    EXPECT_NEAR(shape.meterY, 5.0, 1e-9);
}

TEST_F(DefaultCaseTest, CancelAndBrowseLeaveTheCaseAlone) {
    platform::testing::ScopedService<platform::testing::RecordingFileDialogs> files;
    // Answers are handed out in the order queued: the first browse is cancelled and must keep the
    // name, the second picks a path.
    files->QueueAnswer(std::nullopt);
    files->QueueAnswer(m_cases.File("north/Yard7"));
    Default dialog(*m_doc.pKyrDaq);
    dialog.OnInitDialog();
    dialog.OnBrowse();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1024")->text().toStdString(), "default");
    dialog.OnBrowse();
    ASSERT_EQ(files->Requests().size(), 2u);
    EXPECT_EQ(files->Requests()[0].title, "Select case directory...");
    EXPECT_EQ(files->Requests()[0].start, GetUserDataDir() + "default");
    // The chosen path is split at its last slash: north/Yard7 gives the case name Yard7 and the
    // folder north/.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1024")->text().toStdString(), "Yard7");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1023")->text().toStdString(), m_cases.File("north/"));

    dialog.OnClickFrame(1);
    // The fields now hold Yard7 and frame 1 is selected, yet the case must show none of it.
    dialog.reject();
    EXPECT_EQ(m_doc.pKyrDaq->sCaseName, "default");
    EXPECT_EQ(GetUserDataDir(), m_cases.Path().string() + "/");
    EXPECT_TRUE(HasNoElectrodes(*m_doc.pM139Data));
}

TEST_F(DefaultCaseTest, FramesDrawTheirConfigurationOnly) {
    Default dialog(*m_doc.pKyrDaq);
    dialog.OnInitDialog();
    // A fixed size keeps the pixel count comparable between runs.
    dialog.resize(900, 700);
    // Dark pixels inside the frame, below its number.
    auto inkOf = [](ProbeConfigurationFrame* frame) {
        // Transparent pixels have a gray value of 0 and would pass for black, so the count below
        // also asks for some opacity. The margins leave out the border and the number.
        const QImage image = frame->grab().toImage();
        int ink = 0;
        for (int y = 24; y < image.height() - 6; ++y)
            for (int x = 6; x < image.width() - 6; ++x)
                ink += qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 160 ? 1 : 0;
        return ink;
    };
    const int drawn = inkOf(dialog.findChild<ProbeConfigurationFrame*>("ctl1065"));
    const int empty = inkOf(dialog.findChild<ProbeConfigurationFrame*>("ctl1066"));
    // The empty frame has nothing but its border and number; the drawn one its probes, meter,
    // scale bar and texts.
    EXPECT_EQ(empty, 0);
    EXPECT_GT(drawn, 300);
}

// The bar is 1, 2 or 5 times a power of ten feet, the longest that does not exceed the limit: 37
// gives 20 because 50 is too long, and 499 gives 200. A limit equal to a step takes it, and below
// 1 the bar stays at 1 foot, as 0.2 shows.
TEST(ProbeConfiguration, ScaleBarTakesTheLongestRoundLength) {
    const std::pair<double, int> cases[] = {{0.2, 1}, {1.0, 1}, {1.9, 1},   {2.0, 2},   {4.99, 2},
                                            {5.0, 5}, {9.9, 5}, {10.0, 10}, {37.0, 20}, {499.0, 200}};
    for (const auto& [limit, feet] : cases)
        EXPECT_EQ(ScaleBarFeet(limit), feet) << limit;
}

}  // namespace
