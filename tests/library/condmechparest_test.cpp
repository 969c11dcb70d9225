// Conductor mechanical parameter estimation: the catenary against its worked example, analytic
// against numeric derivatives, the fit on rows made from a known conductor, the parameter file and
// the form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/cxbutton.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "library/ccondmechparest.h"
#include "platform/testing/recordingfiledialogs.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/library/libraryforms.h"

namespace {

using ::testing::ElementsAre;

TEST(CondMechCatenary, WorkedExampleOfTheDefaults) {
    // w = 1, L = 500, H = 1000: k = 0.25, D = H (cosh k - 1) / w, T = H cosh k, S = 2 H sinh(k) / w.
    const CCondMechParEst e;
    EXPECT_NEAR(e.Sag(1000.0), 31.41, 0.005);
    EXPECT_NEAR(e.MaxTension(1000.0), 1031.41, 0.005);
    EXPECT_NEAR(e.ConductorLength(1000.0), 505.22, 0.005);
    // With w = 1 and L = 500, k = w L / (2 H) = 250 / H. At H = 0.49 that is about 510, past the
    // limit of 500, and the methods answer with infinity instead of an error code.
    for (double h : {0.49, 0.0, -10.0}) {
        EXPECT_TRUE(std::isinf(e.Sag(h))) << h << ": k above 500 or H not positive";
        EXPECT_TRUE(std::isinf(e.MaxTension(h))) << h;
        EXPECT_TRUE(std::isinf(e.ConductorLength(h))) << h;
        EXPECT_TRUE(std::isinf(e.Temperature(h, 1e-6, 500.0))) << h;
    }
    // H = 0.5 gives k = 500 exactly, so the limit itself still counts as valid.
    EXPECT_FALSE(std::isinf(e.Sag(0.5)));
}

TEST(CondMechCatenary, TemperatureSolvesTheEquationOfState) {
    CCondMechParEst e;
    e.dCondThermExp = 1.9e-5;
    // b is the compliance, the reciprocal of the axial stiffness, here 2.5e6; l0 is the
    // unstretched length.
    const double b = 1.0 / 2.5e6, l0 = 503.0;
    for (double h : {300.0, 1000.0, 5000.0}) {
        const double theta = e.Temperature(h, b, l0);
        // The elastic stretch uses the mean of the support tension and the horizontal tension H.
        // Stretching l0 by temperature and then by this tension must give back the catenary's own
        // length, which checks Temperature against ConductorLength.
        const double meanTension = (e.MaxTension(h) + h) / 2.0;
        const double stretched =
            l0 * (1.0 + e.dCondThermExp * (theta - e.dRefTemperature)) * (1.0 + b * meanTension);
        EXPECT_NEAR(stretched, e.ConductorLength(h), 1e-9 * stretched) << "H = " << h;
    }
}

TEST(CondMechCatenary, AnalyticDerivativesMatchCentralDifferences) {
    struct Point {
        double h, b, l0, w, span;
    };
    // The points spread k = w L / (2 H) from about 0.08 in the last two rows through 0.25 to 1 in
    // the second, so both flat and deep curves are covered.
    const Point points[] = {
        {1000.0, 1e-6, 500.0, 1.0, 500.0},
        {250.0, 4e-7, 510.0, 1.0, 500.0},
        {8000.0, 3.5e-8, 1199.0, 1.094, 1200.0},
        {60.0, 1e-5, 20.0, 0.5, 20.0},
    };
    for (const Point& p : points) {
        CCondMechParEst e;
        e.dCondWeight = p.w;
        e.dSpanLength = p.span;
        ASSERT_EQ(e.Derivatives(p.h, p.b, p.l0), 1);
        // Derivatives and NumericDerivatives write the same five fields, so the analytic values
        // must be copied out before the numeric call replaces them.
        const double analytic[] = {e.dSagByTension, e.dTensionByTension, e.dTemperatureByCompliance,
                                   e.dTemperatureByLength, e.dTemperatureByTension};
        ASSERT_EQ(e.NumericDerivatives(p.h, p.b, p.l0, 1e-5), 1);
        const double numeric[] = {e.dSagByTension, e.dTensionByTension, e.dTemperatureByCompliance,
                                  e.dTemperatureByLength, e.dTemperatureByTension};
        // The relative part of the tolerance suits derivatives of very different size; the added
        // 1e-9 keeps it from vanishing where a derivative is close to zero.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(analytic[i], numeric[i], 1e-6 * std::fabs(analytic[i]) + 1e-9)
                << "derivative " << i << " at H = " << p.h << "; central differences err by step^2";
    }
    CCondMechParEst e;
    // A marker value: a refused call returns 0 and must not have touched the results. H = 0.4
    // gives k = 625.
    e.dSagByTension = 42.0;
    EXPECT_EQ(e.Derivatives(0.4, 1e-6, 500.0), 0) << "k above 500";
    EXPECT_EQ(e.Derivatives(-1.0, 1e-6, 500.0), 0);
    EXPECT_EQ(e.dSagByTension, 42.0) << "left as it was";
}

// Rows measured on a conductor of known stiffness and unstretched length: H found by bisection
// so that the equation of state gives each temperature.
std::vector<SagTensionRow> MeasuredRows(const CCondMechParEst& conductor, double b, double l0,
                                        std::initializer_list<double> temperatures) {
    std::vector<SagTensionRow> rows;
    for (double theta : temperatures) {
        // The wanted tension must lie between these bounds, as the search does not widen them. A
        // temperature above the target means too little tension, so the lower bound moves up. Two
        // hundred halvings take the bracket down to the resolution of a double.
        double lo = 50.0, hi = 1e6;  // temperature falls as the tension rises
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            (conductor.Temperature(mid, b, l0) > theta ? lo : hi) = mid;
        }
        const double h = 0.5 * (lo + hi);
        // The row holds the tension at the support, not the H that was searched for, so the fit
        // has to work H out for itself.
        rows.push_back({theta, conductor.MaxTension(h), conductor.Sag(h)});
    }
    return rows;
}

