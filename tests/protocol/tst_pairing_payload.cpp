/*
 * Checks the pairing payload's text forms from both ends: what a payload writes as a qvo link or a
 * web link, and which links and JSON texts read back into one. The writing tests build a payload,
 * compare its text to the letter and parse that text again, so writer and parser are held to the
 * same rules. The reading tests work from tables, one of texts with the fields they must give,
 * others of texts that must give nothing. The version 2 tests add the optional token, TLS port and
 * key pin. A last test draws PINs from the generator and looks at their digits.
 */
#include "protocol/pairing_payload.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <set>

using namespace qvo;
using namespace Qt::StringLiterals;

// Lets the version 2 table hold a PairingExtras column, which addColumn and QFETCH handle through
// Qt's meta type system. The macro must stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(qvo::PairingExtras)

class TestPairingPayload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data,
    // which fills its table. The test slot then runs once per row, so a pair must be renamed
    // together.
    void qrString_data();
    void qrString();
    void webLink_data();
    void webLink();
    void parseAccepts_data();
    void parseAccepts();
    void parseRejects_data();
    void parseRejects();
    // Has no _data partner, so it runs once and does its own looping.
    void pinsAreSixUniformAsciiDigits();
    void version2_data();
    void version2();
    void version2Rejects_data();
    void version2Rejects();
};

namespace {

// 22 characters, drawn from the base64url alphabet with both of its special signs, _ and -. The
// reject table varies this text, so a change here should be carried over there.
const QString kToken = QStringLiteral("abcDEF0123456789_-xyzQ");
// 32 bytes 0x00…0x1f and their base64url text.
QByteArray keyPin()
{
    QByteArray pin;
    // The first byte appended is 0, which a QByteArray keeps as data. The pin therefore also shows
    // that a NUL byte does not cut the key short on its way through the text.
    for (char i = 0; i < 32; ++i)
        pin.append(i);
    return pin;
}
// 32 bytes are 256 bits, which at 6 bits a character need 43 characters; the padding sign that
// would make it 44 is left off. It must be changed together with keyPin().
const QString kKeyPinText = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8");

} // namespace

void TestPairingPayload::qrString_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Ends in the bare key, so each row appends "=" and its value, and the row for the empty name
    // is this text alone.
    const QString head =
        QStringLiteral("qvo://pair?v=1&ip=192.168.1.20&port=47632&pin=012345&name");
    QTest::newRow("space as plus") << "Studio Mac" << head + "=Studio+Mac";
    QTest::newRow("non-ASCII as UTF-8 escapes") << u"Café ü"_s << head + "=Caf%C3%A9+%C3%BC";
    // Only a space gets the form-style plus. A real plus becomes %2B, since it would otherwise
    // read back as a space, and ~ stays while * becomes %2A.
    QTest::newRow("reserved characters escaped, unreserved kept")
        << "a&b=c+d/%~_.-*" << head + "=a%26b%3Dc%2Bd%2F%25~_.-%2A";
    QTest::newRow("empty value without equals sign") << "" << head;
}

// The text is what the host screen renders as a QR code; reading it back must give the same
// payload, whatever the name holds.
void TestPairingPayload::qrString()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    const PairingPayload payload(QStringLiteral("192.168.1.20"), 47632, QStringLiteral("012345"),
                                 name);
    QCOMPARE(payload.toQrString(), expected);
    // Comparing with an optional checks two things at once: that parsing succeeded and that the
    // whole payload is equal.
    QCOMPARE(PairingPayload::tryParse(payload.toQrString()), std::optional(payload));
}

void TestPairingPayload::webLink_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Everything after # is a fragment, which a browser keeps to itself, so the PIN is not part of
    // the page request. The address and port are not repeated there, because the link's own host
    // and port carry them.
    QTest::newRow("name with space and escapes")
        << "192.168.1.20" << u"Café & Mac"_s
        << "http://192.168.1.20:47632/play/#v=1&pin=012345&name=Caf%C3%A9+%26+Mac";
    QTest::newRow("empty name") << "192.168.1.20"
                                << ""
                                << "http://192.168.1.20:47632/play/#v=1&pin=012345&name";
    // The brackets belong to the link only: without them the colons of the address would run into
    // the one before the port. The round trip expects fe80::1 back without brackets.
    QTest::newRow("IPv6 address in brackets")
        << "fe80::1"
        << "A"
        << "http://[fe80::1]:47632/play/#v=1&pin=012345&name=A";
}

