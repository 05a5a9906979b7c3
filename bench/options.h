#pragma once

#include <QStringList>

namespace qvo::bench {

// The whole number given as "NAME VALUE" among `args`; `fallback` when it is not there.
inline int intOption(const QStringList &args, QStringView name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

} // namespace qvo::bench
