#pragma once

#include "controller/layout_store.h"
#include "network/http_request.h"

#include <functional>

namespace qvo {

// The path under "/play/" at which the host serves its layouts.
inline constexpr QLatin1String kLayoutsPath("layouts.json");

// The Content-Type a page file is sent with, by its name's extension.
QByteArray contentTypeFor(const QString &path);

// {"layouts":[…]}: the presets, then the stored layouts that read back, each in its JSON form.
QByteArray layoutsJson(LayoutStore &store);

// The controller page as the host serves it: the built-in files, and "layouts.json" made anew
// by `layouts` for each request. Files are read from the program's resources as they are asked
// for, so a host nobody visits holds none of them in memory.
PageFiles controllerPageFiles(std::function<QByteArray()> layouts);

} // namespace qvo
