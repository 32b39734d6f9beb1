/*
 * Shows the stored quick-flight height and speed in two validated line edits. On go, it writes
 * back each acceptable entry, announces the flight and closes.
 */
#include "ui/timelyflydialog.h"

#include "ui_timelyflydialog.h"

#include "base/globalconfiguration.h"
#include "ui/windowdragger.h"

#include <QIntValidator>
#include <QMouseEvent>

TimelyFlyDialog::TimelyFlyDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TimelyFlyDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    new WindowDragger(this);
    // Height accepts whole numbers from -500 to 3000 and speed from 0 to 20; the validators are
    // parented to the dialog.
    ui->le_Height->setValidator(new QIntValidator(-500, 3000, this));
    ui->le_Speed->setValidator(new QIntValidator(0, 20, this));
    ui->le_Height->setText(ReadConfigValue(ConfigFilePath(), "OperationNote/TFHeight").toString());
    ui->le_Speed->setText(ReadConfigValue(ConfigFilePath(), "OperationNote/TFSpeed").toString());
}

TimelyFlyDialog::~TimelyFlyDialog()
{
    delete ui;
}

void TimelyFlyDialog::Retranslate()
{
    ui->retranslateUi(this);
}

void TimelyFlyDialog::on_pb_Go_clicked()
{
    // An edit left with an intermediate text (empty, "-") is not stored: the
    // key keeps its last accepted value.
    if (ui->le_Height->hasAcceptableInput())
        WriteConfigValue(ConfigFilePath(), "OperationNote/TFHeight", ui->le_Height->text());
    if (ui->le_Speed->hasAcceptableInput())
        WriteConfigValue(ConfigFilePath(), "OperationNote/TFSpeed", ui->le_Speed->text());
    // Emitted after the writes, so a receiver that reads the keys on this signal finds the values
    // just entered.
    emit SignalTimelyFlyGo();
    close();
}

