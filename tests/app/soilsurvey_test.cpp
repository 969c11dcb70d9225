// A soil survey from the unit to a fitted model: a probe-line case measured against the emulated
// unit, its probes playing the transfer impedances of a known two-layer soil given as the
// emulator's --transfer list, played back in a case document whose soil interpretation finds the
// soil again within what a measurement allows, and whose confidence bands hold it.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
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
#include "instrument/opencases.h"
#include "library/clbe.h"
#include "soil/csoil.h"
#include "tests/app/nowindows.h"
#include "tests/app/twolayersoil.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tests/soil/rodreference.h"
#include "tests/soil/soiltestsupport.h"
#include "tools/kyr-acquire/acquiresession.h"
#include "tools/kyr-unit-emulator/unitscenario.h"

namespace {

/// The probe rods of a new set-up: 3/4 inch copper-clad steel of the shipped conductor library.
constexpr double kCladRodDiameter = 0.01905;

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
        m_document.reset();
        RemoveDocumentHooks();
        ChooseOpenCases({});
        g_OpenCases.count = 1;
        m_session.reset();
        g_Lbe.sLibraryDir = m_savedLibrary;
        LinkTest::TearDown();
    }

    /// The --transfer list a user would give the emulator for the soil under a line of `feet`.
    static std::string TransferList(const winkyr_test::TwoLayerSoil& soil, double feet) {
        return List(winkyr_test::LineTransfers(soil, feet));
    }
    static std::string List(const std::array<double, 6>& ohms) {
        const char* names[6] = {"1Y", "2Y", "3Y", "1B", "2B", "3B"};
        std::string list;
        for (int k = 0; k < 6; ++k)
            list +=
                common::CFormat("%s%s=%.6f", k == 0 ? "" : ",", names[k], ohms[static_cast<std::size_t>(k)]);
        return list;
    }

    /// A probe line of a soil survey: its spacing in feet and the --transfer list its probes read.
    struct Line {
        double feet;
        std::string transfers;
    };

    /// A soil-resistivity case of each line measured against a 3001 unit whose probes read the
    /// line's transfer list, with `noise` counts of the emulator's noise from `seed`, then opened
    /// and played back (several lines together, as Open Multiple Soil Resistivity Cases opens
    /// them): the document holding the interpreted cases, or nothing after a failure.
    KYRDoc* MeasureAndInterpret(const std::vector<Line>& lines, double noise = 0.0, unsigned seed = 1) {
        m_document.reset();
        m_session.reset();
        m_unit.reset();
        kyremu::UnitOptions options;
        options.model = 3001;
        options.serialNumber = 40;
        options.chargeTime = std::chrono::milliseconds(30);
        options.scenario = kyremu::DefaultScenario(3001);
        // The source current the emulator gives a survey started with --transfer.
        options.scenario.currentAmps = kyremu::kSoilSurveyCurrentAmps;
        options.scenario.noiseCounts = noise;
        options.scenario.seed = seed;
        m_unit = kyremu::UnitEmulator::Start(options);
        if (!m_unit)
            return nullptr;
        m_ports->RemovePort("COM3");
        m_ports->AddPort("COM3", m_unit->Path());

        m_session = std::make_unique<kyracquire::AcquireSession>();
        if (!m_session->Connect(m_unit->Path(), 0.1))
            return nullptr;
        std::vector<std::string> parameterFiles;
        for (const Line& line : lines) {
            std::array<double, 6> ohms = options.scenario.transferOhms;
            if (!kyremu::ParseTransferOhms(line.transfers, ohms))
                return nullptr;
            m_unit->SetTransferOhms(ohms);
            const std::string name = common::CFormat("L%.0fS%u", line.feet, seed);
            if (!m_session->NewCase(m_folder.File(name), 1))
                return nullptr;
            KyrDaq& measured = m_session->Daq();
            measured.CreateProbeLineElectrodes(line.feet);
            measured.NITER_MEAS = 2;
            measured.NITER_CAL = 1;
            if (!m_session->Measure())
                return nullptr;
            parameterFiles.push_back(measured.sFileDT);
        }
        m_session.reset();

        InstallDocumentHooks();
        platform::testing::ScopedService<AcceptingForms> forms;  // the playback's quality reports
        m_document = std::make_unique<KYRDoc>(m_host);
        if (parameterFiles.size() > 1) {
            ChooseOpenCases(parameterFiles);
        } else {
            ChooseOpenCases({});
            g_OpenCases.count = 1;
        }
        if (!m_document->OnOpenDocument(parameterFiles.front()))
            return nullptr;
        if (parameterFiles.size() == 1)
            m_document->pKyrDaq->StartPlayBack();
        m_document->pKyrDaq->WaitForWorker();
        m_document->pSoil->WaitForInterpretation();
        return m_document.get();
    }
    KYRDoc* MeasureAndInterpret(const std::string& transfers, double feet, double noise = 0.0,
                                unsigned seed = 1) {
        return MeasureAndInterpret({{feet, transfers}}, noise, seed);
    }

    /// What the run showed, for a failure's message.
    std::string Shown() const {
        std::string shown = m_document ? m_document->pKyrDaq->sRunErrorText : std::string();
        for (const auto& m : m_ui->Messages())
            shown += "[" + m.text + "] ";
        return shown;
    }

    commontest::TempFolder m_folder{"soilsurvey"};
    NoWindows m_host;
    std::unique_ptr<kyracquire::AcquireSession> m_session;
    std::unique_ptr<KYRDoc> m_document;
    std::string m_savedLibrary;
};

