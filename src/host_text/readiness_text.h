#pragma once

#include "host/host_capabilities.h"

#include <QCoreApplication>
#include <QString>

namespace qvo {

// The words of a readiness item for the user, translated through the "qvo::ReadinessText"
// context. The report itself holds only ids, levels and the system's error numbers.
class ReadinessText {
    Q_DECLARE_TR_FUNCTIONS(qvo::ReadinessText)

public:
    // A short title: "Accessibility".
    static QString title(ReadinessItemId id);
    // One or two sentences: what works, or what to do so that it does.
    static QString detail(const HostCapabilityItem &item);
};

} // namespace qvo
