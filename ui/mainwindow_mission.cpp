// The mission planner in the main window: its dialogs, the connections
// between the map, the waypoint table and the link, the database kept in step
// with the map, loading a mission file, the waypoint upload and the route
// progress during flight.

#include "ui/mainwindow.h"

#include "ui/uilog.h"
#include "ui_mainwindow.h"

#include "base/globalconfiguration.h"
#include "link/routebound.h"
#include "link/seriallink.h"
#include "link/waypointbound.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/uavitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "mission/missiondatabase.h"
#include "mission/missionfile.h"
#include "ui/flightdisplay.h"
#include "ui/mymapwidget.h"
#include "ui/vekglobalwpseting.h"
#include "ui/vekinputvertexcoord.h"
#include "ui/vepsqlmodel.h"
#include "ui/waypointseting.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlRecord>

using mapcontrol::WayPointItem;

namespace {

// Columns of the waypoint table.
enum Column
{
    // Each enumerator is used as a column index into the mission model, with kNumber as column 0
    // through kDelay as column 7. Reordering them changes which column every model->index(row,
    // column) below reads or writes.
    kNumber,
    kAttribute,
    kLon,
    kLat,
    kAlt,
    kHead,
    kVelocity,
    kDelay,
};

// kGuidedMode and kAutoMode both count as flying in SlotFlightStatus. kAutoMode has the same value
// as MyMapWidget::kAutoFlightMode, which the map compares against flightModel, so the window and
// the map agree on when route flight locks editing.
constexpr int kGuidedMode = 4;
constexpr int kAutoMode = 5;
constexpr int kRouteDoneMetres = 3; // the last waypoint counts as reached this close

// Copies a map waypoint into the row shape that InsertWaypointRow and ReplaceWaypointRows take,
// with the speed widened to double.
MissionWaypoint RowOf(const WayPointItem *item)
{
    MissionWaypoint wp;
    wp.number = item->Number();
    wp.attribute = item->Attribute();
    wp.lon = item->Coord().Lng();
    wp.lat = item->Coord().Lat();
    wp.alt = item->Altitude();
    // The Head column holds whole degrees, as its editor does.
    wp.head = qRound(item->Heading());
    wp.velocity = double(item->Speed());
    wp.delay = item->HoverTime();
    return wp;
}

// Writes pending table edits to the working database, so a direct change of
// the database cannot be undone by a later submit of stale rows.
void CommitTableEdits()
{
    VepSqlModel *model = MissionModel();
    if (!model || !model->isDirty())
        return;
    QSqlDatabase db = model->database();
    // The submit runs inside a transaction, so a failed submitAll is rolled back rather than left
    // half-written in the working database.
    db.transaction();
    if (model->submitAll())
        db.commit();
    else
        db.rollback();
}

// The model shows the database again after the database was changed directly.
void RefreshModel()
{
    // Called after each direct write to the database, so the table shows the rows now stored.
    if (VepSqlModel *model = MissionModel())
        model->select();
}

} // namespace

// Must run before ConnectMissionPlanning, which connects to globalSettings, wpTable and
// vertexInput. The map and the table get the same serial link.
void MainWindow::CreateMissionMembers()
{
    map->SetLink(serialLink);
    globalSettings = new VekGlobalWPSeting(this);
    wpTable = new WayPointSeting(this);
    wpTable->SetLink(serialLink);
    vertexInput = new VekInputVertexCoord(this);
}

