// Point-to-point impedance between the solver's terminals: the impedance identity against a
// resistive network solved by hand, the form and its node picker, the report, and two rods solved
// by the solver against the closed forms of rods in uniform soil.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "elements/electrode.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "ground/m139data.h"
#include "ground/pointtopointimpedance.h"
#include "numeric/rawarrays.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "tests/ground/groundfixture.h"
#include "tests/ground/testwire.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace groundtest {
namespace {

using Complex = std::complex<double>;

/// The inverse of a small matrix by Gauss-Jordan elimination with partial pivoting.
std::vector<std::vector<double>> Inverse(std::vector<std::vector<double>> a) {
    // The matrix comes in by value, so the elimination below may destroy it without touching the
    // caller's. It must be square and invertible: a zero pivot is not tested for, and dividing by
    // it would give infinities or NaNs instead of an error.
    const std::size_t n = a.size();
    std::vector<std::vector<double>> inv(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
        inv[i][i] = 1.0;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // Both matrices take the same row operations. That is what turns the identity in `inv`
        // into the inverse while `a` becomes the identity; a swap done on `a` alone would leave
        // the rows of the result mismatched.
        std::swap(a[c], a[pivot]);
        std::swap(inv[c], inv[pivot]);
        // Copied before the loop, because the step k == c sets a[c][c] to 1 and the columns after
        // it would then be divided by 1.
        const double d = a[c][c];
        for (std::size_t k = 0; k < n; ++k) {
            a[c][k] /= d;
            inv[c][k] /= d;
        }
        for (std::size_t r = 0; r < n; ++r)
            if (r != c) {
                // Copied for the same reason: the step k == c clears a[r][c], and the later
                // columns would otherwise subtract nothing.
                const double f = a[r][c];
                for (std::size_t k = 0; k < n; ++k) {
                    a[r][k] -= f * a[c][k];
                    inv[r][k] -= f * inv[c][k];
                }
            }
    }
    return inv;
}

// Gives the solver a host record and, through SetTerminals, a terminal impedance matrix planted
// directly in its state. Most tests can thus check the identity, the form and the report against
// hand-made numbers without running a ground solution.
class PointToPoint : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        // The solver answers model A whatever the host chooses in the edition this program ships.
        m_savedEdition = g_EditionCode;
        g_EditionCode = 1;
        SolverState(m_solver).pHost = &m_host;
        m_solver.SetShowProgress(0);
    }
    void TearDown() override {
        // m_host is destroyed with this class's own members, before those of GroundTest, so the
        // pointer to it is cleared first.
        SolverState(m_solver).pHost = nullptr;
        g_EditionCode = m_savedEdition;
        GroundTest::TearDown();
    }

    void AddNode(const std::string& bus, const std::string& group = "MAIN-GND") {
        // Adds the bus to the model only, which is where the node picker finds its rows. It does
        // not become a solver terminal; those come from SetTerminals or from a solution.
        m_model.AppendElement(std::make_unique<TestWire>(&m_model, 0, group, bus));
    }

    /// Terminals of the names with the impedance matrix `z` of ground model B (real) or D.
    void SetTerminals(int model, std::vector<std::string> names, const std::vector<std::vector<Complex>>& z) {
        // The model number decides which matrix is filled: 3 takes the complex one, anything else
        // the real one, with the imaginary parts dropped. The number also stays in the host
        // record, where the impedance function looks to choose between them. Row and column k of
        // `z` belong to names[k].
        m_host.iGroundModel = model;
        // Counted before the names are moved into the solver, after which the local vector can no
        // longer be relied on for its size.
        const int n = static_cast<int>(names.size());
        SolverState(m_solver).nGndTerminals = n;
        SolverState(m_solver).vGndTerminalNames = std::move(names);
        m_solver.FreeAnalysisData();
        if (model == 3) {
            SolverState(m_solver).cmat_TermImpedance.Reset(NewComplexSquareArray(n));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    SolverState(m_solver).cmat_TermImpedance[i][j] =
                        z[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        } else {
            SolverState(m_solver).rmat_TermImpedance.Reset(NewRealSquareArray(n));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    SolverState(m_solver).rmat_TermImpedance[i][j] =
                        z[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)].real();
        }
    }

    /// Three buses, each earthed through 10, 20 and 40 ohms, with 5 ohms between buses A and B:
    /// the terminal impedance matrix is the inverse of the network's nodal admittance matrix.
    void SetNetworkTerminals(int model) {
        // Rows in the order of the names below: C, A, B.
        const std::vector<std::vector<double>> y = {
            {1.0 / 40, 0.0, 0.0}, {0.0, 1.0 / 10 + 1.0 / 5, -1.0 / 5}, {0.0, -1.0 / 5, 1.0 / 20 + 1.0 / 5}};
        // Each diagonal term sums the conductances that meet at the bus, for A 0.1 + 0.2 = 0.3,
        // and each off-diagonal term is the branch conductance negated. Inverted, this gives
        // Z(A,A) = 7.1429, Z(B,B) = 8.5714, Z(A,B) = 5.7143 and Z(C,C) = 40 ohms, with zeros
        // between C and the others.
        const auto z = Inverse(y);
        std::vector<std::vector<Complex>> zc(3, std::vector<Complex>(3));
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j)
                zc[i][j] = z[i][j];
        // The names are deliberately out of alphabetical order, so code that sorts them without
        // carrying the matrix indices along would pair a name with the wrong row.
        SetTerminals(model, {"BUS-C", "BUS-A", "BUS-B"}, zc);
    }

    SolverHostRecord m_host{1, "Substation North"};
    int m_savedEdition = 10;
};

