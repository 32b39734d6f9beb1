#pragma once

#include <QString>
#include <QStringList>

// Where the station looks for its translation "Ferra.qm": beside the
// executable first, then in the current directory.
QStringList TranslationSearchDirs();
// The first of `dirs` that holds Ferra.qm, as a file path; empty when none does.
QString FindTranslationFile(const QStringList &dirs = TranslationSearchDirs());
