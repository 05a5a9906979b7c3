#pragma once

#include <QString>

#include <functional>

namespace qvo {

// What the input devices have to tell a person running the host (a code no key stands for, input
// that cannot be injected, a backend given up for another), one line at a time. The program
// hands its own sink in before it makes devices; until then, nothing is told.
using InputDiagnostics = std::function<void(const QString &line)>;

void setInputDiagnostics(InputDiagnostics sink);
void tellInputDiagnostic(const QString &line);

} // namespace qvo