TEST_F(PointToPoint, IdentityGivesTheResistanceBetweenTheBusesOfANetwork) {
    SetNetworkTerminals(1);
    // Closed forms of the network: A-B is 5 || (10 + 20); C hangs alone on its 40 ohms, so C-A
    // is 40 + (10 || (5 + 20)).
    const double ab = 5.0 * 30.0 / 35.0;
    const double ca = 40.0 + 10.0 * 25.0 / 35.0;
    Complex z;
    // Indices follow the matrix order, 0 for BUS-C, 1 for BUS-A and 2 for BUS-B. The identity is
    // Z(i,i) + Z(j,j) - 2 Z(i,j): for A-B, 7.1429 + 8.5714 - 2 * 5.7143 = 4.2857 ohms; for C-A, 40
    // + 7.1429 - 0 = 47.1429 ohms.
    ASSERT_TRUE(SolverPointToPointImpedance(m_solver, 1, 2, z));
    EXPECT_NEAR(z.real(), ab, 1e-12);
    ASSERT_TRUE(SolverPointToPointImpedance(m_solver, 2, 1, z));
    EXPECT_NEAR(z.real(), ab, 1e-12);
    ASSERT_TRUE(SolverPointToPointImpedance(m_solver, 0, 1, z));
    EXPECT_NEAR(z.real(), ca, 1e-12);
    ASSERT_TRUE(SolverPointToPointImpedance(m_solver, 1, 1, z));
    // Compared exactly, since a value added to itself less twice itself leaves no rounding
    // residue.
    EXPECT_EQ(z, Complex(0.0));

    EXPECT_FALSE(SolverPointToPointImpedance(m_solver, 0, 3, z)) << "outside the terminals";
    EXPECT_FALSE(SolverPointToPointImpedance(m_solver, -1, 0, z));
    // From here only the model number changes and the real matrix stays in place. The refusals
    // therefore show that the model selects the matrix, and that a leftover one of another kind is
    // not used in its stead.
    m_host.iGroundModel = 3;
    EXPECT_FALSE(SolverPointToPointImpedance(m_solver, 0, 1, z)) << "model D without its complex matrix";
    m_host.iGroundModel = 0;
    EXPECT_FALSE(SolverPointToPointImpedance(m_solver, 0, 1, z)) << "model A has no terminal matrix";
}

