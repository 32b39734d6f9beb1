/*
 * Locates Ferra.qm by checking each candidate directory in order and returning the path of the
 * first regular file found.
 */
#include "ui/translationfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList TranslationSearchDirs()
{
    return {QCoreApplication::applicationDirPath(), QDir::currentPath()};
}

QString FindTranslationFile(const QStringList &dirs)
{
    for (const QString &dir : dirs) {
        const QString path = QDir(dir).filePath("Ferra.qm");
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
