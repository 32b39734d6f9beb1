/*
 * Runs an in-process simulated aircraft behind a SimPty and lists its device as an extra serial
 * port, so the real MainWindow can find it by scanning. The window opens centred on the field at
 * zoom 19. The stationmap helpers turn coordinates into view positions for mouse clicks and offset
 * a point by metres.
 */
#include "tests/support/station/simstation.h"

#include "link/seriallink.h"
#include "link/serialport.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "ui/mymapwidget.h"

#include <QtMath>
#include <QtTest>

SimStation::SimStation(const Options &options)
{
    SimAircraftOptions simOptions;
    simOptions.lat = options.field.Lat();
    simOptions.lon = options.field.Lng();
    simOptions.rate = options.rate;
    simOptions.gpsDelay = 0.5;
    sim = std::make_unique<SimAircraft>(simOptions);
    QString error;
    ptyOk = pty.openPty(&error);
    // Bytes from the pty go to the aircraft, and the aircraft's transmissions are written back to
    // the pty.
    QObject::connect(&pty, &SimPty::received, sim.get(), &SimAircraft::receive);
    QObject::connect(sim.get(), &SimAircraft::transmit, &pty, &SimPty::write);
    sim->start();
    // Makes the port scan offer the simulator's device beside any real ports.
    SerialPort::setExtraPorts(QStringList{pty.devicePath()});
    window = std::make_unique<MainWindow>();
    window->resize(1280, 800);
    window->show();
    map = window->MapWidget();
    map->Map()->SetCurrentPosition(options.field);
    map->Map()->ZoomTo(19);
    window->SetPortScanInterval(1500);
    if (options.scanAtOnce)
        StartPortScan();
}

// Uses a default field and rate, and scans at once.
SimStation::SimStation(double rate) : SimStation(Options{{22.5431, 114.0579}, rate, true}) {}

SimStation::~SimStation()
{
    // The window goes explicitly before the extra-port list is emptied.
    window.reset();
    SerialPort::setExtraPorts(QStringList());
}

void SimStation::StartPortScan()
{
    // Asks for a port-list update right away instead of waiting for the scan interval.
    window->SlotUpdatePortList(0);
}

bool SimStation::linked() const
{
    return window->Link()->isHandshaked();
}

namespace stationmap {

using internals::PointLatLng;

QPoint ViewPos(MyMapWidget *map, const PointLatLng &point)
{
    const core::Point local = map->Map()->LatLngToLocal(point);
    // Goes from map-local coordinates to scene coordinates, then to the view's widget coordinates.
    return map->mapFromScene(map->Map()->mapToScene(QPointF(local.X(), local.Y())));
}

void DoubleClickAt(MyMapWidget *map, const PointLatLng &point)
{
    DoubleClickAt(map, ViewPos(map, point));
}

void DoubleClickAt(MyMapWidget *map, const QPoint &viewPos)
{
    QTest::mouseDClick(map->viewport(), Qt::LeftButton, Qt::NoModifier, viewPos);
}

PointLatLng North(const PointLatLng &from, double metres)
{
    // About 111320 m per degree of latitude. For example, 30 m north adds about 0.00027 degrees.
    return PointLatLng(from.Lat() + metres / 111320.0, from.Lng());
}

PointLatLng East(const PointLatLng &from, double metres)
{
    // A degree of longitude shrinks with cos(latitude). At 60 degrees, a metre east takes twice
    // the longitude it takes at the equator.
    return PointLatLng(from.Lat(), from.Lng() + metres / (111320.0 * qCos(qDegreesToRadians(from.Lat()))));
}

} // namespace stationmap