TEST_F(PointToPoint, ImpedanceTexts) {
    // For a real model the imaginary part, here 9.0, is left out of the text instead of being
    // reported as an error.
    EXPECT_EQ(FormatPointToPointImpedance(1, Complex(4.285714, 9.0)), "4.2857 Ohms");
    EXPECT_EQ(FormatPointToPointImpedance(2, Complex(0.0)), "0.0000 Ohms");
    EXPECT_EQ(FormatPointToPointImpedance(3, Complex(1.5, 0.25)), "1.5000 + j0.2500 Ohms");
    // The sign stands before the j and the magnitude after it; formatting the signed value
    // directly would give "+ j-0.2500".
    EXPECT_EQ(FormatPointToPointImpedance(3, Complex(1.5, -0.25)), "1.5000 - j0.2500 Ohms");
}

TEST_F(PointToPoint, FormContracts) {
    forms::testing::FormContract form("Devices/M139/GRD_P2PZ.DFE");
    // The other tests reach the controls by these numbers, for instance TextBox(2) for the
    // impedance and Button(1) for the second terminal. If the form file were renumbered they would
    // read or press the wrong control, and this test tells that apart from a fault in the form's
    // code.
    form.Has(forms::ItemKind::TextBox, 0, "case title")
        .Has(forms::ItemKind::TextBox, 1, "grounding system")
        .Has(forms::ItemKind::TextBox, 2, "impedance")
        .Has(forms::ItemKind::Button, 0, "from terminal")
        .Has(forms::ItemKind::Button, 1, "to terminal")
        .Has(forms::ItemKind::Button, 2, "plot")
        .Has(forms::ItemKind::Button, 3, "write table")
        .HasOkButton();
    EXPECT_EQ(form.Check(), "");
    forms::testing::FormContract picker("Devices/M139/GRD_SEL_NODE.DFE");
    picker.Has(forms::ItemKind::Table, 0, "node table").HasOkButton().HasCancelButton();
    EXPECT_EQ(picker.Check(), "");
}

TEST_F(PointToPoint, ModelAOnlyExplainsHowToEnableTheFunction) {
    m_host.iGroundModel = 0;
    int forms = 0;
    ScopedRunner runner([&](CxDialog&) { return ++forms, 1; });
    m_model.ShowPointToPointImpedance();
    // Without a host record the function answers as it does for model A, with the same message and
    // no form, so the message is expected twice.
    SolverState(m_solver).pHost = nullptr;
    m_model.ShowPointToPointImpedance();
    EXPECT_EQ(forms, 0);
    const std::string message =
        "The point-to-point impedance function is not available with Grounding Model A.\r\n"
        "This function can be enabled as follows:\r\n\r\n"
        "   -   Return to EDIT mode.\r\n"
        "   -   Open the ground system editor view.\r\n"
        "   -   Execute the 'Modeling Options' command (Under Tools Menu).\r\n"
        "   -   Select Model B, C, or D radio button\r\n"
        "   -   Repeat the analysis.";
    EXPECT_EQ(Messages(), std::vector<std::string>({message, message}));
}

TEST_F(PointToPoint, NodePickerListsTheBusesAndKeepsTheNameOnCancel) {
    AddNode("BUS-A");
    // An element without a bus between two nodes: it gets no row, and the row heads below still
    // run 1, 2, 3. A row number is therefore not an element index.
    m_model.AppendElement(std::make_unique<TestCrossing>(&m_model));
    AddNode("BUS-B");
    AddNode("BUS-A");
    std::vector<std::string> rows;
    // Neither a row nor the -1 that stands for no selection, so a runner that never ran cannot
    // pass for either.
    int preselected = -2;
    {
        ScopedRunner runner([&](CxDialog& form) {
            CxPinax* table = form.Table(0);
            for (int r = 0; r < table->m_rows; ++r)
                rows.push_back(table->m_rowHeads[static_cast<std::size_t>(r)] + " " + table->GetCell(r, 0));
            // Read before SelectRow replaces it. Row 1 counts from zero, so the double click below
            // chooses "2 BUS-B".
            preselected = table->GetSelection();
            table->SelectRow(1);
            table->m_onDoubleClick2(&form, form.m_owner);
            return 1;
        });
        std::string name = "BUS-A";
        ASSERT_TRUE(m_model.SelectNode(name));
        EXPECT_EQ(name, "BUS-B");
    }
    EXPECT_EQ(rows, std::vector<std::string>({"1 BUS-A", "2 BUS-B", "3 BUS-A"}));
    EXPECT_EQ(preselected, 2) << "the last row of the current name";
    // 1 is OK and 2 is Cancel. With no row selected even OK counts as no choice: SelectNode
    // returns false and leaves the name alone.
    for (int answer : {1, 2}) {
        ScopedRunner runner([&](CxDialog& form) {
            form.Table(0)->SelectRow(-1);
            return answer;
        });
        std::string name = "BUS-X";
        EXPECT_FALSE(m_model.SelectNode(name)) << answer;
        EXPECT_EQ(name, "BUS-X");
    }
}

