#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

class QTcpServer;

// What the reference data server does, and which faults it imitates.
struct DataServerOptions
{
    quint16 livePort = 9999;   // 0: any free port
    quint16 uploadPort = 9898; // 0: any free port
    bool neverAck = false;     // answer a hello with something else than the acknowledgement
    qint64 closeAfter = 0;     // close a connection once it has sent this many bytes (0: never)
    bool stall = false;        // acknowledge the hello, then stop reading
};

// The reference data server on 127.0.0.1: a live port that takes the
// telemetry stream and an upload port that takes stored frame files. It
// answers hellos, checks every frame's CRC and reports everything it receives
// as events (JSON objects, as ferra-dataserver prints them). It lives on the
// thread that creates it, so tests can run it beside the station.
class DataServer : public QObject
{
    Q_OBJECT

public:
    static constexpr char kAcknowledgement[] = "!?(RDZ)@&";

    struct Upload
    {
        quint32 start = 0;
        QList<QByteArray> frames;
    };

    explicit DataServer(const DataServerOptions &options, QObject *parent = nullptr);
    ~DataServer() override;

    // Listens on both ports; false (with nothing listening) when either fails.
    bool Start();
    quint16 LivePort() const;
    quint16 UploadPort() const;
    const DataServerOptions &Options() const { return options; }

    // What has arrived so far.
    QList<QJsonObject> Events() const { return events; }
    QList<QByteArray> LiveFrames() const { return liveFrames; }
    QList<Upload> Uploads() const { return uploads; }
    int Hellos() const { return hellos; }
    int Connections() const { return connections; }

    // Reports of the connections (called by them).
    void Report(const QJsonObject &event);
    void ReportHello() { ++hellos; }
    void ReportLiveFrame(const QByteArray &frame) { liveFrames.append(frame); }
    void ReportUpload(const Upload &upload) { uploads.append(upload); }

signals:
    void SignalEvent(QJsonObject event);

private:
    void Accept(QTcpServer *server, const QString &kind);

    DataServerOptions options;
    QTcpServer *live = nullptr;
    QTcpServer *upload = nullptr;
    QList<QJsonObject> events;
    QList<QByteArray> liveFrames;
    QList<Upload> uploads;
    int hellos = 0;
    int connections = 0;
};
