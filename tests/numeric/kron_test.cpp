#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "numeric/ccmatrix.h"
#include "numeric/ccvector.h"
#include "numeric/cmatrix.h"
#include "numeric/cspatrix.h"
#include "numeric/cvector.h"
#include "numeric/debugdumps.h"
#include "numeric/kronreduction.h"
#include "testsupport.h"

namespace {

using numeric_test::Recording;
using Complex = std::complex<double>;

CMatrix Chain() {  // nodal matrix of a three-node chain
    CMatrix m(3, 3);
    const double v[3][3] = {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.entry[i][j] = v[i][j];
    return m;
}

CCMatrix Numbered(int n) {
    CCMatrix m(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m.entry[i][j] = Complex(1 + i * n + j, 0.5 * j);
    return m;
}

TEST(Kron, EliminatedNodeLeavesTheSchurComplement) {
    Recording ui;
    CMatrix m = Chain();
    std::vector<int> one = {1};
    ASSERT_TRUE(m.KronElim(one, true));
    EXPECT_DOUBLE_EQ(m.entry[0][0], 1.5);
    EXPECT_DOUBLE_EQ(m.entry[0][2], -0.5);
    EXPECT_DOUBLE_EQ(m.entry[2][0], -0.5);
    EXPECT_DOUBLE_EQ(m.entry[2][2], 1.5);
    EXPECT_DOUBLE_EQ(m.entry[1][1], 2.0) << "the eliminated node keeps its stale row";

    CMatrix last = Chain();
    ASSERT_EQ(last.KronLast(1, true), 1);
    ASSERT_EQ(last.nrows, 2);
    EXPECT_DOUBLE_EQ(last.entry[0][0], 2.0);
    EXPECT_DOUBLE_EQ(last.entry[1][1], 1.5);

    // Both list entries gone in one call equals eliminating them one after the other.
    CMatrix listed = Chain();
    std::vector<int> two = {2, 0};
    ASSERT_TRUE(listed.KronElim(two, false));
    EXPECT_EQ(two, (std::vector<int>{0, 2}));
    CMatrix stepwise = Chain();
    ASSERT_EQ(stepwise.KronElim(2, false), 1);
    ASSERT_EQ(stepwise.KronElim(0, false), 1);
    EXPECT_DOUBLE_EQ(listed.entry[1][1], stepwise.entry[1][1]);
    EXPECT_DOUBLE_EQ(listed.entry[1][1], 1.0);  // 2 - 1/2 - 1/2
}

TEST(Kron, ZeroPivotsAreRefusedAndTheMatrixKept) {
    // The single-node and last-node forms once divided by a zero pivot and filled the matrix with
    // infinities; they now refuse it like the list form.
    Recording ui;
    CMatrix m = Chain();
    m.entry[1][1] = 0.0;
    std::vector<int> one = {1};
    EXPECT_FALSE(m.KronElim(one, false));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(m.KronElim(one, true));
    EXPECT_EQ(m.KronElim(1, true), 0);
    m.entry[2][2] = 0.0;
    EXPECT_EQ(m.KronLast(1, true), 0);
    EXPECT_EQ(m.nrows, 3);
    EXPECT_DOUBLE_EQ(m.entry[0][1], -1.0);
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"Singularity in CMatrix::KronElim()",
                                                       "Singularity in CMatrix::KronElim()",
                                                       "Singularity in CMatrix::KronLast()"}));
    CCMatrix c = Numbered(2);
    c.entry[1][1] = 0.0;
    EXPECT_EQ(KronElimination(c.entry, 2, 1), 0);
    EXPECT_EQ(c.entry[0][0], Complex(1, 0));
    EXPECT_EQ(KronElimination(c.entry, 2, 2), 0);
}

TEST(Kron, DeKronRecoversTheEliminatedVoltages) {
    Recording ui;
    CCMatrix y(2, 2);
    y.entry[0][0] = 2.0;
    y.entry[0][1] = -1.0;
    y.entry[1][0] = -1.0;
    y.entry[1][1] = 2.0;
    CCMatrix r;
    ASSERT_TRUE(y.DeKronLast(1, r, true));
    ASSERT_EQ(r.nrows, 1);
    ASSERT_EQ(r.ncols, 1);
    EXPECT_NEAR(std::abs(r.entry[0][0] - Complex(-0.5, 0)), 0.0, 1e-15);
    EXPECT_FALSE(y.DeKronLast(0, r, true));
    EXPECT_EQ(ui.Messages().back(), "ERROR: nelim <= 0 in CCMatrix::DeKronLast()");
}

