// The main window's map: the aircraft and home positions from the GPS
// telemetry, the route figures, the map buttons, and the map position kept
// from one run to the next.

#include "ui/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/globalconfiguration.h"
#include "link/seriallink.h"
#include "mapengine/internals/core.h"
#include "mapengine/mapcontrol/geomapwidget.h"
#include "mapengine/mapcontrol/homeitem.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/uavitem.h"

namespace {

constexpr int kMinSatellites = 6;     // a fix this good places the aircraft and home
constexpr int kMapCentreFixes = 3;    // the first fixes centre the map, later ones leave the view
constexpr int kTrailClearFixes = 6;   // the first fixes clear the trail drawn before the fix settled
constexpr quint16 kFlyingBit = 0x80;  // flight_status: the aircraft is in the air
constexpr double kDegreeScale = 1e-7; // coordinates travel in 1e-7 degree

// Converts wire coordinates to degrees; for example a latitude of 123456789 becomes 12.3456789.
internals::PointLatLng FromWire(qint32 lat, qint32 lon)
{
    return internals::PointLatLng(lat * kDegreeScale, lon * kDegreeScale);
}

} // namespace

// Only fixes with at least six satellites count toward the three centrings. Once mapCentredCount
// reaches three, every later call returns at once. Each counted fix also forces zoom level 19
// through the widget's "Zoom" property.
void MainWindow::SlotUpdateMapLocation()
{
    const auto gps = serialLink->telemetry().get<TelemetryRecord::GPS_44>();
    if (gps.gps_num < kMinSatellites || mapCentredCount >= kMapCentreFixes)
        return;
    ++mapCentredCount;
    map->Map()->SetCurrentPosition(FromWire(gps.gps_lat, gps.gps_lon));
    map->setProperty("Zoom", 19);
}

void MainWindow::SlotUpdateUAVLocation()
{
    mapcontrol::UAVItem *uav = map->Uav();
    const auto pos = serialLink->telemetry().get<TelemetryRecord::Pos_42>();
    const auto gps = serialLink->telemetry().get<TelemetryRecord::GPS_44>();
    // The heading is set even without a good fix, using the reported yaw doubled; a yaw of 45
    // gives a heading of 90.
    if (uav)
        uav->SetUavHeading(int(pos.yaw) * 2);
    if (gps.gps_num >= kMinSatellites) {
        const internals::PointLatLng position = FromWire(pos.f_lat, pos.f_lon);
        // Integer division drops the last digit of gps_alt: 1234 becomes 123. The home altitude
        // below divides by 10.0 and keeps 123.4.
        if (uav)
            uav->SetUavPosition(position, gps.gps_alt / 10, Qt::green);
        ui->lbLatValue->setText(QString::number(position.Lat(), 'g', 10));
        ui->lbLonValue->setText(QString::number(position.Lng(), 'g', 10));
    }
    // The route figures are refreshed on every call, whether or not the position moved.
    SlotWPChanged();
}

void MainWindow::SlotUpdateHomeLocation()
{
    const auto gps = serialLink->telemetry().get<TelemetryRecord::GPS_44>();
    const auto sta = serialLink->telemetry().get<TelemetryRecord::Sta_43>();
    if (gps.gps_num < kMinSatellites)
        return;
    // Each good fix clears the trail until six have done so; after that the trail is kept.
    if (trailClearedCount < kTrailClearFixes && map->Uav()) {
        ++trailClearedCount;
        map->Uav()->DeleteTrail();
    }
    // Home follows the GPS only while the flying bit is clear. A status of 0x81 has it set, so
    // home stays where the aircraft took off.
    if ((sta.flight_status & kFlyingBit) == 0 && map->Home()) {
        map->Home()->SetCoord(FromWire(gps.gps_lat, gps.gps_lon));
        map->Home()->SetAltitude(gps.gps_alt / 10.0);
        SlotWPChanged();
    }
}

void MainWindow::SlotWPChanged()
{
    // In single-waypoint mode all four labels read "0" rather than the map's route figures.
    const bool figures = planMode != SingleWP;
    const auto show = [figures](QLabel *label, double value) {
        label->setText(figures ? QString::number(value, 'f', 1) : QString("0"));
    };
    show(ui->lblTotalRouteDistValue, map->RouteDistance());
    show(ui->lblTotalRouteTimeValue, map->RouteTime());
    show(ui->lblResidualDistValue, map->RemainingDistance());
    show(ui->lblResidualTimeValue, map->RemainingTime());
}

void MainWindow::on_pb_flyLoction_clicked()
{
    // Zooms to the engine's maximum first. The view is then centred on the aircraft only when that
    // item exists.
    map->Map()->ZoomTo(map->Core()->MaxZoom());
    if (map->Uav())
        map->Map()->SetCurrentPosition(map->Uav()->UavPosition());
}

void MainWindow::on_pb_zoom1_clicked()
{
    map->Map()->ZoomTo(map->Map()->ZoomTotal() + 1);
}

void MainWindow::on_pb_zoom2_clicked()
{
    map->Map()->ZoomTo(map->Map()->ZoomTotal() - 1);
}

void MainWindow::on_pb_areaLoction_clicked()
{
    map->ZoomToWaypoints();
}

void MainWindow::on_pushButton_clicked()
{
    map->RipMap();
}

void MainWindow::RestoreMapPosition()
{
    // The one saved position is given to the view, the home item (at altitude 0) and the aircraft
    // item alike. The saved zoom is applied last.
    const QString config = ConfigFilePath();
    const internals::PointLatLng position(ReadConfigValue(config, "OperationNote/MapLat").toDouble(),
                                          ReadConfigValue(config, "OperationNote/MapLon").toDouble());
    map->Map()->SetCurrentPosition(position);
    if (map->Home()) {
        map->Home()->SetCoord(position);
        map->Home()->SetAltitude(0);
    }
    if (map->Uav())
        map->Uav()->SetUavPosition(position, 0, Qt::green);
    map->Map()->ZoomTo(ReadConfigValue(config, "OperationNote/MapZoom").toDouble());
}

void MainWindow::SaveMapPosition()
{
    // Saves the home coordinate when there is a home item, otherwise the current view centre, so
    // the next run opens at home.
    const internals::PointLatLng position =
        map->Home() ? map->Home()->Coord() : map->Core()->CurrentPosition();
    const QString config = ConfigFilePath();
    WriteConfigValue(config, "OperationNote/MapLat", position.Lat());
    WriteConfigValue(config, "OperationNote/MapLon", position.Lng());
    WriteConfigValue(config, "OperationNote/MapZoom", map->Map()->ZoomTotal());
}
