#pragma once

#include "mapengine/internals/pointlatlng.h"
#include "mapengine/mapcontrol/wp_task.h"
#include "ui/hint.h"
#include "ui/mymapwidget.h"
#include "ui/planmode.h"

#include <QMainWindow>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <QVariant>
#include <QVector>

class FlyDataSave;
class QAction;
class QMenu;
class QTimer;
class SerialLink;
class SerialPort;
class TimelyFlyDialog;
class VekCharts;
class VekSeverSendDate;
class VekSeverSendDateOffline;
class VekWPDataReCord;
class VekGlobalWPSeting;
class VekInputVertexCoord;
class WayPointSeting;

namespace mapcontrol {
class WayPointItem;
}

namespace Ui {
class MainWindow;
}

// The station's single top-level window. It owns the serial transport and the
// link, finds the flight controller by itself (each candidate port gets one
// scan window to complete the handshake), shows the live telemetry, turns
// button presses into flight commands with their confirmations, shows the
// controller's replies as fading popups, and switches the language.
//
// Everything it creates is parented to it. The mission planner and the flight
// data recorder wire their members into the marked places of the constructor.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Settings for the whole application that the station's windows rely on;
    // called before the QApplication is made.
    static void PrepareApplication();

    static constexpr int kPortScanIntervalMs = 3000;
    static constexpr int kBlinkIntervalMs = 1000;
    static constexpr int kRequestGapMs = 300;

    MyMapWidget *MapWidget() const { return map; }
    WayPointSeting *WayPointTable() const { return wpTable; }
    VekGlobalWPSeting *GlobalSettings() const { return globalSettings; }
    VekInputVertexCoord *VertexInput() const { return vertexInput; }
    // Replaces the route by the mission file at `path` (what the load button
    // does once a file is chosen); false, after telling the operator, for a
    // file that is not a mission database.
    bool LoadMission(const QString &path);
    SerialPort *Port() const { return serialPort; }
    SerialLink *Link() const { return serialLink; }
    hint *Popup() const { return popup; }
    TimelyFlyDialog *QuickFly() const { return quickFly; }
    PlanMode CurrentPlanMode() const { return planMode; }
    bool IsPortScanning() const { return portScanTimerId != 0; }
    bool IsRouteExecuting() const { return routeExecuting; }
    int KnownReturnHeight() const { return knownReturnHeight; }
    QAction *LanguageAction(const QString &language) const;

    // Tests shorten the scan window; the station keeps kPortScanIntervalMs.
    void SetPortScanInterval(int milliseconds) { portScanIntervalMs = milliseconds; }

signals:
    void SignalClosePort();
    void SignalUploadWPReplyProgress(int);
    void SignalUploadWPEnd();

public slots:
    void SlotInstructReply(int instructType, int replyType);
    void SlotReplyUAV(QString text);
    void SlotFlightStatus(QString model, QString status);
    void SlotFlightStatus(int model, int status);
    void Slot_Pri_41_Downloaded();
    void Slot_Pro_42_Downloaded();
    void Slot_Pro_43_Downloaded();
    void Slot_Pro_44_Downloaded();
    void SlotHandShaked(bool flag);
    void SlotReturnInfo(int comm, QString info);
    void SlotWaterPumpSwitch(bool on);
    void SlotSeralPortError();
    void SlotUpdatePortList(uint8_t num);
    void SlotTimer1Done();
    void SlotClickLocation(internals::PointLatLng point);
    void SlotTimelyFlyGo();
    void SlotExecuteWayPoint();
    void SlotDownloadWP(int wpNum);
    void SlotMenuLanguage(QAction *action);
    void SlotUpdateHomeLocation();
    void SlotUpdateUAVLocation();
    void SlotUpdateMapLocation();
    void SlotWPChanged();
    void SlotRealTimerEnable(bool enable);
    void SlotItemAdded(mapcontrol::WayPointItem *item);
    void SlotItemChanged(mapcontrol::WayPointItem *item);
    void SlotItemBeforeClear();
    void SlotWayPointDeleted();
    void SlotWPNumberChanged(int oldNumber, int newNumber, mapcontrol::WayPointItem *item);
    void SlotModelIndexChanged(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles);
    void SlotWPTaskChange(int row, _WP_Task task);
    void SlotSubmitWP();
    void SlotWayPointGlobalSeting();
    void SlotAutoGeneration(bool flag);
    void SlotUploadWayPoint();
    void SlotUploadWPPathReply(int pathType, int pathNum);
    void SlotUploadWPReply(int iPathType, int iPathNum);
    void SlotAfterLoadWP();

