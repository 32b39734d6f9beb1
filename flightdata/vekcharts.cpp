/*
 * Builds the analysis dialog and drives it: each checked variable gets one graph in `graphs`,
 * keyed by its number, and one table row that is found again by the number's text in the id
 * column. Every line goes through PlotLine, whether SlotRealtimeData hands it in live mode or the
 * 50 ms timer reads it from the file during playback. PlotLine splits the line at tabs, adds a
 * point to each graph, trims the graph to the window and refreshes the graph's row. The radio
 * group switches modes, clearing every graph, and tells the owner through SignalRealTimerEnable
 * whether live lines should keep coming. Playback needs a file name, from the load dialog or
 * SetDataFileName, before Start is pressed.
 */
#include "flightdata/vekcharts.h"

#include "base/globalconfiguration.h"
#include "flightdata/chartaxisticker.h"
#include "flightdata/flightdatalog.h"
#include "flightdata/vekcheckbox.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace {

constexpr int kWindow = 100;    // line indexes shown at once
constexpr int kPlaybackMs = 50; // one recorded line per tick
// Columns of the variable table; ColumnCount (6) sizes it, and the enum order must match the
// header labels set in RetranslateUi.
enum Column
{
    VarId,
    VarName,
    VarValue,
    VarMax,
    VarMin,
    VarCol,
    ColumnCount
};

} // namespace

// The order of `variables` is the column order of a flight-data line, which lets one number serve
// as list index, check-box id, map key and tab-separated part index.
VekCharts::VekCharts(QWidget *parent) : QDialog(parent), variables(ChartVariable::All())
{
    BuildForm();
    SetupPlot();

    auto *boxes = new QGridLayout(groupBox_2);
    // Box i carries id i, so a click on it makes PlotLine read part i of each line for that
    // variable.
    for (int i = 0; i < variables.size(); ++i) {
        auto *box = new VekCheckBox(variables.at(i).name, quint8(i), groupBox_2);
        boxes->addWidget(box, i, 0);
        connect(box, &VekCheckBox::SignalClicked, this, &VekCharts::SlotClicked);
        // The index and the time are the keys of a line, never plotted.
        if (i < 2)
            box->setEnabled(false);
    }

    // The button ids are the values later stored in `mode`: 0 for live, 1 for the local file.
    modeButtons = new QButtonGroup(this);
    modeButtons->setExclusive(true);
    modeButtons->addButton(rdoRealTimer, 0);
    modeButtons->addButton(rdoLocal, 1);
    connect(modeButtons, &QButtonGroup::idClicked, this, &VekCharts::SlotRdoClick);

    InitTable();
    // Each tick reads and plots one recorded line, so playback runs at 20 lines a second.
    connect(&timer, &QTimer::timeout, this, &VekCharts::realtimeDataSlot);
    RetranslateUi();
    // This ties on_btnLoadDataFile_clicked and on_btnStart_clicked to the buttons through the
    // object names set in BuildForm; renaming either object or slot unhooks it without any error
    // at build time.
    QMetaObject::connectSlotsByName(this);
}

void VekCharts::BuildForm()
{
    resize(1105, 659);
    // The station's style sheet sets one text colour for every widget; the
    // load and start buttons must still look unavailable in live mode.
    setStyleSheet("QWidget:disabled { color: #8a9099; }");
    auto *grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(10, 10, 10, 10);

    groupBox = new QGroupBox(this);
    groupBox->setObjectName("groupBox");
    rdoRealTimer = new QRadioButton(groupBox);
    rdoRealTimer->setObjectName("rdoRealTimer");
    rdoRealTimer->setChecked(true);
    rdoLocal = new QRadioButton(groupBox);
    rdoLocal->setObjectName("rdoLocal");
    btnLoadDataFile = new QPushButton(groupBox);
    btnLoadDataFile->setObjectName("btnLoadDataFile");
    btnLoadDataFile->setEnabled(false);
    btnStart = new QPushButton(groupBox);
    btnStart->setObjectName("btnStart");
    btnStart->setEnabled(false); // as in live mode: nothing to play yet
    auto *options = new QVBoxLayout(groupBox);
    options->addWidget(rdoRealTimer);
    options->addWidget(rdoLocal);
    options->addWidget(btnLoadDataFile);
    options->addWidget(btnStart);

    customPlot = new QCustomPlot(this);
    customPlot->setObjectName("customPlot");
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName("tableWidget");

    // 57 check boxes do not fit the window's height; they scroll.
    groupBox_2 = new QGroupBox;
    // No parent yet: setWidget below reparents the group box to the scroll area.
    groupBox_2->setObjectName("groupBox_2");
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(groupBox_2);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(190);

    grid->addWidget(customPlot, 0, 0, 2, 1);
    grid->addWidget(groupBox, 0, 1);
    grid->addWidget(tableWidget, 1, 1);
    grid->addWidget(scroll, 0, 2, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    tableWidget->setMinimumWidth(330);
    grid->setRowStretch(1, 1);
}

void VekCharts::SetupPlot()
{
    // The inserted row puts a text element at layout cell (0, 0) above the axis rect;
    // RetranslateUi finds the title there by its type.
    customPlot->plotLayout()->insertRow(0);
    customPlot->plotLayout()->addElement(0, 0, new QCPTextElement(customPlot, QString()));

    customPlot->legend->setVisible(true);
    customPlot->legend->setBrush(QColor(255, 255, 255, 150));
    customPlot->legend->setFont(QFont("Helvetica", 9));
    customPlot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);

    customPlot->yAxis->setRange(-10, 10);
    customPlot->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ChartAxisTicker(0, 4)));
    customPlot->xAxis->setRange(0, kWindow);
    customPlot->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ChartAxisTicker(5, 4)));
    // The full axes box: top and right mirror bottom and left.
    customPlot->axisRect()->setupFullAxesBox(true);
    customPlot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
}

