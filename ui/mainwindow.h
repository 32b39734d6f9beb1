#pragma once

#include "mapengine/internals/pointlatlng.h"
#include "ui/hint.h"
#include "ui/planmode.h"
#include "ui/windowdragger.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTranslator>

class QAction;
class QMenu;
class QTimer;
class SerialLink;
class SerialPort;
class TimelyFlyDialog;

namespace mapcontrol {
class GeoMapWidget;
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

    static constexpr int kPortScanIntervalMs = 3000;
    static constexpr int kBlinkIntervalMs = 1000;
    static constexpr int kRequestGapMs = 300;

    // The map: a GeoMapWidget for now, the mission planner's subclass later.
    mapcontrol::GeoMapWidget *MapWidget() const { return map; }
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

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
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
    void ShowPopup(const QString &text);
    void SetCommandControlsEnabled(bool enabled);
    void ResetFlightDisplay();
    void RequestAircraftSettings(int step);
    void ClearMapPlan();
    void ShowCharts();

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
    mapcontrol::GeoMapWidget *map = nullptr;
    TimelyFlyDialog *quickFly = nullptr;
    QPointer<hint> popup;
    // Mission planning members (VekGlobalWPSeting globalSettings, WayPointSeting
    // wpTable, VekInputVertexCoord vertexInput) and flight-data members
    // (FlyDataSave recorder, VekSeverSendDate liveSender, VekSeverSendDateOffline
    // offlineSender, VekCharts charts) are declared here by their owners.
    QMenu *languageMenu = nullptr;
    QMenu *languageSubMenu = nullptr;
    QAction *chineseAction = nullptr;
    QAction *englishAction = nullptr;
    QString styleSheet;

    PlanMode planMode = MultiWP;
    int portScanTimerId = 0;
    int portScanIndex = 0;
    int portScanIntervalMs = kPortScanIntervalMs;
    bool routeExecuting = false;
    int knownReturnHeight = 0; // metres, as the aircraft reported it
    bool blinkOn = false;
    int mapCentredCount = 0;   // GPS fixes that centred the map
    int trailClearedCount = 0; // GPS fixes that cleared the trail

    WindowDragger dragger;
    bool normalState = true;
};

// Whether the link has completed its handshake; set from SignalHandShaked and
// read by the click-to-fly confirmation.
extern bool linkReady;
