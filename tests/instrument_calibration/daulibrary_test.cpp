// The transfer-function library of data acquisition units: its file reader, the sorted list,
// interpolation and phase unwrapping against closed forms, the browsing form and the shipped files.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/testing/formcontract.h"
#include "instrument/calibration/daulibrary.h"
#include "platform/testing/scopedservice.h"
#include "tests/instrument_calibration/calibrationfixture.h"

namespace {

using calibrationtest::Utc;

// Runs the library on real files: a test writes tables into its own folder, and the results are
// compared with literal values or with closed forms such as a linear response and a pure delay.
// DauTest points KYR_HOME at that folder and puts it back afterwards; DauRead reads single files
// through it, and DauForm adds a copy of the form and a scripted runner in place of a user. The
// shipped-files test has no fixture and reads the staged tree, so it depends on that restoring.
// KYR_HOME, the base frequency and the phase view are shared by the whole process.
constexpr const char* kFormFile = "APPS/DAU/DAU_LIB.DFE";

/// The staged installation tree of the build (KYR_HOME of the test run).
std::string StagedRoot() {
    return forms::testing::InstallationRoot();
}

/// The library's folder is the test's private folder while the test runs.
class DauTest : public calibrationtest::CalibrationFixture {
protected:
    void SetUp() override {
        CalibrationFixture::SetUp();
        // Taken before KYR_HOME is redirected, since TearDown restores this value and DauForm
        // copies the form from this tree.
        m_stagedRoot = StagedRoot();
        setenv("KYR_HOME", m_folder.c_str(), 1);
    }
    void TearDown() override {
        setenv("KYR_HOME", m_stagedRoot.c_str(), 1);
        // The phase view is global. The form test leaves unwrapping switched off, yet expects its
        // box to be checked when the form opens.
        ResetDauPhaseView();
        CalibrationFixture::TearDown();
    }
    std::string DauPath(const std::string& name) const { return Path("APPS/DAU/" + name); }
    void WriteDau(const std::string& name, const std::string& text) const { Write("APPS/DAU/" + name, text); }
    /// Reads one file through a fresh entry.
    DauTransferFunction ReadDau(const std::string& text, bool& ok) const {
        // The file name is fixed because the expected messages in DauRead are built from the same
        // path.
        WriteDau("unit.xpm", text);
        DauTransferFunction entry;
        entry.sPath = DauPath("unit.xpm");
        ok = entry.Read();
        return entry;
    }
    std::string m_stagedRoot;
};

// One file and its expected outcome. An empty message means that nothing may be reported, and
// check may be null when there is nothing more to compare.
struct ReadCase {
    const char* name;
    std::string text;
    bool ok;
    std::string message;  // "%s" stands for the file's path
    std::function<void(const DauTransferFunction&)> check;
};

// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class DauRead : public DauTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DauRead, ReadsTheFile) {
    const ReadCase& c = GetParam();
    bool ok = false;
    const DauTransferFunction entry = ReadDau(c.text, ok);
    EXPECT_EQ(ok, c.ok);
    if (c.message.empty()) {
        EXPECT_TRUE(MessageTexts().empty());
    } else {
        std::string expected = c.message;
        // A message that is not empty must contain %s: otherwise find returns npos and replace
        // throws out_of_range.
        expected.replace(expected.find("%s"), 2, DauPath("unit.xpm"));
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{expected}));
    }
    if (!c.ok) {
        EXPECT_EQ(entry.nSamples, 0) << "a refused file leaves no table";
    }
    if (c.check)
        c.check(entry);
}

