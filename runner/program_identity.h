#pragma once

#include "qvo_version.h"
#include "virtual_input/input_diagnostics.h"

#include <QCoreApplication>

#include <cstdio>

namespace qvo {

// The package information every part of both programs reads back from QCoreApplication.
inline void setProgramIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Qovara"));
    QCoreApplication::setApplicationName(QStringLiteral("Qovara"));
    QCoreApplication::setApplicationVersion(kAppVersion);
}

// Both programs tell what their input devices report on standard error, one "QVO: " line each.
inline void tellInputDiagnosticsOnStandardError()
{
    setInputDiagnostics([](const QString &line) {
        std::fprintf(stderr, "QVO: %s\n", line.toUtf8().constData());
    });
}

} // namespace qvo
