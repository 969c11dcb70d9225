// The plot objects by the user's commands: Insert > Plot Object lists the plot objects and each
// chosen one is placed by the mouse as its class places itself (two points by a drag, the
// polygonal frame vertex by vertex until the right button), and Insert > Plot Frame draws a
// rectangular frame from corner to corner in any direction. Each placing is one undo step and the
// object shows on its page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editorcommands.h"
#include "elements/grd_ge14.h"
#include "elements/grd_ge24.h"
#include "elements/grd_ge35.h"
#include "elements/grd_path.h"
#include "elements/grd_vframe.h"
#include "forms/cxpinax.h"
#include "tests/editor/editorfixture.h"
#include "tests/editor/scriptedforms.h"

namespace {

using editortest::EditorTest;
using editortest::ScriptedForms;

class PlotObjects : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        g_Snapping = 0;  // the points where the mouse put them
    }
    void TearDown() override {
        g_Snapping = 1;
        EditorTest::TearDown();
    }

    /// Insert > Plot Object, choosing the row that reads `description`; false when there is none.
    bool ChoosePlotObject(const std::string& description) {
        bool found = false;
        forms->steps.push_back([&](CxDialog& form) {
            CxPinax& table = *form.Table(0);
            for (int row = 0; row < table.m_rows; ++row)
                if (table.GetCell(row, 0) == description) {
                    table.SelectRow(row);
                    found = true;
                }
            return 1;
        });
        view.RunCommand(editorcmd::kInsertPlotObject);
        return found;
    }

    void Press(double x, double y, int keys = MouseKeys::kLeftButton) {
        const platform::IntPoint p = At(x, y);
        if (keys == MouseKeys::kRightButton) {
            view.OnRButtonDown(p.x, p.y, keys);
            view.OnRButtonUp(p.x, p.y, 0);
        } else {
            view.OnLButtonDown(p.x, p.y, keys);
            view.OnLButtonUp(p.x, p.y, 0);
        }
    }

    /// A press at the first point, a drag in steps and the release at the second.
    void Drag(double x1, double y1, double x2, double y2) {
        const platform::IntPoint from = At(x1, y1), to = At(x2, y2);
        view.OnLButtonDown(from.x, from.y, MouseKeys::kLeftButton);
        for (int k = 1; k <= 4; ++k)
            view.OnMouseMove(from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4,
                             MouseKeys::kLeftButton);
        view.OnLButtonUp(to.x, to.y, 0);
    }

    static std::vector<double> PlanExtent(Electrode& element) {
        Point3D low{}, high{};
        element.GetExtent(low, high);
        return {low.x, high.x, low.y, high.y};
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : user->Messages())
            texts.push_back(message.text);
        return texts;
    }

    platform::testing::ScopedService<ScriptedForms> forms;
};

TEST_F(PlotObjects, TheFormListsThePlotObjectsOnTheirPagesOnly) {
    // On the drawing page the command is greyed, and run anyway it says where plot objects go.
    EXPECT_FALSE(view.QueryCommand(editorcmd::kInsertPlotObject)->enabled);
    view.RunCommand(editorcmd::kInsertPlotObject);
    EXPECT_TRUE(forms->shown.empty());
    ASSERT_FALSE(user->StatusTexts().empty());
    EXPECT_EQ(user->StatusTexts().back().text, "Plot objects are inserted on the plot and profile pages");

    for (int page : {2, 3}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(view.SetCurrentPage(page));
        EXPECT_TRUE(view.QueryCommand(editorcmd::kInsertPlotObject)->enabled);
        std::vector<std::string> rows;
        forms->steps.push_back([&](CxDialog& form) {
            EXPECT_EQ(form.m_caption, "Insertion of Electrodes and other Elements");
            const CxPinax& table = *form.Table(0);
            for (int r = 0; r < table.m_rows && !table.GetCell(r, 0).empty(); ++r)
                rows.push_back(table.GetCell(r, 0));
            return 2;
        });
        view.RunCommand(editorcmd::kInsertPlotObject);
        EXPECT_EQ(rows,
                  (std::vector<std::string>{"Equipotential Plot Frame", "Voltage Profile Line",
                                            "Polyline Equipotential Plot Frame", "Equipotential Plot Scale",
                                            "Earth Current Vertical Frame"}));
    }
}

struct PlacingCase {
    const char* description;
    int page;
    int type;
    /// Plan points in metres: two points are a drag from the first to the second, more are clicks
    /// ended by the right button.
    std::vector<std::vector<double>> points;
    std::vector<double> extent;  ///< x low, x high, y low, y high
};

