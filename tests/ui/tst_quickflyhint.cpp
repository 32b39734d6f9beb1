/*
 * Drives the quick-fly dialog and the hint popup through their widgets, each test in a fresh
 * temporary home seeded by InitGlobalConfiguration. The data-driven test types height and speed
 * key by key, presses Go and reads TFHeight and TFSpeed back from the configuration file, so what
 * counts is what the dialog writes. The stored-values test checks the other path, from file to
 * fields. The hint test runs on real timers and polls the event loop while the popup fades.
 */
#include "app/globalconfiguration.h"
#include "tests/support/temphome.h"
#include "ui/hint.h"
#include "ui/timelyflydialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestQuickFlyHint : public QObject
{
    Q_OBJECT

private slots:
    void quickFlyStoresAcceptedValues_data();
    void quickFlyStoresAcceptedValues();
    void quickFlyShowsStoredValues();
    void hintShowsThenFades();
};

void TestQuickFlyHint::quickFlyStoresAcceptedValues_data()
{
    QTest::addColumn<QString>("typedHeight");
    QTest::addColumn<QString>("typedSpeed");
    QTest::addColumn<QString>("storedHeight");
    QTest::addColumn<QString>("storedSpeed");
    // Each row gives the typed height and speed and the values expected in the file afterwards;
    // rows that expect 8 and 10 show input that was not accepted, leaving the seeded values.
    QTest::newRow("in range") << "120"
                              << "15"
                              << "120"
                              << "15";
    QTest::newRow("limits") << "-500"
                            << "0"
                            << "-500"
                            << "0";
    QTest::newRow("upper limits") << "3000"
                                  << "20"
                                  << "3000"
                                  << "20";
    // Out of range: not accepted, so the stored values stay.
    QTest::newRow("above the ranges") << "3001"
                                      << "21"
                                      << "8"
                                      << "10";
    QTest::newRow("below the ranges") << "-501"
                                      << "-1"
                                      << "-50"
                                      << "1"; // the 1 is refused
    QTest::newRow("far above") << "99999"
                               << "999"
                               << "8"
                               << "10";
    // Typed key by key, the x of x5 is refused and the 5 kept, so speed stores 5, while height,
    // with no digit, keeps 8.
    QTest::newRow("letters refused") << "abc"
                                     << "x5"
                                     << "8"
                                     << "5";
    QTest::newRow("empty") << ""
                           << ""
                           << "8"
                           << "10";
}

void TestQuickFlyHint::quickFlyStoresAcceptedValues()
{
    QFETCH(QString, typedHeight);
    QFETCH(QString, typedSpeed);
    QFETCH(QString, storedHeight);
    QFETCH(QString, storedSpeed);
    TempHome home;
    InitGlobalConfiguration(); // TFHeight 8, TFSpeed 10

    TimelyFlyDialog dialog;
    dialog.show();
    auto *height = dialog.findChild<QLineEdit *>("le_Height");
    auto *speed = dialog.findChild<QLineEdit *>("le_Speed");
    QVERIFY(height && speed);
    // The fields open with the stored values, so they are cleared first or the typed keys would be
    // added to them.
    height->clear();
    speed->clear();
    QTest::keyClicks(height, typedHeight);
    QTest::keyClicks(speed, typedSpeed);

    // The spy exists before the click so it catches Go's single emission, which comes even in rows
    // where the stored values stay as they were.
    QSignalSpy go(&dialog, &TimelyFlyDialog::SignalTimelyFlyGo);
    QTest::mouseClick(dialog.findChild<QPushButton *>("pb_Go"), Qt::LeftButton);
    QCOMPARE(go.count(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/TFHeight").toString(), storedHeight);
    QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/TFSpeed").toString(), storedSpeed);
}

void TestQuickFlyHint::quickFlyShowsStoredValues()
{
    TempHome home;
    InitGlobalConfiguration();
    {
        // This dialog is checked without being shown, so the fields are filled when it is built;
        // its scope ends before the new values are written, and the second dialog is a separate
        // one that reads them.
        TimelyFlyDialog dialog;
        QCOMPARE(dialog.findChild<QLineEdit *>("le_Height")->text(), QString("8"));
        QCOMPARE(dialog.findChild<QLineEdit *>("le_Speed")->text(), QString("10"));
    }
    WriteConfigValue(ConfigFilePath(), "OperationNote/TFHeight", "25");
    WriteConfigValue(ConfigFilePath(), "OperationNote/TFSpeed", "7");
    TimelyFlyDialog dialog;
    QCOMPARE(dialog.findChild<QLineEdit *>("le_Height")->text(), QString("25"));
    QCOMPARE(dialog.findChild<QLineEdit *>("le_Speed")->text(), QString("7"));
}

void TestQuickFlyHint::hintShowsThenFades()
{
    hint popup;
    QCOMPARE(popup.size(), QSize(364, 106));
    popup.SetText("Task paused.");
    popup.show();
    QCOMPARE(popup.Text(), QString("Task paused."));
    QCOMPARE(popup.Opacity(), 0.8);

    // It stays at 0.8 for its interval, then fades out and closes by itself.
    popup.SetInterval(1000);
    // 300 ms lies well inside the 1000 ms interval, so the opacity must still be the initial 0.8.
    QTest::qWait(300);
    QCOMPARE(popup.Opacity(), 0.8);
    QVERIFY(popup.isVisible());
    // The polling macros spin the event loop so the popup's timers can run the fade, and the
    // timeouts leave room past the interval for the fade and the close.
    QTRY_VERIFY_WITH_TIMEOUT(popup.Opacity() < 0.8, 4000);
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), 5000);
    QVERIFY(popup.Opacity() <= 0);
}

QTEST_MAIN(TestQuickFlyHint)
#include "tst_quickflyhint.moc"
