/*
 * Builds one label and one buttonless spin box for each of five rows in a table of configuration
 * keys, labels, suffixes and ranges. It fills them from the configuration on construction and
 * again whenever the dialog is shown. On OK it writes all five back in one call and signals the
 * change. A row's index is the same in the table, the labels array and the fields array.
 */
#include "ui/vekglobalwpseting.h"

#include "base/globalconfiguration.h"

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
// Labels are marked with the class name as context, so the tr call in Retranslate finds their
// translations.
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
        // The range is set before any value, so a stored value outside it is clamped: a missing
        // speed key reads as 0 and shows as 0.1.
        field->setRange(kFields[i].min, kFields[i].max);
        field->setDecimals(kFields[i].decimals);
        field->setSuffix(QLatin1String(kFields[i].suffix));
        field->setSingleStep(0);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(field, i, 1);
        fields[i] = field;
    }
    // The spacing row stays hidden but is still read and written, so OK stores back the value it
    // was loaded with, clamped into its range.
    labels[4]->hide();
    fields[4]->hide();
    ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    grid->addWidget(ok, 5, 0);
    grid->addWidget(cancel, 5, 1);
    connect(ok, &QPushButton::clicked, this, &VekGlobalWPSeting::on_btnOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    ReadValues();
    Retranslate();
}

void VekGlobalWPSeting::ReadValues()
{
    for (int i = 0; i < 5; ++i)
        fields[i]->setValue(ReadConfigValue(ConfigFilePath(), QLatin1String(kFields[i].key)).toDouble());
}

void VekGlobalWPSeting::showEvent(QShowEvent *event)
{
    // Re-reading on every show discards edits left behind by Cancel.
    ReadValues();
    QDialog::showEvent(event);
}

void VekGlobalWPSeting::Retranslate()
{
    setWindowTitle(tr("GlobalSeting"));
    ok->setText(tr("OK"));
    cancel->setText(tr("Cancel"));
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(tr(kFields[i].label));
}

void VekGlobalWPSeting::on_btnOK_clicked()
{
    QList<QPair<QString, QVariant>> values;
    for (int i = 0; i < 5; ++i)
        values.append({QLatin1String(kFields[i].key), fields[i]->value()});
    WriteConfigValues(ConfigFilePath(), values);
    emit SignalWayPointGlobalSeting();
    close();
}
