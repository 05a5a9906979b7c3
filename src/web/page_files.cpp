#include "web/page_files.h"

#include "protocol/json.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QResource>

#include <memory>

namespace qvo {

namespace {

PageFile makeFile(QByteArray body, QByteArray contentType)
{
    // Sixteen bytes of the content's SHA-256: a new build's changed file is fetched again, an
    // unchanged one is answered with 304.
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    QByteArray etag = '"' + digest.first(16).toHex() + '"';
    return PageFile{
        .body = std::move(body), .contentType = std::move(contentType), .etag = std::move(etag)};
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
    // The presets and every stored layout that reads back; a damaged entry is left out here and
    // left as it is in the store.
    Json layouts = Json::array();
    for (const ControllerLayout &layout : store.loadAll().layouts)
        layouts.push_back(layout.toJson());
    Json object = Json::object();
    object["layouts"] = std::move(layouts);
    return QByteArray::fromStdString(object.dump());
}

LayoutsSource storedLayouts(PreferencesStore &preferences)
{
    return LayoutsSource{.stamp = [&preferences] { return preferences.changeStamp(); },
                         .build =
                             [&preferences] {
                                 LayoutStore store(preferences);
                                 return layoutsJson(store);
                             }};
}

PageFiles controllerPageFiles(LayoutsSource layouts)
{
    // Built on the host's one thread, which also injects input: the list is made when the store
    // has changed, never per request, however many a page flood sends.
    struct Built {
        QByteArray stamp;
        std::optional<PageFile> file;
    };
    auto built = std::make_shared<Built>();
    return [layouts = std::move(layouts), built](const QString &path) -> std::optional<PageFile> {
        if (path == kLayoutsPath) {
            QByteArray stamp = layouts.stamp();
            if (!built->file || stamp != built->stamp) {
                built->file = makeFile(layouts.build(), contentTypeFor(path));
                built->stamp = std::move(stamp);
            }
            return built->file;
        }
        const QString name = QStringLiteral(":/qvo/play/") + path;
        if (!QFileInfo(name).isFile())
            return std::nullopt;
        const QResource resource(name);
        // The page's files are built in uncompressed: the body refers to the program's own
        // read-only bytes, so serving a file allocates no copy of it.
        QByteArray body =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                          qsizetype(resource.size()))
                : resource.uncompressedData();
        return makeFile(std::move(body), contentTypeFor(path));
    };
}

} // namespace qvo
