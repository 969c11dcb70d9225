// The external current transformer's response: table interpolation and the CT channel's
// correction from the unit's CT calibration file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <complex>

#include "instrument/calibrationfilenames.h"
#include "instrument/complextable.h"
#include "tests/instrument/chainfixture.h"

namespace {

using ::testing::ElementsAre;
using Complex = std::complex<double>;

struct TableCase {
    const char* name;
    std::vector<double> f;
    std::vector<Complex> v;
    double x;
    Complex expected;
};

const TableCase kTables[] = {
    {"Between", {10, 100, 1000}, {1, 2, 3}, 55, 1.5},
    {"BelowFirst", {10, 100, 1000}, {1, 2, 3}, 5, 1},
    {"BeyondLast", {10, 100, 1000}, {1, 2, 3}, 2000, 3},
    {"AtLast", {10, 100, 1000}, {1, 2, 3}, 1000, 3},
    {"DescendingBetween", {1000, 100, 10}, {3, 2, 1}, 55, 1.5},
    {"DescendingBelow", {1000, 100, 10}, {3, 2, 1}, 5, 1},
    {"DescendingBeyond", {1000, 100, 10}, {3, 2, 1}, 2000, 3},
    {"EqualAbscissasGiveTheirMean", {10, 100, 100}, {1, 2, 4}, 100, 3},
    {"BeforeEqualAbscissas", {10, 100, 100}, {1, 2, 4}, 55, 1.5},
    {"ComplexParts", {0, 10}, {Complex(1, -1), Complex(3, 1)}, 2.5, Complex(1.5, -0.5)},
    {"EmptyTable", {}, {}, 7, 1},
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class ComplexTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ComplexTable, Interpolates) {
    const TableCase& c = GetParam();
    EXPECT_EQ(InterpolateComplexTable(c.x, c.f, c.v), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Tables, ComplexTable, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

class SensorResponse : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        SetUpUnit(60);  // model 4001, CT on channel 7, 78 bins of 3.25 Hz
        g_CtCalFileName.Set(File("unit.ctc"));
    }
    /// Writes a CT calibration file whose range d answers d + 1 at 0 Hz and d + 2 at 1000 Hz.
    void WriteTables() {
        for (int d = 0; d < 3; ++d) {
            Daq().vCtCalFreq[d] = {0, 1000};
            Daq().vCtCalValue[d] = {Complex(d + 1, 0), Complex(d + 2, 0.5)};
        }
        ASSERT_EQ(Daq().WriteCTCalData(), 1);
    }
    const std::vector<Complex>& Ct() { return Daq().vCorrection[7]; }
};

TEST_F(SensorResponse, RangeTableBecomesTheCtCorrection) {
    WriteTables();
    Daq().EXTERNAL_CT_GAIN_CODE = 2;
    ASSERT_EQ(Daq().ApplyExternalSensorResponse(), 1);
    const double f = 50 * Daq().dDeltaF;
    EXPECT_NEAR(std::abs(Ct()[50] - (Complex(3, 0) + Complex(1, 0.5) * (f / 1000))), 0, 1e-12);
    EXPECT_EQ(Ct()[0], Complex(3, 0));
}

TEST_F(SensorResponse, CustomRangeAndMissingFileGiveNoCorrection) {
    WriteTables();
    Daq().EXTERNAL_CT_GAIN_CODE = 3;
    ASSERT_EQ(Daq().ApplyExternalSensorResponse(), 1);
    EXPECT_EQ(Ct()[50], Complex(1, 0)) << "the custom ratio has no table";

    g_CtCalFileName.Set(File("missing.ctc"));
    Daq().EXTERNAL_CT_GAIN_CODE = 0;
    ASSERT_EQ(Daq().ApplyExternalSensorResponse(), 1);
    EXPECT_EQ(Ct()[50], Complex(1, 0));
    EXPECT_THAT(Messages(), ElementsAre(::testing::HasSubstr("not found")));
}

TEST_F(SensorResponse, InvalidRangeStopsAndUnitsWithoutCtAreLeftAlone) {
    WriteTables();
    Daq().EXTERNAL_CT_GAIN_CODE = 4;
    EXPECT_EQ(Daq().ApplyExternalSensorResponse(), 0);
    EXPECT_THAT(Messages(), ElementsAre("Invalid External Current Sensor Setting"));

    SetUpUnit(42);
    std::fill(Daq().vCorrection[7].begin(), Daq().vCorrection[7].end(), Complex(5, 5));
    EXPECT_EQ(Daq().ApplyExternalSensorResponse(), 1);
    EXPECT_EQ(Daq().vCorrection[7][3], Complex(5, 5));
}

}  // namespace
