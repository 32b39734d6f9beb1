#pragma once

#include "sim/aircraft/flightmodel.h"
#include "sim/aircraft/simaircraftoptions.h"
#include "sim/aircraft/simparameters.h"
#include "sim/aircraft/simradio.h"
#include "sim/aircraft/simuplinkdecoder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>

// The aircraft at the far end of the link: hears the station's frames, answers
// them as the flight controller does, streams telemetry, and flies the flight
// model. Transport-free: bytes come in through receive() and go out through
// transmit(), so tests can wire it to a pseudo-terminal or straight to a buffer.
//
// Time: advance() moves it on by an amount of wall-clock time (simulated time
// moves --rate times as far). start() does that from a 10 ms timer; tests that
// want exact steps call advance() themselves and never start().
class SimAircraft : public QObject
{
    Q_OBJECT

public:
    explicit SimAircraft(const SimAircraftOptions &options, QObject *parent = nullptr);

    void start();
    void advance(qint64 wallMs);

    FlightModel &model() { return flight; }
    SimRadio &radio() { return air; }
    const SimParameters &parameters() const { return params; }
    qint64 wallTime() const { return wallNowMs; }
    bool streaming() const { return linkOpen; }
    bool linkLost() const;
    quint8 warningCode() const;

public slots:
    void receive(const QByteArray &bytes);

signals:
    // Bytes on their way to the station, after the radio's faults.
    void transmit(const QByteArray &bytes);
    // A station has just been accepted after a time without one: anything still
    // queued for an earlier listener is stale.
    void linkOpened();

private:
    void tick();
    void handleFrame(const QByteArray &frame);
    void handleConnect(const QByteArray &payload);
    void handleCommand(const QByteArray &payload);
    void handleWaypoint(const QByteArray &payload);
    void handleUtcTime(const QByteArray &payload);
    void handleSetting(quint8 id, const QByteArray &payload);
    void handleFirmware(quint8 id, const QByteArray &payload);
    void reply(quint8 id, const QByteArray &payload);
    void sendTelemetry(quint8 id, const QByteArray &payload);
    void sendDueTelemetry();
    void send(const QByteArray &frame);

    SimAircraftOptions options;
    FlightModel flight;
    SimRadio air;
    SimUplinkDecoder decoder;
    SimParameters params;

    QTimer driver;
    QElapsedTimer wallClock;
    qint64 lastTickMs = 0;
    qint64 wallNowMs = 0;
    qint64 fastTicks = 0; // 10 Hz telemetry batches due so far
    qint64 slowTicks = 0; // 1 Hz ones

    bool linkOpen = false;    // a station was accepted and has not said goodbye
    bool stationSeen = false; // a station was accepted at some time
    qint64 lastHeardMs = 0;
    bool failsafeTaken = false;
    double escCalibrationDone = -1; // simulated time the ESC calibration ends; < 0: none running

    // Waypoint upload in progress.
    bool uploading = false;
    int uploadCount = 0;
    QVector<SimWaypoint> uploadWps;
    int wpErrorsLeft = -1;

    // Firmware transfer in progress.
    bool firmwareActive = false;
    quint32 firmwareSize = 0;
    quint32 firmwareReceived = 0;
    quint16 firmwareChunks = 0;
    quint8 firmwareModule = 0;
    quint16 firmwareVersion = 0;
    QByteArray lastChunk;
};
