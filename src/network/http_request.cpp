#include "network/http_request.h"

#include <QHostAddress>
#include <QList>
#include <QRegularExpression>

namespace qvo {

namespace {

constexpr QByteArrayView kForbiddenBody = "QVO host: WebSocket upgrade required";
constexpr QByteArrayView kPagePrefix = "/play";

// Names that resolve to nothing but letters, digits, dots, hyphens, brackets and colons are
// safe to repeat inside a header value.
bool isPlainHost(QByteArrayView host)
{
    for (const char c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '[' || c == ']' ||
                           c == ':';
        if (!plain)
            return false;
    }
    return true;
}

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A path below "/play/" that can only name a built-in file: segments of letters, digits, '-',
// '_' and '.', none empty and none starting with a dot, so "..", "%2e", '\\' and NUL never
// reach the lookup.
bool isPagePath(QByteArrayView path)
{
    if (path.isEmpty())
        return false;
    for (const QByteArray &segment : path.toByteArray().split('/')) {
        if (segment.isEmpty() || segment.startsWith('.'))
            return false;
        for (const char c : segment) {
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                 (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
            if (!allowed)
                return false;
        }
    }
    return true;
}

// Whether an If-None-Match list names `etag` (weak or strong) or is "*".
bool matchesEtag(const QByteArray &ifNoneMatch, const QByteArray &etag)
{
    for (QByteArray candidate : ifNoneMatch.split(',')) {
        candidate = candidate.trimmed();
        if (candidate.startsWith("W/"))
            candidate = candidate.mid(2);
        if (candidate == "*" || candidate == etag)
            return true;
    }
    return false;
}

struct Response {
    QByteArray status;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool withBody = true;

    void add(QByteArray name, QByteArray value)
    {
        headers.emplaceBack(std::move(name), std::move(value));
    }

    HttpResponse response() const
    {
        QByteArray out = "HTTP/1.1 " + status + "\r\n";
        for (const auto &[name, value] : headers)
            out += name + ": " + value + "\r\n";
        // A 304 names no length: it would have to be the full file's.
        if (!status.startsWith("304"))
            out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        return HttpResponse{.head = std::move(out), .body = withBody ? body : QByteArray()};
    }
};

// What every answer from the page's part of the host carries: the page talks only to its own
// origin, never runs in a frame and sends no Referer.
Response pageResponse(QByteArray status, const QByteArray &host)
{
    QByteArray connect = "'self'";
    if (isPlainHost(host))
        connect += " ws://" + host;
    Response response{.status = std::move(status), .headers = {}, .body = {}};
    response.headers = {
        {"Content-Security-Policy", "default-src 'self'; connect-src " + connect +
                                        "; base-uri 'none'; form-action 'none'; "
                                        "frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-cache"},
    };
    return response;
}

Response textResponse(QByteArray status, const QByteArray &host, QByteArray text)
{
    Response response = pageResponse(std::move(status), host);
    response.add("Content-Type", "text/plain; charset=utf-8");
    response.body = std::move(text);
    return response;
}

} // namespace

std::optional<HttpRequest> parseHttpRequest(QByteArrayView head)
{
    QList<QByteArray> lines = head.toByteArray().split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> requestLine = lines.value(0).split(' ');
    if (requestLine.size() != 3 || requestLine[0].isEmpty() || !requestLine[1].startsWith('/') ||
        (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0"))
        return std::nullopt;

    HttpRequest request{.method = requestLine[0],
                        .target = requestLine[1],
                        .host = {},
                        .origin = {},
                        .ifNoneMatch = {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        QByteArray value = line.mid(colon + 1).trimmed();
        if (value.isNull())
            value = QByteArray("");
        QByteArray *field = name == "host"            ? &request.host
                            : name == "origin"        ? &request.origin
                            : name == "if-none-match" ? &request.ifNoneMatch
                                                      : nullptr;
        if (field && field->isNull())
            *field = std::move(value);
    }
    return request;
}

bool isTrustedHost(QByteArrayView host, const QStringList &ownNames)
{
    QByteArrayView name = host;
    QByteArrayView port;
    if (host.startsWith('[')) {
        const qsizetype close = host.indexOf(']');
        if (close < 0)
            return false;
        name = host.first(close + 1);
        port = host.sliced(close + 1);
    } else if (const qsizetype colon = host.indexOf(':'); colon >= 0) {
        name = host.first(colon);
        port = host.sliced(colon);
    }
    if (!port.isEmpty() && (!port.startsWith(':') || !isDigits(port.sliced(1)) || port.size() > 6))
        return false;

    if (name.startsWith('[')) {
        QHostAddress address;
        return address.setAddress(QString::fromLatin1(name.sliced(1, name.size() - 2))) &&
               address.protocol() == QAbstractSocket::IPv6Protocol;
    }
    // Dotted quads only: Qt also reads shorthand such as "127.1", which no browser sends.
    static const QRegularExpression dottedQuad(
        QRegularExpression::anchoredPattern(u"[0-9]{1,3}(\\.[0-9]{1,3}){3}"));
    const QString text = QString::fromLatin1(name);
    if (dottedQuad.match(text).hasMatch())
        return QHostAddress(text).protocol() == QAbstractSocket::IPv4Protocol;
    return !text.isEmpty() && ownNames.contains(text, Qt::CaseInsensitive);
}

bool isTrustedUpgrade(const HttpRequest &request, const QStringList &ownNames)
{
    if (request.origin.isNull())
        return true;
    return isTrustedHost(request.host, ownNames) &&
           request.origin.compare("http://" + request.host, Qt::CaseInsensitive) == 0;
}

HttpResponse forbiddenResponse()
{
    return Response{.status = "403 Forbidden",
                    .headers = {{"Content-Type", "text/plain; charset=utf-8"}},
                    .body = kForbiddenBody.toByteArray()}
        .response();
}

HttpResponse badRequestResponse()
{
    return Response{.status = "400 Bad Request",
                    .headers = {{"Content-Type", "text/plain; charset=utf-8"}},
                    .body = "Bad request"}
        .response();
}

HttpResponse answerHttpRequest(const std::optional<HttpRequest> &request, const PageFiles &files,
                               const QStringList &ownNames)
{
    if (!request || !files)
        return forbiddenResponse();
    QByteArrayView path = request->target;
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path = path.first(query);
    if (const qsizetype fragment = path.indexOf('#'); fragment >= 0)
        path = path.first(fragment);
    const bool pageRoot = path == kPagePrefix;
    if ((!pageRoot && !path.startsWith("/play/")) || !isTrustedHost(request->host, ownNames))
        return forbiddenResponse();

    const QByteArray &host = request->host;
    const bool head = request->method == "HEAD";
    if (!head && request->method != "GET") {
        Response response = textResponse("405 Method Not Allowed", host, "Method not allowed");
        response.add("Allow", "GET, HEAD");
        return response.response();
    }
    if (pageRoot) {
        Response response = textResponse("301 Moved Permanently", host, "/play/");
        response.add("Location", "/play/");
        response.withBody = !head;
        return response.response();
    }

    QByteArrayView relative = path.sliced(kPagePrefix.size() + 1);
    if (relative.isEmpty())
        relative = "index.html";
    const std::optional<PageFile> file =
        isPagePath(relative) ? files(QString::fromLatin1(relative)) : std::nullopt;
    if (!file) {
        Response response = textResponse("404 Not Found", host, "Not found");
        response.withBody = !head;
        return response.response();
    }
    if (!request->ifNoneMatch.isNull() && matchesEtag(request->ifNoneMatch, file->etag)) {
        Response response = pageResponse("304 Not Modified", host);
        response.add("ETag", file->etag);
        return response.response();
    }
    Response response = pageResponse("200 OK", host);
    response.add("Content-Type", file->contentType);
    response.add("ETag", file->etag);
    response.body = file->body;
    response.withBody = !head;
    return response.response();
}

} // namespace qvo
