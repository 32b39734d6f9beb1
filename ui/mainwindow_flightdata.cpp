// The places where the flight data joins the main window: the recorder, the
// two data-server senders and the charts window.

#include "ui/mainwindow.h"

#include "flightdata/dataserverprotocol.h"
#include "flightdata/flydatasave.h"
#include "flightdata/vekcharts.h"
#include "flightdata/vekseversenddate.h"
#include "flightdata/vekseversenddateoffline.h"
#include "flightdata/vekwpdatarecord.h"
#include "link/seriallink.h"

void MainWindow::CreateFlightDataMembers()
{
    recorder = new FlyDataSave(this);
    waypointRecord = new VekWPDataReCord(this);
    liveSender = new VekSeverSendDate(this);
    offlineSender = new VekSeverSendDateOffline(this);
    const QString address = dataserverprotocol::ServerAddress();
    liveSender->ConnectToServer(address, dataserverprotocol::kLivePort);
    offlineSender->ConnectToServer(address, dataserverprotocol::kUploadPort);
    // A window of its own, owned by this one, hidden until Ctrl+Alt+F7.
    charts = new VekCharts(this);
}

void MainWindow::ConnectFlightData()
{
    connect(recorder, &FlyDataSave::SignalRealtimeData, charts, &VekCharts::SlotRealtimeData,
            Qt::UniqueConnection);
    connect(charts, &VekCharts::SignalRealTimerEnable, this, &MainWindow::SlotRealTimerEnable);
    connect(serialLink, &SerialLink::SignalHandShaked, offlineSender,
            &VekSeverSendDateOffline::SlotHandShaked);
    connect(serialLink, &SerialLink::SignalTlmtrData, liveSender, &VekSeverSendDate::SlotSendData);
    connect(serialLink, &SerialLink::SignalTlmtrData, offlineSender, &VekSeverSendDateOffline::SlotSendData);
}

void MainWindow::Slot_Pri_41_Downloaded()
{
    // A row of the whole record as it stands right after the sensor message.
    recorder->RecordRow(serialLink->telemetry().snapshot());
}

void MainWindow::SlotRealTimerEnable(bool enable)
{
    // Live rows reach the charts only while they show live data.
    if (enable)
        connect(recorder, &FlyDataSave::SignalRealtimeData, charts, &VekCharts::SlotRealtimeData,
                Qt::UniqueConnection);
    else
        disconnect(recorder, &FlyDataSave::SignalRealtimeData, charts, &VekCharts::SlotRealtimeData);
}

void MainWindow::ShowCharts()
{
    charts->show();
    charts->raise();
    charts->activateWindow();
}
