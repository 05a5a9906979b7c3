#pragma once

#include "qvo_version.h"

#include <QCoreApplication>

namespace qvo {

// The package information every part of both programs reads back from QCoreApplication.
inline void setProgramIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Qovara"));
    QCoreApplication::setApplicationName(QStringLiteral("Qovara"));
    QCoreApplication::setApplicationVersion(kAppVersion);
}

} // namespace qvo