TEST_F(PointToPoint, FormShowsTheChosenTerminalsAndTheirImpedance) {
    SetNetworkTerminals(1);
    AddNode("BUS-A");
    AddNode("BUS-B");
    // A node of the model that is not among the solver's terminals. Chosen as the saved "to"
    // terminal, it makes the form open with an empty impedance, the trailing "|" of the first
    // expected string.
    AddNode("BUS-OLD");
    m_model.CaseTitle = [] { return "Yard extension"; };
    m_model.sP2PFromTerminal = "BUS-A";
    m_model.sP2PToTerminal = "BUS-OLD";
    std::vector<std::string> seen;
    int pick = 1;  // node picker row
    ScopedRunner runner([&](CxDialog& form) {
        // One runner serves both forms. A click on a terminal button opens the picker from within
        // the handler, which enters this lambda again before the click returns; only the picker
        // has a table, so that tells the two apart.
        if (form.Table(0) != nullptr) {  // the node picker
            form.Table(0)->SelectRow(pick);
            return 1;
        }
        seen.push_back(form.TextBox(0)->m_text + "|" + form.TextBox(1)->m_text + "|" +
                       form.Button(0)->m_caption + "|" + form.Button(1)->m_caption + "|" +
                       form.TextBox(2)->m_text);
        form.Button(1)->m_onClick(&form, form.m_owner);
        seen.push_back(form.Button(1)->m_caption + "|" + form.TextBox(2)->m_text);
        // The lambda holds `pick` by reference, so the nested picker run sees the new row. Row 0
        // is BUS-A, the same as the "from" terminal, hence 0.0000 ohms.
        pick = 0;
        form.Button(1)->m_onClick(&form, form.m_owner);
        seen.push_back(form.TextBox(2)->m_text);
        form.Button(2)->m_onClick(&form, form.m_owner);
        return 1;
    });
    m_model.ShowPointToPointImpedance();
    EXPECT_EQ(seen, std::vector<std::string>({"Yard extension|Substation North|BUS-A|BUS-OLD|",
                                              "BUS-B|4.2857 Ohms", "0.0000 Ohms"}));
    EXPECT_EQ(m_model.sP2PToTerminal, "BUS-A") << "kept for the next opening";
    EXPECT_EQ(Messages(), std::vector<std::string>({"Function not presently available"}));
}

TEST_F(PointToPoint, ComplexImpedanceShowsItsReactanceSign) {
    // Resistance 2 + 3 - 2 * 0.5 = 4 ohms and reactance 0.5 + 1.25 - 2 * 1 = -0.25 ohms: the
    // mutual term outweighs the own reactances, which turns the sign negative.
    SetTerminals(3, {"T1", "T2"},
                 {{Complex(2.0, 0.5), Complex(0.5, 1.0)}, {Complex(0.5, 1.0), Complex(3.0, 1.25)}});
    m_model.sP2PFromTerminal = "T1";
    m_model.sP2PToTerminal = "T2";
    std::string shown;
    ScopedRunner runner([&](CxDialog& form) {
        shown = form.TextBox(2)->m_text;
        return 1;
    });
    m_model.ShowPointToPointImpedance();
    EXPECT_EQ(shown, "4.0000 - j0.2500 Ohms");
}

