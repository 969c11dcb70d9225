#include <gtest/gtest.h>

#include <cmath>

#include "numeric/complexpoint3d.h"

namespace {

using Complex = std::complex<double>;

TEST(ComplexPoint3D, RealPointsGiveTheEuclideanResults) {
    const Point3D p(1, 2, 2), q(-3, 0.5, 4);
    const ComplexPoint3D cp(p), cq(q);
    EXPECT_EQ(cp.Length(), Complex(3.0, 0.0));
    EXPECT_EQ(cp.Dot(cq), Complex(p.Dot(q), 0.0));
    EXPECT_EQ(cp.Norm(), cp.Length().real());
    const ComplexPoint3D cross = cp.Cross(cq);
    const Point3D rc = p.Cross(q);
    EXPECT_EQ(cross.x, Complex(rc.x, 0.0));
    EXPECT_EQ(cross.z, Complex(rc.z, 0.0));
    EXPECT_NEAR(std::abs(cp.Distance(cq) - Complex(p.Distance(q), 0.0)), 0.0, 1e-15);
}

TEST(ComplexPoint3D, ComplexAndHermitianFamiliesDiffer) {
    ComplexPoint3D v({3, 0}, {0, 4}, {0, 0});
    EXPECT_EQ(v.SquaredLength(), Complex(-7, 0));
    EXPECT_NEAR(std::abs(v.Length() - Complex(0, std::sqrt(7.0))), 0.0, 1e-15) << "principal branch";
    EXPECT_EQ(v.Norm(), 5.0);

    ComplexPoint3D null({1, 0}, {0, 1}, {0, 0});
    EXPECT_EQ(null.Normalize(), Complex(0, 0)) << "complex length 0";
    EXPECT_EQ(null.x, Complex(1, 0)) << "left unchanged";
    EXPECT_NEAR(null.NormalizeByNorm(), std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(null.x.real(), 1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(null.y.imag(), 1 / std::sqrt(2.0), 1e-15);

    const ComplexPoint3D self = v.Cross(v);
    for (const Complex& c : {self.x, self.y, self.z})
        EXPECT_EQ(c, Complex(0, 0)) << "v × v is exactly 0";
}

TEST(ComplexPoint3D, DifferencesWithRealPoints) {
    const ComplexPoint3D v({1, 2}, {3, -4}, {5, 6});
    const Point3D p(1, 1, 1);
    const ComplexPoint3D member = v - p;
    EXPECT_EQ(member.y, Complex(2, -4)) << "the member keeps the imaginary parts";
    const ComplexPoint3D free = p - v;
    EXPECT_EQ(free.y, Complex(-2, 4)) << "the free form negates them";
    EXPECT_EQ((v * Complex(0, 1)).x, Complex(-2, 1));
    EXPECT_EQ((v / 2.0).z, Complex(2.5, 3));
}

}  // namespace
