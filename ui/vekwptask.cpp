/*
 * Edits one waypoint's task through four buttonless spin boxes. On OK it converts their values to
 * the integer fields of _WP_Task, emits them with the row number fixed at construction, and
 * closes.
 */
#include "ui/vekwptask.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

VekWPTask::VekWPTask(int row, QWidget *parent) : QDialog(parent), row(row)
{
    // Registering the type by name lets the task be passed through queued signal connections.
    qRegisterMetaType<_WP_Task>("_WP_Task");
    setWindowTitle(tr("WayPointTask"));
    struct Field
    {
        const char *label;
        double min, max;
        int decimals;
        const char *suffix;
    };
    // The ranges follow the target types: 0 to 255 fits the unsigned bytes, while ±90 and 0 to 360
    // fit 16-bit signed values.
    const Field fieldsShown[4] = {{QT_TR_NOOP("Shutter"), 0, 255, 0, " S"},
                           {QT_TR_NOOP("Pitch"), -90, 90, 1, " °"},
                           {QT_TR_NOOP("Azimuth"), 0, 360, 1, " °"},
                           {QT_TR_NOOP("Device"), 0, 255, 0, ""}};
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(tr(fieldsShown[i].label), this), i, 0);
        auto *field = new QDoubleSpinBox(this);
        field->setRange(fieldsShown[i].min, fieldsShown[i].max);
        field->setDecimals(fieldsShown[i].decimals);
        field->setSuffix(QString::fromUtf8(fieldsShown[i].suffix));
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        grid->addWidget(field, i, 1);
        fields[i] = field;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttons, 4, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &VekWPTask::on_buttonBoxbuttonBox_accepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
}

void VekWPTask::on_buttonBoxbuttonBox_accepted()
{
    _WP_Task task;
    task.shutter = quint8(fields[0]->value());
    // The conversion drops the fraction toward zero: a pitch of 12.7 is stored as 12, and -12.7 as
    // -12.
    task.pitch = qint16(fields[1]->value());
    task.azimuth = qint16(fields[2]->value());
    task.device = quint8(fields[3]->value());
    emit SignalWPTaskChange(row, task);
    close();
}