// The phone's link opens the host's page with the PIN where the page finds it; the app's
// connect screen pairs from it as from the app's own code.
void TestPairingPayload::webLink()
{
    QFETCH(QString, ip);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    const PairingPayload payload(ip, 47632, QStringLiteral("012345"), name);
    QCOMPARE(payload.toWebLink(), expected);
    QCOMPARE(PairingPayload::tryParse(payload.toWebLink()), std::optional(payload));
}

void TestPairingPayload::parseAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("name");

    const QString query = QStringLiteral("ip=10.0.0.5&port=47632&pin=001234");
    QTest::newRow("uri") << "qvo://pair?v=1&" + query + "&name=Studio+Mac"
                         << "10.0.0.5" << 47632 << "001234"
                         << "Studio Mac";
    // Shows the order of decoding: a literal plus turns into a space, and %2B into a plus that
    // stays. So "%2B%20Bar+1" reads as "+ Bar 1".
    QTest::newRow("uri escapes, encoded plus stays plus")
        << "qvo://pair?" + query + "&name=Caf%C3%A9%2B%20Bar+1"
        << "10.0.0.5" << 47632 << "001234" << u"Café+ Bar 1"_s;
    QTest::newRow("uri scheme in capitals, other host, path and v ignored")
        << "QVO://elsewhere/some/path?v=9&" + query + "&name=A"
        << "10.0.0.5" << 47632 << "001234"
        << "A";
    // A missing name gives "Host", while the next two rows, with the key present but no value,
    // give an empty name. The parser has to tell an absent key from an empty one.
    QTest::newRow("uri without name") << "qvo://pair?" + query << "10.0.0.5" << 47632 << "001234"
                                      << "Host";
    QTest::newRow("uri with empty name") << "qvo://pair?" + query + "&name="
                                         << "10.0.0.5" << 47632 << "001234"
                                         << "";
    QTest::newRow("uri with bare name key") << "qvo://pair?" + query + "&name"
                                            << "10.0.0.5" << 47632 << "001234"
                                            << "";
    // This row and the next take both ends of the port range, 65535 and 1; the reject table holds
    // their neighbours, 65536 and 0.
    QTest::newRow("uri highest port") << "qvo://pair?ip=h&port=65535&pin=999999"
                                      << "h" << 65535 << "999999"
                                      << "Host";
    QTest::newRow("uri lowest port") << "qvo://pair?ip=h&port=1&pin=000000"
                                     << "h" << 1 << "000000"
                                     << "Host";
    QTest::newRow("uri surrounded by white space") << " \t\r\nqvo://pair?" + query + "&name=A\r\n  "
                                                   << "10.0.0.5" << 47632 << "001234"
                                                   << "A";
    // The link names no port, so the payload gets 80, the default of http.
    QTest::newRow("web link without name or v, default port, scheme in capitals")
        << "HTTP://10.0.0.5/play/#pin=001234"
        << "10.0.0.5" << 80 << "001234"
        << "Host";
    QTest::newRow("json") << R"({"ip":"10.0.0.5","port":47632,"pin":"001234","name":"Den PC"})"
                          << "10.0.0.5" << 47632 << "001234"
                          << "Den PC";
    QTest::newRow("json port as text") << R"({"ip":"10.0.0.5","port":"47632","pin":"001234"})"
                                       << "10.0.0.5" << 47632 << "001234"
                                       << "Host";
    // A JSON number cannot begin with a zero, so a PIN such as 001234 has to be sent as text;
    // 123456 works either way.
    QTest::newRow("json pin as number")
        << R"({"ip":"10.0.0.5","port":47632,"pin":123456,"name":"A"})"
        << "10.0.0.5" << 47632 << "123456"
        << "A";
    // Null counts as absent and gives "Host", whereas a number, in the next row, is turned into
    // its text.
    QTest::newRow("json null name")
        << R"({"ip":"10.0.0.5","port":47632,"pin":"001234","name":null})"
        << "10.0.0.5" << 47632 << "001234"
        << "Host";
    QTest::newRow("json number name") << R"({"ip":"10.0.0.5","port":47632,"pin":"001234","name":7})"
                                      << "10.0.0.5" << 47632 << "001234"
                                      << "7";
    QTest::newRow("uri ipv6") << "qvo://pair?ip=fe80%3A%3A1&port=47632&pin=001234"
                              << "fe80::1" << 47632 << "001234" << "Host";
    QTest::newRow("uri host name") << "qvo://pair?ip=studio-pc.local&port=47632&pin=001234"
                                   << "studio-pc.local" << 47632 << "001234" << "Host";
    // Names from a link are one line of at most 256 characters.
    QTest::newRow("uri name with line break and escape")
        << "qvo://pair?" + query + "&name=A%0AB%1B%5D0%3Bx" << "10.0.0.5" << 47632 << "001234"
        << "A B ]0;x";
    QTest::newRow("web link name with NUL and line break")
        << "http://10.0.0.5:47632/play/#v=1&pin=001234&name=A%00B%0AC" << "10.0.0.5" << 47632
        << "001234" << "A B C";
    // 300 characters are cut to 255 plus an ellipsis, which makes 256, the limit with the ellipsis
    // counted in.
    QTest::newRow("uri long name") << "qvo://pair?" + query + "&name=" + QString(300, u'n')
                                   << "10.0.0.5" << 47632 << "001234"
                                   << QString(255, u'n') + u'\u2026';
    QTest::newRow("json surrounded by white space")
        << "\n  {\"ip\":\"10.0.0.5\",\"port\":47632,\"pin\":\"001234\"}  \n"
        << "10.0.0.5" << 47632 << "001234"
        << "Host";
}

