// The station's command line.

#include "app/launchoptions.h"

#include <QtTest>

class TestLaunchOptions : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the arguments after the program name and, for rows that parse, the expected
    // fields. Failing rows fill the other columns with values that parse() never checks.
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("tileServer");
        QTest::addColumn<QString>("dataServer");
        QTest::addColumn<bool>("simulate");
        QTest::newRow("nothing") << QStringList{} << true << QStringList{} << "" << "" << false;
        QTest::newRow("everything, ports kept in order")
            << QStringList{"--port", "/dev/pts/7", "--tile-server", "http://127.0.0.1:8080", "--port",
                           "/dev/pts/3", "--data-server", "127.0.0.2", "--simulate"}
            << true << QStringList{"/dev/pts/7", "/dev/pts/3"} << "http://127.0.0.1:8080" << "127.0.0.2" << true;
        QTest::newRow("unknown option") << QStringList{"--fly"} << false << QStringList{} << "" << "" << false;
        QTest::newRow("missing value") << QStringList{"--port"} << false << QStringList{} << "" << "" << false;
        QTest::newRow("empty value") << QStringList{"--tile-server", ""} << false << QStringList{} << "" << ""
                                     << false;
        // A bare word given without an option is rejected, not taken as a port.
        QTest::newRow("stray word") << QStringList{"/dev/ttyACM0"} << false << QStringList{} << "" << ""
                                    << false;
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        LaunchOptions options;
        QString error;
        // The list starts with the program name, as a real command line does.
        QCOMPARE(options.parse(QStringList{"Ferra"} + args, &error), ok);
        // An error message is required exactly when parsing fails, and it must be empty on
        // success.
        QCOMPARE(error.isEmpty(), ok);
        if (!ok)
            return;
        // QTEST compares each field with the column of the same name in the current row.
        QTEST(options.ports, "ports");
        QTEST(options.tileServer, "tileServer");
        QTEST(options.dataServer, "dataServer");
        QTEST(options.simulate, "simulate");
    }
};

QTEST_GUILESS_MAIN(TestLaunchOptions)
#include "tst_launchoptions.moc"
