#include "app/ui/cdevelopmentopt.h"

#include <QCheckBox>

#include "analysis/kyranal.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/wholenumbers.h"
#include "forms/ui/numberedits.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrdaq.h"
#include "ui_cdevelopmentopt.h"

namespace {

QString Format(const char* format, double value) {
    return QString::fromStdString(common::CFormat(format, value));
}

double Number(const QLineEdit* edit) {
    return forms::ui::EditNumber(edit);
}

void FillList(QComboBox* list, std::initializer_list<const char*> entries, int selected) {
    list->clear();
    for (const char* entry : entries)
        list->addItem(QString::fromLatin1(entry));
    list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : -1);
}

}  // namespace

CDevelopmentOpt::CDevelopmentOpt(KyrDaq& daq, KyrAnal& analysis, M139Data& model, QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::CDevelopmentOpt>()),
      m_daq(daq),
      m_analysis(analysis),
      m_model(model) {
    m_ui->setupUi(this);
    connect(m_ui->ctl1, &QPushButton::clicked, this, &CDevelopmentOpt::accept);
    connect(m_ui->ctl2, &QPushButton::clicked, this, &QDialog::reject);
}

CDevelopmentOpt::~CDevelopmentOpt() = default;

int CDevelopmentOpt::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CDevelopmentOpt::OnInitDialog() {
    QCheckBox* models[KyrAnal::kModels] = {m_ui->ctl1196, m_ui->ctl1198, m_ui->ctl1200,
                                           m_ui->ctl1202, m_ui->ctl1204, m_ui->ctl1206,
                                           m_ui->ctl1208, m_ui->ctl1210, m_ui->ctl1211};
    for (int i = 0; i < KyrAnal::kModels; ++i)
        models[i]->setChecked(m_analysis.iGrModelSkip[i] == 0);
    QCheckBox* skips[10] = {m_ui->ctl1214, m_ui->ctl1215, m_ui->ctl1216, m_ui->ctl1217, m_ui->ctl1218,
                            m_ui->ctl1219, m_ui->ctl1220, m_ui->ctl1221, m_ui->ctl1222, m_ui->ctl1223};
    for (int i = 0; i < 10; ++i)
        skips[i]->setChecked(g_SkipMeasurementSteps[i] != 0);
    const GroundModelOptions& options = m_model.GetOptions();
    m_ui->ctl1100->setChecked(options.iGroundResistanceEquations == 0);
    m_ui->ctl1101->setChecked(options.iGroundResistanceEquations == 1);
    m_ui->ctl1102->setChecked(options.iGroundResistanceEquations == 2);
    m_ui->ctl1360->setText(Format("%.2f", m_analysis.dEstParLines[0]));
    m_ui->ctl1361->setText(Format("%.2f", m_analysis.dEstParLines[1]));
    m_ui->ctl1362->setText(Format("%.2f", m_analysis.dEstParMeasuredRho));
    m_ui->ctl1363->setText(Format("%.2f", m_analysis.dEstParLeadDistFactor));
    m_ui->ctl1364->setText(Format("%.2f", m_analysis.dEstParGndSizeFactor));
    m_ui->ctl1365->setChecked(g_DevSoilMethod == 0);
    m_ui->ctl1366->setChecked(g_DevSoilMethod == 1);

    FillList(m_ui->ctl1233, {"Single Frequency", "Linear Sweep", "White Noise"}, m_daq.SOURCE_WAVEFORM);
    FillList(m_ui->ctl1019, {"Sequential", "Simultaneous"}, m_daq.CALIBR_TYPE - 1);
    FillList(m_ui->ctl1171, {"none", "Direct", "Corrected Direct", "Smoothed Direct", "Equiv. Circuit"},
             m_daq.PROBE_MODEL);
    FillList(m_ui->ctl1252, {"Rectangular", "Hanning", "Blackman", "Hanning ** 4", "Hanning ** 8"},
             m_daq.WINDOW_FUNCTION - 1);
    FillList(m_ui->ctl1084, {"None", "Linear-1", "Linear-2", "Linear-3", "Median Smoother"},
             m_daq.FLG_MED_FILTER);

    m_ui->ctl1326->setChecked(options.iDiscretization == 0);
    m_ui->ctl1327->setChecked(options.iDiscretization == 1);
    m_ui->ctl1329->setChecked(options.iSparsity != 0);
    m_ui->ctl1079->setText(Format("%.3f", options.dDiscrMaxLength));
    m_ui->ctl1075->setText(Format("%.3f", options.dDiscrMinLength));
    m_ui->ctl1076->setText(Format("%.3f", options.dDiscrFactor));
    m_ui->ctl1080->setText(QString::number(options.nMaxSegments));
    m_ui->ctl1081->setText(QString::number(options.nMinSegments));
    m_ui->ctl1353->setChecked(m_daq.bCopyYellowToBlue != 0);
    m_ui->ctl1355->setChecked(m_daq.bCopyBlueToYellow != 0);
    m_ui->ctl1354->setChecked(m_daq.bInvertCurrentRaw != 0);
    m_ui->ctl1077->setText(m_daq.dVoltageRawScale != 0 ? Format("%.4f", m_daq.dVoltageRawScale) : QString());
    m_ui->ctl1078->setText(m_daq.dCurrentRawScale != 0 ? Format("%.4f", m_daq.dCurrentRawScale) : QString());
}

