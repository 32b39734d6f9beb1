/*
 * Measures how late the GUI thread runs. A precise timer should fire every intervalMs, and the
 * lateness of each firing becomes a sample. Meanwhile an application-wide event filter times each
 * delivery and adds it to a kind keyed by receiver class, parent class and event type. Tick closes
 * the delivery in progress and records the lateness. For a firing later than the threshold, it
 * keeps the busiest kind as a Stall, then clears the kinds for the next interval. Start resets
 * everything and installs the filter; Stop removes it.
 */
#include "base/stallprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <algorithm>
#include <cmath>

double Percentile(QVector<double> values, double percent)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: for 5 values, 99 percent gives ceil(4.95) = 5, the largest, and 50 percent
    // gives ceil(2.5) = 3, the median. qBound sends 0 percent to the smallest value.
    const int rank = int(std::ceil(percent / 100.0 * values.size()));
    return values.at(qBound(1, rank, values.size()) - 1);
}

StallProbe::StallProbe(int intervalMs, QObject *parent) : QObject(parent), intervalMs(intervalMs)
{
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(intervalMs);
    connect(&timer, &QTimer::timeout, this, &StallProbe::Tick);
}

StallProbe::~StallProbe()
{
    Stop();
}

bool StallProbe::RequestedByEnvironment()
{
    const QByteArray value = qgetenv("FERRA_STALL_PROBE");
    return !value.isEmpty() && value != "0";
}

void StallProbe::Start()
{
    samples.clear();
    stalls.clear();
    clock.start();
    // A zero lastTickNs means no firing yet, so the first Tick only sets the baseline and adds no
    // sample.
    lastTickNs = 0;
    kindCount = 0;
    current.receiver = nullptr;
    QCoreApplication::instance()->installEventFilter(this);
    timer.start();
}

void StallProbe::Stop()
{
    if (!timer.isActive())
        return;
    timer.stop();
    // The application may already be gone when the destructor runs, so the filter is removed only
    // while it exists.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void StallProbe::SkipElapsed()
{
    if (!timer.isActive())
        return;
    lastTickNs = clock.nsecsElapsed();
    kindCount = 0;
    current.receiver = nullptr;
}

void StallProbe::Account(qint64 now)
{
    if (!current.receiver)
        return;
    const qint64 spent = now - currentSinceNs;
    for (int i = 0; i < kindCount; ++i) {
        Kind &k = kinds[i];
        if (k.receiver == current.receiver && k.parent == current.parent && k.type == current.type) {
            k.ns += spent;
            ++k.count;
            return;
        }
    }
    // Once all 32 slots are in use, the time of any further new kind is dropped for this interval.
    if (kindCount < kKinds)
        kinds[kindCount++] = {current.receiver, current.parent, current.type, spent, 1};
}

bool StallProbe::eventFilter(QObject *watched, QEvent *event)
{
    // Called as each event is about to be delivered, so the time since the
    // previous call is (at most) what the previous delivery took.
    const qint64 now = clock.nsecsElapsed();
    Account(now);
    current.receiver = watched->metaObject()->className();
    current.parent = watched->parent() ? watched->parent()->metaObject()->className() : nullptr;
    current.type = int(event->type());
    // A nested delivery ends the outer one's timing at its start, so the time after it returns is
    // charged to the nested kind.
    currentSinceNs = now;
    return false;
}

void StallProbe::Tick()
{
    const qint64 now = clock.nsecsElapsed();
    Account(now);
    current.receiver = nullptr;
    if (lastTickNs > 0) {
        // With intervalMs 10, firings 35 ms apart are 25 ms late; a firing that comes early
        // through timer jitter counts as 0, never negative.
        const double late = std::max(0.0, (now - lastTickNs) / 1e6 - intervalMs);
        samples.append(late);
        if (late > recordThresholdMs && kindCount > 0) {
            const Kind *busiest = std::max_element(kinds, kinds + kindCount,
                                                   [](const Kind &a, const Kind &b) { return a.ns < b.ns; });
            stalls.append({now / 1e6, late, busiest->ns / 1e6, busiest->count,
                           QStringLiteral("%1(%2) type %3")
                               .arg(QLatin1String(busiest->receiver),
                                    QLatin1String(busiest->parent ? busiest->parent : "-"))
                               .arg(busiest->type)});
        } else if (late > recordThresholdMs) {
            // A stall with no deliveries timed since the last firing is still kept, with an empty
            // event and zero counts.
            stalls.append({now / 1e6, late, 0, 0, QString()});
        }
    }
    lastTickNs = now;
    // Kinds restart at each firing, so a stall names only what ran since the previous one.
    kindCount = 0;
}

double StallProbe::MaxMs() const
{
    return samples.isEmpty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

double StallProbe::PercentileMs(double percent) const
{
    return Percentile(samples, percent);
}

qint64 StallProbe::PeakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

QString StallProbe::Report() const
{
    QString text =
        QStringLiteral("stall probe: %1 samples every %2 ms, max %3 ms, p99 %4 ms, peak RSS %5 MiB")
            .arg(samples.size())
            .arg(intervalMs)
            .arg(MaxMs(), 0, 'f', 1)
            .arg(PercentileMs(99), 0, 'f', 1)
            .arg(PeakResidentKiB() / 1024.0, 0, 'f', 1);
    // A copy is sorted, longest first, so Stalls() keeps its time order.
    QVector<Stall> longest = stalls;
    std::sort(longest.begin(), longest.end(),
              [](const Stall &a, const Stall &b) { return a.lateMs > b.lateMs; });
    for (int i = 0; i < std::min(10, int(longest.size())); ++i)
        text += QStringLiteral("\n  at %1 s: %2 ms late; busiest: %3, %4 events, %5 ms")
                    .arg(longest[i].atMs / 1000, 0, 'f', 1)
                    .arg(longest[i].lateMs, 0, 'f', 1)
                    .arg(longest[i].event)
                    .arg(longest[i].eventCount)
                    .arg(longest[i].eventMs, 0, 'f', 1);
    return text;
}
