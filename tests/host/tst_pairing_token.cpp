/*
 * Checks the text form of pairing tokens, the comparison of secrets and the lifetime of a
 * PairingToken. Times are passed in as milliseconds, so expiry is tested to the exact millisecond
 * without waiting.
 */
#include "host/pairing_token.h"
#include "protocol/pairing_payload.h"

#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace qvo;
using namespace std::chrono_literals;

class TstPairingToken : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokensAre128RandomBitsInBase64Url();
    void sameSecretComparesWholeTexts_data();
    void sameSecretComparesWholeTexts();
    void goodUntilRenewedOrExpired();
};

void TstPairingToken::tokensAre128RandomBitsInBase64Url()
{
    // Sixteen bytes are 128 bits, and at 6 bits a character they need 22 characters without
    // padding. Anchoring rejects anything longer.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(u"[A-Za-z0-9_-]{22}"));
    std::set<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString token = generatePairingToken();
        QVERIFY2(shape.match(token).hasMatch(), qPrintable(token));
        // The abort option makes malformed text fail the check instead of being skipped over.
        const auto decoded = QByteArray::fromBase64Encoding(
            token.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        QCOMPARE(decoded.decoded.size(), 16);
        seen.insert(token);
    }
    // The set drops duplicates, so it reaches 1000 only if every token differed.
    QCOMPARE(seen.size(), size_t(1000));
}

void TstPairingToken::sameSecretComparesWholeTexts_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << "abcDEF_-12" << "abcDEF_-12" << true;
    QTest::newRow("both empty") << "" << "" << true;
    QTest::newRow("first character") << "Xbc" << "abc" << false;
    QTest::newRow("last character") << "abX" << "abc" << false;
    QTest::newRow("prefix") << "ab" << "abc" << false;
    QTest::newRow("empty against text") << "" << "abc" << false;
    QTest::newRow("case") << "ABC" << "abc" << false;
    // U+0100 and U+0000 share the low byte 0, so a comparison cut down to 8 bits would wrongly
    // find them equal.
    QTest::newRow("high bits only") << QStringLiteral(u"a\u0100") << (QStringLiteral("a") + QChar(0)) << false;
}

void TstPairingToken::sameSecretComparesWholeTexts()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(sameSecret(a, b), same);
    // Swapping the arguments puts the shorter text on either side, as with "ab" and "abc".
    QCOMPARE(sameSecret(b, a), same);
}

void TstPairingToken::goodUntilRenewedOrExpired()
{
    // Ten minutes are 600,000 ms, so this token is good from 1000 up to 600,999 and expired at
    // exactly 601,000.
    PairingToken token(10min, 1000);
    const QString first = token.value();
    QVERIFY(token.matches(first, 1000));
    QVERIFY(token.matches(first, 1000 + 599'999));
    QVERIFY(!token.matches(first, 1000 + 600'000));
    QVERIFY(token.isExpired(1000 + 600'000));
    QVERIFY(!token.matches(first.left(21), 1000));
    QVERIFY(!token.matches(QString(), 1000));

    // Renewing replaces the value and restarts the lifetime from the given time, so the new end is
    // 605,000.
    token.renew(5000);
    QVERIFY(token.value() != first);
    QVERIFY(!token.matches(first, 5000));
    QVERIFY(token.matches(token.value(), 5000 + 599'999));
    QCOMPARE(token.expiresAtMs(), 5000 + 600'000);
    QCOMPARE(kPairingTokenLifetime, 10min);
}

QTEST_GUILESS_MAIN(TstPairingToken)
#include "tst_pairing_token.moc"