TEST_F(PointToPoint, ReportListsEveryOrderedPairInNameOrder) {
    SetNetworkTerminals(1);
    m_model.CaseTitle = [] { return "Yard extension"; };
    // The extension of the case file is replaced, not added to: "case.07" yields "case.txt".
    m_model.CaseBasePath = [this] { return m_folder.File("case.07"); };
    ASSERT_EQ(m_model.WritePointToPointTable(), 1);
    const std::string path = m_folder.File("case.txt");
    EXPECT_EQ(Messages(),
              std::vector<std::string>({"Point to Point Impedance Table Written in ASCII file " + path}));
    const std::string text = commontest::ReadBytes(path);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Fourteen lines of heading up to the dashes, six pairs, the closing dashes and two empty
    // lines.
    ASSERT_EQ(lines.size(), 23u) << text;
    EXPECT_EQ(lines[3], "*       Point to Point Impedance Report      *");
    EXPECT_EQ(lines[7].substr(0, 23), "Date and Time:         ");
    // Only the length of the date and time is checked, 18 characters after the 23 of the label, as
    // the text changes with each run.
    EXPECT_EQ(lines[7].size(), 23u + 18u) << lines[7];
    EXPECT_EQ(lines[8], "Case Title:            Yard extension");
    EXPECT_EQ(lines[9], "Grounding System:      Substation North");
    EXPECT_EQ(lines[11], "                                   Resistance");
    EXPECT_EQ(lines[12], " From Terminal    To Terminal     (milliOhms)");
    const std::string dashes = "--------------  --------------  --------------";
    EXPECT_EQ(lines[13], dashes);
    // Three terminals give 3 * 2 = 6 ordered pairs; a terminal is not paired with itself. Values
    // are in milliohms, so 4.285714 ohms prints as 4285.71, and B-C is 8.5714 + 40 = 48.5714 ohms.
    const std::vector<std::string> pairs(lines.begin() + 14, lines.begin() + 20);
    EXPECT_EQ(pairs, std::vector<std::string>({
                         "         BUS-A           BUS-B         4285.71",
                         "         BUS-A           BUS-C        47142.86",
                         "         BUS-B           BUS-A         4285.71",
                         "         BUS-B           BUS-C        48571.43",
                         "         BUS-C           BUS-A        47142.86",
                         "         BUS-C           BUS-B        48571.43",
                     }));
    EXPECT_EQ(lines[20], dashes);
    EXPECT_EQ(text.substr(text.size() - 3), "\n\n\n") << "two line feeds end the report";
}

TEST_F(PointToPoint, ComplexReportHasTheReactanceColumn) {
    // T2 comes first in the matrix but T1 first in the report. Here the reactance keeps its sign
    // in the number itself, -250.00, unlike the form's "- j".
    SetTerminals(3, {"T2", "T1"},
                 {{Complex(3.0, 1.25), Complex(0.5, 1.0)}, {Complex(0.5, 1.0), Complex(2.0, 0.5)}});
    const std::string text = PointToPointReportText(m_solver, "c", "s", 0);
    EXPECT_NE(text.find(" From Terminal    To Terminal     (milliOhms)     (milliOhms)\n"
                        "--------------  --------------  --------------  --------------\n"
                        "            T1              T2         4000.00         -250.00\n"
                        "            T2              T1         4000.00         -250.00\n"),
              std::string::npos)
        << text;
}

TEST_F(PointToPoint, ReportGoesBesideTheCaseWhenItsFolderNameHoldsAPoint) {
    SetNetworkTerminals(1);
    // The case name has no extension while its folder does. Cutting the whole path at its last
    // point would write ".local/share.txt", outside the folder; the search has to stop at the file
    // name.
    const std::string folder = m_folder.File(".local/share.d");
    std::filesystem::create_directories(folder);
    m_model.CaseBasePath = [&] { return folder + "/SITE1"; };
    ASSERT_EQ(m_model.WritePointToPointTable(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder + "/SITE1.txt"));
}

