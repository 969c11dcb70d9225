/*
 * Edits the plot settings of one attached view in place. A control's handler first checks that the
 * view is still among the collected ones, then writes to its settings and calls UpdateZoom, and
 * marks the case modified for some settings only. In the other direction, RefreshFromView copies
 * the settings into the controls without setting off those handlers. Attaching switches scope mode
 * off on the collected views and on for the chosen one. A single global pointer tracks the
 * selector opened by the toggle function, and closing goes through that pointer.
 */
#include "instrument/calibration/ui/displayselector.h"

#include <algorithm>

#include <QSignalBlocker>

#include "common/appdefaults.h"
#include "instrument/calibration/displaytarget.h"
#include "instrument/calibration/ui/ui_displayselector.h"

namespace ds = display_selection;

DisplaySelector* g_DisplaySelector = nullptr;

namespace {

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

}  // namespace

DisplaySelector::DisplaySelector(ViewCollector views, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::DisplaySelector>()), m_collect(std::move(views)) {
    m_ui->setupUi(this);
    setModal(false);
    // The position in this array is the ds::Box value passed to OnChannelBox, so the order must
    // match that enumeration.
    m_channelBoxes = {m_ui->ctl1309, m_ui->ctl1310, m_ui->ctl1311, m_ui->ctl1013,
                      m_ui->ctl1014, m_ui->ctl1015, m_ui->ctl1045, m_ui->ctl1446};
    // The position here is the index into vAttributeRows, so reordering would switch the wrong
    // attribute lines.
    m_attributeBoxes = {m_ui->ctl1184, m_ui->ctl1185, m_ui->ctl1158, m_ui->ctl1047,
                        m_ui->ctl1129, m_ui->ctl1120, m_ui->ctl1048, m_ui->ctl1449,
                        m_ui->ctl1450, m_ui->ctl1049, m_ui->ctl1050, m_ui->ctl1051};
    // The item index is stored directly as the quantity number in iQuantity1 and iQuantity2, so
    // names must be added in table order with none left out.
    for (int i = 0; i < g_PlotQuantityCount && At(i) < g_PlotQuantityNames.size(); ++i) {
        m_ui->ctl1061->addItem(QString::fromStdString(g_PlotQuantityNames[At(i)]));
        m_ui->ctl1062->addItem(QString::fromStdString(g_PlotQuantityNames[At(i)]));
    }

    // The clicked signal comes from the user, not from setChecked, so RefreshFromView and
    // WriteBoxes can set boxes without running the handlers.
    for (int b = 0; b < ds::kBoxCount; ++b)
        connect(m_channelBoxes[At(b)], &QCheckBox::clicked, this, [this, b] { OnChannelBox(ds::Box(b)); });
    connect(m_ui->ctl1308, &QPushButton::clicked, this, [this] { OnColour(false); });
    connect(m_ui->ctl1012, &QPushButton::clicked, this, [this] { OnColour(true); });
    connect(m_ui->ctl1344, &QCheckBox::clicked, this, [this] { ApplyChannelSelection(); });
    connect(m_ui->ctl1034, &QCheckBox::clicked, this, [this] { ApplyChannelSelection(); });
    connect(m_ui->ctl1061, &QComboBox::activated, this, [this](int i) { OnQuantity(1, i); });
    connect(m_ui->ctl1062, &QComboBox::activated, this, [this](int i) { OnQuantity(2, i); });
    auto scales = [this](CasePlotSettings& s) {
        s.iScale1 = m_ui->ctl1264->isChecked();
        s.iScale2 = m_ui->ctl1265->isChecked();
    };
    connect(m_ui->ctl1264, &QCheckBox::clicked, this, [this, scales] { OnSetting(scales, true); });
    connect(m_ui->ctl1265, &QCheckBox::clicked, this, [this, scales] { OnSetting(scales, true); });
    connect(m_ui->ctl1033, &QCheckBox::clicked, this, [this] {
        OnSetting([this](CasePlotSettings& s) { s.iClipHarmonics = m_ui->ctl1033->isChecked(); }, true);
    });
    connect(m_ui->ctl1043, &QRadioButton::clicked, this,
            [this] { OnSetting([](CasePlotSettings& s) { s.iCumulative = 0; }, false); });
    connect(m_ui->ctl1044, &QRadioButton::clicked, this,
            [this] { OnSetting([](CasePlotSettings& s) { s.iCumulative = 1; }, false); });
    for (int r = 0; r < CasePlotSettings::kAttributeRows; ++r)
        connect(m_attributeBoxes[At(r)], &QCheckBox::clicked, this, [this, r](bool on) {
            OnSetting([r, on](CasePlotSettings& s) { s.vAttributeRows[At(r)] = on; }, false);
        });
    connect(m_ui->ctl1052, &QCheckBox::clicked, this,
            [this](bool on) { OnSetting([on](CasePlotSettings& s) { s.iOhmsMode = on; }, false); });
    // A slider position is an index into kZoomFactors, hence the range from 0 to its last entry.
    const int last = static_cast<int>(ds::kZoomFactors.size()) - 1;
    for (QSlider* slider : {m_ui->ctl1319, m_ui->ctl1321})
        slider->setRange(0, last);
    connect(m_ui->ctl1319, &QSlider::valueChanged, this, [this](int p) { OnSlider(true, p); });
    connect(m_ui->ctl1321, &QSlider::valueChanged, this, [this](int p) { OnSlider(false, p); });
    connect(m_ui->ctl1134, &QPushButton::clicked, this, [this] { NextWindow(); });
    connect(m_ui->ctl2, &QPushButton::clicked, this, [this] { reject(); });

    AttachFirstView();
    RefreshFromView();
}

