#include "ui/waypointseting.h"

#include "base/globalconfiguration.h"
#include "link/seriallink.h"
#include "mission/missiondatabase.h"
#include "mission/missionfile.h"
#include "ui/buttondelegate.h"
#include "ui/numericaldelegate.h"
#include "ui/readonlydelegate.h"
#include "ui/uilog.h"
#include "ui/vekglobalwpseting.h"
#include "ui/vepsqlmodel.h"
#include "ui/windowdragger.h"
#include "ui/wpiddelegate.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Columns of the waypoint table.
constexpr int kNumber = 0, kAttribute = 1, kAlt = 4, kVelocity = 6, kDelay = 7, kTask = 8;
} // namespace

WayPointSeting::WayPointSeting(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WayPointSetting"));
    globalSettings = new VekGlobalWPSeting(this);
    globalSettings->hide();
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    new WindowDragger(this);
    connect(globalSettings, &VekGlobalWPSeting::SignalWayPointGlobalSeting, this,
            &WayPointSeting::SlotSetModelData);
    setMouseTracking(true);

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("tableView"));
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setItemDelegateForColumn(kNumber, new ReadOnlyDelegate(this));
    table->setItemDelegateForColumn(kAttribute, new WPIDDelegate(this));
    const struct
    {
        int column;
        double min, max;
        int decimals;
    } numeric[] = {{2, -180, 180, 7}, {3, -90, 90, 7}, {4, -500, 3000, 1},
                   {5, 0, 360, 0},    {6, 0.1, 20, 1}, {7, 0, 36000, 0}};
    for (const auto &n : numeric)
        table->setItemDelegateForColumn(n.column,
                                        new NumericalDelegate(n.min, n.max, n.decimals, false, this));
    taskDelegate = new ButtonDelegate(this);
    table->setItemDelegateForColumn(kTask, taskDelegate);
    // Rows get their editors as they come into sight (see OpenEditors).
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &WayPointSeting::OpenEditors);
    table->viewport()->installEventFilter(this);
    connect(taskDelegate, &ButtonDelegate::SignalWPTaskChange, this, &WayPointSeting::SignalWPTaskChange);

    btnWayPointSetting = AddButton("btnWayPointSetting");
    btnWayPointSave = AddButton("btnWayPointSave");
    pbUploadWayPoint = AddButton("pb_uploadWayPoint");
    pbExecuteWayPoint = AddButton("pb_executeWayPoint");
    btnClose = AddButton("btnClose");
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b :
         {btnWayPointSetting, btnWayPointSave, pbUploadWayPoint, pbExecuteWayPoint, btnClose})
        buttons->addWidget(b);
    // The window has no frame; its title stands above the table.
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("lbTitle"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(table);
    layout->addLayout(buttons);
    Retranslate();
    resize(760, 420);
    QMetaObject::connectSlotsByName(this);
}

QPushButton *WayPointSeting::AddButton(const char *name)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    return button;
}

void WayPointSeting::Retranslate()
{
    setWindowTitle(tr("WayPointSeting"));
    title->setText(tr("WayPointSetting"));
    btnWayPointSetting->setText(tr("Setting"));
    btnWayPointSave->setText(tr("Save"));
    pbUploadWayPoint->setText(tr("Upload"));
    pbExecuteWayPoint->setText(tr("Execute"));
    btnClose->setText(tr("Close"));
}

VepSqlModel *WayPointSeting::Model() const
{
    return MissionModel();
}

void WayPointSeting::LoadTable(const QString &path)
{
    VepSqlModel *model = Model();
    if (!model || !OpenMissionDb(path))
        return;
    model->Setup();
    connect(model, &QAbstractItemModel::dataChanged, this, &WayPointSeting::SignalModelIndexChanged,
            Qt::UniqueConnection);
    // A re-read of the table (after a waypoint is added or deleted on the
    // map) closes every editor; a table in sight opens those in view again.
    // Queued: the view lays its rows out again only after the reset.
    connect(model, &QAbstractItemModel::modelReset, this, &WayPointSeting::OpenEditorsIfShown,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    table->setModel(model);
    table->hideColumn(kAttribute);
    table->hideColumn(kTask);
    OpenEditors();
    model->ClearUploadMarks();
}

bool WayPointSeting::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table->viewport() && event->type() == QEvent::Resize)
        OpenEditors();
    return QWidget::eventFilter(watched, event);
}

