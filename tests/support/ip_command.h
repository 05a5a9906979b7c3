#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qvo::test {

// Runs `ip` with the arguments; gives its error output, empty when it succeeded.
inline QString ip(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    const QString command = QStringLiteral("ip ") + arguments.join(QLatin1Char(' ')) +
                            QStringLiteral(": ");
    if (!process.waitForFinished())
        return command + process.errorString();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return command + QString::fromLocal8Bit(process.readAllStandardError());
}

} // namespace qvo::test