// Several signals go to two slots. Qt calls them in connection order, so SlotItemAdded or
// SlotItemChanged update the database before SlotWPChanged runs, and a link reply sends the next
// waypoint before the table's progress is updated.
void MainWindow::ConnectMissionPlanning()
{
    // The swath follows the check box from the start, not only from its first click.
    map->sprayTrailShown = ui->cbSprayWidthShow->isChecked();
    connect(map, &MyMapWidget::SignalItemAdded, this, &MainWindow::SlotItemAdded);
    connect(map, &MyMapWidget::SignalItemAdded, this, &MainWindow::SlotWPChanged);
    connect(map, &MyMapWidget::SignalItemChanged, this, &MainWindow::SlotItemChanged);
    connect(map, &MyMapWidget::SignalItemChanged, this, &MainWindow::SlotWPChanged);
    connect(map, &MyMapWidget::SignalItemBeforeClear, this, &MainWindow::SlotItemBeforeClear);
    connect(map, &MyMapWidget::SignalWayPointDeleted, this, &MainWindow::SlotWayPointDeleted);
    connect(map, &MyMapWidget::WPDeleted, this, &MainWindow::SlotWPChanged);
    connect(map, &MyMapWidget::SignalAutoGeneration, this, &MainWindow::SlotAutoGeneration);
    connect(map, &MyMapWidget::WPNumberChanged, this, &MainWindow::SlotWPNumberChanged);
    connect(map, &MyMapWidget::SignalSubmintWP, this, &MainWindow::SlotSubmitWP);
    connect(map, &MyMapWidget::SignalClickLocation, this, &MainWindow::SlotClickLocation);
    connect(map, &MyMapWidget::SignalInputVertexCoord, vertexInput, &QWidget::show);
    connect(map, &MyMapWidget::SignalInputVertexCoordClose, vertexInput, &QWidget::close);
    connect(wpTable, &WayPointSeting::SignalModelIndexChanged, this, &MainWindow::SlotModelIndexChanged);
    connect(wpTable, &WayPointSeting::SignalUploadWayPoint, this, &MainWindow::SlotUploadWayPoint);
    connect(wpTable, &WayPointSeting::SignalExecuteWayPoint, this, &MainWindow::SlotExecuteWayPoint);
    connect(wpTable, &WayPointSeting::SignalWPTaskChange, this, &MainWindow::SlotWPTaskChange);
    connect(this, &MainWindow::SignalUploadWPEnd, wpTable, &WayPointSeting::SlotUploadWPEnd);
    connect(this, &MainWindow::SignalUploadWPReplyProgress, wpTable, &WayPointSeting::SlotUploadWPProgress);
    connect(serialLink, &SerialLink::SignalUploadWPPathReply, this, &MainWindow::SlotUploadWPPathReply);
    connect(serialLink, &SerialLink::SignalUploadWPPathReply, this, &MainWindow::SlotUploadWPReply);
    connect(globalSettings, &VekGlobalWPSeting::SignalWayPointGlobalSeting, this,
            &MainWindow::SlotWayPointGlobalSeting);
    connect(vertexInput, &VekInputVertexCoord::SignalVertexCoord, map, &MyMapWidget::SlotAddVertexCoord);
}

// SlotDelAllWayPoint emits SignalItemBeforeClear first, so the database rows are emptied before
// the map items and the area polygon go.
void MainWindow::ClearMapPlan()
{
    map->SlotDelAllWayPoint(true);
    map->SlotDeleteAreaPlan(true);
}

// ---- Route progress ----

void MainWindow::SlotFlightStatus(int model, int status)
{
    // flightModel is what the map's double-click and context menu compare against kAutoFlightMode.
    map->flightModel = model;
    // Guided or auto mode locks waypoint editing and shows the distance label; every other mode
    // unlocks editing and hides the label.
    const bool flying = model == kGuidedMode || model == kAutoMode;
    map->SetWaypointsEditable(!flying);
    map->SetDistanceLabelVisible(flying);
    mapcontrol::UAVItem *uav = map->Uav();
    if (!uav)
        return;
    // In route flight, status is taken as the current waypoint number, but only while
    // routeExecuting is set.
    if (model == kAutoMode) {
        if (routeExecuting)
            uav->SetCurrentWaypoint(status);
        return;
    }
    // Out of route flight the aircraft reports no destination; the route is
    // done once it stands at the last waypoint.
    const int count = map->Waypoints().size();
    // With 6 waypoints, target 6 and 2.8 m to go, int(2.8) is 2, which is at most 3, so the
    // current waypoint becomes 7, one past the last. A distance of 3.9 m also truncates to 3 and
    // counts.
    if (uav->TargetNumber() == count && uav->TargetWaypoint() && routeExecuting &&
        int(uav->DistanceToTarget()) <= kRouteDoneMetres)
        uav->SetCurrentWaypoint(count + 1);
}

void MainWindow::SlotWaterPumpSwitch(bool on)
{
    map->pumpOn = on;
}

