/*
 * Connects a serial link to a line-based console. The constructor wires each SerialLink signal to
 * a printer that turns it into one JsonLine event and hands it to the output callback. `start`
 * parses the `--port` options and begins the connect cycle, and `handleCommand` turns text
 * commands into link calls. One repeating timer drives the cycle: `tryNextPort` closes the port,
 * opens the next candidate (the fixed ports or the scanned port list) and starts the handshake,
 * and `timerEvent` moves on each time a window passes without a handshake. `shutDown` stops the
 * cycle, sends a disconnect and emits `finished` once the write queue drains or a time limit
 * passes.
 */
#include "consolestation.h"

#include "jsonline.h"
#include "missionupload.h"

#include "link/flightstatusinfo.h"
#include "link/protocol.h"
#include "link/seriallink.h"
#include "link/serialport.h"
#include "link/telemetryrecord.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QTimerEvent>

#include <cstdio>
#include <unistd.h>

namespace {

// Each candidate port gets this long to complete the handshake.
constexpr int kPortWindowMs = 3000;
// How long a closing station waits for its disconnect message to leave.
constexpr int kFlushLimitMs = 1000;

void writeStdout(const QByteArray &line)
{
    // Flushing after every line lets a reader on a pipe see each event as soon as it is written,
    // instead of when the stdio buffer fills.
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// Adds fields only when the payload decodes into G. It then writes a "group" key with G's name and
// one numeric key per field that `G::visit` hands over. Each value goes through `qint64`, so any
// fractional part of a field is cut off. A failed decode leaves the line with only its event key.
template <class G> void addFields(JsonLine &line, const QByteArray &payload)
{
    G group;
    if (!TelemetryRecord::decode(payload, &group))
        return;
    line.str("group", QString::fromLatin1(G::kName));
    G::visit(group, [&line](const char *name, const auto &value) { line.num(name, qint64(value)); });
}

} // namespace

ConsoleStation::ConsoleStation(Output out, QObject *parent)
    : QObject(parent), output(out ? std::move(out) : Output(writeStdout))
{
    port = new SerialPort(this);
    link = new SerialLink(this);
    link->attachPort(port);

    connect(link, &SerialLink::SignalHandShaked, this, &ConsoleStation::onHandshake);
    connect(link, &SerialLink::SignalTlmtrData, this, &ConsoleStation::onTelemetryFrame);
    connect(link, &SerialLink::SignalWaterPumpSwitch, this,
            [this](bool on) { write(JsonLine("pump").flag("on", on)); });
    connect(link, &SerialLink::SignalFlightStatusValue, this, &ConsoleStation::onFlightStatusValue);
    connect(link, &SerialLink::SignalFlightNextWayPoint, this,
            [this](int number) { write(JsonLine("next_waypoint").num("number", number)); });
    connect(link, &SerialLink::SignalInstructReply, this, [this](int instruct, int reply) {
        write(JsonLine("instruct_reply").num("instruct", instruct).num("reply", reply));
    });
    connect(link, &SerialLink::SignalReply, this,
            [this](int answer) { write(JsonLine("reply").num("answer", answer)); });
    connect(link, &SerialLink::SignalReplyUAV, this,
            [this](const QString &text) { write(JsonLine("reply_uav").str("text", text)); });
    connect(link, &SerialLink::SignalReturnInfo, this, &ConsoleStation::onReturnInfo);
    connect(link, &SerialLink::SignalUploadWPPathReply, this,
            [this](int type, int k) { write(JsonLine("upload_reply").num("type", type).num("k", k)); });
    // Created after the reply printer, so "upload_reply" precedes "upload_done".
    upload = new MissionUpload(link, this);
    connect(upload, &MissionUpload::uploadDone, this, [this] { write(JsonLine("upload_done")); });
    // A change in the port list restarts the cycle only while scanning (no `--port`), with no
    // handshake and no port open. In every other case the window timer alone moves to the next
    // attempt.
    connect(port, &SerialPort::SignalUpdatePortList, this, [this](uint8_t) {
        if (fixedPorts.isEmpty() && !link->isHandshaked() && !port->isOpen())
            tryNextPort();
    });
}

ConsoleStation::~ConsoleStation() = default;

void ConsoleStation::write(const JsonLine &line)
{
    output(line.toLine());
}

void ConsoleStation::error(const QString &message)
{
    write(JsonLine("error").str("message", message));
}

bool ConsoleStation::start(const QStringList &arguments)
{
    // Only `--port NAME` and `--port=NAME` are accepted, each as often as wanted. Any other word,
    // a trailing `--port`, or `--port=` with nothing after it writes an error event and fails.
    // Example: `--port=/dev/ttyUSB0` adds `/dev/ttyUSB0` through `mid(7)`, where 7 is the length
    // of `--port=`.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--port") && i + 1 < arguments.size() && !arguments.at(i + 1).isEmpty()) {
            fixedPorts << arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--port=")) && arg.size() > 7) {
            fixedPorts << arg.mid(7);
        } else {
            error(arg == QLatin1String("--port") ? QStringLiteral("--port needs a device")
                                                 : QStringLiteral("unknown argument: %1").arg(arg));
            return false;
        }
    }
    if (!fixedPorts.isEmpty()) {
        // A named port that cannot be opened is an error of the command line.
        for (const QString &name : qAsConst(fixedPorts)) {
            // Each named port is opened and closed again only to prove it can be opened; the
            // handshake attempt itself happens later, in `tryNextPort`.
            port->configurePort(name);
            if (!port->openPort()) {
                error(QStringLiteral("cannot open %1: %2").arg(name, port->errorString()));
                return false;
            }
            port->closePort();
        }
    }
    tryNextPort();
    // When there is no candidate, `tryNextPort` returns before it starts a timer. Starting the
    // timer here keeps the cycle retrying once per window even with an empty port list.
    if (cycleTimerId == 0)
        cycleTimerId = startTimer(kPortWindowMs, Qt::CoarseTimer);
    return true;
}

