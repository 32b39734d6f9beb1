/*
 * Lays out the recorder's tab-separated text: a column table, a header line of column names and
 * one data line per telemetry snapshot. Columns 0 and 1 hold the line index and the Unix time;
 * from column 2 on, each recorded field of groups 0x41 to 0x47 follows in visit order, divided by
 * the divisor kScales gives its name. The table is built once, on first use, and is shared by
 * column, headerLine and dataLine, so header and data lines are built from the same columns. File
 * names come from the creation time, and the directory comes from the configuration.
 */
#include "flightdata/flydataformat.h"

#include "base/globalconfiguration.h"

#include <QDir>
#include <QVector>

namespace flydataformat {
namespace {

// Scale of each telemetry field, in column order from column 2 on. Fields not
// listed here are plain integers.
struct Scale
{
    const char *field;
    int divisor;
    int decimals;
};
const Scale kScales[] = {
    {"rate_x", 100, 2},     {"rate_y", 100, 2},     {"rate_z", 100, 2},       {"acc_x", 100, 2},
    {"acc_y", 100, 2},      {"acc_z", 100, 2},      {"vel_n", 10, 1},         {"vel_e", 10, 1},
    {"vel_u", 10, 1},       {"f_lat", 10000000, 7}, {"f_lon", 10000000, 7},   {"f_alt", 10, 1},
    {"bat_volt", 100, 2},   {"shock_exp", 1000, 3}, {"gps_lat", 10000000, 7}, {"gps_lon", 10000000, 7},
    {"gps_alt", 10, 1},     {"gps_v_h", 100, 2},    {"gps_v_v", 100, 2},      {"gps_h_acc", 1000, 3},
    {"eIMU_acc_x", 100, 2}, {"eIMU_acc_y", 100, 2}, {"eIMU_acc_z", 100, 2},   {"eIMU_roll", 100, 2},
    {"eIMU_pitch", 100, 2}, {"eIMU_yaw", 100, 2},
};

// Calls f(fieldName, rawValue) for every recorded field of groups 0x41 to 0x47
// in column order. The record's own field lists give the order, so the columns
// follow the wire layout by construction.
template <class F> void visitRecordedFields(const TelemetryRecord::Snapshot &record, F &&f)
{
    auto each = [&f](const char *name, const auto &value) { f(name, qint64(value)); };
    TelemetryRecord::Pri_41::visit(record.pri41, each);
    TelemetryRecord::Pos_42::visit(record.pos42, each);
    TelemetryRecord::Sta_43::visit(record.sta43, each);
    TelemetryRecord::GPS_44::visit(record.gps44, each);
    TelemetryRecord::Mcu_45::visit(record.mcu45, each);
    TelemetryRecord::Con_46::visit(record.con46, each);
    TelemetryRecord::Mot_47::visit(record.mot47, each);
}

QVector<Column> buildColumns()
{
    QVector<Column> columns;
    columns.append({"0-index", 1, 0});
    columns.append({"1-timer", 1, 0});
    visitRecordedFields(TelemetryRecord::Snapshot(), [&columns](const char *name, qint64) {
        // The column number is the table's size before the append, so the first recorded field is
        // named "2-" followed by its field name.
        Column c{QString::number(columns.size()) + "-" + name, 1, 0};
        // The loop does not stop at a match, so a name listed twice takes its last entry; a name
        // not listed keeps divisor 1 and prints as an integer.
        for (const Scale &s : kScales) {
            if (qstrcmp(s.field, name) == 0) {
                c.divisor = s.divisor;
                c.decimals = s.decimals;
            }
        }
        columns.append(c);
    });
    // Q_ASSERT checks the count in debug builds only.
    Q_ASSERT(columns.size() == kColumnCount);
    return columns;
}

const QVector<Column> &columns()
{
    // A function-local static is initialised once, on the first call.
    static const QVector<Column> table = buildColumns();
    return table;
}

void appendValue(QString &line, const Column &c, qint64 raw)
{
    // Double precision: a single-precision quotient loses the seventh decimal
    // of a coordinate (319741191 would print as 31.9741184).
    if (c.divisor == 1)
        line += QString::number(raw);
    else
        line += QString::number(double(raw) / double(c.divisor), 'f', c.decimals);
    // Every value is followed by a tab, the last one too, as in headerLine.
    line += QLatin1Char('\t');
}

} // namespace

const Column &column(int index)
{
    return columns().at(index);
}

QString headerLine()
{
    QString line;
    for (const Column &c : columns())
        line += c.name + QLatin1Char('\t');
    return line + QLatin1Char('\n');
}

QString dataLine(quint32 index, quint32 unixTime, const TelemetryRecord::Snapshot &record)
{
    const QVector<Column> &table = columns();
    QString line;
    line.reserve(512);
    appendValue(line, table[0], index);
    appendValue(line, table[1], unixTime);
    int i = 2;
    // i starts at 2 and goes up by one for each visited field, so the fields land in the columns
    // buildColumns gave them.
    visitRecordedFields(record, [&](const char *, qint64 raw) { appendValue(line, table[i++], raw); });
    return line + QLatin1Char('\n');
}

QString fileName(const QString &directory, const QDateTime &created, const QString &suffix)
{
    // A time of 14:05:09 gives directory + "/date14-05-09time" + the yyyy-MM-dd date + suffix.
    return directory + "/date" + created.toString("hh-mm-ss") + "time" + created.toString("yyyy-MM-dd") +
           suffix;
}

QString configuredDirectory()
{
    // The configured value is appended with no separator added between it and the home path.
    return QDir::homePath() + ReadConfigValue(ConfigFilePath(), "FLSavePath").toString();
}

} // namespace flydataformat