void MainWindow::on_cbSprayWidthShow_clicked(bool checked)
{
    map->sprayTrailShown = checked;
}

// ---- The working database in step with the map ----

void MainWindow::SlotItemAdded(WayPointItem *item)
{
    // While PlanAreaRoute runs, each generated waypoint is only collected here.
    // SlotWayPointGlobalSeting then inserts all of them at once.
    if (collectingRows) {
        collectedRows.append(RowOf(item).values());
        return;
    }
    CommitTableEdits();
    InsertWaypointRow(WorkingMissionDbPath(), RowOf(item).values());
    RefreshModel();
}

void MainWindow::SlotItemChanged(WayPointItem *item)
{
    VepSqlModel *model = MissionModel();
    // Waypoint numbers start at 1, so waypoint n lives in row n-1. A number with no matching row
    // is ignored.
    const int row = item->Number() - 1;
    if (!model || row < 0 || row >= model->rowCount())
        return;
    // Only real changes: the model's change travels back to the map.
    auto set = [&](int column, const QVariant &value) {
        const QModelIndex index = model->index(row, column);
        if (model->data(index, Qt::EditRole) != value)
            model->setData(index, value);
    };
    set(kLon, item->Coord().Lng());
    set(kLat, item->Coord().Lat());
    set(kHead, qRound(item->Heading()));
}

void MainWindow::SlotItemBeforeClear()
{
    CommitTableEdits();
    // The map emits SignalItemBeforeClear before deleting its items, so the rows go first.
    DeleteAllWaypointRows(WorkingMissionDbPath());
    RefreshModel();
}

void MainWindow::SlotWayPointDeleted()
{
    // The whole table is rewritten from the map's remaining waypoints rather than one row being
    // removed, so the rows again match the map's waypoints in order and number.
    QList<MissionWaypoint> rows;
    for (const WayPointItem *item : map->Waypoints())
        rows << RowOf(item);
    CommitTableEdits();
    ReplaceWaypointRows(WorkingMissionDbPath(), rows);
    RefreshModel();
}

void MainWindow::SlotWPNumberChanged(int, int, WayPointItem *item)
{
    VepSqlModel *model = MissionModel();
    // The item's new number is written into the row of that number, so the Number column follows
    // the map's renumbering.
    const int row = item->Number() - 1;
    if (model && row >= 0 && row < model->rowCount())
        model->setData(model->index(row, kNumber), item->Number());
}

// Pushes a table edit onto the map item whose number is the edited row + 1. The column is matched
// by the record's field name, not by the Column enum.
void MainWindow::SlotModelIndexChanged(QModelIndex topLeft, QModelIndex, QVector<int>)
{
    VepSqlModel *model = MissionModel();
    WayPointItem *item = map->WaypointByNumber(topLeft.row() + 1);
    if (!model || !item)
        return;
    const QVariant value = model->data(topLeft, Qt::EditRole);
    const QString field = model->record().fieldName(topLeft.column());
    const internals::PointLatLng coord = item->Coord();
    // Each branch writes only when the value differs. When the item's change comes back through
    // SlotItemChanged, it finds the model already equal, which stops the loop.
    if (field == QLatin1String("Lon")) {
        if (coord.Lng() != value.toDouble())
            item->SetCoord(internals::PointLatLng(coord.Lat(), value.toDouble()));
    } else if (field == QLatin1String("Lat")) {
        if (coord.Lat() != value.toDouble())
            item->SetCoord(internals::PointLatLng(value.toDouble(), coord.Lng()));
    } else if (field == QLatin1String("Alt")) {
        if (item->Altitude() != value.toDouble())
            item->SetAltitude(value.toDouble());
    } else if (field == QLatin1String("Head")) {
        // Head is compared in whole degrees, as RowOf stores it. A heading of 89.7 rounds to 90,
        // so a table value of 90 leaves it untouched.
        if (qRound(item->Heading()) != value.toInt())
            item->SetHeading(value.toFloat());
    } else if (field == QLatin1String("Velocity")) {
        if (item->Speed() != value.toFloat())
            item->SetSpeed(value.toFloat());
    } else if (field == QLatin1String("Delay")) {
        if (item->HoverTime() != value.toInt())
            item->SetHoverTime(value.toInt());
    } else if (field == QLatin1String("Attribute")) {
        // The attribute change is announced, the tooltip refreshed and the item repainted here, in
        // the same steps AddStoredWaypoint uses.
        item->SetAttribute(value.toInt());
        emit item->WPValuesChanged(item);
        item->RefreshToolTip();
        item->update();
    }
}

