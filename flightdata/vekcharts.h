#pragma once

#include <QDialog>
#include <QFile>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include "flightdata/chartvariable.h"

class QButtonGroup;
class QCPGraph;
class QCustomPlot;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The data analysis window: a line chart of any selection of the flight-data
// variables, fed live by the recorder's lines or played back from a recorded
// file at one line every 50 ms, showing a moving window of the last 100 line
// indexes; beside it a table of the chosen variables with their value and the
// extremes of the window, and one check box per variable.
class VekCharts : public QDialog
{
    Q_OBJECT

public:
    explicit VekCharts(QWidget *parent = nullptr);

    // Plots one flight-data line: every checked variable gets the point
    // (index, value) and its table row is brought up to date, then the chart
    // is redrawn. Parts that are not numbers count as 0; a variable the line
    // has no part for gets no point.
    void PlotLine(const QString &line);

    // The recorded file to play; the load button's dialog sets it too.
    void SetDataFileName(const QString &fileName) { dataFileName = fileName; }
    bool IsPlaying() const { return running; }
    bool IsFileOpen() const { return file.isOpen(); }
    int Mode() const { return mode; }
    QCPGraph *Graph(quint8 id) const { return graphs.value(id); }
    QCustomPlot *Plot() const { return customPlot; }
    QTableWidget *Table() const { return tableWidget; }

signals:
    void SignalAddGraph(quint8 id);
    void SignalRealTimerEnable(bool flag);

public slots:
    void realtimeDataSlot();
    void DeleteGraph(quint8 id);
    void SlotClicked(bool checked, quint8 id);
    void SlotRealtimeData(QString data);
    void SlotRdoClick(int id);

private slots:
    void on_btnLoadDataFile_clicked();
    void on_btnStart_clicked(bool checked);

protected:
    void changeEvent(QEvent *event) override;

private:
    void BuildForm();
    void SetupPlot();
    void InitTable();
    void RetranslateUi();

    void AddVariableGraph(quint8 id);
    void AddVariableRow(quint8 id);
    void RemoveVariableRow(quint8 id);
    void UpdateVariableRow(quint8 id, const QString &text);
    void AppendSample(quint8 id, double key, double value);
    int RowOf(quint8 id) const;

    void ClearGraphs();
    bool OpenLocalFile();
    void StopLocal();
    QString ReadNextLine();

    // The form.
    QGroupBox *groupBox = nullptr;
    QRadioButton *rdoRealTimer = nullptr;
    QRadioButton *rdoLocal = nullptr;
    QButtonGroup *modeButtons = nullptr;
    QPushButton *btnLoadDataFile = nullptr;
    QPushButton *btnStart = nullptr;
    QCustomPlot *customPlot = nullptr;
    QTableWidget *tableWidget = nullptr;
    QGroupBox *groupBox_2 = nullptr;

    QTimer timer; // playback, every 50 ms
    QFile file;   // the file being played
    QList<ChartVariable> variables;
    QMap<quint8, QCPGraph *> graphs; // one per checked variable
    int mode = 0;                    // 0: live, 1: local file
    bool running = false;            // playback is on
    QString dataFileName;
};
