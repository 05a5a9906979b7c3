#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

namespace qvo {

// Standard input, line by line, read as it arrives without blocking the event loop. Lines are
// trimmed of surrounding white space; a last line without a newline still counts.
class StdinLines : public QObject {
    Q_OBJECT

public:
    explicit StdinLines(QObject *parent = nullptr);

Q_SIGNALS:
    void lineRead(const QString &line);
    // End of input (or a read error): no line follows.
    void finished();

private:
    void readAvailable();

    QSocketNotifier m_notifier;
    QByteArray m_buffer;
};

} // namespace qvo
