// The places where the flight data joins the main window: the recorder, the
// two data-server senders and the charts window.

#include "ui/mainwindow.h"

#include <QDebug>

void MainWindow::CreateFlightDataMembers()
{
    // recorder = new FlyDataSave(this);
    // liveSender = new VekSeverSendDate(this);         // ConnectToServer(address, 9999)
    // offlineSender = new VekSeverSendDateOffline(this); // ConnectToServer(address, 9898)
    // charts = new VekCharts;                          // top-level, hidden until Ctrl+Alt+F7
}

void MainWindow::ConnectFlightData()
{
    // recorder SignalRealtimeData -> charts SlotRealtimeData;
    // charts SignalRealTimerEnable -> SlotRealTimerEnable;
    // link SignalHandShaked -> offlineSender SlotHandShaked;
    // link SignalTlmtrData -> both senders' SlotSendData.
}

void MainWindow::Slot_Pri_41_Downloaded()
{
    // The recorder stores a row of the whole telemetry record.
}

void MainWindow::SlotRealTimerEnable(bool)
{
    // Connects (true) or disconnects (false) the recorder's live rows to the charts.
}

void MainWindow::ShowCharts()
{
    // CHARTS HOOK (Ctrl+Alt+F7): charts->show(); charts->raise();
    qDebug() << "the charts window is not part of this station yet";
}
