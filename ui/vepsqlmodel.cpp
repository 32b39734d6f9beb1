/*
 * Wraps the waypoint table in a manually submitted SQL model that centres every cell and paints
 * column 0 red for rows carrying an upload mark. Marks are dynamic properties named after the row
 * number; setData with the user role sets them, and ClearUploadMarks removes them all at once. A
 * QPointer holds the shared model, so MissionModel returns null once that model is destroyed.
 */
#include "ui/vepsqlmodel.h"

#include <QBrush>
#include <QPointer>
#include <QSqlRecord>

namespace {
QPointer<VepSqlModel> sharedModel;

// Upload marks live as dynamic properties named by the row number.
QByteArray MarkName(int row)
{
    return QByteArray::number(row);
}
} // namespace

VepSqlModel *MissionModel()
{
    return sharedModel;
}

void SetMissionModel(VepSqlModel *model)
{
    sharedModel = model;
}

VepSqlModel::VepSqlModel(QObject *parent, const QSqlDatabase &db) : QSqlTableModel(parent, db) {}

void VepSqlModel::Setup()
{
    setTable(QStringLiteral("waypoint"));
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    const char *headers[] = {QT_TR_NOOP("Number"),        QT_TR_NOOP("Attribute"), QT_TR_NOOP("Lon"),
                             QT_TR_NOOP("Lat"),           QT_TR_NOOP("Height(m)"), QT_TR_NOOP("Head"),
                             QT_TR_NOOP("Velocity(m/s)"), QT_TR_NOOP("Delay(s)"),  QT_TR_NOOP("Task")};
    for (int c = 0; c < 9; ++c)
        setHeaderData(c, Qt::Horizontal, tr(headers[c]));
    select();
}

QVariant VepSqlModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::BackgroundRole && index.column() == 0)
        return UploadMark(index.row()) ? QVariant(QBrush(Qt::red)) : QVariant();
    return QSqlTableModel::data(index, role);
}

bool VepSqlModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only a true value on column 0 is handled here; any other user-role value or column goes to
    // the base model.
    if (role == Qt::UserRole && index.column() == 0 && value.toBool()) {
        setProperty(MarkName(index.row()), true);
        emit dataChanged(index, index, {Qt::BackgroundRole});
        return true;
    }
    return QSqlTableModel::setData(index, value, role);
}

bool VepSqlModel::UploadMark(int row) const
{
    return property(MarkName(row)).toBool();
}

void VepSqlModel::ClearUploadMarks()
{
    for (const QByteArray &name : dynamicPropertyNames())
        setProperty(name, QVariant());
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::BackgroundRole});
}
