// One pick reach for every element: the point-list shapes (polylines, annotation lines, polygonal
// frames) rounded their distance to a piece to whole pixels before comparing it with the pick
// tolerance, so a click 7.8 pixels beside a diagonal piece missed them while the straight
// conductor beside it took the same click. Every shape now takes a click less than the tolerance
// from a drawn piece and misses one beyond it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "elements/elementeditstate.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge11.h"
#include "elements/grd_ge24.h"
#include "elements/grd_polyline.h"
#include "elements/picktolerance.h"
#include "tests/elements/conductorfixture.h"

namespace {

using elementtest::ConductorTest;

class PickReach;

/// A shape with a piece from the plan origin to (30 m, 30 m), drawn at 10 pixels a metre from
/// pixel (500, 500) to (800, 200).
struct ShapeCase {
    const char* name;
    std::function<std::unique_ptr<Electrode>(PickReach&)> make;
};

void PrintTo(const ShapeCase& shape, std::ostream* out) {
    *out << shape.name;
}

class PickReach : public ConductorTest, public ::testing::WithParamInterface<ShapeCase> {
public:
    template <class Class>
    std::unique_ptr<Class> Shape() {
        return Make<Class>();
    }
};

const Point3D kFrom(0, 0, 0), kTo(30, 30, 0);

const ShapeCase kShapes[] = {
    {"straight_conductor",
     [](PickReach& t) -> std::unique_ptr<Electrode> {
         auto line = t.Shape<GRD_GE02>();
         line->ptEnd1 = kFrom;
         line->ptEnd2 = kTo;
         return line;
     }},
    {"polyline_conductor",
     [](PickReach& t) -> std::unique_ptr<Electrode> {
         auto line = t.Shape<GRD_GE11>();
         line->SetVertices({kFrom, kTo});
         return line;
     }},
    {"annotation_line",
     [](PickReach& t) -> std::unique_ptr<Electrode> {
         auto line = t.Shape<GRD_PolyLine>();
         line->SetVertices({kFrom, kTo});
         return line;
     }},
    {"polygonal_frame",
     [](PickReach& t) -> std::unique_ptr<Electrode> {
         auto frame = t.Shape<GRD_GE24>();
         frame->vVertices = {kFrom, kTo, Point3D(30, 0, 0)};
         return frame;
     }},
};

TEST_P(PickReach, TakesAClickLessThanTheToleranceFromAPieceAndMissesOneBeyond) {
    const std::unique_ptr<Electrode> shape = GetParam().make(*this);
    const ViewTransform view = View(10);
    // From the piece's middle (650, 350) across it: (5, 6) pixels lie 11 / sqrt(2) = 7.78 pixels
    // off, (6, 6) lie 8.49 off; both far from every vertex.
    ASSERT_LT(11 / std::sqrt(2.0), kPickTolerancePixels);
    ElementEditState edit;
    EXPECT_EQ(shape->HitTest(655, 356, view, edit), 1);
    EXPECT_EQ(edit.iDragMode, 0) << "the whole shape, no vertex";
    EXPECT_EQ(shape->HitTest(645, 344, view, edit), 1) << "the other side";
    EXPECT_EQ(shape->HitTest(656, 356, view, edit), 0);
    EXPECT_EQ(shape->HitTest(644, 344, view, edit), 0);
    // A vertex takes a click less than the tolerance from it in x and in y.
    EXPECT_EQ(shape->HitTest(807, 193, view, edit), 1);
    EXPECT_EQ(edit.iDragMode, 2);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PickReach, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
