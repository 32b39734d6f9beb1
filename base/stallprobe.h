#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

// Watches how responsive the GUI thread is: a timer that should fire every
// `intervalMs` records how late each firing was, and an application event
// filter adds up, by receiver class and event type, what the thread was busy
// delivering in the meantime, so a stall can be traced to what ran. Off unless something creates it: the
// station does when FERRA_STALL_PROBE is set, tests do themselves.
class StallProbe : public QObject
{
public:
    static constexpr int kIntervalMs = 10;

    struct Stall
    {
        double atMs = 0;    // since Start()
        double lateMs = 0;  // how late the probe's timer fired
        double eventMs = 0; // time spent delivering the busiest kind of event in that time
        int eventCount = 0; // how many of them were delivered
        QString event;      // that kind: "Receiver(Parent) type N"
    };

    explicit StallProbe(int intervalMs = kIntervalMs, QObject *parent = nullptr);
    ~StallProbe() override;

    // Whether the environment asks for the probe (FERRA_STALL_PROBE set and not "0").
    static bool RequestedByEnvironment();

    void Start();
    void Stop();
    // The time since the last firing was not the watched program's own (a
    // test taking a picture, say): the next firing is measured from now.
    void SkipElapsed();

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

    // Delivery time since the last tick, by kind of event. A handful of kinds
    // make up a stall; the class names are static strings, so this costs no
    // allocation per event.
    struct Kind
    {
        const char *receiver = nullptr;
        const char *parent = nullptr;
        int type = 0;
        qint64 ns = 0;
        int count = 0;
    };
    static constexpr int kKinds = 32;
    Kind kinds[kKinds];
    int kindCount = 0;
    Kind current; // the event being delivered
    qint64 currentSinceNs = 0;
    void Account(qint64 now);
};

// The `percent` percentile (nearest rank) of `values`; 0 for none.
double Percentile(QVector<double> values, double percent);
