// The waypoint table and its dialogs: the cell editors, the binding to the
// working database (edits reach the file only on submit), defaults applied to
// every row, upload marks, save, and the defaults, vertex and task dialogs.

#include "base/globalconfiguration.h"
#include "mission/missiondatabase.h"
#include "mission/missionfile.h"
#include "tests/support/modalanswer.h"
#include "tests/support/temphome.h"
#include "ui/buttondelegate.h"
#include "ui/missiondb.h"
#include "ui/numericaldelegate.h"
#include "ui/readonlydelegate.h"
#include "ui/vekglobalwpseting.h"
#include "ui/vekinputvertexcoord.h"
#include "ui/vekwptask.h"
#include "ui/vepsqlmodel.h"
#include "ui/waypointseting.h"
#include "ui/wpiddelegate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {
// Reads a whole file as bytes, or gives an empty array when it cannot be opened; the tests compare
// these snapshots to see whether the working database changed.
QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One waypoint row in the table's column order; lat lands in column 3 and 10.0 in column 4, and
// the later checks on latitude, height 10.0 and heading 90 read these values back.
QVariantList Row(int number, double lat)
{
    return {number, 16, 114.05, lat, 10.0, 90, 5.0, 3, false};
}
} // namespace

class TestWayPointSeting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numericalEditor_data();
    void numericalEditor();
    void attributeAndReadOnlyEditors();
    void taskButtonAndDialog();
    void tableBindsWorkingDatabase();
    void editorsFollowTheView();
    void editsReachTheFileOnSubmit();
    void defaultsApplyToEveryRow();
    void uploadMarks();
    void save();
    void globalSettingsDialog();
    void vertexDialog();

private:
    // Made by init and reset by cleanup for each test, so every test starts from the same
    // three-row mission in its own temporary home.
    std::unique_ptr<TempHome> home;
};

void TestWayPointSeting::init()
{
    home = std::make_unique<TempHome>();
    InitGlobalConfiguration();
    QVERIFY(InitMissionDb());
    // Rows numbered 1 to 3 with latitudes 22.501, 22.502 and 22.503.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(InsertWaypointRow(WorkingMissionDbPath(), Row(i, 22.5 + i * 0.001)));
}

void TestWayPointSeting::cleanup()
{
    home.reset();
}

void TestWayPointSeting::numericalEditor_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    // The spin box checks each key as it comes: 2 is kept, then 25 exceeds the maximum 20, so the
    // 5 is refused and 2.0 is stored.
    QTest::newRow("velocity 25 refused") << 0.1 << 20.0 << 1 << "25" << 2.0;
    QTest::newRow("velocity 0.05 raised") << 0.1 << 20.0 << 1 << "0.05" << 0.1;
    QTest::newRow("velocity 12.5") << 0.1 << 20.0 << 1 << "12.5" << 12.5;
    // With no decimals the point is refused, and 905 would exceed 360, so only 90 remains.
    QTest::newRow("heading whole degrees") << 0.0 << 360.0 << 0 << "90.5" << 90.0;
    QTest::newRow("latitude 7 decimals") << -90.0 << 90.0 << 7 << "22.12345678" << 22.1234567;
    // -6 and -60 are kept, but -600 falls below -500, so the last 0 is refused and -60 is stored.
    QTest::newRow("height below -500") << -500.0 << 3000.0 << 1 << "-600" << -60.0;
}

void TestWayPointSeting::numericalEditor()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, decimals);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), 1.0);
    NumericalDelegate delegate(min, max, decimals, false);
    QWidget parent;
    // The editor gets a parent but is held by the unique_ptr, which is destroyed before the parent
    // and deletes it first.
    std::unique_ptr<QWidget> editor(
        delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    auto *spin = qobject_cast<QDoubleSpinBox *>(editor.get());
    QVERIFY(spin);
    QCOMPARE(spin->decimals(), decimals);
    QCOMPARE(spin->buttonSymbols(), QAbstractSpinBox::NoButtons);
    // setEditorData must copy the model's 1.0 into the box; the box is then cleared so the typed
    // keys make up the whole text.
    delegate.setEditorData(spin, model.index(0, 0));
    QCOMPARE(spin->value(), 1.0);
    spin->clear();
    QTest::keyClicks(spin, typed);
    delegate.setModelData(spin, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0)).toDouble(), stored);
}

void TestWayPointSeting::attributeAndReadOnlyEditors()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), 18);
    QWidget parent;
    WPIDDelegate ids;
    std::unique_ptr<QWidget> editor(ids.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    ids.setEditorData(combo, model.index(0, 0));
    // The model holds the attribute as a number: 18 shows as wpHover, and choosing wpLand writes
    // back 21.
    QCOMPARE(combo->currentText(), QString("wpHover"));
    combo->setCurrentIndex(combo->findText("wpLand"));
    ids.setModelData(combo, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0)).toInt(), 21);

    ReadOnlyDelegate readOnly;
    // This delegate gives no editor at all, so its cells cannot be edited.
    QVERIFY(!readOnly.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
}

