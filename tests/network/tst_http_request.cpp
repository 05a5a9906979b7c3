/*
 * Checks how the head of a plain HTTP request is parsed and answered, and which Host and Origin
 * values are accepted, without opening a socket. Most tests build a head with request(), pass it
 * through parseHttpRequest() and answerHttpRequest(), and take the response bytes apart with
 * split(). FakePage supplies the file lookup and remembers what it was asked, which lets a test
 * tell a refused path from a missing file. The tests share no changing state, because a FakePage
 * is local to the function that uses it.
 */
#include "network/http_request.h"

#include <QTest>

using namespace qvo;

namespace {

// Stands for the names the host goes by. Both entries are lower case while a trustedHosts() row
// sends mixed case, so the match has to ignore case.
const QStringList kOwnNames{QStringLiteral("studio"), QStringLiteral("studio.local")};

// A response split into its status line, its headers (names in lower case) and its body.
struct Answer {
    QByteArray status;
    // Holds one value per name: if a response repeated a header, the later value would replace the
    // earlier one.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

// Expects a blank line between headers and body, since both are cut out relative to its position.
Answer split(const QByteArray &response)
{
    Answer answer;
    const qsizetype end = response.indexOf("\r\n\r\n");
    // Cutting at the line feed leaves a carriage return at the end of every line but the last;
    // trimmed() takes it off below.
    const QList<QByteArray> lines = response.left(end).split('\n');
    answer.status = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        answer.headers.insert(lines[i].left(colon).toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Skips the four separator bytes, so a response that stops after its headers gives an empty
    // body.
    answer.body = response.mid(end + 4);
    return answer;
}

// Two built-in files; the paths asked for are noted, so a test sees what reached the lookup.
struct FakePage {
    QStringList asked;

    // The returned function keeps a pointer to this object, so the FakePage has to stay alive and
    // in place for as long as the function is used.
    PageFiles files()
    {
        return [this](const QString &path) -> std::optional<PageFile> {
            // Noted before the comparison, so misses are recorded as well as hits.
            asked.append(path);
            if (path == QLatin1String("index.html"))
                return PageFile{.body = "<p>hi</p>", .contentType = "text/html; charset=utf-8",
                                .etag = "\"abc\""};
            if (path == QLatin1String("app/main.js"))
                return PageFile{.body = "export {};", .contentType = "text/javascript",
                                .etag = "\"def\""};
            return std::nullopt;
        };
    }
};

// Each line in extraHeaders must bring its own CRLF, because the final CRLF added here is the
// blank line that ends the head. Passing extraHeaders replaces the default Host, so a caller that
// still wants one must include it.
QByteArray request(const QByteArray &method, const QByteArray &target,
                   const QByteArray &extraHeaders = "Host: 192.168.1.20:47632\r\n")
{
    return method + ' ' + target + " HTTP/1.1\r\n" + extraHeaders + "\r\n";
}

} // namespace

// Qt Test runs the private slots as test functions and calls a function once per row of the slot
// with the same name plus _data.
class TestHttpRequest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void pageAnswersCarryTheirSafetyHeaders();
    void pathsNeverLeaveTheBuiltInFiles_data();
    void pathsNeverLeaveTheBuiltInFiles();
    void readsTheHeadersItAnswersBy();
    void trustedHosts_data();
    void trustedHosts();
    void upgrades_data();
    void upgrades();
};

void TestHttpRequest::answers_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    // The one body expected for every 403 row below, whatever the reason for the refusal.
    const QByteArray forbidden = "QVO host: WebSocket upgrade required";
    QTest::newRow("page root") << request("GET", "/play/") << QByteArray("HTTP/1.1 200 OK")
                               << QByteArray("text/html; charset=utf-8") << QByteArray("<p>hi</p>");
    QTest::newRow("page root, query ignored")
        << request("GET", "/play/?from=qr") << QByteArray("HTTP/1.1 200 OK")
        << QByteArray("text/html; charset=utf-8") << QByteArray("<p>hi</p>");
    QTest::newRow("nested module") << request("GET", "/play/app/main.js") << QByteArray("HTTP/1.1 200 OK")
                                   << QByteArray("text/javascript") << QByteArray("export {};");
    // The body must be empty, yet answers() still expects the length of the file in the headers.
    QTest::newRow("HEAD: headers only") << request("HEAD", "/play/index.html")
                                        << QByteArray("HTTP/1.1 200 OK")
                                        << QByteArray("text/html; charset=utf-8") << QByteArray();
    // The redirect target is expected twice: as the body here and as the Location header in
    // answers().
    QTest::newRow("without the slash: sent on")
        << request("GET", "/play") << QByteArray("HTTP/1.1 301 Moved Permanently")
        << QByteArray("text/plain; charset=utf-8") << QByteArray("/play/");
    QTest::newRow("unknown file") << request("GET", "/play/nothing.js") << QByteArray("HTTP/1.1 404 Not Found")
                                  << QByteArray("text/plain; charset=utf-8") << QByteArray("Not found");
    QTest::newRow("POST") << request("POST", "/play/") << QByteArray("HTTP/1.1 405 Method Not Allowed")
                          << QByteArray("text/plain; charset=utf-8") << QByteArray("Method not allowed");
    // Method names are case-sensitive in HTTP, so "get" must not be treated as GET.
    QTest::newRow("lower-case get is another method")
        << request("get", "/play/") << QByteArray("HTTP/1.1 405 Method Not Allowed")
        << QByteArray("text/plain; charset=utf-8") << QByteArray("Method not allowed");
    // The header holds a list. "zzz" does not match, but W/"abc" does once its weak prefix is
    // disregarded, as FakePage gives index.html the tag "abc". The expected content type is empty
    // because value() returns an empty array for a header that is absent.
    QTest::newRow("matching ETag") << request("GET", "/play/",
                                              "Host: 192.168.1.20:47632\r\n"
                                              "If-None-Match: \"zzz\", W/\"abc\"\r\n")
                                   << QByteArray("HTTP/1.1 304 Not Modified") << QByteArray() << QByteArray();
    QTest::newRow("other ETag") << request("GET", "/play/",
                                           "Host: 192.168.1.20:47632\r\n"
                                           "If-None-Match: \"zzz\"\r\n")
                                << QByteArray("HTTP/1.1 200 OK")
                                << QByteArray("text/html; charset=utf-8") << QByteArray("<p>hi</p>");
    // Everything outside the page keeps the host's old answer.
    QTest::newRow("root") << request("GET", "/") << QByteArray("HTTP/1.1 403 Forbidden")
                          << QByteArray("text/plain; charset=utf-8") << forbidden;
    QTest::newRow("WebSocket path without upgrade")
        << request("GET", "/qvo") << QByteArray("HTTP/1.1 403 Forbidden")
        << QByteArray("text/plain; charset=utf-8") << forbidden;
    // Begins with the same five characters as /play but has no slash after them, so it must not
    // count as part of the page.
    QTest::newRow("prefix only") << request("GET", "/playground") << QByteArray("HTTP/1.1 403 Forbidden")
                                 << QByteArray("text/plain; charset=utf-8") << forbidden;
    // Expects 403 where a POST to the page gets 405: the path decides before the method does.
    QTest::newRow("POST outside the page") << request("POST", "/x") << QByteArray("HTTP/1.1 403 Forbidden")
                                           << QByteArray("text/plain; charset=utf-8") << forbidden;
    QTest::newRow("foreign Host") << request("GET", "/play/", "Host: evil.example:47632\r\n")
                                  << QByteArray("HTTP/1.1 403 Forbidden")
                                  << QByteArray("text/plain; charset=utf-8") << forbidden;
    // Written out by hand because request() puts HTTP/1.1 in every head. Version 1.0 itself does
    // parse, as readsTheHeadersItAnswersBy() shows, so the refusal comes from the absent Host.
    QTest::newRow("no Host") << QByteArray("GET /play/ HTTP/1.0\r\n\r\n")
                             << QByteArray("HTTP/1.1 403 Forbidden")
                             << QByteArray("text/plain; charset=utf-8") << forbidden;
    QTest::newRow("not a request line") << QByteArray("hello\r\n\r\n") << QByteArray("HTTP/1.1 403 Forbidden")
                                        << QByteArray("text/plain; charset=utf-8") << forbidden;
    // The Host is a plain IPv4 address, which leaves the protocol name as the reason for the
    // refusal.
    QTest::newRow("other protocol") << QByteArray("GET /play/ SPDY/3\r\nHost: 10.0.0.1\r\n\r\n")
                                    << QByteArray("HTTP/1.1 403 Forbidden")
                                    << QByteArray("text/plain; charset=utf-8") << forbidden;
}

