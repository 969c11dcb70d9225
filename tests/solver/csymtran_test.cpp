#include "solver/csymtran.h"

#include <gtest/gtest.h>

#include <complex>

namespace {

using Complex = std::complex<double>;

constexpr double kNine = 2e-9;  // the rotation a is held to nine decimals

/// A symmetric phase impedance matrix of a transposed line: self Zs, mutual Zm.
void SetTransposed(Complex** z, Complex zs, Complex zm) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            z[i][j] = i == j ? zs : zm;
}

TEST(SymmetricalComponents, TransformsAreInversesToNineDigits) {
    CSymTran t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Complex sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += t.mA[i][k] * t.mAinv[k][j];
            EXPECT_NEAR(std::abs(sum - Complex(i == j ? 1.0 : 0.0)), 0.0, kNine) << i << j;
        }
}

// Fortescue: a transposed line's phase matrix diagonalises to Z1 = Z2 = Zs - Zm, Z0 = Zs + 2 Zm, in
// the column order positive, negative, zero.
TEST(SymmetricalComponents, TransposedLineDiagonalises) {
    CSymTran t;
    const Complex zs(0.3, 1.2), zm(0.1, 0.5);
    SetTransposed(t.mZabc, zs, zm);
    ASSERT_EQ(t.PhaseToSequence(), 1);
    const Complex expected[3] = {zs - zm, zs - zm, zs + 2.0 * zm};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(std::abs(t.mZ012[i][j] - (i == j ? expected[i] : 0.0)), 0.0, 1e-8) << i << j;
            EXPECT_NEAR(std::abs(t.mY012[i][j] - (i == j ? 1.0 / expected[i] : 0.0)), 0.0, 1e-8) << i << j;
        }
    // And back: the sequence matrix returns the phase matrix and its inverse.
    CSymTran back;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            back.mZ012[i][j] = t.mZ012[i][j];
    ASSERT_EQ(back.SequenceToPhase(), 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(std::abs(back.mZabc[i][j] - (i == j ? zs : zm)), 0.0, 1e-8);
            EXPECT_NEAR(std::abs(back.mYabc[i][j] - t.mYabc[i][j]), 0.0, 1e-8);
        }
    ASSERT_EQ(back.SequenceToPhaseAdmittance(), 1);
    EXPECT_NEAR(std::abs(back.mYabc[0][1] - t.mYabc[0][1]), 0.0, 1e-8);
}

TEST(SymmetricalComponents, SingularPhaseMatrixLeavesTheSequenceMatricesAlone) {
    CSymTran t;
    SetTransposed(t.mZabc, 1.0, 1.0);
    t.mZ012[0][0] = 7.0;
    t.mY012[2][2] = 5.0;
    EXPECT_EQ(t.PhaseToSequence(), 0);
    EXPECT_EQ(t.mZ012[0][0], Complex(7.0));
    EXPECT_EQ(t.mY012[2][2], Complex(5.0));
    EXPECT_EQ(t.ClearSequenceImpedance(), 1);
    EXPECT_EQ(t.mZ012[0][0], Complex(0.0));
}

TEST(SymmetricalComponents, VectorsAndBlocksRoundTrip) {
    CSymTran t;
    const Complex a(-0.5, 0.866025404);
    const Complex va = std::polar(1.0, 0.2);
    const Complex phases[3] = {va, a * a * va, a * va};
    Complex sequence[3], again[3];
    t.VectorToSequence(phases, sequence);
    EXPECT_NEAR(std::abs(sequence[0] - va), 0.0, kNine) << "positive sequence first";
    EXPECT_NEAR(std::abs(sequence[1]) + std::abs(sequence[2]), 0.0, kNine);
    t.VectorToPhase(sequence, again);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::abs(again[i] - phases[i]), 0.0, kNine);

    // A 6 × 6 matrix of two transposed blocks: each block diagonalises on its own.
    Complex storage[6][6], result[6][6];
    Complex* m[6];
    Complex* out[6];
    for (int i = 0; i < 6; ++i) {
        m[i] = storage[i];
        out[i] = result[i];
        for (int j = 0; j < 6; ++j)
            storage[i][j] = (i % 3 == j % 3 ? 2.0 : 0.5) * (i / 3 == j / 3 ? 1.0 : 0.25);
    }
    t.BlockMatrixToSequence(m, out, 2);
    EXPECT_NEAR(std::abs(result[3][0] - 0.25 * 1.5), 0.0, kNine);
    EXPECT_NEAR(std::abs(result[5][5] - 3.0), 0.0, kNine);
    EXPECT_NEAR(std::abs(result[1][2]), 0.0, kNine);
    Complex back[6][6];
    Complex* backRows[6];
    for (int i = 0; i < 6; ++i)
        backRows[i] = back[i];
    t.BlockMatrixToPhase(out, backRows, 2);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(std::abs(back[i][j] - storage[i][j]), 0.0, 1e-8);
}

}  // namespace