// The texts put the header lines before SAMPLES and the table after it, one line each of
// frequency, magnitude and phase in degrees. Dates are written month, day, year.
const ReadCase kReads[] = {
    {"HeaderInAnyOrder",
     "! maker's data\r\nBITS 16\r\nDESCRIPTION   3 kHz filter, 16 bits  \r\nMANUFACTURER Acme Corp\r\nNAME "
     "dau-x extra\r\n"
     "DATE 2 29 04\r\nSAMPLES 2\r\n10 1 0\r\n20 0.5 -90\r\n",
     true, "",
     [](const DauTransferFunction& e) {
         // NAME and MANUFACTURER end at the first blank, so "dau-x extra" gives dau-x. DESCRIPTION
         // keeps its inner blanks and loses only the outer ones.
         EXPECT_EQ(e.sName, "dau-x");
         EXPECT_EQ(e.sManufacturer, "Acme");
         EXPECT_EQ(e.sDescription, "3 kHz filter, 16 bits");
         EXPECT_EQ(e.iBits, 16);
         EXPECT_EQ(e.tDate, Utc(2004, 2, 29)) << "a leap day, local midnight";
         ASSERT_EQ(e.nSamples, 2);
         EXPECT_EQ(e.vFrequency, (std::vector<double>{10.0, 20.0}));
         // The line "20 0.5 -90" is 0.5 at -90 degrees, thus 0 - 0.5j. The cosine of a rounded
         // -π/2 is not exactly zero, hence the tolerance.
         EXPECT_NEAR(e.vValue[1].real(), 0.0, 1e-15);
         EXPECT_NEAR(e.vValue[1].imag(), -0.5, 1e-15);
     }},
    // A DESCRIPTION line shorter than its keyword and a blank used to be cut at a fixed column.
    {"ShortDescriptionLine", "DESCRIPTION\r\nSAMPLES 1\r\n1 1 0\r\n", true, "",
     [](const DauTransferFunction& e) {
         EXPECT_EQ(e.sDescription, "");
         EXPECT_EQ(e.iBits, 1) << "BITS absent";
         EXPECT_EQ(e.tDate, 0) << "DATE absent";
     }},
    {"Year69Is2069", "DATE 1 1 69\r\nSAMPLES 1\r\n1 1 0\r\n", true, "",
     [](const DauTransferFunction& e) { EXPECT_EQ(e.tDate, Utc(2069, 1, 1)); }},
    {"Year1969IsInvalid", "DATE 1 1 1969\r\nSAMPLES 1\r\n1 1 0\r\n", false,
     "Invalid DATE in DAU Transfer function file: %s\r\nDATE 1 1 1969", nullptr},
    {"February30IsInvalid", "DATE 2 30 2004\r\nSAMPLES 1\r\n1 1 0\r\n", false,
     "Invalid DATE in DAU Transfer function file: %s\r\nDATE 2 30 2004", nullptr},
    {"NoSamplesLine", "NAME X\r\n1 1 0\r\n", false, "DAU Transfer function not found in: %s", nullptr},
    {"TwoNumbers", "SAMPLES 2\r\n1 1 0\r\n10 1\r\n", false,
     "Invalid DAU Transfer function data in: %s\r\n10 1", nullptr},
    {"FourNumbers", "SAMPLES 1\r\n10 1 0 5\r\n", false,
     "Invalid DAU Transfer function data in: %s\r\n10 1 0 5", nullptr},
    {"WordForANumber", "SAMPLES 1\r\n10 one 0\r\n", false,
     "Invalid DAU Transfer function data in: %s\r\n10 one 0", nullptr},
    {"FewerLinesThanSamples", "SAMPLES 4\r\n10 1 0\r\n20 2 0\r\n", true, "",
     [](const DauTransferFunction& e) {
         // The SAMPLES count sets the table's size, and rows the file does not supply stay zero,
         // frequency included. The next case shows the limit: a count of 1000000000 over a single
         // row is refused.
         ASSERT_EQ(e.nSamples, 4);
         EXPECT_EQ(e.vFrequency, (std::vector<double>{10, 20, 0, 0}));
         EXPECT_EQ(e.vValue[3], DComplex(0, 0));
     }},
    {"CountBeyondTheFile", "SAMPLES 1000000000\r\n10 1 0\r\n", false,
     "Invalid DAU Transfer function data in: %s\r\nSAMPLES 1000000000", nullptr},
};

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, DauRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DauTest, MissingFileIsReported) {
    DauTransferFunction entry;
    entry.sPath = DauPath("none.xpm");
    EXPECT_FALSE(entry.Read());
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Could not open instrument transformer file: " + entry.sPath}));
}

