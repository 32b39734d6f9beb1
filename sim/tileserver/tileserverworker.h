#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>

#include <atomic>
#include <mutex>

class QTcpServer;
class QTcpSocket;

// The server side of TileServer, living on the server's thread.
class TileServerWorker : public QObject
{
    Q_OBJECT

public:
    TileServerWorker();

    bool Listen(quint16 port); // on the server thread
    void Shutdown();           // on the server thread
    quint16 Port() const { return port; }

    std::atomic<int> fault{0};
    std::atomic<int> errorStatus{500};
    std::atomic<int> delayMs{0};
    std::atomic<int> requests{0};
    std::atomic<int> inFlight{0}; // received, not yet answered, client still there
    std::atomic<int> maxInFlight{0};
    QByteArray LastRequest() const;
    void ClearLastRequest();

private:
    void OnConnection();
    void OnReadable(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const QByteArray &path);
    // The request of `socket` no longer waits (answered, or its client hung up).
    void Settle(QTcpSocket *socket);
    // Settles the requests whose clients have closed their end, as the kernel
    // already knows, before the event loop has told us.
    void SettleHungUp();
    QByteArray Png(int zoom, int x, int y);

    QTcpServer *server = nullptr;
    QSet<QTcpSocket *> pending; // sockets whose request waits for its answer
    std::atomic<quint16> port{0};
    mutable std::mutex mutex; // guards lastRequest
    QByteArray lastRequest;
    QHash<QString, QByteArray> pngs; // rendered tiles; server thread only
};
