#include "web/page_files.h"

#include "models/preset_layouts.h"
#include "protocol/json.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QResource>

namespace qvo {

namespace {

PageFile makeFile(QByteArray body, QByteArray contentType)
{
    // Sixteen bytes of the content's SHA-256: a new build's changed file is fetched again, an
    // unchanged one is answered with 304.
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    QByteArray etag = '"' + digest.first(16).toHex() + '"';
    return PageFile{.body = std::move(body), .contentType = std::move(contentType),
                    .etag = std::move(etag)};
}

} // namespace

QByteArray contentTypeFor(const QString &path)
{
    static const std::pair<QLatin1String, QByteArray> types[] = {
        {QLatin1String(".html"), "text/html; charset=utf-8"},
        {QLatin1String(".js"), "text/javascript; charset=utf-8"},
        {QLatin1String(".mjs"), "text/javascript; charset=utf-8"},
        {QLatin1String(".css"), "text/css; charset=utf-8"},
        {QLatin1String(".json"), "application/json"},
        {QLatin1String(".webmanifest"), "application/manifest+json"},
        {QLatin1String(".svg"), "image/svg+xml"},
        {QLatin1String(".png"), "image/png"},
        {QLatin1String(".ico"), "image/x-icon"},
        {QLatin1String(".woff2"), "font/woff2"},
        {QLatin1String(".txt"), "text/plain; charset=utf-8"},
    };
    for (const auto &[extension, type] : types) {
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return type;
    }
    return "application/octet-stream";
}

QByteArray layoutsJson(LayoutStore &store)
{
    Json layouts = Json::array();
    for (const ControllerLayout &layout : PresetLayouts::all())
        layouts.push_back(layout.toJson());
    for (const ControllerLayout &layout : store.loadReadable())
        layouts.push_back(layout.toJson());
    Json object = Json::object();
    object["layouts"] = std::move(layouts);
    return QByteArray::fromStdString(object.dump());
}

PageFiles controllerPageFiles(std::function<QByteArray()> layouts)
{
    return [layouts = std::move(layouts)](const QString &path) -> std::optional<PageFile> {
        if (path == kLayoutsPath)
            return makeFile(layouts(), contentTypeFor(path));
        const QString name = QStringLiteral(":/qvo/play/") + path;
        if (!QFileInfo(name).isFile())
            return std::nullopt;
        const QResource resource(name);
        return makeFile(resource.uncompressedData(), contentTypeFor(path));
    };
}

} // namespace qvo
