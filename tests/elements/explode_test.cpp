// Explosion into single conductors hands over all the pieces or none.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "elements/elementfactory.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge06.h"
#include "elements/grd_ge09.h"
#include "elements/grd_ge10.h"
#include "elements/grd_ge11.h"
#include "elements/grd_ge12.h"
#include "tests/elements/conductorfixture.h"

namespace {

using Pieces = std::vector<std::unique_ptr<Electrode>>;

/// Pieces the failing conductor classes still make before they give out.
int g_piecesLeft = 0;

// Stands in for a conductor class whose creation fails partway. The counter drops on failing calls
// too: from 1, the first call makes a piece and leaves 0, the second gives null and leaves -1. It
// must be set again before each use.
template <typename Class>
std::unique_ptr<Electrode> MakeUntilSpent(ElementHost* host) {
    return g_piecesLeft-- > 0 ? std::make_unique<Class>(host) : nullptr;
}

// These tests replace entries of the shared class registry, so the real classes are registered
// again afterwards, even when an assertion ended the test early.
class Explosions : public elementtest::ConductorTest {
protected:
    void TearDown() override {
        RegisterElementClasses();
        ConductorTest::TearDown();
    }
};

TEST_F(Explosions, APieceThatCannotBeMadeLeavesTheListAsItWas) {
    const struct {
        const char* name;
        std::unique_ptr<Electrode> (*make)(ElementHost*);
    } kCases[] = {
        {"rectangular mat",
         [](ElementHost* h) -> std::unique_ptr<Electrode> { return std::make_unique<GRD_GE01>(h); }},
        {"non-uniform mat",
         [](ElementHost* h) -> std::unique_ptr<Electrode> { return std::make_unique<GRD_GE06>(h); }},
        {"bare foot",
         [](ElementHost* h) -> std::unique_ptr<Electrode> {
             // A repeated point (no piece), a level run and a sloped one.
             auto foot = std::make_unique<GRD_GE09>(h);
             // The vertex count, then x, y, z in feet for each of four points; the first two are
             // equal.
             foot->vParameters = {4, 0, 0, -1.5, 0, 0, -1.5, 10, 0, -1.5, 10, 0, -5};
             foot->ParametersToGeometry();
             return foot;
         }},
        {"polyline",
         [](ElementHost* h) -> std::unique_ptr<Electrode> {
             auto polyline = std::make_unique<GRD_GE11>(h);
             polyline->vParameters = {3, 1.5, 0, 0, 10, 0, 10, 10};
             polyline->ParametersToGeometry();
             return polyline;
         }},
        {"ring", [](ElementHost* h) -> std::unique_ptr<Electrode> { return std::make_unique<GRD_GE12>(h); }},
    };
    for (const auto& c : kCases) {
        // The preceding case left the failing classes in place, and the complete explosion below
        // needs the real ones.
        RegisterElementClasses();
        const std::unique_ptr<Electrode> element = c.make(&m_host);
        Pieces whole;
        ASSERT_EQ(element->Explode(&whole), 1) << c.name;
        // With a single piece the failure after the first one would not occur.
        ASSERT_GE(whole.size(), 2u) << c.name;

        // The conductor classes give out after the first piece.
        RegisterElementClass(GRD_GE02::kType, &MakeUntilSpent<GRD_GE02>);
        // Sloped runs, as in the bare foot, become this class instead of the level conductor, so
        // both have to fail.
        RegisterElementClass(GRD_GE10::kType, &MakeUntilSpent<GRD_GE10>);
        g_piecesLeft = 1;
        Pieces list;
        // An element already in the list shows that a failed explosion removes its own pieces and
        // nothing else; the raw pointer proves it is the same object.
        list.push_back(std::make_unique<GRD_GE02>(&m_host));
        const Electrode* before = list.front().get();
        EXPECT_EQ(element->Explode(&list), 0) << c.name;
        ASSERT_EQ(list.size(), 1u) << c.name;
        EXPECT_EQ(list.front().get(), before) << c.name;

        // Allows exactly as many pieces as the full explosion made. Success appends them behind
        // the element already there, hence the size plus one.
        g_piecesLeft = static_cast<int>(whole.size());
        EXPECT_EQ(element->Explode(&list), 1) << c.name;
        EXPECT_EQ(list.size(), whole.size() + 1) << c.name;
    }
}

}  // namespace