void TestPairingPayload::parseAccepts()
{
    QFETCH(QString, text);
    QFETCH(QString, ip);
    QFETCH(int, port);
    QFETCH(QString, pin);
    QFETCH(QString, name);

    const auto payload = PairingPayload::tryParse(text);
    // Stops the row here when parsing failed; the lines below dereference the optional.
    QVERIFY(payload);
    QCOMPARE(payload->ip(), ip);
    QCOMPARE(payload->port(), port);
    QCOMPARE(payload->pin(), pin);
    QCOMPARE(payload->name(), name);
}

void TestPairingPayload::parseRejects_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("white space only") << " \r\n\t ";
    // An http link is read as a web link, and this one lacks the /play/ path and the fragment.
    QTest::newRow("other scheme") << "http://pair?ip=10.0.0.5&port=47632&pin=001234";
    QTest::newRow("plain text") << "hello";
    // The opening bracket starts an IPv6 address that is never closed, so QUrl finds the link
    // invalid.
    QTest::newRow("unparsable uri") << "qvo://[pair?ip=10.0.0.5&port=47632&pin=001234";
    QTest::newRow("uri port 0") << "qvo://pair?ip=10.0.0.5&port=0&pin=001234";
    QTest::newRow("uri port 65536") << "qvo://pair?ip=10.0.0.5&port=65536&pin=001234";
    QTest::newRow("uri port not a number") << "qvo://pair?ip=10.0.0.5&port=80a&pin=001234";
    QTest::newRow("uri port absent") << "qvo://pair?ip=10.0.0.5&pin=001234";
    QTest::newRow("uri empty ip") << "qvo://pair?ip=&port=47632&pin=001234";
    QTest::newRow("uri ip absent") << "qvo://pair?port=47632&pin=001234";
    QTest::newRow("uri five-digit pin") << "qvo://pair?ip=10.0.0.5&port=47632&pin=01234";
    QTest::newRow("uri seven-digit pin") << "qvo://pair?ip=10.0.0.5&port=47632&pin=0123456";
    QTest::newRow("uri pin with a letter") << "qvo://pair?ip=10.0.0.5&port=47632&pin=01234a";
    QTest::newRow("uri pin absent") << "qvo://pair?ip=10.0.0.5&port=47632";
    QTest::newRow("web link, other path") << "http://10.0.0.5:47632/other/#pin=001234";
    QTest::newRow("web link without fragment") << "http://10.0.0.5:47632/play/";
    // Differs from an accepted web link only in ? for #. A query is sent to the server with the
    // request, a fragment is not.
    QTest::newRow("web link, PIN in the query") << "http://10.0.0.5:47632/play/?pin=001234";
    QTest::newRow("web link, four-digit PIN") << "http://10.0.0.5:47632/play/#pin=0012";
    QTest::newRow("json invalid") << R"({"ip":"10.0.0.5","port":47632,"pin":"001234")";
    QTest::newRow("json array") << R"([{"ip":"10.0.0.5","port":47632,"pin":"001234"}])";
    QTest::newRow("json port missing") << R"({"ip":"10.0.0.5","pin":"001234"})";
    // Equal in value to 47632 but written as a real number, which is refused for the port here and
    // for the PIN below.
    QTest::newRow("json port real") << R"({"ip":"10.0.0.5","port":47632.0,"pin":"001234"})";
    QTest::newRow("json port text not a number")
        << R"({"ip":"10.0.0.5","port":"http","pin":"001234"})";
    // In the raw string \n stays a JSON escape, so the PIN in the row after this one is six digits
    // and a line feed. A pattern ending in $ would let that through, as $ also matches before a
    // final line break.
    QTest::newRow("json pin real") << R"({"ip":"10.0.0.5","port":47632,"pin":123456.0})";
    QTest::newRow("json pin with trailing line break")
        << R"({"ip":"10.0.0.5","port":47632,"pin":"001234\n"})";
    // Six Arabic-Indic digits. QChar::isDigit() is true for them, so a check built on it would not
    // be enough.
    QTest::newRow("json pin in other digits")
        << u"{\"ip\":\"10.0.0.5\",\"port\":47632,\"pin\":\"١٢٣٤٥٦\"}"_s;
    QTest::newRow("json null ip") << R"({"ip":null,"port":47632,"pin":"001234"})";
    // The address is a host and nothing more: a port, a path, a fragment, a zone or a NUL after
    // it would take the connection elsewhere.
    QTest::newRow("uri ip with port and path")
        << "qvo://pair?ip=127.0.0.1%3A47051%2Finject%23&port=47050&pin=001234";
    QTest::newRow("uri ip with NUL") << "qvo://pair?ip=127.0.0.1%00evil&port=47632&pin=001234";
    QTest::newRow("uri ip with user") << "qvo://pair?ip=me%40host&port=47632&pin=001234";
    QTest::newRow("uri ip with space") << "qvo://pair?ip=10.0.0.5+x&port=47632&pin=001234";
    // Only the bare form of an IPv6 address is taken, as the web link puts its own brackets around
    // it.
    QTest::newRow("uri bracketed ipv6") << "qvo://pair?ip=%5B%3A%3A1%5D&port=47632&pin=001234";
    QTest::newRow("uri ipv6 zone") << "qvo://pair?ip=fe80%3A%3A1%25eth0&port=47632&pin=001234";
    QTest::newRow("json ip with path") << R"({"ip":"10.0.0.5/x","port":47632,"pin":"001234"})";
}

