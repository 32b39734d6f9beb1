/*
 * The ground station's main window. The constructor builds the map, the serial port and link, the
 * dialogs and the first popup, then starts a timer that tries the serial ports one by one until
 * the link handshakes. After that, telemetry and reply signals from the link fill in the labels,
 * the battery gauge, the popups and the map. Command buttons first check the link and, for landing
 * and return, ask for confirmation before sending. Shared state includes the global linkReady, the
 * plan mode, routeExecuting, knownReturnHeight and the single popup. The construction steps must
 * keep their order, because later steps use members made by earlier ones.
 */
#include "ui/mainwindow.h"

#include "ui_mainwindow.h"

#include "base/globalconfiguration.h"
#include "link/seriallink.h"
#include "link/serialport.h"
#include "mapengine/internals/mapconfiguration.h"
#include "mapengine/mapcontrol/geomapwidget.h"
#include "mapengine/mapcontrol/uavitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "ui/flightdisplay.h"
#include "ui/hint.h"
#include "ui/mymapwidget.h"
#include "ui/vekglobalwpseting.h"
#include "ui/vekinputvertexcoord.h"
#include "ui/waypointseting.h"
#include "ui/timelyflydialog.h"
#include "ui/translationfile.h"
#include "ui/uilog.h"
#include "ui/windowdragger.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

// Set by SlotHandShaked together with `linked`. SlotClickLocation reads it. Cleared again by each
// new window.
bool linkReady = false;

