/*
 * Ticks a QCustomPlot axis with a fixed sub-tick count, choosing on each call between the base
 * ticker's automatic step and the set one.
 */
#include "flightdata/chartaxisticker.h"

ChartAxisTicker::ChartAxisTicker(double fixedStep, int subTicks)
    : automatic(fixedStep <= 0), subTicks(subTicks)
{
    if (!automatic)
        setTickStep(fixedStep);
    setScaleStrategy(ssNone);
}

double ChartAxisTicker::getTickStep(const QCPRange &range)
{
    return automatic ? QCPAxisTicker::getTickStep(range) : QCPAxisTickerFixed::getTickStep(range);
}

int ChartAxisTicker::getSubTickCount(double)
{
    return subTicks;
}
