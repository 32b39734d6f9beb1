/*
 * Builds the chart's variable list from the recorder's column table, giving each column the pen
 * colour in the same row of kColours.
 */
#include "flightdata/chartvariable.h"

#include "flightdata/flydataformat.h"

namespace {
// Pen colours, by column.
const int kColours[flydataformat::kColumnCount][3] = {
    {255, 255, 0}, {255, 204, 51}, {255, 255, 0},   {255, 0, 255},   {0, 255, 255},   {0, 0, 255},
    {0, 255, 0},   {255, 0, 0},    {204, 153, 102}, {204, 102, 153}, {204, 51, 204},  {204, 0, 255},
    {153, 255, 0}, {153, 204, 51}, {153, 153, 102}, {153, 102, 153}, {153, 51, 204},  {153, 0, 255},
    {102, 255, 0}, {102, 204, 51}, {102, 153, 102}, {102, 102, 153}, {102, 51, 204},  {102, 0, 255},
    {102, 0, 255}, {102, 51, 255}, {102, 102, 255}, {102, 153, 255}, {102, 204, 255}, {102, 255, 255},
    {153, 0, 255}, {153, 51, 255}, {153, 102, 255}, {153, 153, 255}, {153, 204, 255}, {153, 255, 255},
    {204, 0, 255}, {204, 51, 255}, {204, 102, 255}, {204, 153, 255}, {204, 204, 255}, {204, 255, 255},
    {255, 0, 255}, {255, 51, 255}, {255, 102, 255}, {255, 153, 255}, {255, 204, 255}, {0, 0, 255},
    {0, 51, 255},  {0, 102, 255},  {0, 153, 255},   {0, 204, 255},   {0, 255, 255},   {51, 0, 255},
    {51, 51, 255}, {51, 102, 255}, {51, 153, 255},
};
} // namespace

QList<ChartVariable> ChartVariable::All()
{
    // Names and decimals are those of the recorder's columns, so a recorded
    // file and the live lines read the same.
    QList<ChartVariable> all;
    // One index serves the column lookup and the colour row, so the list keeps column order and
    // kColours needs one row per column.
    for (int i = 0; i < flydataformat::kColumnCount; ++i) {
        const flydataformat::Column &c = flydataformat::column(i);
        // Every variable starts unchecked, so nothing is plotted until one is picked; the column's
        // decimals are narrowed to quint8.
        all.append(
            {c.name, QColor(kColours[i][0], kColours[i][1], kColours[i][2]), false, quint8(c.decimals)});
    }
    return all;
}
