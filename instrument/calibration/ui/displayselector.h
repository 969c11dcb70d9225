#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QDialog>

#include "instrument/calibration/displayselection.h"

class DisplayTarget;
class QCheckBox;
class QWidget;

namespace Ui {
class DisplaySelector;
}

/// The display selector (named so, not Display, which the X11 headers take): a modeless dialog that sets what
/// one case view plots (channels, quantities, zooms, averaging, waveform attribute lines). It works on the
/// attached view, whose axis labels are highlighted meanwhile; the settings belong to the views, so closing
/// it loses nothing. Controls are named after their numbers (ctl1309 ...).
class DisplaySelector final : public QDialog {
    Q_OBJECT
public:
    /// The open case views in document order; the selector looks at the first 32.
    using ViewCollector = std::function<std::vector<DisplayTarget*>()>;
    static constexpr int kMaxViews = 32;

    explicit DisplaySelector(ViewCollector views, QWidget* parent = nullptr);
    ~DisplaySelector() override;

    /// Detaches the current view, attaches `view` (none: nothing) and shows its settings.
    void SetView(DisplayTarget* view);
    /// Every open view loses its highlight; no view stays attached.
    void DetachView();
    DisplayTarget* View() const { return m_view; }
    /// The open views, at most 32.
    std::vector<DisplayTarget*> CollectViews() const;
    bool IsViewOpen(DisplayTarget* view) const;
    void AttachFirstView();
    /// The controls from the attached view's settings, its acquisition's probes and its zooms.
    void RefreshFromView();
    /// Attaches the view after the current one, wrapping ("Next Window").
    void NextWindow();

    /// Enter does nothing; Escape and Close close the selector.
    void accept() override {}
    void reject() override;

private:
    display_selection::ChannelBoxes ReadBoxes() const;
    void WriteBoxes(const display_selection::ChannelBoxes& boxes);
    void OnChannelBox(display_selection::Box box);
    void OnColour(bool blue);
    void ApplyChannelSelection();
    void OnQuantity(int which, int index);
    void OnSetting(const std::function<void(CasePlotSettings&)>& change, bool modifies);
    void OnSlider(bool horizontal, int position);

    std::unique_ptr<Ui::DisplaySelector> m_ui;
    ViewCollector m_collect;
    DisplayTarget* m_view = nullptr;
    std::array<QCheckBox*, display_selection::kBoxCount> m_channelBoxes{};
    std::array<QCheckBox*, CasePlotSettings::kAttributeRows> m_attributeBoxes{};
};

/// The one display selector, or none.
extern DisplaySelector* g_DisplaySelector;
/// Opens the selector when it is closed (attached to the first open view) and closes it when open.
void ToggleDisplaySelector(DisplaySelector::ViewCollector views, QWidget* parent);
/// Closes the selector when one exists: detaches its view and deletes it.
void CloseDisplaySelector();
