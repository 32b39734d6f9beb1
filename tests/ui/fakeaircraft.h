#pragma once

#include "link/framecodec.h"
#include "link/wirebytes.h"
#include "tests/support/ptypair.h"

#include <QElapsedTimer>
#include <QList>

#include <type_traits>

// A scripted flight controller on a pseudo-terminal: answers the station's
// connect requests and heartbeats (or stays silent, or refuses), accepts
// every flight command and click-to-fly, and keeps every uplink frame with the
// time it arrived. Telemetry is sent when the test says so.
class FakeAircraft : public QObject
{
    Q_OBJECT

public:
    enum Behaviour
    {
        Answering,
        Silent,
        Refusing,
    };

    struct Uplink
    {
        quint8 id;
        QByteArray payload;
        QByteArray whole;
        qint64 atMs;
    };

    explicit FakeAircraft(Behaviour behaviour = Answering, QObject *parent = nullptr);

    bool isValid() const { return pty.isValid(); }
    QString device() const { return pty.slaveName(); }
    void unplug() { pty.closeMaster(); }

    // Bytes of the aircraft's answer to a return-height request (metres).
    void setReturnHeight(quint8 metres) { returnHeight = metres; }

    void send(quint8 id, const QByteArray &payload);
    template <class G> void sendGroup(const G &group)
    {
        QByteArray payload;
        G::visit(group, [&payload](const char *, const auto &field) {
            wirebytes::append(payload, std::decay_t<decltype(field)>(field));
        });
        send(G::kId, payload);
    }

    QList<Uplink> frames() const { return seen; }
    QList<Uplink> framesWithId(quint8 id) const;
    int connectRequests() const;
    void clear() { seen.clear(); }

private:
    void onBytes();
    void answer(const Uplink &frame);

    PtyPair pty;
    Behaviour behaviour;
    quint8 returnHeight = 30;
    int consumed = 0; // bytes of pty.received() already split into frames
    QList<Uplink> seen;
    QElapsedTimer clock;
};
