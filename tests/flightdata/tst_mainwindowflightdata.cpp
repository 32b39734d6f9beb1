// The flight data inside the station's window: a sensor message makes a
// recorder row that the live charts plot, the charts' mode switch cuts and
// restores that feed, telemetry frames are stored from the aircraft handshake
// on, and Ctrl+Alt+F7 shows the charts.

#include "base/globalconfiguration.h"
#include "flightdata/dataserverprotocol.h"
#include "flightdata/flydatasave.h"
#include "flightdata/vekcharts.h"
#include "flightdata/vekcheckbox.h"
#include "link/framecodec.h"
#include "link/seriallink.h"
#include "tests/support/temphome.h"
#include "ui/mainwindow.h"

#include <QDir>
#include <QtTest>
#include <qcustomplot.h>

class TestMainWindowFlightData : public QObject
{
    Q_OBJECT

private slots:
    void sensorMessagesReachRecorderChartsAndStore();
};

void TestMainWindowFlightData::sensorMessagesReachRecorderChartsAndStore()
{
    TempHome home;
    InitGlobalConfiguration();
    MainWindow window;
    SerialLink *link = window.findChild<SerialLink *>();
    FlyDataSave *recorder = window.findChild<FlyDataSave *>();
    VekCharts *charts = window.findChild<VekCharts *>();
    QVERIFY(link && recorder && charts);
    QVERIFY(!charts->isVisible());

    for (VekCheckBox *box : charts->findChildren<VekCheckBox *>()) {
        if (box->Id() == 5)
            box->click();
    }
    auto sensorFrame = [](qint16 accX) {
        QByteArray payload(18, '\0');
        payload[6] = char(accX & 0xFF);
        payload[7] = char(accX >> 8);
        return framecodec::buildDownlinkFrame(0x41, payload);
    };
    emit link->SignalHandShaked(true);
    QVERIFY(link->dispatchFrame(sensorFrame(250)));
    QCOMPARE(charts->Graph(5)->data()->size(), 1);
    QCOMPARE(charts->Graph(5)->data()->constBegin()->value, 2.5);

    charts->SlotRdoClick(1); // playback mode: live rows stop reaching the chart
    QVERIFY(link->dispatchFrame(sensorFrame(300)));
    QCOMPARE(charts->Graph(5)->data()->size(), 0);
    charts->SlotRdoClick(0);
    QVERIFY(link->dispatchFrame(sensorFrame(350)));
    QCOMPARE(charts->Graph(5)->data()->size(), 1);
    QCOMPARE(charts->Graph(5)->data()->constBegin()->value, 3.5);

    // Every sensor message made a row (after the header).
    QFile rows(recorder->FileName());
    QVERIFY(rows.open(QIODevice::ReadOnly));
    QCOMPARE(rows.readAll().count('\n'), 4);

    // The frames since the handshake are in this run's stored frame file.
    const QStringList stored = QDir(DataRootPath()).entryList({"*.txt"}, QDir::Files);
    QCOMPARE(stored.size(), 1);
    QFile frames(DataRootPath() + stored.first());
    QVERIFY(frames.open(QIODevice::ReadOnly));
    QCOMPARE(frames.readAll(), dataserverprotocol::StoredLine(sensorFrame(250)) +
                                   dataserverprotocol::StoredLine(sensorFrame(300)) +
                                   dataserverprotocol::StoredLine(sensorFrame(350)));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_F7, Qt::ControlModifier | Qt::AltModifier);
    QTRY_VERIFY(charts->isVisible());
}

QTEST_MAIN(TestMainWindowFlightData)
#include "tst_mainwindowflightdata.moc"