void WayPointSeting::OpenEditorsIfShown()
{
    if (isVisible())
        OpenEditors();
}

void WayPointSeting::OpenEditors()
{
    QAbstractItemModel *model = table->model();
    if (!model || model->rowCount() == 0)
        return;
    // The table always shows its editors; only the number is not editable.
    // They are opened for the rows in sight, and for further rows as the
    // table scrolls or grows: a full route of 128 rows would otherwise mean
    // about a thousand styled widgets made at once, the window frozen for a
    // quarter of a second. Opening an editor that is open already does
    // nothing, so this is called freely.
    // A table not yet shown takes its size from the dialog's layout once that
    // has run; its viewport is only resized when it is shown, so the larger
    // of the two heights is the view.
    if (!isVisible())
        layout()->activate();
    const int height = qMax(table->viewport()->height(), table->height());
    const int first = qMax(0, table->rowAt(0));
    int last = table->rowAt(height);
    if (last < 0)
        last = model->rowCount() - 1;
    for (int r = first; r <= last; ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if (c != kNumber)
                table->openPersistentEditor(model->index(r, c));
        }
    }
}

void WayPointSeting::SetButtonsEnabled(bool enabled)
{
    btnWayPointSave->setEnabled(enabled);
    pbUploadWayPoint->setEnabled(enabled);
    pbExecuteWayPoint->setEnabled(enabled);
}

void WayPointSeting::on_pb_uploadWayPoint_clicked()
{
    if (!link || !link->isHandshaked()) {
        QMessageBox::information(this, tr("Information"), tr("Device not connect!"));
        return;
    }
    if (Model())
        Model()->ClearUploadMarks();
    SetButtonsEnabled(false);
    emit SignalUploadWayPoint();
}

void WayPointSeting::SlotUploadWPProgress(int iProg)
{
    if (Model())
        Model()->setData(Model()->index(iProg, kNumber), true, Qt::UserRole);
}

void WayPointSeting::SlotUploadWPEnd()
{
    SetButtonsEnabled(true);
}

void WayPointSeting::on_pb_executeWayPoint_clicked()
{
    emit SignalExecuteWayPoint();
}

void WayPointSeting::on_btnWayPointSetting_clicked()
{
    globalSettings->Retranslate();
    globalSettings->show();
}

void WayPointSeting::SlotSetModelData()
{
    VepSqlModel *model = Model();
    if (!model)
        return;
    const QString config = ConfigFilePath();
    const double height = ReadConfigValue(config, QStringLiteral("OperationNote/wp_Height")).toDouble();
    const double speed = ReadConfigValue(config, QStringLiteral("OperationNote/wp_Speed")).toDouble();
    const int delay = ReadConfigValue(config, QStringLiteral("OperationNote/wp_Delay")).toInt();
    for (int r = 0; r < model->rowCount(); ++r) {
        model->setData(model->index(r, kAlt), height);
        model->setData(model->index(r, kVelocity), speed);
        model->setData(model->index(r, kDelay), delay);
    }
    SlotSubmit();
}

void WayPointSeting::SlotSubmit()
{
    VepSqlModel *model = Model();
    if (!model)
        return;
    QSqlDatabase db = model->database();
    db.transaction();
    if (model->submitAll()) {
        db.commit();
        OpenEditors();
    } else {
        qCWarning(lcUi) << "waypoint table submit failed" << model->lastError().text();
        db.rollback();
    }
}

void WayPointSeting::on_btnWayPointSave_clicked()
{
    SlotSubmit();
    const QString start = QDir::homePath() +
                          ReadConfigValue(ConfigFilePath(), QStringLiteral("General/WPSavePath")).toString() +
                          QStringLiteral("/wp");
    const QString name = QFileDialog::getSaveFileName(this, tr("open"), start, QStringLiteral("DB(*.db)"));
    if (!name.isEmpty())
        SaveMissionTo(name);
}

bool WayPointSeting::SaveMissionTo(const QString &path)
{
    QString error;
    if (MissionFile::Save(WorkingMissionDbPath(), path, &error))
        return true;
    qCWarning(lcUi) << "saving the mission to" << path << "failed:" << error;
    QMessageBox::warning(this, tr("Warning"), tr("The mission could not be saved!"), QMessageBox::Ok);
    return false;
}

