// The interpretation run on the worker thread with a case's ground model: what a completed, failed,
// stopped and refused run leaves behind, the state limit checks and the induced-voltage correction.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/appdefaults.h"
#include "ground/m139data.h"
#include "instrument/linkhooks.h"
#include "platform/api/services.h"
#include "platform/api/sound.h"
#include "platform/testing/recordingsound.h"
#include "platform/testing/scopedservice.h"
#include "soil/soilstatustext.h"
#include "tests/soil/soiltestsupport.h"

namespace {

using soiltest::Relative;

// One foot is 0.3048 m, so this is 1 / 0.3048. The traverse and its expected soil are in metres,
// while the ground model's Wenner table is filled in feet.
constexpr double kFeetPerMetre = 3.28083989501312;

/// A case: its ground model holding a Wenner traverse (in feet) over 100 ohm-m on 400 ohm-m below
/// 2 m, and its soil interpretation; sounds and messages recorded.
class CaseRun : public ::testing::Test {
protected:
    // Fills the ground model before the CSoil that is given its address is made. The five table
    // columns grow together, one entry per spacing, so nRows and the column lengths agree.
    void SetUp() override {
        WennerSoilData& w = m_model.wenner;
        const std::vector<double> ohms =
            soiltest::TaggWennerResistances(100.0, 400.0, 2.0, soiltest::kTraverse);
        w.nRows = static_cast<int>(ohms.size());
        for (std::size_t i = 0; i < ohms.size(); ++i) {
            const double a = soiltest::kTraverse[i];
            w.vSpacing.push_back(a * kFeetPerMetre);
            w.vProbeLength.push_back(0.01 * kFeetPerMetre);
            w.vResistance.push_back(ohms[i]);
            // Computed from the spacing in metres, so the column holds ohm-metres although the
            // spacing beside it is stored in feet.
            w.vResistivity.push_back(2 * soiltest::kPi * a * ohms[i]);
            // Mark 0 keeps the row in the fit; FailedRunLeavesTheCaseSoilAsItWas sets 1 to take
            // rows out.
            w.vMark.push_back(0);
        }
        w.dProbeLength = 0.01 * kFeetPerMetre;
        // The user's own complex-image controls, which no trial soil may reset.
        m_model.soilControls.nComplexImages = 10;
        m_model.soilControls.dKernelRangeFactor = 5.0;
        m_soil = std::make_unique<CSoil>(nullptr, nullptr, &m_model);
        m_soil->iSoilDataCode = 1;
        // The status text is reached through free functions and outlives the CSoil, so it is
        // emptied here; otherwise a text left by an earlier test could satisfy a later check.
        SetSoilStatusText("");
    }
    // The CSoil goes first, which joins a worker still running. Only then are the link hooks taken
    // out, since the one installed by the stop test holds a bare pointer to that object and may be
    // called from the worker.
    void TearDown() override {
        m_soil.reset();
        InstallLinkHooks({});
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : m_user->Messages())
            texts.push_back(m.text);
        return texts;
    }
    // SetUp gives the model no layers, so these are the ones a new M139Data holds: 12.192 m (40
    // ft) of 100 ohm-m over 100 ohm-m. The comparisons are exact because a run that stores nothing
    // leaves the numbers as they were.
    void ExpectCaseSoilUntouched() const {
        const std::vector<SoilLayer> layers = m_model.CopySoilLayers();
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers[0].dThickness, 12.192);
        EXPECT_EQ(layers[0].dResistivity, 100.0);
        EXPECT_EQ(layers[1].dResistivity, 100.0);
    }

    // Members are destroyed in reverse order, so the CSoil goes before the model it points to, and
    // both go before the sound and message recorders.
    soiltest::RecordedUser m_user;
    platform::testing::ScopedService<platform::testing::RecordingSound> m_sound;
    M139Data m_model;
    std::unique_ptr<CSoil> m_soil;
};

