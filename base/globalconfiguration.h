#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The station's data tree and its one configuration file.
//
// Everything the station writes lives below DataRootPath(): the configuration
// (Ini/), missions (db/), flight data (excel/) and the trace log (log/). The
// paths follow the home directory as the platform reports it at the moment of
// use, so a tool or a test that points HOME elsewhere gets a tree of its own.

QString DataRootPath();     // home + "/Korvane/Ferra/data/"
QString ConfigFilePath();   // DataRootPath() + "/Ini/GlobalConfiguration.ini"
QString WaypointTextPath(); // DataRootPath() + "/excel/wpData.txt"

// Builds the directory tree and installs the default configuration file when
// it is missing. An existing file is never overwritten. Failures go to the
// debug output only.
void InitGlobalConfiguration();

// Each call opens the file, acts and closes it again, so a value written by one
// part of the station is visible to the next reader at once. A missing file is
// recreated with the defaults first.
QVariant ReadConfigValue(const QString &filePath, const QString &key);
void WriteConfigValue(const QString &filePath, const QString &key, const QVariant &value);
// Several keys written with one rewrite of the file: each write replaces the
// whole file and waits for the disk, so a dialog that saves five fields saves
// them together.
void WriteConfigValues(const QString &filePath, const QList<QPair<QString, QVariant>> &values);
void AppendFileBytes(const QString &filePath, const QByteArray &bytes);

// Keeps the interface alive (processes events) for the given time without
// returning to the caller. Only for the GUI thread's short pauses.
void WaitMs(int milliseconds);