// row is the 0-based position in the map's list. The task is stored on the item and read back
// during the upload in SlotUploadWPPathReply.
void MainWindow::SlotWPTaskChange(int row, _WP_Task task)
{
    const QList<WayPointItem *> waypoints = map->Waypoints();
    if (row >= 0 && row < waypoints.size())
        waypoints.at(row)->task = task;
}

void MainWindow::ShowWayPointTable()
{
    // The table submits its pending edits before it reloads from the working database.
    wpTable->SlotSubmit();
    wpTable->LoadTable(WorkingMissionDbPath());
    wpTable->show();
    wpTable->raise();
}

void MainWindow::SlotSubmitWP()
{
    ShowWayPointTable();
}

void MainWindow::SlotWayPointGlobalSeting()
{
    if (planMode == Region) {
        // The spacing between passes is the configured OperationNote/wp_Distance value.
        const float spacing =
            ReadConfigValue(ConfigFilePath(), QStringLiteral("OperationNote/wp_Distance")).toFloat();
        // The generated waypoints go into the database together, once the
        // planner is done: one commit for the route rather than one per row.
        CommitTableEdits();
        // collectingRows diverts SlotItemAdded into collectedRows for every waypoint that
        // PlanAreaRoute announces. It is reset right after, so later single adds again go straight
        // to the database.
        collectingRows = true;
        const int made = map->PlanAreaRoute(spacing);
        collectingRows = false;
        if (!collectedRows.isEmpty()) {
            InsertWaypointRows(WorkingMissionDbPath(), collectedRows);
            collectedRows.clear();
            RefreshModel();
        }
        // made is 0 when the planner refused, and the table then stays hidden.
        if (made > 0)
            ShowWayPointTable();
    } else if (planMode == MultiWP) {
        // In route mode the table opens only when there is a route; an empty route gets the
        // warning instead.
        if (map->Waypoints().isEmpty())
            QMessageBox::warning(this, tr("Warning"), tr("The area is too large to path planning!"));
        else
            ShowWayPointTable();
    }
}

void MainWindow::SlotAutoGeneration(bool)
{
    if (planMode == Region) {
        // Only region planning opens the global settings dialog, and it is retranslated before
        // each show.
        globalSettings->Retranslate();
        globalSettings->show();
    }
}

// ---- Mission files ----

void MainWindow::on_btnLoad_clicked()
{
    // The dialog suggests the first .db file found under data/db in the current directory, or
    // wp.db when there is none. Only that file name is reused, under the home-directory path.
    const QStringList found = QDir(QDir::currentPath() + QStringLiteral("/data/db"))
                                  .entryList({QStringLiteral("*.db")}, QDir::Files);
    const QString name = found.isEmpty() ? QStringLiteral("wp.db") : found.first();
    const QString path = QFileDialog::getOpenFileName(
        this, tr("open"), QDir::homePath() + QStringLiteral("/Korvane/Ferra/data/db/") + name,
        QStringLiteral("DB(*.db)"));
    if (!path.isEmpty())
        LoadMission(path);
}

bool MainWindow::LoadMission(const QString &path)
{
    // Checked before anything is touched: a refused file changes nothing.
    QString reason;
    if (!MissionFile::Read(path, nullptr, &reason)) {
        qCWarning(lcUi) << "refused mission file" << path << reason;
        QMessageBox::warning(this, tr("Warning"), tr("Illegal DB File!"), QMessageBox::Yes);
        return false;
    }
    // Load writes the file's route into the working database. The table then reads it, and
    // SlotAfterLoadWP rebuilds the map from the table's rows.
    if (!MissionFile::Load(path, WorkingMissionDbPath(), nullptr, &reason)) {
        qCWarning(lcUi) << "loading mission file" << path << "failed:" << reason;
        return false;
    }
    wpTable->LoadTable(WorkingMissionDbPath());
    wpTable->show();
    SlotAfterLoadWP();
    return true;
}

