#pragma once

#include "platform/preferences_store.h"

#include <QStringList>
#include <QTextStream>

namespace qvo {

// `qovara layouts …` on the same store as the app. `args` are the words after "layouts":
//   list          one line per layout: id, name, category, "preset" or "custom", tab-separated
//   export ID     the layout's export text
//   import FILE   imports the file ("-" reads `in`) as a new custom layout; prints its id and
//                 name, tab-separated
// Returns 0 on success, 1 when the command failed (the reason is on `err`), 2 for bad usage.
// `list` still prints the presets, and returns 1, when the stored layouts cannot be read.
int runLayoutsCommand(const QStringList &args, PreferencesStore &store, QTextStream &in,
                      QTextStream &out, QTextStream &err);

} // namespace qvo
