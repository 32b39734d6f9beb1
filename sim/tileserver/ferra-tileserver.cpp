// ferra-tileserver --port P [--delay MS] [--empty] [--error-status CODE] [--never-answer]
// A loopback tile server for the demo and for manual tests of the station.

#include "sim/tileserver/tileserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName("ferra-tileserver");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Serves synthetic map tiles on 127.0.0.1 for every map type's URL layout.");
    parser.addHelpOption();
    const QCommandLineOption port("port", "Port to listen on (0: any free port).", "P", "0");
    const QCommandLineOption delay("delay", "Answer every request after MS milliseconds.", "MS", "0");
    const QCommandLineOption empty("empty", "Answer 200 with an empty body.");
    const QCommandLineOption error("error-status", "Answer with this HTTP status and an error page.", "CODE");
    const QCommandLineOption never("never-answer", "Accept requests and never answer them.");
    parser.addOptions({port, delay, empty, error, never});
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    // The default 0 lets the system pick a port; the one chosen appears in the base URL printed
    // below.
    const uint portValue = parser.value(port).toUInt(&ok);
    if (!ok || portValue > 65535) {
        err << "ferra-tileserver: bad --port value\n";
        return 2;
    }
    TileServer server;
    // toInt gives 0 for unparsable text, so a bad delay means answering at once.
    server.SetDelayMs(parser.value(delay).toInt());
    // SetFault keeps a single mode, so later options win: with both --empty and --never-answer the
    // server never answers.
    if (parser.isSet(empty))
        server.SetFault(TileServer::EmptyBody);
    if (parser.isSet(error)) {
        server.SetFault(TileServer::ErrorStatus);
        // An unparsable code becomes 0.
        server.SetErrorStatus(parser.value(error).toInt());
    }
    if (parser.isSet(never))
        server.SetFault(TileServer::NeverAnswer);
    if (!server.Start(quint16(portValue))) {
        err << "ferra-tileserver: cannot listen on 127.0.0.1:" << portValue << "\n";
        return 2;
    }
    // The base URL on standard output tells a caller where to point the station's map types.
    QTextStream(stdout) << server.BaseUrl() << Qt::endl;
    return app.exec();
}