// One step of the connect cycle (as the station's port scan): close the port,
// open the next candidate and start the handshake on it.
void ConsoleStation::tryNextPort()
{
    // After `shutDown`, a late timer or port-list signal cannot open a port again.
    if (shuttingDown)
        return;
    port->closePort();
    // The candidates are read again on every step, so in scan mode the list can change between
    // steps while `portIndex` keeps counting across calls.
    const QStringList candidates = fixedPorts.isEmpty() ? port->portNames() : fixedPorts;
    // Past the end, the cycle wraps to index 0, and in scan mode it first asks for a fresh scan.
    // With candidates a and b, successive steps open a, b, then a again. With an empty list it
    // returns and leaves the running timer to try again one window later.
    if (portIndex >= candidates.size()) {
        if (fixedPorts.isEmpty())
            port->restartPortScan();
        portIndex = 0;
        if (candidates.isEmpty())
            return;
    }
    port->configurePort(candidates.at(portIndex));
    // A port that fails to open is passed over without an event; the index still advances, so the
    // next candidate is tried one window later.
    if (port->openPort())
        link->connectLine();
    ++portIndex;
    // The window of this port starts now.
    if (cycleTimerId != 0)
        killTimer(cycleTimerId);
    // Restarting the timer here gives each candidate a full `kPortWindowMs` from its own opening,
    // whether a timer or a port-list change triggered the step.
    cycleTimerId = startTimer(kPortWindowMs, Qt::CoarseTimer);
}

void ConsoleStation::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != cycleTimerId)
        return QObject::timerEvent(event);
    // While the link reports a handshake, each window passes without changing port.
    if (link->isHandshaked())
        return;
    // The window of the current port has passed without a handshake.
    if (!handshakeReported && port->isOpen()) {
        handshakeReported = true;
        handshaked = false;
        write(JsonLine("handshake").flag("ok", false));
    }
    tryNextPort();
}

void ConsoleStation::onHandshake(bool ok)
{
    // Every heartbeat answer confirms the handshake again; report changes only.
    if (handshakeReported && ok == handshaked)
        return;
    // Example: the signals true, true, false print two events, ok true and then ok false; the
    // second true returns early.
    handshakeReported = true;
    handshaked = ok;
    write(JsonLine("handshake").flag("ok", ok));
}

