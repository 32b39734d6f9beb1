#include "ui/vekglobalwpseting.h"

#include "app/globalconfiguration.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
struct Field
{
    const char *key;
    const char *label;
    const char *suffix;
    double min, max;
    int decimals;
};
const Field kFields[5] = {
    {"OperationNote/wp_Distance", QT_TRANSLATE_NOOP("VekGlobalWPSeting", "SpraySpan"), " M", 0, 30, 0},
    {"OperationNote/wp_Height", QT_TRANSLATE_NOOP("VekGlobalWPSeting", "Height"), " M", -500, 3000, 1},
    {"OperationNote/wp_Speed", QT_TRANSLATE_NOOP("VekGlobalWPSeting", "Speed"), " M/S", 0.1, 20, 1},
    {"OperationNote/wp_Delay", QT_TRANSLATE_NOOP("VekGlobalWPSeting", "Delay"), " S", 0, 36000, 0},
    // Kept in the configuration only; the dialog does not show it.
    {"OperationNote/wp_Spacing", QT_TRANSLATE_NOOP("VekGlobalWPSeting", "Spacing"), " M", 0, 30, 0},
};
} // namespace

VekGlobalWPSeting::VekGlobalWPSeting(QWidget *parent) : QDialog(parent)
{
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < 5; ++i) {
        labels[i] = new QLabel(this);
        auto *field = new QDoubleSpinBox(this);
        field->setRange(kFields[i].min, kFields[i].max);
        field->setDecimals(kFields[i].decimals);
        field->setSuffix(QLatin1String(kFields[i].suffix));
        field->setSingleStep(0);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        field->setValue(ReadConfigValue(ConfigFilePath(), QLatin1String(kFields[i].key)).toDouble());
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(field, i, 1);
        fields[i] = field;
    }
    labels[4]->hide();
    fields[4]->hide();
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    grid->addWidget(ok, 5, 0);
    grid->addWidget(cancel, 5, 1);
    connect(ok, &QPushButton::clicked, this, &VekGlobalWPSeting::on_btnOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    Retranslate();
}

void VekGlobalWPSeting::Retranslate()
{
    setWindowTitle(tr("GlobalSeting"));
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(tr(kFields[i].label));
}

void VekGlobalWPSeting::on_btnOK_clicked()
{
    for (int i = 0; i < 5; ++i)
        WriteConfigValue(ConfigFilePath(), QLatin1String(kFields[i].key), fields[i]->value());
    emit SignalWayPointGlobalSeting();
    close();
}