void TestWayPointSeting::taskButtonAndDialog()
{
    QStandardItemModel model(3, 9);
    ButtonDelegate delegate;
    QSignalSpy tasks(&delegate, &ButtonDelegate::SignalWPTaskChange);
    QWidget parent;
    std::unique_ptr<QWidget> editor(
        delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(2, 8)));
    auto *button = qobject_cast<QPushButton *>(editor.get());
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Task"));
    // The row's dialog comes with the first click, and the same one again after.
    QVERIFY(!button->findChild<VekWPTask *>());
    button->click();
    auto *dialog = button->findChild<VekWPTask *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->Row(), 2);
    QVERIFY(dialog->isVisible());
    dialog->close();
    button->click();
    // Still one child dialog after the second click: the first one is shown again, not rebuilt.
    QCOMPARE(button->findChildren<VekWPTask *>().size(), 1);
    QVERIFY(dialog->isVisible());
    dialog->Field(0)->setValue(12);
    dialog->Field(1)->setValue(-12.7);
    dialog->Field(2)->setValue(359.9);
    dialog->Field(3)->setValue(3);
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(tasks.count(), 1);
    QCOMPARE(tasks.at(0).at(0).toInt(), 2);
    const _WP_Task task = tasks.at(0).at(1).value<_WP_Task>();
    // The comparisons go through int(), which drops any fraction toward zero, so -12.7 and 359.9
    // are expected as -12 and 359.
    QCOMPARE(int(task.shutter), 12);
    QCOMPARE(int(task.pitch), -12);
    QCOMPARE(int(task.azimuth), 359);
    QCOMPARE(int(task.device), 3);
}

void TestWayPointSeting::tableBindsWorkingDatabase()
{
    WayPointSeting dialog;
    dialog.LoadTable(WorkingMissionDbPath());
    QTableView *table = dialog.Table();
    // The table shows the shared MissionModel itself, so these checks read the same model the
    // dialog edits.
    QCOMPARE(table->model(), static_cast<QAbstractItemModel *>(MissionModel()));
    QCOMPARE(table->model()->rowCount(), 3);
    QVERIFY(table->isColumnHidden(1));
    QVERIFY(table->isColumnHidden(8));
    QCOMPARE(table->model()->headerData(4, Qt::Horizontal).toString(), QString("Height(m)"));
    QCOMPARE(table->model()->data(table->model()->index(0, 3), Qt::TextAlignmentRole).toInt(), 132);
    // Editors stand open everywhere but in the Number column.
    QVERIFY(!table->indexWidget(table->model()->index(0, 0)));
    // Row 1 is the second inserted waypoint, latitude 22.5 + 2 × 0.001 = 22.502.
    auto *lat = qobject_cast<QDoubleSpinBox *>(table->indexWidget(table->model()->index(1, 3)));
    QVERIFY(lat);
    QCOMPARE(lat->value(), 22.502);
    QVERIFY(qobject_cast<QComboBox *>(table->indexWidget(table->model()->index(2, 1))));
    QVERIFY(qobject_cast<QPushButton *>(table->indexWidget(table->model()->index(2, 8))));

    // The task button's choice leaves the table as the dialog's own signal.
    QSignalSpy tasks(&dialog, &WayPointSeting::SignalWPTaskChange);
    auto *task = qobject_cast<QPushButton *>(table->indexWidget(table->model()->index(1, 8)));
    task->click();
    task->findChild<VekWPTask *>()->Field(0)->setValue(7);
    task->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(tasks.count(), 1);
    // The signal carries the row of the clicked button, 1, as the delegate's own signal does.
    QCOMPARE(tasks.at(0).at(0).toInt(), 1);
}

