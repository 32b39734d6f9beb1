// ferra-dataserver [--live-port P] [--upload-port P] [--never-ack] [--close-after BYTES] [--stall]
// The reference data server for the demo and for manual tests of the station:
// one JSON object per line on standard output for everything it receives.

#include "sim/dataserver/dataserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

namespace {

// Accepts 0 to 65535; toUInt fails on empty or non-numeric text, and larger values are refused
// here rather than truncated by the cast.
bool ParsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName("ferra-dataserver");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Takes the station's telemetry stream and stored frame files on 127.0.0.1 and "
        "prints one JSON object per line for each connection, hello, live frame and "
        "uploaded file.");
    parser.addHelpOption();
    const QCommandLineOption live("live-port", "Port of the live stream (0: any free port).", "P", "9999");
    const QCommandLineOption upload("upload-port", "Port of the upload (0: any free port).", "P", "9898");
    const QCommandLineOption neverAck("never-ack",
                                      "Answer every hello with a refusal instead of the acknowledgement.");
    const QCommandLineOption closeAfter("close-after", "Close each connection after it has sent BYTES bytes.",
                                        "BYTES", "0");
    const QCommandLineOption stall("stall", "Acknowledge the hello, then stop reading.");
    parser.addOptions({live, upload, neverAck, closeAfter, stall});
    // process handles --help and unknown options itself and exits, so only known options are read
    // below.
    parser.process(app);

    QTextStream err(stderr);
    DataServerOptions options;
    bool ok = true;
    if (!ParsePort(parser.value(live), &options.livePort) ||
        !ParsePort(parser.value(upload), &options.uploadPort)) {
        err << "ferra-dataserver: bad port value\n";
        return 2;
    }
    // Negative limits are refused; 0 leaves connections open however much they send.
    options.closeAfter = parser.value(closeAfter).toLongLong(&ok);
    if (!ok || options.closeAfter < 0) {
        err << "ferra-dataserver: bad --close-after value\n";
        return 2;
    }
    options.neverAck = parser.isSet(neverAck);
    options.stall = parser.isSet(stall);

    DataServer server(options);
    // Each event becomes one compact JSON line, flushed at once so a process reading the output
    // sees it without buffering delay.
    QObject::connect(&server, &DataServer::SignalEvent, [](const QJsonObject &event) {
        std::fputs(QJsonDocument(event).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    if (!server.Start()) {
        // Start fails if either port cannot listen, so the message names both.
        err << "ferra-dataserver: cannot listen on 127.0.0.1:" << options.livePort << " and "
            << options.uploadPort << "\n";
        return 2;
    }
    // Printed after Start so the real ports appear, which matters when 0 asked for any free port.
    const QJsonObject listening{
        {"event", "listening"}, {"live", server.LivePort()}, {"upload", server.UploadPort()}};
    std::fputs(QJsonDocument(listening).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // Connections are served from the event loop until the process is stopped.
    return app.exec();
}
