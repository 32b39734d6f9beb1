#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

// Watches how responsive the GUI thread is: a timer that should fire every
// `intervalMs` records how late each firing was, and an application event
// filter notes which event the thread was busy with before each long gap, so
// a stall can be traced to what ran. Off unless something creates it: the
// station does when FERRA_STALL_PROBE is set, tests do themselves.
class StallProbe : public QObject
{
public:
    static constexpr int kIntervalMs = 10;

    struct Stall
    {
        double atMs = 0;    // since Start()
        double lateMs = 0;  // how late the probe's timer fired
        double eventMs = 0; // the longest single event delivery in that time
        QString event;      // "Receiver(Parent) type N" of that event
    };

    explicit StallProbe(int intervalMs = kIntervalMs, QObject *parent = nullptr);
    ~StallProbe() override;

    // Whether the environment asks for the probe (FERRA_STALL_PROBE set and not "0").
    static bool RequestedByEnvironment();

    void Start();
    void Stop();

    // Stalls longer than this are kept with their event (default 50 ms).
    void SetRecordThresholdMs(double milliseconds) { recordThresholdMs = milliseconds; }

    int SampleCount() const { return samples.size(); }
    double MaxMs() const;
    double PercentileMs(double percent) const;
    QVector<Stall> Stalls() const { return stalls; }

    // The process's peak resident set so far, KiB (0 where the system does not tell).
    static qint64 PeakResidentKiB();

    // One line with the figures, then one line per kept stall (at most the 10 longest).
    QString Report() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Tick();

    int intervalMs;
    double recordThresholdMs = 50;
    QTimer timer;
    QElapsedTimer clock;
    qint64 lastTickNs = 0;
    QVector<double> samples; // lateness of every firing, ms
    QVector<Stall> stalls;

    // The event being delivered and the longest delivery since the last tick.
    qint64 lastEventNs = 0;
    const char *lastReceiver = nullptr;
    const char *lastParent = nullptr;
    int lastType = 0;
    qint64 worstEventNs = 0;
    QString worstEvent;
};

// The `percent` percentile (nearest rank) of `values`; 0 for none.
double Percentile(QVector<double> values, double percent);
