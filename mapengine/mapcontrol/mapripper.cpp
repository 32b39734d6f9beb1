/*
 * Downloads the tiles of a selected area on a worker thread, one zoom level per run, and reports
 * progress to a MapRipForm through signals. The constructor copies map type, zoom and maximum zoom
 * from the core and starts the first run. When a run ends, finish either restarts the thread one
 * level deeper or closes the form and deletes the ripper. The atomic cancel flag, set by the form
 * or the destructor, is checked by run, pause and the tile fetch.
 */
#include "mapengine/mapcontrol/mapripper.h"

#include "mapengine/core/geomaps.h"
#include "mapengine/internals/core.h"
#include "mapengine/mapcontrol/mapcontrollog.h"
#include "mapengine/mapcontrol/mapripform.h"

#include <QDebug>
#include <QMessageBox>

namespace mapcontrol {

MapRipper::MapRipper(internals::Core *core, const internals::LatLngRect &area, QObject *parent)
    : QThread(parent)
{
    // With an empty selection the user is only informed: form stays null and no thread is started.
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
    // Connected before the thread starts, so its first progress is not lost.
    connect(this, &MapRipper::percentageChanged, form, &MapRipForm::SetPercentage);
    connect(this, &MapRipper::numberOfTilesChanged, form, &MapRipForm::SetNumberOfTiles);
    connect(this, &MapRipper::providerChanged, form, &MapRipForm::SetProvider);
    connect(this, &QThread::finished, this, &MapRipper::finish);
    cancel = false;
    // run reads area, zoom and type, so all three are set before the thread starts.
    start(QThread::InheritPriority);
    form->show();
    emit numberOfTilesChanged(0, 0);
}

MapRipper::~MapRipper()
{
    // Cancelled from outside while a tile was retried: let the thread see it.
    cancel = true;
    // Blocks until run returns, which the cancel flag set above hastens.
    wait();
    delete form;
}

void MapRipper::stopFetching()
{
    cancel = true;
}

void MapRipper::pause(int ms)
{
    constexpr int kStepMs = 20;
    // Sleeps in 20 ms steps so that a cancel is seen quickly; ms = 50 sleeps 20, 20, then 10.
    for (int waited = 0; waited < ms && !cancel; waited += kStepMs)
        msleep(unsigned(qMin(kStepMs, ms - waited)));
}

void MapRipper::run()
{
    const QList<core::Point> points = projection.AreaTileList(area, zoom, 0);
    const int total = points.size();
    qCDebug(lcMapControl) << "MapRipper:" << total << "tiles to rip at zoom" << zoom;
    // Lets GetImageFrom check the flag while a fetch is under way.
    const auto cancelled = [this] { return cancel.load(); };
    int i = 0;
    while (i < total) {
        // Emitted before every attempt, retries included, with the 1-based number of the tile
        // being fetched.
        emit numberOfTilesChanged(total, i + 1);
        if (cancel)
            return;
        const QByteArray bytes = core::GeoMaps::Instance()->GetImageFrom(type, points.at(i), zoom, cancelled);
        if (!bytes.isEmpty()) {
            // Widened before multiplying; with total = 250 the first tile gives 100 / 250 = 0 and
            // the last gives 100.
            emit percentageChanged(int(qint64(i + 1) * 100 / total));
            ++i;
            pause(sleep);
        } else {
            // Unavailable now; try the same tile again until it comes or the user cancels.
            pause(1000);
        }
    }
}

void MapRipper::finish()
{
    // Reached through the finished signal after run has returned, so zoom can change here before
    // the next start.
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
            start();
            return;
        }
    } else {
        yesToAll = false;
    }
    form->close();
    // Nulling form makes the destructor's delete do nothing.
    delete form;
    form = nullptr;
    deleteLater();
}

} // namespace mapcontrol
