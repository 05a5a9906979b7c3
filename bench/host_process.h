#pragma once

// The real `qovara host` as its own process on a private X display, the way a controller meets
// it on another computer: started with OS-chosen ports, its port and PIN read from the first line
// it prints with --json.

#include "protocol/json.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <cstdio>
#include <string>

namespace qvo::bench {

class HostProcess {
public:
    ~HostProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    // Starts `program` (the qovara executable) on `display`; false with a line on standard error
    // when it does not report its start.
    bool start(const QString &program, const QByteArray &display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        m_process.setProcessEnvironment(environment);
        m_process.start(program, {QStringLiteral("host"), QStringLiteral("--port"),
                                  QStringLiteral("0"), QStringLiteral("--discovery-port"),
                                  QStringLiteral("0"), QStringLiteral("--no-tls"),
                                  QStringLiteral("--json")});
        if (!m_process.waitForReadyRead(10000) || !m_process.canReadLine()) {
            std::fputs("qovara host did not start\n", stderr);
            return false;
        }
        const Json started = parseJson(m_process.readLine().trimmed().toStdString());
        m_port = started.at("port").get<quint16>();
        m_pin = started.at("pin").get<std::string>();
        return true;
    }

    quint16 port() const { return m_port; }
    const std::string &pin() const { return m_pin; }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    quint16 m_port = 0;
    std::string m_pin;
};

} // namespace qvo::bench
