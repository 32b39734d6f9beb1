#include "ui/mainwindow.h"

#include "app/globalconfiguration.h"
#include "mapengine/internals/mapconfiguration.h"
#include "mapengine/mapcontrol/geomapwidget.h"
#include "mapengine/mapcontrol/homeitem.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), map(new mapcontrol::GeoMapWidget(this, new internals::MapConfiguration))
{
    setWindowTitle(tr("MainWindow"));
    resize(1280, 800);
    setCentralWidget(map);
    RestoreMapPosition();
}

void MainWindow::RestoreMapPosition()
{
    const internals::PointLatLng position(
        ReadConfigValue(ConfigFilePath(), "OperationNote/MapLat").toDouble(),
        ReadConfigValue(ConfigFilePath(), "OperationNote/MapLon").toDouble());
    map->Map()->SetCurrentPosition(position);
    if (map->Home())
        map->Home()->SetCoord(position);
    map->Map()->ZoomTo(ReadConfigValue(ConfigFilePath(), "OperationNote/MapZoom").toDouble());
}
