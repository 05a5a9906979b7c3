#pragma once

#include "virtual_input/input_diagnostics.h"

#include <QStringList>

namespace qvo::test {

// Records the lines the input devices tell while it lives, in place of the program's sink.
class RecordedDiagnostics {
public:
    RecordedDiagnostics()
    {
        setInputDiagnostics([this](const QString &line) { lines << line; });
    }
    ~RecordedDiagnostics() { setInputDiagnostics({}); }
    RecordedDiagnostics(const RecordedDiagnostics &) = delete;
    RecordedDiagnostics &operator=(const RecordedDiagnostics &) = delete;

    QStringList lines;
};

} // namespace qvo::test