/// The readings of the set-up's probes on a line of `feet` over `soil`: its rods in the two-layer
/// soil, integrated in closed form. Current electrode at -4 s, current return at 4 s, the probes
/// 1Y..3Y at 3 s..s and 1B..3B at -3 s..-s, the reference at 0.
std::array<double, 6> RodLineTransfers(const soiltest::TwoLayerSoil& soil, double feet) {
    const double s = feet * winkyr_test::kFootMetres;
    const double probes[6] = {3 * s, 2 * s, s, -3 * s, -2 * s, -s};
    std::array<double, 6> ohms{};
    for (int k = 0; k < 6; ++k) {
        std::vector<soiltest::RodPiece> pieces;
        const double at[4] = {-4 * s, 0.0, probes[k], 4 * s};
        for (int g = 0; g < 4; ++g)
            for (const soiltest::RodPiece& piece :
                 soiltest::GoldenProbe(at[g], 0.0, winkyr_test::kProbeRodLength, 0.5 * kCladRodDiameter, g))
                pieces.push_back(piece);
        const std::vector<double> v = soiltest::ConductorPotentials(soil, pieces, {1.0, 0.0, 0.0, -1.0});
        ohms[static_cast<std::size_t>(k)] = v[1] - v[2];
    }
    return ohms;
}

TEST_F(SoilSurvey, AProbeLineCaseOfATwoLayerSoilIsMeasuredAndInterpreted) {
    constexpr winkyr_test::TwoLayerSoil kSoil{100.0, 300.0, 4.0};
    KYRDoc* document = MeasureAndInterpret(TransferList(kSoil, 20.0), 20.0);
    ASSERT_NE(document, nullptr) << Shown();
    EXPECT_EQ(document->pKyrDaq->iRunResult, 1) << Shown();
    ASSERT_EQ(document->pSoil->vSoilMeas.size(), 6u) << "one record per probe";
    const std::vector<SoilLayer> layers = document->pM139Data->CopySoilLayers();
    ASSERT_GE(layers.size(), 2u) << Shown();
    EXPECT_NEAR(layers[0].dResistivity, kSoil.rho1, 0.05 * kSoil.rho1);
    EXPECT_NEAR(layers[1].dResistivity, kSoil.rho2, 0.05 * kSoil.rho2);
    EXPECT_NEAR(layers[0].dThickness, kSoil.depth, 0.15 * kSoil.depth);
    // A soil case's playback asked to be saved on close, where a ground case's did not: the found
    // soil and the processing form's unchanged settings are no change of the user's.
    EXPECT_FALSE(document->IsModified()) << "a playback changes nothing the user made";
}