void TestWayPointSeting::editorsFollowTheView()
{
    // A full route: every row the operator can see has its editors, also
    // after scrolling to the end and after a submit.
    QList<QVariantList> route;
    // Numbers 4 to 128 join the three from init, 128 rows in all, far more than the viewport
    // shows.
    for (int i = 4; i <= 128; ++i)
        route << Row(i, 22.5 + i * 0.001);
    QVERIFY(InsertWaypointRows(WorkingMissionDbPath(), route));
    WayPointSeting dialog;
    dialog.LoadTable(WorkingMissionDbPath());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableView *table = dialog.Table();
    // Gives an empty string when every row from the first to the last visible one has a height
    // editor showing 10.0 and a task widget, or else a message naming the row, which QCOMPARE
    // prints on failure.
    const auto editorsInSight = [table] {
        const int first = table->rowAt(0);
        int last = table->rowAt(table->viewport()->height() - 1);
        if (first < 0 || last < first)
            return QString("no rows in sight");
        for (int r = first; r <= last; ++r) {
            auto *alt = qobject_cast<QDoubleSpinBox *>(table->indexWidget(table->model()->index(r, 4)));
            if (!alt || alt->value() != 10.0 || !table->indexWidget(table->model()->index(r, 8)))
                return QString("row %1 has no editors").arg(r);
        }
        return QString();
    };
    QCOMPARE(editorsInSight(), QString());
    table->scrollToBottom();
    QCOMPARE(editorsInSight(), QString());
    // Row 127 holds waypoint 128, latitude 22.5 + 128 × 0.001 = 22.628, checked after scrolling to
    // the end.
    auto *lat = qobject_cast<QDoubleSpinBox *>(table->indexWidget(table->model()->index(127, 3)));
    QVERIFY(lat);
    QCOMPARE(lat->value(), 22.628);
    dialog.SlotSubmit();
    QCOMPARE(editorsInSight(), QString());
    // A re-read of the model, as after a waypoint is deleted on the map.
    MissionModel()->select();
    // QTRY_COMPARE spins the event loop until the editors are in place or its timeout ends, so
    // editors that come back only after queued work still pass, here and after the resize shows
    // more rows.
    QTRY_COMPARE(editorsInSight(), QString());
    dialog.resize(dialog.width(), dialog.height() + 300);
    QTRY_COMPARE(editorsInSight(), QString());
}

void TestWayPointSeting::editsReachTheFileOnSubmit()
{
    WayPointSeting dialog;
    dialog.LoadTable(WorkingMissionDbPath());
    QSignalSpy changed(&dialog, &WayPointSeting::SignalModelIndexChanged);
    const QByteArray before = Contents(WorkingMissionDbPath());
    // An edit in the table's editor, committed as when the cell loses focus.
    auto *lat = qobject_cast<QDoubleSpinBox *>(dialog.Table()->indexWidget(MissionModel()->index(1, 3)));
    lat->clear();
    QTest::keyClicks(lat, "22.6");
    // Calling the column delegate's commitData slot with the editor stands for the loss of focus;
    // the model takes 22.6 and SignalModelIndexChanged reports row 1, column 3, while the file
    // bytes stay as before.
    QMetaObject::invokeMethod(dialog.Table()->itemDelegateForColumn(3), "commitData", Q_ARG(QWidget *, lat));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().column(), 3);
    QCOMPARE(MissionModel()->data(MissionModel()->index(1, 3)).toDouble(), 22.6);
    QCOMPARE(Contents(WorkingMissionDbPath()), before);

    // Only the submit writes the model to the file, which MissionFile::Read then shows as 22.6 in
    // row 1.
    dialog.SlotSubmit();
    QList<MissionWaypoint> rows;
    QString reason;
    QVERIFY(MissionFile::Read(WorkingMissionDbPath(), &rows, &reason));
    QCOMPARE(rows.at(1).lat, 22.6);
    // The editors are back after the submit.
    QVERIFY(dialog.Table()->indexWidget(MissionModel()->index(1, 3)));
}

void TestWayPointSeting::defaultsApplyToEveryRow()
{
    WayPointSeting dialog;
    dialog.LoadTable(WorkingMissionDbPath());
    VekGlobalWPSeting *defaults = dialog.GlobalSettings();
    // The defaults dialog returned by GlobalSettings opens from this button.
    dialog.findChild<QPushButton *>("btnWayPointSetting")->click();
    QVERIFY(defaults->isVisible());
    defaults->Field(1)->setValue(25.5);
    defaults->Field(2)->setValue(7.5);
    defaults->Field(3)->setValue(11);
    // OK writes the file at once, without SlotSubmit: every row gets height, velocity and delay
    // from fields 1 to 3, while the heading keeps the 90 from Row.
    defaults->findChild<QPushButton *>("btnOK")->click();
    QVERIFY(!defaults->isVisible());
    QList<MissionWaypoint> rows;
    QString reason;
    QVERIFY(MissionFile::Read(WorkingMissionDbPath(), &rows, &reason));
    QCOMPARE(rows.size(), 3);
    for (const MissionWaypoint &wp : rows) {
        QCOMPARE(wp.alt, 25.5);
        QCOMPARE(wp.velocity, 7.5);
        QCOMPARE(wp.delay, 11);
        QCOMPARE(wp.head, 90); // untouched
    }
}

