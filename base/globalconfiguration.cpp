#include "base/globalconfiguration.h"

#include "base/baselog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTimer>

namespace {

const char *const kDefaultConfigResource = ":/resource/Ini/GlobalConfiguration.ini";

// Creates `path` with all its parents; reports and returns false when it cannot.
bool EnsureDirectory(const QString &path)
{
    if (QDir(path).exists() || QDir().mkpath(path))
        return true;
    qCDebug(lcBase) << path << "Failed to create directory!";
    return false;
}

void EnsureConfigFile(const QString &filePath)
{
    if (!QFile::exists(filePath))
        InitGlobalConfiguration();
}

} // namespace

QString DataRootPath()
{
    return QDir::homePath() + "/Korvane/Ferra/data/";
}

QString ConfigFilePath()
{
    return DataRootPath() + "/Ini/GlobalConfiguration.ini";
}

QString WaypointTextPath()
{
    return DataRootPath() + "/excel/wpData.txt";
}

void InitGlobalConfiguration()
{
    if (!QFile::exists(kDefaultConfigResource))
        return;

    QSettings defaults(kDefaultConfigResource, QSettings::IniFormat);
    const QString home = QDir::homePath();
    const QString iniDir = home + defaults.value("ConfigPath").toString();
    if (!EnsureDirectory(iniDir))
        return;

    const QString file = iniDir + "/GlobalConfiguration.ini";
    if (!QFile::exists(file)) {
        if (!QFile::copy(kDefaultConfigResource, file)) {
            qCDebug(lcBase) << "Failed to file GlobalConfiguration.ini";
            return;
        }
        // The copy of a resource is read-only; the station must be able to
        // write its settings back, and nobody else needs to read them.
        if (!QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            qCDebug(lcBase) << "Failed to file setPermissions!";
    }

    for (const char *key : {"WPSavePath", "FLSavePath", "TLSavePath"}) {
        if (!EnsureDirectory(home + defaults.value(key).toString()))
            return;
    }
}

QVariant ReadConfigValue(const QString &filePath, const QString &key)
{
    EnsureConfigFile(filePath);
    QSettings settings(filePath, QSettings::IniFormat);
    return settings.value(key);
}

void WriteConfigValue(const QString &filePath, const QString &key, const QVariant &value)
{
    WriteConfigValues(filePath, {{key, value}});
}

void WriteConfigValues(const QString &filePath, const QList<QPair<QString, QVariant>> &values)
{
    EnsureConfigFile(filePath);
    QSettings settings(filePath, QSettings::IniFormat);
    for (const auto &value : values)
        settings.setValue(value.first, value.second);
}

void AppendFileBytes(const QString &filePath, const QByteArray &bytes)
{
    EnsureConfigFile(filePath);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        qCDebug(lcBase) << "Failed to open" << filePath << file.errorString();
        return;
    }
    if (file.write(bytes) != bytes.size())
        qCDebug(lcBase) << "Failed to write" << filePath << file.errorString();
}

void WaitMs(int milliseconds)
{
    // A local event loop ended by a timer: every kind of event keeps being
    // processed meanwhile, the CPU is not spun, and a pause that spans
    // midnight or a clock change still lasts as long as asked.
    QEventLoop loop;
    QTimer::singleShot(qMax(0, milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::AllEvents);
}
