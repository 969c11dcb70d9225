#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "numeric/layoutcopies.h"

namespace {

using numeric::detail::CopyLowerRowsToRows;
using numeric::detail::CopyLowerToRows;
using numeric::detail::CopyScaledToColumns;
using numeric::detail::CopyUnscaledToRows;
using numeric::detail::CopyUpperToLowerColumns;
using numeric::detail::CopyUpperToLowerRows;
using numeric::detail::MirrorUpperToLower;

// Rows of one block with a gap after each row, so that a copy that runs past a row's end shows.
template <class T>
struct Rows {
    Rows(int n, T fill) : n(n), stride(n + 3), data(static_cast<std::size_t>(n) * stride, fill) { Point(); }
    Rows(const Rows& other) : n(other.n), stride(other.stride), data(other.data) { Point(); }
    void Point() {
        rows.resize(n);
        for (int i = 0; i < n; ++i)
            rows[i] = data.data() + static_cast<std::size_t>(i) * stride;
    }
    T& operator()(int i, int j) { return rows[i][j]; }
    int n;
    int stride;
    std::vector<T> data;
    std::vector<T*> rows;
};

std::vector<double> Random(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    std::vector<double> v(count);
    for (auto& x : v)
        x = u(random);
    return v;
}

std::size_t At(int i, int j, int n) {
    return static_cast<std::size_t>(j) * n + i;
}

// Orders around the tiles (16 rows by 64 columns) and the blocks of two or four rows and columns
// taken at once (70 leaves two rows and two columns after the blocks of four); 1500 is large enough
// for the copies to be shared between threads on an idle machine.
class LayoutCopies : public ::testing::TestWithParam<int> {};

TEST_P(LayoutCopies, ScaledCopyIsTheScaledTransposeWithEachRowsScale) {
    const int n = GetParam();
    const unsigned seed = 500u + n;
    const std::vector<double> values = Random(static_cast<std::size_t>(n) * n, seed);
    Rows<double> a(n, 7.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a(i, j) = values[static_cast<std::size_t>(i) * n + j];
    const int zeroRow = n / 2;
    std::fill(a.rows[zeroRow], a.rows[zeroRow] + n, 0.0);
    std::vector<double> c(static_cast<std::size_t>(n) * n, -1.0), scale(n, -1.0);
    CopyScaledToColumns(a.rows.data(), n, c.data(), scale.data());
    int wrong = 0;
    for (int i = 0; i < n; ++i) {
        double largest = 0.0;
        for (int j = 0; j < n; ++j)
            largest = std::max(largest, std::fabs(a(i, j)));
        const double expected = largest == 0.0 ? 0.0 : 1.0 / largest;
        EXPECT_EQ(scale[i], expected) << "row " << i << ", seed " << seed;
        for (int j = 0; j < n; ++j)
            wrong += c[At(i, j, n)] != expected * a(i, j);
    }
    EXPECT_EQ(wrong, 0) << "elements differing from scale[i]·a[i][j], seed " << seed;
}

TEST_P(LayoutCopies, UnscaledRowsUndoTheScalesBelowTheDiagonalAndOnAndAboveIt) {
    const int n = GetParam();
    const unsigned seed = 600u + n;
    const std::vector<double> c = Random(static_cast<std::size_t>(n) * n, seed);
    std::vector<double> d = Random(n, seed + 1);
    for (auto& v : d)
        v = 0.5 + std::fabs(v);
    Rows<double> a(n, 7.0);
    CopyUnscaledToRows(c.data(), n, d.data(), a.rows.data());
    int wrong = 0;
    for (int i = 0; i < n; ++i) {
        const double inverse = 1.0 / d[i];
        for (int j = 0; j < n; ++j) {
            const double expected = j < i ? c[At(i, j, n)] * (d[j] * inverse) : c[At(i, j, n)] * inverse;
            wrong += a(i, j) != expected;
        }
        for (int j = n; j < a.stride; ++j)
            wrong += a.rows[i][j] != 7.0;
    }
    EXPECT_EQ(wrong, 0) << "elements differing from the unscaled factors, or written past a row; seed "
                        << seed;
}

template <class T>
T Value(double v, double w) {
    if constexpr (std::is_same_v<T, double>)
        return v;
    else
        return T(v, w);
}

// The Cholesky copies: the upper triangle into the lower columns, and the lower columns back into
// the lower triangle of the rows, for every count of finished columns from none to all.
template <class T>
void CheckTriangleCopies(int n, unsigned seed) {
    const std::vector<double> values = Random(2 * static_cast<std::size_t>(n) * n, seed);
    Rows<T> a(n, Value<T>(7.0, 7.0));
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            const std::size_t k = 2 * (static_cast<std::size_t>(i) * n + j);
            a(i, j) = Value<T>(values[k], values[k + 1]);
        }
    std::vector<T> m(static_cast<std::size_t>(n) * n, Value<T>(-1.0, -1.0));
    CopyUpperToLowerColumns(a.rows.data(), n, m.data());
    int wrong = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            wrong += m[At(i, j, n)] != (i >= j ? a(j, i) : Value<T>(-1.0, -1.0));
    EXPECT_EQ(wrong, 0) << "upper triangle into the lower columns, order " << n << ", seed " << seed;

    for (int columns : {0, 1, n / 2 + 1, n - 1, n}) {
        if (columns > n)
            continue;
        Rows<T> b(a);
        CopyLowerToRows(m.data(), n, columns, b.rows.data());
        int off = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < b.stride; ++j) {
                const bool copied = j < std::min(i, columns);
                const T expected =
                    copied ? m[At(i, j, n)] : a.data[static_cast<std::size_t>(i) * a.stride + j];
                off += b.data[static_cast<std::size_t>(i) * b.stride + j] != expected;
            }
        EXPECT_EQ(off, 0) << "lower columns into the rows, " << columns << " of " << n << " columns, seed "
                          << seed;
    }
}