void VekCharts::InitTable()
{
    tableWidget->setColumnCount(ColumnCount);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget->verticalHeader()->setVisible(false);
    tableWidget->setShowGrid(true);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableWidget->horizontalHeader()->setStyleSheet("QHeaderView::section{background: rgb(240, 240, 240);}");
}

void VekCharts::RetranslateUi()
{
    setWindowTitle(tr("DataAnalysis"));
    groupBox->setTitle(tr("Option"));
    rdoRealTimer->setText(tr("RealTimerData"));
    rdoLocal->setText(tr("LocalData"));
    btnLoadDataFile->setText(tr("LoadDataFile"));
    // Language changes keep the button's text in step with the playback state.
    btnStart->setText(timer.isActive() ? tr("Stop") : tr("Start"));
    tableWidget->setHorizontalHeaderLabels(
        {tr("VarId"), tr("VarName"), tr("VarValue"), tr("VarMax"), tr("VarMin"), tr("VarCol")});
    if (auto *title = qobject_cast<QCPTextElement *>(customPlot->plotLayout()->element(0, 0)))
        title->setText(tr("Ferra Data Real Time Analysis"));
    customPlot->xAxis->setLabel(tr("Index"));
    customPlot->yAxis->setLabel(tr("Var"));
}

void VekCharts::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

// An unknown id or an unchanged state is ignored, so a repeated report never makes a second graph
// or table row for one variable.
void VekCharts::SlotClicked(bool checked, quint8 id)
{
    if (id >= variables.size() || variables[id].checked == checked)
        return;
    variables[id].checked = checked;
    if (checked) {
        AddVariableGraph(id);
        AddVariableRow(id);
    } else {
        RemoveVariableRow(id);
        if (QCPGraph *graph = graphs.value(id))
            graph->data()->clear();
        DeleteGraph(id);
    }
    customPlot->replot();
}

void VekCharts::AddVariableGraph(quint8 id)
{
    // The new graph is kept in `graphs`, and PlotLine only feeds variables that have an entry
    // there.
    QCPGraph *graph = customPlot->addGraph();
    graph->setPen(QPen(variables.at(id).colour));
    graph->setBrush(QColor(0, 0, 255, 20)); // fill below the curve
    graph->setName(variables.at(id).name);
    graphs.insert(id, graph);
}

void VekCharts::DeleteGraph(quint8 id)
{
    // take() removes the map entry first, so no later line reaches the removed graph; an id
    // without a graph does nothing.
    if (QCPGraph *graph = graphs.take(id))
        customPlot->removeGraph(graph);
}

void VekCharts::AddVariableRow(quint8 id)
{
    // New rows go on top, so the row order is the reverse of the checking order; that is why rows
    // are looked up by id instead of by position.
    tableWidget->insertRow(0);
    tableWidget->setItem(0, VarId, new QTableWidgetItem(QString::number(id)));
    tableWidget->setItem(0, VarName, new QTableWidgetItem(variables.at(id).name));
    for (int c : {VarValue, VarMax, VarMin})
        tableWidget->setItem(0, c, new QTableWidgetItem);
    auto *colour = new QTableWidgetItem;
    colour->setBackground(QBrush(variables.at(id).colour, Qt::SolidPattern));
    tableWidget->setItem(0, VarCol, colour);
}

// Linear search on the id column's text; returns -1 when the variable has no row.
int VekCharts::RowOf(quint8 id) const
{
    const QString text = QString::number(id);
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        if (tableWidget->item(row, VarId) && tableWidget->item(row, VarId)->text() == text)
            return row;
    }
    return -1;
}

void VekCharts::RemoveVariableRow(quint8 id)
{
    const int row = RowOf(id);
    if (row >= 0)
        tableWidget->removeRow(row);
}

// Trims each graph to the window: at key 150 with kWindow 100, points before key 50 are dropped,
// while below key 100 nothing is removed.
void VekCharts::AppendSample(quint8 id, double key, double value)
{
    QCPGraph *graph = graphs.value(id);
    if (!graph)
        return;
    graph->addData(key, value);
    if (int(key) >= kWindow)
        graph->data()->removeBefore(key - kWindow);
}

