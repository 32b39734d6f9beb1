#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLabel;

// The planning defaults: spray span, and the height, speed and delay given to
// new waypoints; read from and written back to the configuration.
class VekGlobalWPSeting : public QDialog
{
    Q_OBJECT

public:
    explicit VekGlobalWPSeting(QWidget *parent = nullptr);

    // SpraySpan, Height, Speed, Delay, Spacing.
    QDoubleSpinBox *Field(int i) const { return fields[i]; }
    void Retranslate();

signals:
    void SignalWayPointGlobalSeting();

private slots:
    void on_btnOK_clicked();

private:
    QDoubleSpinBox *fields[5];
    QLabel *labels[5];
};
