#include "ui/vekinputvertexcoord.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

VekInputVertexCoord::VekInputVertexCoord(QWidget *parent) : QDialog(parent)
{
    auto *grid = new QGridLayout(this);
    latLabel = new QLabel(this);
    lonLabel = new QLabel(this);
    grid->addWidget(latLabel, 0, 1);
    grid->addWidget(lonLabel, 0, 2);
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(QString::number(r + 1), this), r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            auto *field = new QDoubleSpinBox(this);
            field->setDecimals(7);
            field->setSingleStep(0);
            field->setRange(c == 0 ? -90 : -180, c == 0 ? 90 : 180);
            grid->addWidget(field, r + 1, c + 1);
            fields[r][c] = field;
        }
    }
    ok = new QPushButton(this);
    cancel = new QPushButton(this);
    grid->addWidget(ok, 5, 1);
    grid->addWidget(cancel, 5, 2);
    connect(ok, &QPushButton::clicked, this, &VekInputVertexCoord::on_btnOK_clicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    Retranslate();
}

void VekInputVertexCoord::Retranslate()
{
    setWindowTitle(tr("InputCoords"));
    latLabel->setText(tr("LAT"));
    lonLabel->setText(tr("LON"));
    ok->setText(tr("OK"));
    cancel->setText(tr("Cancel"));
}

void VekInputVertexCoord::on_btnOK_clicked()
{
    for (int r = 0; r < 4; ++r)
        points[r] = QPointF(fields[r][0]->value(), fields[r][1]->value());
    emit SignalVertexCoord(points);
}