void MainWindow::SlotAfterLoadWP()
{
    // The stored route replaces the map's; the database already holds it, so
    // nothing here writes to it.
    map->DeleteAllWaypoints();
    map->AreaPolygon()->ClearPoints();
    // The window and the map each keep their own planMode, so both are switched to route mode, and
    // the mode button's text follows.
    planMode = MultiWP;
    map->planMode = MultiWP;
    ui->pb_SingleWP->setText(flightdisplay::PlanModeText(planMode));
    RetranslateModeButton();
    VepSqlModel *model = MissionModel();
    // Every model row becomes a map waypoint through AddStoredWaypoint, which emits no
    // SignalItemAdded, so no rows are written back.
    for (int r = 0; model && r < model->rowCount(); ++r) {
        auto value = [&](int column) { return model->data(model->index(r, column), Qt::EditRole); };
        map->AddStoredWaypoint(internals::PointLatLng(value(kLat).toDouble(), value(kLon).toDouble()),
                               value(kAttribute).toInt(), value(kAlt).toDouble(), float(value(kHead).toInt()),
                               value(kVelocity).toFloat(), value(kDelay).toInt());
    }
    SlotWPChanged();
}

// ---- Waypoint upload ----

void MainWindow::SlotUploadWayPoint()
{
    // Nothing is sent before the link has completed its handshake.
    if (!serialLink->isHandshaked()) {
        QMessageBox::information(this, tr("Information"), tr("Device not connect!"));
        return;
    }
    RouteBound route;
    route.flag1 = 1;
    route.flag2 = 1;
    // The route bound carries the model's row count narrowed to quint8. The link's replies then
    // drive the per-waypoint sends in SlotUploadWPPathReply.
    route.count = quint8(MissionModel() ? MissionModel()->rowCount() : 0);
    serialLink->setRouteBound(route);
    serialLink->sendUav_GlobalWayPointBound();
    // routeExecuting is cleared, so SlotFlightStatus stops marking route progress while a new
    // route is being uploaded.
    routeExecuting = false;
}

// Each reply naming waypoint bound pathNum sends row pathNum, and a reply whose pathNum equals the
// waypoint count ends the upload. With 3 waypoints, replies 0, 1 and 2 send rows 0, 1 and 2, and
// reply 3 ends it.
void MainWindow::SlotUploadWPPathReply(int pathType, int pathNum)
{
    const QList<WayPointItem *> waypoints = map->Waypoints();
    const int count = waypoints.size();
    VepSqlModel *model = MissionModel();
    if (pathType == SerialLink::_WayPointBound && pathNum >= 0 && pathNum < count) {
        if (!model || pathNum >= model->rowCount())
            return;
        auto value = [&](int column) {
            return model->data(model->index(pathNum, column), Qt::EditRole).toDouble();
        };
        WayPointBound wp =
            WayPointBound::fromTableRow(value(kNumber), value(kAttribute), value(kLon), value(kLat),
                                        value(kAlt), value(kVelocity), value(kHead), value(kDelay), count);
        // The task comes from the item whose number is in the row's Number column, not from
        // position pathNum. Pitch and azimuth are narrowed to quint16 for the link.
        const int itemIndex = int(value(kNumber)) - 1;
        if (itemIndex >= 0 && itemIndex < count) {
            const _WP_Task &task = waypoints.at(itemIndex)->task;
            wp.Task_Shutter = task.shutter;
            wp.Task_Pitch = quint16(task.pitch);
            wp.Task_Azimuth = quint16(task.azimuth);
            wp.Task_Device = task.device;
        }
        serialLink->setWayPointBound(wp);
        serialLink->sendUav_WayPointBound();
    } else if (pathNum == count) {
        // The table is told that the upload has ended, and the operator gets a message box.
        emit SignalUploadWPEnd();
        QMessageBox::information(this, tr("Information"), tr("WayPoint upload complete!"));
    }
}

// This is connected after SlotUploadWPPathReply to the same link signal, so the table's progress
// updates after the next waypoint has been sent.
void MainWindow::SlotUploadWPReply(int, int iPathNum)
{
    emit SignalUploadWPReplyProgress(iPathNum);
}
