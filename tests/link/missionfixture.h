#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Writes a mission database as the station does (table "waypoint", columns in
// the station's order: Number, Attribute, Lon, Lat, Alt, Head, Velocity, Delay,
// WPTask). With `withTable` false the file is a database of another kind.
inline bool WriteMission(const QString &path, const QList<QVariantList> &rows, bool withTable = true)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mission-writer");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        if (withTable)
            ok = ok &&
                 q.exec("create table waypoint (Number int,Attribute int,Lon double(10, 7),Lat double(9, 7),"
                        "Alt double(4, 1),Head int,Velocity double(3, 1),Delay int,WPTask bool)");
        else
            ok = ok && q.exec("create table other (x int)");
        for (const QVariantList &row : rows) {
            q.prepare("insert into waypoint "
                      "values(:Number,:Attribute,:Lon,:Lat,:Alt,:Head,:Velocity,:Delay,:WPTask)");
            for (int i = 0; i < row.size(); ++i)
                q.bindValue(i, row.at(i));
            ok = ok && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("mission-writer");
    return ok;
}