TEST_F(DauTest, LoadKeepsTheListSortedByName) {
    // The list used to be sorted by the names taken from the file titles only: a NAME line read
    // afterwards renamed an entry in place and left the list out of order. Look-ups by name rely on it.
    WriteDau("b_unit.xpm", "NAME AAA\r\nSAMPLES 1\r\n1 1 0\r\n");
    // Without a NAME line the entry takes the file's title in capitals, A_UNIT. It sorts after AAA
    // because the underscore has a higher code than the capital letters.
    WriteDau("a_unit.xpm", "SAMPLES 1\r\n1 1 0\r\n");
    WriteDau("c.XPM", "NAME ZZZ\r\nSAMPLES 1\r\n1 1 0\r\n");
    WriteDau("broken.xpm", "NAME X\r\n");
    WriteDau("notes.txt", "SAMPLES 1\r\n1 1 0\r\n");
    DauLibrary library;
    // Load still returns 1 although one of the files is refused; the failure shows only in the
    // message checked below.
    EXPECT_EQ(library.Load(), 1);
    EXPECT_EQ(library.sFolder, Path("APPS/DAU") + "/");
    std::vector<std::string> names;
    for (const auto& e : library.vEntries)
        names.push_back(e.sName);
    EXPECT_EQ(names, (std::vector<std::string>{"AAA", "A_UNIT", "X", "ZZZ"}))
        << "the broken file stays, under its NAME line";
    EXPECT_EQ(library.FindByName("ZZZ"), 3);
    EXPECT_EQ(library.FindByName("zzz"), -1) << "names compare exactly";
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"DAU Transfer function not found in: " + DauPath("broken.xpm")}));
    library.Clear();
    EXPECT_TRUE(library.vEntries.empty());
}

// A response linear in frequency in both parts: linear interpolation reproduces it exactly.
DComplex Linear(double f) {
    // The real and imaginary parts are linear in f, but magnitude and phase are not, so
    // interpolating those instead would miss the 1e-12 tolerance.
    return {1.0 + 0.002 * f, 0.5 - 0.001 * f};
}

// Writes h in the file's form, magnitude and degrees. Seventeen significant digits bring a double
// back unchanged, so the file adds no rounding of its own. There is no NAME line, so the entry is
// named after its file.
std::string Table(const std::vector<double>& frequencies, const std::function<DComplex(double)>& h) {
    std::string text = common::CFormat("BITS 16\r\nSAMPLES %zu\r\n", frequencies.size());
    for (double f : frequencies)
        text += common::CFormat("%.17g %.17g %.17g\r\n", f, std::abs(h(f)),
                                std::arg(h(f)) * 180.0 / std::numbers::pi);
    return text;
}

