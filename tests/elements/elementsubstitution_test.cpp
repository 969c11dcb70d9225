// The substitution options as the substitution form applies them, through the polygonal line's
// rows: lines into rods and conductors, outlines into lines, and the options that never substitute.

#include "elements/elementsubstitution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "elements/grd_polyline.h"
#include "elements/grd_prism.h"
#include "tests/elements/conductorfixture.h"

namespace elementtest {
namespace {

using ::testing::DoubleNear;
using ::testing::Pointwise;

// Builds each source line the way a stored record would be read: parameters in feet first,
// geometry from them, so SubstituteElement sees a fully formed element.
class Substitution : public ConductorTest {
protected:
    /// An open polygonal line through the vertices (feet).
    std::unique_ptr<Electrode> Line(const std::vector<Point3D>& feet) {
        auto line = Make<GRD_PolyLine>();
        // Six leading values come before the vertex count, then x, y, z per vertex; two vertices
        // therefore give 7 + 6 = 13 parameters.
        std::vector<double> p{1, 1, 1, -1, -1, -2, double(feet.size())};
        for (const Point3D& v : feet)
            p.insert(p.end(), {v.x, v.y, v.z});
        line->vParameters = p;
        line->nParameters = static_cast<int>(p.size());
        // Must follow both assignments above, since the geometry is worked out from the parameters
        // and their count.
        line->ParametersToGeometry();
        return line;
    }
};

// One substitution and its expected outcome; a type of -1 means SubstituteElement has to return
// null, and the parameter list is then left empty.
struct Row {
    const char* name;
    std::vector<Point3D> feet;
    int option;
    int type;  // -1: no element
    std::vector<double> parameters;
};

const Row kLineRows[] = {
    {"vertical: a rod of 10 ft",
     {{10, 20, -1}, {10, 20, -11}},
     0,
     ElementType::kSingleRod,
     {10, 20, 1, 10, 1}},
    {"flat at -1 ft: a conductor 1 ft deep",
     {{0, 0, -1}, {30, 0, -1}, {30, 10, -1}},
     0,
     ElementType::kPolylineConductor,
     {3, 1, 0, 0, 30, 0, 30, 10}},
    {"flat at +2 ft: a conductor 1.5 ft deep",
     {{0, 0, 2}, {30, 0, 2}, {30, 10, 2}},
     0,
     ElementType::kPolylineConductor,
     {3, 1.5, 0, 0, 30, 0, 30, 10}},
    {"0.05 ft of slope: nothing", {{0, 0, -1}, {30, 0, -1.05}, {30, 10, -1}}, 0, -1, {}},
    {"option 6 never substitutes", {{0, 0, -1}, {30, 0, -1}}, 6, -1, {}},
    {"option 7 never substitutes", {{0, 0, -1}, {30, 0, -1}}, 7, -1, {}},
    {"no option chosen", {{0, 0, -1}, {30, 0, -1}}, -1, -1, {}},
    {"an option past the list", {{0, 0, -1}, {30, 0, -1}}, 10, -1, {}},
};

TEST_F(Substitution, PolygonalLineRows) {
    for (const Row& r : kLineRows) {
        auto line = Line(r.feet);
        std::unique_ptr<Electrode> made = SubstituteElement(*line, r.option, {});
        // Rows that expect nothing stop here, before the pointer is dereferenced.
        if (r.type < 0) {
            EXPECT_EQ(made, nullptr) << r.name;
            continue;
        }
        ASSERT_NE(made, nullptr) << r.name;
        EXPECT_EQ(made->iType, r.type) << r.name;
        // Cuts the result to the length of the expected list, because Pointwise also demands equal
        // sizes. The rod row, for instance, compares x, y, depth 1, length 10 and the value after
        // them, and ignores what follows.
        made->vParameters.resize(r.parameters.size());
        EXPECT_THAT(made->vParameters, Pointwise(DoubleNear(1e-9), r.parameters)) << r.name;
    }
}

TEST_F(Substitution, OutlinesBecomePolygonalLines) {
    auto prism = Make<GRD_Prism>();
    // These vertices are in metres, so 3.048 becomes 10 in the expected parameters, which are in
    // feet.
    prism->SetVertices({{0, 0, -1}, {0, 3.048, -1}, {3.048, 3.048, -1}});
    std::unique_ptr<Electrode> made = SubstituteElement(*prism, 5, {});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->iType, ElementType::kPolygonalLine);
    // Six leading values and the count 3 are followed by the vertices in feet; their z is 0
    // although the prism's outline lies at -1.
    EXPECT_THAT(made->vParameters,
                Pointwise(DoubleNear(1e-9),
                          std::vector<double>{1, 1, 1, -1, -1, -2, 3, 0, 0, 0, 0, 10, 0, 10, 10, 0}));
    EXPECT_EQ(SubstituteElement(*Line({{0, 0, 0}, {1, 0, 0}}), 5, {}), nullptr) << "a line stays a line";
}

}  // namespace
}  // namespace elementtest
