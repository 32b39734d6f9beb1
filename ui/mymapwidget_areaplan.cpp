#include "ui/mymapwidget.h"

int MyMapWidget::PlanAreaRoute(double spacing)
{
    Q_UNUSED(spacing);
    return 0;
}