// Defined here because the header only declares Ui::DisplaySelector, and unique_ptr needs the full
// type to delete it.
DisplaySelector::~DisplaySelector() = default;

std::vector<DisplayTarget*> DisplaySelector::CollectViews() const {
    std::vector<DisplayTarget*> views = m_collect ? m_collect() : std::vector<DisplayTarget*>();
    if (views.size() > kMaxViews)
        views.resize(kMaxViews);
    return views;
}

// Compares pointers only, so a view that has left the list is not dereferenced. Handlers call this
// before they touch m_view.
bool DisplaySelector::IsViewOpen(DisplayTarget* view) const {
    if (!view)
        return false;
    const auto views = CollectViews();
    return std::find(views.begin(), views.end(), view) != views.end();
}

// Detaching first leaves at most one collected view in scope mode. The new pointer is used without
// a check and must be a live view; one beyond the first 32 would be attached but not shown in the
// controls.
void DisplaySelector::SetView(DisplayTarget* view) {
    DetachView();
    m_view = view;
    if (!view)
        return;
    view->SetScopeMode(1);
    RefreshFromView();
}

void DisplaySelector::DetachView() {
    // Goes through the collected views instead of using m_view, which may point to a view that is
    // no longer open.
    for (DisplayTarget* view : CollectViews())
        view->SetScopeMode(0);
    m_view = nullptr;
}

void DisplaySelector::AttachFirstView() {
    const auto views = CollectViews();
    if (!views.empty())
        SetView(views.front());
}

void DisplaySelector::NextWindow() {
    const auto views = CollectViews();
    const auto found = std::find(views.begin(), views.end(), m_view);
    // A missing or closed current view becomes -1. A negative result from NextView leaves the
    // selector with no view attached.
    const int current = found == views.end() ? -1 : static_cast<int>(found - views.begin());
    const int next = ds::NextView(current, static_cast<int>(views.size()));
    SetView(next < 0 ? nullptr : views[At(next)]);
}

void DisplaySelector::RefreshFromView() {
    if (!IsViewOpen(m_view))
        return;
    const CasePlotSettings& s = m_view->PlotSettings();
    setWindowTitle(QString::fromStdString(ds::Caption(s)));
    m_ui->ctl1033->setChecked(s.iClipHarmonics);
    m_ui->ctl1061->setCurrentIndex(s.iQuantity1);
    m_ui->ctl1062->setCurrentIndex(s.iQuantity2);
    m_ui->ctl1264->setChecked(s.iScale1);
    m_ui->ctl1265->setChecked(s.iScale2);
    WriteBoxes(ds::BoxesFromSelection(s, m_view->Acquisition()));
    m_ui->ctl1344->setChecked(s.iAverage);
    m_ui->ctl1034->setChecked(s.iShowTimeStamp);
    {
        // setValue emits valueChanged, unlike the clicked signals elsewhere. Without the blockers
        // a mere refresh would run OnSlider, write a table factor back into the view and, for the
        // horizontal slider, mark the case modified. The labels are therefore set by hand here.
        const QSignalBlocker horizontal(m_ui->ctl1319), vertical(m_ui->ctl1321);
        const int h = ds::ZoomToSliderPos(s.dHorzZoom), v = ds::ZoomToSliderPos(s.dVertZoom);
        m_ui->ctl1319->setValue(h);
        m_ui->ctl1320->setText(QString::fromStdString(ds::ZoomText(h)));
        m_ui->ctl1321->setValue(v);
        m_ui->ctl1322->setText(QString::fromStdString(ds::ZoomText(v)));
    }
    (s.iCumulative ? m_ui->ctl1044 : m_ui->ctl1043)->setChecked(true);
    for (int r = 0; r < CasePlotSettings::kAttributeRows; ++r)
        m_attributeBoxes[At(r)]->setChecked(s.vAttributeRows[At(r)]);
    m_ui->ctl1052->setChecked(s.iOhmsMode);
}