TEST_P(LayoutCopies, TriangleCopiesMoveOnlyTheirTriangle) {
    const int n = GetParam();
    CheckTriangleCopies<double>(n, 700u + n);
    CheckTriangleCopies<std::complex<double>>(n, 800u + n);
}

// The row-major triangle copies: the upper triangle mirrored into the lower one where it is (the
// whole block, or its leading half as a factorisation reloads it), into the lower triangle of a
// row-major matrix with a leading dimension above the order, and that lower triangle back into the
// rows for every count of finished columns.
TEST_P(LayoutCopies, RowTriangleCopiesMoveOnlyTheirTriangle) {
    const int n = GetParam();
    const unsigned seed = 900u + n;
    const std::vector<double> values = Random(2 * static_cast<std::size_t>(n) * n, seed);
    Rows<double> a(n, 7.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a(i, j) = values[static_cast<std::size_t>(i) * n + j];
    auto before = [&](int i, int j) { return a.data[static_cast<std::size_t>(i) * a.stride + j]; };

    for (int order : {n, n / 2}) {
        Rows<double> mirrored(a);
        MirrorUpperToLower(mirrored.rows.data(), order);
        int wrong = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < a.stride; ++j)
                wrong += mirrored.rows[i][j] != (j < i && i < order ? a(j, i) : before(i, j));
        EXPECT_EQ(wrong, 0) << "upper into lower in place, leading " << order << " of " << n << ", seed "
                            << seed;
    }

    Rows<double> m(n, -1.0);
    CopyUpperToLowerRows(a.rows.data(), n, m.data.data(), m.stride);
    int wrong = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m.stride; ++j)
            wrong += m.rows[i][j] != (j <= i ? a(j, i) : -1.0);
    EXPECT_EQ(wrong, 0) << "upper triangle and diagonal into the lower rows, seed " << seed;

    for (int columns : {0, 1, n / 2 + 1, n - 1, n}) {
        if (columns > n)
            continue;
        Rows<double> b(a);
        CopyLowerRowsToRows(m.data.data(), n, m.stride, columns, b.rows.data());
        int off = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < b.stride; ++j)
                off += b.rows[i][j] != (j < std::min(i, columns) ? m.rows[i][j] : before(i, j));
        EXPECT_EQ(off, 0) << "lower rows into the rows, " << columns << " of " << n << " columns, seed "
                          << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, LayoutCopies, ::testing::Values(1, 2, 3, 17, 64, 65, 70, 131, 1500),
                         [](const auto& info) { return "Order" + std::to_string(info.param); });

}  // namespace
