// The two forms of the cable library: the configuration picker with its cross-section drawing, and
// the cable picker with the table of a type's cables and the sort buttons.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxpinax.h"
#include "library/clbe.h"
#include "library/lbetext.h"
#include "library/librarydrawing.h"
#include "platform/api/dc.h"
#include "render/arrows.h"
#include "render/dcobjects.h"
#include "render/pixelrounding.h"

namespace {

using library::SplitLine;
using library::TokenAt;
using library::Upper;
using render::Trunc;

constexpr const char* kConfigurationForm = "lbe_010.dfe";
constexpr const char* kCableForm = "lbe_002.dfe";
constexpr int kSortByNameButton = 1;
constexpr int kSortByDiameterButton = 2;

// Column 0 is the name, 1 to 7 come from a record's first line and 8 to 11 from its second, so the
// headings have to stay in this order.
constexpr int kCableColumns = 12;
const char* const kCableHeadings[kCableColumns] = {"Name",  "C-Size", "C-Mat", "C-Dia", "S-Dia",  "S_Area",
                                                   "J-Dia", "S-Mat",  "I-Mat", "J-Mat", "Weight", "Ampac."};
constexpr std::size_t kRecordFirstLineTokens = 8;

constexpr platform::Color kLightGrey = 0xC0C0C0;
constexpr platform::Color kWhite = 0xFFFFFF;
using library::kDimensionGreen;
using library::kTitleRed;

// The form callbacks capture nothing and reach their library object through this untyped pointer,
// so the owner handed to them has to be a CLbe.
CLbe& Library(void* owner) {
    return *static_cast<CLbe*>(owner);
}

// Gives -1 for a missing table, for no selection and for a row beyond `count`, so a caller that
// has tested the sign can index its list with the result.
int SelectedRow(const CxDialog& form, int table, std::size_t count) {
    const CxPinax* t = form.Table(table);
    const int row = t != nullptr ? t->GetSelection() : -1;
    return row >= 0 && static_cast<std::size_t>(row) < count ? row : -1;
}

// Table 0 of either picker: one row per name, numbered from 1, the row equal to `selected` chosen.
void FillNameTable(CxPinax& table, const std::vector<std::string>& names, const std::string& selected,
                   const char* heading) {
    const int count = static_cast<int>(names.size());
    table.SetSize(count, 1);
    table.m_columnHeads[0] = heading;
    // Clearing the selection first leaves no row chosen when no name equals `selected`.
    table.SelectRow(-1);
    for (int r = 0; r < count; ++r) {
        table.m_rowHeads[static_cast<std::size_t>(r)] = std::to_string(r + 1);
        table.SetCell(r, 0, names[static_cast<std::size_t>(r)]);
        if (names[static_cast<std::size_t>(r)] == selected)
            table.SelectRow(r);
    }
}

// A disc of radius rho pixels around (x, y), outlined with the current pen.
void Disc(platform::Dc& dc, int x, int y, int rho, platform::Color fill) {
    render::ScopedBrush brush(dc, render::SolidBrush(fill));
    // The box is 2 * rho + 1 wide: x = 100 and rho = 4 give 96 to 105. The odd width keeps the
    // disc symmetric about its centre pixel.
    dc.Ellipse({x - rho, y - rho, x + rho + 1, y + rho + 1});
}

// Shared click handler of the two sort buttons. The sort is done in the data file itself and the
// table is then filled from that file again, so the new order outlasts the dialog.
void SortCables(CxDialog* form, void* owner, int mode) {
    CLbe& lbe = Library(owner);
    const int row = SelectedRow(*form, 0, lbe.vLibraryNames.size());
    if (row < 0)
        return;
    lbe.sCableType = lbe.vLibraryNames[static_cast<std::size_t>(row)];
    // SortCableFile takes both the type and the mode from shared state, so both are set before the
    // call.
    g_CableSortMode = mode;
    lbe.SortCableFile();
    lbe.FillCableSizeTable(*form, kCableDataExtension);
    if (CxPinax* table = form->Table(1))
        table->Redraw(true);
}

}  // namespace

