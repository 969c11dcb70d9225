// Several soil-resistivity cases measured against the emulated unit over one known two-layer soil at
// three probe spacings, opened together with Open Multiple in a case document and played back: the
// combined soil analysis runs once over all of them and finds the soil the unit was measuring.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/kyranal.h"
#include "app/kyrdoc.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/folders.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrdaq.h"
#include "instrument/opencases.h"
#include "library/clbe.h"
#include "soil/csoil.h"
#include "tests/app/nowindows.h"
#include "tests/app/twolayersoil.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

/// The soil under the site: 100 ohm-m over 300 ohm-m below 4 m.
constexpr winkyr_test::TwoLayerSoil kSoil{100.0, 300.0, 4.0};
constexpr double kRho1 = kSoil.rho1, kRho2 = kSoil.rho2, kDepth = kSoil.depth;

class CombinedSoil : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        LoadElementDirectives(kElementDirectiveResource);
        RegisterElementClasses();
        // The probe rods' conductor comes from the shipped conductor library.
        m_savedLibrary = g_Lbe.sLibraryDir;
        g_Lbe.sLibraryDir = common::InstallRoot() + "APPS/LBE/";
        SetUserDataDir(m_folder.Path().string() + "/");
    }
    void TearDown() override {
        RemoveDocumentHooks();
        ChooseOpenCases({});
        g_OpenCases.count = 1;
        g_DevSoilMethod = 0;
        m_session.reset();
        g_Lbe.sLibraryDir = m_savedLibrary;
        LinkTest::TearDown();
    }

    /// Three soil cases at spacings of 10, 20 and 40 ft measured against a 3001 unit; their
    /// parameter files.
    std::vector<std::string> MeasureCases() {
        StartUnit(3001);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        EXPECT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
        std::vector<std::string> paths;
        for (double spacing : {10.0, 20.0, 40.0}) {
            m_unit->SetTransferOhms(winkyr_test::LineTransfers(kSoil, spacing));
            const std::string name = "LINE" + std::to_string(static_cast<int>(spacing));
            EXPECT_TRUE(m_session->NewCase(m_folder.File(name), 1));
            KyrDaq& daq = m_session->Daq();
            daq.CreateProbeLineElectrodes(spacing);
            daq.NITER_MEAS = 2;
            daq.NITER_CAL = 1;
            EXPECT_TRUE(m_session->Measure()) << daq.sRunErrorText;
            paths.push_back(daq.sFileDT);
        }
        return paths;
    }

    /// Every file of the case folder and its bytes.
    std::map<std::string, std::string> CaseFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            if (entry.path().extension() != ".tmp")
                files[entry.path().filename().string()] = commontest::ReadBytes(entry.path().string());
        return files;
    }

    /// The messages shown so far, for the failure report.
    std::string Shown() const {
        std::string text;
        for (const auto& m : m_ui->Messages())
            text += "[" + m.text + "] ";
        return text;
    }

    /// Opens the cases together as Open Multiple does; the document plays them back at once.
    void OpenTogether(KYRDoc& document, const std::vector<std::string>& paths) {
        ChooseOpenCases(paths);
        ASSERT_TRUE(document.OnOpenDocument(paths.front()));
        document.pKyrDaq->WaitForWorker();
        document.pSoil->WaitForInterpretation();
    }

    commontest::TempFolder m_folder{"combinedsoil"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
    std::string m_savedLibrary;
};

