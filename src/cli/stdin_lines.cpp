/*
 * Splits standard input into lines by reading a chunk whenever the notifier reports data, and
 * carries an unfinished line over to the next read.
 */
#include "cli/stdin_lines.h"

#include <unistd.h>
#include <utility>

namespace qvo {

StdinLines::StdinLines(QObject *parent)
    : QObject(parent), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &StdinLines::readAvailable);
}

void StdinLines::readAvailable()
{
    char chunk[4096];
    // Just one read per activation, since a second could block with nothing waiting.
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count <= 0) {
        // Input at its end stays readable, so an enabled notifier would fire again and again.
        m_notifier.setEnabled(false);
        if (!m_buffer.isEmpty())
            Q_EMIT lineRead(QString::fromUtf8(std::exchange(m_buffer, {})).trimmed());
        Q_EMIT finished();
        return;
    }
    m_buffer.append(chunk, qsizetype(count));
    qsizetype newline;
    while ((newline = m_buffer.indexOf('\n')) >= 0) {
        // Decoding waits for the whole line, so a UTF-8 character split between two chunks stays
        // intact.
        const QString line = QString::fromUtf8(m_buffer.first(newline)).trimmed();
        m_buffer.remove(0, newline + 1);
        Q_EMIT lineRead(line);
    }
}

} // namespace qvo