// Picking a row loads that configuration at once so that the drawing can follow it. Returns 1 when
// the form is accepted, with the last pick in sCableConfigName, and 0 when it is cancelled or
// cannot be shown.
int CLbe::SelectCableConfiguration() {
    if (!ReadCableConfigurationNames())
        return 0;
    std::unique_ptr<CxDialog> form = LoadLibraryForm(kConfigurationForm);
    if (!form)
        return 0;
    if (CxPinax* table = form->Table(0)) {
        table->m_onSelect = [](CxDialog* f, void* owner) {
            Library(owner).OnCableConfigurationPicked(*f);
            if (CxDrawBox* box = f->DrawBox(0))
                box->Redraw(true);
        };
        FillNameTable(*table, vLibraryNames, sCableConfigName, "Configuration");
    }
    if (CxDrawBox* box = form->DrawBox(0))
        box->m_onPaint = [](platform::Dc* dc, CxDialog*, void* owner, int l, int t, int r, int b) {
            if (dc != nullptr)
                Library(owner).DrawCableConfiguration(*dc, l, t, r, b);
        };
    // Picks overwrite sCableConfigName while the form is open, so the earlier name is held here
    // for a cancel.
    const std::string kept = sCableConfigName;
    if (form->DoModal() == 1)
        return 1;
    // Only the name goes back; the geometry in memory is still that of the last pick.
    // sCableConfigLoaded then differs from the name, which makes DrawCableConfiguration load the
    // right one before it draws.
    sCableConfigName = kept;
    return 0;
}

// Without a usable row the row number itself is returned and nothing is loaded; otherwise the
// result is that of LoadCableConfiguration.
int CLbe::OnCableConfigurationPicked(CxDialog& form) {
    const CxPinax* table = form.Table(0);
    const int row = table != nullptr ? table->GetSelection() : -1;
    if (row < 0 || row >= static_cast<int>(vLibraryNames.size()))
        return row;
    sCableConfigName = vLibraryNames[static_cast<std::size_t>(row)];
    return LoadCableConfiguration();
}

// Returns 1 once a type and a cable are settled in sCableType and sCableName. Both lists,
// vLibraryNames and vSizeNames, run parallel to the rows of tables 0 and 1, which is how a row
// becomes a name.
int CLbe::SelectCable() {
    if (!ListLibraryFiles(kCableDataExtension))
        return 0;
    std::unique_ptr<CxDialog> form = LoadLibraryForm(kCableForm);
    if (!form)
        return 0;
    if (CxPinax* table = form->Table(0)) {
        table->m_onSelect = [](CxDialog* f, void* owner) {
            Library(owner).FillCableSizeTable(*f, kCableDataExtension);
            if (CxPinax* cables = f->Table(1))
                cables->Redraw(true);
        };
        FillNameTable(*table, vLibraryNames, sCableType, "Cable type");
    }
    // Has to follow the filling of table 0, because the cables listed are those of the row
    // selected there.
    FillCableSizeTable(*form, kCableDataExtension);
    if (CxButton* button = form->Button(kSortByNameButton))
        button->m_onClick = [](CxDialog* f, void* owner) { SortCables(f, owner, 0); };
    if (CxButton* button = form->Button(kSortByDiameterButton))
        button->m_onClick = [](CxDialog* f, void* owner) { SortCables(f, owner, 1); };

    // An empty vSizeNames means that no cable was read for the chosen type, so there would be
    // nothing to fall back on below.
    if (form->DoModal() != 1 || vLibraryNames.empty() || vSizeNames.empty())
        return 0;
    const int type = SelectedRow(*form, 0, vLibraryNames.size());
    if (type < 0)
        return 0;
    sCableType = vLibraryNames[static_cast<std::size_t>(type)];
    // With no cable row chosen, the first cable of the type is taken.
    const int cable = SelectedRow(*form, 1, vSizeNames.size());
    sCableName = vSizeNames[static_cast<std::size_t>(cable >= 0 ? cable : 0)];
    ReadCableData();
    return 1;
}

