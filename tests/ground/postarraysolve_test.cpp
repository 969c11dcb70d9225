// A long fence solved in the model's soil: in equivalent mode the solver sees one buried conductor
// along the fence at 1.5 ft, of the fence's equivalent diameter, instead of its posts.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/lengthunits.h"
#include "elements/grd_ge04.h"
#include "ground/m139data.h"
#include "library/clbe.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

class PostArraySolve : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        m_savedLibrary = g_Lbe.sLibraryDir;
        g_Lbe.sLibraryDir = common::InstallRoot() + "APPS/LBE/";
        m_model.vSoilLayers = {SoilLayer{0.0, kResistivity}};
        m_model.bSoilRead = 1;
        m_model.bElementsRead = 1;
    }
    void TearDown() override {
        g_Lbe.sLibraryDir = m_savedLibrary;
        GroundTest::TearDown();
    }
    /// A straight fence of `feet` on the model, posts 2.5 ft deep at 10 ft, with the equivalent
    /// diameter `diameter` (metres).
    GRD_GE04* Fence(double feet, double diameter) {
        auto element = CreateElement(GRD_GE04::kType, &m_model);
        element->vParameters = {2.5, 10.5, 10, 2, 0, 0, feet, 0, std::log(diameter)};
        element->nParameters = static_cast<int>(element->vParameters.size());
        element->ParametersToGeometry();
        element->UpdateConductorRadius();
        return static_cast<GRD_GE04*>(m_model.AppendElement(std::move(element)));
    }
    double Resistance(Electrode& element) {
        double r = 0.0;
        EXPECT_EQ(static_cast<ElementHost&>(m_model).ComputeSingleElementResistance(element, r), 1)
            << ::testing::PrintToString(Messages());
        return r;
    }

    static constexpr double kResistivity = 100.0;
    ScopedRealClasses m_classes;
    std::string m_savedLibrary;
};

/// Dwight's resistance of a horizontal wire of length l and radius a buried h deep in uniform soil.
double BuriedWire(double rho, double l, double a, double h) {
    return rho / (2 * std::numbers::pi * l) *
           (std::log(2 * l / a) + std::log(l / h) - 2 + 2 * h / l - h * h / (l * l));
}

TEST_F(PostArraySolve, LongFenceInEquivalentModeSolvesAsItsEquivalentConductor) {
    const double feet = 300.0;
    const double length = feet * kMetresPerFoot;
    m_model.GetOptions().iEquivalentMode = 1;
    for (double diameter : {1.0, 0.05}) {
        GRD_GE04* fence = Fence(feet, diameter);
        const double expected = BuriedWire(kResistivity, length, diameter / 2, GRD_GE04::kEquivalentDepth);
        EXPECT_NEAR(Resistance(*fence), expected, 0.03 * expected) << "diameter " << diameter;
        m_model.DeleteElementAt(m_model.GetElementCount() - 1);
    }
    // Post by post the fence is thirty-one 2.5 ft rods: its resistance is neither of the above.
    m_model.GetOptions().iEquivalentMode = 0;
    GRD_GE04* fence = Fence(feet, 1.0);
    const double posts = Resistance(*fence);
    EXPECT_GT(std::fabs(posts - BuriedWire(kResistivity, length, 0.5, GRD_GE04::kEquivalentDepth)),
              0.1 * posts);
}

TEST_F(PostArraySolve, PostsBeyondTheSegmentationsLimitAreRefusedBeforeOneIsLaid) {
    // Each of eleven spans holds its most posts at this spacing: together they are more segments
    // than a segmentation may make, which the solver says before it lays any of them.
    auto element = CreateElement(GRD_GE04::kType, &m_model);
    std::vector<double> p = {2.5, 10.5, 0.01, 12};
    for (int k = 0; k <= 11; ++k)
        p.insert(p.end(), {200.0 * k, 0.0});
    element->vParameters = p;
    element->nParameters = static_cast<int>(p.size());
    element->ParametersToGeometry();
    GRD_GE04* fence = static_cast<GRD_GE04*>(m_model.AppendElement(std::move(element)));
    double r = 0.0;
    EXPECT_EQ(static_cast<ElementHost&>(m_model).ComputeSingleElementResistance(*fence, r), 0);
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("would make 220013 segments, and the model more than the 200000 a "
                                    "segmentation may make"),
              std::string::npos)
        << messages.front();
}

}  // namespace
}  // namespace groundtest