TEST_F(DauTest, InterpolationAgainstALinearResponse) {
    WriteDau("lin.xpm", Table({1, 2, 5, 13, 40, 41, 100, 250}, Linear));
    WriteDau("one.xpm", Table({50}, Linear));
    DauLibrary library;
    library.Load();
    const int lin = library.FindByName("LIN");
    const int one = library.FindByName("ONE");
    ASSERT_GE(lin, 0);

    // A return of 1 means that the frequency lies within the table. The list mixes tabulated
    // points, both ends included, with points between them.
    for (double f : {1.0, 1.5, 4.99, 13.0, 40.5, 60.0, 177.7, 250.0}) {
        DComplex v;
        EXPECT_EQ(library.Interpolate(lin, f, v), 1) << f << " Hz";
        EXPECT_NEAR(std::abs(v - Linear(f)), 0.0, 1e-12) << f << " Hz";
    }
    struct Outside {
        int index;
        double f;
        DComplex value;
    };
    // A return of 0 still delivers a value: the first one below the table and for NaN, the last
    // one above it, and 1 + 0j for an index without an entry. The library holds two entries, so
    // index 2 is just past the end.
    for (const Outside& o : {Outside{lin, -1.0, Linear(1)}, Outside{lin, 0.5, Linear(1)},
                             Outside{lin, 300, Linear(250)}, Outside{lin, NAN, Linear(1)},
                             Outside{-1, 10, {1, 0}}, Outside{2, 10, {1, 0}}, Outside{one, 60, Linear(50)}}) {
        DComplex v;
        EXPECT_EQ(library.Interpolate(o.index, o.f, v), 0) << "entry " << o.index << " at " << o.f << " Hz";
        EXPECT_NEAR(std::abs(v - o.value), 0.0, 1e-12) << "entry " << o.index << " at " << o.f << " Hz";
    }
    DComplex v;
    EXPECT_EQ(library.Interpolate(one, 50, v), 1) << "a single point answers at its own frequency";

    // Set here because MagnitudeAtBaseFrequency reads this global. At 60 Hz the response is 1.12 +
    // 0.44j, a magnitude of about 1.203, interpolated between the rows at 41 and 100 Hz.
    g_BaseFrequency = 60.0;
    EXPECT_NEAR(library.MagnitudeAtBaseFrequency(lin), std::abs(Linear(60)), 1e-12);
    // Outside the table this gives 1, not the end value that Interpolate delivers, which would be
    // about 1.188.
    EXPECT_EQ(library.MagnitudeAtBaseFrequency(one), 1.0) << "the table ends below the base frequency";
    // Table writes BITS 16, and full scale is 2^15 = 32768. An index without an entry gives 1.
    EXPECT_EQ(library.GetFullScale(lin), 32768.0);
    EXPECT_EQ(library.GetFullScale(5), 1.0);
}

struct UnwrapCase {
    const char* name;
    std::vector<double> phases;
    std::vector<double> unwrapped;
};

void PrintTo(const UnwrapCase& c, std::ostream* os) {
    *os << c.name;
}

class Unwrap : public ::testing::TestWithParam<UnwrapCase> {};

TEST_P(Unwrap, RemovesTheTurns) {
    std::vector<double> phases = GetParam().phases;
    // A step larger than 250 degrees counts as a turn: 170 to -170 is a step of -340, so 360 is
    // added and the result is 190. A step of 200 stays. Whole degrees are exact in a double, so
    // the results are compared for equality.
    UnwrapPhaseDegrees(phases, 250.0);
    EXPECT_EQ(phases, GetParam().unwrapped);
}

// In TurnsAccumulate the step from -100 to 160 is 260, which takes 360 off that value and those
// after it; the step from -140 to 120 takes off another 360, so 120 ends at -600.
const UnwrapCase kUnwraps[] = {
    {"UpwardJump", {170, -170}, {170, 190}},
    {"DownwardJump", {-170, 170}, {-170, -190}},
    {"StepWithinTheThresholdStays", {0, 200}, {0, 200}},
    // e^(-j 100 k degrees) wrapped into -180..180: the turns accumulate to -100 k.
    {"TurnsAccumulate", {0, -100, 160, 60, -40, -140, 120}, {0, -100, -200, -300, -400, -500, -600}},
    {"OnePoint", {45}, {45}},
};