void TestHttpRequest::answers()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    FakePage page;
    // The parse result is handed on unchecked, so answerHttpRequest() itself has to cope with a
    // head that did not parse, as in the "hello" row.
    const Answer answer = split(answerHttpRequest(parseHttpRequest(head), page.files(), kOwnNames));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.headers.value("content-type"), contentType);
    QCOMPARE(answer.body, body);
    QCOMPARE(answer.headers.value("connection"), "close");
    // A 304 has no body and must not announce a length, but it still names the tag that matched.
    if (status.contains(" 304 ")) {
        QVERIFY(!answer.headers.contains("content-length"));
        QCOMPARE(answer.headers.value("etag"), "\"abc\"");
    } else {
        // HEAD tells the length the GET would send.
        const qsizetype length = head.startsWith("HEAD") ? 9 : body.size();
        QCOMPARE(answer.headers.value("content-length"), QByteArray::number(length));
    }
    if (status.contains(" 301 "))
        QCOMPARE(answer.headers.value("location"), "/play/");
    if (status.contains(" 405 "))
        QCOMPARE(answer.headers.value("allow"), "GET, HEAD");

    // Without a page every plain request keeps the old answer.
    QVERIFY(answerHttpRequest(parseHttpRequest(head), {}, kOwnNames) == forbiddenResponse());
}