TEST_F(CombinedSoil, OpenMultipleInterpretsEveryCaseTogether) {
    const std::vector<std::string> paths = MeasureCases();
    ASSERT_FALSE(HasFailure());
    InstallDocumentHooks();
    NoWindows host;
    KYRDoc document(host);
    OpenTogether(document, paths);
    EXPECT_EQ(document.pKyrDaq->iRunResult, 1) << Shown();
    EXPECT_TRUE(StatusShown("Done..."));
    ASSERT_EQ(document.pSoil->vSoilMeas.size(), 18u) << "six records per case";
    EXPECT_EQ(document.pSoil->sSoilSite, "Multiple Cases");
    EXPECT_EQ(document.pSoil->sSoilCaseNames, "LINE10, LINE20, LINE40, ");
    const std::vector<SoilLayer> layers = document.pM139Data->CopySoilLayers();
    ASSERT_GE(layers.size(), 2u);
    EXPECT_NEAR(layers[0].dResistivity, kRho1, 0.05 * kRho1);
    EXPECT_NEAR(layers[1].dResistivity, kRho2, 0.05 * kRho2);
    EXPECT_NEAR(layers[0].dThickness, kDepth, 0.15 * kDepth);
}

TEST_F(CombinedSoil, DevelopmentMethodEstimatesOverTheStoredCases) {
    const std::vector<std::string> paths = MeasureCases();
    ASSERT_FALSE(HasFailure());
    InstallDocumentHooks();
    g_DevSoilMethod = 1;
    NoWindows host;
    KYRDoc document(host);
    OpenTogether(document, paths);
    const KyrAnal& anal = *document.pKyrAnal;
    EXPECT_EQ(document.pKyrDaq->iRunResult, 1) << Shown();
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(std::filesystem::exists(KyrDaq::CaseResultsPath(c)))
            << "case " << c << " stored its results";
    EXPECT_NEAR(anal.dSoilState[0], kRho1, 0.1 * kRho1);
    EXPECT_NEAR(anal.dSoilState[1], kRho2, 0.1 * kRho2);
    EXPECT_NEAR(anal.dSoilState[2], kDepth, 0.25 * kDepth);
    EXPECT_GT(anal.dSoilRefDepth, 0.0);
    // The estimate reaches the case that was open last as one step.
    const std::vector<SoilLayer> layers = document.pM139Data->CopySoilLayers();
    ASSERT_GE(layers.size(), 2u);
    EXPECT_EQ(layers[0].dResistivity, anal.dSoilState[0]);
    EXPECT_EQ(layers[1].dResistivity, anal.dSoilState[1]);
    EXPECT_EQ(layers[0].dThickness, anal.dSoilState[2]);
    ASSERT_FALSE(document.pM139Data->vUndoList.empty());
    EXPECT_EQ(document.pM139Data->vUndoList.back().sDescription, "Soil Estimation");

    // With a single case listed, the case analyses alone after saying the list is wrong.
    m_ui->Clear();
    g_OpenCases.count = 0;
    g_OpenCases.combinedSoil = 0;
    document.pKyrDaq->StartPlayBack();
    document.pKyrDaq->WaitForWorker();
    EXPECT_TRUE(MessageShown("invalid algorithm initialization in KyrAnalysisFunction2"));
    EXPECT_TRUE(std::isfinite(anal.dSoilState[0]) && std::isfinite(anal.dSoilState[1]) &&
                std::isfinite(anal.dSoilState[2]));
}

TEST_F(CombinedSoil, FailingCaseStopsTheRunAndDamagesNoCase) {
    std::vector<std::string> paths = MeasureCases();
    ASSERT_FALSE(HasFailure());
    // The second case's raw records are cut short.
    std::string raw = paths[1];
    raw.replace(raw.rfind(".DT"), 3, ".AQ");
    ASSERT_TRUE(std::filesystem::exists(raw)) << raw;
    std::filesystem::resize_file(raw, std::filesystem::file_size(raw) / 2);
    for (int method : {0, 1}) {
        const auto before = CaseFiles();
        InstallDocumentHooks();
        g_DevSoilMethod = method;
        NoWindows host;
        KYRDoc document(host);
        OpenTogether(document, paths);
        EXPECT_EQ(document.pKyrDaq->iRunResult, 0) << "method " << method;
        EXPECT_TRUE(document.pSoil->vSoilMeas.size() <= 6u) << "only the first case reached the analysis";
        EXPECT_EQ(CaseFiles(), before) << "method " << method;
    }
}

}  // namespace
