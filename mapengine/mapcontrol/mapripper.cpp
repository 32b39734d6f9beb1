#include "mapengine/mapcontrol/mapripper.h"

#include "mapengine/core/geomaps.h"
#include "mapengine/internals/core.h"
#include "mapengine/internals/pureprojection.h"
#include "mapengine/mapcontrol/mapripform.h"

#include <QMessageBox>

namespace mapcontrol {

MapRipper::MapRipper(internals::Core *core, const internals::LatLngRect &area) : core(core)
{
    if (area.IsEmpty()) {
        QWidget parent;
        QMessageBox box(QMessageBox::Information, tr("No valid selection"),
                        tr("This pre-caches map data.\n\nPlease first select the area of the map to rip with "
                           "<CTRL>+Left mouse click"),
                        QMessageBox::Ok, &parent);
        box.exec();
        // Nothing to rip: nobody else holds this object.
        deleteLater();
        return;
    }
    type = core->GetMapType();
    form = new MapRipForm;
    connect(form, &MapRipForm::cancelRequest, this, &MapRipper::stopFetching);
    this->area = area;
    zoom = core->Zoom();
    maxZoom = core->MaxZoom();
    points = core->Projection()->AreaTileList(area, zoom, 0);
    // Connected before the thread starts, so its first progress is not lost.
    connect(this, &MapRipper::percentageChanged, form, &MapRipForm::SetPercentage);
    connect(this, &MapRipper::numberOfTilesChanged, form, &MapRipForm::SetNumberOfTiles);
    connect(this, &MapRipper::providerChanged, form, &MapRipForm::SetProvider);
    connect(this, &QThread::finished, this, &MapRipper::finish);
    cancel = false;
    start(QThread::InheritPriority);
    form->show();
    emit numberOfTilesChanged(0, 0);
}

MapRipper::~MapRipper()
{
    // Cancelled from outside while a tile was retried: let the thread see it.
    cancel = true;
    wait();
    delete form;
}

void MapRipper::stopFetching()
{
    cancel = true;
}

void MapRipper::run()
{
    const int total = points.size();
    int i = 0;
    while (i < total) {
        emit numberOfTilesChanged(total, i + 1);
        if (cancel)
            return;
        const QByteArray bytes = core::GeoMaps::Instance()->GetImageFrom(type, points.at(i), zoom);
        if (!bytes.isEmpty()) {
            emit percentageChanged((i + 1) * 100 / total);
            ++i;
            msleep(sleep);
        } else {
            // Unavailable now; try the same tile again until it comes or the user cancels.
            msleep(1000);
        }
    }
}

void MapRipper::finish()
{
    if (zoom < maxZoom && !cancel) {
        ++zoom;
        int answer = QMessageBox::Yes;
        if (!yesToAll) {
            answer = QMessageBox::question(
                nullptr, tr("Continue Ripping"), tr("Continue Ripping at zoom level %1?").arg(zoom),
                QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, QMessageBox::Yes);
            if (answer == QMessageBox::YesToAll)
                yesToAll = true;
        }
        if (answer == QMessageBox::Yes || answer == QMessageBox::YesToAll) {
            points = core->Projection()->AreaTileList(area, zoom, 0);
            start();
            return;
        }
    } else {
        yesToAll = false;
    }
    form->close();
    delete form;
    form = nullptr;
    deleteLater();
}

} // namespace mapcontrol
