// ferra-link: the console station. Events as JSON lines on standard output,
// commands on standard input; see ConsoleStation.

#include "consolestation.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ConsoleStation station;
    if (!station.start(app.arguments().mid(1)))
        return 2;
    // Exit once, on the first finish (a late flush time-out finishes again).
    QObject::connect(
        &station, &ConsoleStation::finished, &app, [](int code) { QCoreApplication::exit(code); },
        Qt::QueuedConnection);
    station.readCommandsFrom(STDIN_FILENO);
    return app.exec();
}