void TestPairingPayload::parseRejects()
{
    QFETCH(QString, text);
    QVERIFY(!PairingPayload::tryParse(text));
}

void TestPairingPayload::version2_data()
{
    QTest::addColumn<PairingExtras>("extras");
    QTest::addColumn<QString>("qr");
    QTest::addColumn<QString>("web");

    const QString head = QStringLiteral("qvo://pair?v=2&ip=10.0.0.5&port=47632&pin=001234&name=Den");
    const QString webHead = QStringLiteral("http://10.0.0.5:47632/play/#v=2&pin=001234&name=Den");
    // The web link carries the token but neither tls nor fp, even when the payload has them. A
    // tlsPort of 0 with an empty pin, as in the next row, stands for no TLS and writes neither
    // key.
    QTest::newRow("token and TLS")
        << PairingExtras{.token = kToken, .tlsPort = 47633, .keyPin = keyPin()}
        << head + "&t=" + kToken + "&tls=47633&fp=" + kKeyPinText << webHead + "&t=" + kToken;
    QTest::newRow("token only") << PairingExtras{.token = kToken, .tlsPort = 0, .keyPin = {}}
                                << head + "&t=" + kToken << webHead + "&t=" + kToken;
    // With the TLS keys left out nothing of version 2 remains in the web link, so it says v=1
    // while the QR text says v=2.
    QTest::newRow("TLS only")
        << PairingExtras{.token = {}, .tlsPort = 1, .keyPin = keyPin()}
        << head + "&tls=1&fp=" + kKeyPinText
        << QStringLiteral("http://10.0.0.5:47632/play/#v=1&pin=001234&name=Den");
}

