/*
 * Rewrites a string one UTF-16 unit at a time, so that what could steer a terminal comes out as
 * visible text.
 */
#include "cli/terminal_text.h"

namespace qvo {

QString terminalText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\') {
            shown += QStringLiteral("\\\\");
        } else if (c.unicode() < 0x100 && c.category() == QChar::Other_Control) {
            // Padded to two digits: a line feed becomes \x0a and an escape \x1b.
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                   c == QChar::ParagraphSeparator) {
            shown += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace qvo
