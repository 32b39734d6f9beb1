#pragma once

#include "mapengine/mapcontrol/wp_task.h"

#include <QDialog>

class QDoubleSpinBox;

// The payload task of one waypoint row: camera shutter, gimbal pitch and
// azimuth, and the device.
class VekWPTask : public QDialog
{
    Q_OBJECT

public:
    explicit VekWPTask(int row, QWidget *parent = nullptr);

    int Row() const { return row; }
    QDoubleSpinBox *Field(int i) const { return fields[i]; } // Shutter, Pitch, Azimuth, Device

signals:
    void SignalWPTaskChange(int row, _WP_Task task);

private slots:
    void on_buttonBoxbuttonBox_accepted();

private:
    int row;
    QDoubleSpinBox *fields[4];
};
