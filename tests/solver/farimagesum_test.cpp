#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "solver/farimagesum.h"

namespace {

using Complex = std::complex<double>;

ImageTerm Term(int type, Complex depth, Complex amplitude) {
    ImageTerm term;
    term.iType = type;
    term.cDepth = depth;
    term.cAmplitude = amplitude;
    return term;
}

/// Re(A / sqrt(h2 + Δz²)) with the library's root and division, Δz the complex height of the image
/// centre above z.
double LibraryTerm(const ImageTerm& term, double z1, double z2, double z, double h2) {
    const Complex dz = (ImageHeight(term, z1) + ImageHeight(term, z2)) * 0.5 - z;
    return (term.cAmplitude / std::sqrt(h2 + dz * dz)).real();
}

// Images of every type, with centre distances R² of either sign of the real part (a large
// imaginary depth) and of the imaginary part, on the real axis, and near and far of the limit.
TEST(FarImageSum, AddsTheFarImagesAsTheLibraryFormulaDoes) {
    const std::vector<ImageTerm> terms = {
        Term(1, {-3.0, 0.5}, {0.4, -0.1}),    Term(2, {-1.0, -2.5}, {-0.3, 0.2}),
        Term(3, {-40.0, 1.0}, {0.1, 0.05}),   Term(4, {-2.0, 30.0}, {0.7, -0.6}),
        Term(4, {-2.0, -30.0}, {0.7, 0.6}),   Term(1, {-0.2, 0.0}, {1.0, 0.0}),
        Term(2, {-6.0, 12.0}, {-0.2, -0.9}),  Term(3, {-0.5, -0.5}, {0.3, 0.3}),
        Term(1, {-100.0, 5.0}, {0.02, 0.01}), Term(2, {-1.5, 18.0}, {-0.5, 0.4}),
    };
    const double z1 = -0.5, z2 = -1.5;
    struct View {
        const char* name;
        double z, h2, limit;
    };
    for (const View& view : {View{"all far", -0.5, 900.0, 2.0}, View{"some near", -1.0, 4.0, 20.0},
                             View{"on the vertical", -0.7, 0.0, 10.0}, View{"all near", -0.5, 1.0, 1e3}}) {
        SCOPED_TRACE(view.name);
        FarImageChunk chunk;
        bool ended = true;
        ASSERT_EQ(LoadFarImageChunk(terms.data(), terms.data() + terms.size(), z1, z2, view.z, chunk, ended),
                  static_cast<int>(terms.size()));
        EXPECT_FALSE(ended);
        const double sum = SumFarImages(chunk, view.h2, view.limit);
        double expected = 0.0, scale = 0.0;
        for (std::size_t k = 0; k < terms.size(); ++k) {
            const Complex dz = (ImageHeight(terms[k], z1) + ImageHeight(terms[k], z2)) * 0.5 - view.z;
            const bool far = std::abs(std::sqrt(view.h2 + dz * dz)) > view.limit;
            EXPECT_EQ(chunk.Near(static_cast<int>(k)), !far) << "image " << k;
            const double value = LibraryTerm(terms[k], z1, z2, view.z, view.h2);
            if (far)
                expected += value;
            scale = std::max(scale, std::fabs(value));
        }
        EXPECT_NEAR(sum, expected, 1e-14 * std::max(scale, 1e-300));
    }
}

// A term of a type outside 1..4 ends the images: loading stops before it. Long runs load in
// chunks.
TEST(FarImageSum, LoadsUpToAnInvalidTypeAndInChunks) {
    std::vector<ImageTerm> terms(3, Term(1, {-1.0, 0.5}, {1.0, 0.0}));
    terms.push_back(Term(0, {-1.0, 0.0}, {1.0, 0.0}));
    terms.push_back(Term(2, {-1.0, 0.0}, {1.0, 0.0}));
    FarImageChunk chunk;
    bool ended = false;
    EXPECT_EQ(LoadFarImageChunk(terms.data(), terms.data() + terms.size(), -1.0, -1.0, -1.0, chunk, ended),
              3);
    EXPECT_TRUE(ended);

    const std::vector<ImageTerm> many(FarImageChunk::kSize + 5, Term(3, {-2.0, 1.0}, {0.5, 0.5}));
    EXPECT_EQ(LoadFarImageChunk(many.data(), many.data() + many.size(), -1.0, -1.0, -1.0, chunk, ended),
              FarImageChunk::kSize);
    EXPECT_FALSE(ended);
}

}  // namespace

// Shifted copies of a segment seen from another: beyond the limit the value is L·L_Q / d of the
// centres, within it NaN (the caller integrates those copies).
TEST(FarImageSum, FarCopiesArePointsAndNearOnesAreMarked) {
    const double h2 = 9.0, zp = -0.5, zq = -1.0, limit = 5.0, product = 2.0;
    const std::vector<double> dz1 = {0.0, 1.0, -20.0, 30.0, 4.0, -1.0, 0.5};
    const std::vector<double> dz2 = {0.0, 1.0, -22.0, 28.0, 6.0, -1.0, -6.5};
    std::vector<double> value(dz1.size());
    FarCopyValues(dz1.data(), dz2.data(), static_cast<int>(dz1.size()), h2, zp, zq, limit, product,
                  value.data());
    for (std::size_t t = 0; t < dz1.size(); ++t) {
        const double dz = zp - (zq + 0.5 * (dz1[t] + dz2[t]));
        const double d = std::sqrt(h2 + dz * dz);
        if (d > limit)
            EXPECT_DOUBLE_EQ(value[t], product / d) << "copy " << t;
        else
            EXPECT_TRUE(std::isnan(value[t])) << "copy " << t << " at " << d;
    }
}