private slots:
    // Bound to the form's widgets by name.
    void on_pb_Flight_pressed();
    void on_pb_Landing_pressed();
    void on_pb_Homeward_pressed();
    void on_pb_Continue_pressed();
    void on_pb_Pause_pressed();
    void on_pb_SingleWP_pressed();
    void on_pbSidebar_pressed();
    void on_pb_flyLoction_clicked();
    void on_pb_zoom1_clicked();
    void on_pb_zoom2_clicked();
    void on_pb_areaLoction_clicked();
    void on_pushButton_clicked();
    void on_cbSprayWidthShow_clicked(bool checked);
    void on_Max_Button_released();
    void on_btnLoad_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Construction, in order.
    void SetUpChrome();
    void CreateMapWidget();
    void CreateMembers();
    void CreateMissionMembers();
    void CreateFlightDataMembers();
    void BuildLanguageMenu();
    void LoadStyleSheet();
    void ConnectLink();
    void ConnectMissionPlanning();
    void ConnectFlightData();

    // Flight commands: true when linked, else the operator is told.
    bool CheckLinked();
    bool Confirm(const QString &text);
    bool ConfirmCommand(const QString &text);
    void ReplacePopup();
    void ShowPopup(const QString &text);
    void SetCommandControlsEnabled(bool enabled);
    void ResetFlightDisplay();
    void RequestAircraftSettings(int step);
    void ClearMapPlan();
    void ShowCharts();
    void ShowWayPointTable();

    void ApplyLanguage();
    void RetranslateModeButton();
    void UpdateSidebarButton();
    void UpdateMaxButtonStyle();
    void ToggleMaximized();

    void RestoreMapPosition();
    void SaveMapPosition();

    Ui::MainWindow *ui;
    QTranslator translator;
    QTimer *blinkTimer = nullptr;
    SerialPort *serialPort = nullptr;
    SerialLink *serialLink = nullptr;
    MyMapWidget *map = nullptr;
    TimelyFlyDialog *quickFly = nullptr;
    QPointer<hint> popup;
    // Flight data: all children of the window.
    FlyDataSave *recorder = nullptr;
    VekWPDataReCord *waypointRecord = nullptr; // a file name only; nothing writes it
    VekSeverSendDate *liveSender = nullptr;
    VekSeverSendDateOffline *offlineSender = nullptr;
    VekCharts *charts = nullptr;
    // Mission planning: all children of the window.
    VekGlobalWPSeting *globalSettings = nullptr;
    WayPointSeting *wpTable = nullptr;
    VekInputVertexCoord *vertexInput = nullptr;
    QMenu *languageMenu = nullptr;
    QMenu *languageSubMenu = nullptr;
    QAction *chineseAction = nullptr;
    QAction *englishAction = nullptr;
    QString styleSheet;

    PlanMode planMode = MultiWP;
    int portScanTimerId = 0;
    int portScanIndex = 0;
    int portScanIntervalMs = kPortScanIntervalMs;
    bool linked = false; // the last handshake state this window saw
    bool routeExecuting = false;
    // While the area planner adds its route, the rows wait here for one commit.
    bool collectingRows = false;
    QList<QVariantList> collectedRows;
    int knownReturnHeight = 0; // metres, as the aircraft reported it
    bool blinkOn = false;
    int mapCentredCount = 0;   // GPS fixes that centred the map
    int trailClearedCount = 0; // GPS fixes that cleared the trail

    bool normalState = true;
};

// Whether the link has completed its handshake; set from SignalHandShaked and
// read by the click-to-fly confirmation.
extern bool linkReady;
