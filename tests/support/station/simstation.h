#pragma once

#include "mapengine/internals/pointlatlng.h"
#include "sim/aircraft/simaircraft.h"
#include "sim/aircraft/simpty.h"
#include "ui/mainwindow.h"

#include <QPoint>

#include <memory>

class MyMapWidget;

// The whole station and, behind a pseudo-terminal, the simulated aircraft
// standing at `field`. The window is shown at 1280 x 800 with the map on the
// field at zoom 19; the port scan (1.5 s a candidate) starts at once unless
// the test holds it back and calls StartPortScan() itself.
struct SimStation
{
    struct Options
    {
        internals::PointLatLng field{22.5431, 114.0579};
        double rate = 1;
        bool scanAtOnce = true;
    };

    explicit SimStation(const Options &options);
    explicit SimStation(double rate = 1);
    ~SimStation();

    void StartPortScan();
    bool linked() const;

    SimPty pty;
    bool ptyOk = false;
    std::unique_ptr<SimAircraft> sim;
    std::unique_ptr<MainWindow> window;
    MyMapWidget *map = nullptr;
};

namespace stationmap {

// The view position of a geographic point on the map, right now.
QPoint ViewPos(MyMapWidget *map, const internals::PointLatLng &point);
// An operator's double-click on the map there.
void DoubleClickAt(MyMapWidget *map, const internals::PointLatLng &point);
void DoubleClickAt(MyMapWidget *map, const QPoint &viewPos);
// The point `metres` north, and east, of `from`.
internals::PointLatLng North(const internals::PointLatLng &from, double metres);
internals::PointLatLng East(const internals::PointLatLng &from, double metres);

} // namespace stationmap