TEST(CondMechEstimation, RecoversStiffnessAndLengthOfAKnownConductor) {
    CCondMechParEst e;
    // Span, weight and expansion must be set before MeasuredRows is called, because it builds the
    // rows from this same object. The fit then has only the stiffness and the unstretched length
    // left to find.
    e.dSpanLength = 1000.0;
    e.dCondWeight = 1.094;  // pounds per foot
    e.dCondThermExp = 1.89e-5;
    const double stiffness = 2.8e7, l0 = 1002.0;
    e.vSagTensionRows = MeasuredRows(e, 1.0 / stiffness, l0, {0.0, 25.0, 50.0, 75.0, 100.0});
    ASSERT_EQ(e.Estimate(), 1) << "from the default start, EA = 1e6";
    EXPECT_NEAR(e.dAxialStiffness, stiffness, 1e-6 * stiffness);
    EXPECT_NEAR(e.dUnstretchedLength, l0, 1e-9 * l0);
    // The rows come from the fitted model itself and carry no measuring error, so almost nothing
    // may remain.
    EXPECT_LT(e.dResidualNorm, 1e-6);
}

TEST(CondMechEstimation, RefusesToFitWithoutRows) {
    // Without a valid row the fit had 0 equations for 2 unknowns: the pseudo-inverse failed and
    // the results were left to mean nothing. The estimation now says so and changes nothing.
    CCondMechParEst e;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> messages;
    EXPECT_EQ(e.Estimate(), 0);
    EXPECT_EQ(e.dAxialStiffness, 1e6);
    ASSERT_EQ(messages->Messages().size(), 1u);
    EXPECT_EQ(messages->Messages()[0].text,
              "No measured row to fit: enter rows with a tension and a sag greater than 0");
}

// ---- The parameter file and the form ----

class CondMechFile : public LibraryFormFixture {
protected:
    // The recording dialogs are put in place after the base fixture and taken away before it, so
    // the two nest.
    void SetUp() override {
        LibraryFormFixture::SetUp();
        m_dialogs.emplace();
    }
    void TearDown() override {
        m_dialogs.reset();
        LibraryFormFixture::TearDown();
    }
    /// The file dialogs that follow (the form's save and open) answer with `path`.
    void Answer(std::optional<std::string> path) {
        (*m_dialogs)->QueueAnswer(path);
        (*m_dialogs)->QueueAnswer(path);
    }
    // Optional, so that the service starts and ends in SetUp and TearDown and not with the fixture
    // object.
    std::optional<platform::testing::ScopedService<platform::testing::RecordingFileDialogs>> m_dialogs;
};

