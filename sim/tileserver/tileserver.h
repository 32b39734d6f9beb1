#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class TileServerThread;
class TileServerWorker;

// A loopback HTTP tile server for tests, benchmarks and the demo. It answers
// every endpoint layout of the station's map types with a synthetic PNG drawn
// from the tile coordinates, on a thread of its own so that callers may block
// on their requests. Fault modes imitate a misbehaving service.
class TileServer : public QObject
{
    Q_OBJECT

public:
    enum Fault
    {
        NoFault,     // a PNG for every tile path, 404 for anything else
        EmptyBody,   // 200 with an empty body
        ErrorStatus, // the error status with a small HTML error page
        NeverAnswer  // accept the request, never answer
    };

    explicit TileServer(QObject *parent = nullptr);
    ~TileServer() override;

    // Listens on 127.0.0.1 (port 0: any free port). False when it cannot. Once only.
    bool Start(quint16 port = 0);
    quint16 Port() const;
    QString BaseUrl() const; // "http://127.0.0.1:PORT"

    // Settable at any time, from any thread; they apply to the next request.
    void SetFault(Fault fault);
    void SetErrorStatus(int status); // default 500
    void SetDelayMs(int milliseconds);

    int RequestCount() const;
    QByteArray LastRequest() const; // request line and headers, as received
    int MaxInFlight() const;        // most requests waiting for their answer at one time
    void ResetCounters();

private:
    std::unique_ptr<TileServerWorker> worker; // lives on `thread` while it runs
    std::unique_ptr<TileServerThread> thread;
};
