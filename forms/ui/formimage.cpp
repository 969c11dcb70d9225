#include "forms/ui/formimage.h"

#include <algorithm>

#include "forms/cxdialog.h"
#include "platform/api/dc.h"
#include "platform/impl/qtpictures.h"

namespace forms::ui {

platform::Image RenderFormImage(CxDialog& form, int width) {
    const platform::IntRect savedClient = form.m_clientRect;
    // A provisional client area gives the design extent; the real one follows its proportions.
    form.m_clientRect = {0, 0, std::max(width, 32), std::max(width, 32)};
    if (!form.FitToVisibleItems())
        return {};
    const platform::IntRect extent = form.m_designExtent;
    const int height = std::max(
        32, static_cast<int>(static_cast<double>(width - 16) * extent.Height() / extent.Width()) + 16);
    form.m_clientRect = {0, 0, width, height};
    form.m_transform.renderToDevice = 1;
    form.ComputeWindowTransform();
    platform::Image image = platform::PaintImage(width, height, form.m_formColour,
                                                 [&](platform::Dc& dc) { form.PaintItems(dc); });
    form.m_transform.renderToDevice = 0;
    form.m_clientRect = savedClient;
    form.ComputeWindowTransform();
    return image;
}

}  // namespace forms::ui