TEST_F(CondMechFile, RoundTripToThePrintedDecimals) {
    CCondMechParEst e;
    // The blank inside the type is deliberate: it is written in full, but the reader stops at it.
    e.sConductorType = "ACSR 26/7";
    e.sConductorSize = "DRAKE";
    e.dSpanLength = 1234.567;
    e.dCondArea = 0.7264;
    e.dCondWeight = 1.09412;
    e.dCondThermExp = 1.89e-5;
    e.vSagTensionRows = {{25.0, 5000.123, 31.41234}, {-10.5, 6000.0, 28.0}};
    const std::string path = DataDir() + "drake.txt";
    ASSERT_EQ(e.WriteParameterFile(path), 1);
    EXPECT_EQ(ReadData("drake.txt"),
              "CONDUCTOR_TYPE ACSR 26/7\r\nCONDUCTOR_SIZE DRAKE\r\nSPAN_LENGTH 1234.57\r\nCOND_AREA 0.73\r\n"
              "COND_WEIGHT 1.0941\r\nCOND_THERM_EXP 1.8900e-05\r\n{\r\n    25.00  5000.12  31.4123\r\n"
              "    -10.50  6000.00  28.0000\r\n}\r\n");

    // A second object is used so that its values can only come from the file. They equal the
    // printed decimals, not the originals: 0.7264 is written as 0.73, and 31.41234 as 31.4123.
    CCondMechParEst read;
    ASSERT_TRUE(read.ReadParameterFile(path));
    EXPECT_EQ(read.sConductorType, "ACSR") << "read back up to its first blank";
    EXPECT_EQ(read.dSpanLength, 1234.57);
    EXPECT_EQ(read.dCondWeight, 1.0941);
    EXPECT_EQ(read.dCondThermExp, 1.89e-5);
    ASSERT_EQ(read.vSagTensionRows.size(), 2u);
    EXPECT_EQ(read.vSagTensionRows[0].dSag, 31.4123);
    EXPECT_EQ(read.vSagTensionRows[1].dTemperature, -10.5);
}

TEST_F(CondMechFile, RowsFollowTheBraceAndLinesAfterTheCloseCountToo) {
    // Read in order: the row at 10 counts, the '!' line is a comment, "1 2" is one token short,
    // and a lone '}' does not stop the reading. So the row at 30 still counts, "} 9 9" ends the
    // rows, and the one at 40 is ignored.
    WriteData(
        "rows.txt",
        "! a comment\r\nSPAN_LENGTH 300\r\nspan_length 999\r\n{\r\n 10 100 1\r\n! 20 200 2\r\n 1 2\r\n}\r\n"
        " 30 300 3\r\n} 9 9\r\n 40 400 4\r\n");
    CCondMechParEst e;
    ASSERT_TRUE(e.ReadParameterFile(DataDir() + "rows.txt"));
    EXPECT_EQ(e.dSpanLength, 300.0) << "keywords are compared as written";
    std::vector<double> temperatures;
    for (const auto& row : e.vSagTensionRows)
        temperatures.push_back(row.dTemperature);
    EXPECT_THAT(temperatures, ElementsAre(10.0, 30.0)) << "a '}' line of three tokens ends the rows";

    // A single row, unlike the two just read, shows that a failed open keeps the rows already
    // held.
    e.vSagTensionRows = {{1, 2, 3}};
    EXPECT_FALSE(e.ReadParameterFile(DataDir() + "missing.txt"));
    EXPECT_EQ(e.vSagTensionRows.size(), 1u);
    EXPECT_THAT(MessageTexts(), ElementsAre("File Not Found: " + DataDir() + "missing.txt"));
}