TEST_F(CaseRun, CompletedRunStoresTheFittedSoilInTheCaseOnly) {
    int reports = 0;
    // Counts on the worker's side through a reference to a local; the count is read only after
    // RunAndWait has returned.
    m_soil->hooks.ShowInterpretationReport = [&reports](CSoil&) { ++reports; };
    std::vector<ModelChange> heard;
    const int observer =
        m_model.AddObserver([&heard](const ModelChange& change) { heard.push_back(change); });
    ASSERT_EQ(soiltest::RunAndWait(*m_soil), 1);
    // The observer writes to a local vector while the model belongs to the fixture and lives
    // longer, so it is removed before the test body ends.
    m_model.RemoveObserver(observer);
    // The fitted soil reaches the case as one undo step that the views hear of.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].description, "Soil Interpretation");
    ASSERT_EQ(m_model.vUndoList.size(), 1u);
    const std::vector<SoilLayer> layers = m_model.CopySoilLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_LT(Relative(layers[0].dResistivity, 100.0), 0.005);
    EXPECT_LT(Relative(layers[0].dThickness, 2.0), 0.005);
    EXPECT_LT(Relative(layers[1].dResistivity, 400.0), 0.005);
    EXPECT_EQ(m_soil->iFitConverged, 1);
    EXPECT_EQ(GetSoilStatusText(), "Computations Completed");
    // Effect 5 sounds when the optimisation ends and effect 1 when the whole run completes, so the
    // order shows that both points were passed.
    EXPECT_EQ(m_sound->Played(), (std::vector<int>{5, 1}));
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_model.soilControls.nComplexImages, 10);
    EXPECT_EQ(m_model.soilControls.dKernelRangeFactor, 5.0);
}

// Finish, pressed while the optimiser runs, completes the run with the state reached: the fit has
// not converged, and says so.
TEST_F(CaseRun, FinishedRunCompletesUnconverged) {
    // The hook is called before the optimiser starts, so the finish request already stands when
    // the first iteration is due. That is why at most one iteration is allowed below.
    m_soil->hooks.ReadAlgControlForm = [](CSoil& s) { s.iSoilFinish = 1; };
    ASSERT_EQ(soiltest::RunAndWait(*m_soil), 1);
    EXPECT_EQ(m_soil->iFitConverged, 0);
    EXPECT_LE(m_soil->nSoilIteration, 1);
    EXPECT_EQ(GetSoilStatusText(), "Computations Completed");
}

