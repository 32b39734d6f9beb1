// Ferra: ground control station for an agricultural spraying multirotor.

#include "app/applog.h"
#include "app/launchoptions.h"
#include "app/simulatedaircraft.h"
#include "app/singleinstance.h"
#include "base/globalconfiguration.h"
#include "base/stallprobe.h"
#include "base/tracelog.h"
#include "flightdata/dataserverprotocol.h"
#include "link/serialport.h"
#include "mapengine/core/geomaps.h"
#include "ui/mainwindow.h"
#include "ui/missiondb.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    MainWindow::PrepareApplication();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Ferra");
    QCoreApplication::setApplicationVersion(FERRA_VERSION);

    LaunchOptions options;
    QString error;
    // A bad command line ends the program with status 2 before the instance guard or the
    // configuration is touched, printing the error and then the usage.
    if (!options.parse(app.arguments(), &error)) {
        std::fprintf(stderr, "Ferra: %s\n%s\n", qPrintable(error), qPrintable(LaunchOptions::usage()));
        return 2;
    }

    SingleInstance instance("Ferra");
    // A second station exits with status 1; the guard lives to the end of main, so the key stays
    // held while the window runs.
    if (!instance.acquire())
        return 1;

    InitGlobalConfiguration();
    // The trace log is chosen once, at start, after the configuration file has been installed;
    // changing LOG/TraceLog later takes effect only at the next start.
    if (ReadConfigValue(ConfigFilePath(), "LOG/TraceLog").toBool())
        qInstallMessageHandler(TraceLogHandler);

    qCDebug(lcApp).noquote() << "Ferra started" << QCoreApplication::applicationVersion();

    InitMissionDb();

    // The command line's settings go down to the parts they steer, once.
    SerialPort::setExtraPorts(options.ports);
    core::GeoMaps::Instance()->SetTileServer(options.tileServer);
    dataserverprotocol::SetCommandLineAddress(options.dataServer);

    SimulatedAircraft simulator; // outlives the window; stopped on the way out
    if (options.simulate)
        simulator.start();

    MainWindow window;
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // The window is centred using the width and height of the primary screen's virtual geometry.
    window.move((desktop.width() - window.width()) / 2, (desktop.height() - window.height()) / 2);
    window.show();

    // FERRA_STALL_PROBE=1: how responsive the window stayed, on the way out.
    std::unique_ptr<StallProbe> probe;
    if (StallProbe::RequestedByEnvironment()) {
        probe = std::make_unique<StallProbe>();
        probe->Start();
    }
    // The probe's report goes to standard error once the event loop has ended; after return, the
    // window is destroyed before the simulator, whose destructor stops the child.
    const int status = app.exec();
    if (probe)
        std::fprintf(stderr, "%s\n", qPrintable(probe->Report()));
    return status;
}