void CDevelopmentOpt::accept() {
    if (!forms::ui::TakeNumbers({{m_ui->ctl1360, {"Transmission lines", {}}},
                                 {m_ui->ctl1361, {"Distribution lines", {}}},
                                 {m_ui->ctl1362, {"Soil resistivity", {}}},
                                 {m_ui->ctl1363, {"Lead distance", {}}},
                                 {m_ui->ctl1364, {"Ground system size", {}}},
                                 {m_ui->ctl1079, {"Max length", {}}},
                                 {m_ui->ctl1075, {"Min length", {}}},
                                 {m_ui->ctl1076, {"Factor", {}}},
                                 {m_ui->ctl1080, {"Max segments", {}}},
                                 {m_ui->ctl1081, {"Min segments", {}}},
                                 {m_ui->ctl1077, {"V factor", {}, true}},
                                 {m_ui->ctl1078, {"I factor", {}, true}}}))
        return;
    m_analysis.dEstParLines[0] = Number(m_ui->ctl1360);
    m_analysis.dEstParLines[1] = Number(m_ui->ctl1361);
    m_analysis.dEstParMeasuredRho = Number(m_ui->ctl1362);
    m_analysis.dEstParLeadDistFactor = Number(m_ui->ctl1363);
    m_analysis.dEstParGndSizeFactor = Number(m_ui->ctl1364);
    GroundModelOptions& options = m_model.GetOptions();
    // A radio group without a checked button keeps the setting it had.
    if (m_ui->ctl1100->isChecked())
        options.iGroundResistanceEquations = 0;
    else if (m_ui->ctl1101->isChecked())
        options.iGroundResistanceEquations = 1;
    else if (m_ui->ctl1102->isChecked())
        options.iGroundResistanceEquations = 2;
    const QCheckBox* models[KyrAnal::kModels] = {m_ui->ctl1196, m_ui->ctl1198, m_ui->ctl1200,
                                                 m_ui->ctl1202, m_ui->ctl1204, m_ui->ctl1206,
                                                 m_ui->ctl1208, m_ui->ctl1210, m_ui->ctl1211};
    for (int i = 0; i < KyrAnal::kModels; ++i)
        m_analysis.iGrModelSkip[i] = models[i]->isChecked() ? 0 : 1;
    const QCheckBox* skips[10] = {m_ui->ctl1214, m_ui->ctl1215, m_ui->ctl1216, m_ui->ctl1217, m_ui->ctl1218,
                                  m_ui->ctl1219, m_ui->ctl1220, m_ui->ctl1221, m_ui->ctl1222, m_ui->ctl1223};
    for (int i = 0; i < 10; ++i)
        g_SkipMeasurementSteps[i] = skips[i]->isChecked() ? 1 : 0;

    const QComboBox* lists[] = {m_ui->ctl1233, m_ui->ctl1019, m_ui->ctl1171, m_ui->ctl1252, m_ui->ctl1084};
    for (const QComboBox* list : lists) {
        if (list->currentIndex() < 0) {
            KyrMessageBox("Invalid Parameter");
            return;
        }
    }
    m_daq.SOURCE_WAVEFORM = m_ui->ctl1233->currentIndex();
    m_daq.PROBE_MODEL = m_ui->ctl1171->currentIndex();
    m_daq.WINDOW_FUNCTION = m_ui->ctl1252->currentIndex() + 1;
    m_daq.FLG_MED_FILTER = m_ui->ctl1084->currentIndex();
    m_daq.CALIBR_TYPE = m_ui->ctl1019->currentIndex() + 1;

    if (m_ui->ctl1326->isChecked())
        options.iDiscretization = 0;
    else if (m_ui->ctl1327->isChecked())
        options.iDiscretization = 1;
    options.iSparsity = m_ui->ctl1329->isChecked() ? 1 : 0;
    options.dDiscrMaxLength = Number(m_ui->ctl1079);
    options.dDiscrMinLength = Number(m_ui->ctl1075);
    options.dDiscrFactor = Number(m_ui->ctl1076);
    options.nMaxSegments = common::TruncatedWholeNumber(Number(m_ui->ctl1080));
    options.nMinSegments = common::TruncatedWholeNumber(Number(m_ui->ctl1081));
    m_daq.bCopyYellowToBlue = m_ui->ctl1353->isChecked() ? 1 : 0;
    m_daq.bCopyBlueToYellow = m_ui->ctl1355->isChecked() ? 1 : 0;
    m_daq.bInvertCurrentRaw = m_ui->ctl1354->isChecked() ? 1 : 0;
    m_daq.dVoltageRawScale = Number(m_ui->ctl1077);
    m_daq.dCurrentRawScale = Number(m_ui->ctl1078);
    if (m_ui->ctl1365->isChecked())
        g_DevSoilMethod = 0;
    else if (m_ui->ctl1366->isChecked())
        g_DevSoilMethod = 1;
    QDialog::accept();
}
