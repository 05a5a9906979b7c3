// The qovara program: the headless subcommands, and (without one) the app.
#include "controller/layouts_command.h"
#include "controller/send_command.h"
#include "host/host_command.h"
#include "platform/settings_preferences_store.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr char kUsage[] = "Usage: qovara [host [--port N] [--discovery-port N] [--json]\n"
                          "              | send --host ADDRESS [--port N] --pin PIN [--json]\n"
                          "              | layouts list | layouts export ID | layouts import FILE|-]\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Qovara"));
    QCoreApplication::setApplicationName(QStringLiteral("Qovara"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();

    if (command == QLatin1String("host"))
        return qvo::runHostCommand(args);
    if (command == QLatin1String("layouts")) {
        QTextStream in(stdin);
        QTextStream out(stdout);
        QTextStream err(stderr);
        qvo::SettingsPreferencesStore store;
        return qvo::runLayoutsCommand(args, store, in, out, err);
    }
    if (command == QLatin1String("send")) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        qvo::SettingsPreferencesStore store;
        return qvo::runSendCommand(args, store, out, err);
    }
    if (command.isEmpty()) {
        std::fputs("The app window is not built yet; starting the host.\n", stderr);
        return qvo::runHostCommand({});
    }
    std::fputs(kUsage, stderr);
    return 2;
}