TEST_F(PointToPoint, UnwritableReportSaysSoAndWritesNothing) {
    SetNetworkTerminals(1);
    // The folder "missing" does not exist and the writer does not create it, so opening the file
    // fails.
    const std::string base = m_folder.File("missing/case");
    m_model.CaseBasePath = [&] { return base; };
    EXPECT_EQ(m_model.WritePointToPointTable(), 0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>({"Failed to create file: " + m_folder.File("missing/case.txt")}));
}

TEST_F(PointToPoint, TwoRodsSolvedAgreeWithTheClosedForms) {
    // Two 3 m rods 40 m apart in 100 ohm-metre soil, each its own group with a bus. The solver's
    // terminal admittance inverted is the terminal impedance matrix; between the buses the
    // impedance is twice the rod's own resistance (Dwight) less twice the mutual resistance: the
    // mean along one rod of the potential of the other, a uniform line source with its image.
    const double rho = 100.0, length = 3.0, radius = 0.008, distance = 40.0;
    m_model.vSoilLayers = {SoilLayer{0.0, rho}};
    m_model.bSoilRead = 1;
    m_model.bElementsRead = 1;
    m_model.AppendElement(std::make_unique<TestWire>(&m_model, "ROD-1", Rod(0.0, 0.0, length), 2 * radius));
    m_model.AppendElement(
        std::make_unique<TestWire>(&m_model, "ROD-2", Rod(distance, 0.0, length), 2 * radius));
    // Each bus element shares its group name with a rod, which ties the bus to the rod's metal;
    // the solution then has two terminals.
    m_model.AppendElement(std::make_unique<TestWire>(&m_model, 0, "ROD-1", "BUS-1"));
    m_model.AppendElement(std::make_unique<TestWire>(&m_model, 0, "ROD-2", "BUS-2", Point3D(distance, 0, 0)));
    m_host.iGroundModel = 0;
    ASSERT_EQ(m_solver.GroundSegmentation(1), 1) << SolverState(m_solver).sWarnings;
    ASSERT_EQ(m_solver.GroundSolution_A(), 1) << ::testing::PrintToString(Messages());
    ASSERT_EQ(m_solver.TerminalCount(), 2);
    std::vector<std::vector<double>> y(2, std::vector<double>(2));
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t j = 0; j < 2; ++j)
            y[i][j] = m_host.cTerminalAdmittance[i][j].real();
    const auto z = Inverse(y);
    // The names are taken out before SetTerminals, which frees the analysis data. It also switches
    // the host from model 0 to model 1, since for model 0 the form would not open.
    const std::vector<std::string> names = m_solver.TerminalNames();
    SetTerminals(1, names, {{z[0][0], z[0][1]}, {z[1][0], z[1][1]}});

    // With these dimensions the rod's own resistance is 5.305 * (ln 1500 - 1) = 33.49 ohms and the
    // mutual one 0.397 ohms, so 66.19 ohms are expected between the buses.
    const double self = rho / (2 * std::numbers::pi * length) * (std::log(4 * length / radius) - 1.0);
    const double mutual = rho / (4 * std::numbers::pi * length * length) *
                          (2 * length * std::asinh(2 * length / distance) -
                           std::sqrt(4 * length * length + distance * distance) + distance);
    const double expected = 2 * (self - mutual);
    // Checked by itself because the total hardly depends on it: twice the mutual resistance is
    // 0.79 ohms, while the 3 % allowed on the total is about 2 ohms, so the check below would pass
    // even without it.
    EXPECT_NEAR(z[0][1], mutual, 0.03 * mutual);

    m_model.sP2PFromTerminal = "BUS-1";
    m_model.sP2PToTerminal = "BUS-2";
    std::string shown;
    ScopedRunner runner([&](CxDialog& form) {
        shown = form.TextBox(2)->m_text;
        return 1;
    });
    m_model.ShowPointToPointImpedance();
    // stod stops at the first character that is not part of the number, which leaves out " Ohms".
    const double value = std::stod(shown);
    EXPECT_NEAR(value, expected, 0.03 * expected) << shown;
    EXPECT_EQ(shown, FormatPointToPointImpedance(1, z[0][0] + z[1][1] - 2 * z[0][1]));
}

}  // namespace
}  // namespace groundtest