// Rebuilds table 1 and vSizeNames together from the data file of the type selected in table 0. The
// list is emptied before anything can fail, so after an early return it holds no cables of the
// type shown before.
void CLbe::FillCableSizeTable(CxDialog& form, const std::string& extension) {
    vSizeNames.clear();
    CxPinax* table = form.Table(1);
    if (table == nullptr)
        return;
    // The table shrinks to one blank cell first, which is what remains on display if no type is
    // selected or the file cannot be read.
    table->SetSize(1, 1);
    table->SetCell(0, 0, "");
    table->m_rowHeads[0].clear();
    table->m_columnHeads[0].clear();
    table->SelectRow(-1);
    const int type = SelectedRow(form, 0, vLibraryNames.size());
    if (type < 0)
        return;
    const std::string fileName = vLibraryNames[static_cast<std::size_t>(type)] + extension;
    const auto path = FindDataFile(fileName);
    std::vector<std::string> lines;
    if (!path || !library::ReadTextLines(*path, lines)) {
        library::ShowLibraryMessage("Could not open " + sLibraryDir + "DATALIB/" + fileName);
        return;
    }

    // A non-comment line of exactly eight tokens starts a record; the line after it is its second.
    struct Record {
        std::vector<std::string> first;
        std::vector<std::string> second;
    };
    std::vector<Record> records;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (library::IsBlankOrComment(lines[i]))
            continue;
        auto tokens = SplitLine(lines[i], 32);
        if (tokens.size() != kRecordFirstLineTokens)
            continue;
        // Names are kept in upper case because ReadCableData compares sCableName with upper-case
        // file text. The copy is made before the tokens are moved into the record.
        vSizeNames.push_back(Upper(tokens[0]));
        Record record{std::move(tokens), {}};
        // The following line is consumed whatever it holds, so a second line that happens to have
        // eight tokens is not taken for a new record. A record at the very end of the file keeps
        // an empty second line.
        if (i + 1 < lines.size())
            record.second = SplitLine(lines[++i], 32);
        records.push_back(std::move(record));
    }

    const int rows = static_cast<int>(vSizeNames.size());
    table->SetSize(rows, kCableColumns);
    for (int c = 0; c < kCableColumns; ++c)
        table->m_columnHeads[static_cast<std::size_t>(c)] = kCableHeadings[c];
    for (int r = 0; r < rows; ++r) {
        const Record& record = records[static_cast<std::size_t>(r)];
        table->m_rowHeads[static_cast<std::size_t>(r)] = std::to_string(r + 1);
        table->SetCell(r, 0, vSizeNames[static_cast<std::size_t>(r)]);
        for (int k = 1; k < 8; ++k)
            table->SetCell(r, k, " " + record.first[static_cast<std::size_t>(k)] + " ");
        // TokenAt is used here instead of plain indexing because the second line may be short or
        // absent, while the first is known to have eight tokens.
        for (int k = 0; k < 4; ++k)
            table->SetCell(r, 8 + k, " " + TokenAt(record.second, static_cast<std::size_t>(k)) + " ");
        if (vSizeNames[static_cast<std::size_t>(r)] == sCableName)
            table->SelectRow(r);
    }
}

