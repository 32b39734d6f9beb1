#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QtGlobal>

// One plottable column of the flight-data line: its name, pen colour, whether
// it is being plotted, and the decimals shown for its extremes.
struct ChartVariable
{
    QString name;
    QColor colour;
    bool checked = false;
    quint8 decimals = 0;

    // The 57 variables, numbered as the columns of the flight-data line.
    static QList<ChartVariable> All();
};
