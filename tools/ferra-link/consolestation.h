#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

class JsonLine;
class MissionUpload;
class QSocketNotifier;
class SerialLink;
class SerialPort;

// The console station: the station's own SerialPort and SerialLink, driven by
// commands read line by line from standard input, reporting every event as one
// JSON line on standard output.
class ConsoleStation : public QObject
{
    Q_OBJECT

public:
    using Output = std::function<void(const QByteArray &line)>;

    // `output` receives each event line (default: standard output, flushed).
    explicit ConsoleStation(Output output = Output(), QObject *parent = nullptr);
    ~ConsoleStation() override;

    // Parses the arguments and opens the named port or starts the USB scan.
    // False, with an error event already written, for a bad argument or a
    // port that cannot be opened; the process then exits with code 2.
    bool start(const QStringList &arguments);

    // Reads commands from a file descriptor (standard input) until its end.
    void readCommandsFrom(int fd);

    // Runs one command line.
    void handleCommand(const QString &line);

    // The transport, for tests that feed the USB scan their own port list.
    SerialPort *serialPort() const { return port; }

signals:
    // The station is done: `quit`, or the end of the input.
    void finished(int exitCode);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void write(const JsonLine &line);
    void error(const QString &message);
    void tryNextPort();
    void onHandshake(bool ok);
    void onTelemetryFrame(const QByteArray &frame);
    void onFlightStatusValue(int mode, int status);
    void onReturnInfo(int command, const QString &info);
    void onStdinReady();
    void shutDown();

    Output output;
    SerialPort *port = nullptr;
    SerialLink *link = nullptr;
    MissionUpload *upload = nullptr;

    QStringList fixedPorts; // --port: only these, no identity check
    int portIndex = 0;
    int cycleTimerId = 0;
    bool handshakeReported = false; // an outcome has been printed
    bool handshaked = false;        // the outcome last printed
    bool shuttingDown = false;
    bool finishEmitted = false;

    quint16 lastStatusWord = 0; // of the newest 0x43 frame seen
    bool haveStatusWord = false;

    QSocketNotifier *stdinNotifier = nullptr;
    int stdinFd = -1;
    QByteArray stdinBuffer;
};
