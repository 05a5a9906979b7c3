#pragma once

#include <QString>

namespace qvo {

// Text from a peer or a file as it may go to a terminal: every control character (escape
// sequences, line breaks, tabs, the separators of a listing) is written as "\xNN" or "\u{N}", and
// a backslash as "\\", so the text can neither move the cursor, retitle the window nor forge a
// line or a field of the output, and the escaped form reads back unambiguously.
QString terminalText(const QString &text);

} // namespace qvo