TEST_F(CaseRun, FailedRunLeavesTheCaseSoilAsItWas) {
    // Rows 0 and 1 keep mark 0 and the others are taken out, which leaves too few measurements for
    // a fit.
    for (int i = 2; i < m_model.wenner.nRows; ++i)
        m_model.wenner.vMark[static_cast<std::size_t>(i)] = 1;  // two measurements left
    // A return of 1 means only that the run was started. The failure shows after the wait, as
    // state 1; a completed run ends in state 2.
    ASSERT_EQ(m_soil->RunInterpretation(), 1);
    m_soil->WaitForInterpretation();
    EXPECT_EQ(m_soil->iInterpretationState, 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Insufficient number of valid measurements"}));
    EXPECT_EQ(GetSoilStatusText(), "Computations Failed...");
    // Effect 0 alone: effect 5 is missing, so the run failed before any optimisation had ended.
    EXPECT_EQ(m_sound->Played(), (std::vector<int>{0}));
    ExpectCaseSoilUntouched();
}

// The stop request is raised where the run reads the algorithm-control form, before the optimiser
// runs; and, in the second case, when the optimisation has ended (its sound) and the confidence table
// is next.
TEST_F(CaseRun, StoppedRunEndsInterruptedWithoutAMessage) {
    // Both stages use the same CSoil, so the second also shows that an interrupted object can be
    // run again.
    for (int stage : {0, 1}) {
        m_sound->Clear();
        CSoil* soil = m_soil.get();
        if (stage == 0)
            soil->hooks.ReadAlgControlForm = [](CSoil& s) { s.iSoilStop = 1; };
        else
            InstallLinkHooks({nullptr, [soil](int index) {
                                  // The installed hook takes the place of the normal sound call,
                                  // so it must pass the effect on to the sound service; without
                                  // this the recorder would stay empty and the checks on Played()
                                  // would fail.
                                  platform::GetSound().PlayEffect(index);
                                  if (index == 5)
                                      soil->iSoilStop = 1;
                              }});
        ASSERT_EQ(soil->RunInterpretation(), 1);
        soil->WaitForInterpretation();
        // Left in place, the hook would raise the stop request again in the second stage, before
        // the optimiser, and effect 5 would never be reached.
        soil->hooks.ReadAlgControlForm = nullptr;
        EXPECT_EQ(soil->iInterpretationState, 1) << "stage " << stage;
        EXPECT_EQ(GetSoilStatusText(), "Computations Interrupted...") << "stage " << stage;
        ASSERT_FALSE(m_sound->Played().empty()) << "stage " << stage;
        // Only the last effect is compared, because the second stage has already played effect 5
        // before the interruption.
        EXPECT_EQ(m_sound->Played().back(), 2) << "stage " << stage;
        EXPECT_TRUE(Messages().empty()) << "stage " << stage;
        EXPECT_EQ(soil->iSoilStop.load(), 0) << "the worker clears the request as it ends";
        ExpectCaseSoilUntouched();
    }
}

TEST_F(CaseRun, SecondRequestWhileBusyIsRefused) {
    // Atomic because the test thread writes it while the worker polls it. The hook holds the
    // worker inside the run, so the busy state lasts until the test lets go and does not depend on
    // timing.
    std::atomic<bool> release{false};
    m_soil->hooks.ReadAlgControlForm = [&release](CSoil&) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_EQ(m_soil->RunInterpretation(), 1);
    EXPECT_EQ(m_soil->iSoilBusy.load(), 1);
    // The two ways in refuse differently: RunInterpretation returns 0 without a message, while
    // StartInterpretationThread, called directly below, tells the user.
    EXPECT_EQ(m_soil->RunInterpretation(), 0);
    EXPECT_TRUE(Messages().empty()) << "the data preparation refuses quietly";
    m_soil->StartInterpretationThread();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Computations In Progress..."}));
    // Must come before the wait: the worker leaves its hook only once this is set, and the wait
    // would otherwise never return.
    release = true;
    m_soil->WaitForInterpretation();
    // State 2 shows that the refused requests did not disturb the run already under way.
    EXPECT_EQ(m_soil->iInterpretationState, 2);
}

// The hook returns only when a stop request arrives, and the test raises none itself. The
// destructor therefore has to raise it, or the reset would hang.
TEST_F(CaseRun, ClosingTheCaseStopsAndJoinsARunningWorker) {
    std::atomic<bool> entered{false};
    m_soil->hooks.ReadAlgControlForm = [&entered](CSoil& s) {
        entered = true;
        while (s.iSoilStop.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_EQ(m_soil->RunInterpretation(), 1);
    // Waits until the worker is inside the hook, so that the object is destroyed during a run and
    // not before the worker has got going.
    while (!entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_soil.reset();  // returns only once the worker has ended
    EXPECT_EQ(GetSoilStatusText(), "Computations Interrupted...");
    ExpectCaseSoilUntouched();
}

// One pair of limits put in place of a good pair, with the first part of the message expected for
// it.
struct LimitCase {
    const char* name;
    // Index into the state limits: with two layers, 0 and 1 are the resistivities and 2 is the
    // height of the top layer.
    int component;  // 0 a resistivity, 2 the height (two layers)
    double lower, upper;
    const char* message;  // empty when the limits pass
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class StateLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(StateLimits, PermissibleValuesWidenedByOneTenthPercent) {
    soiltest::RecordedUser user;
    const LimitCase& c = GetParam();
    CSoil soil(nullptr, nullptr, nullptr);
    soil.nSoilLayers = 2;
    soil.nSoilState = 3;
    // Limits that pass for all three components, each with a ratio of 10, so that a refusal can
    // come only from the pair replaced below.
    const double good[3][2] = {{10.0, 100.0}, {10.0, 100.0}, {1.0, 10.0}};
    for (int i = 0; i < 3; ++i) {
        soil.dSoilStateMin[i] = good[i][0];
        soil.dSoilStateMax[i] = good[i][1];
    }
    soil.dSoilStateMin[c.component] = c.lower;
    soil.dSoilStateMax[c.component] = c.upper;
    const int ok = soil.CheckStateLimits();
    if (std::string(c.message).empty()) {
        EXPECT_EQ(ok, 1);
        EXPECT_TRUE(user->Messages().empty());
    } else {
        EXPECT_EQ(ok, 0);
        ASSERT_EQ(user->Messages().size(), 1u);
        EXPECT_EQ(user->Messages()[0].text,
                  std::string(c.message) +
                      "\r\n\r\nPlease Check State Limit Factors\r\n(Click on Controls Button)");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateLimits,
    ::testing::Values(
        LimitCase{"LowestResistivityPasses", 0, 0.00999, 1.0, ""},
        LimitCase{"LowerResistivityBelow", 0, 0.0099, 1.0,
                  "Soil Resistivity Lower Limit (0.010) below permissible value (0.010)"},
        LimitCase{"RatioJustInside", 0, 1.0, 1001.0, ""},
        LimitCase{"RatioTooLarge", 0, 1.0, 1001.1,
                  "Soil Resistivity Upper / Lower Limt exceeds max. permissible ratio (1000.0)"},
        LimitCase{"UpperAboveMillion", 0, 10000.0, 1002000.0,
                  "Soil Resistivity Upper Limit (1002000.0) above permissible value (1000000.0)"},
        LimitCase{"UpperNotAboveLower", 0, 50.0, 50.0,
                  "Soil Resistivity Upper Limit (50.000) must be Higher than Lower Limit (50.000)"},
        LimitCase{"HeightBelowTenCentimetres", 2, 0.09, 10.0,
                  "Soil Layer Height Lower Limit (0.090) below permissible value (0.100)"},
        LimitCase{"HeightRatioTooLarge", 2, 0.5, 600.0,
                  "Soil Layer Height Upper / Lower Limt exceeds max. permissible ratio (1000.0)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InducedVoltage, FixedCorrectionSubtractsTheInducedTermOfIncludedRecords) {
    soiltest::RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    soiltest::SetWennerData(soil, {1.0, 2.0, 4.0}, {10.0, 5.0, 2.5}, 0.1);
    soil.dAnalysisFrequency = 100.0;
    soil.iInducedVoltageCorrection = 1;
    soil.vSoilMeas[2].iExcluded = 1;
    ASSERT_EQ(soil.CorrectInducedVoltage(), 1);
    // The correction starts from dRawOhms and writes dSoilMeasOhms, so changing the raw value and
    // calling again, as done below, gives a new result without undoing the last one.
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[0].dSoilMeasOhms, 10.0 - InducedVoltageOhms(100.0, 1.0));
    EXPECT_EQ(soil.vSoilMeas[2].dSoilMeasOhms, 2.5) << "excluded records are not corrected";
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dSoilMeasRho,
                     2 * soiltest::kPi * 2.0 * soil.vSoilMeas[1].dSoilMeasOhms);
    // The logarithm the fit works on is taken from the corrected resistance over the normalisation
    // 1e-4, so it has to follow each correction.
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dSoilMeasLog, std::log(soil.vSoilMeas[1].dSoilMeasOhms / 1e-4));

    // A resistance below the induced term fails, and the message names the record.
    soil.vSoilMeas[1].dRawOhms = 0.5 * InducedVoltageOhms(100.0, 2.0);
    EXPECT_EQ(soil.CorrectInducedVoltage(), 0);
    // Record 2 still holds its low raw value, so this call finds two bad records. They are
    // gathered into one message, numbered from 1.
    soil.vSoilMeas[0].dRawOhms = 0.0;
    EXPECT_EQ(soil.CorrectInducedVoltage(), 0);
    ASSERT_EQ(user->Messages().size(), 2u);
    EXPECT_EQ(user->Messages()[0].text, "Induced Voltage Correction Failed in Measurement #  2");
    EXPECT_EQ(user->Messages()[1].text,
              "Induced Voltage Correction Failed in 2 Measurements\r\n\r\nBad Measurements:   1  2");
}

// Small resistances at 1 kHz over long leads, so that the lead reactance matters.
TEST(InducedVoltage, LeadCouplingCorrectsEveryRecordAndNeedsALeadSeparation) {
    soiltest::RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    soiltest::SetWennerData(soil, {5.0, 10.0, 20.0}, {0.2, 0.2, 0.3}, 0.1);
    soil.dAnalysisFrequency = 1000.0;
    soil.iInducedVoltageCorrection = 2;
    // The loop at the end checks this record as well: mode 2 corrects excluded records, unlike
    // mode 1 in the test above.
    soil.vSoilMeas[2].iExcluded = 1;
    // 0.001 m is 0.00328 ft, which the message shows as 0.003 feet.
    soil.dLeadSeparation = 0.001;
    EXPECT_EQ(soil.CorrectInducedVoltage(), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Invalid V/I Lead Separation (0.003 feet)");

    soil.dLeadSeparation = 1.0;
    ASSERT_EQ(soil.CorrectInducedVoltage(), 1);
    for (const CSoilMeasurement& m : soil.vSoilMeas) {
        // The corrected resistance R solves R + C = sqrt(R0² - X(K R)²); the ten passes reach it.
        const double x =
            InducedLeadReactance(1000.0, m.dSpacing, 1.0, m.Wenner_GeometricFactor(1) * m.dSoilMeasOhms);
        const double c = InducedVoltageOhms(1000.0, m.dSpacing);
        // Keeps the next check from passing trivially. At X = 0.1 R0 the root already differs from
        // R0 by 0.5 %, about 0.001 ohm for 0.2 ohm, far more than the tolerance of 1e-12.
        EXPECT_GT(x, 0.1 * m.dRawOhms) << "spacing " << m.dSpacing << ": the reactance must matter";
        // The reactance above was computed from the final resistance, so the two sides agree this
        // closely only if the iteration has settled.
        EXPECT_NEAR(m.dSoilMeasOhms + c, std::sqrt(m.dRawOhms * m.dRawOhms - x * x), 1e-12)
            << "spacing " << m.dSpacing;
    }
}

}  // namespace
