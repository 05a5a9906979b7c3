#pragma once

#include <QStringList>
#include <QtGlobal>

namespace qvo::bench {

// Screens drawn offscreen with Qt Quick's software renderer, as on a device without a GPU; call
// before the application object is made.
inline void renderOffscreenInSoftware()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
}

// The whole number given as "NAME VALUE" among `args`; `fallback` when it is not there.
inline int intOption(const QStringList &args, QStringView name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

} // namespace qvo::bench
