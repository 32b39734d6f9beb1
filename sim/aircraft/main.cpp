// ferra-sim: the simulated aircraft on a terminal device. See --help.

#include "sim/aircraft/simaircraft.h"
#include "sim/aircraft/simaircraftoptions.h"
#include "sim/aircraft/simpty.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A self-pipe: the signal handler writes one byte into end 1, and the event loop watches end 0.
// Both stay -1 if pipe() fails, and then no handler is installed.
int quitPipe[2] = {-1, -1};

// Only write() is safe in a signal handler; the event loop does the rest.
void OnStopSignal(int)
{
    const char c = 'q';
    const ssize_t ignored = ::write(quitPipe[1], &c, 1);
    (void)ignored;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    SimAircraftOptions options;
    QString error;
    bool help = false;
    // A bad option line exits with status 2, the same status as a device that cannot be opened.
    if (!options.parse(app.arguments(), &error, &help)) {
        std::fprintf(stderr, "ferra-sim: %s\n(ferra-sim --help lists the options)\n", qPrintable(error));
        return 2;
    }
    if (help) {
        std::fputs(qPrintable(SimAircraftOptions::helpText()), stdout);
        return 0;
    }
    if (!options.seedGiven) {
        // The wall-clock milliseconds are truncated to 32 bits and printed, so the seed can be
        // given back explicitly to repeat a run.
        options.seed = quint32(QDateTime::currentMSecsSinceEpoch());
        std::fprintf(stderr, "ferra-sim: seed %u\n", options.seed);
    }

    if (options.stopWithParent) {
        // A station that crashes or is killed never runs its destructors: the
        // kernel tells this process instead.
        const pid_t parent = ::getppid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between getppid() and prctl(), the death signal never arrives; a
        // changed parent pid is the only sign of that.
        if (::getppid() != parent)
            return 0; // gone already
    }

    SimPty line;
    const bool opened = options.pty ? line.openPty(&error) : line.openDevice(options.device, &error);
    if (!opened) {
        std::fprintf(stderr, "ferra-sim: %s\n", qPrintable(error));
        return 2;
    }
    // The flush makes the device path reach a parent reading stdout through a pipe at once, since
    // such a stream is block-buffered.
    std::printf("%s\n", qPrintable(line.devicePath()));
    std::fflush(stdout);

    if (::pipe(quitPipe) == 0) {
        auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
        // Quitting makes app.exec() return, so main ends normally and the objects on its stack are
        // destroyed.
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGTERM, OnStopSignal);
        std::signal(SIGINT, OnStopSignal);
    }

    SimAircraft aircraft(options);
    QObject::connect(&line, &SimPty::received, &aircraft, &SimAircraft::receive);
    QObject::connect(&aircraft, &SimAircraft::transmit, &line, &SimPty::write);
    QObject::connect(&aircraft, &SimAircraft::linkOpened, &line, &SimPty::discardUnread);
    // The driver timer is started here, but its ticks only run once app.exec() enters the event
    // loop.
    aircraft.start();
    return app.exec();
}
