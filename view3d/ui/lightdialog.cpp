/*
 * Ties the sliders and check boxes of a form to a live 3-D view. A change goes straight into the
 * view's settings or drawing context and then asks for a repaint, and the dialog keeps no copy of
 * the values. The slider code walks the LightSliders() table, which pairs each slider with its
 * text label. Labels are written from the stored setting, not from the slider's position.
 */
#include "view3d/ui/lightdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "ui_lightdialog.h"
#include "view3d/lightsliders.h"
#include "view3d/m139oglview.h"
#include "view3d/ui/view3dwidget.h"

namespace {

constexpr int kShowLight = 1211;
constexpr int kSmooth = 1225;
constexpr int kWireFrame = 1294;
constexpr int kBitmapText = 1295;
constexpr int kOutlineText = 1296;

// Control 1211 is looked up as "ctl1211", which has to be the widget's object name in the form.
// findChild gives null for a name the form lacks.
QString Name(int control) {
    return QStringLiteral("ctl%1").arg(control);
}

}  // namespace

LightDialog::LightDialog(View3dWidget& view, QWidget* parent)
    : QDialog(parent), m_view(view), m_ui(std::make_unique<Ui::LightDialog>()) {
    // Has to come first: it creates the child widgets that Slider, Text and Check look up by name.
    m_ui->setupUi(this);
    for (const LightSlider& slider : LightSliders()) {
        // The lambda holds a reference to the table entry, so the entries of LightSliders() must
        // outlive the dialog.
        connect(Slider(slider.control), &QSlider::valueChanged, this, [this, &slider](int position) {
            ApplySlider(slider, m_view.View(), position);
            m_view.Invalidate();
            UpdateTexts();
        });
    }
    // Qt emits clicked for the user's clicks but not for setChecked, so TakeChecks can set the
    // boxes without running OnCheck.
    for (int control : {kShowLight, kSmooth, kWireFrame, kBitmapText, kOutlineText})
        connect(Check(control), &QCheckBox::clicked, this,
                [this, control](bool on) { OnCheck(control, on); });
    connect(m_ui->ctl1448, &QPushButton::clicked, this, &LightDialog::RestoreDefaults);
    connect(m_ui->ctl1, &QPushButton::clicked, this, &QDialog::accept);
    TakeChecks(true);
    SetSliderPositions();
    UpdateTexts();
}

// Defined here, where ui_lightdialog.h makes Ui::LightDialog complete. The header only declares
// it, and unique_ptr needs the full type to delete it.
LightDialog::~LightDialog() = default;

QSlider* LightDialog::Slider(int control) const {
    return findChild<QSlider*>(Name(control));
}

QLabel* LightDialog::Text(int control) const {
    return findChild<QLabel*>(Name(control));
}

QCheckBox* LightDialog::Check(int control) const {
    return findChild<QCheckBox*>(Name(control));
}

void LightDialog::SetSliderPositions() {
    M139OglView& view = m_view.View();
    for (const LightSlider& slider : LightSliders()) {
        // Placing the sliders is no move of the user's: the settings keep their exact values.
        const QSignalBlocker quiet(Slider(slider.control));
        Slider(slider.control)->setValue(SliderPosition(slider.scale, SliderSetting(slider, view)));
    }
}

void LightDialog::UpdateTexts() {
    M139OglView& view = m_view.View();
    for (const LightSlider& slider : LightSliders())
        Text(slider.textControl)
            ->setText(QString::fromStdString(SliderText(slider.scale, SliderSetting(slider, view))));
}

// Without withText the two text boxes stay as they are, which is how RestoreDefaults calls it.
void LightDialog::TakeChecks(bool withText) {
    M139OglView& view = m_view.View();
    Check(kShowLight)->setChecked(view.Settings().bLightShow != 0);
    Check(kSmooth)->setChecked(view.DrawContext().iSmooth != 0);
    Check(kWireFrame)->setChecked(view.DrawContext().iWireFrame != 0);
    if (withText) {
        Check(kBitmapText)->setChecked(view.Settings().bUseText[0] != 0);
        Check(kOutlineText)->setChecked(view.Settings().bUseText[1] != 0);
    }
}

void LightDialog::OnCheck(int control, bool on) {
    M139OglView& view = m_view.View();
    const int value = on ? 1 : 0;
    switch (control) {
        case kShowLight:
            view.Settings().bLightShow = value;
            break;
        case kSmooth:
            view.DrawContext().iSmooth = value;
            break;
        case kWireFrame:
            view.DrawContext().iWireFrame = value;
            break;
        default:
            view.Settings().bUseText[control == kBitmapText ? 0 : 1] = value;
            // A click arrives outside painting, so the view's context must be made current before
            // the fonts are rebuilt. Without a usable context only the flag is stored, and the
            // widget's initializer builds the fonts once it has one.
            if (platform::GlContext* context = m_view.Context();
                context != nullptr && context->MakeCurrent()) {
                view.RebuildFonts();
                context->DoneCurrent();
            }
            break;
    }
    m_view.Invalidate();
}

void LightDialog::RestoreDefaults() {
    m_view.View().SetDefaultSettings();
    TakeChecks(false);
    // The sliders move with their signals blocked, so their handlers do not run and the labels and
    // the repaint need the calls below.
    SetSliderPositions();
    UpdateTexts();
    m_view.Invalidate();
}