void VekCharts::UpdateVariableRow(quint8 id, const QString &text)
{
    const int row = RowOf(id);
    QCPGraph *graph = graphs.value(id);
    if (row < 0 || !graph)
        return;
    // The cells exist because AddVariableRow fills every column of a new row.
    tableWidget->item(row, VarValue)->setText(text);
    if (graph->data()->isEmpty())
        return;
    // The extremes run over all points the graph still holds, which AppendSample keeps to the last
    // window of keys.
    double max = graph->data()->constBegin()->value;
    double min = max;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
        max = qMax(max, it->value);
        min = qMin(min, it->value);
    }
    // Max and min use the variable's decimals; the value cell shows the line's part text
    // unchanged.
    const int decimals = variables.at(id).decimals;
    tableWidget->item(row, VarMax)->setText(QString::number(max, 'f', decimals));
    tableWidget->item(row, VarMin)->setText(QString::number(min, 'f', decimals));
}

void VekCharts::PlotLine(const QString &line)
{
    // Nothing to plot in an empty line (what playback reads past the end).
    if (line.isEmpty())
        return;
    // Keeping empty parts keeps positions, so part i stays column i even when a field is empty.
    const QStringList parts = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
    const double key = parts.at(0).toDouble(); // not a number: 0
    for (auto it = graphs.constBegin(); it != graphs.constEnd(); ++it) {
        const quint8 id = it.key();
        if (id >= parts.size())
            continue; // a short line has no value for this variable
        AppendSample(id, key, parts.at(id).toDouble());
        UpdateVariableRow(id, parts.at(id));
    }
    // Once the index passes 99 the axis follows it: index 250 shows 150 to 250. Before that the
    // range set by SetupPlot or ClearGraphs stays.
    const int index = parts.at(0).toInt();
    if (index > kWindow - 1)
        customPlot->xAxis->setRange(index - kWindow, index);
    // Live rows come in bursts (ten a second per telemetry rate, more after a
    // radio hiccup): one replot once the burst is handled, not one per row,
    // each of which redraws every layer and kept the window busy for long.
    customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void VekCharts::SlotRealtimeData(QString data)
{
    PlotLine(data);
}

// Only the points go; graphs, check boxes and table rows stay, and the rows keep their last texts
// until the next line.
void VekCharts::ClearGraphs()
{
    for (QCPGraph *graph : qAsConst(graphs))
        graph->data()->clear();
    customPlot->xAxis->setRange(0, kWindow);
    customPlot->replot();
}

void VekCharts::SlotRdoClick(int id)
{
    // Clicking the button that is already selected leaves the graphs alone.
    if (id == mode)
        return;
    mode = id;
    ClearGraphs();
    if (id == 1) {
        btnLoadDataFile->setEnabled(true);
        btnStart->setEnabled(true);
        // Live lines are asked to stop while a file is played.
        emit SignalRealTimerEnable(false);
    } else {
        btnLoadDataFile->setEnabled(false);
        btnStart->setEnabled(false); // as in live mode: nothing to play yet
        emit SignalRealTimerEnable(true);
        // Closing the file means the next Start reopens it from the beginning, under whatever name
        // is current then.
        StopLocal();
    }
}

void VekCharts::on_btnLoadDataFile_clicked()
{
    // Cancelling the dialog returns an empty name, which replaces any earlier choice and makes the
    // next Start fail to open a file.
    dataFileName =
        QFileDialog::getOpenFileName(this, tr("Open File"), WaypointTextPath(), tr("Excel (*.xls)"));
}

void VekCharts::on_btnStart_clicked(bool)
{
    // Stopping only pauses: the file stays open at its position, and the next Start resumes from
    // there.
    running = !running;
    if (!running) {
        btnStart->setText(tr("Start"));
        timer.stop();
        return;
    }
    // On failure the flag is reset, so the button keeps its Start text and the timer stays off.
    if (!OpenLocalFile()) {
        qCDebug(lcFlightData).noquote() << "打开文件失败！";
        running = false;
        return;
    }
    timer.start(kPlaybackMs);
    btnStart->setText(tr("Stop"));
}

bool VekCharts::OpenLocalFile()
{
    // An open file is resumed as it is; a newly chosen name takes effect only after StopLocal has
    // closed it.
    if (file.isOpen())
        return true;
    file.setFileName(dataFileName);
    return file.open(QIODevice::ReadOnly);
}

void VekCharts::StopLocal()
{
    timer.stop();
    running = false;
    btnStart->setText(tr("Start"));
    file.close();
}

QString VekCharts::ReadNextLine()
{
    // Past the end an empty string comes back, which PlotLine ignores, so the timer keeps ticking
    // without effect until it is stopped.
    if (!file.isOpen() || file.atEnd())
        return QString();
    // trimmed() removes the newline and surrounding whitespace, including the tab after the last
    // value; anything after a NUL byte is dropped too.
    QByteArray bytes = file.readLine().trimmed();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

void VekCharts::realtimeDataSlot()
{
    PlotLine(ReadNextLine());
}