void TestHttpRequest::pageAnswersCarryTheirSafetyHeaders()
{
    FakePage page;
    // One target each for a 200, a 404 and a 301, so the headers are checked on error and redirect
    // answers as well as on a file.
    for (const char *target : {"/play/", "/play/missing.css", "/play"}) {
        const Answer answer = split(
            answerHttpRequest(parseHttpRequest(request("GET", target)), page.files(), kOwnNames));
        QCOMPARE(answer.headers.value("content-security-policy"),
                 "default-src 'self'; connect-src 'self' ws://192.168.1.20:47632; "
                 "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
        QCOMPARE(answer.headers.value("x-content-type-options"), "nosniff");
        QCOMPARE(answer.headers.value("referrer-policy"), "no-referrer");
        QCOMPARE(answer.headers.value("cache-control"), "no-cache");
    }
    // The tag is checked apart from the loop, as two of the three targets there deliver no file.
    const Answer file = split(
        answerHttpRequest(parseHttpRequest(request("GET", "/play/")), page.files(), kOwnNames));
    QCOMPARE(file.headers.value("etag"), "\"abc\"");
}

void TestHttpRequest::pathsNeverLeaveTheBuiltInFiles_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("dot dot") << QByteArray("/play/../secret");
    // Resolving the dots would give index.html, which exists, so the row shows that such a path is
    // refused and not tidied up.
    QTest::newRow("dot dot inside") << QByteArray("/play/app/../index.html");
    QTest::newRow("encoded dots") << QByteArray("/play/%2e%2e/secret");
    // Decodes to app/main.js, another existing file; an encoded slash must not work as a
    // separator.
    QTest::newRow("encoded slash") << QByteArray("/play/app%2fmain.js");
    QTest::newRow("backslash") << QByteArray("/play/app\\main.js");
    QTest::newRow("encoded NUL") << QByteArray("/play/index.html%00.png");
    // The explicit length keeps the bytes after the NUL: 16 for "/play/index.html", 1 for the NUL
    // and 4 for ".png" make 21. Without it the array would end at the NUL and name an existing
    // file.
    QTest::newRow("NUL") << QByteArray("/play/index.html\0.png", 21);
    QTest::newRow("hidden file") << QByteArray("/play/.git");
    QTest::newRow("dot segment") << QByteArray("/play/./index.html");
    QTest::newRow("empty segment") << QByteArray("/play//index.html");
    QTest::newRow("directory") << QByteArray("/play/app/");
    QTest::newRow("absolute URL") << QByteArray("/play/http://evil/x");
}

void TestHttpRequest::pathsNeverLeaveTheBuiltInFiles()
{
    QFETCH(QByteArray, target);
    FakePage page;
    const Answer answer = split(
        answerHttpRequest(parseHttpRequest(request("GET", target)), page.files(), kOwnNames));
    QCOMPARE(answer.status, "HTTP/1.1 404 Not Found");
    // The 404 alone would not tell a refusal from a failed lookup. An empty list shows that the
    // path was turned down before the lookup was called.
    QCOMPARE(page.asked, QStringList());
}

