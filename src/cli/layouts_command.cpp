/*
 * Runs one layouts command and turns its outcome into an exit status. The entry point hands the
 * arguments to a dispatcher, which builds a LayoutStore over the caller's preferences and picks a
 * handler by the command word and the exact argument count. Handlers write results to out and
 * reasons to err, and both streams are flushed once the handler has ended, whatever its status.
 */
#include "cli/layouts_command.h"

#include "cli/terminal_text.h"
#include "controller/layout_store.h"

#include <QFile>

namespace qvo {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr char kUnreadableLayouts[] = "Your saved layouts could not be read: ";

int list(LayoutStore &store, QTextStream &out, QTextStream &err)
{
    const LayoutCatalog catalog = store.loadAll();
    // The rows are printed before the load error is looked at, so unreadable custom layouts cost
    // the exit status but not the rows that did load. Fields are escaped because a raw tab in a
    // name would look like one more column.
    for (const ControllerLayout &layout : catalog.layouts) {
        out << terminalText(layout.id) << '\t' << terminalText(layout.name) << '\t'
            << terminalText(layout.category) << '\t' << (layout.isPreset ? "preset" : "custom")
            << '\n';
    }
    if (catalog.customLayoutsError) {
        err << kUnreadableLayouts << terminalText(*catalog.customLayoutsError) << '\n';
        return kFailed;
    }
    return kOk;
}

int exportOne(LayoutStore &store, const QString &id, QTextStream &out, QTextStream &err)
{
    const LayoutCatalog catalog = store.loadAll();
    for (const ControllerLayout &layout : catalog.layouts) {
        if (layout.id == id) {
            out << LayoutStore::exportLayout(layout) << '\n';
            return kOk;
        }
    }
    err << "No layout with id " << terminalText(id) << '\n';
    // The id may belong to one of the layouts that could not be read, so that failure is reported
    // next to the missing id.
    if (catalog.customLayoutsError)
        err << kUnreadableLayouts << terminalText(*catalog.customLayoutsError) << '\n';
    return kFailed;
}

int importOne(LayoutStore &store, const QString &source, QTextStream &in, QTextStream &out,
              QTextStream &err)
{
    QString text;
    if (source == QLatin1String("-")) {
        text = in.readAll();
    } else {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "Could not read " << source << ": " << file.errorString() << '\n';
            return kFailed;
        }
        text = QString::fromUtf8(file.readAll());
    }
    QString why;
    // Refused text comes back as no layout, not as an exception. The reason may be empty, and the
    // message then ends without a colon.
    const std::optional<ControllerLayout> layout = store.importAndSave(text.trimmed(), &why);
    if (!layout) {
        err << "Invalid layout JSON" << (why.isEmpty() ? QString() : ": " + terminalText(why)) << '\n';
        return kFailed;
    }
    out << terminalText(layout->id) << '\t' << terminalText(layout->name) << '\n';
    return kOk;
}

int dispatch(const QStringList &args, PreferencesStore &preferences, QTextStream &in,
             QTextStream &out, QTextStream &err)
{
    LayoutStore store(preferences);
    // Without arguments this is an empty word, which matches no command and so ends in the usage
    // text.
    const QString command = args.value(0);
    try {
        if (command == QLatin1String("list") && args.size() == 1)
            return list(store, out, err);
        if (command == QLatin1String("export") && args.size() == 2)
            return exportOne(store, args[1], out, err);
        if (command == QLatin1String("import") && args.size() == 2)
            return importOne(store, args[1], in, out, err);
    } catch (const std::exception &error) {
        // A damaged stored entry or a preferences write that failed: nothing was stored.
        err << error.what() << '\n';
        return kFailed;
    }
    err << "Usage: qovara layouts list | export ID | import FILE|-\n";
    return kUsage;
}

} // namespace

int runLayoutsCommand(const QStringList &args, PreferencesStore &store, QTextStream &in,
                      QTextStream &out, QTextStream &err)
{
    const int status = dispatch(args, store, in, out, err);
    out.flush();
    err.flush();
    return status;
}

} // namespace qvo
