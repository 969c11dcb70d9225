#include <gtest/gtest.h>

#include <complex>
#include <string>

#include "geometry/point3d.h"
#include "numeric/quadtermrecord.h"
#include "numeric/rawarrays.h"

namespace {

using Complex = std::complex<double>;

TEST(RawArrays, EmptyDimensionsGiveNullAndNullIsReleased) {
    EXPECT_EQ(NewRealArray2D(0, 5), nullptr);
    EXPECT_EQ(NewRealArray2D(5, 0), nullptr);
    EXPECT_EQ(NewRealArray1D(0), nullptr);
    EXPECT_EQ(NewComplexSquareArray(0), nullptr);
    FreeRealArray2D(nullptr);
    FreeRealArray1D(nullptr);
    FreeStringArray2D(nullptr);
    FreeRealArray3D(nullptr);
}

TEST(RawArrays, LayoutRowCountAndSeparateZeroedRows) {
    double** a = NewRealArray2D(3, 4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(RawArrayRows(a), 3) << "the row count sits before the row pointers";
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(a[i][j], 0.0);
    a[2][3] = 5.0;
    double** t = NewRealSquareArray(3);
    t[0][1] = 1;
    t[1][0] = 2;
    t[2][0] = 3;
    double** tt = TransposeRealSquareArray(3, t);
    double** back = TransposeRealSquareArray(3, tt);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(back[i][j], t[i][j]) << "transposed twice";
    Complex** c = RealToComplexArray2D(3, 4, a);
    EXPECT_EQ(c[2][3], Complex(5.0, 0.0));
    EXPECT_EQ(c[2][3].imag(), 0.0);
    FreeComplexArray2D(c);
    FreeRealArray2D(back);
    FreeRealArray2D(tt);
    FreeRealArray2D(t);
    FreeRealArray2D(a);
}

TEST(RawArrays, OneBasedViewRoundTripsBitForBit) {
    const int n = 4;
    double** a = NewRealSquareArray(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] = 10 * i + j;
    double** const handle = a;
    double* const rows[] = {a[0], a[1], a[2], a[3]};
    ToOneBased(a);
    EXPECT_EQ(a[1][1], 0.0) << "a[1][1] is the former a[0][0]";
    EXPECT_EQ(a[n][n], 33.0);
    ToZeroBased(a);
    EXPECT_EQ(a, handle);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(a[i], rows[i]);
    FreeRealArray2D(a);

    Complex** c = NewComplexArray2D(2, 3);
    c[1][2] = {1, 2};
    ToOneBased(c);
    EXPECT_EQ(c[2][3], Complex(1, 2));
    ToZeroBased(c);
    FreeComplexArray2D(c);
    double** none = nullptr;
    ToOneBased(none);
    EXPECT_EQ(none, nullptr);
}

TEST(RawArrays, StringsPointsAndThreeDimensions) {
    std::string** s = NewStringArray2D(2, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(s[i][j].empty());
    s[1][2] = std::string(100, 'x');  // a heap text, released with the array
    FreeStringArray2D(s);
    Point3D** p = NewPoint3DSquareArray(2);
    EXPECT_EQ(p[1][1].z, 0.0);
    FreePoint3DArray2D(p);
    double*** cube = NewRealArray3D(2, 3, 4);
    cube[1][2][3] = 7.0;
    EXPECT_EQ(cube[0][0][0], 0.0);
    FreeRealArray3D(cube);
    double*** empty = NewRealArray3D(0, 3, 4);
    EXPECT_NE(empty, nullptr) << "a zero dimension still gives a header";
    FreeRealArray3D(empty);
}

TEST(TermList, KeepsElementsAboveEpsilonInRowOrder) {
    double** a = NewRealSquareArray(2);
    a[0][1] = 1e-17;
    a[1][0] = 2.0;
    int count = -5;
    QuadTermRecord* terms = DenseToTermList(a, 2, 2, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(terms[0].i, 1);
    EXPECT_EQ(terms[0].j, 0);
    EXPECT_EQ(terms[0].k, -1);
    EXPECT_EQ(terms[0].coefficient, 2.0);
    delete[] terms;
    a[1][0] = 0.0;
    EXPECT_EQ(DenseToTermList(a, 2, 2, &count), nullptr);
    EXPECT_EQ(count, 0);
    count = 9;
    EXPECT_EQ(DenseToTermList(nullptr, 2, 2, &count), nullptr);
    EXPECT_EQ(count, 9) << "a null array leaves the count alone";
    FreeRealArray2D(a);
}

}  // namespace