// Both ways: what the host writes reads back whole, and a v1 reader that takes keys by name
// still finds the address, port and PIN in the same places.
void TestPairingPayload::version2()
{
    QFETCH(PairingExtras, extras);
    QFETCH(QString, qr);
    QFETCH(QString, web);

    const PairingPayload payload(QStringLiteral("10.0.0.5"), 47632, QStringLiteral("001234"),
                                 QStringLiteral("Den"), extras);
    QCOMPARE(payload.toQrString(), qr);
    QCOMPARE(payload.toWebLink(), web);
    QCOMPARE(PairingPayload::tryParse(qr), std::optional(payload));
    // Not compared with the whole payload, because the TLS port and key pin are lost in the web
    // link by design; only the token has to come through.
    const auto fromWeb = PairingPayload::tryParse(web);
    QVERIFY(fromWeb);
    QCOMPARE(fromWeb->token(), extras.token);
    QCOMPARE(fromWeb->tlsPort(), 0);

    // QUrlQuery plays the older reader: it looks keys up by name and passes over the ones it does
    // not ask for.
    const QUrlQuery v1Reader(QUrl(qr).query());
    QCOMPARE(v1Reader.queryItemValue("pin"), "001234");
    QCOMPARE(v1Reader.queryItemValue("port"), "47632");
    // A v1 link reads as before, with nothing beyond the PIN.
    const auto v1 = PairingPayload::tryParse(QStringLiteral("qvo://pair?v=1&ip=10.0.0.5&port=47632&pin=001234"));
    QVERIFY(v1);
    QCOMPARE(v1->extras(), PairingExtras{});
}

void TestPairingPayload::version2Rejects_data()
{
    QTest::addColumn<QString>("text");
    const QString head = QStringLiteral("qvo://pair?v=2&ip=10.0.0.5&port=47632&pin=001234");
    QTest::newRow("short token") << head + "&t=abc";
    // %2B decodes to a plus, so the token has the right 22 characters and fails on the last one
    // alone; plus belongs to plain base64, not base64url.
    QTest::newRow("token with a bad character") << head + "&t=abcDEF0123456789_-xyz%2B";
    // A key that is present must hold a valid token. An empty one is refused, not treated as if it
    // were absent.
    QTest::newRow("empty token") << head + "&t=";
    // The TLS port and the key pin come as a pair, so either one alone refuses the whole link
    // instead of falling back to one without TLS.
    QTest::newRow("tls without fp") << head + "&tls=47633";
    QTest::newRow("fp without tls") << head + "&fp=" + kKeyPinText;
    QTest::newRow("tls port 0") << head + "&tls=0&fp=" + kKeyPinText;
    QTest::newRow("tls port 65536") << head + "&tls=65536&fp=" + kKeyPinText;
    // 42 characters hold 252 bits, enough for 31 whole bytes only.
    QTest::newRow("fp one byte short") << head + "&tls=47633&fp=" + kKeyPinText.left(42);
    // The right 43 characters followed by a padding sign, which the unpadded form does not allow.
    QTest::newRow("fp in plain base64") << head + "&tls=47633&fp=" + kKeyPinText + "%3D";
    QTest::newRow("web link with TLS keys")
        << "http://10.0.0.5:47632/play/#v=2&pin=001234&tls=47633&fp=" + kKeyPinText;
    QTest::newRow("web link with short token") << "http://10.0.0.5:47632/play/#pin=001234&t=x";
}

void TestPairingPayload::version2Rejects()
{
    QFETCH(QString, text);
    QVERIFY(!PairingPayload::tryParse(text));
}

// Each digit of each place must be reachable, a leading zero included, or PINs are guessable.
void TestPairingPayload::pinsAreSixUniformAsciiDigits()
{
    // The anchored pattern has to match the whole text, so a seventh character or a trailing line
    // break fails too.
    static const QRegularExpression sixDigits(QRegularExpression::anchoredPattern(u"[0-9]{6}"));
    std::array<std::set<QChar>, 6> seen;
    // The chance that a given digit is missing from a given place after 1000 even draws is 0.9 to
    // the power 1000, about 2e-46. Over all 60 pairs of digit and place that stays near 1e-44, so
    // chance does not make this test fail.
    for (int i = 0; i < 1000; ++i) {
        const QString pin = generatePin();
        // Also guards the indexing below: the test returns here unless the PIN has exactly six
        // characters.
        QVERIFY2(sixDigits.match(pin).hasMatch(), qPrintable(pin));
        for (qsizetype place = 0; place < 6; ++place)
            seen[size_t(place)].insert(pin[place]);
    }
    // A generator that drew from 100000 to 999999 would leave nine digits in the first set and
    // fail here.
    for (const auto &digits : seen)
        QCOMPARE(digits.size(), size_t(10));
}

// Starts a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestPairingPayload)
#include "tst_pairing_payload.moc"
