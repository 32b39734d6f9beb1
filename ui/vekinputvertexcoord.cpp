/*
 * Lays out a four-row grid of latitude and longitude spin boxes with seven decimals. OK copies
 * their values into a member array of points and emits a pointer to it, without closing the
 * dialog.
 */
#include "ui/vekinputvertexcoord.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

VekInputVertexCoord::VekInputVertexCoord(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("InputCoords"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("LAT"), this), 0, 1);
    grid->addWidget(new QLabel(tr("LON"), this), 0, 2);
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(QString::number(r + 1), this), r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            auto *field = new QDoubleSpinBox(this);
            field->setDecimals(7);
            field->setSingleStep(0);
            // Column 0 is latitude, limited to ±90, and column 1 is longitude, limited to ±180.
            field->setRange(c == 0 ? -90 : -180, c == 0 ? 90 : 180);
            grid->addWidget(field, r + 1, c + 1);
            fields[r][c] = field;
        }
    }
    auto *ok = new QPushButton(tr("OK"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    grid->addWidget(ok, 5, 1);
    grid->addWidget(cancel, 5, 2);
    connect(ok, &QPushButton::clicked, this, &VekInputVertexCoord::on_btnOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void VekInputVertexCoord::on_btnOK_clicked()
{
    // The emitted pointer refers to this member array, so a later OK overwrites the values a
    // receiver sees through it.
    for (int r = 0; r < 4; ++r)
        points[r] = QPointF(fields[r][0]->value(), fields[r][1]->value());
    emit SignalVertexCoord(points);
}
