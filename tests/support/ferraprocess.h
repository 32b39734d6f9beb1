#pragma once

#include <QProcess>
#include <QString>

// Paths of the programs the build puts in bin/ (FERRA_BIN_DIR, set by CTest).
QString FerraProgram(const QString &name);

// Prepares `process` to run one of our programs the way a test wants it: an
// offscreen display, the given HOME, and a private temporary directory so the
// single-instance key never collides with another test or a running station.
void PrepareFerraProcess(QProcess &process, const QString &home, const QString &tmpDir);