void TestWayPointSeting::uploadMarks()
{
    WayPointSeting dialog;
    dialog.LoadTable(WorkingMissionDbPath());
    QSignalSpy upload(&dialog, &WayPointSeting::SignalUploadWayPoint);
    QString seen;
    // AnswerNextModal closes the next message box with Ok and records its text in seen, so the
    // click does not block; with no device the box appears and no upload signal goes out.
    AnswerNextModal("Device not connect!", QMessageBox::Ok, &seen);
    dialog.findChild<QPushButton *>("pb_uploadWayPoint")->click();
    QCOMPARE(seen, QString("Device not connect!"));
    QCOMPARE(upload.count(), 0);
    QVERIFY(dialog.findChild<QPushButton *>("btnWayPointSave")->isEnabled());

    VepSqlModel *model = MissionModel();
    for (int k = 0; k <= 3; ++k)
        dialog.SlotUploadWPProgress(k); // 3 names no row
    for (int r = 0; r < 3; ++r) {
        // A mark colours only the Number column red; column 1 gets no background.
        QCOMPARE(model->data(model->index(r, 0), Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::red));
        QVERIFY(!model->data(model->index(r, 1), Qt::BackgroundRole).isValid());
    }
    QVERIFY(!model->UploadMark(3));
    // Reloading the table clears the marks.
    dialog.LoadTable(WorkingMissionDbPath());
    QVERIFY(!model->data(model->index(0, 0), Qt::BackgroundRole).isValid());
}

void TestWayPointSeting::save()
{
    WayPointSeting dialog;
    dialog.LoadTable(WorkingMissionDbPath());
    // The target already holds other bytes, so an equal result shows the save replaces the file
    // with a copy of the working database.
    const QString target = home->path() + "/wp.db";
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("yesterday's mission");
    }
    QVERIFY(dialog.SaveMissionTo(target));
    QCOMPARE(Contents(target), Contents(WorkingMissionDbPath()));

    QString seen;
    AnswerNextModal("The mission could not be saved!", QMessageBox::Ok, &seen);
    // A missing folder makes the save fail and show this message, answered like the upload box.
    QVERIFY(!dialog.SaveMissionTo(home->path() + "/no/such/folder/wp.db"));
    QCOMPARE(seen, QString("The mission could not be saved!"));
}

void TestWayPointSeting::globalSettingsDialog()
{
    // Written before construction, as the dialog reads them when it is built; wp_Height is not
    // written here, so field 1 shows the default 2.
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Distance", 6);
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Spacing", 4);
    VekGlobalWPSeting dialog;
    QCOMPARE(dialog.Field(0)->value(), 6.0);
    QCOMPARE(dialog.Field(1)->value(), 2.0); // the default height
    QVERIFY(dialog.Field(4)->isHidden());
    QCOMPARE(dialog.Field(2)->minimum(), 0.1);
    QSignalSpy ok(&dialog, &VekGlobalWPSeting::SignalWayPointGlobalSeting);
    dialog.Field(0)->setValue(8);
    dialog.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(ok.count(), 1);
    // OK stores the changed distance and leaves the spacing at 4.
    QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Distance").toDouble(), 8.0);
    QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Spacing").toDouble(), 4.0);

    // Shown again, it shows what another dialog wrote meanwhile.
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Height", 33);
    // Showing the dialog reads the configuration again, so field 1 now gives 33.
    dialog.show();
    QCOMPARE(dialog.Field(1)->value(), 33.0);
}

void TestWayPointSeting::vertexDialog()
{
    VekInputVertexCoord dialog;
    QList<QPointF> got;
    // The signal hands a pointer to four points, which the slot copies into got during the
    // emission.
    connect(&dialog, &VekInputVertexCoord::SignalVertexCoord, this, [&](QPointF *points) {
        for (int i = 0; i < 4; ++i)
            got << points[i];
    });
    for (int r = 0; r < 4; ++r) {
        // Row r gets latitude 22.5 + r × 0.0000001 and longitude 114.05 + r, so row 3 gives
        // (22.5000003, 117.05), with latitude as x.
        dialog.Field(r, 0)->setValue(22.5 + r * 0.0000001);
        dialog.Field(r, 1)->setValue(114.05 + r);
    }
    QCOMPARE(dialog.Field(0, 0)->maximum(), 90.0);
    QCOMPARE(dialog.Field(0, 1)->minimum(), -180.0);
    // The first push button among the children sends the four points.
    dialog.findChildren<QPushButton *>().first()->click();
    QCOMPARE(got.size(), 4);
    QCOMPARE(got.at(3), QPointF(22.5000003, 117.05));
}

QTEST_MAIN(TestWayPointSeting)
#include "tst_waypointseting.moc"
