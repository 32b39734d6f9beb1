#pragma once


#include <QDialog>

namespace Ui {
class TimelyFlyDialog;
}

// The quick-fly dialog: edits the stored height and speed of quick flights
// (OperationNote/TFHeight, OperationNote/TFSpeed) and starts the flight to the
// first waypoint with "go".
class TimelyFlyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TimelyFlyDialog(QWidget *parent = nullptr);
    ~TimelyFlyDialog() override;

    void Retranslate();

signals:
    void SignalTimelyFlyGo();

private slots:
    void on_pb_Go_clicked();

protected:

private:
    Ui::TimelyFlyDialog *ui;
};
