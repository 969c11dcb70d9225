// A soil survey from the unit to a fitted model: a probe-line case measured against the emulated
// unit, its probes playing the transfer impedances of a known two-layer soil given as the
// emulator's --transfer list, played back in a case document whose soil interpretation finds the
// soil again within what a measurement allows.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/kyrdoc.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "ground/m139data.h"
#include "instrument/kyrdaq.h"
#include "library/clbe.h"
#include "soil/csoil.h"
#include "tests/app/nowindows.h"
#include "tests/app/twolayersoil.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"
#include "tools/kyr-unit-emulator/unitscenario.h"

namespace {

class SoilSurvey : public LinkTest {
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
        m_session.reset();
        g_Lbe.sLibraryDir = m_savedLibrary;
        LinkTest::TearDown();
    }

    /// The --transfer list a user would give the emulator for the soil under a line of `feet`.
    static std::string TransferList(const winkyr_test::TwoLayerSoil& soil, double feet) {
        const std::array<double, 6> ohms = winkyr_test::LineTransfers(soil, feet);
        const char* names[6] = {"1Y", "2Y", "3Y", "1B", "2B", "3B"};
        std::string list;
        for (int k = 0; k < 6; ++k)
            list +=
                common::CFormat("%s%s=%.6f", k == 0 ? "" : ",", names[k], ohms[static_cast<std::size_t>(k)]);
        return list;
    }

    commontest::TempFolder m_folder{"soilsurvey"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
    std::string m_savedLibrary;
};

TEST_F(SoilSurvey, AProbeLineCaseOfATwoLayerSoilIsMeasuredAndInterpreted) {
    constexpr winkyr_test::TwoLayerSoil kSoil{100.0, 300.0, 4.0};
    constexpr double kFeet = 20.0;
    StartUnit(3001);
    std::array<double, 6> ohms{};
    ASSERT_TRUE(kyremu::ParseTransferOhms(TransferList(kSoil, kFeet), ohms));
    m_unit->SetTransferOhms(ohms);

    m_session = std::make_unique<kyracquire::AcquireSession>();
    ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
    ASSERT_TRUE(m_session->NewCase(m_folder.File("WENNER20"), 1));
    KyrDaq& measured = m_session->Daq();
    measured.CreateProbeLineElectrodes(kFeet);
    measured.NITER_MEAS = 2;
    measured.NITER_CAL = 1;
    ASSERT_TRUE(m_session->Measure()) << measured.sRunErrorText;
    const std::string parameterFile = measured.sFileDT;
    m_session.reset();

    InstallDocumentHooks();
    platform::testing::ScopedService<AcceptingForms> forms;  // the playback's quality reports
    NoWindows host;
    KYRDoc document(host);
    ASSERT_TRUE(document.OnOpenDocument(parameterFile));
    document.pKyrDaq->StartPlayBack();
    document.pKyrDaq->WaitForWorker();
    document.pSoil->WaitForInterpretation();
    std::string shown = document.pKyrDaq->sRunErrorText;
    for (const auto& m : m_ui->Messages())
        shown += "[" + m.text + "] ";
    EXPECT_EQ(document.pKyrDaq->iRunResult, 1) << shown;
    ASSERT_EQ(document.pSoil->vSoilMeas.size(), 6u) << "one record per probe";
    const std::vector<SoilLayer> layers = document.pM139Data->CopySoilLayers();
    ASSERT_GE(layers.size(), 2u) << shown;
    EXPECT_NEAR(layers[0].dResistivity, kSoil.rho1, 0.05 * kSoil.rho1);
    EXPECT_NEAR(layers[1].dResistivity, kSoil.rho2, 0.05 * kSoil.rho2);
    EXPECT_NEAR(layers[0].dThickness, kSoil.depth, 0.15 * kSoil.depth);
}

// The --transfer list: named probes take their value, the others keep theirs; a list with an
// unknown probe or a value that is no number changes nothing.
TEST(TransferList, NamedProbesTakeTheirValuesAndABadListChangesNothing) {
    struct Case {
        const char* list;
        bool read;
        std::array<double, 6> ohms;
    } const cases[] = {
        {"1Y=0.52,3b=-0.25", true, {0.52, 1, 1, 1, 1, -0.25}},
        {"2Y=1e-3", true, {1, 0.001, 1, 1, 1, 1}},
        {"", true, {1, 1, 1, 1, 1, 1}},
        {"4Y=0.5", false, {1, 1, 1, 1, 1, 1}},
        {"1Y=0,5", false, {1, 1, 1, 1, 1, 1}},
        {"1Y=0.5,2Y=", false, {1, 1, 1, 1, 1, 1}},
        {"1Y 0.5", false, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::array<double, 6> ohms{1, 1, 1, 1, 1, 1};
        EXPECT_EQ(kyremu::ParseTransferOhms(c.list, ohms), c.read) << c.list;
        EXPECT_EQ(ohms, c.ohms) << c.list;
    }
}

}  // namespace