ds::ChannelBoxes DisplaySelector::ReadBoxes() const {
    ds::ChannelBoxes boxes;
    for (int b = 0; b < ds::kBoxCount; ++b) {
        boxes.ticked[At(b)] = m_channelBoxes[At(b)]->isChecked();
        boxes.enabled[At(b)] = m_channelBoxes[At(b)]->isEnabled();
    }
    return boxes;
}

void DisplaySelector::WriteBoxes(const ds::ChannelBoxes& boxes) {
    for (int b = 0; b < ds::kBoxCount; ++b) {
        m_channelBoxes[At(b)]->setChecked(boxes.ticked[At(b)]);
        m_channelBoxes[At(b)]->setEnabled(boxes.enabled[At(b)]);
    }
}

// Qt has already changed the tick when clicked arrives, so the value read back is the new state.
// ToggleBox may alter other boxes too, so the whole set is written back before it is applied.
void DisplaySelector::OnChannelBox(ds::Box box) {
    ds::ChannelBoxes boxes = ReadBoxes();
    ds::ToggleBox(boxes, box, boxes.ticked[At(box)]);
    WriteBoxes(boxes);
    ApplyChannelSelection();
}

void DisplaySelector::OnColour(bool blue) {
    ds::ChannelBoxes boxes = ReadBoxes();
    // With no open view the boxes still change on screen, using a null acquisition, but
    // ApplyChannelSelection then stores nothing.
    ds::ToggleColour(boxes, blue, IsViewOpen(m_view) ? m_view->Acquisition() : nullptr);
    WriteBoxes(boxes);
    ApplyChannelSelection();
}

// Also serves the ctl1344 and ctl1034 boxes, so each of these clicks stores the channels,
// averaging and time stamp together. The settings are a reference into the view and must be
// written before UpdateZoom.
void DisplaySelector::ApplyChannelSelection() {
    if (!IsViewOpen(m_view))
        return;
    CasePlotSettings& s = m_view->PlotSettings();
    ds::ApplyChannelSelection(ReadBoxes(), s, m_view->CaseUnitModel());
    s.iAverage = m_ui->ctl1344->isChecked();
    s.iShowTimeStamp = m_ui->ctl1034->isChecked();
    m_view->UpdateZoom();
    m_view->MarkModified();
}

void DisplaySelector::OnQuantity(int which, int index) {
    if (!IsViewOpen(m_view))
        return;
    CasePlotSettings& s = m_view->PlotSettings();
    (which == 1 ? s.iQuantity1 : s.iQuantity2) = index;
    m_view->UpdateZoom();
    m_view->MarkModified();
    m_view->RefreshFrameTitle();
    setWindowTitle(QString::fromStdString(ds::Caption(s)));
}

// Applies one small change to the attached view's settings. The cumulative, attribute row and ohms
// controls pass false for modifies: the view is updated, but the case is not marked as changed.
void DisplaySelector::OnSetting(const std::function<void(CasePlotSettings&)>& change, bool modifies) {
    if (!IsViewOpen(m_view))
        return;
    change(m_view->PlotSettings());
    m_view->UpdateZoom();
    if (modifies)
        m_view->MarkModified();
}

void DisplaySelector::OnSlider(bool horizontal, int position) {
    (horizontal ? m_ui->ctl1320 : m_ui->ctl1322)->setText(QString::fromStdString(ds::ZoomText(position)));
    if (!IsViewOpen(m_view))
        return;
    const double factor =
        ds::kZoomFactors[At(std::clamp(position, 0, static_cast<int>(ds::kZoomFactors.size()) - 1))];
    CasePlotSettings& s = m_view->PlotSettings();
    (horizontal ? s.dHorzZoom : s.dVertZoom) = factor;
    m_view->UpdateZoom();
    // The horizontal zoom is stored with the case; the vertical one is not.
    if (horizontal)
        m_view->MarkModified();
}

// The global selector is closed and deleted. Any other instance is only detached and hidden, and
// stays with its owner.
void DisplaySelector::reject() {
    if (g_DisplaySelector == this) {
        CloseDisplaySelector();
        return;
    }
    DetachView();
    hide();
}

void ToggleDisplaySelector(DisplaySelector::ViewCollector views, QWidget* parent) {
    if (g_DisplaySelector) {
        CloseDisplaySelector();
        return;
    }
    g_DisplaySelector = new DisplaySelector(std::move(views), parent);
    g_DisplaySelector->show();
}

void CloseDisplaySelector() {
    DisplaySelector* selector = g_DisplaySelector;
    if (!selector)
        return;
    // Cleared before the teardown, so a nested call finds no selector and returns at once.
    g_DisplaySelector = nullptr;
    selector->DetachView();
    selector->hide();
    // Deletion is deferred because this can be reached from the selector's own Close button, whose
    // handler is still running on the object.
    selector->deleteLater();
}