TEST(NodeJoins, CollapseCombineAndRanges) {
    Recording ui;
    CMatrix ones(3, 3);
    ones.Ones();
    ASSERT_EQ(ones.Collapse(2), 1);
    ASSERT_EQ(ones.nrows, 2);
    EXPECT_EQ(ones.entry[0][1], 2.0);
    EXPECT_EQ(ones.entry[1][0], 2.0);
    EXPECT_EQ(ones.entry[1][1], 4.0);

    CCMatrix m = Numbered(3);
    const CCMatrix original = Numbered(3);
    ASSERT_EQ(m.CombineNodes(2, 0), 1);
    ASSERT_EQ(m.nrows, 2);
    const auto a = original.entry;
    EXPECT_EQ(m.entry[0][0], a[0][0] + a[0][2] + a[2][0] + a[2][2]);
    EXPECT_EQ(m.entry[1][1], a[1][1]);
    EXPECT_EQ(m.entry[0][1], a[0][1] + a[2][1]);

    CCMatrix four = Numbered(4);
    ASSERT_EQ(four.CombineNodeRange(1, 3), 1);
    ASSERT_EQ(four.nrows, 3);
    const CCMatrix o4 = Numbered(4);
    EXPECT_EQ(four.entry[1][1], o4.entry[1][1] + o4.entry[1][2] + o4.entry[2][1] + o4.entry[2][2]);
    EXPECT_EQ(four.entry[2][2], o4.entry[3][3]);
    EXPECT_EQ(four.CombineNodeRange(2, 1), 0);
    EXPECT_EQ(ui.Messages().back(), "Invalid Argument Range (node1 >= node2) in CCMatrix::CombineNodeRange");

    CCVector v(3);
    v.entry[0] = 1.0;
    v.entry[1] = 2.0;
    v.entry[2] = 4.0;
    ASSERT_EQ(v.CombineNodes(0, 2), 1);
    EXPECT_EQ(v.nsize, 2);
    EXPECT_EQ(v.entry[0], Complex(5, 0));
}

TEST(NodeMaps, ContractExpandAndDistribute) {
    Recording ui;
    CCMatrix m = Numbered(3);
    const CCMatrix original = Numbered(3);
    const std::vector<int> index = {0, 0, 1};
    ASSERT_EQ(m.Contract(index), 1);
    ASSERT_EQ(m.nrows, 2);
    const auto a = original.entry;
    const Complex joined = a[0][0] + a[0][1] + a[1][0] + a[1][1];
    EXPECT_EQ(m.entry[0][0], joined);
    CCMatrix contracted(m);
    ASSERT_EQ(m.Expand(index), 1);
    ASSERT_EQ(m.nrows, 3);
    EXPECT_EQ(m.entry[0][1], joined / 4.0);
    ASSERT_EQ(m.Contract(index), 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_NEAR(std::abs(m.entry[i][j] - contracted.entry[i][j]), 0.0, 1e-12);

    CCMatrix big(4, 4);
    CCMatrix b = Numbered(2);
    ASSERT_EQ(big.Distribute(b, {3, 1}), 1);
    EXPECT_EQ(big.entry[3][3], b.entry[0][0]);
    EXPECT_EQ(big.entry[3][1], b.entry[0][1]);
    EXPECT_EQ(big.entry[1][3], b.entry[1][0]);
    EXPECT_EQ(big.entry[1][1], b.entry[1][1]);
    EXPECT_EQ(big.Distribute(b, {4, 1}), 0);
    EXPECT_EQ(ui.Messages().back(), "Invalid index vector in CCMatrix::Distribute");
}

TEST(DebugDumps, TripletImageSumsRepeatsAndReportsOutsiders) {
    CMatrix image;
    std::string report;
    const std::vector<SpatrixTriplet> triplets = {{0, 1, 2.0}, {0, 1, 3.0}, {5, -1, 1.0}, {1, 0, 4.0}};
    ASSERT_TRUE(numeric::detail::BuildTripletDump(2, 2, triplets, image, report));
    EXPECT_EQ(image.entry[0][1], 5.0);
    EXPECT_EQ(image.entry[1][0], 4.0);
    EXPECT_EQ(report,
              "Index Out-of-Bounds at Entry 2: iRow = 5\nIndex Out-of-Bounds at Entry 2: iCol = -1\n");
    std::string none;
    EXPECT_FALSE(numeric::detail::BuildTripletDump(0, 3, triplets, image, none));
    CVector v;
    std::string vreport;
    numeric::detail::BuildSparseVectorDump(3, {{2, 1.5}, {3, 1.0}}, v, vreport);
    EXPECT_EQ(v.entry[2], 1.5);
    EXPECT_EQ(vreport, "Index Out-of-Bounds at Entry 1: iRow = 3\n");
}

}  // namespace