// Finds the extent of the cables and the ground in feet, fits it into the middle 80 percent of the
// rectangle at one scale for both axes, then paints from back to front: conduit, cables, ground,
// dimensions, title.
void CLbe::DrawCableConfiguration(platform::Dc& dc, int left, int top, int right, int bottom) {
    if (sCableConfigName.empty())
        return;
    // Covers a name that was set or restored without its data being read.
    if (sCableConfigName != sCableConfigLoaded)
        LoadCableConfiguration();
    // Without a cable the bounds below would stay infinite.
    if (nConfigCables <= 0)
        return;

    const double radius = dJacketOuterDiam / 24.0;  // outer radius of a cable, feet
    double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin;
    double ylow = xmin, yhigh = -xmin;
    for (int i = 0; i < nConfigCables; ++i) {
        xmin = std::min(xmin, dConfigCableX[i] - radius);
        xmax = std::max(xmax, dConfigCableX[i] + radius);
        ylow = std::min(ylow, dConfigCableY[i] - radius);
        yhigh = std::max(yhigh, dConfigCableY[i] + radius);
    }
    // The ground surface y = 0 is always inside the picture.
    const double ymin = std::min(0.0, ylow) - dConduitWall / 12.0;
    const double ymax = std::max(0.0, yhigh);

    // k enlarges text and spacing on tall surfaces: a height of 1000 gives 2, and 500 or less
    // gives 1.
    const double height = bottom - top;
    const double k = std::max(1.0, 0.002 * height);
    const double xa = left + 0.1 * (right - left), xb = left + 0.9 * (right - left);
    const double ya = top + 0.1 * height, yb = top + 0.9 * height;
    const double infinite = std::numeric_limits<double>::infinity();
    // An axis without extent gets an infinite scale, so the other axis decides; only when both
    // lack extent is the minimum infinite.
    const double sx = xmax > xmin ? (xb - xa) / (xmax - xmin) : infinite;
    const double sy = ymax > ymin ? (yb - ya) / (ymax - ymin) : infinite;
    const double s = std::min(sx, sy);
    if (!std::isfinite(s))
        return;  // a picture without extent has no scale
    // The offsets centre the picture. With xa = 100, xb = 900, xmin = -1, xmax = 3 and s = 200, ox
    // is (1000 - 400) / 2 = 300, which puts -1 at pixel 100 and 3 at pixel 900.
    const double ox = ((xa + xb) - (xmin + xmax) * s) / 2.0;
    const double oy = ((ymin + ymax) * s + ya + yb) / 2.0;
    const auto px = [&](double x) { return Trunc(s * x + ox + 0.5); };
    // y is subtracted because heights grow upwards while pixel rows grow downwards.
    const auto py = [&](double y) { return Trunc(oy - s * y + 0.5); };

    render::ScopedFont font(dc, render::FamilyFont(platform::FontFamily::Swiss, Trunc(18.0 * k), 400));
    render::ScopedPen pen(dc, render::BlackPen());
    const platform::BackgroundMode oldMode = dc.SetBkMode(platform::BackgroundMode::Transparent);

    // The white disc over the grey one leaves a ring as the wall. Radius and wall are in inches: 3
    // and 0.25 at s = 200 give radii of 54 and 50 pixels.
    if (dConduitRadius > 0.0 && dConduitWall > 0.0) {
        const int cx = px(dConduitX), cy = py(dConduitY);
        Disc(dc, cx, cy, std::max(2, Trunc((dConduitRadius + dConduitWall) * s / 12.0)), kLightGrey);
        Disc(dc, cx, cy, std::max(4, Trunc(dConduitRadius * s / 12.0)), kWhite);
    }
    for (int i = 0; i < nConfigCables; ++i) {
        const int x = px(dConfigCableX[i]), y = py(dConfigCableY[i]);
        // Diameters in inches divided by 24 are radii in feet. The conductor is drawn second, or
        // the jacket disc would cover it.
        Disc(dc, x, y, std::max(4, Trunc(s * dJacketOuterDiam / 24.0)), kLightGrey);
        Disc(dc, x, y, std::max(2, Trunc(s * dCondDiameter / 24.0)), kWhite);
    }

    // Ground surface: hatch strokes every 5 pixels under a line.
    const int y0 = Trunc(oy + 0.5);
    const int hatchStart = Trunc(xa);
    library::DrawHatchedGround(dc, hatchStart, Trunc(xb), y0);

    // Dimensions in green on white.
    dc.SetBkMode(platform::BackgroundMode::Opaque);
    // The old colours are kept because the surface belongs to the caller; they are put back at the
    // end along with the background mode.
    const platform::Color oldText = dc.SetTextColor(kDimensionGreen);
    const platform::Color oldBack = dc.SetBkColor(kWhite);
    const int yLow = py(ymin), yHigh = py(ymax);
    DrawDoubleArrowLine(dc, hatchStart - 4, yLow, hatchStart - 4, yHigh, Trunc(12.0 * k), kDimensionGreen);
    dc.TextOut(hatchStart - 12, (yLow + yHigh) / 2, common::CFormat("%.1f feet", ymax - ymin));
    const int xLow = px(xmin), xHigh = px(xmax);
    // The width is dimensioned only if it spans more than 20 * k pixels.
    if (20.0 * k < xHigh - xLow) {
        const int yd = Trunc(static_cast<double>(Trunc(ya)) - 20.0 * k);
        DrawDoubleArrowLine(dc, xLow, yd, xHigh, yd, 12, kDimensionGreen);
        const std::string label = common::CFormat("%.1f'", xmax - xmin);
        const int w = dc.GetTextExtent(label).cx;
        // The label is centred if it takes less than a third of the span, otherwise it goes 8
        // pixels to the right of it. A width of 30 between 100 and 900 starts at 485 and so is
        // centred on 500.
        const int x = 3 * w < xHigh - xLow ? (xHigh - w + xLow) / 2 : xHigh + 8;
        dc.TextOut(x, yd - 6, label);
    }

    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextColor(kTitleRed);
    dc.TextOut(Trunc(left + k), Trunc(bottom - 18.0 * k), sCableConfigTitle);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
    dc.SetBkMode(oldMode);
}
