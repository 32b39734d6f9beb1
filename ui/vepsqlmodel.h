#pragma once

#include <QSqlTableModel>

// The waypoint table's model: the working database's waypoint table, edited
// in the table and written back on submit. Rows already uploaded to the
// aircraft carry a mark that paints their Number cell red.
class VepSqlModel : public QSqlTableModel
{
    Q_OBJECT

public:
    VepSqlModel(QObject *parent, const QSqlDatabase &db);

    // Binds the waypoint table, manual submit, the column headers, first select.
    void Setup();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The user role with a true value on column 0 sets the row's upload mark.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool UploadMark(int row) const;
    void ClearUploadMarks();
};

// The one model of the working database, made by InitMissionDb (null before).
VepSqlModel *MissionModel();
void SetMissionModel(VepSqlModel *model);
