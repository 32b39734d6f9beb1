// The stall probe: its percentile, and a GUI thread kept busy by one event is
// seen as one late firing naming that event.

#include "base/stallprobe.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

class Blocker : public QObject
{
public:
    // Sleeps 120 ms inside the handling of a User event, holding the thread that delivers it.
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        QThread::msleep(120);
        return true;
    }
};

class TestStallProbe : public QObject
{
    Q_OBJECT

private slots:
    void percentile_data();
    void percentile();
    void blockedThreadIsSeenWithItsEvent();
    void skippedTimeIsNotAStall();
    void offUnlessAsked();
};

void TestStallProbe::percentile_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("expected");
    QVector<double> hundred;
    // The values are in descending order, which checks that Percentile does not rely on sorted
    // input.
    for (int i = 100; i >= 1; --i)
        hundred << i;
    QTest::newRow("none") << QVector<double>{} << 99.0 << 0.0;
    QTest::newRow("one") << QVector<double>{7} << 99.0 << 7.0;
    // On the values 1..100, percentile p gives p, with p0 giving the minimum; an empty vector
    // gives 0.
    QTest::newRow("p99 of 1..100") << hundred << 99.0 << 99.0;
    QTest::newRow("p100 is the max") << hundred << 100.0 << 100.0;
    QTest::newRow("p50 of 1..100") << hundred << 50.0 << 50.0;
    QTest::newRow("p0 is the min") << hundred << 0.0 << 1.0;
}

void TestStallProbe::percentile()
{
    QFETCH(QVector<double>, values);
    QFETCH(double, percent);
    QFETCH(double, expected);
    QCOMPARE(Percentile(values, percent), expected);
}

void TestStallProbe::blockedThreadIsSeenWithItsEvent()
{
    StallProbe probe;
    probe.Start();
    // Lets the probe collect normal samples before the block.
    QTest::qWait(100);
    Blocker blocker;
    QCoreApplication::postEvent(&blocker, new QEvent(QEvent::User));
    // The posted event is delivered during this wait and blocks the thread for 120 ms inside it.
    QTest::qWait(100);
    probe.Stop();
    QVERIFY(probe.SampleCount() > 2);
    // A 100 ms floor leaves margin under the 120 ms sleep.
    QVERIFY2(probe.MaxMs() >= 100, qPrintable(probe.Report()));
    const QVector<StallProbe::Stall> stalls = probe.Stalls();
    QVERIFY(!stalls.isEmpty());
    const auto worst =
        std::max_element(stalls.begin(), stalls.end(), [](auto &a, auto &b) { return a.lateMs < b.lateMs; });
    // Type 1000 is QEvent::User, so the worst stall must name the blocking event.
    QVERIFY2(worst->event.startsWith("QObject(-) type 1000"), qPrintable(worst->event));
    QVERIFY(worst->eventMs >= 100);
    // An eventCount of 1 means the whole stall came from a single event.
    QCOMPARE(worst->eventCount, 1);
    QVERIFY(probe.Report().contains("max "));
    QVERIFY(StallProbe::PeakResidentKiB() > 0);
}

void TestStallProbe::skippedTimeIsNotAStall()
{
    // The watcher's own work (a test taking a picture) is left out; the
    // same block without the skip is a stall.
    StallProbe probe;
    probe.Start();
    QTest::qWait(50);
    QThread::msleep(400);
    probe.SkipElapsed();
    QTest::qWait(50);
    // With the block skipped, the maximum stays below 300 ms.
    QVERIFY2(probe.MaxMs() < 300, qPrintable(probe.Report()));
    QThread::msleep(400);
    QTest::qWait(50);
    probe.Stop();
    // The same 400 ms block left unskipped shows as at least 350 ms.
    QVERIFY2(probe.MaxMs() >= 350, qPrintable(probe.Report()));
}

void TestStallProbe::offUnlessAsked()
{
    qunsetenv("FERRA_STALL_PROBE");
    QVERIFY(!StallProbe::RequestedByEnvironment());
    qputenv("FERRA_STALL_PROBE", "0");
    // Set to "0", the variable is present yet still means off.
    QVERIFY(!StallProbe::RequestedByEnvironment());
    qputenv("FERRA_STALL_PROBE", "1");
    QVERIFY(StallProbe::RequestedByEnvironment());
}

QTEST_GUILESS_MAIN(TestStallProbe)
#include "tst_stallprobe.moc"
