#pragma once

#include <qcustomplot.h>

// An axis ticker with a set number of sub-ticks between ticks, and either an
// automatic tick step (step 0) or a fixed one.
class ChartAxisTicker : public QCPAxisTickerFixed
{
public:
    ChartAxisTicker(double fixedStep, int subTicks);

protected:
    double getTickStep(const QCPRange &range) override;
    int getSubTickCount(double tickStep) override;

private:
    bool automatic;
    int subTicks;
};
