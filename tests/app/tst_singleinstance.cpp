// The single-instance guard among the segments that killed programs leave
// behind: a live owner still wins, orphans never stop a start.

#include "app/singleinstance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void liveOwnerWins();
    void orphanOfAKilledStationIsCleared();
    void orphansAtReusedInodesAreCleared();

private:
    // Leaves `count` segments with nobody attached at the keys of files that
    // are then deleted, as killed programs do; their inode numbers, and so
    // their keys, are what the next files created here are likely to get.
    void LeaveOrphans(int count);

    std::unique_ptr<QTemporaryDir> tmp;
    QByteArray oldTmp;
    QList<int> orphans;
};

void TestSingleInstance::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp->path().toLocal8Bit()); // where the guard keeps its key file
}

void TestSingleInstance::cleanup()
{
    for (int id : qAsConst(orphans))
        shmctl(id, IPC_RMID, nullptr);
    orphans.clear();
    qputenv("TMPDIR", oldTmp);
}

void TestSingleInstance::LeaveOrphans(int count)
{
    for (int i = 0; i < count; ++i) {
        const QString path = tmp->path() + QString("/orphan%1").arg(i);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const key_t key = ftok(QFile::encodeName(path).constData(), 'Q');
        const int id = shmget(key, 1, IPC_CREAT | 0600);
        if (id >= 0)
            orphans << id;
    }
    for (int i = 0; i < count; ++i)
        QFile::remove(tmp->path() + QString("/orphan%1").arg(i));
}

void TestSingleInstance::liveOwnerWins()
{
    SingleInstance first("FerraGuardTest");
    QVERIFY(first.acquire());
    SingleInstance second("FerraGuardTest");
    QVERIFY(!second.acquire());
    QVERIFY(!second.acquire()); // asking again changes nothing
}

void TestSingleInstance::orphanOfAKilledStationIsCleared()
{
    // A station that dies holding the guard: the kernel detaches it and keeps
    // the segment, with nobody attached.
    const pid_t child = fork();
    if (child == 0) {
        SingleInstance killed("FerraGuardTest");
        _exit(killed.acquire() ? 0 : 1);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    SingleInstance next("FerraGuardTest");
    QVERIFY(next.acquire());
}

void TestSingleInstance::orphansAtReusedInodesAreCleared()
{
    LeaveOrphans(64);
    QVERIFY(!orphans.isEmpty());
    SingleInstance guard("FerraGuardTest");
    QVERIFY(guard.acquire());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
