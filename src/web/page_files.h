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

// Where the page's layouts list comes from: `stamp` changes whenever the list may have changed,
// and is cheap; `build` makes the list ({"layouts":[…]}).
struct LayoutsSource {
    std::function<QByteArray()> stamp;
    std::function<QByteArray()> build;
};

// The layouts of `preferences`' store (`layoutsJson`), stamped by the store's `changeStamp`.
// The store must outlive what is made from the source.
LayoutsSource storedLayouts(PreferencesStore &preferences);

// The controller page as the host serves it: the built-in files, and "layouts.json", made once
// per stamp of `layouts` and then served as the built-in files are, one buffer shared by every
// answer, with an ETag. Files are read from the program's resources as they are asked for, so a
// host nobody visits holds none of them in memory.
PageFiles controllerPageFiles(LayoutsSource layouts);

} // namespace qvo
