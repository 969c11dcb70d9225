/*
 * Draws a form into an image by temporarily changing the form itself: its client rectangle and
 * transform are set for the picture, the items are painted, and the form is put back for its
 * window. The width is fixed by the caller and the height is derived from the extent of the
 * visible items. Failures come back as text in the result.
 */
#include "forms/ui/formimage.h"

#include <algorithm>

#include "forms/cxdialog.h"
#include "platform/api/dc.h"
#include "platform/impl/qtpictures.h"

namespace forms::ui {

FormImage RenderFormImage(CxDialog& form, int width) {
    if (width < 32 || width > platform::kMaxDevicePixels)
        return {{},
                "cannot be drawn " + std::to_string(width) + " pixels wide (32 to " +
                    std::to_string(platform::kMaxDevicePixels) + ")"};
    const platform::IntRect savedClient = form.m_clientRect;
    // A provisional client area gives the design extent; the real one follows its proportions.
    form.m_clientRect = {0, 0, width, width};
    if (!form.FitToVisibleItems()) {
        form.m_clientRect = savedClient;
        return {{}, "has no visible items"};
    }
    const platform::IntRect extent = form.m_designExtent;
    // The extent comes from the file: a form one unit wide and 65535 tall would ask for a picture
    // of billions of pixels.
    const double height = (width - 16.0) * extent.Height() / extent.Width() + 16.0;
    // A width of 416 and an extent of 200 x 100 units give 400 * 100 / 200 + 16 = 216. The value
    // stays a double until it has passed this limit, since converting an oversized one to int
    // would be undefined.
    if (height > platform::kMaxDevicePixels) {
        form.m_clientRect = savedClient;
        form.ComputeWindowTransform();
        return {{},
                "is too large to draw: its items span " + std::to_string(extent.Width()) + " x " +
                    std::to_string(extent.Height()) + " design units, which needs a picture " +
                    std::to_string(static_cast<long long>(height)) + " pixels tall at " +
                    std::to_string(width) + " pixels wide (at most " +
                    std::to_string(platform::kMaxDevicePixels) + ")"};
    }
    // The fraction is cut off, and a very flat form still gets 32 rows.
    form.m_clientRect = {0, 0, width, std::max(32, static_cast<int>(height))};
    form.m_transform.renderToDevice = 1;
    form.ComputeWindowTransform();
    FormImage result;
    result.image = platform::PaintImage(form.m_clientRect.Width(), form.m_clientRect.Height(),
                                        form.m_formColour, [&](platform::Dc& dc) { form.PaintItems(dc); });
    if (result.image.IsNull())
        result.problem = "could not be drawn: no memory for its picture";
    // The flag and rectangle are reset before the transform is recomputed, also when painting gave
    // no image, so that later window drawing does not use the picture's scale.
    form.m_transform.renderToDevice = 0;
    form.m_clientRect = savedClient;
    form.ComputeWindowTransform();
    return result;
}

}  // namespace forms::ui