namespace {

// Holds "Chinese" or "English". Any other value, or none, leaves the installed translator as it
// is.
const char kLanguageKey[] = "OperationNote/Language";

// Re-reads the style sheet for a widget whose dynamic property changed.
void Repolish(QWidget *widget)
{
    // Qt does not re-match style-sheet selectors when a dynamic property like "linked" changes.
    // Unpolishing and polishing again makes it re-match.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    linkReady = false;

    // 1. The form and the frameless chrome.
    ui->setupUi(this);
    SetUpChrome();
    // The map must exist before CreateMembers and the later steps: ApplyLanguage and the
    // connections use it.
    CreateMapWidget();

    // 2. The members: timers, transport and link, dialogs, the first popup.
    CreateMembers();
    CreateMissionMembers();    // mission planner: settings, table, vertex input
    CreateFlightDataMembers(); // flight data: recorder, data-server senders

    // 3. (The charts window is created with the flight-data members.)
    connect(blinkTimer, &QTimer::timeout, this, &MainWindow::SlotTimer1Done);

    // 4. Language and the remembered map position.
    BuildLanguageMenu();
    // Must come after the dialog members are created, because it retranslates quickFly, wpTable,
    // globalSettings, vertexInput and the map.
    ApplyLanguage();
    RestoreMapPosition();

    // 5. The style sheet.
    LoadStyleSheet();

    // 6. The planning mode the station starts in.
    planMode = MultiWP;
    // PlanModeText gives the English name. RetranslateModeButton then swaps it for the Chinese
    // name when the saved language asks for that.
    ui->pb_SingleWP->setText(flightdisplay::PlanModeText(planMode));
    RetranslateModeButton();
    ui->pb_SingleWP->setStyleSheet(styleSheet);

    // 7. Connections.
    ConnectLink();
    ConnectMissionPlanning();
    ConnectFlightData();

    // 8. Nothing is linked yet; the port scan looks for the aircraft.
    ResetFlightDisplay();
    // The first scan tick. Each tick in timerEvent tries one port.
    portScanTimerId = startTimer(portScanIntervalMs, Qt::CoarseTimer);
}

MainWindow::~MainWindow()
{
    delete ui;
}

// ---- Construction ----

void MainWindow::SetUpChrome()
{
    // Frameless window with a translucent background. The window's own buttons provide close,
    // minimise and maximise.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Nothing stands behind these yet in this station.
    ui->pb_Tools->hide();
    ui->pb_Setting->hide();
    // On plain QWidgets, style-sheet backgrounds are painted only with WA_StyledBackground set.
    for (QWidget *light : {ui->wLightConnect, ui->wLightConnectPort})
        light->setAttribute(Qt::WA_StyledBackground);
    // A maximised window stays where it is, however it was maximised.
    new WindowDragger(this, [this](const QMouseEvent &) { return normalState && !isMaximized(); });
    connect(ui->Close_Button, &QPushButton::clicked, this, &MainWindow::close);
    connect(ui->Min_Button, &QPushButton::clicked, this, &MainWindow::showMinimized);
    // Picks the starting picture and tooltip of the maximise button.
    UpdateMaxButtonStyle();
}

void MainWindow::CreateMapWidget()
{
    // The holder from the form must already have a layout for the map to be added to.
    map = new MyMapWidget(ui->mapHolder);
    map->setObjectName("MapWidget");
    map->ShowUav(true);
    map->ShowHome(true);
    ui->mapHolder->layout()->addWidget(map);
}

void MainWindow::CreateMembers()
{
    blinkTimer = new QTimer(this);
    serialPort = new SerialPort(this);
    serialLink = new SerialLink(this);
    quickFly = new TimelyFlyDialog(this);
    // The first popup. ReplacePopup later deletes it and makes a fresh one each time.
    popup = new hint(this);
}

void MainWindow::BuildLanguageMenu()
{
    languageMenu = new QMenu(this);
    languageSubMenu = languageMenu->addMenu(tr("Language"));
    chineseAction = languageSubMenu->addAction(tr("Chinese"));
    englishAction = languageSubMenu->addAction(tr("English"));
    for (QAction *action : {chineseAction, englishAction})
        connect(action, &QAction::triggered, this, [this, action] { SlotMenuLanguage(action); });
    ui->pb_Language->setMenu(languageMenu);
}

void MainWindow::PrepareApplication()
{
    // Every window of the station paints with the raster engine. Without
    // this, the X platform asks the OpenGL driver about surfaces the station
    // never uses, and loading a software driver adds some 50 MB to the
    // station's memory.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

void MainWindow::LoadStyleSheet()
{
    // If the file cannot be read, the style sheet becomes empty, which clears any previous
    // styling. Anything after the first NUL byte is cut off before decoding.
    QFile file(":resource/qss/mystylesheet.css");
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUi) << "style sheet not readable:" << file.errorString();
        styleSheet.clear();
    } else {
        QByteArray bytes = file.readAll();
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        styleSheet = QString::fromUtf8(bytes);
    }
    setStyleSheet(styleSheet);
}

void MainWindow::ConnectLink()
{
    // Raw bytes go from the port to the link, and outgoing frames go from the link to the port. A
    // port error both disconnects the link and resets the display. SlotFlightStatus is overloaded,
    // so QOverload picks the right one for each signal.
    connect(serialPort, &SerialPort::SignalReadAll, serialLink, &SerialLink::SlotReceiveData);
    connect(serialPort, &SerialPort::SignalSerialPortError, serialLink, &SerialLink::SlotDisconnect);
    connect(serialPort, &SerialPort::SignalSerialPortError, this, &MainWindow::SlotSeralPortError);
    connect(serialPort, &SerialPort::SignalUpdatePortList, this, &MainWindow::SlotUpdatePortList);
    connect(serialLink, &SerialLink::SignalSendData, serialPort, &SerialPort::SlotWriteData);
    connect(serialLink, &SerialLink::SignalReplyUAV, this, &MainWindow::SlotReplyUAV);
    connect(serialLink, &SerialLink::SignalInstructReply, this, &MainWindow::SlotInstructReply);
    connect(serialLink, &SerialLink::SignalTlmtrData_Pri_41_Downloaded, this,
            &MainWindow::Slot_Pri_41_Downloaded);
    connect(serialLink, &SerialLink::SignalTlmtrData_Pos_42_Downloaded, this,
            &MainWindow::Slot_Pro_42_Downloaded);
    connect(serialLink, &SerialLink::SignalTlmtrData_Sta_43_Downloaded, this,
            &MainWindow::Slot_Pro_43_Downloaded);
    connect(serialLink, &SerialLink::SignalTlmtrData_GPS_44_Downloaded, this,
            &MainWindow::Slot_Pro_44_Downloaded);
    connect(serialLink, &SerialLink::SignalFlightStatus, this,
            QOverload<QString, QString>::of(&MainWindow::SlotFlightStatus));
    connect(serialLink, &SerialLink::SignalFlightStatusValue, this,
            QOverload<int, int>::of(&MainWindow::SlotFlightStatus));
    connect(serialLink, &SerialLink::SignalHandShaked, this, &MainWindow::SlotHandShaked);
    connect(serialLink, &SerialLink::SignalReturnInfo, this, &MainWindow::SlotReturnInfo);
    connect(serialLink, &SerialLink::SignalWaterPumpSwitch, this, &MainWindow::SlotWaterPumpSwitch);
    connect(quickFly, &TimelyFlyDialog::SignalTimelyFlyGo, this, &MainWindow::SlotTimelyFlyGo);
}

