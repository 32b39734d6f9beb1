#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// A fresh, empty home directory for one test case. HOME points at it while the
// object lives and is restored afterwards.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir.path(); }
    bool isValid() const { return dir.isValid(); }

private:
    QTemporaryDir dir;
    QByteArray previousHome;
};
