#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <sys/prctl.h>

namespace qvo::test {

// A private Xvfb on a display number that the server picks itself (-displayfd), so tests running
// side by side never meet on one display. Stopped when the object goes.
class XvfbServer {
public:
    ~XvfbServer() { stop(); }

    // Starts the server and waits until it accepts clients; false, with error() saying why,
    // when it cannot be started.
    bool start(std::chrono::milliseconds timeout = std::chrono::seconds(15))
    {
        // -displayfd 1: the server writes its display number to our end of its standard output
        // once it is ready for clients. -noreset: without it the server resets whenever its last
        // client leaves, and refuses the next client while it does. Its chatter on standard error
        // is dropped: nobody would read it, and a full pipe would stall the server.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        // A test that crashes must not leave its server running.
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_process.waitForStarted(int(timeout.count()))) {
            m_error = m_process.errorString();
            return false;
        }
        QByteArray output;
        while (!output.contains('\n')) {
            if (!m_process.waitForReadyRead(int(timeout.count()))) {
                m_error = m_process.state() == QProcess::NotRunning
                              ? QStringLiteral("Xvfb exited with code %1").arg(m_process.exitCode())
                              : QStringLiteral("Xvfb gave no display number");
                stop();
                return false;
            }
            output += m_process.readAllStandardOutput();
        }
        m_displayName = ':' + output.trimmed();
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // ":N", as XOpenDisplay and DISPLAY take it.
    QByteArray displayName() const { return m_displayName; }
    QString error() const { return m_error; }

private:
    QProcess m_process;
    QByteArray m_displayName;
    QString m_error;
};

} // namespace qvo::test