TEST_F(PlotObjects, EachChosenObjectIsPlacedByTheMouseAsOneStep) {
    const PlacingCase cases[] = {
        {"Equipotential Plot Frame", 2, GRD_GE14::kType, {{-10, -5}, {20, 15}}, {-10, 20, -5, 15}},
        {"Polyline Equipotential Plot Frame",
         2,
         GRD_GE24::kType,
         {{0, 0}, {20, 0}, {20, 10}, {5, 12}},
         {0, 20, 0, 12}},
        {"Equipotential Plot Scale", 2, GRD_GE35::kType, {{-8, 2}, {12, 6}}, {-8, 12, 2, 6}},
        {"Earth Current Vertical Frame", 2, GRD_VFrame::kType, {{3, -4}, {3, 16}}, {3, 3, -4, 16}},
        {"Voltage Profile Line", 3, GRD_Path::kType, {{-20, 0}, {20, 0}}, {-20, 20, 0, 0}},
    };
    for (const PlacingCase& c : cases) {
        SCOPED_TRACE(c.description);
        model.DeleteAllElements();
        model.vUndoList.clear();
        ASSERT_TRUE(view.SetCurrentPage(c.page));
        ASSERT_TRUE(ChoosePlotObject(c.description));
        ASSERT_NE(view.PendingInsertElement(), nullptr);
        EXPECT_EQ(view.PendingInsertElement()->iType, c.type);
        if (c.points.size() == 2) {
            Drag(c.points[0][0], c.points[0][1], c.points[1][0], c.points[1][1]);
        } else {
            for (const auto& point : c.points)
                Press(point[0], point[1]);
            Press(0, 0, MouseKeys::kRightButton);  // ends the vertices
        }
        ASSERT_EQ(model.GetElementCount(), 1);
        Electrode& placed = *model.GetElementAt(0);
        EXPECT_EQ(placed.iType, c.type);
        const std::vector<double> extent = PlanExtent(placed);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(extent[i], c.extent[i], 1e-6) << i;
        EXPECT_EQ(placed.IsVisible(view.State(), 1, 0), 1) << "it shows on its page";
        int remove = 0;
        placed.Check(remove);
        EXPECT_EQ(remove, 0) << "the data check keeps it";
        ASSERT_EQ(model.vUndoList.size(), 1u);
        EXPECT_EQ(model.vUndoList.back().sDescription, "Insert Element");
    }
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(PlotObjects, AnObjectOfTheOtherPageIsRefused) {
    ASSERT_TRUE(view.SetCurrentPage(2));
    ASSERT_TRUE(ChoosePlotObject("Voltage Profile Line"));
    EXPECT_EQ(view.PendingInsertElement(), nullptr);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Cannot insert a Voltage Profile Line in this mode..."});
}

TEST_F(PlotObjects, PlotFrameIsDrawnFromCornerToCornerInAnyDirection) {
    // Regression: Insert > Plot Frame laid a frame over the drawing's extent and ignored the drag
    // that the README describes; placed by its drag, the frame had no height at all.
    EXPECT_FALSE(view.InsertPlotFrame()) << "the drawing page takes no plot frame";
    EXPECT_EQ(view.PendingInsertElement(), nullptr);
    ASSERT_TRUE(view.SetCurrentPage(2));
    struct {
        double x1, y1, x2, y2;
    } const drags[] = {{-10, -5, 20, 15}, {20, 15, -10, -5}, {-10, 15, 20, -5}};
    for (const auto& d : drags) {
        SCOPED_TRACE(testing::Message() << "from " << d.x1 << "," << d.y1);
        model.DeleteAllElements();
        ASSERT_TRUE(view.InsertPlotFrame());
        Drag(d.x1, d.y1, d.x2, d.y2);
        ASSERT_EQ(model.GetElementCount(), 1);
        const std::vector<double> extent = PlanExtent(*model.GetElementAt(0));
        const std::vector<double> expected{-10, 20, -5, 15};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(extent[i], expected[i], 1e-6) << i;
        // Written and read back, the frame keeps the rectangle drawn.
        Electrode& frame = *model.GetElementAt(0);
        frame.GeometryToParameters();
        frame.ParametersToGeometry();
        const std::vector<double> reread = PlanExtent(frame);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(reread[i], expected[i], 1e-6) << i;
    }
}

}  // namespace
