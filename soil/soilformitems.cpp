#include "soil/soilformitems.h"

#include <algorithm>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programname.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "ground/installform.h"
#include "platform/api/dc.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"

namespace soilforms {

std::unique_ptr<CxDialog> LoadSoilForm(const char* fileName, void* owner) {
    const std::string relative = std::string("APPS/SOIL/") + fileName;
    std::unique_ptr<CxDialog> form = LoadInstallationForm(relative.c_str(), owner);
    if (form) {
        form->m_helpKey = "Soil Model";
        form->m_caption = "Soil Model";
    }
    return form;
}

void SetText(CxDialog& form, int position, const std::string& text) {
    if (CxTextBox* box = form.TextBox(position))
        box->SetTextAndRedraw(text);
}

std::string GetText(const CxDialog& form, int position) {
    const CxTextBox* box = form.TextBox(position);
    return box != nullptr ? box->m_text : std::string();
}

double EditNumber(const CxDialog& form, int position) {
    CxEditBox* box = form.EditBox(position);
    return box != nullptr ? common::LeadingDouble(box->GetText()) : 0.0;
}

void SetEdit(CxDialog& form, int position, const std::string& text) {
    if (CxEditBox* box = form.EditBox(position))
        box->SetText(text);
}

void SetCheck(CxDialog& form, int position, int checked) {
    if (CxButton* button = form.Button(position))
        button->SetCheck(checked != 0 ? 1 : 0);
}

int GetCheck(const CxDialog& form, int position) {
    const CxButton* button = form.Button(position);
    return button != nullptr && button->GetCheck() != 0 ? 1 : 0;
}

void SetCurves(CxPlot& plot, const std::vector<CurveData>& curves) {
    plot.m_curveCount = std::min(static_cast<int>(curves.size()), CxPlot::kMaxCurves);
    for (int c = 0; c < plot.m_curveCount; ++c)
        plot.m_curves[c].pointCount = static_cast<int>(curves[c].x.size());
    plot.AllocateCurves();
    for (int c = 0; c < plot.m_curveCount; ++c) {
        const CurveData& data = curves[c];
        PlotCurve& curve = plot.m_curves[c];
        curve.name = data.name;
        curve.markerType = data.markerType;
        curve.highlightedPoint = data.highlightedPoint;
        curve.lineWidth = data.lineWidth;
        for (int i = 0; i < curve.pointCount; ++i) {
            curve.x[i] = data.x[i];
            curve.y[i] = data.y[i];
            curve.flags[i] = i < static_cast<int>(data.flags.size()) ? data.flags[i] : 0;
        }
    }
    plot.Redraw(true);
}

bool PrintListing(const std::string& title, const std::vector<std::string>& headings,
                  const std::vector<std::string>& lines) {
    // A fixed-pitch font a sixtieth of the page high, the title and headings on every page.
    auto painter = [&](platform::Dc& dc, int page) {
        const platform::DeviceCaps caps = dc.GetDeviceCaps();
        const int height = std::max(caps.vertRes, 600);
        const int lineHeight = std::max(height / 60, 8);
        const int left = std::max(caps.horzRes, 600) / 12;
        const int top = height / 20;
        const int perPage =
            std::max(1, (height - 2 * top) / lineHeight - static_cast<int>(headings.size()) - 2);
        platform::Font font;
        font.face = "Courier New";
        font.height = -lineHeight * 4 / 5;
        font.family = platform::FontFamily::Modern;
        const platform::Font old = dc.SelectFont(font);
        int y = top;
        dc.TextOut(left, y, title);
        y += 2 * lineHeight;
        for (const std::string& heading : headings) {
            dc.TextOut(left, y, heading);
            y += lineHeight;
        }
        const std::size_t first = static_cast<std::size_t>(page) * static_cast<std::size_t>(perPage);
        for (std::size_t i = first; i < lines.size() && i < first + static_cast<std::size_t>(perPage); ++i) {
            dc.TextOut(left, y, lines[i]);
            y += lineHeight;
        }
        dc.SelectFont(old);
        return first + static_cast<std::size_t>(perPage) < lines.size();
    };
    return platform::GetPrinting().Print(title, platform::PageSetup{}, painter);
}

const char* LengthUnitWord() {
    return g_EnglishUnits != 0 ? "feet" : "meters";
}

double LengthUnitFactor() {
    return g_EnglishUnits != 0 ? kFeetPerMetre : 1.0;
}

}  // namespace soilforms
