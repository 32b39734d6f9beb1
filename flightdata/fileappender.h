#pragma once

#include <QByteArray>
#include <QString>

// Appends to a file that is opened for each write and closed again, so the
// file is complete on disk after every write. A write that fails is lost; the
// failure is reported once, and again only after a write got through in between,
// so a directory that stays unwritable does not flood the trace log.
class FileAppender
{
public:
    void SetFileName(const QString &name) { fileName = name; }
    QString FileName() const { return fileName; }
    bool Append(const QByteArray &bytes);

private:
    QString fileName;
    bool failureReported = false;
};