void TestHttpRequest::readsTheHeadersItAnswersBy()
{
    // Mixes several leniencies: bare line feeds, an upper-case header name and spaces around a
    // value. The Host after the blank line belongs to the body and must be ignored. The local
    // variable hides the request() helper in this function.
    const auto request = parseHttpRequest("GET /qvo HTTP/1.1\n"
                                          "HOST:  10.0.0.1:47632 \n"
                                          "Origin: http://10.0.0.1:47632\n"
                                          "Origin: http://evil.example\n"
                                          "If-None-Match:\n"
                                          "\n"
                                          "Host: after-the-head\n");
    QVERIFY(request);
    QCOMPARE(request->method, "GET");
    QCOMPARE(request->target, "/qvo");
    QCOMPARE(request->host, "10.0.0.1:47632");
    // The first of two Origin headers counts.
    QCOMPARE(request->origin, "http://10.0.0.1:47632");
    // A header sent without a value is empty but not null, while an absent one is null. The "empty
    // Origin" row of upgrades_data() depends on that difference.
    QVERIFY(!request->ifNoneMatch.isNull() && request->ifNoneMatch.isEmpty());

    const auto bare = parseHttpRequest("GET / HTTP/1.0\r\n\r\n");
    QVERIFY(bare && bare->host.isNull() && bare->origin.isNull());
    // In order: two spaces, a target without a leading slash, an unsupported version, an empty
    // method and an empty head.
    for (const char *bad : {"GET  /play/ HTTP/1.1\r\n\r\n", "GET play HTTP/1.1\r\n\r\n",
                            "GET /play/ HTTP/2\r\n\r\n", " /play/ HTTP/1.1\r\n\r\n", ""})
        QVERIFY2(!parseHttpRequest(bad), bad);
}

void TestHttpRequest::trustedHosts_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("IPv4 with port") << QByteArray("192.168.1.20:47632") << true;
    QTest::newRow("IPv4 without port") << QByteArray("10.0.0.1") << true;
    QTest::newRow("bracketed IPv6 with port") << QByteArray("[fe80::1]:47632") << true;
    QTest::newRow("bracketed IPv6") << QByteArray("[::1]") << true;
    QTest::newRow("own name, any case") << QByteArray("Studio.Local:47632") << true;
    QTest::newRow("other name") << QByteArray("evil.example:47632") << false;
    QTest::newRow("own name as a subdomain") << QByteArray("studio.evil.example") << false;
    // Some address parsers expand this form to a loopback address; here all four parts are
    // required.
    QTest::newRow("shorthand IPv4") << QByteArray("127.1:47632") << false;
    QTest::newRow("IPv4 out of range") << QByteArray("300.1.1.1") << false;
    // Without brackets the colons of the address cannot be told from the one before a port.
    QTest::newRow("bare IPv6") << QByteArray("fe80::1") << false;
    QTest::newRow("IPv4 in brackets") << QByteArray("[10.0.0.1]") << false;
    QTest::newRow("port not a number") << QByteArray("10.0.0.1:80x") << false;
    QTest::newRow("empty port") << QByteArray("10.0.0.1:") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestHttpRequest::trustedHosts()
{
    QFETCH(QByteArray, host);
    QFETCH(bool, trusted);
    QCOMPARE(isTrustedHost(host, kOwnNames), trusted);
}

void TestHttpRequest::upgrades_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("native controller: no Origin") << QByteArray("Host: 10.0.0.1:47632\r\n") << true;
    QTest::newRow("native controller dialling a name")
        << QByteArray("Host: gaming-pc.lan:47632\r\n") << true;
    QTest::newRow("the host's own page")
        << QByteArray("Host: 10.0.0.1:47632\r\nOrigin: http://10.0.0.1:47632\r\n") << true;
    QTest::newRow("own page by the host's name")
        << QByteArray("Host: studio.local:47632\r\nOrigin: http://studio.local:47632\r\n") << true;
    QTest::newRow("another site's page")
        << QByteArray("Host: 10.0.0.1:47632\r\nOrigin: http://evil.example\r\n") << false;
    QTest::newRow("another port on the same address")
        << QByteArray("Host: 10.0.0.1:47632\r\nOrigin: http://10.0.0.1:8080\r\n") << false;
    QTest::newRow("https page")
        << QByteArray("Host: 10.0.0.1:47632\r\nOrigin: https://10.0.0.1:47632\r\n") << false;
    // Origin and Host agree, so comparing the two is not enough; the name must also be one of the
    // host's own.
    QTest::newRow("rebound name: Origin matches Host")
        << QByteArray("Host: evil.example:47632\r\nOrigin: http://evil.example:47632\r\n") << false;
    // Browsers send the word null for a page without a usable origin, so it is text to compare and
    // not a missing header.
    QTest::newRow("opaque origin") << QByteArray("Host: 10.0.0.1:47632\r\nOrigin: null\r\n")
                                   << false;
    QTest::newRow("empty Origin") << QByteArray("Host: 10.0.0.1:47632\r\nOrigin:\r\n") << false;
}

void TestHttpRequest::upgrades()
{
    QFETCH(QByteArray, headers);
    QFETCH(bool, trusted);
    const auto parsed = parseHttpRequest(request("GET", "/qvo", headers));
    // Leaves the function on failure, so the dereference below never sees an empty result.
    QVERIFY(parsed);
    QCOMPARE(isTrustedUpgrade(*parsed, kOwnNames), trusted);
}

// Runs without creating an application object. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestHttpRequest)
#include "tst_http_request.moc"
