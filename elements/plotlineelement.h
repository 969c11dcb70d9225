#pragma once

#include <vector>

#include "elements/elementeditstate.h"
#include "elements/picktolerance.h"
#include "elements/twopointline.h"

/// The pick and the screen rectangle of a straight line of the plot pages between the two handles
/// of a handle-point element (the voltage profile line, the plot scale): an end within the pick
/// tolerance (inclusive) grabs that end, the line between them the whole; the rectangle holds both
/// ends with 12 pixels round them.
template <class Base>
class PlotLineElement : public Base {
public:
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override {
        const std::vector<Point3D> ends = this->Handles();
        const int handle = PickTwoPointLine(ends[0], ends[1], screenX, screenY, view, kPickTolerancePixels);
        if (handle < 0)
            return 0;
        edit.iDragMode = handle;
        return 1;
    }
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int) override {
        const std::vector<Point3D> ends = this->Handles();
        rect = TwoPointScreenRect(ends[0], ends[1], view, 12);
    }

protected:
    using Base::Base;
};
