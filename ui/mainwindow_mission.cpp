// The places where the mission planner joins the main window: its members
// (VekGlobalWPSeting, WayPointSeting, VekInputVertexCoord, the mission
// database model), its connections with the map widget and the waypoint
// table, the database synchronisation and upload slots, and the route
// progress. Until it lands these keep the window whole and do nothing else.

#include "ui/mainwindow.h"

#include "ui_mainwindow.h"

#include "mapengine/mapcontrol/geomapwidget.h"

void MainWindow::CreateMissionMembers()
{
    // globalSettings = new VekGlobalWPSeting(this);
    // wpTable = new WayPointSeting(this);
    // vertexInput = new VekInputVertexCoord(this);
}

void MainWindow::ConnectMissionPlanning()
{
    // The map's item, clear, delete, number, submit, auto-generation and
    // click-to-fly signals; WayPointSeting's model, upload, execute and task
    // signals; SignalUploadWPEnd / SignalUploadWPReplyProgress to the table;
    // the link's SignalUploadWPPathReply; VekGlobalWPSeting and
    // VekInputVertexCoord.
}

void MainWindow::ClearMapPlan()
{
    // The planner's map also clears its area plan here.
    map->DeleteAllWaypoints();
}

void MainWindow::SlotFlightStatus(int, int)
{
    // Route progress on the map: waypoint editing, the distance label and the
    // current waypoint follow the flight mode and status.
}

void MainWindow::SlotWaterPumpSwitch(bool)
{
    // The pump state goes to the planner's map (spray-width trail recording).
}

void MainWindow::on_cbSprayWidthShow_clicked(bool)
{
    // Shows or hides the planner's spray-width trail.
}
