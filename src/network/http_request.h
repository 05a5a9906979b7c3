#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>
#include <optional>

namespace qvo {

// The parts of a whole request head the host's front answers by.
struct HttpRequest {
    QByteArray method;
    // The request target as sent ("/play/app.js?x=1").
    QByteArray target;
    // Header values, trimmed; absent headers are null (an empty value is empty but not null).
    QByteArray host;
    QByteArray origin;
    QByteArray ifNoneMatch;
};

// Reads the request line and the headers the front needs from a head that `inspectRequestHead`
// found whole (anything after its empty line is not looked at); none when the request line is
// not "METHOD target HTTP/1.x". Of a header sent twice the first counts.
std::optional<HttpRequest> parseHttpRequest(QByteArrayView head);

// A built-in file of the controller page, ready to send.
struct PageFile {
    QByteArray body;
    QByteArray contentType;
    // A strong entity tag, quotes included.
    QByteArray etag;
};

// Finds a page file by its path below "/play/" ("index.html", "app/main.js", "layouts.json").
// Only ever called with paths made of letters, digits, '-', '_', '.' and '/', without empty,
// "." or ".." segments and without a leading '.' in any segment.
using PageFiles = std::function<std::optional<PageFile>(const QString &path)>;

// Whether a Host header names this computer in a way no other site's name can be made to
// point at: an IPv4 literal in dotted-quad form or a bracketed IPv6 literal, or one of
// `ownNames` (compared without regard to case), each with an optional port.
bool isTrustedHost(QByteArrayView host, const QStringList &ownNames);

// Whether a WebSocket upgrade may go on to the hello: one without Origin comes from a native
// controller; a browser's must come from the page this host serves, that is its Origin is
// exactly "http://" and its trusted Host.
bool isTrustedUpgrade(const HttpRequest &request, const QStringList &ownNames);

// A whole response, written as its head and then its body. A built-in file's body is the program's
// own bytes, shared rather than copied.
struct HttpResponse {
    QByteArray head;
    QByteArray body;

    QByteArray bytes() const { return head + body; }
};

// The whole response to a plain HTTP request: the page's files under "/play/" (GET and HEAD,
// 200, 304 on a matching If-None-Match, 404, 405), "/play" sent on to "/play/", and 403 with
// "QVO host: WebSocket upgrade required" for every other path, for a request the front cannot
// read, and for page requests whose Host is not trusted.
HttpResponse answerHttpRequest(const std::optional<HttpRequest> &request, const PageFiles &files,
                               const QStringList &ownNames);

// The 403 response every request outside the page gets.
HttpResponse forbiddenResponse();

// The 400 response to a request head the front cannot take, such as an upgrade whose head does
// not end in CRLF CRLF.
HttpResponse badRequestResponse();

} // namespace qvo
