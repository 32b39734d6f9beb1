#pragma once

#include <QDialog>
#include <QPointF>

class QDoubleSpinBox;

// The four vertices of the spray area typed as coordinates.
class VekInputVertexCoord : public QDialog
{
    Q_OBJECT

public:
    explicit VekInputVertexCoord(QWidget *parent = nullptr);

    // Row 0..3, column 0 latitude, 1 longitude.
    QDoubleSpinBox *Field(int row, int column) const { return fields[row][column]; }

signals:
    // Four points, x the latitude and y the longitude; valid during the call.
    void SignalVertexCoord(QPointF *Points);

private slots:
    void on_btnOK_clicked();

private:
    QDoubleSpinBox *fields[4][2];
    QPointF points[4];
};