TEST_F(CondMechFile, FormShowsComputesSavesAndOpens) {
    CCondMechParEst e;
    e.sConductorType = "ACSR";
    e.dSpanLength = 1000.0;
    e.dCondWeight = 1.094;
    e.dCondThermExp = 1.89e-5;
    const auto rows = MeasuredRows(e, 1.0 / 2.8e7, 1002.0, {0.0, 40.0, 80.0});
    // The rows above were made with 1.89e-5. Changing it now means the fit can only succeed if
    // Compute takes the 18.9 typed into the form.
    e.dCondThermExp = 1.6e-5;
    std::string shownExpansion, stiffness, length, norm;
    const std::string saved = DataDir() + "saved.txt";
    // Then queues a script that runs when the next form is shown, so it must come before ShowForm.
    // Its return value closes the form, 1 standing for OK.
    Then([&](CxDialog& form) {
        shownExpansion = form.EditBox(2)->GetText();
        EXPECT_EQ(form.TextBox(0)->m_text, "ACSR");
        form.EditBox(2)->SetText("18.9");
        CxEditTable& grid = *form.EditTable(0);
        EXPECT_GE(grid.m_rows, 10) << "empty rows to type the measurements into";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // std::to_string keeps six decimals, so the grid holds slightly rounded rows; the
            // stiffness is later held to one part in a thousand only.
            grid.SetCell(static_cast<int>(r), 0, std::to_string(rows[r].dTemperature));
            grid.SetCell(static_cast<int>(r), 1, std::to_string(rows[r].dTension));
            grid.SetCell(static_cast<int>(r), 2, std::to_string(rows[r].dSag));
        }
        grid.SetCell(5, 0, "50");  // no tension and no sag: not a measurement
        // The fit starts from this value. It differs from the true 2.8e7, so the stiffness shown
        // afterwards must come from the computation.
        e.dAxialStiffness = 2e7;
        form.Button(2)->m_onClick(&form, form.m_owner);
        stiffness = form.TextBox(2)->m_text;
        length = form.TextBox(3)->m_text;
        norm = form.TextBox(4)->m_text;
        // Answer queues the path twice: the save button takes the first and the open button the
        // second, so both work on the same file.
        Answer(saved);
        form.Button(3)->m_onClick(&form, form.m_owner);
        // Without clearing, the 80.00 expected below could be left over from the typed rows and
        // not read from the file.
        grid.ClearCells();
        form.Button(4)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(grid.GetCell(2, 0), "80.00") << "the opened rows";
        return 1;
    });
    ASSERT_TRUE(e.ShowForm());
    EXPECT_EQ(shownExpansion, "16.000") << "shown in millionths";
    EXPECT_EQ(e.dCondThermExp, 1.89e-5);
    EXPECT_NEAR(std::stod(stiffness), 2.8e7, 2.8e7 * 1e-3);
    EXPECT_NEAR(std::stod(length), 1002.0, 0.006);
    EXPECT_EQ(e.vSagTensionRows.size(), 3u) << "the empty and the tensionless rows are left out";
    const auto& requests = (*m_dialogs)->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_TRUE(requests[0].confirmOverwrite);
    EXPECT_EQ(requests[0].filter, "ASCII Measurement File (*.txt)|*.txt|Any File (*.*)|*.*||");
    EXPECT_EQ(requests[0].defaultExtension, "txt");
    EXPECT_FALSE(requests[1].save);
    const std::string file = ReadData("saved.txt");
    // Six keyword lines and the opening brace make 7, then come 3 rows and the closing brace.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 7 + 3 + 1) << "header, braces and the three rows";

    // Two cancelled answers are queued, one for OpenFile and one for SaveFile.
    Answer(std::nullopt);
    EXPECT_FALSE(e.OpenFile()) << "a cancelled dialog";
    EXPECT_EQ(e.SaveFile(), 0);
}

TEST(CondMechForm, KeepsItsContract) {
    using forms::ItemKind;
    // The numbers checked here are the ones the form test works with, such as buttons 2 to 4, so a
    // renumbered form is caught here. Check returns the complaints as text, empty when there are
    // none.
    forms::testing::FormContract contract("APPS/DORE/MPE_001.DFE");
    contract.HasRange(ItemKind::TextBox, 0, 4, "type, size, stiffness, length, residual")
        .HasRange(ItemKind::EditBox, 0, 3, "area, weight, expansion, span")
        .Has(ItemKind::EditGrid, 0, "measured rows")
        .HasRange(ItemKind::Button, 2, 4, "compute, save, open")
        .Type(CxButton::kPush)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(contract.Check(), "");
}

}  // namespace
