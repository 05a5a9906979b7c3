#pragma once

#include "protocol/json.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <string_view>
#include <tuple>

namespace qvo::test {

// The page driver (web/browser/driver.js): one JSON command per line in, one answer per line out.
// The test target defines QVO_NODE_PATH and QVO_DRIVER_PATH.
class PageBrowser {
public:
    // `engine`: blink, gecko or webkit.
    explicit PageBrowser(QByteArray engine) : m_engine(std::move(engine)) {}

    bool start(QString *error)
    {
        const QString log = QDir::temp().filePath(
            QStringLiteral("qvo-page-browser-%1.log").arg(QString::fromLatin1(m_engine)));
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setReadChannel(QProcess::StandardOutput);
        m_process.setStandardErrorFile(log);
        m_process.start(QStringLiteral(QVO_NODE_PATH),
                        {QStringLiteral(QVO_DRIVER_PATH), QStringLiteral("--engine"),
                         QString::fromLatin1(m_engine)});
        const Json ready = readAnswer();
        if (!ready.value("ready", false)) {
            *error = QStringLiteral("the browser driver did not start (see %1)").arg(log);
            return false;
        }
        m_hasTouch = ready.value("hasTouch", false);
        return true;
    }

    // True when the engine gives real touches for several fingers at once.
    bool hasTouch() const { return m_hasTouch; }

    ~PageBrowser()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("{\"cmd\":\"quit\"}\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    // The answer to `command`; an answer with "ok" false or none at all fails the caller's QVERIFY.
    Json run(const Json &command)
    {
        m_process.write(QByteArray::fromStdString(command.dump() + "\n"));
        return readAnswer();
    }

    void touch(const char *type, const QList<std::tuple<int, double, double>> &points)
    {
        Json list = Json::array();
        for (const auto &[id, x, y] : points)
            list.push_back({{"id", id}, {"x", x}, {"y", y}});
        const Json answer = run({{"cmd", "touch"}, {"type", type}, {"points", list}});
        QVERIFY2(answer.value("ok", false), answer.dump().c_str());
        // Said once per test function: where the engine cannot give a finger as real input, the
        // page got pointer events made by script for it.
        if (answer.value("scripted", false) && m_scriptedIn != QTest::currentTestFunction()) {
            m_scriptedIn = QTest::currentTestFunction();
            qInfo("%s: a %s here reached the page as pointer events made by script", m_engine.constData(),
                  std::string_view(type) == "touchCancel" ? "cancel" : "further finger");
        }
    }

    void tap(const char *selector)
    {
        const Json answer = run({{"cmd", "tap"}, {"selector", selector}});
        QVERIFY2(answer.value("ok", false), answer.dump().c_str());
    }

private:
    Json readAnswer()
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            if (timer.elapsed() > 30000 || m_process.state() == QProcess::NotRunning)
                return Json::object();
            // The event loop goes on meanwhile: the host the page talks to may live in this
            // process.
            QTest::qWait(5);
        }
        try {
            return Json::parse(m_process.readLine().toStdString());
        } catch (const Json::exception &) {
            return Json::object();
        }
    }

    const QByteArray m_engine;
    QProcess m_process;
    bool m_hasTouch = false;
    QByteArray m_scriptedIn;
};

} // namespace qvo::test