void ConsoleStation::onTelemetryFrame(const QByteArray &frame)
{
    // Decoded from the frame handed along with the signal, so each event shows
    // the values of its own message even when several arrive in one pass.
    const QByteArray payload = SerialLink::payloadOf(frame);
    JsonLine line("telemetry");
    // Only the nine known telemetry IDs produce an event; any other ID returns and drops the line
    // built above.
    switch (protocol::MessageIdOf(frame)) {
    case TelemetryRecord::Pri_41::kId:
        addFields<TelemetryRecord::Pri_41>(line, payload);
        break;
    case TelemetryRecord::Pos_42::kId:
        addFields<TelemetryRecord::Pos_42>(line, payload);
        break;
    case TelemetryRecord::Sta_43::kId:
        addFields<TelemetryRecord::Sta_43>(line, payload);
        // The 16-bit word at payload offset 4 is kept for `onFlightStatusValue`, which pairs it
        // with the mode and status signal that follows.
        lastStatusWord = wirebytes::read<quint16>(payload, 4);
        haveStatusWord = true;
        break;
    case TelemetryRecord::GPS_44::kId:
        addFields<TelemetryRecord::GPS_44>(line, payload);
        break;
    case TelemetryRecord::Mcu_45::kId:
        addFields<TelemetryRecord::Mcu_45>(line, payload);
        break;
    case TelemetryRecord::Con_46::kId:
        addFields<TelemetryRecord::Con_46>(line, payload);
        break;
    case TelemetryRecord::Mot_47::kId:
        addFields<TelemetryRecord::Mot_47>(line, payload);
        break;
    case TelemetryRecord::Oth_48::kId:
        addFields<TelemetryRecord::Oth_48>(line, payload);
        break;
    case TelemetryRecord::Mission_49::kId:
        addFields<TelemetryRecord::Mission_49>(line, payload);
        break;
    default:
        return;
    }
    write(line);
}

void ConsoleStation::onFlightStatusValue(int mode, int status)
{
    JsonLine line("flight_status");
    line.num("mode", mode).num("status", status);
    // The 0x43 frame that carried this status was announced just before it.
    if (haveStatusWord) {
        const FlightStatusInfo info = FlightStatusInfo::decode(lastStatusWord);
        // The text is added only when the stored word decodes to the same mode and sub-state as
        // the signal, so a word left over from an older frame with other values adds nothing.
        if (info.mode == mode && info.subState == status && info.hasText)
            line.str("mode_name", QString::fromUtf8(info.modeName)).str("text", info.sourceStatus());
    }
    write(line);
}

void ConsoleStation::onReturnInfo(int command, const QString &info)
{
    // Telemetry reports itself as "telemetry" events.
    if (command >= protocol::kFirstTelemetry && command <= protocol::kLastTelemetry && info.isEmpty())
        return;
    // Only empty replies in the telemetry command range are dropped; a telemetry command that
    // carries text still prints.
    write(JsonLine("return_info").num("command", command).str("info", info));
}

void ConsoleStation::handleCommand(const QString &rawLine)
{
    // `simplified` collapses runs of whitespace, so "  land  " and "land" are the same command,
    // and a blank line does nothing.
    const QStringList words = rawLine.simplified().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    const QString command = words.first();
    const int argc = words.size() - 1;

    // `quit` and `disconnect` work even before a handshake; with an extra word they fall through
    // and end as unknown commands.
    if (command == QLatin1String("quit") && argc == 0) {
        shutDown();
        return;
    }
    if (command == QLatin1String("disconnect") && argc == 0) {
        link->sendDisconnect();
        return;
    }

    // Commands of fixed words, and what each sends.
    static const struct
    {
        // The whole command, compared with the words joined by single spaces, so "request uavtype"
        // needs exactly those two words.
        const char *words;
        void (SerialLink::*send)();
    } kFixed[] = {
        {"takeoff", &SerialLink::sendOneKeyFly},
        {"land", &SerialLink::sendOneKeyLand},
        {"return", &SerialLink::sendOneKeyReturn},
        {"route", &SerialLink::sendWayPiontFly},
        {"pause", &SerialLink::sendStop},
        {"continue", &SerialLink::sendContinue},
        {"jump", &SerialLink::sendJump},
        {"cancel", &SerialLink::sendCancel},
        {"motortest", &SerialLink::sendMotorTest},
        {"request returnheight", &SerialLink::requestUav_ReturnHeight},
        {"request uavtype", &SerialLink::requestUav_UavType},
        {"request spraywidth", &SerialLink::requestUav_SetSprayWidth},
    };

    // What the command sends, decided before anything goes out.
    void (SerialLink::*send)() = nullptr;
    // At most one of `send`, `mode`, `flyTo` and `uploadRoute` ends up set; the dispatch at the
    // end tests them in that order.
    ulong instruction = 0;
    bool flyTo = false, uploadRoute = false, mode = false;
    double lon = 0, lat = 0;
    QList<WayPointBound> route;
    const QString joined = words.join(' ');
    for (const auto &c : kFixed) {
        if (joined == QLatin1String(c.words))
            send = c.send;
    }
    if (send) {
        // a command of fixed words
    } else if (command == QLatin1String("request")) {
        // A bare `request`, or one with an unknown or extra word, ends here because it matched no
        // `kFixed` entry.
        return error(QStringLiteral("request needs one of returnheight, uavtype, spraywidth"));
    } else if (command == QLatin1String("mode")) {
        if (argc != 0)
            return error(QStringLiteral("mode takes no argument"));
        mode = true;
        instruction = 8;
    } else if (command == QLatin1String("flyto")) {
        bool lonOk = false, latOk = false;
        // `lonOk` and `latOk` stay false unless exactly two arguments were given, so a wrong count
        // fails the same check as a bad number. For example, "flyto 200 10" fails the longitude
        // bound.
        if (argc == 2) {
            lon = words.at(1).toDouble(&lonOk);
            lat = words.at(2).toDouble(&latOk);
        }
        if (!lonOk || !latOk || lon < -180 || lon > 180 || lat < -90 || lat > 90)
            return error(QStringLiteral("flyto needs LON LAT in degrees (-180..180, -90..90)"));
        flyTo = true;
    } else if (command == QLatin1String("upload")) {
        if (argc < 1)
            return error(QStringLiteral("upload needs a mission file"));
        // The file name is the rest of the line, spaces included.
        const QString path = rawLine.trimmed().mid(int(qstrlen("upload"))).trimmed();
        QString reason;
        // The file is read and validated before the handshake check, so a bad mission is reported
        // even while disconnected.
        if (!MissionUpload::readMission(path, &route, &reason))
            return error(reason);
        uploadRoute = true;
    }
    if (!send && !mode && !flyTo && !uploadRoute)
        return error(QStringLiteral("unknown command: %1").arg(rawLine.trimmed()));
    // As in the station: nothing goes out before the aircraft has answered.
    if (!link->isHandshaked())
        return error(QStringLiteral("Device not connect!"));
    // The final else can only be the upload, since `uploadRoute` is the only flag still possible
    // there.
    if (send)
        (link->*send)();
    else if (mode)
        link->sendCommand(instruction);
    else if (flyTo)
        link->sendClickFly(lon, lat);
    else
        upload->start(route);
}

