/*
 * Builds paths to the test programs and sets up a QProcess environment for them. FerraProgram
 * joins FERRA_BIN_DIR and the name, so an unset variable yields "/name". PrepareFerraProcess
 * starts from the system environment and overrides only HOME, TMPDIR and the Qt platform.
 */
#include "tests/support/ferraprocess.h"

#include <QProcessEnvironment>

QString FerraProgram(const QString &name)
{
    return qEnvironmentVariable("FERRA_BIN_DIR") + "/" + name;
}

void PrepareFerraProcess(QProcess &process, const QString &home, const QString &tmpDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("TMPDIR", tmpDir);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    // Separate channels, so stdout can be read on its own, as the console test does.
    process.setProcessChannelMode(QProcess::SeparateChannels);
}