// ---- Finding the flight controller ----

void MainWindow::SlotUpdatePortList(uint8_t)
{
    // A new list starts the cycle again; the old timer goes with it.
    if (portScanTimerId != 0)
        killTimer(portScanTimerId);
    // Restarting the timer gives the new port list a full interval before its first try.
    portScanTimerId = startTimer(portScanIntervalMs, Qt::CoarseTimer);
}

void MainWindow::timerEvent(QTimerEvent *event)
{
    // Other timers go to the base class. This one tries one port per tick: close the last
    // candidate, open the next name, start the link. After the last name the scan restarts from
    // index 0. For example, with names [A,B]: tick 1 opens A, tick 2 opens B, tick 3 opens A
    // again. An empty list opens nothing.
    if (portScanTimerId == 0 || event->timerId() != portScanTimerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    // Once handshaked, the timer is stopped and its id set to zero. Only a new port list from
    // SlotUpdatePortList starts scanning again.
    if (serialLink->isHandshaked()) {
        killTimer(portScanTimerId);
        portScanTimerId = 0;
        return;
    }
    // The previous candidate had its window; give the next one its own.
    ResetFlightDisplay();
    serialPort->closePort();
    const QStringList names = serialPort->portNames();
    if (portScanIndex >= names.size()) {
        serialPort->restartPortScan();
        portScanIndex = 0;
        if (names.isEmpty())
            return;
    }
    serialPort->configurePort(names.at(portScanIndex));
    if (serialPort->openPort())
        serialLink->connectLine();
    ++portScanIndex;
}

// ---- Connection state ----

void MainWindow::SlotHandShaked(bool flag)
{
    // Every heartbeat answer repeats "linked"; only the change counts, or the
    // settings requests would keep replacing a command awaiting its reply.
    const bool wasLinked = linked;
    linked = flag;
    linkReady = flag;
    SetCommandControlsEnabled(flag);
    if (flag) {
        // The blink timer is started only if it is not already running, and the lights are updated
        // at once instead of after a full interval.
        if (!blinkTimer->isActive()) {
            blinkTimer->start(kBlinkIntervalMs);
            SlotTimer1Done();
        }
        // Settings are asked for only on the change from unlinked to linked.
        if (!wasLinked)
            RequestAircraftSettings(0);
    } else {
        blinkTimer->stop();
        ResetFlightDisplay();
    }
}

void MainWindow::RequestAircraftSettings(int step)
{
    // Return height, aircraft type, spray width: one after the other with a
    // pause between, driven by the event loop so nothing waits here.
    if (!serialLink->isHandshaked())
        return;
    // Steps 0 and 1 send their request and schedule the next step after kRequestGapMs. Step 2
    // returns without scheduling, which ends the chain. Every step checks the handshake again, so
    // a dropped link stops the chain.
    switch (step) {
    case 0:
        serialLink->requestUav_ReturnHeight();
        break;
    case 1:
        serialLink->requestUav_UavType();
        break;
    case 2:
        serialLink->requestUav_SetSprayWidth();
        return;
    default:
        return;
    }
    QTimer::singleShot(kRequestGapMs, this, [this, step] { RequestAircraftSettings(step + 1); });
}

void MainWindow::SlotTimer1Done()
{
    // While linked, the lights switch between enabled and disabled on every tick. While unlinked
    // they stay enabled. The "linked" property picks their style.
    blinkOn = !blinkOn;
    const bool nowLinked = serialLink->isHandshaked();
    for (QWidget *light : {ui->wLightConnect, ui->wLightConnectPort}) {
        light->setEnabled(!nowLinked || blinkOn);
        light->setProperty("linked", nowLinked);
        Repolish(light);
    }
    ui->lbConnect->setEnabled(nowLinked);
    ui->lbConnect->setText(nowLinked ? tr("Connect") : tr("Disconnect"));
    // While unlinked, this signal is sent again on every blink tick.
    if (!nowLinked)
        emit SignalUploadWPEnd();
}

void MainWindow::SlotSeralPortError()
{
    ResetFlightDisplay();
}

void MainWindow::SetCommandControlsEnabled(bool enabled)
{
    for (QWidget *w : {ui->pb_Flight, ui->pb_Landing, ui->pb_Homeward, ui->pb_Pause, ui->pb_Continue})
        w->setEnabled(enabled);
}

// Puts every control and label back to its unlinked default. The blink timer is not touched here.
void MainWindow::ResetFlightDisplay()
{
    SetCommandControlsEnabled(false);
    ui->lbConnect->setEnabled(false);
    ui->lbConnect->setText(tr("Disconnect"));
    for (QLabel *label : {ui->lbLatValue, ui->lbLonValue, ui->lbMoudeValue, ui->lbStatusValue})
        label->clear();
    for (QLabel *label : {ui->lblRollValue, ui->lblPitchValue, ui->lblYawValue, ui->lblClimbSpeedValue,
                          ui->lblFlySpeedValue, ui->lblHeightValue, ui->lblDistanceValue})
        label->setText("0");
    ui->lblTimeValue->setText("00:00:00");
    ui->lbRCSignalValue->setText(tr("Runaway"));
    ui->lbSatelliteValue->setText("0");
    ui->lbVoltageValue->setText("0");
    ui->ProBarValue->setValue(0);
    for (QWidget *light : {ui->wLightConnect, ui->wLightConnectPort}) {
        light->setEnabled(true);
        light->setProperty("linked", false);
        Repolish(light);
    }
}

// ---- Flight commands ----

bool MainWindow::CheckLinked()
{
    if (serialLink->isHandshaked())
        return true;
    QMessageBox::information(this, tr("Information"), tr("Device not connect!"));
    return false;
}

bool MainWindow::Confirm(const QString &text)
{
    return QMessageBox::warning(this, tr("Warning"), text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

bool MainWindow::ConfirmCommand(const QString &text)
{
    // Only a confirmation that is accepted while the link is still up returns true.
    if (!Confirm(text))
        return false;
    // The link may have gone while the question was open. A command sent now
    // would wait in the link and go out by itself at the next handshake.
    if (serialLink->isHandshaked())
        return true;
    ReplacePopup();
    ShowPopup(tr("Device not connect!"));
    return false;
}

void MainWindow::on_pb_Flight_pressed()
{
    // Takeoff is sent without a confirmation question; landing and return both ask first.
    if (CheckLinked())
        serialLink->sendOneKeyFly();
}

void MainWindow::on_pb_Landing_pressed()
{
    if (CheckLinked() &&
        ConfirmCommand(tr("Please confirm whether the UAV is going to land from where it is!")))
        serialLink->sendOneKeyLand();
}

void MainWindow::on_pb_Homeward_pressed()
{
    if (!CheckLinked())
        return;
    // f_alt is in decimetres. knownReturnHeight is in metres, as last reported through
    // SlotReturnInfo.
    const int height = serialLink->telemetry().get<TelemetryRecord::Pos_42>().f_alt;
    if (ConfirmCommand(tr(flightdisplay::ReturnConfirmText(height, knownReturnHeight))))
        serialLink->sendOneKeyReturn();
}

void MainWindow::on_pb_Continue_pressed()
{
    if (CheckLinked())
        serialLink->sendContinue();
}

void MainWindow::on_pb_Pause_pressed()
{
    if (CheckLinked())
        serialLink->sendStop();
}

void MainWindow::SlotExecuteWayPoint()
{
    if (!CheckLinked())
        return;
    // The waypoint marks are reset before the route starts. routeExecuting is set so
    // SlotDownloadWP begins asking for waypoint details.
    map->ResetWaypointStatus();
    serialLink->sendWayPiontFly();
    routeExecuting = true;
    wpTable->close();
}

void MainWindow::SlotDownloadWP(int wpNum)
{
    // Asks only while a route started from this window is running. The link is given the waypoint
    // number plus one.
    if (routeExecuting)
        serialLink->requestUav_WayPointBound(uint8_t(wpNum + 1));
}

void MainWindow::SlotClickLocation(internals::PointLatLng point)
{
    // The question comes before the link check. The link takes longitude first, then latitude.
    if (!Confirm(tr("Please confirm whether to fly to the target point along the current height!")))
        return;
    if (!linkReady) {
        QMessageBox::information(this, tr("Information"), tr("Device not connect!"));
        return;
    }
    serialLink->sendClickFly(point.Lng(), point.Lat());
}

void MainWindow::SlotTimelyFlyGo()
{
    // Works only in SingleWP mode, and flies to the first waypoint on the map.
    if (planMode != SingleWP)
        return;
    const QList<mapcontrol::WayPointItem *> waypoints = map->Waypoints();
    if (waypoints.isEmpty() || !CheckLinked())
        return;
    const internals::PointLatLng target = waypoints.first()->Coord();
    serialLink->sendClickFly(target.Lng(), target.Lat());
}

void MainWindow::on_pb_SingleWP_pressed()
{
    // Each press clears the map plan, moves to the next mode, tells the map and the link, stops
    // treating a route as running, and re-applies the style sheet and the language of the button.
    ClearMapPlan();
    planMode = flightdisplay::NextPlanMode(planMode);
    map->planMode = planMode;
    ui->pb_SingleWP->setText(flightdisplay::PlanModeText(planMode));
    routeExecuting = false;
    serialLink->sendCommand(8);
    RetranslateModeButton();
    ui->pb_SingleWP->setStyleSheet(styleSheet);
}

// ---- Replies ----

void MainWindow::ShowPopup(const QString &text)
{
    popup->SetText(text);
    popup->show();
}

void MainWindow::ReplacePopup()
{
    // At most one popup: the previous one goes, shown or already faded.
    delete popup;
    popup = new hint(this);
}

void MainWindow::SlotInstructReply(int instructType, int replyType)
{
    // The popup is replaced even when the pair has no text. So an unknown reply removes the
    // previous message and shows nothing.
    ReplacePopup();
    if (const char *text = flightdisplay::InstructReplyText(instructType, replyType))
        ShowPopup(tr(text));
}

void MainWindow::SlotReplyUAV(QString text)
{
    ReplacePopup();
    ShowPopup(text);
}

void MainWindow::SlotReturnInfo(int comm, QString)
{
    // A UAV-type answer resets the aircraft picture and runs the fly-location action. A
    // return-height answer records the height used by the return question.
    if (comm == SerialLink::_UavType) {
        if (map->Uav())
            map->Uav()->SetDefaultImage();
        on_pb_flyLoction_clicked();
    } else if (comm == SerialLink::_ReturnHeight) {
        knownReturnHeight = serialLink->uavParams().returnHeight;
    }
}

void MainWindow::SlotFlightStatus(QString model, QString status)
{
    ui->lbMoudeValue->setText(model);
    ui->lbStatusValue->setText(status);
}

// ---- Telemetry ----

void MainWindow::Slot_Pro_42_Downloaded()
{
    const auto pos = serialLink->telemetry().get<TelemetryRecord::Pos_42>();
    ui->lblRollValue->setText(QString::number(pos.roll));
    ui->lblPitchValue->setText(QString::number(pos.Pitch));
    ui->lblYawValue->setText(QString::number(int(pos.yaw) * 2));
    ui->lblClimbSpeedValue->setText(flightdisplay::TenthsText(pos.vel_u));
    ui->lblHeightValue->setText(flightdisplay::TenthsText(pos.f_alt));
    ui->lblFlySpeedValue->setText(
        QString::number(flightdisplay::HorizontalSpeed(pos.vel_n, pos.vel_e), 'f', 1));
}

void MainWindow::Slot_Pro_43_Downloaded()
{
    const auto sta = serialLink->telemetry().get<TelemetryRecord::Sta_43>();
    // Bit 0x04 of the warning code picks the "Runaway" text; otherwise the label shows "Normal".
    ui->lbRCSignalValue->setText((sta.warning_code & 0x04) ? tr("Runaway") : tr("Normal"));
    // bat_volt is in hundredths of a volt: 1230 becomes 12.30 V. The gauge changes only inside a
    // cell window, but the voltage label always updates.
    const double volts = sta.bat_volt / 100.0;
    if (flightdisplay::BatteryInWindow(volts)) {
        ui->ProBarValue->setValue(flightdisplay::BatteryPercent(volts, ui->ProBarValue->value()));
        // The style sheet is set only when it differs, so packets that arrive later do not restyle
        // the bar each time.
        if (ui->ProBarValue->styleSheet() != styleSheet)
            ui->ProBarValue->setStyleSheet(styleSheet);
    }
    ui->lbVoltageValue->setText(QString::number(volts, 'f', 2));
    ui->lblTimeValue->setText(flightdisplay::FlightTimeText(sta.flight_time));
    ui->lblDistanceValue->setText(QString::number(sta.dist2home));
}

void MainWindow::Slot_Pro_44_Downloaded()
{
    const auto gps = serialLink->telemetry().get<TelemetryRecord::GPS_44>();
    ui->lbSatelliteValue->setText(QString::number(gps.gps_num));
    // Each GPS packet updates the map view and the aircraft and home markers.
    SlotUpdateMapLocation();
    SlotUpdateUAVLocation();
    SlotUpdateHomeLocation();
}

// ---- Language ----

QAction *MainWindow::LanguageAction(const QString &language) const
{
    if (language == "Chinese")
        return chineseAction;
    if (language == "English")
        return englishAction;
    // Any name other than the two languages gives nullptr.
    return nullptr;
}

void MainWindow::SlotMenuLanguage(QAction *action)
{
    if (action == chineseAction)
        WriteConfigValue(ConfigFilePath(), kLanguageKey, "Chinese");
    else if (action == englishAction)
        WriteConfigValue(ConfigFilePath(), kLanguageKey, "English");
    // The choice is saved first, because ApplyLanguage reads it back from the configuration.
    ApplyLanguage();
}

void MainWindow::ApplyLanguage()
{
    const QString language = ReadConfigValue(ConfigFilePath(), kLanguageKey).toString();
    if (language == "Chinese") {
        // The translator is removed before loading, so loading again never installs it twice. If
        // the file is missing or fails to load, it stays removed and the interface shows English.
        QCoreApplication::removeTranslator(&translator);
        const QString file = FindTranslationFile();
        if (!file.isEmpty() && translator.load(file))
            QCoreApplication::installTranslator(&translator);
        else
            qCWarning(lcUi) << "no usable Ferra.qm beside the program or in" << QDir::currentPath()
                       << "- the interface stays in English";
    } else if (language == "English") {
        QCoreApplication::removeTranslator(&translator);
    } else {
        // With no known language saved, only the mode button is adjusted, and the rest of the
        // interface is not retranslated.
        RetranslateModeButton();
        return;
    }
    // retranslateUi puts the form's texts back to their designer values. The lines below then
    // restore the texts that depend on state: the connect label, the sidebar arrow and the
    // maximise button.
    ui->retranslateUi(this);
    languageSubMenu->setTitle(tr("Language"));
    chineseAction->setText(tr("Chinese"));
    englishAction->setText(tr("English"));
    ui->lbConnect->setText(ui->lbConnect->isEnabled() ? tr("Connect") : tr("Disconnect"));
    UpdateSidebarButton();
    UpdateMaxButtonStyle();
    quickFly->Retranslate();
    wpTable->Retranslate();
    map->RetranslateMenu();
    globalSettings->Retranslate();
    vertexInput->Retranslate();
    // The charts window retranslates here as well (VekCharts).
    RetranslateModeButton();
}

void MainWindow::RetranslateModeButton()
{
    // The saved language is read on every call, so this always follows the latest menu choice.
    const bool chinese = ReadConfigValue(ConfigFilePath(), kLanguageKey).toString() == "Chinese";
    ui->pb_SingleWP->setText(flightdisplay::RetranslateModeText(ui->pb_SingleWP->text(), chinese));
}

// ---- Window chrome ----

void MainWindow::on_pbSidebar_pressed()
{
    ui->wSidebar->setVisible(!ui->wSidebar->isVisible());
    UpdateSidebarButton();
}

void MainWindow::UpdateSidebarButton()
{
    // isHidden: the panel's own state, also before the window is first shown.
    ui->pbSidebar->setText(ui->wSidebar->isHidden() ? ">>" : "<<");
}

void MainWindow::UpdateMaxButtonStyle()
{
    // "mize" is the picture shown while maximised; "maximize" is shown otherwise. Each picture has
    // a "_hover" version.
    const QString picture = isMaximized() ? "mize" : "maximize";
    ui->Max_Button->setStyleSheet(QString("QPushButton{border-image:url(:/images/%1.png);}"
                                          "QPushButton:hover{border-image:url(:/images/%1_hover.png);}")
                                      .arg(picture));
    ui->Max_Button->setToolTip(isMaximized() ? tr("Restore") : tr("Maximize"));
}

void MainWindow::ToggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    UpdateMaxButtonStyle();
}

void MainWindow::on_Max_Button_released()
{
    ToggleMaximized();
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        ToggleMaximized();
        // Only double-click updates normalState, and the dragger reads it to allow dragging. The
        // Max button does not update it.
        normalState = !isMaximized();
    }
    QMainWindow::mouseDoubleClickEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers wanted = Qt::ControlModifier | Qt::AltModifier;
    // Ctrl+Alt+F7 opens the charts. Because of the mask, extra modifiers such as Shift do not stop
    // it.
    if (event->key() == Qt::Key_F7 && (event->modifiers() & wanted) == wanted) {
        ShowCharts();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // No is the default answer. Ignoring the event keeps the window open.
    const auto answer = QMessageBox::question(this, tr("Quit"), tr("The program is runing, sure to exit?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    if (serialPort->isOpen()) {
        serialLink->sendDisconnect();
        // The event loop ends next; hand the goodbye to the port now or it
        // would stay in the write buffer (flush does not wait).
        serialPort->flush();
    }
    // The map position is saved only once quitting is confirmed.
    SaveMapPosition();
    event->accept();
}
