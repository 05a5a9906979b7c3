#pragma once

#include "virtual_input/input_backends.h"

#include <QCoreApplication>
#include <QString>

namespace qvo {

// The words for why uinput cannot be used and what fixes it, translated through the
// "qvo::UinputProblemText" context; the host screen's readiness list and `qovara host` say the
// same.
class UinputProblemText {
    Q_DECLARE_TR_FUNCTIONS(qvo::UinputProblemText)

public:
    // One or two sentences; empty when uinput can be used.
    static QString describe(const UinputAccess &access);
    // Why a request for uinput cannot be met.
    static QString unmetRequest(const UinputAccess &access);
};

} // namespace qvo