// The manual's own example: the transfer resistances its 2 ft rods read over 100 ohm-m above
// 300 ohm-m below 4 m on lines of 10, 20 and 40 feet, to four figures, given to the emulated unit one
// line after the other and the three cases opened together. The unit resolves each reading to a few
// parts in 10 000; together the lines' nine distances hold the three unknowns, leave the readings'
// scatter over for the bands, and the soil comes back within 0.5 % inside its 90 % bands. A line
// alone has three distances for three unknowns: its fit follows the readings exactly, its bands close
// to their narrowest, and the 40 ft line, which hardly sees the top layer, comes back 16 % off.
TEST_F(SoilSurvey, TheManualsExampleIsInterpretedBackToItsSoil) {
    const std::vector<Line> lines = {
        {10.0, "1Y=5.814,2Y=2.695,3Y=1.172,1B=-5.814,2B=-2.695,3B=-1.172"},
        {20.0, "1Y=3.851,2Y=1.814,3Y=0.7789,1B=-3.851,2B=-1.814,3B=-0.7789"},
        {40.0, "1Y=2.488,2Y=1.110,3Y=0.4633,1B=-2.488,2B=-1.110,3B=-0.4633"},
    };
    const char* source = std::getenv("WINKYR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string manual = commontest::ReadBytes(std::string(source) + "/data/manual/KYRu_Manual.txt");
    const soiltest::TwoLayerSoil truthSoil{100.0, 300.0, 4.0};
    for (const Line& line : lines) {
        EXPECT_NE(manual.find(line.transfers), std::string::npos) << "the manual gives " << line.transfers;
        // The readings are the rods' over the soil, to four figures.
        std::array<double, 6> given{};
        ASSERT_TRUE(kyremu::ParseTransferOhms(line.transfers, given));
        const std::array<double, 6> exact = RodLineTransfers(truthSoil, line.feet);
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_LE(std::fabs(given[k] - exact[k]),
                      0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(exact[k]))) - 3))
                << line.feet << " ft, probe " << k << ": " << exact[k];
    }
    const std::vector<double> truth = {truthSoil.rho1, truthSoil.rho2, truthSoil.h};

    KYRDoc* document = MeasureAndInterpret(lines);
    ASSERT_NE(document, nullptr) << Shown();
    ASSERT_EQ(document->pSoil->iInterpretationState, 2) << Shown();
    const CSoil& soil = *document->pSoil;
    ASSERT_EQ(soil.vSoilMeas.size(), 18u) << "six records per case";
    EXPECT_EQ(soil.iFitConverged, 1);
    const std::vector<SoilLayer> layers = document->pM139Data->CopySoilLayers();
    ASSERT_EQ(layers.size(), 2u);
    const double found[3] = {layers[0].dResistivity, layers[1].dResistivity, layers[0].dThickness};
    for (int k = 0; k < 3; ++k) {
        const double deviation = soiltest::DeviationAtConfidence(soil, k, 90.0);
        EXPECT_NEAR(found[k], truth[static_cast<std::size_t>(k)], 0.005 * truth[static_cast<std::size_t>(k)])
            << "component " << k;
        EXPECT_LE(std::fabs(soil.dSoilState[k] / truth[static_cast<std::size_t>(k)] - 1.0), deviation)
            << "component " << k << " outside its 90 % band of " << 100.0 * deviation << " %";
    }

    // One line alone: the fit follows its three distances exactly and its bands are the narrowest.
    document = MeasureAndInterpret({lines[1]});
    ASSERT_NE(document, nullptr) << Shown();
    ASSERT_EQ(document->pSoil->iInterpretationState, 2) << Shown();
    EXPECT_LT(document->pSoil->dSoilObjective, 1e-12) << "the readings are fitted exactly";
    const std::vector<SoilLayer> alone = document->pM139Data->CopySoilLayers();
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_NEAR(alone[0].dResistivity, 100.0, 0.5);
    EXPECT_NEAR(alone[1].dResistivity, 300.0, 1.5);
    EXPECT_NEAR(alone[0].dThickness, 4.0, 0.02);
    for (int k = 0; k < 3; ++k)
        EXPECT_LT(soiltest::DeviationAtConfidence(*document->pSoil, k, 90.0), 0.002) << "component " << k;
}

// Exact readings of the set-up in 100 ohm-m over 300 ohm-m below 4 m (its rods in the two-layer
// soil, integrated in closed form), measured with the emulator's noise from ten seeds: the soil lies
// within the 90 % bands of every layer resistivity and height in at least eight of the fits.
TEST_F(SoilSurvey, NinetyPercentBandsOfNoisyMeasurementsHoldTheSoil) {
    const soiltest::TwoLayerSoil soil{100.0, 300.0, 4.0};
    constexpr double kFeet = 20.0, kNoiseCounts = 40.0;
    const std::array<double, 6> ohms = RodLineTransfers(soil, kFeet);
    int held = 0;
    std::string missed;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        KYRDoc* document = MeasureAndInterpret(List(ohms), kFeet, kNoiseCounts, seed);
        ASSERT_NE(document, nullptr) << "seed " << seed << ": " << Shown();
        ASSERT_EQ(document->pSoil->iInterpretationState, 2) << "seed " << seed << ": " << Shown();
        const CSoil& fit = *document->pSoil;
        ASSERT_NEAR(fit.dProbeDiameter, kCladRodDiameter, 1e-6) << "the rods of the set-up";
        ASSERT_NEAR(fit.dProbeLength, winkyr_test::kProbeRodLength, 1e-6);
        if (soiltest::BandsHold(fit, {soil.rho1, soil.rho2, soil.h}, 90.0))
            ++held;
        else
            missed += common::CFormat(" %u (%.2f, %.2f, %.3f)", seed, fit.dSoilState[0], fit.dSoilState[1],
                                      fit.dSoilState[2]);
    }
    EXPECT_GE(held, 8) << "seeds whose bands missed the soil:" << missed;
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
