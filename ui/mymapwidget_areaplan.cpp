// The area planning entry of the planning map: the geometry lives in the
// mission library; here the result replaces the route and the operator is
// told why a plan was refused.

#include "ui/mymapwidget.h"

#include "mapengine/internals/core.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/polygonpointitem.h"
#include "mission/areaplanner.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMessageBox>

using internals::PointLatLng;

int MyMapWidget::PlanAreaRoute(double spacing)
{
    areaSpacing = spacing;
    mapcontrol::MapPolygonItem *area = AreaPolygon();
    area->SetPointsVisible(false);
    if (area->PointCount() != kMaxVertices)
        return 0;

    QVector<PointLatLng> vertices;
    for (const mapcontrol::PolygonPointItem *p : area->Points())
        vertices << p->Coord();
    QElapsedTimer timer;
    timer.start();
    const areaplanner::Plan plan =
        areaplanner::PlanArea(*Core()->Projection(), Core()->MaxZoom(), vertices, spacing);
    qDebug("GetResults Time elapsed: %d ms", int(timer.elapsed()));

    const QString warning =
        QCoreApplication::translate("AreaPlanner", areaplanner::OutcomeWarning(plan.outcome));
    if (plan.outcome == areaplanner::Outcome::Unusable) {
        // The area cannot be planned at all: the route stays as it is.
        QMessageBox::question(this, tr("Warning"), warning, QMessageBox::Ok);
        area->SetPointsVisible(true);
        return 0;
    }

    // Whatever follows, the old route goes, as the menu's delete-all does it
    // (the database is emptied through SignalItemBeforeClear).
    SlotDelAllWayPoint();
    if (plan.outcome != areaplanner::Outcome::Planned) {
        QMessageBox::warning(this, tr("Warning"), warning, QMessageBox::Ok);
        return 0;
    }
    for (const PointLatLng &point : plan.route)
        AppendConfiguredWaypoint(point);
    area->SetPointsVisible(false);
    return plan.route.size();
}
