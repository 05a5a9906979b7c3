#include "protocol/text_limits.h"

#include <QRegularExpression>
#include <QUrl>

namespace qvo {

namespace {

// Control characters and line or paragraph separators break the line; format characters
// (bidirectional overrides and isolates, zero-width spaces and joiners, …) are invisible and can
// make one name look like another, or reorder what follows it.
bool isReplaced(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QString boundedName(const QString &name)
{
    const bool tooLong = name.size() > kMaxNameLength;
    qsizetype keep = tooLong ? kMaxNameLength - 1 : name.size();
    if (tooLong && name.at(keep - 1).isHighSurrogate())
        --keep;
    QString bounded = name.first(keep);
    for (qsizetype i = 0; i < bounded.size(); ++i) {
        const bool pair = bounded.at(i).isHighSurrogate() && i + 1 < bounded.size() &&
                          bounded.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(bounded.at(i), bounded.at(i + 1))
                                : char32_t(bounded.at(i).unicode());
        if (isReplaced(c)) {
            bounded[i] = u' ';
            if (pair)
                bounded[i + 1] = u' ';
        }
        i += pair ? 1 : 0;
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
