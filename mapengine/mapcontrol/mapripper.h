#pragma once

#include "mapengine/core/maptype.h"
#include "mapengine/core/point.h"
#include "mapengine/internals/latlngrect.h"
#include "mapengine/projections/mercatorprojection.h"

#include <QList>
#include <QThread>

#include <atomic>

namespace internals {
class Core;
}

namespace mapcontrol {

class MapRipForm;

// Downloads every tile of a selected area, one zoom level per run of the
// thread, and offers to go on with the next level up to the map's maximum.
// It deletes itself when done or cancelled; the map widget that made it
// stops and deletes it when the widget goes first.
//
// It takes what it needs from the map's core when it is made and keeps no
// reference to it; the tile list of each level (up to hundreds of thousands of
// tiles for a large field at a deep zoom) is built on the ripping thread.
class MapRipper : public QThread
{
    Q_OBJECT

public:
    MapRipper(internals::Core *core, const internals::LatLngRect &area, QObject *parent = nullptr);
    ~MapRipper() override;

    MapRipForm *Form() const { return form; }
    int Zoom() const { return zoom; }

signals:
    void percentageChanged(int perc);
    void numberOfTilesChanged(int total, int actual);
    void providerChanged(QString prov, int zoom);

public slots:
    void stopFetching();
    void finish();

protected:
    void run() override;

private:
    core::MapType::Types type = core::MapType::GoogleMap;
    internals::LatLngRect area;
    // Waits `ms` milliseconds, or less when cancelled meanwhile.
    void pause(int ms);

    // The zoom is written on the GUI thread only while the thread is not
    // running (before start and in finish), read by run().
    int zoom = 0;
    int maxZoom = 0;
    // Its own projection: the core's may be replaced by a map-type change
    // while the ripping thread works.
    projections::MercatorProjection projection;
    int sleep = 100;
    // Written by the GUI thread (Cancel), read by the ripping thread.
    std::atomic<bool> cancel{false};
    bool yesToAll = false;
    MapRipForm *form = nullptr;
};

} // namespace mapcontrol