void ConsoleStation::readCommandsFrom(int fd)
{
    stdinFd = fd;
    // The notifier fires each time the descriptor becomes readable and is deleted along with the
    // station, its parent.
    stdinNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(stdinNotifier, &QSocketNotifier::activated, this, &ConsoleStation::onStdinReady);
}

void ConsoleStation::onStdinReady()
{
    char buffer[4096];
    // One read per notification takes at most 4096 bytes; anything left stays readable and fires
    // the notifier again.
    const ssize_t n = ::read(stdinFd, buffer, sizeof buffer);
    if (n > 0) {
        stdinBuffer.append(buffer, int(n));
        int newline;
        // Every complete line runs in order and is removed from the buffer, while a partial line
        // waits for the next read. Example: the bytes "land\nflyto 1" run `land` and keep "flyto
        // 1".
        while ((newline = stdinBuffer.indexOf('\n')) >= 0) {
            const QByteArray line = stdinBuffer.left(newline);
            stdinBuffer.remove(0, newline + 1);
            handleCommand(QString::fromUtf8(line));
            // After `quit`, the lines still buffered are not run.
            if (shuttingDown)
                return;
        }
        return;
    }
    // Interrupted or would-block reads wait for the next notification. Zero bytes, or any other
    // error, counts as end of input.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // End of input: a last line without its line feed still counts.
    stdinNotifier->setEnabled(false);
    if (!stdinBuffer.isEmpty())
        handleCommand(QString::fromUtf8(stdinBuffer));
    stdinBuffer.clear();
    shutDown();
}

void ConsoleStation::shutDown()
{
    // Runs only once; a second `quit`, or end of input after `quit`, returns here.
    if (shuttingDown)
        return;
    shuttingDown = true;
    if (stdinNotifier)
        stdinNotifier->setEnabled(false);
    if (cycleTimerId != 0)
        killTimer(cycleTimerId);
    // The disconnect is requested even when no port is open or no handshake happened.
    link->sendDisconnect();
    // Let the disconnect message leave before the port closes with the process.
    auto finish = [this] {
        // `finishEmitted` lets `finish` emit at most once, whether the drain check or the time
        // limit comes first; the later call does nothing.
        if (!finishEmitted) {
            finishEmitted = true;
            emit finished(0);
        }
    };
    // When bytes are still queued, `finished` waits for the queue to empty or for `kFlushLimitMs`,
    // whichever comes first. Otherwise it is emitted on the next event-loop pass, never from
    // inside `shutDown`.
    if (port->isOpen() && port->bytesToWrite() > 0) {
        connect(port, &SerialPort::bytesWritten, this, [this, finish] {
            if (port->bytesToWrite() == 0)
                finish();
        });
        QTimer::singleShot(kFlushLimitMs, this, finish);
    } else {
        QTimer::singleShot(0, this, finish);
    }
}