INSTANTIATE_TEST_SUITE_P(Phases, Unwrap, ::testing::ValuesIn(kUnwraps),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers the modal run with what the test's script decides.
struct ScriptedRunner : forms::FormRunner {
    // Must be set before a form is shown, because calling an empty std::function throws. Its
    // return value stands for the user's answer: 1 accepts the choice and 2 declines it.
    std::function<int(CxDialog&)> run;
    // Counts the modal runs, so that a test can tell a form that never opened from one that was
    // declined.
    int runs = 0;
    int RunModal(CxDialog& form) override {
        ++runs;
        return run(form);
    }
    void ShowModeless(std::unique_ptr<CxDialog> /*form*/) override {}
};

class DauForm : public DauTest {
protected:
    void SetUp() override {
        DauTest::SetUp();
        // copy_file does not create missing folders. The form has to be copied at all because
        // KYR_HOME now points at the private folder.
        std::filesystem::create_directories(m_folder / "APPS/DAU");
        std::filesystem::copy_file(m_stagedRoot + "/" + kFormFile, m_folder / kFormFile);
    }
    platform::testing::ScopedService<ScriptedRunner> m_runner;
};

// A pure delay of 1 ms: its phase -360 f τ degrees wraps every 1000 Hz.
DComplex Delay(double f) {
    return std::polar(0.9, -2.0 * std::numbers::pi * f * 1e-3);
}

TEST_F(DauForm, ChooseShowsTheUnitsAndReturnsTheChosenName) {
    // 200 points from 10 to 2000 Hz: the phase falls by 3.6 degrees a step and makes two full
    // turns, so wrapped and unwrapped curves differ clearly.
    std::vector<double> frequencies;
    for (int k = 1; k <= 200; ++k)
        frequencies.push_back(10.0 * k);
    WriteDau("delay.xpm", "MANUFACTURER Acme\r\nDESCRIPTION Pure delay of 1 ms\r\nDATE 2 29 2004\r\n" +
                              Table(frequencies, Delay));
    WriteDau("flat.xpm", Table({1, 1000}, [](double) { return DComplex(1, 0); }));
    DauLibrary library;
    library.Load();

    std::vector<std::string> cells;
    std::vector<double> unwrapped;
    std::vector<double> wrapped;
    std::vector<std::string> texts;
    // Runs while Choose has its form open. What it collects is copied into the variables above,
    // because the form's controls need not outlive the call.
    m_runner->run = [&](CxDialog& form) {
        CxPinax* table = form.Table(0);
        CxPlot* plot = form.Plot(0);
        CxButton* unwrap = form.Button(2);
        for (int r = 0; r < table->m_rows; ++r)
            cells.push_back(table->GetCell(r, 0));
        EXPECT_EQ(table->GetSelection(), 1) << "the given name selects its row";
        EXPECT_EQ(plot->m_curves[0].name, "Magnitude");
        EXPECT_EQ(plot->m_curves[1].name, "Phase");
        EXPECT_EQ(plot->m_curves[0].pointCount, 2);
        EXPECT_EQ(unwrap->m_checked, 1);

        table->SelectRow(0);
        // The selection handler is called by hand to refill the curves and text boxes for DELAY.
        // The phase is copied before the click below, which replaces the curve with the wrapped
        // one.
        table->m_onSelect(&form, form.m_owner);
        unwrapped = plot->m_curves[1].y;
        EXPECT_NEAR(plot->m_curves[0].y[17], 0.9, 1e-12);
        for (int i = 0; i < 3; ++i)
            texts.push_back(form.TextBox(i)->m_text);
        unwrap->m_onClick(&form, form.m_owner);
        wrapped = plot->m_curves[1].y;
        EXPECT_EQ(unwrap->m_checked, 0);
        return 1;
    };
    // Choose trims and capitalises the given name before looking it up, as FindByName compares
    // exactly; this text therefore selects FLAT, row 1.
    std::string name = "  flat ";
    EXPECT_TRUE(library.Choose(&name));
    EXPECT_EQ(name, "DELAY") << "the chosen entry's NAME";
    EXPECT_EQ(cells, (std::vector<std::string>{"DELAY", "FLAT"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Acme", "Pure delay of 1 ms", "Sunday, February 29, 2004"}));
    EXPECT_EQ(g_DauUnwrapPhase, 0);
    ASSERT_EQ(unwrapped.size(), frequencies.size());
    // At 600 Hz, for example, the unwrapped phase is -216 degrees and the wrapped one 144, a whole
    // turn apart.
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        EXPECT_NEAR(unwrapped[i], -360.0 * frequencies[i] * 1e-3, 1e-9) << frequencies[i] << " Hz, unwrapped";
        EXPECT_GT(wrapped[i], -180.0 - 1e-9) << frequencies[i] << " Hz, wrapped";
        EXPECT_LE(wrapped[i], 180.0 + 1e-9) << frequencies[i] << " Hz, wrapped";
        // std::remainder gives the signed distance to the nearest multiple of 360, so a rounding
        // error on either side of a full turn stays near zero.
        EXPECT_NEAR(std::remainder(wrapped[i] - unwrapped[i], 360.0), 0.0, 1e-9);
    }

    // A declined run makes Choose return false and leaves the caller's name at the given unit, now
    // in capitals.
    m_runner->run = [](CxDialog&) { return 2; };
    name = "delay";
    EXPECT_FALSE(library.Choose(&name));
    EXPECT_EQ(name, "DELAY") << "the given name is only normalised";

    // With the form file gone, Choose must fail before it reaches the runner, which the unchanged
    // run count shows.
    std::filesystem::remove(m_folder / kFormFile);
    const int runs = m_runner->runs;
    EXPECT_FALSE(library.Choose());
    EXPECT_EQ(m_runner->runs, runs) << "without its form the library shows nothing";
}

TEST(DauLibraryForm, KeepsItsContract) {
    // These are the items that the form test reaches by index: table 0, plot 0, text boxes 0 to 2
    // and button 2. Renumbering them in the form file breaks the code that looks them up. An empty
    // result from Check means that all were found.
    forms::testing::FormContract contract(kFormFile);
    contract.Has(forms::ItemKind::Table, 0, "unit names")
        .Has(forms::ItemKind::Plot, 0, "magnitude and phase")
        .HasRange(forms::ItemKind::TextBox, 0, 2, "manufacturer, description, date")
        .Has(forms::ItemKind::Button, 2, "phase unwrapping")
        .Type(CxButton::kCheckBox)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(contract.Check(), "");
}

TEST(DauLibraryShipped, FilesReadAndDescribeTheirModels) {
    // The shipped responses are computed from models stated in their comments; the sigma-delta
    // unit is a pure delay of 39 samples at 8192 Hz in its pass band.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> messages;
    DauLibrary library;
    library.Load();
    std::vector<std::string> names;
    for (const auto& e : library.vEntries)
        names.push_back(e.sName);
    EXPECT_EQ(names, (std::vector<std::string>{"CT600-5", "DAU16-AA3K", "DAU24-SD"}));
    EXPECT_TRUE(messages->Messages().empty());
    g_BaseFrequency = 60.0;
    for (int i = 0; i < static_cast<int>(library.vEntries.size()); ++i) {
        const DauTransferFunction& e = library.vEntries[static_cast<std::size_t>(i)];
        EXPECT_TRUE(std::is_sorted(e.vFrequency.begin(), e.vFrequency.end())) << e.sName;
        EXPECT_NEAR(library.MagnitudeAtBaseFrequency(i), 1.0, 0.01) << e.sName << " passes 60 Hz";
        EXPECT_NE(e.tDate, 0) << e.sName;
    }
    EXPECT_EQ(library.GetFullScale(library.FindByName("DAU16-AA3K")), 32768.0);

    const DauTransferFunction& sd =
        library.vEntries[static_cast<std::size_t>(library.FindByName("DAU24-SD"))];
    std::vector<double> phases;
    for (const DComplex& v : sd.vValue)
        phases.push_back(std::arg(v) * 180.0 / std::numbers::pi);
    // A delay of 39 samples at 8192 Hz turns the phase once every 210 Hz or so, so the stored
    // angles have to be unwrapped before they can be compared with a straight line. The first
    // angle is kept as it is, so the table must start below about 105 Hz, within half a turn.
    UnwrapPhaseDegrees(phases, g_DauUnwrapThreshold);
    for (std::size_t i = 0; i < phases.size(); ++i)
        EXPECT_NEAR(phases[i], -360.0 * sd.vFrequency[i] * 39.0 / 8192.0, 1e-5) << sd.vFrequency[i] << " Hz";
}

}  // namespace
