#include "protocol/text_limits.h"

#include <QRegularExpression>
#include <QUrl>

namespace qvo {

namespace {

bool breaksLine(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

} // namespace

QString boundedName(const QString &name)
{
    const bool tooLong = name.size() > kMaxNameLength;
    qsizetype keep = tooLong ? kMaxNameLength - 1 : name.size();
    if (tooLong && name.at(keep - 1).isHighSurrogate())
        --keep;
    QString bounded = name.first(keep);
    for (QChar &c : bounded) {
        if (breaksLine(c))
            c = u' ';
    }
    if (tooLong)
        bounded += QChar(0x2026);
    return bounded;
}

bool isHostAddressOrName(const QString &text)
{
    // 253 characters is the longest name DNS can carry.
    if (text.isEmpty() || text.size() > 253)
        return false;
    static const QRegularExpression ipv6Characters(
        QRegularExpression::anchoredPattern(u"[0-9A-Fa-f:.]+"));
    if (text.contains(u':')) {
        if (!ipv6Characters.match(text).hasMatch())
            return false;
        QUrl url;
        url.setHost(u'[' + text + u']', QUrl::StrictMode);
        return url.isValid() && !url.host().isEmpty();
    }
    // Dotted decimal IPv4 addresses are names of this form too.
    static const QRegularExpression name(QRegularExpression::anchoredPattern(
        uR"([A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\.?)"));
    return name.match(text).hasMatch();
}

} // namespace qvo
