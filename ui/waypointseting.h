#pragma once

#include "mapengine/mapcontrol/wp_task.h"

#include <QModelIndex>
#include <QVector>
#include <QWidget>

class ButtonDelegate;
class QLabel;
class QPushButton;
class QTableView;
class SerialLink;
class VekGlobalWPSeting;
class VepSqlModel;

// The waypoint table: the route of the working mission database, editable
// cell by cell (each edit also moves the waypoint on the map), with the
// defaults applied to every row, save to a mission file, upload and execute.
class WayPointSeting : public QWidget
{
    Q_OBJECT

public:
    explicit WayPointSeting(QWidget *parent = nullptr);

    // The link whose readiness the upload checks; not owned.
    void SetLink(SerialLink *value) { link = value; }
    // Binds the table to the mission database at `path` on "VUrev".
    void LoadTable(const QString &path);
    // Copies the working database to `path` (what Save does once a name is
    // chosen); a failure is shown in a box and leaves the file as it was.
    bool SaveMissionTo(const QString &path);

    QTableView *Table() const { return table; }
    VekGlobalWPSeting *GlobalSettings() const { return globalSettings; }
    void Retranslate();

signals:
    void SignalModelIndexChanged(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles);
    void SignalUploadWayPoint();
    void SignalExecuteWayPoint();
    void SignalWPTaskChange(int row, _WP_Task task);

public slots:
    void SlotUploadWPProgress(int iProg);
    void SlotSetModelData();
    void SlotSubmit();
    void SlotUploadWPEnd();

private slots:
    void on_pb_uploadWayPoint_clicked();
    void on_pb_executeWayPoint_clicked();
    void on_btnWayPointSave_clicked();
    void on_btnWayPointSetting_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *AddButton(const char *name);
    void OpenEditors();
    void OpenEditorsIfShown();
    void SetButtonsEnabled(bool enabled);
    VepSqlModel *Model() const;

    SerialLink *link = nullptr;
    QLabel *title;
    QTableView *table;
    VekGlobalWPSeting *globalSettings;
    ButtonDelegate *taskDelegate;
    QPushButton *btnWayPointSetting;
    QPushButton *btnWayPointSave;
    QPushButton *pbUploadWayPoint;
    QPushButton *pbExecuteWayPoint;
    QPushButton *btnClose;
};
